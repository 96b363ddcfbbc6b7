// The ledger door without its views: the statement's texts as tables, the desktop view's chips and
// filter, the share, and the dialog's history, periods and request tokens over a scripted call route.
#include "core/call_route.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/signal_wait.h"
#include "kits/final_shared/final_date_api.h"
#include "platform/share_sheet.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "services/drilldown_data/ledger_sheet_formats.h"
#include "widgets/universal_drilldown/ledger_desktop_view.h"
#include "widgets/universal_drilldown/ledger_statement_texts.h"
#include "widgets/universal_drilldown/universal_drilldown.h"
#include "widgets/universal_drilldown/voucher/voucher_documents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace ledger_door_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// Spins the Qt event loop until done() holds or about ms milliseconds have passed. A timeout
// raises no failure by itself, so a caller that depends on the condition has to check the returned
// bool. The replies of the scripted routes are coroutines resumed by this loop, so blocking here
// without processing events would stall them.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asked once more after the loop, so a condition that came true during the last round of events
  // still counts even though the time is up.
  return done();
}

// A line of a statement on 10 April 2024.
UniversalLedgerRow line(const char* type, const char* number, const char* narration, double debit, double credit,
                        const char* guid = "g") {
  // Kind and balance stay at their defaults. sevenLines() relies on that default kind being none
  // when it folds the lines into a running balance; a test that shows balances without it has to
  // set them itself, as MoneyTextGroupsEveryAmount does.
  UniversalLedgerRow r;
  r.voucherType = QString::fromUtf8(type);
  r.voucherNumber = QString::fromUtf8(number);
  r.narration = QString::fromUtf8(narration);
  r.debit = debit;
  r.credit = credit;
  r.voucherGuid = QString::fromUtf8(guid);
  r.date = u"20240410"_s;
  return r;
}

// ---- Texts ----

// Every amount of the statement is grouped the Indian way, a four-digit one as a seven-digit one, and is the
// text the statement's PDF prints.
TEST(LedgerTexts, MoneyTextGroupsEveryAmount) {
  // The amount column drops the sign and the balance column turns it into a side: below zero is
  // Dr, above is Cr. The side has a small dead band, so 0.01 still reads Dr while 0.02 reads Cr.
  // Rounding comes before grouping: 9999.999 becomes 10,000.00, not 9,999.100 or an ungrouped
  // 10000.00.
  const struct {
    double x;
    const char* amount;
    const char* balance;
  } cases[] = {
      {0, "0.00", "0.00 Dr"},          {-0.0, "0.00", "0.00 Dr"},         {-250.5, "250.50", "250.50 Dr"},
      {250.5, "250.50", "250.50 Cr"},  {999.5, "999.50", "999.50 Cr"},    {-999.5, "999.50", "999.50 Dr"},
      {1234, "1,234.00", "1,234.00 Cr"}, {5672, "5,672.00", "5,672.00 Cr"}, {-5672, "5,672.00", "5,672.00 Dr"},
      {9999.999, "10,000.00", "10,000.00 Cr"}, {12345, "12,345.00", "12,345.00 Cr"},
      {1e5, "1,00,000.00", "1,00,000.00 Cr"}, {-1e5, "1,00,000.00", "1,00,000.00 Dr"},
      {1234567, "12,34,567.00", "12,34,567.00 Cr"}, {1e7, "1,00,00,000.00", "1,00,00,000.00 Cr"},
      {0.01, "0.01", "0.01 Dr"},       {0.02, "0.02", "0.02 Cr"},         {-0.004, "0.00", "0.00 Dr"},
      {-123456789.25, "12,34,56,789.25", "12,34,56,789.25 Dr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ledger_text::amount(c.x), QString::fromUtf8(c.amount)) << c.x;
    EXPECT_EQ(ledger_text::balance(c.x), QString::fromUtf8(c.balance)) << c.x;
    // Zero, negative zero and -0.004 round to no paise at all, so they are kept out of the
    // comparison with the sheet's own formatter; every other case must give the same text in both
    // places.
    if (std::fabs(c.x) >= 0.005) EXPECT_EQ(ledger_text::amount(c.x), ledgerSheetPaise(c.x)) << "as the PDF prints " << c.x;
  }
  // NaN gives an empty text rather than a printed "nan". It stands apart from the table because it
  // is checked for the amount only.
  EXPECT_EQ(ledger_text::amount(std::nan("")), QString());

  // The statement's rows, totals, opening and closing all take it.
  UniversalLedgerStatement s;
  s.period = {u"20240401"_s, u"20250331"_s};
  // Balances are credit minus debit, so an opening of 5,672 Dr is negative. The figures below
  // follow from it: -5672 - 16468 = -22140 after the sale, then -22140 + 5672 = -16468 after the
  // receipt, which is also the closing.
  s.opening = -5672;
  UniversalLedgerRow open, close;
  open.kind = UniversalBalanceRowKind::opening;
  open.balance = s.opening;
  // The opening row takes position 0, which is why the two vouchers are addressed as rows 1 and 2
  // when their balances are filled in.
  s.rows << open << line("Sales", "INV/7/26-27", "", 16468, 0) << line("Receipt", "R-4", "", 0, 5672);
  s.rows[1].balance = -22140;
  s.rows[2].balance = -16468;
  s.totalDebit = 16468;
  s.totalCredit = 5672;
  s.closing = -16468;
  close.kind = UniversalBalanceRowKind::closing;
  close.balance = s.closing;
  s.rows << close;
  LedgerDesktopViewState v;
  v.setStatement(std::make_shared<const UniversalLedgerStatement>(s));
  const auto& m = v.rowModel();
  // Roles are looked up by their QML names, so these cells keep working if the role numbers
  // change.
  const QHash<int, QByteArray> roles = m.roleNames();
  QStringList cells;
  // The model holds voucher lines only: the opening and closing rows are in the statement but not
  // among these cells, so two lines by three columns give the six expected texts. The balance cell
  // carries no Dr or Cr.
  for (int row = 0; row < m.rowCount(); ++row)
    for (const char* role : {"debit", "credit", "balanceAmount"}) cells << m.data(m.index(row), roles.key(role)).toString();
  EXPECT_EQ(cells, (QStringList{u"16,468.00"_s, u"—"_s, u"22,140.00"_s, u"—"_s, u"5,672.00"_s, u"16,468.00"_s}));
  EXPECT_EQ(v.totalCreditText(), u"5,672.00"_s);
  EXPECT_EQ(v.openingFigure(), u"5,672.00 Dr"_s);
  EXPECT_EQ(v.closingFigure(), u"16,468.00 Dr"_s);
  // A debit or credit cell: the dash up to 0.01.
  EXPECT_EQ(ledger_view::moneyCell(0.01), u"—"_s);
  // The dash belongs to the cell, not to the amount text: amount(0.01) above is "0.01", while the
  // same value in a debit or credit column is shown as a dash, whatever its sign.
  EXPECT_EQ(ledger_view::moneyCell(-0.01), u"—"_s);
  EXPECT_EQ(ledger_view::moneyCell(0.02), u"0.02"_s);
}

TEST(LedgerTexts, DatesAsTallySendsThem) {
  const struct {
    const char* in;
    const char* shortForm;
    const char* longForm;
  } cases[] = {
      {"20240401", "01-Apr-24", "01-Apr-2024"},
      {"2024-04-01", "01-Apr-24", "01-Apr-2024"},
      {"01-04-2024", "01-Apr-24", "01-Apr-2024"},
      {"  20250331 ", "31-Mar-25", "31-Mar-2025"},
      {"20240229", "29-Feb-24", "29-Feb-2024"},
      // As they came: other shapes, and impossible dates (never shown as another day).
      {"1-4-2024", "1-4-2024", "1-4-2024"},
      {"2024/04/01", "2024/04/01", "2024/04/01"},
      {"20240230", "20240230", "20240230"},
      {"20241301", "20241301", "20241301"},
      {"20230229", "20230229", "20230229"},
      {"2024-04-01T10:00", "2024-04-01T10:00", "2024-04-01T10:00"},
      {"", "—", "—"},
      {"   ", "—", "—"},
  };
  for (const auto& c : cases) {
    // The second argument asks for the two-digit year; left out, the year has four digits. Text
    // that is no date in a known shape must come back the same from both forms.
    EXPECT_EQ(ledger_text::formatTallyDate(QString::fromUtf8(c.in), true), QString::fromUtf8(c.shortForm)) << c.in;
    EXPECT_EQ(ledger_text::formatTallyDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.longForm)) << c.in;
  }
  // The parser itself refuses 30 February instead of rolling it over to 1 March, and that refusal
  // is what lets the formatter fall back to the text as it came.
  EXPECT_FALSE(ledger_text::parseTallyDate(u"20240230"_s));
}

