/*
 * Reduces the offered counts to a sorted, distinct set below the total, then picks the next,
 * settled or selected count from it. next() and settle() search by halves and rely on the sort in
 * of().
 */
#include "final_records/qb_row_choices.h"

#include <nlohmann/json.hpp>

#include <algorithm>

QbRowChoices QbRowChoices::of(const Json& choices, qint64 total) {
  std::vector<qint64> numbers;
  if (choices.is_array())
    for (const Json& c : choices)
      if (const auto n = json::asInteger(c)) numbers.push_back(*n);
  return of(numbers, total);
}

QbRowChoices QbRowChoices::of(const std::vector<qint64>& choices, qint64 total) {
  std::vector<qint64> kept;
  auto keep = [&](qint64 n) {
    if (n > 0 && n < total && std::find(kept.begin(), kept.end(), n) == kept.end()) kept.push_back(n);
  };
  for (qint64 n : choices) keep(n);
  // A list offering at most one count still gets small steps to choose from.
  if (kept.size() <= 1) {
    // Choices {20} with a total of 8: 20 is dropped, 5 is kept and 10 refused, leaving {5}.
    keep(5);
    keep(10);
  }
  std::sort(kept.begin(), kept.end());
  return QbRowChoices(std::move(kept), total);
}

qint64 QbRowChoices::next(qint64 count) const {
  const auto it = std::upper_bound(choices_.begin(), choices_.end(), count);
  return it == choices_.end() ? total_ : *it;
}

// With choices {5, 10} and a total of 12, 7 settles to 10, 11 to 12, and 30 stays 30.
qint64 QbRowChoices::settle(qint64 count) const {
  if (count >= total_ || std::binary_search(choices_.begin(), choices_.end(), count)) return count;
  return next(count);
}

bool QbRowChoices::isSelected(std::optional<qint64> choice, qint64 count) const {
  if (!choice) return count >= total_;
  return count < total_ && count == *choice;
}
