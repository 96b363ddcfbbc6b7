// Text cells of a workbook read back as a spreadsheet program reads them: texts no cell can hold as they are
// (a lone half of a pair, U+FFFF, a NUL, more than a cell holds) still give a file that opens, with every
// character but those kept.
#include "services/exporters/xlsx_book.h"
#include "tests/support/xlsx_read.h"

#include <gtest/gtest.h>
#include <random>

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
      // A run that reads as an escaped character, and a control character the writer escapes.
      {"a literal escape-like run", QStringLiteral("Ravi _x0041_ _X0041_ _x00_"), QStringLiteral("Ravi _x0041_ _X0041_ _x00_")},
      {"a control character", QStringLiteral("a") + QChar(1) + QStringLiteral("b"), QStringLiteral("a") + QChar(1) + QStringLiteral("b")},
      {"escape-like runs at the cut", QStringLiteral("_x0041_").repeated(5000),
       QStringLiteral("_x0041_").repeated(2520) + QStringLiteral("_x0041") + QChar(0x2026)},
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

// What a cell should hold, worked out character by character: each character (a whole pair, or one unit)
// kept or replaced, and a text longer than a cell cut to the characters that fit before the "…".
QString cellTextOracle(const QString& value) {
  std::vector<QString> characters;
  qsizetype units = 0;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t u = value.at(i).unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < value.size() && QChar::isLowSurrogate(value.at(i + 1).unicode())) {
      characters.push_back(value.mid(i, 2));
      ++i;
    } else if (QChar::isSurrogate(u) || u == 0 || u == 0xFFFE || u == 0xFFFF) {
      characters.push_back(QString(QChar(QChar::ReplacementCharacter)));
    } else {
      characters.push_back(QString(QChar(u)));
    }
    units += characters.back().size();
  }
  QString out;
  if (units <= xlsx::kCellTextMax) {
    for (const QString& c : characters) out += c;
    return out;
  }
  for (const QString& c : characters) {
    if (out.size() + c.size() > xlsx::kCellTextMax - 1) break;
    out += c;
  }
  return out + QChar(0x2026);
}

TEST(WorkbookTextCells, RandomTextsMatchTheCharacterByCharacterReading) {
  std::mt19937 random(31);
  // Units that matter here, drawn often: halves of pairs, the two non-characters, NUL, and plain text.
  const char16_t pool[] = {u'a', u'क', 0xD83D, 0xDE00, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF, 0, 0x1, 0x9, 0xFFFD, 0x2026};
  for (int n = 0; n < 4000; ++n) {
    // Lengths about the cut, and short ones.
    const qsizetype length = n % 2 ? qsizetype(random() % 40) : xlsx::kCellTextMax - 4 + qsizetype(random() % 9);
    QString value(length, u'y');
    const int mixed = n % 2 ? int(length) : 40;  // near the cut only the last units vary
    for (qsizetype i = std::max<qsizetype>(0, length - mixed); i < length; ++i) {
      const std::uint32_t pick = random() % 20;
      value[i] = pick < std::size(pool) ? QChar(pool[pick]) : QChar(char16_t(random() % 0x10000));
    }
    const QString got = xlsx::cellText(value);
    ASSERT_EQ(got, cellTextOracle(value)) << "case " << n << ", length " << length;
    ASSERT_LE(got.size(), xlsx::kCellTextMax);
    ASSERT_EQ(QString::fromUtf8(got.toUtf8()), got) << "case " << n;  // no half pair left
  }
}

}  // namespace xlsx_cell_text_test
