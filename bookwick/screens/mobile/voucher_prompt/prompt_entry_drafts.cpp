// The entry's cards of rows: a money or accounting entry, the draft with its lines, and the review before
// posting.
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_entry_rows.h"
#include "core/clock.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "core/async.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include <nlohmann/json.hpp>
#include <QPointer>
#include <QVariantMap>
#include <QRegularExpression>
#include <QSet>

namespace {

// One ledger with its side and amount whose ledger a tap changes (the accounting card and the money card).
void ledgerLineRow(entry_rows::EntryRows& rows, const QString& answerId, const Json& line, const QMap<QString, QString>& answers) {
  // A missing or non-object ledger becomes nullopt, so the pick field below asks to "Choose the
  // ledger" in the accent colour instead of showing an empty name.
  const std::optional<Json> ledger = line.contains("ledger") && line["ledger"].is_object() ? std::optional(line["ledger"]) : std::nullopt;
  const QString side = entry_rows::entryTextAt(line, "side").value_or(QString());
  const bool less = line.contains("less") && line["less"].is_boolean() && line["less"].get<bool>();
  // The side wins over the less flag: a debit line that is also marked less reads "Debit". With
  // neither side nor flag the sub line stays empty.
  const QString sub = side == QLatin1String("debit")    ? QStringLiteral("Debit")
                      : side == QLatin1String("credit") ? QStringLiteral("Credit")
                      : less                            ? QStringLiteral("Less")
                                                        : QString();
  const auto amount = entry_rows::entryTextAt(line, "amount");
  // The line's own amount goes in as the figure, and a line without one leaves the figure blank.
  // The answer id must arrive with its voucher prefix already added, because pickField uses it as
  // given for the row key and for the lookup in answers.
  entry_rows::pickField(rows, answerId, ledger ? entry_rows::entryTextAt(*ledger, "name") : std::nullopt, QStringLiteral("ledger"),
            VoucherAlternative::of(ledger, line), answers, sub, {},
            amount ? VoucherPromptScreenState::money(*amount) : QString());
}

// Accepts digits with an optional leading minus and an optional fraction, so "1250.50" and "-3"
// pass while "1,250", ".5", an empty text and nullopt fail.
bool plainDecimal(const std::optional<QString>& v) {
  static const QRegularExpression d(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  return v && d.match(*v).hasMatch();
}


}  // namespace

// An empty look.prefix means the voucher stands alone, with a full head, a tappable amount and a
// party that can be picked. With a prefix it shares the screen with another voucher, so the head
// shrinks to one line and the amount and party become plain text, while the bank and ledger fields
// stay pickable under prefixed answer ids.
std::vector<PromptEntryRow> PromptEntry::moneyEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                    const QDate& today, const PromptEntryLook& look) {
  entry_rows::EntryRows rows;
  const QString p = look.prefix;
  const QString kind = r.kind().value_or(QString());
  const bool payment = kind == QLatin1String("Payment");
  if (p.isEmpty()) {
    entry_rows::headRows(rows, r, answers, today, {}, look.autoPicked);
  } else {
    rows.push_back(entry_rows::plain(QStringLiteral("head"), {},
                         r.name("voucherType").value_or(VoucherPromptScreenState::kindTitle(r.kind())) + QStringLiteral(" · ") +
                             VoucherPromptScreenState::dateText(r.dateIso(), false)));
    rows.back().strong = true;
  }
  rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.amount")));
  rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("amountHead"), QStringLiteral("AMOUNT")));
  // Built as a plain row and then turned into the Hero kind. Without an amount the same row
  // carries the prompt text in the accent colour.
  PromptEntryRow amount = entry_rows::plain(QStringLiteral("amount"), {},
                                r.amount() ? VoucherPromptScreenState::money(*r.amount()) : QStringLiteral("Add the amount"));
  amount.kind = PromptRowKind::Hero;
  if (!r.amount()) amount.tone = QStringLiteral("accent");
  if (p.isEmpty()) amount.action = QStringLiteral("moneyAmount");
  rows.push_back(std::move(amount));
  rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
  rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("role"), PromptEntry::role(r)));
  const auto party = r.party();
  const std::optional<QString> partyName = party ? entry_rows::entryTextAt(*party, "name") : std::nullopt;
  if (p.isEmpty()) {
    entry_rows::pickField(rows, QStringLiteral("party"), partyName, QStringLiteral("party"), VoucherAlternative::of(party, std::nullopt),
              answers, PromptEntry::partySub(r));
  } else {
    PromptEntryRow name = entry_rows::plain(QStringLiteral("party"), {}, partyName.value_or(QString()));
    name.strong = true;
    rows.push_back(std::move(name));
  }
  const std::vector<Json> bills = r.billAllocations();
  const auto billType = entry_rows::entryTextAt(r.data(), "billType");
  // The note needs an explicit false in the party's billWise. When the flag is absent or not a
  // boolean nothing is claimed, and any allocation or bill type suppresses the note because the
  // bills block further down covers those cases.
  if (bills.empty() && !billType && party && party->contains("billWise") && (*party)["billWise"].is_boolean() &&
      !(*party)["billWise"].get<bool>()) {
    PromptEntryRow note = entry_rows::plain(QStringLiteral("billWiseOff"), {},
                                partyName.value_or(QString()).simplified() + QStringLiteral(" is not kept bill-wise in Tally, so no bill is needed."));
    note.tone = QStringLiteral("muted");
    rows.push_back(std::move(note));
  }
  rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("via"), payment ? QStringLiteral("PAID FROM") : QStringLiteral("RECEIVED INTO")));
  const auto cashBank = r.entity("cashBank");
  const QString account = cashBank ? entry_rows::entryTextAt(*cashBank, "account").value_or(QString()) : QString();
  // The answer id carries the prefix so that two vouchers on one screen keep separate bank
  // answers. An account value other than od, bank or cash leaves the sub line empty.
  entry_rows::pickField(rows, p + QStringLiteral("cashBank"), cashBank ? entry_rows::entryTextAt(*cashBank, "name") : std::nullopt, QStringLiteral("bank or cash"),
            VoucherAlternative::of(cashBank, std::nullopt), answers,
            account == QLatin1String("od")     ? QStringLiteral("OD account")
            : account == QLatin1String("bank") ? QStringLiteral("Bank account")
            : account == QLatin1String("cash") ? QStringLiteral("Cash")
                                               : QString());
  for (const auto& line : r.ledgerLines()) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.") + line.id));
    ledgerLineRow(rows, p + line.id, line.line, answers);
  }
  // A bill type without allocations still opens this block; its single row then comes from
  // billWiseText.
  if (!bills.empty() || billType) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.bills")));
    rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("bills"),
                          payment ? QStringLiteral("AGAINST ") + possessive(partyName).toUpper() + QStringLiteral(" BILLS")
                                  : QStringLiteral("AGAINST YOUR BILLS")));
    for (size_t i = 0; i < bills.size(); ++i) {
      const Json& b = bills[i];
      const QString type = entry_rows::entryTextAt(b, "bill_type").value_or(QString());
      const QString name = entry_rows::entryTextAt(b, "name").value_or(QString());
      // An "Agst Ref" allocation named 42 reads "Bill 42"; any other type shows the type text
      // itself and leaves the name out.
      PromptEntryRow row = entry_rows::plain(QStringLiteral("bill.%1").arg(i), {},
                                 type == QLatin1String("Agst Ref") ? QStringLiteral("Bill ") + name : type,
                                 entry_rows::entryTextAt(b, "amount") ? VoucherPromptScreenState::money(*entry_rows::entryTextAt(b, "amount")) : QString());
      if (const auto due = entry_rows::entryTextAt(b, "stillDue")) row.sub = OnbFmt::moneyText(*due) + QStringLiteral(" still due on ") + name;
      rows.push_back(std::move(row));
    }
    if (bills.empty()) rows.push_back(entry_rows::plain(QStringLiteral("billWise"), {}, billWiseText(r).value_or(QString())));
    // Within a pair the row waits until this voucher's own bill answer exists, for there is
    // nothing to reopen before that. A voucher standing alone offers it at once, provided the kind
    // is Payment or Receipt.
    if ((payment || kind == QLatin1String("Receipt")) && (p.isEmpty() || answers.contains(p + QStringLiteral("bill")))) {
      PromptEntryRow change = entry_rows::ofKind(PromptRowKind::Add, QStringLiteral("bills.change"), QStringLiteral("Choose other bills"));
      change.action = QStringLiteral("reopenBills");
      rows.push_back(std::move(change));
    }
  }
  // Stamping comes last because it writes the card name, entry and prefix onto the rows already in
  // the list and puts the glow prefix before their keys. A row pushed after it would belong to no
  // card, and a second stamp would prefix the keys twice.
  entry_rows::stamp(rows, look, QStringLiteral("money"));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::accountingEntry(const VoucherUnderstanding& r,
                                                         const QMap<QString, QString>& answers, const QDate& today,
                                                         const PromptEntryLook& look) {
  entry_rows::EntryRows rows;
  entry_rows::headRows(rows, r, answers, today, look.prefix, look.autoPicked);
  rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.lines")));
  rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("lines"),
                        r.kind() == QStringLiteral("Contra") ? QStringLiteral("TRANSFER BETWEEN ACCOUNTS") : QStringLiteral("LEDGER ENTRIES")));
  // Review lines take precedence over the understood ledger lines; the latter are drawn only when
  // there are no review lines, so the two lists are not mixed.
  const auto review = r.reviewLines();
  const auto understood = r.ledgerLines();
  int i = 0;
  if (!review.empty()) {
    for (const Json& l : review) {
      rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.review.%1").arg(i)));
      if (l.contains("answerId") && l["answerId"].is_string()) {
        // A review line is flat, with ledgerGuid and name beside the side and amount, while
        // ledgerLineRow expects a nested ledger object. The line is rebuilt in that shape, and an
        // absent name becomes an empty text, which the pick field treats as not chosen.
        Json line = {{"ledger", {{"guid", l.value("ledgerGuid", Json(""))}, {"name", l.value("name", Json(""))}}},
                     {"side", l.value("side", Json(""))},
                     {"amount", l.value("amount", Json(""))}};
        ledgerLineRow(rows, look.prefix + json::toQString(l["answerId"].get<std::string>()), line, answers);
      } else {
        const auto amount = entry_rows::entryTextAt(l, "amount");
        // A line without an answer id cannot be changed by a tap, so it is plain text with its
        // side after the amount. Any side other than debit, a missing one included, reads "Cr".
        PromptEntryRow row = entry_rows::plain(QStringLiteral("review.%1").arg(i), {}, entry_rows::entryTextAt(l, "name").value_or(QString()),
                                   (amount ? OnbFmt::moneyText(*amount) : QString()) +
                                       (entry_rows::entryTextAt(l, "side") == QStringLiteral("debit") ? QStringLiteral(" Dr") : QStringLiteral(" Cr")));
        row.strong = true;
        rows.push_back(std::move(row));
      }
      // The index advances for both forms of line, so divider and row keys follow the position in
      // the review list even when changeable and fixed lines alternate.
      ++i;
    }
  } else {
    for (const auto& line : understood) {
      rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.") + line.id));
      ledgerLineRow(rows, look.prefix + line.id, line.line, answers);
    }
  }
  if (review.empty() && understood.empty()) {
    PromptEntryRow none = entry_rows::plain(QStringLiteral("lines.none"), {}, QStringLiteral("Add the ledgers and amounts to check this entry."));
    none.tone = QStringLiteral("accent");
    rows.push_back(std::move(none));
  }
  const auto debit = r.debitTotal(), credit = r.creditTotal();
  // Both totals must be plain numbers or neither is shown, since one total alone would not let the
  // user compare the sides.
  if (plainDecimal(debit) && plainDecimal(credit)) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.totals")));
    PromptEntryRow d = entry_rows::plain(QStringLiteral("debitTotal"), {}, QStringLiteral("Debit  ") + OnbFmt::moneyText(*debit));
    d.strong = true;
    rows.push_back(std::move(d));
    PromptEntryRow c = entry_rows::plain(QStringLiteral("creditTotal"), {}, QStringLiteral("Credit  ") + OnbFmt::moneyText(*credit));
    c.strong = true;
    rows.push_back(std::move(c));
  }
  entry_rows::stamp(rows, look, QStringLiteral("accounting"));
  return rows;
}

