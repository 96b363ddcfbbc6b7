/*
 * Keeps the workspace choice as separate texts in the preferences store, and the opening times as
 * one JSON object from workspace id to UTC time. The methods are coroutines to fit the interface
 * but never wait, so each finishes its store calls in one go.
 */
#include "services/account_storage.h"

#include "core/clock.h"
#include "core/json.h"
#include "platform/preferences_store.h"

QCoro::Task<std::optional<QString>> PreferencesAccountStorage::getSelectedAccountId() {
  co_return PreferencesStore::instance().text(kSelectedId);
}

QCoro::Task<std::optional<QString>> PreferencesAccountStorage::getSelectedAccountData() {
  co_return PreferencesStore::instance().text(kSelectedData);
}

QCoro::Task<void> PreferencesAccountStorage::saveSelectedAccount(QString accountId, QString membershipJson) {
  // Id and membership are two separate writes, so change them together here to keep them
  // describing the same workspace.
  PreferencesStore::instance().setValue(kSelectedId, accountId);
  PreferencesStore::instance().setValue(kSelectedData, membershipJson);
  co_return;
}

QCoro::Task<void> PreferencesAccountStorage::clearSelectedAccount() {
  // The opening times are left in place, so they outlast a cleared selection.
  for (const QString& k : {kSelectedId, kSelectedData, kCompanyGuid}) PreferencesStore::instance().remove(k);
  co_return;
}

QCoro::Task<void> PreferencesAccountStorage::saveCompanyGuid(QString guid) {
  PreferencesStore::instance().setValue(kCompanyGuid, guid);
  co_return;
}

QCoro::Task<void> PreferencesAccountStorage::markWorkspaceOpened(QString accountId) {
  // Trimming serves only this blank test; the id is stored as given.
  if (accountId.trimmed().isEmpty()) co_return;
  Json map = Json::object();
  if (const auto text = PreferencesStore::instance().text(kOpenedAt); text && !text->isEmpty()) {
    try {
      const Json doc = json::parse(text->toUtf8());
      // Valid JSON that is not an object, such as a list, also leaves the map empty, since the
      // keyed write below needs an object.
      if (doc.is_object()) map = doc;
    } catch (const std::exception&) {
      // An unreadable record starts afresh.
    }
  }
  // Replaces this workspace's earlier time and keeps the others. The format must stay the one
  // getWorkspaceOpenedAt parses, or the entry is dropped on reading.
  map[json::toStd(accountId)] = json::toStd(Clock::instance().nowUtc().toString(Qt::ISODateWithMs));
  PreferencesStore::instance().setValue(kOpenedAt, QString::fromUtf8(json::dump(map)));
}

QMap<QString, QDateTime> PreferencesAccountStorage::getWorkspaceOpenedAt() {
  QMap<QString, QDateTime> out;
  const auto text = PreferencesStore::instance().text(kOpenedAt);
  if (!text || text->isEmpty()) return out;
  try {
    const Json doc = json::parse(text->toUtf8());
    if (!doc.is_object()) return out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      // One bad entry is skipped by itself; text that does not parse at all gives an empty map.
      if (!it.value().is_string()) continue;
      const QDateTime t = QDateTime::fromString(json::textForm(it.value()), Qt::ISODateWithMs);
      if (t.isValid()) out.insert(json::toQString(it.key()), t);
    }
  } catch (const std::exception&) {
  }
  return out;
}
