/*
 * Asks for the payments due and lets the reply through only if it answers the very selection asked
 * for. The request and the later check read the same Request value, so what was sent and what is
 * compared cannot drift apart. The check runs from the outside in: the echoed selection, the
 * state, the sections, then the suppliers and their entries. The first mismatch throws, and the
 * caller then gets no part of the reply.
 */
#include "final/payables/payments_due_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_api.h"
#include "final/payables/payables_readers.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace payments_due {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

QString fieldText(const Json& map, const char* key) { return json::valueText(json::member(map, key)); }
bool amount(const Json& map, const char* key) { return payables_api::isAmount(json::find(map, key)); }
// Takes an integer, or a floating value without a fraction: 3 and 3.0 pass, 3.5 does not.
bool whole(const Json& v) { return v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) && std::floor(v.get<double>()) == v.get<double>()); }

}  // namespace

Json request(const Request& r) {
  Json body{{"company_guid", r.companyGuid.toStdString()}, {"as_on", r.asOn.toStdString()}};
  if (r.fromYmd) body["from_ymd"] = r.fromYmd->toStdString();
  if (r.toYmd) body["to_ymd"] = r.toYmd->toStdString();
  if (r.ledgerGuid) body["ledger_guid"] = r.ledgerGuid->toStdString();
  return body;
}

void check(const Json& reply, const Request& r) {
  const char* kMatch = "Payment dates do not match the selection.";
  const Json& sel = json::member(reply, "selections");
  // The ledger is compared through its own helper, which is given the optional as it stands, so a
  // request without a ledger is checked too.
  const bool ledgerOk = payables_readers::echoesLedger(sel, r.ledgerGuid);
  // The window's two dates must be strings even when none were asked for, because the page prints
  // the window from the reply. When they were asked for, they must also be equal.
  if (!json::textIs(reply, "question_id", kQuestionId) || !sel.is_object() || !json::textIs(sel, "company_guid", r.companyGuid) ||
      !json::textIs(sel, "as_on", r.asOn) || !ledgerOk || (r.fromYmd && !json::textIs(sel, "from_ymd", *r.fromYmd)) ||
      (r.toYmd && !json::textIs(sel, "to_ymd", *r.toYmd)) || !json::member(sel, "from_ymd").is_string() ||
      !json::member(sel, "to_ymd").is_string())
    fail(kMatch);
  if (!json::oneOf(json::member(reply, "state"), {"available", "partial", "zero", "unavailable"})) fail(kMatch);
  // An unavailable answer needs no sections, so it leaves before they are demanded.
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json& sections = json::member(reply, "sections");
  if (!sections.is_object()) fail("Payment sections are missing.");
  for (const char* key : kSections) {
    const Json& s = json::member(sections, key);
    if (!s.is_object() || !amount(s, "amount") || !amount(s, "recorded") || !amount(s, "estimated") || !whole(json::member(s, "count")) ||
        !json::member(s, "parties").is_array())
      fail("Payment amounts are incomplete.");
    std::set<QString> ids;  // an entry id may repeat across sections, not within one
    for (const Json& party : json::member(s, "parties")) {
      const QString partyLedger = party.is_object() ? fieldText(party, "ledger_guid") : QString();
      const Json& entries = json::member(party, "entries");
      const Json& count = json::member(party, "count");
      // The order matters: whole(count) must hold before count is read as a number. A supplier
      // saying 3 with two entries listed is refused.
      if (!party.is_object() || !json::textIs(party, "company_guid", r.companyGuid) || partyLedger.isEmpty() ||
          (r.ledgerGuid && partyLedger != *r.ledgerGuid) || !amount(party, "amount") || !entries.is_array() || !whole(count) ||
          count.get<double>() != double(entries.size()))
        fail("Supplier selection changed.");
      for (const Json& e : entries) {
        const QString id = e.is_object() ? fieldText(e, "entry_id") : QString();
        // The insert stands last, so an id is recorded once the other tests have passed; a second
        // insert of it in this section reports false and fails the entry.
        if (!e.is_object() || !json::textIs(e, "company_guid", r.companyGuid) || fieldText(e, "ledger_guid") != partyLedger ||
            !amount(e, "amount") || !json::member(e, "voucher_guid").is_string() || !json::member(e, "payment_date").is_string() ||
            !json::member(e, "estimated").is_boolean() || !json::member(e, "transfer").is_boolean() || id.isEmpty() ||
            !ids.insert(id).second)
          fail("Payment evidence is incomplete.");
      }
    }
  }
}

}  // namespace payments_due

QCoro::Task<Json> PaymentsDueApi::load(QString asOn, QString companyGuid, std::optional<QString> fromYmd,
                                       std::optional<QString> ledgerGuid, std::optional<QString> toYmd) const {
  // Filled by position, in the order the struct declares its fields. The last three share one
  // type, so a swapped pair would still compile.
  const payments_due::Request r{std::move(asOn), std::move(companyGuid), std::move(fromYmd), std::move(ledgerGuid), std::move(toYmd)};
  // The request stays in the coroutine's frame across the wait, so the check below compares with
  // exactly what was sent.
  Json reply = co_await orCloud(rpc_)->call(payments_due::kCallName, payments_due::request(r));
  payments_due::check(reply, r);
  co_return reply;
}
