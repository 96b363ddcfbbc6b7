// The voucher case families: single-voucher candidates with their pair evidence, many bills in one voucher,
// several suppliers in one bank entry, GST-only postings and payment evidence.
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

// Lexicographic k-selections of n positions, produced one at a time; `fn` returns false to stop.
template <class Fn>
void forEachSelection(int n, int k, Fn&& fn) {
  if (k <= 0 || k > n) return;
  std::vector<int> idx(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i) idx[size_t(i)] = i;
  for (;;) {
    if (!fn(idx)) return;
    int i = k - 1;
    while (i >= 0 && idx[size_t(i)] >= n - k + i) --i;
    if (i < 0) return;
    ++idx[size_t(i)];
    for (int j = i + 1; j < k; ++j) idx[size_t(j)] = idx[size_t(j - 1)] + 1;
  }
}

template <class T>
std::vector<T> pickRows(const std::vector<T>& items, const std::vector<int>& idx) {
  std::vector<T> out;
  out.reserve(idx.size());
  for (int i : idx) out.push_back(items[size_t(i)]);
  return out;
}

bool isOneOf(const QString& t, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* x) { return t == QLatin1String(x); });
}

QSet<QString> keySet(const Json& c, const char* key) {
  QSet<QString> out;
  for (const Json& k : c.at(key)) out.insert(json::toQString(k.get<std::string>()));
  return out;
}
int keyCount(const Json& c) { return int(c.at("portalKeys").size() + c.at("bookKeys").size()); }

// Larger groups win over their own sub-groups.
std::vector<Json> pruneSubsets(std::vector<Json> found, bool dropEqualSets) {
  std::stable_sort(found.begin(), found.end(), [](const Json& a, const Json& b) {
    if (keyCount(a) != keyCount(b)) return keyCount(a) > keyCount(b);
    if (a.at("score").get<qint64>() != b.at("score").get<qint64>()) return a.at("score").get<qint64>() > b.at("score").get<qint64>();
    return s(a, "candidateId") < s(b, "candidateId");
  });
  std::vector<Json> kept;
  std::vector<std::pair<QSet<QString>, QSet<QString>>> keptSets;
  for (Json& c : found) {
    const QSet<QString> p = keySet(c, "portalKeys"), b = keySet(c, "bookKeys");
    bool drop = false;
    for (const auto& [kp, kb] : keptSets) {
      if (dropEqualSets && kp == p && kb == b) drop = true;
      if (kp.contains(p) && kb.contains(b) && (kp.size() > p.size() || kb.size() > b.size())) drop = true;
      if (drop) break;
    }
    if (drop) continue;
    keptSets.emplace_back(p, b);
    kept.push_back(std::move(c));
  }
  return kept;
}

struct Reading {
  QString sentence;
  std::optional<double> sim;
};

// value: the voucher's total; filed and sum: the bill's filed total and its taxable + GST.
Reading amountReading(double value, double filed, double sum) {
  const bool useSum = sum > 0 && std::fabs(value - sum) < std::fabs(value - filed);
  const double target = useSum ? sum : filed;
  const QString basis = useSum ? QStringLiteral("taxable + GST") : QStringLiteral("filed total");
  const double diff = std::fabs(value - target);
  const double base = std::fabs(target) <= 1 ? 1 : std::fabs(target);
  const QString d = crFixed2(diff);
  if (diff <= 0.01) return {QStringLiteral("Tally total exactly agrees with portal ") + basis, 1.0};
  if (diff <= crValueTol(target)) return {QStringLiteral("Tally total agrees within Rs ") + d, 0.98};
  if (diff <= std::max(0.001 * base, 5.0)) return {QStringLiteral("Tally total is close; difference Rs ") + d, 0.85};
  if (diff <= std::max(0.01 * base, 25.0)) return {QStringLiteral("Tally total differs by Rs ") + d, 0.55};
  if (diff > std::max(0.03 * base, 500.0)) return {QStringLiteral("Tally total conflicts by Rs ") + d, 0.0};
  return {QStringLiteral("Tally total differs by Rs ") + d, 0.25};
}

// tax: the bill's; gst: the voucher's.
Reading gstReading(double tax, double gst) {
  if (gst <= 0) return {QStringLiteral("input GST is unavailable/zero in this Tally voucher"), std::nullopt};
  const double diff = std::fabs(gst - tax);
  const double base = std::fabs(tax) <= 1 ? 1 : std::fabs(tax);
  const QString d = crFixed2(diff);
  if (diff <= 0.05) return {QStringLiteral("total GST agrees"), 1.0};
  if (diff <= std::max(0.001 * base, 1.0)) return {QStringLiteral("total GST agrees within Rs ") + d + QStringLiteral(" rounding"), 0.95};
  if (diff <= std::max(0.005 * base, 2.0)) return {QStringLiteral("total GST is close; difference Rs ") + d, 0.75};
  if (diff > std::max(0.02 * base, 10.0)) return {QStringLiteral("total GST conflicts by Rs ") + d, 0.0};
  return {QStringLiteral("total GST differs by Rs ") + d, 0.3};
}

// gap: crDateGap of the two dates; sameMonth: crSameMonth of them.
Reading dateReading(qint64 gap, bool sameMonth) {
  const QString N = QString::number(gap);
  if (gap == 9999) return {QStringLiteral("date unavailable"), std::nullopt};
  if (gap == 0) return {QStringLiteral("same date"), 1.0};
  if (gap <= 3) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.9};
  if (gap <= 7) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.75};
  if (gap <= 15) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.6};
  if (gap <= 31 && sameMonth) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart in the same month"), 0.45};
  if (gap <= 45) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.25};
  if (gap > 120) return {QStringLiteral("dates conflict by ") + N + QStringLiteral(" days"), 0.0};
  return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.1};
}

// account: whether the party is an account ledger (gstIsAccountLedger).
QString nameReason(std::optional<double> sim, const QString& party, bool account) {
  if (!sim) {
    if (!account && !party.trimmed().isEmpty()) return QStringLiteral("party name unavailable");
    return QStringLiteral("party is blank/bank/cash; treated as unknown, not wrong");
  }
  if (*sim == 1.0) return QStringLiteral("party name agrees after formatting is removed");
  if (*sim == 0.9) return QStringLiteral("party-name words strongly agree");
  if (*sim == 0.65) return QStringLiteral("party-name words partly agree");
  if (*sim == 0.35) return QStringLiteral("party name has one useful shared word");
  if (*sim == 0.55) return QStringLiteral("party spelling is similar");
  return QStringLiteral("party name conflicts");
}

QString referenceSentence(double best) {
  if (best == 1.0) return QStringLiteral("invoice/reference agrees after formatting is removed");
  if (best == 0.9) return QStringLiteral("invoice/reference agrees except for a prefix or suffix");
  if (best == 0.85) return QStringLiteral("invoice/reference appears in Tally narration");
  if (best == 0.72) return QStringLiteral("the actual invoice-number segment agrees");
  if (best == 0.7) return QStringLiteral("the main invoice/reference fragment agrees");
  if (best == 0.5) return QStringLiteral("one O/0, I/1 or similar visual character differs");
  if (best == 0.45) return QStringLiteral("two adjacent invoice characters are reversed");
  if (best == 0.4) return QStringLiteral("invoice/reference is very similar");
  if (best == 0.25) return QStringLiteral("one typed character differs");
  return QStringLiteral("invoice/reference conflicts");
}

}  // namespace

QStringList crBookReferenceValues(const Json& b) {
  QStringList out;
  auto add = [&](const QString& t) {
    const QString v = t.trimmed();
    if (!v.isEmpty() && !out.contains(v)) out << v;
  };
  add(s(b, "ref").isEmpty() ? s(b, "booksInvoiceNo") : s(b, "ref"));
  for (const char* k : {"bill_references", "billReferences", "billRefs"}) {
    auto it = b.find(k);
    if (it == b.end() || it->is_null()) continue;
    if (it->is_array()) {
      for (const Json& e : *it) {
        Json w = Json::object();
        w["v"] = e;
        add(s(w, "v"));
      }
    } else {
      Json w = Json::object();
      w["v"] = *it;
      for (const QString& piece : s(w, "v").split(u'|')) add(piece);
    }
    break;
  }
  return out;
}

