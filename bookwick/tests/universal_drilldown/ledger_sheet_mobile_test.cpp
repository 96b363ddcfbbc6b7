// The phone ledger sheet's words, entries and bands, and its story, over small hand-made statements.
#include "kits/report/onb_fmt.h"
#include "widgets/universal_drilldown/ledger_sheet_mobile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using L = LedgerSheetMobileState;

namespace {

// The story writes its minus as U+2212, not the ASCII hyphen, so a "-" in the expected texts would
// not match.
const QString kMinusSign = QString(QChar(0x2212));

UniversalLedgerRow entry(const QString& date, double debit, double credit, const QString& kind = u"Sales"_s,
                         const QString& number = u"1"_s, const QString& particulars = u"Sales"_s) {
  UniversalLedgerRow r;
  // The guid comes from date and number, as in "g-20240510-1". Entries that share both share the
  // guid, so tests that tell vouchers apart must pass different numbers.
  r.voucherGuid = u"g-"_s + date + u"-"_s + number;
  r.date = date;
  r.voucherNumber = number;
  r.voucherKind = kind;
  r.debit = debit;
  r.credit = credit;
  r.particulars = particulars;
  return r;
}

// A statement of `group` with an opening line, the entries and a closing line; totals from the entries.
std::shared_ptr<UniversalLedgerStatement> statement(const QString& group, QList<UniversalLedgerRow> entries,
                                                    double opening = 0) {
  auto s = std::make_shared<UniversalLedgerStatement>();
  s->companyName = u"Sahyadri Trading & Co."_s;
  // The line break at the end is deliberate: the title is expected without it.
  s->ledgerName = u"Mehra Traders\r\n"_s;
  // The tested group stands last in the path, where it outweighs the group above it when the
  // family is resolved.
  s->groupPath = {u"Current Assets"_s, group};
  s->period = {u"20240401"_s, u"20250331"_s};
  s->opening = opening;
  UniversalLedgerRow open;
  open.kind = UniversalBalanceRowKind::opening;
  open.date = u"20240401"_s;
  s->rows.append(open);
  double balance = opening;
  // The list was taken by value, so writing the running balance into r leaves the caller's entries
  // as they were.
  for (UniversalLedgerRow& r : entries) {
    s->totalDebit += r.debit;
    s->totalCredit += r.credit;
    // Credit adds and debit subtracts, so a negative balance is a debit one. An opening of -200,
    // debits of 1500 and credits of 800 close at -900, which a debtor's sheet shows as 900 owed to
    // the company.
    balance += r.credit - r.debit;
    r.balance = balance;
    s->rows.append(r);
  }
  s->closing = balance;
  UniversalLedgerRow close;
  close.kind = UniversalBalanceRowKind::closing;
  s->rows.append(close);
  s->dataAsOn = QDateTime(QDate(2025, 2, 3), QTime(10, 0));
  return s;
}

// Returns the titles, kind and number together, in the order the model shows them, so one
// comparison checks both the selection and the sorting.
QStringList numbers(const L& sheet) {
  QStringList out;
  for (const LedgerSheetEntry& e : sheet.model().rows()) out << e.title;
  return out;
}

TEST(LedgerSheetWords, Headlines) {
  const struct {
    QString group;
    double debit, credit;
    bool movement;
    QString want;
  } cases[] = {
      {u"Sundry Debtors"_s, 500, 0, false, u"Receivable"_s},
      {u"Sundry Debtors"_s, 0, 500, false, u"Payable"_s},
      {u"Sundry Debtors"_s, 500, 500, false, u"Advance from them"_s},
      {u"Sundry Creditors"_s, 200, 200, false, u"You owe"_s},
      {u"Sundry Creditors"_s, 0, 90, false, u"Payable"_s},
      {u"Sales Accounts"_s, 0, 900, true, u"Net movement"_s},
      {u"Sales Accounts"_s, 900, 0, true, u"Net movement"_s},
      {u"Sales Accounts"_s, 0, 900, false, u"Sold"_s},
      {u"Bank Accounts"_s, 50, 0, false, u"In the bank"_s},
      {u"Duties & Taxes"_s, 0, 10, false, u"Payable"_s},
  };
  // The opening is 0, so the closing balance is credit less debit: 500 against 0 gives -500 and
  // "Receivable". Equal sides give zero, which has its own outcome: "Advance from them" for a
  // debtor and "You owe" for a creditor. With movement set, the headline is the same for either
  // side.
  for (const auto& c : cases) {
    L sheet;
    sheet.setSheet(statement(c.group, {entry(u"20240510"_s, c.debit, c.credit)}), false, c.movement, u"This year"_s);
    EXPECT_EQ(sheet.headline(), c.want) << c.group.toStdString() << " " << c.debit << " " << c.credit;
  }

  // At zero: the exact line has no side and the big figure is the compact zero.
  L zero;
  zero.setSheet(statement(u"Sundry Debtors"_s, {entry(u"20240510"_s, 10, 10)}), false, false, u"This year"_s);
  EXPECT_EQ(zero.exact(), OnbFmt::money(0.0));
  EXPECT_EQ(zero.exactSide(), QString());
  EXPECT_EQ(zero.bigFigure(), OnbFmt::compact(0.0));
  EXPECT_EQ(zero.closingText(), OnbFmt::money(0.0));

  // A pooled account (over 200 lines, only billed) at zero reads as billed, nothing received.
  QList<UniversalLedgerRow> billed;
  for (int i = 0; i < 201; ++i) billed << entry(u"20240510"_s, 10, 0, u"Sales"_s, QString::number(i));
  // The opening of 2010 in credit cancels 201 bills of 10, so the balance is exactly zero. Without
  // it the sheet would close at 2010 debit and the zero case would not be reached.
  auto pooled = statement(u"Sundry Debtors"_s, billed, 2010);
  L p;
  p.setSheet(pooled, false, false, u"This year"_s);
  EXPECT_EQ(p.headline(), u"Billed · nothing received on this ledger"_s);

  L debit;
  debit.setSheet(statement(u"Sundry Debtors"_s, {entry(u"20240510"_s, 1250.5, 0)}), false, false, u"This year"_s);
  // The side carries its own two leading spaces because it is set directly after the exact figure;
  // closingText uses the short " Dr" instead.
  EXPECT_EQ(debit.exactSide(), u"  Debit"_s);
  EXPECT_EQ(debit.ledgerTitle(), u"Mehra Traders"_s);
  EXPECT_EQ(debit.groupLabel(), u"Sundry Debtors"_s);
  EXPECT_EQ(debit.closingText(), OnbFmt::money(1250.5) + u" Dr"_s);
  EXPECT_EQ(debit.booksSynced(), u"Books synced 3 Feb 2025"_s);
}

TEST(LedgerSheetWords, BalanceWordsAndSideMoney) {
  EXPECT_EQ(L::balanceWord(LedgerFamily::cash, -1, false), u"In hand"_s);
  // Zero goes with the credit side here, so empty cash reads the same as overdrawn cash, and a
  // debtor's -0.001 below is worded as zero too.
  EXPECT_EQ(L::balanceWord(LedgerFamily::cash, 0, false), u"Negative cash"_s);
  EXPECT_EQ(L::balanceWord(LedgerFamily::capital, 5, false), u"Owner's money"_s);
  EXPECT_EQ(L::balanceWord(LedgerFamily::branch, -5, false), u"Branch owes you"_s);
  EXPECT_EQ(L::balanceWord(LedgerFamily::other, -5, false), u"Balance"_s);
  EXPECT_EQ(L::balanceWord(LedgerFamily::sales, -5, true), u"Net movement"_s);
  EXPECT_EQ(L::balanceWord(LedgerFamily::debtors, -0.001, false), u"Advance from them"_s);  // within 0.005 is zero
  EXPECT_EQ(L::sideMoney(0.004), OnbFmt::money(0.0));
  EXPECT_EQ(L::sideMoney(-12), OnbFmt::money(12.0) + u" Dr"_s);
  EXPECT_EQ(L::sideMoney(12), OnbFmt::money(12.0) + u" Cr"_s);
  UniversalLedgerRow r;
  r.voucherType = u"GST Sale"_s;
  // With no kind set the voucher type stands in, and with no number nothing is added after it.
  // Once both kind and type are there, the kind wins.
  EXPECT_EQ(L::kindAndNumber(r), u"GST Sale"_s);
  r.voucherNumber = u"77"_s;
  r.voucherKind = u"Sales"_s;
  EXPECT_EQ(L::kindAndNumber(r), u"Sales 77"_s);
  EXPECT_EQ(L::monthOf(u"20240510"_s), u"202405"_s);
  // A date shorter than six characters is its own month key and is not cut or padded.
  EXPECT_EQ(L::monthOf(u"2024"_s), u"2024"_s);
}

// Gives fourteen entries: twelve sales on 1 to 12 May with debits of 100 to 1200, then two
// receipts on 20 May. Five at a time, that makes steps of 5, 10 and 14, the last one short.
QList<UniversalLedgerRow> twelveEntries() {
  QList<UniversalLedgerRow> out;
  for (int i = 1; i <= 12; ++i)
    out << entry(u"202405%1"_s.arg(i, 2, 10, QChar(u'0')), 100 * i, 0, u"Sales"_s, QString::number(i));
  // Two on one day, in statement order A then B.
  out << entry(u"20240520"_s, 0, 5, u"Receipt"_s, u"A"_s) << entry(u"20240520"_s, 0, 6, u"Receipt"_s, u"B"_s);
  return out;
}

TEST(LedgerSheetEntries, RecentFiveAtATimeLatestFirst) {
  L sheet;
  sheet.setSheet(statement(u"Sundry Debtors"_s, twelveEntries()), true, false, std::nullopt);
  // Days run backwards but entries within a day do not: A stays before B although both are the
  // newest. Simply reversing the statement would put B first and fail.
  EXPECT_EQ(numbers(sheet), (QStringList{u"Receipt A"_s, u"Receipt B"_s, u"Sales 12"_s, u"Sales 11"_s, u"Sales 10"_s}));
  EXPECT_TRUE(sheet.canLoadMore());
  EXPECT_FALSE(sheet.openingShown());
  EXPECT_FALSE(sheet.totalsShown());
  sheet.loadMore();
  EXPECT_EQ(sheet.model().size(), 10);
  sheet.loadMore();
  EXPECT_EQ(sheet.model().size(), 14);
  EXPECT_FALSE(sheet.canLoadMore());

  // A whole period: oldest first, same-day entries still in statement order, with the bands.
  L period;
  period.setSheet(statement(u"Sundry Debtors"_s, twelveEntries(), -300), false, false, u"This year"_s);
  EXPECT_EQ(period.model().size(), 14);
  // The twelve sales take places 0 to 11, so the slice from 11 covers the last sale and both
  // receipts, where the order within a day shows.
  EXPECT_EQ(numbers(period).mid(11, 3), (QStringList{u"Sales 12"_s, u"Receipt A"_s, u"Receipt B"_s}));
  EXPECT_TRUE(period.openingShown());
  EXPECT_EQ(period.openingText(), OnbFmt::money(300.0) + u" Dr"_s);
  EXPECT_TRUE(period.totalsShown());
  EXPECT_FALSE(period.canLoadMore());
  EXPECT_EQ(period.closingLabel(), u"Closing balance"_s);

  // Day and month are separate texts, and the day loses its leading zero: 20240501 gives "1" and
  // "May".
  const LedgerSheetEntry first = period.model().at(0);
  EXPECT_EQ(first.day, u"1"_s);
  EXPECT_EQ(first.dayRest, u"May"_s);
  EXPECT_EQ(first.side, u"Debit"_s);
  EXPECT_EQ(first.amount, OnbFmt::money(100.0));
  EXPECT_EQ(period.model().at(12).side, u"Credit"_s);
}

TEST(LedgerSheetEntries, MonthFilterAndRebuilds) {
  QList<UniversalLedgerRow> rows = twelveEntries();
  rows << entry(u"20240603"_s, 0, 50, u"Receipt"_s, u"J1"_s, QString()) << entry(u"20240615"_s, 0, 60, u"Receipt"_s, u"J2"_s);
  auto s = statement(u"Sundry Debtors"_s, rows);
  L sheet;
  sheet.setSheet(s, false, false, u"This year"_s);
  // Opening and totals speak for the whole period, so both bands go while a single month is shown,
  // and they return when the filter is cleared.
  sheet.chooseMonth(u"202406"_s);
  EXPECT_EQ(numbers(sheet), (QStringList{u"Receipt J1"_s, u"Receipt J2"_s}));
  EXPECT_EQ(sheet.model().at(0).particulars, QString());  // no ledger link without particulars
  EXPECT_FALSE(sheet.openingShown());
  EXPECT_FALSE(sheet.totalsShown());
  EXPECT_EQ(sheet.monthChip(), u"June ×"_s);

  // The dialog builds the sheet again with the same statement and mode: the filter stays.
  sheet.setSheet(s, false, false, u"This year"_s);
  EXPECT_EQ(sheet.monthFilterText(), u"202406"_s);
  EXPECT_EQ(sheet.model().size(), 2);
  // Recent mode of that month: its latest first.
  L recent;
  recent.setSheet(s, true, false, std::nullopt);
  recent.loadMore();
  // Choosing a month takes the count back from 10 to 5, so the fourteen May entries start again
  // from the latest day.
  recent.chooseMonth(u"202405"_s);
  EXPECT_EQ(recent.visibleCount(), 5);
  EXPECT_EQ(numbers(recent).first(), u"Receipt A"_s);
  recent.loadMore();
  recent.setSheet(s, true, false, std::nullopt);  // same object, same mode: count and filter kept
  EXPECT_EQ(recent.visibleCount(), 10);
  EXPECT_EQ(recent.monthFilterText(), u"202405"_s);
  // The copy has equal contents but is a different object. Sameness is judged by the object, so a
  // freshly loaded statement starts with five entries and no month even if nothing in it changed.
  recent.setSheet(std::make_shared<UniversalLedgerStatement>(*s), true, false, std::nullopt);  // another object
  EXPECT_EQ(recent.visibleCount(), 5);
  EXPECT_EQ(recent.monthFilterText(), QString());
  recent.chooseMonth(u"202406"_s);
  recent.setSheet(s, false, false, std::nullopt);  // mode changed
  EXPECT_EQ(recent.monthFilterText(), QString());

  sheet.clearMonth();
  // The fourteen May entries and the two of June are back.
  EXPECT_EQ(sheet.model().size(), 16);
  EXPECT_TRUE(sheet.totalsShown());
}

TEST(LedgerSheetEntries, RevenueFamiliesAndSegments) {
  // The ledger closes at 5000 - 100 + 1100 = 6000, but a sales ledger is read by what moved in the
  // period: the opening is left out, and both the total and the big figure are 1000.
  auto s = statement(u"Sales Accounts"_s, {entry(u"20240510"_s, 100, 0), entry(u"20240511"_s, 0, 1100)}, 5000);
  L sheet;
  sheet.setSheet(s, false, false, u"Last year"_s);
  EXPECT_FALSE(sheet.openingShown());
  EXPECT_EQ(sheet.closingLabel(), u"Total"_s);
  EXPECT_EQ(sheet.closingText(), OnbFmt::money(1000.0));
  EXPECT_EQ(sheet.headline(), u"Sold"_s);
  EXPECT_EQ(sheet.bigFigure(), OnbFmt::compact(1000.0));

  // Collects every selected segment, not just the first, so a comparison with a one-item list also
  // proves that no second one is lit.
  auto selected = [](const L& l) {
    QStringList out;
    for (const LedgerPeriodSegment& g : l.segments())
      if (g.selected) out << g.label;
    return out;
  };
  EXPECT_EQ(selected(sheet), QStringList{u"Last year"_s});
  // Statement and mode are the same as before and the label alone is gone, which moves the
  // selection to "Choose dates". In Recent mode the label does not count, as the next call shows.
  sheet.setSheet(s, false, false, std::nullopt);
  EXPECT_EQ(selected(sheet), QStringList{u"Choose dates"_s});
  sheet.setSheet(s, true, false, u"This year"_s);
  EXPECT_EQ(selected(sheet), QStringList{u"Recent"_s});

  L empty;
  empty.setSheet(statement(u"Sundry Debtors"_s, {}), false, false, u"This year"_s);
  // The statement still holds its opening and closing lines, so a size of 0 shows that these are
  // not counted as entries.
  EXPECT_EQ(empty.model().size(), 0);
  EXPECT_TRUE(empty.totalsShown());  // both zero, still shown with the closing band
}

// ---- Story -----------------------------------------------------------------------------------------------

TEST(LedgerStory, GroupsWithTheirSigns) {
  const QList<UniversalLedgerRow> debtor{entry(u"20240510"_s, 1000, 0, u"Sales"_s, u"1"_s),
                                         entry(u"20240512"_s, 500, 0, u"Sales"_s, u"2"_s),
                                         entry(u"20240610"_s, 0, 800, u"Receipt"_s, u"R1"_s),
                                         entry(u"20240611"_s, 0, 0, u"Journal"_s, u"J1"_s)};
  L sheet;
  // The story starts from 200 owed, adds bills of 1000 and 500 and takes off 800 received, which
  // gives the 900 of the total line. The signs follow what the party owes, not the column.
  sheet.setSheet(statement(u"Sundry Debtors"_s, debtor, -200), false, false, u"This year"_s);
  LedgerStory story = sheet.buildStory();
  EXPECT_EQ(story.title, u"How it moved"_s);
  EXPECT_EQ(story.period, u"1 Apr 2024 to 31 Mar 2025"_s);
  ASSERT_TRUE(story.opening);
  EXPECT_EQ(story.opening->name, u"Owes you on 1 Apr"_s);
  ASSERT_EQ(story.groups.size(), 3);
  EXPECT_EQ(story.groups[0], (LedgerStoryRow{u"Bills raised"_s, u"2 entries"_s, u"+ "_s + ledgerSheetMoney(1500)}));
  EXPECT_EQ(story.groups[1], (LedgerStoryRow{u"Money received"_s, u"1 entry"_s, kMinusSign + u" "_s + ledgerSheetMoney(800)}));
  // Neither side: a credit entry of its label with nothing added (and debits of 0 are at least its credits).
  EXPECT_EQ(story.groups[2], (LedgerStoryRow{u"Journal · credit"_s, u"1 entry"_s, u"+ "_s + ledgerSheetMoney(0)}));
  EXPECT_EQ(story.total.name, u"Owes you on 31 Mar"_s);
  EXPECT_EQ(story.total.value, ledgerSheetMoney(900));
  EXPECT_EQ(story.monthsHeading, u"Months · billed · received"_s);

  // For a supplier the signs turn round: the purchase on the credit side raises what is owed and
  // gets the plus, while the debit payment gets the minus.
  const QList<UniversalLedgerRow> supplier{entry(u"20240510"_s, 0, 900, u"Purchase"_s), entry(u"20240610"_s, 400, 0, u"Payment"_s)};
  sheet.setSheet(statement(u"Sundry Creditors"_s, supplier), false, false, u"This year"_s);
  story = sheet.buildStory();
  EXPECT_EQ(story.groups[0].name, u"Purchase bills"_s);
  EXPECT_TRUE(story.groups[0].value.startsWith(u"+ "_s));
  EXPECT_EQ(story.groups[1].name, u"Payments made"_s);
  EXPECT_TRUE(story.groups[1].value.startsWith(kMinusSign));

  // One label on both sides sums each side's own column and takes its sign from all of its entries.
  const QList<UniversalLedgerRow> notes{entry(u"20240510"_s, 300, 0, u"Credit Note"_s), entry(u"20240511"_s, 0, 100, u"Credit Note"_s),
                                        entry(u"20240512"_s, 0, 500, u"Credit Note"_s)};
  sheet.setSheet(statement(u"Sundry Debtors"_s, notes), false, false, u"This year"_s);
  story = sheet.buildStory();
  ASSERT_EQ(story.groups.size(), 1);
  // The amounts are added, not netted: a debit of 300 and credits of 100 and 500 give 900. The
  // credits, 600 against 300, outweigh the debit and give the group its minus.
  EXPECT_EQ(story.groups[0], (LedgerStoryRow{u"Credit notes"_s, u"3 entries"_s, kMinusSign + u" "_s + ledgerSheetMoney(900)}));
}

TEST(LedgerStory, MonthsBiggestAndRevenue) {
  QList<UniversalLedgerRow> rows;
  // Odd numbers fall in May and even ones in July, six each, with credits of 10 to 120. Number 3
  // has no particulars, so the fallback name can be checked.
  for (int i = 1; i <= 12; ++i)
    rows << entry(u"2024%1%2"_s.arg(i % 2 ? 5 : 7, 2, 10, QChar(u'0')).arg(i, 2, 10, QChar(u'0')), 0, 10.0 * i,
                  u"Sales"_s, QString::number(i), i == 3 ? QString() : u"Cash Sales"_s);
  // Two entries with bad dates: one has none, the other has seven characters and gives the month
  // key "202413". Their amounts, 1 and 2, are too small to reach the biggest ten.
  rows << entry(QString(), 0, 1, u"Sales"_s, u"X"_s) << entry(u"2024130"_s, 0, 2, u"Sales"_s, u"Y"_s);
  L sheet;
  auto s = statement(u"Sales Accounts"_s, rows);
  sheet.setSheet(s, true, true, std::nullopt);
  sheet.chooseMonth(u"202405"_s);  // the story still covers every entry
  sheet.openStory(1);
  ASSERT_TRUE(sheet.openStoryFigures());
  // The story is held by reference, not copied, so its checks stand before the calls further down
  // that change the sheet.
  const LedgerStory& story = *sheet.openStoryFigures();
  EXPECT_EQ(story.title, u"Sold to"_s);
  EXPECT_FALSE(story.opening);
  EXPECT_EQ(story.total.name, u"Net movement in the period"_s);
  QStringList months;
  for (const LedgerStoryRow& m : story.months) months << m.name + u"|"_s + m.caption;
  // Months run from the latest key to the earliest, compared as text: "202413" comes before
  // "202407", and the empty key of the undated entry comes last. Bad dates keep a row of their
  // own, so their entries are not lost from the count.
  EXPECT_EQ(months, (QStringList{u"202413 2024|1 entry"_s, u"July 2024|6 entries"_s, u"May 2024|6 entries"_s,
                                 u"|1 entry"_s}));
  EXPECT_EQ(story.months[1].monthKey, u"202407"_s);
  // The debit sum stands before the credit sum. July has no debits and credits of 20, 40, 60, 80,
  // 100 and 120, together 420.
  EXPECT_EQ(story.months[1].value, ledgerSheetMoney(0) + u" · "_s + ledgerSheetMoney(10 * (2 + 4 + 6 + 8 + 10 + 12)));
  // Ten of the fourteen entries are kept, from 120 down to 30; the sales of 20 and 10 and the two
  // with bad dates drop out. The tenth is therefore number 3, the one without particulars.
  ASSERT_EQ(story.biggest.size(), 10);
  EXPECT_EQ(story.biggest[0].caption, u"12 Jul · Sales 12"_s);
  EXPECT_EQ(story.biggest[0].value, u"Sold "_s + ledgerSheetMoney(120));
  // The list counts from 0, so rows[11] is sale number 12, the largest.
  EXPECT_EQ(story.biggest[0].voucherGuid, rows[11].voucherGuid);
  EXPECT_EQ(story.biggest[9].name, u"Sales 3"_s);  // no particulars: the kind and number
  // A month that does not exist stays as its raw key, still followed by the year from its first
  // four characters; a key too short for a month stands alone.
  EXPECT_EQ(L::monthRowName(u"202413"_s), u"202413 2024"_s);
  EXPECT_EQ(L::monthRowName(u"20"_s), u"20"_s);

  // A month from the story narrows the sheet and starts Recent's count afresh.
  sheet.loadMore();
  sheet.chooseMonth(u"202407"_s);
  EXPECT_EQ(sheet.monthFilterText(), u"202407"_s);
  EXPECT_EQ(sheet.visibleCount(), 5);
}

}  // namespace
