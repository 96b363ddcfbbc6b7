/*
 * Keeps two name-keyed tables in function-local statics, built on first use; registering fills
 * them, and a lookup returns the shared pointer held under the name.
 */
#include "kits/workspace/workspace_picker_callbacks.h"

#include <QHash>

namespace WorkspacePickerCallbacks {
namespace {

QHash<QString, OnSelected>& selectedCallbacks() {
  static QHash<QString, OnSelected> named;
  return named;
}

QHash<QString, OnSignOut>& signOutCallbacks() {
  static QHash<QString, OnSignOut> named;
  return named;
}

}  // namespace

// A second registration under the same name replaces the first.
void registerOnSelected(const QString& name, OnSelected f) { selectedCallbacks().insert(name, std::move(f)); }
void registerOnSignOut(const QString& name, OnSignOut f) { signOutCallbacks().insert(name, std::move(f)); }
OnSelected onSelected(const QString& name) { return selectedCallbacks().value(name); }
OnSignOut onSignOut(const QString& name) { return signOutCallbacks().value(name); }

}  // namespace WorkspacePickerCallbacks
