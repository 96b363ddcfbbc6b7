// Bills booked in pieces (separate tax legs, split payments, one voucher for a day's bills) and bills whose
// tax alone reached the books.
#include "gst_recon/gst_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <map>
#include <unordered_map>
#include <nlohmann/json.hpp>

namespace gst_recon {

namespace {
bool near(double amount, double x) { return std::fabs(amount - x) <= tol(x); }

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

// Supplier groups of the untaken vouchers within `days` of D, in order of first appearance (ascending index).
std::vector<std::vector<int>> bySupplier(const GstTaken& taken, const std::vector<GstCandidate>& cands, const DayIndex& index, qint64 D,
                                         qint64 days, bool dateMustRead) {
  auto lo = std::lower_bound(index.byDay.begin(), index.byDay.end(), std::make_pair(D - days, -1));
  auto hi = std::upper_bound(index.byDay.begin(), index.byDay.end(), std::make_pair(D + days, INT_MAX));
  std::vector<int> window;
  for (auto it = lo; it != hi; ++it)
    if (!taken[size_t(it->second)] && !(dateMustRead && cands[size_t(it->second)].day == 0)) window.push_back(it->second);
  std::sort(window.begin(), window.end());
  std::vector<std::vector<int>> groups;
  QHash<int, size_t> at;
  for (int c : window) {
    const int name = index.party[size_t(c)];
    auto it = at.constFind(name);
    if (it == at.constEnd()) {
      at.insert(name, groups.size());
      groups.push_back({c});
    } else {
      groups[*it].push_back(c);
    }
  }
  return groups;
}
}  // namespace

QString gstTaxInBooksShapeText(GstTaxInBooksShape shape) {
  return shape == GstTaxInBooksShape::pureTaxPostings ? QStringLiteral("GstTaxInBooksShape.pureTaxPostings")
                                                      : QStringLiteral("GstTaxInBooksShape.insideLargerPayment");
}

GstSplitVouchersResult gstSplitVouchers(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  GstTaken taken = claimed;
  const DayIndex index(candidates);
  std::vector<std::pair<double, int>> byValue;
  std::vector<std::vector<int>> byParty;
  for (const auto& [d, c] : index.byDay) {
    byValue.emplace_back(candidates[size_t(c)].booksValue, c);
    const int party = index.party[size_t(c)];
    if (size_t(party) >= byParty.size()) byParty.resize(size_t(party) + 1);
    byParty[size_t(party)].push_back(c);
  }
  std::sort(byValue.begin(), byValue.end());
  for (auto& list : byParty) std::sort(list.begin(), list.end());
  GstSplitVouchersResult out;
  for (int p : biggestFirst(rest)) {
    const Json& r = rest[size_t(p)];
    const double X = n(r, "portalTaxable"), T = n(r, "portalTax");
    if (!(X > 0) || !(T > 0) || s(r, "portalDate").isEmpty()) {
      out.rest.push_back(p);
      continue;
    }
    const qint64 D = day(s(r, "portalDate"));
    struct Combo {
      int base;
      std::vector<int> legs;
    };
    std::vector<Combo> combos;
    // Only a party with a voucher at the taxable value in the window can give a combination, so only the
    // groups of those parties are formed (which group comes first does not change a single answer).
    std::vector<std::vector<int>> groups;
    {
      QSet<int> parties;
      const double slack = tol(X) + 0.01;
      for (auto it = std::lower_bound(byValue.begin(), byValue.end(), std::make_pair(X - slack, -1));
           it != byValue.end() && it->first <= X + slack; ++it) {
        const GstCandidate& c = candidates[size_t(it->second)];
        if (!taken[size_t(it->second)] && std::llabs(c.day - D) <= 30 && near(c.booksValue, X)) parties.insert(index.party[size_t(it->second)]);
      }
      for (int party : parties) {
        std::vector<int> members;
        for (int c : byParty[size_t(party)])
          if (!taken[size_t(c)] && std::llabs(candidates[size_t(c)].day - D) <= 30) members.push_back(c);
        groups.push_back(std::move(members));
      }
    }
    for (const auto& group : groups) {
      std::vector<int> halves, whole, legs;
      for (int c : group) {
        if (near(candidates[size_t(c)].booksValue, T / 2)) halves.push_back(c);
        if (near(candidates[size_t(c)].booksValue, T)) whole.push_back(c);
      }
      if (halves.size() == 2)
        legs = halves;
      else if (whole.size() == 1 && halves.empty())
        legs = whole;
      else
        continue;
      std::vector<int> bases;
      for (int c : group)
        if (std::find(legs.begin(), legs.end(), c) == legs.end() && near(candidates[size_t(c)].booksValue, X)) bases.push_back(c);
      if (bases.size() != 1) continue;
      double total = candidates[size_t(bases[0])].booksValue;
      for (int c : legs) total += candidates[size_t(c)].booksValue;
      if (near(total, n(r, "portalValue"))) combos.push_back({bases[0], legs});
    }
    if (combos.size() != 1) {
      out.rest.push_back(p);
      continue;
    }
    taken[size_t(combos[0].base)] = 1;
    for (int c : combos[0].legs) taken[size_t(c)] = 1;
    out.found.push_back({combos[0].base, combos[0].legs, p});
  }
  return out;
}

std::vector<GstRcmExplained> gstSplitPayments(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  GstTaken taken = claimed;
  const DayIndex index(candidates);
  // With no voucher below zero the largest member of a fit carries at least a third of the bill, so only the
  // parties with such a voucher in the window need their group formed (which group comes first does not
  // change a single answer: only a lone fit is taken).
  bool allNonNegative = true;
  std::vector<std::vector<std::pair<qint64, int>>> byParty;
  for (const auto& [d, c] : index.byDay) {
    if (!(candidates[size_t(c)].booksValue >= 0)) allNonNegative = false;
    const int party = index.party[size_t(c)];
    if (size_t(party) >= byParty.size()) byParty.resize(size_t(party) + 1);
    byParty[size_t(party)].emplace_back(d, c);
  }
  // A group needs two members within 30 days of one bill, so a voucher with no other of its party within 60
  // days never starts one. The rest, by day and each day's by value, so a bill reads only the vouchers of
  // its window within the value a fit's largest member can have.
  std::vector<qint64> scanDays;
  std::vector<size_t> scanStart;
  std::vector<std::pair<double, int>> scan;
  std::vector<int> pairableParties;  // the searched parties with a voucher in the scan, ascending
  constexpr size_t kFewCrowded = 256;
  // Each voucher's value and GST side by side: the searches read little else, and a candidate is large.
  std::vector<double> value(candidates.size()), gst(candidates.size());
  for (size_t c = 0; c < candidates.size(); ++c) value[c] = candidates[c].booksValue, gst[c] = candidates[c].booksGst;
  // A party whose pairs and triples within 60 days of each other are few has them listed once, by their value
  // (summed in index order, as a search sums them), so a bill looks up the ones at its value instead of
  // searching the party; the larger parties are searched as before.
  struct Combo {
    double sum;
    int party;
    std::array<int, 3> c;  // in index order; the third -1 for a pair
  };
  std::vector<Combo> combos;
  std::vector<char> listed(byParty.size(), 0);
  if (allNonNegative) {
    constexpr qint64 kMostCombos = 40000;
    for (size_t party = 0; party < byParty.size(); ++party) {
      const auto& list = byParty[party];
      qint64 count = 0;
      for (size_t i = 0, j = 0; i < list.size() && count <= kMostCombos; ++i) {
        if (list[i].first == 0) continue;
        j = std::max(j, i + 1);
        while (j < list.size() && list[j].first - list[i].first <= 60) ++j;
        const qint64 w = qint64(j - i - 1);
        count += w + w * (w - 1) / 2;
      }
      if (count > kMostCombos) continue;
      listed[party] = 1;
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].first == 0) continue;
        for (size_t j = i + 1; j < list.size() && list[j].first - list[i].first <= 60; ++j) {
          if (list[j].first == 0) continue;  // an unread date is never in a window
          std::array<int, 3> two{std::min(list[i].second, list[j].second), std::max(list[i].second, list[j].second), -1};
          const double pairSum = 0.0 + value[size_t(two[0])] + value[size_t(two[1])];
          if (!std::isnan(pairSum)) combos.push_back({pairSum, int(party), two});
          for (size_t k = j + 1; k < list.size() && list[k].first - list[i].first <= 60; ++k) {
            if (list[k].first == 0) continue;
            std::array<int, 3> three{list[i].second, list[j].second, list[k].second};
            std::sort(three.begin(), three.end());
            const double sum = 0.0 + value[size_t(three[0])] + value[size_t(three[1])] + value[size_t(three[2])];
            if (!std::isnan(sum)) combos.push_back({sum, int(party), three});
          }
        }
      }
    }
    std::sort(combos.begin(), combos.end(), [](const Combo& a, const Combo& b) { return a.sum < b.sum; });
    std::vector<std::pair<qint64, int>> pairable;
    for (size_t party = 0; party < byParty.size(); ++party)
      if (!listed[party])
        for (size_t k = 0, size = byParty[party].size(); k < size; ++k) {
          const auto& list = byParty[party];
          if (list[k].first == 0) continue;
          const bool before = k > 0 && list[k - 1].first != 0 && list[k].first - list[k - 1].first <= 60;
          const bool after = k + 1 < size && list[k + 1].first - list[k].first <= 60;
          if (before || after) pairable.push_back(list[k]);
        }
    for (const auto& [d, c] : pairable)
      if (pairableParties.empty() || pairableParties.back() != index.party[size_t(c)]) pairableParties.push_back(index.party[size_t(c)]);
    std::sort(pairable.begin(), pairable.end());
    for (size_t k = 0; k < pairable.size(); ++k) {
      if (k == 0 || pairable[k].first != pairable[k - 1].first) {
        scanDays.push_back(pairable[k].first);
        scanStart.push_back(scan.size());
      }
      scan.emplace_back(candidates[size_t(pairable[k].second)].booksValue, pairable[k].second);
    }
    scanStart.push_back(scan.size());
    for (size_t d = 0; d + 1 < scanStart.size(); ++d)
      std::sort(scan.begin() + std::ptrdiff_t(scanStart[d]), scan.begin() + std::ptrdiff_t(scanStart[d + 1]));
  }
  std::vector<int> seen(byParty.size(), -1), counted(byParty.size(), -1), freeInWindow(byParty.size(), 0);
  struct Window {
    int version = -1;  // the party's version it was gathered at
    std::vector<int> members;
    std::vector<std::pair<double, size_t>> byValue;  // (value, place in members), for a window of 11 to 60
    // The bands every pair and triple of the window's dated vouchers (free or taken) sums into, gathered once:
    // free vouchers are among them, so a bill whose value lies in no band finds no fit here. Empty when the
    // window holds more than 60 (a search may still run once some are taken) or a value too large to band.
    bool banded = false;
    std::vector<quint64> bands;
  };
  // Wider than twice the reach of any bill (tol is at most 2), so a bill touches at most two bands.
  constexpr double kBand = 4.5, kBandable = 1e12;
  const auto bandBit = [](qint64 band, size_t bits) { return size_t((quint64(band) * 0x9E3779B97F4A7C15ull) >> 40) & (bits - 1); };
  const auto gatherBands = [&](Window& w, int party, qint64 D) {
    w.banded = true;
    const auto& list = byParty[size_t(party)];
    std::vector<double> v;
    for (auto m = std::lower_bound(list.begin(), list.end(), std::make_pair(D - 30, -1)); m != list.end() && m->first <= D + 30; ++m) {
      if (m->first == 0) continue;
      const double x = value[size_t(m->second)];
      if (v.size() == 60 || !(x <= kBandable)) return;  // allNonNegative: no NaN, none below zero
      v.push_back(x);
    }
    const size_t g = v.size();
    if (g < 2) return;
    size_t bits = 1024;
    while (bits < 8 * (g * (g - 1) / 2 + g * (g - 1) * (g - 2) / 6)) bits *= 2;
    w.bands.assign(bits / 64, 0);
    const auto mark = [&](double sum) {
      const size_t b = bandBit(qint64(sum / kBand), bits);
      w.bands[b / 64] |= quint64(1) << (b % 64);
    };
    for (size_t i = 0; i < g; ++i)
      for (size_t j = i + 1; j < g; ++j) {
        const double two = v[i] + v[j];
        mark(two);
        for (size_t k = j + 1; k < g; ++k) mark(two + v[k]);
      }
  };
  // Sums are formed here in another order than a search forms them: a few units in the last place apart, far
  // inside the paisa or two of slack added to the bill's tolerance.
  const auto mayFit = [&](const Window& w, double V) {
    if (w.bands.empty() || !(V <= kBandable)) return true;
    const double reach = tol(V) + 0.02;
    const size_t bits = w.bands.size() * 64;
    for (qint64 band = qint64(std::max(0.0, V - reach) / kBand), last = qint64((V + reach) / kBand); band <= last; ++band) {
      const size_t b = bandBit(band, bits);
      if (w.bands[b / 64] >> (b % 64) & 1) return true;
    }
    return false;
  };
  std::vector<int> partyVersion(byParty.size(), 0);  // bumped when one of the party's vouchers is taken
  // A bill reads a party's window only for a voucher of it within 30 days, so its day lies within 30 of a
  // searched voucher's: the windows of the searched parties are kept by party and day in one table when it is
  // small, else by their key.
  std::vector<int> slotOf(byParty.size(), -1);
  int searchedParties = 0;
  for (size_t party = 0; party < byParty.size(); ++party)
    if (!listed[party]) slotOf[party] = searchedParties++;
  const qint64 firstDay = scanDays.empty() ? 0 : scanDays.front() - 30;
  const qint64 span = scanDays.empty() ? 0 : scanDays.back() - scanDays.front() + 61;
  std::vector<Window> table(qint64(searchedParties) * span <= (qint64(1) << 20) ? size_t(qint64(searchedParties) * span) : 0);
  std::unordered_map<qint64, Window> windows;
  auto windowOf = [&](int party, qint64 D) -> Window& {
    const int slot = slotOf[size_t(party)];
    if (!table.empty() && slot >= 0 && D >= firstDay && D < firstDay + span) return table[size_t(qint64(slot) * span + (D - firstDay))];
    return windows[(qint64(party) << 32) | qint64(quint32(D))];
  };
  std::vector<GstRcmExplained> out;
  std::vector<std::vector<int>> groups;
  for (int p : biggestFirst(rest)) {
    const Json& r = rest[size_t(p)];
    const double V = n(r, "portalValue"), T = n(r, "portalTax");
    const qint64 D = day(s(r, "portalDate"));
    if (!(V > 0) || !(T > 0) || D == 0) continue;
    std::vector<std::vector<int>> fitsFound;
    std::vector<std::pair<double, size_t>> ownByValue;
    // `ordered`: the members by value, when the caller holds them so; else they are ordered here.
    auto search = [&](const std::vector<int>& m, const std::vector<std::pair<double, size_t>>* ordered) {
      if (m.size() > 60) return;
      auto tryIt = [&](std::initializer_list<int> combo) {
        double sv = 0, sg = 0;
        for (int c : combo) sv += value[size_t(c)], sg += gst[size_t(c)];
        if (near(sv, V) && near(sg, T)) fitsFound.emplace_back(combo);
      };
      // A few members: every pair and triple in index order, each summed as tryIt sums it. Only whether none,
      // one or more fit (and which, when one) is read, so the order of the tries changes nothing.
      if (m.size() <= 10) {
        const double tv = tol(V) + 0.02;
        for (size_t i = 0; i < m.size() && fitsFound.size() < 2; ++i)
          for (size_t j = i + 1; j < m.size() && fitsFound.size() < 2; ++j) {
            const double two = 0.0 + value[size_t(m[i])] + value[size_t(m[j])];
            if (std::fabs(two - V) <= tv) tryIt({m[i], m[j]});
            for (size_t k = j + 1; k < m.size() && fitsFound.size() < 2; ++k)
              if (std::fabs(two + value[size_t(m[k])] - V) <= tv) tryIt({m[i], m[j], m[k]});
          }
        return;
      }
      // Members by value: a fitting pair or triple is read from its smallest member up, each last member looked
      // up by the value that completes the bill (with a paisa of slack for the order of additions); every such
      // try is then tested in full, its members in index order as they sit in the group.
      if (!ordered) {
        ownByValue.clear();
        for (size_t k = 0; k < m.size(); ++k) ownByValue.emplace_back(value[size_t(m[k])], k);
        std::sort(ownByValue.begin(), ownByValue.end());
      }
      const std::vector<std::pair<double, size_t>>& byValue = ordered ? *ordered : ownByValue;
      const double slack = tol(V) + 0.01;
      const size_t g = byValue.size();
      const auto from = [&](size_t start, double need) {
        return std::lower_bound(byValue.begin() + std::ptrdiff_t(start), byValue.end(), std::make_pair(need - slack, size_t(0)));
      };
      if (g == 0 || byValue.front().first >= 0) {
        for (size_t a = 0; a < g && fitsFound.size() < 2; ++a) {
          const double va = byValue[a].first;
          if (2 * va > V + slack + 0.01) break;  // no pair or triple can start here
          for (auto it = from(a + 1, V - va); it != byValue.end() && it->first <= V - va + slack && fitsFound.size() < 2; ++it) {
            const size_t x = byValue[a].second, y = it->second;
            tryIt({m[std::min(x, y)], m[std::max(x, y)]});
          }
          // With every value a number (no NaN among them), a second member so small that the third would have
          // to exceed the largest finds no third, so the search starts past those; and the third's first place
          // only moves down as the second grows, so it is walked down rather than looked up afresh (the same
          // places `from` finds).
          const double largest = byValue[g - 1].first;
          size_t b = a + 1;
          if (allNonNegative)
            b = size_t(std::partition_point(byValue.begin() + std::ptrdiff_t(a + 1), byValue.end(),
                                            [&](const auto& e) { return V - va - e.first - slack > largest; }) -
                       byValue.begin());
          size_t third = g;
          for (; b < g && fitsFound.size() < 2; ++b) {
            const double vb = byValue[b].first;
            if (va + 2 * vb > V + slack + 0.01) break;  // the third is no smaller than the second
            const double need = V - va - vb;
            if (!allNonNegative || third == g)
              third = size_t(from(b + 1, need) - byValue.begin());
            else
              while (third > b + 1 && byValue[third - 1].first >= need - slack) --third;
            for (auto it = byValue.begin() + std::ptrdiff_t(std::max(third, b + 1));
                 it != byValue.end() && it->first <= need + slack && fitsFound.size() < 2; ++it) {
              size_t idx[3] = {byValue[a].second, byValue[b].second, it->second};
              std::sort(idx, idx + 3);
              tryIt({m[idx[0]], m[idx[1]], m[idx[2]]});
            }
          }
        }
      } else {
        std::vector<size_t> thirds;
        for (size_t i = 0; i < m.size() && fitsFound.size() < 2; ++i)
          for (size_t j = i + 1; j < m.size() && fitsFound.size() < 2; ++j) {
            tryIt({m[i], m[j]});
            const double need = V - value[size_t(m[i])] - value[size_t(m[j])];
            thirds.clear();
            for (auto it = from(0, need); it != byValue.end() && it->first <= need + slack; ++it)
              if (it->second > j) thirds.push_back(it->second);
            std::sort(thirds.begin(), thirds.end());
            for (size_t k : thirds) tryIt({m[i], m[j], m[k]});
          }
      }
    };
    if (allNonNegative) {
      // A listed party's pairs and triples at the bill's value: each is a fit when its members are free and in
      // the window, its GST agrees and the party has from 2 to 60 free vouchers there (as a search would).
      const double reach = tol(V) + 0.02;
      for (auto it = std::lower_bound(combos.begin(), combos.end(), V - reach, [](const Combo& a, double x) { return a.sum < x; });
           it != combos.end() && it->sum <= V + reach && fitsFound.size() < 2; ++it) {
        if (!near(it->sum, V)) continue;
        const int k = it->c[2] < 0 ? 2 : 3;
        bool inWindow = true;
        double sg = 0;
        for (int q = 0; q < k; ++q) {
          const int c = it->c[size_t(q)];
          inWindow = inWindow && !taken[size_t(c)] && std::llabs(candidates[size_t(c)].day - D) <= 30;
          sg += gst[size_t(c)];
        }
        if (!inWindow || !near(sg, T)) continue;
        const size_t party = size_t(it->party);
        if (counted[party] != p) {
          counted[party] = p;
          int free = 0;
          const auto& list = byParty[party];
          for (auto m = std::lower_bound(list.begin(), list.end(), std::make_pair(D - 30, -1)); m != list.end() && m->first <= D + 30 && free <= 60;
               ++m)
            free += !taken[size_t(m->second)] && m->first != 0;
          freeInWindow[party] = free;
        }
        if (freeInWindow[party] < 2 || freeInWindow[party] > 60) continue;
        fitsFound.push_back(k == 2 ? std::vector<int>{it->c[0], it->c[1]} : std::vector<int>{it->c[0], it->c[1], it->c[2]});
      }
      // The party's free vouchers in the window; more than 60 are never searched. Bills of one day read the
      // same window of a party: it is gathered and ordered once, until one of the party's vouchers is taken.
      const auto searchParty = [&](int party) {
        Window& w = windowOf(party, D);
        if (!w.banded) gatherBands(w, party, D);
        if (!mayFit(w, V)) return;
        if (w.version != partyVersion[size_t(party)]) {
          w.version = partyVersion[size_t(party)];
          const auto& list = byParty[size_t(party)];
          w.members.clear();
          for (auto m = std::lower_bound(list.begin(), list.end(), std::make_pair(D - 30, -1));
               m != list.end() && m->first <= D + 30 && w.members.size() <= 60; ++m)
            if (!taken[size_t(m->second)] && m->first != 0) w.members.push_back(m->second);
          std::sort(w.members.begin(), w.members.end());
          w.byValue.clear();
          if (w.members.size() > 10 && w.members.size() <= 60) {
            for (size_t k = 0; k < w.members.size(); ++k) w.byValue.emplace_back(value[size_t(w.members[k])], k);
            std::sort(w.byValue.begin(), w.byValue.end());
          }
        }
        if (w.members.size() < 2 || w.members.size() > 60) return;
        search(w.members, &w.byValue);
      };
      if (pairableParties.size() <= kFewCrowded) {
        // A fit's largest member is one the scan below would meet, so a party whose window no pair or triple
        // reaches is passed over just the same; with few such parties, asking each costs less than the scan.
        for (size_t k = 0; k < pairableParties.size() && fitsFound.size() < 2; ++k) searchParty(pairableParties[k]);
      } else {
        const double top = V + tol(V) + 0.02, least = (V - tol(V) - 0.02) / 3 - 0.01;
        for (auto d = std::lower_bound(scanDays.begin(), scanDays.end(), D - 30); d != scanDays.end() && *d <= D + 30 && fitsFound.size() < 2;
             ++d) {
          const size_t k = size_t(d - scanDays.begin());
          const auto end = scan.begin() + std::ptrdiff_t(scanStart[k + 1]);
          for (auto it = std::lower_bound(scan.begin() + std::ptrdiff_t(scanStart[k]), end, std::make_pair(least, INT_MIN));
               it != end && it->first <= top && fitsFound.size() < 2; ++it) {
            const int c = it->second;
            if (taken[size_t(c)]) continue;
            const int party = index.party[size_t(c)];
            if (seen[size_t(party)] == p) continue;
            seen[size_t(party)] = p;
            searchParty(party);
          }
        }
      }
    } else {
      groups = bySupplier(taken, candidates, index, D, 30, true);
      for (const auto& m : groups) search(m, nullptr);
    }
    if (fitsFound.size() != 1) continue;
    std::vector<int> e = fitsFound[0];
    std::sort(e.begin(), e.end());
    for (int c : e) {
      taken[size_t(c)] = 1;
      if (index.party[size_t(c)] >= 0) ++partyVersion[size_t(index.party[size_t(c)])];
    }
    out.push_back({e, p});
  }
  return out;
}

