/*
 * Holds two view states for customer Sales reports: a card that shows one report with its chart or
 * buying rhythm, and a section that shows either the performance comparison or the monthly trend.
 * In the section, setReport and the user's actions change a few fields (the selected key, the
 * expanded key and the toggles) and then call rebuildView, which refills the models, the chart and
 * the embedded bills from them. head() and view() compute their texts from the same fields at each
 * call. Date changes and retries go out through the callbacks in services_.
 */
#include "final/customer_analysis/customer_sales_performance.h"

#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_report_dates.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace ca = customer_analysis;
namespace rd = customer_report_dates;

namespace {

// Only an explicit boolean false counts. A flag that is absent, null or of another type passes
// neither this test nor the one for true, so a report without the history flags is treated as one
// that denies nothing.
bool isFalse(const Json& m, const char* key) {
  const Json* v = ca::at(m, key);
  return v && v->is_boolean() && !v->get<bool>();
}
bool salesPerformanceIsTrue(const Json& m, const char* key) {
  const Json* v = ca::at(m, key);
  return v && v->is_boolean() && v->get<bool>();
}

}  // namespace

// ---- Report card ----

ReportCardState::ReportCardState(QObject* parent) : QObject(parent), chart_(this), rhythm_(this) {
  // Both children emit the same drill signal that openEvidence emits, so a listener can't tell,
  // and needn't, which part of the card was pressed.
  connect(&chart_, &AnalysisChartState::opened, this, &ReportCardState::drill);
  connect(&rhythm_, &BuyingRhythmState::drill, this, &ReportCardState::drill);
}

// report_ must be stored first, since reportId, unavailable, zeroS7 and isBuyingRhythm all read
// it.
void ReportCardState::setReport(const Json& report) {
  report_ = report.is_object() ? report : Json::object();
  AnalysisChartState::Options o;
  o.reportId = reportId();
  o.openHint = QStringLiteral("Open supporting entries");
  o.showExact = true;
  const bool chartShown = !unavailable() && !zeroS7();
  // An empty object is passed when no chart is to be shown, so that the chart of the earlier
  // report does not stay; the buying rhythm below is cleared in the same way.
  chart_.setChart(chartShown ? ca::map(report_, "chart") : Json::object(), std::move(o));
  rhythm_.setReport(isBuyingRhythm() ? report_ : Json::object());
  Q_EMIT cardChanged();
}

QString ReportCardState::reportId() const { return ca::text(report_, "id"); }

// The id alone is not enough: an S3 report with another kind of chart is drawn by the ordinary
// chart.
bool ReportCardState::isBuyingRhythm() const {
  return reportId() == u"S3" && ca::text(ca::map(report_, "chart"), "kind") == u"buying_timeline";
}

bool ReportCardState::unavailable() const {
  const QString s = ca::text(report_, "state");
  return s == u"unavailable" || s == u"error";
}

// S7 is zero when the server says so or when no point has a value other than 0, with a missing
// value taken as 0: points of 0, null and 0 give true. A chart with no points gives false, as it
// shows nothing about the amounts.
bool ReportCardState::zeroS7() const {
  if (reportId() != u"S7") return false;
  if (ca::text(report_, "data_state") == u"zero") return true;
  const std::vector<Json> points = ca::maps(ca::map(report_, "chart"), "points");
  if (points.empty()) return false;
  for (const Json& p : points)
    if (ca::number(ca::at(p, "value")).value_or(0) != 0) return false;
  return true;
}

