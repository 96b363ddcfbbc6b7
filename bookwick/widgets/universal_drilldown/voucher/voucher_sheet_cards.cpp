// The phone sheet's cards, each worked out from the detail and the sheet's counts and flags: parties, bills
// and ledger lines; goods and stock sides; and the hero card over them.
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using S = VoucherSheetMobileState;

namespace {

const QString kMinus = QString(QChar(0x2212));

// Line breaks are dropped without a space in their place, so a name broken as "A", newline, "B"
// becomes "AB".
QString clean(QString s) {
  s.remove(u'\r');
  s.remove(u'\n');
  return s.trimmed();
}

QString counted(qsizetype n, const QString& one, const QString& many) {
  return QString::number(n) + u' ' + (n == 1 ? one : many);
}

// Paging of a list that shows three, then ten more at a time.
void page(VoucherSheetCard& card, qsizetype shown, qsizetype count) {
  // With 17 entries and 3 shown the label is "Load 10 more · 14 left"; with 7 left it is "Load 7
  // more · 7 left". Callers clamp shown to count first, so left does not go below zero.
  const qsizetype left = count - shown;
  if (left > 0)
    card.load = u"Load %1 more · %2 left"_s.arg(std::min<qsizetype>(left, 10)).arg(left);
  card.less = shown > 3;
}

template <typename T, typename Key>
void sortLargestFirst(QList<T>& list, Key key) {
  // Stable, so entries of equal size keep the voucher's own order and do not swap places between
  // rebuilds.
  std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return key(a) > key(b); });
}

// Joins the rows of every block carrying this title, in block order; an absent title gives an
// empty list.
QList<VoucherInfoRow> rowsOf(const VoucherDetail& d, const QString& title) {
  QList<VoucherInfoRow> out;
  for (const VoucherInfoBlock& b : d.infoBlocks)
    if (b.title == title) out += b.rows;
  return out;
}

}  // namespace

// ---- Parties -------------------------------------------------------------------------------------------

bool S::isPartyGroup(const std::optional<QString>& group) {
  // A line without a group reads as empty text and so is no party; "Sundry Debtors" matches in any
  // letter case.
  const QString g = group.value_or(QString()).toLower();
  return g.contains(u"sundry"_s) || g.contains(u"debtor"_s) || g.contains(u"creditor"_s);
}

QList<VoucherLedgerLine> S::partyLegs() const {
  QList<VoucherLedgerLine> out;
  for (const VoucherLedgerLine& l : detail_.ledgerLines)
    if (isPartyGroup(l.group)) out.append(l);
  return out;
}

QList<VoucherPartyGroup> S::partyGroups() const {
  QList<VoucherPartyGroup> out;
  // Holds positions in the result rather than pointers, because appending may move the entries.
  // Names are compared exactly as they stand, untrimmed.
  QHash<QString, qsizetype> at;
  for (const VoucherLedgerLine& l : partyLegs()) {
    auto it = at.constFind(l.ledgerName);
    if (it == at.cend()) {
      // The size is read before the append below, so it is the index the new group is about to
      // get.
      it = at.insert(l.ledgerName, out.size());
      out.append({0, 0, l.ledgerName});
    }
    out[*it].amount += num(l.amount);
    out[*it].lines += 1;
  }
  // Sorting has to wait until the merging is done, since it would make the positions held in the
  // hash wrong.
  sortLargestFirst(out, [](const VoucherPartyGroup& g) { return g.amount; });
  return out;
}

