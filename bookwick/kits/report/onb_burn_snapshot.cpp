/*
 * Gives the burn sections their keys and titles, and derives emptiness, the percentage change and
 * a compared copy from a snapshot's own numbers.
 */
#include "kits/report/onb_burn_snapshot.h"

#include <cmath>

QString toString(OnbBurnSectionId id) {
  switch (id) {
    case OnbBurnSectionId::operating: return QStringLiteral("OnbBurnSectionId.operating");
    case OnbBurnSectionId::finance: return QStringLiteral("OnbBurnSectionId.finance");
    case OnbBurnSectionId::withdrawals: return QStringLiteral("OnbBurnSectionId.withdrawals");
    case OnbBurnSectionId::assets: return QStringLiteral("OnbBurnSectionId.assets");
    // parked leaves the switch, so the return below serves it and any value outside the enum.
    case OnbBurnSectionId::parked: break;
  }
  return QStringLiteral("OnbBurnSectionId.parked");
}

QString onbBurnSectionTitle(OnbBurnSectionId id) {
  switch (id) {
    case OnbBurnSectionId::operating: return QStringLiteral("Operating burn");
    case OnbBurnSectionId::finance: return QStringLiteral("Finance burn \u00b7 EMIs");
    case OnbBurnSectionId::withdrawals: return QStringLiteral("Withdrawals by owner");
    case OnbBurnSectionId::assets: return QStringLiteral("Assets bought");
    case OnbBurnSectionId::parked: break;
  }
  return QStringLiteral("Invest, Deposit & Advances");
}

bool OnbBurnSection::isEmpty() const { return units.empty() && std::fabs(total) < 0.005; }

std::optional<double> OnbBurnSnapshot::deltaPct() const {
  // The size test keeps the division away from zero. A burn of 150 against 100 gives 50; against
  // -100 it gives -250.
  if (!comparisonTotal || std::fabs(*comparisonTotal) < 0.005) return std::nullopt;
  return (totalBurn - *comparisonTotal) / *comparisonTotal * 100;
}

OnbBurnSnapshot OnbBurnSnapshot::withComparison(std::vector<OnbBurnCell> cells, std::optional<double> total) const {
  OnbBurnSnapshot copy = *this;
  copy.comparisonCells = std::move(cells);
  copy.comparisonTotal = total;
  // Set even when total is none, so compared alone does not promise that deltaPct has a value.
  copy.compared = true;
  return copy;
}
