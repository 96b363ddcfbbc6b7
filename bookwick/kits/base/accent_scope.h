#pragma once
// A colour scope for the kits' buttons and progress rings: an item that sets `AccentScope.accent` gives
// its accent to every kit button and ring below it, however deep and whatever builds them later (a
// Loader, a Repeater, a popup declared inside it). Items outside any scope read `scoped` false and keep
// their kit's own colour, so nothing else changes.
#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class AccentScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  // Set on the scope's item (the accent, and the ink on it); read back there as what it set.
  Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)
  Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY changed)
  // What the item below reads: the nearest scope's colours (its own when it set them).
  Q_PROPERTY(bool scoped READ scoped NOTIFY changed)
  Q_PROPERTY(QColor color READ color NOTIFY changed)
  Q_PROPERTY(QColor inkColor READ inkColor NOTIFY changed)
 public:
  explicit AccentScopeAttached(QObject* owner);
  ~AccentScopeAttached() override;

  QColor accent() const { return own_ ? ownAccent_ : color_; }
  void setAccent(const QColor& c);
  QColor ink() const { return own_ ? ownInk_ : inkColor_; }
  void setInk(const QColor& c);
  bool scoped() const { return own_ || found_; }
  QColor color() const { return own_ ? ownAccent_ : color_; }
  QColor inkColor() const { return own_ ? ownInk_ : inkColor_; }

  // Looks up the nearest scope again (a parent changed somewhere above).
  void resolve();

 Q_SIGNALS:
  void changed();

 private:
  void watchChain(const QList<QObject*>& chain);
  void tellBelow();

  QObject* owner_ = nullptr;
  bool own_ = false;
  QColor ownAccent_;
  QColor ownInk_ = QColor(Qt::white);
  bool found_ = false;
  QColor color_;
  QColor inkColor_ = QColor(Qt::white);
  QList<QMetaObject::Connection> watches_;
};

class AccentScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AccentScope is used as an attached property")
  QML_ATTACHED(AccentScopeAttached)
 public:
  static AccentScopeAttached* qmlAttachedProperties(QObject* owner) { return new AccentScopeAttached(owner); }
  // The next item up from `item` as a scope sees it: a popup's content goes to where the popup was declared.
  static QObject* scopeParent(QObject* item);
};
