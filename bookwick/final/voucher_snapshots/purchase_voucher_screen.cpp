/*
 * Turns a purchase reply into the blocks of the voucher page and of the pages that open from it.
 * PurchaseVoucherScreen::kind() bundles five functions of this file into one VoucherTypeScreen,
 * through which they are reached. purchaseBody gives its item rows action texts such as
 * item:preview:2, and purchaseEntry takes such a text apart and looks the row up by list and
 * position in the reply it is given. Prefixes, list names and row order must therefore stay in
 * step between the two. The functions keep nothing between calls; what they show comes from their
 * arguments.
 */
#include "final/voucher_snapshots/purchase_voucher_screen.h"

#include "final/voucher_snapshots/purchase_voucher_api.h"
#include "kits/report_theme/onb_theme.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

namespace {

// The api object is a temporary that is gone after the first statement, while job is awaited in
// the second. This holds only as long as load does not touch its members after its own co_await.
QCoro::Task<Json> purchaseLoad(CallRoutePtr route, VoucherScope scope) {
  auto job = PurchaseVoucherApi(std::move(route)).load({scope.companyGuid, scope.voucherGuid});
  co_return co_await std::move(job);
}

// The two guids are passed on by position. Both are QString, so swapping them would still compile
// and the check would then compare the wrong ids.
void purchaseValidate(const Json& reply, const VoucherScope& scope) {
  PurchaseVoucherApi::validate(reply, {scope.companyGuid, scope.voucherGuid});
}

namespace {

QString purchaseNumberOf(const Json& header) { return fieldText(header, "voucher_number", u"number not recorded"_s); }
// Null counts as missing, but an empty text counts as present and would still give its note on the
// page.
bool purchasePresent(const Json& reply, const char* key) { return reply.contains(key) && !member(reply, key).is_null(); }

// The quantity an item row shows: its billed quantity, its actual one only when none was billed.
QString quantityOf(const Json& item) {
  // Only null falls back to the actual quantity. A billed 0 with an actual 5 passes the 0 on,
  // because a recorded zero is not a missing value.
  const Json& billed = member(item, "billed_qty");
  return text(billed.is_null() ? member(item, "actual_qty") : billed, u"Quantity not recorded"_s);
}

// Makes the row for one item, used by the preview card and by the full list. The list name goes
// into the key, so the same item has a different key in each place, and into the action, so
// purchaseEntry knows which list to search. The action holds the position and not the id:
// item:all:3 is the fourth element of items.
Block itemRow(const Json& item, const QString& list, std::size_t index) {
  Block b;
  b.key = u"purchase-item-"_s + list + u"-"_s + idOf(item);
  b.text = fieldText(item, "stock_item_name", u"Item name not recorded"_s);
  b.detail = quantityOf(item) + u" · "_s + fieldText(item, "rate", u"Rate not recorded"_s);
  const Json& amount = member(item, "display_amount");
  // Taken from the raw value, so a null amount stays distinct from a recorded zero.
  b.noAmount = amount.is_null();
  b.amount = amountText(&amount);
  b.stacked = true;
  b.action = u"item:"_s + list + u":"_s + QString::number(index);
  return b;
}

// validate lets party_kind be absent or hold an unfamiliar text, so the last label is an ordinary
// outcome and not just an error case.
QString partyLabel(const Json& kind) {
  if (kind == "cash") return u"Cash credit"_s;
  if (kind == "bank") return u"Bank credit"_s;
  if (kind == "supplier") return u"Supplier credit"_s;
  return u"Recorded party credit"_s;
}

}  // namespace

// Builds the main page card by card; the order of the calls is the order of the blocks. Row keys
// are a fixed prefix plus the line's id, so a new kind of row needs a prefix of its own. Only this
// function hands the open list to Blocks, since the sub pages have no disclosures. The last card
// has no endCard; take() follows directly, as on the sub pages.
std::vector<Block> purchaseBody(const Json& reply, const QString& company, const QStringList& open) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b(&open);
  b.company(company);

