/*
 * Turns a list of month records into year rows of shaded cells, a readout line and a legend. The
 * free functions work out kinds, opacities, edges and facts from plain arguments, and the state
 * class adds colours for the present accent and brightness. Cells carry their record's position in
 * the list, and the view hands that number back through enter, leave and tap. Three signals keep
 * redraws apart: pointing refreshes the readout alone, a tap also refreshes the rows, and a new
 * list, accent or brightness refreshes everything.
 */
#include "gst_month_grid.h"

#include "core/clock.h"
#include "gst_recon/gst_money.h"
#include "gst_roles.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"

#include <QMap>
#include <algorithm>
#include <cmath>

using gst_engine::GstMonthStat;
using namespace Qt::StringLiterals;

namespace gst_screens {

namespace {

QDate localToday() { return Clock::instance().indiaToday(); }

QString monthGridMoney(double amount) { return u"₹ "_s + gst_recon::gstCompact(amount); }

}  // namespace

// Compares first days of months, so the current month is not future. For "2025-26" and month 2 the
// calendar year is 2026; with today at 10 Jan 2026, 1 Feb 2026 is later than 1 Jan 2026 and the
// month is future.
bool gstMonthIsFuture(const QString& financialYear, int month, QDate today) {
  bool ok = false;
  const int y = financialYear.section(u'-', 0, 0).toInt(&ok);
  if (!ok) return false;
  // January to March belong to the second calendar year of the financial year.
  const int calendarYear = month <= 3 ? y + 1 : y;
  return QDate(calendarYear, month, 1) > QDate(today.year(), today.month(), 1);
}

double gstGridScale(const std::vector<GstMonthStat>& stats) {
  // Starting at 1 keeps the division in gstGridRows away from zero when the list is empty or all
  // taxes are zero.
  double scale = 1.0;
  for (const GstMonthStat& m : stats) scale = std::max(scale, std::fabs(m.totalTax()));
  return scale;
}

std::vector<GstGridRow> gstGridRows(const std::vector<GstMonthStat>& stats, int selectedIndex, QDate today) {
  // Year text -> month -> the last record of that month in the list.
  QMap<QString, QMap<qint64, int>> years;
  // A later record of the same year and month overwrites the earlier position. A month number
  // outside 1 to 12 would be stored but not drawn, since the loop below looks up only the grid's
  // months.
  for (int i = 0; i < int(stats.size()); ++i) years[stats[size_t(i)].financialYear()][stats[size_t(i)].month()] = i;
  const double scale = gstGridScale(stats);
  std::vector<GstGridRow> rows;
  // QMap orders its text keys code unit by code unit: oldest year first.
  for (auto y = years.cbegin(); y != years.cend(); ++y) {
    GstGridRow row{y.key(), {}};
    for (int month : kGstGridMonths) {
      GstGridCell cell;
      const auto found = y.value().constFind(month);
      if (found == y.value().cend()) {
        cell.kind = gstMonthIsFuture(y.key(), month, today) ? GstGridCell::Kind::Blank : GstGridCell::Kind::Empty;
      } else {
        const GstMonthStat& m = stats[size_t(*found)];
        cell.kind = GstGridCell::Kind::Month;
        // The position in the caller's list, not the column; enter and tap use it to find the
        // record again.
        cell.index = *found;
        const double share = std::clamp(std::fabs(m.totalTax()) / scale, 0.0, 1.0);
        // The square root lifts small months so they remain distinguishable. With a scale of 400
        // and a tax of 100 the share is 0.25, its root 0.5 and the opacity 0.5, where a linear
        // share would give 0.3. Zero tax still gets 0.1, and the largest month gets 0.9.
        cell.opacity = 0.1 + 0.8 * std::sqrt(share);
        // Selection wins over blocked credit, so a selected month loses its blocked border until
        // it is deselected.
        cell.edge = *found == selectedIndex  ? GstGridCell::Edge::Selected
                    : m.itcBlocked() >= 1 ? GstGridCell::Edge::Blocked
                                          : GstGridCell::Edge::None;
        cell.marker = m.materialRisk();
      }
      row.cells.push_back(cell);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

GstGridReadout gstGridReadout(const GstMonthStat& m) {
  GstGridReadout r;
  r.label = m.label();
  r.stillFilling = m.isProvisional();
  r.facts << GstGridFact{monthGridMoney(m.totalTax()), u"tax"_s};
  r.facts << GstGridFact{QString::number(m.documents()), u"docs"_s};
  // The risk share is held back while the month is provisional; the blocked count below is shown
  // regardless.
  if (m.taxAtRisk() > 0 && !r.stillFilling) {
    // A share of 0.125 gives 12.5 and is shown as 13%.
    const double percent = std::round(m.atRiskShare() * 100.0);  // halves away from zero
    r.facts << GstGridFact{monthGridMoney(m.taxAtRisk()), QString::number(qint64(percent)) + u"% at risk"_s,
                           GstGridFact::Tint::Warning};
  }
  if (m.itcBlocked() > 0) {
    r.facts << GstGridFact{QString::number(m.itcBlocked()), u"ITC blocked"_s, GstGridFact::Tint::Danger};
  }
  return r;
}

}  // namespace gst_screens

using namespace gst_screens;

namespace {
bool monthGridDarkNow() { return AppBrightness::instance().dark(); }
}  // namespace

// Each model is filled once here and then refilled by its own signal: the legend on changed, the
// cells on rowsChanged. Changing cell data without emitting rowsChanged leaves the old cells on
// screen.
GstMonthGridState::GstMonthGridState(QObject* parent) : QObject(parent), accent_(AppColors::gstAccent()) {
  legendModel_ = new KeyedListModel<GstLegendSwatch>(
      {{"swatch", &GstLegendSwatch::swatch}},
      [](const GstLegendSwatch& r) { return QString::number(r.step); }, this);
  legendModel_->setRows(legend());
  connect(this, &GstMonthGridState::changed, this, [this] { legendModel_->setRows(legend()); });

  rowsModel_ = new KeyedListModel<GstMonthGridYearRow>(
      {{"year", &GstMonthGridYearRow::year},
       {"cells", &GstMonthGridYearRow::cells}},
      [](const GstMonthGridYearRow& r) { return r.year; }, this);
  rowsModel_->setRows(rows());
  connect(this, &GstMonthGridState::rowsChanged, this, [this] { rowsModel_->setRows(rows()); });

  // Colours are stored inside the rows, the legend and the readout, so a switch between light and
  // dark has to rebuild them all.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &GstMonthGridState::redrawAll);
}

void GstMonthGridState::redrawAll() {
  Q_EMIT changed();
  Q_EMIT rowsChanged();
  Q_EMIT readoutChanged();
}

// The two indices are positions in the old list and would point at other months in the new one, so
// they are reset. The readout can still show the earlier month because hovered_ and selected_ are
// copies of records.
void GstMonthGridState::setStats(std::vector<GstMonthStat> stats) {
  stats_ = std::move(stats);
  hoveredIndex_ = -1;
  selectedIndex_ = -1;
  redrawAll();
}

void GstMonthGridState::setAccent(const QColor& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  redrawAll();
}

QString GstMonthGridState::periods() const { return QString::number(stats_.size()) + u" periods"_s; }

std::vector<GstMonthGridYearRow> GstMonthGridState::rows() const {
  const bool dark = monthGridDarkNow();
  const QColor line = gstRoleColor(GstRole::Line, dark);
  const QColor strong = gstRoleColor(GstRole::StrongText, dark);
  const QColor blocked = AppColors::faded(gstRoleColor(GstRole::Danger, dark), 0.85);
  std::vector<GstMonthGridYearRow> out;
  for (const GstGridRow& row : gstGridRows(stats_, selectedIndex_, localToday())) {
    QVariantList cells;
    for (const GstGridCell& c : row.cells) {
      // A blank cell carries just these two entries, with index -1, so the view must not expect a
      // fill or border for it.
      QVariantMap cell{{u"kind"_s, int(c.kind)}, {u"index"_s, c.index}};
      if (c.kind == GstGridCell::Kind::Empty) {
        cell[u"fill"_s] = QColor(Qt::transparent);
        cell[u"borderColor"_s] = line;
        cell[u"borderWidth"_s] = 1.0;
      } else if (c.kind == GstGridCell::Kind::Month) {
        cell[u"fill"_s] = AppColors::faded(accent_, c.opacity);
        cell[u"opacity"_s] = c.opacity;
        cell[u"borderColor"_s] = c.edge == GstGridCell::Edge::Selected ? strong
                                 : c.edge == GstGridCell::Edge::Blocked ? blocked
                                                                        : QColor(Qt::transparent);
        // The thinner width also applies to cells without an edge, whose border is transparent.
        cell[u"borderWidth"_s] = c.edge == GstGridCell::Edge::Selected ? 1.6 : 1.2;
        cell[u"selected"_s] = c.edge == GstGridCell::Edge::Selected;
        cell[u"marker"_s] = c.marker;
      }
      cells << cell;
    }
    out.push_back({row.year, cells});
  }
  return out;
}

GstMonthReadout GstMonthGridState::readout() const {
  // The pointed-at month takes precedence, and the selected one returns when the pointer leaves.
  // With neither, the default readout has month false.
  const std::optional<GstMonthStat>& shown = hovered_ ? hovered_ : selected_;
  if (!shown) return {};
  const bool dark = monthGridDarkNow();
  const GstGridReadout r = gstGridReadout(*shown);
  QVariantList facts;
  for (const GstGridFact& f : r.facts) {
    // An invalid colour marks a fact without a tint: its value is then drawn strong and its
    // caption muted, while a tinted fact uses one colour for both.
    const QColor tint = f.tint == GstGridFact::Tint::Warning  ? gstRoleColor(GstRole::Warning, dark)
                        : f.tint == GstGridFact::Tint::Danger ? gstRoleColor(GstRole::Danger, dark)
                                                              : QColor();
    facts << QVariantMap{{u"value"_s, f.value},
                         {u"caption"_s, f.caption},
                         {u"color"_s, tint.isValid() ? tint : gstRoleColor(GstRole::StrongText, dark)},
                         {u"captionColor"_s, tint.isValid() ? tint : gstRoleColor(GstRole::MutedText, dark)}};
  }
  return {true, r.label, r.stillFilling, facts};
}

std::vector<GstLegendSwatch> GstMonthGridState::legend() const {
  std::vector<GstLegendSwatch> swatches;
  int step = 0;
  // Fixed sample opacities that depend on the accent but not on the records; the step number is
  // the model key.
  for (double o : {0.12, 0.32, 0.55, 0.78, 0.95}) swatches.push_back({step++, AppColors::faded(accent_, o)});
  return swatches;
}

void GstMonthGridState::enter(int index) {
  // A position outside the present list is ignored and leaves the readout as it was.
  if (index < 0 || index >= int(stats_.size())) return;
  hoveredIndex_ = index;
  hovered_ = stats_[size_t(index)];
  Q_EMIT readoutChanged();
}

void GstMonthGridState::leave(int index) {
  Q_UNUSED(index);
  hoveredIndex_ = -1;
  hovered_.reset();
  Q_EMIT readoutChanged();
}

void GstMonthGridState::tap(int index) {
  if (index < 0 || index >= int(stats_.size())) return;
  // Copied before the signals and the owner's action run, since either may replace the list
  // through setStats and leave a reference dangling.
  const GstMonthStat month = stats_[size_t(index)];
  if (selectedIndex_ == index) {
    selectedIndex_ = -1;
    selected_.reset();
  } else {
    selectedIndex_ = index;
    selected_ = month;
  }
  Q_EMIT rowsChanged();
  Q_EMIT readoutChanged();
  // Runs last, so the owner sees the selection already updated. Tapping month 3 twice selects and
  // then clears it, and the action gets the month both times.
  if (onOpenMonth_) onOpenMonth_(month);
}
