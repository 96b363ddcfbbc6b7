/*
 * Turns the loosely typed values QML sends into the types the shared report rules take, and packs
 * the answers as strings, numbers, lists and maps that QML can read. Figures pass through
 * numberOf, so a missing value and an unreadable one both reach the rules as none. Nothing is kept
 * between calls. The one layout worked out here is the movement pair: movementPairPlace computes
 * it for C++ callers and movementPairGeometry hands the same numbers to QML.
 */
#include "kits/report/views/onb_kit.h"

#include "kits/report/onb_fmt.h"
#include "kits/report/onb_widgets.h"
#include "kits/report/chart_time_axis.h"

#include <QFontMetricsF>

#include <cmath>
#include <optional>

namespace {

// Undefined and null are none; a number that is not finite stays, for the rules to judge.
std::optional<double> numberOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

}  // namespace

OnbKit::OnbKit(QObject* parent) : QObject(parent) {}

// The palette reads a family by its index.
static_assert(OnbKit::Income == 0 && OnbKit::Expense == 1 && OnbKit::Stock == 2 && OnbKit::Neutral == 3);
OnbFamily OnbKit::family(int f) { return onbFamilyOf(f); }

QString OnbKit::compact(const QVariant& x) const { return OnbFmt::compact(numberOf(x)); }
QString OnbKit::money(const QVariant& x) const { return OnbFmt::money(numberOf(x)); }
QString OnbKit::pctSigned(const QVariant& x) const { return OnbFmt::pctSigned(numberOf(x)); }
QString OnbKit::displayCase(const QString& name) const { return OnbLedgerName::displayCase(name); }

double OnbKit::heroSize(double screenWidth) const {
  // Zero, negative widths and NaN already fail the first test; isfinite is there for plus
  // infinity.
  return OnbWidgets::heroSize(screenWidth > 0 && std::isfinite(screenWidth) ? std::optional(screenWidth)
                                                                             : std::nullopt);
}

QVariantMap OnbKit::deltaChip(const QVariant& change, int f, const QString& basis, bool dark) const {
  const auto parts = OnbWidgets::deltaChip(numberOf(change), family(f), basis, dark);
  if (!parts) return {};
  // The tint is the chip's colour with its alpha replaced by kTintOpacity; the map's own color
  // entry keeps the alpha it came with.
  QColor tint = QColor::fromRgba(parts->color);
  tint.setAlphaF(float(OnbDeltaChipParts::kTintOpacity));
  return {{QStringLiteral("up"), parts->up},
          {QStringLiteral("color"), QColor::fromRgba(parts->color)},
          {QStringLiteral("tint"), tint},
          {QStringLiteral("basisOpacity"), OnbDeltaChipParts::kBasisOpacity},
          {QStringLiteral("figure"), parts->figure},
          {QStringLiteral("basis"), parts->basis}};
}

double OnbKit::rankBarFraction(double share) const { return OnbWidgets::rankBarFraction(share); }
bool OnbKit::rowCountWorthShowing(int total) const { return OnbWidgets::rowCountWorthShowing(total); }
QString OnbKit::rowCountButton(int total, int shown) const { return OnbWidgets::rowCountButton(total, shown); }

QVariantList OnbKit::rowCountEntries(int total, int shown) const {
  QVariantList out;
  for (const auto& e : OnbWidgets::rowCountEntries(total, shown))
    out << QVariantMap{{QStringLiteral("label"), e.label},
                       {QStringLiteral("value"), e.value},
                       {QStringLiteral("current"), e.current}};
  return out;
}

QString OnbKit::monthAxisText(const QVariant& key, double maxWidth, const QFont& font) const {
  const std::optional<QString> k = key.isValid() && !key.isNull() ? std::optional(key.toString()) : std::nullopt;
  const QFontMetricsF fm(font);
  // The rule measures its candidate texts through this callback, in the font the label is drawn
  // with. fm is captured by reference, so the callback must not outlive this call.
  return chartMonthAxisText(k, maxWidth, [&fm](const QString& t) { return fm.horizontalAdvance(t); });
}

OnbKit::MovementPairPlace OnbKit::movementPairPlace(double textScale, double width, double figureWidth) {
  MovementPairPlace p;
  // A negative width or NaN becomes 0, which is under 260, so the pair stacks with both widths 0.
  const double w = std::max(0.0, width);
  p.sideBySide = movementPairSideBySide(textScale, w);
  if (!p.sideBySide) {
    p.leadWidth = w;
    p.figureWidth = w;
    return p;
  }
  // With a width of 300 each half is (300 - 12) / 2 = 144. A figure 80 wide starts at 300 - 80 =
  // 220; one 200 wide is cut to 144 and starts at 156, which leaves exactly the 12 gap after the
  // lead.
  const double half = std::max(0.0, (w - 12) / 2);
  p.leadWidth = half;
  p.figureWidth = std::min(std::max(0.0, figureWidth), half);
  p.figureX = w - p.figureWidth;
  return p;
}

QVariantMap OnbKit::movementPairGeometry(double textScale, double width, double figureWidth) const {
  const MovementPairPlace p = movementPairPlace(textScale, width, figureWidth);
  return {{QStringLiteral("sideBySide"), p.sideBySide},
          {QStringLiteral("leadWidth"), p.leadWidth},
          {QStringLiteral("figureX"), p.figureX},
          {QStringLiteral("figureWidth"), p.figureWidth}};
}
