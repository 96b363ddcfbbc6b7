#include "services/gst/gst_books_match_stages.h"

#include "gst_recon/gst_apply_corrections.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_note_reconciliation.h"
#include "gst_recon/gst_portal_flags.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_recon/gst_recon_consistency.h"
#include "gst_recon/gst_supplier_identity.h"
#include "gst_recon/gst_wording.h"

#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

using namespace gst_recon;

namespace {

// One map per voucher, its whole input tax under "cgst", as the note and identity checks read the books.
std::vector<Json> booksMaps(const std::vector<GstBookRow>& books) {
  std::vector<Json> out;
  out.reserve(books.size());
  for (const auto& b : books)
    out.push_back(Json{{"voucher_type", json::toStd(b.voucherType)}, {"party_gstin", json::toStd(b.partyGstin)},
                       {"party_ledger_name", json::toStd(b.partyLedgerName)}, {"cgst", b.gst}, {"sgst", 0.0},
                       {"igst", 0.0}});
  return out;
}

GstStmtDoc stmtDoc(const GstDoc& d) {
  const QString type = d.docType().isEmpty() ? QStringLiteral("INV") : d.docType();
  return {d.supplierGstin(), d.docNo(), type, d.section(), d.reverseCharge(), d.isSuperseded(), d.igst(), d.cgst(), d.sgst()};
}

// Statement rows for the vouchers without a supplier GSTIN that the pairing left alone and that claim tax.
// They have no row of the join, yet their tax is in the books line: no supplier reported them, so the
// bridge takes them off as it does the claimed bills no supplier filed. A voucher whose tax is a bill of
// entry's, to the paisa, is the import that bill stands for: the bills-of-entry line carries it on the
// portal side, so it stays in the books. (The rows the corrections create for these vouchers are not
// used: they would count them again.)
std::vector<GstStmtRow> unreportedWithoutGstin(const std::vector<GstBookRow>& noGstin,
                                               const std::vector<std::pair<int, int>>& pairs,
                                               const std::vector<GstDocPtr>& others) {
  std::vector<bool> paired(noGstin.size(), false);
  for (const auto& [booksAt, portalAt] : pairs)
    if (booksAt >= 0 && size_t(booksAt) < paired.size()) paired[size_t(booksAt)] = true;
  std::vector<double> entries;  // the bills of entry's tax not yet taken by a voucher
  for (const auto& d : others)
    if (d->docType() == QLatin1String("BOE")) entries.push_back(gstPyRound2(d->igst() + d->cgst() + d->sgst()));
  std::vector<GstStmtRow> out;
  for (size_t i = 0; i < noGstin.size(); ++i) {
    const GstBookRow& v = noGstin[i];
    if (paired[i] || v.gst == 0 || !v.primary()) continue;  // only a purchase is in the books line unpaired
    const auto entry = std::find(entries.begin(), entries.end(), gstPyRound2(v.gst));
    if (entry != entries.end()) {
      entries.erase(entry);
      continue;
    }
    GstStmtRow r;
    r.bucket = GstBucket::missingInPortal;
    r.voucherGuid = v.voucherGuid;
    r.gstClaimed = true;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

QString gstNoPurchaseSentence(const std::vector<GstBookRow>& universe) {
  if (universe.empty()) return {};
  QSet<QString> types;
  for (const auto& r : universe) {
    if (r.primary()) return {};
    types.insert(r.voucherType);
  }
  QStringList sorted(types.begin(), types.end());
  std::sort(sorted.begin(), sorted.end());
  QString named = sorted.mid(0, 6).join(QStringLiteral(", "));
  if (sorted.size() > 6) named += QString::fromUtf8(", …");
  return QString::number(universe.size()) +
         QStringLiteral(" vouchers were read for this year and NOT ONE of them is a purchase. The voucher types that "
                        "did arrive are ") +
         named +
         QStringLiteral(". This company almost certainly books its bills under a custom voucher type whose parent could "
                        "not be resolved, which happens when Voucher Types have not been synced. Sync this company "
                        "again — Voucher Types, then Vouchers — and reload.");
}

namespace {

// 29. The months of books and portal, with those whose books look unsynced.
void booksMatchMonths(GstBooksMatchOutcome& out, const GstBooksMatchInputs& in, const std::vector<GstBookRow>& universe,
                      const GstPortalSide& portal) {
  QHash<QString, qint64> booksDocs, portalDocs;
  QHash<QString, double> booksTax, portalTax;
  QMap<QString, int> booksByMonth, portalByMonth;
  for (const auto& b : universe) {
    const auto key = gstYyyymm(b.date);
    if (!key) continue;
    ++booksDocs[*key];
    ++booksByMonth[*key];
    if (b.primary() && b.gst > 0) booksTax[*key] += b.gst;
  }
  for (int i = 0; i < portal.count; ++i) {
    const auto& d = portal.docs[size_t(i)];
    const auto key = gstYyyymm(d->docDate());
    if (!key) continue;
    ++portalDocs[*key];
    ++portalByMonth[*key];
    portalTax[*key] += d->totalTax();
  }
  const QStringList unsynced = monthsBooksLookUnsynced(booksByMonth, portalByMonth);
  bool yearOk = false;
  const int firstYear = in.fy.section(u'-', 0, 0).toInt(&yearOk);
  out.months = gstMonthSummaries(booksDocs, booksTax, yearOk ? firstYear : 0, portalDocs, portalTax,
                                 QSet<QString>(unsynced.begin(), unsynced.end()));
  out.unsyncedMonths = unsynced;
  std::sort(out.unsyncedMonths.begin(), out.unsyncedMonths.end());
  for (const auto& r : out.rows) {
    if (r.published() != GstBucket::missingInBooks) continue;
    const auto key = gstYyyymm(r.date.isEmpty() ? r.portalDate : r.date);
    if (key && unsynced.contains(*key)) ++out.staleNotInBooks;
  }
}

// 30. The statement, withheld when the books tax of a head or of some vouchers could not be read.
void booksMatchStatement(GstBooksMatchOutcome& out, const GstBooksMatchInputs& in, const std::vector<GstBookRow>& universe,
                         const GstPortalSide& portal, const std::vector<GstStmtRow>& stmtRows) {
  const bool portalRead = out.portalNoDocumentsWhy.isEmpty() && in.registerRead;
  const bool fallback = in.booksFallback;
  if (!out.booksTaxHeadsWhy.isEmpty()) {
    out.statement = GstReconciliationStatement::withheld(
        QStringLiteral("the books tax could not be read for one head this year, so the credit in your books is short "
                       "by an unknown amount and no line of this bridge can be proved"),
        !portalRead);
  } else if (fallback) {
    out.statement = GstReconciliationStatement::withheld(
        QStringLiteral("the books read could not state input tax on every voucher (purchases-only fallback), so the "
                       "books endpoint is unknown"),
        !portalRead);
  } else {
    std::vector<GstStmtBook> stmtBooks;
    for (const auto& b : universe) {
      std::optional<GstHeads> heads;
      if (b.heads) heads = GstHeads{b.heads->cgst, b.heads->igst, b.heads->sgst};
      stmtBooks.push_back({b.voucherGuid, b.voucherType, b.primary(), b.gst, heads});
    }
    std::vector<GstStmtDoc> own, others;
    for (int i = 0; i < portal.count; ++i) own.push_back(stmtDoc(*portal.docs[size_t(i)]));
    for (const auto& d : in.yearOthers) others.push_back(stmtDoc(*d));
    out.statement = gstReconciliationStatement(stmtBooks, portalRead, own, stmtRows, others);
  }
}

// 32's counts and the data-quality findings.
void booksMatchCounts(GstBooksMatchOutcome& out, const GstBooksMatchInputs& in, const std::vector<GstBookRow>& universe,
                      const GstPortalSide& portal, const GstBooksSide& side, const GstJoinResult& join) {
  out.booksCount = qint64(universe.size());
  out.portalCount = portal.count;
  out.skippedNoKey = side.noKey - qint64(join.noGstinPairs.size());
  std::vector<GstPartyRow> parties;
  std::vector<GstPairedNumbers> pairs;
  for (const auto& r : out.rows) {
    if (r.bucket() == GstBucket::matched || r.bucket() == GstBucket::missingInPortal)
      parties.push_back({r.gstin, r.supplier, r.invoiceNo, r.voucherType, r.voucherNumber, r.date, r.booksValue,
                         r.bucket() == GstBucket::missingInPortal});
    if (r.bucket() == GstBucket::matched)
      pairs.push_back({r.supplier, r.invoiceNo, r.portalInvoiceNo, r.portalTax, gstTierLabel(r), r.gstin, r.portalDate,
                       r.voucherNumber, gstIsoDate(r.date), r.booksGst});
  }
  std::vector<GstPortalDoc> portalDocsAll;
  for (const auto& d : in.yearInvoices) portalDocsAll.push_back(GstPortalDoc::from(*d));
  out.dataQuality = gstDataQuality(parties, pairs, portalDocsAll);
}

}  // namespace

GstBooksMatchOutcome GstBooksMatchStages::run(const GstBooksMatchInputs& in) const {
  GstBooksMatchOutcome out;
  // 12. Universe rows and note vouchers.
  std::vector<GstBookRow> universe;
  for (const auto& b : in.books)
    if (gstIsBooksUniverseRow(b)) universe.push_back(b);
  const std::vector<Json> noteVouchers = gstBooksNoteVoucherRows(in.books);
  const std::vector<Json> maps = booksMaps(in.books);

  // 13, 14. Notes by supplier and supplier identity.
  out.noteRecon = gstNoteReconcile(gstBooksNotes(maps), in.portalNotes);
  out.noteReconTotals = gstNoteTotals(out.noteRecon);
  std::vector<Json> portalAll;
  // Each map is copied whole; a large year's documents lie far apart, so each is asked for ahead.
  portalAll.reserve(in.yearInvoices.size() + in.yearOthers.size());
  for (const auto* list : {&in.yearInvoices, &in.yearOthers})
    for (size_t i = 0; i < list->size(); ++i) {
      gstPrefetchDocMapsAhead(*list, i);
      portalAll.push_back((*list)[i]->map());
    }
  out.identity = gstIdentityMap(maps, portalAll);
  out.identityTotals = gstIdentityTotals(out.identity);

  // 15. Vouchers read but none a purchase.
  out.booksNoPurchaseWhy = gstNoPurchaseSentence(universe);

  // 17. The universe check against the census.
  std::vector<std::pair<QString, QString>> keys;
  for (const auto& d : in.yearInvoices) keys.emplace_back(d->supplierGstin(), d->docNo());
  qint64 purchases = 0;
  for (const auto& r : universe) purchases += r.primary();
  const auto check = gstCheckBooksUniverse(qint64(universe.size()), in.census, gstPortalDocumentCount(keys), purchases);
  for (const auto& f : check.findings) {
    if (f.severity != GstBooksSeverity::refusal) {
      out.universeNotes.push_back(f);
    } else if (f.signal == GstBooksSignal::portalEmpty && out.portalNoDocumentsWhy.isEmpty()) {
      out.portalNoDocumentsWhy = f.headline + u' ' + f.detail;
    }
  }

  // 19 to 21. Both sides and the join.
  const GstPortalSide portal = gstPortalSide(in.fy, in.nextYearInvoices, in.yearInvoices);
  const GstBooksSide side = gstBooksSide(universe);
  GstJoinResult join = gstJoinBooksAndPortal(portal.fyStart, portal.count, gstExplainRowsForJoin, side.noGstin,
                                             portal.docs, side.withSupplierGstin);
  out.booksTaxHeadsWhy = join.explained.value_or(QString());
  const auto amended = [&portal](const GstDoc& d) { return portal.amendedDownFrom(d); };

  // 23. Corrections.
  auto corrections = gstApplyCorrections(amended, universe, portal.fyStart, join.missingByPortal, side.noGstin,
                                         join.noGstinPairs, join.rows, join.pairs, portal.docs, in.billRefs,
                                         in.portalNotes, side.withSupplierGstin);

  // 24. Consistency, on the rows before the extra ones join them.
  qint64 buckets[4] = {0, 0, 0, 0};
  for (const auto& r : join.rows) ++buckets[int(r.bucket())];
  out.consistencyFailure = gstReconConsistencyFailure(
      qint64(universe.size()), buckets[int(GstBucket::amountDiffers)], buckets[int(GstBucket::matched)],
      buckets[int(GstBucket::missingInBooks)], buckets[int(GstBucket::missingInPortal)], portal.count,
      side.journalDupes, qint64(join.noGstinPairs.size()), join.pairedPortal, side.noKey,
      qint64(side.withSupplierGstin.size()));
  if (out.consistencyFailure) return out;

  // 25, 26. Statement rows, then every row by portal tax.
  std::vector<GstStmtRow> stmtRows;
  stmtRows.reserve(join.rows.size());
  for (const auto& r : join.rows)
    stmtRows.push_back({r.bucket(), r.gstin, r.portalInvoiceNo, r.voucherGuid, r.negligible, r.prevYear, r.gstClaimed,
                        r.taxNotClaimed, gstCreditBarred(r.itcAvailable)});
  for (auto& r : unreportedWithoutGstin(side.noGstin, join.noGstinPairs, in.yearOthers)) stmtRows.push_back(std::move(r));
  for (auto& r : corrections.createdRows) join.rows.push_back(std::move(r));

  // 27. How many vouchers of each supplier the books hold.
  QHash<QString, qint64> perGstin;
  for (const auto& r : universe) {
    const QString g = r.partyGstin.trimmed();
    if (!g.isEmpty()) ++perGstin[g];
  }
  for (auto& r : join.rows)
    if (!r.gstin.trimmed().isEmpty() && !r.portalInvoiceNo.isEmpty())
      r.supplierVouchersInBooks = perGstin.value(r.gstin.trimmed(), 0);

  // 28. The decision surface reads rows by the join's positions, so it runs before they are sorted; the sort
  // changes no row, only the order they are listed in.
  const GstDecisionSurface surface = gstDecisionSurface(amended, noteVouchers, portal.fyStart, join.missingByPortal,
                                                        corrections.pool, portal.docs, in.portalNotes, join.rows);
  out.noteEvidence = surface.noteEvidenceByKey;
  for (const auto& c : surface.cases) {
    GstDecisionCase decision = GstDecisionCase::fromEngineRow(c);
    if (decision.isAnswerable()) out.cases.push_back(std::move(decision));
  }
  std::stable_sort(join.rows.begin(), join.rows.end(),
                   [](const GstBvpRow& a, const GstBvpRow& b) { return a.portalTax > b.portalTax; });
  out.rows = std::move(join.rows);

  booksMatchMonths(out, in, universe, portal);
  booksMatchStatement(out, in, universe, portal, stmtRows);
  booksMatchCounts(out, in, universe, portal, side, join);
  return out;
}
