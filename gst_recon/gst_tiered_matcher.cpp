#include "gst_recon/gst_tiered_matcher.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

namespace gst_recon {

namespace {

// Per-candidate values computed once.
struct Prep {
  QString gk;  // GSTIN trimmed, upper-cased
  std::optional<int> day;
  QString normDoc;
  std::optional<QString> numCore;
  std::optional<QString> plain;
  std::optional<QString> shortC;
};

std::vector<Prep> prepare(const std::vector<GstMatchCandidate>& list) {
  std::vector<Prep> out(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& c = list[i];
    auto& p = out[i];
    p.gk = c.gstin.trimmed().toUpper();
    p.day = gstDayNumber(c.date);
    p.normDoc = normalizeDocNo(c.docNo);
    auto cores = gstDocCores(c.docNo);
    p.numCore = std::move(cores.numeric);
    p.plain = std::move(cores.plain);
    p.shortC = std::move(cores.shortCore);
  }
  return out;
}

// Members of one group by day number, so day-window tests look only at the days inside the window; each
// day's members are kept by a sort key (value or tax), so a test that needs the key near a given one reads
// only that stretch. The tiers only count eligible members and stop at a second one, so the order in
// which members are met never changes an answer.
struct ByDay {
  std::unordered_map<int, std::vector<std::pair<double, int>>> days;
  template <typename Key>
  ByDay(const std::vector<int>& members, const std::vector<Prep>& prep, Key&& key) {
    for (int i : members)
      if (prep[size_t(i)].day) days[*prep[size_t(i)].day].emplace_back(key(i), i);
    for (auto& [d, list] : days) std::sort(list.begin(), list.end());
  }
  // f (member) for the members within `width` days whose key is within `reach` of `around` (a little more:
  // f makes the exact test), until f returns false.
  template <typename F>
  void forWindow(int day, int width, double around, double reach, F&& f) const {
    const double slack = reach + 1e-6 * (1 + std::fabs(around));
    for (int d = day - width; d <= day + width; ++d) {
      const auto it = days.find(d);
      if (it == days.end()) continue;
      auto m = std::lower_bound(it->second.begin(), it->second.end(), std::make_pair(around - slack, INT_MIN));
      for (; m != it->second.end() && m->first <= around + slack; ++m)
        if (!f(m->second)) return;
    }
  }
};

class Matcher {
 public:
  Matcher(const std::vector<GstMatchCandidate>& books, const std::vector<GstMatchCandidate>& portal)
      : B(books), P(portal), pairPos(books.size(), -1), pPaired(portal.size(), 0) {}

