#pragma once
// The process-wide theme mode (system, light or dark), read from the preference "app_theme_mode".
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class ThemeModeNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
 public:
  enum class Mode { System, Light, Dark };
  Q_ENUM(Mode)
  static inline const QString kKey = QStringLiteral("app_theme_mode");

  static ThemeModeNotifier& instance();
  Mode mode() const { return mode_; }
  // "light" and "dark" exactly; anything else, or nothing, is system.
  static Mode fromStored(const QString& text);
  QCoro::Task<void> load();
  // Publishes a mode (no screen stores one).
  void publish(Mode mode);

 Q_SIGNALS:
  void modeChanged();

 private:
  Mode mode_ = Mode::System;
};
