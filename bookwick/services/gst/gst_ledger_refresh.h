#pragma once
// The company's ledger and group masters read from Tally with two collection requests, checked whole, saved
// over the server's snapshot only when both replies pass, and the set-up loaded again from it.
#include "gst_recon/gst_ledger_decision_types.h"
#include "gst_recon/gst_ledger_setup.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class GstServerWorkingPapers;

struct GstMastersParse {
  std::vector<gst_recon::GstTallyMaster> masters;
  QString refusal;
};

struct GstRefreshResult {
  std::vector<gst_recon::GstTallyMaster> ledgers;
  std::vector<gst_recon::GstTallyMaster> groups;
  QString refusal;
};

struct GstRefreshReport {
  std::optional<gst_recon::GstLedgerSetup> setup;
  QString refusal;
};

// Request text in, Tally's reply text out; raises when Tally cannot be reached or refuses the request.
using GstTallySend = std::function<QCoro::Task<QString>(QString request)>;

QString gstLedgerMastersRequestXml(const QString& companyName);
QString gstGroupMastersRequestXml(const QString& companyName);

// `tag` is "LEDGER" or "GROUP".
GstMastersParse gstParseTallyMasters(const QString& reply, const QString& tag);
QCoro::Task<GstRefreshResult> gstFetchMasters(QString companyName, GstTallySend send);
QCoro::Task<GstRefreshReport> gstRefreshLedgerMetadata(QString companyGuid, QString companyName,
                                                       GstServerWorkingPapers& papers, GstTallySend send);

// Tally's character 4 and the blanks after it, removed from a value already decoded.
QString gstDropTallyMarks(const QString& text);