namespace {
// What a caller that compares one party with many bills has read of it already: the bill's supplier's similarity
// to it (crNameSimilarity) and whether it is an account ledger.
struct KnownParty {
  std::optional<double> name;
  bool account = false;
};
// What the pair evidence reads of a bill and a voucher, from their rows or from what a caller read of them once.
struct EvidenceReads {
  std::optional<double> ref;  // the best reference reading
  double value, filed, sum;   // amountReading's
  double tax, gst;            // gstReading's
  qint64 gap;                 // dateReading's
  bool sameMonth;
  QString party;  // the voucher's
  std::optional<double> name;
  bool account;
  QString pg, bg;  // the bill's and the voucher's GSTIN, and their PANs
  QString pgPan, bgPan;
  double weight;  // the voucher type's
};
double typeWeight(const QString& type) {
  return isOneOf(type, {"Purchase", "Exps Pur", "GST Purchase A/c"}) ? 1.0 : isOneOf(type, {"Journal", "Payment"}) ? 0.5 : 0.2;
}
std::optional<GstPairEvidence> evidenceOf(const EvidenceReads& in) {
  const std::optional<double> ref = in.ref;
  const QString refSentence = ref ? referenceSentence(*ref) : QStringLiteral("invoice/reference number unavailable");
  // Readings.
  const Reading amount = amountReading(in.value, in.filed, in.sum), gst = gstReading(in.tax, in.gst), date = dateReading(in.gap, in.sameMonth);
  const QString& party = in.party;
  const auto name = in.name;
  const bool account = in.account;
  const QString nameSentence = nameReason(name, party, account);
  // Identity.
  const QString &pg = in.pg, &bg = in.bg;
  const bool sameGstin = !pg.isEmpty() && pg == bg;
  const bool samePan = !in.pgPan.isEmpty() && in.pgPan == in.bgPan;
  const bool otherIdentity = !pg.isEmpty() && !bg.isEmpty() && !samePan;
  const QString identitySentence = sameGstin ? QStringLiteral("same GSTIN")
                                   : samePan ? QStringLiteral("same PAN, different GSTIN/branch")
                                   : !bg.isEmpty() ? QStringLiteral("different GSTIN/PAN")
                                                   : QStringLiteral("books GSTIN unavailable");
  const double weight = in.weight;
  double raw = 76 * ref.value_or(0) + 24 * amount.sim.value_or(0) + 36 * date.sim.value_or(0) + 26 * gst.sim.value_or(0) + 8 * name.value_or(0);
  raw += 3 * weight;
  if (sameGstin)
    raw += 3;
  else if (samePan)
    raw += 2;
  const int score = int(std::min<qint64>(crRound(raw), 100));
  const bool strongRef = ref && *ref >= 0.7, someRef = ref && *ref >= 0.4, exactRef = ref && *ref == 1.0;
  const bool strongAmount = amount.sim && *amount.sim >= 0.95, strongGst = gst.sim && *gst.sim >= 0.75;
  const bool anyDate = date.sim && *date.sim > 0, nearDate = date.sim && *date.sim >= 0.45, closeDate = date.sim && *date.sim >= 0.9;
  const bool identity = samePan || (name && *name >= 0.5);
  GstPairEvidence ev;
  if (someRef) ev.groups << QStringLiteral("invoice/reference");
  if ((amount.sim && *amount.sim >= 0.55) || strongGst) ev.groups << QStringLiteral("money/GST");
  if (nearDate) ev.groups << QStringLiteral("date");
  if (identity) ev.groups << QStringLiteral("supplier identity");
  bool pass = false;
  if (otherIdentity)
    pass = name && *name >= 0.5 && exactRef && strongAmount && strongGst && nearDate;
  else if (samePan)
    pass = strongRef || (strongAmount && strongGst && anyDate) || (strongGst && closeDate) || (someRef && nearDate);
  else if (account)
    pass = (strongRef && (strongAmount || nearDate)) || (strongAmount && strongGst && closeDate);
  else
    pass = (name && *name >= 0.3 && exactRef && strongAmount && strongGst && closeDate) ||
           (identity && (strongRef || (strongAmount && strongGst && anyDate) || (strongAmount && closeDate) || (strongGst && closeDate)));
  if (!pass) return std::nullopt;
  if (otherIdentity) ev.contradictions << QStringLiteral("different GSTIN/PAN");
  if (ref && *ref == 0) ev.contradictions << QStringLiteral("invoice/reference conflicts");
  if (amount.sim && *amount.sim == 0) ev.contradictions << QStringLiteral("invoice total conflicts");
  if (gst.sim && *gst.sim == 0) ev.contradictions << QStringLiteral("GST conflicts");
  if (name && *name == 0) ev.contradictions << QStringLiteral("party name conflicts");
  if (date.sim && *date.sim == 0) ev.contradictions << QStringLiteral("date is outside the review window");
  ev.hardConflict = otherIdentity || (amount.sim && *amount.sim == 0) || (gst.sim && *gst.sim == 0);
  ev.reason = QStringList{identitySentence, nameSentence, refSentence, amount.sentence, gst.sentence, date.sentence}.join(QStringLiteral("; ")) + u'.';
  ev.score = score;
  return ev;
}
std::optional<GstPairEvidence> pairEvidence(const Json& p, const Json& b, const std::optional<KnownParty>& known) {
  EvidenceReads in;
  const QString portalNo = s(p, "portalInvoiceNo");
  for (const QString& v : crBookReferenceValues(b)) {
    const auto r = crDocSimilarity(portalNo, v);
    if (r && (!in.ref || *r > *in.ref)) in.ref = r;
  }
  const QString normNo = normalizeDocNo(portalNo);
  if (normNo.size() > 4 && normalizeDocNo(s(b, "narration")).contains(normNo) && !(in.ref && *in.ref >= 0.85)) in.ref = 0.85;
  in.value = crBookValue(b);
  in.filed = crMoneyAt(p, "portalValue");
  in.sum = crMoney(crMoneyAt(p, "portalTaxable") + crMoneyAt(p, "portalTax"));
  in.tax = crMoneyAt(p, "portalTax");
  in.gst = crBookGst(b);
  const QString pd = s(p, "portalDate"), bd = crBookDate(b);
  in.gap = crDateGap(pd, bd);
  in.sameMonth = crSameMonth(pd, bd);
  in.party = crBookParty(b);
  in.name = known ? known->name : crNameSimilarity(s(p, "supplier"), in.party);
  in.account = known ? known->account : gstIsAccountLedger(in.party);
  in.pg = s(p, "gstin").trimmed().toUpper();
  in.bg = crBookGstin(b);
  in.pgPan = crPan(in.pg);
  in.bgPan = crPan(in.bg);
  in.weight = typeWeight(crBookType(b));
  return evidenceOf(in);
}
}  // namespace

std::optional<GstPairEvidence> crPairEvidence(const Json& p, const Json& b) { return pairEvidence(p, b, std::nullopt); }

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

// A set of hashed keys that answers "maybe" or "surely not", so an index is not searched for a key no text has;
// about sixteen bits a key, so few absent keys answer "maybe".
class KeyFilter {
 public:
  void build(size_t keys) {
    bits_ = 10;
    while (bits_ < 26 && (size_t(1) << bits_) < 16 * keys) ++bits_;
    words_.assign(size_t(1) << (bits_ - 6), 0);
  }
  void add(size_t key) {
    const size_t k = spot(key);
    words_[k >> 6] |= 1ull << (k & 63);
  }
  bool mayHave(size_t key) const {
    const size_t k = spot(key);
    return (words_[k >> 6] >> (k & 63)) & 1;
  }

