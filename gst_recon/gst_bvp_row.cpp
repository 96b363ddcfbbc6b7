/*
 * Builds a comparison row, either fresh from the join or as received, and guards its single
 * settlement. The correction's sentence doubles as the lock: once it is non-empty, resolveAs
 * leaves the row alone.
 */
#include "gst_recon/gst_bvp_row.h"

namespace gst_recon {

// Both bucket_ and published_ start from the join's bucket, so an uncorrected row is published
// where the join put it.
GstBvpRow::GstBvpRow(Init i)
    : gstin(std::move(i.gstin)),
      supplier(std::move(i.supplier)),
      invoiceNo(std::move(i.invoiceNo)),
      date(std::move(i.date)),
      voucherType(std::move(i.voucherType)),
      voucherNumber(std::move(i.voucherNumber)),
      narration(std::move(i.narration)),
      portalInvoiceNo(std::move(i.portalInvoiceNo)),
      portalDate(std::move(i.portalDate)),
      portalSupplier(std::move(i.portalSupplier)),
      portalGstin(std::move(i.portalGstin)),
      booksGst(i.booksGst),
      booksValue(i.booksValue),
      portalTaxable(i.portalTaxable),
      portalTax(i.portalTax),
      supplierFiled3B(std::move(i.supplierFiled3B)),
      matchKind(i.matchKind),
      noGstinInBooks(i.noGstinInBooks),
      duplicate(i.duplicate),
      gstClaimed(i.gstClaimed),
      journalEntry(i.journalEntry),
      negligible(i.negligible),
      prevYear(i.prevYear),
      dupFiling(i.dupFiling),
      portalInterState(i.portalInterState),
      reverseCharge(i.reverseCharge),
      invoicedAfterCancellation(i.invoicedAfterCancellation),
      amended(i.amended),
      itcAvailable(std::move(i.itcAvailable)),
      voucherGuid(std::move(i.voucherGuid)),
      portalValue(i.portalValue),
      bucket_(i.bucket),
      published_(i.bucket) {
  // These go through setRare so that two empty texts allocate no Rare record.
  setRare(&Rare::itcNotAvailableReason, std::move(i.itcNotAvailableReason));
  setRare(&Rare::supplierCancelledOn, std::move(i.supplierCancelledOn));
}

std::optional<GstPortalWarning> GstBvpRow::portalWarning() const {
  return gstPortalWarning(invoicedAfterCancellation, itcAvailable, itcNotAvailableReason(), supplierCancelledOn(),
                          supplierFiled3B);
}

// Overwrites the constructor's published_ directly, because resolveAs keeps no record of a
// settlement with an empty sentence.
GstBvpRow GstBvpRow::fromWire(Init init, std::optional<GstBucket> published, QString correctionWhy) {
  GstBvpRow row(std::move(init));
  row.published_ = published;
  row.setRare(&Rare::correctionWhy, std::move(correctionWhy));
  return row;
}

void GstBvpRow::resolveAs(std::optional<GstBucket> bucket, const QString& sentence) {
  // After a withdrawal with a sentence, a later resolveAs(matched, ...) returns here and the row
  // stays withdrawn.
  if (!correctionWhy().isEmpty()) return;
  published_ = bucket;
  setRare(&Rare::correctionWhy, sentence);
}

}  // namespace gst_recon
