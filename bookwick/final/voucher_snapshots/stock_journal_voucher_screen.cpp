/*
 * Turns a checked stock journal reply into the blocks of its main page, of one movement's or
 * batch's sub-page and of an about page. stockJournalBody gives each movement row an action string
 * made of a list name and a row index, and stockJournalEntry parses that string and looks the row
 * up again in the reply. Both must therefore read the same lists in the same order. The functions
 * keep no state between calls; kind() hands their addresses to one shared VoucherTypeScreen.
 */
#include "final/voucher_snapshots/stock_journal_voucher_screen.h"

#include "final/voucher_snapshots/stock_journal_voucher_api.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

namespace {

QCoro::Task<Json> stockJournalLoad(CallRoutePtr route, VoucherScope scope) {
  // The temporary api object is gone before the await. This works because a QCoro task starts at
  // once and load reads call_ before it first suspends; code in load after its co_await must not
  // touch members.
  auto job = StockJournalVoucherApi(std::move(route)).load({scope.companyGuid, scope.voucherGuid});
  co_return co_await std::move(job);
}

void stockJournalValidate(const Json& reply, const VoucherScope& scope) {
  StockJournalVoucherApi::validate(reply, {scope.companyGuid, scope.voucherGuid});
}

namespace {

QString stockJournalNumberOf(const Json& header) { return fieldText(header, "voucher_number", u"Number not recorded"_s); }

QString placesOf(const Json& line) {
  QStringList parts;
  for (const Json& p : member(line, "places")) parts << json::textForm(p);
  return parts.join(u" · "_s);
}

// A movement row: its name, its quantity as a figure, its place and its recorded value.
Block movementRow(const Json& line, bool batch, const QString& action, bool ruleAbove) {
  Block b;
  // The batch or item part keeps keys apart when a batch and a movement share an id.
  b.key = u"stock-journal-"_s + (batch ? u"batch"_s : u"item"_s) + u"-"_s + idOf(line);
  b.text = batch ? fieldText(line, "batch_name", u"Batch not recorded"_s) : fieldText(line, "stock_item_name", u"Item not recorded"_s);
  b.detail = json::textOf(line, "quantity");
  b.detailRole = u"reportMetric"_s;
  b.detailSize = 20;
  b.place = batch ? fieldText(line, "godown_name", u"Godown not recorded"_s) : placesOf(line);
  const Json& amount = member(line, "absolute_amount");
  // A missing amount reads as null here too and shows as not recorded, which differs from a
  // recorded zero.
  b.noAmount = amount.is_null();
  b.amount = amountText(&amount);
  b.amountLabel = u"Recorded value"_s;
  b.stacked = true;
  b.ruleAbove = ruleAbove;
  b.action = action;
  return b;
}

}  // namespace

std::vector<Block> stockJournalBody(const Json& reply, const QString& company, const QStringList& open) {
  const Json header = mapOf(member(reply, "header"));
  // Holds a pointer to open, so the caller's list must outlive the builder.
  Blocks b(&open);
  b.company(company);

  b.beginCard();
  b.dot(u"stock-journal-kicker"_s, fieldText(header, "voucher_type", u"Stock Journal"_s));
  b.text(u"stock-journal-title"_s, u"reportName"_s, json::textOf(reply, "title"));
  b.text(u"stock-journal-number"_s, u"reportBody"_s, stockJournalNumberOf(header) + u" · "_s + voucherDateAt(header));
  b.rule(u"stock-journal-rule"_s);
  // The size is set through the returned reference, which holds only until the next block is
  // added.
  b.text(u"stock-journal-pattern"_s, u"reportMetric"_s, json::textOf(reply, "pattern")).size = 22;
  b.text(u"stock-journal-caption"_s, u"reportChart"_s, u"Original stock movements"_s);
  b.endCard();

  for (const auto& [key, heading, prefix] : {std::tuple{"outward", u"Stock out"_s, u"outward:"_s},
                                             std::tuple{"inward", u"Stock in"_s, u"inward:"_s}}) {
    b.beginCard();
    const QString k = QString::fromLatin1(key);
    b.heading(u"stock-journal-"_s + k + u"-heading"_s, heading);
    const std::vector<Json> list = rows(reply, key);
    if (list.empty()) b.note(u"stock-journal-"_s + k + u"-empty"_s, u"No "_s + k + u" entry recorded."_s);
    // The index in the action counts within this list, so the second outgoing line gets outward:1.
    for (std::size_t i = 0; i < list.size(); ++i) b.entry(movementRow(list[i], false, prefix + QString::number(i), i > 0));
    b.endCard();
  }
  const std::vector<Json> others = rows(reply, "other_entries");
  // Unlike stock in and stock out, this card is left out when it has no lines.
  if (!others.empty()) {
    b.beginCard();
    b.heading(u"stock-journal-other-heading"_s, u"Direction not recorded"_s);
    for (std::size_t i = 0; i < others.size(); ++i)
      b.entry(movementRow(others[i], false, u"other:"_s + QString::number(i), false));
    b.endCard();
  }

  b.beginCard();
  b.heading(u"stock-journal-details"_s, u"Entry details"_s);
  b.text(u"stock-journal-note"_s, u"reportBody"_s, json::textOf(reply, "note"));
  // disclosure() adds the header in either state and returns whether it is open; the figures are
  // added only then.
  if (b.disclosure(u"stock-journal-values"_s, u"Recorded values"_s)) {
    b.moneyRow(u"stock-journal-outward-value"_s, u"Stock out"_s, &member(reply, "outward_value"));
    b.moneyRow(u"stock-journal-inward-value"_s, u"Stock in"_s, &member(reply, "inward_value"));
    b.note(u"stock-journal-about-amount"_s, json::textOf(reply, "about_amount"));
  }
  if (b.disclosure(u"stock-journal-narration"_s, u"Narration"_s))
    b.note(u"stock-journal-narration-text"_s, fieldText(header, "narration", u"No narration recorded."_s));
  const std::vector<Json> ledger = rows(reply, "ledger");
  if (ledger.empty()) {
    b.note(u"stock-journal-no-ledger"_s, u"No ledger entries recorded."_s);
  } else if (b.disclosure(u"stock-journal-ledger"_s, u"Ledger entries"_s)) {
    for (const Json& l : ledger)
      b.moneyRow(u"stock-journal-ledger-"_s + idOf(l), fieldText(l, "ledger_name", u"Ledger not recorded"_s),
                 &member(l, "amount"));
  }
  const std::vector<Json> unlinked = rows(reply, "unlinked_batches");
  // The empty test comes first because calling disclosure() already adds a header.
  if (!unlinked.empty() && b.disclosure(u"stock-journal-unlinked"_s, u"Other recorded batches"_s))
    for (std::size_t i = 0; i < unlinked.size(); ++i)
      b.entry(movementRow(unlinked[i], true, u"unlinked:"_s + QString::number(i), false));
  // take() also closes the details card, which has no endCard of its own.
  return b.take();
}

// Finds the row again from the action and returns an empty sub-page when the list name is unknown,
// the index part is missing or the row is out of range.
VoucherSubPage stockJournalEntry(const Json& reply, const QString& company, const QString& action,
                                 const VoucherScope&) {
  // Actions: "<list>:<i>" for a direction line or an unlinked batch, "<list>:<i>:batch:<j>" for a batch of a line.
  const QStringList parts = action.split(u':');
  // Left is the name used in actions, right the reply's key; they differ for other and unlinked.
  static const std::pair<const char*, const char*> lists[] = {
      {"outward", "outward"}, {"inward", "inward"}, {"other", "other_entries"}, {"unlinked", "unlinked_batches"}};
  const char* key = nullptr;
  for (const auto& [name, k] : lists)
    if (!parts.isEmpty() && parts[0] == QLatin1String(name)) key = k;
  if (!key || parts.size() < 2) return {};
  const std::vector<Json> list = rows(reply, key);
  const std::size_t index = parts[1].toULongLong();
  if (index >= list.size()) return {};
  Json line = list[index];
  bool batch = parts[0] == u"unlinked"_s;
  // outward:2:batch:0 takes the third outgoing line, then its first batch, which replaces line;
  // from here on the batch flag picks the fields shown.
  if (parts.size() == 4 && parts[2] == u"batch"_s) {
    const std::vector<Json> batches = rows(line, "batches");
    const std::size_t j = parts[3].toULongLong();
    if (j >= batches.size()) return {};
    // batches holds copies, so overwriting line does not disturb it.
    line = batches[j];
    batch = true;
  }
  const Json header = mapOf(member(reply, "header"));
  Blocks b;
  b.text(u"stock-journal-entry-line"_s, u"reportBody"_s,
         company + u" · "_s + stockJournalNumberOf(header) + u" · "_s + voucherDateAt(header));
  b.beginCard();
  b.text(u"stock-journal-entry-side"_s, u"reportKicker"_s, json::textOf(line, "side"));
  b.heading(u"stock-journal-entry-name"_s, fieldText(line, "stock_item_name", u"Item name not recorded"_s));
  b.text(u"stock-journal-entry-quantity"_s, u"reportHero"_s, json::textOf(line, "quantity")).size = 28;
  if (batch) {
    b.note(u"stock-journal-entry-godown"_s, u"Godown: "_s + fieldText(line, "godown_name", u"Not recorded"_s));
    b.note(u"stock-journal-entry-batch"_s, u"Batch: "_s + fieldText(line, "batch_name", u"Not recorded"_s));
  } else {
    b.note(u"stock-journal-entry-rate"_s, u"Recorded rate: "_s + fieldText(line, "rate", u"Not recorded"_s));
  }
  b.moneyRow(u"stock-journal-entry-value"_s, u"Recorded value"_s, &member(line, "absolute_amount"));
  b.note(u"stock-journal-entry-date"_s, u"Voucher date: "_s + voucherDateAt(header));
  b.note(u"stock-journal-entry-info"_s, json::textOf(reply, batch ? "batch_info" : "entry_info"));
  b.endCard();
  // Only a whole movement lists its batches; a batch's own page goes no deeper.
  if (!batch) {
    b.beginCard();
    b.heading(u"stock-journal-batches-heading"_s, u"Godowns and batches"_s);
    const QString scopeNote = json::textOf(line, "batch_scope_note");
    if (!scopeNote.isEmpty()) b.note(u"stock-journal-batch-scope"_s, scopeNote);
    const std::vector<Json> batches = rows(line, "batches");
    if (batches.empty())
      b.note(u"stock-journal-no-batches"_s, u"No batch allocations recorded for this item and direction."_s);
    // The parent's list name and index are carried along, so inward:1 yields inward:1:batch:0 for
    // its first batch, the form parsed above.
    for (std::size_t j = 0; j < batches.size(); ++j)
      b.entry(movementRow(batches[j], true, parts[0] + u":"_s + parts[1] + u":batch:"_s + QString::number(j), j > 0));
  }
  return {batch ? u"Batch entry"_s : u"Item movement"_s, false, b.take()};
}

// Shows together the amount, entry and batch explanations that the body and the sub-pages show one
// at a time.
VoucherSubPage stockJournalAbout(const Json& reply, const QString& company, const VoucherScope&) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b;
  b.beginCard();
  b.heading(u"stock-journal-about-heading"_s, u"Original stock movements"_s);
  b.note(u"stock-journal-about-voucher"_s, company + u" · "_s + stockJournalNumberOf(header) + u" · "_s + voucherDateAt(header));
  b.note(u"stock-journal-about-amount"_s, json::textOf(reply, "about_amount"));
  b.note(u"stock-journal-about-entry"_s, json::textOf(reply, "entry_info"));
  b.note(u"stock-journal-about-batch"_s, json::textOf(reply, "batch_info"));
  return {u"About this voucher"_s, false, b.take()};
}

}  // namespace

const VoucherSnapshotKind& StockJournalVoucherScreen::kind() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The functions are passed by position: load, check, body, entry, about.
  static const VoucherTypeScreen k({u"Stock Journal"_s, u"This Stock Journal voucher could not be read."_s,
                                    u"This Stock Journal voucher is unavailable."_s, u"stock-journal-scroll"_s},
                                   {&stockJournalLoad, &stockJournalValidate, &stockJournalBody, &stockJournalEntry, &stockJournalAbout});
  return k;
}
