// The statement sheet, tie line and footnote drawn offscreen from their real QML: texts and greys by
// row, headings only where given, one column width for every section, wide figures shrunk into the
// column, colours by brightness, and screenshots of the three statements.
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/all_shown.h"
#include "kits/base/app_colors.h"
#include "kits/base/app_typography.h"
#include "kits/statement_sheet/statement_sections.h"

#include <QQuickItem>
#include <cstring>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace statement_sheet_view_test {

using namespace Qt::StringLiterals;
// Passed for an amount or a tag that a row does not have. A row with no figure on a side is a
// different input from one holding 0, which counts as a given amount.
constexpr auto kNone = std::nullopt;
// The directory macro has to be a string literal, because it is joined to the file name at compile
// time.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_STATEMENT_TEST_DIR "/StatementHost.qml"));

// The first shown item of that name under root, or null when there is none. Names such as
// "statement-amount-left" repeat in every row, so those are looked up under the row's own item,
// not under the page.
QQuickItem* one(QQuickItem* root, const QString& name) { return allShownNamed(root, name).value(0); }
QString textIn(QQuickItem* root, const QString& name) {
  QQuickItem* i = one(root, name);
  return i ? i->property("text").toString() : u"<none>"_s;
}
QColor colourIn(QQuickItem* root, const QString& name) {
  QQuickItem* i = one(root, name);
  // A missing item gives an invalid QColor, which equals none of the valid colours the tests
  // expect.
  return i ? i->property("color").value<QColor>() : QColor();
}

// Builds one line of a statement: left is the debit or liabilities side, right the credit or
// assets side, by the headings of the statement it goes into. The name is read as UTF-8.
StatementRow row(const char* name, std::optional<double> left, std::optional<double> right,
                 std::optional<QString> tag = kNone) {
  return StatementRow(QString::fromUtf8(name), left, right, std::move(tag));
}

// One statement as the tests feed it to the sheet. The name goes only into the screenshot's file
// name, so it must differ between the statements drawn there or one picture would overwrite
// another.
struct Statement {
  QString name, leftHeading, rightHeading;
  std::vector<StatementSection> sections;
  QString sentence;
  // When there are issues the tie line shows them in place of the sentence.
  QStringList issues;
  // A sentence to follow the footnote's fixed one; an invalid QVariant means there is none.
  QVariant extra;
};

// A statement that does not tie: the debits add to 46,29,231.25 and the credits to 56,20,480.25,
// which is 9,91,249.00 apart, the figure in its issue. Tests find rows by position, so row 3 must
// stay the long loan name and row 6 the Round Off.
Statement trialBalance() {
  std::vector<StatementRow> rows{
      row("Capital Account", kNone, 1500000),
      row("Sundry Debtors", 845320.5, kNone),
      row("Sundry Creditors", kNone, 612480.25),
      row("Sharma Traders and Distributors Private Limited (Loan Account)", kNone, 250000),
      row("Cash-in-Hand", 18450.75, kNone),
      row("State Bank of India Current Account", 1032250, kNone),
      row("Round Off", 0.004, kNone),
      row("Purchase Accounts", 2450000, kNone),
      row("Sales Accounts", kNone, 3118000),
      row("Indirect Expenses", 283210, kNone),
      row("Duties & Taxes", kNone, 140000),
  };
  // Both a sentence and an issue are given, so the test can tell which of the two the tie line
  // picks. The issue has no full stop here; the drawn line has one.
  return {u"trial_balance"_s, u"DEBIT ₹"_s, u"CREDIT ₹"_s, {StatementSection(std::move(rows))},
          u"The trial balance agrees at 56,29,231.25."_s, {u"The trial balance is out by 9,91,249.00"_s}, QVariant()};
}

// A statement that ties: both sides add to 29,15,250.00. Investments has no figure on either side,
// and the extra sentence is set.
Statement balanceSheet() {
  std::vector<StatementRow> rows{
      row("Capital Account", 1500000, kNone),
      row("Loans (Liability)", 250000, kNone),
      row("Current Liabilities", 752480.25, kNone),
      row("Profit & Loss A/c", 412769.75, kNone),
      row("Fixed Assets", kNone, 1175000),
      row("Investments", kNone, kNone),
      row("Closing Stock", kNone, 642000),
      row("Sundry Debtors", kNone, 845320.5),
      row("Cash-in-Hand", kNone, 18450.75),
      row("Bank Accounts", kNone, 234478.75),
  };
  return {u"balance_sheet"_s, u"LIABILITIES ₹"_s, u"ASSETS ₹"_s, {StatementSection(std::move(rows))},
          u"Liabilities and assets agree at 29,15,250.00."_s, {}, u"Figures as on 31-03-2025."_s};
}

