#pragma once
// The comparison of a report period: a relation (none, the same dates a year earlier, the period just
// before, or the user's own dates) and the rule that turns a main period into its comparison period.
#include "kits/final_shared/final_date_api.h"

#include <optional>
#include <vector>

enum class FinalCompareRelation { off, lastYear, before, custom };

QString toString(FinalCompareRelation r);  // "FinalCompareRelation.lastYear"
// The bare value name ("lastYear"), as control keys and the picker's answer carry it.
QString finalRelationName(FinalCompareRelation r);
std::optional<FinalCompareRelation> finalRelationFromName(const QString& name);

// The comparison for lastYear and before; none for off and custom.
std::optional<FinalDateSelection> finalCompareWindow(FinalCompareRelation relation, const FinalDateSelection& main);

struct FinalCompareChoice {
  FinalDateSelection main;
  FinalCompareRelation relation = FinalCompareRelation::off;
  std::optional<FinalDateSelection> comparison;
};

// A ready-made pair: the server's quick period `quickKey` becomes the main period, compared by `relation`.
struct FinalComparePair {
  QString label;
  QString quickKey;
  FinalCompareRelation relation = FinalCompareRelation::before;
};

// The seven pairs, in the order the picker and the pair strip show them.
const std::vector<FinalComparePair>& finalComparePairs();
