#pragma once
// The process-wide font scale: one of the presets, stored as "app_font_scale". Every view reads it
// (through AppTypography), so a change re-lays the whole app.
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

struct FontScalePreset {
  QString label;
  double scale;
};

class FontScaleNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
 public:
  static inline const QString kKey = QStringLiteral("app_font_scale");
  // In this order: Small, Default, Large, Extra Large.
  static const QList<FontScalePreset>& presets();

  static FontScaleNotifier& instance();
  double scale() const { return scale_; }
  // The first preset within 0.01 of the stored value; 1.0 when none is.
  static double snap(double stored);
  QCoro::Task<void> load();
  // Publishes at once, then stores.
  QCoro::Task<void> setScale(double scale);

 Q_SIGNALS:
  void scaleChanged();

 private:
  void publish(double scale);
  double scale_ = 1.0;
};
