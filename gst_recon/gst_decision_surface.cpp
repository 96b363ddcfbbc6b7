#include "gst_recon/gst_decision_surface.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_correction_rows.h"
#include "gst_recon/gst_recon_error.h"

#include <QHash>
#include <algorithm>
#include <chrono>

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
bool competing(const QString& kind) { return kindRank(kind) >= 2 && kindRank(kind) <= 6; }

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

std::vector<Json> gstDedupeAndMarkAmbiguity(std::vector<Json> cases) {
  std::vector<Json> result;
  QHash<QString, size_t> at;
  for (Json& c : cases) {
    const QString id = s(c, "candidateId");
    auto it = at.constFind(id);
    if (it == at.constEnd()) {
      at.insert(id, result.size());
      result.push_back(std::move(c));
    } else {
      result[*it] = std::move(c);
    }
  }
  QHash<QString, int> portalCount, bookCount;
  for (const Json& c : result) {
    if (!competing(s(c, "kind"))) continue;
    for (const Json& k : keyList(c, "portalKeys")) ++portalCount[json::toQString(k.get<std::string>())];
    for (const Json& k : keyList(c, "bookKeys")) ++bookCount[json::toQString(k.get<std::string>())];
  }
  for (Json& c : result) {
    if (!competing(s(c, "kind"))) continue;
    bool shared = false;
    for (const Json& k : keyList(c, "portalKeys")) shared = shared || portalCount.value(json::toQString(k.get<std::string>())) > 1;
    if (!shared)
      for (const Json& k : keyList(c, "bookKeys")) shared = shared || bookCount.value(json::toQString(k.get<std::string>())) > 1;
    if (shared) {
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
    keys.push_back({kindRank(s(c, "kind")), scoreOf(c), s(c, "portalSupplier"), s(c, "portalInvoiceNo"), i});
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

std::vector<Json> gstDecisionCases(const std::vector<Json>& portalRows, const std::vector<Json>& noteVoucherRows,
                                   const std::vector<Json>& matchedRows, const std::vector<Json>& notes, const std::vector<Json>& poolRows,
                                   GstMatcherTierStats* stats) {
  Lap lap(stats);
  std::vector<Json> all = gstInformationCases(portalRows, matchedRows);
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

GstDecisionSurface gstDecisionSurface(const GstAmendedDownFrom& amendedDownFrom, const std::vector<Json>& noteVoucherRows,
                                      const QString& fyStart, const QMap<int, int>& missingByPortal, const GstCandidatePool& pool,
                                      const std::vector<GstDocPtr>& docs, const std::vector<Json>& notes, std::vector<GstBvpRow>& rows,
                                      GstMatcherTierStats* stats) {
  Lap lap(stats);
  std::vector<Json> portalRows;
  std::vector<int> openPaired;
  for (auto it = missingByPortal.constBegin(); it != missingByPortal.constEnd(); ++it) {
    const GstBvpRow& r = rows.at(size_t(it.value()));
    if (r.published() != GstBucket::missingInBooks) continue;
    openPaired.push_back(it.value());
    const GstDoc& d = *docs.at(size_t(it.key()));
    // Room for the two second-filing keys, so adding them does not move the row's members.
    Json p = gstPortalCorrectionRow(d, fyStart, amendedDownFrom ? amendedDownFrom(d) : 0.0, 2);
    gstAppend(p, "dupFiling", nullptr);
    gstAppend(p, "dupFilingEvidence", nullptr);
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

  const auto twinAt = [&](size_t j) { return gstMatchedRow(rows[size_t(matchedAt[j])]); };
  const auto fieldsAt = [&](size_t j, GstTwinFields& f) { gstMatchedRowTwinFields(rows[size_t(matchedAt[j])], f); };
  for (const auto& d : gstDuplicateFiling(portalRows, matchedAt.size(), fieldsAt, twinAt)) {
    if (d.actionIndex < 0 || size_t(d.actionIndex) >= portalRows.size())
      throw GstReconInternalError(QStringLiteral("a second filing points at portal row %1 of %2").arg(d.actionIndex).arg(portalRows.size()));
    Json& p = portalRows[size_t(d.actionIndex)];
    p["dupFiling"] = json::fromQString(s(d.twin, "portalInvoiceNo"));
    p["dupFilingEvidence"] = d.twin;
  }
  lap("duplicateFiling");
  // The families read the matched rows only for a bill an amendment reduced, a second filing without its
  // twin at hand, or a credit note: without one, they are given none.
  const bool readsMatched = !notes.empty() || std::any_of(portalRows.begin(), portalRows.end(), [](const Json& p) {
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
  for (const GstNoteEvidence& ev : gstNoteSupersession(portalRows, matched, notes)) {
    if (ev.index < 0 || size_t(ev.index) >= openPaired.size())
      throw GstReconInternalError(QStringLiteral("note evidence %1 is not among %2 open bills").arg(ev.index).arg(openPaired.size()));
    rows[size_t(openPaired[size_t(ev.index)])].noteEvidence = ev;
    out.noteEvidenceByKey.insert(ev.gstin + u'|' + ev.portalInvoiceNo, ev);
  }
  lap("noteSupersession");
  out.cases = gstDecisionCases(portalRows, noteVoucherRows, matched, notes, poolRows, stats);
  return out;
}

}  // namespace gst_recon
