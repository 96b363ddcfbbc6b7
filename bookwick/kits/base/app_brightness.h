#pragma once
// The brightness the style sets read: one record for the whole app, light at launch, brought up to date
// by syncBrightness from the theme mode (and the system's scheme when the mode is system).
#include <QObject>

class AppBrightness : public QObject {
  Q_OBJECT
 public:
  enum class Brightness { Light, Dark };
  static AppBrightness& instance();
  Brightness value() const { return value_; }
  bool dark() const { return value_ == Brightness::Dark; }
  // Stores the brightness of the theme in effect now.
  void syncBrightness();
  // Stores a brightness directly (tests, and a view that knows its own theme).
  void set(Brightness b);
  // The system's scheme, judged from the application palette (Qt 6.4 has no colour-scheme hint).
  static Brightness systemBrightness();

 Q_SIGNALS:
  void changed();

 private:
  Brightness value_ = Brightness::Light;
};
