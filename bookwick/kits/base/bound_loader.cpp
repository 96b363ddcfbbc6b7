#include "bound_loader.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>
#include <private/qqmlcontextdata_p.h>

BoundLoader::BoundLoader(QQuickItem* parent) : QQuickItem(parent) {}

BoundLoader::~BoundLoader() { clear(); }

void BoundLoader::setSourceComponent(QQmlComponent* component) {
  if (component_ == component) return;
  component_ = component;
  if (isComponentComplete()) load();
  emit sourceComponentChanged();
}

void BoundLoader::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (isComponentComplete()) {
    if (active_) {
      load();
    } else {
      clear();
      emit itemChanged();
    }
  }
  emit activeChanged();
}

void BoundLoader::componentComplete() {
  QQuickItem::componentComplete();
  if (active_ && component_) load();
}

void BoundLoader::clear() {
  // The item's reads stop now, as a Loader's do: it waits to be deleted, and what it reads may be gone already.
  // Its context is its own (made for it under the one it was declared in), never the page's.
  if (object_) {
    QQmlContext* own = qmlContext(object_);
    const QQmlContext* declared = component_ ? component_->creationContext() : nullptr;
    if (own && own != declared && own != qmlContext(this)) QQmlContextData::get(own)->clearContextRecursively();
  }
  if (item_) {
    item_->disconnect(this);
    // As a Loader does: out of the scene now, deleted later (the item may be running the handler that changed us).
    item_->setParentItem(nullptr);
    item_->setVisible(false);
    item_ = nullptr;
  }
  if (object_) {
    object_->deleteLater();
    object_ = nullptr;
  }
}

void BoundLoader::load() {
  const bool had = object_;
  clear();
  if (!active_ || !component_) {
    if (had) emit itemChanged();
    return;
  }
  QQmlContext* context = component_->creationContext();
  if (!context) context = qmlContext(this);
  QObject* object = component_->beginCreate(context);
  if (!object) {
    qmlWarning(this) << component_->errorString();
    if (had) emit itemChanged();
    return;
  }
  object_ = object;
  item_ = qobject_cast<QQuickItem*>(object);
  if (item_) {
    // The item takes the loader's size before its bindings run, so nothing laid out on it moves twice.
    if (widthValid()) item_->setWidth(width());
    if (heightValid()) item_->setHeight(height());
    item_->setParentItem(this);
  }
  object->setParent(this);
  component_->completeCreate();
  if (item_) {
    followItem();
    updateSize(true);
  }
  emit itemChanged();
  emit loaded();
}

void BoundLoader::followItem() {
  const auto refit = [this] { updateSize(false); };
  connect(item_, &QQuickItem::widthChanged, this, refit);
  connect(item_, &QQuickItem::heightChanged, this, refit);
  connect(item_, &QQuickItem::implicitWidthChanged, this, refit);
  connect(item_, &QQuickItem::implicitHeightChanged, this, refit);
}

void BoundLoader::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  if (newGeometry != oldGeometry) updateSize(true);
  QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void BoundLoader::updateSize(bool loaderMoved) {
  if (!item_) return;
  const bool setWidth = loaderMoved && widthValid();
  const bool setHeight = loaderMoved && heightValid();
  if (setWidth && setHeight)
    item_->setSize(size());
  else if (setWidth)
    item_->setWidth(width());
  else if (setHeight)
    item_->setHeight(height());
  // The item may change again while the loader takes its size (its width given back to it, its height
  // following that width): the loader takes the item's size once more, so it never keeps the size between.
  if (updatingSize_) {
    sizeAgain_ = true;
    return;
  }
  updatingSize_ = true;
  for (int pass = 0; pass < 4; ++pass) {
    sizeAgain_ = false;
    setImplicitSize(widthValid() ? item_->implicitWidth() : item_->width(),
                    heightValid() ? item_->implicitHeight() : item_->height());
    if (!sizeAgain_) break;
  }
  updatingSize_ = false;
}
