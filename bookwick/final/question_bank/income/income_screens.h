#pragma once
// The income pages on the Question Bank's income destinations.
void registerIncomeScreens();
