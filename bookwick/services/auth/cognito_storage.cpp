#include "services/auth/cognito_storage.h"

#include "platform/preferences_store.h"
#include "platform/secure_store.h"

QCoro::Task<std::optional<QString>> CognitoStorage::getItem(QString key) {
  auto stored = co_await SecureStore::instance().read(key);
  if (stored) co_return stored;
  PreferencesStore& prefs = PreferencesStore::instance();
  const auto old = prefs.text(key);
  if (!old) co_return std::nullopt;
  const QString value = *old;
  co_await SecureStore::instance().write(key, value);
  prefs.remove(key);
  co_return value;
}

QCoro::Task<void> CognitoStorage::setItem(QString key, QString value) {
  co_await SecureStore::instance().write(key, value);
}

QCoro::Task<void> CognitoStorage::removeItem(QString key) {
  co_await SecureStore::instance().remove(key);
  PreferencesStore::instance().remove(key);
}
