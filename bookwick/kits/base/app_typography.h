#pragma once
// The shared text styles, for the brightness in use and with the app's font scale applied.
#include "kits/base/text_style.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppTypography : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double scale READ scale NOTIFY changed)
  Q_PROPERTY(QString family READ family CONSTANT)
  Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
  Q_PROPERTY(TextStyle pageTitle READ pageTitle NOTIFY changed)
  Q_PROPERTY(TextStyle cardTitle READ cardTitle NOTIFY changed)
  Q_PROPERTY(TextStyle companyName READ companyName NOTIFY changed)
  Q_PROPERTY(TextStyle itemTitle READ itemTitle NOTIFY changed)
  Q_PROPERTY(TextStyle itemSubtitle READ itemSubtitle NOTIFY changed)
  Q_PROPERTY(TextStyle cardLabel READ cardLabel NOTIFY changed)
  Q_PROPERTY(TextStyle cardValue READ cardValue NOTIFY changed)
  Q_PROPERTY(TextStyle cardUnit READ cardUnit NOTIFY changed)
  Q_PROPERTY(TextStyle pillInactive READ pillInactive NOTIFY changed)
  Q_PROPERTY(TextStyle chartSectionTitle READ chartSectionTitle NOTIFY changed)
  Q_PROPERTY(TextStyle chartLegendLabel READ chartLegendLabel NOTIFY changed)
  Q_PROPERTY(TextStyle chartLegendValue READ chartLegendValue NOTIFY changed)
  Q_PROPERTY(TextStyle chartAxisLabel READ chartAxisLabel NOTIFY changed)
  Q_PROPERTY(TextStyle body READ body NOTIFY changed)
 public:
  explicit AppTypography(QObject* parent = nullptr);

  static double scale();
  static QString family() { return QStringLiteral("Inter"); }
  static QString monoFamily() { return QStringLiteral("JetBrains Mono"); }

  static TextStyle pageTitle();
  static TextStyle cardTitle();
  static TextStyle companyName();
  static TextStyle itemTitle() { return companyName(); }
  static TextStyle itemSubtitle();
  static TextStyle cardLabel();
  static TextStyle cardValue();
  static TextStyle cardUnit();
  static TextStyle pillInactive();
  static TextStyle chartSectionTitle();
  static TextStyle chartLegendLabel();
  static TextStyle chartLegendValue();
  static TextStyle chartAxisLabel();
  // Running text (notices, paragraphs): 14, normal, primary.
  static TextStyle body();

  // A style of the given size (before scaling), weight, spacing and colour.
  static TextStyle make(double size, int weight, double letterSpacing, const QColor& color, bool tabular = false);

 Q_SIGNALS:
  void changed();
};
