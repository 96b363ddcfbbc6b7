// The single-voucher candidates: every open bill read against the pool's vouchers through indices of their
// values, days and texts, the pair evidence worked out from sides read once.
#include "gst_recon/gst_case_family_parts.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_key_groups.h"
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
// The characters of a normalised number counted, for a bound on how alike two numbers can read without
// comparing them: letters and digits each counted, anything else marks the shape as unbounded.
struct CrDocShape {
  std::array<unsigned char, 36> count{};
  int size = 0;
  bool other = false;
  static CrDocShape of(const QString& text) {
    CrDocShape out;
    out.size = int(text.size());
    for (QChar ch : text) {
      const char16_t c = ch.unicode();
      int k = -1;
      if (c >= u'0' && c <= u'9')
        k = c - u'0';
      else if (c >= u'A' && c <= u'Z')
        k = 10 + (c - u'A');
      if (k < 0 || out.count[size_t(k)] == 255) {
        out.other = true;
        continue;
      }
      ++out.count[size_t(k)];
    }
    return out;
  }
};
// What the pair evidence reads of one side, read once per bill or voucher instead of once per pair.
struct PairSide {
  double value = 0, filed = 0, sum = 0, gst = 0;
  qint64 day = 0;
  QString date, month, gstin, pan, name, number;
  std::vector<CrDocNo> docs;  // the voucher's references, or the bill's number
  std::vector<CrDocShape> shapes;  // beside each of them, its characters counted
  QString narration;
  int monthId = 0;  // a number per distinct month text, so two sides compare months without the texts
  bool account = false;
  qint64 nameId = 0;
  int panId = 0;  // 0 when there is no PAN
  double weight = 0;  // the voucher type's weight in the evidence score
};

// Whether a reference that could not read 0.7 (couldBeStrongRef) could still read 0.4 or more: one visual
// character apart or two neighbours swapped (same length, all but one character shared), or alike enough by
// ratio (ratioCouldReach's bound on the characters shared).
// The characters two shapes share, counted with their repeats.
int sharedCount(const CrDocShape& a, const CrDocShape& b) {
#if defined(__SSE2__)
  // A bill reads every voucher of its PAN within a month through this: the counts' smaller of each pair
  // summed sixteen at a time.
  static_assert(std::tuple_size_v<decltype(a.count)> == 36);
  __m128i sum = _mm_setzero_si128();
  for (size_t k = 0; k < 32; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.count.data() + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.count.data() + k));
    sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_min_epu8(x, y), _mm_setzero_si128()));
  }
  int shared = int(_mm_cvtsi128_si64(sum) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
  for (size_t k = 32; k < 36; ++k) shared += std::min(a.count[k], b.count[k]);
  return shared;
#else
  int shared = 0;
  for (size_t k = 0; k < a.count.size(); ++k) shared += std::min(a.count[k], b.count[k]);
  return shared;
#endif
}

bool couldBeWeakRef(const CrDocShape& a, const CrDocShape& b) {
  if (a.size == 0 || b.size == 0) return false;
  if (a.other || b.other) return true;
  const int shared = sharedCount(a, b);
  if (a.size == b.size && shared >= a.size - 1) return true;
  return a.size >= 6 && b.size >= 6 && 2.0 * double(shared) / double(a.size + b.size) >= 0.88;
}