 private:
  size_t spot(size_t key) const { return size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits_)); }
  int bits_ = 10;
  std::vector<quint64> words_;
};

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
  QHash<QString, qint64> nameIds;
  QHash<QString, int> panIds, monthIds;
  // A number per distinct text, the next one for a new text.
  auto idOf = [](auto& ids, const QString& text, auto first) {
    auto it = ids.constFind(text);
    if (it == ids.constEnd()) it = ids.insert(text, decltype(first)(ids.size()) + first);
    return *it;
  };
  auto panIdOf = [&](const QString& pan) { return pan.isEmpty() ? 0 : idOf(panIds, pan, 1); };
  auto monthIdOf = [&](const QString& month) { return idOf(monthIds, month, 0); };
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
    v.nameId = idOf(nameIds, v.name, qint64(0));
    for (const QString& r : crBookReferenceValues(b)) {
      v.docs.push_back(CrDocNo::read(r));
      v.shapes.push_back(CrDocShape::of(v.docs.back().normalized));
    }
    v.narration = normalizeDocNo(s(b, "narration"));
    const QString type = crBookType(b);
    v.weight = typeWeight(type);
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
    std::vector<std::pair<size_t, int>> entries;
    KeyFilter filter;
    void seal() {
      std::sort(entries.begin(), entries.end());
      entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
      filter.build(entries.size());
      for (const auto& e : entries) filter.add(e.first);
    }
  };
  TextIndex refWhole, refCore, refFirst5, textGrams;
  // The first five characters of the references, any length: a bill's five at a place that starts no reference
  // is passed over without asking refFirst5 for each length.
  std::vector<size_t> refStartKeys;
  KeyFilter refStarts;
  auto refKey = [](int pan, QStringView text) { return qHash(text, size_t(pan) * 0x9E3779B97F4A7C15ull); };
  auto withLength = [](size_t key, qsizetype length) { return key ^ (size_t(length) * 0xC2B2AE3D27D4EB4Full); };
  auto fileKey = [&](TextIndex& index, size_t key, int j) {
    index.entries.emplace_back(key, j);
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
        p.nameId = idOf(nameIds, p.name, qint64(0));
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
    // The pair evidence from the sides read once, each read as pairEvidence reads it from the rows.
    auto evidence = [&](int j) {
      const PairSide& v = side[size_t(j)];
      EvidenceReads in;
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
      return evidenceOf(in);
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
      // The vouchers of a key whose references or narration could read 0.7 against the bill's number.
      auto addTexts = [&](int pan) {
        using Span = std::pair<const std::pair<size_t, int>*, const std::pair<size_t, int>*>;
        auto listOf = [&](const TextIndex& index, size_t key) -> Span {
          if (!index.filter.mayHave(key)) return {nullptr, nullptr};
          const auto& e = index.entries;
          const auto from = std::lower_bound(e.begin(), e.end(), std::make_pair(key, INT_MIN));
          auto to = from;
          while (to != e.end() && to->first == key) ++to;
          return {e.data() + (from - e.begin()), e.data() + (to - e.begin())};
        };
        auto addList = [&](Span list) {
          for (auto it = list.first; it != list.second; ++it) textStamp[size_t(it->second)] = billNo, add(it->second);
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
              if (holds) textStamp[size_t(it->second)] = billNo, add(it->second);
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

namespace {
// Marking a crowded group's vouchers from its band's combinations costs a small part of reading a voucher
// against the group: a voucher read whole (those above a band are large, with many bills in reach) costs about
// 192 steps of the band's walk, most of which pass over a triple by its sums or find no voucher by one bit.
constexpr qint64 kBandStepsPerReading = 192;

// The least of each place's value, so the places of a range whose value is at or under a bound are found
// without reading the others.
class GstLeastTree {
 public:
  void build(const std::vector<double>& values) {
    n_ = values.size();
    size_ = 1;
    while (size_ < n_) size_ *= 2;
    tree_.assign(2 * size_, std::numeric_limits<double>::infinity());
    std::copy(values.begin(), values.end(), tree_.begin() + std::ptrdiff_t(size_));
    for (size_t k = size_ - 1; k >= 1; --k) tree_[k] = std::min(tree_[2 * k], tree_[2 * k + 1]);
  }
  // The places in [from, to) whose value is at or under `bound`, in ascending order, appended to `out`.
  void collect(size_t from, size_t to, double bound, std::vector<size_t>& out) {
    if (from >= to) return;
    stack_.clear();
    stack_.push_back({1, 0, size_});
    while (!stack_.empty()) {
      const Node nd = stack_.back();
      stack_.pop_back();
      if (nd.hi <= from || nd.lo >= to || !(tree_[nd.k] <= bound)) continue;
      if (nd.hi - nd.lo == 1) {
        out.push_back(nd.lo);
        continue;
      }
      const size_t mid = (nd.lo + nd.hi) / 2;
      stack_.push_back({2 * nd.k + 1, mid, nd.hi});  // the right half after the left
      stack_.push_back({2 * nd.k, nd.lo, mid});
    }
  }

 private:
  struct Node {
    size_t k, lo, hi;
  };
  size_t n_ = 0, size_ = 1;
  std::vector<double> tree_;
  std::vector<Node> stack_;
};
}  // namespace

namespace {
// Sets the bits from `from` to the run's width on in 4,096 bits folded into 64 words, the run (its low bits
// `run`, at most 64 wide) as one or two masks: setting them one at a time chained each on the last's store.
inline void setRun(std::array<std::uint64_t, 64>& words, std::uint64_t from, std::uint64_t run) {
  const unsigned at = unsigned(from & 63);
  words[(from >> 6) & 63] |= run << at;
  words[((from >> 6) + 1) & 63] |= at ? run >> (64 - at) : 0;
}
// floor, for amounts under 2^53 either way, without a call.
inline std::int64_t wholeBelow(double v) {
  const auto r = std::int64_t(v);
  return r - std::int64_t(double(r) > v);
}
// max(value, 0) with a value that is not a number read as 0, without a branch.
inline double atLeastZero(double value) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(value), _mm_setzero_pd()));
#else
  return value > 0 ? value : 0.0;
#endif
}

// (tax, place) pairs, the places 0, 1, ... in order, put in order as std::sort would (the places make every pair
// distinct): a reading's few bills each counted against all the others without a branch, where a comparison
// sort's branches go either way. Taxes that are not finite numbers, or more bills, go to std::sort.
inline void sortFewByTax(std::vector<std::pair<double, int>>& byTax) {
  constexpr size_t kMost = 36;
  const size_t n = byTax.size();
  bool finite = n <= kMost;
  for (size_t i = 0; i < n && finite; ++i) finite = std::isfinite(byTax[i].first);
#if defined(__SSE2__)
  if (finite) {
    alignas(16) std::array<double, kMost + 2> tv;
    for (size_t i = 0; i < n; ++i) tv[i] = byTax[i].first;
    tv[n] = tv[n + 1] = std::numeric_limits<double>::infinity();  // below no tax
    std::array<size_t, kMost> rank;
    for (size_t i = 0; i < n; ++i) {
      // Before it, the pairs of a tax no larger; after it, those of a smaller one.
      const __m128d ti = _mm_set1_pd(tv[i]);
      __m128i counted = _mm_setzero_si128();
      size_t j = 0, r = 0;
      for (; j + 2 <= i; j += 2) counted = _mm_sub_epi64(counted, _mm_castpd_si128(_mm_cmple_pd(_mm_load_pd(tv.data() + j), ti)));
      if (j < i) r += tv[j++] <= tv[i];
      if (j & 1) r += tv[j++] < tv[i];
      for (; j < n; j += 2) counted = _mm_sub_epi64(counted, _mm_castpd_si128(_mm_cmplt_pd(_mm_load_pd(tv.data() + j), ti)));
      r += size_t(_mm_cvtsi128_si64(counted) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(counted, counted)));
      rank[i] = r;
    }
    for (size_t i = 0; i < n; ++i) byTax[rank[i]] = {tv[i], int(i)};
    return;
  }
#endif
  std::sort(byTax.begin(), byTax.end());
}

// The whole rupees a few amounts fall in, each widened by two rupees either side and folded into 4,096 bits:
// whether an amount lies within `reach` (under two rupees) of a value is answered "surely not" or "maybe" with
// one bit, and "maybe" is left to the exact search. Amounts from 0 to 10^15 only.
class RupeeBits {
 public:
  static constexpr double kTop = 1e15, kReach = 2.0;
  void clear() { words_.fill(0); }
  void add(double amount) {
    const auto r = std::uint64_t(amount) + 4096;  // from two rupees below, without wrapping under 0
    setRun(words_, r - 2, 0x1F);
  }
  bool mayBeNear(double value) const {
    if (!(value > -kReach)) return false;
    const std::uint64_t k = std::uint64_t(std::max(value, 0.0));
    // A value under 0 can only be near an amount under two rupees, whose widening reaches rupee 0.
    return (words_[(k >> 6) & 63] >> (k & 63)) & 1;
  }
  // mayBeNear as 0 or 1, without a branch, for values under kTop.
  size_t nearBit(double value) const {
    const size_t inReach = value > -kReach;
    const auto k = std::uint64_t(std::int64_t(atLeastZero(value)));
    return size_t((words_[(k >> 6) & 63] >> (k & 63)) & 1) & inReach;
  }

 private:
  std::array<std::uint64_t, 64> words_{};
};

// The whole rupees of a few amounts between -10^12 and 10^12, each widened by three rupees either side and
// folded into 4,096 bits: whether some amount lies within three rupees of a value is answered "surely not" or
// "maybe" with one bit and no branch; a value outside that range always answers "maybe".
class SumBits {
 public:
  static constexpr double kTop = 1e12;
  void clear() { words_.fill(0); }
  void add(double amount) { setRun(words_, std::uint64_t(wholeBelow(amount) - 3), 0x7F); }
  size_t nearBit(double value) const {
    const size_t inRange = size_t(value > -kTop) & size_t(value < kTop);
    const auto k = std::uint64_t(wholeBelow(inRange ? value : 0.0));
    return size_t((words_[k >> 6 & 63] >> (k & 63)) & 1) | (inRange ^ 1);
  }

 private:
  std::array<std::uint64_t, 64> words_{};
};

// The vouchers of a crowded group up to some value, and the group's bills any of them could read: a voucher
// reads only bills within its GST and value reach (tax at most its GST + tolerance, total at most its value +
// tolerance), so these bills hold every pair and triple that could pass one of them.
struct CrowdedBand {
  size_t cut;             // the band's vouchers are those before this place in value order
  double taxTop, totTop;  // the largest GST and value reach of its vouchers
  std::vector<std::pair<qint64, size_t>> bills;  // (day, bill) by day, as the group's byDay
  bool totsNotNegative;   // a third bill can then only raise a pair's total
  size_t above;           // the readable vouchers outside the band
};

// Whether a sum lies beyond what a voucher of the band could be marked from: a combination marks a voucher
// within 1.02 (GST) or 2.02 (value) and a billionth of the sum; the margin here is wider, so a sum passed over
// could never have marked one, and a third bill's positive tax only moves it further.
inline bool beyondBand(double sum, double top, double reach) { return sum - reach - 2e-9 * std::fabs(sum) > top + 0.01; }

// Walks the band's pairs and triples of bills within 45 days of each other, passing over a pair (and its
// triples) whose sums no voucher of the band could reach; `mark` gets each one's GST, total and first and last
// day. Returns the steps taken, stopping past `stopAt`; with no `mark`, it only counts them.
template <class Mark>
qint64 walkBandCombos(const CrowdedBand& band, const std::vector<double>& tax, const std::vector<double>& tot, qint64 stopAt,
                      Mark&& mark) {
  constexpr bool marking = !std::is_same_v<std::decay_t<Mark>, std::nullptr_t>;
  const auto& f = band.bills;
  qint64 steps = 0;
  for (size_t a = 0, end = 0; a < f.size(); ++a) {
    end = std::max(end, a + 1);
    while (end < f.size() && f[end].first - f[a].first <= 45) ++end;
    const size_t x = f[a].second;
    for (size_t b = a + 1; b < end; ++b) {
      ++steps;
      const size_t y = f[b].second;
      const double t2 = tax[x] + tax[y], v2 = tot[x] + tot[y];
      if (beyondBand(t2, band.taxTop, 1.02)) continue;
      const bool totBeyond = beyondBand(v2, band.totTop, 2.02);
      if (totBeyond && band.totsNotNegative) continue;
      steps += qint64(end - b - 1);
      if constexpr (marking) {
        if (!totBeyond) mark(t2, v2, f[a].first, f[b].first);
        for (size_t c = b + 1; c < end; ++c) {
          const double t3 = t2 + tax[f[c].second], v3 = v2 + tot[f[c].second];
          if (!beyondBand(t3, band.taxTop, 1.02) && !beyondBand(v3, band.totTop, 2.02)) mark(t3, v3, f[a].first, f[c].first);
        }
      }
      if (steps > stopAt) return steps;
    }
  }
  return steps;
}

// Which cells of (whole rupee of GST, four rupees of value) hold a point within a combination's reach of some
// voucher: most combinations reach none, and a bit answers that where a walk over the vouchers of their GST
// would read each. "Maybe" is left to the walk. A voucher whose value is not a number is never reached; one
// with amounts beyond 10^12 makes every answer "maybe".
class VoucherReachBits {
 public:
  VoucherReachBits() { cells_.build(kFilterKeys); }
  void add(double gst, double value) {
    if (std::isnan(value)) return;
    if (!(std::fabs(gst) < kTop && std::fabs(value) < kTop)) {
      everything_ = true;
      return;
    }
    // Wider than any combination's reach of it (1.02 of GST, 2.02 of value, and a billionth of the sum).
    const double g = 1.05 + 1e-8 * std::fabs(gst), v = 2.05 + 1e-8 * std::fabs(value);
    for (auto r = qint64(std::floor(gst - g)); r <= qint64(std::floor(gst + g)); ++r)
      for (auto c = qint64(std::floor((value - v) / 4)); c <= qint64(std::floor((value + v) / 4)); ++c) cells_.add(cellKey(r, c));
  }
  bool mayReach(double gst, double value) const {
    if (everything_ || !(std::fabs(gst) < kTop && std::fabs(value) < kTop)) return true;
    return cells_.mayHave(cellKey(wholeBelow(gst), wholeBelow(value / 4)));
  }

 private:
  static constexpr double kTop = 1e12;
  // Sized as for this many keys: 2^22 bits, 512 KB, which the marking's reads keep in cache.
  static constexpr size_t kFilterKeys = size_t(1) << 18;
  static size_t cellKey(qint64 rupee, qint64 cell) {
    return size_t(std::uint64_t(rupee) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cell) * 0xC2B2AE3D27D4EB4Full);
  }
  KeyFilter cells_;
  bool everything_ = false;
};

