// The phone sheet's hero card (what the voucher is, whom it is about, what it came to), the order of the
// cards under it, and the controls that page and open them.
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;
using S = VoucherSheetMobileState;

namespace {

// Line breaks are deleted, not turned into spaces, so a name broken between AB and CD reads
// "ABCD".
QString sheetHeroClean(QString s) {
  s.remove(u'\r');
  s.remove(u'\n');
  return s.trimmed();
}

// Values of all matching rows run together with no separator. An empty result makes heroCaption
// fall back to the bank ledger's name.
QString joined(const VoucherDetail& d, const QString& block, const QString& label) {
  QString out;
  for (const VoucherInfoBlock& b : d.infoBlocks)
    if (b.title == block)
      for (const VoucherInfoRow& r : b.rows)
        if (r.label == label) out += r.value;
  return out;
}

// "cheque <number>" when a row has a number, else its payment mode; the first row that has either.
QString instrumentWord(const VoucherDetail& d) {
  // Both patterns must cover the whole piece, so "NEFT 004512" with no dot between is neither a
  // mode nor a number.
  static const QRegularExpression mode(u"^(?:RTGS|NEFT|IMPS|UPI|IBS|ECS|ATM|Card)\\z"_s,
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression number(u"^[0-9]{3,}\\z"_s);
  for (const VoucherInfoBlock& b : d.infoBlocks) {
    if (b.title != u"Bank / Instrument"_s) continue;
    for (const VoucherInfoRow& r : b.rows) {
      QString m, n;
      // A value such as "neft · 004512" is read piece by piece: m becomes "NEFT", n becomes
      // "004512", and the row yields "cheque 004512". In "UPI · 12" the number has fewer than
      // three digits, so the row yields "UPI".
      for (const QString& raw : r.value.split(u'·')) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty()) continue;
        if (mode.match(piece).hasMatch()) m = piece.toUpper();
        else if (number.match(piece).hasMatch()) n = piece;
      }
      const QString word = !n.isEmpty() ? u"cheque "_s + n : m;
      if (!word.isEmpty()) return word;
    }
  }
  return {};
}

QString toneName(VoucherTone t) {
  switch (t) {
    case VoucherTone::positive: return u"positive"_s;
    case VoucherTone::progress: return u"progress"_s;
    case VoucherTone::danger: return u"danger"_s;
    case VoucherTone::neutral: break;
  }
  return u"neutral"_s;
}

// "ledger" is an empty string both for no ledger and for an empty one, so "tappable" carries
// whether the row has a ledger at all.
QVariantMap rowMap(const VoucherSheetRow& r) {
  return {{u"label"_s, r.label}, {u"sub"_s, r.sub},     {u"value"_s, r.value},
          {u"muted"_s, r.muted}, {u"total"_s, r.total}, {u"tappable"_s, r.ledger.has_value()},
          {u"ledger"_s, r.ledger.value_or(QString())}};
}

QVariantList rowMaps(const QList<VoucherSheetRow>& rows) {
  QVariantList out;
  out.reserve(rows.size());
  for (const VoucherSheetRow& r : rows) out.append(rowMap(r));
  return out;
}

}  // namespace

