/*
 * Fetches what makes up one supplier's closing balance on a day and refuses a reply that does not
 * fit the question. load sends the body made by request and hands the reply to check with the same
 * Request. A failed check throws out of load, so a caller gets a checked reply or none.
 */
#include "final/payables/supplier_closing_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_api.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QSet>

namespace supplier_closing {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// A value as the request was written: text as itself, a number in its text form, absent as empty.
QString entryText(const Json& map, const char* key) { return json::valueText(json::member(map, key)); }

}  // namespace

Json request(const Request& r) {
  return Json{{"company_guid", r.companyGuid.toStdString()}, {"ledger_guid", r.ledgerGuid.toStdString()}, {"as_on", r.asOn.toStdString()}};
}

void check(const Json& reply, const Request& r) {
  if (!json::textIs(reply, "question_id", kQuestionId) || !json::textIs(reply, "company_guid", r.companyGuid) ||
      !json::textIs(reply, "ledger_guid", r.ledgerGuid) || !json::textIs(reply, "as_on", r.asOn) ||
      !json::member(reply, "sections").is_array() || !json::member(reply, "field_info").is_object() ||
      !json::member(reply, "tags").is_object())
    fail("Supplier closing reply does not match.");
  // A reply without a balance passes when its state is "unavailable" or "error" and it gives a
  // reason. Its amounts, bridge and entries are then not checked, so a reader has to look at the
  // state before using them.
  if (!json::textIs(reply, "state", QStringLiteral("available"))) {
    const bool named = json::oneOf(json::member(reply, "state"), {"unavailable", "error"});
    if (named && !json::valueText(json::member(reply, "reason")).isEmpty()) return;
    fail("Missing balance explanation.");
  }
  // A closing that is no finite number would show "—" as if it were sound.
  if (!payables_api::isAmount(json::find(reply, "closing_amount")) || !json::member(reply, "bridge").is_array() ||
      !json::member(reply, "matching_info").is_string())
    fail("Incomplete closing balance.");
  // Spans all the sections, so an entry listed under two of them is refused as well as one
  // repeated within a section.
  QSet<QString> seen;
  for (const Json& section : json::member(reply, "sections")) {
    const Json& entries = json::member(section, "entries");
    // The count must agree with the entries sent, so a list cut short is noticed: 3 or 3.0 fits
    // three entries, 2 does not.
    const Json& count = json::member(section, "count");
    if (!section.is_object() || !entries.is_array() || !count.is_number() ||
        count.get<double>() != double(entries.size()))
      fail("Incomplete balance section.");
    for (const Json& entry : entries) {
      // An entry that is no object gets an empty key here and is refused just below.
      const QString key = entry.is_object() ? entryText(entry, "invoice_key") : QString();
      if (!entry.is_object() || entryText(entry, "company_guid") != r.companyGuid || entryText(entry, "ledger_guid") != r.ledgerGuid ||
          key.isEmpty() || seen.contains(key))
        fail("Balance entry identity changed.");
      seen.insert(key);
      // One amount that fails refuses the whole reply, not just its entry.
      for (const char* amount : {"original_principal", "later_debit_additions", "settled_or_adjusted_total", "remaining_principal"})
        if (!payables_api::isAmount(json::find(entry, amount))) fail("Missing entry amount.");
    }
  }
}

}  // namespace supplier_closing

QCoro::Task<Json> SupplierClosingApi::load(QString companyGuid, QString ledgerGuid, QString asOn) const {
  const supplier_closing::Request r{std::move(companyGuid), std::move(ledgerGuid), std::move(asOn)};
  Json reply = co_await orCloud(rpc_)->call(supplier_closing::kCallName, supplier_closing::request(r));
  supplier_closing::check(reply, r);
  co_return reply;
}
