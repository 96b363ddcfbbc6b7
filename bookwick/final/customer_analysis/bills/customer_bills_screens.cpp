/*
 * Binds the screen ids of the customer bills area to their QML views and titles, and hands over
 * the services that some of their states call. The ids are declared first and the registrations
 * follow. The services arrive in one struct, so a caller can replace one member and leave the
 * others at their defaults.
 */
#include "final/customer_analysis/bills/customer_bills_screens.h"

#include "final/customer_analysis/bills/customer_bills_screen_ids.h"
#include "final/customer_analysis/kit/customer_kit_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

void registerCustomerBillsScreens(CustomerBillsAreaServices services) {
  declareCustomerKitScreenIds();
  // This declares the four ids the area owns. The dues, timing, speed and payment status ids
  // belong to the Question Bank's header and are not declared in this function.
  declareCustomerBillsScreenIds();
  // No services are given here: when CustomerBillJourneyScreenState shows a bill, it passes the
  // voucher opener and the route in the page's own inputs.
  ScreenRegistry::registerScreen(ScreenIds::billJourney,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerKit/BillJourneyScreen.qml")),
                                 QStringLiteral("Bill journey"));
  ScreenRegistry::registerScreen(ScreenIds::customerPaymentStatus,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/CustomerPaymentStatusScreen.qml")),
                                 QStringLiteral("Bill Payment Status"),
                                 ScreenRegistry::givingServices<CustomerPaymentStatusState>(services.paymentStatus));
  ScreenRegistry::registerScreen(ScreenIds::customerBillJourney,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/CustomerBillJourneyScreen.qml")),
                                 QStringLiteral("Bill Journey"),
                                 ScreenRegistry::givingServices<CustomerBillJourneyScreenState>(services.billJourney));
  ScreenRegistry::registerScreen(ScreenIds::customerDues,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/CustomerDuesScreen.qml")),
                                 QStringLiteral("Customer dues"), ScreenRegistry::givingServices<CustomerDuesState>(services.dues));
  ScreenRegistry::registerScreen(ScreenIds::customerPaymentTiming,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/CustomerPaymentTimingScreen.qml")),
                                 QStringLiteral("Customer payment timing"),
                                 ScreenRegistry::givingServices<CustomerPaymentTimingState>(services.paymentTiming));
  // The speed screen and the overdue list below get the same paymentSpeed object, so a substitute
  // put there acts on both.
  ScreenRegistry::registerScreen(ScreenIds::customerPaymentSpeed,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/CustomerPaymentSpeedScreen.qml")),
                                 QStringLiteral("Payment speed"),
                                 ScreenRegistry::givingServices<CustomerPaymentSpeedState>(services.paymentSpeed));
  ScreenRegistry::registerScreen(ScreenIds::paymentSpeedBill,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/PaymentSpeedBillDetail.qml")),
                                 QStringLiteral("Bill Journey"));
  ScreenRegistry::registerScreen(ScreenIds::paymentSpeedOverdueBills,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/PaymentSpeedVoucherList.qml")),
                                 QStringLiteral("Overdue bills"),
                                 ScreenRegistry::givingServices<PaymentSpeedVoucherListState>(services.paymentSpeed));
  // CustomerDuesServices::pickCustomer opens the picker by this id, so the dues page depends on
  // this registration when it has to ask for a customer.
  ScreenRegistry::registerScreen(ScreenIds::customerDuesPicker,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerBills/DuesCustomerPicker.qml")),
                                 QStringLiteral("Choose customer"));
}
