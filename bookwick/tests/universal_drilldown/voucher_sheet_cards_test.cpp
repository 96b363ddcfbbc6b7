// The phone voucher sheet's cards as tables: item lines and quantities, parties, bills and ledger lines,
// goods and stock, and the hero card's title, caption, figure and label.
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using S = VoucherSheetMobileState;

namespace {

// U+2212, the typographic minus that the cards put before negative money. It is a different
// character from the ASCII hyphen that S::group keeps for -2.5, so the two do not compare equal.
const QString kCardMinus = QString(QChar(0x2212));

// An absent quantity (nullopt, or {} at the call) is a different input from a blank text, and the
// tests use both. Amounts are texts, with brackets round them for goods going out of stock.
VoucherItem item(const QString& name, std::optional<QString> qty, const QString& amount,
                 std::optional<QString> rate = std::nullopt) {
  VoucherItem i;
  i.name = name;
  i.qty = std::move(qty);
  i.amount = amount;
  i.rate = std::move(rate);
  return i;
}

VoucherLedgerLine line(const QString& side, const QString& name, std::optional<QString> amount,
                       std::optional<QString> group = std::nullopt) {
  // Filled by position, so this relies on the struct keeping its order of side, name, amount and
  // group.
  return {side, name, std::move(amount), std::move(group)};
}

// The fixed date matters to some expected texts: days to pay are counted up to 5 May 2024, and the
// hero's kicker prints it.
VoucherDetail voucher(VoucherKind kind, const QString& number = u"42"_s) {
  VoucherDetail d;
  d.kind = kind;
  d.voucherNumber = number;
  d.idFields = {{u"Date"_s, u"05-May-2024"_s}};
  return d;
}

// Each call builds a new state, so paging and the open ledger list start from their defaults. A
// test that calls loadMore, showLess or toggleLedgers must keep the pointer and ask the same
// object again.
std::unique_ptr<S> sheet(const VoucherDetail& d) {
  auto s = std::make_unique<S>();
  s->setDetail(d, {});
  return s;
}

// Keeps the order of the rows, so comparing against a list checks the sorting too.
QStringList labels(const QList<VoucherSheetRow>& rows) {
  QStringList out;
  for (const VoucherSheetRow& r : rows) out << r.label;
  return out;
}

// ---- Item lines and quantities -------------------------------------------------------------------------

TEST(VoucherSheetItems, GroupTidyQtyAndTidyRate) {
  // Grouping is Indian: the last three digits, then pairs, as in 12,34,567. At most three decimals
  // stay and trailing zeros go, so 1234.0004 becomes 1,234. A value that rounds to zero loses its
  // sign: -0.0004 gives 0 and not -0.
  const struct {
    double x;
    QString want;
  } groups[] = {{1250.5, u"1,250.5"_s}, {12, u"12"_s},         {0.125, u"0.125"_s}, {1234.0004, u"1,234"_s},
                {-2.5, u"-2.5"_s},      {1234567, u"12,34,567"_s}, {-0.0004, u"0"_s},  {0, u"0"_s}};
  for (const auto& c : groups) EXPECT_EQ(S::group(c.x), c.want) << c.x;

  // A leading number is regrouped and the full stop after the unit is dropped: 1,50,000.000 Nos.
  // becomes 1,50,000 Nos. A text that does not have the form of a number with an optional unit
  // comes back as it was, so odd quantities are shown and not lost.
  const struct {
    QString in, want;
  } qty[] = {{u"1,50,000.000 Nos."_s, u"1,50,000 Nos"_s},
             {u"1,250.500 Nos"_s, u"1,250.5 Nos"_s},
             {u"—"_s, u"—"_s},
             {u"  12"_s, u"12"_s},
             {u"-3 Kg"_s, u"-3 Kg"_s},
             {u"5 Nos\nextra"_s, u"5 Nos\nextra"_s},  // a line break is not a unit
             {u"Nos 5"_s, u"Nos 5"_s}};
  for (const auto& c : qty) EXPECT_EQ(S::tidyQty(c.in), c.want) << c.in.toStdString();

  // The unit after the slash is cut off and a rupee sign put in front. Decimals follow the
  // quantity rule and not the money one, so 1234.5 stays ₹1,234.5 without a second decimal. With
  // no number before the slash the text is returned unchanged.
  const struct {
    QString in, want;
  } rate[] = {{u"450.00/Nos"_s, u"₹450"_s}, {u"1234.5/Kg"_s, u"₹1,234.5"_s}, {u"—"_s, u"—"_s}, {u"/Nos"_s, u"/Nos"_s}};
  for (const auto& c : rate) EXPECT_EQ(S::tidyRate(c.in), c.want) << c.in.toStdString();
}

// Adds the quantities when their units agree and otherwise gives an empty text. Order counts: 4
// followed by 6 Nos gives 10 Nos, as a bare start takes on the later unit, but 6 Nos followed by 4
// gives nothing. Signs are ignored, so -3 Nos and 5 Nos make 8 Nos. Units are compared after the
// final full stop is dropped, which lets Nos. and Nos add up.
TEST(VoucherSheetItems, SumQtyOnlyForOneUnit) {
  using Q = std::optional<QString>;
  const struct {
    std::vector<Q> qtys;
    QString want;
  } cases[] = {
      {{u"10 Nos"_s, u"5 Nos"_s, u"2.5 Nos"_s}, u"17.5 Nos"_s},
      {{u"10 Nos"_s, u"2 Kg"_s}, QString()},
      {{u"10"_s, u"5"_s}, u"15"_s},
      {{u"10 Nos"_s, std::nullopt}, QString()},
      {{u"-3 Nos"_s, u"5 Nos"_s}, u"8 Nos"_s},
      {{u"4"_s, u"6 Nos"_s}, u"10 Nos"_s},
      {{u"6 Nos"_s, u"4"_s}, QString()},
      {{u"1,000.000 Nos."_s, u"500 Nos"_s}, u"1,500 Nos"_s},
  };
  for (const auto& c : cases) {
    QList<VoucherItem> items;
    for (const Q& q : c.qtys) items << item(u"x"_s, q, u"1"_s);
    // A null QString equals an empty one, so these checks accept either as no sum.
    EXPECT_EQ(S::sumQty(items), c.want) << items.size();
    EXPECT_EQ(S::totalQty(items), c.want);
  }
  // The two functions agree on the cases above and part here, on an empty list.
  EXPECT_EQ(S::sumQty({}), u"0"_s);
  EXPECT_EQ(S::totalQty({}), QString());  // no items is no quantity, not 0
}

TEST(VoucherSheetItems, SharedPrefixAndCaps) {
  // The prefix is what stands before the first " : ", so A : B : C and A : D share A. It takes at
  // least two names, the separator in each of them, and a prefix that is not empty; one name
  // without the separator is enough to give no prefix.
  const struct {
    QStringList names;
    QString want;
  } cases[] = {{{u"Shirt : Blue"_s, u"Shirt : Red"_s}, u"Shirt"_s},
               {{u"Shirt : Blue"_s, u"Shirt Blue"_s}, QString()},
               {{u"Shirt : Blue"_s}, QString()},
               {{u" : Blue"_s, u" : Red"_s}, QString()},
               {{u"Shirt : Blue"_s, u"Pant : Red"_s}, QString()},
               {{u"A : B : C"_s, u"A : D"_s}, u"A"_s}};
  for (const auto& c : cases) EXPECT_EQ(S::sharedPrefix(c.names), c.want) << c.names.join(u'|').toStdString();

  // The caption is built round the quantity: 10.000 Nos is tidied to 10 Nos, then come the rate
  // without its unit and the discount text. Without a quantity there is no caption, even when a
  // rate is known, and a blank quantity counts as none.
  VoucherItem full = item(u"x"_s, u"10.000 Nos"_s, u"1"_s, u"450.00/Nos"_s);
  full.discount = u"5%"_s;
  EXPECT_EQ(S::itemCap(full), u"10 Nos × ₹450 · less 5%"_s);
  EXPECT_EQ(S::itemCap(item(u"x"_s, u"2 Kg"_s, u"1"_s)), u"2 Kg"_s);
  EXPECT_EQ(S::itemCap(item(u"x"_s, std::nullopt, u"1"_s, u"450.00/Nos"_s)), std::nullopt);  // a rate alone
  EXPECT_EQ(S::itemCap(item(u"x"_s, u"  "_s, u"1"_s)), std::nullopt);
}

TEST(VoucherSheetItems, GroupItemsFoldsRepeatedNames) {
  const QList<VoucherItem> bolts{item(u"Bolt M6"_s, u"10 Nos"_s, u"100.00"_s), item(u"Bolt M6"_s, u"10 Nos"_s, u"100.00"_s),
                                 item(u"Bolt M6"_s, u"5 Nos"_s, u"50.00"_s)};
  // The amounts add up to 100 + 100 + 50 = 250 and the quantities to 10 + 10 + 5 = 25. The fields
  // are amount, caption, number of lines and name, in that order.
  EXPECT_EQ(S::groupItems(bolts),
            (QList<VoucherItemLine>{{u"₹250"_s, u"3 lines · 25 Nos"_s, 3, u"Bolt M6"_s}}));
  QList<VoucherItem> boxed = bolts;
  // One line in another unit makes the quantities impossible to add, so the caption keeps the line
  // count and drops the quantity.
  boxed[1].qty = u"1 Box"_s;
  EXPECT_EQ(S::groupItems(boxed).value(0).cap, u"3 lines"_s);

  // Groups stand in the order in which their names first appear, so Bolt comes before Nut although
  // its second line is last. Once one name repeats, the amounts of the single lines are rewritten
  // as money too.
  const QList<VoucherItemLine> mixed = S::groupItems(
      {item(u"Bolt"_s, u"1 Nos"_s, u"10.00"_s), item(u"Nut"_s, u"2 Nos"_s, u"1,234.50"_s), item(u"Bolt"_s, u"1 Nos"_s, u"10.00"_s)});
  ASSERT_EQ(mixed.size(), 2);
  EXPECT_EQ(mixed[0], (VoucherItemLine{u"₹20"_s, u"2 lines · 2 Nos"_s, 2, u"Bolt"_s}));
  EXPECT_EQ(mixed[1], (VoucherItemLine{u"₹1,234.50"_s, u"2 Nos"_s, 1, u"Nut"_s}));  // no longer the held text

  // All names distinct (letter case and spaces count): the held amount texts, in the items' order.
  const QList<VoucherItemLine> own =
      S::groupItems({item(u"Bolt"_s, std::nullopt, u"10.00"_s), item(u"bolt"_s, std::nullopt, u"5.00"_s),
                     item(u"Bolt "_s, std::nullopt, u"7.00"_s)});
  // No name repeats here, so nothing is folded and the amounts keep their plain form without a
  // rupee sign.
  ASSERT_EQ(own.size(), 3);
  EXPECT_EQ(own[0].amount, u"10.00"_s);
  EXPECT_EQ(own[1].name, u"bolt"_s);
  EXPECT_EQ(own[2].lines, 1);
}

// ---- Parties, bills and ledger lines ---------------------------------------------------------------------

VoucherDetail receiptFromParties(int groups) {
  VoucherDetail d = voucher(VoucherKind::receipt);
  d.ledgerLines.append(line(u"Dr"_s, u"HDFC Bank"_s, u"1.00"_s, u"Bank Accounts"_s));
  // Amounts fall by one from 1000, so there are no ties and the largest-first order is the same as
  // the number order. The names are padded to two digits. The bank line stays at 1.00 whatever the
  // number of parties.
  for (int i = 0; i < groups; ++i)
    d.ledgerLines.append(line(u"Cr"_s, u"Party %1"_s.arg(i, 2, 10, QChar(u'0')), QString::number(1000 - i), u"Sundry Debtors"_s));
  return d;
}

// Lines of one name are added up and the parties sorted by amount: 1,000 + 500 puts Party A, with
// 1,500, ahead of Party B, with 700, though B comes first in the voucher. The group name is
// matched without regard to letter case.
TEST(VoucherSheetParties, GroupsLinesAndTotal) {
  VoucherDetail d = voucher(VoucherKind::receipt);
  d.ledgerLines = {line(u"Dr"_s, u"HDFC Bank"_s, u"2,200.00"_s, u"Bank Accounts"_s),
                   line(u"Cr"_s, u"Party B"_s, u"700.00"_s, u"Sundry Debtors"_s),
                   line(u"Cr"_s, u"Party A\n"_s, u"1,000.00"_s, u"Sundry Debtors"_s),
                   line(u"Cr"_s, u"Suspense"_s, u"9.00"_s),
                   line(u"Cr"_s, u"Party A\n"_s, u"500.00"_s, u"sundry debtors"_s)};
  auto s = sheet(d);
  // Legs are lines and not parties: Party B has one and Party A two, which makes three legs but
  // two rows on the card.
  EXPECT_EQ(s->partyLegs().size(), 3);  // no group and a bank group are never parties
  const VoucherSheetCard card = s->partiesCard();
  EXPECT_EQ(card.title, u"Who paid"_s);
  EXPECT_EQ(card.trailing, u"2 parties"_s);
  ASSERT_EQ(card.rows.size(), 2);
  // The label is trimmed for reading, while the last field keeps the ledger name exactly as the
  // voucher has it, line break included. Whoever looks the ledger up by name needs that form.
  EXPECT_EQ(card.rows[0], (VoucherSheetRow{u"Party A"_s, u"2 lines"_s, u"₹1,500"_s, false, false, u"Party A\n"_s}));
  EXPECT_EQ(card.rows[1], (VoucherSheetRow{u"Party B"_s, {}, u"₹700"_s, false, false, u"Party B"_s}));
  // The total covers the whole card, 1,500 + 700 = 2,200. It carries no ledger name, since it
  // stands for more than one.
  EXPECT_EQ(card.total, (VoucherSheetRow{u"All 2"_s, {}, u"₹2,200"_s, false, true, std::nullopt}));
  EXPECT_TRUE(card.load.isEmpty());
  EXPECT_FALSE(card.less);

  d.kind = VoucherKind::payment;
  EXPECT_EQ(sheet(d)->partiesCard().title, u"Who was paid"_s);
}

// Three rows show at first and a load adds up to ten. With 11 parties, 8 are left, so the button
// offers 8 and the load ends at 11 and not 13.
TEST(VoucherSheetParties, PagesByTenAndFallsBackToThree) {
  auto s = sheet(receiptFromParties(11));
  VoucherSheetCard card = s->partiesCard();
  EXPECT_EQ(card.rows.size(), 3);
  EXPECT_EQ(card.load, u"Load 8 more · 8 left"_s);
  EXPECT_FALSE(card.less);
  s->loadMore(u"parties"_s);
  card = s->partiesCard();
  EXPECT_EQ(card.rows.size(), 11);
  EXPECT_TRUE(card.load.isEmpty());
  EXPECT_TRUE(card.less);
  // Goes straight back to three rows.
  s->showLess(u"parties"_s);
  EXPECT_EQ(s->partiesCard().rows.size(), 3);

  auto many = sheet(receiptFromParties(25));
  many->loadMore(u"parties"_s);
  // 3 + 10 = 13 rows are shown and 12 are left, so the next step is a full ten again. The total
  // still counts all 25 parties, shown or not.
  card = many->partiesCard();
  EXPECT_EQ(card.rows.size(), 13);
  EXPECT_EQ(card.load, u"Load 10 more · 12 left"_s);
  EXPECT_TRUE(card.less);
  EXPECT_EQ(card.total->label, u"All 25"_s);
}

// A journal gets one card per side. The debits run from 100 to 500 and sum to 1,500; the three
// largest show first, so Expense 5 leads although it was added last.
TEST(VoucherSheetLedgers, JournalSideCardsOpenTogether) {
  VoucherDetail d = voucher(VoucherKind::journal);
  for (int i = 1; i <= 5; ++i) d.ledgerLines.append(line(u"Dr"_s, u"Expense %1"_s.arg(i), QString::number(i * 100)));
  d.ledgerLines.append(line(u"Cr"_s, u"Salary Payable"_s, u"1,000.00"_s));
  d.ledgerLines.append(line(u"Cr"_s, u"TDS"_s, u"500.00"_s));
  d.ledgerLines.append(line(QString(), u"Stray"_s, u"1.00"_s));
  d.debitTotal = u"1,500.00"_s;
  d.creditTotal = u"1,500.00"_s;
  auto s = sheet(d);
  QList<VoucherSheetCard> cards = s->ledgerCards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].title, u"Debited"_s);
  EXPECT_EQ(cards[0].trailing, u"5 ledgers"_s);
  EXPECT_EQ(labels(cards[0].rows), (QStringList{u"Expense 5"_s, u"Expense 4"_s, u"Expense 3"_s}));
  // Here the button names just the step, without the count of what is left that the parties card
  // adds.
  EXPECT_EQ(cards[0].load, u"Load 2 more"_s);
  EXPECT_EQ(cards[0].total, (VoucherSheetRow{u"All 5"_s, {}, u"₹1,500"_s, false, true, std::nullopt}));
  EXPECT_EQ(cards[1].title, u"Credited"_s);
  EXPECT_EQ(labels(cards[1].rows), (QStringList{u"Salary Payable"_s, u"TDS"_s}));  // the empty side is in neither
  EXPECT_TRUE(cards[1].load.isEmpty());
  EXPECT_FALSE(cards[1].less);

  // The argument is the key of the card whose button was pressed.
  s->loadMore(u"debited"_s);
  cards = s->ledgerCards();
  EXPECT_EQ(cards[0].rows.size(), 5);
  EXPECT_TRUE(cards[0].less);
  // Sent with the credit card's key, yet the debit card is the one seen to fall back to three
  // rows.
  s->showLess(u"credited"_s);  // one flag serves both cards
  EXPECT_EQ(s->ledgerCards()[0].rows.size(), 3);
}

