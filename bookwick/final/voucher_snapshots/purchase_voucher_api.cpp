/*
 * Fetches one purchase voucher and gives the reply out only after it has been checked. load passes
 * the two guids of the scope to callSnapshot, waits, and hands the reply to validate with that
 * same scope, so it is measured against the voucher that was asked for. validate works inwards:
 * the common checks, the texts and flags of the page, the lines of six lists, and last the party
 * amount.
 */
#include "final/voucher_snapshots/purchase_voucher_api.h"

#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <nlohmann/json.hpp>

#include <QSet>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

// scope is taken by value so that the coroutine owns a copy: validate still needs it after the
// wait, when the caller's braced temporary is gone.
QCoro::Task<Json> PurchaseVoucherApi::load(PurchaseVoucherScope scope) const {
  auto job = callSnapshot(call_, kCallName, scope.companyGuid, scope.voucherGuid);
  Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

// The namespace has to be spelled out. Inside the class plain money finds this one-argument member
// first, and the call with two arguments would not compile.
void PurchaseVoucherApi::money(const Json& value) { voucher_snapshot::money(value, u"Invalid exact purchase amount."_s); }

void PurchaseVoucherApi::validate(const Json& reply, const PurchaseVoucherScope& scope) {
  const QString incomplete = u"Purchase voucher is incomplete."_s;
  // A true result ends the validation without a refusal, so the list and amount checks below do
  // not run for such a reply.
  if (checkCommon(reply, scope.companyGuid, scope.voucherGuid,
                  {kPageId, u"Purchase"_s, u"Purchase voucher selection changed."_s, incomplete}))
    return;
  for (const char* key : {"amount_label", "payment_status", "about_amount"})
    if (!isText(reply, key)) refuse(incomplete);
  // Only a whole JSON number passes as the count: 12 does, 12.0 and the text "12" do not.
  if (!member(reply, "item_count").is_number_integer() || !member(reply, "has_more_items").is_boolean())
    refuse(incomplete);
  // Texts the page shows as they come: when present they must be texts.
  for (const char* key : {"detail_label", "party_kind"})
    if (reply.contains(key) && !member(reply, key).is_string()) refuse(incomplete);
  const std::string company = json::toStd(scope.companyGuid), voucher = json::toStd(scope.voucherGuid);
  for (const char* key : {"ledger", "items", "preview_items", "expenses", "breakup", "bills"}) {
    const Json& list = member(reply, key);
    if (!list.is_array()) refuse(u"Purchase voucher lines are missing."_s);
    // The set starts empty for each list, so ids met in items do not count against preview_items,
    // which may hold the same lines.
    QSet<QString> ids;
    for (const Json& element : list) {
      const Json line = mapOf(element);
      if (!takesLineId(line, company, voucher, ids)) refuse(u"Purchase voucher line identity changed."_s);
      money(member(line, "display_amount"));
      money(member(line, "absolute_amount"));
    }
  }
  // The ledger card shows each row's side: a side outside the four is refused.
  for (const Json& line : member(reply, "ledger"))
    if (!isSide(member(line, "side"))) refuse(incomplete);
  money(member(reply, "party_amount"));
}
