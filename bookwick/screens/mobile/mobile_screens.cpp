/*
 * Ties the phone's screen ids to their QML views, their titles and the services their states work
 * with. registerMobileScreens is the start-up entry: it declares the ids, registers the plain
 * pages itself and hands the others to smaller functions together with newly made service objects.
 * Those functions wrap the services in a hook that takes the page's state, so nothing here builds
 * a page. One id, the voucher entry, gets a door, which runs code when opened instead of loading a
 * view.
 */
#include "screens/mobile/mobile_screens.h"

#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/dashboard_screen_state.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/export_screens.h"
#include "screens/mobile/metric_detail_screen.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/mobile_pending_vouchers_screen.h"
#include "screens/mobile/receivables_overview_screen.h"
#include "screens/mobile/phone_sales_pages.h"
#include "screens/mobile/recent_sales.h"
#include "screens/mobile/sales_entity_sheet.h"
#include "screens/mobile/voucher_entry_method.h"
#include "screens/shell/shell_screen_ids.h"

#include <QQuickItem>

#include <QUrl>

namespace {
// "+  Add Voucher": the sheet over the page that asked, then the chosen screen.
class MobileVoucherEntryScreenDoor final : public ScreenRegistry::Door {
 public:
  // The cast gives null when the current page is not a QQuickItem, so the sheet can be asked for
  // without a page under it. A missing "replace" parameter reads as false.
  QCoro::Task<QVariant> open(QVariantMap p) override {
    return openMobileVoucherEntry(qobject_cast<QQuickItem*>(Navigator::instance().currentPage()),
                                  p.value(QStringLiteral("replace")).toBool());
  }
};
// The file name is appended as it stands, so it must match the QML file's name in the resource
// exactly: "DashboardScreen.qml" becomes qrc:/Velmora/Mobile/DashboardScreen.qml. A wrong name
// still compiles, as nothing here checks that the resource exists.
QUrl mobileView(const char* file) { return QUrl(QStringLiteral("qrc:/Velmora/Mobile/") + QLatin1String(file)); }
}  // namespace

void registerMobileScreens() {
  // This gives the area's ids their placeholder pages; the registrations that follow put real
  // views in their place.
  declareMobileScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::dashboard, mobileView("DashboardScreen.qml"), QStringLiteral("Home"),
                                 [](QObject* state) {
                                   // The services are fetched when the hook runs, not at
                                   // registration. A state of another type is left alone, because
                                   // the cast then gives null.
                                   if (auto* s = qobject_cast<DashboardScreenState*>(state))
                                     s->setServices(dashboardScreenServices());
                                 });
  ScreenRegistry::registerScreen(ScreenIds::analyticsDeck, mobileView("AnalyticsDeckTab.qml"), QStringLiteral("Analytics"));
  ScreenRegistry::registerScreen(ScreenIds::onbDeckLaunch, mobileView("OnbDeckLaunchScreen.qml"),
                                 QStringLiteral("Insights"));
  ScreenRegistry::registerScreen(ScreenIds::mobileProfile, mobileView("MobileProfileTab.qml"), QStringLiteral("Profile"));
  // This id is not in the mobile id list, so the declaration above does not cover it.
  ScreenRegistry::registerDoor(ScreenIds::mobileVoucherEntry, QStringLiteral("Add Voucher"),
                               std::make_shared<MobileVoucherEntryScreenDoor>());
  ScreenRegistry::registerScreen(ScreenIds::mobileAnalytics, mobileView("MobileAnalyticsScreen.qml"),
                                 QStringLiteral("Reports"));
  // Each call makes its own service object, which stays alive through the shared pointers handed
  // on from here.
  registerVoucherWizardScreen(std::make_shared<MobileVoucherWizardServices>());
  registerPendingVouchersScreen(std::make_shared<PendingVouchersServices>());
  registerOwingScreens(std::make_shared<ReceivablesOverviewServices>());
  registerMetricDetailScreen(std::make_shared<MetricDetailServices>());
  registerExportScreens(std::make_shared<ExportScreenServices>());
  registerPhoneSalesScreens(PhoneSalesServices::defaults(), std::make_shared<SaleBillServices>());
}

void registerMetricDetailScreen(std::shared_ptr<MetricDetailServices> services) {
  ScreenRegistry::registerScreen(ScreenIds::metricDetail, mobileView("MetricDetailScreen.qml"), QStringLiteral("Metric"),
                                 ScreenRegistry::givingServices<MetricDetailScreenState>(std::move(services)));
}

void registerExportScreens(std::shared_ptr<ExportScreenServices> services) {
  // The first registration copies the pointer and only the last one moves it. Moving it here would
  // leave the PDF page with null. Both pages share one service object.
  ScreenRegistry::registerScreen(ScreenIds::metricExcelExport, mobileView("ExcelExportScreen.qml"),
                                 QStringLiteral("Excel export"),
                                 ScreenRegistry::givingServices<ExcelExportScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::metricPdfExport, mobileView("PdfExportScreen.qml"), QStringLiteral("PDF report"),
                                 ScreenRegistry::givingServices<PdfExportScreenState>(std::move(services)));
}

void registerPhoneSalesScreens(PhoneSalesServices services, std::shared_ptr<SaleBillServices> bill) {
  // The services struct is passed by copy each time because several registrations below still read
  // it.
  ScreenRegistry::registerScreen(ScreenIds::phoneSalesDashboard, mobileView("PhoneSalesDashboardScreen.qml"),
                                 QStringLiteral("Sales"), ScreenRegistry::givingServices<PhoneSalesDashboardState>(services));
  ScreenRegistry::registerScreen(ScreenIds::phoneSalesExplore, mobileView("SalesExplorePage.qml"),
                                 QStringLiteral("Sales questions"), ScreenRegistry::givingServices<SalesExplorePageState>(services));
  ScreenRegistry::registerScreen(ScreenIds::phoneSalesDecline, mobileView("SalesDeclinePage.qml"),
                                 QStringLiteral("Where Sales are declining"),
                                 ScreenRegistry::givingServices<SalesDeclinePageState>(services));
  // The sheet's state takes only the search part of the services, not the whole struct.
  ScreenRegistry::registerScreen(ScreenIds::salesEntitySnapshot, mobileView("SalesEntitySheet.qml"),
                                 QStringLiteral("At a glance"),
                                 ScreenRegistry::givingServices<SalesEntitySheetState>(services.search));
  // The bill page has a service object of its own, separate from the sales services.
  ScreenRegistry::registerScreen(ScreenIds::recentSaleBill, mobileView("RecentSaleBillScreen.qml"),
                                 QStringLiteral("Sale bill"), ScreenRegistry::givingServices<RecentSaleBillScreenState>(bill));
}

void registerPendingVouchersScreen(std::shared_ptr<PendingVouchersServices> services) {
  ScreenRegistry::registerScreen(
      ScreenIds::pendingVouchers, mobileView("MobilePendingVouchersScreen.qml"), QStringLiteral("Pending Vouchers"),
      ScreenRegistry::givingServices<MobilePendingVouchersScreenState>(std::move(services)));
}

void registerVoucherWizardScreen(std::shared_ptr<MobileVoucherWizardServices> services) {
  ScreenRegistry::registerScreen(
      ScreenIds::mobileAddVoucherWizard, mobileView("MobileAddVoucherWizardScreen.qml"), QStringLiteral("Add voucher"),
      ScreenRegistry::givingServices<MobileAddVoucherWizardScreenState>(std::move(services)));
}
