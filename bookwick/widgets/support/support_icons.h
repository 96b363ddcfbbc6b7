#pragma once
// The support views' icons as outlines, for the views (QML singleton SupportIcons).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SupportIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  // The outline (SVG path data on a 24 x 24 box) of one of the support views' icons; "" for an unknown name.
  Q_INVOKABLE static QString icon(const QString& name);
};
