#pragma once
// Data-quality findings: places where the data under a reconciliation is unsound, each with the rows that
// show it. The records the findings read and the finding itself.
#include "gst_recon/gst_portal_doc.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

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

// Every finding the three lists show, high before medium, then by code number, code and headline.
std::vector<GstDataQualityFinding> gstDataQuality(const std::vector<GstPartyRow>& parties,
                                                  const std::vector<GstPairedNumbers>& pairs,
                                                  const std::vector<GstPortalDoc>& portal);

// D9: one GSTIN on unrelated supplier ledgers.
std::optional<GstDataQualityFinding> gstSharedGstinFinding(const std::vector<GstPartyRow>& parties);
// D10: identical vouchers in the books.
std::optional<GstDataQualityFinding> gstDoubleEntryFinding(const std::vector<GstPartyRow>& parties);
// D11: different portal bills that one supplier-and-number key would merge.
std::optional<GstDataQualityFinding> gstPortalCollapseFinding(const std::vector<GstPortalDoc>& portal);
// D13: portal dates no reading understands.
std::optional<GstDataQualityFinding> gstUnreadableDateFinding(const std::vector<GstPortalDoc>& portal);
// D15: bills from a supplier whose registration the portal reports cancelled.
std::optional<GstDataQualityFinding> gstSupplierCancelledFinding(const std::vector<GstPortalDoc>& portal);
// D14: party GSTINs that cannot be GSTINs; the high finding (some bills did not pair) first, then the medium.
std::vector<GstDataQualityFinding> gstMalformedGstinFindings(const std::vector<GstPartyRow>& parties);
// D16: matched pairs whose two document numbers differ.
std::optional<GstDataQualityFinding> gstDifferentDocNumberFinding(const std::vector<GstPairedNumbers>& pairs);
// D17: one portal document matched by two or more vouchers.
std::optional<GstDataQualityFinding> gstOneDocTwoVouchersFinding(const std::vector<GstPairedNumbers>& pairs);

// yyyymmdd of the portal's cancellation date (5-Mar-24, 05/mar/2024, or any form gstYmd reads), else "".
QString gstPortalCancellationDay(const QString& text);
// Why a text is not a GSTIN, in words.
QString gstinFault(const QString& gstin);

// The findings' shared pieces, reachable for tests.
namespace dq {
int rank(const QString& severity);        // "high" 0, "medium" 1, else 2
qint64 codeOrder(const QString& code);    // the code's digits as a number; 1073741824 without digits
QString rupees(double amount);            // "-₹12,34,567.89": two decimals, halves up, Indian grouping
QString day(const QString& text);         // an eight-character yyyymmdd as dd-mm-yyyy, anything else unchanged
int edits(const QString& a, const QString& b);  // edit distance; 9 when the lengths differ by more than 2
}  // namespace dq

}  // namespace gst_recon
