#pragma once
// Scripted reads for the cash and bank answers: a route that answers from a function and counts the
// calls, and an as-on picker that answers a set day; and the looks their pages are drawn in.
#include "core/call_route.h"
#include "core/json.h"
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_state.h"
#include "tests/support/answering_route.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QMetaObject>
#include <QTest>
#include <QQuickItem>
#include <QSize>

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace cash_bank_question_fixtures {

inline const char* const kCompany = "c0a1b2c3-0000-4000-8000-00000000c0de";

using ScriptedRoute = AnsweringRoute;

// Picks `day` (none: dismissed), counting the openings.
class ScriptedPicker : public CashBankAsOnPicker {
 public:
  std::optional<QString> day;
  int opened = 0;
  QCoro::Task<std::optional<QString>> pick(DialogHost*, QString, bool, CallRoutePtr) override {
    ++opened;
    co_return day;
  }
};

// A reply check: a change to the reply as sent, and the sentence the check then fails with (none: it passes).
struct ReplyCase {
  const char* name;
  std::function<void(Json&)> change;
  QString sentence;
};

struct PageLook {
  bool dark;
  double scale;
  QSize size;
};
// Light then dark, text scale 1.0 then 1.3, phone then desktop size, the last changing fastest.
inline std::vector<PageLook> everyLook() {
  std::vector<PageLook> looks;
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) looks.push_back({dark, scale, size});
  return looks;
}
// The app's brightness and text scale of a look.
inline void applyLook(bool dark, double scale) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
}
// A look's part of a picture's name, as 390x844_10_light.
inline QString lookTag(bool dark, double scale, QSize size) {
  return QStringLiteral("%1x%2_%3_%4")
      .arg(size.width())
      .arg(size.height())
      .arg(scale == 1.0 ? 10 : 13)
      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}
// Taps the first shown item named `name` under `root`: false when none is shown.
inline bool tapShown(QQuickItem* root, const QString& name) {
  QQuickItem* item = firstShownNamed(root, name);
  if (!item) return false;
  QMetaObject::invokeMethod(item, "tapped");
  return true;
}

// April and May 2024, as the date picker hands back a range.
inline FinalDateSelection aprilAndMay2024() {
  FinalDateSelection two;
  two.fromYmd = QStringLiteral("20240401");
  two.toYmd = QStringLiteral("20240531");
  return two;
}

// Whether the screen's read ended, loaded or failed, within five seconds.
template <typename S>
bool settled(S& s) {
  return QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 5000);
}

// A screen moved to April and May 2024 while its first, slower read is still out: once both have landed it
// shows the later choice, its two months.
template <typename S>
void expectTheLaterChoiceShown(S& late) {
  late.choose(aprilAndMay2024());
  ASSERT_TRUE(settled(late));
  QTest::qWait(400);
  EXPECT_EQ(late.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(late.columnList().size(), 2u);
}

}  // namespace cash_bank_question_fixtures
