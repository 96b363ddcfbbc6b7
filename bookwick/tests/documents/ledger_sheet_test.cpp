// The ledger statement PDF read back through poppler: the words of each family, the money texts, the rows with
// their running balance, the bands, pages with the running header and the page count, the profit and loss
// form, the sample marking, and the faces that must load; and the ledger door's share over the builder.
#include "core/log.h"
#include "services/documents/ledger_sheet_pdf.h"
#include "services/drilldown_data/ledger_sheet_formats.h"
#include "tests/documents/document_fixture.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/recording_share_sheet.h"
#include "widgets/universal_drilldown/ledger_desktop_view.h"

#include <gtest/gtest.h>

namespace ledger_sheet_test {

using testing_support::run;
using namespace Qt::StringLiterals;

VlCompanyIdentity company() {
  VlCompanyIdentity c;
  c.companyName = u"Velmora Traders"_s;
  c.addressLine = u"14 Station Road, Pune 411001"_s;
  c.phone = u"020 2612 3456"_s;
  c.email = u"accounts@velmora.example"_s;
  c.gstin = u"27AAPFU0939F1ZV"_s;
  return c;
}

struct Entry {
  QString date;
  double debit = 0, credit = 0;
  QString particulars;
};

// A statement as the drilldown builds it: the opening line, one line per entry, the closing line.
UniversalLedgerStatement statementOf(QStringList groupPath, double opening, const QList<Entry>& entries,
                                     QString ledger = u"Sharma Stores"_s) {
  UniversalLedgerStatement s;
  s.companyGuid = u"C1"_s;
  s.companyName = u"Velmora Traders"_s;
  s.ledgerName = std::move(ledger);
  s.groupPath = std::move(groupPath);
  s.period = {u"20240401"_s, u"20250331"_s};
  s.opening = opening;
  s.dataAsOn = QDateTime(QDate(2025, 6, 2), QTime(10, 0));
  UniversalLedgerRow open;
  open.kind = UniversalBalanceRowKind::opening;
  s.rows << open;
  double balance = opening;
  int n = 0;
  for (const Entry& e : entries) {
    UniversalLedgerRow r;
    r.voucherGuid = u"g"_s + QString::number(++n);
    r.date = e.date;
    r.voucherNumber = QString::number(n);
    r.voucherType = u"Sales"_s;
    r.voucherKind = u"Sales"_s;
    r.particulars = e.particulars;
    r.debit = e.debit;
    r.credit = e.credit;
    balance += e.credit - e.debit;
    r.balance = balance;
    s.totalDebit += e.debit;
    s.totalCredit += e.credit;
    s.rows << r;
  }
  s.closing = balance;
  UniversalLedgerRow close;
  close.kind = UniversalBalanceRowKind::closing;
  s.rows << close;
  return s;
}

QList<Entry> bills(int count, double each) {
  QList<Entry> out;
  for (int i = 0; i < count; ++i)
    out << Entry{QDate(2024, 4, 1).addDays(i % 360).toString(u"yyyyMMdd"_s), each, 0, u"Bill "_s + QString::number(i + 1)};
  return out;
}

// With VELMORA_KEEP_PDF set to a folder, each document is also written there under its name, for a person
// to look at.
QByteArray pdfOf(const UniversalLedgerStatement& s, const QString& party = {}, const QString& keepAs = {}) {
  QByteArray bytes = run(LedgerSheetPdf::build(company(), party, s));
  if (const QString dir = qEnvironmentVariable("VELMORA_KEEP_PDF"); !dir.isEmpty() && !keepAs.isEmpty()) {
    QFile f(dir + u'/' + keepAs + u".pdf"_s);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  return bytes;
}

TEST(LedgerSheetCases, BalanceWordsOfEveryFamilyAndThePooledAccount) {
  struct Case {
    LedgerFamily family;
    const char* credit;
    const char* debit;
  };
  const Case cases[] = {
      {LedgerFamily::debtors, "Advance from them", "Owes you"},
      {LedgerFamily::creditors, "You owe", "Advance with supplier"},
      {LedgerFamily::bank, "Overdrawn", "In the bank"},
      {LedgerFamily::bankOd, "Drawn", "In credit"},
      {LedgerFamily::cash, "Negative cash", "In hand"},
      {LedgerFamily::taxes, "Payable", "Credit available"},
      {LedgerFamily::sales, "Sold", "Returns over sales"},
      {LedgerFamily::purchase, "Returns over purchases", "Bought"},
      {LedgerFamily::expense, "Recovered", "Spent"},
      {LedgerFamily::income, "Earned", "Paid back"},
      {LedgerFamily::loansAdvances, "Received back over", "Given"},
      {LedgerFamily::assets, "Sold over cost", "Held"},
      {LedgerFamily::loans, "Owed to lender", "Repaid over"},
      {LedgerFamily::capital, "Owner's money", "Drawn"},
      {LedgerFamily::branch, "You owe the branch", "Branch owes you"},
      {LedgerFamily::other, "Balance", "Balance"},
  };
  ASSERT_EQ(std::size(cases), 16u);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.family));
    EXPECT_EQ(LedgerSheetPdf::balanceWord(c.family, 3, 100, 50, 25), QString::fromUtf8(c.credit));
    EXPECT_EQ(LedgerSheetPdf::balanceWord(c.family, 3, 100, 50, 0), QString::fromUtf8(c.credit)) << "zero is credit";
    EXPECT_EQ(LedgerSheetPdf::balanceWord(c.family, 3, 100, 50, -0.01), QString::fromUtf8(c.debit));
  }
  // A debtor billed more than 200 times with nothing received reads as pooled; 200 follows the sign.
  EXPECT_EQ(LedgerSheetPdf::balanceWord(LedgerFamily::debtors, 201, 5000, 0, -5000),
            u"Billed · nothing received on this ledger"_s);
  EXPECT_EQ(LedgerSheetPdf::balanceWord(LedgerFamily::debtors, 200, 5000, 0, -5000), u"Owes you"_s);
  EXPECT_EQ(LedgerSheetPdf::balanceWord(LedgerFamily::debtors, 201, 5000, 0.01, -5000), u"Owes you"_s);

  // Through the document: the pooled word and the ₹ figure under it.
  const pdf_probe::Probe pooled(pdfOf(statementOf({u"Sundry Debtors"_s}, 0, bills(201, 10))));
  EXPECT_TRUE(pdf_probe::inOrder(pooled.flat(1), {u"₹2,010"_s, u"Billed · nothing received on this ledger · 31 Mar 2025"_s}))
      << pooled.flat(1).toStdString();
  const pdf_probe::Probe counted(pdfOf(statementOf({u"Sundry Debtors"_s}, 0, bills(200, 10))));
  EXPECT_TRUE(pdf_probe::inOrder(counted.flat(1), {u"₹2,000"_s, u"Owes you · 31 Mar 2025"_s}));
}

