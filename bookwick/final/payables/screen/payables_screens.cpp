/*
 * Ties each payables screen id to its QML file, its title and a function that gives the screen's
 * state the shared services. Two local helpers do this for the two state families: `page` for
 * states based on PayablesPageState and `report` for those based on PayablesReportState. An id
 * registered through the wrong helper would have its state miss the services passed in here.
 */
#include "final/payables/screen/payables_screens.h"

#include "final/payables/payables_dashboard_page.h"
#include "final/payables/itc_unpaid_review_page.h"
#include "final/payables/payments_due_page.h"
#include "final/payables/screen/payables_report_state.h"
#include "final/payables/supplier_billing_page.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerPayablesScreens(PayablesServicesPtr services) {
  // The area's own ids are declared first, since the registrations below use them. The titles
  // repeat those in payables_screen_ids.h, so a changed title has to be changed in both places.
  declarePayablesScreenIds();
  const auto page = [&](const QString& id, const char* qml, const char* title) {
    ScreenRegistry::registerScreen(id, QUrl(QStringLiteral("qrc:/Velmora/Final/Payables/") + QLatin1String(qml)),
                                   QString::fromUtf8(title), ScreenRegistry::givingServices<PayablesPageState>(services));
  };
  page(ScreenIds::supplierClosingEntry, "SupplierClosingEntryScreen.qml", "Balance entry");
  // PaymentsDueState::openEvidence() pushes this page, with its content as JSON text under "map".
  page(ScreenIds::payablesDueEvidence, "DueEvidence.qml", "Payments due");
  page(ScreenIds::supplierDueDetail, "SupplierDueDetail.qml", "Payment timing");
  page(ScreenIds::itcBillDetail, "ItcBillDetail.qml", "Bill review");
  page(ScreenIds::supplierOldBills, "SupplierOldBills.qml", "Older bills");
  page(ScreenIds::payablesEntryList, "EntryList.qml", "Entries");
  page(ScreenIds::supplierHabitBills, "HabitBills.qml", "Bills behind his payment time");
  const auto report = [&](const QString& id, const char* qml, const char* title) {
    ScreenRegistry::registerScreen(id, QUrl(QStringLiteral("qrc:/Velmora/Final/Payables/") + QLatin1String(qml)), QString::fromUtf8(title),
                                   [services](QObject* state) {
                                     // A state of another type is left untouched; a report state
                                     // that is not reached keeps the default services it was
                                     // constructed with.
                                     if (auto* s = qobject_cast<PayablesReportState*>(state)) s->setServices(services);
                                   });
  };
  report(ScreenIds::payablesAgeing, "PayablesAgeingScreen.qml", "Ageing of creditors");
  report(ScreenIds::payablesBandSuppliers, "PayablesBandSuppliersScreen.qml", "Band suppliers");
  report(ScreenIds::payablesEntries, "PayablesEntriesScreen.qml", "Ageing entries");
  // PayablesPartiesState pushes this page for a tapped supplier. Its id comes from the view code
  // and not from this area's id list, as do several of those below.
  report(payables_view::page_ids::supplierClosing, "SupplierClosingScreen.qml", "Supplier closing");
  report(payables_view::page_ids::supplierDueNow, "SupplierDueNowScreen.qml", "Due now");
  report(payables_dashboard::page_ids::dashboard, "PayablesDashboardScreen.qml", "Payables");
  report(ScreenIds::payablesParties, "PayablesPartiesScreen.qml", "Whom we owe");
  // The title is also used by the payablesDueEvidence page, so the two are told apart by id and
  // not by title.
  report(payments_due::kScreenId, "PaymentsDueScreen.qml", "Payments due");
  report(itc_unpaid_review::kScreenId, "ItcUnpaidReviewScreen.qml", "ITC on unpaid bills");
  report(supplier_billing::kScreenId, "SupplierBillingScreen.qml", "Supplier billing");
  report(ScreenIds::payablesOlderBills, "PayablesOlderBillsScreen.qml", "Old supplier bills");
  report(ScreenIds::quietSuppliers, "QuietSuppliersScreen.qml", "Suppliers gone quiet");
  report(ScreenIds::supplierRateChange, "SupplierRateChangeScreen.qml", "Supplier rates");
  report(ScreenIds::partiesBothSides, "PartiesBothSidesScreen.qml", "Customer and supplier");
  report(ScreenIds::supplierTermsPayment, "SupplierTermsPaymentScreen.qml", "Credit terms");
}
