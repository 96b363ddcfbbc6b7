#pragma once
// Small helpers the entity search tests share: candidates from plain names, and readable tiers.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <vector>

#include "entity_search/entity_search.h"

namespace entity_search {

inline void PrintTo(EntitySearchTier tier, std::ostream* os) { *os << entitySearchTierText(tier).toStdString(); }

namespace testing_support {

using Candidates = std::vector<EntitySearchCandidate<int>>;

// Candidate i carries the value i.
inline Candidates candidates(const QStringList& names) {
  Candidates out;
  for (int i = 0; i < names.size(); ++i) out.push_back({i, names[i], {}});
  return out;
}

// The one match of query against a single candidate, if any.
inline std::optional<EntitySearchMatch<int>> scoreOne(const QString& query, const QString& name,
                                                      const QStringList& aliases = {}) {
  const Candidates list = {{0, name, aliases}};
  const auto matches = rankEntitySearch(query, list);
  if (matches.empty()) return std::nullopt;
  return matches.front();
}

inline QStringList wordingsOf(const std::vector<EntitySearchMatch<int>>& matches) {
  QStringList out;
  for (const auto& m : matches) out.append(m.wording);
  return out;
}

// Two rankings alike match for match: value, score, tier and wording, in order.
inline void expectSame(const std::vector<EntitySearchMatch<int>>& got, const std::vector<EntitySearchMatch<int>>& want,
                       const QString& query) {
  ASSERT_EQ(got.size(), want.size()) << query.toStdString();
  for (std::size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k].value, want[k].value) << query.toStdString() << " #" << k;
    ASSERT_EQ(got[k].score, want[k].score) << query.toStdString() << " #" << k;
    ASSERT_EQ(got[k].tier, want[k].tier) << query.toStdString() << " #" << k;
    ASSERT_EQ(got[k].wording, want[k].wording) << query.toStdString() << " #" << k;
  }
}

}  // namespace testing_support
}  // namespace entity_search
