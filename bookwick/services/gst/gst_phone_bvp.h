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
