#pragma once
// The home dashboard's pieces that other views share. DashSideBySide marks cards laid out side by side:
// such a card takes no side margin of its own, the pair's container gives it.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

class DashSideBySideAttached;

// Wrap cards laid out side by side in it; a card reads `DashSideBySide.margin` for its left and right margin.
class DashSideBySide : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(DashSideBySideAttached)
 public:
  static constexpr double kMargin = 20;

  explicit DashSideBySide(QQuickItem* parent = nullptr);
  // 0 when `context` lies inside a DashSideBySide (below one, at any depth), else 20.
  static double marginOf(const QQuickItem* context);
  static DashSideBySideAttached* qmlAttachedProperties(QObject* object);
};

// `DashSideBySide.margin` on any item: marginOf the item, kept up to date as it or an ancestor moves.
class DashSideBySideAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(double margin READ margin NOTIFY marginChanged)
 public:
  explicit DashSideBySideAttached(QObject* attachee);
  double margin() const { return margin_; }

 Q_SIGNALS:
  void marginChanged();

 private:
  void follow();

  QPointer<QQuickItem> item_;
  std::vector<QMetaObject::Connection> watched_;
  double margin_ = DashSideBySide::kMargin;
};
