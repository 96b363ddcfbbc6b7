/*
 * Fills the screen registry with the receivables area's ten screens, so that an opener who knows
 * only a screen id gets the right QML view and title. The id lists are declared first and the
 * views registered after them. Seven screens also get a state type paired with its own member of
 * the services struct; the other three are registered with a view and a title alone. Nothing is
 * opened or loaded here.
 */
#include "final/receivables/screens/receivables_screens.h"

#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "kits/base/screen_registry.h"

// The struct comes by value, but its members are shared pointers, so the registry is given the
// caller's own service objects. A caller can replace one member and leave the others at their
// defaults.
void registerReceivablesScreens(ReceivablesAreaServices services) {
  declareQuestionBankScreenIds();
  // This list supplies customerDetails, receivablesPlace, receivablesPartyAgeingDetail and
  // receivablesPayingSlower; the other six ids used below are named outside this area.
  declareReceivablesScreenIds();
  declareHomeScreenIds();
  // The view is found by its resource path at run time, so the compiler does not notice a renamed
  // or moved QML file; the path here must change with it.
  ScreenRegistry::registerScreen(ScreenIds::receivablesAgeing,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/FinalReceivablesAgeingScreen.qml")),
                                 QStringLiteral("Debtors ageing"),
                                 ScreenRegistry::givingServices<AgeingState>(services.ageing));
  // Shares the title "Receivables" with the dashboard below, so only the id tells the two apart.
  ScreenRegistry::registerScreen(ScreenIds::receivablesBalanceQuestion,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesBalanceQuestionScreen.qml")),
                                 QStringLiteral("Receivables"),
                                 ScreenRegistry::givingServices<BalanceQuestionState>(services.balanceQuestion));
  ScreenRegistry::registerScreen(ScreenIds::customerCollections,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/CustomerCollectionsScreen.qml")),
                                 QStringLiteral("Collections"),
                                 ScreenRegistry::givingServices<CollectionsState>(services.collections));
  ScreenRegistry::registerScreen(ScreenIds::debtorsGroup, QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/DebtorsGroupScreen.qml")),
                                 QStringLiteral("Sundry Debtors"),
                                 ScreenRegistry::givingServices<DebtorsGroupState>(services.debtorsGroup));
  ScreenRegistry::registerScreen(ScreenIds::receivablesByPlace,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesByPlaceScreen.qml")),
                                 QStringLiteral("Receivables by place"),
                                 ScreenRegistry::givingServices<ByPlaceState>(services.byPlace));
  ScreenRegistry::registerScreen(ScreenIds::customerDetails,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/CustomerDetailsScreen.qml")),
                                 QStringLiteral("Customer details"),
                                 ScreenRegistry::givingServices<CustomerDetailsState>(services.customerDetails));
  ScreenRegistry::registerScreen(ScreenIds::receivablesDashboard,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesDashboardScreen.qml")),
                                 QStringLiteral("Receivables"),
                                 ScreenRegistry::givingServices<ReceivablesDashboardState>(services.dashboard));
  // From here on the pages take no services: a state type added to one of them would also need a
  // member in ReceivablesAreaServices.
  ScreenRegistry::registerScreen(ScreenIds::receivablesPartyAgeingDetail,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesPartyAgeingDetail.qml")),
                                 QStringLiteral("Age of bills"));
  ScreenRegistry::registerScreen(ScreenIds::receivablesPayingSlower,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesPayingSlowerPage.qml")),
                                 QStringLiteral("Customers paying slower"));
  // A different page from receivablesByPlace above, though both carry the same title.
  ScreenRegistry::registerScreen(ScreenIds::receivablesPlace, QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesPlacePage.qml")),
                                 QStringLiteral("Receivables by place"));
}
