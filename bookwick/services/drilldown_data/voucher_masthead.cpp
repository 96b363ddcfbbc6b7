/*
 * Decides how a voucher's heading, particulars grid and summary strip are filled and arranged,
 * without drawing anything. The headline cell found by headlineCell feeds both the spoken route
 * name and the amount-in-words particular, while stripCells takes its cells from the ones that are
 * not highlighted. Rows refer to cells by index, so a ParticularGrid is only valid for the list it
 * was built from. The functions share no state and can be called in any order.
 */
#include "services/drilldown_data/voucher_masthead.h"

#include <algorithm>

namespace voucher_view {

double standardInset(double bandWidth) { return bandWidth >= 520 ? 28 : 20; }

// The inset steps up at 520, so the content narrows there: a band of 519 gives 519 - 40 = 479,
// while 520 gives 520 - 56 = 464.
double contentWidth(double bandWidth) {
  return std::clamp(bandWidth - 2 * standardInset(bandWidth), 0.0, 900.0);
}

std::optional<VoucherSummaryCell> headlineCell(const VoucherDetail& detail) {
  // Walks backwards so that the last highlighted cell wins when several are marked.
  for (auto it = detail.summary.crbegin(); it != detail.summary.crend(); ++it)
    if (it->highlight) return *it;
  return std::nullopt;
}

QString headlineLabel(const VoucherSummaryCell& cell) {
  QString label = cell.label;
  label.remove(QStringLiteral("(₹)"));
  return label.trimmed();
}

QString routeName(const VoucherDetail& detail) {
  QStringList parts;
  const QString kind = detail.typeLabel();
  parts << (kind.isEmpty() ? QStringLiteral("Voucher") : kind);
  parts << detail.voucherNumber;
  for (const VoucherChip& chip : detail.chips) parts << chip.label;
  if (!detail.parties.isEmpty()) parts << detail.parties.first().name;
  if (const auto cell = headlineCell(detail))
    parts << headlineLabel(*cell) + QLatin1Char(' ') + cell->value + QStringLiteral(" rupees");
  return parts.join(QStringLiteral(", "));
}

bool mastheadStacks(double mastheadWidth) { return mastheadWidth < 560; }

double parenReserveAt(double textScale, double size) { return size * textScale * 0.6; }

QList<VoucherParticular> particulars(const VoucherDetail& detail) {
  QList<VoucherParticular> cells;
  // Without a party the title shows the number itself, so repeating it as a particular is avoided.
  const bool titleIsNumber = detail.parties.isEmpty();
  if (!titleIsNumber && !detail.voucherNumber.trimmed().isEmpty())
    cells << VoucherParticular{QStringLiteral("Voucher No."), detail.voucherNumber, true,
                               QStringLiteral("Voucher number"), false};
  for (const VoucherIdField& field : detail.idFields) {
    const QString label = field.label.trimmed().isEmpty() ? QStringLiteral("Reference") : field.label;
    cells << VoucherParticular{label, field.value, field.label == QLatin1String("Ref"), std::nullopt, false};
  }
  const auto headline = headlineCell(detail);
  if (headline && detail.amountInWords && !detail.amountInWords->trimmed().isEmpty())
    cells << VoucherParticular{headlineLabel(*headline) + QStringLiteral(" in words"), *detail.amountInWords,
                               false, std::nullopt, true};
  return cells;
}

ParticularGrid particularGrid(const QList<VoucherParticular>& cells, double givenWidth) {
  ParticularGrid grid;
  grid.width = std::clamp(givenWidth, 0.0, 900.0);
  grid.columns = givenWidth >= 520 ? 2 : 1;
  for (int i = 0; i < cells.size(); ++i) {
    if (cells[i].prose) {
      grid.rows << ParticularRow{i, -1, true};
      continue;
    }
    // Pairs a cell with its right neighbour unless that one is prose, which needs its own row. In
    // two columns, plain, plain, prose, plain gives {0, 1}, {2, -1, wide}, {3, -1}.
    if (grid.columns == 2 && i + 1 < cells.size() && !cells[i + 1].prose) {
      grid.rows << ParticularRow{i, i + 1, false};
      ++i;
      continue;
    }
    grid.rows << ParticularRow{i, -1, grid.columns == 1};
  }
  return grid;
}

QList<VoucherSummaryCell> stripCells(const VoucherDetail& detail) {
  QList<VoucherSummaryCell> cells;
  for (const VoucherSummaryCell& cell : detail.summary) {
    if (cell.highlight) continue;
    cells << cell;
    if (cells.size() == 4) break;
  }
  return cells;
}

bool stripStacks(const QList<VoucherSummaryCell>& cells, double bandWidth, double textScale) {
  if (cells.isEmpty()) return false;
  qsizetype n = 0;
  for (const VoucherSummaryCell& cell : cells) n = std::max(n, cell.value.size());
  // Sized for the longest value in every cell. Four cells with a longest value of 10 characters at
  // scale 1 need (90 + 36) × 4 = 504, so a band of 503 stacks and 504 does not.
  const double need = (double(n) * 15 * textScale * 0.6 + 36) * double(cells.size());
  return bandWidth < need;
}

}  // namespace voucher_view
