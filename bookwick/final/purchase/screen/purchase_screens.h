#pragma once
// The purchase question page on the Question Bank's purchase destination.
void registerPurchaseScreens();
