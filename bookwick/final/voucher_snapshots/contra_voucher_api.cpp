/*
 * Calls for one contra voucher and checks that the reply agrees with itself before it is returned.
 * The load passes each reply through validate, which compares the accounts, the ledger lines and
 * the bills with their counts and with the claim that a transfer was established. The first failed
 * test throws.
 */
#include "final/voucher_snapshots/contra_voucher_api.h"

#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <nlohmann/json.hpp>

#include <QSet>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

QCoro::Task<Json> ContraVoucherApi::load(ContraVoucherScope scope) const {
  auto job = callSnapshot(call_, kCallName, scope.companyGuid, scope.voucherGuid);
  Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

void ContraVoucherApi::money(const Json& value) { voucher_snapshot::money(value, u"Invalid exact contra amount."_s); }

void ContraVoucherApi::validate(const Json& reply, const ContraVoucherScope& scope) {
  // A true result accepts the reply at once, with none of the contra tests below applied.
  if (checkCommon(reply, scope.companyGuid, scope.voucherGuid,
                  {kPageId, u"Contra"_s, u"Contra voucher selection changed."_s, u"Contra voucher is incomplete."_s}))
    return;
  for (const char* key : {"title", "amount_label", "basis", "limitations", "entry_info", "bill_info", "note",
                          "about_amount", "about_scope"})
    if (!isText(reply, key)) refuse(u"Contra explanation missing."_s);
  const LineCheck lines{u"Contra lines missing."_s, u"Contra line identity changed."_s, u"Invalid exact contra amount."_s};
  const Json& ledger = checkLines(reply, "ledger", scope.companyGuid, scope.voucherGuid, lines);
  const Json& accounts = checkLines(reply, "accounts", scope.companyGuid, scope.voucherGuid, lines);
  const Json& bills = checkLines(reply, "bills", scope.companyGuid, scope.voucherGuid, lines);
  if (!countIs(reply, "account_count", accounts.size()) || !countIs(reply, "bill_count", bills.size()))
    refuse(u"Incomplete contra rows."_s);
  if (!copiesLedger(ledger, accounts, true)) refuse(u"Contra evidence changed."_s);
  // Sets count distinct ids, so a repeated id adds nothing; accounts and ledger must have equally
  // many.
  QSet<QString> accountIds, ledgerIds;
  for (const Json& a : accounts) accountIds.insert(idOf(a));
  for (const Json& l : ledger) ledgerIds.insert(idOf(l));
  const Json& established = member(reply, "transfer_established");
  if (accountIds.size() != ledgerIds.size() || !established.is_boolean()) refuse(u"Contra entries missing."_s);
  const bool yes = established.get<bool>();
  for (const Json& l : ledger) {
    const Json& side = member(l, "side");
    // Established: Credit needs "From" and Debit needs "To". Not established, or with another
    // side: "Original entry".
    const char* want = yes && side == "Credit" ? "From" : yes && side == "Debit" ? "To" : "Original entry";
    if (member(l, "direction") != want) refuse(u"Contra direction missing."_s);
  }
  const Json& amount = member(reply, "transfer_amount");
  // An established transfer must state its amount as a string; otherwise the amount must be null,
  // so a figure never appears without its claim.
  if (yes ? !amount.is_string() : !amount.is_null()) refuse(u"Unestablished transfer amount."_s);
  money(amount);
  money(member(reply, "voucher_foot"));
}
