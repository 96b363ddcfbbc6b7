#include "final/question_bank/profit/profit_bridge_reason_page.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_money.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

using json::member;

ProfitBridgeReasonState::ProfitBridgeReasonState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[PROFIT EFFECT] "));
}

void ProfitBridgeReasonState::open(const QVariantMap& p) {
  setShown(true);
  reason_ = p.value(QStringLiteral("reason")).value<std::shared_ptr<const Json>>();
  reply_ = p.value(QStringLiteral("reply")).value<std::shared_ptr<const Json>>();
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  opened_ = true;
  emit linesChanged();
  retry();
}

QCoro::Task<Json> ProfitBridgeReasonState::fetch() {
  co_return Json{{"reason", reason_ ? *reason_ : Json()}, {"reply", reply_ ? *reply_ : Json()}};
}

bool ProfitBridgeReasonState::acceptReply(const Json& read) {
  const Json& reason = read["reason"];
  const Json& reply = read["reply"];
  if (!reason.is_object() || !reply.is_object()) profit_family::fail("No reason to show");
  const QString head = json::textAt(reason, "head");
  if (head != u"sales_volume" && head != u"gross_margin") profit_family::fail("Not a bridge reason");
  for (const char* k : {"from_date", "to_date", "previous_from_date", "previous_to_date"})
    if (!member(reply, k).is_string()) profit_family::fail("Periods missing");
  const auto percent = [&](const char* k) {
    const Json& v = member(reason, k);
    return v.is_string() || v.is_number() ? json::valueText(v) + QLatin1Char('%') : QStringLiteral("—");
  };
  const auto ymd = [&](const char* k) { return std::optional<QString>(json::textAt(reply, k)); };
  const Json& info = member(member(reply, "field_info"), "bridge");
  lines_ = {{QStringLiteral("label"), member(reason, "summary_label").is_string() ? json::textAt(reason, "summary_label")
                                                                                  : json::textAt(reason, "label")},
            {QStringLiteral("effect"), profit_money::money(member(reason, "effect_on_net_profit"), true)},
            {QStringLiteral("salesChange"), profit_money::money(member(reason, "sales_change"), true)},
            {QStringLiteral("earlierMargin"), percent("earlier_gross_margin_percent")},
            {QStringLiteral("currentMargin"), percent("current_gross_margin_percent")},
            {QStringLiteral("mainPeriod"), OnbFmt::window(ymd("from_date"), ymd("to_date"))},
            {QStringLiteral("earlierPeriod"), OnbFmt::window(ymd("previous_from_date"), ymd("previous_to_date"))},
            {QStringLiteral("info"), info.is_string() ? json::text(info) : QString()}};
  emit linesChanged();
  return true;
}
