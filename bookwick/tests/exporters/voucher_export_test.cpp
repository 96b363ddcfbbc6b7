// The voucher list as a PDF and as a workbook, read back the way a person would: pdftotext for the PDF,
// the workbook's own XML for the sheet.
#include "core/clock.h"
#include "services/exporters/voucher_export_service.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/test_support.h"
#include "tests/support/xlsx_read.h"

#include <gtest/gtest.h>

namespace voucher_export_test {

using testing_support::run;
using Rows = VoucherExportService::Rows;

QString u(const char* s) { return QString::fromUtf8(s); }

// An invalid amount leaves the key out of the map altogether, which is how a row with no amount is
// made; a text amount goes in as text.
QVariantMap voucher(const QString& no, const QString& party, const QString& date, const QVariant& amount) {
  QVariantMap m{{u("voucher_number"), no}, {u("party_names"), party}, {u("date"), date}};
  if (amount.isValid()) m.insert(u("amount"), amount);
  return m;
}

// Holds the clock at 5 April 2025, 09:03:07. Both the "Generated on" line and the stamp in file
// names come from this moment, so the expected texts can be written out in full.
struct VoucherListExportCases : ::testing::Test {
  FakeClock clock{QDateTime(QDate(2025, 4, 5), QTime(9, 3, 7), Qt::LocalTime)};
  void SetUp() override { Clock::setInstance(&clock); }
  // The clock is a member of the fixture, so the shared instance is cleared before the fixture
  // goes and a later test can't reach a destroyed clock.
  void TearDown() override { Clock::setInstance(nullptr); }

