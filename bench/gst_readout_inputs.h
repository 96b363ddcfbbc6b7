#pragma once
// One year through the landed pipeline (sides, the join with its explanations, the corrections) and the
// small records the read-outs take, filled from the join's rows the way the desktop review fills them.
#include "gst_bench_year.h"
#include "gst_recon/gst_apply_corrections.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_data_quality.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_note_reconciliation.h"
#include "gst_recon/gst_supplier_identity.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_portal_flags.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_recon/gst_recon_consistency.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "gst_recon/gst_summary_model.h"
#include "gst_recon/gst_wording.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace gst_bench {

struct Pipeline {
  GstBooksSide books;
  GstPortalSide portal;
  GstJoinResult join;
  // The check runs on the join's rows, before the corrections add any.
  std::optional<QString> consistency;
  size_t cases = 0;  // cases for a person, when the decision surface was run too
};

inline std::optional<QString> consistencyOf(const Year& y, const GstBooksSide& books, const GstPortalSide& portal,
                                            const GstJoinResult& join) {
  qint64 buckets[4] = {0, 0, 0, 0};
  for (const auto& r : join.rows) ++buckets[int(r.bucket())];
  return gstReconConsistencyFailure(
      qint64(y.books.size()), buckets[int(GstBucket::amountDiffers)], buckets[int(GstBucket::matched)],
      buckets[int(GstBucket::missingInBooks)], buckets[int(GstBucket::missingInPortal)], portal.count,
      books.journalDupes, qint64(join.noGstinPairs.size()), join.pairedPortal, books.noKey,
      qint64(books.withSupplierGstin.size()));
}

// With `surface`, the decision surface runs last, as the review's whole pipeline does.
inline Pipeline runPipeline(const Year& y, bool surface = false) {
  Pipeline p;
  p.books = gstBooksSide(y.books);
  p.portal = gstPortalSide(QStringLiteral("2024-25"), {}, y.portal);
  p.join = gstJoinBooksAndPortal(p.portal.fyStart, p.portal.count, gstExplainRowsForJoin, p.books.noGstin,
                                 p.portal.docs, p.books.withSupplierGstin);
  p.consistency = consistencyOf(y, p.books, p.portal, p.join);
  const auto amended = [&](const GstDoc& d) { return p.portal.amendedDownFrom(d); };
  auto corrections = gstApplyCorrections(amended, y.books, p.portal.fyStart, p.join.missingByPortal, p.books.noGstin,
                                         p.join.noGstinPairs, p.join.rows, p.join.pairs, p.portal.docs, {}, {},
                                         p.books.withSupplierGstin);
  for (auto& r : corrections.createdRows) p.join.rows.push_back(std::move(r));
  if (surface)
    p.cases = gstDecisionSurface(amended, {}, p.portal.fyStart, p.join.missingByPortal, corrections.pool, p.portal.docs,
                                 {}, p.join.rows)
                  .cases.size();
  return p;
}

inline std::vector<GstStmtBook> stmtBooks(const std::vector<GstBookRow>& books) {
  std::vector<GstStmtBook> out;
  out.reserve(books.size());
  for (const auto& b : books) {
    std::optional<GstHeads> heads;
    if (b.heads) heads = GstHeads{b.heads->cgst, b.heads->igst, b.heads->sgst};
    out.push_back({b.voucherGuid, b.voucherType, b.primary(), b.gst, heads});
  }
  return out;
}

// The year's documents of one kind: invoices (blank type too) or the others.
inline std::vector<GstStmtDoc> stmtDocs(const std::vector<GstDocPtr>& docs, bool invoices) {
  std::vector<GstStmtDoc> out;
  if (invoices) out.reserve(docs.size());  // a register is mostly invoices
  for (size_t i = 0; i < docs.size(); ++i) {
    // A large year's numbers lie far apart and each copy writes its count: asked for a few documents ahead
    // (the invoices' pass only; the others' copies are few).
    if (invoices && i + gst_recon::kGstTextsAhead < docs.size()) docs[i + gst_recon::kGstTextsAhead]->prefetchTexts();
    const auto& d = docs[i];
    const QString type = d->docType();
    const bool invoice = type.isEmpty() || type == QLatin1String("INV");
    if (invoice != invoices) continue;
    // The generated register holds business invoices only and names no return section.
    const QString section = d->section().isEmpty() ? QStringLiteral("b2b") : d->section();
    out.push_back({d->supplierGstin(), d->docNo(), type.isEmpty() ? QStringLiteral("INV") : type, section,
                   d->reverseCharge(), d->isSuperseded(), d->igst(), d->cgst(), d->sgst()});
  }
  return out;
}

inline std::vector<GstStmtRow> stmtRows(const std::vector<GstBvpRow>& rows) {
  std::vector<GstStmtRow> out;
  out.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // The texts a row holds alone (its numbers, its GUID) lie far apart: their counts are asked for ahead.
    if (i + gst_recon::kGstTextsAhead < rows.size()) {
      const GstBvpRow& next = rows[i + gst_recon::kGstTextsAhead];
      gst_recon::gstPrefetchTextCopy(next.portalInvoiceNo);
      gst_recon::gstPrefetchTextCopy(next.voucherGuid);
    }
    const GstBvpRow& r = rows[i];
    out.push_back({r.bucket(), r.gstin, r.portalInvoiceNo, r.voucherGuid, r.negligible, r.prevYear, r.gstClaimed,
                   r.taxNotClaimed, gstCreditBarred(r.itcAvailable)});
  }
  return out;
}

