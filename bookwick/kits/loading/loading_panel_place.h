#pragma once
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Where the panel is drawn: whether its page is the navigator's top page. A panel in no page counts as on
// top. The view makes one over itself; a test may give its own.
class LoadingPanelPlace : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
 public:
  using QObject::QObject;
  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  virtual bool onTop() const;

 Q_SIGNALS:
  void itemChanged();

 private:
  QPointer<QQuickItem> item_;
};

