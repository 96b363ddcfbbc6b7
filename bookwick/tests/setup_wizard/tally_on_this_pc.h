#pragma once
// A Windows PC with Tally installed under Program Files (its tally.ini copied from a fixture), the Tally
// stand-in on a loopback port as its XML port, and the app's settings pointing there.
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"
#include "utils/app_config.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

class TallyOnThisPc : public ::testing::Test, public SimulatedHost {
 public:
  explicit TallyOnThisPc(const sample_books::Books& books) : standin(books) {}
  void SetUp() override {
    ASSERT_TRUE(standin.start());
    prefs.setValue(AppConfig::kTallyUrlKey, standin.url());
    testing_support::run(AppConfig::load());
    folder = dir.filePath("Program Files") + "/TallyPrime";
    ini = folder + "/tally.ini";
    windows.exePath = folder + "/tally.exe";
    port.open = true;
    install("client.ini");
  }
  // Tally's tally.ini as the fixture file of that name has it, writable by its owner.
  void install(const char* fixture) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::remove(ini);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/") + QLatin1String(fixture), ini));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
  }

  MemoryPreferencesStore prefs;
  MemorySecureStore secrets;
  ScopedPreferences scopedPrefs{prefs};
  ScopedSecureStore scopedSecrets{secrets};
  tally_standin::TallyStandin standin;
  QString folder;
  QString ini;
};
