#include "screen_ids_for_qml.h"

#include "screen_registry.h"

#include <QSet>

namespace {
QSet<ScreenIdsForQml*>& live() {
  static QSet<ScreenIdsForQml*> maps;
  return maps;
}
}  // namespace

ScreenIdsForQml::ScreenIdsForQml(QObject* parent) : QQmlPropertyMap(this, parent) {
  // All at once: a key inserted alone rebuilds the map's meta-object, which over every id made each engine's
  // first use of the singleton cost tens of milliseconds.
  QVariantHash all;
  for (const QString& id : ScreenRegistry::ids()) all.insert(id, id);
  insert(all);
  live().insert(this);
}

ScreenIdsForQml::~ScreenIdsForQml() { live().remove(this); }

void ScreenIdsForQml::noteRegistered(const QString& id) {
  for (ScreenIdsForQml* map : std::as_const(live()))
    if (!map->contains(id)) map->insert(id, id);
}

// Read-only from QML: a write keeps the id.
QVariant ScreenIdsForQml::updateValue(const QString& key, const QVariant&) { return value(key); }
