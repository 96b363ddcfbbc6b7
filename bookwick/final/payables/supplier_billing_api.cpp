/*
 * Asks what suppliers billed in one period and lets a reply through just when it fits the
 * question. load fills one Request, request turns it into the call's body, and check measures the
 * reply against that same Request, so what was sent and what is compared cannot drift apart. A
 * mismatch leaves load as a FormatError, and the caller gets no part of the reply.
 */
#include "final/payables/supplier_billing_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_api.h"
#include "final/payables/payables_readers.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace supplier_billing {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Present, and not empty in its text form.
bool named(const Json& map, const char* key) {
  const Json* v = json::present(map, key);
  return v && !json::valueText(*v).isEmpty();
}

// True when a row belongs to the request: the right company, a ledger guid and, for a voucher, a
// voucher guid. With r.ledgerGuid set the row's ledger must equal it too; without one, rows of
// different suppliers pass.
bool holds(const Json& row, const Request& r, bool voucher) {
  if (!row.is_object() || !json::textIs(row, "company_guid", r.companyGuid) || !named(row, "ledger_guid")) return false;
  if (voucher && !named(row, "voucher_guid")) return false;
  return !r.ledgerGuid || json::valueText(json::member(row, "ledger_guid")) == *r.ledgerGuid;
}

}  // namespace

Json request(const Request& r) {
  Json body{{"company_guid", r.companyGuid.toStdString()}, {"from_ymd", r.fromYmd.toStdString()}, {"to_ymd", r.toYmd.toStdString()}};
  // With no supplier chosen the key is left out, not sent empty.
  if (r.ledgerGuid) body["ledger_guid"] = r.ledgerGuid->toStdString();
  return body;
}

// Identity and state come first, so a reply to another question fails before its totals are read.
// "partial" has to pass the same total and row checks as "available".
void check(const Json& reply, const Request& r) {
  const Json& sel = json::member(reply, "selections");
  const bool ledgerOk = payables_readers::echoesLedger(sel, r.ledgerGuid);
  if (!json::textIs(reply, "question_id", kQuestionId) || !sel.is_object() || !json::textIs(sel, "company_guid", r.companyGuid) ||
      !json::textIs(sel, "from_ymd", r.fromYmd) || !json::textIs(sel, "to_ymd", r.toYmd) || !ledgerOk ||
      !json::oneOf(json::member(reply, "state"), {"available", "partial", "unavailable"}))
    fail("Supplier billing reply does not match.");
  const bool unavailable = json::textIs(reply, "state", QStringLiteral("unavailable"));
  if (!unavailable) {
    const Json& summary = json::member(reply, "summary");
    if (!summary.is_object() || !json::member(reply, "supplier_rows").is_array() || !json::member(reply, "vouchers").is_array())
      fail("Incomplete supplier billing.");
    for (const char* key : {"billed_amount", "returns_amount", "net_billed_amount"})
      if (!payables_api::isAmount(json::find(summary, key))) fail("Missing billed amount.");
    for (const Json& row : json::member(reply, "supplier_rows"))
      if (!holds(row, r, false)) fail("Supplier identity changed.");
  }
  // An unavailable answer may leave its entries out, but one it names is still held to the request.
  const Json& vouchers = json::member(reply, "vouchers");
  // Null gets this far just for an unavailable reply, since the other states were already required
  // to hold an array.
  if (!vouchers.is_null() && !vouchers.is_array()) fail("Supplier bill identity changed.");
  if (vouchers.is_array())
    for (const Json& v : vouchers)
      if (!holds(v, r, true)) fail("Supplier bill identity changed.");
}

}  // namespace supplier_billing

QCoro::Task<Json> SupplierBillingApi::load(QString companyGuid, QString fromYmd, std::optional<QString> ledgerGuid, QString toYmd) const {
  // Request's fields stand in another order than load's parameters: toYmd comes before ledgerGuid
  // here.
  const supplier_billing::Request r{std::move(companyGuid), std::move(fromYmd), std::move(toYmd), std::move(ledgerGuid)};
  Json reply = co_await orCloud(rpc_)->call(supplier_billing::kCallName, supplier_billing::request(r));
  supplier_billing::check(reply, r);
  co_return reply;
}