TEST(LedgerTexts, PeriodFinancialYearAndBreadcrumb) {
  EXPECT_EQ(ledger_text::period({u"20240401"_s, u"20250331"_s}), u"01-Apr-2024 – 31-Mar-2025"_s);
  // Only the start date varies, so the label is shown to come from it alone. The year turns on 1
  // April: 15 January 2025 lies in the year begun in April 2024 and gives FY 24-25, as does 1
  // April 2024, while 31 March 2024 gives FY 23-24. The second half wraps at the century, 99-00,
  // and an unreadable start gives no label.
  const struct {
    const char* from;
    const char* fy;
  } years[] = {{"20240401", "FY 24-25"}, {"20250115", "FY 24-25"}, {"20250401", "FY 25-26"},
               {"20240331", "FY 23-24"}, {"19991231", "FY 99-00"}, {"bad", ""}, {"", ""}};
  for (const auto& y : years)
    EXPECT_EQ(ledger_text::financialYear({QString::fromUtf8(y.from), u"20250331"_s}), QString::fromUtf8(y.fy)) << y.from;

  // Each part is trimmed and blank parts are dropped before joining, so no empty step appears
  // between two separators. When nothing is left, the dash takes the place of the path.
  EXPECT_EQ(ledger_text::breadcrumb({u"Sundry Debtors"_s, u"  "_s, u" Mumbai Parties "_s}),
            u"Sundry Debtors › Mumbai Parties"_s);
  EXPECT_EQ(ledger_text::breadcrumb({}), u"—"_s);
  EXPECT_EQ(ledger_text::breadcrumb({u""_s, u" "_s}), u"—"_s);
}

TEST(LedgerTexts, FileNamesNeverCarryASeparator) {
  // A run of characters other than plain letters and digits becomes a single underscore. In the
  // first case " & " turns into one underscore and the closing bracket into another, which then
  // meets the underscore before the date, hence the double one. "../../etc" collapses in the same
  // way to "_etc", and accented letters count as characters to replace.
  const struct {
    const char* name;
    const char* to;
    const char* file;
  } cases[] = {
      {"Blue Hill & Co (Delhi)", "20250331", "Ledger_Blue_Hill_Co_Delhi__20250331.pdf"},
      {"", "20250331", "Ledger__20250331.pdf"},
      {"Cash", "2025/03/31", "Ledger_Cash_2025_03_31.pdf"},
      {"Cash", "../../etc", "Ledger_Cash__etc.pdf"},
      {"Cash", "20250331\n", "Ledger_Cash_20250331_.pdf"},
      {"Ram\\Shyam/..", "20250331", "Ledger_Ram_Shyam__20250331.pdf"},
      {"Café Ñ", "20250331", "Ledger_Caf__20250331.pdf"},
  };
  for (const auto& c : cases) {
    const QString file = ledger_text::pdfFileName(QString::fromUtf8(c.name), QString::fromUtf8(c.to));
    EXPECT_EQ(file, QString::fromUtf8(c.file)) << c.name << " " << c.to;
    // States the rule apart from the exact names, so a case added to the table is still held to
    // it: no slash, backslash, double dot or line break may reach the file name.
    EXPECT_FALSE(file.contains(u'/') || file.contains(u'\\') || file.contains(u".."_s) || file.contains(u'\n'))
        << file.toStdString();
  }
  // Blank parts leave no stray space behind: with both blank the line is empty, and a pincode
  // alone stands without a leading space.
  EXPECT_EQ(ledger_text::addressLine(u""_s, u" "_s), u""_s);
  EXPECT_EQ(ledger_text::addressLine(u""_s, u"400001"_s), u"400001"_s);
  EXPECT_EQ(ledger_text::addressLine(u"12 MG Road, Pune"_s, u"411001"_s), u"12 MG Road, Pune 411001"_s);
}

TEST(LedgerTexts, DisclaimerIsInIndiaTimeWhateverTheDeviceZone) {
  // 08:37 UTC is 14:07 in India and 03:37 on a device five hours behind UTC.
  const QDateTime utc(QDate(2025, 4, 5), QTime(8, 37), Qt::UTC);
  // All three values are the same instant written with different offsets, the last being India's
  // own 19,800 seconds. The text must therefore be identical for each, which fails if the clock
  // fields are printed without converting them first.
  for (const QDateTime& given : {utc, utc.toOffsetFromUtc(-5 * 3600), utc.toOffsetFromUtc(5 * 3600 + 1800)}) {
    const QString d = ledger_text::disclaimer(given);
    EXPECT_TRUE(d.startsWith(u"Generated from Tally data as on 05-Apr-2025 14:07 IST. "_s)) << d.toStdString();
    EXPECT_TRUE(d.endsWith(u"does not require signature."_s)) << d.toStdString();
  }
}