TEST(LedgerSheetCases, BalanceAndMoneyTexts) {
  struct Case {
    double amount;
    const char* balance;
    const char* money;
  };
  const Case cases[] = {
      {0, "0.00", "₹0"},
      {0.004, "0.00", "₹0"},
      {-0.004, "0.00", "₹0"},
      {1234, "1,234.00 Cr", "₹1,234"},
      {1234.5, "1,234.50 Cr", "₹1,234.50"},
      {-1234.5, "1,234.50 Dr", "₹1,234.50"},
      {12345678, "1,23,45,678.00 Cr", "₹1,23,45,678"},
      {-99.996, "100.00 Dr", "₹100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(LedgerSheetPdf::balance(c.amount), QString::fromUtf8(c.balance));
    EXPECT_EQ(ledgerSheetMoney(c.amount), QString::fromUtf8(c.money));
  }
}

TEST(LedgerSheetCases, ADebtorsStatementReadsBackRowByRowAcrossPages) {
  QList<Entry> entries = bills(70, 1000);
  for (int i = 0; i < entries.size(); i += 5) entries[i] = Entry{entries[i].date, 0, 2500.5, u"Receipt\r\nby NEFT "_s};
  UniversalLedgerStatement s = statementOf({u"Current Assets"_s, u"Sundry Debtors"_s}, -12000, entries);
  s.mailingState = u"Maharashtra"_s;
  s.gstin = u"27AAACS1234F1Z5"_s;
  s.billCreditPeriod = u"30 Days"_s;
  const pdf_probe::Probe probe(pdfOf(s, u"12 MG Road, Pune 411002"_s, u"ledger_sheet_debtors"_s));
  ASSERT_EQ(probe.pages(), 3);
  EXPECT_EQ(probe.title(), u"Ledger · Sharma Stores"_s);

  // Page 1: the company heading, the ledger, its facts and party line, the figure, the heading row.
  const QString first = probe.flat(1);
  EXPECT_TRUE(pdf_probe::inOrder(
      first, {u"Velmora Traders"_s, u"14 Station Road, Pune 411001"_s,
              u"GSTIN 27AAPFU0939F1ZV · 020 2612 3456 · accounts@velmora.example"_s, u"Ledger"_s, u"Sharma Stores"_s,
              u"Sundry Debtors · Maharashtra · GSTIN 27AAACS1234F1Z5 · 30 days credit"_s, u"12 MG Road, Pune 411002"_s}))
      << first.toStdString();
  EXPECT_TRUE(probe.hasLine({u"Date"_s, u"Particulars"_s, u"Voucher"_s, u"Debit"_s, u"Credit"_s, u"Balance"_s}, 1));
  EXPECT_TRUE(probe.hasLine({u"1 Apr"_s, u"Opening balance"_s, u"12,000.00 Dr"_s}, 1));
  EXPECT_FALSE(first.contains(u"Page 1 of 3"_s) && first.startsWith(u"Sharma Stores"_s)) << "no running header on page 1";
  EXPECT_TRUE(probe.hasLine({u"Page 1 of 3"_s}, 1));

  // Every entry with its running balance, in order, to the paisa.
  const QStringList lines = probe.text(0, true).split(QLatin1Char('\n'));
  auto onALine = [&](const QStringList& parts) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return pdf_probe::inOrder(l, parts); });
  };
  double running = s.opening;
  int k = 0;
  for (const UniversalLedgerRow& r : s.rows) {
    if (r.kind != UniversalBalanceRowKind::none) continue;
    running += r.credit - r.debit;
    const QString amount = ledgerSheetPaise(r.debit > 0 ? r.debit : r.credit);
    EXPECT_TRUE(onALine({ledgerSheetDayMonth(r.date), u"Sales "_s + r.voucherNumber, amount, LedgerSheetPdf::balance(running)})) << "entry " << ++k << " " << r.date.toStdString();
  }
  EXPECT_TRUE(probe.hasLine({u"Receiptby NEFT"_s, u"Sales 1"_s, u"2,500.50"_s}, 1)) << "line breaks taken out";
  EXPECT_NEAR(running, s.closing, 0.001);

  // Pages 2 and 3: the running header, no company heading and no heading row, the page count.
  for (int page : {2, 3}) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(probe.hasLine({u"Sharma Stores · 1 Apr 2024 to 31 Mar 2025"_s, u"Velmora Traders"_s}, page));
    EXPECT_TRUE(probe.hasLine({u"Page "_s + QString::number(page) + u" of 3"_s}, page));
    EXPECT_FALSE(probe.flat(page).contains(u"accounts@velmora.example"_s));
    EXPECT_FALSE(probe.hasLine({u"Date"_s, u"Particulars"_s, u"Voucher"_s}, page));
  }
  // The closing band and the printed line close the last page; the footer on every page.
  EXPECT_TRUE(probe.hasLine({u"31 Mar"_s, u"Closing balance"_s, ledgerSheetPaise(s.totalDebit),
                             ledgerSheetPaise(s.totalCredit), LedgerSheetPdf::balance(s.closing)},
                            3));
  EXPECT_TRUE(probe.flat(3).contains(u"70 entries"_s));
  EXPECT_TRUE(pdf_probe::inOrder(first, {ledgerSheetMoney(s.closing), u"Owes you · 31 Mar 2025"_s}));
  // Inter Regular and SemiBold print it, nothing else.
  const QString fonts = pdf_probe::run(u"pdffonts"_s, {probe.path});
  EXPECT_TRUE(fonts.contains(u"Inter-Regular"_s) && fonts.contains(u"Inter-SemiBold"_s)) << fonts.toStdString();
  EXPECT_EQ(fonts.count(u"Inter-"_s), 2) << fonts.toStdString();
  EXPECT_TRUE(probe.flat(3).contains(u" from Velmora. Debit and credit are as Tally holds them."_s));
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(probe.flat(page).contains(
        u"Ledger as per the books synced on 2 Jun 2025. Balance worked out from the opening plus every entry."_s));
}