// The accounting test comes first, so an entry that passed both tests would get the accounting
// card. Everything that is neither accounting nor money is drawn as a bill, followed by the rows
// of moreCard.
std::vector<PromptEntryRow> PromptEntry::cardRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const QDate& today, const PromptEntryLook& look) {
  if (isAccounting(r)) return accountingEntry(r, answers, today, look);
  if (isMoney(r)) return moneyEntry(r, answers, today, look);
  entry_rows::EntryRows rows = billEntry(r, answers, today, look);
  for (auto& row : moreCard(r, answers, look)) rows.push_back(std::move(row));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::rowsOf(const VoucherUnderstanding& r, bool numberAnswered, const QDate& today) {
  QMap<QString, QString> answers;
  // The value is left empty because the head rows look only at whether the key is present to tell
  // that the number was answered.
  if (numberAnswered) answers.insert(QStringLiteral("voucherNumber"), QString());
  return cardRows(r, answers, today);
}

std::vector<PromptEntryRow> PromptEntry::entryRows() const {
  const bool draft = draftShown();
  const bool review = reviewShown();
  // Past this point an understanding is dereferenced without a test. reviewShown checks for one
  // itself, and shown and draftShown must likewise be true only while one exists.
  if (!shown() && !draft && !review) return {};
  // The clock is read in UTC and turned into local time before the date is taken, so the day is
  // the user's own. At 20:00 UTC with an offset of +5:30 it is already 01:30 on the next day.
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  PromptEntryLook look;
  look.gstOpen = state_->gstOpen_;
  look.moreOpen = state_->moreOpen_;
  look.wasNotes = state_->wasNotes_;
  look.currentYear = today.year();
  look.autoPicked = state_->autoPicked();
  const VoucherUnderstanding& u = *state_->understanding();
  // Review wins over draft, and both win over the normal cards. Two or more linked vouchers take
  // the pair layout; a single link is still drawn as one voucher.
  std::vector<PromptEntryRow> rows = review  ? reviewRows(u, state_->answers(), today)
                                     : draft ? draftRows(u, state_->answers(), today)
                                     : u.linked().size() >= 2 ? pairRows(u, state_->answers(), today, look)
                                                              : cardRows(u, state_->answers(), today, look);
  if (!review && !draft) {
    addBalanceRows(rows, u);
    // Each voucher's date offer, strip and details card follow its own cards.
    const auto linked = u.linked();
    if (linked.size() >= 2) {
      for (int i = static_cast<int>(linked.size()) - 1; i >= 0; --i) {
        // Each linked voucher gets a copy of the look, which keeps the open and closed states but
        // has its own entry, glow prefix and answer prefix. The glow prefix, such as "pair1.",
        // must match the one rebuilt in the flash loop below, or the rows would not glow.
        PromptEntryLook one = look;
        one.entry = i;
        one.glowPrefix = QStringLiteral("pair%1.").arg(i);
        one.prefix = entryAnswerPrefix(u, linked[i]);
        // Finds the place just after the last row of voucher i, or the end when it has no rows.
        // The search is repeated for each voucher because inserting into a vector invalidates
        // earlier iterators.
        auto at = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it)
          if (it->entry == i) at = it + 1;
        auto more = detailRows(linked[i], one);
        rows.insert(at, std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      }
    } else {
      for (auto& row : detailRows(u, look)) rows.push_back(std::move(row));
    }
  }
  // The number's block glows as one under its flash key, a pick field under its answer id.
  const QString flash = state_->flashKey().value_or(QString());
  for (auto& r : rows) {
    // For entry 1 the prefix is "pair1.", six characters, so the key "pair1.gst" gives the own key
    // "gst". Rows outside a pair have a negative entry, an empty prefix and an unchanged key.
    const QString prefix = r.entry >= 0 ? QStringLiteral("pair%1.").arg(r.entry) : QString();
    const QString own = r.key.mid(prefix.size());
    // Besides an exact key match, one flash key can light several rows: "strip" goes by the end of
    // the card name, "totals" by keys that start with gst, and "detail." by the row's value. The
    // prefix keeps this within one voucher, so "pair0.totals" does not light "pair1.gst". Answer
    // ids are compared whole because they already carry their own prefix. An empty flash lights
    // nothing.
    r.glow = !flash.isEmpty() &&
             (flash == r.key || (flash == prefix + QLatin1String("strip") && r.card.endsWith(QLatin1String("strip"))) || (flash == prefix + QLatin1String("voucherNumber") && r.key.startsWith(flash)) ||
              (flash == prefix + QLatin1String("totals") && own.startsWith(QLatin1String("gst"))) ||
              (r.action == QLatin1String("detail") && flash == prefix + QLatin1String("detail.") + r.value) ||
              ((r.kind == PromptRowKind::Pick || r.kind == PromptRowKind::Meta) && !r.answerId.isEmpty() &&
               flash == r.answerId));
  }
  return rows;
}

// Shows what is known so far and what is still needed. The rows are built without a look, so keys
// and answer ids have no voucher prefix, and the card name is set in one pass at the end instead
// of through stamp.
std::vector<PromptEntryRow> PromptEntry::draftRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                   const QDate& today) {
  entry_rows::EntryRows rows;
  // Unlike the head row of the full card, this one gets no action, so kind and date are for
  // reading here.
  PromptEntryRow meta = entry_rows::ofKind(PromptRowKind::Meta, QStringLiteral("draft.kind"), metaLine(r));
  meta.caption = r.name("voucherType").value_or(VoucherPromptScreenState::kindTitle(r.kind()));
  meta.figure = VoucherPromptScreenState::dateText(r.dateIso(), false);
  rows.push_back(std::move(meta));
  const QString kind = r.kind().value_or(QString());
  // Decides where the list of gaps goes: a bill shows it right under its items, other kinds after
  // the amount.
  const bool billKind = kind == QLatin1String("Sales") || kind == QLatin1String("Purchase") ||
                        kind == QLatin1String("Credit Note") || kind == QLatin1String("Debit Note");
  const bool accounting = isAccounting(r);
  const auto party = r.party();
  if (party) {
    static const QHash<QString, QString> words{{QStringLiteral("Sales"), QStringLiteral("SOLD TO")},
                                               {QStringLiteral("Purchase"), QStringLiteral("BOUGHT FROM")},
                                               {QStringLiteral("Credit Note"), QStringLiteral("RETURNED BY")},
                                               {QStringLiteral("Debit Note"), QStringLiteral("RETURNED TO")},
                                               {QStringLiteral("Payment"), QStringLiteral("PAID TO")},
                                               {QStringLiteral("Receipt"), QStringLiteral("RECEIVED FROM")}};
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
    rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("role"), words.value(kind, QStringLiteral("PARTY"))));
    // Runs of two or more whitespace characters shrink to one space and the ends are trimmed, so
    // "Blue   Stores " reads "Blue Stores".
    static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
    std::optional<QString> name = entry_rows::entryTextAt(*party, "name");
    if (name) name = QString(*name).replace(runs, QStringLiteral(" ")).trimmed();
    // pickField may add a second row for an alternative, so the rows are gathered apart to reach
    // the pick row at the front. Its key becomes "draft.party" while its answer id stays "party",
    // so picking and flashing by answer id still work.
    entry_rows::EntryRows field;
    entry_rows::pickField(field, QStringLiteral("party"), name, QStringLiteral("party"), VoucherAlternative::of(party, std::nullopt),
              answers);
    field.front().key = QStringLiteral("draft.party");
    for (auto& f : field) rows.push_back(std::move(f));
  }
  // The lines a journal or contra holds, then the named items.
  QStringList lines;
  if (accounting)
    for (const auto& line : r.ledgerLines()) {
      const Json& l = line.line;
      std::optional<QString> name;
      // The name in the nested ledger object is preferred, then a name on the line itself. With
      // neither, the text asks to choose the ledger.
      if (l.contains("ledger") && l["ledger"].is_object()) name = entry_rows::entryTextAt(l["ledger"], "name");
      if (!name) name = entry_rows::entryTextAt(l, "name");
      lines << (entry_rows::entryTextAt(l, "side") == QStringLiteral("debit") ? QStringLiteral("Dr ") : QStringLiteral("Cr ")) +
                   name.value_or(QStringLiteral("Choose the ledger")) + QStringLiteral(" · ") +
                   OnbFmt::moneyText(entry_rows::entryTextAt(l, "amount").value_or(QString()));
    }
  for (const Json& it : r.items()) {
    if (!it.contains("item") || !it["item"].is_object()) continue;
    const auto name = entry_rows::entryTextAt(it["item"], "name");
    if (!name) continue;
    // Trimming drops the joining space when a part is missing: "10" and "pcs" give "10 pcs", and
    // "10" alone gives "10". With both missing, the item shows its name alone.
    const QString qty = (entry_rows::entryTextAt(it, "quantity").value_or(QString()) + QLatin1Char(' ') + entry_rows::entryTextAt(it, "unit").value_or(QString())).trimmed();
    lines << (qty.isEmpty() ? *name : *name + QStringLiteral(" · ") + qty);
  }
  // Appends to rows at the moment of the call, so the place of the call decides the place of the
  // box. The two calls below are guarded by billKind and its opposite, so one draft gets exactly
  // one box.
  const auto gapBox = [&] {
    PromptEntryRow head = entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("draft.gapHead"), QStringLiteral("STILL NEEDED"));
    head.tone = QStringLiteral("warn");
    rows.push_back(std::move(head));
    const QStringList gaps = draftGaps(r);
    for (int i = 0; i < gaps.size(); ++i) {
      static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
      // Each pair of straight quotes becomes curly quotes around the same text. The pattern stops
      // at the next quote, so two quoted names in one sentence are handled separately and a lone
      // quote stays as it is.
      PromptEntryRow gap = entry_rows::plain(QStringLiteral("draft.gap.%1").arg(i), {}, QString(gaps[i]).replace(quoted, QStringLiteral("“\\1”")));
      gap.tone = QStringLiteral("warn");
      gap.strong = i == 0;
      rows.push_back(std::move(gap));
    }
  };
  if (billKind || !lines.isEmpty()) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.items")));
    // The heading counts the gathered lines, and an empty list also takes the singular.
    rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("draft.itemsHead"),
                          lines.size() < 2 ? QStringLiteral("ITEM") : QStringLiteral("ITEMS")));
    // A bill with items borrows the item rows of the full bill card, so they look and act the same
    // in the draft. Other rows of that card are dropped by key, which makes the "item." prefix
    // part of the contract with billEntry. In this case the gathered lines serve just for the
    // heading.
    if (billKind && !r.items().empty()) {
      for (auto& row : billEntry(r, answers, today))
        if (row.key.startsWith(QLatin1String("item."))) rows.push_back(std::move(row));
    } else {
      for (int i = 0; i < lines.size(); ++i) {
        PromptEntryRow line = entry_rows::plain(QStringLiteral("draft.line.%1").arg(i), {}, lines[i]);
        line.strong = true;
        rows.push_back(std::move(line));
      }
    }
    if (billKind) gapBox();
  }
  if (const auto amount = r.amount()) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.amount")));
    PromptEntryRow row = entry_rows::plain(QStringLiteral("draft.amount"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount));
    row.kind = PromptRowKind::Line;
    // The amount can be tapped for a money entry alone; a journal's amount follows from its lines
    // and a bill's from its items.
    if (isMoney(r) && !accounting) row.action = QStringLiteral("amount");
    rows.push_back(std::move(row));
  }
  if (!billKind) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.gap")));
    gapBox();
  }
  for (auto& row : rows) row.card = QStringLiteral("draft");
  return rows;
}