std::vector<GstSameDayGroup> gstSameDayGroups(const GstRows& rows) {
  std::vector<GstSameDayGroup> groups;
  QHash<QString, size_t> at;
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString g = s(rows[i], "gstin").trimmed().toUpper(), d = s(rows[i], "portalDate").trimmed();
    if (g.isEmpty() || d.isEmpty() || s(rows[i], "portalInvoiceNo").trimmed().isEmpty()) continue;
    const QString key = joinKey(g, d);
    auto it = at.constFind(key);
    if (it == at.constEnd()) {
      at.insert(key, groups.size());
      groups.push_back({d, g, {int(i)}});
    } else {
      groups[*it].rows.push_back(int(i));
    }
  }
  std::vector<std::pair<double, GstSameDayGroup>> kept;
  for (auto& g : groups)
    if (g.rows.size() == 2 || g.rows.size() == 3) {
      double total = 0;
      for (int i : g.rows) total += n(rows[size_t(i)], "portalValue");
      kept.emplace_back(total, std::move(g));
    }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    if (a.second.gstin != b.second.gstin) return a.second.gstin < b.second.gstin;
    return a.second.date < b.second.date;
  });
  std::vector<GstSameDayGroup> out;
  for (auto& k : kept) out.push_back(std::move(k.second));
  return out;
}

