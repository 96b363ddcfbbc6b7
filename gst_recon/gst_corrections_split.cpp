// Bills booked in pieces (separate tax legs, one voucher for a day's bills) and bills whose tax alone reached
// the books.
#include "gst_recon/gst_split_parts.h"

#include "gst_recon/gst_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <nlohmann/json.hpp>

namespace gst_recon {

QString gstTaxInBooksShapeText(GstTaxInBooksShape shape) {
  return shape == GstTaxInBooksShape::pureTaxPostings ? QStringLiteral("GstTaxInBooksShape.pureTaxPostings")
                                                      : QStringLiteral("GstTaxInBooksShape.insideLargerPayment");
}

GstSplitVouchersResult gstSplitVouchers(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstSplitVouchersOver(claimed, candidates, gstReadBills(rest).bills);
}

GstSplitVouchersResult gstSplitVouchersOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  GstTaken taken = claimed;
  const split_parts::DayIndex index(candidates);
  std::vector<std::pair<double, int>> byValue;
  std::vector<std::vector<std::pair<qint64, int>>> byParty;  // by day, so a bill reads only its window
  for (const auto& [d, c] : index.byDay) {
    byValue.emplace_back(candidates[size_t(c)].booksValue, c);
    const int party = index.party[size_t(c)];
    if (size_t(party) >= byParty.size()) byParty.resize(size_t(party) + 1);
    byParty[size_t(party)].emplace_back(d, c);
  }
  std::sort(byValue.begin(), byValue.end());
  // Each bill's amounts and date, read once; bills by value, largest first, equal values in place order.
  struct Bill {
    double value, taxable, tax;
    bool dated;
    qint64 day;
  };
  std::vector<Bill> bills(rest.size());
  for (size_t p = 0; p < rest.size(); ++p) {
    const GstBillFacts& f = *rest[p];
    const bool dated = !f.portalDate.isEmpty();
    bills[p] = {f.portalValue, f.portalTaxable, f.portalTax, dated, dated ? f.day : 0};
  }
  std::vector<int> order(rest.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bills[size_t(a)].value > bills[size_t(b)].value; });
  GstSplitVouchersResult out;
  for (int p : order) {
    const double X = bills[size_t(p)].taxable, T = bills[size_t(p)].tax;
    if (!(X > 0) || !(T > 0) || !bills[size_t(p)].dated) {
      out.rest.push_back(p);
      continue;
    }
    const qint64 D = bills[size_t(p)].day;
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
        if (!taken[size_t(it->second)] && std::llabs(c.day - D) <= 30 && split_parts::near(c.booksValue, X)) parties.insert(index.party[size_t(it->second)]);
      }
      for (int party : parties) {
        std::vector<int> members;
        const auto& list = byParty[size_t(party)];
        for (auto m = std::lower_bound(list.begin(), list.end(), std::make_pair(D - 30, INT_MIN)); m != list.end() && m->first <= D + 30; ++m)
          if (!taken[size_t(m->second)]) members.push_back(m->second);
        std::sort(members.begin(), members.end());  // index order, as the legs are read
        groups.push_back(std::move(members));
      }
    }
    for (const auto& group : groups) {
      std::vector<int> halves, whole, legs;
      for (int c : group) {
        if (split_parts::near(candidates[size_t(c)].booksValue, T / 2)) halves.push_back(c);
        if (split_parts::near(candidates[size_t(c)].booksValue, T)) whole.push_back(c);
      }
      if (halves.size() == 2)
        legs = halves;
      else if (whole.size() == 1 && halves.empty())
        legs = whole;
      else
        continue;
      std::vector<int> bases;
      for (int c : group)
        if (std::find(legs.begin(), legs.end(), c) == legs.end() && split_parts::near(candidates[size_t(c)].booksValue, X)) bases.push_back(c);
      if (bases.size() != 1) continue;
      double total = candidates[size_t(bases[0])].booksValue;
      for (int c : legs) total += candidates[size_t(c)].booksValue;
      if (split_parts::near(total, bills[size_t(p)].value)) combos.push_back({bases[0], legs});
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


namespace {
// A bill's GSTIN and date as one number, the GSTIN's number and the date text's among the bills': equal for
// bills whose GSTIN keys and dates are equal texts, and only for those (one table's bills). A year has a few
// hundred dates, where a key of text was made for every bill.
class SameDayKeys {
 public:
  qint64 of(const GstBillFacts& bill, const QString& date) {
    auto it = dates_.constFind(date);
    if (it == dates_.constEnd()) it = dates_.insert(date, int(dates_.size()));
    return qint64(quint64(quint32(bill.gstinKeyId)) << 32 | quint32(*it));
  }

 private:
  QHash<QString, int> dates_;
};
}  // namespace

namespace {
// The same-day groups of two or three bills, in gstSameDayGroupsOver's order; with `singles`, also the bills
// alone on their GSTIN and date, in position order. Each bill is read once, and only the groups kept are made.
std::vector<GstSameDayGroup> sameDayGroups(const GstBills& rows, std::vector<int>* singles) {
  SameDayKeys sameDay;
  std::vector<int> groupOf(rows.size(), -1), sizes;
  std::vector<qint64> keyOf(rows.size(), -1);  // of each bill that can be in a group, -1 (no key's) for the others
  qint64 gstinsFrom = std::numeric_limits<qint64>::max(), gstinsTo = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The bills lie far apart on a large year: each is asked for some bills ahead, its texts a few.
    if (i + 2 * kGstTextsAhead < rows.size())
      for (size_t at = 0; at < sizeof(GstBillFacts); at += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(rows[i + 2 * kGstTextsAhead]) + at);
    if (i + kGstTextsAhead < rows.size()) {
      gstPrefetchText(rows[i + kGstTextsAhead]->portalDate);
      gstPrefetchText(rows[i + kGstTextsAhead]->portalInvoiceNo);
    }
    const QString& g = rows[i]->gstinKey;
    const QString d = rows[i]->portalDate.trimmed();
    if (g.isEmpty() || d.isEmpty() || rows[i]->portalInvoiceNo.trimmed().isEmpty()) continue;
    keyOf[i] = sameDay.of(*rows[i], d);
    gstinsFrom = std::min<qint64>(gstinsFrom, rows[i]->gstinKeyId);
    gstinsTo = std::max<qint64>(gstinsTo, rows[i]->gstinKeyId);
  }
  // Each bill's group: the bills counted out by GSTIN, then each GSTIN's few put in order of date (a table
  // keyed by GSTIN and date over every open bill was read at random). A group's number is only a name here.
  if (gstinsTo >= 0 && gstinsFrom >= 0 && gstinsTo < qint64(4 * rows.size() + 1024)) {
    std::vector<int> from(size_t(gstinsTo) + 2, 0);
    for (const qint64 key : keyOf)
      if (key != -1) ++from[size_t(key >> 32) + 1];
    for (size_t g = 1; g < from.size(); ++g) from[g] += from[g - 1];
    std::vector<std::pair<qint64, int>> byGstin(size_t(from.back()));  // (key, bill)
    std::vector<int> fill(from.begin(), from.end() - 1);
    for (size_t i = 0; i < rows.size(); ++i)
      if (keyOf[i] != -1) byGstin[size_t(fill[size_t(keyOf[i] >> 32)]++)] = {keyOf[i], int(i)};
    for (size_t g = 0; g + 1 < from.size(); ++g) {
      const auto first = byGstin.begin() + from[g], last = byGstin.begin() + from[g + 1];
      if (last - first > 1) std::sort(first, last);
      for (auto run = first; run != last;) {
        auto end = run;
        while (end != last && end->first == run->first) groupOf[size_t((end++)->second)] = int(sizes.size());
        sizes.push_back(int(end - run));
        run = end;
      }
    }
  } else {
    QHash<qint64, int> at;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (keyOf[i] == -1) continue;
      auto it = at.constFind(keyOf[i]);
      if (it == at.constEnd()) {
        it = at.insert(keyOf[i], int(sizes.size()));
        sizes.push_back(0);
      }
      groupOf[i] = *it;
      ++sizes[size_t(*it)];
    }
  }
  // In order of each group's first bill, as the groups were met.
  std::vector<GstSameDayGroup> groups;
  std::vector<int> slot(sizes.size(), -1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int id = groupOf[i];
    if (id < 0) continue;
    const int size = sizes[size_t(id)];
    if (size == 1) {
      if (singles) singles->push_back(int(i));
      continue;
    }
    if (size > 3) continue;
    if (slot[size_t(id)] < 0) {
      slot[size_t(id)] = int(groups.size());
      groups.push_back({rows[i]->portalDate.trimmed(), rows[i]->gstinKey, {}});
      groups.back().rows.reserve(size_t(size));
    }
    groups[size_t(slot[size_t(id)])].rows.push_back(int(i));
  }
  std::vector<std::pair<double, GstSameDayGroup>> kept;
  kept.reserve(groups.size());
  for (auto& g : groups) {
    double total = 0;
    for (int i : g.rows) total += rows[size_t(i)]->portalValue;
    kept.emplace_back(total, std::move(g));
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    if (a.second.gstin != b.second.gstin) return a.second.gstin < b.second.gstin;
    return a.second.date < b.second.date;
  });
  std::vector<GstSameDayGroup> out;
  out.reserve(kept.size());
  for (auto& k : kept) out.push_back(std::move(k.second));
  return out;
}
}  // namespace