TEST(LedgerShell, PanelAndSheetSizes) {
  // The panel keeps 32 free at each side and 24 above and below: 1000 - 64 = 936 and 700 - 48 =
  // 652. It stops growing at 1300 by 860 and stops shrinking at 360 by 420, so in a 300 by 400
  // window it is larger than the window.
  EXPECT_EQ(ledger_shell::frame({1000, 700}, false).size(), QSizeF(936, 652));
  EXPECT_EQ(ledger_shell::frame({2000, 1200}, false).size(), QSizeF(1300, 860));
  EXPECT_EQ(ledger_shell::frame({300, 400}, false).size(), QSizeF(360, 420));
  EXPECT_EQ(ledger_shell::frame({1000, 700}, false).topLeft(), QPointF(32, 24));
  // On a phone the sheet takes the full width and sits on the bottom edge, leaving 48 of the 800
  // free above it. For a QRectF, bottom() is top plus height, so 800 is exact here; the integer
  // QRect would report one less.
  const QRectF sheet = ledger_shell::frame({400, 800}, true);
  EXPECT_EQ(sheet.size(), QSizeF(400, 752));
  EXPECT_EQ(sheet.bottom(), 800);
  // The phone layout ends just below 720, so a width of exactly 720 already gets the panel.
  EXPECT_TRUE(ledger_shell::isPhone(719));
  EXPECT_FALSE(ledger_shell::isPhone(720));
}

// ---- The desktop view's state ----


std::shared_ptr<const UniversalLedgerStatement> sevenLines() {
  // The statement most desktop tests share. Counts, search hits and totals are spelled out in
  // those tests, so changing a line here changes their expected values. It has three sales, three
  // receipts, one of them with spaces around its type, and one journal of 0.01 with no narration.
  UniversalLedgerStatement s;
  s.ledgerName = u"Blue Hill & Co (Delhi)"_s;
  s.period = {u"20240401"_s, u"20250331"_s};
  s.opening = -1000;
  UniversalLedgerRow open;
  open.kind = UniversalBalanceRowKind::opening;
  open.date = s.period.fromYmd;
  open.balance = -1000;
  s.rows << open;
  s.rows << line("Sales", "INV-001", "April goods", 500, 0) << line("Receipt", "R-1", "Cheque inv-001", 0, 500)
         << line("Sales", "INV-010", "May goods", 700, 0) << line("Sales", "S-3", "Against inv-02", 200, 0)
         << line("Receipt", "R-2", "NEFT", 0, 300) << line("Journal", "J-1", "", 0.01, 0)
         << line(" Receipt ", "R-3", "UPI", 0, 100);
  // Starting at -1000, the balances run -1500, -1000, -1700, -1900, -1600, -1600.01 and -1500.01.
  // The debits add up to 1,400.01 and the credits to 900, so the closing agrees with opening minus
  // debits plus credits. Opening rows are skipped, since their balance is already the starting
  // value.
  double running = s.opening;
  for (auto& r : s.rows)
    if (r.kind == UniversalBalanceRowKind::none) {
      running += r.credit - r.debit;
      r.balance = running;
      s.totalDebit += r.debit;
      s.totalCredit += r.credit;
    }
  s.closing = running;
  // Appended after the loop, so it repeats the final running balance and is never itself counted.
  UniversalLedgerRow close;
  close.kind = UniversalBalanceRowKind::closing;
  close.date = s.period.toYmd;
  close.balance = running;
  s.rows << close;
  return std::make_shared<const UniversalLedgerStatement>(std::move(s));
}

// Writes each chip as its label and count, in the order shown, so one list comparison checks
// order, labels and counts together.
QStringList chipTexts(const LedgerDesktopViewState& v) {
  QStringList out;
  for (const LedgerChip& c : v.chips()) out << c.label + u' ' + QString::number(c.count);
  return out;
}

// Reads the voucher number of each visible line by the role's numeric position, Qt::UserRole + 2.
// Inserting a role before it in the model would make these tests read another column.
QStringList shownNumbers(const LedgerDesktopViewState& v) {
  QStringList out;
  for (int i = 0; i < v.rowModel().rowCount(); ++i)
    out << v.rowModel().data(v.rowModel().index(i), Qt::UserRole + 2).toString();
  return out;
}

TEST(LedgerDesktopState, ChipsCountEveryLineAndFilterByTypeAndSearch) {
  LedgerDesktopViewState v;
  v.setStatement(sevenLines());
  // The service trims types; a type with spaces still counts as its trimmed text.
  EXPECT_EQ(chipTexts(v), (QStringList{u"All 7"_s, u"Receipt 3"_s, u"Sales 3"_s, u"Journal 1"_s}));
  // Chips come in falling order of count after "All", and Receipt precedes Sales because both have
  // three. selectChip() takes a position in this list, so the indexes used below depend on that
  // order.
  EXPECT_FALSE(v.isFiltered());
  EXPECT_EQ(v.visibleCount(), 7);

  v.selectChip(2);  // Sales
  // The search is trimmed and ignores case, and it works together with the chip. "inv-0" hits two
  // sales by number and S-3 through its narration "Against inv-02"; R-1 mentions inv-001 as well
  // but is dropped because it is a receipt.
  v.setSearch(u"  INV-0 "_s);
  EXPECT_EQ(shownNumbers(v), (QStringList{u"INV-001"_s, u"INV-010"_s, u"S-3"_s}));
  EXPECT_TRUE(v.isFiltered());
  EXPECT_EQ(v.closingNarration(), u"Closing Balance · filtered"_s);
  // The totals and closing stay the whole statement's.
  EXPECT_EQ(v.totalDebitText(), u"1,400.01"_s);
  EXPECT_EQ(v.totalCreditText(), u"900.00"_s);
  EXPECT_EQ(v.closingBalance(), ledger_text::balance(sevenLines()->closing));
  EXPECT_EQ(chipTexts(v), (QStringList{u"All 7"_s, u"Receipt 3"_s, u"Sales 3"_s, u"Journal 1"_s}));

  v.setSearch(u"zzz"_s);
  EXPECT_EQ(v.visibleCount(), 0);
  // The opening and closing lines are not subject to the filter, so they stay even when no voucher
  // matches.
  EXPECT_TRUE(v.hasOpening());
  EXPECT_TRUE(v.hasClosing());
  v.setSearch(QString());
  v.selectChip(0);
  EXPECT_EQ(v.visibleCount(), 7);
  EXPECT_EQ(v.closingNarration(), u"Closing Balance"_s);

  // The narration is searched too, the date and amounts are not.
  v.setSearch(u"NEFT"_s);
  EXPECT_EQ(shownNumbers(v), QStringList{u"R-2"_s});
  // Every line carries this date, so if dates were searched all seven would be shown instead of
  // none.
  v.setSearch(u"20240410"_s);
  EXPECT_EQ(v.visibleCount(), 0);

  // A new statement starts with "All" and an empty search.
  v.selectChip(1);
  // At this point both a chip and a search text are set, so the new statement has to clear the two
  // of them, although it holds the same lines as the old one.
  v.setStatement(sevenLines());
  EXPECT_FALSE(v.isFiltered());
  EXPECT_EQ(v.search(), QString());
}