GstManyBillsResult gstOneVoucherManyBills(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  GstTaken taken = claimed;
  const auto groups = gstSameDayGroups(rest);
  std::vector<std::vector<int>> cands(groups.size());
  std::vector<int> count(candidates.size(), 0);
  // The dated vouchers by value, so a group reads only those near its total (a NaN value is never near).
  std::vector<std::pair<double, int>> dated;
  for (size_t c = 0; c < candidates.size(); ++c)
    if (!candidates[c].bookDate.isEmpty() && !std::isnan(candidates[c].booksValue)) dated.emplace_back(candidates[c].booksValue, int(c));
  std::sort(dated.begin(), dated.end());
  std::vector<int> window;
  for (size_t g = 0; g < groups.size(); ++g) {
    double V = 0, T = 0;
    for (int i : groups[g].rows) V += n(rest[size_t(i)], "portalValue"), T += n(rest[size_t(i)], "portalTax");
    const Json& first = rest[size_t(groups[g].rows[0])];
    const qint64 D = day(s(first, "portalDate"));
    if (!(V > 0) || !(T > 0) || D == 0) continue;
    window.clear();
    const double reach = tol(V) + 0.01;
    for (auto it = std::lower_bound(dated.begin(), dated.end(), std::make_pair(V - reach, INT_MIN));
         it != dated.end() && it->first <= V + reach; ++it)
      if (!taken[size_t(it->second)] && std::llabs(candidates[size_t(it->second)].day - D) <= 30) window.push_back(it->second);
    std::sort(window.begin(), window.end());
    const QString supplier = window.empty() ? QString() : s(first, "supplier");
    for (int c : window) {
      const GstCandidate& k = candidates[size_t(c)];
      if (!near(k.booksValue, V) || !near(k.booksGst, T) || !gstNamesAgree(supplier, k.supplier)) continue;
      cands[g].push_back(c);
      ++count[size_t(c)];
    }
  }
  GstManyBillsResult out;
  std::vector<char> explained(rest.size(), 0);
  for (size_t g = 0; g < groups.size(); ++g) {
    const auto& c = cands[g];
    if (c.size() != 1 || count[size_t(c[0])] != 1 || taken[size_t(c[0])]) continue;
    taken[size_t(c[0])] = 1;
    out.found.push_back({c[0], groups[g].rows});
    for (int i : groups[g].rows) explained[size_t(i)] = 1;
  }
  for (size_t i = 0; i < rest.size(); ++i)
    if (!explained[i]) out.rest.push_back(int(i));
  return out;
}

