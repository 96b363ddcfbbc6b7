/*
 * Turns figures already worked out into what small views draw; the functions are static and keep
 * nothing between calls.
 */
#include "kits/report/onb_widgets.h"

#include "kits/report/onb_fmt.h"

#include <algorithm>
#include <cmath>

std::optional<OnbDeltaChipParts> OnbWidgets::deltaChip(std::optional<double> change, OnbFamily family,
                                                       const QString& basis, bool dark) {
  if (!change) return std::nullopt;
  OnbDeltaChipParts p;
  // Zero and not-a-number both count as up, since neither is below zero.
  p.up = !(*change < 0);
  p.color = OnbTheme::deltaColor(family, *change, dark);
  p.figure = OnbFmt::pctSigned(*change);
  p.basis = QStringLiteral("vs ") + basis;
  return p;
}

double OnbWidgets::heroSize(std::optional<double> screenWidth) {
  return !screenWidth || *screenWidth >= 360 ? 34 : 27;
}

double OnbWidgets::rankBarFraction(double share) {
  // std::clamp would hand not-a-number straight back, so an unknown share is caught first.
  if (std::isnan(share)) return 0.015;
  return std::clamp(share, 0.015, 1.0);
}

QString OnbWidgets::rowCountButton(int total, int shown) {
  return shown >= total ? QStringLiteral("All") : QStringLiteral("Top ") + QString::number(shown);
}

std::vector<OnbWidgets::RowCountEntry> OnbWidgets::rowCountEntries(int total, int shown) {
  std::vector<RowCountEntry> out;
  const bool all = shown >= total;
  // With 20 rows and 15 shown the entries are 10, 15 (current) and All.
  for (const int n : {10, 15, 25, 50})
    if (n < total) out.push_back({QString::number(n), n, !all && n == shown});
  out.push_back({QStringLiteral("All"), -1, all});
  return out;
}
