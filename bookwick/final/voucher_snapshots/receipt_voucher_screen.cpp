/*
 * Builds the receipt page and its sub pages from one reply. ReceiptVoucherScreen::kind() hands the
 * five entry functions to a VoucherTypeScreen. receiptBody marks its rows with credit:n, bill:n or
 * debit:n, and receiptEntry turns such a text back into a list and a position, so both must use
 * the same prefixes and the same row order. A reply has to pass receiptValidate before it reaches
 * receiptBody, which for a customer deduction reads the first credit and the first other debit
 * without looking whether they exist.
 */
#include "final/voucher_snapshots/receipt_voucher_screen.h"

#include "final/voucher_snapshots/receipt_voucher_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report_theme/onb_theme.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

namespace {

// job outlives the ReceiptVoucherApi that started it. load has its own copy of the scope and reads
// call_ only before its wait, so nothing of the destroyed object is needed later.
QCoro::Task<Json> receiptLoad(CallRoutePtr route, VoucherScope scope) {
  auto job = ReceiptVoucherApi(std::move(route)).load({scope.companyGuid, scope.voucherGuid});
  co_return co_await std::move(job);
}

void receiptValidate(const Json& reply, const VoucherScope& scope) {
  ReceiptVoucherApi::validate(reply, {scope.companyGuid, scope.voucherGuid});
}

namespace {

// This page sets its body texts at line height 1.5 throughout.
constexpr double kBody = 1.5;

QString receiptNumberOf(const Json& header) { return fieldText(header, "voucher_number", u"number not recorded"_s); }

// A key holding null is treated like a missing one, so amount_reason: null adds no note.
bool present(const Json& reply, const char* key) { return reply.contains(key) && !member(reply, key).is_null(); }

// Makes one row that opens a sub page, for a credit, a bill or another debit. bill selects the
// name field and its fallback text, and sideLine decides whether there is a detail at all. A bill
// of type "New" on side "Credit" gets "New · Credit", a credit line only "Credit", and the other
// debits, which pass false, get none.
Block receiptEntryRow(const Json& line, const QString& keyPrefix, const QString& action, bool bill, bool sideLine) {
  Block b;
  b.key = keyPrefix + idOf(line);
  const QString side = json::textOf(line, "side");
  b.text = bill ? fieldText(line, "bill_name", u"Reference not recorded"_s) : fieldText(line, "ledger_name", u"Ledger not recorded"_s);
  if (sideLine) b.detail = bill ? fieldText(line, "bill_type", u"Type not recorded"_s) + u" · "_s + side : side;
  const Json& amount = member(line, "display_amount");
  b.noAmount = amount.is_null();
  b.amount = amountText(&amount);
  b.stacked = true;
  b.lineHeight = kBody;
  b.action = action;
  return b;
}

}  // namespace

// Lays out the page from top to bottom: the receipt itself, what it was recorded against, other
// debits if there are some, then the original entries and the narration. The line height is passed
// or set block by block, so a new body text has to be given kBody as well.
std::vector<Block> receiptBody(const Json& reply, const QString& company, const QStringList& open) {
  const Json header = mapOf(member(reply, "header"));
  Blocks page(&open);
  page.company(company).lineHeight = kBody;

  page.beginCard();
  page.dot(u"receipt-kicker"_s, fieldText(header, "voucher_type", u"Receipt"_s), int(OnbFamily::income));
  page.text(u"receipt-party"_s, u"reportName"_s, fieldText(reply, "party_name", u"Payer not identified"_s));
  page.text(u"receipt-number"_s, u"reportBody"_s, u"Voucher "_s + receiptNumberOf(header), kBody);
  page.text(u"receipt-date"_s, u"reportBody"_s, voucherDateAt(header), kBody);
  page.text(u"receipt-amount-label"_s, u"reportBody"_s, json::textOf(reply, "amount_label"), kBody);
  page.amount(u"receipt-received-amount"_s, &member(reply, "received_amount"), true, kBody).whole = true;
  if (present(reply, "amount_reason")) page.note(u"receipt-amount-reason"_s, json::textForm(member(reply, "amount_reason")));
  page.text(u"receipt-received-into"_s, u"reportChart"_s, u"Received into"_s);
  // The flag from the reply decides this, not the number of rows in sources. When it is false the
  // accounts are listed by name only, without side or amount.
  const bool several = member(reply, "multiple_sources") == true;
  for (const Json& s : rows(reply, "sources")) {
    const QString key = u"receipt-source-"_s + idOf(s);
    page.text(key, u"reportName"_s, fieldText(s, "ledger_name", u"Account not recorded"_s));
    if (several) page.moneyRow(key + u"-amount"_s, json::textOf(s, "side"), &member(s, "display_amount"), kBody);
  }
  page.rule(u"receipt-rule"_s);
  page.text(u"receipt-status"_s, u"reportBody"_s, json::textOf(reply, "receipt_status"), kBody);
  if (present(reply, "transfer_note")) page.note(u"receipt-transfer-note"_s, json::textForm(member(reply, "transfer_note")));
  if (present(reply, "warning")) page.note(u"receipt-warning"_s, json::textForm(member(reply, "warning")));
  page.endCard();

  page.beginCard();
  const std::vector<Json> bills = rows(reply, "bills");
  page.heading(u"receipt-against"_s, bills.empty() ? u"Recorded against"_s : u"Bill references"_s);
  // Bills take the place of credits: as soon as one bill exists the credit lines are not listed in
  // this card, and the heading changes with them. The number in the action is the position in the
  // list, which receiptEntry uses to find the line again.
  if (bills.empty()) {
    const std::vector<Json> credits = rows(reply, "credits");
    for (std::size_t i = 0; i < credits.size(); ++i)
      page.entry(receiptEntryRow(credits[i], u"receipt-credit-"_s, u"credit:"_s + QString::number(i), false, true));
  } else {
    for (std::size_t i = 0; i < bills.size(); ++i)
      page.entry(receiptEntryRow(bills[i], u"receipt-bill-"_s, u"bill:"_s + QString::number(i), true, true)).ruleAbove = i > 0;
  }
  QString counterpart = json::textOf(reply, "counterpart_note");
  // The ready-made note is replaced in this one case. With a credit of 1000, a received amount of
  // 980 and a debit of 20 to a ledger named Discount, the sentence says that the customer is
  // credited 1000, the bank receives 980 and 20 is debited to Discount. The figures are quoted as
  // recorded and not checked against each other here.
  if (member(reply, "counterpart_note_kind") == "customer_deduction") {
    // front() on an empty list is undefined behaviour. The count of exactly one in
    // ReceiptVoucherApi::validate is what makes this call and the next one valid.
    const Json credit = rows(reply, "credits").front();
    const Json debit = rows(reply, "other_debits").front();
    counterpart = u"The customer is credited "_s + QbMoney::exactText(member(credit, "display_amount")) +
                  u". The bank receives "_s + QbMoney::exactText(member(reply, "received_amount")) + u"; "_s +
                  QbMoney::exactText(member(debit, "display_amount")) + u" is debited to "_s +
                  json::textOf(debit, "ledger_name") + u"."_s;
  }
  page.text(u"receipt-counterpart-note"_s, u"reportBody"_s, counterpart, kBody);
  page.endCard();

  const std::vector<Json> others = rows(reply, "other_debits");
  // The whole card is left out when there are no such lines. Its rows carry no side, as the
  // heading already says they are debits.
  if (!others.empty()) {
    page.beginCard();
    page.heading(u"receipt-other-heading"_s, u"Other debit entries"_s);
    for (std::size_t i = 0; i < others.size(); ++i)
      page.entry(receiptEntryRow(others[i], u"receipt-debit-"_s, u"debit:"_s + QString::number(i), false, false));
    page.text(u"receipt-other-note"_s, u"reportBody"_s, u"Recorded separately from the amount received into the bank."_s,
              kBody);
    page.endCard();
  }

  page.beginCard();
  page.heading(u"receipt-ledger-heading"_s, u"Original ledger entries"_s);
  // The lines are added only when disclosure returns true, so code further down must not count on
  // their blocks being there.
  if (page.disclosure(u"receipt-ledger"_s, u"Debit / Credit as recorded"_s, false, 1.4)) {
    for (const Json& l : rows(reply, "ledger")) {
      const QString key = u"receipt-ledger-"_s + idOf(l);
      page.text(key, u"reportName"_s, fieldText(l, "ledger_name", u"Ledger not recorded"_s));
      page.moneyRow(key + u"-amount"_s, json::textOf(l, "side"), &member(l, "absolute_amount"), kBody);
      page.rule(key + u"-rule"_s);
    }
  }
  if (page.disclosure(u"receipt-narration"_s, u"Narration"_s, true, 1.4))
    page.note(u"receipt-narration-text"_s, fieldText(header, "narration", u"No narration recorded."_s));
  return page.take();
}

// Finds the line an action text stands for and builds its page. Ledger lines and bills share the
// layout but differ in name, caption and closing part. An unknown text or a position outside the
// list gives a default VoucherSubPage.
VoucherSubPage receiptEntry(const Json& reply, const QString& company, const QString& action, const VoucherScope&) {
  // The prefixes must match those written in receiptBody. bill:1 gives no index for the first
  // pair, then 1 for the second, and so opens the second element of bills.
  const std::pair<const char*, const char*> lists[] = {{"credit:", "credits"}, {"bill:", "bills"}, {"debit:", "other_debits"}};
  for (const auto& [prefix, key] : lists) {
    const auto index = actionIndex(action, QString::fromLatin1(prefix));
    if (!index) continue;
    const std::vector<Json> list = rows(reply, key);
    if (*index >= list.size()) return {};
    const Json& line = list[*index];
    // key is a plain char pointer, so == on it would compare addresses; the QLatin1String wrappers
    // make it a comparison of the text.
    const bool bill = QLatin1String(key) == QLatin1String("bills");
    const Json header = mapOf(member(reply, "header"));
    const QString side = json::textOf(line, "side");
    Blocks b;
    b.text(u"receipt-entry-line"_s, u"reportBody"_s,
           company + u" · "_s + receiptNumberOf(header) + u" · "_s + voucherDateAt(header), kBody);
    b.beginCard();
    b.heading(u"receipt-entry-name"_s, bill ? fieldText(line, "bill_name", u"Reference not recorded"_s)
                                            : fieldText(line, "ledger_name", u"Ledger not recorded"_s));
    if (bill)
      b.text(u"receipt-entry-type"_s, u"reportBody"_s, fieldText(line, "bill_type", u"Type not recorded"_s) + u" · "_s + side,
             kBody);
    // The side is lowered to fit into the phrase: "Debit" becomes "Recorded debit".
    b.text(u"receipt-entry-recorded"_s, u"reportBody"_s,
           bill ? u"Allocation in this receipt"_s : u"Recorded "_s + side.toLower(), kBody);
    b.amount(u"receipt-entry-amount"_s, &member(line, "display_amount"), true, kBody).whole = true;
    // Only ledger lines show a group; a bill gets the reminder that its figure is just the part
    // allocated here.
    if (bill) {
      b.note(u"receipt-entry-note"_s,
             u"This is the recorded allocation, not the original bill value or its remaining balance."_s);
    } else {
      b.rule(u"receipt-entry-rule"_s);
      b.text(u"receipt-entry-caption"_s, u"reportChart"_s, u"Ledger group in synced masters"_s);
      b.text(u"receipt-entry-group"_s, u"reportName"_s, fieldText(line, "root_name", u"Not resolved"_s));
    }
    return {bill ? u"Bill reference"_s : u"Entry in this voucher"_s, false, b.take()};
  }
  return {};
}

// The three about texts come from the reply, and validate requires them, so unlike the header
// fields they have no fallback wording here.
VoucherSubPage receiptAbout(const Json& reply, const QString& company, const VoucherScope&) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b;
  b.beginCard();
  b.heading(u"receipt-about-heading"_s, u"One original receipt entry"_s);
  b.text(u"receipt-about-voucher"_s, u"reportBody"_s,
         company + u" · "_s + receiptNumberOf(header) + u" · "_s + voucherDateAt(header), kBody);
  b.note(u"receipt-about-amount"_s, json::textOf(reply, "about_amount"));
  b.note(u"receipt-about-entries"_s, json::textOf(reply, "about_entries"));
  b.note(u"receipt-about-bills"_s, json::textOf(reply, "about_bills"));
  return {u"About this voucher"_s, false, b.take()};
}

}  // namespace

// Built once on the first call and kept to the end of the program, so the returned reference stays
// valid. The texts and the function pointers are matched by position, so their order must follow
// VoucherTypeScreen.
const VoucherSnapshotKind& ReceiptVoucherScreen::kind() {
  static const VoucherTypeScreen k({u"Receipt voucher"_s, u"This Receipt voucher could not be read."_s,
                                    u"This Receipt voucher is unavailable."_s, u"receipt-voucher-scroll"_s},
                                   {&receiptLoad, &receiptValidate, &receiptBody, &receiptEntry, &receiptAbout});
  return k;
}
