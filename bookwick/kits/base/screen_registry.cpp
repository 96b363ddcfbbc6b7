#include "screen_registry.h"

#include "screen_ids_for_qml.h"

#include <QHash>

namespace {
struct Entry {
  std::optional<QUrl> view;
  QString title;
  ScreenRegistry::StateSetup setup;
  ScreenRegistry::DoorPtr door;
};
QHash<QString, Entry>& entries() {
  static QHash<QString, Entry> table;
  return table;
}
}  // namespace

void ScreenRegistry::registerScreen(const QString& id, const QUrl& view, const QString& title, StateSetup setup) {
  entries().insert(id, Entry{view, title, std::move(setup), {}});
  ScreenIdsForQml::noteRegistered(id);
}

void ScreenRegistry::registerPlaceholder(const QString& id, const QString& title) {
  entries().insert(id, Entry{std::nullopt, title, {}, {}});
  ScreenIdsForQml::noteRegistered(id);
}

void ScreenRegistry::registerDoor(const QString& id, const QString& title, DoorPtr door) {
  entries().insert(id, Entry{std::nullopt, title, {}, std::move(door)});
  ScreenIdsForQml::noteRegistered(id);
}

ScreenRegistry::DoorPtr ScreenRegistry::doorFor(const QString& id) {
  const auto it = entries().constFind(id);
  return it == entries().cend() ? nullptr : it->door;
}

std::optional<QUrl> ScreenRegistry::viewFor(const QString& id) {
  const auto it = entries().constFind(id);
  if (it == entries().cend()) return std::nullopt;
  return it->view;
}

bool ScreenRegistry::isKnown(const QString& id) { return entries().contains(id); }

QString ScreenRegistry::titleFor(const QString& id) {
  const auto it = entries().constFind(id);
  return it == entries().cend() || it->title.isEmpty() ? id : it->title;
}

ScreenRegistry::StateSetup ScreenRegistry::setupFor(const QString& id) {
  const auto it = entries().constFind(id);
  return it == entries().cend() ? StateSetup() : it->setup;
}

QUrl ScreenRegistry::notBuiltView() { return QUrl(QStringLiteral("qrc:/Velmora/NotBuiltScreen.qml")); }

QStringList ScreenRegistry::ids() {
  QStringList out = entries().keys();
  out.sort();
  return out;
}
