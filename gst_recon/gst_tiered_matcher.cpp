#include "gst_recon/gst_tiered_matcher.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>

namespace gst_recon {

namespace {

// Per-candidate values computed once; texts by their number in the matcher's tables, -1 for none.
struct Prep {
  int gk = -1;  // GSTIN trimmed, upper-cased (the empty text has a number too)
  bool gkEmpty = true;
  bool gkAsWritten = true;  // the GSTIN had nothing to trim
  std::optional<int> day;
  int normDoc = -1;  // -1 also when the normalised number is empty
  int numCore = -1;
  int plain = -1;
  int shortC = -1;
  int date = -1;  // the candidate's own date text, -1 when empty
};

// A document number's texts by their numbers in PrepTables::texts, -1 for none.
struct DocKeys {
  int normDoc = -1, numCore = -1, plain = -1, shortC = -1;
};

struct PrepTables {
  GstTextIds gstins;  // upper-cased GSTINs and PANs
  GstTextIds texts;   // normalised numbers, their cores and dates
  GstTextIds docNos;  // numbers as written
  std::vector<DocKeys> docKeys;  // by docNos' number
};

std::vector<Prep> prepare(const std::vector<GstMatchCandidate>& list, PrepTables& t) {
  std::vector<Prep> out(list.size());
  struct Gstin {
    int id = -1;
    bool empty = true;
    bool asWritten = true;
  };
  struct Date {
    int id = -1;
    std::optional<int> day;
  };
  GstByStorage<Gstin> gstins;
  GstByStorage<Date> dates(10);
  QString norm;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + kGstTextsAhead < list.size()) {
      gstPrefetchText(list[i + kGstTextsAhead].gstin);
      gstPrefetchText(list[i + kGstTextsAhead].date);
      gstPrefetchText(list[i + kGstTextsAhead].docNo);
    }
    const auto& c = list[i];
    auto& p = out[i];
    // Most GSTINs are numbered as written; the table by storage keeps the others' trimmed, upper-cased texts
    // (a portal document holds a GSTIN text of its own, so by storage every one of them missed).
    const Gstin g = gstIsTrimmedUpperAscii(c.gstin) ? Gstin{t.gstins.id(c.gstin), c.gstin.isEmpty(), true}
                                                    : gstins.of(c.gstin, [&](const QString& raw) {
                                                        const QString trimmed = raw.trimmed();
                                                        const QString gk = trimmed.toUpper();
                                                        return Gstin{t.gstins.id(gk), gk.isEmpty(), trimmed.size() == raw.size()};
                                                      });
    p.gk = g.id;
    p.gkEmpty = g.empty;
    p.gkAsWritten = g.asWritten;
    if (!c.date.isEmpty()) {
      const Date d = dates.of(c.date, [&](const QString& raw) { return Date{t.texts.id(raw), gstDayNumber(raw)}; });
      p.date = d.id;
      p.day = d.day;
    } else {
      p.day = gstDayNumber(c.date);
    }
    // A number written alike on both sides (or by many suppliers) is keyed once: its texts already have their
    // numbers, so reading them back makes no new ones and the order numbers are given in stays the same.
    const int raw = t.docNos.id(c.docNo);
    if (size_t(raw) == t.docKeys.size()) {
      const GstDocKeyParts parts = gstDocKeyParts(c.docNo, norm);
      DocKeys k;
      if (!norm.isEmpty()) k.normDoc = t.texts.id(norm);
      if (parts.hasNumeric) k.numCore = t.texts.id(parts.numeric);
      if (parts.hasPlain) k.plain = t.texts.id(parts.plain);
      if (parts.hasShort) k.shortC = t.texts.id(parts.shortCore);
      t.docKeys.push_back(k);
    }
    const DocKeys& k = t.docKeys[size_t(raw)];
    p.normDoc = k.normDoc;
    p.numCore = k.numCore;
    p.plain = k.plain;
    p.shortC = k.shortC;
  }
  return out;
}