// For a sales bill both sides share one card, which starts closed: it has a summary and no rows
// until toggleLedgers is called.
TEST(VoucherSheetLedgers, OtherKindsFoldIntoOneCard) {
  VoucherDetail d = voucher(VoucherKind::salesInvoice);
  d.ledgerLines = {line(u"Dr"_s, u"Customer A"_s, u"1,180.00"_s, u"Sundry Debtors"_s),
                   line(u"Cr"_s, u" Sales "_s, u"1,000.00"_s), line(u"Cr"_s, u"Sales"_s, u"100.00"_s),
                   line(QString(), u"Output CGST 9%"_s, u"80.00"_s)};
  d.debitTotal = u"1,180.00"_s;
  d.creditTotal = u"1,180.00"_s;
  auto s = sheet(d);
  VoucherSheetCard card = s->ledgerCards().value(0);
  EXPECT_EQ(card.toggle, u"Ledger entries, Dr and Cr"_s);
  // Four lines make three ledgers, because " Sales " and "Sales" are the same name once trimmed.
  // The opened list below still has one row per line.
  EXPECT_EQ(card.summary, u"3 ledgers · debits ₹1,180 · credits ₹1,180"_s);
  EXPECT_TRUE(card.rows.isEmpty());
  s->toggleLedgers();
  card = s->ledgerCards().value(0);
  ASSERT_EQ(card.rows.size(), 4);
  EXPECT_EQ(card.rows[0].sub, u"Debit"_s);
  // The shown label is trimmed and the ledger field is not, as on the parties card.
  EXPECT_EQ(card.rows[1], (VoucherSheetRow{u"Sales"_s, u"Credit"_s, u"₹1,000"_s, false, false, u" Sales "_s}));
  // A line with no side has an empty caption; it is listed and not dropped.
  EXPECT_EQ(card.rows[3].sub, QString());
}

