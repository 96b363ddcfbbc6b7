#pragma once
// The sign-in kit's colours and the page frame's box, decided here so the views only bind to them. The
// views follow the app's brightness; each rule takes the brightness so a binding follows it.
#include "kits/base/app_colors.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AuthUi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor danger READ danger CONSTANT)
  Q_PROPERTY(QColor muted READ muted NOTIFY changed)
  Q_PROPERTY(QColor dangerInk READ dangerInk NOTIFY changed)
  Q_PROPERTY(QColor accentInk READ accentInk NOTIFY changed)
  Q_PROPERTY(double boxMaxHeight READ boxMaxHeight CONSTANT)

 public:
  explicit AuthUi(QObject* parent = nullptr);

  static constexpr double kBoxMaxHeight = 880;
  static constexpr double kBoxSideRoom = 48;

  bool dark() const;
  static QColor accent() { return AppColors::brand(); }
  static QColor danger() { return AppColors::negativeRed(); }
  // Hints, field icons, the divider's word: the theme's secondary grey.
  QColor muted() const { return mutedFor(dark()); }
  static QColor mutedFor(bool dark);
  double boxMaxHeight() const { return kBoxMaxHeight; }
  // Error texts: the red of the outline is 3.8:1 on white, so the words take a deeper red (a lighter one
  // when dark) that reads at 4.5:1.
  QColor dangerInk() const { return dangerInkFor(dark()); }
  static QColor dangerInkFor(bool dark);
  // Blue words (links): the accent itself on light, a lighter blue on dark.
  QColor accentInk() const { return linkColor(true, dark()); }

  // The page frame's box in `available`: content width + 48 wide (never wider than the space), at most
  // 880 high, centred.
  Q_INVOKABLE static QRectF shellBox(double availableWidth, double availableHeight, double contentWidth);
  // A field's outline: red with an error, blue while focused, else grey.
  Q_INVOKABLE static QColor fieldBorder(bool focused, bool hasError, bool dark);
  // {fill, icon, text} of a notice strip of `tone` (AuthBandTone).
  Q_INVOKABLE static QVariantMap band(int tone, bool dark);
  // A code box: its fill (a filled box on the surface, an empty one on the page background) and outline.
  Q_INVOKABLE static QVariantMap codeBox(bool filled, bool active, bool dark);
  // A text link: blue while it has an action, grey and inert without one.
  Q_INVOKABLE static QColor linkColor(bool active, bool dark);

 Q_SIGNALS:
  void changed();
};
