#pragma once
// The two halves of the kit's ViewPart (ViewPart.qml). A ListView on this Qt makes its header and footer in a
// context of its own, which a component bound to its file refuses; so the view makes the part's own (unbound)
// component, a ViewPartLoader, and the loader makes the bound one in the context it was declared in.
#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqmlregistration.h>

#include "bound_loader.h"

// What a view part holds: the bound component its loaders make.
class ViewPartBase : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQmlComponent* sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY sourceComponentChanged)

 public:
  explicit ViewPartBase(QObject* parent = nullptr) : QObject(parent) {}

  QQmlComponent* sourceComponent() const { return component_; }
  void setSourceComponent(QQmlComponent* component);

 signals:
  void sourceComponentChanged();

 private:
  QPointer<QQmlComponent> component_;
};

// The item a part's component makes. It is made by the view, which can hand it nothing, so it takes its part on
// creation from where it was declared: the nearest enclosing context whose object is a part (ViewPart.qml's
// own). From then on it makes the part's source component and follows it.
class ViewPartLoader : public BoundLoader {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ViewPartBase* part READ part CONSTANT)

 public:
  explicit ViewPartLoader(QQuickItem* parent = nullptr) : BoundLoader(parent) {}

  ViewPartBase* part() const { return part_; }

 protected:
  void classBegin() override;

 private:
  QPointer<ViewPartBase> part_;
};
