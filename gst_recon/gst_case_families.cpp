// The voucher case families' shared parts: the pair evidence of a bill and a voucher as read from their rows,
// the pruning of sub-groups and the references a voucher row names.
#include "gst_recon/gst_case_family_parts.h"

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

// Ranks groups for pruneSubsets: portal and book keys count alike, so one bill with three vouchers
// weighs the same as two bills with two. Both keys must be present, since at() throws otherwise.
int keyCount(const Json& c) { return int(c.at("portalKeys").size() + c.at("bookKeys").size()); }

// An empty sim means nothing could be compared, while 0.0 means the two sides conflict. Both add
// nothing to the score in evidenceOf, but only 0.0 is listed as a contradiction.
struct Reading {
  QString sentence;
  std::optional<double> sim;
};

// value: the voucher's total; filed and sum: the bill's filed total and its taxable + GST.
Reading amountReading(double value, double filed, double sum) {
  // The taxable + GST sum replaces the filed total only when it is strictly nearer, so a tie keeps
  // the filed total. With value 1180, filed 1200 and sum 1180 the differences are 20 and 0, and
  // the sum is used.
  const bool useSum = sum > 0 && std::fabs(value - sum) < std::fabs(value - filed);
  const double target = useSum ? sum : filed;
  const QString basis = useSum ? QStringLiteral("taxable + GST") : QStringLiteral("filed total");
  const double diff = std::fabs(value - target);
  const double base = std::fabs(target) <= 1 ? 1 : std::fabs(target);
  const QString d = crFixed2(diff);
  if (diff <= 0.01) return {QStringLiteral("Tally total exactly agrees with portal ") + basis, 1.0};
  if (diff <= crValueTol(target)) return {QStringLiteral("Tally total agrees within Rs ") + d, 0.98};
  // From here each band is a share of the target with a rupee floor. For a target of 100000 the
  // limits are 100, 1000 and 3000: a difference of 2000 falls through to 0.25, one of 3500 is a
  // conflict. For a target of 1000 the floors 5, 25 and 500 apply.
  if (diff <= std::max(0.001 * base, 5.0)) return {QStringLiteral("Tally total is close; difference Rs ") + d, 0.85};
  if (diff <= std::max(0.01 * base, 25.0)) return {QStringLiteral("Tally total differs by Rs ") + d, 0.55};
  if (diff > std::max(0.03 * base, 500.0)) return {QStringLiteral("Tally total conflicts by Rs ") + d, 0.0};
  return {QStringLiteral("Tally total differs by Rs ") + d, 0.25};
}

// tax: the bill's; gst: the voucher's.
Reading gstReading(double tax, double gst) {
  // A voucher without GST gives no reading rather than a conflict, so it can neither raise
  // hardConflict nor count as strong GST.
  if (gst <= 0) return {QStringLiteral("input GST is unavailable/zero in this Tally voucher"), std::nullopt};
  const double diff = std::fabs(gst - tax);
  const double base = std::fabs(tax) <= 1 ? 1 : std::fabs(tax);
  const QString d = crFixed2(diff);
  if (diff <= 0.05) return {QStringLiteral("total GST agrees"), 1.0};
  // For a tax of 1800 the limits are 1.80 here, 9 for "close" and 36 before a conflict, so a
  // difference of 20 ends at 0.3.
  if (diff <= std::max(0.001 * base, 1.0)) return {QStringLiteral("total GST agrees within Rs ") + d + QStringLiteral(" rounding"), 0.95};
  if (diff <= std::max(0.005 * base, 2.0)) return {QStringLiteral("total GST is close; difference Rs ") + d, 0.75};
  if (diff > std::max(0.02 * base, 10.0)) return {QStringLiteral("total GST conflicts by Rs ") + d, 0.0};
  return {QStringLiteral("total GST differs by Rs ") + d, 0.3};
}

// gap: crDateGap of the two dates; sameMonth: crSameMonth of them.
Reading dateReading(qint64 gap, bool sameMonth) {
  const QString N = QString::number(gap);
  // 9999 stands for a missing date and must be caught before the test for more than 120 days,
  // which would turn it into a conflict.
  if (gap == 9999) return {QStringLiteral("date unavailable"), std::nullopt};
  if (gap == 0) return {QStringLiteral("same date"), 1.0};
  if (gap <= 3) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.9};
  if (gap <= 7) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.75};
  if (gap <= 15) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.6};
  // The calendar month matters only between 16 and 31 days: 20 days apart gives 0.45 within one
  // month but 0.25 across two, and 0.45 is the least evidenceOf accepts as a near date.
  if (gap <= 31 && sameMonth) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart in the same month"), 0.45};
  if (gap <= 45) return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.25};
  if (gap > 120) return {QStringLiteral("dates conflict by ") + N + QStringLiteral(" days"), 0.0};
  return {QStringLiteral("dates are ") + N + QStringLiteral(" days apart"), 0.1};
}