TEST(LedgerDesktopState, ChipOrderTiesByTextCapitalsFirst) {
  UniversalLedgerStatement s;
  // The two lines with a blank type are counted under "All" but get no chip of their own, hence 6
  // against 2 + 1 + 1. Types are told apart by case, so "Sales" and "sales" stay separate; their
  // counts tie, and capitals sort first.
  for (const char* t : {"sales", "Sales", "Payment", "Payment", "", "  "}) s.rows << line(t, "1", "", 1, 0);
  const auto v = ledger_view::voucherPositions(s);
  QStringList got;
  for (const LedgerChip& c : ledger_view::chips(s, v)) got << c.label + u' ' + QString::number(c.count);
  EXPECT_EQ(got, (QStringList{u"All 6"_s, u"Payment 2"_s, u"Sales 1"_s, u"sales 1"_s}));
}

TEST(LedgerDesktopState, TheLoweredFilterAgreesWithThePlainOne) {
  const auto s = sevenLines();
  const auto v = ledger_view::voucherPositions(*s);
  // The texts are lowered once and handed in so that each keystroke need not lower them again.
  // That is only sound while both ways select the same positions, so the queries below mix upper
  // case, a leading space, an empty text and one without a match.
  const auto lowered = ledger_view::searchTexts(*s, v);
  for (const std::optional<QString>& chip : {std::optional<QString>(), std::optional<QString>(u"Sales"_s), std::optional<QString>(u"Receipt"_s)})
    for (const char* q : {"", " inv-0", "INV", "goods", "CHEQUE", "zz", "r-"})
      EXPECT_EQ(ledger_view::visible(*s, v, chip, QString::fromUtf8(q), lowered), ledger_view::visible(*s, v, chip, QString::fromUtf8(q)))
          << q;
  // The view's own filter (chips by index, texts lowered once) agrees with the plain one.
  LedgerDesktopViewState state;
  state.setStatement(s);
  for (int chip = 0; chip < state.chips().size(); ++chip)
    for (const char* q : {"", " inv-0", "INV", "goods", "zz", "r-"}) {
      state.selectChip(chip);
      state.setSearch(QString::fromUtf8(q));
      // Compares the positions themselves, not just how many there are, so a line out of place
      // fails too. The chip's key goes to the plain filter, while the view was given only its
      // index.
      EXPECT_EQ(state.rowModel().order(), ledger_view::visible(*s, v, state.chips()[chip].key, QString::fromUtf8(q)))
          << chip << q;
      // Changing the search must leave the selected chip alone.
      EXPECT_EQ(state.selectedChipIndex(), chip);
    }
}

TEST(LedgerDesktopState, RowCellsAndEmptyPeriod) {
  LedgerDesktopViewState v;
  v.setStatement(sevenLines());
  const auto& m = v.rowModel();
  const QHash<int, QByteArray> roles = m.roleNames();
  // Rows are counted among the voucher lines from zero, without the opening line: row 0 is INV-001
  // and row 5 is the journal. The first balance is -1000 - 500 = -1500, shown as 1,500.00 with its
  // side in a separate cell.
  auto cell = [&](int row, const char* role) { return m.data(m.index(row), roles.key(role)).toString(); };
  EXPECT_EQ(cell(0, "date"), u"10-Apr-24"_s);
  EXPECT_EQ(cell(0, "debit"), u"500.00"_s);
  EXPECT_EQ(cell(0, "credit"), u"—"_s);
  EXPECT_EQ(cell(5, "narration"), u"—"_s);
  EXPECT_EQ(cell(5, "debit"), u"—"_s) << "0.01 shows the dash";
  EXPECT_EQ(cell(0, "balanceAmount"), u"1,500.00"_s);
  EXPECT_EQ(cell(0, "balanceSide"), u"Dr"_s);
  EXPECT_EQ(v.openingDate(), u"01-Apr-24"_s);
  EXPECT_FALSE(v.emptyPeriod());

  // Opening and closing rows with nothing between them make an empty period. The statement's own
  // opening and closing fields are not set here, so the 250.50 Cr below has to come from the rows.
  UniversalLedgerStatement none;
  none.period = {u"20240401"_s, u"20250331"_s};
  UniversalLedgerRow open, close;
  open.kind = UniversalBalanceRowKind::opening;
  open.balance = 250.5;
  close.kind = UniversalBalanceRowKind::closing;
  close.balance = 250.5;
  none.rows << open << close;
  v.setStatement(std::make_shared<const UniversalLedgerStatement>(none));
  EXPECT_TRUE(v.emptyPeriod());
  EXPECT_EQ(v.emptySentence(),
            u"Nothing touched this account between 01-Apr-2024 and 31-Mar-2025. The balance carried straight through."_s);
  EXPECT_EQ(v.emptyOpening(), u"250.50 Cr"_s);
  // The view was given a copy, so clearing these rows has no effect on it until a statement is set
  // again. Without rows there is no balance to quote, and the dash stands in for it.
  none.rows.clear();
  v.setStatement(std::make_shared<const UniversalLedgerStatement>(none));
  EXPECT_EQ(v.emptyOpening(), u"—"_s);
  EXPECT_EQ(v.emptyClosing(), u"—"_s);
}

// ---- The share ----

class RecordingShare final : public ShareSheet {
 public:
  QCoro::Task<std::optional<QString>> share(QString, QString) override { co_return std::nullopt; }
  // Keeps what would have gone to the system. An empty optional means there is nothing to report;
  // a text would be shown to the user, as RefusingShare below relies on.
  QCoro::Task<std::optional<QString>> shareFile(QByteArray bytes, QString mime, QString name) override {
    files.push_back({bytes, mime, name});
    co_return std::nullopt;
  }
  struct File {
    QByteArray bytes;
    QString mime, name;
  };
  std::vector<File> files;
};

