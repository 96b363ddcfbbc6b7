#pragma once
// How the period picker is drawn: in the report kit's palette of the app theme, light or dark, at the app's
// text scale (its text styles take AppTypography.context); and whether a window gets the dialog or the sheet. The layout rules inside the picker belong to its state, which decides everything it shows.

#include <QColor>
#include <QKeySequence>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace final_picker_layout {

// Windows from this width get the dialog; narrower ones the bottom sheet.
inline constexpr double kDialogFromWidth = 600;
inline constexpr double kDialogWidth = 480;
inline constexpr double kDialogHeightShare = 0.88;

bool useSheet(double windowWidth);

}  // namespace final_picker_layout

class FinalPickerLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double scale READ scale NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(QColor accentTint READ accentTint NOTIFY changed)
  Q_PROPERTY(QColor ink READ ink NOTIFY changed)
  Q_PROPERTY(QColor muted READ muted NOTIFY changed)
  Q_PROPERTY(QColor border READ border NOTIFY changed)
  Q_PROPERTY(QColor card READ card NOTIFY changed)
  Q_PROPERTY(QColor page READ page NOTIFY changed)
  Q_PROPERTY(QColor errorInk READ errorInk NOTIFY changed)
  Q_PROPERTY(QColor errorTint READ errorTint NOTIFY changed)
  Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
  Q_PROPERTY(QColor radioOff READ radioOff NOTIFY changed)
  Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
  // The platform's Back key, as a Shortcut's sequences take it (the StandardKey value).
  Q_PROPERTY(int backKey READ backKey CONSTANT)
 public:
  explicit FinalPickerLook(QObject* parent = nullptr);

  double scale() const;
  QColor accent() const;
  QColor accentTint() const;  // accent at 8 % over the picker's ground
  QColor ink() const;
  QColor muted() const;
  QColor border() const;
  QColor card() const;
  QColor page() const;  // the sheet's ground: white, or the dark card
  QColor errorInk() const;
  QColor errorTint() const;  // error ink at 12 % over the picker's ground
  QColor onAccent() const;
  QColor radioOff() const;
  QColor scrim() const;
  int backKey() const { return int(QKeySequence::Back); }

  Q_INVOKABLE bool useSheet(double windowWidth) const { return final_picker_layout::useSheet(windowWidth); }

 Q_SIGNALS:
  void changed();
};