// account: whether the party is an account ledger (gstIsAccountLedger).
QString nameReason(std::optional<double> sim, const QString& party, bool account) {
  // Without a similarity the wording depends on why: a named party that is no account ledger is
  // "unavailable", while a blank party or an account ledger is treated as unknown.
  if (!sim) {
    if (!account && !party.trimmed().isEmpty()) return QStringLiteral("party name unavailable");
    return QStringLiteral("party is blank/bank/cash; treated as unknown, not wrong");
  }
  // The steps are matched by exact equality, so any similarity other than these five values is
  // worded as a conflict. A new step in the similarity scale needs its own line here.
  if (*sim == 1.0) return QStringLiteral("party name agrees after formatting is removed");
  if (*sim == 0.9) return QStringLiteral("party-name words strongly agree");
  if (*sim == 0.65) return QStringLiteral("party-name words partly agree");
  if (*sim == 0.35) return QStringLiteral("party name has one useful shared word");
  if (*sim == 0.55) return QStringLiteral("party spelling is similar");
  return QStringLiteral("party name conflicts");
}

// Sentences are chosen by exact value, as in nameReason; 0 and any unlisted value read as a
// conflict. The caller handles a missing reading itself.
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

namespace case_family {

// The comparison is exact and case-sensitive, so "purchase" does not match "Purchase".
bool isOneOf(const QString& t, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* x) { return t == QLatin1String(x); });
}

// Repeated keys collapse into one, so set sizes can be smaller than what keyCount reports. A
// missing key or an element that is not a string throws.
QSet<QString> keySet(const Json& c, const char* key) {
  QSet<QString> out;
  for (const Json& k : c.at(key)) out.insert(json::toQString(k.get<std::string>()));
  return out;
}

// Larger groups win over their own sub-groups.
std::vector<Json> pruneSubsets(std::vector<Json> found, bool dropEqualSets) {
  // Larger groups must come first, because each group is tested only against those already kept.
  // Among equal sizes the higher score goes first, then the smaller candidateId, which keeps the
  // result repeatable.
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
      // With dropEqualSets the first of several identical groups survives, which is the one with
      // the best score; without it they all stay.
      if (dropEqualSets && kp == p && kb == b) drop = true;
      // A group falls only if one kept group covers both its sides and is larger on at least one.
      // After bill P1 with vouchers B1 and B2 is kept, P1 with B1 is dropped, but P2 with B1
      // stays.
      if (kp.contains(p) && kb.contains(b) && (kp.size() > p.size() || kb.size() > b.size())) drop = true;
      if (drop) break;
    }
    if (drop) continue;
    keptSets.emplace_back(p, b);
    kept.push_back(std::move(c));
  }
  return kept;
}

// evidenceOf multiplies this by 3, so the voucher type adds 3, 1.5 or 0.6 points to the score and
// has no say in whether the pair passes.
double typeWeight(const QString& type) {
  return isOneOf(type, {"Purchase", "Exps Pur", "GST Purchase A/c"}) ? 1.0 : isOneOf(type, {"Journal", "Payment"}) ? 0.5 : 0.2;
}
// Works in two separate parts: a score that ranks the pair, and a pass test on combinations of
// evidence that decides whether there is a result at all. A high score never rescues a pair that
// fails the test.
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
  // One PAN can hold several GSTINs, one for each state registration, so a shared PAN counts as
  // the same supplier even where the GSTINs differ.
  const bool samePan = !in.pgPan.isEmpty() && in.pgPan == in.bgPan;
  // Needs a GSTIN on both sides: a voucher without one is unknown, not different.
  const bool otherIdentity = !pg.isEmpty() && !bg.isEmpty() && !samePan;
  const QString identitySentence = sameGstin ? QStringLiteral("same GSTIN")
                                   : samePan ? QStringLiteral("same PAN, different GSTIN/branch")
                                   : !bg.isEmpty() ? QStringLiteral("different GSTIN/PAN")
                                                   : QStringLiteral("books GSTIN unavailable");
  const double weight = in.weight;
  // The weights add up to 170, so the cap at 100 below is often reached. Without a reference,
  // amount 1.0, date 0.9, GST 1.0 and name 1.0 give 24 + 32.4 + 26 + 8 = 90.4; a purchase voucher
  // with the same GSTIN brings it to 96.4.
  double raw = 76 * ref.value_or(0) + 24 * amount.sim.value_or(0) + 36 * date.sim.value_or(0) + 26 * gst.sim.value_or(0) + 8 * name.value_or(0);
  raw += 3 * weight;
  if (sameGstin)
    raw += 3;
  else if (samePan)
    raw += 2;
  const int score = int(std::min<qint64>(crRound(raw), 100));
  // A strong reference reaches down to a shared main fragment (0.7); some reference also takes in
  // look-alike, reversed or very similar numbers (0.4), but not one mistyped character (0.25).
  const bool strongRef = ref && *ref >= 0.7, someRef = ref && *ref >= 0.4, exactRef = ref && *ref == 1.0;
  const bool strongAmount = amount.sim && *amount.sim >= 0.95, strongGst = gst.sim && *gst.sim >= 0.75;
  // In days: any date means up to 120, near means up to 15 or up to 31 within one month, and close
  // means up to 3.
  const bool anyDate = date.sim && *date.sim > 0, nearDate = date.sim && *date.sim >= 0.45, closeDate = date.sim && *date.sim >= 0.9;
  const bool identity = samePan || (name && *name >= 0.5);
  GstPairEvidence ev;
  if (someRef) ev.groups << QStringLiteral("invoice/reference");
  // Groups name the evidence found and are looser than the pass test: an amount of 0.55 is listed
  // here, though strongAmount needs 0.95.
  if ((amount.sim && *amount.sim >= 0.55) || strongGst) ev.groups << QStringLiteral("money/GST");
  if (nearDate) ev.groups << QStringLiteral("date");
  if (identity) ev.groups << QStringLiteral("supplier identity");
  bool pass = false;
  // The less the identity is known, the more must agree. Different PANs need name, exact number,
  // amount, GST and a near date together; a shared PAN needs no name; an account ledger's name
  // says nothing about the supplier, so number, money and date decide; otherwise the name has to
  // carry the identity.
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
  // Contradictions do not undo a pass; they travel with the evidence. Only a reading of exactly 0
  // counts, so a missing one is never listed.
  if (ref && *ref == 0) ev.contradictions << QStringLiteral("invoice/reference conflicts");
  if (amount.sim && *amount.sim == 0) ev.contradictions << QStringLiteral("invoice total conflicts");
  if (gst.sim && *gst.sim == 0) ev.contradictions << QStringLiteral("GST conflicts");
  if (name && *name == 0) ev.contradictions << QStringLiteral("party name conflicts");
  if (date.sim && *date.sim == 0) ev.contradictions << QStringLiteral("date is outside the review window");
  // Conflicts in reference, name or date are listed above but are not hard: only identity, total
  // and GST set this flag.
  ev.hardConflict = otherIdentity || (amount.sim && *amount.sim == 0) || (gst.sim && *gst.sim == 0);
  ev.reason = QStringList{identitySentence, nameSentence, refSentence, amount.sentence, gst.sentence, date.sentence}.join(QStringLiteral("; ")) + u'.';
  ev.score = score;
  return ev;
}

}  // namespace case_family