class StatementBuilder final : public VoucherDocuments {
 public:
  QCoro::Task<std::optional<QByteArray>> ledgerStatementPdf(VlCompanyIdentity head, QString address,
                                                            UniversalLedgerStatement s) override {
    // Recorded before the failure check, so a test can see what the builder was given even when it
    // makes no document.
    heads << head.companyName;
    addresses << address;
    if (fails) co_return std::nullopt;
    // The ledger name is put into the bytes so that a test can tell from the shared file that this
    // statement reached the builder and its result reached the share sheet unchanged.
    co_return QByteArray("%PDF-") + s.ledgerName.toUtf8();
  }
  bool fails = false;
  QStringList heads, addresses;
};

// The services point at the fixture's builder and share sheet, and the route captures the fixture
// itself, so the fixture has to stay in place and outlive whatever services() returned.
struct ShareFixture {
  // The fixture's builder and share sheet, a letterhead of its own, the master from the route below.
  struct Pdf final : LedgerPdfServices {
    QCoro::Task<std::optional<VlCompanyIdentity>> letterhead(QString) override {
      VlCompanyIdentity id;
      id.companyName = u"Sahyadri Trading"_s;
      co_return id;
    }
  };
  LedgerPdfServicesPtr services(Json master) {
    auto s = std::make_shared<Pdf>();
    s->documents = &builder;
    s->call = makeCallRoute([this, master](QString name, Json params) -> QCoro::Task<Json> {
      // Name and parameters are kept as one text and later compared whole, so an extra parameter
      // or a second read of the master shows up as a failure. The reply is the same master
      // whatever the call's name.
      calls << name + u' ' + QString::fromStdString(params.dump());
      co_return master;
    });
    s->share = &share;
    return s;
  }
  StatementBuilder builder;
  RecordingShare share;
  QStringList calls;
  QStringList notices;
  std::function<void(const QString&, int)> notify() {
    return [this](const QString& t, int ms) { notices << t + u' ' + QString::number(ms); };
  }
};

TEST(LedgerPdf, BytesAndFileNameReachTheShareSheetWithTheMastersAddress) {
  ShareFixture f;
  // The shared statement is const, so a copy takes the company GUID that the master call is
  // expected to carry.
  UniversalLedgerStatement s = *sevenLines();
  s.companyGuid = u"c1"_s;
  // The blank middle element is dropped, the other parts are joined with a comma and the pincode
  // follows after a space, giving "12 MG Road, Karol Bagh 110005".
  const Json master{{"ledger",
                     {{"name", "Blue Hill & Co (Delhi)"},
                      {"mailing_address", Json::array({"12 MG Road", " ", "Karol Bagh"})},
                      {"mailing_pincode", "110005"}}}};
  run(ledger_pdf::share(s, f.services(master), f.notify()));
  ASSERT_EQ(f.share.files.size(), 1u);
  EXPECT_EQ(f.share.files[0].bytes, QByteArray("%PDF-Blue Hill & Co (Delhi)"));
  EXPECT_EQ(f.share.files[0].name, u"Ledger_Blue_Hill_Co_Delhi__20250331.pdf"_s);
  EXPECT_EQ(f.share.files[0].mime, u"application/pdf"_s);
  EXPECT_EQ(f.builder.addresses, QStringList{u"12 MG Road, Karol Bagh 110005"_s});
  EXPECT_EQ(f.builder.heads, QStringList{u"Sahyadri Trading"_s});
  EXPECT_EQ(f.calls, QStringList{u"getLedgerMaster {\"companyGuid\":\"c1\",\"ledgerName\":\"Blue Hill & Co (Delhi)\"}"_s});
  // Success adds no notice of its own: the progress text, shown for 1000 ms, is the only one.
  EXPECT_EQ(f.notices, QStringList{u"Preparing PDF… 1000"_s});

  // The address stored as the text of a list, and a pincode alone.
  EXPECT_EQ(ledger_pdf::partyAddressOf(Json{{"ledger", {{"mailing_address", "[\"A\",\"B\"]"}}}}).address, u"A, B"_s);
  // A null ledger is read as having no address instead of throwing, so the statement can still be
  // built.
  EXPECT_EQ(ledger_pdf::partyAddressOf(Json{{"ledger", nullptr}}).address, QString());
}

TEST(LedgerPdf, AFailingBuilderOrMasterGivesTheNoticeAndTheDebugLine) {
  // One pass lets the builder return no document, the other lets the read of the master throw.
  // Both must end without a file and with a second notice, but the wording differs with the cause.
  for (const bool builderFails : {true, false}) {
    ShareFixture f;
    f.builder.fails = builderFails;
    const LedgerPdfServicesPtr services = f.services(Json{{"ledger", {{"name", "X"}}}});
    if (!builderFails)
      services->call = makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
        // The co_return after the throw is never reached, yet it is what makes the lambda a
        // coroutine. The exception therefore travels in the Task and surfaces where it is awaited,
        // as a failed call would, instead of being thrown straight out of the call.
        throw VelmoraError(u"offline"_s);
        co_return Json();
      });
    // Has to exist before the share runs, since the debug line is written during it.
    vlog::Capture log;
    run(ledger_pdf::share(*sevenLines(), services, f.notify()));
    EXPECT_TRUE(f.share.files.empty());
    // An ASSERT, not an EXPECT, because the second notice is indexed below.
    ASSERT_EQ(f.notices.size(), 2);
    EXPECT_EQ(f.notices[0], u"Preparing PDF… 1000"_s);
    // Only a document the builder could not make blames the books; a failed read is told as itself.
    if (builderFails)
      EXPECT_EQ(f.notices[1], u"Could not build the statement from the synced books. 4000"_s);
    else
      EXPECT_TRUE(f.notices[1].startsWith(u"Couldn’t prepare the statement PDF."_s)) << f.notices[1].toStdString();
    EXPECT_TRUE(log.contains(u"ledger pdf failed: "_s)) << log.lines().join('\n').toStdString();
  }
}

