// The info sheet's close button and title row, and the numbered question list, in a sheet over a page.
#include "kits/final_shared/info_sheet.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/sent_tap.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace info_sheet_test {

// Loads one gallery page, opens its sheets through methods on the page's root, and finds the drawn
// items by object name to check their state, text and geometry. Each sheet test builds its own
// harness, steps the animations, and settles after opening, so that positions are read at rest.
// The question list is checked once per theme look. The look is app-wide and outlives a harness,
// so it is put back at the end.
const QUrl kGallery = QUrl::fromLocalFile(QStringLiteral(VELMORA_FINAL_SHEETS_TEST_DIR "/SheetGallery.qml"));

// Walks the visual tree breadth first, `root` included, so rows at one level come out in child
// order; the check on the number sequence relies on that. `visibleOnly` filters what is returned,
// not where the walk goes. `root` must not be null.
QList<QQuickItem*> named(QQuickItem* root, const QString& name, bool visibleOnly = true) {
  QList<QQuickItem*> out;
  QList<QQuickItem*> stack{root};
  while (!stack.isEmpty()) {
    QQuickItem* item = stack.takeFirst();
    if (item->objectName() == name && (!visibleOnly || item->isVisible())) out << item;
    stack << item->childItems();
  }
  return out;
}

void tap(QmlHarness& h, QQuickItem* item) {
  sendTapAt(item);
  // Lets the effects of the tap play out before the caller reads any state.
  h.settle(300);
}

bool isOpen(QmlHarness& h, const char* sheet) { return h.find(QString::fromLatin1(sheet))->property("opened").toBool(); }

TEST(QuestionNumber, TwoDigitsThenAsMany) {
  // The index counts from zero and the label from one: 8 gives "09", 9 gives "10". Two digits are
  // a minimum, so 99 gives "100" uncut.
  const std::pair<int, const char*> cases[] = {{0, "01"}, {8, "09"}, {9, "10"}, {10, "11"}, {98, "99"}, {99, "100"}};
  for (const auto& [index, want] : cases) EXPECT_EQ(questionNumber(index), QString::fromLatin1(want)) << index;
}

