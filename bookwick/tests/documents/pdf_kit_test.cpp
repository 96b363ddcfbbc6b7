#include "services/pdf_kit/pdf_kit.h"
#include "tests/support/pdf_probe.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace pdf_kit_test {
using namespace pdf_kit;

PageTheme smallPage() {
  PageTheme t;
  t.size = QSizeF(300, 200);
  t.margins = QMarginsF(20, 20, 20, 20);
  return t;
}

TableRow textRow(const QStringList& cells, bool header = false) {
  TableRow r;
  r.header = header;
  for (const QString& c : cells) r.cells << TableCell{box(text(c, TextStyle::of(8)), BoxStyle{}.padded(Insets::hv(6, 4)))};
  return r;
}

TEST(PdfKitCases, TextsComeBackInReadingOrderWithIndianScripts) {
  const QList<NodePtr> blocks{
      text(QStringLiteral("Velmora Traders"), TextStyle::of(16).bolded()),
      row({{text(QStringLiteral("Left side")), Width::flex()},
           {text(QStringLiteral("Right side"), TextStyle{}.aligned(Qt::AlignRight)), Width::content()}}),
      text(QStringLiteral("शर्मा ट्रेडर्स")),
      text(QStringLiteral("Rs 1,23,456.00 — total"))};
  const pdf_probe::Probe probe(render(PageTheme{}, blocks, DocumentInfo{QStringLiteral("A title")}));
  EXPECT_EQ(probe.pages(), 1);
  EXPECT_EQ(probe.title(), QStringLiteral("A title"));
  const QString flat = probe.flat();
  // Devanagari is shaped into conjuncts, which a text reader gives back only in part: its letters are there
  EXPECT_TRUE(pdf_probe::inOrder(flat, {QStringLiteral("Velmora Traders"), QStringLiteral("Left side"),
                                        QStringLiteral("श"), QStringLiteral("Rs 1,23,456.00")}))
      << flat.toStdString();
  const QString laid = probe.text(1, true);
  EXPECT_TRUE(laid.contains(QRegularExpression(QStringLiteral("Left side +Right side")))) << laid.toStdString();
  probe.image(1, 100).save(QString::fromLocal8Bit(qgetenv("VELMORA_TEST_OUTPUT")) + QStringLiteral("/pdf_kit_scripts.png"));
}

TEST(PdfKitCases, LongTextWrapsInsteadOfRunningOff) {
  const NodePtr para = text(QStringLiteral("word ").repeated(60), TextStyle::of(10));
  const NodePtr single = text(QStringLiteral("word"), TextStyle::of(10));
  const pdf_probe::Probe probe(render(smallPage(), {para}));
  EXPECT_EQ(probe.text().count(QStringLiteral("word")), 60);
  // laid at 260 points, the paragraph needs several lines
  const MeasureScope scope;
  const LayoutContext ctx = scope.context();
  EXPECT_GT(para->heightFor(260, ctx), 4 * single->heightFor(260, ctx));
}

