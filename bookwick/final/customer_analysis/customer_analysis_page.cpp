/*
 * Holds the state behind the customer analysis page: which body is shown, the reports of the
 * current reply, and the reads that replace single reports. Inputs arrive through setInputs; item
 * and period changes run as coroutines that store their reply in reportReplies_, drop the two
 * report caches and end in notifyPage, which feeds the child states and then emits. Two levels of
 * token decide whether a finished read may still be stored: one for the page, renewed with a new
 * reply, and one per report, renewed with each request. Getters work on shownReport, a copy of the
 * chosen report.
 */
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_paragraph.h"

#include "core/errors.h"
#include "core/async.h"
#include "core/log.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_report_dates.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"

#include <QPointer>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;
namespace rd = customer_report_dates;

// Has no content because only its address counts: a read holds the pointer it started with and
// compares it later. Holding it also keeps that address from being used again for a newer token.
struct CustomerAnalysisPageState::Token {};

namespace {

const QString kItemUnread = QStringLiteral("That item could not be read. Try again.");

bool oneOf(const QString& id, std::initializer_list<const char16_t*> ids) {
  for (const char16_t* i : ids)
    if (id == QStringView(i)) return true;
  return false;
}

// The explanation texts of one value as body paragraphs.
void infoWords(const Json* root, QVariantList& out) {
  for (const QString& text : ca::infoTexts(root))
    out.push_back(QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("role"), int(CustomerParagraph::Body)}});
}

QVariantMap paragraph(const QString& text, CustomerParagraph::Role role) {
  return {{QStringLiteral("text"), text}, {QStringLiteral("role"), int(role)}};
}

}  // namespace

CustomerAnalysisPageState::CustomerAnalysisPageState(QObject* parent)
    : QObject(parent),
      pageToken_(std::make_shared<Token>()),
      chart_(this),
      metricsModel_(analysisRowModel(this)),
      aboutModel_(analysisRowModel(this)),
      allReportsModel_(analysisRowModel(this)),
      card_(this) {
  connect(&card_, &ReportCardState::drill, this, &CustomerAnalysisPageState::openDrill);
  // A section's inline bills open their own pages (SalesInlineEvidence.qml); passing them on here as well
  // opened each one twice.
  for (SalesReportSectionState& section : sections_)
    connect(&section, &SalesReportSectionState::snack, this, &CustomerAnalysisPageState::snack);
  // The chart follows the page signal, so whatever ends in notifyPage refreshes it too. Without a
  // report it is given an empty object, which replaces the previous chart.
  connect(this, &CustomerAnalysisPageState::pageChanged, this, [this] {
    std::optional<Json> r = shownReport();
    AnalysisChartState::Options o;
    o.reportId = in_.reportId.value_or(QString());
    o.openHint = QStringLiteral("Open supporting entries");
    o.showExact = true;
    // The report made for the page is handed over whole and its chart's points read in place.
    if (!r) return chart_.setChart(Json::object(), std::move(o));
    auto report = std::make_shared<const Json>(std::move(*r));
    // Taken after the move into the shared pointer, since a reference into the old value would not
    // lead into the stored report.
    const Json& chart = ca::map(*report, "chart");
    // This shared pointer points at the chart but owns the whole report, so the chart's data lives
    // as long as the chart state holds it.
    chart_.setChart(std::shared_ptr<const Json>(report, &chart), std::move(o));
  });
  // The list is made while it is shown (the hub's reply can hold many reports behind it).
  connect(this, &CustomerAnalysisPageState::allReportsChanged, this, [this] {
    // A change made while the list is hidden is not lost: showAllReports emits the same signal
    // when the list opens, and the rows are made then.
    if (body() == Body::AllReports) setModelRows(allReportsModel_, allReports());
  });
}

CustomerAnalysisPageState::~CustomerAnalysisPageState() = default;

void CustomerAnalysisPageState::setInputs(CustomerAnalysisPageInputs inputs) {
  // Compares what decides the page's content. The inputs are stored even when these are equal,
  // because the callbacks may be new.
  const bool same = inputs.reply == in_.reply && inputs.reportId == in_.reportId && inputs.loading == in_.loading &&
                    inputs.error == in_.error;
  in_ = std::move(inputs);
  reportsCache_.reset();
  byIdCache_.reset();
  // The same reply again walks nothing: only the callbacks were handed over anew.
  if (same) return;
  // Stored replies and tokens belong to the old inputs and must go before notifyPage reads
  // anything; otherwise an item or period reply from the previous customer could stand in for a
  // new report.
  resetPerReport();
  allReportsOpen_ = false;
  hub_.rebuild(true);
  notifyPage();
  Q_EMIT allReportsChanged();
}

