/*
 * Gives shell screen tests a common starting state and short ways to drive the Navigator and find
 * objects on its current page. SetUp opens the stores first and then publishes the scripted
 * services as the ShellServices instance; TearDown takes the state down again and closes the
 * stores last. Tests call loadRoot before openScreen or settleAnimations, because both dereference
 * the harness that loadRoot fills.
 */
#include "shell_test_support.h"

#include "tests/support/main_window.h"
#include "tests/support/test_support.h"
#include "tests/support/animations_done.h"

#include "every_screen_id.h"

#include "kits/base/navigator.h"
#include "screens/mobile/onb_deck_launcher.h"
#include "app_state/app_state.h"
#include "screens/shell/shell_screens.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/shown_object.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <vector>

void ShellFixture::SetUp() {
  openStores();
  registerShellScreens(script);
  // The shell opens the other areas' screens by id: they are known as the program knows them.
  declareEveryScreenId();
  scriptPlainStart(services);
  // Start-up's own steps (signing a revoked device out) still reach the services this way.
  ShellServices::setInstance(&services);
  AppState::setSelectedCompany(std::nullopt);
  // The companies these tests select had their first-insight deck: the phone shell opens none over its tabs.
  QStringList seen;
  // Covers guid-0 to guid-99; a test that selects guid-100 would fall outside the list.
  for (int i = 0; i < 100; ++i) seen << QStringLiteral("guid-%1").arg(i);
  prefs.setValue(OnbDeckLauncher::kOpenedKey, seen);
}

void ShellFixture::TearDown() {
  // The harness is null when a test never loaded the root. Its warnings are read before reset
  // destroys it, and a single one fails the test.
  if (harness) {
    EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(QLatin1Char('\n')).toStdString();
    harness.reset();
  }
  setTextScale(1.0);
  AppState::setSelectedCompany(std::nullopt);
  ShellServices::setInstance(nullptr);
  closeStores();
}

QObject* ShellFixture::loadRoot(QSize size) { return main_window::load(harness, size); }

QObject* ShellFixture::openScreen(const QString& id, const QVariantMap& properties) {
  Navigator::instance().replaceAll(id, properties);
  waitFor([&] { return Navigator::instance().currentId() == id; });
  harness->settle();
  return currentPage();
}

bool ShellFixture::waitFor(const std::function<bool()>& done, int ms) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

QObject* ShellFixture::currentPage() const { return Navigator::instance().currentPage(); }

QString ShellFixture::currentId() const { return Navigator::instance().currentId(); }

QObject* ShellFixture::findOnPage(const QString& name) const { return firstShownObject(currentPage(), name); }

bool ShellFixture::settleAnimations(int ms) { return animations_done::settle(*harness, ms); }

QString ShellFixture::textOf(const QString& name) const {
  // A missing object and one with empty text both give an empty string; findOnPage tells them
  // apart.
  QObject* o = findOnPage(name);
  return o ? o->property("text").toString() : QString();
}

void ShellFixture::setTextScale(double scale) { testing_support::run(FontScaleNotifier::instance().setScale(scale)); }

QString ShellFixture::dbPath() const { return db->databaseFilePath(); }
