// Explainers over the candidate pool: found in books, repeated bills and reverse charge.
#include "gst_recon/gst_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

namespace gst_recon {

namespace {

// The shared fit of a voucher to a bill's value, GST, date (45 days) and supplier name; the name, read last,
// as `supplier()` gives it.
template <class Supplier>
bool fits(const GstCandidate& c, double V, double T, qint64 D, Supplier&& supplier) {
  if (c.bookDate.isEmpty()) return false;
  if (std::fabs(c.booksValue - V) > tol(V) || std::fabs(c.booksGst - T) > tol(T)) return false;
  if (std::llabs(c.day - D) > 45) return false;
  return gstNamesAgree(supplier(), c.supplier);
}

// The dated vouchers by value, so a bill reads only the vouchers within its value tolerance; a value that
// compares with nothing (not a number) is read by every bill, as the plain test would.
struct ValueIndex {
  std::vector<std::pair<double, int>> byValue;
  std::vector<int> unordered;
  explicit ValueIndex(const std::vector<GstCandidate>& cands) {
    for (size_t c = 0; c < cands.size(); ++c) {
      if (cands[c].bookDate.isEmpty()) continue;
      if (std::isnan(cands[c].booksValue))
        unordered.push_back(int(c));
      else
        byValue.emplace_back(cands[c].booksValue, int(c));
    }
    gstSortByValue(byValue, false);
  }
};

using ByValue = std::vector<std::pair<double, int>>::const_iterator;

// The first of index's vouchers at or above x, found from `from` on where x is at least the value `from` was
// found for (bills read in rising value walk the index once), by a search of the whole index otherwise.
ByValue firstAtLeast(const ValueIndex& index, double x, ByValue from, double fromFor) {
  const auto end = index.byValue.end();
  const auto below = [](const std::pair<double, int>& e, double v) { return e.first < v; };
  if (!(x >= fromFor)) return std::lower_bound(index.byValue.begin(), end, x, below);
  size_t step = 1;
  auto at = from;
  while (at != end && at->first < x) {
    const auto last = at;
    at = size_t(end - at) > step ? at + ptrdiff_t(step) : end;
    if (at == end || !(at->first < x)) return std::lower_bound(last, at, x, below);
    step *= 2;
  }
  return at;
}

// What a fit reads of a bill before its supplier's name: its value, GST and day.
struct BillMoney {
  double value = 0, tax = 0;
  qint64 day = 0;
  static BillMoney of(const GstBillFacts& row) { return {row.portalValue, row.portalTax, row.day}; }
};

// The free vouchers bill `*row` fits, ascending, given what `money` holds of it; `low` is the index's first
// voucher not below the bill's value less its slack (found by firstAtLeast). The bill is reached only for its
// supplier's name, once a voucher agrees on the money and the date.
std::vector<int> fittingFrom(const GstTaken& taken, const std::vector<GstCandidate>& cands, const ValueIndex& index,
                             const GstBillFacts* const* row, const BillMoney& money, ByValue low) {
  const double V = money.value, T = money.tax;
  const qint64 D = money.day;
  const auto supplier = [row]() -> const QString& { return (*row)->supplier; };
  std::vector<int> out;
  const double slack = tol(V) + 0.01;
  if (std::isnan(V)) {
    for (size_t c = 0; c < cands.size(); ++c)
      if (!taken[c] && fits(cands[c], V, T, D, supplier)) out.push_back(int(c));
    return out;
  }
  for (auto it = low; it != index.byValue.end() && it->first <= V + slack; ++it)
    if (!taken[size_t(it->second)] && fits(cands[size_t(it->second)], V, T, D, supplier)) out.push_back(it->second);
  for (int c : index.unordered)
    if (!taken[size_t(c)] && fits(cands[size_t(c)], V, T, D, supplier)) out.push_back(c);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<int> fitting(const GstTaken& taken, const std::vector<GstCandidate>& cands, const ValueIndex& index, const GstBillFacts& row) {
  const double V = row.portalValue;
  const double low = V - (tol(V) + 0.01);
  const GstBillFacts* at = &row;
  return fittingFrom(taken, cands, index, &at, BillMoney::of(row), firstAtLeast(index, low, index.byValue.begin(), -HUGE_VAL));
}

// A group of bills of one GSTIN (by its number in the bills' table), value and tax (whole paise).
struct BillGroupKey {
  int gstin = 0;
  qint64 value = 0, tax = 0;
  bool operator==(const BillGroupKey& o) const { return value == o.value && tax == o.tax && gstin == o.gstin; }
};
size_t qHash(const BillGroupKey& k, size_t seed = 0) { return qHashMulti(seed, k.gstin, k.value, k.tax); }

QString month(const QString& date) {
  const QString t = date.size() == 8 ? date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.right(2) : date;
  return t.size() < 8 ? t : t.left(7);
}
}  // namespace

GstPoolPairs gstFoundInBooks(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstFoundInBooksOver(claimed, candidates, gstReadBills(rest).bills);
}

GstPoolPairs gstFoundInBooksOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  GstTaken taken = claimed;
  const size_t n = rest.size();
  // The bills' money read once in their own order; the walk below takes them by value, from a copy laid out
  // in that order, and keeps what it finds there too: reaching into a large year's bills (or a list by
  // position) at random cost more per bill the larger the year.
  std::vector<BillMoney> money(n);
  std::vector<double> values(n);
  for (size_t p = 0; p < n; ++p) {
    money[p] = BillMoney::of(*rest[p]);
    values[p] = money[p].value;
  }
  const std::vector<int> order = gstBiggestFirst(values);
  values = {};
  std::vector<BillMoney> walk(n);
  for (size_t k = 0; k < n; ++k) walk[k] = money[size_t(order[k])];
  money = {};
  std::vector<std::vector<int>> fitsAt(n);  // by place in `order`
  std::vector<int> count(candidates.size(), 0);
  const ValueIndex index(candidates);
  // Nothing is taken until every bill's fits are known, so they are read smallest first: each bill's first
  // voucher by value lies at or after the last one's, and the index is walked once rather than searched.
  ByValue low = index.byValue.begin();
  double lowFor = -HUGE_VAL;
  for (size_t k = n; k-- > 0;) {
    const BillMoney& m = walk[k];
    if (!(m.tax > 0)) continue;
    const double V = m.value;
    if (!std::isnan(V)) {
      const double x = V - (tol(V) + 0.01);
      low = firstAtLeast(index, x, low, lowFor);
      lowFor = x;
    }
    std::vector<int> fit = fittingFrom(taken, candidates, index, &rest[size_t(order[k])], m, low);
    if (fit.empty()) continue;  // most bills fit nothing: their list is left as made
    for (int c : fit) ++count[size_t(c)];
    fitsAt[k] = std::move(fit);
  }
  GstPoolPairs out;
  for (size_t k = 0; k < n; ++k) {
    const int p = order[k];
    std::vector<int>& c = fitsAt[k];
    if (c.size() == 1 && count[size_t(c[0])] == 1 && !taken[size_t(c[0])]) {
      taken[size_t(c[0])] = 1;
      out.found.push_back({c[0], p});
    } else {
      out.rest.push_back(p);
      out.restFits.push_back(std::move(c));
    }
  }
  return out;
}

GstPoolPairs gstRepeatedBill(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstRepeatedBillOver(claimed, candidates, gstReadBills(rest).bills);
}

namespace {
// `fitsOf(p)` is the vouchers bill p fits among the free ones, ascending.
template <class FitsOf>
GstPoolPairs repeatedBill(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest, FitsOf&& fitsOf) {
  GstTaken taken = claimed;
  std::vector<std::vector<int>> cands(rest.size());
  // How many bills name each voucher among their candidates.
  std::vector<int> holders(candidates.size(), 0);
  struct Group {
    qint64 v = 0;
    const QString* g = nullptr;
    std::vector<int> members;
  };
  // Only groups of two or three are read, and only one whose first bill fits as many vouchers as the group
  // has bills can explain any: so the groups are numbered from the bills fitting two or three vouchers (few
  // are), and every bill is then counted in its group if it has one. A table of every bill's group read a
  // large year's table at random.
  std::vector<int> groupOf(rest.size(), -1), sizes;
  std::vector<qint64> values;  // each group's value in paise
  QHash<BillGroupKey, int> at;
  std::vector<BillGroupKey> keyOf(rest.size());  // a bill's group key; gstin -1 where it has none
  for (size_t p = 0; p < rest.size(); ++p) {
    const GstBillFacts& r = *rest[p];
    // Computed before anything is handed out, so `taken` is still the claimed set here.
    if (r.portalValue > 0 && r.portalTax > 0 && r.day != 0) cands[p] = fitsOf(p);
    for (int c : cands[p]) ++holders[size_t(c)];
    const double T = r.portalTax;
    if (r.gstinKey.isEmpty() || !(T > 0)) {
      keyOf[p].gstin = -1;
      continue;
    }
    const qint64 v = pyPaise(r.portalValue), t = pyPaise(T);
    keyOf[p] = {r.gstinKeyId, v, t};
    if ((cands[p].size() == 2 || cands[p].size() == 3) && !at.contains(keyOf[p])) {
      at.insert(keyOf[p], int(sizes.size()));
      sizes.push_back(0);
      values.push_back(v);
    }
  }
  if (!at.isEmpty())
    for (size_t p = 0; p < rest.size(); ++p) {
      if (keyOf[p].gstin < 0) continue;
      const auto it = at.constFind(keyOf[p]);
      if (it == at.constEnd()) continue;
      groupOf[p] = *it;
      ++sizes[size_t(*it)];
    }
  keyOf = {};
  std::vector<Group> groups;
  std::vector<int> slot(sizes.size(), -1);
  for (size_t p = 0; p < rest.size(); ++p) {
    const int id = groupOf[p];
    if (id < 0 || sizes[size_t(id)] < 2 || sizes[size_t(id)] > 3) continue;
    if (slot[size_t(id)] < 0) {
      slot[size_t(id)] = int(groups.size());
      groups.push_back({values[size_t(id)], &rest[p]->gstinKey, {}});
    }
    groups[size_t(slot[size_t(id)])].members.push_back(int(p));
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    if (a.v != b.v) return a.v > b.v;
    return *a.g < *b.g;
  });
  std::vector<char> explained(rest.size(), 0);
  GstPoolPairs out;
  for (const Group& grp : groups) {
    const size_t m = grp.members.size();
    if (m < 2 || m > 3) continue;
    const std::vector<int>& S = cands[size_t(grp.members[0])];
    if (S.size() != m) continue;
    bool same = true;
    for (int p : grp.members) same = same && cands[size_t(p)] == S;  // both ascending: equal sets are equal lists
    if (!same) continue;
    // Every member names all of S, so a voucher of S named by more than the members is named outside the group.
    if (std::any_of(S.begin(), S.end(), [&](int c) { return size_t(holders[size_t(c)]) != m; })) continue;
    if (std::any_of(S.begin(), S.end(), [&](int c) { return taken[size_t(c)] != 0; })) continue;
    std::vector<int> bills = grp.members;
    std::stable_sort(bills.begin(), bills.end(), [&](int a, int b) { return rest[size_t(a)]->portalDate < rest[size_t(b)]->portalDate; });
    std::vector<int> vouchers = S;
    for (int bill : bills) {
      const qint64 D = rest[size_t(bill)]->day;
      size_t best = 0;
      for (size_t k = 1; k < vouchers.size(); ++k)
        if (std::llabs(candidates[size_t(vouchers[k])].day - D) < std::llabs(candidates[size_t(vouchers[best])].day - D)) best = k;
      const int c = vouchers[best];
      vouchers.erase(vouchers.begin() + qsizetype(best));
      taken[size_t(c)] = 1;
      out.found.push_back({c, bill});
      explained[size_t(bill)] = 1;
    }
  }
  for (size_t p = 0; p < rest.size(); ++p)
    if (!explained[p]) out.rest.push_back(int(p));
  return out;
}
}  // namespace

