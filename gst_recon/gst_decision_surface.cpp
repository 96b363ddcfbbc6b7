#include "gst_recon/gst_decision_surface.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_correction_rows.h"
#include "gst_recon/gst_recon_error.h"

#include <QHash>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <array>

namespace gst_recon {

namespace {
double away2(double x) { return double(paise(x)) / 100.0; }

int kindRank(const QString& kind) {
  static const QStringList ranked{"Possible duplicate portal filing",
                                  "Supplier amendment / withdrawn bill",
                                  "Single Tally voucher candidate",
                                  "One portal bill -> multiple Tally vouchers",
                                  "Multiple portal bills -> one Tally voucher",
                                  "Different suppliers combined in Tally",
                                  "GST booked separately / monthly bank entry",
                                  "Payment evidence only - not a purchase match"};
  const qsizetype i = ranked.indexOf(kind);
  return i < 0 ? 99 : int(i);
}

// A case row the families built must carry its key lists and an integer score; anything else is a fault
// of the engine, reported as one rather than read as an empty case.
const Json& keyList(const Json& c, const char* key) {
  auto it = c.find(key);
  if (it == c.end() || !it->is_array())
    throw GstReconInternalError(QStringLiteral("a case row has no list under \"%1\" — the case families and the surface have come apart")
                                    .arg(QLatin1String(key)));
  for (const Json& k : *it)
    if (!k.is_string())
      throw GstReconInternalError(QStringLiteral("a case row's \"%1\" holds a key that is not text").arg(QLatin1String(key)));
  return *it;
}
qint64 scoreOf(const Json& c) {
  auto it = c.find("score");
  if (it == c.end() || !it->is_number_integer())
    throw GstReconInternalError(QStringLiteral("a case row has no whole-number \"score\" — the case families and the surface have come apart"));
  return it->get<qint64>();
}

class Lap {
 public:
  explicit Lap(GstMatcherTierStats* stats) : stats_(stats) {}
  void operator()(const char* name) {
    if (!stats_) return;
    const auto now = std::chrono::steady_clock::now();
    stats_->millis.emplace_back(QString::fromLatin1(name), std::chrono::duration<double, std::milli>(now - t0_).count());
    t0_ = now;
  }

