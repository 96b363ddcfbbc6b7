/*
 * Builds the customer's metric tiles, the monthly history behind a metric, and the bills behind an
 * overdue month. The functions in customer_metrics make requests, check that replies echo the same
 * company, ledger and dates, and format figures; the checks throw FormatError on a mismatch. The
 * state classes keep the JSON and derive rows and lines from it. From a history month, control
 * passes by signal to the bills or the ledger, carrying the call route along. Opening a bill first
 * fetches that day's vouchers for a fingerprint, and the painter draws the history's points.
 */
#include "final/customer_analysis/customer_analysis_metrics.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "final_records/customer_snapshot_section.h"
#include "kits/base/message_helper.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "services/api/cloud_route.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace {

QString analysisMetricsS(const char* t) { return QString::fromUtf8(t); }

QVariantMap analysisMetricsVariantOf(const Json& map) { return QJsonDocument::fromJson(json::dump(map)).object().toVariantMap(); }
Json analysisMetricsJsonOf(const QVariantMap& map) {
  return json::parse(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

// A figure that the section refuses to give by throwing becomes "no figure", so one bad number
// leaves its tile blank instead of stopping the others.
std::optional<double> sectionNumber(const CustomerSnapshotSection& section, const char* path) {
  try {
    return section.number(analysisMetricsS(path));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

namespace customer_metrics {

// Only selections that are present are copied, and checkSnapshot refuses a reply if one of the
// four is absent, so callers need all four. The request asks for a summary with small lists and no
// balance movement, since the tiles show single figures.
Json snapshotRequest(const Json& selections) {
  Json body = Json::object();
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (const Json* v = ca::at(selections, key)) body[key] = *v;
  body["activity_limit"] = 2;
  body["item_limit"] = 2;
  body["load_balance_movement"] = false;
  body["summary_only"] = true;
  return body;
}

// Run this before the reply is shown: tiles only formats and does not compare scopes. The reply's
// own echo must hold all four selections and match them exactly. Sections are checked more
// loosely, as the steps below show.
void checkSnapshot(const Json& reply, const Json& selections) {
  static const QString kOther = analysisMetricsS("Customer reply does not match its request.");
  const Json& echo = ca::map(reply, "selections");
  const Json* sections = ca::at(reply, "sections");
  if (ca::text(reply, "page_id") != u"customer.snapshot" || !sections || !sections->is_object()) throw FormatError(kOther);
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"}) {
    const Json *got = ca::at(echo, key), *want = ca::at(selections, key);
    if (!got || !want || *got != *want) throw FormatError(kOther);
  }
  for (const char* name : {"closing", "receivables", "net_sales", "receipts"}) {
    const Json* section = ca::at(*sections, name);
    // An absent or null section is allowed and leaves its tile unavailable, while a section of
    // another type rejects the whole reply.
    if (!section || section->is_null()) continue;
    if (!section->is_object()) throw FormatError(analysisMetricsS("Customer reply has an unreadable section."));
    // A section need not repeat the selections, but each one it does repeat must match. The same
    // goes for the company and ledger ids written directly on the section, where null also counts
    // as not given.
    for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"})
      if (const Json* got = ca::at(ca::map(*section, "selections"), key); got && *got != selections.value(key, Json()))
        throw FormatError(analysisMetricsS("Customer section has a different period."));
    for (const char* key : {"company_guid", "ledger_guid"})
      if (const Json* got = ca::at(*section, key); got && !got->is_null() && ca::text(got) != ca::text(selections, key))
        throw FormatError(analysisMetricsS("Customer section belongs to another ledger."));
  }
}

QVariantList tiles(const Json& snapshot) {
  const CustomerSnapshotSection all(ca::map(snapshot, "sections"));
  const CustomerSnapshotSection closing = all.section(analysisMetricsS("closing"));
  const CustomerSnapshotSection overdue = all.section(analysisMetricsS("receivables")).section(analysisMetricsS("overdue"));
  const CustomerSnapshotSection sales = all.section(analysisMetricsS("net_sales"));
  const CustomerSnapshotSection receipts = all.section(analysisMetricsS("receipts"));
  // A section that is not available is never asked for its figure. One that is available but has
  // no readable figure keeps available true with an invalid amount, so the view can tell the two
  // apart.
  auto tile = [](const char* key, const QString& label, const CustomerSnapshotSection& section, const char* figure) {
    const bool available = section.available();
    const std::optional<double> n = available ? sectionNumber(section, figure) : std::nullopt;
    return QVariantMap{{analysisMetricsS("key"), analysisMetricsS("customer-metric-") + analysisMetricsS(key)},
                       {analysisMetricsS("amount"), n ? QVariant(*n) : QVariant()},
                       {analysisMetricsS("metric"), analysisMetricsS(key)},
                       {analysisMetricsS("label"), label},
                       {analysisMetricsS("figure"), QbMoney::compact(available ? sectionNumber(section, figure) : std::nullopt)},
                       {analysisMetricsS("available"), available}};
  };
  // The labels depend on the data: a closing direction of "Cr" reads "Credit balance", and an
  // unassessed amount above zero turns "Overdue" into "Known overdue", because part of the dues
  // then has no known timing. The same amount gives the sentence of unassessedLine.
  return {tile("closing", closing.text(analysisMetricsS("direction")) == u"Cr" ? analysisMetricsS("Credit balance") : analysisMetricsS("Closing O/S"), closing, "display_amount"),
          tile("overdue", sectionNumber(overdue, "unassessed_amount").value_or(0) > 0 ? analysisMetricsS("Known overdue") : analysisMetricsS("Overdue"),
               overdue, "amount"),
          tile("sales", analysisMetricsS("Sales · excl. GST"), sales, "amount"),
          tile("receipts", analysisMetricsS("Cash/bank received"), receipts, "amount")};
}

QString unassessedLine(const Json& snapshot) {
  const std::optional<double> u = sectionNumber(
      CustomerSnapshotSection(ca::map(snapshot, "sections")).section(analysisMetricsS("receivables")).section(analysisMetricsS("overdue")), "unassessed_amount");
  return u && *u > 0 ? QbMoney::exact(u) + analysisMetricsS(" timing unavailable") : QString();
}

bool oneColumn(double width, double textScale) { return width < 285 || 14 * textScale > 22 + 1e-9; }

// An id that is not in the table is shown as it stands, so a new related report needs an entry
// here to get a proper label.
QString relatedLabel(const QString& id) {
  static const std::pair<const char16_t*, const char16_t*> labels[] = {
      {u"S1", u"Sales Performance"},
      {u"I6", u"What drove the change?"},
      {u"I1", u"Items bought"},
      {u"customer.payment_speed", u"Payment speed & habit"},
      {u"customer.dues", u"Due and upcoming bills"},
      {u"customer.overdue_movement", u"Overdue position"},
      {u"customer.ageing", u"Ageing"},
      {u"B4", u"Bill payment status"}};
  for (const auto& [k, label] : labels)
    if (id == QStringView(k)) return QString::fromUtf16(label);
  return id;
}

// The answer travels with relatedRequested, so the receiver can tell a routine screen from an
// analysis report. B4 lacks the "customer." prefix and has to be named.
bool relatedIsRoutine(const QString& id) { return id.startsWith(analysisMetricsS("customer.")) || id == u"B4"; }

// The sign is put in front of the formatted absolute amount, so the minus comes before whatever
// OnbFmt::money writes first. A missing number gives the missing mark, not zero.
QString monthAmount(const Json* amount) {
  const std::optional<double> n = ca::number(amount);
  if (!n) return OnbFmt::kMissing;
  return (*n < 0 ? analysisMetricsS("-") : QString()) + OnbFmt::money(std::fabs(*n));
}

// Ratios are placed inside a margin of 6 on each side, and y is turned over because the painter's
// y grows downwards. In a 112 by 62 area, x_ratio 0.5 gives 6 + 0.5 × 100 = 56; y_ratio 1 gives 6
// at the top and 0 gives 56 at the bottom.
HistoryGeometry historyGeometry(const Json& points, double width, double height, int selectedSlot) {
  HistoryGeometry g;
  bool any = false;
  if (!points.is_array()) return g;
  for (const Json& p : points) {
    const Json *x = ca::at(p, "x_ratio"), *y = ca::at(p, "y_ratio");
    // A point without two numeric ratios gets no dot and no place in a line.
    if (!x || !y || !x->is_number() || !y->is_number()) continue;
    const QPointF at(6 + x->get<double>() * (width - 12), 6 + (1 - y->get<double>()) * (height - 12));
    const Json* brk = ca::at(p, "break_before");
    // The first drawn point must open a stretch, whatever its break_before says, or
    // g.stretches.back() would be called on an empty list. Later points open a new one only when
    // break_before is true, which leaves a gap in the line.
    if (!any || (brk && brk->is_boolean() && brk->get<bool>())) g.stretches.emplace_back();
    g.stretches.back().push_back(at);
    g.dots.push_back(at);
    any = true;
    // The selection is matched by the point's slot, not by its place in the array, so skipped
    // points do not shift it. With no matching slot, selected stays empty and no marker is drawn.
    if (ca::number(ca::at(p, "slot")) == double(selectedSlot)) g.selected = at;
  }
  return g;
}

// Beyond the page, metric and scope of the reply, each month's drill must name the same company
// and ledger and end on the month's as_on. openMonth later sends the drill on unchanged, so a
// drill for another customer or day has to be stopped here.
void checkHistory(const Json& reply, const Json& request, const QString& metric) {
  if (ca::text(reply, "page_id") != u"customer.metric_history" || ca::text(reply, "metric") != metric)
    throw FormatError(kMetricOtherScope);
  const Json& echo = ca::map(reply, "selections");
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"}) {
    const Json *a = ca::at(echo, key), *b = ca::at(request, key);
    if (!a || !b || !json::equals(*a, *b)) throw FormatError(kMetricOtherScope);
  }
  for (const Json& m : ca::maps(reply, "months")) {
    const Json& drill = ca::map(m, "drill");
    if (ca::text(drill, "company_guid") != ca::text(echo, "company_guid") ||
        ca::text(drill, "ledger_guid") != ca::text(echo, "ledger_guid") ||
        ca::text(drill, "to_date") != ca::text(m, "as_on"))
      throw FormatError(kMetricMonthScope);
  }
}

// The request covers a single day, with from_date and to_date equal. A null or missing bill_date
// falls back to origin_date.
Json billVouchersRequest(const Json& selection, const Json& month, const Json& bill) {
  const Json* billDate = ca::at(bill, "bill_date");
  const QString day = ca::text(billDate && !billDate->is_null() ? billDate : ca::at(bill, "origin_date"));
  static const QRegularExpression eight(QStringLiteral("^[0-9]{8}$"));
  // Two texts of eight digits compare in the same order as the numbers, so a plain string
  // comparison finds a bill dated after the month's as_on: 20240405 is later than 20240331 and is
  // refused. An empty as_on refuses every day.
  if (!eight.match(day).hasMatch() || day > ca::text(month, "as_on"))
    throw FormatError(QStringLiteral("Original voucher date is unavailable"));
  return Json{{"company_guid", json::toStd(ca::text(selection, "company_guid"))},
              {"ledger_guid", json::toStd(ca::text(selection, "ledger_guid"))},
              {"from_date", json::toStd(day)},
              {"to_date", json::toStd(day)}};
}

// Each key of the request must come back equal in the reply's selections; extra keys in the reply
// are ignored. The fingerprint must be a non-empty string, because openVoucher sends it on as
// parent_data_fingerprint.
QString billVouchersFingerprint(const Json& request, const Json& reply) {
  const Json& echo = ca::map(reply, "selections");
  bool same = ca::text(reply, "page_id") == u"customer.vouchers";
  for (auto it = request.begin(); same && it != request.end(); ++it) {
    const Json* e = ca::at(echo, it.key().c_str());
    same = e && json::equals(*e, it.value());
  }
  if (!same) throw FormatError(QStringLiteral("Original voucher scope differs"));
  const Json* print = ca::at(ca::map(ca::map(reply, "sections"), "entries"), "data_fingerprint");
  if (!print || !print->is_string() || ca::text(print).isEmpty())
    throw FormatError(QStringLiteral("Original voucher evidence is unavailable"));
  return ca::text(print);
}

}  // namespace customer_metrics

namespace cm = customer_metrics;

// ---- The tiles ----

CustomerAnalysisMetricsState::CustomerAnalysisMetricsState(QObject* parent) : QObject(parent), model_(analysisRowModel(this)) {}

void CustomerAnalysisMetricsState::setReading() {
  view_ = View::Reading;
  Q_EMIT metricsChanged();
}

void CustomerAnalysisMetricsState::setFailed() {
  view_ = View::Failed;
  Q_EMIT metricsChanged();
}

// Rows and the unassessed line are ready before the view turns to Shown and metricsChanged goes
// out, so listeners never see Shown with the previous figures.
void CustomerAnalysisMetricsState::setData(const Json& snapshot) {
  rows_ = cm::tiles(snapshot);
  unassessed_ = cm::unassessedLine(snapshot);
  setModelRows(model_, rows_);
  view_ = View::Shown;
  Q_EMIT metricsChanged();
}

// ---- The history ----

CustomerMetricHistoryState::CustomerMetricHistoryState(QObject* parent)
    : QObject(parent), months_(analysisRowModel(this)), related_(analysisRowModel(this)) {}

void CustomerMetricHistoryState::open(const QVariantMap& p) {
  open(p.value(analysisMetricsS("metric")).toString(), p.value(analysisMetricsS("customerName")).toString(), p.value(analysisMetricsS("companyName")).toString(),
       analysisMetricsJsonOf(p.value(analysisMetricsS("selections")).toMap()), customerChainRoute(p));
}

// Selections that are not an object become an empty one. Opening again starts a new load, and the
// token in load makes the earlier one's reply count for nothing.
void CustomerMetricHistoryState::open(QString metric, QString customerName, QString companyName, Json selections,
                                      CallRoutePtr rpc) {
  metric_ = std::move(metric);
  customer_ = std::move(customerName);
  company_ = std::move(companyName);
  selections_ = selections.is_object() ? std::move(selections) : Json::object();
  rpc_ = std::move(rpc);
  launchAndLog(load(), analysisMetricsS("[CUSTOMER] "));
}

void CustomerMetricHistoryState::retry() { launchAndLog(load(), analysisMetricsS("[CUSTOMER] ")); }

// Each load takes a new token and first clears the failure and the old reply, so the view goes to
// Loading at once. An error of the call or of the check is caught here and only shows as Failed.
QCoro::Task<void> CustomerMetricHistoryState::load() {
  QPointer<CustomerMetricHistoryState> self(this);
  const quint64 mine = ++token_;
  failed_ = false;
  reply_.reset();
  refresh();
  // The request is built before the call and kept in the coroutine, so the reply is compared with
  // what was sent even if selections_ has changed meanwhile.
  Json request = Json::object();
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (const Json* v = ca::at(selections_, key)) request[key] = *v;
  request["metric"] = json::toStd(metric_);
  // The reply is checked against this copy: the page may be gone, its state with it, when the reply comes.
  const QString metric = metric_;
  std::optional<Json> got;
  try {
    const CallRoutePtr route = orCloud(rpc_);
    auto job = route->call(analysisMetricsS("getFinalCustomerMetricHistory"), request);
    Json reply = co_await std::move(job);
    cm::checkHistory(reply, request, metric);
    got = std::move(reply);
  } catch (const std::exception&) {
  }
  // After the await this object may be gone, so self is tested before any member is read. The
  // token test drops a slow reply that a retry or a new open has overtaken.
  if (!self || !shown_ || mine != token_) co_return;
  if (got) {
    const int n = int(ca::maps(*got, "months").size());
    // The latest month starts selected: 12 months give index 11. The clamp turns the -1 of an
    // empty list into 0, for which month gives an empty object.
    selected_ = std::clamp(n - 1, 0, 100000);
    reply_ = std::move(got);
  } else {
    failed_ = true;
  }
  refresh();
}

// Failure is tested first; with neither a failure nor a reply, a load is still under way.
CustomerMetricHistoryState::View CustomerMetricHistoryState::view() const {
  if (failed_) return View::Failed;
  return reply_ ? View::Shown : View::Loading;
}

QString CustomerMetricHistoryState::title() const {
  return overdue() ? analysisMetricsS("Overdue history") : analysisMetricsS("Closing outstanding");
}

// An index outside the list, or no reply yet, gives an empty object, so callers can read fields
// from the result without testing the index themselves.
Json CustomerMetricHistoryState::month(int index) const {
  if (!reply_) return Json::object();
  const std::vector<Json> months = ca::maps(*reply_, "months");
  return index >= 0 && index < int(months.size()) ? months[size_t(index)] : Json::object();
}

// This also works before a reply is there: month and reply are then empty objects and the texts
// fall back to their defaults.
CustomerMetricHistoryLines CustomerMetricHistoryState::lines() const {
  const Json m = month(selected_);
  const Json empty = Json::object();
  const Json& reply = reply_ ? *reply_ : empty;
  const std::vector<Json> months = ca::maps(reply, "months");
  const std::optional<double> amount = ca::number(ca::at(m, "amount"));
  const QString label = ca::text(m, "label");
  const Json* direction = ca::at(m, "direction");
  bool anyError = false;
  // All months are searched, not only the selected one, so retry is offered while another month
  // has an error.
  for (const Json& mo : months) anyError = anyError || ca::text(mo, "state") == u"error";
  const std::optional<double> unassessed = ca::number(ca::at(m, "unassessed_amount"));
  const Json& chart = ca::map(reply, "chart");
  CustomerMetricHistoryLines view;
  view.historyLine = analysisMetricsS("History: ") + OnbFmt::date(ca::text(selections_, "from_date")) + analysisMetricsS(" – ") +
                                 OnbFmt::date(ca::text(selections_, "to_date"));
  view.label = label.isEmpty() ? analysisMetricsS("Selected period") : label;
  view.figure = QbMoney::compact(amount);
  view.exact = amount ? QbMoney::exact(amount) : OnbFmt::kMissing;
  // "Cr" reads "Credit balance", any other non-empty direction "To receive", and a missing or
  // empty one leaves the line blank.
  view.direction = direction && !direction->is_null() && !ca::text(direction).isEmpty()
                               ? (ca::text(direction) == u"Cr" ? analysisMetricsS("Credit balance") : analysisMetricsS("To receive"))
                               : QString();
  view.asOn = analysisMetricsS("As on ") + OnbFmt::date(ca::text(m, "as_on"));
  view.reason = ca::text(m, "reason");
  view.retryShown = anyError;
  view.unassessed = unassessed && *unassessed > 0 ? QbMoney::exact(unassessed) + analysisMetricsS(" timing unavailable") : QString();
  view.scale = analysisMetricsS("Chart scale: ") + QbMoney::compact(ca::number(ca::at(chart, "min_value"))) + analysisMetricsS(" to ") +
                           QbMoney::compact(ca::number(ca::at(chart, "max_value")));
  view.firstLabel = months.empty() ? QString() : ca::text(months.front(), "label");
  // With a single month the last label stays empty, so the same label is not written at both ends
  // of the chart.
  view.lastLabel = months.size() >= 2 ? ca::text(months.back(), "label") : QString();
  view.highlighted = analysisMetricsS("Highlighted: ") + (label.isEmpty() ? analysisMetricsS("No balance available") : label);
  view.basis = ca::text(reply, "basis");
  return view;
}

QVariant CustomerMetricHistoryState::points() const {
  if (!reply_) return QVariantList();
  const Json* pts = ca::at(ca::map(*reply_, "chart"), "points");
  return QJsonDocument::fromJson(json::dump(pts && pts->is_array() ? *pts : Json::array())).array().toVariantList();
}

// The selected flag is part of each row, so a change of selected_ needs the rows set again, which
// refresh does. A reason appears only on a month without an amount, with "Not available" as the
// fallback.
QVariantList CustomerMetricHistoryState::monthRows() const {
  QVariantList out;
  if (!reply_) return out;
  int i = 0;
  for (const Json& m : ca::maps(*reply_, "months")) {
    const Json* amount = ca::at(m, "amount");
    const bool has = amount && !amount->is_null();
    const QString direction = ca::text(m, "direction");
    const QString reason = ca::text(m, "reason");
    out.push_back(QVariantMap{{analysisMetricsS("key"), analysisMetricsS("month-") + QString::number(i)},
                              {analysisMetricsS("index"), i},
                              {analysisMetricsS("label"), ca::text(m, "label")},
                              {analysisMetricsS("selected"), i == selected_},
                              {analysisMetricsS("rowLabel"), ca::text(m, "label") + (direction.isEmpty() ? QString() : analysisMetricsS(" · ") + direction)},
                              {analysisMetricsS("amount"), has ? cm::monthAmount(amount) : OnbFmt::kMissing},
                              {analysisMetricsS("hasAmount"), has},
                              {analysisMetricsS("reason"), has ? QString() : (reason.isEmpty() ? analysisMetricsS("Not available") : reason)}});
    ++i;
  }
  return out;
}

QVariantList CustomerMetricHistoryState::relatedRows() const {
  QVariantList out;
  if (!reply_) return out;
  const QStringList ids = overdue() ? QStringList{analysisMetricsS("customer.overdue_movement"), analysisMetricsS("customer.ageing"), analysisMetricsS("B4"), analysisMetricsS("customer.dues")}
                                    : QStringList{analysisMetricsS("S1"), analysisMetricsS("customer.payment_speed"), analysisMetricsS("B4")};
  for (const QString& id : ids)
    out.push_back(QVariantMap{{analysisMetricsS("key"), analysisMetricsS("related-report-") + id}, {analysisMetricsS("id"), id}, {analysisMetricsS("label"), cm::relatedLabel(id)}});
  return out;
}

// The scale changes none of the rows, so only the signal goes out and the models are left alone.
void CustomerMetricHistoryState::setTextScale(double scale) {
  if (qFuzzyCompare(scale, scale_)) return;
  scale_ = scale;
  Q_EMIT historyChanged();
}

// The index must exist in the current reply, which keeps selected_ valid for month and the chart.
// Choosing the selected month again does nothing.
void CustomerMetricHistoryState::select(int index) {
  if (!reply_ || index < 0 || index >= int(ca::maps(*reply_, "months").size()) || index == selected_) return;
  selected_ = index;
  refresh();
}

// A month without an amount does not open. An overdue month hands over the whole month, because
// the bills page reads supporting_bills from it; other metrics hand the ledger only the drill's
// scope and dates. Both pass the route on, so the next page can call the same way.
void CustomerMetricHistoryState::openMonth(int index) {
  const Json m = month(index);
  const Json* amount = ca::at(m, "amount");
  if (!reply_ || !amount || amount->is_null()) return;
  const Json& drill = ca::map(m, "drill");
  if (overdue()) {
    Q_EMIT billsRequested(QVariantMap{{analysisMetricsS("customerName"), customer_}, {analysisMetricsS("companyName"), company_},
                                      {analysisMetricsS("month"), analysisMetricsVariantOf(m)}, {analysisMetricsS("selections"), analysisMetricsVariantOf(selections_)},
                                      {analysisMetricsS("rpc"), customerRouteValue(rpc_)}});
    return;
  }
  Q_EMIT ledgerRequested(QVariantMap{{analysisMetricsS("companyGuid"), ca::text(drill, "company_guid")},
                                     {analysisMetricsS("ledgerGuid"), ca::text(drill, "ledger_guid")},
                                     {analysisMetricsS("fromYmd"), ca::text(drill, "from_date")},
                                     {analysisMetricsS("toYmd"), ca::text(drill, "to_date")},
                                     {analysisMetricsS("customerName"), customer_},
                                     {analysisMetricsS("companyName"), company_},
                                     {analysisMetricsS("rpc"), customerRouteValue(rpc_)}});
}

// The related report gets the drill of the selected month, not the whole history period.
void CustomerMetricHistoryState::openRelated(const QString& id) {
  Q_EMIT relatedRequested(id, cm::relatedIsRoutine(id), analysisMetricsVariantOf(ca::map(month(selected_), "drill")));
}

void CustomerMetricHistoryState::refresh() {
  setModelRows(months_, monthRows());
  setModelRows(related_, relatedRows());
  Q_EMIT historyChanged();
}

// ---- The bills behind an overdue month ----

HistoricalOverdueBillsState::HistoricalOverdueBillsState(QObject* parent)
    : QObject(parent), bills_(analysisRowModel(this)) {}

// The month and bill are taken by value because the coroutine outlives the caller's statement.
// Steps must keep this order: the bill's date is checked before anything is sent, and the voucher
// is asked for only with a fingerprint from a matching reply.
QCoro::Task<void> HistoricalOverdueBillsState::openVoucher(QPointer<QObject> context, Json month, Json bill) {
  // The bill's own day proves the voucher: that day's vouchers of this customer, and their fingerprint.
  QPointer<HistoricalOverdueBillsState> self(this);
  const Json request = cm::billVouchersRequest(selections_, month, bill);
  const CallRoutePtr route = orCloud(rpc_);
  auto call = route->call(analysisMetricsS("getFinalCustomerVouchers"), request);
  const Json reply = co_await std::move(call);
  const QString print = cm::billVouchersFingerprint(request, reply);
  // From here on company_ and rpc_ are read from this object, so it must still exist and be
  // visible after the await. Throwing ends in the catch of open(int), which returns quietly if the
  // object is gone.
  if (!self || !self->visible_) throw FormatError(analysisMetricsS("Original voucher evidence is unavailable"));
  const QString day = ca::text(request, "from_date");
  CustomerSnapshotScope scope{ca::text(request, "company_guid"), ca::text(request, "ledger_guid"), day, day};
  Json ask = request;
  ask["voucher_guid"] = json::toStd(ca::text(bill, "voucher_guid"));
  ask["parent_data_fingerprint"] = json::toStd(print);
  // The callback lets the opening ask later whether this page is still there and visible; it holds
  // the guarded pointer, not a bare this.
  auto job = openCustomerVoucher(std::move(context), scope, company_, ca::text(bill, "voucher_guid"), std::move(ask),
                                 rpc_, [self] { return self && self->visible_; });
  co_await std::move(job);
}

void HistoricalOverdueBillsState::open(const QVariantMap& p) {
  open(p.value(analysisMetricsS("customerName")).toString(), p.value(analysisMetricsS("companyName")).toString(), analysisMetricsJsonOf(p.value(analysisMetricsS("month")).toMap()),
       analysisMetricsJsonOf(p.value(analysisMetricsS("selections")).toMap()), customerChainRoute(p));
}

// A new month starts again with the first five bills, however many were loaded for the last one.
void HistoricalOverdueBillsState::open(QString customerName, QString companyName, Json month, Json selections,
                                       CallRoutePtr rpc) {
  customer_ = std::move(customerName);
  company_ = std::move(companyName);
  month_ = month.is_object() ? std::move(month) : Json::object();
  selections_ = selections.is_object() ? std::move(selections) : Json::object();
  rpc_ = std::move(rpc);
  shown_ = 5;
  setModelRows(bills_, billRows());
  Q_EMIT billsChanged();
}

QVariant HistoricalOverdueBillsState::routeValue() const { return customerRouteValue(rpc_); }

// With 30 bills and 5 shown, 25 are left and the text is "Load 10 more"; with 12 bills it is "Load
// 7 more". With none left it is empty.
HistoricalOverdueLines HistoricalOverdueBillsState::lines() const {
  const int n = int(ca::maps(month_, "supporting_bills").size());
  const int left = std::max(0, n - shown_);
  HistoricalOverdueLines view;
  view.asOn = analysisMetricsS("As on ") + OnbFmt::date(ca::text(month_, "as_on"));
  view.amount = QbMoney::exact(ca::number(ca::at(month_, "amount")));
  view.empty = n == 0 ? analysisMetricsS("No overdue bills at this date.") : QString();
  view.loadMore = left > 0 ? analysisMetricsS("Load ") + QString::number(std::min(10, left)) + analysisMetricsS(" more") : QString();
  return view;
}

// Index i is the bill's place in supporting_bills, and open(int) uses it to find the bill again,
// so rows must not be sorted or filtered here.
QVariantList HistoricalOverdueBillsState::billRows() const {
  const std::vector<Json> bills = ca::maps(month_, "supporting_bills");
  QVariantList out;
  for (int i = 0; i < std::min(shown_, int(bills.size())); ++i) {
    const Json& b = bills[size_t(i)];
    // Title and reference fall back on each other in opposite order: the title prefers the voucher
    // number, the reference prefers the bill's reference. A bill with neither shows "Opening
    // reference" for both.
    QString title = ca::text(b, "voucher_number");
    if (title.isEmpty()) title = ca::text(b, "reference");
    if (title.isEmpty()) title = analysisMetricsS("Opening reference");
    QString reference = ca::text(b, "reference");
    if (reference.isEmpty()) reference = ca::text(b, "voucher_number");
    if (reference.isEmpty()) reference = analysisMetricsS("Opening reference");
    QString day = ca::text(b, "bill_date");
    if (day.isEmpty()) day = ca::text(b, "origin_date");
    const QString guid = ca::text(b, "voucher_guid");
    out.push_back(QVariantMap{{analysisMetricsS("key"), analysisMetricsS("overdue-bill-") + QString::number(i)},
                              {analysisMetricsS("index"), i},
                              {analysisMetricsS("title"), title},
                              {analysisMetricsS("date"), OnbFmt::date(day)},
                              {analysisMetricsS("amount"), cm::monthAmount(ca::at(b, "amount"))},
                              {analysisMetricsS("openable"), !guid.isEmpty()},
                              {analysisMetricsS("guid"), guid},
                              {analysisMetricsS("journey"), QString::fromUtf8(json::dump(ca::map(b, "due_date_journey")))},
                              {analysisMetricsS("reference"), reference},
                              {analysisMetricsS("asOn"), ca::text(month_, "as_on")},
                              {analysisMetricsS("billAmount"), ca::text(b, "amount")}});
  }
  return out;
}

// The step is the smaller of ten and what is left, so shown_ never passes the number of bills
// here: 5 of 12 goes to 12.
void HistoricalOverdueBillsState::loadMore() {
  const int left = int(ca::maps(month_, "supporting_bills").size()) - shown_;
  if (left <= 0) return;
  shown_ += std::min(10, left);
  setModelRows(bills_, billRows());
  Q_EMIT billsChanged();
}

void HistoricalOverdueBillsState::openBill(int index) { launchAndLog(open(index), analysisMetricsS("[CUSTOMER] ")); }

QCoro::Task<void> HistoricalOverdueBillsState::open(int index) {
  const std::vector<Json> bills = ca::maps(month_, "supporting_bills");
  // While one voucher is opening, further taps are dropped. The flag is set before the first
  // await, so a quick second tap already finds it.
  if (opening_ || index < 0 || index >= int(bills.size()) || ca::text(bills[size_t(index)], "voucher_guid").isEmpty())
    co_return;
  QPointer<HistoricalOverdueBillsState> self(this);
  opening_ = true;
  Q_EMIT billsChanged();
  bool failed = false;
  try {
    auto job = openVoucher(QPointer<QObject>(this), month_, bills[size_t(index)]);
    co_await std::move(job);
  } catch (const std::exception&) {
    failed = true;
  }
  // The object may have gone during the await, so this test comes before the message and the flag.
  // A failed opening still reaches the reset below, which lets the user try again.
  if (!self) co_return;
  if (failed)
    MessageHelper::show(this, MessageHelper::Kind::Error, analysisMetricsS("This voucher could not be opened. Try again."),
                        std::chrono::milliseconds(4000));
  opening_ = false;
  Q_EMIT billsChanged();
}

// ---- The chart ----

CustomerHistoryPainter::CustomerHistoryPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &CustomerHistoryPainter::drawingChanged, this, [this] { update(); });
}