AnalysisReportCard ReportCardState::card() const {
  AnalysisReportCard out;
  out.headline = ca::text(report_, "headline");
  out.period = ca::text(report_, "period_label");
  out.notice = ca::text(report_, "comparison_notice");
  const Json* choices = ca::at(report_, "item_choices");
  // An empty list still turns the selector on; only the presence of an array is asked.
  out.itemSelector = choices && choices->is_array();
  // The display metric: the later of two metrics with its key.
  const QString displayKey = ca::text(report_, "display_metric_key");
  std::optional<Json> display;
  if (!displayKey.isEmpty())
    for (const Json& m : ca::maps(report_, "metrics"))
      if (ca::text(m, "key") == displayKey) display = m;
  if (display) {
    const std::optional<double> n = ca::number(ca::at(*display, "value"));
    const bool money = ca::text(*display, "unit") == u"INR";
    const QString valueText = ca::value(*display);
    out.metricLabel = ca::text(*display, "label");
    // Money gets a short figure with the exact amount beside it. Other units show the same text as
    // the accessible line, and metricExact stays empty.
    out.metricFigure = money ? QbMoney::compact(n) : valueText;
    out.metricExact = money ? QbMoney::exact(n) : QString();
    out.metricAccessible = ca::text(*display, "label") + QStringLiteral(", ") + valueText;
    out.metricCaption = ca::text(report_, "display_metric_caption");
  }
  if (unavailable()) {
    const Json* own = ca::at(report_, "empty_message");
    // A non-null empty_message wins even when it is blank; the summary is used only when the
    // message is absent or null.
    out.unavailable = own && !own->is_null() ? ca::text(own) : ca::text(report_, "summary");
  }
  // Narrower than zeroS7(): only the server's data_state removes the link. A report whose points
  // all happen to be 0 loses its chart but can still open its entries.
  const bool zeroData = reportId() == u"S7" && ca::text(report_, "data_state") == u"zero";
  out.openShown = !ca::text(report_, "drill_key").isEmpty() && !unavailable() && !zeroData;
  const Json* rows = ca::at(report_, "rows");
  // Rows are shown for one family only, matched by its exact text, and an empty list counts as no
  // rows.
  out.itemRowsShown =
      !unavailable() && ca::text(report_, "family") == u"Customer items" && rows && rows->is_array() && !rows->empty();
  return out;
}

void ReportCardState::openEvidence() {
  const QString key = ca::text(report_, "drill_key");
  if (!key.isEmpty()) Q_EMIT drill(key);
}

// ---- Sales report section ----

SalesReportSectionState::SalesReportSectionState(QObject* parent)
    : QObject(parent),
      chart_(this),
      sidesModel_(analysisRowModel(this)),
      activityModel_(analysisRowModel(this)),
      periodsModel_(analysisRowModel(this)),
      sheetModel_(analysisRowModel(this)) {
  // A press on the chart selects a period here and opens nothing; the bills open only through
  // expand.
  connect(&chart_, &AnalysisChartState::opened, this, &SalesReportSectionState::select);
}

// The comparison must run before the fields are overwritten. When the same report arrives again
// with the same loading flag, the selection, the open bills and the list stay as the user left
// them; a new error text alone does not reset them either. allMonths_ outlives even a changed
// report.
void SalesReportSectionState::setReport(const Json& report, const Json& selections, bool loading,
                                        std::optional<QString> error) {
  const bool changed = !json::equals(report, report_) || loading != loading_;
  report_ = report.is_object() ? report : Json::object();
  selections_ = selections.is_object() ? selections : Json::object();
  id_ = ca::text(report_, "id");
  loading_ = loading;
  error_ = std::move(error);
  if (changed) {
    selectedKey_.reset();
    expandedKey_.reset();
    showAll_ = false;
    quietMonths_ = false;
  }
  Q_EMIT reportChanged();
  rebuildView();
}

// Loading comes before an error, so a failure left from the last read is not shown while a new one
// runs.
SalesReportSectionState::Status SalesReportSectionState::status() const {
  if (loading_) return Status::Loading;
  if (error_) return Status::Failed;
  return Status::Shown;
}

// An empty object counts as no history, so every place that asks this falls back to the report's
// own chart.
bool SalesReportSectionState::hasHistoryChart() const {
  const Json* h = ca::at(report_, "history_chart");
  return h && h->is_object() && !h->empty();
}

