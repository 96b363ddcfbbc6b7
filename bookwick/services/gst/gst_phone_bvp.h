#pragma once
// The phone's reading of the server's books-vs-portal reconciliation of one registration and year
// (`getGstReconciliation`), strict: a reply it cannot read becomes a refusal with the sentence to show, never
// figures. And what every phone GST page of one visit shares: one service for registrations and downloads,
// the shared working papers, the reconciliation fetcher and the clock.
#include "core/call_route.h"
#include "gst_recon/gst_bvp_row.h"
#include "services/gst/gst_decision_case.h"
#include "services/gst/gst_phone_service.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class Clock;
class GstServerWorkingPapers;
namespace gst_recon {
struct GstBooksMatchView;
}

// The engine's own check of its run, as the server reports it; the workbook is made only when it passed.
struct GstPhoneSelfCheck {
  bool passed = false;
  QString reason;
};

// What the first page totals over every row of a reply, worked out once where the reply is read (on the
// reader's worker), so the page does not walk a large year again when the reply lands.
struct GstPhoneBvpTally {
  // Per published group (by `GstBucket`): the rows left to review, and those already explained.
  qint64 toReview[4] = {0, 0, 0, 0};
  qint64 explained[4] = {0, 0, 0, 0};
  // Not explained and on no portal: count, books value, claimed tax, claims that state no tax.
  qint64 exposedN = 0, exposedNoTax = 0;
  double exposedValue = 0, exposedTax = 0;
  // Not explained and not in the books: count and portal tax.
  qint64 notInBooksN = 0;
  double notInBooksTax = 0;
  // Amounts differ: count, rows that state no books tax, tax higher in the books and on the portal, kept apart.
  qint64 differsN = 0, differsNoTax = 0;
  double booksHigher = 0, portalHigher = 0;
  // Matched: count, portal tax, and how many rest on the supplier's bill number.
  qint64 matchedN = 0, onNumber = 0;
  double matchedTax = 0;
};
GstPhoneBvpTally gstPhoneBvpTally(const std::vector<gst_recon::GstBvpRow>& rows);
// A match that rests on the supplier's bill number rather than on money and date.
bool bvpPhoneRestsOnDocNumber(const gst_recon::GstBvpRow& row);

struct GstPhoneBvp {
  std::vector<gst_recon::GstBvpRow> rows;
  std::map<QString, qint64> published;
  std::shared_ptr<const gst_recon::GstBooksMatchView> view;  // none when the server sent none
  std::vector<GstDecisionCase> decisionCases;
  QString taxBasis;
  QString registerBuiltAt;
  qint64 booksTaxHeadsRefused = 0;
  std::optional<GstPhoneSelfCheck> selfCheck;  // none when the server sent none
  QString refusalCode;
  QString refusal;
  // The rows' totals as read; none for a reply made by hand (the page then works them out itself). Whoever
  // changes `rows` drops it.
  std::shared_ptr<const GstPhoneBvpTally> tally;

  bool usable() const { return refusalCode.isEmpty(); }
  bool needsLedgerAnswers() const { return refusalCode == QLatin1String("gst_ledgers_not_settled"); }
  bool notDownloaded() const { return refusalCode == QLatin1String("portal_register_empty"); }

  static GstPhoneBvp refused(QString code, QString sentence);
  static inline const QString kNotAReconciliation =
      QStringLiteral("The server answered, but not with a reconciliation. Nothing is shown rather than a guess.");
  static inline const QString kServerDefault = QStringLiteral(
      "The reconciliation could not be worked out. Nothing is shown rather than a guess. Please try again.");
};

// The reply object (its `data` when that is an object); never fails.
GstPhoneBvp gstPhoneBvpFromReply(const Json& reply);
// A server refusal: its code (else "http_" and the status) and its message (else the default sentence).
GstPhoneBvp gstPhoneBvpFromRefusal(int httpStatus, const QString& code, const QString& message);
// The "unreachable" refusal the screen makes of a fetch that failed outright.
GstPhoneBvp gstPhoneBvpUnreachable(const QString& failureText);

struct GstPhoneBvpRequest {
  QString companyGuid, recipientGstin, fy, fromDate, toDate;
};
// Through `route` (the long cloud route, 180 s, when none is given); the reply is read on a worker. A server
// refusal becomes a refusal record; any other failure of the call is passed on.
QCoro::Task<GstPhoneBvp> gstFetchPhoneBvp(GstPhoneBvpRequest request, CallRoutePtr route = nullptr);

// The label ("Apr 2024") of the month of the row's books date when Tally has not synced it; else none.
std::optional<QString> gstPhoneProvisionalMonthOf(const gst_recon::GstBvpRow& row, const QStringList& unsyncedMonths);

struct GstPhoneDeps {
  using FetchBvp = std::function<QCoro::Task<GstPhoneBvp>(GstPhoneBvpRequest)>;
  std::shared_ptr<const GstPhoneService> service;
  GstServerWorkingPapers* papers = nullptr;
  FetchBvp fetchBvp;
  Clock* clock = nullptr;

  // The program's: a service over the installed cloud client, the shared papers, the reconciliation over the
  // long cloud route, the system clock.
  static std::shared_ptr<const GstPhoneDeps> make();
};
using GstPhoneDepsPtr = std::shared_ptr<const GstPhoneDeps>;
Q_DECLARE_METATYPE(GstPhoneDepsPtr)