double amountSim(const PairSide& p, double value) {
  const bool useSum = p.sum > 0 && std::fabs(value - p.sum) < std::fabs(value - p.filed);
  const double target = useSum ? p.sum : p.filed;
  const double diff = std::fabs(value - target);
  const double base = std::fabs(target) <= 1 ? 1 : std::fabs(target);
  if (diff <= 0.01) return 1.0;
  if (diff <= crValueTol(target)) return 0.98;
  if (diff <= std::max(0.001 * base, 5.0)) return 0.85;
  if (diff <= std::max(0.01 * base, 25.0)) return 0.55;
  if (diff > std::max(0.03 * base, 500.0)) return 0.0;
  return 0.25;
}
std::optional<double> gstSim(double tax, double gst) {
  if (gst <= 0) return std::nullopt;
  const double diff = std::fabs(gst - tax);
  const double base = std::fabs(tax) <= 1 ? 1 : std::fabs(tax);
  if (diff <= 0.05) return 1.0;
  if (diff <= std::max(0.001 * base, 1.0)) return 0.95;
  if (diff <= std::max(0.005 * base, 2.0)) return 0.75;
  if (diff > std::max(0.02 * base, 10.0)) return 0.0;
  return 0.3;
}
// b: the voucher's day, whether its date has text, and its month's number.
std::optional<double> dateSim(const PairSide& p, qint64 bDay, bool bDated, int bMonthId) {
  if (p.day == 0 || bDay == 0) return std::nullopt;
  const qint64 gap = std::llabs(p.day - bDay);
  if (gap == 0) return 1.0;
  if (gap <= 3) return 0.9;
  if (gap <= 7) return 0.75;
  if (gap <= 15) return 0.6;
  if (gap <= 31 && !p.date.isEmpty() && bDated && p.monthId == bMonthId) return 0.45;
  if (gap <= 45) return 0.25;
  if (gap > 120) return 0.0;
  return 0.1;
}
// Whether some reading of the reference could reach 0.7 (equal, contained, same invoice-number core) or the
// narration could carry the number: a necessary condition only, the exact reading follows.
bool couldBeStrongRef(const PairSide& p, const PairSide& b) {
  if (p.number.size() > 4 && !b.narration.isEmpty() && b.narration.contains(p.number)) return true;
  if (p.number.isEmpty()) return false;
  for (size_t k = 0; k < b.docs.size(); ++k) {
    const QString& r = b.docs[k].normalized;
    if (r.isEmpty()) continue;
    if (r == p.number) return true;
    const QString& shorter = r.size() <= p.number.size() ? r : p.number;
    const QString& longer = r.size() <= p.number.size() ? p.number : r;
    if (shorter.size() >= 5 && longer.contains(shorter)) return true;
    if (!b.docs[k].core().isEmpty() && b.docs[k].core() == p.docs.front().core()) return true;
  }
  return false;
}
bool couldBeWeakRef(const PairSide& p, const PairSide& b) {
  for (const CrDocShape& r : b.shapes)
    if (couldBeWeakRef(p.shapes.front(), r)) return true;
  return false;
}
// The best reference reading of the voucher's references and narration against the bill's number, as the
// pair evidence reads it from the rows.
std::optional<double> refReading(const PairSide& p, const PairSide& v) {
  std::optional<double> best;
  for (const CrDocNo& r : v.docs) {
    const auto x = crDocSimilarity(p.docs.front(), r);
    if (x && (!best || *x > *best)) best = x;
  }
  if (p.number.size() > 4 && v.narration.contains(p.number) && !(best && *best >= 0.85)) best = 0.85;
  return best;
}
}  // namespace

