#include "entity_search/token_assignment.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace entity_search::detail {

namespace {

// Few tokens on both sides: a branch-and-bound search. Beyond these sizes the matching takes over.
constexpr std::size_t kSearchQueryTokens = 6;
constexpr int kSearchWordingTokens = 24;

struct Search {
  std::span<const std::vector<PairChoice>> pairs;
  std::vector<std::size_t> order;    // query tokens, fewest pairs first
  std::vector<int> minRest;          // least edits the tokens from order[k] on still need
  std::vector<char> taken;
  std::optional<TypoAssignment> best;

  // Can a branch with these edits so far still beat the best found?
  bool promising(std::size_t k, int edits, bool spoken) const {
    if (!best) return true;
    const int bound = edits + minRest[k];
    if (bound < best->edits) return true;
    return bound == best->edits && best->spoken && !spoken;
  }

  void run(std::size_t k, int edits, bool spoken) {
    if (k == order.size()) {
      if (!best || edits < best->edits || (edits == best->edits && best->spoken && !spoken))
        best = TypoAssignment{edits, spoken};
      return;
    }
    for (const PairChoice& p : pairs[order[k]]) {
      if (taken[std::size_t(p.position)]) continue;
      if (!promising(k + 1, edits + p.edits, spoken || p.spoken)) continue;
      taken[std::size_t(p.position)] = 1;
      run(k + 1, edits + p.edits, spoken || p.spoken);
      taken[std::size_t(p.position)] = 0;
      if (best && best->edits == edits + minRest[k] && !best->spoken) return;  // nothing can beat it
    }
  }
};

}  // namespace

bool hasDistinctChoices(const std::uint64_t* masks, std::size_t n) {
  const auto bits = [](std::uint64_t x) {
    int c = 0;
    for (; x; x &= x - 1) ++c;
    return c;
  };
  for (unsigned subset = 1; subset < (1u << n); ++subset) {
    std::uint64_t reach = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (subset >> i & 1) reach |= masks[i];
    if (bits(reach) < bits(subset)) return false;
  }
  return true;
}

bool hasCompleteAssignment(const std::vector<std::vector<int>>& options, int wordingCount) {
  const std::size_t n = options.size();
  if (n == 0 || n > std::size_t(wordingCount)) return false;
  for (const auto& o : options)
    if (o.empty()) return false;
  // Augmenting paths found breadth-first, so nothing recurses over the token count.
  std::vector<int> ownerOf(static_cast<std::size_t>(wordingCount), -1);
  std::vector<int> parentQuery(static_cast<std::size_t>(wordingCount));
  std::vector<int> seen(static_cast<std::size_t>(wordingCount), -1);
  std::vector<int> queue;
  for (std::size_t start = 0; start < n; ++start) {
    queue.assign(1, int(start));
    std::vector<int> cameFrom;  // for each queued query token, the wording position that led to it
    cameFrom.assign(1, -1);
    int freePosition = -1;
    for (std::size_t head = 0; head < queue.size() && freePosition < 0; ++head) {
      const int q = queue[head];
      for (int w : options[std::size_t(q)]) {
        if (seen[std::size_t(w)] == int(start)) continue;
        seen[std::size_t(w)] = int(start);
        parentQuery[std::size_t(w)] = int(head);
        if (ownerOf[std::size_t(w)] < 0) {
          freePosition = w;
          break;
        }
        queue.push_back(ownerOf[std::size_t(w)]);
        cameFrom.push_back(w);
      }
    }
    if (freePosition < 0) return false;
    // Flip the path back to the start.
    int w = freePosition;
    while (w >= 0) {
      const int head = parentQuery[std::size_t(w)];
      const int q = queue[std::size_t(head)];
      const int previous = cameFrom[std::size_t(head)];
      ownerOf[std::size_t(w)] = q;
      w = previous;
    }
  }
  return true;
}

