#pragma once
// A Loader for components bound to the file they are written in (`pragma ComponentBehavior: Bound`). Qt 6.4's
// Loader makes its item in a context of its own, which a bound component refuses ("Cannot instantiate bound
// component outside its creation context"); this one makes the item in the component's own context. Otherwise it
// is a Loader as the screens use one: sourceComponent, active, item, loaded(), and the Loader's sizing (the item
// takes the loader's explicit width or height; a loader without one takes the item's).
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class BoundLoader : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQmlComponent* sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY sourceComponentChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  // The item made, when the component makes an Item (an object of another type is made and held, not shown here).
  Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)

 public:
  explicit BoundLoader(QQuickItem* parent = nullptr);
  ~BoundLoader() override;

  QQmlComponent* sourceComponent() const { return component_; }
  void setSourceComponent(QQmlComponent* component);
  bool active() const { return active_; }
  void setActive(bool active);
  QQuickItem* item() const { return item_; }

 signals:
  void sourceComponentChanged();
  void activeChanged();
  void itemChanged();
  void loaded();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void load();
  void clear();
  void followItem();
  void updateSize(bool loaderMoved);

  QPointer<QQmlComponent> component_;
  QPointer<QObject> object_;
  QPointer<QQuickItem> item_;
  bool active_ = true;
  bool updatingSize_ = false;
  bool sizeAgain_ = false;
};

// A BoundLoader that is a focus scope, as a Loader is: the item's own `focus` takes the keys only while the loader
// has the focus, so an item made while the loader is out of focus leaves the keys where they are.
class BoundFocusLoader : public BoundLoader {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit BoundFocusLoader(QQuickItem* parent = nullptr) : BoundLoader(parent) { setFlag(ItemIsFocusScope); }
};
