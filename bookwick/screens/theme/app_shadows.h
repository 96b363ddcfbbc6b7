#pragma once
// Card and pill shadows and borders: a card is lifted by a shadow on light and outlined on dark.
#include "screens/theme/border_style.h"
#include "screens/theme/shadow_style.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppShadows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList card READ cardList NOTIFY changed)
  Q_PROPERTY(BorderStyle cardBorder READ cardBorder NOTIFY changed)
  Q_PROPERTY(QVariantList pillActive READ pillActiveList NOTIFY changed)
 public:
  explicit AppShadows(QObject* parent = nullptr);

  // Empty lists on dark: no shadow at all, not a transparent one.
  static QList<ShadowStyle> card();
  static BorderStyle cardBorder();
  static QList<ShadowStyle> pillActive();

  QVariantList cardList() const;
  QVariantList pillActiveList() const;

 Q_SIGNALS:
  void changed();
};
