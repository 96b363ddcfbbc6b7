#pragma once
// The correction explainers: pure functions over correction rows and the candidate pool that answer in
// positions within the lists they were given. Only the pipeline changes rows.
#include "core/json.h"
#include "gst_recon/gst_candidate_pool.h"
#include "gst_recon/gst_correction_rows.h"
#include "gst_recon/gst_wording.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace gst_recon {

using GstRows = std::vector<Json>;
using GstTaken = std::vector<char>;  // one flag per pool candidate

bool gstCloseToPaisa(double a, double b);  // whole paise (away from zero) at most 1 apart
double gstPaiseRound(double x);            // rupees to two decimals, halves to even on x * 100

// Same bill, consolidated invoice, impossible portal value.
struct GstSameBillPair {
  int booksIndex = 0;
  int portalIndex = 0;
  double reconstructedGross = 0;
};
struct GstSameBillResult {
  std::vector<GstSameBillPair> pairs;
  std::vector<int> unpairedBooks;
  std::vector<int> unpairedPortal;
};
struct GstMerge {
  std::vector<int> bookIndices;
  int portalIndex = 0;
};
GstSameBillResult gstSameBill(const GstRows& portal, const GstRows& books);
std::vector<GstMerge> gstAutoMergedInvoices(const GstRows& books, const GstRows& portal, const QSet<QString>& primaryTypes);
GstSameBillResult gstPortalValueImpossible(const GstRows& portal, const GstRows& books);
// The same two over rows held elsewhere, read in place: a stage passes the open part of a longer list.
using GstRowRefs = std::vector<const Json*>;
std::vector<GstMerge> gstAutoMergedInvoicesAt(const GstRowRefs& books, const GstRowRefs& portal, const QSet<QString>& primaryTypes);
GstSameBillResult gstPortalValueImpossibleAt(const GstRowRefs& portal, const GstRowRefs& books);
// Each explainer named ...Over reads its bills from facts read once (gstReadBills) and answers as the one
// over rows does.
GstSameBillResult gstSameBillOver(const GstBills& portal, const GstRows& books);
std::vector<GstMerge> gstAutoMergedInvoicesOver(const GstRowRefs& books, const GstBills& portal, const QSet<QString>& primaryTypes);
GstSameBillResult gstPortalValueImpossibleOver(const GstBills& portal, const GstRowRefs& books);

