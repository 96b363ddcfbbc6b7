/*
 * Ties six analysis screen ids to their QML page, title and state class, with one services object
 * shared by all six. The start-up entry makes the default services and clears old share folders,
 * then hands over to the function that does the registering, which can also be called directly
 * with other services.
 */
#include "screens/analysis/analysis_screens.h"

#include "core/clock.h"
#include "kits/base/screen_registry.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "screens/analysis/analysis_services.h"
#include "screens/analysis/group_detail_screen_state.h"
#include "screens/analysis/ledger_detail_screen_state.h"
#include "screens/analysis/profit_loss_screen_state.h"
#include "screens/analysis/voucher_list_screen_state.h"
#include "screens/analysis/report_view_screen_state.h"
#include "screens/analysis/stock_summary_screen_state.h"
#include "screens/mobile/mobile_screen_ids.h"

#include <QUrl>

// The clean-up happens only on this path, so registering with services of one's own deletes
// nothing from disk. It works on the folder named in the services and not on a fixed path.
void registerAnalysisScreens() {
  const AnalysisServicesPtr services = AnalysisServices::defaults();
  // Shares of earlier runs that are more than a day old go.
  removeOldShareFolders(services->tempFolder, Clock::instance().nowUtc());
  registerAnalysisScreensWith(services);
}

void registerAnalysisScreensWith(const AnalysisServicesPtr& services) {
  // Both sets of ids are declared before the registrations that name them. `reportView`,
  // `profitLoss` and `voucherList` are not in this area's own list, so that list alone does not
  // cover what is registered below.
  declareAnalysisScreenIds();
  declareMobileScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::reportView, QUrl(QStringLiteral("qrc:/Velmora/Analysis/ReportViewScreen.qml")),
                                 QStringLiteral("Report"), ScreenRegistry::givingServices<ReportViewScreenState>(services));
  // The title repeats the text beside the id in analysis_screen_ids.h, as it does for the ledger
  // and stock summary screens; a new wording has to be made in both places.
  ScreenRegistry::registerScreen(ScreenIds::groupDetail, QUrl(QStringLiteral("qrc:/Velmora/Analysis/GroupDetailScreen.qml")),
                                 QStringLiteral("Group"), ScreenRegistry::givingServices<GroupDetailScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::ledgerDetail, QUrl(QStringLiteral("qrc:/Velmora/Analysis/LedgerDetailScreen.qml")),
                                 QStringLiteral("Ledger"), ScreenRegistry::givingServices<LedgerDetailScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::analysisStockSummary,
                                 QUrl(QStringLiteral("qrc:/Velmora/Analysis/StockSummaryScreen.qml")),
                                 QStringLiteral("Stock Summary"), ScreenRegistry::givingServices<AnalysisStockSummaryState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitLoss, QUrl(QStringLiteral("qrc:/Velmora/Analysis/ProfitLossScreen.qml")),
                                 QStringLiteral("Profit & Loss A/c"), ScreenRegistry::givingServices<ProfitLossScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::voucherList, QUrl(QStringLiteral("qrc:/Velmora/Analysis/VoucherListScreen.qml")),
                                 QStringLiteral("Vouchers"), ScreenRegistry::givingServices<VoucherListScreenState>(services));
}
