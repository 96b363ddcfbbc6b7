// The settings store: which keys survive sign-out, the token guard, defaults and self-repair of stored
// values, the company purge, and failures that must not pass silently.
#include "core/log.h"
#include "core/value_notifier.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <QSet>
#include <gtest/gtest.h>

namespace secure_storage_test {

using testing_support::run;

// A preferences store whose removals of some keys fail, as a locked or read-only store would.
class FlakyPreferencesStore final : public PreferencesStore {
 public:
  std::optional<QVariant> value(const QString& key) const override { return inner.value(key); }
  void setValue(const QString& key, const QVariant& value) override { inner.setValue(key, value); }
  // Throwing wins over ignoring when a key is in both sets. In both cases the key stays in the
  // inner store.
  void remove(const QString& key) override {
    if (throwOn.contains(key)) throw VelmoraError(QStringLiteral("store locked"));
    if (ignoreOn.contains(key)) return;
    inner.remove(key);
  }
  QStringList keys() const override { return inner.keys(); }
  // Reads and writes go straight through to this store, so a test sees what really remains after a
  // failed removal.
  MemoryPreferencesStore inner;
  // Keys whose removal throws, as a store that reports its failure.
  QSet<QString> throwOn;
  // Keys whose removal returns normally but does nothing, so the caller can only notice by looking
  // again.
  QSet<QString> ignoreOn;
};

// The stores are declared before the scoped objects built from them. Members are destroyed in
// reverse order, so the stores outlive those objects.
class SecureStorageTest : public ::testing::Test {
 protected:
  FlakyPreferencesStore prefs;
  MemorySecureStore secrets;
  ScopedPreferences scopedPrefs{prefs};
  ScopedSecureStore scopedSecrets{secrets};
  // The hook is static and can capture a test's local variables by reference, so it must be
  // cleared before the next test could call it.
  void TearDown() override { SecureStorage::setCompanyGuidHook({}); }
};

TEST_F(SecureStorageTest, SignOutRemovalKeepsExactlyTheDeviceKeys) {
  struct Row {
    const char* key;
    bool survives;
  };
  // The last rows are near misses. A suffix after onboarding_completed_ is kept, but
  // onboarding_completedX is not. The config. prefix alone does not save a key, as
  // config.captcha_api_key shows, and Device_id shows that case matters.
  const std::vector<Row> table = {
      {"device_id", true},
      {"auto_sync_enabled", true},
      {"auto_sync_interval_minutes", true},
      {"auto_sync_last_tick_at", true},
      {"background_run_enabled", true},
      {"tray_hint_shown", true},
      {"remembered_profile", true},
      {"last_user_profile", true},
      {"app_theme_mode", true},
      {"app_font_scale", true},
      {"velmora_connector_ga_client_id", true},
      {"velmora_firebase_test_fired", true},
      {"app_update_attempted_version", true},
      {"app_update_pending_version", true},
      {"app_update_pending_path", true},
      {"app_update_pending_sha256", true},
      {"app_update_notified_version", true},
      {"onboarding_completed", true},
      {"onboarding_completed_a@b.in", true},
      {"config.tally_url", true},
      {"config.extraction_mode", true},
      {"config.cloud_base_url", true},
      {"config.cognito_endpoint", true},
      {"config.cognito_pool_id", true},
      {"config.cognito_client_id", true},
      {"config.cognito_hosted_url", true},
      {"config.capture_dir", true},
      {"config.update_manifest_url", true},
      {"config.update_download_host", true},
      {"config.demo_viewer_email", true},
      {"config.support_whatsapp_number", true},
      {"config.support_email", true},
      {"config.website_url", true},
      {"onb_deck_opened_guids", true},
      {"demo_tour_seen_v1", true},
      {"user_data", false},
      {"selected_account_id", false},
      {"selected_company_guid", false},
      {"workspace_opened_at", false},
      {"company_type", false},
      {"company_type_guid-1", false},
      {"home_os_side_guid-1", false},
      {"federated_expires_at", false},
      {"demo_mode_opt_out", false},
      {"notifications_last_seen", false},
      {"sql_lab_ask_telemetry_queue_v1", false},
      {"onboarding_completedX", false},
      {"config.captcha_api_key", false},
      {"Device_id", false},
  };
  // Each key gets the same plain value, so only its name can decide whether it survives.
  for (const Row& r : table) prefs.setValue(QString::fromLatin1(r.key), QStringLiteral("v"));
  run(secrets.write(QStringLiteral("auth_token"), QStringLiteral("tok")));
  run(secrets.write(QStringLiteral("federated_refresh_token"), QStringLiteral("ref")));
  run(secrets.write(QStringLiteral("company_db_key_guid-1"), QStringLiteral("k")));
  // Goes through the real setter, not just the preference, so that the notifier holds a company
  // and its later reset to nothing is a real change.
  run(SecureStorage::saveCompanyGuid(QStringLiteral("guid-1")));
  // Read after the setup calls, so the comparison at the end measures the wipe alone.
  const std::int64_t epoch = SecureStorage::identityEpoch();

  // Returns the names of the preferences it removed. The two session secrets are deleted as well
  // but do not appear in this list.
  const QStringList removed = run(SecureStorage::wipeAccountValues());

  QStringList expectedRemoved;
  for (const Row& r : table) {
    // The store's final state and the isDeviceKey answer are checked against the same row, so the
    // rule and the removal cannot drift apart.
    EXPECT_EQ(prefs.contains(QString::fromLatin1(r.key)), r.survives) << r.key;
    EXPECT_EQ(SecureStorage::isDeviceKey(QString::fromLatin1(r.key)), r.survives) << r.key;
    if (!r.survives) expectedRemoved << QString::fromLatin1(r.key);
  }
  // The wipe reports names in sorted order, while the table is grouped by meaning. The sort is
  // case-sensitive, so Device_id comes first.
  expectedRemoved.sort();
  EXPECT_EQ(removed, expectedRemoved);
  EXPECT_FALSE(secrets.values().contains(QStringLiteral("auth_token")));
  EXPECT_FALSE(secrets.values().contains(QStringLiteral("federated_refresh_token")));
  // Database keys are not this store's to remove.
  EXPECT_TRUE(secrets.values().contains(QStringLiteral("company_db_key_guid-1")));
  EXPECT_EQ(SecureStorage::selectedCompanyGuidNotifier().value(), std::nullopt);
  // The wipe counts as an identity change, so a token requested under the earlier epoch can no
  // longer be saved.
  EXPECT_GT(SecureStorage::identityEpoch(), epoch);
}

TEST_F(SecureStorageTest, SignOutRemovalGoesOnPastFailuresAndNamesThem) {
  // The failing keys sit between a_key and d_key, so d_key goes only if the wipe carries on past
  // both failures. device_id must be in neither list, since it is meant to stay.
  for (const char* k : {"a_key", "b_key", "c_key", "d_key", "device_id"}) prefs.setValue(QString::fromLatin1(k), 1);
  run(secrets.write(QStringLiteral("auth_token"), QStringLiteral("tok")));
  // This key reports its failure by throwing.
  prefs.throwOn = {QStringLiteral("b_key")};
  prefs.ignoreOn = {QStringLiteral("c_key")};  // a removal that reports nothing yet keeps the key
  try {
    run(SecureStorage::wipeAccountValues());
    FAIL() << "a key survived silently";
  } catch (const SettingsRemovalError& e) {
    // c_key can be listed here only if the wipe looks at the store again after removing, because
    // its removal raised no error.
    EXPECT_EQ(e.notRemoved(), (QStringList{QStringLiteral("b_key"), QStringLiteral("c_key")}));
    EXPECT_EQ(e.removed(), (QStringList{QStringLiteral("a_key"), QStringLiteral("d_key")}));
    // The store's own error text has to reach the message shown to the user.
    EXPECT_TRUE(e.userMessage().contains(QStringLiteral("store locked"))) << e.what();
  }
  EXPECT_FALSE(prefs.contains(QStringLiteral("a_key")));
  EXPECT_FALSE(prefs.contains(QStringLiteral("d_key")));
  EXPECT_TRUE(prefs.contains(QStringLiteral("device_id")));
  // Failed preferences must not stop the session token from being deleted.
  EXPECT_FALSE(secrets.values().contains(QStringLiteral("auth_token")));

  // An unreachable credential store is reported too, after the preferences were removed.
  prefs.throwOn.clear();
  prefs.ignoreOn.clear();
  // From here the credential store fails while the preferences work again, the reverse of the
  // first half.
  secrets.setFailing(true);
  try {
    run(SecureStorage::wipeAccountValues());
    FAIL() << "the session secrets survived silently";
  } catch (const SettingsRemovalError& e) {
    // Both secrets are named although the first wipe already deleted one and the other was never
    // written in this test. With the store failing, their absence cannot be confirmed, so they
    // count as not removed.
    EXPECT_EQ(e.notRemoved(), (QStringList{QStringLiteral("auth_token"), QStringLiteral("federated_refresh_token")}));
    // The two keys left over from the first wipe go this time, so repeating a failed wipe finishes
    // the job.
    EXPECT_EQ(e.removed(), (QStringList{QStringLiteral("b_key"), QStringLiteral("c_key")}));
  }
}

TEST_F(SecureStorageTest, TokenFromBeforeAnIdentityChangeIsRefused) {
  // Stands for the moment a token request starts. The caller hands this number back when the token
  // arrives.
  const std::int64_t before = SecureStorage::identityEpoch();
  run(SecureStorage::clearSession());
  // The session was cleared in between, so the late token is refused with false rather than an
  // exception, and nothing is stored.
  EXPECT_FALSE(run(SecureStorage::saveTokenIfIdentityUnchanged(QStringLiteral("late"), before)));
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
  // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
  // and the list needs one common type.
  for (auto change : {+[] { return SecureStorage::saveUser(QStringLiteral("{}")); },
                      +[] { return SecureStorage::clearAll(); }, +[] { return SecureStorage::clearSession(); }}) {
    // Read again in each round, so a refusal proves that this particular change advanced the epoch
    // and not an earlier one.
    const std::int64_t epoch = SecureStorage::identityEpoch();
    run(change());
    EXPECT_FALSE(run(SecureStorage::saveTokenIfIdentityUnchanged(QStringLiteral("late"), epoch)));
  }
  // Taken after the last change, so nothing has moved since and the save goes through.
  const std::int64_t current = SecureStorage::identityEpoch();
  EXPECT_TRUE(run(SecureStorage::saveTokenIfIdentityUnchanged(QStringLiteral("fresh"), current)));
  EXPECT_EQ(run(SecureStorage::getToken()), QStringLiteral("fresh"));
  // The secret is in the credential store, never in the plain preferences.
  EXPECT_FALSE(prefs.contains(QStringLiteral("auth_token")));
  EXPECT_TRUE(run(SecureStorage::isLoggedIn()));
  // An empty token counts as no token: saving one leaves the user logged out.
  run(SecureStorage::saveToken(QString()));
  EXPECT_FALSE(run(SecureStorage::isLoggedIn()));
}

TEST_F(SecureStorageTest, SecretLeftInPreferencesByAnOlderVersionMoves) {
  // Puts the token where it no longer belongs, with the credential store still empty.
  prefs.setValue(QStringLiteral("auth_token"), QStringLiteral("old-token"));
  // Asking whether the user is logged in is enough to trigger the move. The token is found,
  // written to the credential store and removed from the preferences.
  EXPECT_TRUE(run(SecureStorage::isLoggedIn()));
  EXPECT_FALSE(prefs.contains(QStringLiteral("auth_token")));
  EXPECT_EQ(secrets.values().value(QStringLiteral("auth_token")), QStringLiteral("old-token"));
}

TEST_F(SecureStorageTest, AutoSyncIntervalIsClamped) {
  // The interval is held between 1 and 1440 minutes, a full day. A missing or unreadable value
  // gives the default of 10, but a readable one outside the range goes to the nearest limit, so 0
  // gives 1 and not 10. Numbers stored as text are accepted.
  const std::vector<std::pair<QVariant, int>> cases = {{QVariant(), 10},
                                                       {QVariant(0), 1},
                                                       {QVariant(5000), 1440},
                                                       {QVariant(-3), 1},
                                                       {QVariant(QStringLiteral("30")), 30},
                                                       {QVariant(QStringLiteral("abc")), 10}};
  for (const auto& [stored, expected] : cases) {
    // An invalid QVariant stands for a key that was never stored, so the key is removed instead of
    // being set to an empty value.
    if (stored.isValid())
      prefs.setValue(QStringLiteral("auto_sync_interval_minutes"), stored);
    else
      prefs.remove(QStringLiteral("auto_sync_interval_minutes"));
    EXPECT_EQ(run(SecureStorage::getAutoSyncIntervalMinutes()), expected) << stored.toString().toStdString();
  }
  // The limits apply on writing too. The 0 is stored as 1, which the next check reads straight
  // from the preferences, past the getter.
  run(SecureStorage::saveAutoSyncSettings(true, 0));
  EXPECT_EQ(prefs.value(QStringLiteral("auto_sync_interval_minutes"))->toInt(), 1);
  EXPECT_TRUE(run(SecureStorage::isAutoSyncEnabled()));
  // Running in the background reads as on and the tray hint as not yet shown, though the test sets
  // neither of them directly.
  EXPECT_TRUE(run(SecureStorage::isBackgroundRunEnabled()));
  EXPECT_FALSE(run(SecureStorage::isTrayHintShown()));
  // The 250 milliseconds and the UTC marker must both survive the text form, or the value read
  // back would differ from the one saved.
  const QDateTime tick(QDate(2026, 4, 1), QTime(6, 30, 5, 250), Qt::UTC);
  run(SecureStorage::setAutoSyncLastTickAt(tick));
  EXPECT_EQ(prefs.text(QStringLiteral("auto_sync_last_tick_at")), QStringLiteral("2026-04-01T06:30:05.250Z"));
  EXPECT_EQ(run(SecureStorage::getAutoSyncLastTickAt()), tick);
  // An empty string, a word and a month 13 read as no tick at all, not as an error or a wrong
  // time.
  for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00Z"}) {
    prefs.setValue(QStringLiteral("auto_sync_last_tick_at"), QString::fromLatin1(bad));
    EXPECT_EQ(run(SecureStorage::getAutoSyncLastTickAt()), std::nullopt) << bad;
  }
}

