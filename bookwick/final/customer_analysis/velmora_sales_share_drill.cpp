/*
 * Turns the report kept under S5 into the texts, bars and workings of the share drill. The state
 * listens to its page: a report change runs refresh(), which copies the report, rebuilds the view
 * through view() and emits reportChanged. Loading and error status are read from the page at each
 * call instead of being stored in the view. Without a page, nothing is loading and the error is
 * empty.
 */
#include "final/customer_analysis/velmora_sales_share_drill.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace share_drill {

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
// A ratio that cannot be read counts as 0.
double ratio(const Json& point, const char* key) { return ca::number(ca::at(point, key)).value_or(0.0); }
}  // namespace

QString shareLabel(const Json* value) {
  // Only a JSON number is formatted: 12.5 becomes "12.50%", while a number sent as text gives the
  // missing mark.
  if (!value || !value->is_number()) return OnbFmt::kMissing;
  return QString::number(value->get<double>(), 'f', 2) + QLatin1Char('%');
}

// Ratios rise from the bottom while y grows downward, hence the subtractions. With height 100,
// start 0.25, end 0.75 and zero 0.25, the zero line is at 75 and the bar runs from 25 for 50. A
// negative bar may have its end below its start, so the two are sorted first.
BarBox barBox(double startRatio, double endRatio, double zeroRatio, double height) {
  const double low = std::min(startRatio, endRatio), high = std::max(startRatio, endRatio);
  BarBox b;
  b.zeroY = height - zeroRatio * height;
  b.height = (high - low) * height;
  b.top = height - high * height;
  return b;
}

QVariantList moneyBars(const Json* chart, double height) {
  QVariantList out;
  if (!chart || !chart->is_object()) return out;
  const Json* points = ca::at(*chart, "points");
  if (!points || !points->is_array()) return out;
  // A first pass gathers the values so that one unit is chosen for the whole chart, not one per
  // bar.
  std::vector<double> values;
  for (const Json& p : *points)
    if (p.is_object())
      if (const auto v = ca::number(ca::at(p, "value"))) values.push_back(*v);
  const OnbUnit unit = OnbFmt::unitFor(values);
  const double zero = ratio(*chart, "zero_ratio");
  int index = 0;
  for (const Json& p : *points) {
    if (!p.is_object()) continue;
    const BarBox b = barBox(ratio(p, "start_ratio"), ratio(p, "end_ratio"), zero, height);
    const std::optional<double> v = ca::number(ca::at(p, "value"));
    const QString key = ca::text(p, "key");
    // A point without a key is named by its position among the map points, as skipped elements do
    // not advance the index. A point without a value keeps its bar but carries an invalid
    // QVariant.
    out.push_back(QVariantMap{{s("key"), key.isEmpty() ? QString::number(index) : key},
                              {s("label"), ca::text(p, "label")},
                              {s("value"), v ? QVariant(*v) : QVariant()},
                              {s("unit"), int(unit)},
                              {s("current"), key == u"current"},
                              {s("zeroY"), b.zeroY},
                              {s("top"), b.top},
                              {s("height"), b.height}});
    ++index;
  }
  return out;
}

ShareDrillView view(const Json& report) {
  const Json& shareView = ca::map(report, "share_view");
  const Json& velmora = ca::map(shareView, "velmora");
  const QString cause = ca::text(velmora, "cause");
  QString info = ca::text(velmora, "calculation_info");
  // The share view's basis label stands in when there is no calculation text.
  if (info.isEmpty()) info = ca::text(shareView, "basis_label");
  const auto money = [&](const char* key) { return QbMoney::exact(ca::number(ca::at(shareView, key))); };
  // Builds one row of the workings. The line only spells out the division; the share comes from
  // the reply and is not computed from the two amounts.
  const auto working = [&](const char* key, const char* label, const char* customer, const char* company, const char* pct) {
    return QVariantMap{{s("key"), s(key)},
                       {s("label"), ca::text(shareView, label)},
                       {s("line"), money(customer) + s(" ÷ ") + money(company) + s(" × 100")},
                       {s("share"), shareLabel(ca::at(shareView, pct))}};
  };
  ShareDrillView view;
  view.title = cause.isEmpty() ? ca::text(report, "headline") : cause;
  view.basisLabel = ca::text(report, "basis_label");
  // Depends on the map having members, not on its charts, so either bar list can still be empty.
  view.charted = !velmora.empty();
  view.summary = ca::text(report, "summary");
  view.customerBars = moneyBars(ca::at(velmora, "customer_chart"));
  view.companyBars = moneyBars(ca::at(velmora, "company_chart"));
  view.priorNote = ca::text(shareView, "prior_share_note");
  view.currentNote = ca::text(shareView, "current_share_note");
  view.workings = QVariantList{working("prior", "prior_label", "prior_customer_sales", "company_prior_sales", "prior_share_pct"),
                                       working("current", "current_label", "current_customer_sales", "company_current_sales",
                                               "current_share_pct")};
  view.calculationInfo = info;
  view.workingsSummary = ca::text(report, "summary");
  view.sourceLabel = ca::text(shareView, "source_label");
  return view;
}

}  // namespace share_drill

VelmoraSalesShareDrillState::VelmoraSalesShareDrillState(QObject* parent) : QObject(parent) {
  // Gives the view its content before any page is set.
  view_ = share_drill::view(report_);
}

void VelmoraSalesShareDrillState::setPage(CustomerAnalysisPageState* page) {
  if (page == page_) return;
  // Drops the old page's link first, so its later changes no longer trigger a refresh here.
  QObject::disconnect(pageLink_);
  page_ = page;
  if (page_) pageLink_ = connect(page_, &CustomerAnalysisPageState::reportChanged, this, &VelmoraSalesShareDrillState::refresh);
  Q_EMIT pageSet();
  refresh();
}

void VelmoraSalesShareDrillState::refresh() {
  // Clearing the page therefore leaves the last report and view in place.
  if (!page_) return;
  const auto& byId = page_->reportsById();
  const auto it = byId.find(QStringLiteral("S5"));
  Json next = it == byId.end() ? Json::object() : it->second;
  const bool loading = page_->isLoading(QStringLiteral("S5"));
  // A rebuild with the same report and reading flag walks nothing again.
  if (next == report_ && loading == wasLoading_) {
    // The signal still goes out because errorText() reads the page directly and may differ
    // although the report and flag do not.
    Q_EMIT reportChanged();
    return;
  }
  report_ = std::move(next);
  // Stored along with the report, since the next refresh compares both before deciding to rebuild.
  wasLoading_ = loading;
  view_ = share_drill::view(report_);
  Q_EMIT reportChanged();
}

bool VelmoraSalesShareDrillState::busy() const { return page_ && page_->isLoading(QStringLiteral("S5")); }

QString VelmoraSalesShareDrillState::errorText() const {
  return page_ ? page_->errorOf(QStringLiteral("S5")).value_or(QString()) : QString();
}

void VelmoraSalesShareDrillState::setWorkingsOpen(bool open) {
  if (open == workingsOpen_) return;
  workingsOpen_ = open;
  Q_EMIT workingsChanged();
}

void VelmoraSalesShareDrillState::retry() {
  // Asks the page to retry its period; no report id is passed.
  if (page_) page_->retryPeriod();
}
