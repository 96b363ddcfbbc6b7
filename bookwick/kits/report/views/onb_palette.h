#pragma once
// The report palette and text styles for views: the colours of the theme in use (light or dark, as the app
// records it) and the report text styles at the app's text scale. Every style takes `context` first
// (OnbPalette.context), so a binding that passes it is redone when the theme or the text scale changes.
#include "kits/report/views/onb_text_style.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct OnbStyle;

// What a style depends on besides its arguments.
class OnbContext {
  Q_GADGET
  QML_VALUE_TYPE(onbContext)
  Q_PROPERTY(bool dark MEMBER dark)
  Q_PROPERTY(double scale MEMBER scale)
 public:
  bool dark = false;
  double scale = 1;
  bool operator==(const OnbContext&) const = default;
};

class OnbPalette : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(OnbContext context READ context NOTIFY changed)
  // The light palette at the current text scale, for a view that draws light whatever the app theme.
  Q_PROPERTY(OnbContext lightContext READ lightContext NOTIFY changed)
  Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
  Q_PROPERTY(QColor body READ body NOTIFY changed)
  Q_PROPERTY(QColor selectedFill READ selectedFill NOTIFY changed)
  Q_PROPERTY(QColor selectedInk READ selectedInk NOTIFY changed)
  Q_PROPERTY(QColor warnInk READ warnInk NOTIFY changed)
  Q_PROPERTY(QColor warnTint READ warnTint NOTIFY changed)
  Q_PROPERTY(QColor dangerInk READ dangerInk NOTIFY changed)
  Q_PROPERTY(QColor dangerTint READ dangerTint NOTIFY changed)
  Q_PROPERTY(QColor page READ page NOTIFY changed)
  Q_PROPERTY(QColor card READ card NOTIFY changed)
  Q_PROPERTY(QColor fill READ fill NOTIFY changed)
  Q_PROPERTY(QColor border READ border NOTIFY changed)
  Q_PROPERTY(QColor track READ track NOTIFY changed)
  Q_PROPERTY(QColor dangerFill READ dangerFill NOTIFY changed)
  Q_PROPERTY(QColor ink READ ink NOTIFY changed)
  Q_PROPERTY(QColor muted READ muted NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(QColor errorInk READ errorInk NOTIFY changed)
  Q_PROPERTY(QColor reportSupport READ reportSupport NOTIFY changed)
  // Report screens drawn light whatever the theme: page, text, card, edges and fills, a notice and a toast.
  Q_PROPERTY(QColor lightDashPage READ lightDashPage CONSTANT)
  Q_PROPERTY(QColor lightPage READ lightPage CONSTANT)
  Q_PROPERTY(QColor lightInk READ lightInk CONSTANT)
  Q_PROPERTY(QColor lightSupport READ lightSupport CONSTANT)
  Q_PROPERTY(QColor lightCard READ lightCard CONSTANT)
  Q_PROPERTY(QColor lightBorder READ lightBorder CONSTANT)
  Q_PROPERTY(QColor lightFill READ lightFill CONSTANT)
  Q_PROPERTY(QColor lightNoticeBand READ lightNoticeBand CONSTANT)
  Q_PROPERTY(QColor lightToast READ lightToast CONSTANT)
  // Fixed colours of report screens and decks.
  // A change for the better and for the worse: its chip's fill and its text.
  Q_PROPERTY(QColor gainFill READ gainFill CONSTANT)
  Q_PROPERTY(QColor lossFill READ lossFill CONSTANT)
  Q_PROPERTY(QColor gainInk READ gainInk CONSTANT)
  Q_PROPERTY(QColor lossInk READ lossInk CONSTANT)
  // Spending up on the burn deck.
  Q_PROPERTY(QColor burnRiseInk READ burnRiseInk CONSTANT)
  // Work under way: a pill's text and tint.
  Q_PROPERTY(QColor progressInk READ progressInk CONSTANT)
  Q_PROPERTY(QColor progressTint READ progressTint CONSTANT)
  // The burn heat scale, least to most.
  Q_PROPERTY(QColor heatLow READ heatLow CONSTANT)
  Q_PROPERTY(QColor heatMid READ heatMid CONSTANT)
  Q_PROPERTY(QColor heatHigh READ heatHigh CONSTANT)
  Q_PROPERTY(QColor heatTop READ heatTop CONSTANT)
  // The previous period's line in a legend.
  Q_PROPERTY(QColor previousGrey READ previousGrey CONSTANT)
  // Overdue and the oldest age band; not yet due.
  Q_PROPERTY(QColor overdueRed READ overdueRed CONSTANT)
  Q_PROPERTY(QColor notDueGrey READ notDueGrey CONSTANT)
  // A green bar that is not the current one, the later age bands.
  Q_PROPERTY(QColor greenBarQuiet READ greenBarQuiet CONSTANT)
  Q_PROPERTY(QColor ageingRestFill READ ageingRestFill CONSTANT)
  // The leading customer's card edge.
  Q_PROPERTY(QColor leadCardBorder READ leadCardBorder CONSTANT)
  // A count on a selected pill.
  Q_PROPERTY(QColor selectedCountInk READ selectedCountInk CONSTANT)
  // The shade over a credit balance's bar.
  Q_PROPERTY(QColor creditShade READ creditShade CONSTANT)
  // The shadow under a stock card.
  Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)
  // Cover on the low stock page and its pale legend.
  Q_PROPERTY(QColor stockCoverInk READ stockCoverInk CONSTANT)
  Q_PROPERTY(QColor stockPurplePale READ stockPurplePale CONSTANT)
  // The faint tiles behind a stock dashboard door, by tone.
  Q_PROPERTY(QColor toneTintStock READ toneTintStock CONSTANT)
  Q_PROPERTY(QColor toneTintRed READ toneTintRed CONSTANT)
  Q_PROPERTY(QColor toneTintGreen READ toneTintGreen CONSTANT)
  Q_PROPERTY(QColor toneTintAmber READ toneTintAmber CONSTANT)
  // Themed colours of single report views.
  // The leading row's fill, a plain row's fill.
  Q_PROPERTY(QColor leadRowFill READ leadRowFill NOTIFY changed)
  Q_PROPERTY(QColor rowFill READ rowFill NOTIFY changed)
  // An amber note's ground.
  Q_PROPERTY(QColor amberNoteFill READ amberNoteFill NOTIFY changed)
  // A stock tile in danger: its edge and its wash.
  Q_PROPERTY(QColor dangerEdge READ dangerEdge NOTIFY changed)
  Q_PROPERTY(QColor dangerWash READ dangerWash NOTIFY changed)
  // A late chase.
  Q_PROPERTY(QColor lateInk READ lateInk NOTIFY changed)
 public:
  explicit OnbPalette(QObject* parent = nullptr);

  static OnbContext current();
  static QColor argb(quint32 v) { return QColor::fromRgba(v); }
  // A report style as views bind it, at a text scale.
  static OnbViewStyle textStyle(const OnbStyle& s, double scale);

  OnbContext context() const { return current(); }
  OnbContext lightContext() const {
    OnbContext c = current();
    c.dark = false;
    return c;
  }
  bool isDark() const { return current().dark; }
  QColor body() const;
  QColor selectedFill() const;
  QColor selectedInk() const;
  QColor warnInk() const;
  QColor warnTint() const;
  QColor dangerInk() const;
  QColor dangerTint() const;
  QColor page() const;
  QColor card() const;
  QColor fill() const;
  QColor border() const;
  QColor track() const;
  QColor dangerFill() const;
  QColor ink() const;
  QColor muted() const;
  QColor accent() const;
  QColor errorInk() const;
  QColor reportSupport() const;
  static QColor lightDashPage() { return argb(0xFFF6F7F9u); }
  static QColor lightPage() { return argb(0xFFF7F8FAu); }
  static QColor lightInk() { return argb(0xFF111827u); }
  static QColor lightSupport() { return argb(0xFF4B5563u); }
  static QColor lightCard() { return argb(0xFFFFFFFFu); }
  static QColor lightBorder() { return argb(0xFFE5E7EBu); }
  static QColor lightFill() { return argb(0xFFF3F4F6u); }
  static QColor lightNoticeBand() { return argb(0xFFFEF3C7u); }
  static QColor lightToast() { return argb(0xFF1F2937u); }
  static QColor gainFill() { return argb(0xFFDCFCE7u); }
  static QColor lossFill() { return argb(0xFFFEE2E2u); }
  static QColor gainInk() { return argb(0xFF166534u); }
  static QColor lossInk() { return argb(0xFF991B1Bu); }
  static QColor burnRiseInk() { return argb(0xFFB91C1Cu); }
  static QColor progressInk() { return argb(0xFFB26A00u); }
  static QColor progressTint() { return argb(0xFFFFF4E0u); }
  static QColor heatLow() { return argb(0xFFFEE2E2u); }
  static QColor heatMid() { return argb(0xFFFCA5A5u); }
  static QColor heatHigh() { return argb(0xFFF87171u); }
  static QColor heatTop() { return argb(0xFFDC2626u); }
  static QColor previousGrey() { return argb(0xFF9AA3AFu); }
  static QColor overdueRed() { return argb(0xFF991B1Bu); }
  static QColor notDueGrey() { return argb(0xFFAEB2B9u); }
  static QColor greenBarQuiet() { return argb(0xFF86EFACu); }
  static QColor ageingRestFill() { return argb(0xFFB9E4C9u); }
  static QColor leadCardBorder() { return argb(0xFFA6E2BCu); }
  static QColor selectedCountInk() { return argb(0xFFDCE8FBu); }
  static QColor creditShade() { return argb(0x804B5563u); }
  static QColor cardShadow() { return argb(0x0A000000u); }
  static QColor stockCoverInk() { return argb(0xFF6E4794u); }
  static QColor stockPurplePale() { return argb(0xFFC9B4DFu); }
  static QColor toneTintStock() { return argb(0x2973469Du); }
  static QColor toneTintRed() { return argb(0x29EF4444u); }
  static QColor toneTintGreen() { return argb(0x2916A34Au); }
  static QColor toneTintAmber() { return argb(0x29F59E0Bu); }
  QColor leadRowFill() const;
  QColor rowFill() const;
  QColor amberNoteFill() const;
  QColor dangerEdge() const;
  QColor dangerWash() const;
  QColor lateInk() const;

  // Colours of the figure families (OnbKit.Family); the same in both themes.
  Q_INVOKABLE QColor base(int family) const;
  Q_INVOKABLE QColor shade(int family, int index, int count) const;
  Q_INVOKABLE QColor deltaColor(int family, double change) const;

  // A colour left undefined takes the style's own.
  Q_INVOKABLE OnbViewStyle metric(const OnbContext& ctx, const QVariant& color = {}, double size = 14.5) const;
  Q_INVOKABLE OnbViewStyle caption(const OnbContext& ctx, const QVariant& color = {}) const;
  Q_INVOKABLE OnbViewStyle title(const OnbContext& ctx, double size = 17) const;
  Q_INVOKABLE OnbViewStyle hero(const OnbContext& ctx, double size = 34) const;
  Q_INVOKABLE OnbViewStyle kicker(const OnbContext& ctx, const QVariant& color = {}) const;
  Q_INVOKABLE OnbViewStyle label(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle labelStrong(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle rowName(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle chip(const OnbContext& ctx, const QVariant& color = {}, bool selected = true) const;
  Q_INVOKABLE OnbViewStyle badge(const OnbContext& ctx, const QVariant& color = {}) const;
  Q_INVOKABLE OnbViewStyle detail(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle chartMeta(const OnbContext& ctx, bool selected = false) const;
  Q_INVOKABLE OnbViewStyle reportTitle(const OnbContext& ctx, double size = 18) const;
  Q_INVOKABLE OnbViewStyle reportSection(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle reportName(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle reportBody(const OnbContext& ctx, const QVariant& color = {}) const;
  Q_INVOKABLE OnbViewStyle reportExact(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle reportKicker(const OnbContext& ctx) const;
  Q_INVOKABLE OnbViewStyle reportMetric(const OnbContext& ctx, const QVariant& color = {}, double size = 15) const;
  Q_INVOKABLE OnbViewStyle reportHero(const OnbContext& ctx, double size = 34) const;
  Q_INVOKABLE OnbViewStyle reportAction(const OnbContext& ctx, const QVariant& color = {},
                                        bool selected = true) const;
  Q_INVOKABLE OnbViewStyle reportChart(const OnbContext& ctx, bool selected = false) const;
  // Any of the styles above by its name ("caption", "reportTitle", "plain", ...): what StyledText binds.
  // The arguments a style does not take are ignored; an undefined size or colour takes the style's own.
  // An unknown name is a fault in the view: warned about, drawn as "caption".
  Q_INVOKABLE OnbViewStyle style(const QString& role, const OnbContext& ctx, const QVariant& color = {},
                                 const QVariant& size = {}, const QVariant& selected = {}, int weight = 400) const;
  // A style at another weight (views that choose the weight themselves).
  Q_INVOKABLE OnbViewStyle weighted(const OnbViewStyle& s, int weight) const;
  // The kit's plain style (the app's family) at a size and weight, in a colour.
  Q_INVOKABLE OnbViewStyle plain(const OnbContext& ctx, double size, int weight, const QColor& color) const;
  // The context with its text scale held at most `maxScale`, for text that must stay inside a fixed box.
  Q_INVOKABLE OnbContext capped(const OnbContext& ctx, double maxScale) const;
  // The ambient font with only its family and fallback families kept: every other property is set to the
  // kit's plain default (14 at the text scale, regular, no decoration), so that a control under it takes
  // nothing else of the surrounding style.
  Q_INVOKABLE QFont plainFont(const QFont& ambient, const OnbContext& ctx) const;
  // A deck text style: weight 400 regular, 600 semibold, 700 bold; ink unless a colour is given.
  Q_INVOKABLE OnbViewStyle deck(const OnbContext& ctx, double size, int weight, const QVariant& color = {}) const;

 Q_SIGNALS:
  void changed();
};
