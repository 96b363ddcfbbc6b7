/*
 * Holds the desktop kit's decisions as plain functions in desktop_ui, and wraps them for QML in
 * DesktopUi. The wrappers turn QML values into plain ones (a callback into a bool, a width list
 * into optionals), call the plain function and pack the result into a map, list or variant. The
 * tones take the theme as an argument; DesktopUi reads it from AppBrightness and passes on its
 * change signal.
 */
#include "desktop_ui.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"

#include <QJSValue>
#include <algorithm>
#include <cmath>

namespace desktop_ui {

QColor tone(Tone which, bool dark) {
  switch (which) {
    case Tone::Text: return AppColors::textPrimaryFor(dark);
    case Tone::Muted: return AppColors::textSecondaryFor(dark);
    case Tone::Line: return AppColors::dividerFor(dark);
    case Tone::Surface: return AppColors::surfaceFor(dark);
    case Tone::Chip: return AppColors::pillBgFor(dark);
    case Tone::Accent: return AppColors::brand();
    case Tone::On: return AppColors::positiveGreen();
    // The accent reads only 3.4:1 as text on the dark surface: links take the lighter blue there.
    case Tone::Link: return dark ? AppColors::brandInkFor(true) : AppColors::brand();
  }
  return {};
}

ControlState primaryButton(bool hasAction, bool busy) {
  // Busy blocks taps even with an action, so a running action is not started twice from here. The
  // ground fades to half in both cases, but the spinner shows only while busy.
  const bool live = hasAction && !busy;
  return {.takesTaps = live, .spinner = busy, .fillOpacity = live ? 1.0 : 0.5};
}

ControlState ghostButton(bool hasAction, bool busy) {
  return {.takesTaps = hasAction && !busy, .spinner = busy, .fillOpacity = 1.0};
}

ControlState actionRow(bool hasAction, bool busy) { return ghostButton(hasAction, busy); }

bool chipTakesTaps(bool hasAction) { return hasAction; }

// nullopt means there is nobody to tell, which differs from reporting false.
std::optional<bool> toggleTap(bool value, bool hasListener) {
  if (!hasListener) return std::nullopt;
  return !value;
}

PillLead pillLead(bool dot, bool hasIcon) {
  // The dot wins when both a dot and an icon are given.
  if (dot) return PillLead::Dot;
  return hasIcon ? PillLead::Icon : PillLead::None;
}

RowFrame actionRowFrame(bool bordered) {
  return bordered ? RowFrame{.border = 1, .radius = 12, .padding = 14} : RowFrame{.border = 0, .radius = 11, .padding = 13};
}

double trailingGap(bool pageHeader, bool hasTrailing) {
  if (!hasTrailing) return 0;
  return pageHeader ? 16 : 12;
}

// Widths {100, none, 60, none} in a total of 400 leave 240, so each flexible column takes 120. If
// the fixed ones exceed the total, the flexible ones get 0 and the fixed ones are not shrunk, so
// the sum can pass the total. With no flexible column the remainder stays unused.
QList<double> columnWidths(const QList<std::optional<double>>& fixed, double total) {
  double taken = 0;
  int flexible = 0;
  for (const auto& w : fixed) {
    if (w) {
      taken += std::max(0.0, *w);
    } else {
      ++flexible;
    }
  }
  const double share = flexible > 0 ? std::max(0.0, total - taken) / flexible : 0;
  QList<double> out;
  out.reserve(fixed.size());
  for (const auto& w : fixed) out << (w ? std::max(0.0, *w) : share);
  return out;
}

namespace {
std::optional<double> number(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  if (v.metaType().id() == QMetaType::QString) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}
}  // namespace

// A plain number is tried first, then a map. A side's own key beats its pair: {h: 16, top: 8}
// gives left 16, top 8, right 16 and bottom 0. The fallback serves only when there is no number
// and no map entry; in a non-empty map a side without a usable number is 0.
Insets insets(const QVariant& padding, double fallback) {
  if (const auto all = number(padding)) return {*all, *all, *all, *all};
  const QVariantMap m = padding.toMap();
  if (m.isEmpty()) return {fallback, fallback, fallback, fallback};
  const auto side = [&](const char* key, const char* pair) {
    if (const auto v = number(m.value(QString::fromLatin1(key)))) return *v;
    if (const auto v = number(m.value(QString::fromLatin1(pair)))) return *v;
    return 0.0;
  };
  return {side("left", "h"), side("top", "v"), side("right", "h"), side("bottom", "v")};
}

}  // namespace desktop_ui

namespace {
QVariantMap stateMap(const desktop_ui::ControlState& s) {
  return {{QStringLiteral("takesTaps"), s.takesTaps},
          {QStringLiteral("spinner"), s.spinner},
          {QStringLiteral("fillOpacity"), s.fillOpacity}};
}
}  // namespace

