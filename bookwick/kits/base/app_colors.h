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
  // Named roles of the workspace and sign-in screens.
  Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
  Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
  Q_PROPERTY(QColor textBody READ textBody NOTIFY changed)
  Q_PROPERTY(QColor divider READ divider NOTIFY changed)
  Q_PROPERTY(QColor pillBg READ pillBg NOTIFY changed)
  Q_PROPERTY(QColor chartGrid READ chartGrid NOTIFY changed)
  Q_PROPERTY(QColor successFg READ successFg NOTIFY changed)
  Q_PROPERTY(QColor successBg READ successBg NOTIFY changed)
  Q_PROPERTY(QColor successBgSubtle READ successBgSubtle NOTIFY changed)
  Q_PROPERTY(QColor warningFg READ warningFg NOTIFY changed)
  Q_PROPERTY(QColor warningBg READ warningBg NOTIFY changed)
  Q_PROPERTY(QColor dangerFg READ dangerFg NOTIFY changed)
  Q_PROPERTY(QColor dangerBg READ dangerBg NOTIFY changed)
  Q_PROPERTY(QColor infoFg READ infoFg NOTIFY changed)
  Q_PROPERTY(QColor infoBg READ infoBg NOTIFY changed)
  Q_PROPERTY(QColor iconBgBlue READ iconBgBlue NOTIFY changed)
  Q_PROPERTY(QColor iconBgGreen READ iconBgGreen NOTIFY changed)
  Q_PROPERTY(QColor iconBgAmber READ iconBgAmber NOTIFY changed)
  Q_PROPERTY(QColor iconBgRed READ iconBgRed NOTIFY changed)
  Q_PROPERTY(QColor iconBgPurple READ iconBgPurple NOTIFY changed)
  // Brand blue where it is text or an icon on the page or a surface (the fill stays `brand`).
  Q_PROPERTY(QColor brandInk READ brandInk NOTIFY changed)
  // The warning orange as a faint band behind a notice, and where it is text or an icon on that band.
  Q_PROPERTY(QColor warningTint READ warningTint CONSTANT)
  Q_PROPERTY(QColor warningInk READ warningInk NOTIFY changed)
  // Dialogs and menus: a surface and an edge that stand apart from the page and the cards under them.
  Q_PROPERTY(QColor raisedSurface READ raisedSurface NOTIFY changed)
  Q_PROPERTY(QColor raisedBorder READ raisedBorder NOTIFY changed)
  // The ring around the control that has keyboard focus, and the line just inside it that keeps the ring
  // visible on a filled control of the ring's own hue.
  Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)
  Q_PROPERTY(QColor focusRingInner READ focusRingInner NOTIFY changed)
 public:
  explicit AppColors(QObject* parent = nullptr);

  static QColor background();
  static QColor surface();
  static QColor text();       // primary text
  static QColor mutedText();  // secondary text
  static QColor line();
  // The same colours for a named theme: a page that keeps one look whatever the theme reads these.
  Q_INVOKABLE static QColor backgroundFor(bool dark);
  Q_INVOKABLE static QColor surfaceFor(bool dark);
  Q_INVOKABLE static QColor lineFor(bool dark);
  static QColor brandInk();
  Q_INVOKABLE static QColor brandInkFor(bool dark);
  static QColor warningTint();
  static QColor warningInk();
  static QColor warningInkFor(bool dark);
  static QColor raisedSurface();
  static QColor raisedSurfaceFor(bool dark);
  static QColor raisedBorder();
  static QColor raisedBorderFor(bool dark);
  static QColor focusRing();
  static QColor focusRingFor(bool dark);
  static QColor focusRingInner();
  static QColor focusRingInnerFor(bool dark);
  static QColor brand() { return QColor(0x1A, 0x6F, 0xD8); }
  static QColor chartSectionTitle();
  // Notice backgrounds.
  static QColor error() { return QColor(0xD3, 0x2F, 0x2F); }
  static QColor success() { return QColor(0x2E, 0x7D, 0x32); }
  static QColor warning() { return QColor(0xEF, 0x6C, 0x00); }
  static QColor info() { return QColor(0x15, 0x65, 0xC0); }

  // Named roles: each answers by the recorded brightness; the For form names the theme.
  static QColor textPrimary();
  Q_INVOKABLE static QColor textPrimaryFor(bool dark);
  static QColor textSecondary();
  Q_INVOKABLE static QColor textSecondaryFor(bool dark);
  static QColor textBody();
  static QColor textBodyFor(bool dark);
  static QColor divider();
  static QColor dividerFor(bool dark);
  static QColor pillBg();
  static QColor pillBgFor(bool dark);
  static QColor chartGrid();
  static QColor chartGridFor(bool dark);
  static QColor successFg();
  static QColor successFgFor(bool dark);
  static QColor successBg();
  static QColor successBgFor(bool dark);
  static QColor successBgSubtle();
  static QColor successBgSubtleFor(bool dark);
  static QColor warningFg();
  static QColor warningFgFor(bool dark);
  static QColor warningBg();
  static QColor warningBgFor(bool dark);
  static QColor dangerFg();
  static QColor dangerFgFor(bool dark);
  static QColor dangerBg();
  static QColor dangerBgFor(bool dark);
  static QColor infoFg();
  static QColor infoFgFor(bool dark);
  static QColor infoBg();
  static QColor infoBgFor(bool dark);
  static QColor iconBgBlue();
  static QColor iconBgBlueFor(bool dark);
  static QColor iconBgGreen();
  static QColor iconBgGreenFor(bool dark);
  static QColor iconBgAmber();
  static QColor iconBgAmberFor(bool dark);
  static QColor iconBgRed();
  static QColor iconBgRedFor(bool dark);
  static QColor iconBgPurple();
  static QColor iconBgPurpleFor(bool dark);

  // Contrast of two opaque colours as the accessibility guidelines measure it: 1 (same) to 21.
  static double contrast(const QColor& a, const QColor& b);
  // `tone` where it is text or an icon on `ground`: the tone itself when it reads at `needed`:1 there,
  // else the nearest shade of its hue (darker on a light ground, lighter on a dark one) that does.
  Q_INVOKABLE static QColor inkOn(const QColor& tone, const QColor& ground, double needed = 4.5);

 Q_SIGNALS:
  void changed();
};
