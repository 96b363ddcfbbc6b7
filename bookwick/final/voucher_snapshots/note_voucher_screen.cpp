/*
 * Builds the blocks for the note page, one entry's sub-page and the about page, for credit and
 * debit notes alike. The scope's note type decides what is fetched and checked through
 * NoteVoucherApi, and the reply's own fields supply much of the wording. body gives its entry rows
 * an action such as item:0 or party, and entry later resolves that action against the reply. The
 * helpers at the top are shared, so a number, type or name reads the same on the main page and the
 * sub-page.
 */
#include "final/voucher_snapshots/note_voucher_screen.h"

#include "final/voucher_snapshots/note_voucher_api.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

namespace {

// This page sets body text at line height 1.5 and names and captions at 1.4 throughout.
constexpr double kNoteBody = 1.5;
constexpr double kName = 1.4;

// The fields are filled by position, so the order must follow NoteVoucherScope: company, voucher,
// note type.
NoteVoucherScope noteScope(const VoucherScope& s) { return {s.companyGuid, s.voucherGuid, s.noteType}; }
QString noteNumberOf(const Json& header) { return fieldText(header, "voucher_number", u"Number not recorded"_s); }
QString typeOf(const Json& reply, const Json& header) {
  // The fallback, family, is one of the texts validate compares with the requested note type.
  return fieldText(header, "voucher_type", json::textOf(reply, "family"));
}

QString nameOf(const Json& line, const QString& kind) {
  // Kinds other than item and bill take the ledger name, which covers the party page as well,
  // since it opens as a ledger entry.
  const char* key = kind == u"item"_s ? "stock_item_name" : kind == u"bill"_s ? "bill_name" : "ledger_name";
  return fieldText(line, key, u"Name not recorded"_s);
}

Block noteEntryRow(const Json& line, const QString& kind, const QString& key, const QString& action, bool ruleAbove) {
  Block b;
  // The key is built from the line's id, so it stays with the line, while the action holds its
  // position in the list.
  b.key = key + idOf(line);
  b.text = nameOf(line, kind);
  if (kind == u"item"_s) b.detail = fieldText(line, "quantity", u"Quantity not recorded"_s);
  // A bill row gets no detail line, as neither this test nor the one above matches it.
  if (kind == u"ledger"_s) b.detail = fieldText(line, "reserved_group", u"Reserved parent not resolved"_s);
  const Json& amount = member(line, "absolute_amount");
  b.noAmount = amount.is_null();
  b.amount = amountText(&amount);
  b.stacked = true;
  // Ledger and bill rows carry their side in after; stock items leave it out.
  if (kind != u"item"_s) {
    b.after = json::textOf(line, "side");
    b.afterRole = u"reportMetric"_s;
  }
  b.lineHeight = kName;
  b.ruleAbove = ruleAbove;
  b.action = action;
  return b;
}

// `_Detail`: a label and a value on two lines, the value first when asked.
void detail(Blocks& b, const QString& key, const QString& label, const QString& value, bool valueFirst) {
  if (valueFirst) {
    b.text(key + u"-value"_s, u"reportName"_s, value, kName);
    b.text(key + u"-label"_s, u"reportBody"_s, label, kNoteBody);
  } else {
    b.text(key + u"-label"_s, u"reportBody"_s, label, kNoteBody);
    b.text(key + u"-value"_s, u"reportName"_s, value, kName);
  }
}

}  // namespace

const OriginalNoteVoucherScreen& OriginalNoteVoucherScreen::kind() {
  // One object serves both note types: it holds no note data, and the methods are given the scope
  // or reply they need.
  static const OriginalNoteVoucherScreen k;
  return k;
}

QString OriginalNoteVoucherScreen::scrollKey(const Json& reply) const {
  // A Credit Note reply gives Credit Note-voucher-scroll, so the two note types have separate
  // keys.
  return json::textOf(reply, "family") + u"-voucher-scroll"_s;
}

QCoro::Task<Json> OriginalNoteVoucherScreen::load(CallRoutePtr route, VoucherScope scope) const {
  // The api object is gone once this statement ends, while the job is still to be awaited. load
  // reads its route before its first wait and afterwards uses just the reply and its own scope
  // copy; keep it that way.
  auto job = NoteVoucherApi(std::move(route)).load(noteScope(scope));
  co_return co_await std::move(job);
}

