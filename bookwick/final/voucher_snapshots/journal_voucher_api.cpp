/*
 * Fetches one Journal voucher snapshot and refuses a reply that does not hold together. load sends
 * the call and passes the reply through validate before handing it on, so a caller of load gets
 * only a checked reply. validate works from the outside in: selection, required texts, line lists,
 * counts, copies of ledger lines, the split into sides, then the totals.
 */
#include "final/voucher_snapshots/journal_voucher_api.h"

#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <nlohmann/json.hpp>

#include <QSet>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

QCoro::Task<Json> JournalVoucherApi::load(JournalVoucherScope scope) const {
  auto job = callSnapshot(call_, kCallName, scope.companyGuid, scope.voucherGuid);
  Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

void JournalVoucherApi::money(const Json& value) { voucher_snapshot::money(value, u"Invalid exact journal amount."_s); }

void JournalVoucherApi::validate(const Json& reply, const JournalVoucherScope& scope) {
  // A true result ends the check here with success, so nothing below is required of such a reply.
  if (checkCommon(reply, scope.companyGuid, scope.voucherGuid,
                  {kPageId, u"Journal"_s, u"Journal voucher selection changed."_s, u"Journal voucher is incomplete."_s}))
    return;
  for (const char* key : {"title", "pattern", "cash_note", "entry_info", "bill_info", "note", "about_amount"})
    if (!isText(reply, key)) refuse(u"Journal explanation missing."_s);
  const LineCheck lines{u"Journal lines missing."_s, u"Journal line identity changed."_s,
                        u"Invalid exact journal amount."_s};
  const Json& ledger = checkLines(reply, "ledger", scope.companyGuid, scope.voucherGuid, lines);
  const Json& debits = checkLines(reply, "debits", scope.companyGuid, scope.voucherGuid, lines);
  const Json& credits = checkLines(reply, "credits", scope.companyGuid, scope.voucherGuid, lines);
  const Json& others = checkLines(reply, "other_entries", scope.companyGuid, scope.voucherGuid, lines);
  const Json& bills = checkLines(reply, "bills", scope.companyGuid, scope.voucherGuid, lines);
  if (!countIs(reply, "debit_count", debits.size()) || !countIs(reply, "credit_count", credits.size()) ||
      !countIs(reply, "other_count", others.size()) || !countIs(reply, "bill_count", bills.size()))
    refuse(u"Incomplete journal rows."_s);
  if (!copiesLedger(ledger, debits, false) || !copiesLedger(ledger, credits, false) ||
      !copiesLedger(ledger, others, false))
    refuse(u"Journal evidence changed."_s);
  // Shared by the three side calls below, so an id may occur once across debits, credits and other
  // entries, and a repeat within one list is refused too.
  QSet<QString> seen;
  const auto side = [&](const Json& list, std::initializer_list<const char*> allowed) {
    for (const Json& row : list) {
      const QString id = idOf(row);
      if (seen.contains(id)) refuse(u"Journal entry sides changed."_s);
      seen.insert(id);
      const Json& s = member(row, "side");
      bool ok = false;
      for (const char* a : allowed) ok = ok || s == a;
      if (!ok) refuse(u"Journal entry sides changed."_s);
    }
  };
  side(debits, {"Debit"});
  side(credits, {"Credit"});
  side(others, {"Zero", "Not recorded"});
  // Ids cannot repeat by now, so the sizes compare directly: three ledger lines against one debit
  // and one credit give 2, not 3, and are refused.
  if (seen.size() != qsizetype(ledger.size())) refuse(u"Journal entries missing."_s);
  money(member(reply, "debit_total"));
  money(member(reply, "credit_total"));
  money(member(reply, "voucher_foot"));
}
