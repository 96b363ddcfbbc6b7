/*
 * Asks for a customer's latest sales bill by company, ledger and day, and hands the reply on only
 * after validate() has passed it. The check works inwards: page, question and echoed scope first,
 * then the available or unavailable state, then the bill's identity, then its figures. A failed
 * check throws FormatError, so a caller of load() gets either a checked reply or an exception.
 */
#include "final/sales_bill/latest_sales_bill_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "services/api/cloud_route.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <nlohmann/json.hpp>

using namespace item_answer;

namespace {
const QString kMismatch = QStringLiteral("Latest Sales bill reply does not match.");
const QString kUnavailable = QStringLiteral("Unavailable Sales bill is incomplete.");
const QString kIdentity = QStringLiteral("Latest Sales bill identity is incomplete.");
const QString kFoot = QStringLiteral("Latest Sales bill figures do not foot.");

// A JSON number exactly as its shortest text reads, so footing is the same on every machine.
LedgerMovementDecimal exact(const Json& v) {
  if (v.is_number_integer()) return LedgerMovementDecimal(std::int64_t(v.get<std::int64_t>()));
  return LedgerMovementDecimal(v.get<double>());
}
}  // namespace

Json LatestSalesBillApi::request(const LatestSalesBillScope& s) {
  return Json{{"companyGuid", json::toStd(s.companyGuid)},
              {"customerLedgerGuid", json::toStd(s.customerLedgerGuid)},
              {"asOnDate", json::toStd(s.asOnDate)}};
}

// The scope is taken by value, so the coroutine still has its own copy for validate() after the
// wait.
QCoro::Task<Json> LatestSalesBillApi::load(LatestSalesBillScope scope) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(QStringLiteral("getFinalLatestSalesBill"), request(scope));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Latest Sales bill reply is not an object."));
  validate(reply, scope);
  co_return reply;
}

void LatestSalesBillApi::validate(const Json& reply, const LatestSalesBillScope& s) {
  if (!reply.is_object()) throw FormatError(kMismatch);
  const QString state = valueAt(reply, "state");
  if (valueAt(reply, "page_id") != u"sales.latest_bill" || valueAt(reply, "question_id") != u"customer.last_sale" ||
      !echoes(reply, "company_guid", s.companyGuid) || !echoes(reply, "customer_ledger_guid", s.customerLedgerGuid) ||
      !echoes(reply, "as_on", s.asOnDate) || !json::oneOf(json::member(reply, "state"), {"available", "unavailable"}) ||
      !tagsHold(reply))
    throw FormatError(kMismatch);
  const Json& bill = json::member(reply, "bill");
  // An unavailable reply must carry a null bill and a reason that is not blank, since the screen
  // shows that reason as its note.
  if (state == u"unavailable") {
    if (!bill.is_null() || valueAt(reply, "reason").trimmed().isEmpty()) throw FormatError(kUnavailable);
    return;
  }
  if (!bill.is_object() || !echoes(bill, "company_guid", s.companyGuid) ||
      !echoes(bill, "ledger_guid", s.customerLedgerGuid) || valueAt(bill, "voucher_guid").isEmpty() ||
      valueAt(bill, "voucher_number").isEmpty() || !isRealYmd(valueAt(bill, "ymd")))
    throw FormatError(kIdentity);
  // These type checks come before the arithmetic and let the code below, and the screen's
  // acceptReply(), index the four figures directly.
  for (const char* k : {"invoice_value", "net_sales", "gst", "other_invoice_adjustments"})
    if (!isNumber(bill, k)) throw FormatError(kIdentity);
  const LedgerMovementDecimal diff = exact(bill["invoice_value"]) - exact(bill["net_sales"]) - exact(bill["gst"]) -
                                     exact(bill["other_invoice_adjustments"]);
  // Invoice 1180.00 against 1000.00 net and 180.00 GST gives 0 and passes; 1180.01 gives 0.01 and
  // throws. A gap of exactly 0.005 either way still passes.
  static const LedgerMovementDecimal half("0.005");
  if (diff > half || diff < -half) throw FormatError(kFoot);
}