// Cancellation is tested first because it overrides the kind. A money voucher with fewer than two
// party groups falls through to the first party's name, and whatever matches nothing ends at the
// kind word and voucher number.
QString S::heroTitle() const {
  const VoucherDetail& d = detail_;
  if (cancelled()) return u"Cancelled "_s + kindWord().toLower();
  if (isMoney()) {
    const qsizetype groups = partyGroups().size();
    if (groups >= 2) return u"%1 parties, %2 lines"_s.arg(groups).arg(partyLegs().size());
  }
  if (!d.parties.isEmpty() && !d.parties.first().name.trimmed().isEmpty()) return sheetHeroClean(d.parties.first().name);
  // The count form needs exactly one credit line and at least two debit lines: three Dr lines and
  // one Cr line read "3 ledgers against" and the Cr ledger's name. A line whose side is neither
  // text counts for neither.
  if (d.kind == VoucherKind::journal && !d.ledgerLines.isEmpty()) {
    QList<const VoucherLedgerLine*> cr;
    qsizetype dr = 0;
    for (const VoucherLedgerLine& l : d.ledgerLines) {
      if (l.side == u"Cr"_s) cr.append(&l);
      else if (l.side == u"Dr"_s) ++dr;
    }
    if (cr.size() == 1 && dr >= 2) return u"%1 ledgers against %2"_s.arg(dr).arg(sheetHeroClean(cr.first()->ledgerName));
  } else if (d.kind == VoucherKind::contra && d.ledgerLines.size() >= 2) {
    return u"Contra transfer"_s;
  } else if (isGoodsOnly()) {
    const QList<VoucherStockSide> s = sides();
    if (s.size() == 2) {
      // The title relies on sides() putting what was produced at 0 and what was consumed at 1:
      // five items consumed for one produced read "5 inputs into 1 product".
      const qsizetype p = s[0].items.size();
      return u"%1 inputs into %2 product%3"_s.arg(s[1].items.size()).arg(p).arg(p == 1 ? QString() : u"s"_s);
    }
  }
  return kindWord() + u' ' + d.voucherNumber;
}

QStringList S::heroCaption() const {
  const VoucherDetail& d = detail_;
  QStringList parts;
  if (!isMoney()) {
    if (d.parties.isEmpty()) return parts;
    const VoucherParty& p = d.parties.first();
    QStringList place;
    for (const QString& s : {p.state.value_or(QString()), p.placeOfSupply.value_or(QString())})
      if (!s.isEmpty() && !place.contains(s)) place << s;
    if (!place.isEmpty()) parts << place.join(u", "_s);
    if (p.gstin && !p.gstin->isEmpty()) parts << u"GSTIN "_s + *p.gstin;
    return parts;
  }
  const QString from = joined(d, u"Money Movement"_s, u"From"_s);
  const QString to = joined(d, u"Money Movement"_s, u"To"_s);
  const QString word = instrumentWord(d);
  QString bank;
  // The first ledger line in a bank or cash group stands in when the Money Movement block doesn't
  // name the account; the group is lower-cased so "Bank Accounts" matches.
  for (const VoucherLedgerLine& l : d.ledgerLines) {
    const QString g = l.group.value_or(QString()).toLower();
    if (g.contains(u"bank"_s) || g.contains(u"cash"_s)) {
      bank = l.ledgerName;
      break;
    }
  }
  QString counter = d.kind == VoucherKind::payment ? from : to;
  if (counter.isEmpty()) counter = bank;
  counter = sheetHeroClean(counter);
  if (counter.isEmpty()) {
    if (!word.isEmpty()) parts << word;
    return parts;
  }
  // A receipt gives two parts, which heroCard joins with a dot; payment and contra fold both into
  // one phrase, such as "cheque 004512 from Main Account".
  switch (d.kind) {
    case VoucherKind::receipt:
      if (!word.isEmpty()) parts << word;
      parts << u"Bank account: "_s + counter;
      break;
    case VoucherKind::payment: parts << (word.isEmpty() ? u"From "_s + counter : word + u" from "_s + counter); break;
    default: parts << (word.isEmpty() ? u"Into "_s + counter : word + u" into "_s + counter); break;
  }
  return parts;
}

QString S::heroFigure() const {
  QString figure;
  if (const std::optional<VoucherSummaryCell> cell = hero()) {
    // A bill total takes precedence over the summary cell's own value. tidy returns an empty text
    // for an empty amount, which lets the stock fallback below run.
    const std::optional<QString> bt = billTotal();
    figure = bt ? tidy(bt) : tidy(cell->value);
  }
  if (figure.isEmpty() && isGoodsOnly()) {
    const QList<VoucherStockSide> s = sides();
    if (!s.isEmpty()) figure = tidy(s.first().totalAmount);  // the produced side comes first when there is one
  }
  return figure;
}