 private:
  GstMatcherTierStats* stats_;
  std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();
};
}  // namespace

std::vector<Json> gstBooksNoteVoucherRows(const std::vector<GstBookRow>& rows) {
  std::vector<Json> out;
  out.reserve(rows.size());
  for (const GstBookRow& r : rows) {
    Json m = gstObject(8);
    gstAppend(m, "type", json::fromQString(r.voucherType));
    gstAppend(m, "vno", json::fromQString(r.voucherNumber));
    gstAppend(m, "ref", json::fromQString(r.reference));
    gstAppend(m, "date", json::fromQString(r.date));
    gstAppend(m, "value", r.value);
    gstAppend(m, "gst", r.gst);
    gstAppend(m, "gstin", json::fromQString(r.partyGstin));
    gstAppend(m, "party", json::fromQString(r.partyLedgerName));
    out.push_back(std::move(m));
  }
  return out;
}

Json gstMatchedRow(const GstBvpRow& r) {
  Json m = gstObject(13);
  gstAppend(m, "gstin", json::fromQString(r.gstin.trimmed().toUpper()));
  gstAppend(m, "portalGstin", json::fromQString(r.portalGstin.trimmed().toUpper()));
  gstAppend(m, "supplier", json::fromQString(r.supplier));
  gstAppend(m, "portalInvoiceNo", json::fromQString(r.portalInvoiceNo));
  gstAppend(m, "portalDate", json::fromQString(gstIsoDate(r.portalDate)));
  gstAppend(m, "portalValue", away2(r.portalValue));
  gstAppend(m, "portalTax", away2(r.portalTax));
  gstAppend(m, "voucherType", json::fromQString(r.voucherType));
  gstAppend(m, "voucherNumber", json::fromQString(r.voucherNumber));
  gstAppend(m, "bookDate", json::fromQString(gstIsoDate(r.date)));
  gstAppend(m, "booksValue", away2(r.booksValue));
  gstAppend(m, "booksGst", away2(r.booksGst));
  gstAppend(m, "booksInvoiceNo", json::fromQString(r.invoiceNo));
  return m;
}

namespace {
// The text s() reads back from a map member written with json::fromQString(x).
QString asStored(const QString& x) {
  if (!x.isEmpty() && std::all_of(x.begin(), x.end(), [](QChar c) { return c.unicode() < 0x80; })) return x;
  return json::toQString(json::toStd(x));
}
}  // namespace

void gstMatchedRowTwinFields(const GstBvpRow& r, GstTwinFields& f) {
  f.gstin = asStored(r.gstin.trimmed().toUpper());
  f.portalInvoiceNo = asStored(r.portalInvoiceNo);
  f.portalDate = asStored(gstIsoDate(r.portalDate));
  f.portalValue = away2(r.portalValue);
  f.portalTax = away2(r.portalTax);
  f.bookDate = asStored(gstIsoDate(r.date));
  f.booksInvoiceNo = asStored(r.invoiceNo);
}

namespace {
// A text member's UTF-8 as stored; a member that is not a string is kept in `spare` as s() prints it. Case
// rows' texts come from QStrings, so equal bytes are equal texts.
std::string_view textView(const Json& c, const char* key, std::deque<std::string>& spare) {
  const auto it = c.find(key);
  if (it != c.end() && it->is_string()) return it->get_ref<const std::string&>();
  return spare.emplace_back(json::toStd(s(c, key)));
}
// kindRank read from the stored text: every ranked kind is ASCII, so only its own bytes are equal to it.
int kindRankOf(const Json& c) {
  static const std::array<std::string_view, 8> ranked{"Possible duplicate portal filing",
                                                      "Supplier amendment / withdrawn bill",
                                                      "Single Tally voucher candidate",
                                                      "One portal bill -> multiple Tally vouchers",
                                                      "Multiple portal bills -> one Tally voucher",
                                                      "Different suppliers combined in Tally",
                                                      "GST booked separately / monthly bank entry",
                                                      "Payment evidence only - not a purchase match"};
  const auto it = c.find("kind");
  if (it == c.end() || !it->is_string()) return kindRank(s(c, "kind"));
  const std::string& kind = it->get_ref<const std::string&>();
  for (size_t i = 0; i < ranked.size(); ++i)
    if (kind == ranked[i]) return int(i);
  return 99;
}
bool competingRank(int rank) { return rank >= 2 && rank <= 6; }
}  // namespace

std::vector<Json> gstDedupeAndMarkAmbiguity(std::vector<Json> cases) {
  // Case ids and keys are compared as stored, with no text made for each.
  std::deque<std::string> spare;
  std::vector<Json> result;
  std::vector<std::string_view> resultId;
  std::unordered_map<std::string_view, size_t> at;
  at.reserve(cases.size());
  for (Json& c : cases) {
    const std::string_view id = textView(c, "candidateId", spare);
    auto it = at.find(id);
    if (it == at.end()) {
      at.emplace(id, result.size());
      resultId.push_back(id);
      result.push_back(std::move(c));
    } else {
      // The later case replaces the earlier one, whose text the key was read from.
      const size_t i = it->second;
      at.erase(it);
      at.emplace(id, i);
      resultId[i] = id;
      result[i] = std::move(c);
    }
  }
  std::vector<int> rank(result.size());
  for (size_t i = 0; i < result.size(); ++i) rank[i] = kindRankOf(result[i]);
  std::unordered_map<std::string_view, int> portalCount, bookCount;
  for (size_t i = 0; i < result.size(); ++i) {
    if (!competingRank(rank[i])) continue;
    for (const Json& k : keyList(result[i], "portalKeys")) ++portalCount[k.get_ref<const std::string&>()];
    for (const Json& k : keyList(result[i], "bookKeys")) ++bookCount[k.get_ref<const std::string&>()];
  }
  const auto sharedIn = [](const std::unordered_map<std::string_view, int>& count, const Json& keys) {
    for (const Json& k : keys) {
      const auto it = count.find(k.get_ref<const std::string&>());
      if (it != count.end() && it->second > 1) return true;
    }
    return false;
  };
  for (size_t i = 0; i < result.size(); ++i) {
    if (!competingRank(rank[i])) continue;
    Json& c = result[i];
    if (sharedIn(portalCount, keyList(c, "portalKeys")) || sharedIn(bookCount, keyList(c, "bookKeys"))) {
      c["confidence"] = "Ambiguous";
      c["proposal"] = "Review alternatives - do not confirm both";
    }
  }
  // Each case's sort key read once, not at every comparison.
  struct Key {
    int rank;
    qint64 score;
    QString supplier, invoiceNo;
    size_t at;
  };
  std::vector<Key> keys;
  keys.reserve(result.size());
  for (size_t i = 0; i < result.size(); ++i) {
    const Json& c = result[i];
    keys.push_back({rank[i], scoreOf(c), s(c, "portalSupplier"), s(c, "portalInvoiceNo"), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.score != b.score) return a.score > b.score;
    if (a.supplier != b.supplier) return a.supplier < b.supplier;
    return a.invoiceNo < b.invoiceNo;
  });
  std::vector<Json> sorted;
  sorted.reserve(result.size());
  for (const Key& k : keys) sorted.push_back(std::move(result[k.at]));
  return sorted;
}

namespace {
// infoRows: the portal rows that can raise an information case (a second filing or an amended bill), in
// portal order; the other rows raise none, so they need not be read for it.
std::vector<Json> decisionCasesOver(const std::vector<Json>& portalRows, const std::vector<Json>& infoRows,
                                    const std::vector<Json>& noteVoucherRows, const std::vector<Json>& matchedRows,
                                    const std::vector<Json>& notes, const std::vector<Json>& poolRows, GstMatcherTierStats* stats) {
  Lap lap(stats);
  std::vector<Json> all = gstInformationCases(infoRows, matchedRows);
  lap("informationCases");
  for (Json& c : gstNoteCases(noteVoucherRows, notes)) all.push_back(std::move(c));
  lap("noteCases");
  auto single = gstSingleVoucherCases(portalRows, poolRows);
  for (Json& c : single.cases) all.push_back(std::move(c));
  lap("singleVoucherPairEvidence");
  for (Json& c : gstManyPortalsOneBookCases(portalRows, poolRows)) all.push_back(std::move(c));
  lap("manyPortalsOneBook");
  for (Json& c : gstCrossSupplierCases(portalRows, poolRows)) all.push_back(std::move(c));
  lap("crossSupplier");
  for (Json& c : gstGstOnlyPostingCases(portalRows, all, poolRows)) all.push_back(std::move(c));
  lap("gstOnlyPostings");
  for (Json& c : gstPaymentEvidenceCases(portalRows, single.portalKeys, poolRows)) all.push_back(std::move(c));
  lap("paymentEvidence");
  auto out = gstDedupeAndMarkAmbiguity(std::move(all));
  lap("dedupe");
  return out;
}
}  // namespace

std::vector<Json> gstDecisionCases(const std::vector<Json>& portalRows, const std::vector<Json>& noteVoucherRows,
                                   const std::vector<Json>& matchedRows, const std::vector<Json>& notes, const std::vector<Json>& poolRows,
                                   GstMatcherTierStats* stats) {
  return decisionCasesOver(portalRows, portalRows, noteVoucherRows, matchedRows, notes, poolRows, stats);
}

namespace {
// The bills and matched rows that can meet as a second filing and its twin: same GSTIN (as the search reads
// it) and values within the widest tolerance (2 rupees) of each other, or a value that is not a finite
// number (it passes every closeness test). The search reads only these, as positions in the order given.
struct DupFilingReads {
  std::vector<int> actions, twins;
};
DupFilingReads dupFilingReads(const std::vector<Json>& actions, const std::vector<GstBvpRow>& rows, const std::vector<int>& matchedAt) {
  struct Side {
    std::vector<std::pair<double, int>> actions, twins;  // finite values
    std::vector<int> otherActions, otherTwins;
  };
  QHash<QString, Side> byGstin;
  for (size_t i = 0; i < actions.size(); ++i) {
    const Json& a = actions[i];
    const QString G = s(a, "gstin").toUpper();
    if (G.isEmpty() || s(a, "portalDate").isEmpty()) continue;
    const double V = n(a, "portalValue");
    Side& side = byGstin[G];
    if (std::isfinite(V))
      side.actions.emplace_back(V, int(i));
    else
      side.otherActions.push_back(int(i));
  }
  for (size_t j = 0; j < matchedAt.size(); ++j) {
    const GstBvpRow& r = rows[size_t(matchedAt[j])];
    const auto it = byGstin.find(asStored(r.gstin.trimmed().toUpper()).toUpper());
    if (it == byGstin.end()) continue;
    const double v = away2(r.portalValue);
    if (std::isfinite(v))
      it->twins.emplace_back(v, int(j));
    else
      it->otherTwins.push_back(int(j));
  }
  constexpr double reach = 2.5;  // above the largest tolerance
  DupFilingReads out;
  const auto near = [](const std::vector<std::pair<double, int>>& sorted, double v) {
    const auto lo = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(v - reach, INT_MIN));
    return lo != sorted.end() && lo->first <= v + reach;
  };
  for (Side& side : byGstin) {
    if (side.twins.empty() && side.otherTwins.empty()) continue;
    std::sort(side.actions.begin(), side.actions.end());
    std::sort(side.twins.begin(), side.twins.end());
    const bool allTwins = !side.otherActions.empty(), allActions = !side.otherTwins.empty();
    for (const auto& [v, i] : side.actions)
      if (allActions || near(side.twins, v)) out.actions.push_back(i);
    out.actions.insert(out.actions.end(), side.otherActions.begin(), side.otherActions.end());
    for (const auto& [v, j] : side.twins)
      if (allTwins || near(side.actions, v)) out.twins.push_back(j);
    out.twins.insert(out.twins.end(), side.otherTwins.begin(), side.otherTwins.end());
  }
  std::sort(out.actions.begin(), out.actions.end());
  std::sort(out.twins.begin(), out.twins.end());
  return out;
}
}  // namespace