  b.beginCard();
  b.dot(u"purchase-kicker"_s, fieldText(header, "voucher_type", u"Purchase"_s), int(OnbFamily::expense));
  b.text(u"purchase-party"_s, u"reportName"_s, fieldText(reply, "party_name", u"Party not recorded"_s));
  b.text(u"purchase-number"_s, u"reportBody"_s, u"Voucher "_s + purchaseNumberOf(header));
  b.text(u"purchase-date"_s, u"reportBody"_s, voucherDateAt(header));
  b.text(u"purchase-amount-label"_s, u"reportBody"_s, json::textOf(reply, "amount_label"));
  b.amount(u"purchase-party-amount"_s, &member(reply, "party_amount"), true);
  b.text(u"purchase-as-recorded"_s, u"reportBody"_s, u"As recorded in this voucher"_s);
  if (purchasePresent(reply, "amount_reason")) b.note(u"purchase-amount-reason"_s, json::textForm(member(reply, "amount_reason")));
  b.rule(u"purchase-rule"_s);
  b.text(u"purchase-payment-status"_s, u"reportBody"_s, json::textOf(reply, "payment_status"));
  if (purchasePresent(reply, "warning")) b.note(u"purchase-warning"_s, json::textForm(member(reply, "warning")));
  b.endCard();

  b.beginCard();
  const std::vector<Json> preview = rows(reply, "preview_items");
  const std::vector<Json> expenses = rows(reply, "expenses");
  // Items win over expenses: with at least one preview item this card leaves the expense lines
  // out, even if the reply has some. Without one, the heading comes from detail_label and the
  // expenses are listed.
  if (!preview.empty()) {
    b.heading(u"purchase-items-heading"_s, u"Items purchased"_s);
    // entry returns the block it added, so the rule can be set on it afterwards. Starting at the
    // second row puts rules between rows only: three items get two.
    for (std::size_t i = 0; i < preview.size(); ++i) b.entry(itemRow(preview[i], u"preview"_s, i)).ruleAbove = i > 0;
    // Only a JSON true passes this comparison. The number shown is item_count from the reply and
    // not the length of the preview, so 3 previewed items out of 12 read "Show all 12 items". The
    // action text must match the one purchaseEntry tests first.
    if (member(reply, "has_more_items") == true)
      b.action(u"purchase-all-items"_s, u"Show all "_s + json::textForm(member(reply, "item_count")) + u" items ›"_s,
               u"items"_s);
    b.text(u"purchase-items-caption"_s, u"reportChart"_s, u"Recorded line amounts, before voucher-level adjustments"_s);
  } else {
    b.heading(u"purchase-detail-heading"_s, json::textOf(reply, "detail_label"));
    for (const Json& e : expenses)
      b.moneyRow(u"purchase-expense-"_s + idOf(e), fieldText(e, "ledger_name", u"Not recorded"_s), &member(e, "display_amount"));
    // Reached only when there are neither items nor expenses, so the card is not left with a bare
    // heading.
    if (expenses.empty())
      b.note(u"purchase-no-details"_s, u"No item or expense details could be identified. See original ledger entries."_s);
  }
  b.endCard();

  b.beginCard();
  b.heading(u"purchase-breakup-heading"_s, u"How the amount is made up"_s);
  for (const Json& r : rows(reply, "breakup"))
    b.moneyRow(u"purchase-breakup-"_s + idOf(r), fieldText(r, "ledger_name", u"Not recorded"_s), &member(r, "display_amount"));
  b.rule(u"purchase-breakup-rule"_s);
  // The closing line repeats the recorded party_amount. Nothing is summed here, so the rows above
  // are not forced to add up to it.
  b.moneyRow(u"purchase-party-line"_s, partyLabel(member(reply, "party_kind")), &member(reply, "party_amount"));
  if (b.disclosure(u"purchase-ledger"_s, u"Original ledger entries"_s, true)) {
    b.note(u"purchase-ledger-note"_s, u"Debit / Credit exactly as recorded"_s);
    for (const Json& l : rows(reply, "ledger")) {
      const QString key = u"purchase-ledger-"_s + idOf(l);
      b.text(key, u"reportName"_s, fieldText(l, "ledger_name", u"Not recorded"_s));
      // The side is the label and carries the direction, so the figure beside it is the absolute
      // amount, unlike the display_amount of the other rows.
      b.moneyRow(key + u"-amount"_s, json::textOf(l, "side"), &member(l, "absolute_amount"));
      b.rule(key + u"-rule"_s);
    }
  }
  b.endCard();

