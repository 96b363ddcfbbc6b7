#pragma once
// The voucher frame's own fixed colours beside the card palette: the chips, the barrier behind the card,
// and the action bar's filled button.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class VoucherFrameStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor chipFill READ chipFill CONSTANT)
  Q_PROPERTY(QColor barrier READ barrier CONSTANT)
  Q_PROPERTY(QColor actionFill READ actionFill CONSTANT)
  Q_PROPERTY(QColor onAction READ onAction CONSTANT)
  Q_PROPERTY(QColor fadeEnd READ fadeEnd CONSTANT)
  Q_PROPERTY(QColor fadeStart READ fadeStart CONSTANT)
  Q_PROPERTY(QColor noticeFill READ noticeFill CONSTANT)
  Q_PROPERTY(QColor onFilledNotice READ onFilledNotice CONSTANT)
 public:
  using QObject::QObject;
  static QColor chipFill() { return QColor::fromRgba(0xFFF0F2F5); }
  static QColor barrier() { return QColor::fromRgba(0x8C0F172A); }
  static QColor actionFill() { return QColor::fromRgba(0xFF1A6FD8); }
  static QColor onAction() { return QColor::fromRgba(0xFFFFFFFF); }
  static QColor fadeEnd() { return QColor::fromRgba(0xFFFFFFFF); }
  static QColor fadeStart() { return QColor::fromRgba(0x00FFFFFF); }
  static QColor noticeFill() { return QColor::fromRgba(0xFF0F172A); }
  // Text on a notice of its own colour (the saved file's green #16A34A): white on that green reads at 3.3:1,
  // this ink at 5.5:1.
  static QColor onFilledNotice() { return QColor::fromRgba(0xFF0F172A); }
};
