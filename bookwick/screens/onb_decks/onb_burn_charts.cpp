/*
 * Turns a burn snapshot into the numbers and words of two charts, keeping no state between calls.
 * The pace chart starts at onbBurnPace, whose running totals and crossing feed the sentence and,
 * through onbBurnPaceGeometry, the points on a canvas. The days chart starts at onbBurnHeatGrid,
 * whose places hold cell indexes that the name and label functions look up again. Those indexes
 * are not checked on the way back, so a pace or grid must be used with the snapshot it was made
 * from.
 */
#include "screens/onb_decks/onb_burn_charts.h"

#include "kits/report/onb_fmt.h"
#include "screens/onb_decks/onb_swipe_burn.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

std::vector<double> running(const std::vector<OnbBurnCell>& cells) {
  std::vector<double> out;
  double sum = 0;
  for (const OnbBurnCell& c : cells) out.push_back(sum += c.amount);
  return out;
}

QDate dayOf(const QString& ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

bool wholeNumber(const QString& t) {
  bool ok = false;
  t.toLongLong(&ok);
  return ok;
}

}  // namespace

std::optional<OnbBurnPace> onbBurnPace(const OnbBurnSnapshot& s) {
  if (s.cells.size() < 2) return std::nullopt;
  OnbBurnPace p;
  // The server's running totals are taken only when there is one for each cell, because the
  // crossing found in them is later used as an index into the cells. Otherwise the totals are
  // summed here from the cell amounts.
  p.current = s.fromServer && s.cumulative && s.cumulative->size() == s.cells.size() ? *s.cumulative : running(s.cells);
  if (s.comparisonCells.size() >= 2) p.previous = running(s.comparisonCells);
  // A crossing is sought only when the window ends above the comparison's final total. With totals
  // 10, 30, 60 against a final 25, the first total at or over 25 is at index 1.
  if (p.previous && p.current.back() > p.previous->back()) {
    const double target = p.previous->back();
    for (size_t i = 0; i < p.current.size(); ++i)
      if (p.current[i] >= target) {
        p.crossing = int(i);
        break;
      }
  }
  return p;
}

QString onbBurnPaceSentence(const OnbBurnSnapshot& s, const OnbBurnPace& pace, bool compareOn) {
  const QString label = s.period.compareLabel;
  // Without a comparison the reason decides the words: Compare is off, the server made no
  // comparison (NA), or the comparison has too few cells to draw.
  if (!pace.previous) {
    if (!compareOn)
      return QStringLiteral("Running total through the window. Turn on Compare to lay the previous window beneath it.");
    return s.fromServer && !s.compared ? QStringLiteral("Comparison with ") + label + QStringLiteral(": NA.")
                                        : QStringLiteral("Nothing in ") + label + QStringLiteral(" to draw against.");
  }
  const double previous = pace.previous->back(), current = pace.current.back();
  if (!pace.crossing)
    return onbCapital(label) + QStringLiteral(" ended at ") + OnbFmt::compact(previous) + QStringLiteral("; this window is at ") +
           OnbFmt::compact(current) + QStringLiteral(" \u2014 ") + OnbFmt::compact(previous - current) +
           QStringLiteral(" behind that pace.");
  return onbCapital(label) + QStringLiteral(" burned ") + OnbFmt::compact(previous) +
         QStringLiteral(" in total; this window crossed that on ") + onbNbDate(s.cells[size_t(*pace.crossing)].ymd) + u'.';
}

QString onbBurnSpanName(const QString& fromYmd, const QString& toYmd) {
  if (fromYmd.size() == 8 && toYmd.size() == 8 && fromYmd.mid(6) == QLatin1String("01") && fromYmd.left(6) == toYmd.left(6)) {
    const QDate from = dayOf(fromYmd), to = dayOf(toYmd);
    // The end must be the month's own last day: 20240201 gives 1 March less a day, 29 February, so
    // 20240201 to 20240229 is a whole month while an end on the 28th stays a window of dates.
    if (from.isValid() && to.isValid() && to == from.addMonths(1).addDays(-1)) {
      const QString full = OnbFmt::fullDate(from);
      // Drops the day, taken to be what stands before the first blank of the full date.
      const qsizetype blank = full.indexOf(u' ');
      return blank < 0 ? full : full.mid(blank + 1);
    }
  }
  return OnbFmt::window(fromYmd, toYmd);
}