TEST(VoucherSheetBills, ParseBillRows) {
  // The value is split at the middle dots into reference word, amount with side, bill date and
  // credit days. The expected fields are amount, credit, dated text, sortable date, label, side
  // and reference word. For INV-7, 12,000.00 Cr gives 12000 and Cr, and 05-Apr-2024 gives both
  // "dated 5 Apr 2024" and 20240405. A side in small letters is not read, which leaves the amount
  // at 0, and a date with a one-digit day is passed over. A party name may stand before the
  // reference word.
  const struct {
    QString label, value;
    VoucherSheetBill want;
  } cases[] = {
      {u"INV-7"_s, u"Agst Ref · 12,000.00 Cr · dated 05-Apr-2024 · 30 Days credit"_s,
       {12000, u"30 days credit"_s, u"dated 5 Apr 2024"_s, u"20240405"_s, u"INV-7"_s, u"Cr"_s, u"against"_s}},
      {u"INV-8"_s, u"New Ref · 500.50 Dr"_s, {500.5, {}, {}, {}, u"INV-8"_s, u"Dr"_s, u"new ref"_s}},
      {u"On Account"_s, u"₹ 2,000"_s, {2000, {}, {}, {}, u"On account"_s, {}, u"on account"_s}},
      {u"Advance"_s, u"advance · 300.00 Cr"_s, {300, {}, {}, {}, u"Advance"_s, u"Cr"_s, u"advance"_s}},
      {u"Unreferenced"_s, u"100.00 cr"_s, {0, {}, {}, {}, u"Unnamed adjustment"_s, {}, u"no reference"_s}},
      {u"X-1"_s, u"Mehra · Against Ref · 1,00,000.00 Dr · dated 5-Apr-2024"_s,
       {100000, {}, {}, {}, u"X-1"_s, u"Dr"_s, u"against"_s}},
  };
  for (const auto& c : cases) EXPECT_EQ(S::parseBill({c.label, c.value}), c.want) << c.value.toStdString();

  // The known words are matched in any letter case and shortened; an unknown one is just put in
  // small letters. An empty word reads as no reference.
  const struct {
    QString in, want;
  } words[] = {{u"Agst Ref"_s, u"against"_s}, {u"AGAINST REF"_s, u"against"_s}, {u"New Ref"_s, u"new ref"_s},
               {u"On Account"_s, u"on account"_s}, {u"Advance"_s, u"advance"_s}, {u"Odd Word"_s, u"odd word"_s},
               {QString(), u"no reference"_s}};
  for (const auto& c : words) EXPECT_EQ(S::referenceWord(c.in), c.want) << c.in.toStdString();

  // Year, month and day with leading zeros, so plain text comparison sorts by date: 5 Apr 2024
  // gives 20240405. The month may be spelled out and in any case but needs at least three letters,
  // and the parts are split at single spaces. Anything else gives an empty text.
  const struct {
    QString in, want;
  } ymd[] = {{u"5 Apr 2024"_s, u"20240405"_s}, {u"31 december 2025"_s, u"20251231"_s}, {u"2024-04-05"_s, QString()},
             {u"5 April"_s, QString()},        {u"5 Ap 2024"_s, QString()},          {u"5  Apr 2024"_s, QString()},
             {u"x Apr 2024"_s, QString()}};
  for (const auto& c : ymd) EXPECT_EQ(S::ymdOf(c.in), c.want) << c.in.toStdString();
}