std::vector<GstSameDayGroup> gstSameDayGroupsOver(const GstBills& rows) { return sameDayGroups(rows, nullptr); }

GstSameDayBills gstSameDayBillsOver(const GstBills& rows) {
  GstSameDayBills out;
  out.groups = sameDayGroups(rows, &out.singles);
  return out;
}

GstSameDayBills gstSameDayBillsLeft(const GstSameDayBills& from, size_t fromSize, const std::vector<int>& kept, const GstBills& keptBills) {
  std::vector<int> at(fromSize, -1);  // each bill's position among the kept; -1 when left out
  for (size_t k = 0; k < kept.size(); ++k) at[size_t(kept[k])] = int(k);
  // A group keeps its place in the order only when no bill of its GSTIN and date went with the others: so
  // every bill left out must belong to a group left out whole.
  GstSameDayBills out;
  out.groups.reserve(from.groups.size());
  size_t wholeOut = 0;
  for (const GstSameDayGroup& g : from.groups) {
    size_t leftOut = 0;
    for (int i : g.rows) leftOut += at[size_t(i)] < 0;
    if (leftOut == g.rows.size()) {
      wholeOut += leftOut;
      continue;
    }
    if (leftOut != 0) return gstSameDayBillsOver(keptBills);
    GstSameDayGroup& m = out.groups.emplace_back(GstSameDayGroup{g.date, g.gstin, {}});
    m.rows.reserve(g.rows.size());
    for (int i : g.rows) m.rows.push_back(at[size_t(i)]);
  }
  if (wholeOut != fromSize - kept.size()) return gstSameDayBillsOver(keptBills);
  out.singles.reserve(from.singles.size());
  for (int i : from.singles) out.singles.push_back(at[size_t(i)]);
  return out;
}