// Candidate pool explainers share (claimed, candidates, rest).
struct GstPoolPair {
  int bookIndex = 0;
  int portalIndex = 0;
};
struct GstPoolPairs {
  std::vector<GstPoolPair> found;
  std::vector<int> rest;
  // Found in books only: the vouchers each bill of `rest` fits (value, GST, 45 days, supplier), ascending,
  // among those free when it began; empty for a bill without GST, which it does not read.
  std::vector<std::vector<int>> restFits;
};
GstPoolPairs gstFoundInBooks(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
GstPoolPairs gstRepeatedBill(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
GstPoolPairs gstFoundInBooksOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
GstPoolPairs gstRepeatedBillOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
// Over found in books' rest, `fits` its restFits, and `claimed` holding every voucher taken when found in books
// began: a bill's fits are those less the vouchers taken since, not sought again.
GstPoolPairs gstRepeatedBillOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest,
                                 const std::vector<std::vector<int>>& fits);

struct GstRcmExplained {
  std::vector<int> bookIndices;
  int portalIndex = 0;
};
struct GstRcmOpen {
  std::vector<int> nearMiss;
  int portalIndex = 0;
  GstRcmOpenReason reason = GstRcmOpenReason::notFound;
};
struct GstRcmResult {
  std::vector<GstRcmExplained> explained;
  std::vector<GstRcmOpen> open;
  std::vector<int> rest;
};
GstRcmResult gstReverseCharge(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
GstRcmResult gstReverseChargeOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
std::vector<int> gstBooksGstinNearMiss(const QString& gstin, const std::vector<GstCandidate>& candidates);
bool gstOneEditApart(const QString& a, const QString& b);

struct GstSplitVoucher {
  int baseIndex = 0;
  std::vector<int> legIndices;
  int portalIndex = 0;
};
struct GstSplitVouchersResult {
  std::vector<GstSplitVoucher> found;
  std::vector<int> rest;
};
struct GstManyBills {
  int bookIndex = 0;
  std::vector<int> portalIndices;
};
struct GstManyBillsResult {
  std::vector<GstManyBills> found;
  std::vector<int> rest;
};
struct GstSameDayGroup {
  QString date;
  QString gstin;
  std::vector<int> rows;
};
GstSplitVouchersResult gstSplitVouchers(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
std::vector<GstRcmExplained> gstSplitPayments(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
GstManyBillsResult gstOneVoucherManyBills(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
std::vector<GstSameDayGroup> gstSameDayGroups(const GstRows& rows);
GstSplitVouchersResult gstSplitVouchersOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
std::vector<GstRcmExplained> gstSplitPaymentsOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
GstManyBillsResult gstOneVoucherManyBillsOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
std::vector<GstSameDayGroup> gstSameDayGroupsOver(const GstBills& rows);
// The same-day groups (gstSameDayGroupsOver's) and the bills alone on their GSTIN and date, in position order:
// what one voucher for many bills and tax in the books both read, so the bills are grouped once for both.
struct GstSameDayBills {
  std::vector<GstSameDayGroup> groups;
  std::vector<int> singles;
};
GstSameDayBills gstSameDayBillsOver(const GstBills& rows);
// `from` (read from `fromSize` bills) over the bills at `kept`, ascending positions of those, which are
// `keptBills`: as gstSameDayBillsOver(keptBills) gives. When the bills left out are whole groups of `from`,
// its other groups are only renumbered; otherwise the kept bills are read again.
GstSameDayBills gstSameDayBillsLeft(const GstSameDayBills& from, size_t fromSize, const std::vector<int>& kept, const GstBills& keptBills);
GstManyBillsResult gstOneVoucherManyBillsOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest,
                                              const GstSameDayBills& sameDay);

enum class GstTaxInBooksShape { pureTaxPostings, insideLargerPayment };
QString gstTaxInBooksShapeText(GstTaxInBooksShape shape);
struct GstTaxInBooks {
  std::vector<int> bookIndices;
  std::vector<int> portalIndices;
  GstTaxInBooksShape shape = GstTaxInBooksShape::pureTaxPostings;
};
struct GstTaxInBooksResult {
  std::vector<GstTaxInBooks> found;
  std::vector<int> rest;
};
GstTaxInBooksResult gstTaxIsInTheBooks(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
std::vector<GstManyBills> gstTaxIdentityUnique(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
GstTaxInBooksResult gstTaxIsInTheBooksOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
// `sameDay` is gstSameDayBillsOver(rest).
GstTaxInBooksResult gstTaxIsInTheBooksOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest,
                                           const GstSameDayBills& sameDay);
std::vector<GstManyBills> gstTaxIdentityUniqueOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);
// Every choice of k positions of n, in lexicographic order (iterative: no recursion over input size).
std::vector<std::vector<int>> gstCombinations(int n, int k);

// Same bill with a wrong amount.
struct GstWrongAmountPair {
  bool amountsSwapped = false;
  int booksIndex = 0;
  int portalIndex = 0;
  GstWrongAmountReason reason = GstWrongAmountReason::sameDocumentNumber;
};
struct GstWrongAmountResult {
  std::vector<GstWrongAmountPair> pairs;
  std::vector<int> unpairedBooks;
  std::vector<int> unpairedPortal;
};
GstWrongAmountResult gstSameBillWrongAmount(const GstRows& books, const GstRows& portal);
GstWrongAmountResult gstSameBillWrongAmountOver(const GstRowRefs& books, const GstBills& portal);
std::optional<GstWrongAmountReason> gstSameDocument(const QString& booksNo, const QString& portalNo);

// Settlements and missing GSTINs.
std::pair<std::vector<int>, std::vector<int>> gstSettlementsNotBills(const GstRows& noGstRows, const QSet<QString>& primaryTypes);
std::vector<int> gstCreditClaimedNoGstin(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest);
std::vector<int> gstCreditClaimedNoGstinOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest);

// Amendments and Tally bill references.
struct GstSupersession {
  int actionIndex = 0;
  int amendmentIndex = 0;
};
std::vector<GstSupersession> gstSupersededByAmendment(const GstRows& rest, const GstRows& pairRows);
std::vector<GstSupersession> gstSupersededByAmendmentOver(const GstBills& rest, const GstRows& pairRows);
int gstReturnPeriodOrder(const QString& text);
struct GstBillRefFinding {
  std::vector<int> actionIndices;
  QString docs;
  int rowIndex = 0;
  QString source;  // "differs", "matched" or "nip"
};
std::vector<GstBillRefFinding> gstTallyBillReferences(const GstRows& missing, const GstRows& differs, const GstRows& matched,
                                                      const GstRows& nip);

// Supplier filed it as a note.
struct GstNoteFinding {
  int nipIndex = 0;
  int noteIndex = 0;
};
QStringList gstVoucherStates(const Json& row);
std::vector<GstNoteFinding> gstSupplierFiledItAsANote(const GstRows& nipRows, const GstRows& notes);

}  // namespace gst_recon