DesktopUi::DesktopUi(QObject* parent) : QObject(parent) {
  // One signal notifies every tone property, so all colour bindings read again together when the
  // brightness changes.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &DesktopUi::changed);
}

bool DesktopUi::dark() const { return AppBrightness::instance().dark(); }

bool DesktopUi::isAction(const QVariant& v) {
  // Only a callable JavaScript value counts, so null, undefined and plain objects leave a button
  // without an action.
  if (v.metaType() == QMetaType::fromType<QJSValue>()) return v.value<QJSValue>().isCallable();
  return false;
}

QVariantMap DesktopUi::primaryButton(const QVariant& action, bool busy) const {
  return stateMap(desktop_ui::primaryButton(isAction(action), busy));
}

QVariantMap DesktopUi::ghostButton(const QVariant& action, bool busy) const {
  return stateMap(desktop_ui::ghostButton(isAction(action), busy));
}

QVariantMap DesktopUi::actionRow(bool active, bool busy) const { return stateMap(desktop_ui::actionRow(active, busy)); }

bool DesktopUi::chipTakesTaps(bool active) const { return desktop_ui::chipTakesTaps(active); }

QVariant DesktopUi::toggleTap(bool value, bool listening) const {
  const auto r = desktop_ui::toggleTap(value, listening);
  // false is still a valid variant, and an invalid one reaches QML as undefined. toggleTakesTaps
  // relies on this: it asks with value false and checks only validity.
  return r ? QVariant(*r) : QVariant();
}

QString DesktopUi::pillLead(bool dot, const QString& icon) const {
  switch (desktop_ui::pillLead(dot, !icon.isEmpty())) {
    case desktop_ui::PillLead::Dot: return QStringLiteral("dot");
    case desktop_ui::PillLead::Icon: return QStringLiteral("icon");
    case desktop_ui::PillLead::None: break;
  }
  return {};
}

QVariantMap DesktopUi::actionRowFrame(bool bordered) const {
  const auto f = desktop_ui::actionRowFrame(bordered);
  return {{QStringLiteral("border"), f.border}, {QStringLiteral("radius"), f.radius},
          {QStringLiteral("padding"), f.padding}};
}

double DesktopUi::trailingGap(bool pageHeader, const QVariant& trailing) const {
  // Only a non-null object counts as a trailing view; a text or a number adds no gap.
  const bool given = trailing.isValid() && !trailing.isNull() && trailing.value<QObject*>() != nullptr;
  return desktop_ui::trailingGap(pageHeader, given);
}

QVariantList DesktopUi::columnWidths(const QVariantList& widths, double total) const {
  QList<std::optional<double>> fixed;
  fixed.reserve(widths.size());
  for (const QVariant& w : widths) {
    if (w.isValid() && !w.isNull() && w.metaType().id() != QMetaType::QString && w.canConvert<double>()) {
      bool ok = false;
      const double d = w.toDouble(&ok);
      // A negative width such as -1 marks a flexible column here. It has to become nullopt before
      // the call, since the plain function would clamp it to a fixed width of 0.
      fixed << (ok && std::isfinite(d) && d >= 0 ? std::optional<double>(d) : std::nullopt);
    } else {
      fixed << std::nullopt;
    }
  }
  QVariantList out;
  for (const double d : desktop_ui::columnWidths(fixed, total)) out << d;
  return out;
}

// The unnamed last argument is not used in the result; it is there so that a QML binding passing
// the row count runs again when rows come or go.
double DesktopUi::sharedColumnWidth(QAbstractItemModel* columns, double total, int) const {
  if (!columns) return 0;
  const int role = columns->roleNames().key("fixedWidth", -1);
  QList<std::optional<double>> fixed;
  for (int r = 0; r < columns->rowCount(); ++r) {
    bool ok = false;
    const double w = columns->data(columns->index(r, 0), role).toDouble(&ok);
    fixed << (ok && std::isfinite(w) && w >= 0 ? std::optional<double>(w) : std::nullopt);
  }
  // Flexible columns all take the same share, so the first one found answers for the rest. When
  // every column is fixed, or there are no rows, the result is 0.
  for (int r = 0; r < fixed.size(); ++r)
    if (!fixed[r]) return desktop_ui::columnWidths(fixed, total).value(r);
  return 0;
}

QVariantMap DesktopUi::insets(const QVariant& padding, double fallback) const {
  QVariant p = padding;
  // An object literal from QML can arrive as a QJSValue; unwrapped, it reads as the number or map
  // that the plain function expects.
  if (p.metaType() == QMetaType::fromType<QJSValue>()) p = p.value<QJSValue>().toVariant();
  const auto i = desktop_ui::insets(p, fallback);
  return {{QStringLiteral("left"), i.left}, {QStringLiteral("top"), i.top}, {QStringLiteral("right"), i.right},
          {QStringLiteral("bottom"), i.bottom}};
}