// The review needs the Review stage, an understanding whose question has the base id fieldReview,
// and no page ids. Once a page id is present this turns false and entryRows falls back to the
// other layouts.
bool PromptEntry::reviewShown() const {
  const auto& u = state_->understanding();
  if (state_->stage() != VoucherPromptScreenState::Stage::Review || !u) return false;
  const auto q = u->question();
  return q && q->baseId() == QLatin1String("fieldReview") && state_->pageIds().isEmpty();
}

QString PromptEntry::reviewDetail() const {
  if (!reviewShown()) return {};
  // reviewShown has just established that both the understanding and its question exist, so
  // neither is tested again here.
  const auto q = state_->understanding()->question();
  if (!q->detail) return {};
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
  return QString(*q->detail).replace(quoted, QStringLiteral("“\\1”"));
}

std::vector<PromptEntryRow> PromptEntry::reviewRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                    const QDate& today) {
  entry_rows::EntryRows rows;
  // The kind row gets a card of its own, apart from the entry, and its action "kind" lets the user
  // correct the entry type.
  PromptEntryRow kind = entry_rows::lineRow(QStringLiteral("fieldReview.kind"), QStringLiteral("Entry"),
                                VoucherPromptScreenState::kindTitle(r.kind()), QStringLiteral("kind"));
  kind.card = QStringLiteral("fieldReview.kind");
  rows.push_back(std::move(kind));
  // Accounting and money entries keep their usual cards and card names under the kind row; the
  // single merged card below is for bills.
  if (isAccounting(r) || isMoney(r)) {
    for (auto& row : cardRows(r, answers, today)) rows.push_back(std::move(row));
    return rows;
  }
  // One card: the head line, the party, the items and the GST and total rows.
  entry_rows::EntryRows card;
  entry_rows::headRows(card, r, answers, today);
  // The prefix test removes the number and its companion rows such as "voucherNumber.change".
  // remove_if only moves the kept rows forward, so erase has to cut off the leftover tail.
  card.erase(std::remove_if(card.begin(), card.end(),
                            [](const PromptEntryRow& row) { return row.key.startsWith(QLatin1String("voucherNumber")); }),
             card.end());
  card.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
  entry_rows::partyRows(card, r, answers);
  card.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.items")));
  // Tax rows, along with their divider, are taken over only when the totals hold a gross figure;
  // the items are taken over either way.
  const bool gross = entry_rows::entryTextAt(r.totals(), "gross").has_value();
  for (auto& row : billEntry(r, answers, today)) {
    const bool item = row.key.startsWith(QLatin1String("item."));
    const bool tax = row.key.startsWith(QLatin1String("gst")) || row.key == QLatin1String("divider.gst");
    if (item || (gross && tax)) card.push_back(std::move(row));
  }
  for (auto& row : card) {
    // Overwriting the card name that billEntry gave its rows is what joins the head, party, items
    // and tax into one card.
    row.card = QStringLiteral("fieldReview");
    rows.push_back(std::move(row));
  }
  return rows;
}