// The points are parsed once, when they change, and paint reuses the result on each redraw. An
// equal value returns early and causes no repaint.
void CustomerHistoryPainter::setPoints(const QVariant& points) {
  if (points == points_) return;
  points_ = points;
  json_ = std::make_shared<const Json>(
      json::parse(QJsonDocument(QJsonArray::fromVariantList(points.toList())).toJson(QJsonDocument::Compact)));
  Q_EMIT drawingChanged();
}

void CustomerHistoryPainter::setSelected(int selected) {
  if (selected == selected_) return;
  selected_ = selected;
  Q_EMIT drawingChanged();
}

void CustomerHistoryPainter::setAccent(const QColor& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  Q_EMIT drawingChanged();
}

// Nothing is drawn until points have been set. The geometry is worked out on each paint because it
// depends on the current width and height.
void CustomerHistoryPainter::paint(QPainter* painter) {
  if (!json_) return;
  const cm::HistoryGeometry g = cm::historyGeometry(*json_, width(), height(), selected_);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(accent_);
  for (const QPointF& d : g.dots) painter->drawEllipse(d, 3, 3);
  // The selected month gets a faint full-height line and a dot of radius 6 over its usual 3. The
  // pen is switched off again before the dot, or it would get the faint outline.
  if (g.selected) {
    QColor faint = accent_;
    faint.setAlphaF(0.3f);
    painter->setPen(QPen(faint, 1));
    painter->drawLine(QPointF(g.selected->x(), 0), QPointF(g.selected->x(), height()));
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(*g.selected, 6, 6);
  }
  // The brush is cleared before the lines because drawPath would otherwise fill the area an open
  // path encloses.
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(accent_, 2));
  for (const auto& stretch : g.stretches) {
    // A stretch of one point has no line to draw; its dot above is all that shows it.
    if (stretch.size() < 2) continue;
    QPainterPath path(stretch.front());
    for (size_t i = 1; i < stretch.size(); ++i) path.lineTo(stretch[i]);
    painter->drawPath(path);
  }
}
