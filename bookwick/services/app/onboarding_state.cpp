/*
 * Reads and writes the set-up completion mark in the preferences, under a key built from the
 * normalized e-mail, or under the bare device key when no identity is known. Both public calls
 * resolve the identity first, so a read and a write for the same user meet at the same key.
 */
#include "services/app/onboarding_state.h"

#include "platform/preferences_store.h"
#include "utils/secure_storage.h"

namespace {
bool flag(const QString& key) {
  const auto v = PreferencesStore::instance().value(key);
  return v && v->toBool();
}
}  // namespace

QCoro::Task<QString> OnboardingState::identity(std::optional<QString> email) {
  if (!email) email = co_await SecureStorage::getUserEmail();
  co_return email ? SecureStorage::normalizeUserIdentifier(*email) : QString();
}

QCoro::Task<bool> OnboardingState::isComplete(std::optional<QString> email) {
  const QString id = co_await identity(std::move(email));
  PreferencesStore& prefs = PreferencesStore::instance();
  if (id.isEmpty()) co_return flag(kDeviceKey);
  if (flag(kUserKeyPrefix + id)) co_return true;
  if (flag(kDeviceKey)) {
    // The older device-wide mark belongs to the first identity that asks.
    prefs.setValue(kUserKeyPrefix + id, true);
    // Taken away after the copy, so a second identity on this device does not inherit the mark.
    prefs.remove(kDeviceKey);
    co_return true;
  }
  co_return false;
}

QCoro::Task<void> OnboardingState::markComplete(std::optional<QString> email) {
  const QString id = co_await identity(std::move(email));
  PreferencesStore::instance().setValue(id.isEmpty() ? kDeviceKey : kUserKeyPrefix + id, true);
}