  std::vector<GstMatchPair> run(GstMatcherTierStats* stats) {
    auto timed = [&](const char* name, auto&& step) {
      const auto t0 = std::chrono::steady_clock::now();
      step();
      if (stats)
        stats->millis.emplace_back(
            QString::fromLatin1(name),
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    };
    timed("keys", [&] {
      bp = prepare(B);
      pp = prepare(P);
    });
    timed("exact", [&] { exact(); });
    timed("number", [&] { number(); });
    timed("rebound", [&] { rebound(); });
    timed("reseat", [&] { reseat(); });
    timed("valueSameDay", [&] { sameDay(); });
    timed("taxDate", [&] { taxDate(); });
    timed("nearValue", [&] { nearValue(); });
    timed("valueWindow", [&] { windowTier([&](size_t, const Prep& p) { return p.gk; }, MatchKind::valueWindow, 15); });
    timed("pan", [&] {
      windowTier([&](size_t, const Prep& p) { return panOf(p.gk); }, MatchKind::pan, 7);
    });
    timed("wrongGstinByDoc", [&] { wrongGstinByDoc(); });
    timed("wrongGstinByValueDate", [&] { wrongGstinByValueDate(); });
    timed("shortNumber", [&] { shortNumber(); });
    return pairs;
  }

 private:
  const std::vector<GstMatchCandidate>& B;
  const std::vector<GstMatchCandidate>& P;
  std::vector<Prep> bp, pp;
  std::vector<GstMatchPair> pairs;
  std::vector<int> pairPos;  // books index -> position in pairs, -1 when unpaired
  std::vector<char> pPaired;
  std::vector<int> pairCount;

  bool bPaired(int b) const { return pairPos[size_t(b)] >= 0; }
  bool isPaired(int p) const { return pPaired[size_t(p)] != 0; }
  const GstMatchCandidate& bc(int b) const { return B[size_t(b)]; }
  const GstMatchCandidate& pc(int p) const { return P[size_t(p)]; }
  const Prep& bx(int b) const { return bp[size_t(b)]; }
  const Prep& px(int p) const { return pp[size_t(p)]; }
  double gap(int b, int p) const { return std::fabs(bc(b).value - pc(p).value); }
  bool within1(int b, int p) const { return gap(b, p) <= 1; }
  std::optional<int> dayGap(int b, int p) const {
    if (!bx(b).day || !px(p).day) return std::nullopt;
    return std::abs(*bx(b).day - *px(p).day);
  }
  bool dayGapAtMost(int b, int p, int days) const {
    const auto g = dayGap(b, p);
    return g && *g <= days;
  }
  static bool taxAgrees(double a, double b) { return std::fabs(a - b) <= std::max(1.0, 0.005 * std::fabs(a)); }

  void pair(int b, MatchKind kind, int p) {
    pairPos[size_t(b)] = int(pairs.size());
    pairs.push_back({b, kind, p});
    pPaired[size_t(p)] = 1;
  }

  // Tier 1: same GSTIN and normalised number. No date or value test; the last document of a key wins and
  // several books rows may take the same document.
  void exact() {
    QHash<QString, int> table;
    for (int p = 0; p < int(P.size()); ++p)
      if (!px(p).gk.isEmpty() && !px(p).normDoc.isEmpty()) table.insert(px(p).gk + u'|' + px(p).normDoc, p);
    for (int b = 0; b < int(B.size()); ++b) {
      if (bx(b).gk.isEmpty() || bx(b).normDoc.isEmpty() || !bc(b).fuzzyOk) continue;
      const auto it = table.constFind(bx(b).gk + u'|' + bx(b).normDoc);
      if (it != table.constEnd()) pair(b, MatchKind::exact, *it);
    }
  }

  // Tier 2: same GSTIN and numeric core, one row each side (primary breaks a books tie), 7 days.
  void number() {
    GstKeyGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bc(b).fuzzyOk && !bx(b).gk.isEmpty() && bx(b).numCore)
        bg.add(bx(b).gk + u'|' + *bx(b).numCore, b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && !px(p).gk.isEmpty() && px(p).numCore) pg.add(px(p).gk + u'|' + *px(p).numCore, p);
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      std::vector<int> rows = bg.members[g];
      if (rows.size() > 1) {
        std::vector<int> prim;
        for (int b : rows)
          if (bc(b).primary) prim.push_back(b);
        if (prim.size() == 1) rows = prim;
      }
      if (rows.size() != 1) continue;
      const auto* docs = pg.find(keys[g]);
      if (!docs || docs->size() != 1) continue;
      const int b = rows[0], p = (*docs)[0];
      if (bPaired(b) || isPaired(p)) continue;
      if (!dayGapAtMost(b, p, 7)) continue;
      pair(b, MatchKind::number, p);
    }
  }

  double repairSlack(int b) const { return std::max(2.0, 0.005 * bc(b).value); }

  // Tier 3: an exact pair that disagrees in value moves to the one other document of the supplier within
  // 7 days and a rupee of the books value.
  void rebound() {
    QHash<QString, std::vector<int>> byDay;
    for (int p = 0; p < int(P.size()); ++p)
      if (!px(p).gk.isEmpty() && px(p).day) byDay[px(p).gk + u'|' + QString::number(*px(p).day)].push_back(p);
    pairCount.assign(P.size(), 0);
    for (const auto& pr : pairs) ++pairCount[size_t(pr.portalIndex)];
    const size_t snapshot = pairs.size();
    for (size_t pos = 0; pos < snapshot; ++pos) {
      const GstMatchPair pr = pairs[pos];
      if (pr.kind != MatchKind::exact) continue;
      const int b = pr.booksIndex, p = pr.portalIndex;
      if (gap(b, p) <= repairSlack(b)) continue;
      if (!bx(b).day) continue;
      std::vector<int> cands;
      for (int d = *bx(b).day - 7; d <= *bx(b).day + 7; ++d) {
        const auto it = byDay.constFind(bx(b).gk + u'|' + QString::number(d));
        if (it == byDay.constEnd()) continue;
        for (int c : *it)
          if (!isPaired(c) && std::fabs(pc(c).value - bc(b).value) <= 1) cands.push_back(c);
      }
      if (cands.size() >= 2) {
        std::vector<int> narrow;
        if (bx(b).numCore)
          for (int c : cands)
            if (px(c).numCore == bx(b).numCore) narrow.push_back(c);
        if (narrow.size() == 1) cands = narrow;
      }
      if (cands.size() != 1) continue;
      const int c = cands[0];
      if (--pairCount[size_t(p)] < 1) pPaired[size_t(p)] = 0;
      pairs[pos] = {b, MatchKind::rebound, c};
      pPaired[size_t(c)] = 1;
      ++pairCount[size_t(c)];
    }
  }