// The common end of each change to replies, loading marks or errors. Child states and models are
// filled before the signals, so bindings that read on them see the new content. A caller that
// changed reportReplies_ has to reset both caches first, as everything here reads through them.
void CustomerAnalysisPageState::notifyPage() {
  feedReportViews();
  hub_.rebuild(false);
  setModelRows(metricsModel_, metrics());
  setModelRows(aboutModel_, aboutParagraphs());
  Q_EMIT pageChanged();
  Q_EMIT periodChanged();
  Q_EMIT reportChanged();
}

void CustomerAnalysisPageState::resetPerReport() {
  closeMonthFocus();
  // A new token makes the reads and drills already under way count as outdated: their replies are
  // dropped when they arrive.
  pageToken_ = std::make_shared<Token>();
  reportReplies_.clear();
  reportsCache_.reset();
  byIdCache_.reset();
  loadingReports_.clear();
  reportErrors_.clear();
  periodRequests_.clear();
  reportTokens_.clear();
}

// Called while the object may still live on for a while. The flag and the new token both turn
// isCurrent false for supporting rows opened earlier.
void CustomerAnalysisPageState::removed() {
  removed_ = true;
  pageToken_ = std::make_shared<Token>();
  closeMonthFocus();
}

const Json& CustomerAnalysisPageState::identity() const {
  if (!in_.reply) return ca::map(nullptr);
  // A null identity counts as absent, and the customer entry is then used in its place.
  const Json* id = ca::at(*in_.reply, "identity");
  return ca::map(id && !id->is_null() ? id : ca::at(*in_.reply, "customer"));
}

// The reply's reports in their own order, with those re-read for another item or period put in
// place of the originals. Built on first use and kept until a cache reset, so the returned
// reference must not be held across one.
const std::vector<Json>& CustomerAnalysisPageState::reports() const {
  if (reportsCache_) return *reportsCache_;
  std::vector<Json> out;
  if (in_.reply) {
    const Json* replySelections = ca::at(*in_.reply, "selections");
    // These are copies taken out of the reply, so a report can be completed and moved on without
    // changing the reply itself.
    for (Json& r : ca::maps(*in_.reply, "reports")) {
      const QString id = ca::text(r, "id");
      if (const auto it = reportReplies_.find(id); it != reportReplies_.end()) {
        // A stored reply is used as it came, without the fallback for selections below;
        // baseSelections supplies that when a request is made from it.
        out.push_back(it->second);
        continue;
      }
      // A report without selections of its own takes those of the whole reply, so later requests
      // and date ranges have something to start from.
      if (ca::map(r, "selections").empty()) r["selections"] = replySelections ? *replySelections : Json(nullptr);
      out.push_back(std::move(r));
    }
  }
  reportsCache_ = std::move(out);
  return *reportsCache_;
}

const std::map<QString, Json>& CustomerAnalysisPageState::reportsById() const {
  if (byIdCache_) return *byIdCache_;
  std::map<QString, Json> out;
  // When two reports share an id the later one wins, the same rule that listedItems follows.
  for (const Json& r : reports()) out[ca::text(r, "id")] = r;
  byIdCache_ = std::move(out);
  return *byIdCache_;
}

// Copies the whole report, so callers take it once and keep it. The copy also lets the display
// metric be set without leaking into the cached reports.
std::optional<Json> CustomerAnalysisPageState::shownReport() const {
  if (!in_.reportId) return std::nullopt;
  const auto& byId = reportsById();
  const auto it = byId.find(*in_.reportId);
  if (it == byId.end()) return std::nullopt;
  Json r = it->second;
  if (in_.displayMetricKey)
    for (const Json& m : ca::maps(r, "metrics"))
      if (ca::text(m, "key") == *in_.displayMetricKey) {
        // Set only when the report really has a metric with this key; an unknown key leaves the
        // report's own choice in place.
        r["display_metric_key"] = json::toStd(*in_.displayMetricKey);
        break;
      }
  return r;
}

// The report's own selections when it has any, else the page's. Both item and period requests
// build on this, and their replies are checked against it.
Json CustomerAnalysisPageState::baseSelections(const Json& report) const {
  const Json& own = ca::map(report, "selections");
  if (!own.empty() || !in_.reply) return own;
  return ca::map(*in_.reply, "selections");
}

