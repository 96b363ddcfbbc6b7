/*
 * Fetches one receipt voucher and accepts the reply only when its parts agree with one another.
 * validate settles the selection and the header first, then goes through six lists line by line,
 * and then compares four of them with the ledger. The order matters, because the later steps loop
 * over and count lists that must already be known to be arrays. receiptBody relies on the last
 * counts when it takes the first credit and the first other debit without a test.
 */
#include "final/voucher_snapshots/receipt_voucher_api.h"

#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

QCoro::Task<Json> ReceiptVoucherApi::load(ReceiptVoucherScope scope) const {
  auto job = callSnapshot(call_, kCallName, scope.companyGuid, scope.voucherGuid);
  Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

void ReceiptVoucherApi::money(const Json& value) { voucher_snapshot::money(value, u"Invalid exact receipt amount."_s); }

void ReceiptVoucherApi::validate(const Json& reply, const ReceiptVoucherScope& scope) {
  // A true result skips all the checks below, the header included.
  if (checkSelection(reply, scope.companyGuid, scope.voucherGuid, kPageId, u"Receipt voucher selection changed."_s))
    return;
  const Json header = mapOf(member(reply, "header"));
  const std::string company = json::toStd(scope.companyGuid), voucher = json::toStd(scope.voucherGuid);
  // The header and text tests share one refusal. They come before the date test, so realYmd is
  // meant to see a text and not another JSON type.
  bool complete = member(header, "company_guid") == company && member(header, "voucher_guid") == voucher &&
                  member(header, "resolved_root") == "Receipt" && member(header, "date").is_string() &&
                  member(reply, "multiple_sources").is_boolean();
  for (const char* key : {"amount_label", "receipt_status", "about_amount", "about_entries", "about_bills",
                          "counterpart_note"})
    complete = complete && isText(reply, key);
  if (!complete) refuse(u"Receipt voucher is incomplete."_s);
  if (!realYmd(member(header, "date")) || flagSet(member(header, "is_deleted")) ||
      flagSet(member(header, "is_optional")) || flagSet(member(header, "is_cancelled")))
    refuse(u"Receipt voucher date or admission is invalid."_s);

  const char* const lists[] = {"ledger", "sources", "credits", "other_debits", "bank_credits", "bills"};
  for (const char* key : lists) {
    const Json& list = member(reply, key);
    if (!list.is_array()) refuse(u"Receipt voucher lines are missing."_s);
    QSet<QString> ids;
    for (const Json& element : list) {
      const Json line = mapOf(element);
      if (!takesLineId(line, company, voucher, ids)) refuse(u"Receipt voucher line identity changed."_s);
      if (!isSide(member(line, "side"))) refuse(u"Receipt entry side is unavailable."_s);
      // An amount is checked only where its key exists: a line without display_amount passes,
      // while one holding null still goes to money.
      for (const char* amount : {"display_amount", "absolute_amount"})
        if (line.contains(amount)) money(member(line, amount));
    }
  }
  // The table holds pointers into reply, not copies; they stay good because reply is const and
  // outlives this function.
  QHash<QString, const Json*> ledger;
  for (const Json& l : member(reply, "ledger")) ledger.insert(idOf(l), &l);
  for (const char* key : {"sources", "credits", "other_debits", "bank_credits"})
    for (const Json& line : member(reply, key)) {
      // A line must be found in the ledger by id and agree in five fields: a credit of 500 whose
      // ledger line says 450 is refused. When no line is found, same is already false and && keeps
      // the null pointer from being read. bills are not compared here.
      const Json* source = ledger.value(idOf(line), nullptr);
      bool same = source != nullptr;
      for (const char* field : {"amount", "display_amount", "absolute_amount", "side", "ledger_name"})
        same = same && plainEqual(member(line, field), member(*source, field));
      if (!same) refuse(u"Receipt detail no longer matches the original entry."_s);
    }
  // The page describes this case in one sentence with one credit and one debit, so two credits are
  // refused just as none would be.
  if (member(reply, "counterpart_note_kind") == "customer_deduction")
    for (const char* key : {"credits", "sources", "other_debits"})
      if (member(reply, key).size() != 1) refuse(u"Receipt deduction details are incomplete."_s);
  money(member(reply, "received_amount"));
}