namespace {
// The kind of a single-voucher case, named once: its id and its row are both made from it.
const CrCaseKind& singleVoucherKind() {
  static const CrCaseKind kind(QStringLiteral("Single Tally voucher candidate"), QStringLiteral("Confirm Match after checking voucher"));
  return kind;
}

QSet<QString> singleVoucherCases(const std::vector<Json>& portalRows, const GstRowView& bookRows, GstSingleCases& into) {
  QSet<QString> portalKeys;
  const CrCaseKind& kind = singleVoucherKind();
  std::vector<int> voucherSide(bookRows.size(), -1);  // a voucher's place in into.vouchers once a case reads it
  // The cheap tests first: only vouchers with GST and a date are read against any bill.
  std::vector<int> eligible;
  std::vector<QString> vno(bookRows.size()), bdate(bookRows.size());
  std::vector<double> bvalue(bookRows.size());
  std::vector<PairSide> side(bookRows.size());
  // What the gate reads of each voucher, side by side: a bill reads many vouchers, each a few of its members,
  // and a PairSide spans several cache lines.
  struct Hot {
    double value = 0, gst = 0;
    qint64 day = 0, nameId = 0;
    int monthId = 0, panId = 0;
    bool account = false, hasGstin = false, dated = false;
  };
  std::vector<Hot> hot(bookRows.size());
  // A number per distinct text, the next one for a new text. Every voucher and open bill asks for its PAN,
  // month and name: flat tables whose probes read a tag before any text, where a node table of a large
  // year's suppliers would compare texts scattered over the heap.
  GstTextIds nameIds, panIds, monthIds;
  auto panIdOf = [&](const QString& pan) { return pan.isEmpty() ? 0 : panIds.id(pan) + 1; };
  auto monthIdOf = [&](const QString& month) { return monthIds.id(month); };
  for (size_t j = 0; j < bookRows.size(); ++j) {
    const Json& b = bookRows[j];
    bdate[j] = crBookDate(b);
    vno[j] = crBookVno(b);
    bvalue[j] = crBookValue(b);
    if (!(crBookGst(b) > 0) || bdate[j].isEmpty()) continue;
    eligible.push_back(int(j));
    PairSide& v = side[j];
    v.value = bvalue[j];
    v.gst = crBookGst(b);
    v.date = bdate[j];
    v.day = day(v.date);
    v.month = crMonth(v.date);
    v.monthId = monthIdOf(v.month);
    v.gstin = crBookGstin(b);
    v.pan = crPan(v.gstin);
    v.panId = panIdOf(v.pan);
    v.name = crBookParty(b);
    v.account = gstIsAccountLedger(v.name);
    v.nameId = nameIds.id(v.name);
    for (const QString& r : crBookReferenceValues(b)) {
      v.docs.push_back(CrDocNo::read(r));
      v.shapes.push_back(CrDocShape::of(v.docs.back().normalized));
    }
    v.narration = normalizeDocNo(s(b, "narration"));
    const QString type = crBookType(b);
    v.weight = case_family::typeWeight(type);
    hot[j] = {v.value, v.gst, v.day, v.nameId, v.monthId, v.panId, v.account, !v.gstin.isEmpty(), !v.date.isEmpty()};
  }
  QHash<qint64, std::optional<double>> names;  // (supplier, party) ids -> name similarity
  std::vector<std::optional<CrNameParts>> nameParts;  // name id -> what the similarity reads of it
  // Sized to every id given so far before either side is read, so one side's look-up cannot move the other's.
  auto partsOf = [&](qint64 id, const QString& name) -> const CrNameParts& {
    auto& at = nameParts[size_t(id)];
    if (!at) at = CrNameParts::of(name);
    return *at;
  };
  // What a name bound reads of a name, by name id: its letters (and their characters counted) and its words
  // as numbers in order, so two names are bounded without comparing their texts.
  struct NameSketch {
    bool made = false, noParty = false;
    QString letters;
    CrDocShape shape;
    std::vector<int> tokens;
  };
  std::vector<NameSketch> nameSketches;  // sized as nameParts is, before either side is read
  GstTextIds tokenIds;
  auto sketchOf = [&](qint64 id, const QString& name) -> const NameSketch& {
    NameSketch& at = nameSketches[size_t(id)];
    if (!at.made) {
      nameParts.resize(size_t(nameIds.size()));
      const CrNameParts& parts = partsOf(id, name);
      at.made = true;
      at.noParty = parts.noParty;
      at.letters = parts.letters;
      at.shape = CrDocShape::of(parts.letters);
      for (const QString& t : parts.tokens) at.tokens.push_back(tokenIds.id(t));
      std::sort(at.tokens.begin(), at.tokens.end());
    }
    return at;
  };
  // A voucher of another PAN can only pass within 31 days of the bill and with its total agreeing (within the
  // value tolerance of the filed total or of taxable + GST); of the same PAN, or without a GSTIN, at any
  // distance. So each bill reads the other-PAN vouchers at its value plus those two lists, not every voucher.
  // A voucher of the bill's own PAN passes only with its total agreeing within 120 days, within 31 days, or on
  // a reference that could read 0.7 or more (couldBeStrongRef): its PAN's vouchers are kept by day, and its
  // references and narration by their whole text, their core, their first five characters with their length
  // and every five characters in them, so a bill looks up the references that can equal, hold or sit inside
  // its number.
  std::vector<std::pair<double, int>> byValue;  // vouchers with a GSTIN; a NaN total never agrees
  // Within 31 days a voucher of the bill's own PAN passes on its total (found by value), on a reference that
  // could read 0.7 (found by its texts), on its GST within three days, or on a reference reading 0.4 at a near
  // date: the PAN's list, by day, carries each voucher's GST and reference counted so it yields only the last two.
  struct PanDay {
    int day;  // a day number fits: the entry is one cache line
    int j;
    int docs;          // the voucher's references; its one reference counted when it has one
    double gst;
    CrDocShape shape;
    bool operator<(const PanDay& o) const { return day != o.day ? day < o.day : j < o.j; }
  };
  std::vector<std::vector<PanDay>> panDays;  // PAN id -> its dated vouchers by day
  std::vector<std::vector<qint64>> panDayKeys;  // beside each, the days alone: a bill's search reads one line, not four
  // Keyed by a hash of the PAN id and the text: a voucher another key shares is only read once more, as the
  // gate below decides every voucher read.
  // Most of a bill's keys are in no index: the filter answers those without searching.
  // Each index is its (key, voucher) pairs sorted once filed, a key's vouchers side by side and ascending.
  struct TextIndex {
    GstHashRuns runs;
    case_family::KeyFilter filter;
    void seal() {
      runs.seal();
      filter.build(runs.entries().size());
      for (const auto& e : runs.entries()) filter.add(e.first);
    }
  };
  TextIndex refWhole, refCore, refFirst5, textGrams;
  // The first five characters of the references, any length: a bill's five at a place that starts no reference
  // is passed over without asking refFirst5 for each length.
  std::vector<size_t> refStartKeys;
  case_family::KeyFilter refStarts;
  auto refKey = [](int pan, QStringView text) { return qHash(text, size_t(pan) * 0x9E3779B97F4A7C15ull); };
  auto withLength = [](size_t key, qsizetype length) { return key ^ (size_t(length) * 0xC2B2AE3D27D4EB4Full); };
  auto fileKey = [&](TextIndex& index, size_t key, int j) {
    index.runs.add(key, j);
  };
  auto file = [&](TextIndex& index, int pan, QStringView text, int j) { fileKey(index, refKey(pan, text), j); };
  auto fileGrams = [&](int pan, const QString& text, int j) {
    for (qsizetype i = 0; i + 5 <= text.size(); ++i) file(textGrams, pan, QStringView(text).mid(i, 5), j);
  };
  std::vector<std::pair<double, int>> noGstinByValue;   // vouchers without a GSTIN, by total
  struct DayGst {
    qint64 day;
    double gst;
    int j;
    bool operator<(const DayGst& o) const { return day != o.day ? day < o.day : gst != o.gst ? gst < o.gst : j < o.j; }
  };
  std::vector<DayGst> noGstinByDay;  // and by day, each day's by GST
  // Where each day's run starts in noGstinByDay, from the first day on (one past the last day ends the last run):
  // a bill reads its seven days' runs without searching the whole list for each.
  std::vector<int> noGstinDayStart;
  qint64 noGstinFirstDay = 0;
  constexpr int kNoGstinPan = -1;                       // their texts' key in the text indices
  for (int j : eligible) {
    const PairSide& v = side[size_t(j)];
    if (!v.gstin.isEmpty() && !std::isnan(v.value)) byValue.emplace_back(v.value, j);
    auto fileTexts = [&](int pan) {
      for (const CrDocNo& r : v.docs) {
        if (r.normalized.isEmpty()) continue;
        file(refWhole, pan, r.normalized, j);
        if (!r.core().isEmpty()) file(refCore, pan, r.core(), j);
        if (r.normalized.size() >= 5) {
          const size_t start = refKey(pan, QStringView(r.normalized).left(5));
          fileKey(refFirst5, withLength(start, r.normalized.size()), j);
          refStartKeys.push_back(start);
        }
        fileGrams(pan, r.normalized, j);
      }
      fileGrams(pan, v.narration, j);
    };
    if (v.gstin.isEmpty()) {
      // A voucher without a GSTIN passes a bill of another only on its total, on its GST within three days, or
      // on a reference that could read 0.7: it is kept by value, by day and by its texts, as the PANs' are.
      if (!std::isnan(v.value)) noGstinByValue.emplace_back(v.value, j);
      if (v.day != 0) noGstinByDay.push_back({v.day, v.gst, j});
      fileTexts(kNoGstinPan);
      continue;
    }
    if (v.panId == 0) continue;
    if (size_t(v.panId) >= panDays.size()) panDays.resize(size_t(v.panId) + 1);
    if (v.day != 0) panDays[size_t(v.panId)].push_back({int(v.day), j, int(v.docs.size()), v.gst, v.docs.size() == 1 ? v.shapes.front() : CrDocShape{}});
    fileTexts(v.panId);
  }
  for (auto& days : panDays) std::sort(days.begin(), days.end());
  panDayKeys.resize(panDays.size());
  for (size_t k = 0; k < panDays.size(); ++k)
    for (const PanDay& d : panDays[k]) panDayKeys[k].push_back(d.day);
  refStarts.build(refStartKeys.size());
  for (const size_t key : refStartKeys) refStarts.add(key);
  std::vector<size_t>().swap(refStartKeys);
  for (TextIndex* index : {&refWhole, &refCore, &refFirst5, &textGrams}) index->seal();
  std::sort(byValue.begin(), byValue.end());
  std::sort(noGstinByValue.begin(), noGstinByValue.end());
  std::sort(noGstinByDay.begin(), noGstinByDay.end());
  if (!noGstinByDay.empty()) {
    noGstinFirstDay = noGstinByDay.front().day;
    noGstinDayStart.resize(size_t(noGstinByDay.back().day - noGstinFirstDay) + 2);
    for (size_t d = 0, k = 0; d < noGstinDayStart.size(); ++d) {
      while (k < noGstinByDay.size() && noGstinByDay[k].day < noGstinFirstDay + qint64(d)) ++k;
      noGstinDayStart[d] = int(k);
    }
  }
  // textStamp marks the vouchers the bill's text lookups reached: a voucher of the bill's PAN or without a
  // GSTIN that they did not reach has no reference that could read 0.7 (couldBeStrongRef is false).
  std::vector<int> stamp(bookRows.size(), -1), textStamp(bookRows.size(), -1);
  std::vector<size_t> grams;  // the keys of a bill number's five characters at each place
  int billNo = 0;
  for (const Json& row : portalRows) {
    if (crIsInformation(row) || crMoneyAt(row, "portalTax") <= 0) continue;
    PairSide p;
    p.filed = crMoneyAt(row, "portalValue");
    p.gst = crMoneyAt(row, "portalTax");
    p.sum = crMoney(crMoneyAt(row, "portalTaxable") + p.gst);
    p.date = s(row, "portalDate");
    p.day = day(p.date);
    p.gstin = s(row, "gstin").trimmed().toUpper();
    p.pan = crPan(p.gstin);
    p.panId = panIdOf(p.pan);
    // The supplier and the month are read only once a voucher is read against the bill: most bills read none.
    p.nameId = -1;
    auto billNameId = [&] {
      if (p.nameId < 0) {
        p.name = s(row, "supplier");
        p.nameId = nameIds.id(p.name);
      }
      return p.nameId;
    };
    p.docs.push_back(CrDocNo::read(s(row, "portalInvoiceNo")));
    p.number = p.docs.front().normalized;
    p.shapes.push_back(CrDocShape::of(p.number));
    auto nameOf = [&](int j) {
      const qint64 key = (billNameId() << 32) | hot[size_t(j)].nameId;
      auto it = names.constFind(key);
      if (it == names.constEnd()) {
        nameParts.resize(size_t(nameIds.size()));
        const PairSide& v = side[size_t(j)];
        it = names.insert(key, crNameSimilarity(partsOf(p.nameId, p.name), partsOf(v.nameId, v.name)));
      }
      return *it;
    };
    // Whether two names could read 0.5 or more (crNameSimilarity), from their sketches: false only where they
    // cannot. Most names a bill's number meets among the vouchers without a GSTIN are another supplier's.
    auto namesCouldReachHalf = [&](int j) {
      const qint64 billId = billNameId();  // numbers the bill's name first: the sketches are sized to every id
      nameSketches.resize(size_t(nameIds.size()));
      const PairSide& v = side[size_t(j)];
      const NameSketch& a = sketchOf(billId, p.name);
      const NameSketch& b = sketchOf(v.nameId, v.name);
      if (b.noParty) return false;
      if (a.shape.size == b.shape.size && !a.letters.isEmpty() && a.letters == b.letters) return true;
      if (a.tokens.empty() || b.tokens.empty()) return false;
      size_t shared = 0;
      for (auto x = a.tokens.begin(), y = b.tokens.begin(); x != a.tokens.end() && y != b.tokens.end();) {
        if (*x == *y) ++shared;
        const int ax = *x, by = *y;
        if (ax <= by) ++x;
        if (ax >= by) ++y;
      }
      const double J = double(shared) / double(a.tokens.size() + b.tokens.size() - shared);
      if (J >= 0.5) return true;
      if (J >= 0.25 || a.letters.isEmpty() || b.letters.isEmpty()) return false;
      if (a.shape.other || b.shape.other) return true;
      return 2.0 * double(sharedCount(a.shape, b.shape)) / double(a.shape.size + b.shape.size) >= 0.85;
    };
    // The pair evidence from the sides read once, each read as pairEvidence reads it from the rows.
    auto evidence = [&](int j) {
      const PairSide& v = side[size_t(j)];
      case_family::EvidenceReads in;
      in.ref = refReading(p, v);
      in.value = v.value;
      in.filed = p.filed;
      in.sum = p.sum;
      in.tax = p.gst;
      in.gst = v.gst;
      in.gap = p.day == 0 || v.day == 0 ? 9999 : std::llabs(p.day - v.day);  // crDateGap
      in.sameMonth = !p.date.isEmpty() && !v.date.isEmpty() && p.month == v.month;  // crSameMonth
      in.party = v.name;
      in.name = nameOf(j);
      in.account = v.account;
      in.pg = p.gstin;
      in.bg = v.gstin;
      in.pgPan = p.pan;
      in.bgPan = v.pan;
      in.weight = v.weight;
      return case_family::evidenceOf(in);
    };
    struct Cand {
      int j;
      int score;  // the evidence score, worked out from the pre-read sides as crPairEvidence works it out
      qint64 gap;
      double diff;
      GstPairEvidence ev;  // read only for the few candidates a case is written from
    };
    std::vector<Cand> cands;
    std::vector<int> reads;
    ++billNo;
    if (p.gstin.isEmpty()) {
      reads = eligible;
    } else {
      auto add = [&](int j) {
        if (stamp[size_t(j)] != billNo) stamp[size_t(j)] = billNo, reads.push_back(j);
      };
      // The agreeing band, widened a little so rounding cannot drop a voucher; the gate decides exactly.
      auto band = [](double target) { return std::max(0.01, crValueTol(target)) + 1e-6 * (1 + std::fabs(target)); };
      if (p.day != 0)
        for (const double target : {p.sum, p.filed}) {
          if (std::isnan(target)) continue;
          const double w = band(target);
          auto it = std::lower_bound(byValue.begin(), byValue.end(), std::make_pair(target - w, -1));
          for (; it != byValue.end() && it->first <= target + w; ++it) {
            const Hot& v = hot[size_t(it->second)];
            const qint64 gap = std::llabs(v.day - p.day);
            if (gap <= 31 || (gap <= 120 && v.day != 0 && p.panId != 0 && v.panId == p.panId)) add(it->second);
          }
        }
      // A voucher without a GSTIN that only its texts bring to the bill (no agreeing total, no GST within three
      // days) passes the gate only on a reference reading 0.7 and a name reading 0.5 or more, or as an account
      // ledger within 31 days: their texts are filed under one key for all of them, so a bill's number meets
      // such vouchers of every supplier, year-wide. Those that cannot pass are not read.
      auto noGstinTextCouldPass = [&](int j) {
        if (stamp[size_t(j)] == billNo) return true;  // brought by its total or GST already
        const Hot& h = hot[size_t(j)];
        if (h.account) return p.day != 0 && h.day != 0 && std::llabs(h.day - p.day) <= 31;
        if (!namesCouldReachHalf(j)) return false;
        const auto nm = nameOf(j);
        return nm && *nm >= 0.5;
      };
      // The vouchers of a key whose references or narration could read 0.7 against the bill's number.
      auto addTexts = [&](int pan) {
        using Span = std::pair<const GstHashRuns::Entry*, const GstHashRuns::Entry*>;
        auto listOf = [&](const TextIndex& index, size_t key) -> Span {
          if (!index.filter.mayHave(key)) return {nullptr, nullptr};
          return index.runs.find(key);
        };
        auto addList = [&](Span list) {
          for (auto it = list.first; it != list.second; ++it)
            if (pan != kNoGstinPan || noGstinTextCouldPass(it->second)) textStamp[size_t(it->second)] = billNo, add(it->second);
        };
        if (!p.number.isEmpty()) addList(listOf(refWhole, refKey(pan, p.number)));
        if (!p.docs.front().core().isEmpty()) addList(listOf(refCore, refKey(pan, p.docs.front().core())));
        const qsizetype n = p.number.size();
        if (n >= 5) {
          grams.clear();
          for (qsizetype i = 0; i + 5 <= n; ++i) grams.push_back(refKey(pan, QStringView(p.number).mid(i, 5)));
          // A reference or narration holding the number holds each of its five characters: none when one is
          // in no text, else those of the shorter list of its first and its last five.
          // A list holds every text with that five, most of which do not hold the number (a supplier's numbers
          // share their start): only those that do are taken, the others could not read 0.7 through it.
          if (std::all_of(grams.begin(), grams.end(), [&](size_t g) { return textGrams.filter.mayHave(g); })) {
            const Span first = listOf(textGrams, grams.front()), last = listOf(textGrams, grams.back());
            const Span list = first.second - first.first <= last.second - last.first ? first : last;
            for (auto it = list.first; it != list.second; ++it) {
              const PairSide& v = side[size_t(it->second)];
              const bool holds = v.narration.contains(p.number) ||
                                 std::any_of(v.docs.begin(), v.docs.end(), [&](const CrDocNo& r) { return r.normalized.contains(p.number); });
              if (holds && (pan != kNoGstinPan || noGstinTextCouldPass(it->second))) textStamp[size_t(it->second)] = billNo, add(it->second);
            }
          }
          // A shorter one inside it starts at one of its places and ends by its end; one as long equals it.
          for (qsizetype i = 0; i + 5 <= n; ++i)
            if (refStarts.mayHave(grams[size_t(i)]))
              for (qsizetype length = 5; length <= n - i; ++length)
                if (length < n) addList(listOf(refFirst5, withLength(grams[size_t(i)], length)));
        }
      };
      if (p.panId != 0 && size_t(p.panId) < panDays.size()) {
        const auto& days = panDays[size_t(p.panId)];
        const auto& keys = panDayKeys[size_t(p.panId)];
        if (p.day != 0) {
          // Within three days a GST within the 0.75 reading's band of the bill's tax passes with no reference
          // (widened a little, the gate decides exactly); any other voucher needs a reference that could read 0.4.
          const double base = std::fabs(p.gst) <= 1 ? 1 : std::fabs(p.gst);
          const double w = std::max(0.005 * base, 2.0) * (1 + 1e-9) + 1e-9;
          for (auto it = days.begin() + (std::lower_bound(keys.begin(), keys.end(), p.day - 31) - keys.begin());
               it != days.end() && it->day <= p.day + 31; ++it) {
            if ((std::llabs(it->day - p.day) <= 3 && std::fabs(it->gst - p.gst) <= w) ||
                (it->docs == 1 ? couldBeWeakRef(p.shapes.front(), it->shape) : couldBeWeakRef(p, side[size_t(it->j)])))
              add(it->j);
          }
        }
        addTexts(p.panId);
      }
      for (const double target : {p.sum, p.filed}) {
        if (std::isnan(target)) continue;
        const double w = band(target);
        for (auto it = std::lower_bound(noGstinByValue.begin(), noGstinByValue.end(), std::make_pair(target - w, -1));
             it != noGstinByValue.end() && it->first <= target + w; ++it)
          add(it->second);
      }
      // Within three days only a GST within the 0.75 reading's band of the bill's tax can pass (every voucher
      // read here has GST above 0, and so has the bill); the band is widened a little, the gate decides exactly.
      if (p.day != 0) {
        const double base = std::fabs(p.gst) <= 1 ? 1 : std::fabs(p.gst);
        const double w = std::max(0.005 * base, 2.0) * (1 + 1e-9) + 1e-9;
        const qint64 runs = qint64(noGstinDayStart.size()) - 1;
        for (qint64 d = std::max(p.day - 3, noGstinFirstDay) - noGstinFirstDay; d <= p.day + 3 - noGstinFirstDay && d < runs; ++d) {
          const auto run = noGstinByDay.begin() + noGstinDayStart[size_t(d)], end = noGstinByDay.begin() + noGstinDayStart[size_t(d) + 1];
          for (auto it = std::lower_bound(run, end, DayGst{noGstinFirstDay + d, p.gst - w, INT_MIN}); it != end && it->gst <= p.gst + w; ++it)
            add(it->j);
        }
      }
      addTexts(kNoGstinPan);
    }
    if (!reads.empty()) {
      p.month = crMonth(p.date);
      p.monthId = monthIdOf(p.month);
    }
    std::optional<double> total;  // read once a pair passes
    for (int j : reads) {
      const PairSide& v = side[size_t(j)];
      // crPairEvidence's gate on the pre-read sides; its sentences are built only for the pairs that pass.
      const Hot& h = hot[size_t(j)];
      const bool samePan = p.panId != 0 && p.panId == h.panId;
      const bool other = !p.gstin.isEmpty() && h.hasGstin && !samePan;
      const bool textsRead = !p.gstin.isEmpty() && (samePan || !h.hasGstin);
      signed char strongRead = textsRead && textStamp[size_t(j)] != billNo ? 0 : -1;
      auto strongRefPossible = [&] {
        if (strongRead < 0) strongRead = couldBeStrongRef(p, v) ? 1 : 0;
        return strongRead == 1;
      };
      const double a = amountSim(p, h.value);
      const auto g = gstSim(p.gst, h.gst);
      const auto d = dateSim(p, h.day, h.dated, h.monthId);
      const bool A = a >= 0.95, Gs = g && *g >= 0.75, anyDate = d && *d > 0, nearDate = d && *d >= 0.45, closeDate = d && *d >= 0.9;
      std::optional<std::optional<double>> refRead;
      auto ref = [&]() -> std::optional<double> {
        if (!refRead) refRead = refReading(p, v);
        return *refRead;
      };
      auto refAtLeast = [&](double x) {
        if (!strongRefPossible() && (x >= 0.7 || (x >= 0.4 && !couldBeWeakRef(p, v)))) return false;
        const auto r = ref();
        return r && *r >= x;
      };
      auto exactRef = [&] {
        if (!strongRefPossible()) return false;
        const auto r = ref();
        return r && *r == 1.0;
      };
      bool pass = false;
      if (other) {
        if (A && Gs && nearDate) {
          const auto nm = nameOf(j);
          pass = nm && *nm >= 0.5 && exactRef();
        }
      } else if (samePan) {
        pass = (A && Gs && anyDate) || (Gs && closeDate) || refAtLeast(0.7) || (nearDate && refAtLeast(0.4));
      } else if (h.account) {
        pass = (A && Gs && closeDate) || ((A || nearDate) && refAtLeast(0.7));
      } else if ((A && Gs && anyDate) || (A && closeDate) || (Gs && closeDate) || refAtLeast(0.7)) {
        // The names are compared only once the money, the date or the reference could carry the pair.
        const auto nm = nameOf(j);
        if (nm && *nm >= 0.5)
          pass = true;
        else if (nm && *nm >= 0.3)
          pass = A && Gs && closeDate && exactRef();
      }
      if (!pass) continue;
      if (!total) total = crEffectivePortalTotal(row);
      double raw = 76 * ref().value_or(0) + 24 * a + 36 * d.value_or(0) + 26 * g.value_or(0) + 8 * nameOf(j).value_or(0);
      raw += 3 * v.weight;
      if (!p.gstin.isEmpty() && p.gstin == v.gstin)
        raw += 3;
      else if (samePan)
        raw += 2;
      cands.push_back({j, int(std::min<qint64>(crRound(raw), 100)), crDateGap(p.date, bdate[size_t(j)]), std::fabs(bvalue[size_t(j)] - *total), {}});
    }
    if (cands.empty()) continue;
    auto byScore = [&](const Cand& a, const Cand& b) {
      if (a.score != b.score) return a.score > b.score;
      if (a.gap != b.gap) return a.gap < b.gap;
      if (a.diff != b.diff) return a.diff < b.diff;
      if (vno[size_t(a.j)] != vno[size_t(b.j)]) return vno[size_t(a.j)] < vno[size_t(b.j)];
      return a.j < b.j;
    };
    std::stable_sort(cands.begin(), cands.end(), byScore);
    // A case reads at most the first three candidates and the best of the others, so the full evidence is read
    // in score order for the first four that pass it. Should a score read here ever differ from the evidence's,
    // every candidate is read in full, as the scores order them.
    std::vector<size_t> kept;
    bool agrees = true;
    for (size_t k = 0; k < cands.size() && kept.size() < 4 && agrees; ++k)
      if (auto ev = evidence(cands[k].j)) {
        agrees = ev->score == cands[k].score;
        cands[k].ev = std::move(*ev);
        kept.push_back(k);
      }
    if (!agrees) {
      std::vector<Cand> read;
      for (Cand& c : cands)
        if (auto ev = evidence(c.j)) {
          c.score = ev->score;
          c.ev = std::move(*ev);
          read.push_back(std::move(c));
        }
      cands = std::move(read);
      std::stable_sort(cands.begin(), cands.end(), byScore);
      kept.clear();
      for (size_t k = 0; k < cands.size(); ++k) kept.push_back(k);
    }
    if (kept.empty()) continue;
    const int top = cands[kept[0]].score;
    std::vector<size_t> raised;
    for (size_t k : kept)
      if (raised.size() < 3 && cands[k].score >= top - 12) raised.push_back(k);
    int billSide = -1;  // this bill's place in into.bills once a case reads it
    for (size_t k : raised) {
      const Cand& c = cands[k];
      // The best other candidate is the first other one in score order.
      std::optional<int> runnerUp;
      for (size_t o : kept)
        if (cands[o].j != c.j) {
          runnerUp = cands[o].score;
          break;
        }
      const int margin = runnerUp ? c.ev.score - *runnerUp : c.ev.score;
      const char* confidence = raised.size() == 1 && c.ev.score > 69 && margin > 7 && !c.ev.hardConflict ? "Strong candidate"
                               : c.ev.hardConflict                                                     ? "Needs careful check"
                                                                                                        : "Ambiguous";
      if (billSide < 0) {
        QString key;
        // From the bill's side as read for the evidence: the same readings of the row.
        billNameId();
        into.bills.push_back(CrCasePortalSide::of(p.gstin, p.name, p.docs.front().raw, p.number, p.date, p.filed, p.sum, p.gst, &key));
        billSide = int(into.bills.size()) - 1;
        portalKeys.insert(key);
      }
      int& voucher = voucherSide[size_t(c.j)];
      if (voucher < 0) {
        voucher = int(into.vouchers.size());
        into.vouchers.push_back(CrCaseBookSide::of(bookRows[size_t(c.j)]));
      }
      // Written as UTF-8 from the start: its own parts are ASCII, so each text's bytes are those of the whole.
      std::string contradictions = json::toStd(c.ev.contradictions.join(QStringLiteral(", ")));
      std::string reason = "Evidence score " + std::to_string(c.ev.score) + "/100";
      if (runnerUp)
        reason.append("; next alternative ").append(std::to_string(*runnerUp)).append("/100; margin ").append(std::to_string(margin)).append("/100. ");
      else
        reason += "; no competing Tally voucher. ";
      reason += json::toStd(c.ev.reason);
      if (!c.ev.contradictions.isEmpty()) reason.append(" Contradictions: ").append(contradictions).append(".");
      const CrCasePortalSide& bill = into.bills[size_t(billSide)];
      const CrCaseBookSide& book = into.vouchers[size_t(voucher)];
      into.cases.push_back({billSide, voucher, c.ev.score, runnerUp, margin, confidence, crPairCaseId(book, kind, bill), std::move(reason),
                            json::toStd(c.ev.groups.join(QStringLiteral(", "))), std::move(contradictions)});
    }
  }
  return portalKeys;
}
}  // namespace

