#include "final/receivables/screens/receivables_screens.h"

#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

void registerReceivablesScreens(ReceivablesAreaServices services) {
  declareQuestionBankScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::receivablesAgeing,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/FinalReceivablesAgeingScreen.qml")),
                                 QStringLiteral("Debtors ageing"),
                                 ScreenRegistry::givingServices<AgeingState>(services.ageing));
  ScreenRegistry::registerScreen(ScreenIds::receivablesBalanceQuestion,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesBalanceQuestionScreen.qml")),
                                 QStringLiteral("Receivables"),
                                 ScreenRegistry::givingServices<BalanceQuestionState>(services.balanceQuestion));
  ScreenRegistry::registerScreen(ScreenIds::customerCollections,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/CustomerCollectionsScreen.qml")),
                                 QStringLiteral("Collections"),
                                 ScreenRegistry::givingServices<CollectionsState>(services.collections));
}
