#pragma once
// Pictures of the stock pages in each look, and what every one of them must hold.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "kits/base/app_brightness.h"
#include "kits/base/navigator.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QObject>
#include <QTest>
#include <QSize>
#include <QString>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace stock_page_shots {

// A look's part of a picture's name, as dark-390x844-1.3.
inline QString lookTag(bool dark, QSize size, double scale) {
  return QStringLiteral("%1-%2x%3-%4")
      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width())
      .arg(size.height())
      .arg(scale);
}

// The stand-in of a page's reads: `answer`'s reply to each, except the calls from `failFrom` up to
// `failUntil` (counted from 0), which fail offline.
template <Json (*answer)(const Json&)>
struct FailingRoute {
  int failFrom = -1, failUntil = -1;
  int calls = 0;
  CallRoutePtr route() {
    return makeCallRoute([this](QString, Json args) -> QCoro::Task<Json> {
      const int n = calls++;
      if (n >= failFrom && n < failUntil) throw TransportError(TransportError::Kind::Other, QStringLiteral("offline"));
      co_return answer(args);
    });
  }
};

// Escape leaves the page for home; opened again by `reopen`, Alt+Left leaves it as well; no QML warning on
// the way.
inline void expectBackKeysLeave(QmlHarness& h, const std::function<bool()>& reopen) {
  const auto home = [] { return Navigator::instance().currentId() == QStringLiteral("home"); };
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil(home));
  ASSERT_TRUE(reopen());
  QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(h.settleUntil(home));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

struct Look {
  bool dark;
  QSize size;
  double scale;
  QString tag;
};

// `shoot` in every look, motion off: light then dark, phone then desktop size, text scale 1.0 then 1.3 (the
// last changing fastest), the app's brightness and text scale set for each; then the light look at 1.0 and
// motion back on.
inline void inEveryLook(const std::function<void(const Look&)>& shoot) {
  OnbMotion::setAnimationsOff(true);
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        shoot({dark, size, scale, lookTag(dark, size, scale)});
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  OnbMotion::setAnimationsOff(false);
}

// The window laid out and still, saved as `name`.
inline void saveStill(QmlHarness& h, const QString& name) {
  h.settleLayout();
  h.settleStill();
  EXPECT_FALSE(h.savePng(name).isEmpty()) << name.toStdString();
}

// Every text of the window reads against what is under it (`where` names the picture in a failure).
inline void expectTextsRead(QmlHarness& h, const QString& where) {
  const text_contrast::Report contrast = text_contrast::measure(h.window());
  EXPECT_TRUE(contrast.faults.empty()) << where.toStdString() << ": " << contrast.describe().join(u'\n').toStdString();
}

// A flickable scrolled to its end.
inline void scrollToEnd(QObject* scroll) {
  scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->property("height").toDouble()));
}

}  // namespace stock_page_shots
