#pragma once
// The GST screens' colours: one blue accent for every action whatever the app's own accent, the hub's
// colours by role (light and dark), and the colours the sheets and dialogs give a meaning.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

enum class GstRole {
  StrongText,
  MutedText,
  Line,
  Surface,
  Page,
  NeutralFill,
  Danger,
  DangerFill,
  DangerTint,
  Warning,
  WarningFill,
  WarningTint,
  Success,
  Accent,
};

class GstTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor accentInk READ accentInk CONSTANT)
  // The hub's roles, for the app's current brightness.
  Q_PROPERTY(QColor strongText READ strongText NOTIFY changed)
  Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
  Q_PROPERTY(QColor line READ line NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor page READ page NOTIFY changed)
  Q_PROPERTY(QColor neutralFill READ neutralFill NOTIFY changed)
  Q_PROPERTY(QColor danger READ danger NOTIFY changed)
  Q_PROPERTY(QColor dangerFill READ dangerFill NOTIFY changed)
  Q_PROPERTY(QColor dangerTint READ dangerTint NOTIFY changed)
  Q_PROPERTY(QColor warning READ warning NOTIFY changed)
  Q_PROPERTY(QColor warningFill READ warningFill NOTIFY changed)
  Q_PROPERTY(QColor warningTint READ warningTint NOTIFY changed)
  Q_PROPERTY(QColor success READ success NOTIFY changed)
  // The sheets' and dialogs' meanings, the same in both brightnesses.
  Q_PROPERTY(QColor failure READ failure CONSTANT)
  Q_PROPERTY(QColor progress READ progress CONSTANT)
  Q_PROPERTY(QColor waiting READ waiting CONSTANT)
  Q_PROPERTY(QColor chosen READ chosen CONSTANT)
  // Text on a filled waiting-colour mark (a step's number).
  Q_PROPERTY(QColor waitingInk READ waitingInk CONSTANT)
  // The shade over the page while a drawer is open (drawn at a quarter).
  Q_PROPERTY(QColor drawerShade READ drawerShade CONSTANT)
 public:
  explicit GstTheme(QObject* parent = nullptr);

  static QColor accentColor() { return QColor::fromRgba(0xFF1A6FD8u); }
  static QColor role(GstRole role, bool dark);
  // Errors and failures; progress and finished work; waiting, set-up notes and a lost sign-in; the chosen option.
  static QColor failureColor() { return QColor::fromRgba(0xFFEF4444u); }
  static QColor progressColor() { return QColor::fromRgba(0xFF16A34Au); }
  static QColor waitingColor() { return QColor::fromRgba(0xFFF59E0Bu); }
  static QColor chosenColor() { return QColor::fromRgba(0xFF2D8BE0u); }
  // `color` at `opacity` (0..1): the tinted fills and borders of boxes and cells.
  static QColor fadedColor(const QColor& color, double opacity);

  bool dark() const;
  QColor accent() const { return accentColor(); }
  QColor drawerShade() const { return QColor(Qt::black); }
  QColor accentInk() const { return QColor(Qt::white); }
  QColor strongText() const { return role(GstRole::StrongText, dark()); }
  QColor mutedText() const { return role(GstRole::MutedText, dark()); }
  QColor line() const { return role(GstRole::Line, dark()); }
  QColor surface() const { return role(GstRole::Surface, dark()); }
  QColor page() const { return role(GstRole::Page, dark()); }
  QColor neutralFill() const { return role(GstRole::NeutralFill, dark()); }
  QColor danger() const { return role(GstRole::Danger, dark()); }
  QColor dangerFill() const { return role(GstRole::DangerFill, dark()); }
  QColor dangerTint() const { return role(GstRole::DangerTint, dark()); }
  QColor warning() const { return role(GstRole::Warning, dark()); }
  QColor warningFill() const { return role(GstRole::WarningFill, dark()); }
  QColor warningTint() const { return role(GstRole::WarningTint, dark()); }
  QColor success() const { return role(GstRole::Success, dark()); }
  QColor failure() const { return failureColor(); }
  QColor progress() const { return progressColor(); }
  QColor waiting() const { return waitingColor(); }
  QColor chosen() const { return chosenColor(); }
  QColor waitingInk() const { return role(GstRole::StrongText, false); }

  Q_INVOKABLE QColor faded(const QColor& color, double opacity) const { return fadedColor(color, opacity); }

 Q_SIGNALS:
  void changed();
};
