/*
 * Gives a loader its part's component: the loader walks up its QML contexts to the nearest part,
 * takes the component and follows later changes.
 */
#include "view_part.h"

#include <QQmlContext>
#include <QQmlInfo>

void ViewPartBase::setSourceComponent(QQmlComponent* component) {
  if (component_ == component) return;
  component_ = component;
  emit sourceComponentChanged();
}

void ViewPartLoader::classBegin() {
  BoundLoader::classBegin();
  for (QQmlContext* c = qmlContext(this); c && !part_; c = c->parentContext())
    part_ = qobject_cast<ViewPartBase*>(c->contextObject());
  if (!part_) {
    qmlWarning(this) << "a ViewPartLoader is made only by a ViewPart's component";
    return;
  }
  setSourceComponent(part_->sourceComponent());
  // The loader is the connection's context, so the handler goes when the loader does.
  connect(part_, &ViewPartBase::sourceComponentChanged, this, [this] { setSourceComponent(part_->sourceComponent()); });
}