// The result can refer into report_, so it must not be held across setReport. With allMonths_ on
// but no history chart, the ordinary chart is still the one shown.
const Json& SalesReportSectionState::shownChart() const {
  if (form() == Form::Trend && allMonths_ && hasHistoryChart()) return ca::map(report_, "history_chart");
  return ca::map(report_, "chart");
}

// Needs both flags stated: history_has_activity true and history_has_net_sales false. This is a
// history with recorded bills whose months net to nothing, and it arises only while all months are
// shown.
bool SalesReportSectionState::netZero() const {
  return form() == Form::Trend && allMonths_ && salesPerformanceIsTrue(report_, "history_has_activity") &&
         isFalse(report_, "history_has_net_sales");
}

SalesSectionHead SalesReportSectionState::head() const {
  const bool trend = form() == Form::Trend;
  SalesSectionHead out;
  out.title = trend ? QStringLiteral("Monthly net Sales") : QStringLiteral("Sales Performance");
  out.aboutTitle = trend ? QStringLiteral("Customer Sales trend") : QStringLiteral("Sales Performance");
  out.errorText = error_.value_or(QString());
  out.basisLine = ca::text(report_, "basis_label");
  QString period;
  if (trend) {
    // The period line must name the span of the chart on show. For the history chart that is
    // history_period_label, and a blank one stays blank, because the report's period_label would
    // name the selected periods instead. For the ordinary chart, its own label comes first and
    // then the report's.
    period = allMonths_ && hasHistoryChart() ? ca::text(report_, "history_period_label") : ca::text(shownChart(), "period_label");
    if (period.isEmpty() && !(allMonths_ && hasHistoryChart())) period = ca::text(report_, "period_label");
  } else {
    period = ca::text(report_, "period_label");
  }
  out.periodLine = period;
  if (!trend) {
    const Json& perf = ca::map(report_, "performance");
    const QString direction = ca::text(perf, "direction_label");
    out.headline = direction.isEmpty() ? ca::text(report_, "headline") : direction;
    const Json* change = ca::at(perf, "display_change");
    // change_magnitude stands in only when display_change is absent. With neither, the percent is
    // left out too, so a percentage never appears without its amount.
    if (!change) change = ca::at(perf, "change_magnitude");
    if (change) {
      out.change = QbMoney::compact(ca::number(change));
      out.changeExact = QbMoney::exact(ca::number(change));
      out.percent = ca::text(perf, "percent_label");
    }
    const QString state = ca::text(report_, "state");
    if (state == u"unavailable" || state == u"error") {
      const Json* own = ca::at(report_, "empty_message");
      out.unavailable = own && !own->is_null() ? ca::text(own) : ca::text(report_, "summary");
    }
  }
  return out;
}

// Read from the report's own selections and not from selections_, so the date control shows the
// range the report carries.
FinalDateSelection SalesReportSectionState::datesMain() const {
  const Json& sel = ca::map(report_, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "from_date"), ca::text(sel, "to_date"));
}

FinalDateSelection SalesReportSectionState::datesComparison() const {
  const Json& sel = ca::map(report_, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "compare_from_date"), ca::text(sel, "compare_to_date"));
}

// The order decides: a stated lack of activity gives words even if points were sent, then a chart
// without points, then the net-zero case. quietMonths_ turns that last case back into a chart.
SalesReportSectionState::Trend SalesReportSectionState::trend() const {
  if (isFalse(report_, "history_has_activity")) return Trend::Words;
  if (ca::maps(shownChart(), "points").empty()) return Trend::NoPoints;
  if (!netZero() || quietMonths_) return Trend::Chart;
  return Trend::NetZero;
}