TEST(PdfKitCases, TableRowsNeverSplitAndHeaderRowsRepeat) {
  QList<TableRow> rows{textRow({QStringLiteral("#"), QStringLiteral("ITEM")}, true)};
  for (int i = 1; i <= 40; ++i) rows << textRow({QString::number(i), QStringLiteral("Line %1").arg(i)});
  const auto t = table({Width::fixed(30), Width::flex()}, rows);
  PageTheme theme = smallPage();
  theme.footer = [](int page, int pages) {
    return text(QStringLiteral("Page %1 of %2").arg(page).arg(pages), TextStyle::of(7));
  };
  const pdf_probe::Probe probe(render(theme, {text(QStringLiteral("Heading")), t}));
  const int pages = probe.pages();
  ASSERT_GT(pages, 2);
  int seen = 0;
  for (int page = 1; page <= pages; ++page) {
    const QString flat = probe.flat(page);
    EXPECT_TRUE(flat.contains(QStringLiteral("ITEM"))) << "page " << page;
    EXPECT_TRUE(flat.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << flat.toStdString();
    for (int i = 1; i <= 40; ++i)
      if (flat.contains(QStringLiteral("Line %1 ").arg(i)) || flat.endsWith(QStringLiteral("Line %1").arg(i))) ++seen;
  }
  EXPECT_EQ(seen, 40);  // every row once: none cut in two, none lost
  // the parts of each page stay inside its body
  const MeasureScope scope;
  const auto laid = layOut(theme, {t}, scope.context());
  for (const LaidOutPage& page : laid)
    for (const Placed& part : page.parts) EXPECT_LE(part.rect.bottom(), 200 - 20 + 0.02);
}

TEST(PdfKitCases, FlexibleSpaceSetsTheTailAtTheFootOfTheLastPage) {
  PageTheme theme = smallPage();
  const MeasureScope scope;
  const LayoutContext ctx = scope.context();
  const NodePtr foot = text(QStringLiteral("Foot"));
  auto laid = layOut(theme, {text(QStringLiteral("Body")), flexibleSpace(), foot}, ctx);
  ASSERT_EQ(laid.size(), 1);
  EXPECT_NEAR(laid[0].parts.last().rect.bottom(), 180, 0.02);
  // a body that fills the page pushes the tail whole onto a new page, still at its foot
  QList<NodePtr> blocks;
  for (int i = 0; i < 8; ++i) blocks << space(20);
  blocks << flexibleSpace() << foot;
  laid = layOut(theme, blocks, ctx);
  ASSERT_EQ(laid.size(), 2);
  EXPECT_EQ(laid[1].parts.size(), 1);
  EXPECT_NEAR(laid[1].parts.last().rect.bottom(), 180, 0.02);
}

TEST(PdfKitCases, BackgroundIsPaintedBehindTheContent) {
  PageTheme theme = smallPage();
  theme.background = [](QPainter& p, const QRectF& page) { p.fillRect(page, QColor(232, 163, 61)); };
  const BoxStyle white = BoxStyle{}.filled(QColor(Qt::white));
  const pdf_probe::Probe probe(render(theme, {box(space(100), white), wrapRow({text("a"), text("b")}, 4, 2)}));
  const QImage img = probe.image(1, 72);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(QColor(img.pixel(5, 5)).red(), 232);      // margin: the background
  EXPECT_EQ(QColor(img.pixel(100, 60)), QColor(Qt::white));  // the box over it
}

// Each word of the document with its box, as a reader places it, in the order of their texts.
QStringList wordBoxes(const pdf_probe::Probe& probe) {
  const QString html = pdf_probe::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), probe.path, QStringLiteral("-")});
  static const QRegularExpression word(QStringLiteral("<word ([^>]*)>([^<]*)</word>"));
  QStringList out;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    out << m.captured(2) + QLatin1Char(' ') + m.captured(1);
  }
  out.sort();
  return out;
}

