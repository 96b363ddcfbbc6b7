#pragma once
// How the period picker is drawn: always in the report kit's light palette, whatever the app theme, at the
// app's text scale (its text styles take OnbPalette.lightContext); and whether a window gets the dialog or
// the sheet. The layout rules inside the picker belong to its state, which decides everything it shows.

#include <QColor>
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
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor accentTint READ accentTint CONSTANT)
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor muted READ muted CONSTANT)
  Q_PROPERTY(QColor border READ border CONSTANT)
  Q_PROPERTY(QColor card READ card CONSTANT)
  Q_PROPERTY(QColor page READ page CONSTANT)
  Q_PROPERTY(QColor errorInk READ errorInk CONSTANT)
  Q_PROPERTY(QColor errorTint READ errorTint CONSTANT)
  Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
  Q_PROPERTY(QColor radioOff READ radioOff CONSTANT)
  Q_PROPERTY(QColor scrim READ scrim CONSTANT)
 public:
  explicit FinalPickerLook(QObject* parent = nullptr);

  double scale() const;
  QColor accent() const;
  QColor accentTint() const;  // accent at 8 % over white
  QColor ink() const;
  QColor muted() const;
  QColor border() const;
  QColor card() const;
  QColor page() const;  // the sheet's white ground
  QColor errorInk() const;
  QColor errorTint() const;  // error ink at 12 % over white
  QColor onAccent() const;
  QColor radioOff() const;
  QColor scrim() const;

  Q_INVOKABLE bool useSheet(double windowWidth) const { return final_picker_layout::useSheet(windowWidth); }

 Q_SIGNALS:
  void changed();
};