// A side's dated candidates with a GSTIN, GSTIN by GSTIN and each GSTIN's by (day, position): one counting
// pass and a short sort a GSTIN. The repair tiers ask it for a GSTIN's days around one day; a table keyed by
// GSTIN and day made for them was filled and read at random over the whole year.
class ByGstinDay {
 public:
  // Only the GSTINs `asked` marks (by number) are kept: the others are never asked for.
  ByGstinDay(const std::vector<Prep>& side, const std::vector<char>& asked) : from_(asked.size() + 1, 0) {
    auto kept = [&](const Prep& x) { return !x.gkEmpty && x.day && size_t(x.gk) < asked.size() && asked[size_t(x.gk)]; };
    for (const Prep& x : side)
      if (kept(x)) ++from_[size_t(x.gk) + 1];
    for (size_t g = 1; g < from_.size(); ++g) from_[g] += from_[g - 1];
    entries_.resize(size_t(from_.back()));
    std::vector<int> fill(from_.begin(), from_.end() - 1);
    for (int i = 0; i < int(side.size()); ++i)
      if (const Prep& x = side[size_t(i)]; kept(x)) entries_[size_t(fill[size_t(x.gk)]++)] = {*x.day, i};
    for (size_t g = 0; g + 1 < from_.size(); ++g)
      if (from_[g + 1] - from_[g] > 1) std::sort(entries_.begin() + from_[g], entries_.begin() + from_[g + 1]);
  }
  // f (member) for the GSTIN's members from day `first` to `last`, by day and then position.
  template <typename F>
  void forDays(int gk, int first, int last, F&& f) const {
    if (gk < 0 || size_t(gk) + 1 >= from_.size()) return;
    const auto end = entries_.begin() + from_[size_t(gk) + 1];
    for (auto it = std::lower_bound(entries_.begin() + from_[size_t(gk)], end, std::make_pair(first, INT_MIN));
         it != end && it->first <= last; ++it)
      f(it->second);
  }

 private:
  std::vector<int> from_;                       // each GSTIN's first entry, then one past the last
  std::vector<std::pair<int, int>> entries_;  // (day, position)
};

class Matcher {
 public:
  Matcher(const std::vector<GstMatchCandidate>& books, const std::vector<GstMatchCandidate>& portal)
      : B(books), P(portal), pairPos(books.size(), -1), pPaired(portal.size(), 0) {}