// Wraps the rows in the block that the bills card is built from. No ledger lines are set, so what
// the bill tests see comes from the rows, the kind and the fixed voucher date.
VoucherDetail billed(VoucherKind kind, const QList<VoucherInfoRow>& rows) {
  VoucherDetail d = voucher(kind);
  d.infoBlocks = {{u"Bill-wise Details"_s, rows, std::nullopt}};
  return d;
}

TEST(VoucherSheetBills, SettledBillsWithDaysToPay) {
  auto s = sheet(billed(VoucherKind::receipt, {{u"INV-7"_s, u"Agst Ref · 12,000.00 Cr · dated 05-Apr-2024 · 30 Days credit"_s}}));
  std::optional<VoucherSheetCard> card = s->billsCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, u"Bills this money settles"_s);
  EXPECT_EQ(card->trailing, u"1 bill"_s);
  ASSERT_EQ(card->rows.size(), 1);
  EXPECT_EQ(card->rows[0].label, u"INV-7"_s);
  EXPECT_EQ(card->rows[0].value, u"₹12,000 Cr"_s);
  // From 5 April to the voucher's 5 May is 30 days. That it equals the 30 days of credit is a
  // coincidence of the data: the first is counted from the dates, the second read from the text.
  EXPECT_EQ(card->rows[0].sub, u"against · dated 5 Apr 2024 · 30 days credit · paid in 30 days"_s);
  // A bill row names a bill and not a ledger, so it has no ledger to open.
  EXPECT_FALSE(card->rows[0].ledger);
  EXPECT_EQ(card->total, (VoucherSheetRow{u"All 1 bill"_s, {}, u"₹12,000 Cr"_s, false, true, std::nullopt}));

  // A payment counts days on the debit side only.
  auto paid = sheet(billed(VoucherKind::payment, {{u"P-1"_s, u"Agst Ref · 100.00 Cr · dated 05-Apr-2024"_s},
                                                  {u"P-2"_s, u"Agst Ref · 50.00 Cr · dated 05-Apr-2024"_s}}));
  card = paid->billsCard();
  EXPECT_EQ(card->title, u"Bills this money pays"_s);
  // P-1 has a date as INV-7 above does, but it is a credit line on a payment, so the days are left
  // out.
  EXPECT_EQ(card->rows[0].sub, u"against · dated 5 Apr 2024"_s);
  EXPECT_EQ(card->total->label, u"All 2 bills"_s);
}

TEST(VoucherSheetBills, MixedNewAndOnAccount) {
  // 100 Cr and 40 Dr lie on opposite sides, so there is no single sum to show. The card takes its
  // neutral title and has no total.
  auto mixed = sheet(billed(VoucherKind::receipt,
                            {{u"A"_s, u"Agst Ref · 100.00 Cr"_s}, {u"B"_s, u"Agst Ref · 40.00 Dr"_s}}));
  EXPECT_EQ(mixed->billsCard()->title, u"Bill allocations"_s);
  EXPECT_FALSE(mixed->billsCard()->total);

  // A new reference settles nothing, so the title turns neutral here too. Both lines are credits,
  // however, and the total stays: 100 + 40 = 140.
  auto fresh = sheet(billed(VoucherKind::receipt,
                            {{u"A"_s, u"Agst Ref · 100.00 Cr"_s}, {u"N"_s, u"New Ref · 40.00 Cr"_s}}));
  EXPECT_EQ(fresh->billsCard()->title, u"Bill allocations"_s);
  EXPECT_EQ(fresh->billsCard()->rows[1].sub, u"new reference created"_s);
  EXPECT_EQ(fresh->billsCard()->total->value, u"₹140 Cr"_s);

  // Only on-account, advance and unreferenced allocations: no bills, no card.
  EXPECT_FALSE(sheet(billed(VoucherKind::payment, {{u"On Account"_s, u"On Account · 100.00 Dr"_s},
                                                   {u"Advance"_s, u"Advance · 50.00 Dr"_s},
                                                   {u"Unreferenced"_s, u"10.00 Dr"_s}}))
                   ->billsCard());
  EXPECT_FALSE(sheet(voucher(VoucherKind::receipt))->billsCard());

  // An advance makes no card of its own, but beside a real bill it is listed, counted as on
  // account and added in: 500 + 100 = 600.
  auto withAdvance = sheet(billed(VoucherKind::receipt,
                                  {{u"Advance"_s, u"Advance · 500.00 Cr"_s}, {u"A"_s, u"Agst Ref · 100.00 Cr"_s}}));
  EXPECT_EQ(withAdvance->billsCard()->trailing, u"1 bill · 1 on account"_s);
  EXPECT_EQ(withAdvance->billsCard()->total->label, u"All 1 bill and on account"_s);
  EXPECT_EQ(withAdvance->billsCard()->total->value, u"₹600 Cr"_s);
}

