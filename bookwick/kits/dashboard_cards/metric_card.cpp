/*
 * Supplies a metric card's text styles, its height and its wording, plus the body of its info
 * panel. The height is added up from the same styles the lines are drawn with, so a change to a
 * size or line height moves both. Text scale is passed in, except in the heightOf overload that
 * reads the app's own. Failure outranks other states in both the figure and the basis line.
 */
#include "kits/dashboard_cards/metric_card.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_typography.h"

#include <algorithm>

namespace {

TextStyle resized(TextStyle s, double size, double textScale) {
  s.size = size * textScale;
  // The font takes whole pixels while the size field keeps the fraction: 24 at scale 1.1 is 26.4
  // in the field and 26 in the font. The floor of 1 is there because Qt rejects a pixel size of
  // zero or less.
  s.font.setPixelSize(qMax(1, qRound(s.size)));
  return s;
}

}  // namespace

MetricCardTextStyle MetricCard::labelStyle(double textScale) {
  TextStyle s = resized(AppTypography::cardLabel(), 12, textScale);
  s.letterSpacing = 0.2;
  // The spacing is set in the field and in the font, and must be changed in both. It does not grow
  // with the text scale.
  s.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
  return {s, 12, 1.25};
}

MetricCardTextStyle MetricCard::valueStyle(double textScale) {
  return {resized(AppTypography::cardValue(), 24, textScale), 24, 1.3};
}

MetricCardTextStyle MetricCard::basisStyle(double textScale) {
  const bool dark = AppBrightness::instance().dark();
  TextStyle s = AppTypography::make(10, 500, 0, QColor::fromRgba(dark ? 0xFF8A8A9Au : 0xFF6B7280u));
  return {resized(s, 10, textScale), 10, 1.3};
}

// Uses the unscaled base size, so the scale is applied once: two label lines at scale 1.5 take 12
// × 1.5 × 1.25 × 2 = 45.
double MetricCard::linesHeight(double textScale, const MetricCardTextStyle& style, int lines) {
  return style.baseSize * textScale * style.lineHeight * lines;
}

double MetricCard::valueRowHeight(double textScale) {
  // The icon square does not scale, so it sets the row height until the value text grows taller
  // than it.
  return std::max(kIconSquare, linesHeight(textScale, valueStyle(textScale), 1));
}

// Room for two label lines and two basis lines is reserved whatever the text, so the height
// depends on the scale and not on the content.
double MetricCard::heightOf(double textScale) {
  return kPadding + linesHeight(textScale, labelStyle(textScale), 2) + kGap + valueRowHeight(textScale) + kGap +
         linesHeight(textScale, basisStyle(textScale), 2) + kPadding;
}

double MetricCard::heightOf() { return heightOf(AppTypography::scale()); }

MetricFigure MetricCard::figureOf(bool failed, bool notAvailable, const QString& value, const QString& unit) {
  if (failed) return {MetricFigure::Kind::failed, QStringLiteral("—"), QString()};
  if (notAvailable) return {MetricFigure::Kind::notAvailable, QStringLiteral("NA"), QString()};
  return {MetricFigure::Kind::value, value, unit};
}

QString MetricCard::gstWording(GstBasis basis) {
  switch (basis) {
    case GstBasis::excludes: return QStringLiteral("before GST");
    case GstBasis::includes: return QStringLiteral("incl. GST");
    case GstBasis::notApplicable: break;
  }
  return {};
}

QString MetricCard::basisLine(const MetricMeta* meta, const QString& start, const QString& end, bool failed,
                              const QString& basisText) {
  // Comes before the failure check, so a card with neither meta nor text keeps an empty line even
  // when it failed. It also makes the later uses of meta valid: past the text check, meta cannot
  // be null.
  if (!meta && basisText.isEmpty()) return {};
  if (failed) return QStringLiteral("could not be loaded");
  if (!basisText.isEmpty()) return basisText;
  const QString gst = gstWording(meta->gstBasis);
  const QString line = meta->periodLine(start, end);
  return gst.isEmpty() ? line : line + QStringLiteral(" · ") + gst;
}

QString metricInfoTimeSentence(TimeBasis basis) {
  if (basis == TimeBasis::asOn)
    return QStringLiteral("A balance as on the end date. Changing the period START does not change it — only the end date does.");
  return QStringLiteral("Adds up everything in the selected period.");
}

MetricInfoBody metricInfoBody(const MetricMeta& meta, const QString& start, const QString& end) {
  MetricInfoBody b;
  b.label = meta.label;
  b.info = meta.info;
  // Figures that exclude GST and those it does not apply to both count as not included and share
  // the blue.
  b.gstIncluded = meta.gstBasis == GstBasis::includes;
  b.gstColour = QColor::fromRgba(b.gstIncluded ? 0xFFF59E0Bu : 0xFF2D8BE0u);
  b.gstFact = meta.basis;
  b.asOn = meta.timeBasis == TimeBasis::asOn;
  b.timeFact = meta.periodLine(start, end) + QStringLiteral(". ") + metricInfoTimeSentence(meta.timeBasis);
  const struct {
    MetricInfoList::Mark mark;
    const char* title;
    // A reference into the caller's meta, valid here because the table is used up before the
    // function returns.
    const QStringList& entries;
    quint32 colour;
  } lists[] = {{MetricInfoList::Mark::counted, "What is counted", meta.includes, 0xFF16A34A},
               {MetricInfoList::Mark::notCounted, "What is not", meta.excludes, 0xFFEF4444},
               {MetricInfoList::Mark::worthKnowing, "Worth knowing", meta.caveats, 0xFFF59E0B}};
  // The table's order is the display order, and a list without entries gets no heading.
  for (const auto& l : lists)
    if (!l.entries.isEmpty())
      b.lists.append({l.mark, QString::fromUtf8(l.title).toUpper(), l.entries, QColor::fromRgba(l.colour)});
  b.closing = QStringLiteral("Where it comes from\n") + meta.basis;
  return b;
}
