#pragma once
// The top of the desktop voucher card: which summary cell is the headline, the masthead's layout, the
// particulars grid and the summary strip. Plain arithmetic on the width and text scale, so the view only
// lays out what these decide.
#include "services/drilldown_data/voucher_detail_models.h"

#include <QList>
#include <QString>
#include <optional>

namespace voucher_view {

// 28 from each side on a band at least 520 wide, else 20.
double standardInset(double bandWidth);
// The band less both insets, bounded to 0..900.
double contentWidth(double bandWidth);

// The last highlighted summary cell; none when no cell is highlighted.
std::optional<VoucherSummaryCell> headlineCell(const VoucherDetail& detail);
// The cell's label without any "(₹)", trimmed.
QString headlineLabel(const VoucherSummaryCell& cell);

// Kind label, number, chips, first party and "<label> <value> rupees", joined by ", ".
QString routeName(const VoucherDetail& detail);

// Below 560 the title, headline label and amount stack; from 560 they share a row.
bool mastheadStacks(double mastheadWidth);
// The room kept right of the headline amount: one figure glyph at the document money size.
double parenReserveAt(double textScale, double size);

struct VoucherParticular {
  QString label{};
  QString value{};  // shown trimmed, "—" when empty
  bool mono = false;
  std::optional<QString> semanticsLabel{};
  bool prose = false;
  bool operator==(const VoucherParticular&) const = default;
};

// The grid's cells in order: the number (only under a party's title), the id fields, the amount in words
// (only with a headline cell).
QList<VoucherParticular> particulars(const VoucherDetail& detail);

// One row of the grid: cells by index into the particulars; `second` -1 leaves the right half empty in a
// two-column grid, and a prose cell or a one-column grid has no second cell at all.
struct ParticularRow {
  int first = -1;
  int second = -1;
  bool wide = false;  // the first cell takes the whole row
  bool operator==(const ParticularRow&) const = default;
};
struct ParticularGrid {
  double width = 0;
  int columns = 1;
  QList<ParticularRow> rows{};
};
ParticularGrid particularGrid(const QList<VoucherParticular>& cells, double givenWidth);

// The first four cells that are not highlighted.
QList<VoucherSummaryCell> stripCells(const VoucherDetail& detail);
// True when the cells must stand in one column: the band is narrower than (n × 15 × scale × 0.6 + 36) × k.
bool stripStacks(const QList<VoucherSummaryCell>& cells, double bandWidth, double textScale);

}  // namespace voucher_view