// The arguments are taken by value because the coroutine outlives its caller's variables. A
// success replaces the report; a failure leaves the earlier one on the page and shows a short
// message.
QCoro::Task<void> CustomerAnalysisPageState::selectItem(Json report, QString itemKey, std::optional<QString> unit) {
  if (!in_.reply || !in_.loadReport) co_return;
  const QString id = ca::text(report, "id");
  const std::shared_ptr<Token> token = pageToken_;
  // The page can be destroyed during the wait, so this pointer is tested before any member is
  // touched again.
  QPointer<CustomerAnalysisPageState> self(this);
  // Item changes hold the report's token as period changes do: an older reply can never land last.
  const auto mine = std::make_shared<Token>();
  // Replaces the token of an earlier request for the same report. If item A is asked for and then
  // item B, a late reply for A finds B's token here and is dropped.
  reportTokens_[id] = mine;
  const auto newest = [&] {
    // Tested first, because the rest reads members of an object that may be gone.
    if (!self || !current(token)) return false;
    const auto it = reportTokens_.find(id);
    return it != reportTokens_.end() && it->second == mine;
  };
  loadingReports_.insert(id);
  notifyPage();
  const Json base = baseSelections(report);
  Json request = base;
  request["report_id"] = json::toStd(id);
  request["item_key"] = json::toStd(itemKey);
  if (unit) request["unit"] = json::toStd(*unit);
  std::optional<Json> reply;
  try {
    // A copy held by the coroutine, so the reader stays alive even if setInputs replaces in_
    // during the wait.
    const CustomerAnalysisReadPtr load = in_.loadReport;
    auto job = load->read(request);
    Json r = co_await std::move(job);
    if (!newest()) co_return;
    // The reply must name the report and item asked for, and the unit if one was given, and must
    // carry its list of choices. Otherwise it would be shown under the wrong selection.
    if (ca::text(r, "id") != id || !ca::at(r, "item_choices") || !ca::at(r, "item_choices")->is_array() ||
        ca::text(r, "selected_item_key") != itemKey || (unit && ca::text(r, "selected_unit") != *unit))
      throw FormatError(QStringLiteral("The reply belongs to another selection"));
    const Json& echo = ca::map(r, "selections");
    // Each selection sent must come back with an equal value; extra ones in the reply are allowed.
    // If from_date and to_date were sent and only from_date returns unchanged, the reply is
    // refused. With no selections to compare, it is refused as well.
    bool covered = !base.empty();
    for (auto it = base.begin(); covered && it != base.end(); ++it) {
      const auto e = echo.find(it.key());
      covered = e != echo.end() && json::equals(*e, it.value());
    }
    if (!covered) throw FormatError(QStringLiteral("Selection missing"));
    reply = std::move(r);
  } catch (const std::exception& e) {
    // The exception may arrive after the page has gone or a newer request has started, and then
    // neither the message nor the loading mark is this read's business.
    if (!newest()) co_return;
    vlog::print(QStringLiteral("[CUSTOMER ANALYSIS] item read failed: ") + QString::fromUtf8(e.what()));
    Q_EMIT snack(kItemUnread);
  }
  if (reply) reportReplies_[id] = std::move(*reply);
  // Reached after success and failure alike. The caches must go before notifyPage, or it would
  // show the report from before the reply.
  reportsCache_.reset();
  byIdCache_.reset();
  loadingReports_.remove(id);
  notifyPage();
}

