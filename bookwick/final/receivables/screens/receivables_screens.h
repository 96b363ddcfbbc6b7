#pragma once
// The receivables screens area (QML module Velmora.Final.Receivables): the debtors ageing screen and the
// balance question on the ids the hosts open them by, with the services its state calls outside itself.
#include "final/receivables/screens/ageing_screen.h"
#include "final/receivables/screens/customer_collections_screen.h"
#include "final/receivables/screens/customer_details_screen.h"
#include "final/receivables/screens/debtors_group_screen.h"
#include "final/receivables/screens/receivables_by_place_screen.h"
#include "final/receivables/screens/receivables_balance_question_screen.h"
#include "final/receivables/screens/receivables_dashboard_screen.h"

struct ReceivablesAreaServices {
  AgeingServicesPtr ageing = std::make_shared<AgeingServices>();
  BalanceQuestionServicesPtr balanceQuestion = std::make_shared<BalanceQuestionServices>();
  CollectionsServicesPtr collections = std::make_shared<CollectionsServices>();
  DebtorsGroupServicesPtr debtorsGroup = std::make_shared<DebtorsGroupServices>();
  ByPlaceServicesPtr byPlace = std::make_shared<ByPlaceServices>();
  CustomerDetailsServicesPtr customerDetails = std::make_shared<CustomerDetailsServices>();
  ReceivablesDashboardServicesPtr dashboard = std::make_shared<ReceivablesDashboardServices>();
  static ReceivablesAreaServices defaults() { return {}; }
};

void registerReceivablesScreens(ReceivablesAreaServices services = ReceivablesAreaServices::defaults());
