#pragma once
// The ledger and customer answers on their screen ids: the latest day with the supplier picker, a
// ledger's closing or period figure, party balances with their evidence, and a customer's buying and payments.
#include "final/customer_questions/customer_question_services.h"

void registerCustomerQuestionScreens(
    CustomerQuestionServicesPtr services = std::make_shared<CustomerQuestionServices>());
