#pragma once
// The payables dashboard, its full list of one tab and the home card, as plain rows: each build turns the
// page's inputs, the state of its answer and its own view state into the rows its list draws and the taps
// they run (actions the page's state answers).
#include "final/payables/payables_ageing_pages.h"
#include "final/payables/payables_view_rows.h"

#include <optional>
#include <vector>

namespace payables_dashboard {

// The dashboard's inputs.
struct DashboardInputs {
  QString companyGuid, companyName, date, fromYmd, toYmd;
  std::optional<QString> ledger, supplier;  // none: every creditor
};
// The row key of the embedded due-now card: a new date gives a fresh card.
QString dueNowKey(const QString& date);
// The assistant button shows for a company and not for one supplier.
bool showsAssistant(const DashboardInputs& in);
// The method sentence of the reply's ageing totals.
QString methodSentence(const Json& ageingTotals);
payables_view::Built dashboardPage(const DashboardInputs& in, payables_pages::Answer answer, const Json& reply, bool inFavour,
                                   const payables_view::Layout& layout);

// The full list of one tab, as the dashboard hands it over.
struct PartiesInputs {
  QString companyName, date;
  std::vector<Json> rows;
  Json total, count;
  bool inFavour = false;
};
PartiesInputs partiesOf(const Json& reply, bool inFavour, const QString& companyName, const QString& date);
// The search as kept: trimmed and in lower case.
QString searchKey(const QString& typed);
// `search` as kept; each row that matches opens "open" with its index in `rows`.
payables_view::Built partiesPage(const PartiesInputs& in, const QString& search, const payables_view::Layout& layout);

// The home card.
struct HomeInputs {
  QString companyGuid, companyName, date, fromYmd, toYmd;
};
// "<n> supplier(s) with amounts owed", or "Supplier count unavailable".
QString supplierCountLine(const Json& count);
payables_view::Built homeSummary(const HomeInputs& in, payables_pages::Answer answer, const Json& reply,
                                 const payables_view::Layout& layout);

}  // namespace payables_dashboard

namespace payables_dashboard::page_ids {
// The dashboard and its list on the ids the program opens them by; the pages the dashboard opens by id.
inline const QString dashboard = QStringLiteral("payablesDashboard");
inline const QString parties = QStringLiteral("payablesParties");
inline const QString paymentsDue = QStringLiteral("paymentsDue");
inline const QString supplierBilling = QStringLiteral("supplierBilling");
}  // namespace payables_dashboard::page_ids