SalesSectionView SalesReportSectionState::view() const {
  SalesSectionView out;
  const std::vector<Json> points = ca::maps(shownChart(), "points");
  switch (trend()) {
    case Trend::Words: out.words = ca::text(report_, "headline"); break;
    case Trend::NoPoints: {
      const Json* own = ca::at(report_, "empty_message");
      out.words = own && !own->is_null() ? ca::text(own) : QStringLiteral("No Sales periods available.");
      break;
    }
    default: break;
  }
  // Offered only when there is something to switch between: a history chart, points in the
  // ordinary chart, and neither history flag false. The text names what the next press does, not
  // what is shown now.
  if (hasHistoryChart() && !ca::maps(ca::map(report_, "chart"), "points").empty() &&
      !isFalse(report_, "history_has_activity") && !isFalse(report_, "history_has_net_sales"))
    out.allMonths = allMonths_ ? QStringLiteral("Show selected periods") : QStringLiteral("Show all months");
  if (netZero())
    out.quietMonths = quietMonths_ ? QStringLiteral("Show recorded months only") : QStringLiteral("Show all months");
  std::optional<Json> selected;
  // The key is looked up among the points now shown, so a key that no longer matches leaves
  // hasSelection false and the selection texts blank.
  if (selectedKey_)
    for (const Json& p : points)
      if (ca::text(p, "drill_key") == *selectedKey_) selected = p;  // the last such point
  out.hasSelection = selected.has_value();
  if (selected) {
    const std::optional<double> n = ca::number(ca::at(*selected, "value"));
    out.selectedLabel = ca::text(*selected, "label");
    out.selectedDrill = *selectedKey_;
    out.selected = QbMoney::compact(n);
    out.selectedExact = QbMoney::exact(n);
    // expandedKey_ may belong to another row, such as a month in the activity list, so the
    // selected period counts as open only when the keys agree.
    const bool open = expandedKey_ && expandedKey_ == selectedKey_;
    out.expanded = open;
    out.expandText = open ? QStringLiteral("Hide supporting bills") : QStringLiteral("Show supporting bills");
  }
  if (!points.empty() && !isFalse(report_, "history_has_activity") && !netZero()) {
    QString grain = QStringLiteral("months");
    if (!(allMonths_ && hasHistoryChart())) {
      // The grain names the rows only without the history wording: with no history chart and grain
      // "quarter" the button reads "Show all quarters", and with one it reads "List period
      // amounts". An unknown or missing grain is called months.
      const QString g = ca::text(ca::map(report_, "period_request"), "grain");
      grain = g == u"year" ? QStringLiteral("years") : g == u"quarter" ? QStringLiteral("quarters") : QStringLiteral("months");
    }
    QString words;
    if (hasHistoryChart())
      words = (showAll_ ? QStringLiteral("Hide ") : QStringLiteral("List ")) +
              (allMonths_ ? QStringLiteral("monthly amounts") : QStringLiteral("period amounts"));
    else
      words = (showAll_ ? QStringLiteral("Hide all ") : QStringLiteral("Show all ")) + grain;
    out.showAll = words;
  }
  return out;
}

