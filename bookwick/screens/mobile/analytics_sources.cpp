/*
 * Asks for one answer per screen figure and reshapes the JSON reply into headline, row, month,
 * band and profit records. A read builds its request from the company and the dates, sends it over
 * the route or through a question api, waits, and picks the fields out with the lookup helpers at
 * the top. Those helpers return pointers and references into the reply, so the reply must stay
 * alive until the records are filled. rpc_ is read only before the first wait, so nothing here
 * touches the object again once a call is in flight.
 */
#include "screens/mobile/analytics_sources.h"

#include "core/errors.h"
#include "core/on_worker.h"
#include "core/reply_check.h"
#include "final/payables/payables_api.h"
#include "final/purchase/purchase_question_api.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/report/onb_period.h"
#include "screens/mobile/dashboard_home_boxes.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using analytics_read::num;
using analytics_read::sent;

namespace {

const Json& emptyMap() {
  // Static, because mapOf and mapAt hand out references to it; a local map would be gone by the
  // time the caller looked into it.
  static const Json m = Json::object();
  return m;
}

// A map value as itself; anything else reads as an empty map, so its keys read as missing.
const Json& mapOf(const Json* v) { return v && v->is_object() ? *v : emptyMap(); }
// Calls can be nested without checks: in mapAt(mapAt(reply, "position"), "totals") a missing
// "position" gives the empty map, and "totals" is then missing too. The result refers into the
// parent, so do not pass a temporary.
const Json& mapAt(const Json& parent, const char* key) { return mapOf(json::find(parent, key)); }

// The map elements of a list, in order; anything else gives none.
std::vector<const Json*> mapsOf(const Json* v) {
  // Holds pointers to the elements, not copies: they end with the list they came from. Elements of
  // another kind are skipped, so the result can be shorter than the list.
  std::vector<const Json*> out;
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v)
    if (e.is_object()) out.push_back(&e);
  return out;
}
std::vector<const Json*> mapsAt(const Json& parent, const char* key) { return mapsOf(json::find(parent, key)); }

const Json* at(const Json& parent, const char* key) { return json::find(parent, key); }

// Text or none: a text, or missing (null counts as missing); any other kind fails the whole read.
std::optional<QString> textOrNone(const Json& parent, const char* key) {
  const Json* v = json::find(parent, key);
  if (!v || v->is_null()) return std::nullopt;
  // Stricter than textForm, which takes a number for a label: here a number where text belongs
  // throws and the caller gets no record at all.
  if (!v->is_string()) throw FormatError(QStringLiteral("The answer could not be read."));
  return json::text(*v);
}

// A name with fallback, a label as text: the value's text form, "" when missing.
QString textForm(const Json& parent, const char* key) {
  const Json* v = json::find(parent, key);
  return v ? json::valueText(*v) : QString();
}