TEST(InfoSheet, TheCloseButtonClosesOnlyTheSheetItSitsIn) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kGallery, {}, QSize(390, 844));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  QMetaObject::invokeMethod(root, "openOuter");
  h.settle(400);
  // Opened only after the outer sheet has settled, so that both are open with this one on top.
  QMetaObject::invokeMethod(root, "openInner");
  h.settle(400);
  ASSERT_TRUE(isOpen(h, "outerSheet"));
  ASSERT_TRUE(isOpen(h, "innerSheet"));

  // The inner sheet's close button: the inner sheet goes, the one under it stays.
  auto* innerHeader = qobject_cast<QQuickItem*>(h.find(QStringLiteral("innerHeader")));
  ASSERT_TRUE(innerHeader);
  // Both sheets name their close button alike, so the search starts from one header to get that
  // sheet's button alone.
  const auto innerClose = named(innerHeader, QStringLiteral("info-sheet-close"));
  ASSERT_EQ(innerClose.size(), 1);
  tap(h, innerClose[0]);
  EXPECT_FALSE(isOpen(h, "innerSheet"));
  EXPECT_TRUE(isOpen(h, "outerSheet"));

  auto* outerHeader = qobject_cast<QQuickItem*>(h.find(QStringLiteral("outerHeader")));
  const auto outerClose = named(outerHeader, QStringLiteral("info-sheet-close"));
  ASSERT_EQ(outerClose.size(), 1);
  // The title takes the width left of the close button.
  auto* title = qobject_cast<QQuickItem*>(h.find(QStringLiteral("outerTitle")));
  EXPECT_LE(title->x() + title->width(), outerClose[0]->x());
  // Without this a title squeezed to no width would pass the check above.
  EXPECT_GT(title->width(), outerHeader->width() / 2);
  tap(h, outerClose[0]);
  EXPECT_FALSE(isOpen(h, "outerSheet"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(InfoSheet, QuestionsAreNumberedWithDividersBetweenRowsOnly) {
  for (const auto& [dark, size, scale] : themeLooks()) {
    // Set before the page loads, so its first layout already has this brightness and text scale.
    applyAppLook(dark, scale);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(kGallery, {}, size);
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    QMetaObject::invokeMethod(root, "openOuter");
    h.settle(400);

    auto* eleven = qobject_cast<QQuickItem*>(h.find(QStringLiteral("elevenQuestions")));
    ASSERT_TRUE(eleven);
    QStringList numbers;
    for (auto* n : named(eleven, QStringLiteral("questionNumber"))) numbers << n->property("text").toString();
    EXPECT_EQ(numbers, (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"}));
    const auto dividers = named(eleven, QStringLiteral("questionDivider"));
    // One divider between each pair of neighbours: eleven rows, ten dividers.
    EXPECT_EQ(dividers.size(), 10);
    // No divider above the first row; one item, no divider at all; no items, an empty card.
    auto* first = named(eleven, QStringLiteral("customer-sales-question-sales_1")).value(0);
    ASSERT_TRUE(first);
    // A divider's own `y` is relative to its parent, so it is mapped into the list first. The half
    // pixel allows for rounding.
    for (auto* d : dividers) EXPECT_GE(d->mapToItem(eleven, QPointF(0, 0)).y(), first->height() - 0.5);
    EXPECT_TRUE(named(qobject_cast<QQuickItem*>(h.find(QStringLiteral("oneQuestion"))),
                      QStringLiteral("questionDivider"))
                    .isEmpty());
    auto* none = qobject_cast<QQuickItem*>(h.find(QStringLiteral("noQuestions")));
    EXPECT_TRUE(named(none, QStringLiteral("questionText")).isEmpty());
    EXPECT_LE(none->height(), 2);

    // A long question wraps inside its row: the number keeps its cell, the chevron the right edge.
    auto* third = named(eleven, QStringLiteral("customer-sales-question-sales_3")).value(0);
    ASSERT_TRUE(third);
    auto* text = named(third, QStringLiteral("questionText")).value(0);
    auto* number = named(third, QStringLiteral("questionNumber")).value(0);
    auto* chevron = named(third, QStringLiteral("questionChevron")).value(0);
    ASSERT_TRUE(text && number && chevron);
    EXPECT_EQ(number->width(), 32);
    // The chevron ends 16 short of the row's right edge: in a row 340 wide, at 324. The text must
    // stop at least 8 before the chevron starts.
    EXPECT_NEAR(chevron->x() + chevron->width(), third->width() - 16, 0.5);
    EXPECT_LE(text->x() + text->width(), chevron->x() - 8 + 0.5);
    // The row grows with its wrapped text: text 60 high needs a row of about 88. For short text
    // the minimum of 60 below decides instead, as 20 + 28 is only 48.
    EXPECT_GE(third->height(), text->height() + 28 - 0.5);
    for (auto* row : {first, third}) EXPECT_GE(row->height(), 60);
    // Wrapping is demanded only of narrow windows, since the question may fit on one line in a
    // wider one.
    if (size.width() < 500) {
      EXPECT_GT(text->property("lineCount").toInt(), 1);
    }

    // A tap calls that row's callback, once.
    auto* tenth = named(eleven, QStringLiteral("customer-sales-question-sales_10")).value(0);
    ASSERT_TRUE(tenth);
    // The tenth row may lie below the sheet's fold: its tap area is pressed as a key would.
    auto* area = tenth->childItems().value(0);
    ASSERT_TRUE(area);
    QMetaObject::invokeMethod(area, "tapped");
    h.settle(50);
    // The page is loaded afresh for each look, so the list starts empty, and exactly one entry
    // means one call and from no other row.
    EXPECT_EQ(root->property("tapped").toStringList(), QStringList{"customer-sales-question-sales_10"});

    // The name carries the look so that pictures do not overwrite each other, for example
    // `info_sheet_questions_dark_390x844_x1.3`. The suffix is fixed text for any scale above 1.
    const QString name = QStringLiteral("info_sheet_questions_%1_%2x%3%4")
                             .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                             .arg(size.width())
                             .arg(size.height())
                             .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
    EXPECT_FALSE(h.savePng(name).isEmpty()) << name.toStdString();
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Brightness and scale are shared by the whole process, so later tests would otherwise start in
  // the last look of the loop.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace info_sheet_test