// Call this after changing any field the view depends on. The lists start empty and only the
// current form fills its own, so storing all three at the end also clears the rows of the other
// form.
void SalesReportSectionState::rebuildView() {
  // Sides of the performance form, in one unit.
  QVariantList sides, activity, periods;
  if (form() == Form::Performance) {
    // Two passes are needed: the unit must be known from both totals before either is written, or
    // each side could come out in a different unit.
    std::vector<double> values;
    const std::vector<Json> metrics = ca::maps(report_, "metrics");
    for (const Json& m : metrics) {
      const QString key = ca::text(m, "key");
      if (key != u"current_sales" && key != u"prior_sales") continue;
      if (const std::optional<double> n = ca::number(ca::at(m, "value"))) values.push_back(*n);
    }
    const OnbUnit unit = OnbFmt::unitFor(values);
    const Json& perf = ca::map(report_, "performance");
    for (const Json& m : metrics) {
      const QString key = ca::text(m, "key");
      if (key != u"current_sales" && key != u"prior_sales") continue;
      QString label = ca::text(perf, key == u"current_sales" ? "current_label" : "prior_label");
      if (label.isEmpty()) label = ca::text(m, "label");
      const QString drill = ca::text(m, "drill_key");
      const std::optional<double> n = ca::number(ca::at(m, "value"));
      // Each side is open when its drill key is the expanded one, so opening the other side closes
      // this one.
      const bool open = expandedKey_ && *expandedKey_ == drill;
      sides.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("sales-bills-") + id_ + u'-' + drill},
                                  {QStringLiteral("label"), label},
                                  {QStringLiteral("summary"), QbMoney::summary(n, unit)},
                                  {QStringLiteral("exact"), QbMoney::exact(n)},
                                  {QStringLiteral("drill"), drill},
                                  {QStringLiteral("expanded"), open},
                                  {QStringLiteral("buttonText"), open ? QStringLiteral("Hide supporting bills")
                                                                      : QStringLiteral("Show supporting bills")}});
    }
  } else {
    const std::vector<Json> points = ca::maps(shownChart(), "points");
    // Only months explicitly marked as active are listed, which lets their bills be reached
    // although no chart is drawn for the net-zero case.
    if (trend() == Trend::NetZero)
      for (const Json& p : points)
        if (salesPerformanceIsTrue(p, "has_activity"))
          activity.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("sales-trend-activity-") + ca::text(p, "key")},
                                         {QStringLiteral("label"), ca::text(p, "label")},
                                         {QStringLiteral("drill"), ca::text(p, "drill_key")}});
    if (showAll_)
      for (const Json& p : points) {
        const Json* v = ca::at(p, "value");
        // The dash stays for a value that is absent or not a number, so it is not mistaken for 0.
        // The minus is written before the formatted size: -1200 gives "-" followed by the money
        // text of 1200.
        QString amount = QStringLiteral("—");
        if (v && v->is_number()) {
          const double n = v->get<double>();
          amount = (n < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::abs(n));
        }
        periods.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("sales-period-row-") + ca::text(p, "key")},
                                      {QStringLiteral("label"), ca::text(p, "label")},
                                      {QStringLiteral("amount"), amount},
                                      {QStringLiteral("selected"), selectedKey_ && ca::text(p, "drill_key") == *selectedKey_},
                                      {QStringLiteral("drill"), ca::text(p, "drill_key")}});
      }
    AnalysisChartState::Options o;
    o.reportId = id_;
    o.openHint = QStringLiteral("Select period");
    o.selectedKey = selectedKey_.value_or(QString());
    o.showExact = true;
    // The chart is emptied for words, for no points and for net zero. The selected key is passed
    // in again each time, so the marked period is kept through a rebuild.
    chart_.setChart(trend() == Trend::Chart ? shownChart() : Json::object(), std::move(o));
  }
  setModelRows(sidesModel_, sides);
  setModelRows(activityModel_, activity);
  setModelRows(periodsModel_, periods);
  // The open bills: one evidence view a drill key, with its own read.
  const QString want = expandedKey_.value_or(QString());
  // The evidence object is kept while its drill key is the same, so toggling the list does not
  // read the bills again or lose how many are shown. Without open bills there is no object to
  // compare, so this block runs on each rebuild and just reports evidenceChanged.
  if (!evidence_ || evidence_->property("drillKey").toString() != want) {
    // Deletion waits for the event loop, since the old object may still be in use by the view or
    // by a signal being delivered; the pointer is cleared at once so that no later code reaches
    // it.
    if (evidence_) evidence_->deleteLater();
    evidence_ = nullptr;
    if (expandedKey_) {
      evidence_ = new SalesInlineEvidenceState(request(*expandedKey_), services_.drill, this);
      evidence_->setProperty("drillKey", want);
      // Connected before read(), so a message sent while reading starts is not missed.
      connect(evidence_, &SalesInlineEvidenceState::snack, this, &SalesReportSectionState::snack);
      evidence_->read();
    }
    Q_EMIT evidenceChanged();
  }
  Q_EMIT viewChanged();
}

