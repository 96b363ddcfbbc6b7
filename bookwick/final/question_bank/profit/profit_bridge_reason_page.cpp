/*
 * Shows the effect of one profit reason from JSON handed over by the opener, without a call of its
 * own. open() keeps the shared reason and reply, fetch() wraps them in one object, and
 * acceptReply() checks that object and formats it into lines_. Going through the usual read steps
 * gives handed data the same failure and retry handling as a real reply.
 */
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
  // An entry that is missing or of another type comes out as a null pointer, which fetch() turns
  // into JSON null and acceptReply() then rejects.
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
  // Indexing a const Json with a key it lacks is undefined, so this relies on fetch() putting in
  // both keys even when a value is null.
  const Json& reason = read["reason"];
  const Json& reply = read["reply"];
  if (!reason.is_object() || !reply.is_object()) profit_family::fail("No reason to show");
  const QString head = json::textAt(reason, "head");
  if (head != u"sales_volume" && head != u"gross_margin") profit_family::fail("Not a bridge reason");
  // An absent date shows "—"; so does an absent earlier margin, before its "%".
  const auto day = [&](const char* k) { return member(reply, k).is_string() ? OnbFmt::date(json::textAt(reply, k)) : OnbFmt::kMissing; };
  const auto percent = [&](const char* k) {
    const Json& v = member(reason, k);
    return v.is_string() || v.is_number() ? json::valueText(v) : OnbFmt::kMissing;
  };
  const Json& effect = member(reason, "effect_on_net_profit");
  // The minus is taken off so that the digits are checked and formatted alone, then put back as
  // kMinus. "-12500.50" is checked as "12500.50" and shown with the sign in front; text that is
  // not a decimal shows the missing mark without a sign.
  QString exact = effect.is_number() ? json::textForm(effect) : json::textAt(reason, "effect_on_net_profit");
  const bool negative = exact.startsWith(u'-');
  if (negative) exact.remove(0, 1);
  const Json& info = member(member(reply, "field_info"), "bridge");
  const Json* sales = json::present(reason, "sales_change");
  // A null pointer here leaves the whole line empty, unlike the earlier margin, whose line is
  // shown even when the figure is absent.
  const Json* current = json::present(reason, "current_gross_margin_percent");
  // Assigned in one go after the checks above, so a rejected reason does not leave a half-filled
  // page. The label falls back to "label" when summary_label is not a string.
  lines_ = {
      .label = member(reason, "summary_label").is_string() ? json::textAt(reason, "summary_label")
                                                           : json::textAt(reason, "label"),
      .effect = profit_money::money(effect, true),
      .exact = profit_family::decimalText(Json(json::toStd(exact)))
                   ? (negative ? profit_money::kMinus : QString()) + OnbFmt::moneyText(exact)
                   : OnbFmt::kMissing,
      .salesChange =
          sales ? QStringLiteral("Change in sales and direct income: ") + profit_money::money(*sales, true) : QString(),
      .earlierMargin = QStringLiteral("Earlier gross margin: ") + percent("earlier_gross_margin_percent") + u'%',
      .currentMargin = current ? QStringLiteral("Main gross margin: ") + json::valueText(*current) + u'%' : QString(),
      .periods = QStringLiteral("Main: ") + day("from_date") + QStringLiteral(" – ") + day("to_date") + u'\n' +
                 QStringLiteral("Earlier: ") + day("previous_from_date") + QStringLiteral(" – ") +
                 day("previous_to_date"),
      .info = info.is_string() ? json::text(info) : QString()};
  emit linesChanged();
  return true;
}
