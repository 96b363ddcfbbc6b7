/*
 * Lays out a checked Payment reply as the voucher page, a sub-page for one row and an about page.
 * paymentLoad and paymentValidate cut the general scope down to the two GUIDs the api takes.
 * paymentBody lists bill references if there are any and debit lines otherwise, and gives those
 * rows a bill: or entry: action. paymentEntry uses that prefix to go back to the right list.
 * Nothing from a reply is stored between these calls.
 */
#include "final/voucher_snapshots/payment_voucher_screen.h"

#include "final/voucher_snapshots/payment_voucher_api.h"
#include "kits/report_theme/onb_theme.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

namespace {

QCoro::Task<Json> paymentLoad(CallRoutePtr route, VoucherScope scope) {
  // load runs on a temporary api object that ends here, before the job is awaited, so load may not
  // use its members after it has suspended.
  auto job = PaymentVoucherApi(std::move(route)).load({scope.companyGuid, scope.voucherGuid});
  co_return co_await std::move(job);
}

void paymentValidate(const Json& reply, const VoucherScope& scope) {
  PaymentVoucherApi::validate(reply, {scope.companyGuid, scope.voucherGuid});
}

namespace {

// Starts in lower case because the page puts Voucher in front of it: Voucher number not recorded.
QString paymentNumberOf(const Json& header) { return fieldText(header, "voucher_number", u"number not recorded"_s); }

Block paymentEntryRow(const Json& line, bool bill, std::size_t index) {
  Block b;
  b.key = u"payment-"_s + (bill ? u"bill"_s : u"entry"_s) + u"-"_s + idOf(line);
  const QString side = json::textOf(line, "side");
  b.text = bill ? fieldText(line, "bill_name", u"Reference not recorded"_s)
                : fieldText(line, "ledger_name", u"Ledger name not recorded"_s);
  b.detail = bill ? fieldText(line, "bill_type", u"Type not recorded"_s) + u" · "_s + side : side;
  const Json& amount = member(line, "absolute_amount");
  b.noAmount = amount.is_null();
  b.amount = amountText(&amount);
  b.stacked = true;
  // index must be the row's position in bills or debits, since paymentEntry looks it up there: the
  // first debit becomes entry:0.
  b.action = (bill ? u"bill:"_s : u"entry:"_s) + QString::number(index);
  return b;
}

}  // namespace

std::vector<Block> paymentBody(const Json& reply, const QString& company, const QStringList& open) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b(&open);
  b.company(company);

  b.beginCard();
  b.dot(u"payment-kicker"_s, fieldText(header, "voucher_type", u"Payment"_s), int(OnbFamily::expense));
  b.text(u"payment-voucher-title"_s, u"reportName"_s, json::textOf(reply, "title"));
  b.text(u"payment-number"_s, u"reportBody"_s, u"Voucher "_s + paymentNumberOf(header));
  b.text(u"payment-date"_s, u"reportBody"_s, voucherDateAt(header));
  b.text(u"payment-amount-label"_s, u"reportBody"_s, json::textOf(reply, "amount_label"));
  b.amount(u"payment-paid-amount"_s, &member(reply, "paid_amount"), true);
  b.text(u"payment-paid-from"_s, u"reportChart"_s, u"Paid from"_s);
  const std::vector<Json> sources = rows(reply, "sources");
  // With one source its own amount is left out, as paid_amount is shown just above; with two, each
  // account gets its own amount line.
  const bool oneSource = countIs(reply, "source_count", 1);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const QString key = u"payment-source-"_s + idOf(sources[i]);
    b.text(key, u"reportName"_s, fieldText(sources[i], "ledger_name", u"Account name not recorded"_s));
    if (!oneSource) b.amount(key + u"-amount"_s, &member(sources[i], "absolute_amount"), false);
  }
  // A missing key is treated like null, and the note is left out in both cases.
  if (reply.contains("amount_reason") && !member(reply, "amount_reason").is_null())
    b.note(u"payment-amount-reason"_s, json::textForm(member(reply, "amount_reason")));
  b.rule(u"payment-rule"_s);
  b.text(u"payment-source-basis"_s, u"reportBody"_s, json::textOf(reply, "source_basis"));
  if (reply.contains("warning") && !member(reply, "warning").is_null())
    b.note(u"payment-warning"_s, json::textForm(member(reply, "warning")));
  b.endCard();

  b.beginCard();
  const std::vector<Json> bills = rows(reply, "bills");
  const std::vector<Json> debits = rows(reply, "debits");
  // The heading and the rows below turn on the same test, so debit lines appear only when there
  // are no bills.
  b.heading(u"payment-against"_s, bills.empty() ? u"Recorded against"_s : u"Bill references"_s);
  if (!bills.empty())
    for (std::size_t i = 0; i < bills.size(); ++i) b.entry(paymentEntryRow(bills[i], true, i)).ruleAbove = i > 0;
  else
    for (std::size_t i = 0; i < debits.size(); ++i) b.entry(paymentEntryRow(debits[i], false, i)).ruleAbove = i > 0;
  // Nothing was listed above in this case; the next card still offers the ledger lines as
  // recorded.
  if (bills.empty() && debits.empty())
    b.note(u"payment-no-debits"_s, u"No debit amounts could be identified. See original ledger entries."_s);
  b.text(u"payment-note"_s, u"reportChart"_s, json::textOf(reply, "note"));
  b.endCard();

  b.beginCard();
  b.heading(u"payment-ledger-heading"_s, u"Original ledger entries"_s);
  // The ledger lines are built only when disclosure returns true; they are given no action, so
  // they open no sub-page.
  if (b.disclosure(u"payment-ledger"_s, u"Debit / Credit as recorded"_s)) {
    const std::vector<Json> ledger = rows(reply, "ledger");
    for (const Json& l : ledger) {
      const QString key = u"payment-ledger-"_s + idOf(l);
      b.text(key, u"reportName"_s, fieldText(l, "ledger_name", u"Ledger name not recorded"_s));
      b.moneyRow(key + u"-amount"_s, json::textOf(l, "side"), &member(l, "absolute_amount"));
      b.rule(key + u"-rule"_s);
    }
  }
  if (b.disclosure(u"payment-narration"_s, u"Narration"_s))
    b.note(u"payment-narration-text"_s, fieldText(header, "narration", u"No narration recorded."_s));
  return b.take();
}