QString S::figureLabel() const {
  const VoucherDetail& d = detail_;
  switch (d.kind) {
    case VoucherKind::salesInvoice:
    case VoucherKind::purchaseInvoice: {
      // Matches CGST, SGST and IGST as whole words in any case, so a ledger named "Output CGST 9%"
      // counts as tax, while one named just "GST" needs a duties group to count.
      static const QRegularExpression gst(u"\\b[csi]gst\\b"_s, QRegularExpression::CaseInsensitiveOption);
      const bool taxed =
          std::any_of(d.taxLines.begin(), d.taxLines.end(), [](const VoucherTaxLine& t) { return !t.subtotal && !t.total; }) ||
          std::any_of(d.ledgerLines.begin(), d.ledgerLines.end(), [](const VoucherLedgerLine& l) {
            return l.group.value_or(QString()).toLower().contains(u"duties"_s) || gst.match(l.ledgerName).hasMatch();
          });
      return taxed ? u"Bill total, with GST"_s : u"Bill total"_s;
    }
    case VoucherKind::debitNote:
    case VoucherKind::creditNote: return u"Note total"_s;
    case VoucherKind::stockJournal: return u"Value produced, equal to value consumed"_s;
    case VoucherKind::receipt: return u"Receipt voucher total"_s;
    case VoucherKind::payment: return u"Payment voucher total"_s;
    case VoucherKind::contra: return u"Moved"_s;
    case VoucherKind::salesOrder:
    case VoucherKind::purchaseOrder: return u"Order value"_s;
    case VoucherKind::deliveryNote:
    case VoucherKind::receiptNote: return u"Goods value"_s;
    case VoucherKind::journal: break;
  }
  return u"Total debited, equal to total credited"_s;
}

// Kicker, title and caption are filled for every voucher. For a cancelled one the early return
// leaves the figure, its label and the bill status empty, so the sentence takes their place.
VoucherSheetHero S::heroCard() const {
  const VoucherDetail& d = detail_;
  VoucherSheetHero h;
  QStringList kicker{kindWord()};
  if (!d.voucherNumber.isEmpty()) kicker << d.voucherNumber;
  if (const QString when = date(); !when.isEmpty()) kicker << when;
  h.kicker = kicker.join(u" · "_s);
  h.title = heroTitle();
  h.caption = heroCaption().join(u" · "_s);
  if (cancelled()) {
    h.pills = {{d.chips.isEmpty() ? QString() : d.chips.first().label, VoucherTone::danger}};
    h.sentence = u"Tally keeps the number and the date of a cancelled "_s + kindWord().toLower() +
                 u" and removes its party, goods and amounts. Nothing from it is in the books' totals."_s;
    return h;
  }
  h.figure = heroFigure();
  // Sized from the final text: "₹1,23,45,678" is 12 characters and gets 27, "₹12,34,567" is 10 and
  // gets 34.
  h.figureSize = figureSize(h.figure);
  h.figureLabel = figureLabel();
  for (const VoucherChip& c : d.chips) h.pills.append({plainDates(c.label), c.tone});
  QStringList status;
  for (const VoucherInfoBlock& b : d.infoBlocks)
    if (b.title == u"Bill status"_s && b.narration) status << *b.narration;
  h.billStatus = plainDates(status.join(u' '));
  return h;
}

