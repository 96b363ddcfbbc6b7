/*
 * Sends one item's scope to "getFinalItemSalesSummary" and lets a reply through only when it
 * answers that same question. load() builds the body with request(), awaits the call, then runs
 * validate(), which throws a FormatError on a mismatch. Whoever awaits load() can therefore index
 * the checked parts directly.
 */
#include "final/sales_bill/item_sales_summary_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

using namespace item_answer;

Json ItemSalesSummaryApi::request(const ItemSalesSummaryScope& s) {
  return Json{{"companyGuid", json::toStd(s.companyGuid)},
              {"itemGuid", json::toStd(s.itemGuid)},
              {"fromDate", json::toStd(s.fromDate)},
              {"toDate", json::toStd(s.toDate)}};
}

// Takes the scope by value because the reply is compared with it after the await, when the
// caller's own object may have changed or gone.
QCoro::Task<Json> ItemSalesSummaryApi::load(ItemSalesSummaryScope scope) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(QStringLiteral("getFinalItemSalesSummary"), request(scope));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Item sales reply is not an object."));
  validate(reply, scope);
  co_return reply;
}

void ItemSalesSummaryApi::validate(const Json& reply, const ItemSalesSummaryScope& s) {
  if (!reply.is_object() || valueAt(reply, "page_id") != u"sales.item_sales_summary" ||
      valueAt(reply, "question_id") != u"item.sales_summary" || !echoes(reply, "company_guid", s.companyGuid) ||
      !echoes(reply, "item_guid", s.itemGuid) || !echoes(reply, "from_date", s.fromDate) ||
      !echoes(reply, "to_date", s.toDate) || !json::oneOf(json::member(reply, "data_state"), {"available", "zero"}) ||
      !json::member(reply, "tags").is_object())
    throw FormatError(QStringLiteral("Item sales reply does not match."));
  // A zero reply passes without a summary or lists, so readers must look at data_state before
  // indexing those.
  if (valueAt(reply, "data_state") == u"zero") return;
  if (!json::member(reply, "summary").is_object() || !json::member(reply, "months").is_array() ||
      !json::member(reply, "customers").is_array() || !json::member(reply, "return_parties").is_array())
    throw FormatError(QStringLiteral("Item sales reply is incomplete."));
}