GstDecisionSurface gstDecisionSurface(const GstAmendedDownFrom& amendedDownFrom, const std::vector<Json>& noteVoucherRows,
                                      const QString& fyStart, const QMap<int, int>& missingByPortal, const GstCandidatePool& pool,
                                      const std::vector<GstDocPtr>& docs, const std::vector<Json>& notes, std::vector<GstBvpRow>& rows,
                                      GstMatcherTierStats* stats) {
  Lap lap(stats);
  std::vector<Json> portalRows;
  std::vector<int> openPaired;
  portalRows.reserve(size_t(missingByPortal.size()));
  openPaired.reserve(size_t(missingByPortal.size()));
  // Rows that can raise an information case: an amended bill here, a second filing below.
  std::vector<char> informs;
  informs.reserve(size_t(missingByPortal.size()));
  for (auto it = missingByPortal.constBegin(); it != missingByPortal.constEnd(); ++it) {
    const GstBvpRow& r = rows.at(size_t(it.value()));
    if (r.published() != GstBucket::missingInBooks) continue;
    openPaired.push_back(it.value());
    const GstDoc& d = *docs.at(size_t(it.key()));
    const double amendedFrom = amendedDownFrom ? amendedDownFrom(d) : 0.0;
    // Room for the two second-filing keys, so adding them does not move the row's members.
    Json p = gstPortalCorrectionRow(d, fyStart, amendedFrom, 2);
    gstAppend(p, "dupFiling", nullptr);
    gstAppend(p, "dupFilingEvidence", nullptr);
    // No amendment is stored as 0, which reads 0.
    informs.push_back(amendedFrom != 0 && crMoneyAt(p, "amendedFrom") != 0);
    portalRows.push_back(std::move(p));
  }
  // The matched rows as row positions: their maps are made one at a time where a twin is looked for, and the
  // whole list only when a family below reads it.
  std::vector<int> matchedAt;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].published() == GstBucket::matched) matchedAt.push_back(int(i));
  std::vector<Json> poolRows;
  for (size_t i = 0; i < pool.candidates().size(); ++i)
    if (!pool.isClaimed(int(i))) poolRows.push_back(pool.candidates()[i]);
  lap("surfaceRows");

  const DupFilingReads reads = dupFilingReads(portalRows, rows, matchedAt);
  std::vector<Json> actions;
  actions.reserve(reads.actions.size());
  for (int i : reads.actions) actions.push_back(portalRows[size_t(i)]);
  const auto matchedOf = [&](size_t j) -> const GstBvpRow& { return rows[size_t(matchedAt[size_t(reads.twins[j])])]; };
  const auto twinAt = [&](size_t j) { return gstMatchedRow(matchedOf(j)); };
  const auto fieldsAt = [&](size_t j, GstTwinFields& f) { gstMatchedRowTwinFields(matchedOf(j), f); };
  for (const auto& d : gstDuplicateFiling(actions, reads.twins.size(), fieldsAt, twinAt)) {
    if (d.actionIndex < 0 || size_t(d.actionIndex) >= reads.actions.size())
      throw GstReconInternalError(QStringLiteral("a second filing points at portal row %1 of %2").arg(d.actionIndex).arg(portalRows.size()));
    const size_t at = size_t(reads.actions[size_t(d.actionIndex)]);
    Json& p = portalRows[at];
    p["dupFiling"] = json::fromQString(s(d.twin, "portalInvoiceNo"));
    p["dupFilingEvidence"] = d.twin;
    informs[at] = informs[at] || !s(p, "dupFiling").isEmpty();
  }
  lap("duplicateFiling");
  std::vector<Json> infoRows;
  for (size_t i = 0; i < portalRows.size(); ++i)
    if (informs[i]) infoRows.push_back(portalRows[i]);
  // The families read the matched rows only for a bill an amendment reduced, a second filing without its
  // twin at hand, or a credit note: without one, they are given none.
  const bool readsMatched = !notes.empty() || std::any_of(infoRows.begin(), infoRows.end(), [](const Json& p) {
    if (crMoneyAt(p, "amendedFrom") != 0) return true;
    const auto evidence = p.find("dupFilingEvidence");
    return !s(p, "dupFiling").isEmpty() && !(evidence != p.end() && evidence->is_object());
  });
  std::vector<Json> matched;
  if (readsMatched) {
    matched.reserve(matchedAt.size());
    for (int i : matchedAt) matched.push_back(gstMatchedRow(rows[size_t(i)]));
  }
  GstDecisionSurface out;
  // Without a credit note no bill is superseded.
  if (!notes.empty())
    for (const GstNoteEvidence& ev : gstNoteSupersession(portalRows, matched, notes)) {
      if (ev.index < 0 || size_t(ev.index) >= openPaired.size())
        throw GstReconInternalError(QStringLiteral("note evidence %1 is not among %2 open bills").arg(ev.index).arg(openPaired.size()));
      rows[size_t(openPaired[size_t(ev.index)])].noteEvidence = ev;
      out.noteEvidenceByKey.insert(ev.gstin + u'|' + ev.portalInvoiceNo, ev);
    }
  lap("noteSupersession");
  out.cases = decisionCasesOver(portalRows, infoRows, noteVoucherRows, matched, notes, poolRows, stats);
  return out;
}

}  // namespace gst_recon
