#pragma once
// One row of the books-versus-portal workbook: a plain record of every text, number and flag the
// workbook prints, apart from the reconciliation engine's own rows.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <optional>

enum class GstMatchBucket { matched, amountDiffers, notReportedGst, notReportedNoGst, notInBooks };
inline constexpr int kGstMatchBucketCount = 5;
// "Matched", "Amount differs", ...: the sheet's name and the Bucket cells.
QString gstMatchBucketLabel(GstMatchBucket bucket);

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
  // Explained on the sheet (same bill on both lists, found in the books, a payment, reverse charge): not
  // counted as something to act on, whatever `actionable` says.
  bool notAFinding() const {
    return sameBillUnpaired || !foundInBooks.isEmpty() || settlementNotBill || reverseChargeOpen;
  }
  // The short texts of the Tags column, in their fixed order.
  QStringList tags() const;

  // Exactly 33 plain values in wire order (the bucket as its index), for another thread to read back.
  QVariantList toWire() const;
  // Throws ExportStateError for a list of another length, ExportTypeError for an element of the wrong
  // kind and ExportRangeError for a bucket index outside 0 to 4.
  static GstMatchExportRow fromWire(const QVariantList& wire);

  bool operator==(const GstMatchExportRow& other) const;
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

// A moment to the microsecond (QDateTime keeps milliseconds).
using GstExportMoment = std::chrono::sys_time<std::chrono::microseconds>;
// The moment as a local date-time (to the millisecond).
QDateTime gstLocalDateTime(GstExportMoment moment);
GstExportMoment gstExportMoment(const QDateTime& moment);

// What was compared, for the workbook's Summary sheet.
struct GstMatchExportSummary {
  QString companyName;
  QString companyGstin;  // empty when Tally does not state it
  QString portalFolder;
  QStringList portalGstins;
  QString inputTaxBasis;  // empty leaves its line out
  QString financialYear;  // "2024-25"
  qint64 booksVouchers = 0;
  qint64 portalDocuments = 0;
  qint64 vouchersSkipped = 0;
  QString syncCaveat;
  bool selfCheckPassed = false;
  QString selfCheckReason;
  std::optional<GstExportMoment> generatedAt;  // none: the moment the workbook is written

  GstMatchExportSummary withGeneratedAt(GstExportMoment moment) const {
    GstMatchExportSummary s = *this;
    s.generatedAt = moment;
    return s;
  }
  // 13 values: the GSTINs joined with ","; the moment as microseconds since the epoch, or null.
  QVariantList toWire() const;
  static GstMatchExportSummary fromWire(const QVariantList& wire);
  bool operator==(const GstMatchExportSummary& other) const = default;
};
inline constexpr int kGstMatchSummaryFieldCount = 13;
