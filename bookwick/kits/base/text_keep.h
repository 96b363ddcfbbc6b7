#pragma once
// Marks the spans a line must never break inside, for texts that wrap in narrow places at large text:
// "A/c", a day such as "01-Apr-2026" (or "01-04-2026"), and a short amount with its unit ("₹46.73 K").
// The marks are invisible (a word joiner, a no-break hyphen, a no-break space); the words read the same.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace text_keep {

inline constexpr QChar kWordJoiner{0x2060};
inline constexpr QChar kNoBreakHyphen{0x2011};
inline constexpr QChar kNoBreakSpace{0x00A0};

QString together(const QString& text);

}  // namespace text_keep

class TextKeep : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE static QString together(const QString& text) { return text_keep::together(text); }
};