TEST_F(SecureStorageTest, StoredValuesReadSafely) {
  // A remembered profile of the wrong shape is removed with the last profile.
  for (const QString& bad :
       {QStringLiteral("[1,2]"), QStringLiteral("{\"name\":\"x\"}"), QStringLiteral("{not json")}) {
    // The three values are an array, an object without an email and text that is not JSON.
    prefs.setValue(QStringLiteral("remembered_profile"), bad);
    // This profile is well formed and set again in each round, so its disappearance can only come
    // from the bad one beside it.
    prefs.setValue(QStringLiteral("last_user_profile"), QStringLiteral("{\"email\":\"a@b.in\"}"));
    EXPECT_EQ(run(SecureStorage::getRememberedProfile()), std::nullopt);
    EXPECT_FALSE(prefs.contains(QStringLiteral("remembered_profile")));
    EXPECT_FALSE(prefs.contains(QStringLiteral("last_user_profile")));
  }
  // The email is trimmed and put in lower case before it is stored. The same call also fills the
  // last user profile, which is read back below.
  run(SecureStorage::saveRememberedProfile(QStringLiteral("  Ravi@Example.IN "), QStringLiteral("Ravi"),
                                           QStringLiteral("cognito")));
  const auto profile = run(SecureStorage::getRememberedProfile());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->value(QStringLiteral("email")).toString(), QStringLiteral("ravi@example.in"));
  // The key is present even though no avatar was passed, so readers can rely on it being there.
  EXPECT_TRUE(profile->contains(QStringLiteral("avatar_url")));
  EXPECT_EQ((*run(SecureStorage::getLastUserProfile()))[QStringLiteral("name")], QStringLiteral("Ravi"));

  // Text that is not JSON is kept exactly as given. Only the lookup of the email inside it comes
  // back empty.
  run(SecureStorage::saveUser(QStringLiteral("not json")));
  EXPECT_EQ(run(SecureStorage::getUser()), QStringLiteral("not json"));
  EXPECT_EQ(run(SecureStorage::getUserEmail()), std::nullopt);
  run(SecureStorage::saveUser(QStringLiteral("{\"email\":\" A@B.In\",\"username\":\"X\",\"n\":5}")));
  // Email and username are normalised, while the number stays a number and the keys keep their
  // order. Going through a QJsonObject would sort the keys and put n before username.
  EXPECT_EQ(run(SecureStorage::getUser()), QStringLiteral("{\"email\":\"a@b.in\",\"username\":\"x\",\"n\":5}"));
  EXPECT_EQ(run(SecureStorage::getUserEmail()), QStringLiteral("a@b.in"));

  // One bad entry must not cost the others: w2 is not a date and w3 is not text, so both are
  // dropped while w1 and w4 are kept.
  prefs.setValue(QStringLiteral("workspace_opened_at"),
                 QStringLiteral("{\"w1\":\"2026-04-01T10:00:00.000\",\"w2\":\"soon\",\"w3\":5,"
                                "\"w4\":\"2026-04-01T10:00:00.123456\"}"));
  const auto opened = run(SecureStorage::getWorkspaceOpenedAt());
  EXPECT_EQ(opened.keys(), (QStringList{QStringLiteral("w1"), QStringLiteral("w4")}));
  // QTime holds milliseconds, so .123456 is cut to 123.
  EXPECT_EQ(opened.value(QStringLiteral("w4")).time().msec(), 123);
  prefs.remove(QStringLiteral("workspace_opened_at"));
  prefs.setValue(QStringLiteral("workspace_opened_at"), QStringLiteral("{\"w1\":\"2026-04-01T10:00:00.000\"}"));
  // A blank id is ignored and adds no entry.
  run(SecureStorage::markWorkspaceOpened(QStringLiteral("   ")));
  EXPECT_EQ(run(SecureStorage::getWorkspaceOpenedAt()).size(), 1);
  // Marking one workspace adds it to the stored map and leaves the earlier entry in place.
  run(SecureStorage::markWorkspaceOpened(QStringLiteral("w9")));
  EXPECT_EQ(run(SecureStorage::getWorkspaceOpenedAt()).keys(),
            (QStringList{QStringLiteral("w1"), QStringLiteral("w9")}));
}