struct CrowdedPlan {
  std::optional<CrowdedBand> band;  // none: every readable voucher is read
};

// The vouchers by value (one whose value is not a number is above every band), each place with the largest GST
// and value reach of the vouchers up to it. Shared by every group: a group's band may hold vouchers it never
// reads, which only widens its reach.
struct VouchersByValue {
  std::vector<double> value, taxTopTo, totTopTo;
  size_t notNumbers = 0;
};

// Of a few bands (the top 0, 1, 2, 4, ... vouchers by value left out of it), the one whose marking and
// readings cost least, a reading counted as `stepsPerReading` steps of the walk; none when reading every
// voucher costs less. A larger band takes at least the steps of a smaller one, so they are tried from the
// smallest up, until one's steps alone cost more than the best found.
inline CrowdedPlan planCrowdedReading(const VouchersByValue& vouchers, size_t readable, const std::vector<std::pair<qint64, size_t>>& byDay,
                                      const std::vector<double>& tax, const std::vector<double>& tot, qint64 stepsPerReading) {
  CrowdedPlan plan;
  const auto& values = vouchers.value;
  std::vector<size_t> cuts;  // each band's end in value order, the smallest band first
  for (size_t left = 0; left < values.size(); left = left ? 2 * left : 1) {
    // The band ends at the value of the place `left` from the top, with every voucher of that value.
    const double cap = values[values.size() - 1 - left];
    const size_t cut = size_t(std::upper_bound(values.begin(), values.end(), cap) - values.begin());
    if (cuts.empty() || cuts.back() != cut) cuts.push_back(cut);
  }
  double best = double(readable);
  for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
    const size_t cut = *it;
    // The vouchers above are counted with those the group never reads: a cost a little over the true one.
    CrowdedBand band{cut, vouchers.taxTopTo[cut - 1], vouchers.totTopTo[cut - 1], {}, true, values.size() - cut + vouchers.notNumbers};
    if (double(band.above) >= best) continue;
    for (const auto& e : byDay)
      if (tax[e.second] <= band.taxTop && tot[e.second] <= band.totTop) {
        band.bills.push_back(e);
        band.totsNotNegative = band.totsNotNegative && tot[e.second] >= 0;
      }
    const qint64 budget = qint64(best * double(stepsPerReading));
    const qint64 steps = walkBandCombos(band, tax, tot, budget, nullptr);
    if (steps > budget) break;  // this band's steps alone, and so every larger one's, cost more than the best
    const double cost = double(band.above) + double(steps) / double(stepsPerReading);
    if (cost < best) {
      best = cost;
      plan.band = std::move(band);
    }
  }
  return plan;
}