// Two sections that each tie on their own, at 37,60,000.00 and 6,99,000.00. The gross profit of
// 6,94,000 leaves the first on the left tagged c/d and enters the second on the right tagged b/d.
Statement tradingAndPl() {
  StatementSection trading({row("Opening Stock", 520000, kNone), row("Purchase Accounts", 2450000, kNone),
                            row("Direct Expenses", 96000, kNone), row("Sales Accounts", kNone, 3118000),
                            row("Closing Stock", kNone, 642000),
                            row("Gross Profit", 694000, kNone, u"c/d"_s)},
                           u"TRADING ACCOUNT"_s);
  StatementSection pl({row("Gross Profit", kNone, 694000, u"b/d"_s), row("Salaries", 180000, kNone),
                       row("Rent", 72000, kNone), row("Electricity Charges", 14230.25, kNone),
                       row("Discount Received", kNone, 5000), row("Depreciation", kNone, kNone),
                       row("Net Profit", 432769.75, kNone)},
                      u"PROFIT & LOSS ACCOUNT"_s);
  return {u"trading_pl"_s, u"DEBIT ₹"_s, u"CREDIT ₹"_s, {trading, pl}, u"Both accounts balance."_s,
          {}, QVariant()};
}

// The keys are the property names the host QML is loaded with, so a rename has to be made in both
// places. The sections travel as one StatementSections value, the same type the tests ask for the
// column width.
QVariantMap propsOf(const Statement& s) {
  return {{u"leftHeading"_s, s.leftHeading}, {u"rightHeading"_s, s.rightHeading},
          {u"sections"_s, QVariant::fromValue(StatementSections(s.sections))}, {u"sentence"_s, s.sentence},
          {u"issues"_s, s.issues}, {u"extra"_s, s.extra}};
}

class StatementSheetView : public ::testing::Test {
 protected:
  // Loads the host with the statement and waits for the layout, since positions and widths mean
  // nothing before it has settled. Null stands for a failed load as well as a layout that did not
  // settle, so callers assert on it first. The item returned belongs to the harness's window, so
  // the harness must outlive its use.
  QQuickItem* load(QmlHarness& h, const Statement& s, QSize size = QSize(390, 844)) {
    QObject* root = h.load(kHost, propsOf(s), size);
    if (!root || !h.settleLayout()) return nullptr;
    return h.window()->contentItem();
  }
};

