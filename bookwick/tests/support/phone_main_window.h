#pragma once
// The app's own main window drawn as a phone (390 by 844) and brought to the dashboard, as a phone user
// first sees it: the start of the tests that walk the phone's screens from there.
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickWindow>
#include <QUrl>
#include <chrono>
#include <gtest/gtest.h>

inline ::testing::AssertionResult openPhoneDashboard(QmlHarness& harness) {
  if (!harness.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml"))))
    return ::testing::AssertionFailure() << "the main window did not load: " << harness.warnings().join('\n').toStdString();
  harness.window()->resize(390, 844);
  harness.window()->show();
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  if (!testing_support::pumpUntil([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }, std::chrono::milliseconds(5000)))
    return ::testing::AssertionFailure() << "the dashboard did not open";
  return ::testing::AssertionSuccess();
}
