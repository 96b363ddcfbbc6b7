/*
 * Provides the two sales dashboard adapters, one for the period's total and one for the list by
 * customer, with the readers that turn their replies into results. Each adapter sends the
 * request's company and dates, awaits the dashboard call and hands the reply to its reader. The
 * reader refuses a reply with another page id or selection by throwing, then maps the reply's
 * state to a ComposeState.
 */
#include "final/ai_ask/compose/adapters/compose_default_adapters.h"

#include "kits/home/final_sales_dashboard_api.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

const QString kSummaryId = QStringLiteral("sales.dashboard.summary");
const QString kCustomersId = QStringLiteral("sales.dashboard.customers");
const QString kDefaultBasis = QStringLiteral("Sales before GST, after credit notes");
// Caps the customers asked for in one call; when the reply says there are more, the list is read
// as partial.
constexpr int kCustomerLimit = 5000;

[[noreturn]] void bad(const char* reason) { throw FormatError(QString::fromLatin1(reason)); }

// The reply's selection must echo the request's company and dates exactly as sent.
void checkSelection(const ComposeRequest& request, const Json& reply) {
  // A missing field differs from the requested text too, so it is refused like a wrong one.
  const Json* selection = json::object(reply, "selection");
  if (!selection || json::string(*selection, "company_guid") != request->companyGuid ||
      json::string(*selection, "from_date") != request->from || json::string(*selection, "to_date") != request->to)
    bad("reply is for a different selection");
}

// A number only; a number written as text gives none.
std::optional<double> number(const Json& obj, const char* key) {
  // NaN and infinity are dropped as well, so callers see either a finite number or none.
  const auto v = json::number(obj, key);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

Json selectionOf(const ComposeRequest& request) {
  return Json{{"companyGuid", json::toStd(request->companyGuid)},
              {"fromDate", json::toStd(request->from)},
              {"toDate", json::toStd(request->to)}};
}

}  // namespace

// Three outcomes: no_activity gives zero, available with a number gives ready, and everything else
// gives unavailable. An available state without a usable net_sales therefore does not pass as a
// figure.
ComposeRead composeReadFromSalesSummary(const ComposeRequest& request, const Json& reply) {
  if (json::string(reply, "page_id") != QStringLiteral("sales.dashboard.summary")) bad("not a sales summary");
  checkSelection(request, reply);
  const Json* summary = json::object(reply, "summary");
  if (!summary) bad("no summary");
  ComposeReadFields f = composeReadFields(request, kSummaryId, QStringLiteral("Sales"));
  f.basisLine =
      json::field(*summary, "basis") == json::Field::Present ? json::textOf(*summary, "basis") : kDefaultBasis;
  const std::optional<double> net = number(*summary, "net_sales");
  const std::optional<QString> booksEnd = json::string(*summary, "books_end_ymd");
  const QString state = json::textOf(*summary, "state");
  if (state == QStringLiteral("no_activity")) {
    f.state = ComposeState::zero;
    // No activity needs no number, but one that was sent is kept.
    f.figure = net.value_or(0);
    f.booksEndYmd = booksEnd;
  } else if (state == QStringLiteral("available") && net) {
    f.state = ComposeState::ready;
    f.figure = net;
    f.booksEndYmd = booksEnd;
  } else {
    f.state = ComposeState::unavailable;
    f.unavailableReason = QStringLiteral("Sales are not available for this period");
  }
  return ComposeRead(std::move(f));
}

ComposeRead composeReadFromSalesCustomers(const ComposeRequest& request, const Json& reply) {
  // The page id names the contribution page, not this adapter's own id, because customers are just
  // one tab of that reply.
  if (json::string(reply, "page_id") != QStringLiteral("sales.dashboard.contribution")) bad("not a sales contribution");
  checkSelection(request, reply);
  const Json* contribution = json::object(reply, "contribution");
  const Json* tabs = contribution ? json::array(*contribution, "tabs") : nullptr;
  if (!tabs) bad("no contribution tabs");
  const Json* customers = nullptr;
  // The loop does not stop at a match, so with two customers tabs the last one is read.
  for (const Json& tab : *tabs)
    if (tab.is_object() && json::string(tab, "id") == QStringLiteral("customers")) customers = &tab;
  const Json* sections = customers ? json::array(*customers, "sections") : nullptr;
  if (!sections || sections->empty()) bad("no customer section");
  // Only the first section is used; later ones are ignored.
  const Json& section = (*sections)[0];
  if (!section.is_object()) bad("customer section unreadable");
  ComposeReadFields f = composeReadFields(request, kCustomersId, QStringLiteral("Sales by customer"));
  f.basisLine = json::field(section, "basis") == json::Field::Present ? json::textOf(section, "basis") : kDefaultBasis;
  const Json* rows = json::array(section, "rows");
  if (!rows) bad("no customer rows");
  QList<ComposeRow> read;
  read.reserve(qsizetype(rows->size()));
  for (const Json& row : *rows) {
    if (!row.is_object()) bad("customer row unreadable");
    // The key is required because it identifies the row, while a missing label falls back to it. A
    // row without a usable amount stays in the list with none.
    const QString key = json::textOf(row, "key");
    if (key.isEmpty()) bad("customer row has no key");
    const QString label = json::field(row, "label") == json::Field::Present ? json::textOf(row, "label") : key;
    read.append(ComposeRow({key, label, number(row, "amount")}));
  }
  const std::optional<double> total = number(section, "total");
  // Tested before has_more, and the rows are left out even if some were sent.
  if (json::textOf(section, "state") == QStringLiteral("no_activity")) {
    f.state = ComposeState::zero;
    f.figure = total.value_or(0);
  } else if (json::boolean(section, "has_more") == true) {
    // A cut list carries its rows but no figure, so the section's total is not shown beside rows
    // that may not add up to it.
    f.state = ComposeState::partial;
    f.rows = std::move(read);
  } else {
    f.state = ComposeState::ready;
    // The total may be none here; the list is still ready, and no sum is made from the rows.
    f.figure = total;
    f.rows = std::move(read);
  }
  return ComposeRead(std::move(f));
}

// The pointer is captured as it is and not owned, so a client passed in must outlive the adapters
// and their reads.
QList<ComposeAdapter> composeDefaultRegistryAdapters(CachedApiClient* cached) {
  ComposeAdapter summary;
  summary.id = kSummaryId;
  summary.label = QStringLiteral("Sales");
  summary.acrossPeriods = true;
  // The request is taken by value so that it lives in the coroutine frame; it is needed again
  // after the await to check the reply.
  summary.read = [cached](ComposeRequest request) -> QCoro::Task<ComposeRead> {
    const FinalSalesDashboardApi api(nullptr, cached);
    const Json reply = co_await api.summary(selectionOf(request));
    co_return composeReadFromSalesSummary(request, reply);
  };

  ComposeAdapter customers;
  customers.id = kCustomersId;
  customers.label = QStringLiteral("Sales by customer");
  customers.lists = QStringLiteral("customer");
  customers.acrossPeriods = true;
  customers.listsRows = true;
  customers.read = [cached](ComposeRequest request) -> QCoro::Task<ComposeRead> {
    const FinalSalesDashboardApi api(nullptr, cached);
    // Sends the same selection as the summary, plus the row limit.
    const Json reply = co_await api.contribution(selectionOf(request), kCustomerLimit);
    co_return composeReadFromSalesCustomers(request, reply);
  };
  return {summary, customers};
}

}  // namespace compose