QCoro::Task<void> CustomerAnalysisPageState::changeSalesPeriod(Json report, Json periodRequest) {
  const QString id = ca::text(report, "id");
  const std::shared_ptr<Token> token = pageToken_;
  QPointer<CustomerAnalysisPageState> self(this);
  // Only the S5 report sets the basis, with "sales" for an empty one. It is copied to a local
  // before the wait, so the request and the check of its reply use the same value.
  if (id == u"S5") {
    const QString b = ca::text(report, "concentration_basis");
    concentrationBasis_ = b.isEmpty() ? QStringLiteral("sales") : b;
  }
  const QString basis = concentrationBasis_;
  const Json base = baseSelections(report);
  const auto mine = std::make_shared<Token>();
  reportTokens_[id] = mine;
  loadingReports_.insert(id);
  reportErrors_.erase(id);
  // Kept so that retryPeriod and a section's retry can send the same request again after a
  // failure.
  periodRequests_[id] = periodRequest;
  notifyPage();
  const auto newest = [&] {
    if (!self || !current(token)) return false;
    const auto it = reportTokens_.find(id);
    return it != reportTokens_.end() && it->second == mine;
  };
  bool failed = false;
  try {
    const CustomerAnalysisReadPtr load = in_.loadReport;
    // Thrown inside the try so that a page without a reader ends in the same error text as a
    // failed read, with its loading mark removed.
    if (!load) throw FormatError(rd::kPeriodMismatch);
    auto job = load->read(rd::periodSelections(report, id, base, periodRequest, basis));
    Json reply = co_await std::move(job);
    if (!newest()) co_return;
    // Checked before anything is stored, so the reply is compared with the period and selections
    // that were asked for.
    rd::checkPeriodEcho(id, reply, report, base, periodRequest, basis);
    // On a single report, or when the page has no reloader, only this report is replaced. On the
    // hub the whole analysis is reloaded with the selections the reply confirmed, so that its
    // reports share one period.
    if (in_.reportId || !in_.reloadAnalysisPeriod) {
      reportReplies_[id] = std::move(reply);
      reportsCache_.reset();
      byIdCache_.reset();
    } else {
      const CustomerAnalysisPeriodReloadPtr again = in_.reloadAnalysisPeriod;
      auto reload = again->reload(ca::map(reply, "selections"));
      co_await std::move(reload);
      // If the reload brought new inputs through setInputs, the tokens were cleared there and
      // nothing of this request is left to finish.
      if (!newest()) co_return;
    }
  } catch (const std::exception& e) {
    if (!newest()) co_return;
    vlog::print(QStringLiteral("[CUSTOMER ANALYSIS] period read failed: ") + QString::fromUtf8(e.what()));
    failed = true;
  }
  // The report shown before stays in place; the error is kept beside it until the next period
  // request for this report or a reset.
  if (failed) reportErrors_[id] = rd::kPeriodsUnread;
  loadingReports_.remove(id);
  notifyPage();
}

// The order of the tests sets what wins: loading hides an old reply, and an error hides a reply
// that is present. Missing means that the reply was read but has no report with the chosen id.
CustomerAnalysisPageState::Body CustomerAnalysisPageState::body() const {
  if (in_.loading) return Body::Loading;
  if (in_.error || (in_.reply && ca::text(*in_.reply, "state") == u"error")) return Body::Failed;
  if (!in_.reply) return Body::NoReply;
  if (!in_.reportId) return allReportsOpen_ ? Body::AllReports : Body::Hub;
  return shownReport() ? Body::Report : Body::Missing;
}

QString CustomerAnalysisPageState::appTitle() const {
  const QString id = in_.reportId.value_or(QString());
  if (id == u"S1") return QStringLiteral("Sales Performance");
  if (id == u"S7") return QStringLiteral("Monthly net Sales");
  if (id == u"S9") return QStringLiteral("Customer Sales trend");
  if (id == u"I6") return QStringLiteral("Back");
  return QStringLiteral("Customer analysis");
}

QString CustomerAnalysisPageState::readStateText() const {
  switch (body()) {
    case Body::Failed: return QStringLiteral("Customer sales could not be read.");
    case Body::NoReply: return QStringLiteral("Choose a customer to see their sales.");
    case Body::Missing: return QStringLiteral("This question could not be read.");
    default: return {};
  }
}

QString CustomerAnalysisPageState::listKey() const {
  return QStringLiteral("customer-question-") + in_.reportId.value_or(QString());
}

CustomerAnalysisHeader CustomerAnalysisPageState::header() const {
  const Json& id = identity();
  QString name = ca::text(id, "name");
  if (name.isEmpty()) name = ca::text(id, "customer_name");
  // The customer entry can be an object as well as a plain name, so it is used here only when it
  // is a string. The object's name is tried last, from the reply itself.
  if (name.isEmpty() && ca::at(id, "customer") && ca::at(id, "customer")->is_string()) name = ca::text(id, "customer");
  if (name.isEmpty() && in_.reply) name = ca::text(ca::map(*in_.reply, "customer"), "name");
  CustomerAnalysisHeader view;
  view.customerName = name;
  view.partyScopeLabel = ca::text(id, "party_scope_label");
  view.partyScopeBasis = ca::text(id, "party_scope_basis");
  view.identityBasis = ca::text(id, "identity_basis");
  view.headerIsRow = in_.reportId == u"S6";
  return view;
}

