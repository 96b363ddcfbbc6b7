// Many bills in one voucher: a supplier's open bills' pairs and triples read against its pool vouchers, crowded
// suppliers marking their vouchers from bands of combinations first.
#include "gst_recon/gst_crowded_supplier_parts.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>

namespace gst_recon {

namespace {
std::vector<Json> manyPortalsOneBookCases(const std::vector<Json>& portalRows, const GstRowView& bookRows) {
  using namespace crowded_supplier;
  FirstSeenIds at;  // the groups by GSTIN as trimmed and upper-cased, in UTF-8
  constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> groupOf(portalRows.size(), kNoGroup);
  std::vector<size_t> groupSize;
  // What a group reads of each of its bills, read here in the rows' order: the groups read their bills in
  // another, and each read of a row is a walk over its members.
  struct BillReads {
    double tax, tot;
    qint64 day;
  };
  std::vector<BillReads> billReads(portalRows.size());
  for (const Json& r : portalRows) {
    const auto* members = r.get_ptr<const Json::object_t*>();
    if (!members) continue;  // no member reads: no tax above 0
    const GroupingMembers m(*members);
    if (m.information()) continue;
    const double tax = GroupingMembers::money(m.portalTax);
    if (tax <= 0) continue;
    std::string g = m.gstinKey(r);
    if (g.empty()) continue;
    const size_t row = size_t(&r - portalRows.data());
    billReads[row] = {tax, m.effectiveTotal(), m.portalDay(r)};
    const size_t id = at.idOf(std::move(g));
    if (id == groupSize.size()) groupSize.push_back(0);
    ++groupSize[id];
    groupOf[row] = std::uint32_t(id);
  }
  // Each group's rows in the rows' order, side by side in one list.
  std::vector<const Json*> grouped(std::accumulate(groupSize.begin(), groupSize.end(), size_t(0)));
  std::vector<std::span<const Json* const>> groups;  // the rows themselves, never copies
  {
    std::vector<size_t> next(groupSize.size());
    for (size_t id = 0, from = 0; id < groupSize.size(); from += groupSize[id++]) {
      next[id] = from;
      groups.emplace_back(grouped.data() + from, groupSize[id]);
    }
    for (size_t row = 0; row < portalRows.size(); ++row)
      if (groupOf[row] != kNoGroup) grouped[next[groupOf[row]]++] = &portalRows[row];
  }
  std::vector<Json> out;
  struct BookFacts {
    double bg, bv;
    QString bd;
    qint64 bday;
    int party;  // a number per distinct (GSTIN, party) of the voucher, the identity reading's book side
  };
  std::vector<BookFacts> facts;
  facts.reserve(bookRows.size());
  QHash<QString, int> partyIds;
  for (const Json& book : bookRows) {
    const QString bd = crBookDate(book);
    const QString partyKey = s(book, "gstin") + QChar(0x1f) + crBookParty(book);
    const int party = partyIds.insert(partyKey, partyIds.value(partyKey, int(partyIds.size()))).value();
    facts.push_back({crBookGst(book), crBookValue(book), bd, day(bd), party});
  }
  // Vouchers by GST, for the groups to pick the ones within their reach.
  std::vector<std::pair<double, size_t>> booksByGst;
  for (size_t bi = 0; bi < bookRows.size(); ++bi)
    if (facts[bi].bg > 0) booksByGst.emplace_back(facts[bi].bg, bi);
  std::sort(booksByGst.begin(), booksByGst.end());
  // The same vouchers by day: a crowded group reads its vouchers in this order, so it takes them from here
  // rather than sorting its own.
  std::vector<size_t> booksByDay;
  booksByDay.reserve(booksByGst.size());
  for (const auto& [bg, bi] : booksByGst) booksByDay.push_back(bi);
  std::sort(booksByDay.begin(), booksByDay.end(), [&](size_t a, size_t b) { return std::tie(facts[a].bday, a) < std::tie(facts[b].bday, b); });
  std::vector<size_t> dayRank(bookRows.size());  // each voucher's place in booksByDay
  for (size_t k = 0; k < booksByDay.size(); ++k) dayRank[booksByDay[k]] = k;
  // The same vouchers by value, for a crowded group to find the few largest it reads whole; those whose value
  // is not a number after them.
  std::vector<size_t> booksByValue;
  for (size_t bi : booksByDay)
    if (!std::isnan(facts[bi].bv)) booksByValue.push_back(bi);
  std::sort(booksByValue.begin(), booksByValue.end(), [&](size_t a, size_t b) { return std::tie(facts[a].bv, a) < std::tie(facts[b].bv, b); });
  VouchersByValue byValue;
  for (size_t bi : booksByValue) {
    const double t = facts[bi].bg + crGstTol(facts[bi].bg), v = facts[bi].bv + crValueTol(facts[bi].bv);
    byValue.taxTopTo.push_back(byValue.value.empty() ? t : std::max(byValue.taxTopTo.back(), t));
    byValue.totTopTo.push_back(byValue.value.empty() ? v : std::max(byValue.totTopTo.back(), v));
    byValue.value.push_back(facts[bi].bv);
  }
  for (size_t bi : booksByDay)
    if (std::isnan(facts[bi].bv)) booksByValue.push_back(bi), ++byValue.notNumbers;
  // Where each whole rupee of GST starts in booksByGst, so a sum's vouchers are found without a search.
  std::vector<size_t> gstRupeeStart;
  if (!booksByGst.empty() && booksByGst.back().first < double(size_t(1) << 22)) {
    gstRupeeStart.resize(size_t(booksByGst.back().first) + 2);
    for (size_t k = booksByGst.size(), rupee = gstRupeeStart.size(); rupee-- > 0;) {
      while (k > 0 && booksByGst[k - 1].first >= double(rupee)) --k;
      gstRupeeStart[rupee] = k;
    }
  }
  VoucherReachBits reachBits;
  for (const auto& [bg, bi] : booksByGst) reachBits.add(bg, facts[bi].bv);
  // The first voucher of GST `from` or above, as std::lower_bound finds it.
  auto gstFrom = [&](double from) {
    if (from >= 0 && from < double(gstRupeeStart.size())) {
      auto it = booksByGst.begin() + std::ptrdiff_t(gstRupeeStart[size_t(from)]);
      while (it != booksByGst.end() && it->first < from) ++it;
      return it;
    }
    return std::lower_bound(booksByGst.begin(), booksByGst.end(), std::make_pair(from, size_t(0)));
  };
  // The identity of a group's first bill against one party repeats across the group's vouchers: read it once
  // a group, kept by party in a list the group's own parties are cleared from after it (a table of every
  // group and party it met was read at random, and grows with the year).
  constexpr int kUnread = -1;
  std::vector<int> identityAt(size_t(partyIds.size()), kUnread);
  std::vector<GstIdentityPoints> identities;
  std::vector<int> partiesRead;
  // A party's side of that reading (as crIdentityPoints reads the voucher), read once for every group that
  // meets one of its vouchers.
  struct PartySide {
    QString gstin, pan;
    CrNameParts name;
    bool accountLedger;
  };
  std::vector<std::optional<PartySide>> partySides(size_t(partyIds.size()));
  std::vector<size_t> window, openDays;
  GstLeastTree leastTax;
  std::vector<int> marked(bookRows.size(), 0);  // the group that last marked each voucher
  int groupNo = 0;
  for (const auto& group : groups) {
    if (group.size() < 2) continue;
    for (int party : partiesRead) identityAt[size_t(party)] = kUnread;
    partiesRead.clear();
    identities.clear();
    // Whether a voucher's party could be this supplier's, as crIdentityPoints reads the group's first bill
    // against it. A voucher no combination can be tied to is never read against the bills: a larger year
    // holds more vouchers of other suppliers within reach of a crowded group's sums.
    struct BillSide {
      QString gstin, pan;
      CrNameParts name;
    };
    std::optional<BillSide> billSide;
    auto identityOf = [&](size_t bi) -> GstIdentityPoints {
      const int partyNo = facts[bi].party;
      if (const int known = identityAt[size_t(partyNo)]; known != kUnread) return identities[size_t(known)];
      if (!billSide) {
        const QString g = s(*group[0], "gstin").trimmed().toUpper();
        billSide = BillSide{g, crPan(g), CrNameParts::of(s(*group[0], "supplier"))};
      }
      std::optional<PartySide>& party = partySides[size_t(facts[bi].party)];
      if (!party) {
        const Json& book = bookRows[bi];
        const QString h = crBookGstin(book), name = crBookParty(book);
        party = PartySide{h, crPan(h), CrNameParts::of(name), gstIsAccountLedger(name)};
      }
      const GstIdentityPoints id = crIdentityPointsOf(billSide->gstin, billSide->pan, party->gstin, party->pan,
                                                      crNameSimilarity(billSide->name, party->name), party->accountLedger);
      identityAt[size_t(partyNo)] = int(identities.size());
      identities.push_back(id);
      partiesRead.push_back(partyNo);
      return id;
    };
    // A bill's date and number text are read only for a combination that passes the money tests, which few do.
    std::vector<double> tax(group.size()), tot(group.size());
    std::vector<qint64> dayOf(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
      const BillReads& read = billReads[size_t(group[i] - portalRows.data())];
      tax[i] = read.tax;
      tot[i] = read.tot;
      dayOf[i] = read.day;
    }
    std::vector<std::pair<qint64, size_t>> byDay;  // readable dates only: an unreadable one never fits
    for (size_t i = 0; i < group.size(); ++i)
      if (dayOf[i] != 0) byDay.emplace_back(dayOf[i], i);
    std::sort(byDay.begin(), byDay.end());
    if (byDay.size() < 2) continue;
    // Every bill carries GST above 0, so a voucher whose GST the group's two smallest taxes already pass
    // can take no pair or triple of it; the vouchers that can are those from some GST up, found by value.
    double least = std::numeric_limits<double>::max(), second = least;
    for (const auto& [d, i] : byDay) {
      if (tax[i] < least)
        second = least, least = tax[i];
      else if (tax[i] < second)
        second = tax[i];
    }
    const double leastPair = least + second;
    // A crowded group's bills by day, each day's by tax, so a voucher reads its nearest fitting bills only.
    const bool crowded = byDay.size() > 64;
    std::vector<size_t> books;
    // The vouchers whose GST the two least taxes do not already pass are those from some GST up: from
    // firstReadable in booksByGst.
    const size_t firstReadable = size_t(std::partition_point(booksByGst.begin(), booksByGst.end(), [&](const auto& e) {
                                      return leastPair - e.first > crGstTol(e.first) + 0.01;
                                    }) - booksByGst.begin());
    // A combination passes only with its GST within a rupee and a paisa of the voucher's and its total within
    // two rupees and a paisa of the voucher's, its bills within 45 days of each other. A voucher reads only bills
    // within 45 days of its own day, so a combination can pass only a voucher no further than that from each of
    // its bills: from its last bill's day - 45 to its first's + 45. Each combination marks the vouchers it could
    // pass (with a little room for the order of additions) and only those are read. A bill's total is always a
    // number (an amount that is not reads as 0).
    auto mark = [&](double taxSum, double totSum, qint64 first, qint64 last) {
      const double taxReach = 1.02 + 1e-9 * std::fabs(taxSum), totReach = 2.02 + 1e-9 * std::fabs(totSum);
      if (!reachBits.mayReach(taxSum, totSum)) return;
      for (auto it = gstFrom(taxSum - taxReach); it != booksByGst.end() && it->first <= taxSum + taxReach; ++it) {
        const BookFacts& f = facts[it->second];
        if (std::fabs(f.bv - totSum) <= totReach && f.bday >= last - 45 && f.bday <= first + 45 && marked[it->second] != groupNo &&
            size_t(it - booksByGst.begin()) >= firstReadable) {
          marked[it->second] = groupNo;
          books.push_back(it->second);
        }
      }
    };
    auto markAll = [&] {
      ++groupNo;
      for (size_t a = 0; a < byDay.size(); ++a)
        for (size_t b = a + 1; b < byDay.size() && byDay[b].first - byDay[a].first <= 45; ++b) {
          const size_t x = byDay[a].second, y = byDay[b].second;
          mark(tax[x] + tax[y], tot[x] + tot[y], byDay[a].first, byDay[b].first);
          for (size_t c = b + 1; c < byDay.size() && byDay[c].first - byDay[a].first <= 45; ++c)
            mark(tax[x] + tax[y] + tax[byDay[c].second], tot[x] + tot[y] + tot[byDay[c].second], byDay[a].first, byDay[c].first);
        }
    };
    if (crowded) {
      // A crowded group reads every voucher it could pass, unless marking those up to some value from the pairs
      // and triples of the bills they could read, and reading the rest, costs less.
      auto readable = [&](size_t bi) { return !(leastPair - facts[bi].bg > crGstTol(facts[bi].bg) + 0.01); };
      // Most vouchers read whole are other suppliers', each passed over by its party's identity, read once a
      // group: a reading costs about 64 steps of the band's walk here, not the 192 of one read against the bills.
      constexpr qint64 kStepsPerReading = 64;
      const CrowdedPlan plan = planCrowdedReading(byValue, booksByGst.size() - firstReadable, byDay, tax, tot, kStepsPerReading);
      if (!plan.band) {
        for (size_t bi : booksByDay)
          if (readable(bi)) books.push_back(bi);
      } else {
        // The vouchers above the band are read whole; the band's are those its combinations mark.
        ++groupNo;
        for (size_t k = plan.band->cut; k < booksByValue.size(); ++k)
          if (const size_t bi = booksByValue[k]; readable(bi)) {
            marked[bi] = groupNo;
            books.push_back(bi);
          }
        walkBandCombos(*plan.band, tax, tot, std::numeric_limits<qint64>::max(), mark);
        std::sort(books.begin(), books.end(), [&](size_t a, size_t b) { return dayRank[a] < dayRank[b]; });
      }
    } else {
      // A small group's pairs and triples within 45 days of each other are few.
      markAll();
    }
    // A crowded group reads its vouchers by day (they were taken in that order), so the days it walks stay in
    // cache from one voucher to the next; its cases are put back in voucher order after.
    if (!crowded) std::sort(books.begin(), books.end());
    std::vector<std::pair<size_t, Json>> found;  // a crowded group's cases by voucher
    std::vector<qint64> days;
    std::vector<double> dayLeast;  // each day's least tax
    bool leastHasNaN = false;
    std::vector<size_t> dayStart;
    std::vector<std::pair<double, size_t>> dayBills;  // (tax, bill), by day then tax
    std::vector<double> dayTot;                        // each of those bills' total, beside it
    if (crowded) {
      for (size_t k = 0; k < byDay.size(); ++k) {
        if (k == 0 || byDay[k].first != byDay[k - 1].first) {
          days.push_back(byDay[k].first);
          dayStart.push_back(dayBills.size());
        }
        dayBills.emplace_back(tax[byDay[k].second], byDay[k].second);
      }
      dayStart.push_back(dayBills.size());
      for (size_t d = 0; d + 1 < dayStart.size(); ++d)
        std::sort(dayBills.begin() + std::ptrdiff_t(dayStart[d]), dayBills.begin() + std::ptrdiff_t(dayStart[d + 1]));
      dayTot.resize(dayBills.size());
      for (size_t e = 0; e < dayBills.size(); ++e) dayTot[e] = tot[dayBills[e].second];
      dayLeast.resize(days.size());
      leastHasNaN = false;
      for (size_t d = 0; d < days.size(); ++d) {
        dayLeast[d] = dayBills[dayStart[d]].first;
        leastHasNaN = leastHasNaN || std::isnan(dayLeast[d]);
      }
      if (leastHasNaN) leastTax.build(dayLeast);
    }
    std::vector<size_t> level;
    // The fitting bills first (cheap); the identity reading only when two or more fit.
    struct Fit {
      qint64 gap;
      size_t i;
      bool sameMonth;
    };
    std::vector<Fit> fitting;  // each voucher's, in room kept from the last
    std::vector<signed char> monthRead;
    std::vector<std::pair<double, int>> byTax;
    RupeeBits taxRupees;  // the fitting bills' taxes
    SumBits totRupees;    // and their totals
    std::array<double, 36> byTaxTot;  // the total of each bill of byTax, beside it
    for (size_t bi : books) {
      const Json& book = bookRows[bi];
      const double bg = facts[bi].bg;
      if (!(bg > 0)) continue;
      const double bv = facts[bi].bv;
      const QString& bd = facts[bi].bd;
      const qint64 bday = facts[bi].bday;
      fitting.clear();
      if (bday == 0) continue;
      const GstIdentityPoints id = identityOf(bi);
      if (!id.plausible) continue;
      const double taxTop = bg + crGstTol(bg), totTop = bv + crValueTol(bv);
      if (!crowded) {
        window.clear();  // the group's fitting bills within 45 days, in group order
        for (auto it = std::lower_bound(byDay.begin(), byDay.end(), std::make_pair(bday - 45, size_t(0)));
             it != byDay.end() && it->first <= bday + 45; ++it)
          if (tax[it->second] <= taxTop && tot[it->second] <= totTop) window.push_back(it->second);
        if (window.size() < 2) continue;
        std::sort(window.begin(), window.end());
        fitting.reserve(window.size());
        for (size_t i : window) fitting.push_back({std::llabs(dayOf[i] - bday), i, false});
        std::stable_sort(fitting.begin(), fitting.end(), [](const Fit& a, const Fit& b) { return a.gap < b.gap; });
      } else {
        // Outward from the voucher's day, one distance at a time (bills of one distance in group order), until
        // the 36 nearest are in: the same bills in the same order as sorting the whole window by distance.
        // Only the days of the window holding a bill within the voucher's GST are read (the others add
        // nothing), found by their least tax; `right` reads them from the voucher's day up, `left` below it.
        const size_t from = size_t(std::lower_bound(days.begin(), days.end(), bday - 45) - days.begin());
        const size_t to = size_t(std::upper_bound(days.begin(), days.end(), bday + 45) - days.begin());
        auto take = [&](size_t k) {
          for (size_t e = dayStart[k]; e < dayStart[k + 1] && dayBills[e].first <= taxTop; ++e)
            if (dayTot[e] <= totTop) level.push_back(dayBills[e].second);
        };
        auto addLevel = [&](qint64 gap) {
          std::sort(level.begin(), level.end());
          for (size_t i : level) fitting.push_back({gap, i, false});
        };
        if (!leastHasNaN) {
          // The open days are walked outward one at a time: the nearest few usually hold the 36, so the rest of
          // the window is never read.
          size_t right = size_t(std::lower_bound(days.begin() + std::ptrdiff_t(from), days.begin() + std::ptrdiff_t(to), bday) - days.begin());
          std::ptrdiff_t left = std::ptrdiff_t(right) - 1;
          auto openRight = [&] {
            while (right < to && !(dayLeast[right] <= taxTop)) ++right;
          };
          auto openLeft = [&] {
            while (left >= std::ptrdiff_t(from) && !(dayLeast[size_t(left)] <= taxTop)) --left;
          };
          openRight();
          openLeft();
          while (fitting.size() < 36) {
            const qint64 below = left >= std::ptrdiff_t(from) ? bday - days[size_t(left)] : 46, above = right < to ? days[right] - bday : 46;
            const qint64 gap = std::min(below, above);
            if (gap > 45) break;
            level.clear();
            if (below == gap) take(size_t(left--)), openLeft();
            if (above == gap) take(right++), openRight();
            addLevel(gap);
          }
        } else {
          // A tax that is not a number: the days are found through the tree, as its comparisons read them.
          openDays.clear();
          leastTax.collect(from, to, taxTop, openDays);
          size_t right = size_t(std::partition_point(openDays.begin(), openDays.end(), [&](size_t d) { return days[d] < bday; }) - openDays.begin());
          std::ptrdiff_t left = std::ptrdiff_t(right) - 1;
          while (fitting.size() < 36) {
            const qint64 below = left >= 0 ? bday - days[openDays[size_t(left)]] : 46, above = right < openDays.size() ? days[openDays[right]] - bday : 46;
            const qint64 gap = std::min(below, above);
            if (gap > 45) break;
            level.clear();
            if (below == gap) take(openDays[size_t(left--)]);
            if (above == gap) take(openDays[right++]);
            addLevel(gap);
          }
        }
        if (fitting.size() < 2) continue;
      }
      if (fitting.size() > 36) fitting.resize(36);
      // The month test, the book's reference and the identity reading only matter once a combination passes the
      // money tests, so they are read then (the identity adds the same points to every combination).
      monthRead.assign(fitting.size(), -1);
      auto sameMonthOf = [&](int x) {
        if (monthRead[size_t(x)] < 0) monthRead[size_t(x)] = crSameMonth(s(*group[fitting[size_t(x)].i], "portalDate"), bd) ? 1 : 0;
        return monthRead[size_t(x)] == 1;
      };
      struct Cand {
        qint64 gap;
        std::vector<Json> parts;
        int score;
        std::array<int, 4> order;  // pairs before triples, each by its members' places
      };
      std::vector<Cand> cands;
      std::optional<QString> refRead;
      auto consider = [&](int a, int b, int c) {
          const int idx[3] = {a, b, c};
          const int k = c < 0 ? 2 : 3;
          double taxSum = 0, total = 0;
          qint64 lo = 0, hi = 0, gap = 0;
          bool first = true, sameMonth = true;
          for (int q = 0; q < k; ++q) {
            const int x = idx[q];
            const Fit& f = fitting[size_t(x)];
            taxSum += tax[f.i];
            total += tot[f.i];
            const qint64 d = dayOf[f.i];
            lo = first ? d : std::min(lo, d);
            hi = first ? d : std::max(hi, d);
            first = false;
            gap = std::max(gap, f.gap);
          }
          // Rounding to paise moves a sum by at most half a paisa: a sum further off than that can be passed over
          // before the exact test.
          if (std::fabs(taxSum - bg) > crGstTol(bg) + 0.01 || std::fabs(total - bv) > crValueTol(bv) + 0.01) return;
          if (std::fabs(crMoney(taxSum) - bg) > crGstTol(bg) || std::fabs(crMoney(total) - bv) > crValueTol(bv) || hi - lo > 45) return;
          for (int q = 0; q < k; ++q) sameMonth = sameMonth && sameMonthOf(idx[q]);
          const int datePts = gap == 0 ? 10 : gap <= 3 ? 8 : sameMonth ? 6 : gap <= 15 ? 5 : gap <= 45 ? 3 : 0;
          QStringList numbers;
          std::vector<Json> parts;
          for (int q = 0; q < k; ++q) {
            const int x = idx[q];
            numbers << s(*group[fitting[size_t(x)].i], "portalInvoiceNo");
            parts.push_back(*group[fitting[size_t(x)].i]);
          }
          if (!refRead) refRead = crBookRef(book);
          const int doc = crDocPoints(numbers, {*refRead});
          cands.push_back({gap, std::move(parts), datePts + doc + 58 - 3 * k, {k, a, b, c}});
      };
      // Every bill carries GST above 0, so once two bills exceed the voucher's GST no third can help.
      const double taxCap = bg + crGstTol(bg) + 0.01;
      const int nf = int(fitting.size());
      // The combinations are found by their GST, smallest bill first, with a paisa more slack than the money
      // test allows; each is then tried as the full search would try it (a triple only when its first two leave
      // room and its last one completes the GST), and the cases are put back in that search's order.
      byTax.clear();
      for (int x = 0; x < nf; ++x) byTax.emplace_back(tax[fitting[size_t(x)].i], x);
      sortFewByTax(byTax);
      const double taxSlack = crGstTol(bg) + 0.01, reach = taxSlack + 0.01;
      auto within = [&](size_t from, double need) {
        return std::lower_bound(byTax.begin() + std::ptrdiff_t(from), byTax.end(), std::make_pair(need - reach, INT_MIN));
      };
      // No pair or triple reaches the voucher's GST when even the largest taxes fall short of it (rounding is far
      // inside the margin): such a reading searches nothing.
      const double shortBy = bg - reach - 1e-9 * (1 + std::fabs(bg));
      const double top2 = byTax[size_t(nf) - 1].first + byTax[size_t(nf) - 2].first;
      const bool pairsReach = !(top2 < shortBy), triplesReach = nf >= 3 && !(top2 + byTax[size_t(nf) - 3].first < shortBy);
      std::array<std::uint8_t, 36> seconds;  // a triple's second bills still to search, by place in byTax
      if (!pairsReach && !triplesReach) continue;
      // Most pairs leave a remainder no fitting bill's tax is near: their rupees answer that before a search.
      const bool rupeesRead = reach < RupeeBits::kReach && bg < RupeeBits::kTop && byTax.front().first >= 0 && byTax.back().first < RupeeBits::kTop;
      if (rupeesRead) {
        taxRupees.clear();
        for (const auto& [t, x] : byTax) taxRupees.add(t);
      }
      auto mayFind = [&](double need) { return !rupeesRead || taxRupees.mayBeNear(need); };
      // A combination passes only with its total within two rupees and a paisa of the voucher's value, so a
      // remainder of value no fitting bill's total is within three rupees of finds nothing either (the sums'
      // rounding is far inside the rupee to spare). Only for amounts the bits hold.
      bool totsRead = bv > -SumBits::kTop && bv < SumBits::kTop;
      for (int x = 0; x < nf; ++x) {
        const double v = byTaxTot[size_t(x)] = tot[fitting[size_t(byTax[size_t(x)].second)].i];
        totsRead = totsRead && v > -SumBits::kTop && v < SumBits::kTop;
      }
      if (totsRead) {
        totRupees.clear();
        for (int x = 0; x < nf; ++x) totRupees.add(byTaxTot[size_t(x)]);
      }
      auto mayTotal = [&](double need) { return !totsRead || totRupees.nearBit(need); };
      for (size_t x = 0; x < size_t(nf) && pairsReach; ++x) {
        const double tx = byTax[x].first;
        if (2 * tx > bg + reach) break;
        if (!mayFind(bg - tx) || !mayTotal(bv - byTaxTot[x])) continue;
        for (auto y = within(x + 1, bg - tx); y != byTax.end() && y->first <= bg - tx + reach; ++y)
          consider(std::min(byTax[x].second, y->second), std::max(byTax[x].second, y->second), -1);
      }
      // The second bills so small that the third would have to pass the largest are a prefix of byTax, and it
      // only shrinks as the first bill grows: found once, then walked down.
      const double largest = byTax.back().first;
      size_t small = size_t(nf) + 1;  // not yet found
      for (size_t x = 0; x < size_t(nf) && triplesReach; ++x) {
        const double tx = byTax[x].first;
        if (3 * tx > bg + reach) break;
        // A second bill so small that the third would have to pass the largest finds no third, so the search
        // starts past those; the third's first place only moves down as the second grows, so it is walked
        // down from the last one (the places `within` finds).
        const auto tooSmall = [&](const std::pair<double, int>& e) { return bg - tx - e.first - reach > largest; };
        if (small > size_t(nf))
          small = size_t(std::partition_point(byTax.begin(), byTax.end(), tooSmall) - byTax.begin());
        else
          while (small > 0 && !tooSmall(byTax[small - 1])) --small;
        // The seconds that leave room for a third, then those whose remainder some bill's rupees may meet (few
        // are), listed without a branch a second. The third's first place depends only on `need`, which falls as
        // the second grows, so the seconds passed over leave the walk below as one walk over all would be.
        const size_t ys = std::max(small, x + 1);
        size_t ye = ys;
        while (ye < size_t(nf) && !(tx + 2 * byTax[ye].first > bg + reach)) ++ye;
        size_t nSeconds = 0;
        if (rupeesRead) {
          for (size_t y = ys; y < ye; ++y) {
            seconds[nSeconds] = std::uint8_t(y);
            nSeconds += taxRupees.nearBit(bg - tx - byTax[y].first);
          }
        } else {
          for (size_t y = ys; y < ye; ++y) seconds[nSeconds++] = std::uint8_t(y);
        }
        size_t third = size_t(nf);
        const double valueLeft = bv - byTaxTot[x];
        for (size_t s2 = 0; s2 < nSeconds; ++s2) {
          const size_t y = seconds[s2];
          if (!mayTotal(valueLeft - byTaxTot[y])) continue;
          const double ty = byTax[y].first;
          const double need = bg - tx - ty;
          if (third == size_t(nf))
            third = size_t(within(y + 1, need) - byTax.begin());
          else
            while (third > y + 1 && byTax[third - 1].first >= need - reach) --third;
          for (auto z = byTax.begin() + std::ptrdiff_t(std::max(third, y + 1)); z != byTax.end() && z->first <= need + reach; ++z) {
            int idx[3] = {byTax[x].second, byTax[y].second, z->second};
            std::sort(idx, idx + 3);
            const double two = tax[fitting[size_t(idx[0])].i] + tax[fitting[size_t(idx[1])].i];
            if (two > taxCap) continue;
            const double third = tax[fitting[size_t(idx[2])].i];
            if (third < bg - two - taxSlack || third > bg - two + taxSlack) continue;
            consider(idx[0], idx[1], idx[2]);
          }
        }
      }
      std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.order < b.order; });
      if (cands.empty()) continue;
      for (Cand& c : cands) c.score += id.identity + id.name;
      std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.gap != b.gap) return a.gap < b.gap;
        return a.parts.size() < b.parts.size();
      });
      for (size_t c = 0; c < cands.size() && c < 3; ++c) {
        const QString confidence = cands.size() == 1 && cands[c].score > 69 ? QStringLiteral("Strong candidate") : QStringLiteral("Ambiguous");
        Json made = crCase({book}, confidence, QStringLiteral("Multiple portal bills -> one Tally voucher"), cands[c].parts,
                           QStringLiteral("Confirm Merge after checking voucher"), cands[c].score);
        if (crowded)
          found.emplace_back(bi, std::move(made));
        else
          out.push_back(std::move(made));
      }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [bi, c] : found) out.push_back(std::move(c));
  }
  return out;
}
}  // namespace

std::vector<Json> gstManyPortalsOneBookCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  return manyPortalsOneBookCases(portalRows, GstRowView(refs));
}
std::vector<Json> gstManyPortalsOneBookCasesAt(const std::vector<Json>& portalRows,
                                               const std::vector<const Json*>& bookRows) {
  return manyPortalsOneBookCases(portalRows, GstRowView(bookRows));
}

}  // namespace gst_recon