void OriginalNoteVoucherScreen::checkScope(const VoucherScope& scope) const { NoteVoucherApi::checkScope(noteScope(scope)); }

void OriginalNoteVoucherScreen::validate(const Json& reply, const VoucherScope& scope) const {
  NoteVoucherApi::validate(reply, noteScope(scope));
}

std::vector<Block> OriginalNoteVoucherScreen::body(const Json& reply, const QString& company,
                                                   const QStringList& open) const {
  const Json header = mapOf(member(reply, "header"));
  Blocks b(&open);
  b.company(company).lineHeight = kNoteBody;

  b.beginCard();
  b.dot(u"note-kicker"_s, typeOf(reply, header));
  b.text(u"note-number"_s, u"reportBody"_s, noteNumberOf(header) + u" · "_s + voucherDateAt(header), kNoteBody);
  // The party row opens the party's own entry when the reply has one.
  Block party;
  // Filled before the test because both branches use it: as a whole entry, or just its text and
  // detail.
  party.key = u"note-party"_s;
  party.text = json::textOf(reply, "party_name");
  party.detail = u"Party group · "_s + json::textOf(reply, "party_group");
  party.lineHeight = kName;
  // The amount comes further down from party_amount, with its own label, so this row shows none.
  party.showAmount = false;
  if (member(reply, "party").is_object()) {
    party.action = u"party"_s;
    b.entry(party);
  } else {
    b.text(u"note-party"_s, u"reportName"_s, party.text, kName);
    b.text(u"note-party-group"_s, u"reportBody"_s, party.detail, kNoteBody);
  }
  b.text(u"note-amount-label"_s, u"reportName"_s, json::textOf(reply, "amount_label"), kNoteBody);
  b.amount(u"note-party-amount"_s, &member(reply, "party_amount"), true, kNoteBody);
  if (!member(reply, "amount_reason").is_null())
    b.note(u"note-amount-reason"_s, json::textForm(member(reply, "amount_reason")));
  b.rule(u"note-rule"_s);
  b.text(u"note-posting-label"_s, u"reportName"_s, u"Posting context"_s, kNoteBody);
  b.text(u"note-posting-context"_s, u"reportName"_s, json::textOf(reply, "posting_context"), kName);
  b.text(u"note-posting-caption"_s, u"reportChart"_s, u"Reserved parent from current ledger groups"_s, kName);
  if (!member(reply, "warning").is_null()) b.note(u"note-warning"_s, json::textForm(member(reply, "warning")));
  b.endCard();

  const std::vector<Json> items = rows(reply, "inventory");
  // A note without stock lines gets no items card, while the ledger card below is drawn even when
  // empty.
  if (!items.empty()) {
    b.beginCard();
    b.heading(u"note-items-heading"_s, u"Stock item entries"_s);
    for (std::size_t i = 0; i < items.size(); ++i)
      b.entry(noteEntryRow(items[i], u"item"_s, u"note-item-"_s, u"item:"_s + QString::number(i), i > 0));
    b.endCard();
  }
  b.beginCard();
  b.heading(u"note-ledger-heading"_s, u"Original ledger entries"_s);
  const std::vector<Json> ledger = rows(reply, "ledger");
  for (std::size_t i = 0; i < ledger.size(); ++i)
    b.entry(noteEntryRow(ledger[i], u"ledger"_s, u"note-line-"_s, u"ledger:"_s + QString::number(i), i > 0));
  b.endCard();

  b.beginCard();
  b.heading(u"note-details"_s, u"Entry details"_s);
  const std::vector<Json> bills = rows(reply, "bills");
  // Tested first so that disclosure is not called, and no heading appears, when there are no
  // bills.
  if (!bills.empty() &&
      b.disclosure(u"note-bills"_s, u"Bill references · "_s + json::textForm(member(reply, "bill_count")), false, kName))
    for (std::size_t i = 0; i < bills.size(); ++i)
      b.entry(noteEntryRow(bills[i], u"bill"_s, u"note-bill-"_s, u"bill:"_s + QString::number(i), i > 0));
  // The third argument is true only when the bill heading was placed before this one.
  if (b.disclosure(u"note-narration"_s, u"Narration"_s, !bills.empty(), kName))
    b.note(u"note-narration-text"_s, fieldText(header, "narration", u"No narration recorded."_s));
  return b.take();
}