VoucherSubPage paymentEntry(const Json& reply, const QString& company, const QString& action, const VoucherScope&) {
  const bool bill = action.startsWith(u"bill:"_s);
  // An action that does not start with bill: is read as entry:, and one that fits neither leaves
  // index empty.
  const auto index = actionIndex(action, bill ? u"bill:"_s : u"entry:"_s);
  const std::vector<Json> list = rows(reply, bill ? "bills" : "debits");
  // The missing index is tested first, because reading an empty optional is undefined. An index
  // equal to the list size is already out of range: with two bills, bill:2 gives an empty
  // sub-page.
  if (!index || *index >= list.size()) return {};
  const Json& line = list[*index];
  const Json header = mapOf(member(reply, "header"));
  const QString side = json::textOf(line, "side");
  Blocks b;
  b.text(u"payment-entry-line"_s, u"reportBody"_s,
         company + u" · "_s + paymentNumberOf(header) + u" · "_s + voucherDateAt(header));
  b.beginCard();
  b.heading(u"payment-entry-name"_s, fieldText(line, bill ? "bill_name" : "ledger_name", u"Not recorded"_s));
  if (bill)
    b.text(u"payment-entry-type"_s, u"reportBody"_s, fieldText(line, "bill_type", u"Type not recorded"_s) + u" · "_s + side);
  // A Debit line reads Recorded debit; a bill has its side in the type line above instead.
  b.text(u"payment-entry-recorded"_s, u"reportBody"_s,
         bill ? u"Allocation in this payment"_s : u"Recorded "_s + side.toLower());
  b.amount(u"payment-entry-amount"_s, &member(line, "absolute_amount"), true);
  if (bill) {
    b.note(u"payment-entry-note"_s,
           u"This is the recorded allocation, not the original bill value or its remaining balance."_s);
  } else {
    b.rule(u"payment-entry-rule"_s);
    b.text(u"payment-entry-caption"_s, u"reportChart"_s, u"Ledger group in synced masters"_s);
    b.text(u"payment-entry-group"_s, u"reportName"_s, fieldText(line, "root_name", u"Not resolved"_s));
  }
  return {bill ? u"Bill reference"_s : u"Entry in this voucher"_s, false, b.take()};
}

VoucherSubPage paymentAbout(const Json& reply, const QString& company, const VoucherScope&) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b;
  b.beginCard();
  b.heading(u"payment-about-heading"_s, u"One original payment entry"_s);
  b.note(u"payment-about-voucher"_s, company + u" · "_s + paymentNumberOf(header) + u" · "_s + voucherDateAt(header));
  b.note(u"payment-about-amount"_s, json::textOf(reply, "about_amount"));
  // Fixed wording kept here; the amount explanation above comes from the reply.
  b.note(u"payment-about-fixed"_s,
         u"Supplier payments, expenses, tax payments, loan and capital entries can all appear in Payment vouchers."_s);
  return {u"About this voucher"_s, false, b.take()};
}

}  // namespace

const VoucherSnapshotKind& PaymentVoucherScreen::kind() {
  // A function-local static: built on the first call, then the same object each time, so
  // references to it stay valid. The five functions go in by position.
  static const VoucherTypeScreen k({u"Payment voucher"_s, u"This Payment voucher could not be read."_s,
                                    u"This Payment voucher is unavailable."_s, u"payment-voucher-scroll"_s},
                                   {&paymentLoad, &paymentValidate, &paymentBody, &paymentEntry, &paymentAbout});
  return k;
}
