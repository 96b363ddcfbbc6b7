/*
 * Fetches one Payment voucher snapshot and refuses it if its parts disagree. load awaits the call
 * and validates before returning. validate checks selection, texts, lists, counts, copied lines
 * and amounts in that order, stopping at the first refusal.
 */
#include "final/voucher_snapshots/payment_voucher_api.h"

#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

QCoro::Task<Json> PaymentVoucherApi::load(PaymentVoucherScope scope) const {
  auto job = callSnapshot(call_, kCallName, scope.companyGuid, scope.voucherGuid);
  Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

void PaymentVoucherApi::money(const Json& value) { voucher_snapshot::money(value, u"Invalid exact payment amount."_s); }

void PaymentVoucherApi::validate(const Json& reply, const PaymentVoucherScope& scope) {
  // When this returns true the reply is accepted as it stands, and the Payment fields below are
  // not required.
  if (checkCommon(reply, scope.companyGuid, scope.voucherGuid,
                  {kPageId, u"Payment"_s, u"Payment voucher selection changed."_s, u"Payment voucher is incomplete."_s}))
    return;
  for (const char* key : {"title", "amount_label", "source_basis", "note", "about_amount"})
    if (!isText(reply, key)) refuse(u"Payment explanation missing."_s);
  const LineCheck lines{u"Payment lines missing."_s, u"Payment line identity changed."_s,
                        u"Invalid exact payment amount."_s};
  const Json& ledger = checkLines(reply, "ledger", scope.companyGuid, scope.voucherGuid, lines);
  const Json& sources = checkLines(reply, "sources", scope.companyGuid, scope.voucherGuid, lines);
  const Json& debits = checkLines(reply, "debits", scope.companyGuid, scope.voucherGuid, lines);
  const Json& bills = checkLines(reply, "bills", scope.companyGuid, scope.voucherGuid, lines);
  // Each count sent must equal the length of its list, so a list cut short is refused:
  // source_count 2 with one source fails.
  if (!countIs(reply, "source_count", sources.size()) || !countIs(reply, "debit_count", debits.size()) ||
      !countIs(reply, "bill_count", bills.size()))
    refuse(u"Incomplete payment rows."_s);
  // Sources and debits are both compared with the ledger; bills are not part of this comparison.
  if (!copiesLedger(ledger, sources, false) || !copiesLedger(ledger, debits, false))
    refuse(u"Payment evidence changed."_s);
  money(member(reply, "paid_amount"));
  money(member(reply, "voucher_foot"));
}