std::vector<std::vector<int>> gstCombinations(int n, int k) {
  std::vector<std::vector<int>> out;
  if (k < 1 || k > n) return out;
  std::vector<int> slot(static_cast<size_t>(k), 0);
  for (int i = 0; i < k; ++i) slot[size_t(i)] = i;
  for (;;) {
    out.push_back(slot);
    int d = k - 1;
    while (d >= 0 && slot[size_t(d)] == n - k + d) --d;
    if (d < 0) break;
    ++slot[size_t(d)];
    for (int e = d + 1; e < k; ++e) slot[size_t(e)] = slot[size_t(e - 1)] + 1;
  }
  return out;
}

GstTaxInBooksResult gstTaxIsInTheBooks(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  GstTaken taken = claimed;
  std::vector<std::vector<int>> groups;
  for (const auto& g : gstSameDayGroups(rest)) groups.push_back(g.rows);
  QHash<QString, int> keyCount;
  std::vector<QString> keys(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    const QString g = s(rest[i], "gstin").trimmed().toUpper(), d = s(rest[i], "portalDate").trimmed();
    if (g.isEmpty() || d.isEmpty() || s(rest[i], "portalInvoiceNo").trimmed().isEmpty()) continue;
    keys[i] = joinKey(g, d);
    ++keyCount[keys[i]];
  }
  for (int i : biggestFirst(rest))
    if (!keys[size_t(i)].isEmpty() && keyCount.value(keys[size_t(i)]) == 1) groups.push_back({i});

  // The dated vouchers that hold GST alone (value and GST a paisa apart, a party named) by day, so a group reads
  // only those of its week either side; and the other dated vouchers with GST by their GST, so a group of
  // bills reads only those carrying its tax (a NaN GST is never near).
  std::vector<std::pair<qint64, int>> taxOnlyDated;
  std::vector<std::pair<double, int>> largerByGst;
  for (size_t c = 0; c < candidates.size(); ++c) {
    const GstCandidate& k = candidates[c];
    if (k.bookDate.isEmpty() || !(k.booksGst > 0)) continue;
    if (std::fabs(k.booksValue - k.booksGst) <= 0.01) {
      if (!k.supplier.trimmed().isEmpty()) taxOnlyDated.emplace_back(k.day, int(c));
    } else {
      largerByGst.emplace_back(k.booksGst, int(c));
    }
  }
  std::sort(taxOnlyDated.begin(), taxOnlyDated.end());
  std::sort(largerByGst.begin(), largerByGst.end());
  GstTaxInBooksResult out;
  std::vector<char> explained(rest.size(), 0);
  std::vector<int> cands;
  for (const auto& rows : groups) {
    double tax = 0, value = 0;
    for (int i : rows) tax += n(rest[size_t(i)], "portalTax"), value += n(rest[size_t(i)], "portalValue");
    const Json& first = rest[size_t(rows[0])];
    const qint64 D = day(s(first, "portalDate"));
    if (!(tax > 0) || !(value > 0) || D == 0) continue;
    std::map<QString, std::vector<int>> taxOnly;  // by upper-cased supplier, code-unit order
    cands.clear();
    for (auto it = std::lower_bound(taxOnlyDated.begin(), taxOnlyDated.end(), std::make_pair(D - 7, -1));
         it != taxOnlyDated.end() && it->first <= D + 7; ++it)
      if (!taken[size_t(it->second)]) cands.push_back(it->second);
    std::sort(cands.begin(), cands.end());
    const QString supplier = cands.empty() ? QString() : s(first, "supplier");
    for (int c : cands) {
      const GstCandidate& k = candidates[size_t(c)];
      if (gstNamesAgree(supplier, k.supplier)) taxOnly[k.supplier.toUpper()].push_back(c);
    }
    struct Possible {
      std::vector<int> v;
      GstTaxInBooksShape shape;
    };
    std::vector<Possible> found;
    for (const auto& [name, vs] : taxOnly)
      for (int k = 1; k <= 3 && found.size() < 2; ++k)
        for (const auto& choice : gstCombinations(int(vs.size()), k)) {
          double sum = 0;
          for (int i : choice) sum += candidates[size_t(vs[size_t(i)])].booksGst;
          if (std::fabs(sum - tax) <= tol(tax)) {
            std::vector<int> chosen;
            for (int i : choice) chosen.push_back(vs[size_t(i)]);
            found.push_back({chosen, GstTaxInBooksShape::pureTaxPostings});
            if (found.size() > 1) break;  // already ambiguous
          }
        }
    if (rows.size() >= 2) {
      // Only whether one voucher or more answers is read, so the order they are met in changes nothing.
      const double reach = tol(tax) + 0.01;
      for (auto it = std::lower_bound(largerByGst.begin(), largerByGst.end(), std::make_pair(tax - reach, INT_MIN));
           it != largerByGst.end() && it->first <= tax + reach; ++it) {
        const int c = it->second;
        const GstCandidate& k = candidates[size_t(c)];
        if (!taken[size_t(c)] && std::llabs(k.day - D) <= 7 && std::fabs(k.booksGst - tax) <= tol(tax) &&
            k.booksValue >= value - tol(value))
          found.push_back({{c}, GstTaxInBooksShape::insideLargerPayment});
      }
    }
    if (found.size() != 1) continue;
    for (int c : found[0].v) taken[size_t(c)] = 1;
    out.found.push_back({found[0].v, rows, found[0].shape});
    for (int i : rows) explained[size_t(i)] = 1;
  }
  for (size_t i = 0; i < rest.size(); ++i)
    if (!explained[i]) out.rest.push_back(int(i));
  return out;
}

