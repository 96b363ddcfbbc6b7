#pragma once
// The row counts an answer list offers: distinct whole counts above 0 and below the list's total.
#include "core/json.h"

#include <QtGlobal>
#include <optional>
#include <vector>

class QbRowChoices {
 public:
  // The count a screen stores for "all rows": at least every total.
  static constexpr qint64 kAllRows = qint64(1) << 30;

  // From the reply's list of choices (entries that are not whole numbers are dropped: 7.0 is none).
  static QbRowChoices of(const Json& choices, qint64 total);
  static QbRowChoices of(const std::vector<qint64>& choices, qint64 total);

  const std::vector<qint64>& choices() const { return choices_; }
  qint64 total() const { return total_; }

  // The first choice above the count, else the total.
  qint64 next(qint64 count) const;
  // The count itself when it is a choice or reaches the total; else next(count).
  qint64 settle(qint64 count) const;
  // A numbered choice, or none for "all rows".
  bool isSelected(std::optional<qint64> choice, qint64 count) const;

 private:
  QbRowChoices(std::vector<qint64> choices, qint64 total) : choices_(std::move(choices)), total_(total) {}

  std::vector<qint64> choices_;
  qint64 total_;
};