OnbBurnPaceGeometry onbBurnPaceGeometry(const std::vector<double>& current, const std::optional<std::vector<double>>& previous,
                                        double width, double height) {
  OnbBurnPaceGeometry g;
  g.gridY = {0, std::floor(height / 2), height - 1};
  double largest = 0;
  for (const double v : current) largest = std::max(largest, v);
  if (previous)
    for (const double v : *previous) largest = std::max(largest, v);
  // With nothing above zero the grid lines are returned alone, which also keeps the scaling below
  // from dividing by zero.
  if (!(largest > 0)) return g;
  // Both series share one scale, so their heights compare directly. At height 100 a zero lies at y
  // 99 and the largest at 99 - 97.5 = 1.5, which leaves room for half of the painter's 2.5 wide
  // stroke. Points spread evenly from x 0 to the full width, and a lone point sits at 0 instead of
  // dividing by n - 1.
  const auto points = [&](const std::vector<double>& series) {
    std::vector<QPointF> out;
    const size_t n = series.size();
    for (size_t i = 0; i < n; ++i)
      out.emplace_back(n == 1 ? 0.0 : double(i) / double(n - 1) * width, (height - 1) - series[i] / largest * (height - 2.5));
    return out;
  };
  g.current = points(current);
  if (previous) g.previous = points(*previous);
  return g;
}

// These four reds are the ones onbBurnHeatFill returns, in the same order, so a change to a shade
// belongs in both.
std::array<QRgb, 5> onbBurnHeatShades(QRgb track) { return {track, 0xFFFEE2E2, 0xFFFCA5A5, 0xFFF87171, 0xFFDC2626}; }

QRgb onbBurnHeatFill(double amount, double largest, QRgb track) {
  // Written as negated comparisons so that an amount or largest that is not a number also gets the
  // track.
  if (!(amount > 0) || !(largest > 0)) return track;
  const double ratio = amount / largest;
  if (ratio <= 0.25) return 0xFFFEE2E2;
  if (ratio <= 0.5) return 0xFFFCA5A5;
  if (ratio <= 0.75) return 0xFFF87171;
  return 0xFFDC2626;
}

std::optional<OnbBurnHeatGrid> onbBurnHeatGrid(const OnbBurnSnapshot& s, std::optional<int> picked) {
  OnbBurnHeatGrid g;
  // The first of the largest cells is selected until one is tapped.
  int first = -1;
  // The largest starts at 0 and the test is strict, so zero and negative cells never count and a
  // tie keeps the earlier cell.
  for (size_t i = 0; i < s.cells.size(); ++i)
    if (s.cells[i].amount > g.largest) g.largest = s.cells[i].amount, first = int(i);
  if (first < 0) return std::nullopt;
  g.selected = picked && *picked >= 0 && *picked < int(s.cells.size()) ? *picked : first;
  // One cell without an eight-digit date is enough to give up the weekday layout; the cells then
  // fill the rows from the first place.
  g.calendar = s.cellsAreDays && std::all_of(s.cells.begin(), s.cells.end(), [](const OnbBurnCell& c) {
                 return c.ymd.size() == 8 && wholeNumber(c.ymd);
               });
  if (g.calendar) {
    // Blanks before the first day put it under its weekday: a month of 30 days starting on a
    // Wednesday gets 2 blanks, then 3 more at the end to fill 35 places, 5 rows.
    const QDate d = dayOf(s.cells.front().ymd);
    // A day that does not read starts on Monday.
    g.places.assign(d.isValid() ? size_t(d.dayOfWeek() - 1) : 0, -1);
  }
  for (size_t i = 0; i < s.cells.size(); ++i) g.places.push_back(int(i));
  while (g.places.size() % 7 != 0) g.places.push_back(-1);
  g.rows = int(g.places.size() / 7);
  g.dense = g.rows > 6;
  g.cellHeight = g.dense ? 16 : 34;
  // The over-100-days rule for months is repeated in the name and label functions and has to stay
  // the same in all three.
  g.unit = s.cellsAreDays ? QStringLiteral("day") : s.spanDays > 100 ? QStringLiteral("month") : QStringLiteral("week");
  return g;
}

QString onbBurnCellName(const OnbBurnSnapshot& s, int index) {
  const QString& ymd = s.cells[size_t(index)].ymd;
  if (s.cellsAreDays) return OnbFmt::date(ymd);
  if (s.spanDays > 100) return OnbFmt::month(ymd.left(6));
  return QStringLiteral("week of ") + OnbFmt::date(ymd);
}

QString onbBurnCellLabel(const OnbBurnSnapshot& s, const OnbBurnHeatGrid& grid, int index) {
  if (grid.dense) return QString();
  const QString& ymd = s.cells[size_t(index)].ymd;
  // The day without its leading zero: 20250407 gives 7.
  if (grid.calendar) return QString::number(ymd.mid(6).toInt());
  if (s.spanDays > 100) return OnbFmt::monthShort(ymd.left(6));
  const QString d = OnbFmt::date(ymd);
  return d.size() < 6 ? d : d.left(6);
}