// The id counts only once the report is really there. While it is absent, for instance during the
// first load, the page keeps its general period button.
CustomerAnalysisPageState::PeriodKind CustomerAnalysisPageState::periodKind() const {
  const QString id = in_.reportId.value_or(QString());
  const bool present = shownReport().has_value();
  if (present && oneOf(id, {u"S2", u"S8", u"I1", u"I2", u"I5", u"I7"})) return PeriodKind::ReportDates;
  if (present && oneOf(id, {u"S1", u"S5", u"S6", u"S7", u"S9", u"I6"})) return PeriodKind::NoControl;
  return PeriodKind::PeriodButton;
}

QString CustomerAnalysisPageState::periodLabel() const {
  if (!in_.reply) return {};
  const Json* current = ca::at(ca::map(*in_.reply, "periods"), "current_label");
  // Falls back only when current_label is absent or null; an empty label is kept as it is.
  return current && !current->is_null() ? ca::text(current) : ca::text(*in_.reply, "period_label");
}

FinalDateSelection CustomerAnalysisPageState::reportDatesMain() const {
  const std::optional<Json> r = shownReport();
  if (!r) return FinalDateSelection::none();
  const Json& sel = ca::map(*r, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "from_date"), ca::text(sel, "to_date"));
}

FinalDateSelection CustomerAnalysisPageState::reportDatesComparison() const {
  const std::optional<Json> r = shownReport();
  if (!r) return FinalDateSelection::none();
  const Json& sel = ca::map(*r, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "compare_from_date"), ca::text(sel, "compare_to_date"));
}

