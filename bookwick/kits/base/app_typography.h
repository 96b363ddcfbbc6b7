#pragma once
// The shared text styles, for the brightness in use and with the app's font scale applied.
#include "kits/base/onb_kit_text_style.h"
#include "kits/base/onb_text_style.h"
#include "kits/base/text_style.h"

#include <QObject>
#include <QVariant>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

struct OnbStyle;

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


  // ---- The report text styles: report screens, cards and decks. ----
  // Every style takes `context` first (AppTypography.context), so a binding that passes it is redone when the
  // theme or the text scale changes.
  Q_PROPERTY(OnbContext context READ context NOTIFY changed)
  // The light palette at the current text scale, for a view that draws light whatever the app theme.
  Q_PROPERTY(OnbContext lightContext READ lightContext NOTIFY changed)
  Q_PROPERTY(bool isDark READ isDark NOTIFY changed)

 public:
  static OnbContext current();
  // A report style as views bind it, at a text scale.
  static OnbViewStyle textStyle(const OnbStyle& s, double scale);
  static OnbContext context() { return current(); }
  static OnbContext lightContext() {
    OnbContext c = current();
    c.dark = false;
    return c;
  }
  static bool isDark() { return current().dark; }

  // A colour left undefined takes the style's own.
  Q_INVOKABLE static OnbViewStyle metric(const OnbContext& ctx, const QVariant& color = {}, double size = 14.5);
  Q_INVOKABLE static OnbViewStyle caption(const OnbContext& ctx, const QVariant& color = {});
  Q_INVOKABLE static OnbViewStyle title(const OnbContext& ctx, double size = 17);
  Q_INVOKABLE static OnbViewStyle hero(const OnbContext& ctx, double size = 34);
  Q_INVOKABLE static OnbViewStyle kicker(const OnbContext& ctx, const QVariant& color = {});
  Q_INVOKABLE static OnbViewStyle label(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle labelStrong(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle rowName(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle chip(const OnbContext& ctx, const QVariant& color = {}, bool selected = true);
  Q_INVOKABLE static OnbViewStyle badge(const OnbContext& ctx, const QVariant& color = {});
  Q_INVOKABLE static OnbViewStyle detail(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle chartMeta(const OnbContext& ctx, bool selected = false);
  Q_INVOKABLE static OnbViewStyle reportTitle(const OnbContext& ctx, double size = 18);
  Q_INVOKABLE static OnbViewStyle reportSection(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle reportName(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle reportBody(const OnbContext& ctx, const QVariant& color = {});
  Q_INVOKABLE static OnbViewStyle reportExact(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle reportKicker(const OnbContext& ctx);
  Q_INVOKABLE static OnbViewStyle reportMetric(const OnbContext& ctx, const QVariant& color = {}, double size = 15);
  Q_INVOKABLE static OnbViewStyle reportHero(const OnbContext& ctx, double size = 34);
  Q_INVOKABLE static OnbViewStyle reportAction(const OnbContext& ctx, const QVariant& color = {},
                                               bool selected = true);
  Q_INVOKABLE static OnbViewStyle reportChart(const OnbContext& ctx, bool selected = false);
  // Any of the styles above by its name ("caption", "reportTitle", "plain", ...): what StyledText binds.
  // The arguments a style does not take are ignored; an undefined size or colour takes the style's own.
  // An unknown name is a fault in the view: warned about, drawn as "caption".
  Q_INVOKABLE static OnbViewStyle style(const QString& role, const OnbContext& ctx, const QVariant& color = {},
                                        const QVariant& size = {}, const QVariant& selected = {}, int weight = 400);
  // A style at another weight (views that choose the weight themselves).
  Q_INVOKABLE static OnbViewStyle weighted(const OnbViewStyle& s, int weight);
  // The kit's plain style (the app's family) at a size and weight, in a colour.
  Q_INVOKABLE static OnbViewStyle plain(const OnbContext& ctx, double size, int weight, const QColor& color);
  // The context with its text scale held at most `maxScale`, for text that must stay inside a fixed box.
  Q_INVOKABLE static OnbContext capped(const OnbContext& ctx, double maxScale);
  // The ambient font with only its family and fallback families kept: every other property is set to the
  // kit's plain default (14 at the text scale, regular, no decoration), so that a control under it takes
  // nothing else of the surrounding style.
  Q_INVOKABLE static QFont plainFont(const QFont& ambient, const OnbContext& ctx);
  // A deck text style: weight 400 regular, 600 semibold, 700 bold; ink unless a colour is given.
  Q_INVOKABLE static OnbViewStyle deck(const OnbContext& ctx, double size, int weight, const QVariant& color = {});
  // ---- End of the report text styles. ----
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

  // ---- The set-up kit's text styles: sizes before the app's text scale, which the house text applies. ----
  // Size 32, weight 700, ink, letter spacing -0.7.
  Q_PROPERTY(OnbKitTextStyle onboardingTitle READ onboardingTitle NOTIFY changed)
  // Size 14.5, muted, line height 1.55.
  Q_PROPERTY(OnbKitTextStyle onboardingBody READ onboardingBody NOTIFY changed)

 public:
  // A style of `size`; `named` may hold color (ink), height (none), spacing (none) and weight (400).
  Q_INVOKABLE static OnbKitTextStyle text(double size, const QVariantMap& named = {});
  static OnbKitTextStyle onboardingTitle();
  static OnbKitTextStyle onboardingBody();
  // ---- End of the set-up kit's text styles. ----

 Q_SIGNALS:
  void changed();
};