// Party names of 10,000 characters and a company name longer than the running header: each entry keeps its
// date, voucher, amount and balance, and what was cut says so.
TEST(LedgerSheetCases, LongNamesAreCutWithAMarkAndNoEntryLosesItsFigures) {
  QList<Entry> entries = bills(30, 1180.5);
  for (int i = 0; i < entries.size(); ++i)
    entries[i].particulars = u"Party%1 "_s.arg(i + 1) + u"Konkan Coastal Polymers "_s.repeated(420).left(10000);
  UniversalLedgerStatement s = statementOf({u"Current Assets"_s, u"Sundry Debtors"_s}, 0, entries);
  VlCompanyIdentity longName = company();
  longName.companyName = u"Velmora Traders and Allied Chemical Industries of the Western Coast "_s.repeated(3);
  const pdf_probe::Probe probe(run(LedgerSheetPdf::build(longName, {}, s)));
  const QString all = probe.flat();
  const QStringList lines = probe.text(0, true).split(QLatin1Char('\n'));
  double running = 0;
  int k = 0;
  for (const UniversalLedgerRow& r : s.rows) {
    if (r.kind != UniversalBalanceRowKind::none) continue;
    SCOPED_TRACE(++k);
    running += r.credit - r.debit;
    const QStringList parts{ledgerSheetDayMonth(r.date), u"Sales "_s + r.voucherNumber, ledgerSheetPaise(r.debit),
                            LedgerSheetPdf::balance(running)};
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return pdf_probe::inOrder(l, parts); }));
    EXPECT_EQ(all.count(u"Party%1 "_s.arg(k)), 1);
  }
  EXPECT_GE(all.count(u"..."_s), 30) << "every cut name is marked";
  ASSERT_GE(probe.pages(), 2);
  // The running header keeps the ledger's name beside the cut company name.
  const QString second = probe.flat(2);
  EXPECT_TRUE(second.contains(u"Sharma Stores · 1 Apr 2024 to 31 Mar 2025"_s)) << second.left(300).toStdString();
  EXPECT_TRUE(second.contains(u"Velmora Traders and Allied"_s)) << second.left(300).toStdString();
}

