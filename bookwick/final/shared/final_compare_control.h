#pragma once
// The comparison of a report period: a relation (none, the same dates a year earlier, the period just
// before, or the user's own dates) and the rule that turns a main period into its comparison period.
#include "final/shared/final_date_api.h"

#include <optional>

enum class FinalCompareRelation { off, lastYear, before, custom };

QString toString(FinalCompareRelation r);  // "FinalCompareRelation.lastYear"

// The comparison for lastYear and before; none for off and custom.
std::optional<FinalDateSelection> finalCompareWindow(FinalCompareRelation relation, const FinalDateSelection& main);

struct FinalCompareChoice {
  FinalDateSelection main;
  FinalCompareRelation relation = FinalCompareRelation::off;
  std::optional<FinalDateSelection> comparison;
};
