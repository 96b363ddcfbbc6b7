#pragma once
// The prompt's own text styles. They take the light report palette whatever the app's brightness: the batch
// editor and the Tally preview sit on their own light grounds, so their text keeps its contrast in dark mode.
#include "kits/base/text_style.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class VoucherPromptTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(TextStyle strong READ strong NOTIFY changed)
  Q_PROPERTY(TextStyle section READ section NOTIFY changed)
  Q_PROPERTY(TextStyle body READ bodyStyle NOTIFY changed)
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor bodyInk READ bodyInk CONSTANT)
  Q_PROPERTY(QColor errorInk READ errorInk CONSTANT)
  Q_PROPERTY(QStringList families READ families CONSTANT)

 public:
  explicit VoucherPromptTheme(QObject* parent = nullptr);

  // "Inter", then the Indian scripts and the others the books are written in, in the order they are tried.
  static QStringList families();
  // The family of the list that draws `text`: the first whose script the text's first letter belongs to,
  // "Inter" for Latin, digits and anything unlisted.
  static QString familyFor(const QString& text);
  // A copy of `style` set in the prompt's families; size, weight and colour unchanged.
  static TextStyle script(TextStyle style);
  static TextStyle strong();
  static TextStyle section();
  static TextStyle body(const QColor& color = {});
  TextStyle bodyStyle() const { return body(); }
  Q_INVOKABLE TextStyle bodyIn(const QColor& color) const { return body(color); }
  static QColor ink();
  static QColor bodyInk();
  static QColor errorInk() { return QColor(0xFFB91C1C); }

 Q_SIGNALS:
  void changed();
};
