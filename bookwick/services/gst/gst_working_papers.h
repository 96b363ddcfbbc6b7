#pragma once
// The client of the cloud's GST working papers: review decisions by company and year with the revisions
// last seen, the decision history of a row, the company's Tally ledger snapshot and its ledger decisions.
// One instance for the process; its transport can be given, so tests record what goes out.
#include "core/call_route.h"
#include "core/json.h"
#include "gst_recon/gst_group_index.h"
#include "gst_recon/gst_ledger_setup.h"
#include "services/gst/gst_review_repository.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

struct GstReviewDecision {
  GstReviewKeyOutcome key;
  GstReviewStatus status = GstReviewStatus::pending;
  QString reason;
  QString bucket;
  QString docDate;
  QString supplier;
  double booksValue = 0;
  double portalValue = 0;
};

struct GstReviewSaveResult {
  std::optional<GstReviewRecord> record;
  QString reason;
  bool written = false;
  bool filed() const { return record.has_value(); }
};

struct GstLedgerSaveOutcome {
  std::optional<gst_recon::GstLedgerDecisionRecord> record;
  QString reason;
  bool written = false;
  bool keptUser = false;
};

struct GstSnapshotSaveResult {
  int ledgers = 0;
  int groups = 0;
  QString error;
};

using GstJsonMap = Json;  // a JSON object

class GstWorkingPapers {
 public:
  virtual ~GstWorkingPapers() = default;
  virtual QCoro::Task<GstReviewSnapshot> load(QString companyGuid, QString fy) = 0;
  virtual QCoro::Task<GstReviewSaveResult> save(QString bucket, QString companyGuid, QString docDate, QString fy,
                                                GstReviewKeyOutcome key, double booksValue, double portalValue,
                                                GstReviewStatus status, QString supplier, QString reason = {}) = 0;
  virtual QCoro::Task<std::vector<GstReviewSaveResult>> saveMany(QString companyGuid,
                                                                 std::vector<GstReviewDecision> decisions,
                                                                 QString fy) = 0;
  virtual QCoro::Task<std::vector<Json>> history(QString companyGuid, QString fy, GstReviewKeyOutcome key) = 0;
};

class GstServerWorkingPapers;

class GstServerSnapshot {
 public:
  explicit GstServerSnapshot(GstServerWorkingPapers& store) : store_(store) {}
  QCoro::Task<std::optional<gst_recon::GstLedgerSnapshot>> read(QString companyGuid) const;
  QCoro::Task<GstSnapshotSaveResult> replace(QString companyGuid, std::vector<gst_recon::GstTallyMaster> ledgers,
                                             std::vector<gst_recon::GstTallyMaster> groups,
                                             QString tallyCompany) const;

 private:
  GstServerWorkingPapers& store_;
};

class GstServerLedgerDecisions {
 public:
  explicit GstServerLedgerDecisions(GstServerWorkingPapers& store) : store_(store) {}
  QCoro::Task<gst_recon::GstLedgerDecisions> forCompany(QString companyGuid) const;
  QCoro::Task<std::vector<GstLedgerSaveOutcome>> saveEngine(QString companyGuid,
                                                            std::vector<gst_recon::GstLedgerDecisionInput> inputs) const;
  QCoro::Task<std::vector<GstLedgerSaveOutcome>> saveUser(QString companyGuid,
                                                          std::vector<gst_recon::GstLedgerDecisionInput> inputs) const;

 private:
  QCoro::Task<std::vector<GstLedgerSaveOutcome>> saveAs(QString by, QString companyGuid,
                                                        std::vector<gst_recon::GstLedgerDecisionInput> inputs) const;
  GstServerWorkingPapers& store_;
};

class GstServerWorkingPapers : public GstWorkingPapers {
 public:
  // Its route takes a path as the call's name and a request map, and gives the reply's data map; failures as
  // the cloud client raises them. The cloud's: paths under /v1/rpc/ go as named calls that always reach the
  // server, others as plain posts.
  static CallRoutePtr cloudPost();
  static GstServerWorkingPapers& instance();

  explicit GstServerWorkingPapers(CallRoutePtr post = cloudPost());
  ~GstServerWorkingPapers() override;

  QCoro::Task<GstReviewSnapshot> load(QString companyGuid, QString fy) override;
  QCoro::Task<GstReviewSaveResult> save(QString bucket, QString companyGuid, QString docDate, QString fy,
                                        GstReviewKeyOutcome key, double booksValue, double portalValue,
                                        GstReviewStatus status, QString supplier, QString reason = {}) override;
  QCoro::Task<std::vector<GstReviewSaveResult>> saveMany(QString companyGuid, std::vector<GstReviewDecision> decisions,
                                                         QString fy) override;
  QCoro::Task<std::vector<Json>> history(QString companyGuid, QString fy, GstReviewKeyOutcome key) override;

  const GstServerSnapshot& ledgerSnapshot();
  const GstServerLedgerDecisions& ledgerDecisions();

  // The revisions last seen for a company and year (none before its first load).
  std::optional<QHash<QString, int>> revisionsOf(const QString& companyGuid, const QString& fy) const;

 private:
  friend class GstServerSnapshot;
  friend class GstServerLedgerDecisions;
  QCoro::Task<Json> post(QString path, Json body) const;

  CallRoutePtr post_;
  QHash<QString, QHash<QString, int>> revisions_;
  std::unique_ptr<GstServerSnapshot> snapshot_;
  std::unique_ptr<GstServerLedgerDecisions> decisions_;
};

// The process's store.
GstServerWorkingPapers& gstWorkingPapers();

// Reads one review record as the store sends it.
GstReviewRecord gstReadReviewRecord(const Json& map);
