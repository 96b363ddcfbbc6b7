#pragma once
// The shared text styles, for the brightness in use and with the app's font scale applied.
#include "kits/base/text_style.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppTypography : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double scale READ scale NOTIFY changed)
  Q_PROPERTY(QString family READ family CONSTANT)
  Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
  Q_PROPERTY(TextStyle pageTitle READ pageTitle NOTIFY changed)
  Q_PROPERTY(TextStyle cardTitle READ cardTitle NOTIFY changed)
  Q_PROPERTY(TextStyle companyName READ companyName NOTIFY changed)
  Q_PROPERTY(TextStyle itemTitle READ itemTitle NOTIFY changed)
  Q_PROPERTY(TextStyle itemSubtitle READ itemSubtitle NOTIFY changed)
  Q_PROPERTY(TextStyle cardLabel READ cardLabel NOTIFY changed)
  Q_PROPERTY(TextStyle cardValue READ cardValue NOTIFY changed)
  Q_PROPERTY(TextStyle cardUnit READ cardUnit NOTIFY changed)
  Q_PROPERTY(TextStyle pillInactive READ pillInactive NOTIFY changed)
  Q_PROPERTY(TextStyle chartSectionTitle READ chartSectionTitle NOTIFY changed)
  Q_PROPERTY(TextStyle chartLegendLabel READ chartLegendLabel NOTIFY changed)
  Q_PROPERTY(TextStyle chartLegendValue READ chartLegendValue NOTIFY changed)
  Q_PROPERTY(TextStyle chartAxisLabel READ chartAxisLabel NOTIFY changed)
  Q_PROPERTY(TextStyle body READ body NOTIFY changed)
 public:
  explicit AppTypography(QObject* parent = nullptr);

  static double scale();
  static QString family() { return QStringLiteral("Inter"); }
  static QString monoFamily() { return QStringLiteral("JetBrains Mono"); }

  static TextStyle pageTitle();
  static TextStyle cardTitle();
  static TextStyle companyName();
  static TextStyle itemTitle() { return companyName(); }
  static TextStyle itemSubtitle();
  static TextStyle cardLabel();
  static TextStyle cardValue();
  static TextStyle cardUnit();
  static TextStyle pillInactive();
  static TextStyle chartSectionTitle();
  static TextStyle chartLegendLabel();
  static TextStyle chartLegendValue();
  static TextStyle chartAxisLabel();
  // Running text (notices, paragraphs): 14, normal, primary.
  static TextStyle body();

  // A style of the given size (before scaling), weight, spacing and colour.
  static TextStyle make(double size, int weight, double letterSpacing, const QColor& color, bool tabular = false);

  // ---- Area text styles: the styles of single areas, under the area's prefix. ----
  // The statement sheet: headings in its blue, names and figures in ink, its total, c/d tag, tie sentence
  // and footnote.
  Q_PROPERTY(TextStyle statementCaps READ statementCaps NOTIFY changed)
  Q_PROPERTY(TextStyle statementName READ statementName NOTIFY changed)
  Q_PROPERTY(TextStyle statementFigure READ statementFigure NOTIFY changed)
  Q_PROPERTY(TextStyle statementTotal READ statementTotal NOTIFY changed)
  Q_PROPERTY(TextStyle statementTotalLabel READ statementTotalLabel NOTIFY changed)
  Q_PROPERTY(TextStyle statementTag READ statementTag NOTIFY changed)
  Q_PROPERTY(TextStyle statementTie READ statementTie NOTIFY changed)
  Q_PROPERTY(TextStyle statementFootnote READ statementFootnote NOTIFY changed)
  // The voucher prompt: in Inter with the Indian scripts' families after it, in the prompt's light inks.
  Q_PROPERTY(TextStyle promptStrong READ promptStrong NOTIFY changed)
  Q_PROPERTY(TextStyle promptSection READ promptSection NOTIFY changed)
  Q_PROPERTY(TextStyle promptBody READ promptBodyStyle NOTIFY changed)
  Q_PROPERTY(QStringList promptFamilies READ promptFamilies CONSTANT)

 public:
  static TextStyle statementCaps();        // column and section headings: 9, 700, spaced 1.1
  static TextStyle statementName();        // a row's name: 11.5, 600
  static TextStyle statementFigure();      // a row's figure and "—": 11.5, 600
  static TextStyle statementTotal();       // a total: 12, 700, blue
  static TextStyle statementTotalLabel();  // "Total": 12, 700, blue
  static TextStyle statementTag();         // the c/d, b/d chip: 9, 700
  static TextStyle statementTie();         // the tie sentence: 11.5, 600
  static TextStyle statementFootnote();    // 10.5

  // "Inter", then the Indian scripts and the others the books are written in, in the order they are tried.
  static QStringList promptFamilies();
  // The family of the list that draws `text`: the first whose script the text's first letter belongs to,
  // "Inter" for Latin, digits and anything unlisted.
  static QString promptFamilyFor(const QString& text);
  // A copy of `style` set in the prompt's families; size, weight and colour unchanged.
  static TextStyle promptScript(TextStyle style);
  static TextStyle promptStrong();
  static TextStyle promptSection();
  static TextStyle promptBody(const QColor& color = {});
  static TextStyle promptBodyStyle() { return promptBody(); }
  Q_INVOKABLE static TextStyle promptBodyIn(const QColor& color) { return promptBody(color); }
  // ---- end of the area text styles ----

 Q_SIGNALS:
  void changed();
};