  // The period's first day is given without dashes and its last day with them, so each heading
  // check also shows that both forms print alike. buildPdf gives a task that run() sees through to
  // its bytes, while buildExcel in book() is used directly.
  QByteArray pdf(const Rows& rows) {
    return run(VoucherExportService::buildPdf(u("Acme Traders"), u("20250401"), rows, u("Sales Register"),
                                              u("2025-06-30"), u("Total Sales")));
  }
  xlsx_read::Book book(const Rows& rows) {
    return xlsx_read::read(VoucherExportService::buildExcel(u("Acme Traders"), u("20250401"), rows, u("Sales Register"),
                                                            u("2025-06-30"), u("Total Sales")));
  }
};

TEST_F(VoucherListExportCases, AnEmptyListSaysSoInBothFormats) {
  const pdf_probe::Probe probe(pdf({}));
  EXPECT_EQ(probe.pages(), 1);
  const QString text = probe.text(0, true);
  // pdftotext folds the three spaces before the count; the workbook below keeps them.
  EXPECT_TRUE(probe.flat().contains(u("Total Sales: 0.00 (0 vouchers)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u("No vouchers in this period.")));
  // The two formats differ here: an empty PDF leaves out the table's header row, while the
  // workbook still writes it in row 7 with the message beneath.
  EXPECT_FALSE(text.contains(u("Particulars")));
  EXPECT_TRUE(probe.flat().contains(u("Sales Register Acme Traders 01-Apr-2025 to 30-Jun-2025")));
  EXPECT_TRUE(probe.flat().contains(u("Generated on 05-Apr-2025")));

  const auto b = book({});
  // These checks stop the test at once, since everything below indexes the first sheet.
  ASSERT_TRUE(b.error.isEmpty()) << b.error.toStdString();
  ASSERT_EQ(b.sheets.size(), 1);
  const auto& s = b.sheets[0];
  EXPECT_EQ(s.name, u("Sheet1"));
  // The sheet's rows are fixed: title, company, period, total and generation date in rows 1 to 5,
  // row 6 blank, column heads in row 7 and the body from row 8. The cell references in these tests
  // all rest on that layout.
  EXPECT_EQ(s.textAt(u("A4")), u("Total Sales: 0.00   (0 vouchers)"));
  EXPECT_EQ(s.textAt(u("A7")), u("No."));
  EXPECT_EQ(s.textAt(u("D7")), u("Amount"));
  ASSERT_NE(s.at(u("A8")), nullptr);
  EXPECT_EQ(s.textAt(u("A8")), u("No vouchers in this period."));
  EXPECT_EQ(s.at(u("A8"))->style.fontColor, QColor(u("#6B7280")));
  // The message in row 8 is the last row, so nothing such as a zero total follows it.
  EXPECT_EQ(s.rowCount, 8);
}

// A run of unusable characters becomes one underscore: in "A/B: Sales?" the colon and the space
// after it give a single "_". An underscore at the end stays, so that name meets the stamp as
// "A_B_Sales__20250405_090307.xlsx". A name that is empty or only spaces falls back to "vouchers".
TEST_F(VoucherListExportCases, FileNames) {
  const QString stamp = u("_20250405_090307");
  struct Case {
    const char* name;
    const char* extension;
    QString expected;
  };
  const Case cases[] = {
      {"Sales Register", "pdf", u("Sales_Register") + stamp + u(".pdf")},
      {"", "pdf", u("vouchers") + stamp + u(".pdf")},
      {"   ", "xlsx", u("vouchers") + stamp + u(".xlsx")},
      {"A/B: Sales?", "xlsx", u("A_B_Sales_") + stamp + u(".xlsx")},
      {"a<b>c|d*e\"f\\g", "pdf", u("a_b_c_d_e_f_g") + stamp + u(".pdf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VoucherExportService::safeFilename(u(c.name), u(c.extension)), c.expected);
  }
  // Only the name is cut, to 80 characters. The stamp and extension come after the cut, so a long
  // name loses neither.
  const QString longName(100, u'x');
  EXPECT_EQ(VoucherExportService::safeFilename(longName, u("pdf")), QString(80, u'x') + stamp + u(".pdf"));
}

// Each row takes a different path. Dates with or without dashes print as a day, "202504" as a
// month, and what can't be read as a date is printed as written, less its outer spaces. An amount
// may be text with commas; a missing or unreadable one counts as 0, yet its voucher is still in
// the count of five.
TEST_F(VoucherListExportCases, DatesAmountsAndTheTotal) {
  const Rows rows{voucher(u("S-1"), u("Ravi Stores"), u("2025-04-05"), 1000.0),
                  voucher(u("S-2"), u("Mehta & Sons"), u("20250405"), u("1,500.00")),
                  voucher(u("S-3"), u("Returns"), u("Opening"), -250),
                  voucher(u("S-4"), u("No amount"), u("202504"), QVariant()),
                  voucher(u("S-5"), u("Unreadable"), u(" 2025-13-40 "), u("twelve"))};
  // 1000 + 1500 - 250 + 0 + 0
  const pdf_probe::Probe probe(pdf(rows));
  EXPECT_TRUE(probe.flat().contains(u("Total Sales: 2,250.00 (5 vouchers)"))) << probe.text(0, true).toStdString();
  EXPECT_TRUE(probe.hasLine({u("S-1"), u("Ravi Stores"), u("05-Apr-2025"), u("1,000.00")}));
  EXPECT_TRUE(probe.hasLine({u("S-2"), u("Mehta & Sons"), u("05-Apr-2025"), u("1,500.00")}));
  EXPECT_TRUE(probe.hasLine({u("S-3"), u("Returns"), u("Opening"), u("-250.00")}));
  EXPECT_TRUE(probe.hasLine({u("S-4"), u("No amount"), u("Apr-25"), u("0.00")}));
  EXPECT_TRUE(probe.hasLine({u("S-5"), u("Unreadable"), u("2025-13-40"), u("0.00")}));

  const auto b = book(rows);
  ASSERT_EQ(b.sheets.size(), 1);
  const auto& s = b.sheets[0];
  EXPECT_EQ(s.textAt(u("A4")), u("Total Sales: 2,250.00   (5 vouchers)"));
  EXPECT_EQ(s.textAt(u("A3")), u("01-Apr-2025  to  30-Jun-2025"));
  // The cells hold numbers whatever the source held: the text "1,500.00" arrives as 1500, and the
  // missing and unreadable amounts as 0 rather than blank or text, so a sum over the column agrees
  // with the total in A4.
  const double amounts[] = {1000, 1500, -250, 0, 0};
  for (int i = 0; i < 5; ++i) {
    // The body starts at row 8, so the five vouchers stand in D8 to D12.
    const QString ref = u("D") + QString::number(8 + i);
    ASSERT_NE(s.at(ref), nullptr) << ref.toStdString();
    EXPECT_EQ(s.at(ref)->kind, xlsx_read::Cell::Kind::number) << ref.toStdString();
    EXPECT_DOUBLE_EQ(s.at(ref)->number, amounts[i]) << ref.toStdString();
  }
  EXPECT_EQ(s.textAt(u("C8")), u("05-Apr-2025"));
  EXPECT_EQ(s.textAt(u("C9")), u("05-Apr-2025"));
  EXPECT_EQ(s.textAt(u("C10")), u("Opening"));
}

// Grouping is Indian: the last three digits, then pairs, so 123456789.123 gives 12,34,56,789.12. A
// value that rounds to zero loses its sign, so -0.001 and -0.0 both print as 0.00.
TEST_F(VoucherListExportCases, MoneyText) {
  const std::pair<double, const char*> cases[] = {{1234567.5, "12,34,567.50"}, {-250, "-250.00"}, {0, "0.00"},
                                                  {-0.0, "0.00"}, {999, "999.00"}, {1000, "1,000.00"},
                                                  {123456789.123, "12,34,56,789.12"}, {-0.001, "0.00"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(VoucherExportService::moneyText(value), u(text)) << value;
}

TEST_F(VoucherListExportCases, FiveHundredRowsRunOverPagesEachWithTheHeaderRowAndPageCount) {
  Rows rows;
  for (int i = 1; i <= 500; ++i)
    rows << voucher(u("S-") + QString::number(i), u("Party ") + QString::number(i), u("20250410"), 10.0);
  const pdf_probe::Probe probe(pdf(rows));
  const int pages = probe.pages();
  // Must hold before the rest runs, as page 2 is read and drawn below.
  ASSERT_GT(pages, 1);
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(probe.hasLine({u("No."), u("Particulars"), u("Date"), u("Amount")}, p));
    EXPECT_TRUE(probe.text(p).contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages)));
  }
  // Pages for a person to look at.
  for (int p : {1, 2, pages}) probe.image(p, 80).save(testing_support::outputDir(u("documents")) + QStringLiteral("/voucher_list_page%1.png").arg(p));
  // The heading block stands once, on the first page.
  EXPECT_TRUE(probe.text(1).contains(u("Generated on")));
  EXPECT_FALSE(probe.text(2).contains(u("Generated on")));
  EXPECT_TRUE(probe.flat(1).contains(u("Total Sales: 5,000.00 (500 vouchers)")));
  // The last voucher stands on the last page, so the page breaks dropped nothing from the end.
  EXPECT_TRUE(probe.text(pages).contains(u("S-500")));
}

// Party names of 10,000 characters: each row is cut to a page, its name marked, and its number, date and
// amount come out.
TEST_F(VoucherListExportCases, ALongPartyNameNeverCostsARowItsFigures) {
  // The repeated name is 24 characters long, so 420 of them make 10,080, enough to cut at 10,000.
  // "Party1 " and its like stand first, so they outlive the cut made for the page. The amounts run
  // from 1,001 to 1,040, each different, so one match for an amount points to one row.
  Rows rows;
  for (int i = 1; i <= 40; ++i)
    rows << voucher(u("S-") + QString::number(i), u("Party%1 ").arg(i) + u("Konkan Coastal Polymers ").repeated(420).left(10000),
                    u("20250410"), 1000.0 + i);
  const pdf_probe::Probe probe(pdf(rows));
  const QString all = probe.flat();
  for (int i = 1; i <= 40; ++i) {
    SCOPED_TRACE(i);
    // The space after the number matters: without it "S-1" would also match "S-10" to "S-19" and
    // the count would be wrong.
    EXPECT_EQ(all.count(u("S-%1 ").arg(i)), 1);
    EXPECT_EQ(all.count(u("Party%1 ").arg(i)), 1);
    EXPECT_EQ(all.count(VoucherExportService::moneyText(1000.0 + i)), 1);
  }
  EXPECT_EQ(probe.pages(), 41) << "the heading's page, then a page for each row cut to one";
  // This date is in neither the period nor the "Generated on" line, so the count is of voucher
  // rows alone.
  EXPECT_EQ(all.count(u("10-Apr-2025")), 40);
  EXPECT_GE(all.count(u("...")), 40);
}

TEST_F(VoucherListExportCases, TheWorkbooksCellsStylesAndWidths) {
  const auto b = book({voucher(u("S-1"), u("=cmd|' /C calc'!A0"), u("20250405"), 1234.5)});
  ASSERT_TRUE(b.error.isEmpty());
  const auto& s = b.sheets[0];
  EXPECT_EQ(b.active, 0);
  ASSERT_NE(s.at(u("A1")), nullptr);
  EXPECT_EQ(s.textAt(u("A1")), u("Sales Register"));
  EXPECT_TRUE(s.at(u("A1"))->style.bold);
  EXPECT_DOUBLE_EQ(s.at(u("A1"))->style.size, 14);
  // The four lines under the title share one look, grey and not bold.
  const char* greyRefs[] = {"A2", "A3", "A4", "A5"};
  for (const char* ref : greyRefs) {
    ASSERT_NE(s.at(u(ref)), nullptr) << ref;
    EXPECT_EQ(s.at(u(ref))->style.fontColor, QColor(u("#6B7280"))) << ref;
    EXPECT_FALSE(s.at(u(ref))->style.bold) << ref;
  }
  EXPECT_EQ(s.textAt(u("A2")), u("Acme Traders"));
  EXPECT_EQ(s.textAt(u("A5")), u("Generated on 05-Apr-2025"));
  // Row 6 is a true gap: it has no cell at all, not an empty text.
  EXPECT_EQ(s.at(u("A6")), nullptr);
  const char* heads[] = {"No.", "Particulars", "Date", "Amount"};
  for (int c = 0; c < 4; ++c) {
    const QString ref = xlsx_read::columnName(c) + u("7");
    ASSERT_NE(s.at(ref), nullptr);
    EXPECT_EQ(s.textAt(ref), u(heads[c]));
    EXPECT_TRUE(s.at(ref)->style.bold);
    EXPECT_EQ(s.at(ref)->style.fill, QColor(u("#F3F4F6")));
  }
  // Body cells: texts as texts (a leading "=" is never a formula), the amount a plain number, no style.
  EXPECT_EQ(s.at(u("B8"))->kind, xlsx_read::Cell::Kind::text);
  EXPECT_EQ(s.textAt(u("B8")), u("=cmd|' /C calc'!A0"));
  EXPECT_EQ(s.at(u("D8"))->kind, xlsx_read::Cell::Kind::number);
  EXPECT_DOUBLE_EQ(s.at(u("D8"))->number, 1234.5);
  EXPECT_FALSE(s.at(u("A8"))->style.bold);
  // The cell sets no colour of its own, which is not the same as setting black.
  EXPECT_FALSE(s.at(u("A8"))->style.fontColor.has_value());
  const double widths[] = {16, 42, 14, 18};
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(s.widths.value(c), widths[c], 0.01) << c;
}

}  // namespace voucher_export_test