TEST_F(StatementSheetView, RowsTotalsAndGreys) {
  // Set before the harness exists, so the QML loads with this look already in place: not dark,
  // scale 1.0. The later tests keep the same order.
  LookScope look(false, 1.0);
  QmlHarness h;
  QQuickItem* root = load(h, trialBalance());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(textIn(root, u"statement-left-heading"_s), u"DEBIT ₹"_s);
  EXPECT_EQ(textIn(root, u"statement-particulars"_s), u"PARTICULARS"_s);
  // No heading: the section starts with its first row, straight under the column header.
  EXPECT_TRUE(allShownNamed(root, u"statement-section-heading"_s).isEmpty());
  QQuickItem* header = one(root, u"statement-header"_s);
  QQuickItem* first = one(root, u"statement-row-0-0"_s);
  ASSERT_TRUE(header && first);
  // One pixel lies between the header and the first row.
  EXPECT_NEAR(sceneRect(first).top(), sceneRect(header).bottom() + 1, 0.5);

  QQuickItem* capital = first;
  EXPECT_EQ(textIn(capital, u"statement-amount-left"_s), u"—"_s);
  EXPECT_EQ(textIn(capital, u"statement-amount-right"_s), u"15,00,000.00"_s);
  // Only the dash is muted. The name stays in the full text colour because the row has an amount
  // on its other side.
  EXPECT_EQ(colourIn(capital, u"statement-amount-left"_s), AppColors::mutedText());
  EXPECT_EQ(colourIn(capital, u"statement-amount-right"_s), AppColors::text());
  EXPECT_EQ(colourIn(capital, u"statement-row-name"_s), AppColors::text());
  // Half a paisa: "—" on its side, the name greyed, nothing added to the debit total.
  QQuickItem* roundOff = one(root, u"statement-row-0-6"_s);
  // Asserted, as the lines below search inside this item. Its 0.004 is under one paisa and would
  // round to 0.00, yet it reads as no balance.
  ASSERT_NE(roundOff, nullptr);
  EXPECT_EQ(textIn(roundOff, u"statement-amount-left"_s), u"—"_s);
  EXPECT_EQ(colourIn(roundOff, u"statement-row-name"_s), AppColors::mutedText());
  QQuickItem* total = one(root, u"statement-total-0"_s);
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(textIn(total, u"statement-total-label"_s), u"Total"_s);
  EXPECT_EQ(textIn(total, u"statement-total-left"_s), u"46,29,231.25"_s);
  EXPECT_EQ(textIn(total, u"statement-total-right"_s), u"56,20,480.25"_s);
  EXPECT_EQ(colourIn(total, u"statement-total-left"_s), AppColors::infoFgFor(false));
  // A long name takes two lines at most and never runs under the amounts.
  QQuickItem* loan = one(root, u"statement-row-0-3"_s);
  QQuickItem* loanName = one(loan, u"statement-row-name"_s);
  EXPECT_LE(loanName->property("lineCount").toInt(), 2);
  // Measured against the left amount even though this row's figure is on the right: the name may
  // not spread into the column where only a dash stands.
  EXPECT_LE(sceneRect(loanName).right(), sceneRect(one(loan, u"statement-amount-left"_s)).left());

  // The issues in amber with the error mark; the footnote alone ends after "side.".
  EXPECT_EQ(textIn(root, u"statement-tie-text"_s), u"The trial balance is out by 9,91,249.00."_s);
  EXPECT_EQ(colourIn(root, u"statement-tie-text"_s), AppColors::warningFgFor(false));
  EXPECT_FALSE(one(root, u"statement-tie-mark"_s)->property("ties").toBool());
  EXPECT_EQ(textIn(root, u"statement-footnote"_s), u"A line reading “—” has no balance on that side."_s);
  // Checked last, so that it covers warnings raised at any point in the test.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(StatementSheetView, HeadingsTagsAndOneColumnWidthForEverySection) {
  LookScope look(true, 1.0);
  QmlHarness h;
  const Statement s = tradingAndPl();
  QQuickItem* root = load(h, s, QSize(1280, 800));
  ASSERT_NE(root, nullptr);
  const auto headings = allShownNamed(root, u"statement-section-heading"_s);
  // Asserted because the list is indexed next.
  ASSERT_EQ(headings.size(), 2);
  EXPECT_EQ(headings[0]->property("color").value<QColor>(), AppColors::pillBgFor(true));
  EXPECT_EQ(one(root, u"statement-header"_s)->property("color").value<QColor>(), AppColors::iconBgBlueFor(true));
  EXPECT_EQ(textIn(one(root, u"statement-row-0-5"_s), u"statement-row-tag"_s), u"c/d"_s);
  EXPECT_EQ(textIn(one(root, u"statement-row-1-0"_s), u"statement-row-tag"_s), u"b/d"_s);
  EXPECT_TRUE(allShownNamed(one(root, u"statement-row-0-0"_s), u"statement-row-chip"_s).isEmpty());
  // The chip sits just after the name.
  QQuickItem* gp = one(root, u"statement-row-0-5"_s);
  // The gap between name and chip is 6 pixels.
  EXPECT_NEAR(sceneRect(one(gp, u"statement-row-chip"_s)).left(), sceneRect(one(gp, u"statement-row-name"_s)).right() + 6, 0.5);
  // Both sections' money columns stand at the same place and width.
  const double width = StatementSections(s.sections).columnWidth(AppTypography::scale());
  for (const char* name : {"statement-row-0-1", "statement-row-1-1", "statement-total-0", "statement-total-1"}) {
    QQuickItem* line = one(root, QString::fromUtf8(name));
    ASSERT_NE(line, nullptr) << name;
    // strncmp gives 0 when the first 15 characters, the length of "statement-total", are equal. So
    // a total line looks for its total cell and a row for its amount cell.
    const auto cells = allShownNamed(line, QString::fromUtf8(std::strncmp(name, "statement-total", 15) ? "statement-amount-right" : "statement-total-right"));
    ASSERT_EQ(cells.size(), 1) << name;
    EXPECT_DOUBLE_EQ(cells[0]->width(), width) << name;
    EXPECT_NEAR(sceneRect(cells[0]).right(), sceneRect(one(root, u"statement-right-heading"_s)).right(), 0.5) << name;
  }
  // A total of 0 reads 0.00 in blue; the tie sentence in grey with the check.
  EXPECT_EQ(textIn(one(root, u"statement-total-0"_s), u"statement-total-right"_s), u"37,60,000.00"_s);
  EXPECT_EQ(textIn(root, u"statement-tie-text"_s), u"Both accounts balance."_s);
  EXPECT_EQ(colourIn(root, u"statement-tie-text"_s), AppColors::textSecondaryFor(true));
  EXPECT_TRUE(one(root, u"statement-tie-mark"_s)->property("ties").toBool());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(StatementSheetView, CroresAtALargeScaleShrinkIntoTheColumn) {
  LookScope look(false, 1.3);
  QmlHarness h;
  Statement s{u"crores"_s, u"DEBIT ₹"_s, u"CREDIT ₹"_s,
              {StatementSection({row("Sundry Debtors", 987654321.5, kNone), row("Capital", kNone, 0)})},
              u"The trial balance agrees at 0.00."_s, {}, u"Balances in rupees."_s};
  QQuickItem* root = load(h, s);
  ASSERT_NE(root, nullptr);
  QQuickItem* cell = one(one(root, u"statement-row-0-0"_s), u"statement-amount-left"_s);
  QQuickItem* total = one(one(root, u"statement-total-0"_s), u"statement-total-left"_s);
  ASSERT_TRUE(cell && total);
  // The same scale of 1.3 gives 118 here and 72 in the small-figures test below, so the width
  // follows the figures and not the scale alone.
  EXPECT_EQ(cell->width(), 118);
  EXPECT_EQ(total->property("text").toString(), u"98,76,54,321.50"_s);
  // Wider than the column at its size: drawn smaller, whole, on one line.
  EXPECT_GT(statementTextWidth(1.3)(u"98,76,54,321.50"_s, true), 118);
  for (QQuickItem* i : {cell, total}) {
    // Half a pixel is allowed over the column's 118.
    EXPECT_LE(i->property("contentWidth").toDouble(), 118.5);
    EXPECT_EQ(i->property("lineCount").toInt(), 1);
  }
  // A zero total reads 0.00, never "—"; the footnote carries the screen's sentence.
  EXPECT_EQ(textIn(one(root, u"statement-total-0"_s), u"statement-total-right"_s), u"0.00"_s);
  EXPECT_EQ(textIn(root, u"statement-footnote"_s),
            u"A line reading “—” has no balance on that side. Balances in rupees."_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(StatementSheetView, SmallFiguresKeepTheNarrowColumnAndWholeHeadings) {
  LookScope look(false, 1.3);
  QmlHarness h;
  Statement s{u"small"_s, u"LIABILITIES ₹"_s, u"ASSETS ₹"_s,
              {StatementSection({row("Capital", 120, kNone), row("Cash", kNone, 120)})}, u"Agrees."_s, {}, {}};
  QQuickItem* root = load(h, s);
  ASSERT_NE(root, nullptr);
  QQuickItem* heading = one(root, u"statement-left-heading"_s);
  ASSERT_NE(heading, nullptr);
  // A heading is as wide as the money column under it, so the narrow column is the hard case for a
  // long heading.
  EXPECT_EQ(heading->width(), 72);
  EXPECT_EQ(heading->property("text").toString(), u"LIABILITIES ₹"_s);
  EXPECT_LE(heading->property("contentWidth").toDouble(), 72.5);
  // The headings may not overlap either: PARTICULARS ends before the left heading begins.
  EXPECT_GE(sceneRect(heading).left(), sceneRect(one(root, u"statement-particulars"_s)).right());
  EXPECT_EQ(one(one(root, u"statement-row-0-1"_s), u"statement-amount-right"_s)->width(), 72);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(StatementSheetView, ColoursFollowTheBrightness) {
  LookScope look(false, 1.0);
  QmlHarness h;
  QQuickItem* root = load(h, balanceSheet());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(one(root, u"statement-header"_s)->property("color").value<QColor>(), AppColors::iconBgBlueFor(false));
  EXPECT_EQ(colourIn(root, u"statement-left-heading"_s), AppColors::infoFgFor(false));
  // Switched while the sheet is already loaded, so a colour read only once at load would keep its
  // light value and fail below.
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  // Lets the change reach the items before their colours are read.
  h.settle();
  EXPECT_EQ(one(root, u"statement-header"_s)->property("color").value<QColor>(), AppColors::iconBgBlueFor(true));
  EXPECT_EQ(colourIn(root, u"statement-left-heading"_s), AppColors::infoFgFor(true));
  EXPECT_EQ(colourIn(root, u"statement-sheet"_s), AppColors::surfaceFor(true));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

// Draws 24 pictures: three statements, each light and dark, at two window sizes and two text
// scales. A failed ASSERT ends the whole test, so the combinations after it are not drawn.
TEST_F(StatementSheetView, Screenshots) {
  for (const Statement& s : {trialBalance(), balanceSheet(), tradingAndPl()})
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const double scale : {1.0, 1.3}) {
          LookScope look(dark, scale);
          QmlHarness h;
          QQuickItem* root = load(h, s, size);
          ASSERT_NE(root, nullptr);
          // Gives names such as statement_trial_balance_light_390x844_1.0, one for each
          // combination.
          const QString shot = u"statement_%1_%2_%3x%4_%5"_s.arg(s.name, dark ? u"dark"_s : u"light"_s)
                                   .arg(size.width()).arg(size.height()).arg(scale, 0, 'f', 1);
          // Every row's texts sit inside the sheet and clear of one another.
          QQuickItem* sheet = one(root, u"statement-sheet"_s);
          int rows = 0;
          for (int sec = 0; sec < int(s.sections.size()); ++sec)
            for (int r = 0; r < int(s.sections[sec].rows().size()); ++r) {
              // Rows are named by section and by place within it, both from 0.
              QQuickItem* line = one(root, u"statement-row-%1-%2"_s.arg(sec).arg(r));
              ASSERT_NE(line, nullptr) << shot.toStdString();
              ++rows;
              QQuickItem* name = one(line, u"statement-row-name"_s);
              QQuickItem* chip = one(line, u"statement-row-chip"_s);
              const QRectF left = sceneRect(one(line, u"statement-amount-left"_s));
              const QRectF right = sceneRect(one(line, u"statement-amount-right"_s));
              EXPECT_GE(sceneRect(name).left(), sceneRect(sheet).left()) << shot.toStdString();
              EXPECT_LE(name->property("lineCount").toInt(), 2) << shot.toStdString();
              // Where there is a chip it stands after the name, so its right edge is the one that
              // must stay clear of the amounts.
              EXPECT_LE(sceneRect(chip ? chip : name).right(), left.left()) << shot.toStdString() << " row " << r;
              if (chip) {
                EXPECT_LE(sceneRect(name).right(), sceneRect(chip).left()) << shot.toStdString();
              }
              EXPECT_LE(left.right(), right.left()) << shot.toStdString();
              EXPECT_LE(right.right(), sceneRect(sheet).right()) << shot.toStdString();
              EXPECT_LE(sceneRect(line).bottom(), sceneRect(sheet).bottom()) << shot.toStdString();
            }
          // Guards against a statement without rows, for which the loops above would check
          // nothing.
          EXPECT_GT(rows, 0);
          // Taken from the window as first drawn, before the page is scrolled.
          const text_contrast::Report contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << shot.toStdString() << "\n"
                                               << contrast.describe().join(u'\n').toStdString();
          EXPECT_FALSE(h.savePng(shot).isEmpty());
          // A page taller than the window: its end as well, scrolled to.
          QQuickItem* page = one(root, u"statement-page"_s);
          // The furthest the page can scroll: content 1000 high in a page of 844 leaves 156. At
          // zero or less the whole page is already in the first picture.
          const double below = page->property("contentHeight").toDouble() - page->height();
          if (below > 0) {
            page->setProperty("contentY", below);
            // The scrolled page has to settle before it is saved.
            ASSERT_TRUE(h.settleLayout());
            EXPECT_FALSE(h.savePng(shot + u"_end"_s).isEmpty());
          }
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
        }
}

}  // namespace statement_sheet_view_test
