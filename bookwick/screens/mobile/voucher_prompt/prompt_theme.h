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
  // The Tally preview: its paper, rules, teal and yellow bands, grey text, the edge of the panel in view and
  // a kept panel's ground; the status chip (a draft in amber) and the jump chips.
  Q_PROPERTY(QColor tallyPaper READ tallyPaper CONSTANT)
  Q_PROPERTY(QColor tallyRule READ tallyRule CONSTANT)
  Q_PROPERTY(QColor tallyTeal READ tallyTeal CONSTANT)
  Q_PROPERTY(QColor tallyBand READ tallyBand CONSTANT)
  Q_PROPERTY(QColor supportInk READ supportInk CONSTANT)
  Q_PROPERTY(QColor panelEdge READ panelEdge CONSTANT)
  Q_PROPERTY(QColor keptPanel READ keptPanel CONSTANT)
  Q_PROPERTY(QColor draftChipFill READ draftChipFill CONSTANT)
  Q_PROPERTY(QColor draftChipInk READ draftChipInk CONSTANT)
  Q_PROPERTY(QColor chipFill READ chipFill CONSTANT)
  Q_PROPERTY(QColor chipInk READ chipInk CONSTANT)
  Q_PROPERTY(QColor chipSelectedFill READ chipSelectedFill CONSTANT)
  // The batch editor: its paper (and its fields' and dialog's), its rules, and the teal of focus and actions.
  Q_PROPERTY(QColor batchPaper READ batchPaper CONSTANT)
  Q_PROPERTY(QColor batchRule READ batchRule CONSTANT)
  Q_PROPERTY(QColor batchAccent READ batchAccent CONSTANT)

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
  static QColor tallyPaper() { return QColor::fromRgba(0xFFFFFDF0u); }
  static QColor tallyRule() { return QColor::fromRgba(0xFFB9C2C4u); }
  static QColor tallyTeal() { return QColor::fromRgba(0xFFD6EEF2u); }
  static QColor tallyBand() { return QColor::fromRgba(0xFFE9DC8Cu); }
  static QColor supportInk() { return QColor::fromRgba(0xFF4B5563u); }
  static QColor panelEdge() { return QColor::fromRgba(0xFF2563EBu); }
  static QColor keptPanel() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor draftChipFill() { return QColor::fromRgba(0xFFFEF3C7u); }
  static QColor draftChipInk() { return QColor::fromRgba(0xFF92400Eu); }
  static QColor chipFill() { return QColor::fromRgba(0xFFDBEAFEu); }
  static QColor chipInk() { return QColor::fromRgba(0xFF1E3A8Au); }
  static QColor chipSelectedFill() { return QColor::fromRgba(0xFF1D4ED8u); }
  static QColor batchPaper() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor batchRule() { return QColor::fromRgba(0xFFD5DBE1u); }
  static QColor batchAccent() { return QColor::fromRgba(0xFF0F766Eu); }

 Q_SIGNALS:
  void changed();
};
