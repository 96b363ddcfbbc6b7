/*
 * Turns the I6 report map into what the Sales movement view shows: free functions derive texts and
 * cause rows from the map, and the state object keeps the map beside its chart, goods and cause
 * models. A new page or its reportChanged signal leads to refresh, which looks up I6 and hands it
 * to setReport; that call replaces the map and refills the child models before it emits
 * reportChanged. The other getters work from the stored map at each call, while loading and error
 * states are asked of the page. Drill requests from the chart, the goods and the causes all leave
 * through drillRequested.
 */
#include "final/customer_analysis/customer_sales_movement.h"

#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ca = customer_analysis;

namespace sales_movement {

// The two keys may differ: lines() looks for previous_sales on the report but for prior_sales
// among the metrics. A non-null value on the report ends the search, whatever ca::number makes of
// it.
std::optional<double> valueOf(const Json& report, const char* reportKey, const char* metricKey) {
  const Json* own = ca::at(report, reportKey);
  if (own && !own->is_null()) return ca::number(own);
  // The first metric with the key decides; later duplicates are not read.
  for (const Json& m : ca::maps(report, "metrics"))
    if (ca::text(m, "key") == QLatin1String(metricKey)) return ca::number(ca::at(m, "value"));
  return std::nullopt;
}

// Size counts, not sign: -0.005 passes, 0.004 does not, and a value that can't be read counts as
// 0.
bool effectsPresent(const Json& report) {
  const auto big = [](const Json& m) { return std::abs(ca::number(ca::at(m, "value")).value_or(0)) >= kSmallestEffect; };
  const std::vector<Json> steps = ca::maps(report, "bridge_steps");
  // When there are bridge steps they alone decide, so steps that are all too small give false even
  // beside a large effect metric.
  if (!steps.empty()) return std::any_of(steps.begin(), steps.end(), big);
  for (const Json& m : ca::maps(report, "metrics")) {
    const QString key = ca::text(m, "key");
    for (const char* k : kEffectKeys)
      if (key == QLatin1String(k) && big(m)) return true;
  }
  return false;
}

// The label's words are tested before the number, and "fell" before "rose": a label with "fell"
// and a change of 50 still asks why Sales fell. The number decides a side only when the label
// names none, and 0 or a missing change leaves the neutral question.
QString frameTitle(const Json& report) {
  const QString label = ca::text(report, "movement_label").toLower();
  const double change = ca::number(ca::at(report, "sales_change")).value_or(0);
  if (label.contains(u"fell") || change < 0) return QStringLiteral("Why did Sales fall?");
  if (label.contains(u"rose") || change > 0) return QStringLiteral("Why did Sales rise?");
  return QStringLiteral("Why did Sales change?");
}

// The formatter gets the size only and the sign is put in front here, so the minus stands before
// whatever the unit text begins with.
QString totalText(std::optional<double> value, OnbUnit unit) {
  if (!value) return OnbFmt::kMissing;
  return (*value < 0 ? QStringLiteral("-") : QString()) + OnbFmt::inUnit(std::abs(*value), unit);
}

QString causeValueText(const Json& cause) {
  const std::optional<double> v = ca::number(ca::at(cause, "value"));
  return (v && *v > 0 ? QStringLiteral("+") : QString()) + QbMoney::exact(v);
}

QVariantMap causeView(const Json& cause) {
  const Json& chart = ca::map(cause, "chart");
  const double zero = ca::ratio(ca::at(chart, "zero_ratio"));
  QVariantList bars, notes;
  // A bar may run either way, so it is stored as its lower edge and its length: start_ratio 0.7
  // with end_ratio 0.4 gives start 0.4 and width 0.3.
  for (const Json& p : ca::maps(chart, "points")) {
    const double a = ca::ratio(ca::at(p, "start_ratio")), b = ca::ratio(ca::at(p, "end_ratio"));
    const QString label = ca::text(p, "value_label");
    QString amount = label;
    // The server's own label wins; only without one is the amount built here, as exact money for
    // INR and by ca::value for other units.
    if (amount.isEmpty())
      amount = ca::text(p, "unit") == u"INR" ? QbMoney::exact(ca::number(ca::at(p, "value"))) : ca::value(p);
    bars.push_back(QVariantMap{{QStringLiteral("label"), ca::text(p, "label")},
                               {QStringLiteral("start"), std::min(a, b)},
                               {QStringLiteral("width"), std::abs(b - a)},
                               {QStringLiteral("amount"), amount}});
  }
  for (const Json& n : ca::maps(cause, "notes")) {
    QString text;
    if (ca::text(n, "unit") == u"INR") {
      text = QbMoney::exact(ca::number(ca::at(n, "value")));
    } else {
      text = ca::value(n);
    }
    notes.push_back(QVariantMap{{QStringLiteral("label"), ca::text(n, "label")}, {QStringLiteral("text"), text}});
  }
  // openCause builds the same "sales-cause-" key to find the cause again, so the prefix must
  // change in both places. A zero_ratio of 0 or less goes out as -1, which the view takes as no
  // zero line.
  return {{QStringLiteral("key"), QStringLiteral("sales-cause-") + ca::text(cause, "key")},
          {QStringLiteral("title"), ca::text(cause, "title")},
          {QStringLiteral("name"), ca::text(cause, "name")},
          {QStringLiteral("bars"), bars},
          {QStringLiteral("zero"), zero > 0 ? zero : -1.0},
          {QStringLiteral("notes"), notes},
          {QStringLiteral("explanation"), ca::text(cause, "explanation")},
          {QStringLiteral("effectLabel"), ca::text(cause, "effect_label")},
          {QStringLiteral("valueText"), causeValueText(cause)},
          {QStringLiteral("drill"), ca::text(cause, "drill_key")}};
}

}  // namespace sales_movement

