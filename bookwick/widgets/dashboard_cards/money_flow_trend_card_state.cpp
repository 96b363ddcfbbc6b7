/*
 * Loads one period's monthly money in and out and turns the answer into chart series and card
 * texts. setInputs stores the request and starts a load through retry; fetch sends it, and
 * acceptReply parses the answer against the same inputs and decides whether there is enough to
 * chart. The text methods then read data_ together with the status, so they hold no copies that
 * could go stale.
 */
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"

#include "core/errors.h"
#include "services/api/cloud_route.h"
#include "services/api/user_messages.h"
#include "utils/amount_formatter.h"
#include "utils/chart_period_helper.h"
#include "kits/dashboard_cards/dash_card_shell.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace money_flow_trend_card_state {

const Json& flowMember(const Json& obj, const char* key) {
  // Static because the function returns a reference: a missing key or a non-object needs a null
  // value that outlives the call. Lookups can therefore be chained without checks in between.
  static const Json null;
  if (!obj.is_object()) return null;
  const auto it = obj.find(key);
  return it == obj.end() ? null : *it;
}
bool flowTextIs(const Json& obj, const char* key, const QString& expected) {
  const Json& v = flowMember(obj, key);
  return v.is_string() && json::toQString(v.get_ref<const std::string&>()) == expected;
}
std::optional<double> flowDecimal(const Json& v) {
  std::optional<double> n;
  if (v.is_number()) n = v.get<double>();
  if (v.is_string()) {
    bool ok = false;
    const double d = json::toQString(v.get_ref<const std::string&>()).trimmed().toDouble(&ok);
    if (ok) n = d;
  }
  if (n && !std::isfinite(*n)) n.reset();
  return n;
}

}  // namespace money_flow_trend_card_state

using namespace money_flow_trend_card_state;

MoneyFlowMonths moneyFlowMonths(const Json& reply, const QString& companyGuid, const QString& fromDate,
                                const QString& toDate) {
  const Json& s = flowMember(reply, "selections");
  // The answer must repeat the report, company and both dates of the request before any figure is
  // read, so figures for another selection cannot reach the chart.
  if (!flowTextIs(reply, "question_id", QStringLiteral("cash_bank.period_summary.v1")) || !s.is_object() ||
      !flowTextIs(s, "company_guid", companyGuid) || !flowTextIs(s, "from_date", fromDate) || !flowTextIs(s, "to_date", toDate) ||
      !flowMember(reply, "months").is_array())
    throw FormatError(QStringLiteral("Money summary changed its scope"));
  MoneyFlowMonths m;
  for (const Json& row : flowMember(reply, "months")) {
    // Months that are not available, or are marked as without movement, are left out before their
    // amounts are read. Missing amounts there do not throw, while in a kept month they refuse the
    // whole answer.
    if (!row.is_object() || !flowTextIs(row, "state", QStringLiteral("available"))) continue;
    const Json& still = flowMember(row, "no_movement");
    if (still.is_boolean() && still.get<bool>()) continue;
    const std::optional<double> in = flowDecimal(flowMember(row, "money_in")), out = flowDecimal(flowMember(row, "money_out"));
    if (!in || !out) throw FormatError(QStringLiteral("Unreadable money flow"));
    const Json& label = flowMember(row, "month");
    m.months << (label.is_string() ? json::toQString(label.get_ref<const std::string&>())
                                   : (label.is_null() ? QString() : json::toQString(label.dump())));
    // All three lists grow together, and only after both amounts were read, so one index means the
    // same month in each.
    m.moneyIn << *in;
    m.moneyOut << *out;
  }
  if (!flowTextIs(reply, "state", QStringLiteral("available"))) {
    const Json& reason = flowMember(reply, "reason");
    m.unavailable = reason.is_null() ? QStringLiteral("Money in and out is unavailable for these dates.")
                                     : (reason.is_string() ? json::toQString(reason.get_ref<const std::string&>())
                                                           : json::toQString(reason.dump()));
  }
  // An unreadable net does not fail the load; it stays empty and the badge says "NA".
  m.net = flowDecimal(flowMember(reply, "net"));
  return m;
}