TEST(LedgerSheetCases, AProfitAndLossLedgerCarriesNoOpening) {
  const UniversalLedgerStatement s = statementOf(
      {u"Sales Accounts"_s}, 900,
      {Entry{u"20240410"_s, 0, 1000, {}}, Entry{u"20240412"_s, 15.5, 0, {}}, Entry{u"20240415"_s, 0, 250, {}}},
      u"Sales GST 18%"_s);
  const pdf_probe::Probe probe(pdfOf(s, {}, u"ledger_sheet_sales"_s));
  const QString flat = probe.flat();
  EXPECT_FALSE(flat.contains(u"Opening balance"_s));
  EXPECT_TRUE(pdf_probe::inOrder(flat, {u"₹1,234.50"_s, u"Sold · 1 Apr 2024 to 31 Mar 2025"_s})) << flat.toStdString();
  // The running balance starts at zero, not at the opening.
  EXPECT_TRUE(probe.hasLine({u"10 Apr"_s, u"Sales 1"_s, u"1,000.00"_s, u"1,000.00 Cr"_s}));
  EXPECT_TRUE(probe.hasLine({u"12 Apr"_s, u"Sales 2"_s, u"15.50"_s, u"984.50 Cr"_s}));
  EXPECT_TRUE(probe.hasLine({u"Closing balance"_s, u"15.50"_s, u"1,250.00"_s, u"1,234.50 Cr"_s}));
  EXPECT_TRUE(flat.contains(u"A profit and loss ledger carries no opening; the balance is this period's total."_s));
}

