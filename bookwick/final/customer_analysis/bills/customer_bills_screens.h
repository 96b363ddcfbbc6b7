#pragma once
// The customer bills area on its screen ids, with the services its states call outside themselves: the bill
// journey (the customer kit's page), the payment status, a bill's journey by its invoice key, the dues, the payment timing and the payment speed with its bill pages.
#include "final/customer_analysis/bills/customer_bill_journey_screen.h"
#include "final/customer_analysis/bills/customer_dues_screen.h"
#include "final/customer_analysis/bills/customer_payment_speed_screen.h"
#include "final/customer_analysis/bills/customer_payment_status_screen.h"
#include "final/customer_analysis/bills/customer_payment_timing_screen.h"

struct CustomerBillsAreaServices {
  CustomerPaymentStatusServicesPtr paymentStatus = std::make_shared<CustomerPaymentStatusServices>();
  CustomerBillJourneyServicesPtr billJourney = std::make_shared<CustomerBillJourneyServices>();
  CustomerDuesServicesPtr dues = std::make_shared<CustomerDuesServices>();
  CustomerPaymentTimingServicesPtr paymentTiming = std::make_shared<CustomerPaymentTimingServices>();
  PaymentSpeedServicesPtr paymentSpeed = std::make_shared<PaymentSpeedServices>();
  static CustomerBillsAreaServices defaults() { return {}; }
};

void registerCustomerBillsScreens(CustomerBillsAreaServices services = CustomerBillsAreaServices::defaults());
