#pragma once
// The customer position area on its screen ids, with the services its states call outside themselves: the
// overdue movement with its bills lists and open exposure, the concentration position, and the buying and
// payment trend with its supporting vouchers.
#include "final/customer_analysis/position/customer_buying_payment_trend_screen.h"
#include "final/customer_analysis/position/customer_concentration_position_screen.h"
#include "final/customer_analysis/position/customer_overdue_movement_screen.h"

struct CustomerPositionAreaServices {
  OverdueMovementServicesPtr movement = std::make_shared<OverdueMovementServices>();
  OverdueBillsServicesPtr bills = std::make_shared<OverdueBillsServices>();
  ConcentrationServicesPtr concentration = std::make_shared<ConcentrationServices>();
  BuyingPaymentServicesPtr trend = std::make_shared<BuyingPaymentServices>();
  static CustomerPositionAreaServices defaults() { return {}; }
};

void registerCustomerPositionScreens(CustomerPositionAreaServices services = CustomerPositionAreaServices::defaults());
