#pragma once
// The purchase question page on the Question Bank's purchase destination, and an item's purchase-rate page
// with its month's bills on the rate destination.
void registerPurchaseScreens();