std::optional<TypoAssignment> bestTypoAssignment(std::span<const std::vector<PairChoice>> pairs,
                                                 int wordingCount) {
  const std::size_t n = pairs.size();
  if (n == 0 || n > std::size_t(wordingCount)) return std::nullopt;
  for (const auto& p : pairs)
    if (p.empty()) return std::nullopt;
  if (n > kSearchQueryTokens || wordingCount > kSearchWordingTokens)
    return bestTypoAssignmentByMatching(pairs, wordingCount);

  Search s{pairs, {}, {}, std::vector<char>(std::size_t(wordingCount), 0), std::nullopt};
  s.order.resize(n);
  std::iota(s.order.begin(), s.order.end(), std::size_t(0));
  std::stable_sort(s.order.begin(), s.order.end(),
                   [&](std::size_t a, std::size_t b) { return pairs[a].size() < pairs[b].size(); });
  s.minRest.assign(n + 1, 0);
  for (std::size_t k = n; k-- > 0;) {
    int least = std::numeric_limits<int>::max();
    for (const PairChoice& p : pairs[s.order[k]]) least = std::min(least, p.edits);
    s.minRest[k] = s.minRest[k + 1] + least;
  }
  s.run(0, 0, false);
  return s.best;
}

std::optional<TypoAssignment> bestTypoAssignmentByMatching(std::span<const std::vector<PairChoice>> pairs,
                                                           int wordingCount) {
  const std::size_t n = pairs.size();
  const std::size_t m = std::size_t(wordingCount);
  if (n == 0 || n > m) return std::nullopt;
  // Cost edits * scale + spoken: the least cost has the fewest edits, then the fewest spoken pairs.
  const std::int64_t scale = std::int64_t(n) + 1;
  // A missing pair costs more than any whole assignment of real pairs, and sums stay far from overflow.
  std::int64_t maxCost = 1;
  for (const auto& row : pairs)
    for (const PairChoice& c : row) maxCost = std::max(maxCost, std::int64_t(c.edits) * scale + 1);
  const std::int64_t missing = (maxCost + 1) * (std::int64_t(n) + 1);
  std::vector<std::vector<std::int64_t>> cost(n + 1, std::vector<std::int64_t>(m + 1, missing));
  for (std::size_t i = 0; i < n; ++i)
    for (const PairChoice& p : pairs[i]) {
      std::int64_t& c = cost[i + 1][std::size_t(p.position) + 1];
      c = std::min(c, std::int64_t(p.edits) * scale + (p.spoken ? 1 : 0));
    }
  // Hungarian method on an n x m matrix (rows are query tokens), potentials u and v.
  std::vector<std::int64_t> u(n + 1, 0), v(m + 1, 0), minv(m + 1);
  std::vector<std::size_t> p(m + 1, 0), way(m + 1, 0);
  std::vector<char> used(m + 1);
  for (std::size_t i = 1; i <= n; ++i) {
    p[0] = i;
    std::size_t j0 = 0;
    std::fill(minv.begin(), minv.end(), std::numeric_limits<std::int64_t>::max());
    std::fill(used.begin(), used.end(), 0);
    do {
      used[j0] = 1;
      const std::size_t i0 = p[j0];
      std::int64_t delta = std::numeric_limits<std::int64_t>::max();
      std::size_t j1 = 0;
      for (std::size_t j = 1; j <= m; ++j) {
        if (used[j]) continue;
        const std::int64_t cur = cost[i0][j] - u[i0] - v[j];
        if (cur < minv[j]) {
          minv[j] = cur;
          way[j] = j0;
        }
        if (minv[j] < delta) {
          delta = minv[j];
          j1 = j;
        }
      }
      for (std::size_t j = 0; j <= m; ++j) {
        if (used[j]) {
          u[p[j]] += delta;
          v[j] -= delta;
        } else {
          minv[j] -= delta;
        }
      }
      j0 = j1;
    } while (p[j0] != 0);
    do {
      const std::size_t j1 = way[j0];
      p[j0] = p[j1];
      j0 = j1;
    } while (j0);
  }
  std::int64_t total = 0;
  for (std::size_t j = 1; j <= m; ++j) {
    if (p[j] == 0) continue;
    const std::int64_t c = cost[p[j]][j];
    if (c >= missing) return std::nullopt;  // some query token had to take a position it cannot pair with
    total += c;
  }
  return TypoAssignment{int(total / scale), total % scale != 0};
}

}  // namespace entity_search::detail
