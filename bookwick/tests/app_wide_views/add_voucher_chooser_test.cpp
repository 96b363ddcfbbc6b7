// The add-voucher chooser: each row answers its own way; closing it any way answers none.
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "kits/base/font_scale_notifier.h"
#include "widgets/add_voucher_chooser/add_voucher_chooser.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace add_voucher_chooser_test {

using testing_support::run;

// Rows made by a Repeater are found in the item tree, not among QObject children.
QQuickItem* findItem(QQuickWindow* window, const QString& name) {
  // Walks the tree level by level from the content item, so of several items with one name the one
  // nearest the root is returned. Visibility is not looked at, and a name that isn't there gives
  // null.
  QList<QQuickItem*> todo{window->contentItem()};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (i->objectName() == name) return i;
    todo += i->childItems();
  }
  return nullptr;
}

const QUrl kChooserHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_APP_WIDE_TEST_DIR "/ChooserHost.qml"));

TEST(AddVoucherChooserCases, RowsInOrderAndAnswersRead) {
  const auto& rows = addVoucherWays();
  // Stops the test on a wrong count, since the rows are indexed directly below.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].key, QStringLiteral("add-voucher-read-bill"));
  EXPECT_EQ(rows[0].title, QStringLiteral("Read a bill"));
  EXPECT_EQ(rows[0].subtitle, QStringLiteral("Upload a supplier's bill. The entry is made from it, ready to send to Tally."));
  EXPECT_EQ(rows[1].title, QStringLiteral("Manual entry"));
  EXPECT_EQ(rows[1].subtitle, QStringLiteral("Fill in the voucher yourself."));
  EXPECT_EQ(rows[2].title, QStringLiteral("AI entry"));
  EXPECT_EQ(rows[2].subtitle, QStringLiteral("Type or speak your entry."));
  // The answer is an index into the rows: 1 is the second one, byHand. -1 and 3 lie just outside
  // the three rows, and an invalid QVariant or no value at all also means that no way was chosen.
  EXPECT_EQ(addVoucherWayFromAnswer(QVariant(1)), AddVoucherWay::byHand);
  EXPECT_EQ(addVoucherWayFromAnswer(QVariant(-1)), std::nullopt);
  EXPECT_EQ(addVoucherWayFromAnswer(QVariant(3)), std::nullopt);
  EXPECT_EQ(addVoucherWayFromAnswer(QVariant()), std::nullopt);
  EXPECT_EQ(addVoucherWayFromAnswer(std::nullopt), std::nullopt);
}

// Each test calls load() first. It fills host, which answerAfter() dereferences, and the window
// that item() searches.
class ChooserSheet : public ::testing::Test {
 protected:
  QmlHarness harness;
  DialogHost* host = nullptr;

  void load(QSize size) {
    // Set before the QML is loaded, so that the sheet's animations are already under the harness's
    // control when it first opens.
    harness.stepAnimations();
    QObject* root = harness.load(kChooserHost, {}, size);
    ASSERT_NE(root, nullptr);
    host = qobject_cast<DialogHost*>(root->property("dialogs").value<QObject*>());
    ASSERT_NE(host, nullptr);
  }
  QQuickItem* item(const char* name) const { return findItem(harness.window(), QString::fromLatin1(name)); }
  // The body may still be in the item tree after the sheet has closed, or be gone altogether; both
  // must read as not shown, hence the test for visibility and a window besides the search.
  bool sheetShown() const {
    QQuickItem* body = item("add-voucher-chooser");
    return body && body->isVisible() && body->window();
  }
  // Opens the sheet, does `act` on it, and gives the answer.
  std::optional<AddVoucherWay> answerAfter(const std::function<void()>& act) {
    // The task is held and not awaited yet: the sheet has to be worked from here while the
    // question is still open, and its answer is collected at the end.
    QCoro::Task<std::optional<AddVoucherWay>> asking = showAddVoucherChooser(*host);
    EXPECT_TRUE(harness.settleUntil([&] { return sheetShown(); }));
    // The body counts as shown while it is still sliding in. Settling lets the rows reach their
    // final places, so that a tap lands on the item it was aimed at.
    harness.settle(300);
    act();
    // A step that found nothing to press must not leave the sheet waiting for good.
    if (!harness.settleUntil([&] { return !sheetShown(); }, 3000)) pressKey(harness.window(), Qt::Key_Escape);
    return run(std::move(asking));
  }
};

