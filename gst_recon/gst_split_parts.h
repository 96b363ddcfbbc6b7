#pragma once
// What the split-bill corrections share: an amount near another within its tolerance, the dated vouchers by day.
#include "gst_recon/gst_corrections.h"
#include "gst_recon/gst_correction_helpers.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gst_recon::split_parts {

inline bool near(double amount, double x) { return std::fabs(amount - x) <= tol(x); }

// The dated vouchers with a party, ordered by day, so a document reads only the vouchers of its window.
struct DayIndex {
  std::vector<std::pair<qint64, int>> byDay;
  std::vector<int> party;  // a number per distinct supplier key
  explicit DayIndex(const std::vector<GstCandidate>& cands) : party(cands.size(), -1) {
    QHash<QString, int> ids;
    for (size_t c = 0; c < cands.size(); ++c) {
      if (cands[c].bookDate.isEmpty() || cands[c].supplierKey.isEmpty()) continue;
      byDay.emplace_back(cands[c].day, int(c));
      party[c] = ids.insert(cands[c].supplierKey, ids.value(cands[c].supplierKey, int(ids.size()))).value();
    }
    std::sort(byDay.begin(), byDay.end());
  }
};

}  // namespace gst_recon::split_parts