namespace sm = sales_movement;

// The drill signals of both children are passed on as this object's own, so a listener has one
// signal to connect to.
SalesMovementReportState::SalesMovementReportState(QObject* parent)
    : QObject(parent), chart_(this), causesModel_(analysisRowModel(this)) {
  goods_.setReportId(QStringLiteral("I6"));
  connect(&goods_, &ItemReportState::drillRequested, this, &SalesMovementReportState::drillRequested);
  connect(&chart_, &AnalysisChartState::opened, this, &SalesMovementReportState::drillRequested);
}

// The old link is cut before the new page is taken, or the earlier page would go on triggering
// refresh. With a null page refresh returns at once and the last report stays in place.
void SalesMovementReportState::setPage(CustomerAnalysisPageState* page) {
  if (page == page_) return;
  QObject::disconnect(pageLink_);
  page_ = page;
  if (page_) pageLink_ = connect(page_, &CustomerAnalysisPageState::reportChanged, this, &SalesMovementReportState::refresh);
  Q_EMIT pageSet();
  refresh();
}

// A page that holds no I6 report gives an empty object, which clears what an earlier report had
// shown.
void SalesMovementReportState::refresh() {
  if (!page_) return;
  const auto& byId = page_->reportsById();
  const auto it = byId.find(QStringLiteral("I6"));
  setReport(it == byId.end() ? Json::object() : it->second);
}

// The order matters: report_ must be stored before causes() is asked for the chart hint, and
// causes_ and shown_ must be set before showCauses builds rows from them. reportChanged comes last
// so that its listeners find the chart and goods already filled.
void SalesMovementReportState::setReport(const Json& report) {
  // A new report map: five causes again; the explanation stays as it was.
  report_ = report.is_object() ? report : Json::object();
  causes_ = ca::maps(report_, "presentation_causes");
  shown_ = 5;
  AnalysisChartState::Options o;
  o.reportId = QStringLiteral("I6");
  o.openHint = causes() ? QStringLiteral("Open supporting entries") : QStringLiteral("Open supporting goods");
  o.keepIncomeColour = true;
  o.showExact = true;
  o.compactAxis = false;
  o.highlightSelection = false;
  chart_.setChart(ca::map(report_, "chart"), std::move(o));
  goods_.setRows(ca::maps(report_, "rows"));
  showCauses();
  Q_EMIT reportChanged();
}

// shownCauses() caps the loop at the size of causes_, so shown_ may run past the end: with 12
// causes, 5 rows come first and one loadMoreCauses sets shown_ to 15 but builds 12.
void SalesMovementReportState::showCauses() {
  QVariantList rows;
  for (int i = 0; i < shownCauses(); ++i) rows.push_back(sm::causeView(causes_[size_t(i)]));
  setModelRows(causesModel_, rows);
  Q_EMIT causesShownChanged();
}

// Loading comes before an error, and an error before the report's own state, so a retry under way
// hides the earlier failure. A report with no state counts as Shown.
SalesMovementReportState::Body SalesMovementReportState::body() const {
  if (page_ && page_->isLoading(QStringLiteral("I6"))) return Body::Loading;
  if (!errorText().isEmpty()) return Body::Failed;
  const QString state = ca::text(report_, "state");
  if (state == u"unavailable" || state == u"error") return Body::Unavailable;
  return Body::Shown;
}

