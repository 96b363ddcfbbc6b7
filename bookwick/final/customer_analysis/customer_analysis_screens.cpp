#include "final/customer_analysis/customer_analysis_screens.h"

#include "final/customer_analysis/customer_analysis_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

void registerCustomerAnalysisScreens(CustomerAnalysisServices services) {
  declareCustomerAnalysisScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::customerSupportingRows,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/SupportingRowsScreen.qml")),
                                 QStringLiteral("Supporting entries"));
  ScreenRegistry::registerScreen(ScreenIds::customerAnalysis,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/CustomerAnalysisScreen.qml")),
                                 QStringLiteral("Customer analysis"),
                                 ScreenRegistry::givingServices<CustomerAnalysisScreenState>(std::move(services)));
}
