#pragma once
// The app's theme for views: fonts, button styles and the page background for the brightness in use,
// with the mode and font scale that start-up loads. Views call syncBrightness before they read styles.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The theme values for one brightness.
struct ThemeData {
  bool dark = false;
  QString fontFamily;
  QColor seed;
  QColor primary;
  QColor scaffoldBackground;
  QColor filledButtonBackground;
  QColor filledButtonText;
  double filledButtonRadius = 0;
  double filledButtonTextSize = 0;
  int filledButtonTextWeight = 0;
  double filledButtonLetterSpacing = 0;
  QColor outlinedButtonText;
  QColor outlinedButtonOutline;
  double outlinedButtonRadius = 0;
  double outlinedButtonTextSize = 0;
  int outlinedButtonTextWeight = 0;
  QColor textButtonText;
};

class AppTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QColor primary READ primary CONSTANT)
  Q_PROPERTY(QColor scaffoldBackground READ scaffoldBackground NOTIFY changed)
  Q_PROPERTY(QColor outlinedButtonOutline READ outlinedButtonOutline NOTIFY changed)
 public:
  explicit AppTheme(QObject* parent = nullptr);

  // The theme for a brightness.
  static ThemeData material(bool dark);
  // Loads the font scale, then the theme mode; a failure of either keeps its launch value.
  static void loadPreferences();
  // Makes sure the app's font families are present; says so in the log when one is missing.
  static void checkFonts();

  bool dark() const;
  double fontScale() const;
  QString fontFamily() const { return QStringLiteral("Inter"); }
  QColor primary() const { return QColor(0x1A, 0x6F, 0xD8); }
  QColor scaffoldBackground() const { return material(dark()).scaffoldBackground; }
  QColor outlinedButtonOutline() const { return material(dark()).outlinedButtonOutline; }

  Q_INVOKABLE void syncBrightness();

 Q_SIGNALS:
  void changed();
};