  b.beginCard();
  if (b.disclosure(u"purchase-bills"_s, u"Bill references"_s, false)) {
    const std::vector<Json> bills = rows(reply, "bills");
    if (bills.empty()) b.note(u"purchase-no-bills"_s, u"No bill references recorded in this voucher."_s);
    for (const Json& bill : bills) {
      const QString key = u"purchase-bill-"_s + idOf(bill);
      b.text(key, u"reportName"_s, fieldText(bill, "bill_name", u"Reference not recorded"_s));
      b.text(key + u"-type"_s, u"reportBody"_s, fieldText(bill, "bill_type", u"Type not recorded"_s));
      b.moneyRow(key + u"-amount"_s, u"Recorded allocation"_s, &member(bill, "display_amount"));
    }
  }
  if (b.disclosure(u"purchase-narration"_s, u"Narration"_s, true))
    b.note(u"purchase-narration-text"_s, fieldText(header, "narration", u"No narration recorded."_s));
  return b.take();
}

// Answers an action text with the page to open. "items" gives the full list, whose rows carry
// item:all:n and so lead back into this function for a single item. A text that fits no case, or a
// position outside its list, gives a default VoucherSubPage.
VoucherSubPage purchaseEntry(const Json& reply, const QString& company, const QString& action, const VoucherScope&) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b;
  b.text(u"purchase-page-line"_s, u"reportBody"_s, company + u" · "_s + purchaseNumberOf(header));
  if (action == u"items"_s) {
    b.beginCard();
    const std::vector<Json> items = rows(reply, "items");
    for (std::size_t i = 0; i < items.size(); ++i) b.entry(itemRow(items[i], u"all"_s, i)).ruleAbove = i > 0;
    return {u"All purchased items"_s, false, b.take()};
  }
  // Each pair ties a list name in the action to its key in the reply. For item:all:2 the preview
  // prefix gives no index, the second pass gives 2, and the third element of items is opened.
  for (const auto& [name, key] : {std::pair{u"preview"_s, "preview_items"}, std::pair{u"all"_s, "items"}}) {
    const auto index = actionIndex(action, u"item:"_s + name + u":"_s);
    if (!index) continue;
    const std::vector<Json> list = rows(reply, key);
    // The position comes from a text, so it is tested before use: with 3 rows, index 3 ends here
    // and does not read past the end.
    if (*index >= list.size()) return {};
    const Json& item = list[*index];
    b.beginCard();
    b.heading(u"purchase-item-name"_s, fieldText(item, "stock_item_name", u"Item name not recorded"_s));
    b.text(u"purchase-item-amount-label"_s, u"reportBody"_s, u"Recorded item amount"_s);
    b.amount(u"purchase-item-amount"_s, &member(item, "display_amount"), true);
    // Here both quantities have a row and a fallback of their own. A missing billed quantity stays
    // "Not recorded" and is not replaced by the actual one as in quantityOf.
    b.textRow(u"purchase-item-billed"_s, u"Billed quantity"_s, fieldText(item, "billed_qty", u"Not recorded"_s));
    b.textRow(u"purchase-item-actual"_s, u"Actual quantity"_s, fieldText(item, "actual_qty", u"Not recorded"_s));
    b.textRow(u"purchase-item-rate"_s, u"Recorded rate"_s, fieldText(item, "rate", u"Not recorded"_s));
    b.note(u"purchase-item-note"_s, voucherDateAt(header) + u" · Before voucher-level tax and adjustments."_s);
    return {u"Item in this voucher"_s, false, b.take()};
  }
  return {};
}

// Only the sentence on the amount is taken ready-made from the reply; the closing note is fixed
// wording, the same for each purchase voucher.
VoucherSubPage purchaseAbout(const Json& reply, const QString& company, const VoucherScope&) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b;
  b.beginCard();
  b.heading(u"purchase-about-heading"_s, u"One original purchase entry"_s);
  b.note(u"purchase-about-voucher"_s, company + u" · "_s + purchaseNumberOf(header) + u" · "_s + voucherDateAt(header));
  b.note(u"purchase-about-amount"_s, json::textOf(reply, "about_amount"));
  b.note(u"purchase-about-fixed"_s,
         u"Items, expense ledgers, tax entries, discounts and round-off are retained from this voucher. Tax entries do "
         u"not establish input-tax-credit eligibility."_s);
  return {u"About this voucher"_s, false, b.take()};
}

}  // namespace

// The static object is built on the first call and lives until the program ends, so callers may
// keep the reference. The five functions are handed over by position: load, validate, body, entry,
// about.
const VoucherSnapshotKind& PurchaseVoucherScreen::kind() {
  static const VoucherTypeScreen k({u"Purchase voucher"_s, u"This Purchase voucher could not be read."_s,
                                    u"This Purchase voucher is unavailable."_s, u"purchase-voucher-scroll"_s},
                                   {&purchaseLoad, &purchaseValidate, &purchaseBody, &purchaseEntry, &purchaseAbout});
  return k;
}