QCoro::Task<void> PromptEntry::changeKind() {
  // A copy is taken, not a reference, because the state may replace its understanding while the
  // sheet is open.
  const auto u = state_->understanding();
  if (!u) co_return;
  const QString current = u->kind().value_or(QString());
  std::vector<PromptFoundRow> kinds;
  for (const char* k : {"Sales", "Purchase", "Credit Note", "Debit Note"})
    kinds.push_back({QStringLiteral("fieldReview.kind.") + QLatin1String(k), QLatin1String(k),
                     VoucherPromptScreenState::kindTitle(QString::fromLatin1(k)), {}});
  // The screen can be destroyed while the sheet waits for the user. The guarded pointer turns null
  // in that case, so after the await the code goes through self and leaves this alone.
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openChoice(QStringLiteral("Which entry?"), std::move(kinds), current);
  const std::optional<QString> picked = co_await std::move(sheet);
  // No pick, or a pick of the kind already set, ends here without an edit, so choosing Sales on a
  // Sales entry changes nothing and shows no message.
  if (!self || !picked || *picked == current) co_return;
  // The new kind is sent as an edit with the message to show, and the lambda tells how to read the
  // kind back from an understanding, with an empty text when none is set.
  auto job = self->state_->edit(QStringLiteral("kind"), *picked,
                                QStringLiteral("Entry changed to ") + VoucherPromptScreenState::kindTitle(*picked) +
                                    QLatin1Char('.'),
                                QStringLiteral("date"), [](const VoucherUnderstanding& r) { return r.kind().value_or(QString()); });
  co_await std::move(job);
}
