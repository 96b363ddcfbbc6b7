/*
 * Binds each screen id of the customer position area to its QML file, title and state type.
 * Registration declares the area's own ids first, then hands each state the service group it needs
 * from the bundle passed in. Replacing one member of that bundle therefore changes the services of
 * the screens built on it.
 */
#include "final/customer_analysis/position/customer_position_screens.h"

#include "final/customer_analysis/position/customer_position_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

namespace {
// The file name must match a QML file under this resource prefix; the compiler does not check it.
QUrl view(const char* file) {
  return QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerPosition/") + QLatin1String(file));
}
}  // namespace

void registerCustomerPositionScreens(CustomerPositionAreaServices services) {
  declareCustomerPositionScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::customerOverdueMovement, view("CustomerOverdueMovementScreen.qml"),
                                 QStringLiteral("Overdue position"),
                                 ScreenRegistry::givingServices<CustomerOverdueMovementScreenState>(services.movement));
  // The title here is written separately from the one in the id list, so a rename has to touch
  // both.
  ScreenRegistry::registerScreen(ScreenIds::customerOverdueBills, view("OverdueBillsScreen.qml"),
                                 QStringLiteral("Overdue bills"),
                                 ScreenRegistry::givingServices<OverdueBillsScreenState>(services.bills));
  // Takes the same services pointer as the overdue movement, so both screens work through one
  // object; the bills list has its own.
  ScreenRegistry::registerScreen(ScreenIds::customerOpenExposure, view("ExposureComparisonScreen.qml"),
                                 QStringLiteral("Open exposure"),
                                 ScreenRegistry::givingServices<ExposureComparisonState>(services.movement));
  ScreenRegistry::registerScreen(ScreenIds::customerConcentrationPosition,
                                 view("CustomerConcentrationPositionScreen.qml"), QStringLiteral("Customer concentration"),
                                 ScreenRegistry::givingServices<CustomerConcentrationPositionScreenState>(services.concentration));
  ScreenRegistry::registerScreen(ScreenIds::customerBuyingPaymentTrend, view("CustomerBuyingPaymentTrendScreen.qml"),
                                 QStringLiteral("Buying & payment"),
                                 ScreenRegistry::givingServices<CustomerBuyingPaymentTrendScreenState>(services.trend));
  // Shares the trend's services in the same way.
  ScreenRegistry::registerScreen(ScreenIds::customerBuyingPaymentSupport, view("BuyingPaymentSupportScreen.qml"),
                                 QStringLiteral("Supporting vouchers"),
                                 ScreenRegistry::givingServices<BuyingPaymentSupportState>(services.trend));
}