GstPoolPairs gstRepeatedBillOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  const ValueIndex index(candidates);
  return repeatedBill(claimed, candidates, rest, [&](size_t p) { return fitting(claimed, candidates, index, *rest[p]); });
}

GstPoolPairs gstRepeatedBillOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest,
                                 const std::vector<std::vector<int>>& fits) {
  // A bill read here has GST, so found in books read it too; the vouchers taken since are left out.
  return repeatedBill(claimed, candidates, rest, [&](size_t p) {
    std::vector<int> out;
    for (int c : fits[p])
      if (!claimed[size_t(c)]) out.push_back(c);
    return out;
  });
}

bool gstOneEditApart(const QString& a0, const QString& b0) {
  const QString a = a0.toUpper(), b = b0.toUpper();
  const qsizetype la = a.size(), lb = b.size();
  if (std::llabs(la - lb) > 1) return false;
  if (la == lb) {
    int diff = 0;
    for (qsizetype i = 0; i < la; ++i) diff += a[i] != b[i];
    return diff == 1;
  }
  const QString& longer = la > lb ? a : b;
  const QString& shorter = la > lb ? b : a;
  qsizetype i = 0, j = 0;
  bool seen = false;
  while (j < shorter.size() && i < longer.size()) {
    if (shorter[j] == longer[i]) {
      ++j;
    } else {
      if (seen) return false;
      seen = true;
    }
    ++i;
  }
  return true;
}

