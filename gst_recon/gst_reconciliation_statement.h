#pragma once
// The books-to-portal credit statement a chartered accountant signs: the credit in the books, moved by
// what the pairing found, landing on the credit the portal reports, per tax head and in total.
#include "gst_recon/gst_bucket.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace gst_recon {

// The exact value of x rounded to two decimals, halves to even, as the server's engine rounds (2.675 is
// stored just below and gives 2.67; 0.125 gives 0.12). Infinities, NaN and zeros come back unchanged.
double gstPyRound2(double x);

struct GstHeads {
  double cgst = 0;
  double igst = 0;
  double sgst = 0;
  bool operator==(const GstHeads&) const = default;
};

struct GstStmtLine {
  std::optional<GstHeads> heads;  // none when the books do not state their tax by head
  double total = 0;
  // The total, or the rounded sum of the heads when there are heads.
  double shown() const;
  bool operator==(const GstStmtLine&) const = default;
};

struct GstReconciliationStatement {
  GstStmtLine books;
  GstStmtLine addNib;
  GstStmtLine addNibOffHeadline;
  GstStmtLine addExcess;
  GstStmtLine addNotClaimed;
  GstStmtLine lessNrg;
  GstStmtLine lessShort;
  GstStmtLine total;
  GstStmtLine portal;
  GstStmtLine addImports;
  GstStmtLine portalAll;
  GstStmtLine difference;
  qint64 nibHeadlineCount = 0;
  qint64 nibOffHeadlineCount = 0;
  qint64 nibUnnamed = 0;
  qint64 nibUnnamedReverseCharge = 0;
  qint64 differsUnresolved = 0;
  qint64 importCount = 0;
  bool importsNotRead = false;
  bool headsStated = false;
  QString withheldWhy;

  // Twelve zero lines without heads, zero counts, carrying the reason.
  static GstReconciliationStatement withheld(const QString& reason, bool importsNotRead);
  bool withheld() const { return !withheldWhy.isEmpty(); }
  // The largest unexplained gap: the difference's largest head, or its total when it has no heads.
  std::optional<double> worst() const;
  // Under 500 on every head; none when withheld.
  std::optional<bool> closes() const;
  bool operator==(const GstReconciliationStatement&) const = default;
};

// One books voucher of the year.
struct GstStmtBook {
  QString voucherGuid;
  QString voucherType;
  bool primary = false;  // of a purchase voucher type
  double gst = 0;
  std::optional<GstHeads> heads;
};

// One portal document.
struct GstStmtDoc {
  QString gstin;
  QString docNo;
  QString docType;
  QString section;
  bool reverseCharge = false;
  bool superseded = false;
  double igst = 0;
  double cgst = 0;
  double sgst = 0;
};

// One row of the pairing.
struct GstStmtRow {
  GstBucket bucket = GstBucket::missingInPortal;
  QString gstin;
  QString portalInvoiceNo;
  QString voucherGuid;
  bool negligible = false;
  bool prevYear = false;
  bool gstClaimed = true;
  double taxNotClaimed = 0;
  bool creditBarred = false;
};

GstReconciliationStatement gstReconciliationStatement(const std::vector<GstStmtBook>& books, bool importsRead,
                                                      const std::vector<GstStmtDoc>& portalDocs,
                                                      const std::vector<GstStmtRow>& rows,
                                                      const std::vector<GstStmtDoc>& otherDocs);
// The statement's closing sentence; `money` writes an amount (the statement's own money text).
QString gstStatementReading(const GstReconciliationStatement& statement, const std::function<QString(double)>& money);

}  // namespace gst_recon
