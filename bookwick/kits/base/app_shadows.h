#pragma once
// Card and pill shadows and borders: a card is lifted by a shadow on light and outlined on dark.
#include "kits/base/keyed_list_model.h"
#include "kits/base/border_style.h"
#include "kits/base/shadow_style.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppShadows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The layers under a card or an active pill, each with the roles shadowColor, offsetY and blur; a
  // Repeater draws one rectangle a layer. They follow the theme.
  Q_PROPERTY(KeyedListModelBase* card READ cardModel CONSTANT)
  Q_PROPERTY(BorderStyle cardBorder READ cardBorder NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* pillActive READ pillActiveModel CONSTANT)
 public:
  explicit AppShadows(QObject* parent = nullptr);

  // Empty lists on dark: no shadow at all, not a transparent one.
  static QList<ShadowStyle> card();
  static BorderStyle cardBorder();
  static QList<ShadowStyle> pillActive();

  KeyedListModelBase* cardModel() const { return card_; }
  KeyedListModelBase* pillActiveModel() const { return pillActive_; }

 Q_SIGNALS:
  void changed();

 private:
  void follow();
  KeyedListModel<ShadowStyle>* card_;
  KeyedListModel<ShadowStyle>* pillActive_;
};
