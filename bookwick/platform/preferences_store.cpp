/*
 * Keeps settings behind one process-wide pointer: an installed store answers first, else an INI
 * store is built on first use. The INI store syncs its file after each change, while the memory
 * store keeps a map. Both report a missing key as nullopt, which text() passes on.
 */
#include "platform/preferences_store.h"

#include "core/paths.h"

#include <QSettings>
#include <atomic>

namespace {
std::atomic<PreferencesStore*> g_prefs{nullptr};
}

std::optional<QString> PreferencesStore::text(const QString& key) const {
  auto v = value(key);
  if (!v) return std::nullopt;
  if (v->typeId() == QMetaType::QString) return v->toString();
  // A list of one entry would convert to text too, so lists are excluded by type: the number 5
  // gives "5", a list holding "5" gives nullopt.
  if (v->canConvert<QString>() && v->typeId() != QMetaType::QStringList) return v->toString();
  return std::nullopt;
}

PreferencesStore& PreferencesStore::instance() {
  if (PreferencesStore* p = g_prefs.load()) return *p;
  static IniPreferencesStore store(paths::appSupportPath(QStringLiteral("preferences.ini")));
  return store;
}

void PreferencesStore::setInstance(PreferencesStore* store) { g_prefs.store(store); }

struct IniPreferencesStore::Impl {
  explicit Impl(const QString& path) : settings(path, QSettings::IniFormat) {}
  QSettings settings;
};

IniPreferencesStore::IniPreferencesStore(QString filePath) : d(std::make_unique<Impl>(filePath)) {}
IniPreferencesStore::~IniPreferencesStore() = default;

std::optional<QVariant> IniPreferencesStore::value(const QString& key) const {
  if (!d->settings.contains(key)) return std::nullopt;
  return d->settings.value(key);
}

void IniPreferencesStore::setValue(const QString& key, const QVariant& value) {
  d->settings.setValue(key, value);
  d->settings.sync();
}

void IniPreferencesStore::remove(const QString& key) {
  // QSettings also removes the keys below this one: removing "a" takes "a/b" with it.
  d->settings.remove(key);
  d->settings.sync();
}

QStringList IniPreferencesStore::keys() const { return d->settings.allKeys(); }
QString IniPreferencesStore::filePath() const { return d->settings.fileName(); }

std::optional<QVariant> MemoryPreferencesStore::value(const QString& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}
