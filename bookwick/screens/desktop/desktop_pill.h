#pragma once
// A pill of the desktop pages as QML draws it: its text, icon and colours. `shown` is false for the pill
// a page leaves out (no role yet, companies not read), whose colours the view takes from its chip.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct DesktopPill {
  Q_GADGET
  QML_VALUE_TYPE(desktopPill)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor ink MEMBER ink)
  Q_PROPERTY(bool shown MEMBER shown)

 public:
  QString label;
  QString icon;  // "" for none
  QColor fill;
  QColor ink;
  bool shown = false;
  bool operator==(const DesktopPill&) const = default;
};
