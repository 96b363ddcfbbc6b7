#pragma once
// The customer bills area on its screen ids, with the services its states call outside themselves: the bill
// journey (the customer kit's page), the payment status, a bill's journey by its invoice key, the dues, the payment timing and the payment speed with its bill pages.
#include "final/customer_analysis/bills/customer_bill_journey_screen.h"
#include "final/customer_analysis/bills/customer_dues_screen.h"
#include "final/customer_analysis/bills/customer_payment_speed_screen.h"
#include "final/customer_analysis/bills/customer_payment_status_screen.h"
#include "final/customer_analysis/bills/customer_payment_timing_screen.h"

struct CustomerBillsAreaServices {
  CustomerPaymentStatusServices paymentStatus = CustomerPaymentStatusServices::defaults();
  CustomerBillJourneyServices billJourney = CustomerBillJourneyServices::defaults();
  CustomerDuesServices dues = CustomerDuesServices::defaults();
  CustomerPaymentTimingServices paymentTiming = CustomerPaymentTimingServices::defaults();
  PaymentSpeedServices paymentSpeed = PaymentSpeedServices::defaults();
  static CustomerBillsAreaServices defaults() { return {}; }
};

void registerCustomerBillsScreens(CustomerBillsAreaServices services = CustomerBillsAreaServices::defaults());