// A system that cannot share says so in its own words, never blaming the books.
TEST(LedgerPdf, AShareRefusalIsToldInItsOwnWords) {
  class RefusingShare final : public ShareSheet {
   public:
    QCoro::Task<std::optional<QString>> share(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> shareFile(QByteArray, QString, QString) override {
      co_return std::optional<QString>(DesktopShareSheet::kNotAvailable);
    }
  } refusing;
  ShareFixture f;
  const LedgerPdfServicesPtr services = f.services(Json{{"ledger", {{"name", "X"}}}});
  // Replaces the fixture's recording sheet after the services were made. The pointer does not own
  // the sheet; the local object outlives the run.
  services->share = &refusing;
  run(ledger_pdf::share(*sevenLines(), services, f.notify()));
  EXPECT_EQ(f.notices, (QStringList{u"Preparing PDF… 1000"_s, DesktopShareSheet::kNotAvailable + u" 4000"_s}));
}

// ---- The dialog ----

// Replies for any ledger by name, every call recorded; calls can be held and let go in any order.
class Gate : public QObject {
  Q_OBJECT
 public:
  void open() {
    // Set before the signal goes out, so anyone who looks at the gate from then on passes without
    // waiting for a signal that has already been sent.
    opened_ = true;
    emit opened();
  }
  bool isOpen() const { return opened_; }
 Q_SIGNALS:
  void opened();

 private:
  bool opened_ = false;
};

// Takes the gate by value so that the suspended coroutine shares its ownership and the signal's
// sender cannot vanish while it waits. The isOpen() check matters because the wait has no time
// limit: a gate opened earlier would never signal again and the call would hang.
QCoro::Task<void> pass(std::shared_ptr<Gate> gate) {
  if (!gate->isOpen()) co_await waitForSignal(gate.get(), &Gate::opened, std::chrono::milliseconds(-1));
}

// A call is recorded before it can be held, so loadsOf() also counts loads still waiting. Failures
// are looked up only after the gate, so a test could change the outcome while the call is held.
// The route captures this object, which must outlive it.
struct Books {
  QStringList calls;
  std::vector<std::shared_ptr<Gate>> held;
  bool holdNext = false;
  QSet<QString> failing;  // ledger names whose master fails
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      const QString ledger = QString::fromStdString(params.value("ledgerName", std::string()));
      // The two dates are joined without a separator, and parameters a call lacks become empty
      // text. A voucher read for B thus reads "getLedgerVouchers B 2023040120240331", the form the
      // tests look for.
      calls << name + u' ' + ledger + u' ' + QString::fromStdString(params.value("fromDate", std::string())) +
                   QString::fromStdString(params.value("toDate", std::string()));
      std::shared_ptr<Gate> gate;
      // Holds one master read only: the flag is cleared at once, so a load started next runs
      // through while the first is still waiting.
      if (holdNext && name == u"getLedgerMaster"_s) {
        holdNext = false;
        gate = std::make_shared<Gate>();
        held.push_back(gate);
      }
      if (gate) co_await pass(gate);
      // The list of ledgers always fails here, which is what the picker test at the end depends
      // on.
      if (name == u"listFinalMasters"_s) throw VelmoraError(u"masters offline"_s);
      if (name == u"getLedgerMaster"_s) {
        if (failing.contains(ledger)) throw VelmoraError(u"The books could not be read."_s);
        co_return Json{{"ledger", {{"name", ledger.toStdString()}}}, {"groupPath", Json::array({"Sundry Debtors"})}};
      }
      if (name == u"getLedgerOpeningBalance"_s) co_return Json{{"opening", -100}};
      // The answer to any call not named above, the voucher read among them. The first line has a
      // GUID and can be opened; the second has none and leads to the notice instead.
      co_return Json{{"vouchers",
                      Json::array({{{"voucher_guid", "v1"}, {"date", "20240405"}, {"voucher_number", "1"},
                                    {"voucher_type", "Sales"}, {"amount", -50}, {"debit", 50}, {"credit", 0}},
                                   {{"voucher_guid", ""}, {"date", "20240406"}, {"voucher_number", "2"},
                                    {"voucher_type", "Receipt"}, {"amount", 20}, {"debit", 0}, {"credit", 20}}})}};
    });
  }
  // Counts master reads as a measure of loads. The space after the name keeps a ledger called "A"
  // from matching one whose name merely begins with A.
  int loadsOf(const QString& ledger) const {
    int n = 0;
    for (const QString& c : calls)
      if (c.startsWith(u"getLedgerMaster "_s + ledger + u' ')) ++n;
    return n;
  }
};

UniversalLedgerRequest request(const QString& ledger) {
  UniversalLedgerRequest r;
  r.companyGuid = u"c1"_s;
  r.companyName = u"Sahyadri"_s;
  r.ledgerName = ledger;
  r.period = {u"20240401"_s, u"20250331"_s};
  r.sourceLabel = u"Debtors"_s;
  return r;
}

// Periods for the year choices; each answer can be held.
struct Years {
  std::vector<std::shared_ptr<Gate>> held;
  bool hold = false;
  bool fail = false;
  // The route captures this object, so a Years must stay where it was made. Whether to hold is
  // decided when the call arrives, whether to fail only once the gate has let it through.
  FinalDateApi api{makeCallRoute([this](QString, Json) -> QCoro::Task<Json> {
    std::shared_ptr<Gate> gate;
    if (hold) {
      gate = std::make_shared<Gate>();
      held.push_back(gate);
    }
    if (gate) co_await pass(gate);
    if (fail) throw VelmoraError(u"periods offline"_s);
    // "lastfy" is the very period request() starts with, so choosing it cannot be recognised by
    // the dates; "fy" is the one whose range differs.
    Json quick = Json::array({{{"key", "fy"}, {"from_date", "20250401"}, {"to_date", "20260331"}},
                              {{"key", "lastfy"}, {"from_date", "20240401"}, {"to_date", "20250331"}}});
    co_return Json{{"reference_date", "20260415"}, {"unit", "months"},     {"mode", "complete"},
                   {"year_basis", "financial"},    {"count", nullptr},    {"end_year", nullptr},
                   {"options", Json::array()},     {"quick_periods", quick}};
  })};
};