MoneyFlowTrendCardState::MoneyFlowTrendCardState(QObject* parent)
    : DashboardCardState(parent, QStringLiteral("[MONEY FLOW] "), QStringLiteral("load your money flow")) {}

void MoneyFlowTrendCardState::setInputs(const QString& companyGuid, const QString& fromDate, const QString& toDate,
                                        int refreshTick) {
  // hasInputs_ lets the first call through even when its values equal the defaults, such as empty
  // texts and tick 0.
  if (hasInputs_ && companyGuid == companyGuid_ && fromDate == fromDate_ && toDate == toDate_ && refreshTick == refreshTick_)
    return;
  hasInputs_ = true;
  companyGuid_ = companyGuid;
  fromDate_ = fromDate;
  toDate_ = toDate;
  refreshTick_ = refreshTick;
  retry();
}

QCoro::Task<Json> MoneyFlowTrendCardState::fetch() {
  Json args{{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", json::toStd(companyGuid_)},
            {"from_date", json::toStd(fromDate_)}, {"to_date", json::toStd(toDate_)}, {"money_scope", "all"}};
  const CallRoutePtr route = orCloud(rpc_);
  co_return co_await route->call(QStringLiteral("getFinalBusinessQuestion"), std::move(args));
}

bool MoneyFlowTrendCardState::acceptReply(const Json& reply) {
  // A throw leaves data_ as it was, because the assignment happens only after parsing has
  // finished.
  data_ = moneyFlowMonths(reply, companyGuid_, fromDate_, toDate_);
  // Only kept months count: three rows with one unavailable and one without movement leave a
  // single month, which is not charted.
  return !data_.unavailable && moved() && data_.months.size() >= 2;
}

bool MoneyFlowTrendCardState::moved() const {
  bool moved = false;
  for (int i = 0; i < data_.moneyIn.size(); ++i)
    moved = moved || std::abs(data_.moneyIn[i]) > 0.01 || std::abs(data_.moneyOut[i]) > 0.01;
  return moved;
}

QString MoneyFlowTrendCardState::message() const {
  if (status() == Status::Failed) return errorText();
  if (status() != Status::Empty) return {};
  // The order matters: an unavailable answer may also have no months, and its own reason must win.
  // Once movement is confirmed at least one month exists, so the last text can name the first.
  if (data_.unavailable) return *data_.unavailable;
  if (!moved()) return QStringLiteral("No money came in or went out in this window to chart.");
  return QStringLiteral("Only ") + formatChartLabel(data_.months.value(0)) +
         QStringLiteral(" has any money moving in this window — a trend needs two months.");
}

QString MoneyFlowTrendCardState::badge() const {
  if (status() != Status::Loaded) return {};
  if (!data_.net) return QStringLiteral("NA");
  // The word carries the sign and the amount is shown without it: a net of -1200 reads "Short"
  // with 1200 formatted. Zero counts as "Kept", matching the good tone in badgeTone.
  return (*data_.net >= 0 ? QStringLiteral("Kept ") : QStringLiteral("Short ")) + AmountFormatter::currencyShort(std::abs(*data_.net));
}

int MoneyFlowTrendCardState::badgeTone() const {
  if (status() != Status::Loaded || !data_.net) return int(DashTone::neutral);
  return int(*data_.net >= 0 ? DashTone::good : DashTone::bad);
}

QString MoneyFlowTrendCardState::caption() const {
  if (status() != Status::Loaded) return {};
  return QStringLiteral("cash, bank & OD · own transfers apart · ") + dashDate(fromDate_) + QStringLiteral(" to ") + dashDate(toDate_);
}