std::vector<GstManyBills> gstTaxIdentityUnique(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  GstTaken taken = claimed;
  std::map<std::pair<QString, QString>, std::vector<int>> dayGroups;
  for (size_t i = 0; i < rest.size(); ++i) {
    const QString g = s(rest[i], "gstin").trimmed().toUpper(), d = s(rest[i], "portalDate").trimmed();
    if (!g.isEmpty() && !d.isEmpty()) dayGroups[{g, d}].push_back(int(i));
  }
  std::vector<std::vector<int>> sets;
  for (const auto& [key, rows] : dayGroups) {
    sets.push_back(rows);
    if (rows.size() >= 2)
      for (int i : rows) sets.push_back({i});
  }
  std::vector<qint64> setTax(sets.size(), 0);
  QHash<qint64, int> taxCount, gstCount;
  for (size_t k = 0; k < sets.size(); ++k) {
    for (int i : sets[k]) setTax[k] += paise(n(rest[size_t(i)], "portalTax"));
    ++taxCount[setTax[k]];
  }
  QHash<qint64, std::vector<int>> byGst;  // each GST's vouchers in index order
  for (size_t c = 0; c < candidates.size(); ++c) {
    if (!taken[c]) ++gstCount[paise(candidates[c].booksGst)];
    byGst[paise(candidates[c].booksGst)].push_back(int(c));
  }
  std::vector<char> explained(rest.size(), 0);
  std::vector<GstManyBills> out;
  for (size_t k = 0; k < sets.size(); ++k) {
    const auto& rows = sets[k];
    if (std::any_of(rows.begin(), rows.end(), [&](int i) { return explained[size_t(i)] != 0; })) continue;
    if (setTax[k] < 2000 || taxCount.value(setTax[k]) != 1 || gstCount.value(setTax[k]) != 1) continue;
    const Json& first = rest[size_t(rows[0])];
    const qint64 D = day(s(first, "portalDate"));
    if (D == 0) continue;
    int match = -1, matches = 0;
    if (const auto same = byGst.constFind(setTax[k]); same != byGst.constEnd())
      for (int c : *same)
        if (!taken[size_t(c)] && candidates[size_t(c)].day == D && !candidates[size_t(c)].bookDate.isEmpty()) {
          match = c;
          ++matches;
        }
    if (matches != 1) continue;
    const GstCandidate& v = candidates[size_t(match)];
    const QString party = v.supplier.trimmed();
    if (!party.isEmpty() && !gstIsAccountLedger(party)) continue;
    const QString vg = v.gstin.trimmed().toUpper();
    if (!vg.isEmpty() && vg != s(first, "gstin").trimmed().toUpper()) continue;
    taken[size_t(match)] = 1;
    for (int i : rows) explained[size_t(i)] = 1;
    out.push_back({match, rows});
  }
  return out;
}

}  // namespace gst_recon