struct Dialog {
  Dialog() {
    // The services keep a reference back to this Dialog and read nextPeriod when asked, so a test
    // sets the answer just before it changes the period.
    auto s = std::make_shared<Scripted>(*this);
    s->call = books.route();
    state.setServices(std::move(s));
    state.setDateApi(&years.api);
    QObject::connect(&state, &UniversalLedgerDrilldownState::notice, [this](const QString& t, int) { notices << t; });
  }
  // The period the test names next, a picker that is dismissed, the vouchers noted.
  struct Scripted final : LedgerDrilldownServices {
    explicit Scripted(Dialog& d) : d(d) {}
    // An empty nextPeriod is returned as it is and plays the user closing the picker without
    // choosing.
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs in) override {
      d.asked.push_back(in);
      co_return d.nextPeriod;
    }
    bool picksLedger() const override { return true; }
    QCoro::Task<std::optional<UniversalEntityOption>> pickLedger(QString, QList<UniversalEntityOption>) override {
      ++d.pickerOpened;
      co_return std::nullopt;
    }
    bool opensVoucher() const override { return true; }
    void openVoucher(UniversalVoucherRequest r) override { d.vouchers << r.companyGuid + u' ' + r.voucherGuid; }
    Dialog& d;
  };
  // Waits for the end of loading, whether it succeeded or failed, so tests check the status
  // separately where it matters. It relies on the state turning to Loading before start(),
  // goBack() and the like return; otherwise it would come back at once with the old statement.
  bool settled() {
    return waitUntil([this] { return state.status() != ScreenState::Status::Loading; });
  }
  QStringList names() const {
    QStringList out;
    for (const auto& e : state.entries()) out << e.ledgerName;
    return out;
  }
  Books books;
  Years years;
  std::optional<FinalDateSelection> nextPeriod;
  std::vector<FinalDatePickerInputs> asked;
  int pickerOpened = 0;
  QStringList vouchers, notices;
  // Declared last and so destroyed first, while the books, the years and the lists its callbacks
  // write to still exist.
  UniversalLedgerDrilldownState state;
};

TEST(LedgerDialog, OpeningByNameDropsLaterEntriesAndBackReloads) {
  Dialog d;
  d.state.start(request(u"A"_s));
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.state.statement()->ledgerName, u"A"_s);
  EXPECT_FALSE(d.state.canGoBack());
  d.state.openLedgerByName(u"B"_s);
  ASSERT_TRUE(d.settled());
  d.state.openLedgerByName(u"C"_s);
  ASSERT_TRUE(d.settled());
  // B's entry has no GUID, the same company, period and label, and no movement flag.
  EXPECT_EQ(d.state.current().period, request(u"A"_s).period);
  EXPECT_EQ(d.state.current().sourceLabel, u"Debtors"_s);
  EXPECT_FALSE(d.state.current().ledgerGuid);
  d.state.goBack();
  ASSERT_TRUE(d.settled());
  d.state.goBack();
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.state.position(), 0);
  EXPECT_EQ(d.books.loadsOf(u"A"_s), 2) << "back loads afresh";
  // The status is read without waiting: had this begun a load, it would be Loading here.
  d.state.goBack();  // at the first: nothing
  EXPECT_EQ(d.state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(d.books.loadsOf(u"A"_s), 2);

  // Opened from position 0 while B and C still lie ahead, so both are cut off before D is added
  // and there is nothing to go forward to.
  d.state.openLedgerByName(u"D"_s);
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.names(), (QStringList{u"A"_s, u"D"_s}));
  EXPECT_FALSE(d.state.canGoForward());
  d.state.goForward();  // at the last: nothing
  EXPECT_EQ(d.state.status(), ScreenState::Status::Loaded);
  d.state.goBack();
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.state.statement()->ledgerName, u"A"_s);
  EXPECT_EQ(d.books.loadsOf(u"A"_s), 3);
}