TEST(VoucherSheetBills, NotAllocatedIsAnOnAccountLine) {
  // A receipt of 10,000 against one bill of 8,000: the service adds the rest as a bare amount.
  auto s = sheet(billed(VoucherKind::receipt, {{u"INV-1"_s, u"Agst Ref · 8,000.00 Cr"_s}, {u"Not allocated"_s, u"2,000.00"_s}}));
  std::optional<VoucherSheetCard> card = s->billsCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, u"Bills this money settles"_s);
  EXPECT_EQ(card->trailing, u"1 bill · 1 on account"_s);
  ASSERT_EQ(card->rows.size(), 2);
  EXPECT_EQ(card->rows[1].label, u"Not allocated"_s);
  // The source text has no side. The row takes Cr from the bill beside it, which is what lets
  // 8,000 and 2,000 add up to 10,000 Cr.
  EXPECT_EQ(card->rows[1].value, u"₹2,000 Cr"_s);
  EXPECT_EQ(card->total, (VoucherSheetRow{u"All 1 bill and on account"_s, {}, u"₹10,000 Cr"_s, false, true, std::nullopt}));

  // Larger than the bill it still leaves the total's side to the bill; a remainder alone makes no card.
  auto big = sheet(billed(VoucherKind::payment, {{u"INV-1"_s, u"Agst Ref · 100.00 Dr"_s},
                                                 {u"Not allocated · Mehra"_s, u"5,000.00"_s},
                                                 {u"INV-2"_s, u"Mehra · Agst Ref · 50.00 Dr"_s}}));
  // The remainder is the largest amount and so comes first. It is still recognised with a party
  // name after it, and the sum is 5,000 + 100 + 50 = 5,150.
  card = big->billsCard();
  EXPECT_EQ(card->rows[0].label, u"Not allocated · Mehra"_s);
  EXPECT_EQ(card->rows[0].value, u"₹5,000 Dr"_s);
  EXPECT_EQ(card->title, u"Bills this money pays"_s);
  EXPECT_EQ(card->total->value, u"₹5,150 Dr"_s);
  EXPECT_FALSE(sheet(billed(VoucherKind::receipt, {{u"Not allocated"_s, u"2,000.00"_s}}))->billsCard());
}

TEST(VoucherSheetBills, PagesLikeTheParties) {
  QList<VoucherInfoRow> rows;
  // The amounts run from 100 down to 87, without ties, so the order of the rows is fixed.
  for (int i = 0; i < 14; ++i) rows.append({u"B%1"_s.arg(i), u"Agst Ref · %1.00 Cr"_s.arg(100 - i)});
  auto s = sheet(billed(VoucherKind::receipt, rows));
  // 14 bills less the 3 shown leave 11, of which one load takes 10. After it 13 are shown and a
  // single bill is left.
  EXPECT_EQ(s->billsCard()->load, u"Load 10 more · 11 left"_s);
  s->loadMore(u"bills"_s);
  EXPECT_EQ(s->billsCard()->rows.size(), 13);
  EXPECT_EQ(s->billsCard()->load, u"Load 1 more · 1 left"_s);
  EXPECT_TRUE(s->billsCard()->less);
}

// ---- Goods and stock ---------------------------------------------------------------------------------

VoucherDetail salesBill(int items) {
  // Item i costs 1000 + 10 × i, so a later item is always dearer and the card shows the items in
  // reverse. Each has a quantity of 1 Nos, which makes the summed quantity equal to the number of
  // items.
  VoucherDetail d = voucher(VoucherKind::salesInvoice, u"1042"_s);
  double sum = 0;
  for (int i = 0; i < items; ++i) {
    d.items.append(item(u"Item %1"_s.arg(i, 2, 10, QChar(u'0')), u"1 Nos"_s, QString::number(1000 + i * 10) + u".00"_s));
    sum += 1000 + i * 10;
  }
  // QString::number writes a double with six significant digits. The 25 items sum to 28000, which
  // fits; a sum of a million or more would come out in exponent form and spoil the text.
  d.itemsTotal = QString::number(sum) + u".00"_s;
  return d;
}

TEST(VoucherSheetGoods, TwentyFiveItemsPageByTen) {
  auto s = sheet(salesBill(25));
  VoucherSheetCard card = s->goodsCard();
  EXPECT_EQ(card.title, u"What was sold"_s);
  EXPECT_EQ(card.trailing, u"25 items · 25 Nos"_s);
  EXPECT_EQ(labels(card.rows), (QStringList{u"Item 24"_s, u"Item 23"_s, u"Item 22"_s}));  // largest first
  EXPECT_EQ(card.load, u"Load 10 more"_s);
  // The 22 not shown: items 0 to 21, 1,000 to 1,210.
  EXPECT_EQ(card.left, u"22 left · ₹24,310"_s);
  EXPECT_FALSE(card.less);
  s->loadMore(u"goods"_s);
  card = s->goodsCard();
  EXPECT_EQ(card.rows.size(), 13);
  // Compares just the count; the amount after it is not tested at this step.
  EXPECT_EQ(card.left.left(8), u"12 left "_s);
  EXPECT_TRUE(card.less);
  // The rows go from 13 to 23 and then to 25, where the second of these loads finds only two left.
  s->loadMore(u"goods"_s);
  s->loadMore(u"goods"_s);
  card = s->goodsCard();
  EXPECT_EQ(card.rows.size(), 25);
  EXPECT_TRUE(card.load.isEmpty());
  EXPECT_TRUE(card.left.isEmpty());
  EXPECT_TRUE(card.less);
  s->showLess(u"goods"_s);
  EXPECT_EQ(s->goodsCard().rows.size(), 3);

  // One more item than the three shown is enough for a button, which offers that one. With exactly
  // three there is nothing to load or fold.
  EXPECT_EQ(sheet(salesBill(4))->goodsCard().load, u"Load 1 more"_s);
  const VoucherSheetCard three = sheet(salesBill(3))->goodsCard();
  EXPECT_TRUE(three.load.isEmpty());
  EXPECT_FALSE(three.less);
}