TEST_F(SecureStorageTest, CompanyChoices) {
  prefs.setValue(QStringLiteral("company_type"), QStringLiteral("trading"));
  EXPECT_EQ(run(SecureStorage::getCompanyType(QStringLiteral("g1"))), std::nullopt);
  EXPECT_EQ(run(SecureStorage::getCompanyType(std::nullopt)), QStringLiteral("trading"));
  // A blank type is not stored, neither for the company nor over the general value.
  run(SecureStorage::saveCompanyType(QStringLiteral("   "), QStringLiteral("g1")));
  EXPECT_EQ(prefs.keys(), QStringList{QStringLiteral("company_type")});
  // An empty guid means no company, so the trimmed type goes to the general key and no key ending
  // in a bare underscore appears.
  run(SecureStorage::saveCompanyType(QStringLiteral("  services "), QString()));
  EXPECT_EQ(prefs.keys(), QStringList{QStringLiteral("company_type")});
  EXPECT_EQ(run(SecureStorage::getCompanyType(std::nullopt)), QStringLiteral("services"));
  // An empty id is never saved. Before any id exists the getter gives an empty string, and
  // afterwards the empty call leaves dev-1 untouched.
  run(SecureStorage::setDeviceId(QString()));
  EXPECT_EQ(run(SecureStorage::getDeviceId()), QString(QLatin1String("")));
  run(SecureStorage::setDeviceId(QStringLiteral("dev-1")));
  run(SecureStorage::setDeviceId(QString()));
  EXPECT_EQ(run(SecureStorage::getDeviceId()), QStringLiteral("dev-1"));
}

