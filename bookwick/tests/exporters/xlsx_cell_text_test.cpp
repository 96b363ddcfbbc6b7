// Text cells of a workbook read back as a spreadsheet program reads them: texts no cell can hold as they are
// (a lone half of a pair, U+FFFF, a NUL, more than a cell holds) still give a file that opens, with every
// character but those kept.
#include "services/exporters/xlsx_book.h"
#include "tests/support/xlsx_read.h"

#include <gtest/gtest.h>

namespace xlsx_cell_text_test {

TEST(WorkbookTextCells, EveryTextIsOneACellHolds) {
  const QChar mark(QChar::ReplacementCharacter);
  const QString pair = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character outside the BMP
  QString nul = QStringLiteral("AB");
  nul += QChar(0);
  nul += QStringLiteral("CD");
  const QString longName = QString(40000, QLatin1Char('x'));
  // A cut just after a pair, and one that would split a pair.
  const QString pairBeforeTheCut = QString(xlsx::kCellTextMax - 3, QLatin1Char('y')) + pair + pair;
  const QString pairAcrossTheCut = QString(xlsx::kCellTextMax - 2, QLatin1Char('y')) + pair + pair;
  struct Case {
    const char* what;
    QString value;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"a lone high half", QStringLiteral("Ravi ") + QChar(0xD800) + QStringLiteral(" Steel"),
       QStringLiteral("Ravi ") + mark + QStringLiteral(" Steel")},
      {"a lone low half at the end", QStringLiteral("Ravi") + QChar(0xDC00), QStringLiteral("Ravi") + mark},
      {"U+FFFF and U+FFFE", QStringLiteral("a") + QChar(0xFFFF) + QChar(0xFFFE) + QStringLiteral("b"),
       QStringLiteral("a") + mark + mark + QStringLiteral("b")},
      {"a NUL", nul, QStringLiteral("AB") + mark + QStringLiteral("CD")},
      {"a pair and Devanagari", QStringLiteral("क") + pair, QStringLiteral("क") + pair},
      {"40,000 characters", longName, QString(xlsx::kCellTextMax - 1, QLatin1Char('x')) + QChar(0x2026)},
      {"exactly a cell's worth", QString(xlsx::kCellTextMax, QLatin1Char('z')), QString(xlsx::kCellTextMax, QLatin1Char('z'))},
      {"a pair before the cut", pairBeforeTheCut, QString(xlsx::kCellTextMax - 3, QLatin1Char('y')) + pair + QChar(0x2026)},
      {"a pair across the cut", pairAcrossTheCut, QString(xlsx::kCellTextMax - 2, QLatin1Char('y')) + QChar(0x2026)},
      {"a formula-like text", QStringLiteral("=1+1"), QStringLiteral("=1+1")},
  };
  xlsx::Book book;
  const int sheet = book.addSheet(QStringLiteral("Parties"));
  for (size_t i = 0; i < cases.size(); ++i) book.text(sheet, int(i), 0, cases[i].value);
  book.number(sheet, 0, 1, 1180.5);
  const xlsx_read::Book read = xlsx_read::read(book.encode());
  ASSERT_EQ(read.error, QString());
  ASSERT_EQ(read.sheets.size(), 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const xlsx_read::Cell* cell = read.sheets[0].at(QStringLiteral("A%1").arg(i + 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, xlsx_read::Cell::Kind::text);
    EXPECT_EQ(cell->text.size(), cases[i].expected.size());
    EXPECT_EQ(cell->text, cases[i].expected);
    EXPECT_LE(cell->text.size(), xlsx::kCellTextMax);
  }
  EXPECT_EQ(read.sheets[0].at(QStringLiteral("B1"))->number, 1180.5);
}

}  // namespace xlsx_cell_text_test
