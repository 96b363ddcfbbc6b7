#pragma once
// The customer ledger area on its screen ids, with the services its states call outside themselves: the
// ledger (customerLedger, and customerDetailedLedger for the openers that give only a route), the picker,
// the vouchers and the pending sales orders.
#include "final/customer_analysis/ledger/customer_ledger_screen.h"
#include "final/customer_analysis/ledger/customer_sales_orders_screen.h"
#include "final/customer_analysis/ledger/customer_vouchers_screen.h"

struct CustomerLedgerAreaServices {
  CustomerLedgerServicesPtr ledger = std::make_shared<CustomerLedgerServices>();
  CustomerVouchersServicesPtr vouchers = std::make_shared<CustomerVouchersServices>();
  CustomerSalesOrdersServicesPtr orders = std::make_shared<CustomerSalesOrdersServices>();
  static CustomerLedgerAreaServices defaults() { return {}; }
};

void registerCustomerLedgerScreens(CustomerLedgerAreaServices services = CustomerLedgerAreaServices::defaults());