  // Tier 4: an exact pair that disagrees in value gives its document to the one other books row of the
  // supplier on the document's day whose value and tax agree with it.
  void reseat() {
    // The supplier's rows of the document's day are the only ones that can take it.
    QHash<QString, std::vector<int>> booksByDay;
    auto dayKey = [](const QString& gk, int day) { return gk + u'|' + QString::number(day); };
    for (int b = 0; b < int(B.size()); ++b)
      if (!bx(b).gk.isEmpty() && bx(b).day) booksByDay[dayKey(bx(b).gk, *bx(b).day)].push_back(b);
    const size_t snapshot = pairs.size();
    for (size_t pos = 0; pos < snapshot; ++pos) {
      const GstMatchPair pr = pairs[pos];
      if (pr.kind != MatchKind::exact) continue;
      const int b = pr.booksIndex, p = pr.portalIndex;
      if (gap(b, p) <= repairSlack(b)) continue;
      if (!(pc(p).tax > 0) || !px(p).day || bx(b).gk.isEmpty()) continue;
      int found = -1, count = 0;
      const auto sameDay = booksByDay.constFind(dayKey(bx(b).gk, *px(p).day));
      if (sameDay == booksByDay.constEnd()) continue;
      for (int r : *sameDay) {
        if (bPaired(r)) continue;
        if (std::fabs(bc(r).value - pc(p).value) > tol(pc(p).value)) continue;
        if (std::fabs(bc(r).tax - pc(p).tax) > std::max(1.0, 0.01 * pc(p).tax)) continue;
        if (bx(r).day != px(p).day) continue;
        found = r;
        ++count;
      }
      if (count != 1) continue;
      pairPos[size_t(b)] = -1;
      pairs[pos] = {found, MatchKind::exact, p};
      pairPos[size_t(found)] = int(pos);
    }
  }

  // Mutual uniqueness inside one books group and one portal group under one eligibility test.
  template <typename Eligible>
  std::optional<int> mutuallyUnique(int b, const std::vector<int>& bGroup, const std::vector<int>& pGroup,
                                    Eligible&& eligible) const {
    // A second eligible member settles it: not unique.
    int found = -1, count = 0;
    for (int p : pGroup)
      if (eligible(b, p) && ++count == 1)
        found = p;
      else if (count > 1)
        return std::nullopt;
    if (count != 1) return std::nullopt;
    int back = -1, backCount = 0;
    for (int r : bGroup)
      if (eligible(r, found) && ++backCount == 1)
        back = r;
      else if (backCount > 1)
        return std::nullopt;
    if (backCount != 1 || back != b) return std::nullopt;
    return found;
  }

  // Tier 5: within a rupee on the same day, mutually unique. Tier 7 reuses its groups.
  GstKeyGroups bg5, pg5;
  std::vector<QString> keys5;

  void sameDay() {
    GstKeyGroups& bg = bg5;
    GstKeyGroups& pg = pg5;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && !bc(b).date.isEmpty() && !bx(b).gk.isEmpty()) bg.add(bx(b).gk + u'|' + bc(b).date, b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && !pc(p).date.isEmpty() && !px(p).gk.isEmpty()) pg.add(px(p).gk + u'|' + pc(p).date, p);
    keys5 = bg.keys;
    const auto& keys = keys5;
    auto eligible = [&](int b, int p) { return !bPaired(b) && !isPaired(p) && within1(b, p); };
    for (size_t g = 0; g < keys.size(); ++g) {
      const auto* docs = pg.find(keys[g]);
      if (!docs) continue;
      for (int b : bg.members[g]) {
        if (bPaired(b)) continue;
        if (const auto p = mutuallyUnique(b, bg.members[g], *docs, eligible)) pair(b, MatchKind::valueSameDay, *p);
      }
    }
  }

