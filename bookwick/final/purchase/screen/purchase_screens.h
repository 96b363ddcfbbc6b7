#pragma once
// The purchase question page on the Question Bank's purchase destination, and an item's purchase-rate page
// with its month's bills on the rate destination.
#include "final/purchase/screen/purchase_dashboard_screen.h"

// The purchase dashboard and its month page on the home's purchase door, beside the question and rate pages.
void registerPurchaseScreens();