// The members the grouping reads of a bill, each the first of its key as a lookup finds it, found in one pass:
// a lookup per member walked the whole row for each it does not hold, and the rows are read from memory.
struct GroupingMembers {
  const Json *amendedFrom = nullptr, *negligible = nullptr, *prevYearFiledLate = nullptr, *reverseCharge = nullptr,
             *dupFiling = nullptr, *portalTax = nullptr, *gstin = nullptr, *portalValue = nullptr, *portalTaxable = nullptr,
             *portalDate = nullptr;
  explicit GroupingMembers(const Json::object_t& members) {
    for (const auto& [key, value] : members) {
      const Json** slot = nullptr;
      switch (key.size()) {
        case 5:
          if (key == "gstin") slot = &gstin;
          break;
        case 9:
          if (key == "portalTax") slot = &portalTax;
          else if (key == "dupFiling") slot = &dupFiling;
          break;
        case 10:
          if (key == "portalDate") slot = &portalDate;
          else if (key == "negligible") slot = &negligible;
          break;
        case 11:
          if (key == "portalValue") slot = &portalValue;
          else if (key == "amendedFrom") slot = &amendedFrom;
          break;
        case 13:
          if (key == "portalTaxable") slot = &portalTaxable;
          else if (key == "reverseCharge") slot = &reverseCharge;
          break;
        case 17:
          if (key == "prevYearFiledLate") slot = &prevYearFiledLate;
          break;
        default:
          break;
      }
      if (slot && !*slot) *slot = &value;
    }
  }
  static double money(const Json* v) { return v ? crMoney(*v) : 0.0; }  // as crMoneyAt
  static bool isTrue(const Json* v) {
    const bool* b = v ? v->get_ptr<const bool*>() : nullptr;
    return b && *b;
  }
  // As crIsInformation.
  bool information() const {
    if (money(amendedFrom) != 0 || isTrue(negligible) || isTrue(prevYearFiledLate) || isTrue(reverseCharge)) return true;
    return dupFiling && !dupFiling->is_null() && !(dupFiling->is_string() && dupFiling->get_ref<const std::string&>().empty());
  }
  // As crEffectivePortalTotal.
  double effectiveTotal() const {
    const double V = money(portalValue);
    const double T = crMoney(money(portalTaxable) + money(portalTax));
    return T > 0 && !crClose(V, T) ? T : V;
  }
  // A member's text when it is a non-empty ASCII string (which s() reads byte for byte), else null.
  static const std::string* ascii(const Json* v) {
    const auto* str = v ? v->get_ptr<const std::string*>() : nullptr;
    if (!str || str->empty()) return nullptr;
    for (const char c : *str)
      if (static_cast<unsigned char>(c) >= 0x80) return nullptr;
    return str;
  }
  // s(row, "gstin").trimmed().toUpper() in UTF-8; an ASCII text trimmed and upper-cased in place.
  std::string gstinKey(const Json& row) const {
    const std::string* text = ascii(gstin);
    if (!text) return s(row, "gstin").trimmed().toUpper().toStdString();
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };  // QChar::isSpace below 0x80
    size_t from = 0, to = text->size();
    while (from < to && space((*text)[from])) ++from;
    while (to > from && space((*text)[to - 1])) --to;
    std::string key(text->data() + from, to - from);
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
  }
  // day(s(row, "portalDate")); the usual eight digits, with or without dashes, read in place.
  qint64 portalDay(const Json& row) const {
    const std::string* text = ascii(portalDate);
    if (!text) return day(s(row, "portalDate"));
    int digits[8];
    int count = 0;
    for (const char c : *text) {
      if (c == '-') continue;
      if (count == 8 || c < '0' || c > '9') return day(s(row, "portalDate"));
      digits[count++] = c - '0';
    }
    if (count != 8) return 0;
    const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], m = digits[4] * 10 + digits[5],
              d = digits[6] * 10 + digits[7];
    if (!gstIsRealDate(y, m, d)) return 0;
    return gstDaysFromCivil(y, m, d);
  }
};

// Numbers texts in order of first appearance: an open table of numbers beside the texts themselves, so a
// look-up compares a stored hash and, on a match, one text, with no node or allocation a text already seen.
class FirstSeenIds {
 public:
  size_t idOf(std::string&& text) {
    if (2 * (texts_.size() + 1) > slots_.size()) grow();
    const size_t h = std::hash<std::string_view>()(text);
    for (size_t k = h & (slots_.size() - 1);; k = (k + 1) & (slots_.size() - 1)) {
      const std::uint32_t id = slots_[k];
      if (id == 0) {
        slots_[k] = std::uint32_t(texts_.size() + 1);
        hashes_.push_back(h);
        texts_.push_back(std::move(text));
        return texts_.size() - 1;
      }
      if (hashes_[id - 1] == h && texts_[id - 1] == text) return id - 1;
    }
  }

 private:
  void grow() {
    std::vector<std::uint32_t> table(std::max<size_t>(64, 2 * slots_.size()), 0);
    for (size_t id = 0; id < texts_.size(); ++id) {
      size_t k = hashes_[id] & (table.size() - 1);
      while (table[k] != 0) k = (k + 1) & (table.size() - 1);
      table[k] = std::uint32_t(id + 1);
    }
    slots_.swap(table);
  }
  std::vector<std::uint32_t> slots_;  // a text's number + 1; 0 for an empty slot
  std::vector<size_t> hashes_;
  std::vector<std::string> texts_;
};

