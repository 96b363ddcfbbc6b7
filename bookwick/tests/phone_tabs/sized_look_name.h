#pragma once
// The part of a phone tab's picture name that tells its look: "dark_390x844_x1.3", "light_1280x800".
#include <QSize>
#include <QString>

inline QString sizedLookName(bool dark, QSize size, double scale) {
  return QStringLiteral("%1_%2x%3%4")
      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width())
      .arg(size.height())
      .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
}
