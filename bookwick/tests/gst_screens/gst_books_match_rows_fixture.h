#pragma once
// Rows for the books-vs-portal list, cards and decisions: small builders over GstBvpRow and a state that
// holds them as a landed run would.
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_row_decision.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>
#include <gtest/gtest.h>

namespace gst_rows_fixture {

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;

inline QString s(const char* t) { return QString::fromUtf8(t); }

// A row with a voucher (so a review key), dated in April 2024 unless told.
inline GstBvpRow::Init booksRow(GstBucket bucket, const char* voucherGuid, double value = 1000) {
  GstBvpRow::Init i;
  i.bucket = bucket;
  i.gstin = s("27AAAAA0000A1Z5");
  i.supplier = s("Supplier ") + s(voucherGuid);
  i.invoiceNo = s("INV-") + s(voucherGuid);
  i.date = s("2024-04-10");
  i.booksValue = value;
  i.booksGst = value * 0.18;
  i.voucherGuid = s(voucherGuid);
  i.voucherNumber = s("PV/") + s(voucherGuid);
  i.voucherType = s("Purchase");
  if (bucket != GstBucket::missingInPortal) {
    i.portalValue = value;
    i.portalTaxable = value / 1.18;
    i.portalTax = value - value / 1.18;
    i.portalGstin = i.gstin;
    i.portalInvoiceNo = i.invoiceNo;
    i.portalDate = i.date;
  }
  return i;
}

// A portal document without a voucher.
inline GstBvpRow::Init portalRow(const char* docNo, double value = 1000, const char* gstin = "29BBBBB1111B1Z2") {
  GstBvpRow::Init i;
  i.bucket = GstBucket::missingInBooks;
  i.gstin = s(gstin);
  i.supplier = s("Portal supplier ") + s(docNo);
  i.invoiceNo = s(docNo);
  i.date = s("2024-05-02");
  i.portalValue = value;
  i.portalTaxable = value / 1.18;
  i.portalTax = value - value / 1.18;
  i.portalGstin = s(gstin);
  i.portalInvoiceNo = s(docNo);
  i.portalDate = i.date;
  i.portalSupplier = i.supplier;
  return i;
}

// No voucher and no portal document: nothing to file against.
inline GstBvpRow::Init keylessRow(const char* name) {
  GstBvpRow::Init i;
  i.bucket = GstBucket::missingInPortal;
  i.supplier = s(name);
  i.invoiceNo = s("K-") + s(name);
  i.date = s("2024-04-12");
  i.booksValue = 500;
  i.booksGst = 90;
  return i;
}

// Rows as a landed run holds them, from their parts.
inline std::vector<GstBvpRow> rowsOf(std::vector<GstBvpRow::Init> in) {
  std::vector<GstBvpRow> out;
  for (auto& i : in) out.emplace_back(std::move(i));
  return out;
}

inline GstBvpRow explained(GstBvpRow::Init i) {
  i.prevYear = true;
  return GstBvpRow(std::move(i));
}

inline GstBvpRow withdrawn(GstBvpRow::Init i, const char* why = "Settled by the supplier's credit note.") {
  return GstBvpRow::fromWire(std::move(i), std::nullopt, s(why));
}

inline GstReviewRecord record(const GstBvpRow& row, const char* status, const char* by = "owner@example.com") {
  GstReviewRecord r;
  r.rowKey = gstRowDecisionKey(row).key->rowKey;
  r.statusText = s(status);
  r.decidedBy = s(by);
  return r;
}

inline void land(GstBooksMatchScreenState& state, std::vector<GstBvpRow> rows,
                 std::optional<GstReviewSnapshot> review = std::nullopt) {
  state.update([&](GstBooksMatchFields& f) {
    f.rows = std::move(rows);
    f.review = std::move(review);
    f.fy = s("2024-25");
    f.loading = false;
  });
}

// Turns the event loop until `done` holds (generous: a loaded machine is slow, a right answer is quick).
inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

}  // namespace gst_rows_fixture
