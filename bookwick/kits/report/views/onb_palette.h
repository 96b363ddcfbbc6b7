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
