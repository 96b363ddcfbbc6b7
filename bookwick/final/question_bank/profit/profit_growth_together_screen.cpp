#include "final/question_bank/profit/profit_growth_together_screen.h"

#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "final/question_bank/question_api/profit_comparison_api.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/question_bank_screen_ids.h"

#include <QVariant>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;

namespace growth_together {

namespace {
// The value's decimal text (a number in its text form), trimmed.
QString decimalOf(const Json& v) { return v.is_number() || v.is_string() ? json::valueText(v).trimmed() : QString(); }
std::optional<double> numberOf(const Json& v) {
  if (!profit_family::decimalText(Json(json::toStd(decimalOf(v))))) return std::nullopt;
  bool ok = false;
  const double d = decimalOf(v).toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
}  // namespace

QString pct(const Json& margin) {
  if (margin.is_null()) return QStringLiteral("Unavailable");
  return json::valueText(margin) + u'%';
}

Delta delta(const Json& value, const QString& unit, const QString& unavailable) {
  const std::optional<int> sign = profit_money::signOf(value);
  if (!sign || !numberOf(value)) return {unavailable, Muted};
  QString digits = decimalOf(value);
  if (digits.startsWith(u'-')) digits.remove(0, 1);
  const double n = *numberOf(value);
  if (n == 0) return {digits + unit, Muted};
  return {(n < 0 ? QStringLiteral("▼ ") : QStringLiteral("▲ ")) + digits + unit, n < 0 ? Fall : Rise};
}

QString exact(const Json& value) {
  QString t = decimalOf(value);
  const bool negative = t.startsWith(u'-');
  if (negative) t.remove(0, 1);
  return (negative ? profit_money::kMinus : QString()) + OnbFmt::moneyText(t);
}

QString compact(const Json& value, OnbUnit unit) {
  const std::optional<double> n = numberOf(value);
  if (!n) return OnbFmt::kMissing;
  if (std::fabs(*n) < 1000) return exact(value);
  return (*n < 0 ? profit_money::kMinus : QString()) + OnbFmt::inUnit(std::fabs(*n), unit);
}

OnbUnit unitOf(std::initializer_list<const Json*> values) {
  std::vector<double> v;
  for (const Json* j : values)
    if (const std::optional<double> n = numberOf(*j)) v.push_back(*n);
  if (v.empty()) return OnbUnit::rupee;
  double sum = 0;
  for (double d : v) sum += std::fabs(d);
  const double mean = sum / double(v.size());
  return mean >= 1e7 ? OnbUnit::crore : mean >= 1e5 ? OnbUnit::lakh : OnbUnit::rupee;
}

}  // namespace growth_together

ProfitGrowthTogetherState::ProfitGrowthTogetherState(QObject* parent)
    : ProfitPeriodsState(parent),
      metrics_(new KeyedListModel<GrowthMetric>(
          {{"key", &GrowthMetric::key},
           {"label", &GrowthMetric::label},
           {"earlier", &GrowthMetric::earlier},
           {"main", &GrowthMetric::main},
           {"delta", &GrowthMetric::delta},
           {"deltaTone", &GrowthMetric::deltaTone},
           {"reason", &GrowthMetric::reason},
           {"change", &GrowthMetric::change}},
          [](const GrowthMetric& m) { return m.key; }, this)),
      chartRows_(new KeyedListModel<GrowthChartRow>(
          {{"head", &GrowthChartRow::head}, {"label", &GrowthChartRow::label}, {"bars", &GrowthChartRow::bars}},
          [](const GrowthChartRow& r) { return r.head; }, this)) {
  setLogPrefix(QStringLiteral("[PROFIT GROWTH TOGETHER] "));
}

void ProfitGrowthTogetherState::statusSettled() {
  // A failure drops the held reply; a read in flight keeps it out of sight only.
  if (status() == Status::Failed && reply_) {
    reply_.reset();
    build();
  }
  emit frameChanged();
}

void ProfitGrowthTogetherState::open(profit_inputs::Inputs in) {
  if (opened_ && in.companyGuid == in_.companyGuid && in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd) return;
  opened_ = true;
  in_ = std::move(in);
  startPeriods(in_.previousFromYmd, in_.previousToYmd);
  emit frameChanged();
  retry();
}

bool ProfitGrowthTogetherState::available() const {
  return replyAvailable();
}

QString ProfitGrowthTogetherState::unavailableText() const {
  return reasonOr(QStringLiteral("Sales and profit cannot be compared for these periods."));
}

QCoro::Task<Json> ProfitGrowthTogetherState::fetch() {
  emit frameChanged();
  const ProfitComparisonApi api(in_.route);
  const FinalDateSelection main = main_;
  auto reading = readToBooksEnd(main, comparison_, [&api, this](QString from, QString to, auto earlierFrom, auto earlierTo) {
    return api.compare(in_.companyGuid, std::move(from), std::move(to), std::move(earlierFrom), std::move(earlierTo));
  });
  Json read = co_await std::move(reading);
  // The days the answers must be for: the main period as read.
  read["from"] = json::toStd(main.fromYmd);
  read["to"] = read.contains("books_end") ? read["books_end"] : Json(json::toStd(main.toYmd));
  co_return read;
}

bool ProfitGrowthTogetherState::acceptReply(const Json& read) {
  const Json& reply = read["reply"];
  takeBooksEnd(read, main_.fromYmd);
  if (comparison_ && (json::textAt(reply, "previous_from_date") != comparison_->fromYmd ||
                      json::textAt(reply, "previous_to_date") != comparison_->toYmd))
    profit_family::fail("Comparison scope differs");
  if (member(reply, "state") == "available") {
    const auto answers = [&](const char* key, const Json& from, const Json& to) {
      const Json& a = member(reply, key);
      return a.is_object() && json::textIs(a, "company_guid", in_.companyGuid) && member(a, "from_date") == from && member(a, "to_date") == to;
    };
    if (!answers("current_answer", read["from"], read["to"]) ||
        !answers("previous_answer", member(reply, "previous_from_date"), member(reply, "previous_to_date")))
      profit_family::fail("Profit scope differs");
    if (!member(reply, "growth_together").is_object()) profit_family::fail("Growth answer missing");
  }
  reply_ = reply;
  takeComparison(reply);
  build();
  emit frameChanged();
  return true;
}

void ProfitGrowthTogetherState::build() {
  using namespace growth_together;
  answer_ = {};
  chart_ = {};
  basis_.clear();
  notes_.clear();
  std::vector<GrowthMetric> metrics;
  std::vector<GrowthChartRow> chart;
  if (reply_ && member(*reply_, "state") == "available") {
    const Json& r = *reply_;
    const Json& g = member(r, "growth_together");
    const Delta margin = delta(member(g, "margin_change_points"), QStringLiteral(" percentage points"), QStringLiteral("Margin change unavailable"));
    answer_ = {.headline = json::textAt(g, "headline"),
               .margins = pct(member(g, "previous_margin")) + QStringLiteral(" → ") + pct(member(g, "current_margin")),
               .marginDelta = margin.text,
               .marginTone = int(margin.tone),
               .marginNote = member(g, "margin_change_points").is_null()
                                 ? QStringLiteral("Margin needs positive sales and direct income in both periods.")
                                 : QString()};
    for (const char* key : {"sales", "net_profit"}) {
      const Json& line = member(g, key);
      if (!line.is_object()) continue;
      const OnbUnit unit = unitOf({&member(line, "previous"), &member(line, "current")});
      const Delta d = delta(member(line, "growth_percent"));
      const Json& reason = member(line, "growth_reason");
      metrics.push_back({QStringLiteral("growth-together-") + json::valueText(member(line, "head")), json::textAt(line, "label"),
                         compact(member(line, "previous"), unit), compact(member(line, "current"), unit), d.text,
                         reason.is_string() ? json::text(reason) : QString(), compact(member(line, "change"), unitOf({&member(line, "change")})),
                         int(d.tone)});
    }
    const Json& c = member(g, "chart");
    for (const Json& row : member(c, "rows")) {
      if (!row.is_object()) continue;
      const QString head = json::valueText(member(row, "head"));
      const auto bar = [&](const char* name, const char* index, const char* fraction, bool main) {
        bool ok = false;
        const double f = json::valueText(member(row, fraction)).toDouble(&ok);
        return QVariantMap{{QStringLiteral("key"), QStringLiteral("growth-index-") + head + u'-' + QString::fromLatin1(name)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("index"), json::valueText(member(row, index))},
                           {QStringLiteral("fraction"), ok && std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0},
                           {QStringLiteral("main"), main}};
      };
      chart.push_back({head, json::textAt(row, "label"),
                       QVariantList{bar("Earlier", "previous_index", "previous_fraction", false),
                                    bar("Main", "current_index", "current_fraction", true)}});
    }
    const bool chartAvailable = member(c, "state") == "available";
    chart_ = {.basis = json::textAt(c, "basis"),
              .available = chartAvailable,
              .reasonShown = !chartAvailable,
              .reason = json::textAt(c, "reason")};
    if (!chartAvailable) chart.clear();
    basis_ = json::textAt(g, "basis");
    notes_ << periodNotes(r);
  }
  metrics_->setRows(std::move(metrics));
  chartRows_->setRows(std::move(chart));
  emit answerChanged();
}

void ProfitGrowthTogetherState::openAnalysis() {
  profit_inputs::Inputs in = in_;
  in.fromYmd = main_.fromYmd;
  in.toYmd = main_.toYmd;
  in.previousFromYmd = comparison_ ? comparison_->fromYmd : QString();
  in.previousToYmd = comparison_ ? comparison_->toYmd : QString();
  services_->open(ScreenIds::profitComparison, profit_inputs::properties(in));
}