void CustomerAnalysisPageState::applyReportDates(const QString& from, const QString& to,
                                                 std::optional<std::pair<QString, QString>> compare) {
  const std::optional<Json> r = shownReport();
  if (!r) return;
  // Dates that yield no request start nothing, and the page stays as it was.
  if (const std::optional<Json> request = rd::customDatesRequest(*r, from, to, compare))
    launchAndLog(changeSalesPeriod(*r, *request), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

void CustomerAnalysisPageState::applyReportMain(const QVariantMap& period) {
  // The date control hands over only the main period, so the comparison already in use is added
  // again. Without it, changing the main dates would drop the comparison.
  const FinalDateSelection cmp = reportDatesComparison();
  std::optional<std::pair<QString, QString>> compare;
  if (cmp.chosen()) compare = std::pair{cmp.fromYmd, cmp.toYmd};
  applyReportDates(period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString(), compare);
}

void CustomerAnalysisPageState::applyReportComparison(const QVariantMap& period) {
  // The mirror case: the main range is read back from the report and sent along unchanged with the
  // new comparison.
  const FinalDateSelection main = reportDatesMain();
  applyReportDates(main.fromYmd, main.toYmd,
                   std::pair{period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString()});
}

bool CustomerAnalysisPageState::reportLoading() const {
  return in_.reportId && loadingReports_.contains(*in_.reportId);
}

QString CustomerAnalysisPageState::reportError() const {
  return in_.reportId ? errorOf(*in_.reportId).value_or(QString()) : QString();
}

QString CustomerAnalysisPageState::basisLine() const {
  const QString id = in_.reportId.value_or(QString());
  // Nearly the same ids also hide the title in reportTitleShown; a report added to one list
  // usually needs a look at the other.
  if (!in_.reply || oneOf(id, {u"S1", u"S5", u"S6", u"S9", u"I6"})) return {};
  return ca::text(*in_.reply, "basis_label");
}

bool CustomerAnalysisPageState::reportTitleShown() const {
  return !oneOf(in_.reportId.value_or(QString()), {u"S1", u"S5", u"S6", u"S9", u"I6"});
}

QString CustomerAnalysisPageState::reportTitle() const {
  const std::optional<Json> r = shownReport();
  return r ? ca::text(*r, "title") : QString();
}

namespace {
// The exact flag changes only INR values. The compact amount goes to the figure in the normal
// form, while the full amount stays available under exact in both forms; other units use one text
// for all.
QVariantMap metricLine(const Json& m, bool exact) {
  const QString unit = ca::text(m, "unit");
  const std::optional<double> n = ca::number(ca::at(m, "value"));
  const QString valueText = exact && unit == u"INR" ? QbMoney::exact(n) : ca::value(m);
  const QString label = ca::text(m, "label");
  const bool summary = unit == u"INR" && !exact;
  return {{QStringLiteral("label"), label},
          {QStringLiteral("valueText"), valueText},
          {QStringLiteral("figure"), summary ? QbMoney::compact(n) : valueText},
          {QStringLiteral("exact"), unit == u"INR" ? QbMoney::exact(n) : QString()},
          {QStringLiteral("accessible"), label + QStringLiteral(", ") + valueText}};
}
}  // namespace

QVariantList CustomerAnalysisPageState::metrics() const {
  QVariantList out;
  if (const std::optional<Json> r = shownReport())
    for (const Json& m : ca::maps(*r, "metrics")) out.push_back(metricLine(m, false));
  return out;
}

// Paragraphs follow the reading order of the report: title, general explanations, each metric with
// its value, the chart with its points, then the field notes. Explanations that are absent add
// nothing, but a metric or point still gives its name.
QVariantList customer_analysis::informationParagraphs(const QString& title, const Json& r) {
  QVariantList out;
  out.push_back(paragraph(title, CustomerParagraph::Title));
  for (const char* key : {"summary", "info", "period_label", "basis_label"}) infoWords(ca::at(r, key), out);
  for (const Json& m : ca::maps(r, "metrics")) {
    const QVariantMap line = metricLine(m, true);
    out.push_back(paragraph(line.value(QStringLiteral("label")).toString(), CustomerParagraph::Name));
    out.push_back(paragraph(line.value(QStringLiteral("valueText")).toString(), CustomerParagraph::Body));
    infoWords(ca::at(m, "info"), out);
  }
  const Json& chart = ca::map(r, "chart");
  infoWords(ca::at(chart, "info"), out);
  for (const Json& p : ca::maps(chart, "points")) {
    out.push_back(paragraph(ca::text(p, "label"), CustomerParagraph::Name));
    infoWords(ca::at(p, "info"), out);
  }
  infoWords(ca::at(r, "field_info"), out);
  return out;
}

QVariantList CustomerAnalysisPageState::aboutParagraphs() const {
  const std::optional<Json> r = shownReport();
  return r ? ca::informationParagraphs(ca::text(*r, "title"), *r) : QVariantList();
}

QString CustomerAnalysisPageState::aboutTooltip() const { return QStringLiteral("About ") + reportTitle(); }

std::vector<Json> CustomerAnalysisPageState::listedItems() const {
  // Reports by id in list order: a later report with an id already listed takes that place.
  std::vector<Json> items;
  // Maps an id to its place in items, so a repeated report can be swapped in without moving the
  // others.
  std::map<QString, size_t> at;
  for (const Json& r : reports()) {
    const QString id = ca::text(r, "id");
    if (const auto it = at.find(id); it != at.end()) {
      items[it->second] = r;
      continue;
    }
    at.emplace(id, items.size());
    items.push_back(std::move(r));
  }
  // The payment speed and the routine findings open as routines, never as reports.
  std::erase_if(items, [](const Json& r) {
    // Runs before the routine reports are added below, so it removes only entries that came from
    // the report list.
    const QString id = ca::text(r, "id");
    return id == u"customer.payment_speed" || customer_hub::isRoutineFinding(id);
  });
  if (in_.reply)
    for (Json& r : ca::maps(*in_.reply, "routine_reports")) items.push_back(std::move(r));
  return items;
}

// An empty search matches every title, since each text contains the empty string. Both sides are
// lowered, so case does not matter.
QVariantList CustomerAnalysisPageState::allReports() const {
  QVariantList out;
  const QString needle = search_.trimmed().toLower();
  int i = 0;
  for (const Json& item : listedItems()) {
    const Json* title = ca::at(item, "title");
    const QString text = title && !title->is_null() ? ca::text(title) : ca::text(item, "label");
    const QString key = QStringLiteral("all-report-") + ca::text(item, "id");
    if (text.toLower().contains(needle))
      out.push_back(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("text"), text},
                                {QStringLiteral("index"), i}});
    // Counts the entries that the search leaves out too, so the index is the place in the full
    // list: if only the third entry matches, its index is 2.
    ++i;
  }
  return out;
}

void CustomerAnalysisPageState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  // The handler connected in the constructor refills the list model, and only if the list is on
  // show.
  Q_EMIT allReportsChanged();
}