// Four lines fold into three names: Blue is 300 + 150 = 450 with 2 + 1 = 3 Nos. The shared prefix
// moves to the note and is cut from the labels.
TEST(VoucherSheetGoods, PrefixCountsAndTaxRows) {
  VoucherDetail d = voucher(VoucherKind::purchaseInvoice);
  d.items = {item(u"Shirt : Blue"_s, u"2 Nos"_s, u"300.00"_s), item(u"Shirt : Red"_s, u"1 Nos"_s, u"200.00"_s),
             item(u"Shirt : Green"_s, u"1 Nos"_s, u"100.00"_s), item(u"Shirt : Blue"_s, u"1 Nos"_s, u"150.00"_s)};
  d.itemsTotal = u"750.00"_s;
  // The first flag marks the taxable value, which is renamed and muted, and the second marks the
  // total line. A rate joins the label, as in CGST 9%, and an empty one adds nothing. The brackets
  // round 0.50 mean a negative amount.
  d.taxLines = {{u"Taxable Value"_s, std::nullopt, u"750.00"_s, true, false},
                {u"CGST"_s, u"9%"_s, u"67.50"_s},
                {u"Round off"_s, u""_s, u"(0.50)"_s},
                {u"TOTAL"_s, std::nullopt, u"884.50"_s, false, true}};
  const VoucherSheetCard card = sheet(d)->goodsCard();
  EXPECT_EQ(card.title, u"What was bought"_s);
  EXPECT_EQ(card.trailing, u"3 items · 4 lines · 5 Nos"_s);
  EXPECT_EQ(card.note, u"All Shirt."_s);
  EXPECT_EQ(labels(card.rows), (QStringList{u"Blue"_s, u"Red"_s, u"Green"_s}));
  EXPECT_EQ(card.rows[0].sub, u"2 lines · 3 Nos"_s);
  EXPECT_EQ(card.rows[0].value, u"₹450"_s);
  EXPECT_EQ(labels(card.secondary), (QStringList{u"Goods value"_s, u"CGST 9%"_s, u"Round off"_s}));
  EXPECT_EQ(card.secondary[2].value, kCardMinus + u"₹0.50"_s);
  EXPECT_TRUE(card.secondary[0].muted);
  // The total is read from the line flagged as total and not added up: 750.00 + 67.50 - 0.50 would
  // be 817.00.
  EXPECT_EQ(card.total, (VoucherSheetRow{u"Bill total"_s, {}, u"₹884.50"_s, false, true, std::nullopt}));

  d.taxLines.removeLast();  // no total line: no total row
  EXPECT_FALSE(sheet(d)->goodsCard().total);
  // The kind picks the card's title and the name of its total, while the lines stay the same. A
  // journal has no name of its own for the total and falls back on the line's label, put in
  // sentence case.
  d.kind = VoucherKind::debitNote;
  d.taxLines.append({u"TOTAL"_s, std::nullopt, u"884.50"_s, false, true});
  EXPECT_EQ(sheet(d)->goodsCard().total->label, u"Note total"_s);
  EXPECT_EQ(sheet(d)->goodsCard().title, u"Goods on this note"_s);
  d.kind = VoucherKind::journal;
  d.taxLines.last().label = u"BILLED TO PARTY"_s;
  EXPECT_EQ(sheet(d)->goodsCard().total->label, u"Billed to party"_s);
}

// Without tax lines the charges come from the ledger lines, leaving out the party and the goods
// ledger. On this bill a credit adds and a debit takes away, so 10,000 + 800 - 500 = 10,300, which
// is also the party's amount.
TEST(VoucherSheetGoods, OtherChargesWithoutATaxBreakup) {
  VoucherDetail d = voucher(VoucherKind::salesInvoice);
  d.items = {item(u"Chair"_s, u"10 Nos"_s, u"10,000.00"_s)};
  d.itemsTotal = u"10,000.00"_s;
  d.ledgerLines = {line(u"Dr"_s, u"Customer A"_s, u"10,300.00"_s, u"Sundry Debtors"_s),
                   line(u"Cr"_s, u"Sales"_s, u"10,000.00"_s, u"Sales Accounts"_s),
                   line(u"Cr"_s, u"Freight"_s, u"800.00"_s, u"Indirect Expenses"_s),
                   line(u"Dr"_s, u"Discount"_s, u"500.00"_s, u"Indirect Expenses"_s)};
  VoucherSheetCard card = sheet(d)->goodsCard();
  EXPECT_EQ(labels(card.secondary), (QStringList{u"Goods value"_s, u"Freight"_s, u"Discount"_s}));
  EXPECT_EQ(card.secondary[1].value, u"₹800"_s);
  EXPECT_EQ(card.secondary[2].value, kCardMinus + u"₹500"_s);
  EXPECT_EQ(card.total, (VoucherSheetRow{u"Bill total"_s, {}, u"₹10,300"_s, false, true, std::nullopt}));

  // A sales ledger under another group is still the goods ledger within 0.49 of the goods value; the first wins.
  d.ledgerLines[1].group = u"Income"_s;
  d.ledgerLines[1].amount = u"10,000.49"_s;
  // This line matches the goods value exactly and has the usual sales group, yet it is listed as a
  // charge: the goods ledger was already found in an earlier line, and there is just one.
  d.ledgerLines.append(line(u"Cr"_s, u"Sales again"_s, u"10,000.00"_s, u"Sales Accounts"_s));
  card = sheet(d)->goodsCard();
  EXPECT_EQ(labels(card.secondary), (QStringList{u"Goods value"_s, u"Freight"_s, u"Discount"_s, u"Sales again"_s}));
}

// Brackets round an amount mark goods used up and a plain amount goods made. Both sides come to
// 1,500 here: 100 + 200 + 300 + 400 + 500 consumed, 1,000 + 500 produced.
TEST(VoucherSheetGoods, StockSidesAndBillTotal) {
  VoucherDetail d = voucher(VoucherKind::stockJournal);
  for (int i = 1; i <= 5; ++i) d.items.append(item(u"Input %1"_s.arg(i), u"2 Kg"_s, u"(%1.00)"_s.arg(i * 100)));
  d.items.append(item(u"Product A"_s, u"1 Nos"_s, u"1,000.00"_s));
  d.items.append(item(u"Product B"_s, u"1 Nos"_s, u"500.00"_s));
  auto s = sheet(d);
  const QList<VoucherStockSide> sides = s->sides();
  ASSERT_EQ(sides.size(), 2);
  EXPECT_EQ(sides[0].caption, u"2 lines · 2 Nos"_s);
  EXPECT_EQ(sides[1].caption, u"5 lines · 10 Kg"_s);
  // The brackets have done their work once the sides are split, so the amount is shown without a
  // sign.
  EXPECT_EQ(sides[1].items[0].amount, u"₹100"_s);
  EXPECT_EQ(sides[1].totalAmount, u"₹1,500"_s);
  QList<VoucherSheetCard> cards = s->stockCards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].title, u"Produced"_s);
  EXPECT_EQ(cards[0].rows.size(), 2);
  EXPECT_TRUE(cards[0].load.isEmpty());
  EXPECT_FALSE(cards[0].less);
  EXPECT_EQ(cards[1].title, u"Consumed"_s);
  EXPECT_EQ(cards[1].rows.size(), 3);
  EXPECT_EQ(cards[1].load, u"Load 2 more"_s);
  EXPECT_EQ(cards[1].total, (VoucherSheetRow{u"All consumed"_s, {}, u"₹1,500"_s, false, true, std::nullopt}));
  s->loadMore(u"consumed"_s);
  cards = s->stockCards();
  EXPECT_EQ(cards[1].rows.size(), 5);
  EXPECT_TRUE(cards[1].less);
  // The stock cards take the goods card's place.
  const QList<VoucherSheetCard> shown = s->cards();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].key, u"produced"_s);
  EXPECT_EQ(s->billTotal(), std::nullopt);

  // No amount is in brackets, so everything falls on the produced side. The empty side makes no
  // card.
  VoucherDetail dn = voucher(VoucherKind::deliveryNote);
  dn.items = {item(u"A"_s, u"1 Nos"_s, u"10.00"_s), item(u"B"_s, u"1 Nos"_s, u"20.00"_s)};
  const QList<VoucherSheetCard> delivered = sheet(dn)->stockCards();
  ASSERT_EQ(delivered.size(), 1);
  EXPECT_EQ(delivered[0].total->label, u"All produced"_s);

  VoucherDetail bill = voucher(VoucherKind::purchaseInvoice);
  bill.ledgerLines = {line(u"Cr"_s, u"Supplier"_s, u"1,180.00"_s, u"Sundry Creditors"_s),
                      line(u"Dr"_s, u"Purchase"_s, u"1,180.00"_s, u"Purchase Accounts"_s)};
  // The bill total is the party's amount exactly as the voucher holds it, with no rupee sign or
  // tidying. It exists only with a single party leg; a second supplier leaves no one amount to
  // take.
  EXPECT_EQ(sheet(bill)->billTotal(), u"1,180.00"_s);
  bill.ledgerLines.append(line(u"Cr"_s, u"Supplier 2"_s, u"1.00"_s, u"Sundry Creditors"_s));
  EXPECT_EQ(sheet(bill)->billTotal(), std::nullopt);
  bill.ledgerLines = {line(u"Cr"_s, u"Supplier"_s, std::nullopt, u"Sundry Creditors"_s)};
  EXPECT_EQ(sheet(bill)->billTotal(), std::nullopt);  // that leg's amount, itself absent
}

