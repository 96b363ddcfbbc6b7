// The door page drawn: its lines under their keys, the button only with an action, both doors pictured in
// every look and size, their texts measured against what is behind them.
#include "final/question_bank/app_screen_doors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace app_door_page_test {

using namespace Qt::StringLiterals;
using testing_support::run;

const QUrl kDoorPage = QUrl(u"qrc:/Velmora/Final/QuestionBank/AppScreenDoorPage.qml"_s);

// Sixteen loads in all: two doors, two brightnesses, two window sizes and two font scales, each in
// a fresh harness.
TEST(AppScreenDoorPage, BothDoorsInEveryLook) {
  const AppDoorView gst = appDoorView(u"co-1"_s, u"Acme Traders"_s, u"app_gst_books_vs_portal"_s, u"27AAAPL1234C1Z5"_s,
                                      false, std::nullopt);
  // No company is selected here, so the voucher door gets no action and its button must be hidden.
  // The GST door needs no selection and shows its button.
  const AppDoorView voucher =
      appDoorView(u"co-1"_s, u"Acme Traders"_s, u"app_add_voucher"_s, std::nullopt, false, std::nullopt);
  const std::vector<std::pair<const char*, QVariantMap>> doors = {
      {"gst", AppScreenDoorState::properties(gst, u"gstReturns"_s)},
      {"voucher", AppScreenDoorState::properties(voucher, u"addVoucherWizard"_s)},
  };
  for (const auto& [what, props] : doors)
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const double scale : {1.0, 1.3}) {
          // Brightness and font scale are process-wide settings, set before the page loads so that
          // its first layout already uses them.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(h.load(kDoorPage, props, size)) << h.warnings().join('\n').toStdString();
          h.settle(200);
          QQuickItem* page = h.window()->contentItem();
          auto* first = firstNamed(page, u"app-door-line-0"_s);
          ASSERT_TRUE(first);
          EXPECT_EQ(first->property("text").toString(), props.value(u"lines"_s).toStringList().first());
          // The lines are named from app-door-line-0 upwards, so finding size - 1 shows that the
          // last one was built.
          EXPECT_TRUE(firstNamed(page, u"app-door-line-%1"_s.arg(props.value(u"lines"_s).toStringList().size() - 1)));
          auto* button = firstNamed(page, u"app-door-open"_s);
          ASSERT_TRUE(button);
          // The button item exists in both cases; its visibility follows the action.
          EXPECT_EQ(button->isVisible(), props.contains(u"action"_s)) << what;
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << what << "\n" << contrast.describe().join('\n').toStdString();
          // One name is qb_app_door_gst_dark_390x844_x1.3; scale 1.0 adds no ending. Each
          // combination has its own name, so no picture overwrites another.
          const QString name = u"qb_app_door_%1_%2_%3x%4%5"_s.arg(QLatin1String(what), dark ? u"dark"_s : u"light"_s)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(scale > 1 ? u"_x1.3"_s : QString());
          EXPECT_FALSE(h.savePng(name).isEmpty());
          EXPECT_TRUE(h.warnings().isEmpty()) << what << ": " << h.warnings().join('\n').toStdString();
        }
  // Puts the shared settings back. The last round leaves them at dark and 1.3, which later tests
  // in the same process would inherit.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace app_door_page_test
