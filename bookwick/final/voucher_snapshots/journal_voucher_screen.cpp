/*
 * Turns a checked Journal reply into pages of blocks. journalLoad and journalValidate adapt the
 * general voucher scope to JournalVoucherApi. journalBody builds the main page, and its entry rows
 * carry an action made of a list prefix and a row index. journalEntry reads that action back to
 * find the same row in the reply and builds its sub-page. These functions keep no state between
 * calls, so the action text is the only link from a row to its page.
 */
#include "final/voucher_snapshots/journal_voucher_screen.h"

#include "final/voucher_snapshots/journal_voucher_api.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

namespace {

QCoro::Task<Json> journalLoad(CallRoutePtr route, VoucherScope scope) {
  // The api object is a temporary that ends with this statement, so load must not touch its
  // members once it has suspended; after its own co_await it uses only the reply and its copy of
  // the scope.
  auto job = JournalVoucherApi(std::move(route)).load({scope.companyGuid, scope.voucherGuid});
  co_return co_await std::move(job);
}

void journalValidate(const Json& reply, const VoucherScope& scope) {
  JournalVoucherApi::validate(reply, {scope.companyGuid, scope.voucherGuid});
}

namespace {

// Both arrays are read by the same index, and journalEntry takes index 3 to mean bills, so keep
// the order in step. journalBody also relies on 0 being debits and 1 credits.
const char* const kLists[] = {"debits", "credits", "other_entries", "bills"};
const char* const kPrefixes[] = {"debit:", "credit:", "other:", "bill:"};

QString numberOf(const Json& header) { return fieldText(header, "voucher_number", u"Number not recorded"_s); }

Block journalEntryRow(const Json& line, bool bill, const QString& action) {
  Block b;
  // The key is built from the line's id, while the action passed in names its position in the
  // list.
  b.key = u"journal-"_s + (bill ? u"bill"_s : u"entry"_s) + u"-"_s + idOf(line);
  const QString side = json::textOf(line, "side");
  if (bill) {
    b.text = fieldText(line, "bill_name", u"Reference not recorded"_s);
    b.detail = fieldText(line, "ledger_name", u"Ledger not recorded"_s) + u" · "_s + side;
  } else {
    b.text = fieldText(line, "ledger_name", u"Ledger name not recorded"_s);
    // The debit and credit cards already name the side in their heading, so it is spelt out just
    // for lines that have neither.
    if (side == u"Zero"_s || side == u"Not recorded"_s) b.detail = side;
  }
  const Json& amount = member(line, "absolute_amount");
  // A null amount is flagged on the block, which keeps it apart from a recorded zero.
  b.noAmount = amount.is_null();
  b.amount = amountText(&amount);
  b.stacked = true;
  b.action = action;
  return b;
}

}  // namespace

std::vector<Block> journalBody(const Json& reply, const QString& company, const QStringList& open) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b(&open);
  b.company(company);

  b.beginCard();
  b.dot(u"journal-kicker"_s, fieldText(header, "voucher_type", u"Journal"_s));
  b.text(u"journal-voucher-title"_s, u"reportName"_s, json::textOf(reply, "title"));
  b.text(u"journal-number"_s, u"reportBody"_s, numberOf(header) + u" · "_s + voucherDateAt(header));
  b.text(u"journal-debit-label"_s, u"reportBody"_s, u"Total debits"_s);
  b.amount(u"journal-debit-total"_s, &member(reply, "debit_total"), true);
  b.moneyRow(u"journal-credit-total"_s, u"Total credits"_s, &member(reply, "credit_total"));
  b.rule(u"journal-rule"_s);
  b.text(u"journal-pattern"_s, u"reportBody"_s, json::textOf(reply, "pattern"));
  b.text(u"journal-cash-note"_s, u"reportBody"_s, json::textOf(reply, "cash_note"));
  if (!member(reply, "warning").is_null()) b.note(u"journal-warning"_s, json::textForm(member(reply, "warning")));
  b.endCard();

  const std::pair<const char*, QString> sides[] = {{"debits", u"Debit entries"_s}, {"credits", u"Credit entries"_s}};
  // s picks the heading, the list and the action prefix together: s = 1 reads credits, and its
  // second row gets the action credit:1.
  for (std::size_t s = 0; s < 2; ++s) {
    b.beginCard();
    const QString side = s == 0 ? u"debit"_s : u"credit"_s;
    b.heading(u"journal-"_s + side + u"-heading"_s, sides[s].second);
    const std::vector<Json> list = rows(reply, sides[s].first);
    // An empty side still gets its card, with this note in it; the card for other entries below is
    // left out when empty.
    if (list.empty()) b.note(u"journal-"_s + side + u"-empty"_s, u"No entries recorded on this side."_s);
    for (std::size_t i = 0; i < list.size(); ++i)
      b.entry(journalEntryRow(list[i], false, QString::fromLatin1(kPrefixes[s]) + QString::number(i))).ruleAbove = i > 0;
    b.endCard();
  }
  const std::vector<Json> others = rows(reply, "other_entries");
  if (!others.empty()) {
    b.beginCard();
    b.heading(u"journal-other-heading"_s, u"Other original entries"_s);
    for (std::size_t i = 0; i < others.size(); ++i) b.entry(journalEntryRow(others[i], false, u"other:"_s + QString::number(i)));
    b.endCard();
  }