VoucherSheetCard S::partiesCard() const {
  const QList<VoucherPartyGroup> groups = partyGroups();
  const qsizetype n = groups.size();
  const qsizetype shown = std::min<qsizetype>(partiesShown, n);
  VoucherSheetCard card;
  card.key = u"parties"_s;
  card.title = detail_.kind == VoucherKind::payment ? u"Who was paid"_s : u"Who paid"_s;
  card.trailing = QString::number(n) + u" parties"_s;
  double total = 0;
  // Summed over all groups and not just the shown ones, so the "All" row stays the same while the
  // reader pages.
  for (const VoucherPartyGroup& g : groups) total += g.amount;
  for (qsizetype i = 0; i < shown; ++i) {
    const VoucherPartyGroup& g = groups[i];
    // The row carries the ledger name twice: cleaned for display, and last as it stands in the
    // voucher, so the ledger can still be matched when cleaning changed the text.
    card.rows.append({clean(g.name), g.lines >= 2 ? QString::number(g.lines) + u" lines"_s : QString(), inr(g.amount),
                      false, false, g.name});
  }
  page(card, shown, n);
  card.total = VoucherSheetRow{u"All "_s + QString::number(n), {}, inr(total), false, true, std::nullopt};
  return card;
}

// ---- Bills ---------------------------------------------------------------------------------------------

QString S::referenceWord(const QString& text) {
  // Spaces are removed before comparing, so "Agst Ref", "AgstRef" and "Against Ref" all become
  // "against". A word not known here comes back in lower case. The words returned are compared
  // literally by parseBill and billsCard, so change them together.
  if (text.isEmpty()) return u"no reference"_s;
  QString s = text.toLower();
  s.remove(u' ');
  if (s == u"agstref"_s || s == u"againstref"_s) return u"against"_s;
  if (s == u"newref"_s) return u"new ref"_s;
  if (s == u"advance"_s) return u"advance"_s;
  if (s == u"onaccount"_s) return u"on account"_s;
  return text.toLower();
}

// Turns "5 April 2024" into "20240405", reading the month by its first three letters. Text that is
// not three parts split by single spaces gives an empty string, which callers take as no date. A
// day beyond its month's end still passes here; billsCard drops it with its isValid test.
QString S::ymdOf(const QString& text) {
  const QStringList parts = text.split(u' ');
  if (parts.size() != 3) return {};
  static const QStringList months{u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"may"_s, u"jun"_s,
                                  u"jul"_s, u"aug"_s, u"sep"_s, u"oct"_s, u"nov"_s, u"dec"_s};
  bool dayOk = false, yearOk = false;
  const uint day = parts[0].toUInt(&dayOk);
  const uint year = parts[2].toUInt(&yearOk);
  // An unknown month gives -1 + 1 = 0, the same value as one that is too short, so the single test
  // below rejects both.
  const qsizetype month = parts[1].size() >= 3 ? months.indexOf(parts[1].left(3).toLower()) + 1 : 0;
  if (!dayOk || !yearOk || month < 1) return {};
  return u"%1%2%3"_s.arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0'));
}

