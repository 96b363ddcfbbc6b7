#pragma once
#include "final/question_bank/profit/profit_inputs.h"

// The profit pages on the Question Bank's profit destinations, each state given `services`.
void registerProfitScreens(ProfitServicesPtr services = std::make_shared<ProfitServices>());