struct MonthInputs {
  QHash<QString, qint64> booksDocs, portalDocs;
  QHash<QString, double> booksTax, portalTax;
  QSet<QString> unsynced;
  QStringList unsyncedList;
};

inline MonthInputs monthInputs(const std::vector<GstBookRow>& books, const std::vector<GstDocPtr>& yearDocs) {
  MonthInputs m;
  QMap<QString, int> booksByMonth, portalByMonth;
  for (const auto& b : books) {
    const auto key = gstYyyymm(b.date);
    if (!key) continue;
    ++m.booksDocs[*key];
    m.booksTax[*key] += b.gst;
    ++booksByMonth[*key];
  }
  for (const auto& d : yearDocs) {
    const auto key = gstYyyymm(d->docDate());
    if (!key) continue;
    ++m.portalDocs[*key];
    m.portalTax[*key] += d->totalTax();
    ++portalByMonth[*key];
  }
  m.unsyncedList = monthsBooksLookUnsynced(booksByMonth, portalByMonth);
  m.unsynced = QSet<QString>(m.unsyncedList.begin(), m.unsyncedList.end());
  return m;
}

inline QMap<QString, GstUncomparedCount> uncomparedByDocType(const std::vector<GstDocPtr>& yearDocs) {
  QMap<QString, GstUncomparedCount> out;
  for (const auto& d : yearDocs) {
    const QString type = d->docType();
    if (type.isEmpty() || type == QLatin1String("INV")) continue;
    auto& c = out[type];
    ++c.docs;
    c.tax += d->totalTax();
  }
  return out;
}

// The vouchers of matched and missing-in-portal rows, as the findings on the books read them.
inline std::vector<GstPartyRow> partyRows(const std::vector<GstBvpRow>& rows) {
  std::vector<GstPartyRow> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i + gst_recon::kGstTextsAhead < rows.size()) {
      const GstBvpRow& next = rows[i + gst_recon::kGstTextsAhead];
      gst_recon::gstPrefetchTextCopy(next.invoiceNo);
      gst_recon::gstPrefetchTextCopy(next.voucherNumber);
    }
    const GstBvpRow& r = rows[i];
    if (r.bucket() == GstBucket::matched || r.bucket() == GstBucket::missingInPortal)
      out.push_back({r.gstin, r.supplier, r.invoiceNo, r.voucherType, r.voucherNumber, r.date, r.booksValue,
                     r.bucket() == GstBucket::missingInPortal});
  }
  return out;
}

inline std::vector<GstPairedNumbers> pairedNumbers(const std::vector<GstBvpRow>& rows) {
  std::vector<GstPairedNumbers> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i + gst_recon::kGstTextsAhead < rows.size()) {
      const GstBvpRow& next = rows[i + gst_recon::kGstTextsAhead];
      if (next.bucket() == GstBucket::matched)
        for (const QString* t : {&next.invoiceNo, &next.portalInvoiceNo, &next.voucherNumber})
          gst_recon::gstPrefetchTextCopy(*t);
    }
    const GstBvpRow& r = rows[i];
    if (r.bucket() == GstBucket::matched)
      out.push_back({r.supplier, r.invoiceNo, r.portalInvoiceNo, r.portalTax, gstTierLabel(r), r.gstin, r.portalDate,
                     r.voucherNumber, gstIsoDate(r.date), r.booksGst});
  }
  return out;
}

// Every invoice of the register (blank type too).
inline std::vector<GstPortalDoc> portalInvoices(const std::vector<GstDocPtr>& register_) {
  std::vector<GstPortalDoc> out;
  for (size_t i = 0; i < register_.size(); ++i) {
    if (i + gst_recon::kGstTextsAhead < register_.size()) register_[i + gst_recon::kGstTextsAhead]->prefetchTexts();
    const auto& d = register_[i];
    const QString type = d->docType();
    if (type.isEmpty() || type == QLatin1String("INV")) out.push_back(GstPortalDoc::from(*d));
  }
  return out;
}

// One map per voucher of the books universe, its whole input tax under "cgst", as the checks on notes and
// identities read the books.
inline std::vector<Json> booksMaps(const std::vector<GstBookRow>& books) {
  std::vector<Json> out;
  out.reserve(books.size());
  for (const auto& b : books)
    out.push_back(Json{{"voucher_type", json::toStd(b.voucherType)}, {"party_gstin", json::toStd(b.partyGstin)},
                       {"party_ledger_name", json::toStd(b.partyLedgerName)}, {"cgst", b.gst}, {"sgst", 0.0},
                       {"igst", 0.0}});
  return out;
}

// The register's documents as received; `invoices` false keeps only the others (notes, bills of entry).
inline std::vector<Json> portalMaps(const std::vector<GstDocPtr>& register_, bool invoicesToo) {
  std::vector<Json> out;
  for (size_t i = 0; i < register_.size(); ++i) {
    // A large year's documents lie far apart: each copied map is asked for ahead in steps; when only the
    // others are copied (a register is mostly invoices), each document's own fields are.
    if (invoicesToo) {
      gstPrefetchDocMapsAhead(register_, i);
    } else {
      if (i + 2 * kGstTextsAhead < register_.size()) register_[i + 2 * kGstTextsAhead]->prefetch();
    }
    const auto& d = register_[i];
    const QString type = d->docType();
    if (invoicesToo || !(type.isEmpty() || type == QLatin1String("INV"))) out.push_back(d->map());
  }
  return out;
}

inline std::vector<GstDocPtr> yearDocs(const Pipeline& p) {
  return {p.portal.docs.begin(), p.portal.docs.begin() + p.portal.count};
}

}  // namespace gst_bench