// The report's own selections are taken whole when there are any, and not merged with selections_.
// The copy leaves report_ unchanged, and the two keys written last replace any report_id or
// drill_key the selections already held.
Json SalesReportSectionState::request(const QString& drillKey) const {
  const Json& own = ca::map(report_, "selections");
  Json out = own.empty() ? selections_ : own;
  out["report_id"] = json::toStd(id_);
  out["drill_key"] = json::toStd(drillKey);
  return out;
}

// Open bills are closed because they belong to the earlier choice. Selecting the same period again
// keeps it selected but also closes its bills.
void SalesReportSectionState::select(const QString& key) {
  selectedKey_ = key;
  expandedKey_.reset();
  rebuildView();
}

// The sheet is filled when asked for, from the report held at that moment; the exact-comparison
// title comes before the one for the form.
void SalesReportSectionState::showInformation(bool exactComparison) {
  const QString title = exactComparison        ? QStringLiteral("Exact comparison")
                        : form() == Form::Trend ? QStringLiteral("Customer Sales trend")
                                                : QStringLiteral("Sales Performance");
  setModelRows(sheetModel_, customer_analysis::informationParagraphs(title, report_));
}

// A second call with the same key closes the bills; another key replaces the first, so at most one
// set of bills is open.
void SalesReportSectionState::expand(const QString& key) {
  if (expandedKey_ == key) expandedKey_.reset();
  else expandedKey_ = key;
  rebuildView();
}

// The two charts have different points, so a key from one may mean nothing in the other and both
// keys are dropped. reportChanged is emitted as well because the period line in head() depends on
// allMonths_.
void SalesReportSectionState::toggleAllMonths() {
  allMonths_ = !allMonths_;
  selectedKey_.reset();
  expandedKey_.reset();
  showAll_ = false;
  Q_EMIT reportChanged();
  rebuildView();
}

// Switching between the month list and the chart drops the selection and the open bills, but
// leaves the list of amounts as it was.
void SalesReportSectionState::toggleQuietMonths() {
  quietMonths_ = !quietMonths_;
  selectedKey_.reset();
  expandedKey_.reset();
  rebuildView();
}

// Neither key is touched, so the selected period and its open bills stay while the list opens or
// closes.
void SalesReportSectionState::toggleShowAll() {
  showAll_ = !showAll_;
  rebuildView();
}

// Nothing happens without a changePeriod callback, or when customDatesRequest makes no request
// from these dates. The report goes along with the request so that the receiver knows which one to
// change.
void SalesReportSectionState::applyDates(const QString& from, const QString& to,
                                         std::optional<std::pair<QString, QString>> compare) {
  if (!services_.changePeriod) return;
  if (std::optional<Json> request = rd::customDatesRequest(report_, from, to, compare))
    services_.changePeriod(report_, std::move(*request));
}

// Changing the main period carries the current comparison along; if none is chosen, compare stays
// empty and isn't sent as a pair of blank dates.
void SalesReportSectionState::applyMain(const QVariantMap& period) {
  const FinalDateSelection cmp = datesComparison();
  std::optional<std::pair<QString, QString>> compare;
  if (cmp.chosen())
    compare = std::pair{cmp.fromYmd, cmp.toYmd};
  applyDates(period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString(), compare);
}

// The reverse of applyMain: the report's main range is sent again unchanged and only the
// comparison is new.
void SalesReportSectionState::applyComparison(const QVariantMap& period) {
  const FinalDateSelection main = datesMain();
  applyDates(main.fromYmd, main.toYmd,
             std::pair{period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString()});
}

void SalesReportSectionState::retry() {
  if (services_.retry) services_.retry(report_);
}
