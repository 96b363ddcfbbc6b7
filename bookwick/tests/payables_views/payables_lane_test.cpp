// The supplier lane pages' frame, line and card drawn: the answer area's three states with the question, the
// company and the controls above them, "Try again", the reason note only when it says something, a value text
// in place of the amount, the line wrapping when the two ends do not fit, and a card without a tap action
// that does not react; with screenshots.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/item_depth_first.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace payables_lane_test {

using testing_support::run;
using namespace Qt::Literals::StringLiterals;

const QUrl kLaneHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_TEST_DIR "/LaneHost.qml"));

bool visibleOnScreen(QQuickItem* item) {
  for (QQuickItem* up = item; up; up = up->parentItem())
    if (!up->isVisible()) return false;
  return item != nullptr;
}

class LaneViews : public ::testing::Test {
 protected:
  LaneViews() { OnbMotion::setAnimationsOff(true); }
  ~LaneViews() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  QQuickItem* root() const { return qobject_cast<QQuickItem*>(h.root()); }
  QQuickItem* shown(const QString& name) const { return firstNamedDepthFirst(h.window()->contentItem(), name); }
  void tapOn(QQuickItem* item) {
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, at.toPoint());
    h.settleLayout();
  }
  QmlHarness h;
};

TEST_F(LaneViews, TheFrameFollowsItsAnswerAndTheCardsTheirActions) {
  ASSERT_TRUE(h.load(kLaneHost, {}, QSize(390, 844)));
  h.settleLayout();
  QQuickItem* page = root();
  ASSERT_TRUE(page);
  // Pending: the question, the company and the controls over a spinner; no body.
  EXPECT_EQ(shown(u"lane-question"_s)->property("text").toString(), u"Which bills are older than 90 days?"_s);
  EXPECT_EQ(shown(u"lane-company"_s)->property("text").toString(), u"Sahyadri Traders"_s);
  EXPECT_TRUE(visibleOnScreen(shown(u"lane-control"_s)));
  EXPECT_TRUE(visibleOnScreen(shown(u"lane-pending"_s)));
  EXPECT_FALSE(visibleOnScreen(shown(u"lane-body"_s)));
  // Failed: the note and "Try again", the controls still there.
  page->setProperty("answer", 1);
  h.settleLayout();
  EXPECT_FALSE(visibleOnScreen(shown(u"lane-pending"_s)));
  ASSERT_TRUE(visibleOnScreen(shown(u"lane-retry"_s)));
  EXPECT_TRUE(visibleOnScreen(shown(u"lane-control"_s)));
  tapOn(shown(u"lane-retry"_s));
  EXPECT_EQ(page->property("retries").toInt(), 1);
  EXPECT_FALSE(visibleOnScreen(shown(u"lane-body"_s)));
  // Ready: an empty reason shows no note, a reason one; then the body.
  page->setProperty("answer", 2);
  h.settleLayout();
  EXPECT_FALSE(visibleOnScreen(shown(u"lane-reason"_s)));
  page->setProperty("reason", u"Bills without a date are left out."_s);
  h.settleLayout();
  EXPECT_TRUE(visibleOnScreen(shown(u"lane-reason"_s)));
  EXPECT_TRUE(visibleOnScreen(shown(u"lane-body"_s)));
  EXPECT_FALSE(visibleOnScreen(shown(u"lane-failed"_s)));
  // A value text stands in for the amount.
  QQuickItem* valued = shown(u"line-value"_s);
  ASSERT_TRUE(valued);
  EXPECT_TRUE(visibleOnScreen(firstNamedDepthFirst(valued, u"laneLineValue"_s)));
  EXPECT_FALSE(visibleOnScreen(firstNamedDepthFirst(valued, u"laneLineAmount"_s)));
  QQuickItem* amounted = shown(u"line-amount"_s);
  EXPECT_FALSE(visibleOnScreen(firstNamedDepthFirst(amounted, u"laneLineValue"_s)));
  EXPECT_TRUE(visibleOnScreen(firstNamedDepthFirst(amounted, u"laneLineAmount"_s)));
  // Side by side at the phone's width: the amount at the right end, on the label's line.
  QQuickItem* amount = firstNamedDepthFirst(amounted, u"laneLineAmount"_s);
  QQuickItem* label = firstNamedDepthFirst(amounted, u"laneLineLabel"_s);
  EXPECT_FALSE(amounted->property("wrapped").toBool());
  EXPECT_NEAR(amount->x() + amount->width(), amounted->width(), 0.5);
  EXPECT_DOUBLE_EQ(amount->y(), label->y());
  // Narrowed until the two do not fit: the amount wraps under the label, 4 below.
  amounted->setProperty("width", label->implicitWidth() + 40);
  h.settleLayout();
  EXPECT_TRUE(amounted->property("wrapped").toBool());
  EXPECT_DOUBLE_EQ(amount->x(), 0);
  EXPECT_DOUBLE_EQ(amount->y(), label->y() + label->implicitHeight() + 4);
  // The card that opens runs its action; the one without an action does not react.
  tapOn(shown(u"older-bill-pb1-1"_s));
  EXPECT_EQ(page->property("taps").toInt(), 1);
  tapOn(shown(u"older-bill--1"_s));
  EXPECT_EQ(page->property("taps").toInt(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(LaneViews, Screenshots) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness shot;
        shot.stepAnimations();
        ASSERT_TRUE(shot.load(kLaneHost, {}, size));
        auto* page = qobject_cast<QQuickItem*>(shot.root());
        page->setProperty("answer", 2);
        page->setProperty("reason", u"Bills without a date are left out."_s);
        shot.settle(60);
        const QString name = u"payables_lane_%1_x%2_%3"_s.arg(size.width()).arg(scale).arg(dark ? u"dark"_s : u"light"_s);
        const auto contrast = text_contrast::measure(shot.window());
        EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
        EXPECT_FALSE(shot.savePng(name).isEmpty());
        EXPECT_TRUE(shot.warnings().isEmpty()) << name.toStdString() << "\n" << shot.warnings().join('\n').toStdString();
      }
}

}  // namespace payables_lane_test