QString SalesMovementReportState::errorText() const {
  return page_ ? page_->errorOf(QStringLiteral("I6")).value_or(QString()) : QString();
}

SalesMovementLines SalesMovementReportState::lines() const {
  const std::optional<double> current = sm::valueOf(report_, "current_sales", "current_sales");
  const std::optional<double> previous = sm::valueOf(report_, "previous_sales", "prior_sales");
  std::vector<double> present;
  for (const auto& v : {current, previous})
    if (v) present.push_back(*v);
  // One unit is chosen from the totals that are present and used for both, so the two figures can
  // be compared at sight; a missing total has no say in it.
  const OnbUnit unit = OnbFmt::unitFor(present);
  const Json& performance = ca::map(report_, "performance");
  // A non-null label on the report keeps performance from being asked, even when it is empty: an
  // empty current_period_label gives "This period" and not performance's current_label.
  const auto nameOf = [&](const char* own, const char* fallback, const char* none) {
    const Json* v = ca::at(report_, own);
    QString t = v && !v->is_null() ? ca::text(v) : ca::text(performance, fallback);
    return t.isEmpty() ? QString::fromUtf8(none) : t;
  };
  const Json* periods = ca::at(report_, "comparison_period_label");
  const Json* empty = ca::at(report_, "empty_message");
  const Json* summary = ca::at(report_, "summary");
  // Both sentences prefer empty_message; without it, unavailable takes the summary if that is a
  // string, while empty takes a fixed sentence.
  QString unavailable = empty && !empty->is_null() ? ca::text(empty) : summary && summary->is_string() ? ca::text(summary) : QString();
  SalesMovementLines view;
  view.headline = ca::text(report_, "headline");
  view.periods = periods && !periods->is_null() ? ca::text(periods) : ca::text(report_, "period_label");
  view.notice = ca::text(report_, "comparison_notice");
  view.basis = ca::text(report_, "basis_label");
  view.unavailable = unavailable;
  view.empty = empty && !empty->is_null() ? ca::text(empty)
                                                               : QStringLiteral("No separate Sales effects for these periods.");
  view.drill = ca::text(report_, "drill_key");
  view.totalsShown = !causes() && (current || previous);
  view.previousLabel = nameOf("previous_period_label", "prior_label", "Comparison period");
  view.previousText = sm::totalText(previous, unit);
  view.previousExact = QbMoney::exact(previous);
  view.currentLabel = nameOf("current_period_label", "current_label", "This period");
  view.currentText = sm::totalText(current, unit);
  view.currentExact = QbMoney::exact(current);
  return view;
}

// An invalid QVariant means no change is known, which the view can tell apart from a known change
// of 0.
QVariant SalesMovementReportState::change() const {
  const std::optional<double> c = sm::valueOf(report_, "sales_change", "sales_change");
  return c ? QVariant(*c) : QVariant();
}

// Once the report has the presentation_causes key, the list alone decides; an empty list shows no
// effects, whatever the metrics say.
bool SalesMovementReportState::effectsShown() const {
  return causes() ? !causes_.empty() : sm::effectsPresent(report_);
}

// info may be one text or a list of them; the sentence on average price is added last in either
// case.
QStringList SalesMovementReportState::infoWords() const {
  QStringList out;
  const Json* info = ca::at(report_, "info");
  if (info && info->is_array()) {
    for (const Json& e : *info) out.push_back(ca::text(&e));
  } else if (info && !info->is_null()) {
    out.push_back(ca::text(info));
  }
  out.push_back(QStringLiteral("Average sale price is after discounts and credit notes."));
  return out;
}

void SalesMovementReportState::loadMoreCauses() {
  if (!moreCauses()) return;
  shown_ += 10;
  showCauses();
}

void SalesMovementReportState::toggleExplanation() {
  explanationOpen_ = !explanationOpen_;
  Q_EMIT explanationChanged();
}

void SalesMovementReportState::retry() {
  if (page_) page_->retryPeriod();
}

void SalesMovementReportState::drill(const QString& key) {
  if (!key.isEmpty()) Q_EMIT drillRequested(key);
}

// Searches all causes, not just the rows shown, and takes the first match. An unknown key does
// nothing, and drill drops an empty drill key.
void SalesMovementReportState::openCause(const QString& key) {
  for (const Json& c : causes_)
    if (QStringLiteral("sales-cause-") + ca::text(c, "key") == key) return drill(ca::text(c, "drill_key"));
}
