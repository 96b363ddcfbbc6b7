#pragma once
// The cash and bank page by its registry id; the home card is placed by the home screen.
void registerCashBankScreens();
