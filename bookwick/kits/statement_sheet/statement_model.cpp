/*
 * Decides which column an amount belongs to, which amounts count as figures, and how the columns
 * add up and compare.
 */
#include "kits/statement_sheet/statement_model.h"

#include <cmath>

std::optional<double> StatementRow::figure(std::optional<double> amount) {
  // NaN fails this comparison and so stays a figure, which makes its column's total NaN and keeps
  // the section from balancing.
  if (!amount || std::fabs(*amount) <= 0.005) return std::nullopt;
  return std::fabs(*amount);
}

StatementRow statementPlace(QString name, StatementSide side, double amount, std::optional<QString> tag) {
  // `!(amount >= 0)` is true for a negative amount and for NaN alike.
  const bool swapped = !(amount >= 0);
  // An amount of -40 meant for the left becomes 40 on the right.
  const StatementSide place = swapped ? (side == StatementSide::Left ? StatementSide::Right : StatementSide::Left) : side;
  const double size = std::fabs(amount);
  if (place == StatementSide::Left) return StatementRow(std::move(name), size, std::nullopt, std::move(tag));
  return StatementRow(std::move(name), std::nullopt, size, std::move(tag));
}

double StatementSection::leftTotal() const {
  double sum = 0;
  // Sums the figures as shown, so amounts too small to show do not add up unseen.
  for (const StatementRow& r : rows_) sum += r.leftFigure().value_or(0);
  return sum;
}

double StatementSection::rightTotal() const {
  double sum = 0;
  for (const StatementRow& r : rows_) sum += r.rightFigure().value_or(0);
  return sum;
}

double StatementSection::difference() const { return std::fabs(leftTotal() - rightTotal()); }

bool StatementSection::balances() const {
  const double d = difference();
  return !std::isnan(d) && d <= 0.01;
}