// A text that does not fit the pattern gives an invalid QDate, not an error: "20240331" is 31
// March 2024, "2024-03-31" is invalid.
QDate dateOf(const QString& ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

bool echoes(const Json& map, const char* key, const QString& expected) { return json::textIs(map, key, expected); }

// Used by both sales and salesCompared, so the two show the same headline for the same summary.
// The zero mark comes from the state "no_activity" alone: sales and returns that cancel to 0 in
// another state do not set it.
AnalyticsHeadline salesHeadlineOf(const Json& summary) {
  AnalyticsHeadline h;
  h.value = num(at(summary, "net_sales"));
  h.exactValue = sent(at(summary, "net_sales"));
  h.isZero = json::textIs(summary, "state", QStringLiteral("no_activity"));
  h.info = textOrNone(mapAt(summary, "info"), "net_sales");
  h.basis = textOrNone(summary, "basis");
  h.changePct = num(at(summary, "change_pct"));
  for (const Json* p : mapsAt(summary, "chart"))
    h.points.push_back({textForm(*p, "label"), num(at(*p, "value")), textOrNone(*p, "key")});
  return h;
}

// Starts as an empty list titled "Items", and that is what comes back when the tab is missing or
// has no sections. The tab's own label replaces the title only once a section is known to exist.
AnalyticsSalesItems salesItemsFrom(const Json& contribution) {
  AnalyticsSalesItems out{{}, QStringLiteral("Items")};
  const Json* tab = nullptr;
  for (const Json* t : mapsAt(contribution, "tabs"))
    if (json::textIs(*t, "id", QStringLiteral("items_ledgers"))) {
      // The first tab with this id wins; a later one with the same id is not looked at.
      tab = t;
      break;
    }
  if (!tab) return out;
  const auto sections = mapsAt(*tab, "sections");
  // Must come before sections.front() below, which is undefined on an empty vector.
  if (sections.empty()) return out;
  if (const Json* label = at(*tab, "label")) out.title = json::valueText(*label);
  // Only the first section is read, and its rows keep the order of the reply.
  for (const Json* r : mapsAt(*sections.front(), "rows")) {
    AnalyticsRow row;
    row.name = textForm(*r, "label");
    row.amount = num(at(*r, "amount"));
    row.exactAmount = sent(at(*r, "amount"));
    row.id = textOrNone(*r, "key");
    row.count = num(at(*r, "bills"));
    row.changePct = num(at(*r, "change_pct"));
    row.previousAmount = num(at(*r, "previous_amount"));
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace

QCoro::Task<AnalyticsHeadline> AnalyticsSources::stockHeadline(QString asOn, QString companyGuid) const {
  const HomeBoxReads reads(rpc_);
  // The text date becomes a QDate here and a text again inside HomeBoxReads::stock. `reads` is a
  // local of the coroutine, so it outlives the job that runs on it.
  auto job = reads.stock(companyGuid, dateOf(asOn));
  const Json reply = co_await std::move(job);
  AnalyticsHeadline h;
  // Only a literal true lets the figure through. Otherwise value and exactValue both stay empty,
  // yet the information text below is still read, so the screen can have a reason without a
  // number.
  if (json::member(reply, "value_available") == true) {
    const Json* v = at(mapAt(reply, "exact_decimal"), "value");
    h.value = num(v);
    h.exactValue = sent(v);
  }
  h.info = textOrNone(reply, "information");
  co_return h;
}

QCoro::Task<std::vector<AnalyticsRow>> AnalyticsSources::stockItems(QString asOn, QString companyGuid,
                                                                    std::optional<int> pageSize) const {
  Json req = Json::object();
  req["companyGuid"] = json::toStd(companyGuid);
  req["asOnDate"] = json::toStd(asOn);
  req["search"] = "";
  req["offset"] = 0;
  req["sort"] = "high_value";
  // The page size decides two things that belong together: whether the request has a "pageSize"
  // member, and which call is made. With 10 it is the paged call; with none it is the export call
  // and the member is left out.
  if (pageSize) req["pageSize"] = *pageSize;
  const QString name = pageSize ? QStringLiteral("getFinalStockMoneyItems") : QStringLiteral("getFinalStockMoneyItemsExport");
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(name, std::move(req));
  const Json reply = co_await std::move(job);
  // The rows are checked here because mapsAt reads a missing list as an empty one: without the
  // check, a reply lacking `rows` would look like a company with no stock.
  if (!echoes(reply, "company_guid", companyGuid) || !echoes(reply, "as_on_date", asOn) || !json::array(reply, "rows"))
    throw FormatError(QStringLiteral("Stock answer changed selection"));
  std::vector<AnalyticsRow> rows;
  for (const Json* r : mapsAt(reply, "rows")) {
    AnalyticsRow row;
    row.name = textForm(*r, "name");
    const Json* v = at(mapAt(*r, "exact_decimal"), "value");
    row.amount = num(v);
    row.exactAmount = sent(v);
    row.id = textOrNone(*r, "item_guid");
    rows.push_back(std::move(row));
  }
  co_return rows;
}

namespace {

// A cash and bank question of the period with the request's own members beside the scope; its reply must echo
// the question, company and dates and hold `list`, else `refusal`.
QCoro::Task<Json> cashBankQuestion(CallRoutePtr route, QString reportId, QString companyGuid, QString from, QString to,
                                   Json asked, const char* list, QString refusal) {
  // The caller's own members go in first and the scope is written over them, so `asked` cannot
  // change the question, company or dates that are checked below. `list` is held as a bare pointer
  // across the wait, which is why the callers pass literals.
  Json req = std::move(asked);
  req["report_id"] = json::toStd(reportId);
  req["company_guid"] = json::toStd(companyGuid);
  req["from_date"] = json::toStd(from);
  req["to_date"] = json::toStd(to);
  auto job = route->call(QStringLiteral("getFinalBusinessQuestion"), std::move(req));
  Json reply = co_await std::move(job);
  // Refers into `reply`, so it may be used only until the reply is returned.
  const Json& sel = mapAt(reply, "selections");
  if (!echoes(reply, "question_id", reportId) || !echoes(sel, "company_guid", companyGuid) ||
      !echoes(sel, "from_date", from) || !echoes(sel, "to_date", to) || !json::array(reply, list))
    throw FormatError(refusal);
  co_return reply;
}

}  // namespace

QCoro::Task<AnalyticsCashPeriod> AnalyticsSources::cashPeriod(QString from, QString companyGuid, QString to) const {
  auto job = cashBankQuestion(orCloud(rpc_), QStringLiteral("cash_bank.period_summary.v1"), companyGuid, from, to,
                              Json{{"money_scope", "all"}}, "months", QStringLiteral("Cash and bank summary changed scope"));
  const Json reply = co_await std::move(job);
  AnalyticsCashPeriod p;
  // An unavailable answer leaves money in and money out empty, so they cannot be taken for zero.
  // The info texts and the months are read either way.
  p.unavailable = json::textIs(reply, "state", QStringLiteral("unavailable"));
  if (!p.unavailable) {
    p.moneyIn = sent(at(reply, "money_in"));
    p.moneyOut = sent(at(reply, "money_out"));
  }
  const Json& info = mapAt(reply, "field_info");
  p.moneyInInfo = textOrNone(info, "money_in");
  p.moneyOutInfo = textOrNone(info, "money_out");
  // A month counts as available unless its own state says "unavailable"; one without a state is
  // therefore available.
  for (const Json* m : mapsAt(reply, "months"))
    p.months.push_back({textForm(*m, "month"), num(at(*m, "money_in")), num(at(*m, "money_out")),
                        !json::textIs(*m, "state", QStringLiteral("unavailable"))});
  co_return p;
}

QCoro::Task<std::vector<AnalyticsRow>> AnalyticsSources::cashParties(QString from, QString companyGuid, bool received,
                                                                     QString to) const {
  // The side and the report id chosen below hang on the same flag and have to agree: "in" goes
  // with the received report, "out" with the paid one.
  const Json asked{{"side", received ? "in" : "out"}, {"money_scope", "all"}, {"counter_scope", "all"},
                   {"group_view", false}, {"movement", "external"}};
  auto job = cashBankQuestion(orCloud(rpc_),
                              received ? QStringLiteral("cash_bank.received.all.v1") : QStringLiteral("cash_bank.paid.all.v1"),
                              companyGuid, from, to, asked, "rows", QStringLiteral("Cash and bank answer changed its scope"));
  // Not const, because the reply is moved away once the rows are built. Nothing after that move
  // may read it, and the sort works on the rows alone.
  Json reply = co_await std::move(job);
  std::vector<AnalyticsRow> rows;
  for (const Json* r : mapsAt(reply, "rows")) {
    AnalyticsRow row;
    row.name = textForm(*r, "ledger_name");
    row.amount = num(at(*r, "amount"));
    row.exactAmount = sent(at(*r, "amount"));
    row.id = textOrNone(*r, "ledger_guid");
    rows.push_back(std::move(row));
  }
  // Each party comes with its months and vouchers, which the screen does not read: a year of a large company's
  // receipts is megabytes to free.
  freeOnWorker(std::move(reply));
  std::stable_sort(rows.begin(), rows.end(), [](const AnalyticsRow& a, const AnalyticsRow& b) {
    // A missing amount ranks as 0, so it stands above negative ones: 500, none, -20. Two parties
    // at 300 come by name, "Amit" before "Bela"; with the same name too, the stable sort keeps the
    // reply's order.
    const double x = a.amount.value_or(0), y = b.amount.value_or(0);
    if (x != y) return x > y;
    return a.name < b.name;
  });
  co_return rows;
}

QCoro::Task<AnalyticsHeadline> AnalyticsSources::payables(QString asOn, QString companyGuid) const {
  payables_api::PayablesRequest req;
  req.asOn = asOn;
  req.companyGuid = companyGuid;
  // These edges decide the bands the answer is asked for, and receivablesAgeingAnswer sends the
  // same four. Change them together if the two ageing views are to stay comparable.
  req.ageingEdges = std::vector<std::int64_t>{30, 60, 90, 180};
  const PayablesApi api(rpc_);
  auto job = api.load(std::move(req));
  const Json reply = co_await std::move(job);
  const Json& position = mapAt(mapAt(reply, "position"), "totals");
  const Json& ageing = mapAt(mapAt(reply, "ageing"), "totals");
  // Points into `reply` and is used twice: for the headline figure, and below to bridge the ageing
  // to it.
  const Json* owed = at(position, "total_owed");
  AnalyticsHeadline h;
  const QString state = json::textAt(reply, "state");
  if (state == QLatin1String("zero")) {
    // For the state "zero" the total in the reply is not consulted: the figure is set to 0 and its
    // exact form to the JSON text "0".
    h.value = 0;
    h.exactValue = std::make_shared<const Json>("0");
  } else if (state != QLatin1String("unavailable") && state != QLatin1String("error")) {
    // An unavailable or failed answer gives no figure at all: its total is no exact value either.
    h.value = num(owed);
    h.exactValue = sent(owed);
  }
  h.isZero = state == QLatin1String("zero");
  // The dotted name goes into the lookup in one piece, as a single key of field_info; it is not
  // walked level by level.
  h.info = textOrNone(mapAt(reply, "field_info"), "position.totals.total_owed");
  for (const Json* r : mapsAt(reply, "owed_rows")) {
    AnalyticsRow row;
    row.name = textForm(*r, "supplier");
    row.amount = num(at(*r, "amount"));
    row.exactAmount = sent(at(*r, "amount"));
    row.id = textOrNone(*r, "ledger_guid");
    row.oldestBillDate = textOrNone(*r, "oldest_bill_date");
    row.count = num(at(*r, "open_bill_count"));
    h.rows.push_back(std::move(row));
  }
  // The tie needs ageing totals. Without them it is left unset, so a missing ageing part does not
  // turn into a tie made of empty figures.
  if (!ageing.empty())
    h.tie = AnalyticsAgeingTie::of(ageing, "unapplied_payments", "amount")
                .withBridge(sent(at(position, "supplier_overpaid_total")), sent(owed));
  const Json* bands = at(ageing, "bands");
  // A missing or null `bands` means no bands. Any other kind that is not a list fails the whole
  // read, headline included.
  if (bands && !bands->is_array() && !bands->is_null()) throw FormatError(QStringLiteral("The answer could not be read."));
  if (bands && bands->is_array()) {
    const Json& amounts = mapAt(ageing, "band_amounts");
    for (const Json& b : *bands) {
      // The band's name is also its key in band_amounts, so the lookup uses the raw name and only
      // the label is changed. "31-60" finds amounts["31-60"] and shows as "31-60 days"; "Date not
      // recorded" is looked up under that name but shows as "Not aged".
      const QString name = json::valueText(b);
      const QString label = name == QLatin1String("Date not recorded") ? QStringLiteral("Not aged") : name + QStringLiteral(" days");
      h.bands.push_back({label, num(at(amounts, json::toStd(name).c_str()))});
    }
  }
  co_return h;
}

QCoro::Task<AnalyticsHeadline> AnalyticsSources::receivablesR1(QString asOn, QString companyGuid) const {
  Json req = Json::object();
  req["companyGuid"] = json::toStd(companyGuid);
  req["asOnDate"] = json::toStd(asOn);
  req["order"] = "amount_descending";
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(QStringLiteral("getFinalReceivablesDashboard"), std::move(req));
  const Json reply = co_await std::move(job);
  const Json& answer = mapAt(reply, "answer");
  const Json& scope = mapAt(answer, "scope");
  // An unavailable answer is refused here along with one for another company or date, whereas
  // payables returns a headline without a figure for that state.
  if (!echoes(answer, "report_id", QStringLiteral("R1")) || !echoes(scope, "company_guid", companyGuid) ||
      !echoes(scope, "as_on", asOn) || json::textIs(answer, "state", QStringLiteral("unavailable")))
    throw FormatError(QStringLiteral("Receivables answer differs"));
  AnalyticsHeadline h;
  for (const Json* r : mapsAt(answer, "export_rows")) {
    // A row of another company is passed over without failing the read.
    if (!echoes(*r, "company_guid", companyGuid)) continue;
    AnalyticsRow row;
    row.name = textForm(*r, "customer");
    row.amount = num(at(*r, "amount"));
    row.exactAmount = sent(at(*r, "amount"));
    row.id = textOrNone(*r, "ledger_guid");
    row.oldestBillDate = textOrNone(*r, "oldest_bill_date");
    row.habitDays = num(at(*r, "habit_days"));
    row.habitSource = textOrNone(*r, "habit_source");
    row.count = num(at(*r, "open_bill_count"));
    h.rows.push_back(std::move(row));
  }
  // The headline is the company's own net total, not a sum of the rows above, so skipped rows do
  // not change it.
  const Json* net = at(mapAt(answer, "company_totals"), "net_receivable");
  h.value = num(net);
  h.exactValue = sent(net);
  h.isZero = json::textIs(answer, "state", QStringLiteral("zero"));
  co_return h;
}

QCoro::Task<AnalyticsAgeingAnswer> AnalyticsSources::receivablesAgeingAnswer(QString to, QString from,
                                                                             QString companyGuid) const {
  // Mind the parameter order: `to` comes before `from` here, unlike the period reads around it.
  // Both are QStrings, so swapped arguments still compile.
  Json req = Json::object();
  req["company_guid"] = json::toStd(companyGuid);
  req["from_date"] = json::toStd(from);
  req["to_date"] = json::toStd(to);
  req["method"] = "fifo_adjusted";
  req["clock"] = "due_date";
  req["ageing_edges"] = Json::array({30, 60, 90, 180});
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(QStringLiteral("getFinalReceivablesAgeing"), std::move(req));
  const Json reply = co_await std::move(job);
  const Json& answer = mapAt(reply, "answer");
  if (!echoes(reply, "page_id", QStringLiteral("receivables.ageing")) || !echoes(reply, "company_guid", companyGuid) ||
      !echoes(reply, "to_date", to) || !echoes(answer, "report_id", QStringLiteral("R2")))
    throw FormatError(QStringLiteral("Ageing answer differs"));
  const Json& totals = mapAt(answer, "totals");
  AnalyticsAgeingAnswer out;
  const Json* bands = at(totals, "bands");
  if (bands && !bands->is_array() && !bands->is_null()) throw FormatError(QStringLiteral("The answer could not be read."));
  if (bands && bands->is_array()) {
    const Json& amounts = mapAt(totals, "band_amounts");
    for (const Json& b : *bands) {
      const QString name = json::valueText(b);
      // The amount is found by the raw band name and only the label is rewritten. The temporary
      // std::string behind c_str() lives until the end of this statement, long enough for the
      // lookup.
      out.bands.push_back({receivablesBandLabel(name), num(at(amounts, json::toStd(name).c_str()))});
    }
  }
  // Built even when the totals are empty, unlike the tie in payables.
  out.tie = AnalyticsAgeingTie::of(totals, "unapplied_credits", "net_receivable");
  co_return out;
}

QString AnalyticsSources::receivablesBandLabel(const QString& band) {
  // These two are not day ranges and pass through unchanged. "0-30" has a label of its own, "1–30
  // days"; any other band gets an en dash for each hyphen and the word added, so "31-60" becomes
  // "31–60 days".
  if (band == QLatin1String("Not due") || band == QLatin1String("Date not recorded")) return band;
  if (band == QLatin1String("0-30")) return QStringLiteral("1–30 days");
  QString label = band;
  label.replace(QLatin1Char('-'), QChar(0x2013));
  return label + QStringLiteral(" days");
}

QCoro::Task<AnalyticsHeadline> AnalyticsSources::purchase(QString from, QString companyGuid, QString to) const {
  const HomeBoxReads reads(rpc_);
  auto job = reads.purchase(companyGuid, dateOf(from), dateOf(to));
  const Json reply = co_await std::move(job);
  AnalyticsHeadline h;
  const QString state = json::textAt(reply, "state");
  // Only these three states carry a figure; with any other one value and exactValue stay empty.
  if (state == QLatin1String("available") || state == QLatin1String("available_with_gap") ||
      state == QLatin1String("no_activity")) {
    const Json* v = at(mapAt(reply, "hero"), "value");
    h.value = num(v);
    h.exactValue = sent(v);
  }
  h.isZero = state == QLatin1String("no_activity");
  // More lenient than textOrNone: an info or basis that is not text is ignored here and does not
  // fail the read.
  if (const Json* info = at(reply, "info"); info && info->is_string()) h.info = json::text(*info);
  if (const Json* basis = at(reply, "basis"); basis && basis->is_string()) h.basis = json::text(*basis);
  const Json& trend = mapAt(reply, "trend");
  const Json* chartRows = at(mapAt(trend, "chart"), "rows");
  // The chart's rows are preferred and the trend's own rows are the fallback. The choice is by
  // kind, not by size: an empty list in the chart is still a list, so it gives no points and the
  // fallback is not used.
  for (const Json* p : mapsOf(chartRows && chartRows->is_array() ? chartRows : at(trend, "rows")))
    h.points.push_back({textForm(*p, "label"), num(at(*p, "value")), textOrNone(*p, "month")});
  co_return h;
}

QCoro::Task<std::optional<double>> AnalyticsSources::purchaseChangePct(QString from, QString companyGuid,
                                                                       QString to) const {
  // The caller gives only the period itself; the range to compare with is derived from it here.
  const OnbPeriod period = OnbPeriod::custom(dateOf(from), dateOf(to));
  PurchaseQuestionScope scope;
  scope.questionId = QStringLiteral("purchase.comparison");
  scope.companyGuid = companyGuid;
  scope.fromDate = from;
  scope.toDate = to;
  scope.compareFromDate = period.compareFrom;
  scope.compareToDate = period.compareTo;
  const PurchaseQuestionApi api(rpc_);
  auto job = api.load(std::move(scope));
  const Json reply = co_await std::move(job);
  // The metric is recognised by its label text, so a reworded label reads as no change figure. The
  // first match ends the search.
  for (const Json* m : mapsAt(reply, "metrics"))
    if (json::textIs(*m, "label", QStringLiteral("Change %"))) co_return num(at(*m, "value"));
  co_return std::nullopt;
}

QCoro::Task<std::vector<AnalyticsRow>> AnalyticsSources::purchaseItems(QString from, QString companyGuid, QString to,
                                                                       bool exportAll) const {
  PurchaseQuestionScope scope;
  scope.questionId = QStringLiteral("purchase.items.value");
  scope.companyGuid = companyGuid;
  scope.fromDate = from;
  scope.toDate = to;
  const PurchaseQuestionApi api(rpc_);
  auto job = api.load(std::move(scope), exportAll, 10);
  const Json reply = co_await std::move(job);
  std::vector<AnalyticsRow> rows;
  // Rows stay in the order of the reply; nothing is sorted here.
  for (const Json* r : mapsAt(reply, "rows")) {
    AnalyticsRow row;
    row.name = textForm(*r, "label");
    row.amount = num(at(*r, "value"));
    row.exactAmount = sent(at(*r, "value"));
    row.id = textOrNone(*r, "item_guid");
    row.count = num(at(*r, "line_count"));
    rows.push_back(std::move(row));
  }
  co_return rows;
}

QCoro::Task<AnalyticsHeadline> AnalyticsSources::sales(QString from, QString companyGuid,
                                                       std::optional<QString> syncRevision, QString to) const {
  const HomeBoxReads reads(rpc_);
  auto job = reads.sales(companyGuid, dateOf(from), dateOf(to), syncRevision);
  const Json reply = co_await std::move(job);
  co_return salesHeadlineOf(mapAt(reply, "summary"));
}

QCoro::Task<AnalyticsSalesCompared> AnalyticsSources::salesCompared(QString from, QString companyGuid,
                                                                    std::optional<QString> syncRevision,
                                                                    QString to) const {
  const FinalSalesDashboardApi api(rpc_);
  // One call brings the headline, the items and last year's figure, so the three belong to the
  // same answer. The selection is built by the same function as for the home screen's sales box.
  auto job = api.dashboard(HomeBoxReads::salesSelection(companyGuid, dateOf(from), dateOf(to), syncRevision), 10);
  const Json reply = co_await std::move(job);
  const Json& summary = mapAt(reply, "summary");
  // Refused, because a comparison still pending would otherwise look like a company without a last
  // year.
  if (json::member(summary, "comparison_pending") == true)
    throw FormatError(QStringLiteral("Sales comparison did not arrive"));
  AnalyticsSalesCompared out;
  out.headline = salesHeadlineOf(summary);
  AnalyticsSalesItems items = salesItemsFrom(mapAt(reply, "contribution"));
  out.items = std::move(items.rows);
  out.itemsTitle = std::move(items.title);
  out.lastYear = num(at(summary, "previous_net_sales"));
  out.comparisonLabel = textOrNone(summary, "comparison_label");
  out.comparisonReason = textOrNone(summary, "comparison_reason");
  co_return out;
}

QCoro::Task<AnalyticsSalesItems> AnalyticsSources::salesItems(QString from, QString companyGuid,
                                                              std::optional<QString> syncRevision, QString to) const {
  const FinalSalesDashboardApi api(rpc_);
  auto job = api.contribution(HomeBoxReads::salesSelection(companyGuid, dateOf(from), dateOf(to), syncRevision), 10);
  const Json reply = co_await std::move(job);
  // Goes through the same reshaping as salesCompared, so both give the same rows and title for the
  // same contribution.
  co_return salesItemsFrom(mapAt(reply, "contribution"));
}

QCoro::Task<std::optional<std::vector<AnalyticsProfitHead>>> AnalyticsSources::profitHeads(QString from,
                                                                                          QString companyGuid,
                                                                                          QString to) const {
  const ProfitQuestionApi api(rpc_);
  auto job = api.load(companyGuid, from, to);
  const Json reply = co_await std::move(job);
  // None and an empty list differ: none means there is no usable profit answer, an empty list
  // means the answer is available but names no heads.
  if (!json::textIs(reply, "state", QStringLiteral("available"))) co_return std::nullopt;
  std::vector<AnalyticsProfitHead> heads;
  for (const Json* h : mapsAt(reply, "common_size"))
    heads.push_back({textForm(*h, "head"), textForm(*h, "label"), num(at(*h, "amount")),
                     num(at(*h, "percent_of_trade_income"))});
  co_return heads;
}