std::vector<Json> manyPortalsOneBookCases(const std::vector<Json>& portalRows, const GstRowView& bookRows) {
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
  // The identity of one supplier's first bill against one party repeats across vouchers: read it once.
  QHash<QString, int> supplierIds;
  QHash<qint64, GstIdentityPoints> identities;
  std::vector<size_t> window, openDays;
  GstLeastTree leastTax;
  std::vector<int> marked(bookRows.size(), 0);  // the group that last marked each voucher
  int groupNo = 0;
  for (const auto& group : groups) {
    if (group.size() < 2) continue;
    const QString supplierKey = s(*group[0], "gstin") + QChar(0x1f) + s(*group[0], "supplier");
    const qint64 supplierId = supplierIds.insert(supplierKey, supplierIds.value(supplierKey, int(supplierIds.size()))).value();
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
      const CrowdedPlan plan = planCrowdedReading(byValue, booksByGst.size() - firstReadable, byDay, tax, tot, kBandStepsPerReading);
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
      const qint64 idKey = (supplierId << 32) | qint64(facts[bi].party);
      auto known = identities.constFind(idKey);
      if (known == identities.constEnd()) known = identities.insert(idKey, crIdentityPoints(*group[0], book));
      const GstIdentityPoints id = *known;
      if (!id.plausible) continue;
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

namespace {
// A bill's or voucher's GSTIN and amounts, read once for the many selections it enters.
struct CrossRow {
  const Json* row;
  QString gstin;
  double tax, total;  // a voucher's GST and value
};
std::vector<Json> crossRows(const std::vector<const CrossRow*>& from, const std::vector<int>& idx) {
  std::vector<Json> out;
  out.reserve(idx.size());
  for (int i : idx) out.push_back(*from[size_t(i)]->row);
  return out;
}
}  // namespace

namespace {
// Asks for the rows ahead of position `i` of a loop over them, as gstPrefetchObjectsAhead does for a list: a
// large year's rows lie far apart.
void prefetchRowsAhead(const GstRowView& rows, size_t i) {
  constexpr size_t kListAhead = 16, kMembersAhead = 8;
  if (i + kListAhead < rows.size()) gstPrefetchObject(rows[i + kListAhead], false);
  if (i + kMembersAhead < rows.size()) gstPrefetchObject(rows[i + kMembersAhead], true);
}

std::vector<Json> crossSupplierCases(const std::vector<Json>& portalRows, const GstRowView& bookRows) {
  // Vouchers first: a day's bills are read only where it has from one to 18 vouchers.
  std::deque<CrossRow> rows;  // stable addresses
  QHash<QString, std::vector<const CrossRow*>> vouchers;
  for (size_t j = 0; j < bookRows.size(); ++j) {
    prefetchRowsAhead(bookRows, j);
    const Json& b = bookRows[j];
    const QString type = crBookType(b).trimmed().toLower();
    const double gst = crBookGst(b);
    if (gst > 0 && !crBookDate(b).isEmpty() && isOneOf(type, {"journal", "payment", "contra"}) && gstIsAccountLedger(crBookParty(b)))
      vouchers[crBookDate(b)].push_back(&rows.emplace_back(CrossRow{&b, {}, gst, crBookValue(b)}));
  }
  // The bills themselves, never copies: a day with more than 12 bills is passed over, however many it has.
  std::vector<QString> dateOrder;
  QHash<QString, std::vector<const CrossRow*>> byDate;
  for (size_t i = 0; i < portalRows.size(); ++i) {
    gstPrefetchObjectsAhead(portalRows, i);
    const Json& r = portalRows[i];
    const QString date = s(r, "portalDate");
    if (date.isEmpty()) continue;
    const auto v = vouchers.constFind(date);
    if (v == vouchers.constEnd() || v->size() > 18) continue;
    if (crIsInformation(r)) continue;
    const double tax = crMoneyAt(r, "portalTax");
    if (tax <= 0) continue;
    auto it = byDate.find(date);
    if (it == byDate.end()) {
      dateOrder.push_back(date);
      it = byDate.insert(date, {});
    }
    if (it->size() <= 12) it->push_back(&rows.emplace_back(CrossRow{&r, s(r, "gstin").trimmed().toUpper(), tax, crEffectivePortalTotal(r)}));
  }
  std::vector<Json> found;
  std::vector<const CrossRow*> B;
  for (const QString& date : dateOrder) {
    const auto& group = byDate[date];
    const auto& V = *vouchers.constFind(date);
    if (group.size() < 2 || group.size() > 12) continue;
    for (int i = 2; i <= std::min<int>(4, int(group.size())); ++i)
      forEachSelection(int(group.size()), i, [&](const std::vector<int>& idx) {
        QSet<QString> gstins;
        double G = 0, pv = 0;
        for (int k : idx) {
          const CrossRow& r = *group[size_t(k)];
          if (!r.gstin.isEmpty()) gstins.insert(r.gstin);
          G += r.tax;
          pv += r.total;
        }
        if (gstins.size() < 2) return true;
        G = crMoney(G);
        pv = crMoney(pv);
        B.clear();
        for (const CrossRow* v : V)
          if (v->tax <= G + crGstTol(G)) B.push_back(v);
        for (int j = 1; j <= std::min<int>(3, int(B.size())); ++j)
          forEachSelection(int(B.size()), j, [&](const std::vector<int>& w) {
            double bg = 0, bv = 0;
            for (int k : w) bg += B[size_t(k)]->tax, bv += B[size_t(k)]->total;
            if (std::fabs(crMoney(bg) - G) > crGstTol(G)) return true;
            const double d = crMoney(crMoney(bv) - pv);
            const double window = std::clamp(std::fabs(pv) * 0.03, 25.0, 500.0);
            if (std::fabs(d) > window) return true;
            const qint64 closeness = crRound((1 - std::fabs(d) / window) * 20);
            const qint64 score = std::max<qint64>(closeness, 5) + 40 - 3 * (i + j - 2);
            found.push_back(crCase(crossRows(B, w), QStringLiteral("Needs careful check"), QStringLiteral("Different suppliers combined in Tally"),
                                   crossRows(group, idx), QStringLiteral("Confirm Merge after checking every voucher"), score));
            return true;
          });
        return true;
      });
  }
  return pruneSubsets(std::move(found), false);
}
}  // namespace

namespace {
// A bill's or voucher's amounts read once for the many selections it enters; its key only when a selection
// gets as far as needing it.
struct PostingRow {
  const Json* row;
  double tax, total;  // a voucher's GST and value
  std::optional<QString> key;
};
const QString& postingPortalKey(PostingRow& r) {
  if (!r.key) r.key = crPortalKey(*r.row);
  return *r.key;
}
const QString& postingBookKey(PostingRow& r) {
  if (!r.key) r.key = crBookKey(*r.row);
  return *r.key;
}
std::vector<Json> postingRows(const std::vector<PostingRow*>& rows) {
  std::vector<Json> out;
  out.reserve(rows.size());
  for (const PostingRow* r : rows) out.push_back(*r->row);
  return out;
}
}  // namespace

namespace {
std::vector<Json> gstOnlyPostingCases(const std::vector<Json>& portalRows, const GstCaseList& earlierCases,
                                      const GstRowView& bookRows) {
  // Vouchers first: a bill group is read only where its day or month has from one to 18 of them, so bills on
  // other dates are passed over before anything else of theirs is read.
  std::deque<PostingRow> books, bills;  // stable addresses
  QHash<QString, std::vector<PostingRow*>> bookDays, bookMonths;
  for (size_t j = 0; j < bookRows.size(); ++j) {
    prefetchRowsAhead(bookRows, j);
    const Json& b = bookRows[j];
    const QString type = crBookType(b).trimmed().toLower(), date = crBookDate(b);
    const double gst = crBookGst(b);
    if (!(gst > 0) || date.isEmpty() || !isOneOf(type, {"journal", "payment", "contra"})) continue;
    PostingRow& f = books.emplace_back(PostingRow{&b, gst, crBookValue(b), std::nullopt});
    bookDays[date].push_back(&f);
    bookMonths[date.size() >= 7 ? date.left(7) : date].push_back(&f);
  }
  const auto readable = [](const QHash<QString, std::vector<PostingRow*>>& by, const QString& key) -> const std::vector<PostingRow*>* {
    const auto it = by.constFind(key);
    return it == by.constEnd() || it->size() > 18 ? nullptr : &*it;
  };
  struct DateReads {
    const std::vector<PostingRow*>* day;
    const std::vector<PostingRow*>* month;
  };
  QHash<QString, DateReads> dateReads;  // by the bill's date as written
  auto ordered = [](auto& keys, auto& map, const QString& key, PostingRow* row) {
    auto it = map.find(key);
    if (it == map.end()) {
      keys.push_back(key);
      it = map.insert(key, {});
    }
    it->push_back(row);
  };
  std::vector<QString> dayKeys, monthKeys;
  QHash<QString, std::vector<PostingRow*>> dayGroups, monthGroups;
  for (size_t i = 0; i < portalRows.size(); ++i) {
    gstPrefetchObjectsAhead(portalRows, i);
    const Json& r = portalRows[i];
    const QString date = s(r, "portalDate");
    auto reads = dateReads.constFind(date);
    if (reads == dateReads.constEnd()) {
      // A group's vouchers are looked up by its key's text before the first '|'.
      DateReads x{nullptr, nullptr};
      if (!date.isEmpty()) x.day = readable(bookDays, date.section(u'|', 0, 0));
      if (date.size() >= 7) x.month = readable(bookMonths, date.left(7).section(u'|', 0, 0));
      reads = dateReads.insert(date, x);
    }
    if (!reads->day && !reads->month) continue;
    if (crIsInformation(r)) continue;
    const double tax = crMoneyAt(r, "portalTax");
    if (tax <= 0) continue;
    const QString gstin = s(r, "gstin").trimmed().toUpper();
    if (gstin.isEmpty()) continue;
    PostingRow* f = &bills.emplace_back(PostingRow{&r, tax, crEffectivePortalTotal(r), std::nullopt});
    if (reads->day) ordered(dayKeys, dayGroups, date + u'|' + gstin, f);
    if (reads->month) ordered(monthKeys, monthGroups, date.left(7) + u'|' + gstin, f);
  }
  // An earlier case's two key sets as one text (each set sorted, each key length-prefixed), so a group's
  // sets are looked up instead of compared with every earlier case.
  auto setsText = [](const QSet<QString>& portal, const QSet<QString>& book) {
    QString out;
    for (const QSet<QString>* set : {&portal, &book}) {
      QStringList keys(set->begin(), set->end());
      keys.sort();
      for (const QString& k : keys) out += QString::number(k.size()) + u':' + k;
      out += u'|';
    }
    return out;
  };
  // Made when a group first reaches the look-up.
  std::optional<QSet<QString>> earlier;
  std::vector<Json> found;
  auto consider = [&](const std::vector<PostingRow*>& P, const std::vector<PostingRow*>& V, const QString& why, int points) {
    double pgs = 0, bgs = 0, pvs = 0, bvs = 0;
    for (const PostingRow* r : P) pgs += r->tax, pvs += r->total;
    for (const PostingRow* b : V) bgs += b->tax, bvs += b->total;
    const double pg = crMoney(pgs), bg = crMoney(bgs), pv = crMoney(pvs), bv = crMoney(bvs);
    if (!crCloseTol(crGstTol, bg, pg) || crCloseTol(crValueTol, bv, pv)) return;
    QSet<QString> pk, bk;
    for (PostingRow* r : P) pk.insert(postingPortalKey(*r));
    for (PostingRow* b : V) bk.insert(postingBookKey(*b));
    if (!earlier) {
      earlier.emplace();
      earlierCases([&](const Json& c) { earlier->insert(setsText(keySet(c, "portalKeys"), keySet(c, "bookKeys"))); });
    }
    if (earlier->contains(setsText(pk, bk))) return;
    const Json& first = *P[0]->row;
    const QString supplier = s(first, "supplier"), gstin = s(first, "gstin").trimmed().toUpper();
    const auto anyBook = [&](auto&& pred) { return std::any_of(V.begin(), V.end(), [&](const PostingRow* b) { return pred(*b->row); }); };
    int sp = 0;
    QString sr;
    bool supported = true;
    if (!gstin.isEmpty() && anyBook([&](const Json& b) { return crBookGstin(b) == gstin; }))
      sp = 8, sr = QStringLiteral("supplier GSTIN appears in the Tally voucher group");
    else if (anyBook([&](const Json& b) { return !crBookParty(b).isEmpty() && gstNamesAgree(supplier, crBookParty(b)); }))
      sp = 5, sr = QStringLiteral("supplier and Tally party names agree");
    else if (anyBook([&](const Json& b) { return gstIsAccountLedger(crBookParty(b)); }))
      sp = 4, sr = QStringLiteral("Tally party is blank/bank/cash");
    else if (gstIsAccountLedger(supplier))
      sp = 4, sr = QStringLiteral("the portal supplier itself is a bank");
    else if (P.size() == 1)
      sp = 0, sr = QStringLiteral("a different real Tally party gives no identity support"), supported = false;
    else
      sp = 2, sr = QStringLiteral("multiple invoices from the same supplier form one exact GST total");
    if (!supported) return;
    const int extra = std::max(0, int(P.size() + V.size()) - 2);
    const int score = points + 30 + sp - 3 * extra;
    Json c = crCase(postingRows(V), QStringLiteral("Needs careful check"), QStringLiteral("GST booked separately / monthly bank entry"),
                    postingRows(P), QStringLiteral("Confirm GST booking after checking ledger lines"), score);
    QStringList vl, il;
    for (const PostingRow* b : V) vl << crBookType(*b->row) + u' ' + crBookVno(*b->row);
    for (const PostingRow* r : P) {
      const QString no = s(*r->row, "portalInvoiceNo");
      il << (no.isEmpty() ? QStringLiteral("?") : no);
    }
    c["reason"] = json::fromQString(
        QStringLiteral("The portal bill group has GST Rs ") + crFixed2(pg) + QStringLiteral(". ") + vl.join(QStringLiteral(", ")) +
        QStringLiteral(" carries exactly the same GST Rs ") + crFixed2(bg) + QStringLiteral("; ") + why + QStringLiteral(". Portal gross is Rs ") +
        crFixed2(pv) + QStringLiteral(", while the Tally voucher group total is Rs ") + crFixed2(bv) +
        QStringLiteral(", so the invoice total does not agree. ") + sr +
        QStringLiteral(". This proves a GST posting exists, but it does not prove the full vendor bill or the invoice-to-voucher allocation. Open "
                       "the voucher ledger lines/narration and confirm all invoice numbers before accepting: ") +
        il.join(QStringLiteral(", ")) + u'.');
    found.push_back(std::move(c));
  };
  const auto pick = [](const std::vector<PostingRow*>& from, const std::vector<int>& idx, std::vector<PostingRow*>& into) {
    into.clear();
    for (int i : idx) into.push_back(from[size_t(i)]);
  };
  const QString sameDate = QStringLiteral("every row is on the same date");
  const QString wholeMonth = QStringLiteral("this is the complete unresolved supplier-month group");
  std::vector<PostingRow*> P, B, W;
  for (const QString& key : dayKeys) {
    const auto& group = dayGroups[key];
    const std::vector<PostingRow*>* D = readable(bookDays, key.section(u'|', 0, 0));
    if (!D || D->empty() || group.size() > 12) continue;
    for (int k = 1; k <= std::min<int>(4, int(group.size())); ++k)
      forEachSelection(int(group.size()), k, [&](const std::vector<int>& idx) {
        pick(group, idx, P);
        double g = 0;
        for (const PostingRow* r : P) g += r->tax;
        const double G = crMoney(g);
        B.clear();
        for (PostingRow* b : *D)
          if (b->tax <= G + crGstTol(G)) B.push_back(b);
        for (int m = 1; m <= std::min<int>(3, int(B.size())); ++m)
          forEachSelection(int(B.size()), m, [&](const std::vector<int>& w) {
            pick(B, w, W);
            consider(P, W, sameDate, 10);
            return true;
          });
        return true;
      });
  }
  for (const QString& key : monthKeys) {
    const std::vector<PostingRow*>* M = readable(bookMonths, key.section(u'|', 0, 0));
    const auto& group = monthGroups[key];
    if (!M || M->empty() || group.size() > 12) continue;
    double g = 0;
    for (const PostingRow* r : group) g += r->tax;
    const double G = crMoney(g);
    B.clear();
    for (PostingRow* b : *M)
      if (b->tax <= G + crGstTol(G)) B.push_back(b);
    for (int m = 1; m <= std::min<int>(3, int(B.size())); ++m)
      forEachSelection(int(B.size()), m, [&](const std::vector<int>& w) {
        pick(B, w, W);
        consider(group, W, wholeMonth, 6);
        return true;
      });
  }
  return pruneSubsets(std::move(found), true);
}
}  // namespace

namespace {
std::vector<Json> paymentEvidenceCases(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                       const GstRowView& bookRows) {
  struct BookFacts {
    size_t j;
    double gst, value;
    QString date;
    qint64 day;
  };
  std::vector<BookFacts> books;  // only payment, journal and contra vouchers can be payment evidence
  for (size_t j = 0; j < bookRows.size(); ++j) {
    prefetchRowsAhead(bookRows, j);
    if (isOneOf(crBookType(bookRows[j]).toLower(), {"payment", "journal", "contra"})) {
      const QString d = crBookDate(bookRows[j]);
      books.push_back({j, crBookGst(bookRows[j]), crBookValue(bookRows[j]), d, day(d)});
    }
  }
  std::vector<Json> out;
  // Vouchers by value, so a bill reads only those near its total (a NaN value passes the closeness test, so
  // those are always read).
  std::vector<std::pair<double, size_t>> byValue;
  std::vector<size_t> unordered, reads;
  for (size_t k = 0; k < books.size(); ++k)
    if (std::isnan(books[k].value))
      unordered.push_back(k);
    else
      byValue.emplace_back(books[k].value, k);
  std::sort(byValue.begin(), byValue.end());
  std::vector<std::pair<const BookFacts*, qint64>> near;  // vouchers passing the money and date tests, with their gap
  // A voucher's side of the identity and document readings, read the first time a bill scores it and kept for
  // the others.
  struct VoucherSide {
    QString gstin, pan;
    CrNameParts party;
    bool accountLedger;
    CrDocNo ref;
  };
  std::vector<std::optional<VoucherSide>> voucherSides(books.size());
  auto voucherSide = [&](const BookFacts& f) -> const VoucherSide& {
    std::optional<VoucherSide>& v = voucherSides[size_t(&f - books.data())];
    if (!v) {
      const Json& book = bookRows[f.j];
      const QString gstin = crBookGstin(book), party = crBookParty(book);
      v = VoucherSide{gstin, crPan(gstin), CrNameParts::of(party), gstIsAccountLedger(party), CrDocNo::read(crBookRef(book))};
    }
    return *v;
  };
  for (size_t i = 0; i < portalRows.size(); ++i) {
    gstPrefetchObjectsAhead(portalRows, i);
    const Json& row = portalRows[i];
    const double total = crEffectivePortalTotal(row);
    near.clear();
    reads = unordered;
    if (std::isfinite(total)) {
      const double w = crValueTol(total) + 1e-6 * (1 + std::fabs(total));  // a little wide; the exact test follows
      for (auto it = std::lower_bound(byValue.begin(), byValue.end(), std::make_pair(total - w, size_t(0)));
           it != byValue.end() && it->first <= total + w; ++it)
        reads.push_back(it->second);
    } else {
      for (const auto& [v, k] : byValue) reads.push_back(k);
    }
    // Most bills have no voucher of their total: their tax and date are never read.
    if (reads.empty()) continue;
    const double tax = crMoneyAt(row, "portalTax");
    const QString pd = s(row, "portalDate");
    const qint64 pday = day(pd);
    std::sort(reads.begin(), reads.end());
    for (size_t k : reads) {
      const BookFacts& f = books[k];
      if (f.gst > crGstTol(tax)) continue;
      // Both amounts are already whole paise, so the closeness test needs no second rounding.
      if (std::fabs(f.value - total) > crValueTol(total)) continue;
      const qint64 gap = pday == 0 || f.day == 0 ? 9999 : std::llabs(pday - f.day);
      if (gap >= 121) continue;
      near.emplace_back(&f, gap);
    }
    // Whether the bill is information, and its key, are read only when some voucher could be its evidence.
    if (near.empty() || crIsInformation(row) || singleVoucherKeys.contains(crPortalKey(row))) continue;
    // The bill's side of the identity and document readings, read once for all of its vouchers.
    const QString G = s(row, "gstin").trimmed().toUpper(), panG = crPan(G);
    const CrNameParts supplier = CrNameParts::of(s(row, "supplier"));
    const CrDocNo number = CrDocNo::read(s(row, "portalInvoiceNo"));
    struct Cand {
      const Json* book;
      qint64 gap;
      size_t order;
      qint64 score;
    };
    std::vector<Cand> cands;
    for (const auto& [fp, gap] : near) {
      const BookFacts& f = *fp;
      const Json& book = bookRows[f.j];
      const QString& bd = f.date;
      const size_t j = f.j;
      const VoucherSide& v = voucherSide(f);
      // As crDocPoints and crIdentityPoints read the pair, from the sides read once.
      const auto docSim = crDocSimilarity(number, v.ref);
      const int doc = docSim ? int(crRound(*docSim * 15)) : 0;
      const GstIdentityPoints id =
          crIdentityPointsOf(G, panG, v.gstin, v.pan, crNameSimilarity(supplier, v.party), v.accountLedger);
      if (!id.plausible) continue;
      if (v.accountLedger && id.identity == 0 && doc == 0) continue;
      const int datePts = gap == 0                                                      ? 10
                          : gap <= 3                                                    ? 8
                          : (!pd.isEmpty() && !bd.isEmpty() && crSameMonth(pd, bd))     ? 6
                          : gap <= 15                                                   ? 5
                          : gap <= 45                                                   ? 3
                                                                                        : 0;
      cands.push_back({&book, gap, j, id.identity + id.name + doc + datePts + 25});
    }
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
      if (a.score != b.score) return a.score > b.score;
      if (a.gap != b.gap) return a.gap < b.gap;
      return a.order < b.order;
    });
    // Written from the sides as crCaseAt writes a one-bill, one-voucher case.
    static const CrCaseKind kind(QStringLiteral("Payment evidence only - not a purchase match"),
                                 QStringLiteral("Keep Pending until purchase/GST voucher is found"));
    std::optional<CrCasePortalSide> bill;
    for (size_t k = 0; k < cands.size() && k < 2; ++k) {
      if (!bill) bill = CrCasePortalSide::of(row);
      const CrCaseBookSide book = CrCaseBookSide::of(*cands[k].book);
      out.push_back(crPairCase(book, "Needs careful check", kind, *bill, cands[k].score, crPairCaseId(book, kind, *bill)));
    }
  }
  return out;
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

std::vector<Json> gstManyPortalsOneBookCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  return manyPortalsOneBookCases(portalRows, GstRowView(refs));
}
std::vector<Json> gstManyPortalsOneBookCasesAt(const std::vector<Json>& portalRows,
                                               const std::vector<const Json*>& bookRows) {
  return manyPortalsOneBookCases(portalRows, GstRowView(bookRows));
}

std::vector<Json> gstCrossSupplierCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  return crossSupplierCases(portalRows, GstRowView(refs));
}
std::vector<Json> gstCrossSupplierCasesAt(const std::vector<Json>& portalRows,
                                          const std::vector<const Json*>& bookRows) {
  return crossSupplierCases(portalRows, GstRowView(bookRows));
}

std::vector<Json> gstGstOnlyPostingCases(const std::vector<Json>& portalRows, const std::vector<Json>& earlierCases,
                                         const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  const GstCaseList earlier = [&](const std::function<void(const Json&)>& fn) {
    for (const Json& c : earlierCases) fn(c);
  };
  return gstOnlyPostingCases(portalRows, earlier, GstRowView(refs));
}
std::vector<Json> gstGstOnlyPostingCasesAt(const std::vector<Json>& portalRows, const GstCaseList& earlierCases,
                                           const std::vector<const Json*>& bookRows) {
  return gstOnlyPostingCases(portalRows, earlierCases, GstRowView(bookRows));
}

std::vector<Json> gstPaymentEvidenceCases(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                          const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  return paymentEvidenceCases(portalRows, singleVoucherKeys, GstRowView(refs));
}
std::vector<Json> gstPaymentEvidenceCasesAt(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                            const std::vector<const Json*>& bookRows) {
  return paymentEvidenceCases(portalRows, singleVoucherKeys, GstRowView(bookRows));
}

}  // namespace gst_recon
