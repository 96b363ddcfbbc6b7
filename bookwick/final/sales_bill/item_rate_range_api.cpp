/*
 * Reads the rates of one item between two days and lets a reply through only after a strict check.
 * Loading picks the buying or selling call, sends the scope as four strings and hands the reply to
 * the check, which throws FormatError at the first thing that does not fit. The screen can
 * therefore read units, rows and dates without testing their shape again.
 */
#include "final/sales_bill/item_rate_range_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

using namespace item_answer;

namespace {
const QString kRateRangeMismatch = QStringLiteral("Item rate reply does not match.");
const QString kRateRangeIncomplete = QStringLiteral("Item rate reply is incomplete.");
const QString kRateRangeBill = QStringLiteral("Item rate bill is incomplete.");

// A bill row a tap opens or the chart places: a voucher, a numeric rate and amount, and a real day inside
// the dates (a text that merely sorts between them, such as 2024999, is no day).
bool rowFits(const Json& row, const ItemRateRangeScope& s) {
  if (!row.is_object() || valueAt(row, "voucher_guid").isEmpty() || !isNumber(row, "rate") || !isNumber(row, "amount"))
    return false;
  const QString date = valueAt(row, "date");
  // Plain text comparison follows calendar order for yyyyMMdd, and both end days count: 20240401
  // fits a range that starts on 20240401.
  return isRealYmd(date) && date >= s.fromDate && date <= s.toDate;
}

bool rowsFit(const Json* rows, const ItemRateRangeScope& s) {
  // A missing or null list passes, since the lists beside a unit's main rows are optional;
  // validate demands the main one itself.
  if (!rows || rows->is_null()) return true;
  if (!rows->is_array()) return false;
  for (const Json& r : *rows)
    if (!rowFits(r, s)) return false;
  return true;
}
}  // namespace

QString ItemRateRangeApi::callName(bool buying) {
  return buying ? QStringLiteral("getFinalItemPurchaseRange") : QStringLiteral("getFinalItemRateRange");
}

Json ItemRateRangeApi::request(const ItemRateRangeScope& s) {
  return Json{{"companyGuid", json::toStd(s.companyGuid)},
              {"itemGuid", json::toStd(s.itemGuid)},
              {"fromDate", json::toStd(s.fromDate)},
              {"toDate", json::toStd(s.toDate)}};
}

QCoro::Task<Json> ItemRateRangeApi::load(ItemRateRangeScope scope) const {
  const CallRoutePtr call = orCloud(call_);
  // Copied before the wait, as the route is, so nothing after co_await reads this object.
  const bool buying = buying_;
  auto job = call->call(callName(buying), request(scope));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Item rate reply is not an object."));
  validate(reply, scope, buying);
  co_return reply;
}

void ItemRateRangeApi::validate(const Json& reply, const ItemRateRangeScope& s, bool buying) {
  const char* pageId = buying ? "purchase.item_rate_range" : "sales.item_rate_range";
  const char* questionId = buying ? "purchase.item_rate_range" : "item.rate_range";
  // The reply must name the same company, item and dates as the request, so an answer to another
  // question is refused. The left_out block is demanded for selling only.
  if (!reply.is_object() || !json::textIs(reply, "page_id", QString::fromLatin1(pageId)) ||
      !json::textIs(reply, "question_id", QString::fromLatin1(questionId)) || !echoes(reply, "company_guid", s.companyGuid) ||
      !echoes(reply, "item_guid", s.itemGuid) || !echoes(reply, "from_date", s.fromDate) ||
      !echoes(reply, "to_date", s.toDate) ||
      !json::oneOf(json::member(reply, "data_state"), {"available", "unavailable", "zero"}) || !tagsHold(reply) ||
      !json::member(reply, "units").is_array() || (!buying && !json::member(reply, "left_out").is_object()))
    throw FormatError(kRateRangeMismatch);
  // Every unit's shape is checked first, because the next loop indexes "rows" on a const value,
  // which needs the key to exist.
  for (const Json& unit : reply["units"])
    if (!unit.is_object() || !json::member(unit, "rows").is_array()) throw FormatError(kRateRangeIncomplete);
  for (const Json& unit : reply["units"]) {
    if (!rowsFit(&unit["rows"], s)) throw FormatError(kRateRangeBill);
    // The rows behind highest, lowest and the off-rate lists open bills too.
    for (const char* block : {"highest", "lowest"}) {
      const Json& b = json::member(unit, block);
      if (b.is_object() && !rowsFit(json::find(b, "rows"), s)) throw FormatError(kRateRangeBill);
    }
    for (const char* list : {"other_rate_rows", "unusual_rows"})
      if (!rowsFit(json::find(unit, list), s)) throw FormatError(kRateRangeBill);
  }
  // A zero reply needs a reason too, not just an unavailable one.
  if (valueAt(reply, "data_state") != u"available" && valueAt(reply, "reason").trimmed().isEmpty())
    throw FormatError(QStringLiteral("Item rate state has no reason."));
}