GstManyBillsResult gstOneVoucherManyBills(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstOneVoucherManyBillsOver(claimed, candidates, gstReadBills(rest).bills);
}

GstManyBillsResult gstOneVoucherManyBillsOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  return gstOneVoucherManyBillsOver(claimed, candidates, rest, gstSameDayBillsOver(rest));
}

GstManyBillsResult gstOneVoucherManyBillsOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest,
                                              const GstSameDayBills& sameDay) {
  GstTaken taken = claimed;
  const std::vector<GstSameDayGroup>& groups = sameDay.groups;
  std::vector<std::vector<int>> cands(groups.size());
  std::vector<int> count(candidates.size(), 0);
  // The dated vouchers by value, so a group reads only those near its total (a NaN value is never near).
  std::vector<std::pair<double, int>> dated;
  for (size_t c = 0; c < candidates.size(); ++c)
    if (!candidates[c].bookDate.isEmpty() && !std::isnan(candidates[c].booksValue)) dated.emplace_back(candidates[c].booksValue, int(c));
  gstSortByValue(dated, false);
  std::vector<int> window;
  for (size_t g = 0; g < groups.size(); ++g) {
    double V = 0, T = 0;
    for (int i : groups[g].rows) V += rest[size_t(i)]->portalValue, T += rest[size_t(i)]->portalTax;
    const GstBillFacts& first = *rest[size_t(groups[g].rows[0])];
    const qint64 D = first.day;
    if (!(V > 0) || !(T > 0) || D == 0) continue;
    window.clear();
    const double reach = tol(V) + 0.01;
    for (auto it = std::lower_bound(dated.begin(), dated.end(), std::make_pair(V - reach, INT_MIN));
         it != dated.end() && it->first <= V + reach; ++it)
      if (!taken[size_t(it->second)] && std::llabs(candidates[size_t(it->second)].day - D) <= 30) window.push_back(it->second);
    std::sort(window.begin(), window.end());
    const QString supplier = window.empty() ? QString() : first.supplier;
    for (int c : window) {
      const GstCandidate& k = candidates[size_t(c)];
      if (!split_parts::near(k.booksValue, V) || !split_parts::near(k.booksGst, T) || !gstNamesAgree(supplier, k.supplier)) continue;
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
  return gstTaxIsInTheBooksOver(claimed, candidates, gstReadBills(rest).bills);
}

GstTaxInBooksResult gstTaxIsInTheBooksOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  return gstTaxIsInTheBooksOver(claimed, candidates, rest, gstSameDayBillsOver(rest));
}

GstTaxInBooksResult gstTaxIsInTheBooksOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest,
                                           const GstSameDayBills& sameDay) {
  GstTaken taken = claimed;
  // Each bill's tax, value and day side by side, read in the bills' own order: the groups below come largest
  // first, and reading each bill's facts in that order went all over a large year's bills.
  struct Sums {
    double tax, value;
    qint64 day;
  };
  std::vector<Sums> sums(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i + kGstTextsAhead < rest.size()) __builtin_prefetch(&rest[i + kGstTextsAhead]->portalTax);
    sums[i] = {rest[i]->portalTax, rest[i]->portalValue, rest[i]->day};
  }
  // The groups as runs of bills: the same-day groups' own, then each bill alone on its GSTIN and date.
  struct Run {
    const int* rows;
    size_t size;
  };
  std::vector<Run> groups;
  groups.reserve(sameDay.groups.size() + sameDay.singles.size());
  for (const GstSameDayGroup& g : sameDay.groups) groups.push_back({g.rows.data(), g.rows.size()});
  const std::vector<int>& singles = sameDay.singles;  // the bills alone on their GSTIN and date, in position order
  // Then each of those alone, largest first and equal values in position order, as gstBiggestFirst lists them;
  // a NaN value has no place of its own in that order, so with one the whole list is read.
  std::vector<int> singleOrder;
  singleOrder.reserve(singles.size());
  const bool plainValues = std::none_of(singles.begin(), singles.end(), [&](int i) { return std::isnan(sums[size_t(i)].value); });
  if (plainValues) {
    std::vector<std::pair<double, int>> byValue;
    byValue.reserve(singles.size());
    for (int i : singles) byValue.emplace_back(sums[size_t(i)].value, i);
    gstSortByValue(byValue, true);
    for (const auto& [value, i] : byValue) singleOrder.push_back(i);
  } else {
    std::vector<char> single(rest.size(), 0);
    for (int i : singles) single[size_t(i)] = 1;
    for (int i : gstBiggestFirst(rest))
      if (single[size_t(i)]) singleOrder.push_back(i);
  }
  for (const int& i : singleOrder) groups.push_back({&i, 1});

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
  gstSortByValue(largerByGst, false);  // a NaN GST is not above zero
  GstTaxInBooksResult out;
  std::vector<char> explained(rest.size(), 0);
  std::vector<int> cands;
  for (const Run& run : groups) {
    const std::span<const int> rows(run.rows, run.size);
    double tax = 0, value = 0;
    for (int i : rows) tax += sums[size_t(i)].tax, value += sums[size_t(i)].value;
    const qint64 D = sums[size_t(rows[0])].day;
    if (!(tax > 0) || !(value > 0) || D == 0) continue;
    std::map<QString, std::vector<int>> taxOnly;  // by upper-cased supplier, code-unit order
    cands.clear();
    for (auto it = std::lower_bound(taxOnlyDated.begin(), taxOnlyDated.end(), std::make_pair(D - 7, -1));
         it != taxOnlyDated.end() && it->first <= D + 7; ++it)
      if (!taken[size_t(it->second)]) cands.push_back(it->second);
    std::sort(cands.begin(), cands.end());
    const QString supplier = cands.empty() ? QString() : rest[size_t(rows[0])]->supplier;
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
    out.found.push_back({found[0].v, std::vector<int>(rows.begin(), rows.end()), found[0].shape});
    for (int i : rows) explained[size_t(i)] = 1;
  }
  for (size_t i = 0; i < rest.size(); ++i)
    if (!explained[i]) out.rest.push_back(int(i));
  return out;
}

