/*
 * Fetches an item's latest sales bills and checks the reply in two stages before handing it on.
 * load sends the scope and awaits the answer; validate then compares it with the question, tests
 * each row, and finally checks that the rows marked as latest agree with the reply's own count and
 * date. A reply that breaks a rule ends in an exception.
 */
#include "final/sales_bill/item_last_sale_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>
#include <vector>

using namespace item_answer;

namespace {
const QString kLastSaleMismatch = QStringLiteral("Latest item sale reply does not match.");
const QString kIncomplete = QStringLiteral("Latest item sale is incomplete.");
const QString kBill = QStringLiteral("Latest item sale bill is incomplete.");
const QString kLastSaleUnavailable = QStringLiteral("Unavailable item sale is incomplete.");
const QString kSelection = QStringLiteral("Latest item sale selection changed.");
}  // namespace

Json ItemLastSaleApi::request(const ItemLastSaleScope& s) {
  Json r{{"companyGuid", json::toStd(s.companyGuid)}, {"itemGuid", json::toStd(s.itemGuid)}, {"asOnDate", json::toStd(s.asOnDate)}};
  if (s.customerGuid) r["customerGuid"] = json::toStd(*s.customerGuid);
  return r;
}

QCoro::Task<Json> ItemLastSaleApi::load(ItemLastSaleScope scope) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(QStringLiteral("getFinalItemLastSale"), request(scope));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Latest item sale reply is not an object."));
  validate(reply, scope);
  co_return reply;
}

void ItemLastSaleApi::validate(const Json& reply, const ItemLastSaleScope& s) {
  if (!reply.is_object() || valueAt(reply, "page_id") != u"sales.item_last_sale" ||
      valueAt(reply, "question_id") != u"item.last_sale" || !echoes(reply, "company_guid", s.companyGuid) ||
      !echoes(reply, "item_guid", s.itemGuid) || !echoes(reply, "as_on", s.asOnDate) ||
      !echoes(reply, "customer_guid", s.customerGuid) ||
      !json::oneOf(json::member(reply, "state"), {"available", "unavailable"}) || !tagsHold(reply))
    throw FormatError(kLastSaleMismatch);
  const Json& sale = json::member(reply, "last_sale");
  // The whole-number test is what allows selected_bill_count to be read as an integer further
  // down.
  if (!sale.is_object() || !json::member(sale, "rows").is_array() || !isWhole(sale, "selected_bill_count") ||
      !json::member(sale, "hero").is_object())
    throw FormatError(kIncomplete);
  // Pointers into reply, valid because reply outlives this vector and is not changed.
  std::vector<const Json*> candidates;
  // All rows are tested, marked or not. A row may lack its rate in "value", but item_amount must
  // be a number, since the screen reads it without a further test.
  for (const Json& row : sale["rows"]) {
    const QString date = valueAt(row, "date");
    // A date the page opens a bill on must be a real day, not merely eight digits.
    if (!row.is_object() || !echoes(row, "company_guid", s.companyGuid) || valueAt(row, "voucher_guid").isEmpty() ||
        !isRealYmd(date) || date > s.asOnDate || !isNumber(row, "item_amount") || !numberOrNone(row, "value"))
      throw FormatError(kBill);
    // Only a real boolean true marks a latest bill; a text "true" or the number 1 does not.
    const Json& c = json::member(row, "latest_candidate");
    if (c.is_boolean() && c.get<bool>()) candidates.push_back(&row);
  }
  // An unavailable answer may still carry rows, but none marked as latest. Its reason can't be
  // blank because the screen shows it as the note. The selection rules below apply to available
  // answers only.
  if (valueAt(reply, "state") == u"unavailable") {
    if (!candidates.empty() || valueAt(reply, "reason").trimmed().isEmpty()) throw FormatError(kLastSaleUnavailable);
    return;
  }
  // Two marked rows need a count of 2; a count of 3 is refused, as is an available answer with no
  // marked row.
  if (candidates.empty() || sale["selected_bill_count"].get<std::int64_t>() != std::int64_t(candidates.size()))
    throw FormatError(kSelection);
  // The first marked row sets the day, which the stated latest date and the other marked rows must
  // match. Rows marked on both 20240401 and 20240331 are refused.
  const QString day = valueAt(*candidates.front(), "date");
  if (valueAt(sale, "latest_sale_date") != day || !json::member(sale, "latest_sale_date").is_string())
    throw FormatError(kSelection);
  for (const Json* c : candidates)
    if (valueAt(*c, "date") != day) throw FormatError(kSelection);
}
