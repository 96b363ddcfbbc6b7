/*
 * Serves C++ through static getters and QML through a singleton whose properties call those same
 * getters. Colours that follow the brightness share one notify signal, so a switch makes all their
 * bindings read again at once.
 */
#pragma once
// The app's palette for the brightness in use; every view reads its colours here.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor text READ text NOTIFY changed)
  Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
  Q_PROPERTY(QColor line READ line NOTIFY changed)
  Q_PROPERTY(QColor brand READ brand CONSTANT)
  Q_PROPERTY(QColor chartSectionTitle READ chartSectionTitle NOTIFY changed)
  Q_PROPERTY(QColor error READ error CONSTANT)
  Q_PROPERTY(QColor success READ success CONSTANT)
  Q_PROPERTY(QColor warning READ warning CONSTANT)
  Q_PROPERTY(QColor info READ info CONSTANT)
 public:
  explicit AppColors(QObject* parent = nullptr);

  static QColor background();
  static QColor surface();
  static QColor text();       // primary text
  static QColor mutedText();  // secondary text
  static QColor line();
  // One literal for both modes, which is why its property is CONSTANT. Making it depend on the
  // brightness also means giving the property NOTIFY changed, since QML does not watch a CONSTANT
  // one.
  static QColor brand() { return QColor(0x1A, 0x6F, 0xD8); }
  static QColor chartSectionTitle();
  // Notice backgrounds.
  static QColor error() { return QColor(0xD3, 0x2F, 0x2F); }
  static QColor success() { return QColor(0x2E, 0x7D, 0x32); }
  static QColor warning() { return QColor(0xEF, 0x6C, 0x00); }
  static QColor info() { return QColor(0x15, 0x65, 0xC0); }

 Q_SIGNALS:
  // Carries no value; listeners call the getters again.
  void changed();
};