std::vector<GstManyBills> gstTaxIdentityUnique(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstTaxIdentityUniqueOver(claimed, candidates, gstReadBills(rest).bills);
}

std::vector<GstManyBills> gstTaxIdentityUniqueOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  GstTaken taken = claimed;
  // The bills by (GSTIN, date) in the texts' order. Each distinct text is ranked once, so the bills are
  // sorted by two numbers rather than by comparing their texts (a year has far fewer GSTINs and dates than
  // bills). A GSTIN is found by its key's number; a date by its text's buffer first, as bills of one date
  // share their text, so few texts are hashed.
  std::vector<int> gstinAt;  // by gstinKeyId: its place in `gstins`, or -1
  QHash<QString, int> dateIds;
  GstByStorage<int> dateOfText;  // a date text's number by its storage, -1 for a blank one
  std::vector<QString> gstins, dates;
  struct Keyed {
    int gstin, date, bill;
    qint64 tax;  // paise, read here so the sets never go back to the bills for it
  };
  std::vector<Keyed> keyed;
  keyed.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
#if defined(__GNUC__)
    // The list is in no order of memory: ask for a later bill's lines while this one is read.
    if (i + 8 < rest.size()) {
      __builtin_prefetch(&rest[i + 8]->gstinKeyId);
      __builtin_prefetch(&rest[i + 8]->portalDate);
    }