  b.beginCard();
  b.heading(u"journal-details"_s, u"Entry details"_s);
  b.text(u"journal-note"_s, u"reportBody"_s, json::textOf(reply, "note"));
  const std::vector<Json> bills = rows(reply, "bills");
  // With no bills the && stops before disclosure, so no heading is added for an empty list.
  if (!bills.empty() &&
      b.disclosure(u"journal-bills"_s, u"Bill references · "_s + json::textForm(member(reply, "bill_count"))))
    for (std::size_t i = 0; i < bills.size(); ++i) b.entry(journalEntryRow(bills[i], true, u"bill:"_s + QString::number(i)));
  if (b.disclosure(u"journal-narration"_s, u"Narration"_s))
    b.note(u"journal-narration-text"_s, fieldText(header, "narration", u"No narration recorded."_s));
  return b.take();
}

VoucherSubPage journalEntry(const Json& reply, const QString& company, const QString& action, const VoucherScope&) {
  for (std::size_t l = 0; l < 4; ++l) {
    // For credit:1 the first prefix gives no index, the second gives 1, and the second row of
    // credits is opened.
    const auto index = actionIndex(action, QString::fromLatin1(kPrefixes[l]));
    if (!index) continue;
    const std::vector<Json> list = rows(reply, kLists[l]);
    // An index past the end gives an empty sub-page instead of reading outside the list.
    if (*index >= list.size()) return {};
    // Refers into list, so list has to outlive the uses of line below.
    const Json& line = list[*index];
    const bool bill = l == 3;
    const Json header = mapOf(member(reply, "header"));
    const QString side = json::textOf(line, "side");
    Blocks b;
    b.text(u"journal-entry-line"_s, u"reportBody"_s,
           company + u" · "_s + numberOf(header) + u" · "_s + voucherDateAt(header));
    b.beginCard();
    b.heading(u"journal-entry-name"_s, fieldText(line, bill ? "bill_name" : "ledger_name", u"Not recorded"_s));
    if (bill)
      b.text(u"journal-entry-type"_s, u"reportBody"_s, fieldText(line, "bill_type", u"Type not recorded"_s) + u" · "_s + side);
    b.text(u"journal-entry-recorded"_s, u"reportBody"_s,
           bill ? u"Allocation in this journal"_s : u"Recorded "_s + side.toLower());
    b.amount(u"journal-entry-amount"_s, &member(line, "absolute_amount"), true);
    if (bill) {
      b.note(u"journal-entry-ledger"_s, fieldText(line, "ledger_name", u"Ledger name not recorded"_s));
      b.note(u"journal-entry-info"_s, json::textOf(reply, "bill_info"));
    } else {
      b.rule(u"journal-entry-rule"_s);
      b.text(u"journal-entry-caption"_s, u"reportChart"_s, u"Ledger group in synced masters"_s);
      b.text(u"journal-entry-group"_s, u"reportName"_s,
             fieldText(line, "root_name", u"Not resolved"_s) + u" · current ledger group"_s);
      b.note(u"journal-entry-info"_s, json::textOf(reply, "entry_info"));
    }
    return {bill ? u"Bill reference"_s : u"Ledger entry"_s, false, b.take()};
  }
  return {};
}

VoucherSubPage journalAbout(const Json& reply, const QString& company, const VoucherScope&) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b;
  b.beginCard();
  b.heading(u"journal-about-heading"_s, u"Original journal entries"_s);
  b.note(u"journal-about-voucher"_s, company + u" · "_s + numberOf(header) + u" · "_s + voucherDateAt(header));
  b.note(u"journal-about-amount"_s, json::textOf(reply, "about_amount"));
  // This text is fixed here and does not come from the reply, unlike the amount explanation above
  // it.
  b.note(u"journal-about-fixed"_s,
         u"A Journal voucher can include bank or cash entries. Ledger postings alone do not confirm bank clearance "
         u"or tax compliance."_s);
  return {u"About this voucher"_s, false, b.take()};
}

}  // namespace

const VoucherSnapshotKind& JournalVoucherScreen::kind() {
  // Built once on the first call and shared from then on. The functions are passed by position:
  // load, validate, body, entry, about.
  static const VoucherTypeScreen k({u"Journal voucher"_s, u"This Journal voucher could not be read."_s,
                                    u"This Journal voucher is unavailable."_s, u"journal-voucher-scroll"_s},
                                   {&journalLoad, &journalValidate, &journalBody, &journalEntry, &journalAbout});
  return k;
}