std::optional<QString> CustomerAnalysisPageState::errorOf(const QString& id) const {
  const auto it = reportErrors_.find(id);
  return it == reportErrors_.end() ? std::nullopt : std::optional(it->second);
}

std::optional<Json> CustomerAnalysisPageState::storedReply(const QString& id) const {
  const auto it = reportReplies_.find(id);
  return it == reportReplies_.end() ? std::nullopt : std::optional(it->second);
}

std::optional<Json> CustomerAnalysisPageState::periodRequestOf(const QString& id) const {
  const auto it = periodRequests_.find(id);
  return it == periodRequests_.end() ? std::nullopt : std::optional(it->second);
}

void CustomerAnalysisPageState::tryAgain() {
  if (in_.reload) in_.reload();
}

void CustomerAnalysisPageState::choosePeriod() {
  if (in_.changePeriod) in_.changePeriod();
}

void CustomerAnalysisPageState::showAllReports(bool shown) {
  if (shown == allReportsOpen_ || in_.reportId) return;
  // Set before the signals because body() reads it: the first one then fills the list and the
  // second lets the page switch over to it.
  allReportsOpen_ = shown;
  Q_EMIT allReportsChanged();
  Q_EMIT pageChanged();
}

void CustomerAnalysisPageState::openAllAnalysis() {
  if (in_.openAllAnalysis) in_.openAllAnalysis();
}

