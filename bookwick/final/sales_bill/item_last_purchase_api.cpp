/*
 * Fetches an item's latest purchase bills and lets the reply out only after comparing it with the
 * question that was asked. load builds the request from the scope, awaits the call and runs
 * validate before returning, so its caller receives either a checked reply or an exception.
 */
#include "final/sales_bill/item_last_purchase_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

using namespace item_answer;

namespace {
const QString kLastPurchaseMismatch = QStringLiteral("Last purchase reply does not match.");
const QString kLastPurchaseBill = QStringLiteral("Last purchase bill is incomplete.");
const QString kLastPurchaseIncomplete = QStringLiteral("Last purchase is incomplete.");
}  // namespace

Json ItemLastPurchaseApi::request(const ItemLastPurchaseScope& s) {
  Json r{{"companyGuid", json::toStd(s.companyGuid)}, {"itemGuid", json::toStd(s.itemGuid)}, {"asOnDate", json::toStd(s.asOnDate)}};
  // With no supplier set the key is left out, not sent empty. supplierName stays out of the
  // request.
  if (s.supplierGuid) r["supplierGuid"] = json::toStd(*s.supplierGuid);
  return r;
}

QCoro::Task<Json> ItemLastPurchaseApi::load(ItemLastPurchaseScope scope) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(QStringLiteral("getFinalItemLastPurchase"), request(scope));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Last purchase reply is not an object."));
  validate(reply, scope);
  co_return reply;
}

void ItemLastPurchaseApi::validate(const Json& reply, const ItemLastPurchaseScope& s) {
  // The reply must repeat the scope it answers, so an answer for another item, day or supplier is
  // refused. The array tests also make the plain reply[list] lookups below valid.
  if (!reply.is_object() || valueAt(reply, "page_id") != u"purchase.item_last_purchase" ||
      valueAt(reply, "question_id") != u"item.last_purchase" || !echoes(reply, "company_guid", s.companyGuid) ||
      !echoes(reply, "item_guid", s.itemGuid) || !echoes(reply, "as_on", s.asOnDate) ||
      !echoes(reply, "supplier_guid", s.supplierGuid) ||
      !json::oneOf(json::member(reply, "data_state"), {"available", "zero"}) || !tagsHold(reply) ||
      !json::member(reply, "latest").is_array() || !json::member(reply, "previous").is_array())
    throw FormatError(kLastPurchaseMismatch);
  for (const char* list : {"latest", "previous"})
    for (const Json& row : reply[list]) {
      const QString date = valueAt(row, "date");
      // Like the sale's rows: a bill of another company is no bill of this answer.
      const Json& company = json::member(row, "company_guid");
      // Both dates are yyyyMMdd, so text order is day order: "20240402" > "20240401" refuses a
      // bill after the asked day. A null company_guid passes, a different one does not.
      if (!row.is_object() || valueAt(row, "voucher_guid").isEmpty() || !isRealYmd(date) || date > s.asOnDate ||
          !numberOrNone(row, "rate") || (!company.is_null() && !echoes(row, "company_guid", s.companyGuid)))
        throw FormatError(kLastPurchaseBill);
    }
  // One equality refuses both contradictions: "available" without bills (true == true) and "zero"
  // with bills (false == false).
  const bool available = valueAt(reply, "data_state") == u"available";
  // A "zero" answer that still names latest bills contradicts itself.
  if (available == reply["latest"].empty()) throw FormatError(kLastPurchaseIncomplete);
}