TEST_F(SecureStorageTest, CompanyPurgeRemovesEveryKeyNamingTheGuid) {
  const QString guid = QStringLiteral("abc-123");
  run(SecureStorage::saveCompanyType(QStringLiteral("trading"), guid));
  run(SecureStorage::saveHomeOutstandingSide(guid, QStringLiteral("payable")));
  // Here the guid sits in the middle of the key, so matching only the start or the end of names
  // would miss it.
  prefs.setValue(QStringLiteral("deck_abc-123_seen"), true);
  prefs.setValue(QStringLiteral("company_type_other"), QStringLiteral("x"));
  run(SecureStorage::saveCompanyGuid(guid));
  // Started after the setup, so only lines logged by the purge are compared.
  vlog::Capture capture;
  run(SecureStorage::purgeCompanyScopedKeys(QStringLiteral("  abc-123 ")));
  // Keys are matched by name, not by value: selected_company_guid holds this very guid and still
  // stays. The general company_type remains as well, as does the key of another company.
  EXPECT_EQ(prefs.keys(), (QStringList{QStringLiteral("company_type"), QStringLiteral("company_type_other"),
                                       QStringLiteral("selected_company_guid")}));
  // The three are the company type, the outstanding side and the deck key. The guid is logged
  // without the spaces it was passed with.
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[PURGE] removed 3 stored keys for abc-123")});
  capture.clear();
  // A purge that finds nothing writes no log line.
  run(SecureStorage::purgeCompanyScopedKeys(QStringLiteral("nothing-matches")));
  EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(SecureStorageTest, CompanySelectionRunsTheHookFirstAndPublishes) {
  QStringList seen;
  // The hook records the new guid together with the selection still stored at that moment, which
  // shows whether it runs before the save.
  SecureStorage::setCompanyGuidHook([&](QString guid) -> QCoro::Task<void> {
    // The hook sees the selection as it was before.
    seen << guid + QLatin1Char('|') + run(SecureStorage::getSelectedCompanyGuid()).value_or(QStringLiteral("none"));
    co_return;
  });
  // Starts from no stored selection, so the first hook call must see none.
  prefs.remove(QStringLiteral("selected_company_guid"));
  // A baseline is taken because the revision is shared by the whole run and need not start at
  // zero.
  const qint64 revision = SecureStorage::sessionRevisionNotifier().value();
  int changes = 0;
  const QMetaObject::Connection counting =
      QObject::connect(&SecureStorage::selectedCompanyGuidNotifier(), &TextNotifier::changed, [&] { ++changes; });
  run(SecureStorage::saveCompanyGuid(QStringLiteral("g-1")));
  // Saves the same guid again on purpose, to separate what happens on each save from what happens
  // on a change.
  run(SecureStorage::saveCompanyGuid(QStringLiteral("g-1")));
  // The hook runs on both saves, the second time with g-1 already selected.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("g-1|none"), QStringLiteral("g-1|g-1")}));
  EXPECT_EQ(SecureStorage::selectedCompanyGuidNotifier().value(), QStringLiteral("g-1"));
  // The notifier signals only when the value differs, so two saves give one signal and the session
  // revision rises by one.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(SecureStorage::sessionRevisionNotifier().value(), revision + 1);
  // Clearing the selected account also clears the company, and the notifier reflects it.
  run(SecureStorage::clearSelectedAccount());
  EXPECT_EQ(SecureStorage::selectedCompanyGuidNotifier().value(), std::nullopt);
  // Only this test's own connection: the session revision follows the same signal for the whole run.
  QObject::disconnect(counting);
}

}  // namespace secure_storage_test
