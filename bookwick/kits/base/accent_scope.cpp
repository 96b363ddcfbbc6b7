#include "accent_scope.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace {

constexpr int kMaxDepth = 256;  // item trees are shallow; a cycle or a runaway chain stops here

AccentScopeAttached* attachedOf(QObject* o) {
  return qobject_cast<AccentScopeAttached*>(qmlAttachedPropertiesObject<AccentScope>(o, false));
}

}  // namespace

QObject* AccentScope::scopeParent(QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    // A popup (QQuickPopup, not an item): up to the item it was declared in.
    QObject* p = object ? object->parent() : nullptr;
    return p;
  }
  // A popup's own item sits in the window's overlay; its QObject parent is the popup.
  if (QObject* p = item->parent(); p && p->inherits("QQuickPopup")) return p;
  if (QQuickItem* up = item->parentItem()) return up;
  return item->parent();
}

AccentScopeAttached::AccentScopeAttached(QObject* owner) : QObject(owner), owner_(owner) {
  if (auto* item = qobject_cast<QQuickItem*>(owner)) {
    connect(item, &QQuickItem::parentChanged, this, &AccentScopeAttached::resolve);
  }
  resolve();
}

AccentScopeAttached::~AccentScopeAttached() {
  for (const auto& c : watches_) disconnect(c);
}

void AccentScopeAttached::setAccent(const QColor& c) {
  if (own_ && ownAccent_ == c) return;
  own_ = true;
  ownAccent_ = c;
  emit changed();
  tellBelow();
}

void AccentScopeAttached::setInk(const QColor& c) {
  if (ownInk_ == c) return;
  ownInk_ = c;
  if (own_) {
    emit changed();
    tellBelow();
  }
}

void AccentScopeAttached::resolve() {
  QList<QObject*> chain;
  bool found = false;
  QColor color;
  QColor on(Qt::white);
  QObject* up = AccentScope::scopeParent(owner_);
  for (int depth = 0; up && depth < kMaxDepth; ++depth, up = AccentScope::scopeParent(up)) {
    chain.append(up);
    if (auto* a = attachedOf(up); a && a->own_) {
      found = true;
      color = a->ownAccent_;
      on = a->ownInk_;
      break;
    }
  }
  watchChain(chain);
  if (found == found_ && color == color_ && on == inkColor_) return;
  found_ = found;
  color_ = color;
  inkColor_ = on;
  if (!own_) {
    emit changed();
    tellBelow();
  }
}

void AccentScopeAttached::watchChain(const QList<QObject*>& chain) {
  for (const auto& c : watches_) disconnect(c);
  watches_.clear();
  // Any ancestor moving (a Loader's item placed, a delegate parented) may bring a scope in or out.
  for (QObject* o : chain) {
    if (auto* item = qobject_cast<QQuickItem*>(o)) {
      watches_.append(connect(item, &QQuickItem::parentChanged, this, &AccentScopeAttached::resolve));
    }
  }
}

void AccentScopeAttached::tellBelow() {
  // Only items that already read the scope have an attached object; walk the tree without recursion.
  auto* root = qobject_cast<QQuickItem*>(owner_);
  if (!root) return;
  QList<QObject*> stack;
  for (QQuickItem* child : root->childItems()) stack.append(child);
  for (QObject* child : root->children()) {
    if (child->inherits("QQuickPopup")) stack.append(child);
  }
  while (!stack.isEmpty()) {
    QObject* o = stack.takeLast();
    if (auto* a = attachedOf(o); a && a != this) {
      // A nested scope keeps its own colours; an item that reads the scope passes a change on below itself
      // (and with no change, nothing below it changes either).
      if (!a->own_) a->resolve();
      continue;
    }
    if (auto* item = qobject_cast<QQuickItem*>(o)) {
      for (QQuickItem* child : item->childItems()) stack.append(child);
      for (QObject* child : item->children()) {
        if (child->inherits("QQuickPopup")) stack.append(child);
      }
    } else if (o->inherits("QQuickPopup")) {
      if (auto* pi = o->findChild<QQuickItem*>(QString(), Qt::FindDirectChildrenOnly)) stack.append(pi);
    }
  }
}
