#pragma once
// The SQL lab's fixed look for its views: its colours and its text styles by name. The lab draws light
// whatever the app theme.
#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SqlLabLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor grey READ grey CONSTANT)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor line READ line CONSTANT)
  Q_PROPERTY(QColor chosenFill READ chosenFill CONSTANT)
  Q_PROPERTY(QColor chosenLine READ chosenLine CONSTANT)
  Q_PROPERTY(QColor card READ card CONSTANT)
  Q_PROPERTY(QColor page READ page CONSTANT)
  Q_PROPERTY(QColor stock READ stock CONSTANT)
  Q_PROPERTY(QColor badgeFill READ badgeFill CONSTANT)

 public:
  using QObject::QObject;
  static QColor ink();
  static QColor grey();
  static QColor accent();
  static QColor line();
  static QColor chosenFill();
  static QColor chosenLine();
  static QColor card();
  static QColor page();
  // The marker colour of the lab's stock family.
  static QColor stock();
  static QColor badgeFill();

  // A text style ("title", "label", "labelStrong", "rowName", "caption", "kicker", "badge", "stockHeading",
  // "stockPrimary", "stockSupporting", "detail", "chip", "chipMuted", "chipChosen"): size, weight, color,
  // lineHeight, letterSpacing.
  Q_INVOKABLE static QVariantMap style(const QString& name);
};
