#pragma once
// One row of the books-versus-portal workbook: a plain record of every text, number and flag the
// workbook prints, apart from the reconciliation engine's own rows.
#include <QString>

enum class GstMatchBucket { matched, amountDiffers, notReportedGst, notReportedNoGst, notInBooks };

struct GstMatchExportRow {
  GstMatchBucket bucket = GstMatchBucket::matched;
  QString supplier;
  QString portalSupplier;
  QString supplierGstin;
  QString booksInvoiceNo;  // empty for a row not in the books
  QString portalInvoiceNo;
  QString voucherType;
  QString voucherNumber;
  QString bookDate;  // empty for a row not in the books
  QString portalDate;
  double booksValue = 0;
  double portalTaxableValue = 0;
  double portalTax = 0;
  double portalValue = 0;
  double booksGst = 0;  // negative: the books stated no GST figure
  QString tier;
  QString supplierFiled3B;
  bool journalEntry = false;
  bool noGstinInBooks = false;
  bool noGstInBooks = false;
  bool inBooksTwice = false;
  bool amended = false;
  bool negligible = false;
  bool prevYear = false;
  bool dupFiling = false;
  bool sameBillUnpaired = false;
  QString foundInBooks;
  bool settlementNotBill = false;
  bool reverseChargeOpen = false;
  double creditNotClaimed = 0;
  bool actionable = false;
  QString notSyncedFor;
  QString settledBecause;

  double difference() const { return booksValue - portalValue; }
};

// The fields in wire order, by name: the one list a reader or writer of the row walks, so a field added to
// the record and not here shows as a count that no longer matches.
inline constexpr int kGstMatchExportFieldCount = 33;

template <class Row, class Visit>
void gstForEachExportField(Row& row, Visit&& visit) {
  visit("bucket", row.bucket);
  visit("supplier", row.supplier);
  visit("portalSupplier", row.portalSupplier);
  visit("supplierGstin", row.supplierGstin);
  visit("booksInvoiceNo", row.booksInvoiceNo);
  visit("portalInvoiceNo", row.portalInvoiceNo);
  visit("voucherType", row.voucherType);
  visit("voucherNumber", row.voucherNumber);
  visit("bookDate", row.bookDate);
  visit("portalDate", row.portalDate);
  visit("booksValue", row.booksValue);
  visit("portalTaxableValue", row.portalTaxableValue);
  visit("portalTax", row.portalTax);
  visit("portalValue", row.portalValue);
  visit("booksGst", row.booksGst);
  visit("tier", row.tier);
  visit("supplierFiled3B", row.supplierFiled3B);
  visit("journalEntry", row.journalEntry);
  visit("noGstinInBooks", row.noGstinInBooks);
  visit("noGstInBooks", row.noGstInBooks);
  visit("inBooksTwice", row.inBooksTwice);
  visit("amended", row.amended);
  visit("negligible", row.negligible);
  visit("prevYear", row.prevYear);
  visit("dupFiling", row.dupFiling);
  visit("sameBillUnpaired", row.sameBillUnpaired);
  visit("foundInBooks", row.foundInBooks);
  visit("settlementNotBill", row.settlementNotBill);
  visit("reverseChargeOpen", row.reverseChargeOpen);
  visit("creditNotClaimed", row.creditNotClaimed);
  visit("actionable", row.actionable);
  visit("notSyncedFor", row.notSyncedFor);
  visit("settledBecause", row.settledBecause);
}

// "GstMatchBucket.notInBooks".
QString textForm(GstMatchBucket bucket);