QList<VoucherSheetCard> S::cards() const {
  QList<VoucherSheetCard> out;
  if (cancelled()) return out;
  // A goods-only voucher with no sides leaves this empty and can still get the plain goods card;
  // the two forms never appear together.
  const QList<VoucherStockSide> stock = isGoodsOnly() ? sides() : QList<VoucherStockSide>{};
  if (!stock.isEmpty())
    out += stockCards();
  else if (!detail_.items.isEmpty() || !detail_.taxLines.isEmpty())
    out.append(goodsCard());
  // Same threshold as the count title in heroTitle, so a hero that says "2 parties" comes with a
  // card for them.
  if (isMoney() && partyGroups().size() >= 2) out.append(partiesCard());
  if (isMoney())
    if (std::optional<VoucherSheetCard> bills = billsCard()) out.append(*bills);
  if (!detail_.ledgerLines.isEmpty()) out += ledgerCards();
  return out;
}

VoucherSheetHeroView S::heroView() const {
  const VoucherSheetHero h = heroCard();
  QVariantList pills;
  for (const VoucherChip& c : h.pills) pills.append(QVariantMap{{u"label"_s, c.label}, {u"tone"_s, toneName(c.tone)}});
  // The values go by position, so they must follow the field order of VoucherSheetHeroView; two
  // swapped texts would still compile.
  return {h.kicker, h.title, h.caption, h.figure, h.figureSize, h.figureLabel, pills, h.billStatus, h.sentence, cancelled()};
}

KeyedListModel<VoucherSheetCard>::Roles S::cardRoles() {
  using C = VoucherSheetCard;
  // A view binds these role names, so a rename here has to be made there too. "total" is an empty
  // map when the card has none, and "hasTotal" tells the two apart.
  return {{"key", &C::key},
          {"title", &C::title},
          {"trailing", &C::trailing},
          {"toggle", &C::toggle},
          {"open", &C::open},
          {"summary", &C::summary},
          {"note", &C::note},
          {"rows", [](const C& c) { return rowMaps(c.rows); }},
          {"load", &C::load},
          {"left", &C::left},
          {"less", &C::less},
          {"secondary", [](const C& c) { return rowMaps(c.secondary); }},
          {"hasTotal", [](const C& c) { return c.total.has_value(); }},
          {"total", [](const C& c) { return c.total ? rowMap(*c.total) : QVariantMap{}; }}};
}

void S::loadMore(const QString& card) {
  if (card == u"parties"_s) {
    // The count is capped to what exists before ten is added, so repeated calls can't push it past
    // the total plus ten. With 14 groups, 3 becomes 13, then 23, then 24, and stays there.
    partiesShown = int(std::min<qsizetype>(partiesShown, partyGroups().size())) + 10;
  } else if (card == u"bills"_s) {
    // The card's rows are its bills, on-account lines included.
    qsizetype c = 0;
    for (const VoucherInfoBlock& b : detail_.infoBlocks)
      if (b.title == u"Bill-wise Details"_s) c += b.rows.size();
    billsShown = int(std::min<qsizetype>(billsShown, c)) + 10;
  } else if (card == u"goods"_s) {
    // Counted after folding: five items under two names count as 2.
    goodsShown = int(std::min<qsizetype>(goodsShown, groupItems(detail_.items).size())) + 10;
  } else if (card == u"debited"_s || card == u"credited"_s) {
    // One flag stands for both sides, so a call for either card acts on both, with no step of ten.
    ledgersOpen = true;
  } else if (card == u"produced"_s || card == u"consumed"_s) {
    stockOpen = true;
  } else {
    return;
  }
  Q_EMIT changed();
}

void S::showLess(const QString& card) {
  if (card == u"parties"_s) partiesShown = 3;
  else if (card == u"bills"_s) billsShown = 3;
  else if (card == u"goods"_s) goodsShown = 3;
  else if (card == u"debited"_s || card == u"credited"_s) ledgersOpen = false;
  else if (card == u"produced"_s || card == u"consumed"_s) stockOpen = false;
  else return;
  Q_EMIT changed();
}

// Flips the same flag that loadMore and showLess set for a journal's two sides.
void S::toggleLedgers() {
  ledgersOpen = !ledgersOpen;
  Q_EMIT changed();
}