#endif
    const GstBillFacts& b = *rest[i];
    if (b.gstinKey.isEmpty() || b.portalDate.isEmpty()) continue;
    const int date = dateOfText.of(b.portalDate, [&](const QString& raw) {
      const QString d = raw.trimmed();
      if (d.isEmpty()) return -1;
      const auto it = dateIds.constFind(d);
      if (it != dateIds.constEnd()) return *it;
      dateIds.insert(d, int(dates.size()));
      dates.push_back(d);
      return int(dates.size()) - 1;
    });
    if (date < 0) continue;
    if (size_t(b.gstinKeyId) >= gstinAt.size()) gstinAt.resize(size_t(b.gstinKeyId) + 1, -1);
    int& gstin = gstinAt[size_t(b.gstinKeyId)];
    if (gstin < 0) {
      gstin = int(gstins.size());
      gstins.push_back(b.gstinKey);
    }
    keyed.push_back({gstin, date, int(i), paise(b.portalTax)});
  }
  auto ranks = [](const std::vector<QString>& texts) {
    std::vector<int> order(texts.size()), rank(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return texts[size_t(a)] < texts[size_t(b)]; });
    for (size_t k = 0; k < order.size(); ++k) rank[size_t(order[k])] = int(k);
    return rank;
  };
  const std::vector<int> gstinRank = ranks(gstins), dateRank = ranks(dates);
  for (Keyed& k : keyed) k.gstin = gstinRank[size_t(k.gstin)], k.date = dateRank[size_t(k.date)];
  // By (GSTIN, date, bill): the bills are in bill order, so two stable counting passes, by date and then by
  // GSTIN, order them in time linear in the bills.
  auto countingPass = [](std::vector<Keyed>& items, size_t buckets, auto keyOf) {
    std::vector<size_t> start(buckets + 1, 0);
    for (const Keyed& k : items) ++start[size_t(keyOf(k)) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<Keyed> out(items.size());
    for (const Keyed& k : items) out[start[size_t(keyOf(k))]++] = k;
    items = std::move(out);
  };
  countingPass(keyed, dates.size(), [](const Keyed& k) { return k.date; });
  countingPass(keyed, gstins.size(), [](const Keyed& k) { return k.gstin; });
  // Each (GSTIN, date) set, then each bill of a set of two or more alone: spans of one list of members.
  std::vector<int> members;
  std::vector<std::pair<size_t, size_t>> sets;  // [from, to) in `members`
  std::vector<qint64> setTax;
  members.reserve(keyed.size());
  for (size_t a = 0, b = 0; a < keyed.size(); a = b) {
    qint64 tax = 0;
    for (b = a; b < keyed.size() && keyed[b].gstin == keyed[a].gstin && keyed[b].date == keyed[a].date; ++b) {
      members.push_back(keyed[b].bill);
      tax += keyed[b].tax;
    }
    sets.emplace_back(a, b);
    setTax.push_back(tax);
    if (b - a >= 2)
      for (size_t k = a; k < b; ++k) {
        sets.emplace_back(k, k + 1);
        setTax.push_back(keyed[k].tax);
      }
  }
  // Every voucher by its GST in paise, then index: each GST's vouchers are one run of this list, in index order.
  std::vector<std::pair<qint64, int>> byGst(candidates.size());
  for (size_t c = 0; c < candidates.size(); ++c) byGst[c] = {paise(candidates[c].booksGst), int(c)};
  std::sort(byGst.begin(), byGst.end());
  // A set is read only when no other set carries its tax and one free voucher does: the taxes of one free
  // voucher (20 rupees or more) are held in an open table with their run of vouchers, and the sets counted by
  // tax only for those, so the table stays as small as the pool.
  struct OneVoucher {
    qint64 tax = 0;
    quint32 from = 0, to = 0;  // the tax's run in byGst
    int sets = 0;
    bool held = false;
  };
  size_t tableSize = 16;
  while (tableSize < 2 * byGst.size()) tableSize *= 2;
  std::vector<OneVoucher> oneVoucher(tableSize);
  const auto slotOfTax = [&](qint64 tax) {
    size_t at = size_t((quint64(tax) * 0x9E3779B97F4A7C15ull) >> 32) & (tableSize - 1);
    while (oneVoucher[at].held && oneVoucher[at].tax != tax) at = (at + 1) & (tableSize - 1);
    return at;
  };
  for (size_t a = 0, b = 0; a < byGst.size(); a = b) {
    int free = 0;
    for (b = a; b < byGst.size() && byGst[b].first == byGst[a].first; ++b) free += !taken[size_t(byGst[b].second)];
    if (byGst[a].first >= 2000 && free == 1) oneVoucher[slotOfTax(byGst[a].first)] = {byGst[a].first, quint32(a), quint32(b), 0, true};
  }
  for (qint64 t : setTax)
    if (OneVoucher& one = oneVoucher[slotOfTax(t)]; one.held) ++one.sets;
  std::vector<char> explained(rest.size(), 0);
  std::vector<GstManyBills> out;
  for (size_t k = 0; k < sets.size(); ++k) {
    const OneVoucher& one = oneVoucher[slotOfTax(setTax[k])];
    if (!one.held || one.sets != 1) continue;
    const auto from = members.begin() + std::ptrdiff_t(sets[k].first), to = members.begin() + std::ptrdiff_t(sets[k].second);
    if (std::any_of(from, to, [&](int i) { return explained[size_t(i)] != 0; })) continue;
    const GstBillFacts& first = *rest[size_t(*from)];
    const qint64 D = first.day;
    if (D == 0) continue;
    int match = -1, matches = 0;
    for (quint32 at = one.from; at < one.to; ++at)
      if (const int c = byGst[at].second; !taken[size_t(c)] && candidates[size_t(c)].day == D && !candidates[size_t(c)].bookDate.isEmpty()) {
        match = c;
        ++matches;
      }
    if (matches != 1) continue;
    const GstCandidate& v = candidates[size_t(match)];
    const QString party = v.supplier.trimmed();
    if (!party.isEmpty() && !gstIsAccountLedger(party)) continue;
    const QString vg = v.gstin.trimmed().toUpper();
    if (!vg.isEmpty() && vg != first.gstinKey) continue;
    taken[size_t(match)] = 1;
    for (auto it = from; it != to; ++it) explained[size_t(*it)] = 1;
    out.push_back({match, std::vector<int>(from, to)});
  }
  return out;
}

}  // namespace gst_recon
