#include "screen_ids.h"

#include "screen_registry.h"

namespace {
QStringList& declared() {
  static QStringList ids;
  return ids;
}
}  // namespace

void ScreenIds::declare(std::initializer_list<ScreenIdDeclaration> ids) {
  for (const ScreenIdDeclaration& d : ids) {
    if (!declared().contains(d.id)) declared().append(d.id);
    if (!ScreenRegistry::isKnown(d.id)) ScreenRegistry::registerPlaceholder(d.id, QString::fromLatin1(d.title));
  }
}

QStringList ScreenIds::all() { return declared(); }