TEST(LedgerSheetCases, TinyAmountsAnEmptyStatementAndTheAsOnDate) {
  // 0.004 prints as an empty cell and a running balance of -0.004 as "0.00".
  const UniversalLedgerStatement tiny =
      statementOf({u"Sundry Debtors"_s}, 0, {Entry{u"20240501"_s, 0.004, 0, u"Rounding"_s}});
  const pdf_probe::Probe t(pdfOf(tiny));
  EXPECT_TRUE(t.hasLine({u"1 May"_s, u"Rounding"_s, u"Sales 1"_s, u"0.00"_s}));
  EXPECT_FALSE(t.flat().contains(u"0.004"_s));
  EXPECT_FALSE(t.flat().contains(u"0.00 Dr"_s));
  EXPECT_TRUE(pdf_probe::inOrder(t.flat(), {u"₹0"_s, u"Owes you"_s})) << "-0.004 is on the debit side";
  // A closing of exactly zero on a debtor reads as the credit side, its balance "0.00".
  const pdf_probe::Probe settled(pdfOf(statementOf(
      {u"Sundry Debtors"_s}, 0, {Entry{u"20240501"_s, 100, 0, u"Bill"_s}, Entry{u"20240502"_s, 0, 100, u"Paid"_s}})));
  EXPECT_TRUE(pdf_probe::inOrder(settled.flat(), {u"₹0"_s, u"Advance from them"_s})) << settled.flat().toStdString();
  EXPECT_TRUE(settled.hasLine({u"Closing balance"_s, u"100.00"_s, u"100.00"_s, u"0.00"_s}));

  // No entries: the heading row, the opening band and a closing band of 0 entries with both totals.
  UniversalLedgerStatement none = statementOf({u"Bank Accounts"_s}, 4200, {}, u"HDFC Bank"_s);
  none.period.toYmd = u"20991231"_s;  // past the last sync: the sync day is the as-on day
  const pdf_probe::Probe e(pdfOf(none));
  EXPECT_EQ(e.pages(), 1);
  EXPECT_TRUE(e.hasLine({u"1 Apr"_s, u"Opening balance"_s, u"4,200.00 Cr"_s}));
  EXPECT_TRUE(e.hasLine({u"2 Jun"_s, u"Closing balance"_s, u"0.00"_s, u"0.00"_s, u"4,200.00 Cr"_s}));
  EXPECT_TRUE(e.flat().contains(u"0 entries"_s));
  EXPECT_TRUE(pdf_probe::inOrder(e.flat(), {u"₹4,200"_s, u"Overdrawn · 2 Jun 2025"_s})) << e.flat().toStdString();
  EXPECT_TRUE(e.flat().contains(u"1 Apr 2024 to 31 Dec 2099"_s));
}

int amberPixels(const QImage& img) {
  int amber = 0;
  for (int y = img.height() / 3; y < 2 * img.height() / 3; y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      const QColor c(img.pixel(x, y));
      if (c.red() > 240 && c.red() - c.blue() > 12) ++amber;
    }
  return amber;
}