TEST(LedgerDialog, APeriodChangeMidHistoryKeepsTheLaterEntries) {
  Dialog d;
  d.state.start(request(u"A"_s));
  ASSERT_TRUE(d.settled());
  d.state.openLedgerByName(u"B"_s);
  ASSERT_TRUE(d.settled());
  d.state.openLedgerByName(u"C"_s);
  ASSERT_TRUE(d.settled());
  d.state.goBack();
  ASSERT_TRUE(d.settled());
  // The current entry is B, with A before it and C after it. The new range replaces B's period in
  // place and B loads again, unlike opening a ledger, which would drop C.
  d.nextPeriod = FinalDateSelection{u"20230401"_s, u"20240331"_s};
  run(d.state.changePeriodTask());
  ASSERT_TRUE(d.settled());
  ASSERT_EQ(d.asked.size(), 1u);
  EXPECT_EQ(d.asked[0].initial.fromYmd, u"20240401"_s);
  EXPECT_EQ(d.asked[0].initial.key, u"custom"_s);
  EXPECT_EQ(d.asked[0].initial.label, u"Custom range"_s);
  EXPECT_EQ(d.asked[0].earliestYmd, u"20000101"_s);
  EXPECT_EQ(d.asked[0].latestYmd, u"21000101"_s);
  EXPECT_EQ(d.asked[0].api, &d.years.api);
  EXPECT_EQ(d.names(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
  EXPECT_EQ(d.state.statement()->period.fromYmd, u"20230401"_s);
  EXPECT_TRUE(d.books.calls.contains(u"getLedgerVouchers B 2023040120240331"_s));
  d.state.goForward();
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.state.statement()->period.fromYmd, u"20240401"_s) << "C keeps its own period";
}

TEST(LedgerDialog, TheUnchangedRangeLeavesRecentWithoutAReloadAndADismissalDoesNothing) {
  Dialog d;
  d.state.start(request(u"A"_s));
  ASSERT_TRUE(d.settled());
  EXPECT_TRUE(d.state.recentOnly());
  // The load count is taken once and compared after each switch below, since changing between
  // recent and full range only alters how the loaded statement is shown.
  const int loads = d.books.loadsOf(u"A"_s);
  d.nextPeriod.reset();
  run(d.state.changePeriodTask());
  EXPECT_TRUE(d.state.recentOnly());
  // The same dates the request began with. Confirming them still counts as choosing a period, so
  // recent mode ends, but there is nothing new to read and no year label to show.
  d.nextPeriod = FinalDateSelection{u"20240401"_s, u"20250331"_s};
  run(d.state.changePeriodTask());
  EXPECT_FALSE(d.state.recentOnly());
  EXPECT_EQ(d.state.periodLabel(), std::nullopt);
  EXPECT_EQ(d.state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(d.books.loadsOf(u"A"_s), loads);
  EXPECT_FALSE(d.state.sheet()->recentOnly()) << "the sheet is handed the new mode";
  d.state.chooseRecentLedger();
  EXPECT_TRUE(d.state.sheet()->recentOnly());
  EXPECT_EQ(d.books.loadsOf(u"A"_s), loads);
}

TEST(LedgerDialog, OnlyTheLastYearChoiceApplies) {
  Dialog d;
  d.state.start(request(u"A"_s));
  ASSERT_TRUE(d.settled());
  d.years.hold = true;
  // Neither choice can be answered yet, so the second is made while the first is pending. Only the
  // token of the last request may apply its answer, whatever order the gates open in.
  d.state.chooseLedgerYear(u"fy"_s);
  d.state.chooseLedgerYear(u"lastfy"_s);
  // Asks only that something is waiting, as the two choices need not lead to two separate calls.
  ASSERT_FALSE(d.years.held.empty());
  EXPECT_FALSE(d.state.periodLabel());
  for (auto& g : d.years.held) g->open();
  ASSERT_TRUE(waitUntil([&] { return d.state.periodLabel().has_value(); }));
  ASSERT_TRUE(d.settled());
  // Gives a late answer to the dropped choice one more chance to act before the state is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(d.state.periodLabel(), u"Last year"_s);
  // This range equals the starting one, so it is the label above and the absent read for 2025-26
  // below that show which choice won.
  EXPECT_EQ(d.state.current().period, (UniversalDrilldownPeriod{u"20240401"_s, u"20250331"_s}));
  EXPECT_FALSE(d.books.calls.contains(u"getLedgerVouchers A 2025040120260331"_s)) << "This year never loaded";
  EXPECT_EQ(d.state.sheet()->segments().size(), 4);

  // A year, then back before it answers: nothing applies. (A fresh period service: the first keeps its
  // periods.)
  Years fresh;
  fresh.hold = true;
  d.state.setDateApi(&fresh.api);
  d.state.openLedgerByName(u"B"_s);
  ASSERT_TRUE(d.settled());
  d.state.chooseLedgerYear(u"fy"_s);
  ASSERT_FALSE(fresh.held.empty());
  // Leaving B while its year is still pending must make the answer void: it may change neither A,
  // now current, nor B's entry further along the history.
  d.state.goBack();
  ASSERT_TRUE(d.settled());
  for (auto& g : fresh.held) g->open();
  // The released answer is resumed by the event loop, so a few rounds are needed before its lack
  // of effect means anything.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.state.position(), 0);
  EXPECT_EQ(d.state.entries()[1].period.fromYmd, u"20240401"_s);
  EXPECT_FALSE(d.books.calls.contains(u"getLedgerVouchers B 2025040120260331"_s));
  EXPECT_FALSE(d.books.calls.contains(u"getLedgerVouchers A 2025040120260331"_s));
}

TEST(LedgerDialog, AFailedYearGivesItsNoticeAndKeepsThePeriod) {
  Dialog d;
  d.state.start(request(u"A"_s));
  ASSERT_TRUE(d.settled());
  d.years.fail = true;
  // Awaits the task itself, so the notice has been given by the time it returns. The failure
  // concerns only the choice of period: the loaded statement stays and the dialog does not turn to
  // its error state.
  run(d.state.chooseLedgerYearTask(u"fy"_s));
  EXPECT_EQ(d.notices, QStringList{u"This period could not be loaded. Please try again."_s});
  EXPECT_EQ(d.state.current().period, request(u"A"_s).period);
  EXPECT_EQ(d.state.status(), ScreenState::Status::Loaded);
}

TEST(LedgerDialog, AnEarlierSlowerLoadNeverReplacesANewerStatement) {
  Dialog d;
  d.books.holdNext = true;
  d.state.start(request(u"Slow"_s));
  // start() runs as far as the first master read before it returns, so the gate exists already
  // without any events being processed.
  ASSERT_EQ(d.books.held.size(), 1u);
  d.state.openLedgerByName(u"Quick"_s);
  ASSERT_TRUE(d.settled());
  // The older load resumes only after Quick is shown. Its answer belongs to an outdated request
  // and must be dropped, otherwise the dialog would show Slow under Quick's entry.
  d.books.held[0]->open();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  waitUntil([&] { return d.books.loadsOf(u"Slow"_s) == 1 && d.books.calls.size() >= 4; }, 200);
  EXPECT_EQ(d.state.statement()->ledgerName, u"Quick"_s);
  EXPECT_EQ(d.state.status(), ScreenState::Status::Loaded);
}

TEST(LedgerDialog, AFailedLoadThenRetry) {
  Dialog d;
  d.books.failing.insert(u"Broken"_s);
  d.state.start(request(u"Broken"_s));
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.state.status(), ScreenState::Status::Failed);
  EXPECT_TRUE(d.state.errorText().startsWith(u"Couldn’t open this breakdown. "_s)) << d.state.errorText().toStdString();
  // Cleared before retrying, so the second read of the same ledger succeeds. Retry loads the
  // current entry again and adds none to the history.
  d.books.failing.clear();
  d.state.retry();
  ASSERT_TRUE(d.settled());
  EXPECT_EQ(d.books.loadsOf(u"Broken"_s), 2);
  EXPECT_EQ(d.state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(d.state.entries().size(), 1u);
}

TEST(LedgerDialog, VouchersAndTheLedgerPickerOfAFailedList) {
  Dialog d;
  d.state.start(request(u"A"_s));
  ASSERT_TRUE(d.settled());
  // Row 0 has the GUID "v1" and reaches openVoucher() together with the company's GUID; row 1 has
  // an empty one and only raises the notice.
  d.state.desktop()->openVoucherAt(0);
  d.state.desktop()->openVoucherAt(1);
  EXPECT_EQ(d.vouchers, QStringList{u"c1 v1"_s});
  EXPECT_EQ(d.notices, QStringList{u"This row has no voucher reference to open."_s});
  // The options fail: no picker, the statement stays.
  run(d.state.changeEntityTask());
  EXPECT_EQ(d.pickerOpened, 0);
  EXPECT_EQ(d.state.status(), ScreenState::Status::Loaded);
  // After close nothing acts.
  d.state.close();
  // Closing keeps the history as it was, so the single entry left shows that the call was ignored.
  d.state.openLedgerByName(u"B"_s);
  EXPECT_EQ(d.state.entries().size(), 1u);
}

TEST(LedgerDoor, RegistryPropertiesMakeTheRequest) {
  // No ledger name is among the properties, so the label "Bank" serves as the name. A GUID of
  // spaces counts as none, which keeps a blank from being used to look up a ledger.
  const UniversalLedgerRequest r = ledgerRequestFromProperties(
      {{u"companyGuid"_s, u"c1"_s}, {u"companyName"_s, u"Co"_s}, {u"ledgerGuid"_s, u" "_s}, {u"label"_s, u"Bank"_s},
       {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"movementLedger"_s, true}});
  EXPECT_EQ(r.ledgerName, u"Bank"_s);
  EXPECT_FALSE(r.ledgerGuid);
  EXPECT_TRUE(r.movementLedger);
  EXPECT_EQ(r.period.toYmd, u"20250331"_s);
}

}  // namespace ledger_door_test

#include "ledger_door_test.moc"