TEST(PdfKitCases, TableTextsLandWhereTheTextEngineSetsThem) {
  // A table paints its one-line Inter cells glyph by glyph; the same texts outside a table go through the
  // text engine. Laid in the same places (a cell's margin as a padded box), every word must come back in the
  // same box, to the 1/64 point.
  const TextStyle inter = TextStyle::of(9).in(Face::inter);
  const QList<QStringList> lines{
      {QStringLiteral("1 April 2023"), QStringLiteral("Opening balance"), QString(), QStringLiteral("—"),
       QStringLiteral("₹0.00"), QStringLiteral("₹1,23,456.78 Dr")},
      {QStringLiteral("31 March 2025"), QStringLiteral("Credit Note"), QStringLiteral("SI/24-25/0042"),
       QStringLiteral("₹9,99,999.99"), QStringLiteral("—"), QStringLiteral("₹0.05 Cr")},
      // Characters the glyphs are not set for, and spaces at an end, still go through the text engine.
      {QStringLiteral("Ωmega"), QStringLiteral("Traders "), QStringLiteral("शर्मा"), QStringLiteral("Ünïcödé"),
       QStringLiteral("“quoted”"), QStringLiteral("a\tb")},
  };
  const QList<Width> widths{Width::fixed(70), Width::flex(68), Width::flex(91), Width::flex(92), Width::fixed(90),
                            Width::flex(126)};
  const auto styleOf = [&](int column, int line) {
    const Qt::Alignment align = column >= 4 ? Qt::AlignRight : column == 3 ? Qt::AlignHCenter : Qt::AlignLeft;
    return (line == 0 ? inter.semi() : inter).aligned(align);
  };
  const Insets pad = Insets::hv(3, 7);
  QList<TableRow> boxed, margined;
  QList<NodePtr> loose;
  for (int l = 0; l < lines.size(); ++l) {
    TableRow b, m;
    QList<RowItem> items;
    for (int c = 0; c < lines[l].size(); ++c) {
      b.cells << TableCell{padded(text(lines[l][c], styleOf(c, l)), pad)};
      m.cells << TableCell{text(lines[l][c], styleOf(c, l)), 1, VAlign::top, pad};
      items << RowItem{padded(text(lines[l][c], styleOf(c, l)), pad), widths[c]};
    }
    boxed << b;
    margined << m;
    loose << row(items);
  }
  TableStyle none;
  none.gridWidth = 0;
  const std::string outside = wordBoxes(pdf_probe::Probe(render(PageTheme{}, {column(loose)}))).join(u'\n').toStdString();
  for (const auto& rows : {boxed, margined}) {
    const QStringList words = wordBoxes(pdf_probe::Probe(render(PageTheme{}, {table(widths, rows, none)})));
    ASSERT_GE(words.size(), 20);
    EXPECT_TRUE(words.join(u'\n').contains(QStringLiteral("₹1,23,456.78"))) << words.join(u'\n').toStdString();
    EXPECT_EQ(words.join(u'\n').toStdString(), outside);
  }
}

// A party name of 10,000 characters in each row: no page holds such a row, so its name is cut to one page,
// marked, and every row's date and amount still come out, once, inside the page.
TEST(PdfKitCases, ARowTallerThanAPageKeepsItsFiguresAndMarksTheCut) {
  const int count = 30;
  QList<TableRow> rows{textRow({QStringLiteral("DATE"), QStringLiteral("PARTY"), QStringLiteral("AMOUNT")}, true)};
  for (int i = 1; i <= count; ++i) {
    const QString party = QStringLiteral("Party%1 ").arg(i) + QStringLiteral("Sharma Traders ").repeated(700).left(10000);
    TableRow r = textRow({QStringLiteral("%1-04-2024").arg(i, 2, 10, QLatin1Char('0')), party,
                          QStringLiteral("%1,180.50").arg(i)});
    r.cells[2].align = VAlign::bottom;  // a figure set at the foot of its row, as totals are
    rows << r;
  }
  const auto t = table({Width::fixed(60), Width::flex(), Width::content()}, rows);
  PageTheme theme;
  theme.footer = [](int page, int pages) {
    return text(QStringLiteral("Page %1 of %2").arg(page).arg(pages), TextStyle::of(7));
  };
  const pdf_probe::Probe probe(render(theme, {t}));
  const QString flat = probe.flat();
  for (int i = 1; i <= count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(flat.count(QStringLiteral("%1-04-2024").arg(i, 2, 10, QLatin1Char('0'))), 1);
    EXPECT_EQ(flat.count(QStringLiteral(" %1,180.50").arg(i)), 1);
    EXPECT_EQ(flat.count(QStringLiteral("Party%1 ").arg(i)), 1);
  }
  EXPECT_EQ(flat.count(QStringLiteral("...")), count) << "each cut name is marked (the reader gives the mark as three dots)";
  EXPECT_EQ(probe.pages(), count);
  const MeasureScope scope;
  for (const LaidOutPage& page : layOut(theme, {t}, scope.context()))
    for (const Placed& part : page.parts) EXPECT_LE(part.rect.bottom(), theme.size.height() - theme.margins.bottom() + 0.02);
}