GstSingleVoucherResult gstSingleVoucherCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  GstSingleCases held;
  GstSingleVoucherResult out;
  out.portalKeys = singleVoucherCases(portalRows, GstRowView(refs), held);
  held.unpackInto(out.cases);
  return out;
}
QSet<QString> gstSingleVoucherCasesAt(const std::vector<Json>& portalRows, const std::vector<const Json*>& bookRows,
                                      GstSingleCases& into) {
  return singleVoucherCases(portalRows, GstRowView(bookRows), into);
}

Json GstSingleCases::row(const CrCaseBookSide& book, const CrCasePortalSide& bill, Case c, bool ambiguous) {
  // The dedupe's marking of an ambiguous case, written into the row as it is made.
  static const CrCaseKind review(QString::fromStdString(singleVoucherKind().kind), QString::fromLatin1(kGstAmbiguousProposal));
  const CrCaseKind& kind = ambiguous ? review : singleVoucherKind();
  Json out = crPairCase(book, ambiguous ? kGstAmbiguousConfidence : c.confidence, kind, bill, c.score, std::move(c.id));
  // New to the row: appended without the scan for an earlier one.
  auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  members.emplace_back("reason", std::move(c.reason));
  members.emplace_back("evidenceGroups", std::move(c.groups));
  members.emplace_back("contradictions", std::move(c.contradictions));
  members.emplace_back("runnerUpScore", c.runnerUp ? Json(*c.runnerUp) : Json(nullptr));
  members.emplace_back("scoreMargin", c.margin);
  return out;
}
Json GstSingleCases::takeRow(size_t i, bool ambiguous) {
  Case& c = cases[i];
  return row(vouchers[size_t(c.voucher)], bills[size_t(c.bill)], std::move(c), ambiguous);
}
void GstSingleCases::forEach(const std::function<void(const Json&)>& fn) const {
  for (const Case& c : cases) fn(row(vouchers[size_t(c.voucher)], bills[size_t(c.bill)], c));
}
void GstSingleCases::unpackInto(std::vector<Json>& out) {
  out.reserve(out.size() + cases.size());
  for (Case& c : cases) out.push_back(row(vouchers[size_t(c.voucher)], bills[size_t(c.bill)], std::move(c)));
  cases = {};
  bills = {};
  vouchers = {};
}

}  // namespace gst_recon
