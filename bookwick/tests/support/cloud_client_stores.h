#pragma once
// What a test of a cloud client installs, each part while it lives: a fake clock, in-memory preferences, a
// fake cloud session (the test fills it in) and a temporary home.
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "services/api/cloud_session.h"
#include "tests/support/test_support.h"

struct CloudClientStores {
  FakeClock clock;
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  FakeCloudSession session;
  ScopedCloudSession scopedSession{session};
  testing_support::TempHome home;
};
