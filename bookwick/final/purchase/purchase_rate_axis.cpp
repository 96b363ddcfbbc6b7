/*
 * Works out the numbers a monthly rate chart is drawn from. usableMonths picks the positions whose
 * rate can be read, and that list, with the same series, feeds oneUnit and axisFor. The axis goes
 * into a Plot, which turns positions and rates into pixels, and hitTest goes back from a pixel to
 * a month. Positions count from the start of the full series, so a gap keeps its place.
 */
#include "final/purchase/purchase_rate_axis.h"

#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_question_api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace purchase_json;

namespace purchase_rate_axis {

std::optional<double> rateOf(const Json& month) {
  const std::optional<double> n = purchaseNumber(at(month, "rate"));
  return n && std::isfinite(*n) ? n : std::nullopt;
}

std::vector<int> usableMonths(const Json& series) {
  std::vector<int> out;
  if (!series.is_array()) return out;
  for (size_t i = 0; i < series.size(); ++i)
    if (rateOf(series[i])) out.push_back(int(i));
  return out;
}

UnitCheck oneUnit(const Json& series, const std::vector<int>& usable) {
  UnitCheck c;
  // The outer optional tells whether a month was seen yet, the inner one whether it had a unit, so
  // "kg" followed by a missing unit is a mismatch.
  std::optional<std::optional<QString>> seen;
  for (int i : usable) {
    const Json& u = at(series[size_t(i)], "unit");
    const std::optional<QString> unit = u.is_null() ? std::nullopt : std::optional<QString>(plainText(u));
    if (seen && *seen != unit) return {false, QString()};
    seen = unit;
  }
  if (seen && *seen) c.unit = **seen;
  return c;
}

std::vector<double> Axis::ticks() const {
  std::vector<double> out;
  if (!(step > 0)) return out;
  // The small tolerance keeps the top tick when rounding puts it slightly above `top`, and the cap
  // bounds the loop.
  for (int i = 0; bottom + i * step <= top + step * 1e-9 && i < 1000; ++i) out.push_back(bottom + i * step);
  return out;
}

Axis axisFor(double low, double high) {
  Axis a;
  a.margin = low != high ? 0.2 * (high - low) : std::max(0.05 * std::abs(high), 0.01);
  const double rough = (high - low + 2 * a.margin) / 3;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  const double n = rough / magnitude;
  // Rounds the step up to 1, 2, 5 or 10 times a power of ten. Rates 100 to 130 give margin 6,
  // rough 14, step 20, bottom 80 and top 140.
  a.step = (n <= 1 ? 1 : n <= 2 ? 2 : n <= 5 ? 5 : 10) * magnitude;
  a.bottom = std::max(0.0, std::floor((low - a.margin) / a.step) * a.step);
  a.top = std::ceil((high + a.margin) / a.step) * a.step;
  a.top = std::max(a.top, a.bottom + a.step);
  return a;
}

Axis axisFor(const Json& series, const std::vector<int>& usable) {
  if (usable.empty()) return {};
  double low = *rateOf(series[size_t(usable[0])]), high = low;
  for (int i : usable) {
    // The dereference needs `usable` to come from usableMonths on this same series.
    const double r = *rateOf(series[size_t(i)]);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  return axisFor(low, high);
}

double leftLabelWidth(double available, double textScale, const QString& topText) {
  return std::min(0.48 * available, std::max(72.0, 8 * textScale * double(topText.size())));
}

std::vector<int> bottomLabels(int count) {
  std::vector<int> out;
  if (count <= 0) return out;
  const int last = count - 1;
  const int labelStep = std::max(1, int(std::ceil(double(last) / 3)));
  // With 12 months the step is 4: 0 and 4 are kept, 8 is dropped for being 3 from the last, and 11
  // closes the list.
  for (int p = 0; p < last; ++p)
    if (p % labelStep == 0 && (p == 0 || last - p >= labelStep)) out.push_back(p);
  out.push_back(last);
  return out;
}

double chartHeight(double textScale) { return 220 + 48 * textScale; }
double bottomLabelHeight(double textScale) { return 48 * textScale; }

bool swipes(int count, double textScale) { return textScale > 1 || count > 12; }

double chartWidth(double available, int count, double textScale, double leftWidth) {
  if (count > 12 || textScale != 1) return std::max(available, count * 25 * textScale + leftWidth);
  return available;
}

double Plot::x(int position) const { return left + (position + 0.5) / std::max(1, count) * width; }

double Plot::y(double rate) const {
  const double span = axis.top - axis.bottom;
  return span > 0 ? (axis.top - rate) / span * height : height;
}

std::optional<int> hitTest(const Plot& plot, double x, const std::vector<int>& usable) {
  std::optional<int> nearest;
  double best = 10;
  for (int p = 0; p < plot.count; ++p) {
    const double d = std::abs(plot.x(p) - x);
    // Unusable months compete too, so a tap nearest a gap selects nothing rather than a neighbour.
    // On a tie the later month wins.
    if (d <= best) {
      best = d;
      nearest = p;
    }
  }
  // The search needs `usable` in ascending order, as usableMonths gives it.
  if (!nearest || !std::binary_search(usable.begin(), usable.end(), *nearest)) return std::nullopt;
  return nearest;
}

}  // namespace purchase_rate_axis
