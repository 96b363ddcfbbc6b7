#pragma once
// The upload service the sync runs call: it turns parsed Tally records into cloud rows (SyncRows) and sends
// them through IngestApi, table by table, each upload awaited before the next. The first failure ends an
// operation and reaches the caller; nothing after it is sent.
//
// Child tables always travel with their parents' keys (parentKeys), so the cloud replaces the rows of every
// parent of the upload, also of a parent that now has none of that kind.
#include "models/data_model.h"
#include "services/api/ingest_api.h"
#include "services/api/sync_failure.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AwsSyncService {
 public:
  // api: none means its own, over the cloud client of the moment (it holds this service's sync lease).
  explicit AwsSyncService(IngestApi* api = nullptr) : api_(api ? api : &ownApi_) {}
  AwsSyncService(const AwsSyncService&) = delete;
  AwsSyncService& operator=(const AwsSyncService&) = delete;
  static AwsSyncService& instance();

  // ---- the upload step ----
  // Nothing for no rows and no parent keys; else the schema assured, then IngestApi::ingest.
  QCoro::Task<void> viaApi(QString table, Json rows, QString companyGuid, QStringList parentKeys = {});
  QCoro::Task<void> viaApi(QString table, JsonRows rows, QString companyGuid, QStringList parentKeys = {});
  // Asks the cloud once per company per run of the program; a failure leaves the company to be asked again.
  QCoro::Task<void> apiEnsureSchema(QString companyGuid);
  QCoro::Task<void> resolveForeignKeys(QString companyGuid);
  bool schemaEnsured(const QString& companyGuid) const { return ensuredSchemas_.contains(companyGuid); }

  // ---- vouchers ----
  // Child rows first (ledger, inventory, batch, bill, user fields), each with the batch's voucher GUIDs as
  // parent keys, then the voucher rows.
  QCoro::Task<void> syncVoucherModels(QList<Voucher> vouchers, QString companyGuid);
  QCoro::Task<QStringList> getVoucherGuidsBelowCaptureVersion(QString companyGuid, QString fromYmd, int limit,
                                                              QString toYmd);
  QCoro::Task<QStringList> getVoucherGuidsMissingEntries(QString companyGuid);
  QCoro::Task<QHash<QString, qint64>> getVoucherAlterIdsInRange(QString companyGuid, QString fromYmd, QString toYmd);
  QCoro::Task<QHash<QString, QString>> getAllVoucherGuidDates(QString companyGuid);
  QCoro::Task<QHash<QString, CloudVoucherKey>> getAllVoucherKeys(QString companyGuid);
  QCoro::Task<std::optional<QSet<QString>>> deleteVouchersByGuids(QStringList guids, QString companyGuid);

  // ---- masters (each ends with resolveForeignKeys; an empty list sends nothing at all) ----
  QCoro::Task<void> syncLedgerModels(QList<Ledger> ledgers, QString companyGuid);
  QCoro::Task<void> syncStockItemModels(QList<StockItem> items, QString companyGuid);
  QCoro::Task<void> syncVoucherTypeModels(QList<VoucherType> types, QString companyGuid);
  QCoro::Task<void> syncStockGroupModels(QList<StockGroup> groups, QString companyGuid);
  QCoro::Task<void> syncGroupModels(QList<Group> groups, QString companyGuid);
  QCoro::Task<void> syncUnitModels(QList<Unit> units, QString companyGuid);
  QCoro::Task<void> syncGodownModels(QList<Godown> godowns, QString companyGuid);
  // 0 when the cloud holds none or the question fails.
  QCoro::Task<qint64> getMaxAlterId(QString companyGuid, QString table);

  // ---- company, closings, user fields, sync state ----
  // Uploads each company; gives the failure of each company another workspace holds, by GUID.
  QCoro::Task<std::map<QString, SyncFailure>> syncCompanyModels(QList<Company> companies, QString accountId,
                                                                QString accountName, std::optional<QString> email);
  QCoro::Task<void> syncCompany(Json row);
  QCoro::Task<void> syncCompanyRegistrations(Json rows, QString companyGuid);
  QCoro::Task<void> syncCompanyAddresses(Json rows, QString companyGuid);
  QCoro::Task<void> syncLedgerClosingBalances(Json rows, QString companyGuid, std::optional<QStringList> deleteDates);
  QCoro::Task<void> saveGodownStockClosing(Json rows, QString companyGuid, std::optional<QStringList> deleteDates);
  QCoro::Task<void> syncStockItemClosingModels(QStringList guids, QList<StockItemClosingData> closings,
                                               QString companyGuid, std::optional<QStringList> deleteDates);
  QCoro::Task<void> syncStockItemClosingBalance(Json rows, QString companyGuid, std::optional<QStringList> deleteDates);
  // Value rows, then, once they are stored, their description stubs not yet sent in this run.
  QCoro::Task<void> syncUdfs(Json rows, QString companyGuid, QStringList parentKeys = {});
  QCoro::Task<void> syncUdfs(JsonRows rows, QString companyGuid, QStringList parentKeys = {});
  // Sends the queued stubs; a stub sent once is not queued again until the next reset.
  QCoro::Task<void> flushUdfDescriptions(QString companyGuid);
  // At the start of a run: nothing queued, nothing counted as sent.
  void resetPendingUdfDescriptions();
  int pendingUdfDescriptionCount() const { return int(pendingUdf_.size()); }
  QCoro::Task<CompanySyncStatus> getCompanySyncStatus(QString companyGuid);
  QCoro::Task<QString> getCompanySyncProcess(QString companyGuid);
  QCoro::Task<void> setCompanySyncProcess(QString companyGuid, QString state);
  // Both forget that the company's schema was assured: the cloud may have dropped it.
  QCoro::Task<void> deleteCompanyCloudData(QString companyGuid);
  QCoro::Task<void> resetCompanyDataForFreshFullSync(QString companyGuid);
  QCoro::Task<QHash<QString, QString>> getStockItemGuidByNameMap(QString companyGuid);

  // ---- the running sync's hold on its company ----
  // Takes the hold under a new id; every later request carries it. Throws the cloud's refusal ("A sync of
  // this company is running on another device.").
  // A hold this device's own run left behind (its process gone) is taken over at once.
  QCoro::Task<void> takeSyncLease(QString companyGuid);
  // The lease id to take over when `refusal` is the cloud's "sync_running" for a hold of this device
  // whose process is no longer running; none otherwise.
  static std::optional<QString> staleHoldOfThisDevice(const std::exception& refusal);
  // Throws when the hold is gone (code "sync_lease_lost").
  QCoro::Task<void> renewSyncLease();
  // Gives the hold back; never throws. Later requests carry none.
  QCoro::Task<void> releaseSyncLease();
  bool holdsSyncLease() const { return !leaseId_.isEmpty(); }
  // How long the hold lasts unless renewed, as the cloud said.
  int syncLeaseSeconds() const { return leaseSeconds_; }

 private:
  IngestApi& api() const { return *api_; }
  void queueUdfDescriptionStubs(const Json& rows);
  // A row's stubs: the field's, and its value's when it has one; each once in a run.
  void queueUdfStub(const QString& table, const QString& guid, const QString& name, const QString& value);

  IngestApi ownApi_;
  IngestApi* api_;
  QSet<QString> ensuredSchemas_;
  // (parent table, parent GUID, field name, value) in the order first queued.
  std::vector<std::array<QString, 4>> pendingUdf_;
  QSet<QByteArray> pendingUdfKeys_;
  QString leaseId_;
  QString leaseCompany_;
  int leaseSeconds_ = 0;
};
