#include "gst_recon/gst_correction_rows.h"

#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_doc.h"

namespace gst_recon {

Json gstPortalCorrectionRow(const GstDoc& doc, const QString& fyStart, double amendedFrom, size_t roomForMore) {
  const double value = gstRoundToPaise(gstPortalDocValue(doc));
  const bool negligible = value <= 10;
  Json row = gstObject(13 + roomForMore);
  gstAppend(row, "gstin", json::fromQString(doc.supplierGstin().trimmed().toUpper()));
  gstAppend(row, "supplier", json::fromQString(doc.supplierName().trimmed()));
  gstAppend(row, "portalInvoiceNo", json::fromQString(doc.docNo()));
  gstAppend(row, "portalDate", json::fromQString(gstIsoDate(doc.docDate())));
  gstAppend(row, "returnPeriodRaw", json::fromQString(doc.returnPeriod()));
  gstAppend(row, "portalTaxable", gstRoundToPaise(doc.taxableValue()));
  gstAppend(row, "portalTax", gstRoundToPaise(doc.totalTax()));
  gstAppend(row, "portalValue", value);
  gstAppend(row, "isAmendment", doc.isAmendment());
  gstAppend(row, "reverseCharge", doc.reverseCharge());
  gstAppend(row, "amendedFrom", gstRoundToPaise(amendedFrom));
  gstAppend(row, "negligible", negligible);
  // An unreadable date is the empty text, which sorts before the year's first day.
  gstAppend(row, "prevYearFiledLate", !negligible && gstYmd(doc.docDate()) < fyStart);
  return row;
}

Json gstBooksCorrectionRow(const GstBvpRow& r) {
  Json row = gstObject(8);
  gstAppend(row, "gstin", json::fromQString(r.gstin.trimmed().toUpper()));
  gstAppend(row, "supplier", json::fromQString(r.supplier));
  gstAppend(row, "booksInvoiceNo", json::fromQString(r.invoiceNo));
  gstAppend(row, "bookDate", json::fromQString(gstIsoDate(r.date)));
  gstAppend(row, "booksValue", gstRoundToPaise(r.booksValue));
  gstAppend(row, "booksGst", gstRoundToPaise(r.booksGst));
  gstAppend(row, "voucherType", json::fromQString(r.voucherType));
  gstAppend(row, "voucherNumber", json::fromQString(r.voucherNumber));
  return row;
}

}  // namespace gst_recon