// A long company name in a repeated header: a one-line one ends in the mark beside the ledger's name, and a
// wrapping one is cut to leave the body a third of the page, so the body still has its rows.
TEST(PdfKitCases, ALongNameInTheHeaderIsCutWithAMark) {
  const QString company = QStringLiteral("Konkan Coastal Polymers and Allied Chemical Industries Private Limited ").repeated(4);
  PageTheme oneLine = smallPage();
  oneLine.size = QSizeF(420, 300);
  oneLine.header = [company](int, int) {
    return row({RowItem{text(QStringLiteral("Cash ledger · April 2024"), TextStyle::of(7).oneLine()), Width::flex()},
                RowItem{text(company, TextStyle::of(7).aligned(Qt::AlignRight).oneLine()), Width::content()}},
               12);
  };
  const pdf_probe::Probe lined(render(oneLine, {text(QStringLiteral("Body line"))}));
  const QString head = lined.flat();
  EXPECT_TRUE(head.contains(QStringLiteral("Cash ledger · April 2024"))) << head.toStdString();
  EXPECT_TRUE(head.contains(QStringLiteral("Konkan Coastal"))) << head.toStdString();
  EXPECT_TRUE(head.contains(QStringLiteral("..."))) << head.toStdString();
  EXPECT_FALSE(head.contains(QStringLiteral("Limited Konkan Coastal Polymers and Allied Chemical Industries Private Limited")))
      << "the name is cut, not run off the page";

  PageTheme wrapped = smallPage();
  wrapped.header = [company](int, int) { return text(company.repeated(40), TextStyle::of(9)); };
  QList<TableRow> rows;
  for (int i = 1; i <= 12; ++i) rows << textRow({QStringLiteral("Row%1").arg(i), QStringLiteral("Amount%1.00").arg(i * 100)});
  const pdf_probe::Probe cut(render(wrapped, {table({Width::fixed(60), Width::flex()}, rows)}));
  const QString all = cut.flat();
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(all.count(QStringLiteral("Amount%1.00").arg(i * 100)), 1) << i;
  EXPECT_GE(all.count(QStringLiteral("...")), 1);
}

// Rows the cut meets less often: one unbroken word of thousands of letters, right-to-left and emoji text, an
// empty row, two long cells in one row, and the long text in the figure's own column. Every row keeps its
// figure once, and no part runs past the page's foot.
TEST(PdfKitCases, EveryRowKeepsItsFigureWhateverItsText) {
  const QString arabic = QStringLiteral("شركة النور للتجارة ").repeated(600);
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x8F\xA6 ").repeated(1500);
  const QStringList parties = {QString(20000, QLatin1Char('W')), arabic, emoji, QString(), QStringLiteral("Short"),
                               QStringLiteral("\u202E") + QStringLiteral("Mehta ").repeated(2000)};
  QList<TableRow> rows{textRow({QStringLiteral("DATE"), QStringLiteral("PARTY"), QStringLiteral("AMOUNT")}, true)};
  int n = 0;
  for (const QString& party : parties) {
    ++n;
    rows << textRow({QStringLiteral("R%1").arg(n), party, QStringLiteral("%1,234.56").arg(n)});
  }
  // Two long cells, and a long text above the figure in the figure's own cell.
  ++n;
  rows << textRow({QStringLiteral("Narration ").repeated(3000), QStringLiteral("Gupta ").repeated(3000), QStringLiteral("%1,234.56").arg(n)});
  ++n;
  {
    TableRow r = textRow({QStringLiteral("R%1").arg(n), QStringLiteral("Iyer")});
    r.cells << TableCell{column({text(QStringLiteral("note ").repeated(4000), TextStyle::of(8)),
                                 text(QStringLiteral("%1,234.56").arg(n), TextStyle::of(8))})};
    rows << r;
  }
  rows << TableRow{};  // a row with no cells
  const auto t = table({Width::fixed(60), Width::flex(), Width::content()}, rows);
  const PageTheme theme = smallPage();
  const pdf_probe::Probe probe(render(theme, {t}));
  const QString flat = probe.flat();
  for (int i = 1; i <= n; ++i) EXPECT_EQ(flat.count(QStringLiteral("%1,234.56").arg(i)), 1) << "row " << i;
  const MeasureScope scope;
  for (const LaidOutPage& page : layOut(theme, {t}, scope.context()))
    for (const Placed& part : page.parts) EXPECT_LE(part.rect.bottom(), theme.size.height() - theme.margins.bottom() + 0.02);
}

}  // namespace pdf_kit_test
