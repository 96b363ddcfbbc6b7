#pragma once
// The choices of the small views around a report chart: the value card's change pill and greys.
#include "models/report_value.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>


class ReportWidgets : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor grey READ grey NOTIFY changed)
  Q_PROPERTY(QColor cardSurface READ cardSurface NOTIFY changed)
  // The information button's stroked circle with an "i", in the grey.
  Q_PROPERTY(QString infoIcon READ infoIcon NOTIFY changed)
 public:
  explicit ReportWidgets(QObject* parent = nullptr);
  // The change pill: none without a change text; green when positive, else red, on the same at 12 %.
  Q_INVOKABLE static bool showsChange(const QString& change) { return !change.isEmpty(); }
  Q_INVOKABLE static QColor changeColour(bool positive);
  Q_INVOKABLE static QColor changeFill(bool positive);
  // The greys of the card's small texts for the recorded brightness, and the card's surface.
  static QColor grey();
  static QColor cardSurface();
  static QString infoIcon();

 Q_SIGNALS:
  void changed();
};