// ---- Hero card ---------------------------------------------------------------------------------------

TEST(VoucherSheetHero, TitleRules) {
  // A cancelled voucher is named by its kind even though a party is still on it, so the chip is
  // checked ahead of the party.
  VoucherDetail cancelledBill = voucher(VoucherKind::salesInvoice, u"7"_s);
  cancelledBill.chips = {{u"Cancelled"_s, VoucherTone::danger}};
  cancelledBill.parties = {{u"Bill To"_s, u"Mehra"_s}};

  // The ledger lines hold two parties while the party list names one. The count from the lines
  // wins over the single name.
  VoucherDetail twoParties = voucher(VoucherKind::receipt);
  twoParties.ledgerLines = {line(u"Cr"_s, u"A"_s, u"1"_s, u"Sundry Debtors"_s), line(u"Cr"_s, u"B"_s, u"1"_s, u"Sundry Debtors"_s),
                            line(u"Dr"_s, u"Bank"_s, u"2"_s, u"Bank Accounts"_s)};
  twoParties.parties = {{u"Party"_s, u"A"_s}};

  VoucherDetail party = voucher(VoucherKind::salesInvoice, u"9"_s);
  party.parties = {{u"Bill To"_s, u" Mehra Traders\r\n"_s}};

  VoucherDetail salary = voucher(VoucherKind::journal, u"J1"_s);
  // Several debits against one credit can be told in a sentence. With the second credit added
  // below no single ledger stands opposite, and the title falls back to kind and number.
  salary.ledgerLines = {line(u"Dr"_s, u"Wages"_s, u"1"_s), line(u"Dr"_s, u"Bonus"_s, u"1"_s), line(u"Dr"_s, u"PF"_s, u"1"_s),
                        line(u"Cr"_s, u"Salary Payable\n"_s, u"3"_s)};
  VoucherDetail twoCredits = salary;
  twoCredits.ledgerLines.append(line(u"Cr"_s, u"TDS"_s, u"1"_s));

  VoucherDetail contra = voucher(VoucherKind::contra, u"C1"_s);
  contra.ledgerLines = {line(u"Dr"_s, u"Bank"_s, u"1"_s), line(u"Cr"_s, u"Cash"_s, u"1"_s)};

  VoucherDetail stock = voucher(VoucherKind::stockJournal, u"S1"_s);
  // Two bracketed items are inputs and the plain one is the product. The added item in the second
  // voucher tests the plural.
  stock.items = {item(u"In 1"_s, {}, u"(1.00)"_s), item(u"In 2"_s, {}, u"(1.00)"_s), item(u"Out"_s, {}, u"2.00"_s)};
  VoucherDetail stock2 = stock;
  stock2.items.append(item(u"Out 2"_s, {}, u"1.00"_s));

  const struct {
    // Holding a reference is sound for the unnamed voucher in the last row too: brace
    // initialisation of an aggregate extends the life of such a temporary to that of the array.
    const VoucherDetail& d;
    QString want;
  } cases[] = {
      {cancelledBill, u"Cancelled sales bill"_s},
      {twoParties, u"2 parties, 2 lines"_s},
      {party, u"Mehra Traders"_s},
      {salary, u"3 ledgers against Salary Payable"_s},
      {twoCredits, u"Journal J1"_s},
      {contra, u"Contra transfer"_s},
      {stock, u"2 inputs into 1 product"_s},
      {stock2, u"2 inputs into 2 products"_s},
      {voucher(VoucherKind::salesInvoice, u"1042"_s), u"Sales bill 1042"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(sheet(c.d)->heroTitle(), c.want) << c.want.toStdString();
  // No party caption for money, still its money-movement line.
  EXPECT_EQ(sheet(twoParties)->heroCaption(), QStringList{u"Bank account: Bank"_s});
}

TEST(VoucherSheetHero, CaptionsOfPartiesAndMoney) {
  auto money = [](VoucherKind kind, const QList<VoucherInfoBlock>& blocks) {
    VoucherDetail d = voucher(kind);
    // Kept the same for all cases, so differences in the captions come from the kind and the
    // blocks. The cash ledger here is what the contra cases fall back on.
    d.ledgerLines = {line(u"Cr"_s, u"Customer"_s, u"1"_s, u"Sundry Debtors"_s), line(u"Dr"_s, u"Cash"_s, u"1"_s, u"Cash-in-Hand"_s)};
    d.infoBlocks = blocks;
    return d;
  };
  // A receipt's caption is made from the To row, where the money arrives, and a payment's from the
  // From row, where it leaves.
  const VoucherInfoBlock toHdfc{u"Money Movement"_s, {{u"From"_s, u"Customer"_s}, {u"To"_s, u"HDFC Bank"_s}}, std::nullopt};
  const VoucherInfoBlock fromCash{u"Money Movement"_s, {{u"From"_s, u"Cash"_s}, {u"To"_s, u"Supplier"_s}}, std::nullopt};
  // The row's value is mode, number and date joined by middle dots. The mode is matched in any
  // letter case, and a cheque number keeps its leading zeros.
  auto bank = [](const QString& value) { return VoucherInfoBlock{u"Bank / Instrument"_s, {{u"HDFC Bank"_s, value}}, std::nullopt}; };
  const struct {
    VoucherDetail d;
    QString want;
  } cases[] = {
      {money(VoucherKind::receipt, {toHdfc, bank(u"NEFT · 4421 · 05-Apr-2025"_s)}), u"cheque 4421 · Bank account: HDFC Bank"_s},
      {money(VoucherKind::receipt, {toHdfc, bank(u"neft · UTR88AB"_s)}), u"NEFT · Bank account: HDFC Bank"_s},
      {money(VoucherKind::payment, {fromCash}), u"From Cash"_s},
      {money(VoucherKind::payment, {fromCash, bank(u"Cheque · 000123"_s)}), u"cheque 000123 from Cash"_s},
      {money(VoucherKind::contra, {}), u"Into Cash"_s},  // no movement rows: the bank or cash ledger
      {money(VoucherKind::contra, {bank(u"RTGS"_s)}), u"RTGS into Cash"_s},
  };
  // Joining the list lets one text check both the parts and their order. The preposition is
  // capital when it opens the caption, as in "From Cash", and small after an instrument.
  for (const auto& c : cases) EXPECT_EQ(sheet(c.d)->heroCaption().join(u" · "_s), c.want) << c.want.toStdString();

  VoucherDetail bill = voucher(VoucherKind::salesInvoice);
  VoucherParty p;
  p.name = u"Mehra"_s;
  p.state = u"Karnataka"_s;
  p.placeOfSupply = u"Karnataka"_s;
  bill.parties = {p};
  // State and place of supply are the same, so the name appears once. When they differ both are
  // given, and the GSTIN becomes a second entry.
  EXPECT_EQ(sheet(bill)->heroCaption(), QStringList{u"Karnataka"_s});
  bill.parties[0].placeOfSupply = u"Goa"_s;
  bill.parties[0].gstin = u"29ABCDE1234F1Z5"_s;
  EXPECT_EQ(sheet(bill)->heroCaption(), (QStringList{u"Karnataka, Goa"_s, u"GSTIN 29ABCDE1234F1Z5"_s}));
}

TEST(VoucherSheetHero, FigureLabelAndSize) {
  VoucherDetail d = voucher(VoucherKind::salesInvoice);
  d.ledgerLines = {line(u"Cr"_s, u"Output CGST 9%"_s, u"1"_s, u"Current Liabilities"_s)};
  EXPECT_EQ(sheet(d)->figureLabel(), u"Bill total, with GST"_s);
  // The tax name must stand as a word by itself, so CGSTX does not count. The tax group alone is
  // enough, whatever the ledger is called.
  d.ledgerLines = {line(u"Cr"_s, u"CGSTX"_s, u"1"_s, u"Current Liabilities"_s)};
  EXPECT_EQ(sheet(d)->figureLabel(), u"Bill total"_s);
  d.ledgerLines[0].group = u"Duties & Taxes"_s;
  EXPECT_EQ(sheet(d)->figureLabel(), u"Bill total, with GST"_s);
  EXPECT_EQ(sheet(voucher(VoucherKind::contra))->figureLabel(), u"Moved"_s);
  EXPECT_EQ(sheet(voucher(VoucherKind::journal))->figureLabel(), u"Total debited, equal to total credited"_s);

  // The size depends on the number of characters, with the rupee sign and commas counted, and not
  // on the amount. It steps down between 11 and 12.
  EXPECT_EQ(S::figureSize(u"₹12,34,5678"_s), 34);  // 11 characters
  EXPECT_EQ(S::figureSize(u"₹1,23,45,678"_s), 27);  // 12

  // The figure: the single party's amount over the highlighted cell; none without one.
  d = voucher(VoucherKind::salesInvoice);
  d.ledgerLines = {line(u"Dr"_s, u"Customer"_s, u"1,180.00"_s, u"Sundry Debtors"_s)};
  // The party has an amount, but without a highlighted summary cell there is still no figure.
  EXPECT_EQ(sheet(d)->heroFigure(), QString());
  // The cell is one rupee lower on purpose of telling the sources apart: the figure shows 1,180,
  // so the party's amount is the one used.
  d.summary = {{u"Total (₹)"_s, u"1,179.00"_s, true}};
  EXPECT_EQ(sheet(d)->heroFigure(), u"₹1,180"_s);
  VoucherDetail stock = voucher(VoucherKind::stockJournal);
  // In and out are both 40.00, so this checks that a stock voucher has a figure but not which side
  // it is taken from.
  stock.items = {item(u"In"_s, {}, u"(40.00)"_s), item(u"Out"_s, {}, u"40.00"_s)};
  EXPECT_EQ(sheet(stock)->heroFigure(), u"₹40"_s);
}

// The voucher keeps its item, ledger line, summary and bill status, so what is empty below is held
// back because of the chip and not for lack of data.
TEST(VoucherSheetHero, CancelledPurchaseBillShowsOnlyItsPillAndSentence) {
  VoucherDetail d = voucher(VoucherKind::purchaseInvoice, u"P-9"_s);
  d.chips = {{u"Cancelled"_s, VoucherTone::danger}, {u"Due 05-Apr-2025"_s, VoucherTone::progress}};
  d.summary = {{u"Total (₹)"_s, u"1,180.00"_s, true}};
  d.items = {item(u"Chair"_s, u"1 Nos"_s, u"1,000.00"_s)};
  d.ledgerLines = {line(u"Cr"_s, u"Supplier"_s, u"1,180.00"_s, u"Sundry Creditors"_s)};
  d.infoBlocks = {{u"Bill status"_s, {}, u"Unpaid"_s}};
  auto s = sheet(d);
  const VoucherSheetHero h = s->heroCard();
  EXPECT_EQ(h.kicker, u"Purchase bill · P-9 · 5 May 2024"_s);
  EXPECT_EQ(h.title, u"Cancelled purchase bill"_s);
  // The due date's pill goes too, as nothing is due on a cancelled bill.
  EXPECT_EQ(h.pills, (QList<VoucherChip>{{u"Cancelled"_s, VoucherTone::danger}}));
  EXPECT_EQ(h.sentence, u"Tally keeps the number and the date of a cancelled purchase bill and removes its party, goods "
                        u"and amounts. Nothing from it is in the books' totals."_s);
  EXPECT_TRUE(h.figure.isEmpty());
  EXPECT_TRUE(h.billStatus.isEmpty());
  EXPECT_TRUE(s->cards().isEmpty());

  // Without the first chip the same voucher shows its figure, bill status and due pill, and the
  // sentence goes. The date inside the pill is rewritten from 05-Apr-2025 to 5 Apr 2025.
  d.chips.removeFirst();
  const VoucherSheetHero live = sheet(d)->heroCard();
  EXPECT_EQ(live.figure, u"₹1,180"_s);
  EXPECT_EQ(live.pills, (QList<VoucherChip>{{u"Due 5 Apr 2025"_s, VoucherTone::progress}}));
  EXPECT_EQ(live.billStatus, u"Unpaid"_s);
  EXPECT_TRUE(live.sentence.isEmpty());
}

// The keys are compared as a list, so their order on the sheet is checked along with their
// presence. They are also the names that loadMore and showLess take.
TEST(VoucherSheetCardsOrder, MoneyVoucherCards) {
  VoucherDetail d = receiptFromParties(2);
  d.infoBlocks = {{u"Bill-wise Details"_s, {{u"INV"_s, u"Agst Ref · 1,000.00 Cr"_s}}, std::nullopt}};
  QStringList keys;
  for (const VoucherSheetCard& c : sheet(d)->cards()) keys << c.key;
  EXPECT_EQ(keys, (QStringList{u"parties"_s, u"bills"_s, u"ledger"_s}));
  d.ledgerLines.removeLast();  // one party: no parties card
  keys.clear();
  for (const VoucherSheetCard& c : sheet(d)->cards()) keys << c.key;
  EXPECT_EQ(keys, (QStringList{u"bills"_s, u"ledger"_s}));
}

}  // namespace