VoucherSubPage OriginalNoteVoucherScreen::entry(const Json& reply, const QString& company, const QString& action,
                                                const VoucherScope&) const {
  QString kind;
  Json line;
  if (action == u"party"_s) {
    kind = u"ledger"_s;
    // The party has no list position, so its line comes straight from party and then takes the
    // ledger layout.
    line = mapOf(member(reply, "party"));
  } else {
    // Each tuple ties an action prefix to the list and kind it opens: bill:2 reads the third row
    // of bills. std::tuple stores the key as a plain character pointer, so all three have one
    // type, as the braced list needs.
    for (const auto& [prefix, key, k] : {std::tuple{u"item:"_s, "inventory", u"item"_s},
                                         std::tuple{u"ledger:"_s, "ledger", u"ledger"_s},
                                         std::tuple{u"bill:"_s, "bills", u"bill"_s}}) {
      const auto index = actionIndex(action, prefix);
      if (!index) continue;
      const std::vector<Json> list = rows(reply, key);
      if (*index >= list.size()) return {};
      // Copied, because list ends with this pass of the loop.
      line = list[*index];
      kind = k;
    }
  }
  // Still empty when the action is not party and no prefix gave an index.
  if (kind.isEmpty()) return {};
  const Json header = mapOf(member(reply, "header"));
  const QString side = json::textOf(line, "side");
  Blocks b;
  b.company(company).lineHeight = kNoteBody;
  b.beginCard();
  if (kind == u"ledger"_s) b.text(u"note-entry-kicker"_s, u"reportKicker"_s, side + u" entry"_s);
  if (kind == u"bill"_s) b.text(u"note-entry-kicker"_s, u"reportKicker"_s, fieldText(line, "bill_type", u"Type not recorded"_s));
  b.text(u"note-entry-name"_s, u"reportName"_s, nameOf(line, kind), kName);
  b.amount(u"note-entry-amount"_s, &member(line, "absolute_amount"), true, kNoteBody);
  if (kind == u"bill"_s) {
    b.note(u"note-entry-side"_s, side + u" · "_s + fieldText(line, "ledger_name", u"Ledger not recorded"_s));
    b.rule(u"note-entry-rule"_s);
    b.note(u"note-entry-fixed"_s, u"Original bill allocation in this voucher, not its current outstanding."_s);
  } else if (kind == u"item"_s) {
    b.note(u"note-entry-recorded"_s, u"Recorded item amount"_s);
    b.rule(u"note-entry-rule-1"_s);
    detail(b, u"note-entry-quantity"_s, u"Recorded quantity"_s, fieldText(line, "quantity", u"Quantity not recorded"_s), true);
    b.rule(u"note-entry-rule-2"_s);
    detail(b, u"note-entry-rate"_s, u"Recorded rate"_s, fieldText(line, "rate", u"Rate not recorded"_s), true);
  } else {
    b.rule(u"note-entry-rule-1"_s);
    detail(b, u"note-entry-reserved"_s, u"Reserved parent group"_s, fieldText(line, "reserved_group", u"Not resolved"_s), false);
    b.rule(u"note-entry-rule-2"_s);
    detail(b, u"note-entry-path"_s, u"Current group path"_s, fieldText(line, "group_path", u"Not resolved"_s), false);
  }
  if (kind != u"bill"_s) {
    b.rule(u"note-entry-rule-3"_s);
    b.text(u"note-entry-voucher"_s, u"reportBody"_s,
           typeOf(reply, header) + u" "_s + noteNumberOf(header) + u"\n"_s + voucherDateAt(header), kNoteBody);
  }
  if (kind == u"ledger"_s) b.note(u"note-entry-posting"_s, u"Original posting, not the ledger’s current balance."_s);
  const QString title = kind == u"bill"_s ? u"Bill reference"_s : kind == u"item"_s ? u"Stock item entry"_s : u"Ledger entry"_s;
  return {title, true, b.take()};
}

VoucherSubPage OriginalNoteVoucherScreen::about(const Json& reply, const QString&, const VoucherScope&) const {
  // Company and scope go unnamed because nothing here needs them; the three texts read below are
  // among those validate requires.
  Blocks b;
  b.beginCard();
  b.heading(u"note-about-heading"_s, u"Posting context and party group"_s);
  b.note(u"note-about-context"_s, json::textOf(reply, "about_context"));
  b.note(u"note-about-groups"_s, json::textOf(reply, "about_groups"));
  b.note(u"note-about-amount"_s, json::textOf(reply, "about_amount"));
  return {u"About this note"_s, false, b.take()};
}