class LedgerSheetMarking : public document_fixture::DocumentTest {};

// A statement made while a sample company is open is marked like every other PDF.
TEST_F(LedgerSheetMarking, LedgerSheetCasesMarkTheSampleStatement) {
  // A name in Devanagari prints in the Indian-script face the kit falls back to.
  const UniversalLedgerStatement s = statementOf({u"Sundry Debtors"_s}, 0, bills(40, 100), u"शर्मा स्टोर्स"_s);
  const pdf_probe::Probe plain(pdfOf(s, {}, u"ledger_sheet_plain"_s));
  EXPECT_EQ(plain.title(), u"Ledger · शर्मा स्टोर्स"_s);
  ASSERT_EQ(plain.pages(), 2);
  EXPECT_FALSE(plain.flat().contains(u"SAMPLE"_s));
  EXPECT_LT(amberPixels(plain.image(2, 40)), 5);

  markSample();
  const pdf_probe::Probe marked(pdfOf(s, {}, u"ledger_sheet_marked"_s));
  ASSERT_GE(marked.pages(), 2);
  EXPECT_TRUE(pdf_probe::inOrder(
      marked.flat(1), {u"SAMPLE DATA — NOT A CLIENT RECORD"_s,
                       u"Generated from the built-in sample company \"Aarav Electronics\" (Electronics retail), FY "
                       u"2023-24 and FY 2024-25. Figures are fictional."_s,
                       u"Velmora Traders"_s}))
      << marked.flat(1).toStdString();
  EXPECT_FALSE(marked.flat(2).contains(u"Generated from the built-in sample company"_s)) << "the banner on page 1 only";
  for (int page = 1; page <= marked.pages(); ++page) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(marked.flat(page).contains(u"SAMPLE DATA — NOT A CLIENT RECORD"_s));
    EXPECT_GT(amberPixels(marked.image(page, 40)), 50) << "the watermark behind the text";
  }
}

// Only the two Inter faces print the statement: one that cannot be read fails the build.
TEST(LedgerSheetCases, AFaceThatCannotLoadFailsTheBuild) {
  LedgerSheetPdf::setFontAssets(u":/assets/fonts/Inter-Regular.otf"_s, u"/nowhere/Inter-SemiBold.otf"_s);
  const UniversalLedgerStatement s = statementOf({u"Sundry Debtors"_s}, 0, bills(2, 10));
  try {
    pdfOf(s);
    ADD_FAILURE() << "built without its face";
  } catch (const VelmoraError& e) {
    EXPECT_TRUE(e.userMessage().contains(u"/nowhere/Inter-SemiBold.otf"_s)) << e.what();
  }

  // The door's share: the failure is logged and worded for the user, nothing reaches the share sheet.
  RecordingShareSheet sheet;
  struct TestLetterhead final : LedgerPdfServices {
    QCoro::Task<std::optional<VlCompanyIdentity>> letterhead(QString) override { co_return company(); }
  };
  const auto services = std::make_shared<TestLetterhead>();
  services->call = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json{{"ledger", Json::object()}}; });
  services->share = &sheet;
  QStringList notices;
  vlog::Capture log;
  run(ledger_pdf::share(s, services, [&](const QString& text, int ms) { notices << text + u' ' + QString::number(ms); }));
  EXPECT_TRUE(sheet.files.empty());
  EXPECT_EQ(notices, (QStringList{u"Preparing PDF… 1000"_s, u"Could not build the statement from the synced books. 4000"_s}));
  EXPECT_TRUE(log.contains(u"ledger pdf failed: "_s));

  LedgerSheetPdf::setFontAssets(u":/assets/fonts/Inter-Regular.otf"_s, u":/assets/fonts/Inter-SemiBold.otf"_s);
  EXPECT_EQ(pdf_probe::Probe(pdfOf(s)).pages(), 1);
}

}  // namespace ledger_sheet_test
