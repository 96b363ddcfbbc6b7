#pragma once
// The home money block's rules for its QML views (home_money_kit.h holds them as plain functions).
#include "kits/base/followed_rows.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class HomeMoney : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit HomeMoney(QObject* parent = nullptr);
  Q_INVOKABLE static QString wrappable(const QString& text);
  Q_INVOKABLE static QString unwrapped(const QString& text);
  Q_INVOKABLE static QColor badgeColour(bool positive);
  Q_INVOKABLE static QString outstandingKey(const QString& companyGuid);
  // typeId: a text, or null/undefined while the company's type is not known.
  Q_INVOKABLE static QString topSellersKey(const QString& companyGuid, int generation, const QVariant& typeId);
  Q_INVOKABLE static QStringList order();
  // The money block's own icons: chevronDown, refresh, people.
  Q_INVOKABLE static QString icon(const QString& name, const QColor& colour);
  // The pay tile's wallet: the amber wallet with its stroke turned red.
  Q_INVOKABLE static QString walletRed();
  Q_INVOKABLE static QString periodPillName(const QString& label);
};

// The age bar over its bands (a list model of HomeAgeBand): each segment's weight in the bands' order and
// their sum; no weights draw the empty bar.
class HomeAgeBarState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* bands READ bands WRITE setBands NOTIFY changed)
  Q_PROPERTY(QList<int> weights READ weights NOTIFY changed)
  Q_PROPERTY(int total READ total NOTIFY changed)
 public:
  using QObject::QObject;
  KeyedListModelBase* bands() const { return bands_.model(); }
  void setBands(KeyedListModelBase* bands);
  QList<int> weights() const { return weights_; }
  int total() const;

 Q_SIGNALS:
  void changed();

 private:
  FollowedRows bands_;
  QList<int> weights_;
};