void CustomerAnalysisPageState::retryPeriod() {
  const std::optional<Json> r = shownReport();
  if (!r) return;
  // Present only after a period change was tried for this report since the last reset; without one
  // there is nothing to repeat.
  const std::optional<Json> request = periodRequestOf(ca::text(*r, "id"));
  if (request) launchAndLog(changeSalesPeriod(*r, *request), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

void CustomerAnalysisPageState::openListed(const QString& key) {
  // The key is looked up in the full list, not by row, so an active search cannot lead to the
  // wrong entry.
  for (const Json& item : listedItems()) {
    if (QStringLiteral("all-report-") + ca::text(item, "id") != key) continue;
    // An entry that has a title opens as a report with its selections; one without is passed whole
    // to the routine callback.
    if (ca::at(item, "title")) {
      if (in_.openReport) in_.openReport(ca::text(item, "id"), ca::map(item, "selections"));
    } else if (in_.openRoutine) {
      in_.openRoutine(item);
    }
    return;
  }
}

// S6 is recognised by its comparison of credit notes, the other four by their period controls. A
// reply that lacks that part falls back to the plain card in reportView.
bool CustomerAnalysisPageState::hasSalesPeriods(const Json& report) const {
  const QString id = ca::text(report, "id");
  if (id == u"S6") return !ca::map(report, "credit_note_comparison").empty();
  return oneOf(id, {u"S1", u"S5", u"S9", u"I6"}) && !ca::map(report, "period_controls").empty();
}

CustomerAnalysisPageState::ReportView CustomerAnalysisPageState::reportView() const {
  const std::optional<Json> r = shownReport();
  // The body is tested as well because a report can still be found while the page is loading or
  // shows an error.
  if (!r || body() != Body::Report) return ReportView::None;
  if (!hasSalesPeriods(*r)) return ReportView::Card;
  const QString id = ca::text(*r, "id");
  if (id == u"S5") return in_.velmoraShare ? ReportView::ShareDrill : ReportView::Concentration;
  if (id == u"I6") return ReportView::Movement;
  return ReportView::SalesPerformance;
}

bool CustomerAnalysisPageState::creditNoteForm() const {
  const std::optional<Json> r = shownReport();
  return r && reportView() == ReportView::SalesPerformance && ca::text(*r, "id") == u"S6";
}

// The trend report S9 is shown beneath S1, and only if the reply contains it.
bool CustomerAnalysisPageState::secondSectionShown() const {
  if (reportView() != ReportView::SalesPerformance || in_.reportId != u"S1") return false;
  return reportsById().count(QStringLiteral("S9")) > 0;
}

void CustomerAnalysisPageState::feedReportViews() {
  const ReportView view = reportView();
  const std::optional<Json> r = shownReport();
  // When another view is on show the card is given an empty report, so it does not hold on to the
  // previous one.
  card_.setReport(view == ReportView::Card && r ? *r : Json::object());
  if (view != ReportView::SalesPerformance || !r || creditNoteForm()) return;
  // The sections keep these callbacks, which may run after the page has gone, so they hold a
  // guarded pointer and not the object itself.
  QPointer<CustomerAnalysisPageState> self(this);
  SalesSectionServices services;
  services.drill = drillServices();
  services.changePeriod = [self](Json report, Json request) {
    if (self) launchAndLog(self->changeSalesPeriod(std::move(report), std::move(request)), QStringLiteral("[CUSTOMER ANALYSIS] "));
  };
  services.retry = [self](Json report) {
    if (!self) return;
    // Repeats the last period request made for that report, and does nothing when there was none.
    if (const std::optional<Json> request = self->periodRequestOf(ca::text(report, "id")))
      launchAndLog(self->changeSalesPeriod(std::move(report), *request), QStringLiteral("[CUSTOMER ANALYSIS] "));
  };
  const Json& selections = in_.reply ? ca::map(*in_.reply, "selections") : ca::map(nullptr);
  const auto feed = [&](SalesReportSectionState& section, const Json& report) {
    const QString id = ca::text(report, "id");
    section.setServices(services);
    section.setReport(report, selections, isLoading(id), errorOf(id));
  };
  // The first section shows the chosen report. The second is fed only on S1 when S9 is present;
  // secondSectionShown applies the same test to its visibility.
  feed(sections_[0], *r);
  if (in_.reportId == u"S1") {
    const auto& byId = reportsById();
    if (const auto s9 = byId.find(QStringLiteral("S9")); s9 != byId.end()) feed(sections_[1], s9->second);
  }
}

SupportingRowsServices CustomerAnalysisPageState::drillServices() const {
  const std::shared_ptr<Token> token = pageToken_;
  QPointer<const CustomerAnalysisPageState> self(this);
  SupportingRowsServices services;
  services.loadRows = in_.loadDrill;
  services.openVoucher = in_.openVoucher;
  // Ties the rows to the page state in which they were opened: after a new reply, a removal or the
  // end of this object they no longer count as current.
  services.isCurrent = [self, token] { return self && !self->removed_ && self->pageToken_ == token; };
  return services;
}

SupportingRowsState* CustomerAnalysisPageState::openSupporting(const Json& report, const QString& drillKey) {
  if (drillKey.isEmpty()) return nullptr;
  const std::shared_ptr<Token> token = pageToken_;
  QPointer<CustomerAnalysisPageState> self(this);
  SupportingRowsState::Inputs in;
  // Starts from the selections behind the report, so the rows cover the same period as the figure
  // they explain. The chosen item and unit are added only when the report has them.
  in.drillRequest = baseSelections(report);
  in.drillRequest["report_id"] = json::toStd(ca::text(report, "id"));
  in.drillRequest["drill_key"] = json::toStd(drillKey);
  if (const QString item = ca::text(report, "selected_item_key"); !item.isEmpty()) in.drillRequest["item_key"] = json::toStd(item);
  if (const QString unit = ca::text(report, "selected_unit"); !unit.isEmpty()) in.drillRequest["unit"] = json::toStd(unit);
  in.fallbackTitle = ca::text(report, "title");
  in.services.loadRows = in_.loadDrill;
  in.services.openVoucher = in_.openVoucher;
  in.services.isCurrent = [self, token] { return self && !self->removed_ && self->pageToken_ == token; };
  // The prefix of the drill key decides how the rows are presented: keys such as "month:…" open in
  // the month focus, others as ordinary supporting rows.
  const bool month = drillKey.startsWith(u"month:");
  in.inMonthFocus = month;
  // Kept by this state, so it goes with the screen it was opened from at the latest: the page it is pushed on
  // only shows it (a pushed page goes before the screen below it), and an object handed to QML by a signal is
  // never QML's to delete.
  auto* rows = new SupportingRowsState(std::move(in), this);
  // Started before the signal, so the receiver gets rows whose read has already been asked for.
  rows->start();
  Q_EMIT supportingRequested(rows, month);
  return rows;
}

void CustomerAnalysisPageState::openDrill(const QString& drillKey) {
  if (const std::optional<Json> r = shownReport()) openSupporting(*r, drillKey);
}

void CustomerAnalysisPageState::closeMonthFocus() {
  // After the current frame and without its closing animation, as a new reply or the page's end asks.
  if (QObject* route = monthRoute_) QMetaObject::invokeMethod(route, "dismiss", Qt::QueuedConnection);
  // Cleared at once although the dismissal is only queued, so a second call before it runs does
  // not ask the same route to close again.
  monthRoute_.clear();
}
