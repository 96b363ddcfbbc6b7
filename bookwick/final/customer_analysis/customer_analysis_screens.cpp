/*
 * Ties each screen id of the customer analysis area to its QML page and a title, so a screen can
 * be opened by id. The area's own ids are declared first, and only the analysis host is registered
 * with the services its state calls outside itself.
 */
#include "final/customer_analysis/customer_analysis_screens.h"

#include "final/customer_analysis/customer_credit_notes.h"
#include "final/customer_analysis/customer_analysis_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

void registerCustomerAnalysisScreens(CustomerAnalysisServicesPtr services) {
  // Keep each declare call ahead of the registrations that use its ids.
  declareCustomerCreditNoteScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::customerCreditNoteVouchers,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/CreditNoteVoucherScreen.qml")),
                                 QStringLiteral("Credit Notes"));
  declareCustomerAnalysisScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::customerSupportingRows,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/SupportingRowsScreen.qml")),
                                 QStringLiteral("Supporting entries"));
  ScreenRegistry::registerScreen(ScreenIds::customerRankings,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/CustomerRankingsScreen.qml")),
                                 QStringLiteral("Customer rankings"));
  ScreenRegistry::registerScreen(ScreenIds::customerMetricHistory,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/CustomerMetricHistoryScreen.qml")),
                                 QStringLiteral("Customer balance history"));
  ScreenRegistry::registerScreen(ScreenIds::customerMetricOverdueBills,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/HistoricalOverdueBills.qml")),
                                 QStringLiteral("Overdue bills"));
  // This id and customerAnalysis below are not in VELMORA_CUSTOMER_ANALYSIS_SCREEN_IDS, so
  // declareCustomerAnalysisScreenIds() does not cover them.
  ScreenRegistry::registerScreen(ScreenIds::customerSummary,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/CustomerSummaryScreen.qml")),
                                 QStringLiteral("Sales and receipts"));
  // The services pointer is moved out here and is empty afterwards. A registration that also needs
  // it has to go above this one and take a copy.
  ScreenRegistry::registerScreen(ScreenIds::customerAnalysis,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerAnalysis/CustomerAnalysisScreen.qml")),
                                 QStringLiteral("Customer analysis"),
                                 ScreenRegistry::givingServices<CustomerAnalysisScreenState>(std::move(services)));
}