// Looks for each part with its own pattern, so the parts may come in varying order and a missing
// one leaves its field unset. A value of "12,500.00 Dr · Agst Ref · 30 Days credit" gives 12500,
// side "Dr", type "against" and credit "30 days credit".
VoucherSheetBill S::parseBill(const VoucherInfoRow& row) {
  static const QRegularExpression sided(uR"(([0-9][0-9,]*(?:\.[0-9]+)?)\s+(Dr|Cr)\b)"_s);
  static const QRegularExpression rupee(uR"(₹\s*([0-9,]+(?:\.[0-9]+)?))"_s);
  static const QRegularExpression refIn(uR"(\b(Agst Ref|Against Ref|New Ref|Advance|On Account)\b)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
  // Anchored at both ends: a label counts as a reference word only when it is nothing else, so a
  // bill called "Advance 12" keeps its name.
  static const QRegularExpression refWhole(uR"(^(?:Agst Ref|Against Ref|New Ref|Advance|On Account)\z)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression unnamed(uR"(^(?:Agst Ref|Against Ref|New Ref|Advance|On Account|Unreferenced)\z)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression dated(uR"(dated ([0-9]{2}-[A-Za-z]{3}-[0-9]{4}))"_s);
  static const QRegularExpression credit(uR"(([0-9]+\s*Days?) credit)"_s, QRegularExpression::CaseInsensitiveOption);

  VoucherSheetBill bill;
  const QString& v = row.value;
  auto readAmount = [](QString t) {
    t.remove(u',');
    bool ok = false;
    const double a = t.toDouble(&ok);
    return ok && std::isfinite(a) ? std::fabs(a) : 0.0;
  };
  // The figure followed by Dr or Cr is tried first because it also gives the side; the rupee form
  // is the fallback and leaves the side empty.
  if (const QRegularExpressionMatch m = sided.match(v); m.hasMatch()) {
    bill.amount = readAmount(m.captured(1));
    bill.side = m.captured(2);
  } else if (const QRegularExpressionMatch r = rupee.match(v); r.hasMatch()) {
    bill.amount = readAmount(r.captured(1));
  }
  QString reference;
  // The value's own reference word wins over the label's; with neither, referenceWord turns the
  // empty text into "no reference".
  if (const QRegularExpressionMatch m = refIn.match(v); m.hasMatch())
    reference = m.captured(1);
  else if (refWhole.match(row.label).hasMatch())
    reference = row.label;
  bill.type = referenceWord(reference);
  if (const QRegularExpressionMatch m = dated.match(v); m.hasMatch()) {
    const QString plain = plainDate(m.captured(1));
    bill.dated = u"dated "_s + plain;
    // Takes the rewritten date, because ymdOf splits on spaces and would reject the hyphenated
    // form matched above.
    bill.datedYmd = ymdOf(plain);
  }
  if (const QRegularExpressionMatch m = credit.match(v); m.hasMatch())
    bill.credit = m.captured(1).toLower() + u" credit"_s;
  if (unnamed.match(row.label).hasMatch())
    bill.name = bill.type == u"on account"_s ? u"On account"_s
                : bill.type == u"advance"_s  ? u"Advance"_s
                                             : u"Unnamed adjustment"_s;
  else
    bill.name = row.label;
  return bill;
}

namespace {

// Accepts the bare label and the form that goes on with a ledger name; unallocatedBill cuts that
// name out.
bool isUnallocatedLabel(const QString& label) {
  return label == u"Not allocated"_s || label.startsWith(u"Not allocated · "_s);
}

bool isBillName(const VoucherSheetBill& b) {
  return !b.unallocated && b.name != u"Unnamed adjustment"_s && b.name != u"On account"_s && b.name != u"Advance"_s;
}

// The service's remainder of a bill ledger: its bare amount, on account, on the side of that ledger's bills.
VoucherSheetBill unallocatedBill(const VoucherInfoRow& row, const QList<VoucherInfoRow>& rows,
                                 const QList<VoucherSheetBill>& parsed) {
  // Matches a number without asking for a side or a rupee sign, as a remainder row carries just
  // its amount.
  static const QRegularExpression bare(uR"(([0-9][0-9,]*(?:\.[0-9]+)?))"_s);
  VoucherSheetBill bill;
  bill.name = row.label;
  bill.type = u"on account"_s;
  bill.unallocated = true;
  if (const QRegularExpressionMatch m = bare.match(row.value); m.hasMatch()) {
    QString t = m.captured(1);
    t.remove(u',');
    bill.amount = std::fabs(t.toDouble());
    if (!std::isfinite(bill.amount)) bill.amount = 0;
  }
  // 16 is the length of "Not allocated · ", so the two must change together. The bare label leaves
  // the ledger empty, which lets the loop below take the side from any bill that has one.
  const QString ledger = row.label.startsWith(u"Not allocated · "_s) ? row.label.mid(16) : QString();
  // Takes the side of the first parsed bill that has one and, when a ledger is named, whose value
  // starts with that ledger. If none fits, the side stays empty. Both lists must run in the same
  // order, since one index reads both.
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (parsed[i].unallocated || parsed[i].side.isEmpty()) continue;
    if (!ledger.isEmpty() && !rows[i].value.startsWith(ledger + u" · "_s)) continue;
    bill.side = parsed[i].side;
    break;
  }
  return bill;
}

// Works in two passes because a remainder borrows its side from the parsed bills. The first pass
// parses the ordinary rows and puts a flagged placeholder for each remainder; the second fills the
// placeholders.
QList<VoucherSheetBill> billsOf(const VoucherDetail& d) {
  const QList<VoucherInfoRow> rows = rowsOf(d, u"Bill-wise Details"_s);
  QList<VoucherSheetBill> bills;
  for (const VoucherInfoRow& r : rows) {
    VoucherSheetBill b;
    if (isUnallocatedLabel(r.label)) b.unallocated = true;
    else b = S::parseBill(r);
    bills.append(b);
  }
  // Rows and bills are still paired by index here, so the sort must come after this loop.
  // Remainders keep their flag when filled, so one does not take its side from another.
  for (qsizetype i = 0; i < rows.size(); ++i)
    if (bills[i].unallocated) bills[i] = unallocatedBill(rows[i], rows, bills);
  sortLargestFirst(bills, [](const VoucherSheetBill& b) { return b.amount; });
  return bills;
}

}  // namespace

std::optional<VoucherSheetCard> S::billsCard() const {
  const QList<VoucherSheetBill> bills = billsOf(detail_);
  const qsizetype c = bills.size();
  // Counts the bills with a name of their own; c - b is then the remainders, advances, on-account
  // and unnamed rows. Five rows with one "On account" read "4 bills · 1 on account".
  const qsizetype b = std::count_if(bills.begin(), bills.end(), isBillName);
  // Without a single named bill there is no card, even when on-account rows exist.
  if (c == 0 || b == 0) return std::nullopt;
  const qsizetype shown = std::min<qsizetype>(billsShown, c);
  QSet<QString> sides;
  bool fresh = false;
  const VoucherSheetBill* firstBill = nullptr;
  double total = 0;
  for (const VoucherSheetBill& bill : bills) {
    // A remainder adds to the total but is kept out of the checks below, as its side is borrowed
    // and its type is fixed. A bill without a side enters the set as an empty text, so beside a
    // "Dr" bill it makes the card mixed.
    total += bill.amount;
    if (bill.unallocated) continue;
    sides.insert(bill.side);
    fresh = fresh || bill.type == u"new ref"_s;
    if (!firstBill) firstBill = &bill;
  }
  const bool mixed = sides.size() > 1;
  const QString voucherYmd = ymdOf(date());
  const bool isReceipt = detail_.kind == VoucherKind::receipt;

  VoucherSheetCard card;
  card.key = u"bills"_s;
  // New references or mixed sides do not simply settle older bills, so those vouchers get the
  // neutral title.
  card.title = mixed || fresh ? u"Bill allocations"_s
               : detail_.kind == VoucherKind::payment ? u"Bills this money pays"_s
                                                      : u"Bills this money settles"_s;
  const QString billWord = counted(b, u"bill"_s, u"bills"_s);
  card.trailing = billWord + (c - b >= 1 ? u" · %1 on account"_s.arg(c - b) : QString());
  for (qsizetype i = 0; i < shown; ++i) {
    const VoucherSheetBill& bill = bills[i];
    QStringList sub;
    const bool isNew = bill.type == u"new ref"_s;
    sub << (isNew ? u"new reference created"_s : bill.type);
    if (!bill.dated.isEmpty()) sub << bill.dated;
    if (!bill.credit.isEmpty()) sub << bill.credit;
    // The side that settles a bill: Cr on a receipt, Dr on the other kinds. A bill on the opposite
    // side gets no day count.
    const bool paidSide = isReceipt ? bill.side == u"Cr"_s : bill.side == u"Dr"_s;
    if (!isNew && !bill.datedYmd.isEmpty() && !voucherYmd.isEmpty() && paidSide) {
      // A bill dated 5 Apr 2024 on a voucher of 20 Apr 2024 reads "paid in 15 days". Both dates
      // are checked, since ymdOf lets through days that do not exist.
      const QDate from = QDate::fromString(bill.datedYmd, u"yyyyMMdd"_s);
      const QDate to = QDate::fromString(voucherYmd, u"yyyyMMdd"_s);
      if (from.isValid() && to.isValid()) sub << u"paid in %1 days"_s.arg(from.daysTo(to));
    }
    card.rows.append({bill.name, sub.join(u" · "_s),
                      inr(bill.amount) + (bill.side.isEmpty() ? QString() : u' ' + bill.side), false, false,
                      std::nullopt});
  }
  page(card, shown, c);
  // Dr and Cr amounts are summed without sign, so their sum would mean nothing on a mixed card and
  // the total row is left out. Otherwise the named side is that of the largest bill that is not a
  // remainder.
  if (!mixed) {
    const QString side = firstBill ? firstBill->side : QString();
    card.total = VoucherSheetRow{u"All "_s + billWord + (c - b >= 1 ? u" and on account"_s : QString()), {},
                                 inr(total) + (side.isEmpty() ? QString() : u' ' + side), false, true, std::nullopt};
  }
  return card;
}

// ---- Ledger lines --------------------------------------------------------------------------------------

VoucherSheetCard S::sideCard(const QString& key, const QString& title, QList<VoucherLedgerLine> lines,
                             const std::optional<QString>& total) const {
  // The list was passed by value, so sorting leaves the caller's order alone.
  sortLargestFirst(lines, [](const VoucherLedgerLine& l) { return num(l.amount); });
  const qsizetype c = lines.size();
  // Opens in one step rather than by tens: 8 ledgers show 3 and "Load 5 more", then all 8. The
  // flag is shared, so both sides of a journal open together.
  const bool all = ledgersOpen || c <= 3;
  VoucherSheetCard card;
  card.key = key;
  card.title = title;
  card.trailing = counted(c, u"ledger"_s, u"ledgers"_s);
  for (qsizetype i = 0; i < (all ? c : 3); ++i)
    card.rows.append({clean(lines[i].ledgerName), {}, tidy(lines[i].amount), false, false, lines[i].ledgerName});
  if (c > 3) {
    if (all) card.less = true;
    else card.load = u"Load %1 more"_s.arg(c - 3);
  }
  // The voucher's stated total is shown, not a sum of the rows; without one the card has no total
  // row.
  if (total)
    card.total = VoucherSheetRow{u"All "_s + QString::number(c), {}, tidy(total), false, true, std::nullopt};
  return card;
}

QList<VoucherSheetCard> S::ledgerCards() const {
  // A journal gets one card per side, both returned even when a side is empty. A line whose side
  // is neither "Dr" nor "Cr" goes into neither card.
  if (isJournal()) {
    QList<VoucherLedgerLine> dr, cr;
    for (const VoucherLedgerLine& l : detail_.ledgerLines) {
      if (l.side == u"Dr"_s) dr.append(l);
      else if (l.side == u"Cr"_s) cr.append(l);
    }
    return {sideCard(u"debited"_s, u"Debited"_s, dr, detail_.debitTotal),
            sideCard(u"credited"_s, u"Credited"_s, cr, detail_.creditTotal)};
  }
  VoucherSheetCard card;
  card.key = u"ledger"_s;
  card.toggle = u"Ledger entries, Dr and Cr"_s;
  card.open = ledgersOpen;
  QSet<QString> names;
  // Trimmed names in a set, so a ledger used on two lines counts once here although the open card
  // lists both lines.
  for (const VoucherLedgerLine& l : detail_.ledgerLines) names.insert(l.ledgerName.trimmed());
  QStringList summary{counted(names.size(), u"ledger"_s, u"ledgers"_s)};
  if (detail_.debitTotal) summary << u"debits "_s + tidy(detail_.debitTotal);
  if (detail_.creditTotal) summary << u"credits "_s + tidy(detail_.creditTotal);
  card.summary = summary.join(u" · "_s);
  // The summary is filled either way; the rows are built only while the card is open, in voucher
  // order and unsorted.
  if (ledgersOpen)
    for (const VoucherLedgerLine& l : detail_.ledgerLines)
      card.rows.append({clean(l.ledgerName),
                        l.side.isEmpty() ? QString() : l.side == u"Dr"_s ? u"Debit"_s : u"Credit"_s,
                        tidy(l.amount), false, false, l.ledgerName});
  return {card};
}

// ---- Goods and stock -----------------------------------------------------------------------------------

std::optional<VoucherSummaryCell> S::hero() const {
  // Searched from the end, so the last highlighted cell wins when there are several.
  for (auto it = detail_.summary.crbegin(); it != detail_.summary.crend(); ++it)
    if (it->highlight) return *it;
  return std::nullopt;
}

bool S::isGoodsOnly() const {
  return detail_.kind == VoucherKind::stockJournal || detail_.kind == VoucherKind::deliveryNote ||
         detail_.kind == VoucherKind::receiptNote;
}

std::optional<QString> S::billTotal() const {
  if (isMoney() || isGoodsOnly() || isJournal()) return std::nullopt;
  const QList<VoucherLedgerLine> legs = partyLegs();
  // With two party lines neither amount is the whole bill, so nothing is returned and goodsCard
  // falls back to the highlighted summary cell.
  if (legs.size() != 1) return std::nullopt;
  return legs.first().amount;
}

// Splits the items by the sign of their amount: "-1,200" or "(1,200)" is consumed, an unsigned
// "1,200" is produced. The displayed copies carry the size without its sign, while untouched
// copies are kept beside them for the quantity sum.
QList<VoucherStockSide> S::sides() const {
  QList<VoucherItem> produced, consumed, producedRaw, consumedRaw;
  double producedSum = 0, consumedSum = 0;
  for (const VoucherItem& item : detail_.items) {
    const QString a = item.amount.trimmed();
    // The sign is read from the text, with both the hyphen and the U+2212 minus accepted, so it
    // has to happen before the amount is rewritten below.
    const bool out = a.startsWith(u'-') || a.startsWith(QChar(0x2212)) || a.startsWith(u'(');
    const double size = std::fabs(num(item.amount));
    VoucherItem copy = item;
    copy.amount = inr(size);
    (out ? consumed : produced).append(copy);
    (out ? consumedRaw : producedRaw).append(item);
    (out ? consumedSum : producedSum) += size;
  }
  auto side = [](bool isProduced, const QList<VoucherItem>& items, const QList<VoucherItem>& raw, double sum) {
    const QString word = isProduced ? u"Produced"_s : u"Consumed"_s;
    const QString qty = sumQty(raw);
    return VoucherStockSide{word,
                            word,
                            counted(items.size(), u"line"_s, u"lines"_s) + (qty.isEmpty() ? QString() : u" · "_s + qty),
                            isProduced,
                            items,
                            isProduced ? u"All produced"_s : u"All consumed"_s,
                            inr(sum)};
  };
  QList<VoucherStockSide> out;
  // Produced comes first, and a side without items is left out, so stockCards makes no empty card.
  if (!produced.isEmpty()) out.append(side(true, produced, producedRaw, producedSum));
  if (!consumed.isEmpty()) out.append(side(false, consumed, consumedRaw, consumedSum));
  return out;
}

QList<VoucherSheetCard> S::stockCards() const {
  QList<VoucherSheetCard> out;
  for (const VoucherStockSide& side : sides()) {
    const qsizetype n = side.items.size();
    // Same rule as the ledger cards: three items or all of them, with one flag opening both sides.
    const bool open = stockOpen || n <= 3;
    VoucherSheetCard card;
    card.key = side.produced ? u"produced"_s : u"consumed"_s;
    card.title = side.title;
    card.trailing = side.caption;
    for (qsizetype i = 0; i < (open ? n : 3); ++i) {
      const VoucherItem& item = side.items[i];
      card.rows.append({item.name, itemCap(item).value_or(QString()), tidy(item.amount), false, false, std::nullopt});
    }
    if (n > 3) {
      if (open) card.less = true;
      else card.load = u"Load %1 more"_s.arg(n - 3);
    }
    // The total covers all items of the side, also while three are shown.
    card.total = VoucherSheetRow{side.totalLabel, {}, tidy(side.totalAmount), false, true, std::nullopt};
    out.append(card);
  }
  return out;
}

QString S::sentence(const QString& text) {
  if (text.isEmpty()) return {};
  // Lowers everything before raising the first letter, so "GRAND TOTAL" becomes "Grand total".
  const QString lower = text.toLower();
  return lower.left(1).toUpper() + lower.mid(1);
}

// The voucher kind decides first; the label is used just for kinds without a word of their own,
// and an empty one gives "Total".
QString S::totalWord(const QString& label) const {
  switch (detail_.kind) {
    case VoucherKind::salesInvoice:
    case VoucherKind::purchaseInvoice: return u"Bill total"_s;
    case VoucherKind::debitNote:
    case VoucherKind::creditNote: return u"Note total"_s;
    case VoucherKind::salesOrder:
    case VoucherKind::purchaseOrder: return u"Order value"_s;
    default: break;
  }
  return label.isEmpty() ? u"Total"_s : sentence(label);
}

// Builds the card in three steps: the goods rows, then the charges below them, then the total.
// Charges come from the tax lines when there are some, else from the ledger lines. A voucher
// without items still gets its tax lines and total, but no title or goods rows.
VoucherSheetCard S::goodsCard() const {
  const VoucherDetail& d = detail_;
  QList<VoucherItemLine> lines = groupItems(d.items);
  sortLargestFirst(lines, [](const VoucherItemLine& l) { return num(l.amount); });
  QStringList names;
  QSet<QString> distinct;
  for (const VoucherItem& item : d.items) {
    names << item.name;
    distinct.insert(item.name.trimmed());
  }
  const QString prefix = sharedPrefix(names);
  const qsizetype shown = std::min<qsizetype>(goodsShown, lines.size());

  VoucherSheetCard card;
  card.key = u"goods"_s;
  if (!d.items.isEmpty()) {
    card.title = d.kind == VoucherKind::purchaseInvoice || d.kind == VoucherKind::purchaseOrder ? u"What was bought"_s
                 : d.kind == VoucherKind::creditNote || d.kind == VoucherKind::debitNote ? u"Goods on this note"_s
                                                                                       : u"What was sold"_s;
    const qsizetype n = d.items.size();
    const qsizetype dn = distinct.size();
    // Counts the voucher's own items, not the grouped rows: five lines over three names read "3
    // items · 5 lines".
    QString count = dn == n ? counted(n, u"item"_s, u"items"_s)
                            : counted(dn, u"item"_s, u"items"_s) + u" · "_s + counted(n, u"line"_s, u"lines"_s);
    const QString qty = totalQty(d.items);
    if (!qty.isEmpty()) count += u" · "_s + qty;
    card.trailing = count;
    if (!prefix.isEmpty()) card.note = u"All "_s + prefix + u'.';
    const QString head = prefix + u" : "_s;
    for (qsizetype i = 0; i < shown; ++i) {
      const VoucherItemLine& l = lines[i];
      // The shared prefix is said once in the note, so "Cotton : Blue" under the prefix "Cotton"
      // shows as "Blue". A name that does not start with the prefix and its separator is kept
      // whole.
      const QString label = !prefix.isEmpty() && l.name.startsWith(head) ? l.name.mid(head.size()) : l.name;
      card.rows.append({label, l.cap.value_or(QString()), tidy(l.amount), false, false, std::nullopt});
    }
    const qsizetype left = lines.size() - shown;
    if (left > 0) {
      // Worded apart from page(): with 25 rows and 3 shown this says "Load 10 more", and the
      // separate remainder text gives 22 left with the sum of their amounts.
      card.load = u"Load %1 more"_s.arg(std::min<qsizetype>(left, 10));
      double rest = 0;
      for (qsizetype i = shown; i < lines.size(); ++i) rest += num(lines[i].amount);
      card.left = u"%1 left · "_s.arg(left) + inr(rest);
    }
    card.less = shown > 3;
    if (d.itemsTotal) card.secondary.append({u"Goods value"_s, {}, tidy(d.itemsTotal), true, false, std::nullopt});
  }
  for (const VoucherTaxLine& t : d.taxLines) {
    // Totals and subtotals already contain the other lines, so listing them here would show the
    // same money twice; the total goes to the card's last row.
    if (t.total || t.subtotal) continue;
    const QString label = t.label + (t.rate && !t.rate->isEmpty() ? u' ' + *t.rate : QString());
    card.secondary.append({label, {}, tidy(t.amount), true, false, std::nullopt});
  }
  std::optional<QString> chargesTotal;
  // Ledger lines stand in for charges only when there are no tax lines, which would otherwise list
  // the same charges again.
  if (d.taxLines.isEmpty() && !d.items.isEmpty() && !d.ledgerLines.isEmpty()) {
    // The goods ledger is the first sales or purchase line, or the first whose amount is the goods value.
    const double g = num(d.itemsTotal);
    qsizetype goods = -1;
    // The test on goods in the loop head stops at the first match. Party lines are passed over
    // first, since a party's amount can equal the goods value.
    for (qsizetype i = 0; i < d.ledgerLines.size() && goods < 0; ++i) {
      const VoucherLedgerLine& l = d.ledgerLines[i];
      if (isPartyGroup(l.group)) continue;
      const QString group = l.group.value_or(QString()).toLower();
      if (group.contains(u"sales accounts"_s) || group.contains(u"purchase accounts"_s) ||
          std::fabs(num(l.amount) - g) < 0.5)
        goods = i;
    }
    // Stays empty when no goods ledger was found; then no charge can count as running against it
    // and none gets a minus.
    const QString goodsSide = goods >= 0 ? d.ledgerLines[goods].side : QString();
    for (qsizetype i = 0; i < d.ledgerLines.size(); ++i) {
      const VoucherLedgerLine& l = d.ledgerLines[i];
      if (i == goods || isPartyGroup(l.group)) continue;
      // With sales on Cr, a discount on Dr lowers the bill and is shown with a minus, while a tax
      // on Cr is shown as it is.
      const bool against = !goodsSide.isEmpty() && !l.side.isEmpty() && goodsSide != l.side;
      card.secondary.append({clean(l.ledgerName), {}, (against ? kMinus : QString()) + tidy(l.amount), true, false,
                             std::nullopt});
    }
    // Prefers the amount of the single party line, then the highlighted summary cell; with
    // neither, the card ends without a total.
    const std::optional<QString> bt = billTotal();
    const QString text = bt ? tidy(bt) : hero() ? tidy(hero()->value) : QString();
    if (!text.isEmpty()) chargesTotal = text;
  }
  // Keeps the last line marked as a total, so a later grand total replaces an earlier one.
  const VoucherTaxLine* last = nullptr;
  for (const VoucherTaxLine& t : d.taxLines)
    if (t.total) last = &t;
  // The two sources cannot meet: chargesTotal is set only when there are no tax lines, and then no
  // total line is found either.
  if (last)
    card.total = VoucherSheetRow{totalWord(last->label), {}, tidy(last->amount), false, true, std::nullopt};
  else if (chargesTotal)
    card.total = VoucherSheetRow{totalWord({}), {}, *chargesTotal, false, true, std::nullopt};
  return card;
}