// Gives trimmed, distinct references in the order found. The list may be empty, which leaves the
// pair's reference reading unset unless the narration supplies one.
QStringList crBookReferenceValues(const Json& b) {
  QStringList out;
  auto add = [&](const QString& t) {
    const QString v = t.trimmed();
    if (!v.isEmpty() && !out.contains(v)) out << v;
  };
  add(s(b, "ref").isEmpty() ? s(b, "booksInvoiceNo") : s(b, "ref"));
  // The first of these spellings that holds a non-null value is the only one read, even if it is
  // an empty array.
  for (const char* k : {"bill_references", "billReferences", "billRefs"}) {
    auto it = b.find(k);
    if (it == b.end() || it->is_null()) continue;
    if (it->is_array()) {
      for (const Json& e : *it) {
        // The text reader s takes an object and a key, so a bare element is wrapped to be read the
        // same way as a field.
        Json w = Json::object();
        w["v"] = e;
        add(s(w, "v"));
      }
    } else {
      Json w = Json::object();
      w["v"] = *it;
      // A value that is not an array may hold several references: "A/1 | A/2" adds "A/1" and
      // "A/2".
      for (const QString& piece : s(w, "v").split(u'|')) add(piece);
    }
    break;
  }
  return out;
}

namespace {
std::optional<GstPairEvidence> pairEvidence(const Json& p, const Json& b, const std::optional<case_family::KnownParty>& known) {
  case_family::EvidenceReads in;
  const QString portalNo = s(p, "portalInvoiceNo");
  for (const QString& v : crBookReferenceValues(b)) {
    // The best reading over all references wins. References that give no reading leave in.ref
    // unset, which evidenceOf words as unavailable rather than as a conflict.
    const auto r = crDocSimilarity(portalNo, v);
    if (r && (!in.ref || *r > *in.ref)) in.ref = r;
  }
  const QString normNo = normalizeDocNo(portalNo);
  // Numbers of four characters or fewer after normalizing are skipped, as they could turn up in a
  // narration by chance. A hit lifts a weaker reading to 0.85 but never lowers a 0.9 or 1.0.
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
  // A known similarity is taken as it is, even when empty; it is not worked out again.
  in.name = known ? known->name : crNameSimilarity(s(p, "supplier"), in.party);
  in.account = known ? known->account : gstIsAccountLedger(in.party);
  // GSTINs are compared exactly in evidenceOf, so spaces and lower case are removed first.
  in.pg = s(p, "gstin").trimmed().toUpper();
  in.bg = crBookGstin(b);
  in.pgPan = crPan(in.pg);
  in.bgPan = crPan(in.bg);
  in.weight = case_family::typeWeight(crBookType(b));
  return case_family::evidenceOf(in);
}
}  // namespace

std::optional<GstPairEvidence> crPairEvidence(const Json& p, const Json& b) { return pairEvidence(p, b, std::nullopt); }

}  // namespace gst_recon
