#pragma once
// What kind of business a company is, guessed from its books, and what the home top-sellers card ranks.
#include <QString>
#include <optional>

enum class CompanyArchetype { goods, making, services };
enum class TopSellerLens { items, clients };
// The company type a user records for a company.
enum class CompanyType { trading, manufacturing, services };

QString toString(CompanyArchetype a);  // "CompanyArchetype.making"
QString toString(TopSellerLens l);     // "TopSellerLens.items"

// None when none of the four amounts counts (|amount| above 0.01).
std::optional<CompanyArchetype> archetypeFromBooks(double closingStock, double directExpenses,
                                                   double indirectExpenses, double purchases);

struct TopSellerChoice {
  TopSellerLens lens = TopSellerLens::items;
  bool fellBack = false;
  bool isDefault = false;
  bool operator==(const TopSellerChoice&) const = default;
};

TopSellerChoice resolveTopSellerLens(std::optional<bool> keepsStock, std::optional<CompanyType> type);