TEST_F(ChooserSheet, EachRowAnswersItsWay) {
  load(QSize(390, 844));
  const std::pair<const char*, AddVoucherWay> rows[] = {{"add-voucher-read-bill", AddVoucherWay::readBill},
                                                        {"add-voucher-by-hand", AddVoucherWay::byHand},
                                                        {"add-voucher-ai", AddVoucherWay::ai}};
  for (const auto& [key, way] : rows) {
    SCOPED_TRACE(key);
    // A failed check leaves just this lambda; answerAfter() then closes the sheet with Escape and
    // the loop goes on to the next row.
    const auto answer = answerAfter([&] {
      QQuickItem* row = item(key);
      ASSERT_NE(row, nullptr);
      tapItem(row);
    });
    EXPECT_EQ(answer, way);
    // Gives the closing sheet time to go before the next one opens over the same host.
    harness.settle(300);
  }
}

TEST_F(ChooserSheet, CloseDragAndOutsideTapAnswerNone) {
  load(QSize(390, 844));
  EXPECT_EQ(answerAfter([&] { tapItem(item("add-voucher-chooser-close")); }), std::nullopt);
  harness.settle(300);
  // Half way across the 390 wide window and 40 from its top, which is above the sheet and so on
  // the area behind it.
  EXPECT_EQ(answerAfter([&] { tapAt(harness.window(), QPointF(195, 40)); }), std::nullopt);
  harness.settle(300);
  EXPECT_EQ(answerAfter([&] {
              QQuickItem* handle = item("bottomSheetHandle");
              ASSERT_NE(handle, nullptr);
              // The middle of the handle in window coordinates, as the mouse events need them.
              const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
              // Down to just above the window's bottom edge: well past a quarter of the sheet's height.
              const int reach = harness.window()->height() - from.y() - 4;
              // Makes sure there is room for a real drag; if the handle sat near the bottom edge,
              // a short pull would prove nothing.
              ASSERT_GT(reach, 100);
              QTest::mousePress(harness.window(), Qt::LeftButton, Qt::NoModifier, from);
              // Moves in steps of 10 with a short delay, so the sheet sees a drag and not a jump.
              // The loop can stop up to 9 short of reach, and the release makes up the rest.
              for (int dy = 10; dy <= reach; dy += 10) QTest::mouseMove(harness.window(), from + QPoint(0, dy), 5);
              QTest::mouseRelease(harness.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, reach));
            }),
            std::nullopt);
  harness.settle(300);
  EXPECT_EQ(answerAfter([&] { pressKey(harness.window(), Qt::Key_Escape); }), std::nullopt);
}

// Two themes, two font scales and two window sizes give eight rounds, each with its own harness
// and screenshot.
TEST(ChooserLooks, WidthAndScreenshots) {
  for (const bool dark : {false, true}) {
    for (const double scale : {1.0, 1.3}) {
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Theme and font scale are process-wide and are set before the harness loads, so that the
        // first frame already has them. They are put back at the end of the round, after the inner
        // block has destroyed the window.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        {
          QmlHarness h;
          h.stepAnimations();
          QObject* root = h.load(kChooserHost, {}, size);
          ASSERT_NE(root, nullptr);
          auto* host = qobject_cast<DialogHost*>(root->property("dialogs").value<QObject*>());
          ASSERT_NE(host, nullptr);
          QCoro::Task<std::optional<AddVoucherWay>> asking = showAddVoucherChooser(*host);
          QQuickItem* body = nullptr;
          ASSERT_TRUE(h.settleUntil([&] {
            body = findItem(h.window(), QStringLiteral("add-voucher-chooser"));
            return body && body->isVisible();
          }));
          h.settle(400);
          EXPECT_LE(body->width(), 560.0);
          // The sheet fills a narrow window and stops growing at 560: 390 stays 390, while 1280
          // gives 560.
          EXPECT_EQ(body->width(), std::min<double>(size.width(), 560.0));
          h.savePng(QStringLiteral("add_voucher_chooser_%1x%2_%3_%4")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.3")));
          pressKey(h.window(), Qt::Key_Escape);
          // Finishes the question while the harness and its dialog host still exist; the task
          // refers to that host.
          EXPECT_EQ(run(std::move(asking)), std::nullopt);
        }
        AppBrightness::instance().set(AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(1.0));
      }
    }
  }
}

}  // namespace add_voucher_chooser_test
