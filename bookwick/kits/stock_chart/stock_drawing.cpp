/*
 * Works out stock charts as plain lines, bars and dots with colours, leaving the painting to the
 * caller. A PlotRange maps values to heights, larger values nearer the top, and both charts divide
 * by its span, so it must not be empty.
 */
#include "kits/stock_chart/stock_drawing.h"

#include <algorithm>

PlotRange PlotRange::of(const std::vector<double>& values) {
  // Starting from zero keeps the zero line inside every range: -5 and -3 give -5..0. With no
  // values, or only zeros, the range becomes 0..1 below.
  PlotRange r{0, 0};
  for (double v : values) {
    r.min = std::min(r.min, v);
    r.max = std::max(r.max, v);
  }
  if (r.max == r.min) r.max = r.min + 1;
  return r;
}

StockShapes stockBarPair(const PlotRange& range, std::optional<double> received, std::optional<double> issued, double w,
                         double h, quint32 grid) {
  StockShapes s;
  const double band = h - 12;
  // For a range of 0..10 and h of 112, the value 10 lands at 6, 5 at 56 and 0 at 106.
  const auto y = [&](double v) { return 6 + (range.max - v) * band / (range.max - range.min); };
  for (double gy : {6.0, 6 + band / 2, h - 6}) s.lines.push_back({QLineF(0, gy, w, gy), 1, grid});
  const double zero = y(0);
  const struct { std::optional<double> value; double offset; quint32 color; } pair[] = {
      {received, -12, kStockReceived}, {issued, 2, kStockIssued}};
  for (const auto& bar : pair) {
    if (!bar.value) continue;
    // Sorted because a negative value lies below the zero line, and the rectangle needs a height
    // that is not negative.
    const double top = std::min(zero, y(*bar.value)), bottom = std::max(zero, y(*bar.value));
    s.bars.push_back({QRectF(w / 2 + bar.offset, top, 10, bottom - top), 2, bar.color});
  }
  if (!received || !issued) s.lines.push_back({QLineF(w / 2 - 4, h / 2, w / 2 + 4, h / 2), 2, grid});
  return s;
}

StockShapes stockClosingLine(const std::vector<std::optional<double>>& points, const PlotRange& range, double w, double h,
                             quint32 baseline) {
  StockShapes s;
  const std::size_t n = points.size();
  if (n == 0) return s;
  // Each point sits in the middle of its slot: four points over a width of 100 fall at 12.5, 37.5,
  // 62.5 and 87.5.
  const double slot = w / double(n);
  const auto y = [&](double v) { return 12 + (range.max - v) * (h - 24) / (range.max - range.min); };
  s.lines.push_back({QLineF(slot / 2, y(0), w - slot / 2, y(0)), 0, baseline});  // a hairline
  std::optional<QPointF> last;
  for (std::size_t i = 0; i < n; ++i) {
    if (!points[i]) {
      // A missing point breaks the line instead of bridging the gap; a point with gaps on both
      // sides shows as a dot alone.
      last.reset();
      continue;
    }
    const QPointF p((double(i) + 0.5) * slot, y(*points[i]));
    if (last) s.lines.push_back({QLineF(*last, p), 2, kStockReceived});
    s.dots.push_back({p, 3, kStockReceived});
    last = p;
  }
  return s;
}

quint32 stockTint(bool dark, quint32 accent, quint32 light) {
  if (!dark) return light;
  // The accent's own alpha is replaced by 16 %: 40.8 rounds to 41 of 255.
  return (quint32(qRound(0.16 * 255)) << 24) | (accent & 0x00FFFFFFu);
}

OnbStyle stockTs(bool dark, int weight, std::optional<quint32> color, double size, std::optional<double> lineHeight,
                 double letterSpacing) {
  OnbStyle s = OnbDeckText::regular(dark, color, size, lineHeight);
  if (!s.lineHeight) s.lineHeight = 1.21;
  s.weight = weight;
  s.letterSpacing = letterSpacing;
  return s;
}
