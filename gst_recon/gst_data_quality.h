#pragma once
// Data-quality findings: places where the data under a reconciliation is unsound, each with the rows that
// show it. The records the findings read and the finding itself.
#include <QString>
#include <QStringList>

namespace gst_recon {

struct GstDataQualityFinding {
  QString code;      // "D9" ... "D17"
  QString severity;  // "high" or "medium"
  QString headline;
  QString why;
  QStringList rows;
  bool operator==(const GstDataQualityFinding&) const = default;
};

// One books voucher of a matched or missing-in-portal row.
struct GstPartyRow {
  QString gstin;
  QString supplier;
  QString invoiceNo;
  QString voucherType;
  QString voucherNumber;
  QString date;
  double value = 0;
  bool unpaired = false;
};

// One matched pair's two document numbers and what surrounds them.
struct GstPairedNumbers {
  QString supplier;
  QString invoiceNo;
  QString portalInvoiceNo;
  double portalTax = 0;
  QString tier;
  QString gstin;
  QString portalDate;
  QString voucherNumber;
  QString booksDate;  // yyyy-mm-dd, empty when unreadable
  double booksTax = 0;
};

}  // namespace gst_recon
