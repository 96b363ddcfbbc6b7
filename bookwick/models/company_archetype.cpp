/*
 * Guesses a company's kind from four book totals, and picks whether top sellers rank items or
 * clients. Neither choice reads the other's result.
 */
#include "models/company_archetype.h"

#include <cmath>

QString toString(CompanyArchetype a) {
  switch (a) {
    case CompanyArchetype::goods:
      return QStringLiteral("CompanyArchetype.goods");
    case CompanyArchetype::making:
      return QStringLiteral("CompanyArchetype.making");
    case CompanyArchetype::services:
      return QStringLiteral("CompanyArchetype.services");
  }
  return {};
}

QString toString(TopSellerLens l) {
  return l == TopSellerLens::items ? QStringLiteral("TopSellerLens.items") : QStringLiteral("TopSellerLens.clients");
}

std::optional<CompanyArchetype> archetypeFromBooks(double closingStock, double directExpenses,
                                                   double indirectExpenses, double purchases) {
  auto counts = [](double v) { return std::fabs(v) > 0.01; };
  // The order decides: closing stock 500 with direct expenses 200 gives making, while stock 500
  // alone gives goods. Testing goods first would swallow every making company.
  if (counts(closingStock) && counts(directExpenses)) return CompanyArchetype::making;
  if (counts(closingStock) || counts(purchases)) return CompanyArchetype::goods;
  if (counts(directExpenses) || counts(indirectExpenses)) return CompanyArchetype::services;
  return std::nullopt;
}

TopSellerChoice resolveTopSellerLens(std::optional<bool> keepsStock, std::optional<CompanyType> type) {
  const bool stock = keepsStock.value_or(false);
  if (!type) return {stock ? TopSellerLens::items : TopSellerLens::clients, false, true};
  const TopSellerLens lens = *type == CompanyType::services ? TopSellerLens::clients : TopSellerLens::items;
  // Ranking items needs stock, so a trading company without it falls back to clients with fellBack
  // set. An unknown keepsStock counts as no stock.
  if (lens == TopSellerLens::items && !stock) return {TopSellerLens::clients, true, false};
  return {lens, false, false};
}
