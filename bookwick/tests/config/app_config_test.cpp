#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "tests/support/test_support.h"
#include "utils/app_config.h"

#include <gtest/gtest.h>

namespace app_config_test {

using testing_support::run;

class AppConfigTest : public ::testing::Test {
 protected:
  MemoryPreferencesStore prefs;
  MemorySecureStore secure;
  ScopedPreferences scopedPrefs{prefs};
  ScopedSecureStore scopedSecure{secure};
};

TEST_F(AppConfigTest, DefaultsWhenNothingIsStored) {
  run(AppConfig::load());
  EXPECT_EQ(AppConfig::tallyUrl(), QStringLiteral("http://localhost:9000"));
  EXPECT_EQ(AppConfig::extractionMode(), QStringLiteral("live"));
  EXPECT_EQ(AppConfig::captchaApiKey(), QString());
}

TEST_F(AppConfigTest, ExtractionModeMustMatchExactly) {
  const std::pair<QString, QString> cases[] = {{"live", "live"},   {"capture", "capture"}, {"replay", "replay"},
                                               {"Replay", "live"}, {" replay", "live"},    {"", "live"},
                                               {"record", "live"}};
  for (const auto& [stored, expected] : cases) {
    prefs.setValue(AppConfig::kExtractionModeKey, stored);
    run(AppConfig::load());
    EXPECT_EQ(AppConfig::extractionMode(), expected) << stored.toStdString();
  }
}

TEST_F(AppConfigTest, TallyUrlIsTakenAsStored) {
  prefs.setValue(AppConfig::kTallyUrlKey, QStringLiteral(" http://192.168.1.5:9000 "));
  run(AppConfig::load());
  EXPECT_EQ(AppConfig::tallyUrl(), QStringLiteral(" http://192.168.1.5:9000 "));
}

TEST_F(AppConfigTest, LegacyCaptchaKeyMovesIntoTheSecureStore) {
  prefs.setValue(AppConfig::kCaptchaApiKeyKey, QStringLiteral("  k-123  "));
  run(AppConfig::load());
  EXPECT_EQ(AppConfig::captchaApiKey(), QStringLiteral("k-123"));
  EXPECT_FALSE(prefs.contains(AppConfig::kCaptchaApiKeyKey)) << "the plain copy must be gone";
  EXPECT_EQ(secure.values().value(AppConfig::kCaptchaApiKeyKey), QStringLiteral("  k-123  "));
}

TEST_F(AppConfigTest, SecureKeyWinsOverLegacyCopy) {
  secure.values();  // empty
  run(secure.write(AppConfig::kCaptchaApiKeyKey, QStringLiteral("secure")));
  prefs.setValue(AppConfig::kCaptchaApiKeyKey, QStringLiteral("legacy"));
  run(AppConfig::load());
  EXPECT_EQ(AppConfig::captchaApiKey(), QStringLiteral("secure"));
}

TEST_F(AppConfigTest, UnreachableSecureStoreKeepsDefaultsAndLosesNothing) {
  prefs.setValue(AppConfig::kTallyUrlKey, QStringLiteral("http://tally:9000"));
  prefs.setValue(AppConfig::kCaptchaApiKeyKey, QStringLiteral("legacy"));
  secure.setFailing(true);
  EXPECT_NO_THROW(run(AppConfig::load()));
  EXPECT_EQ(AppConfig::tallyUrl(), QStringLiteral("http://tally:9000"));
  EXPECT_EQ(AppConfig::captchaApiKey(), QString());
  EXPECT_TRUE(prefs.contains(AppConfig::kCaptchaApiKeyKey)) << "not removed when it could not be moved";
}

TEST_F(AppConfigTest, SetCaptchaKeyTrimsAndBlankRemoves) {
  run(AppConfig::setCaptchaApiKey(QStringLiteral(" abc ")));
  EXPECT_EQ(AppConfig::captchaApiKey(), QStringLiteral("abc"));
  EXPECT_EQ(secure.values().value(AppConfig::kCaptchaApiKeyKey), QStringLiteral("abc"));
  run(AppConfig::setCaptchaApiKey(QStringLiteral("  ")));
  EXPECT_EQ(AppConfig::captchaApiKey(), QString());
  EXPECT_FALSE(secure.values().contains(AppConfig::kCaptchaApiKeyKey));
}

TEST_F(AppConfigTest, CaptureFolderFromUserProfileElseTheExplicitSetting) {
  const QByteArray saved = qgetenv("USERPROFILE");
  const bool had = qEnvironmentVariableIsSet("USERPROFILE");
  prefs.setValue(AppConfig::kCaptureDirKey, QStringLiteral("/srv/capture"));
  run(AppConfig::load());

  qputenv("USERPROFILE", "C:\\Users\\asha");
  EXPECT_EQ(AppConfig::captureBaseDir(), QStringLiteral("C:\\Users\\asha\\Desktop\\tally_capture"));
  qputenv("USERPROFILE", "");
  EXPECT_EQ(AppConfig::captureBaseDir(), QStringLiteral("/srv/capture"));
  qunsetenv("USERPROFILE");
  EXPECT_EQ(AppConfig::captureBaseDir(), QStringLiteral("/srv/capture"));
  prefs.remove(AppConfig::kCaptureDirKey);
  run(AppConfig::load());
  EXPECT_EQ(AppConfig::captureBaseDir(), QString());

  if (had) qputenv("USERPROFILE", saved);
}

TEST(MemorySecureStore, ReadingKeepsTheValue) {
  MemorySecureStore store;
  run(store.write(QStringLiteral("k"), QStringLiteral("secret")));
  EXPECT_EQ(run(store.read(QStringLiteral("k"))), QStringLiteral("secret"));
  EXPECT_EQ(run(store.read(QStringLiteral("k"))), QStringLiteral("secret"));
  run(store.remove(QStringLiteral("k")));
  EXPECT_EQ(run(store.read(QStringLiteral("k"))), std::nullopt);
}

TEST(IniPreferences, ValuesSurviveReopen) {
  testing_support::TempHome home;
  const QString file = home.path() + QStringLiteral("/preferences.ini");
  {
    IniPreferencesStore store(file);
    store.setValue(QStringLiteral("config.tally_url"), QStringLiteral("http://localhost:9999"));
    store.setValue(QStringLiteral("gone"), 1);
    store.remove(QStringLiteral("gone"));
  }
  IniPreferencesStore again(file);
  EXPECT_EQ(again.text(QStringLiteral("config.tally_url")), QStringLiteral("http://localhost:9999"));
  EXPECT_FALSE(again.contains(QStringLiteral("gone")));
}

}  // namespace app_config_test