  // Tier 7: exactly one row and one document of a supplier's day still unpaired, values near but apart.
  void nearValue() {
    const GstKeyGroups& bg = bg5;
    const GstKeyGroups& pg = pg5;
    const auto& keys = keys5;
    for (size_t g = 0; g < keys.size(); ++g) {
      const auto* docs = pg.find(keys[g]);
      if (!docs) continue;
      int b = -1, p = -1, nb = 0, np = 0;
      for (int r : bg.members[g])
        if (!bPaired(r) && ++nb == 1) b = r;
      for (int d : *docs)
        if (!isPaired(d) && ++np == 1) p = d;
      if (nb != 1 || np != 1) continue;
      if (!(bc(b).value > 0)) continue;
      const double g2 = gap(b, p);
      if (g2 > 1 && g2 <= 0.02 * std::max(bc(b).value, pc(p).value)) pair(b, MatchKind::nearValue, p);
    }
  }

  // Tier 6: values differ by more than a rupee but the tax agrees, within 3 days, unique both ways.
  void taxDate() {
    GstKeyGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bx(b).day && !bx(b).gk.isEmpty() && bc(b).tax != 0) bg.add(bx(b).gk, b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && px(p).day && !px(p).gk.isEmpty() && pc(p).tax != 0) pg.add(px(p).gk, p);
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      const auto* docs = pg.find(keys[g]);
      if (!docs) continue;
      const ByDay pDays(*docs, pp, [&](int p) { return pc(p).tax; }), bDays(bg.members[g], bp, [&](int b) { return bc(b).tax; });
      for (int b : bg.members[g]) {
        if (bPaired(b)) continue;
        int p = -1, count = 0;
        const double taxB = bc(b).tax;
        pDays.forWindow(*bx(b).day, 3, taxB, std::max(1.0, 0.005 * std::fabs(taxB)), [&](int d) {
          if (isPaired(d) || !(pc(d).tax < pc(d).value)) return true;
          if (std::fabs(pc(d).tax - taxB) > std::max(1.0, 0.005 * std::fabs(taxB))) return true;
          if (gap(b, d) <= 1) return true;
          if (++count == 1) p = d;
          return count < 2;
        });
        if (count != 1) continue;
        int back = -1, backCount = 0;
        const double taxP = pc(p).tax;
        bDays.forWindow(*px(p).day, 3, taxP, std::max(1.0, 0.005 * std::fabs(taxP)), [&](int r) {
          if (bPaired(r)) return true;
          if (std::fabs(bc(r).tax - taxP) > std::max(1.0, 0.005 * std::fabs(taxP))) return true;
          if (gap(r, p) <= 1) return true;
          if (++backCount == 1) back = r;
          return backCount < 2;
        });
        if (backCount != 1 || back != b) continue;
        pair(b, MatchKind::taxDate, p);
      }
    }
  }

  // Tiers 8 and 9: within a rupee inside a day window, mutually unique, by GSTIN or by PAN.
  void windowTier(const std::function<QString(size_t, const Prep&)>& keyOf, MatchKind kind, int days) {
    GstKeyGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bx(b).day && !bx(b).gk.isEmpty()) bg.add(keyOf(size_t(b), bx(b)), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && px(p).day && !px(p).gk.isEmpty()) pg.add(keyOf(size_t(p), px(p)), p);
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      const auto* docs = pg.find(keys[g]);
      if (!docs) continue;
      const ByDay pDays(*docs, pp, [&](int p) { return pc(p).value; }), bDays(bg.members[g], bp, [&](int b) { return bc(b).value; });
      auto eligible = [&](int b, int p) { return !bPaired(b) && !isPaired(p) && within1(b, p) && dayGapAtMost(b, p, days); };
      for (int b : bg.members[g]) {
        if (bPaired(b)) continue;
        int p = -1, count = 0;
        pDays.forWindow(*bx(b).day, days, bc(b).value, 1, [&](int d) {
          if (eligible(b, d) && ++count == 1) p = d;
          return count < 2;
        });
        if (count != 1) continue;
        int back = -1, backCount = 0;
        bDays.forWindow(*px(p).day, days, pc(p).value, 1, [&](int r) {
          if (eligible(r, p) && ++backCount == 1) back = r;
          return backCount < 2;
        });
        if (backCount != 1 || back != b) continue;
        pair(b, kind, p);
      }
    }
  }

  // Tier 10: the same normalised number under another GSTIN (or none on the portal), one each side.
  void wrongGstinByDoc() {
    GstKeyGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && !bx(b).gk.isEmpty() && !bx(b).normDoc.isEmpty()) bg.add(bx(b).normDoc, b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && !px(p).normDoc.isEmpty()) pg.add(px(p).normDoc, p);
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      if (bg.members[g].size() != 1) continue;
      const auto* docs = pg.find(keys[g]);
      if (!docs || docs->size() != 1) continue;
      const int b = bg.members[g][0], p = (*docs)[0];
      if (bPaired(b) || isPaired(p)) continue;
      const QString& n = keys[g];
      if (gap(b, p) > 1 && !gstTaxStandsInForValue(bc(b).gstin, n, pc(p).gstin, bc(b).tax, pc(p).tax)) continue;
      if (!dayGapAtMost(b, p, 7)) continue;
      if (!gstDistinctiveDocNo(n)) {
        const bool taxEvidence =
            pc(p).tax > 0 && std::fabs(bc(b).tax - pc(p).tax) <= std::max(1.0, 0.01 * pc(p).tax);
        if (!taxEvidence && !gstNamesAgree(pc(p).name, bc(b).name)) continue;
      }
      pair(b, MatchKind::wrongGstinByDoc, p);
    }
  }

  // Tier 11: within a rupee on the same date under any GSTIN, mutually unique, and the names agree.
  void wrongGstinByValueDate() {
    GstKeyGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && !bc(b).date.isEmpty() && !bx(b).gk.isEmpty()) bg.add(bc(b).date, b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && !pc(p).date.isEmpty()) pg.add(pc(p).date, p);
    const auto& keys = bg.keys;
    auto eligible = [&](int b, int p) { return !bPaired(b) && !isPaired(p) && within1(b, p); };
    for (size_t g = 0; g < keys.size(); ++g) {
      const auto* docs = pg.find(keys[g]);
      if (!docs) continue;
      for (int b : bg.members[g]) {
        if (bPaired(b)) continue;
        const auto p = mutuallyUnique(b, bg.members[g], *docs, eligible);
        if (p && gstNamesAgree(pc(*p).name, bc(b).name)) pair(b, MatchKind::wrongGstinByValueDate, *p);
      }
    }
  }

  // Tier 12: the same one- or two-digit bill number of one supplier, when no paired row of either side
  // carries it, with value and tax within tolerance.
  void shortNumber() {
    QHash<QString, int> taken;
    GstKeyGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b) {
      if (bx(b).gk.isEmpty()) continue;
      if (bPaired(b)) {
        if (bx(b).plain) ++taken[bx(b).gk + u'|' + *bx(b).plain];
      } else if (bc(b).fuzzyOk && bx(b).shortC) {
        bg.add(bx(b).gk + u'|' + *bx(b).shortC, b);
      }
    }
    for (int p = 0; p < int(P.size()); ++p) {
      if (px(p).gk.isEmpty()) continue;
      if (isPaired(p)) {
        if (px(p).plain) ++taken[px(p).gk + u'|' + *px(p).plain];
      } else if (px(p).shortC) {
        pg.add(px(p).gk + u'|' + *px(p).shortC, p);
      }
    }
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      const auto* docs = pg.find(keys[g]);
      if (!docs || docs->size() != 1 || bg.members[g].size() != 1) continue;
      if (taken.value(keys[g], 0) != 0) continue;
      const int b = bg.members[g][0], p = (*docs)[0];
      if (bPaired(b) || isPaired(p)) continue;
      const double maxTax = std::max(bc(b).tax, pc(p).tax);
      if (!(maxTax > 0)) continue;
      if (gap(b, p) > tol(std::max(bc(b).value, pc(p).value))) continue;
      if (std::fabs(bc(b).tax - pc(p).tax) > tol(maxTax)) continue;
      pair(b, MatchKind::shortNumber, p);
    }
  }
};

}  // namespace

std::vector<GstMatchPair> pairBooksWithPortal(const std::vector<GstMatchCandidate>& books,
                                              const std::vector<GstMatchCandidate>& portal,
                                              GstMatcherTierStats* stats) {
  return Matcher(books, portal).run(stats);
}

}  // namespace gst_recon