std::vector<int> gstBooksGstinNearMiss(const QString& gstin, const std::vector<GstCandidate>& candidates) {
  const QString g = gstin.trimmed().toUpper();
  std::vector<int> out;
  if (g.size() < 14) return out;
  for (size_t c = 0; c < candidates.size(); ++c) {
    const QString cg = candidates[c].gstin.trimmed().toUpper();
    if (!cg.isEmpty() && cg != g && gstOneEditApart(cg, g)) out.push_back(int(c));
  }
  return out;
}

GstRcmResult gstReverseCharge(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstReverseChargeOver(claimed, candidates, gstReadBills(rest).bills);
}

GstRcmResult gstReverseChargeOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  GstTaken taken = claimed;
  GstRcmResult out;
  const std::vector<int> order = gstBiggestFirst(rest);
  // The vouchers by GSTIN are needed only when some bill is under reverse charge.
  QHash<QString, std::vector<int>> byGstin;
  bool indexed = false;
  const std::vector<int> none;
  for (int p : order) {
    const GstBillFacts& r = *rest[size_t(p)];
    if (!r.reverseCharge) {
      out.rest.push_back(p);
      continue;
    }
    const double X = r.portalTaxable;
    const QString& G = r.gstinKey;
    if (!(X > 0) || G.isEmpty()) {
      out.open.push_back({{}, p, GstRcmOpenReason::noTargetOrGstin});
      continue;
    }
    if (!indexed) {
      for (size_t c = 0; c < candidates.size(); ++c) {
        const QString key = candidates[c].gstin.trimmed().toUpper();
        if (!key.isEmpty()) byGstin[key].push_back(int(c));
      }
      indexed = true;
    }
    const qint64 D = r.day;
    const auto found = byGstin.constFind(G);
    const std::vector<int>& same = found == byGstin.constEnd() ? none : *found;
    std::vector<int> window, exact;
    for (int c : same) {
      const GstCandidate& k = candidates[size_t(c)];
      if (taken[size_t(c)] || k.bookDate.isEmpty() || std::llabs(k.day - D) > 45) continue;
      window.push_back(c);
      if (std::fabs(k.booksValue - X) <= tol(X)) exact.push_back(c);
    }
    if (exact.size() == 1) {
      taken[size_t(exact[0])] = 1;
      out.explained.push_back({exact, p});
      continue;
    }
    if (exact.size() > 1) {
      out.open.push_back({{}, p, GstRcmOpenReason::ambiguousAmount});
      continue;
    }
    const QString m = month(r.portalDate);
    std::vector<int> mates;
    double sum = 0;
    for (int c : window)
      if (month(candidates[size_t(c)].bookDate) == m) {
        mates.push_back(c);
        sum += candidates[size_t(c)].booksValue;
      }
    if (mates.size() >= 2 && std::fabs(sum - X) <= tol(X)) {
      for (int c : mates) taken[size_t(c)] = 1;
      out.explained.push_back({mates, p});
    } else if (same.empty()) {
      std::vector<int> near = gstBooksGstinNearMiss(G, candidates);
      const auto why = near.empty() ? GstRcmOpenReason::noGstinInBooks : GstRcmOpenReason::gstinNearMiss;
      out.open.push_back({std::move(near), p, why});
    } else {
      out.open.push_back({{}, p, mates.empty() ? GstRcmOpenReason::notFound : GstRcmOpenReason::monthSumClose});
    }
  }
  return out;
}

}  // namespace gst_recon