  std::vector<GstMatchPair> run(GstMatcherTierStats* stats, GstMatchKeys* keysOut) {
    auto timed = [&](const char* name, auto&& step) {
      const auto t0 = std::chrono::steady_clock::now();
      step();
      if (stats)
        stats->millis.emplace_back(
            QString::fromLatin1(name),
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    };
    timed("keys", [&] {
      bp = prepare(B, t);
      pp = prepare(P, t);
      for (const auto* list : {&B, &P})
        for (const auto& c : *list)
          if (c.date.contains(u'|')) dateHasBar = true;
    });
    timed("exact", [&] { exact(); });
    timed("number", [&] { number(); });
    timed("rebound", [&] { rebound(); });
    timed("reseat", [&] { reseat(); });
    timed("valueSameDay", [&] { sameDay(); });
    timed("taxDate", [&] { taxDate(); });
    timed("nearValue", [&] { nearValue(); });
    timed("valueWindow", [&] { windowTier([&](const Prep& p) { return p.gk; }, MatchKind::valueWindow, 15); });
    timed("pan", [&] {
      // The PAN inside each GSTIN, numbered once per distinct GSTIN.
      std::vector<int> panOfGk;
      auto pan = [&](const Prep& p) {
        if (size_t(p.gk) >= panOfGk.size()) panOfGk.resize(size_t(p.gk) + 1, -1);
        int& id = panOfGk[size_t(p.gk)];
        if (id < 0) id = t.gstins.id(panOf(t.gstins.view(p.gk).toString()));
        return id;
      };
      windowTier(pan, MatchKind::pan, 7);
    });
    timed("wrongGstinByDoc", [&] { wrongGstinByDoc(); });
    timed("wrongGstinByValueDate", [&] { wrongGstinByValueDate(); });
    timed("shortNumber", [&] { shortNumber(); });
    if (keysOut) {
      keysOut->booksGstin.resize(B.size());
      keysOut->booksDocKey.resize(B.size());
      for (size_t b = 0; b < B.size(); ++b) {
        keysOut->booksGstin[b] = bp[b].gkEmpty ? -1 : bp[b].gk;
        keysOut->booksDocKey[b] = gstPairKey(bp[b].gk, bp[b].normDoc);
      }
      keysOut->portalGstin.resize(P.size());
      keysOut->portalUpperGstin.resize(P.size());
      for (size_t p = 0; p < P.size(); ++p) {
        keysOut->portalGstin[p] = pp[p].gkEmpty ? -1 : pp[p].gk;
        keysOut->portalUpperGstin[p] = pp[p].gkAsWritten ? pp[p].gk : -1;
      }
      keysOut->gstinCount = t.gstins.size();
      keysOut->portalNormDoc.resize(P.size());
      for (size_t p = 0; p < P.size(); ++p) keysOut->portalNormDoc[p] = pp[p].normDoc;
      keysOut->texts = std::move(t.texts);
    }
    return pairs;
  }

 private:
  using Members = GstIdGroups::Members;
  const std::vector<GstMatchCandidate>& B;
  const std::vector<GstMatchCandidate>& P;
  PrepTables t;
  bool dateHasBar = false;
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
  static auto dayOf(const std::vector<Prep>& prep) {
    return [&prep](int i) { return prep[size_t(i)].day; };
  }
  static bool taxAgrees(double a, double b) { return std::fabs(a - b) <= std::max(1.0, 0.005 * std::fabs(a)); }

  // "GSTIN|date" as one key; a date holding a '|' itself is keyed by the joined text.
  std::uint64_t gstinDateKey(const Prep& x, const GstMatchCandidate& c) {
    if (!dateHasBar) return gstPairKey(x.gk, x.date);
    return std::uint64_t(1) << 63 | std::uint32_t(t.texts.id(t.gstins.view(x.gk).toString() + u'|' + c.date));
  }

  void pair(int b, MatchKind kind, int p) {
    pairPos[size_t(b)] = int(pairs.size());
    pairs.push_back({b, kind, p});
    pPaired[size_t(p)] = 1;
  }

  // Tier 1: same GSTIN and normalised number. No date or value test; the last document of a key wins and
  // several books rows may take the same document.
  void exact() {
    // One open table of the documents' keys, each slot its key and last document side by side, sized for
    // every document at once; each slot is asked for some candidates ahead. A large year's table outgrows
    // the cache, and a group table read a key and its group from two places for every candidate.
    GstKeySlots lastOf(P.size());
    auto keyed = [](const Prep& x) { return !x.gkEmpty && x.normDoc >= 0; };
    auto keyOf = [](const Prep& x) { return gstPairKey(x.gk, x.normDoc); };
    constexpr size_t kAhead = 16;
    for (size_t p = 0; p < P.size(); ++p) {
      if (p + kAhead < P.size() && keyed(pp[p + kAhead])) lastOf.prefetch(keyOf(pp[p + kAhead]));
      const Prep& x = pp[p];
      if (!keyed(x)) continue;
      lastOf.slot(keyOf(x)) = {keyOf(x), int(p)};
    }
    for (size_t b = 0; b < B.size(); ++b) {
      if (b + kAhead < B.size() && keyed(bp[b + kAhead])) lastOf.prefetch(keyOf(bp[b + kAhead]));
      const Prep& x = bp[b];
      if (!keyed(x) || !B[b].fuzzyOk) continue;
      if (const GstKeySlots::Slot* s = lastOf.find(keyOf(x))) pair(int(b), MatchKind::exact, s->value);
    }
  }

  // Tier 2: same GSTIN and numeric core, one row each side (primary breaks a books tie), 7 days.
  void number() {
    GstIdGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bc(b).fuzzyOk && !bx(b).gkEmpty && bx(b).numCore >= 0)
        bg.add(gstPairKey(bx(b).gk, bx(b).numCore), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && !px(p).gkEmpty && px(p).numCore >= 0) pg.add(gstPairKey(px(p).gk, px(p).numCore), p);
    bg.finish();
    pg.finish();
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      const Members rows = bg.members(g);
      int only = -1;
      if (rows.size() == 1) {
        only = rows[0];
      } else {
        int prim = 0;
        for (int b : rows)
          if (bc(b).primary && ++prim == 1) only = b;
        if (prim != 1) continue;
      }
      Members docs{};
      if (!pg.findMembers(keys[g], docs) || docs.size() != 1) continue;
      const int b = only, p = docs[0];
      if (bPaired(b) || isPaired(p)) continue;
      if (!dayGapAtMost(b, p, 7)) continue;
      pair(b, MatchKind::number, p);
    }
  }

  double repairSlack(int b) const { return std::max(2.0, 0.005 * bc(b).value); }

  // The exact pairs that disagree in value (by more than the repair slack) and pass `keep(books, portal)`,
  // in pair order. Their documents lie far apart, so each is asked for some pairs ahead.
  template <typename Keep>
  std::vector<size_t> exactPairsApart(Keep keep) {
    constexpr size_t kAhead = 16;
    const size_t snapshot = pairs.size();
    std::vector<size_t> apart;
    for (size_t pos = 0; pos < snapshot; ++pos) {
      if (pos + kAhead < snapshot) __builtin_prefetch(&P[size_t(pairs[pos + kAhead].portalIndex)].value);
      const GstMatchPair& pr = pairs[pos];
      if (pr.kind != MatchKind::exact) continue;
      const int b = pr.booksIndex, p = pr.portalIndex;
      if (gap(b, p) <= repairSlack(b) || !keep(b, p)) continue;
      apart.push_back(pos);
    }
    return apart;
  }

  // Tier 3: an exact pair that disagrees in value moves to the one other document of the supplier within
  // 7 days and a rupee of the books value.
  void rebound() {
    pairCount.assign(P.size(), 0);
    for (const auto& pr : pairs) ++pairCount[size_t(pr.portalIndex)];
    const std::vector<size_t> apart = exactPairsApart([&](int b, int) { return bx(b).day.has_value(); });
    if (apart.empty()) return;
    std::vector<char> asked(size_t(t.gstins.size()), 0);
    for (const size_t pos : apart) asked[size_t(bx(pairs[pos].booksIndex).gk)] = 1;
    const ByGstinDay byDay(pp, asked);
    std::vector<int> cands;
    for (const size_t pos : apart) {
      const GstMatchPair pr = pairs[pos];
      const int b = pr.booksIndex, p = pr.portalIndex;
      cands.clear();
      byDay.forDays(bx(b).gk, *bx(b).day - 7, *bx(b).day + 7, [&](int c) {
        if (!isPaired(c) && std::fabs(pc(c).value - bc(b).value) <= 1) cands.push_back(c);
      });
      if (cands.size() >= 2 && bx(b).numCore >= 0) {
        int narrow = 0, one = -1;
        for (int c : cands)
          if (px(c).numCore == bx(b).numCore && ++narrow == 1) one = c;
        if (narrow == 1) cands.assign(1, one);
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
    // The exact pairs that disagree in value and could move; only the supplier's rows of the document's day
    // can take one.
    const std::vector<size_t> apart = exactPairsApart(
        [&](int b, int p) { return pc(p).tax > 0 && px(p).day.has_value() && !bx(b).gkEmpty; });
    if (apart.empty()) return;
    std::vector<char> asked(size_t(t.gstins.size()), 0);
    for (const size_t pos : apart) asked[size_t(bx(pairs[pos].booksIndex).gk)] = 1;
    const ByGstinDay booksByDay(bp, asked);
    for (const size_t pos : apart) {
      const GstMatchPair pr = pairs[pos];
      const int b = pr.booksIndex, p = pr.portalIndex;
      int found = -1, count = 0;
      booksByDay.forDays(bx(b).gk, *px(p).day, *px(p).day, [&](int r) {
        if (bPaired(r)) return;
        if (std::fabs(bc(r).value - pc(p).value) > tol(pc(p).value)) return;
        if (std::fabs(bc(r).tax - pc(p).tax) > std::max(1.0, 0.01 * pc(p).tax)) return;
        if (bx(r).day != px(p).day) return;
        found = r;
        ++count;
      });
      if (count != 1) continue;
      pairPos[size_t(b)] = -1;
      pairs[pos] = {found, MatchKind::exact, p};
      pairPos[size_t(found)] = int(pos);
    }
  }

  // Mutual uniqueness inside one books group and one portal group under one eligibility test.
  template <typename Eligible>
  std::optional<int> mutuallyUnique(int b, const Members& bGroup, const Members& pGroup, Eligible&& eligible) const {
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
  GstIdGroups bg5, pg5;

  void sameDay() {
    GstIdGroups& bg = bg5;
    GstIdGroups& pg = pg5;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bx(b).date >= 0 && !bx(b).gkEmpty) bg.add(gstinDateKey(bx(b), bc(b)), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && px(p).date >= 0 && !px(p).gkEmpty) pg.add(gstinDateKey(px(p), pc(p)), p);
    bg.finish();
    pg.finish();
    const auto& keys = bg.keys;
    auto eligible = [&](int b, int p) { return !bPaired(b) && !isPaired(p) && within1(b, p); };
    for (size_t g = 0; g < keys.size(); ++g) {
      Members docs{};
      if (!pg.findMembers(keys[g], docs)) continue;
      const Members rows = bg.members(g);
      for (int b : rows) {
        if (bPaired(b)) continue;
        if (const auto p = mutuallyUnique(b, rows, docs, eligible)) pair(b, MatchKind::valueSameDay, *p);
      }
    }
  }

  // Tier 7: exactly one row and one document of a supplier's day still unpaired, values near but apart.
  void nearValue() {
    const GstIdGroups& bg = bg5;
    const GstIdGroups& pg = pg5;
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      Members docs{};
      if (!pg.findMembers(keys[g], docs)) continue;
      int b = -1, p = -1, nb = 0, np = 0;
      for (int r : bg.members(g))
        if (!bPaired(r) && ++nb == 1) b = r;
      for (int d : docs)
        if (!isPaired(d) && ++np == 1) p = d;
      if (nb != 1 || np != 1) continue;
      if (!(bc(b).value > 0)) continue;
      const double g2 = gap(b, p);
      if (g2 > 1 && g2 <= 0.02 * std::max(bc(b).value, pc(p).value)) pair(b, MatchKind::nearValue, p);
    }
  }

  // Tier 6: values differ by more than a rupee but the tax agrees, within 3 days, unique both ways.
  void taxDate() {
    GstIdGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bx(b).day && !bx(b).gkEmpty && bc(b).tax != 0) bg.add(std::uint32_t(bx(b).gk), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && px(p).day && !px(p).gkEmpty && pc(p).tax != 0) pg.add(std::uint32_t(px(p).gk), p);
    bg.finish();
    pg.finish();
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      Members docs{};
      if (!pg.findMembers(keys[g], docs)) continue;
      const Members rows = bg.members(g);
      const GstByDay pDays(docs, dayOf(pp), [&](int p) { return pc(p).tax; }), bDays(rows, dayOf(bp), [&](int b) { return bc(b).tax; });
      for (int b : rows) {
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
  template <typename KeyOf>
  void windowTier(KeyOf&& keyOf, MatchKind kind, int days) {
    GstIdGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bx(b).day && !bx(b).gkEmpty) bg.add(std::uint32_t(keyOf(bx(b))), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && px(p).day && !px(p).gkEmpty) pg.add(std::uint32_t(keyOf(px(p))), p);
    bg.finish();
    pg.finish();
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      Members docs{};
      if (!pg.findMembers(keys[g], docs)) continue;
      const Members rows = bg.members(g);
      const GstByDay pDays(docs, dayOf(pp), [&](int p) { return pc(p).value; }), bDays(rows, dayOf(bp), [&](int b) { return bc(b).value; });
      auto eligible = [&](int b, int p) { return !bPaired(b) && !isPaired(p) && within1(b, p) && dayGapAtMost(b, p, days); };
      for (int b : rows) {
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
    GstIdGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && !bx(b).gkEmpty && bx(b).normDoc >= 0) bg.add(std::uint32_t(bx(b).normDoc), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && px(p).normDoc >= 0) pg.add(std::uint32_t(px(p).normDoc), p);
    bg.finish();
    pg.finish();
    const auto& keys = bg.keys;
    for (size_t g = 0; g < keys.size(); ++g) {
      const Members rows = bg.members(g);
      if (rows.size() != 1) continue;
      Members docs{};
      if (!pg.findMembers(keys[g], docs) || docs.size() != 1) continue;
      const int b = rows[0], p = docs[0];
      if (bPaired(b) || isPaired(p)) continue;
      const QString n = t.texts.view(int(keys[g])).toString();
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
    GstIdGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bPaired(b) && bx(b).date >= 0 && !bx(b).gkEmpty) bg.add(std::uint32_t(bx(b).date), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!isPaired(p) && px(p).date >= 0) pg.add(std::uint32_t(px(p).date), p);
    bg.finish();
    pg.finish();
    const auto& keys = bg.keys;
    auto eligible = [&](int b, int p) { return !bPaired(b) && !isPaired(p) && within1(b, p); };
    // A date's group holds every supplier's rows of that day, so each side is read by value: only members
    // within a rupee (a little more; `eligible` decides exactly) are counted. A value that is not finite is
    // within a rupee of nothing.
    std::vector<std::pair<double, int>> docsByValue, rowsByValue;
    for (size_t g = 0; g < keys.size(); ++g) {
      Members docs{};
      if (!pg.findMembers(keys[g], docs)) continue;
      const Members rows = bg.members(g);
      gstSortedByValue(docs, [&](int d) { return P[size_t(d)].value; }, docsByValue);
      gstSortedByValue(rows, [&](int r) { return B[size_t(r)].value; }, rowsByValue);
      for (int b : rows) {
        if (bPaired(b) || !std::isfinite(bc(b).value)) continue;
        const int p = gstOnlyNear(docsByValue, bc(b).value, 1, [&](int d) { return eligible(b, d); });
        if (p < 0 || gstOnlyNear(rowsByValue, pc(p).value, 1, [&](int r) { return eligible(r, p); }) != b) continue;
        if (gstNamesAgree(pc(p).name, bc(b).name)) pair(b, MatchKind::wrongGstinByValueDate, p);
      }
    }
  }

  // Tier 12: the same one- or two-digit bill number of one supplier, when no paired row of either side
  // carries it, with value and tax within tolerance.
  void shortNumber() {
    GstIdGroups bg, pg;
    for (int b = 0; b < int(B.size()); ++b)
      if (!bx(b).gkEmpty && !bPaired(b) && bc(b).fuzzyOk && bx(b).shortC >= 0) bg.add(gstPairKey(bx(b).gk, bx(b).shortC), b);
    for (int p = 0; p < int(P.size()); ++p)
      if (!px(p).gkEmpty && !isPaired(p) && px(p).shortC >= 0) pg.add(gstPairKey(px(p).gk, px(p).shortC), p);
    bg.finish();
    pg.finish();
    const auto& keys = bg.keys;
    // The keys one row and one document could pair under, and whether a paired row of either side carries
    // the number: the paired rows are read against those few keys, not kept in a table of their own that
    // would hold most of the year.
    GstIdGroups wanted;
    std::vector<char> taken;
    for (size_t g = 0; g < keys.size(); ++g) {
      Members docs{};
      if (bg.members(g).size() == 1 && pg.findMembers(keys[g], docs) && docs.size() == 1) {
        wanted.add(keys[g], int(g));
        taken.push_back(0);
      }
    }
    if (taken.empty()) return;
    auto mark = [&](const Prep& x) {
      if (x.gkEmpty || x.plain < 0) return;
      if (const int w = wanted.find(gstPairKey(x.gk, x.plain)); w >= 0) taken[size_t(w)] = 1;
    };
    for (int b = 0; b < int(B.size()); ++b)
      if (bPaired(b)) mark(bx(b));
    for (int p = 0; p < int(P.size()); ++p)
      if (isPaired(p)) mark(px(p));
    for (size_t g = 0; g < keys.size(); ++g) {
      Members docs{};
      if (!pg.findMembers(keys[g], docs) || docs.size() != 1 || bg.members(g).size() != 1) continue;
      if (taken[size_t(wanted.find(keys[g]))]) continue;
      const int b = bg.members(g)[0], p = docs[0];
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
                                              GstMatcherTierStats* stats, GstMatchKeys* keys) {
  return Matcher(books, portal).run(stats, keys);
}

void GstTierStopwatch::lap(const char* name) {
  if (!stats_) return;
  const auto now = std::chrono::steady_clock::now();
  stats_->millis.emplace_back(QString::fromLatin1(name), std::chrono::duration<double, std::milli>(now - t0_).count());
  t0_ = now;
}

}  // namespace gst_recon
