#include "gst_recon/gst_correction_rows.h"

#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_doc.h"

namespace gst_recon {

Json gstPortalCorrectionRow(const GstDoc& doc, const QString& fyStart, double amendedFrom) {
  const double value = gstRoundToPaise(gstPortalDocValue(doc));
  const bool negligible = value <= 10;
  Json row = Json::object();
  row["gstin"] = json::fromQString(doc.supplierGstin().trimmed().toUpper());
  row["supplier"] = json::fromQString(doc.supplierName().trimmed());
  row["portalInvoiceNo"] = json::fromQString(doc.docNo());
  row["portalDate"] = json::fromQString(gstIsoDate(doc.docDate()));
  row["returnPeriodRaw"] = json::fromQString(doc.returnPeriod());
  row["portalTaxable"] = gstRoundToPaise(doc.taxableValue());
  row["portalTax"] = gstRoundToPaise(doc.totalTax());
  row["portalValue"] = value;
  row["isAmendment"] = doc.isAmendment();
  row["reverseCharge"] = doc.reverseCharge();
  row["amendedFrom"] = gstRoundToPaise(amendedFrom);
  row["negligible"] = negligible;
  // An unreadable date is the empty text, which sorts before the year's first day.
  row["prevYearFiledLate"] = !negligible && gstYmd(doc.docDate()) < fyStart;
  return row;
}

Json gstBooksCorrectionRow(const GstBvpRow& r) {
  Json row = Json::object();
  row["gstin"] = json::fromQString(r.gstin.trimmed().toUpper());
  row["supplier"] = json::fromQString(r.supplier);
  row["booksInvoiceNo"] = json::fromQString(r.invoiceNo);
  row["bookDate"] = json::fromQString(gstIsoDate(r.date));
  row["booksValue"] = gstRoundToPaise(r.booksValue);
  row["booksGst"] = gstRoundToPaise(r.booksGst);
  row["voucherType"] = json::fromQString(r.voucherType);
  row["voucherNumber"] = json::fromQString(r.voucherNumber);
  return row;
}

}  // namespace gst_recon
