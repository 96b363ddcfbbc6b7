#pragma once
// A private app-support folder with preferences and secrets in memory, and an app database of its own in it.
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "tests/support/test_support.h"

#include <QString>

struct PrivateAppDatabase {
  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  DatabaseHelper helper{DatabaseHelper::Options{home.path(), QString()}};
};
