#pragma once
// 50,000-odd ledger and stock-item names in the sample books' style, for the entity search bench.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace entity_search_bench {

struct NamedMaster {
  QString name;
  QStringList aliases;
};

// Deterministic for a seed: the sample books' own ledgers and items first, then generated parties
// (Indian names, initials, "&", "M/s", branches) and items, with typos and transliterated spellings.
std::vector<NamedMaster> generateNames(std::uint64_t seed, int count);

}  // namespace entity_search_bench
