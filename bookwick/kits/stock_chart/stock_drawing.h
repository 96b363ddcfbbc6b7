#pragma once
// The stock pages' drawing in plain geometry: the plot range every month of a chart shares, the received
// against issued bar pair of one month, the line of closing quantities, the badge tint and the text style.
// The painted items only walk these shapes.
#include "kits/report_theme/onb_theme.h"

#include <QLineF>
#include <QRectF>
#include <QtGlobal>
#include <optional>
#include <vector>

// The minimum and maximum of the values together with zero; equal ends part by 1.
struct PlotRange {
  double min = 0, max = 1;
  static PlotRange of(const std::vector<double>& values);
  bool operator==(const PlotRange&) const = default;
};

struct StockLine {
  QLineF line;
  double width = 1;
  quint32 color = 0;
  bool operator==(const StockLine&) const = default;
};
struct StockBar {
  QRectF rect;
  double radius = 2;
  quint32 color = 0;
  bool operator==(const StockBar&) const = default;
};
struct StockDot {
  QPointF centre;
  double radius = 3;
  quint32 color = 0;
  bool operator==(const StockDot&) const = default;
};
struct StockShapes {
  std::vector<StockLine> lines;
  std::vector<StockBar> bars;
  std::vector<StockDot> dots;
};

inline constexpr quint32 kStockReceived = 0xFF73469Du;
inline constexpr quint32 kStockIssued = 0xFFC9B4DFu;
inline constexpr quint32 kStockViolet = 0xFF8B5CF6u;
inline constexpr quint32 kStockVioletLight = 0xFFF5F3FFu;
inline constexpr quint32 kStockDeepViolet = 0xFF6D28D9u;

// One month's pair: grid lines, the received and issued bars (a missing one drawn not at all) and, when one is
// missing, the centre dash. `grid` is the palette's border colour.
StockShapes stockBarPair(const PlotRange& range, std::optional<double> received, std::optional<double> issued, double w,
                         double h, quint32 grid);
// The closing line: a baseline at zero and, month by month, dots joined only between neighbours that both have one.
StockShapes stockClosingLine(const std::vector<std::optional<double>>& points, const PlotRange& range, double w, double h,
                             quint32 baseline);

// A badge's ground: the accent at 16% on the dark palette, the light colour as it is on the light one.
quint32 stockTint(bool dark, quint32 accent, quint32 light);
// The stock pages' text: the deck's regular style with the weight and letter spacing given (0 without one).
OnbStyle stockTs(bool dark, int weight, std::optional<quint32> color, double size, std::optional<double> lineHeight = {},
                 double letterSpacing = 0);
