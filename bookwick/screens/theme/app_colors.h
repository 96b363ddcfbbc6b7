#pragma once
// The app's colours, read by every view.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor background READ background CONSTANT)
  Q_PROPERTY(QColor surface READ surface CONSTANT)
  Q_PROPERTY(QColor text READ text CONSTANT)
  Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
  Q_PROPERTY(QColor brand READ brand CONSTANT)
 public:
  explicit AppColors(QObject* parent = nullptr) : QObject(parent) {}
  QColor background() const { return QColor(0xF6, 0xF7, 0xF9); }
  QColor surface() const { return QColor(0xFF, 0xFF, 0xFF); }
  QColor text() const { return QColor(0x12, 0x18, 0x26); }
  QColor mutedText() const { return QColor(0x5B, 0x64, 0x74); }
  QColor brand() const { return QColor(0x1F, 0x4F, 0xD8); }
};
