#pragma once
// The cloud's ingest interface: table uploads under /v1/ingest/<table>, the company row, schema
// assurance and the operations under /v1/ingest/ops/. Holds no state but the running sync's hold on its
// company; every request is one post through ApiClient (voucher uploads as text already written), and the
// requests of one operation go strictly one after another.
#include "core/json.h"
#include "core/json_text.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class ApiClient;

// What the cloud holds of one voucher besides its GUID.
struct CloudVoucherKey {
  QString date;    // yyyyMMdd as stored; empty when none
  QString number;  // the voucher number; empty when none
  bool operator==(const CloudVoucherKey&) const = default;
};

// Who takes a sync's hold: the device's name for the sentence another device is refused with, and this
// process, so the same device can tell a hold whose process is gone from one still running.
struct SyncLeaseHolder {
  QString deviceName;
  qint64 processId = 0;
  QString replaces;  // the lease id of this device's dead process being taken over; empty: none
};

struct CompanySyncStatus {
  QString state;  // "not_start", "in_progress" or "complete"
  bool deviceChanged = false;
};

class IngestApi {
 public:
  static constexpr int kMaxRows = 500;
  static constexpr int kCaptureVersion = 3;
  // A request whose answer was a server failure (5xx) or was lost is sent this many times in all, waiting
  // 1, 2 and 4 s between tries: every write replaces by its scope or key, so a second copy stores nothing twice.
  static constexpr int kTries = 4;

  // client: none means ApiClient::instance() at each call.
  explicit IngestApi(ApiClient* client = nullptr) : client_(client) {}
  static IngestApi& instance();

  // The scope columns of a table whose rows the cloud replaces per parent; empty for other tables.
  static QStringList replaceScope(const QString& table);
  // The scope text of one row (its parent): the value's text form, "null" when missing or null; the four
  // values of a report joined by U+0000.
  static QString scopeText(const QStringList& scope, const Json& row);
  // The rows cut into requests (each a list of row positions): 500 a request, a parent's rows never split.
  static std::vector<std::vector<std::size_t>> chunkForIngest(const QString& table, const Json& rows);
  // The same cut of rows kept as text, by their keys (a row without one counts as "null").
  static std::vector<std::vector<std::size_t>> chunkForIngest(const QString& table, const JsonRows& rows);
  // One scope column's part of a row's scope key: the text itself for a string, "null" for null, else
  // the value's text form.
  static void appendScopeValue(const Json& value, std::string& out);
  // One table upload's body as text: {"companyGuid", "rows" (the chunk's rows), "parentKeys" when given
  // and not empty, "syncLease" when given}, the bytes json::dump writes for the same body.
  static QByteArray uploadBodyText(const QString& companyGuid, const JsonRows& rows,
                                   const std::vector<std::size_t>& chunk, const QStringList* parentKeys,
                                   const std::optional<QString>& lease);

  QCoro::Task<void> ingest(QString table, Json rows, QString companyGuid, QStringList parentKeys = {});
  // The same requests, the same bytes, from rows kept as text.
  QCoro::Task<void> ingest(QString table, JsonRows rows, QString companyGuid, QStringList parentKeys = {});
  QCoro::Task<void> ensureSchema(QString companyGuid);
  QCoro::Task<void> company(Json row);
  QCoro::Task<void> resolveForeignKeys(QString companyGuid);
  QCoro::Task<qint64> maxAlterId(QString companyGuid, QString table);
  QCoro::Task<CompanySyncStatus> syncStatus(QString companyGuid);
  QCoro::Task<QString> syncProcess(QString companyGuid);
  QCoro::Task<void> ledgerClosingBalances(QString companyGuid, Json rows, std::optional<QStringList> deleteDates);
  QCoro::Task<void> godownStockClosing(QString companyGuid, Json rows, std::optional<QStringList> deleteDates);
  QCoro::Task<void> stockItemClosingBalance(QString companyGuid, Json rows, std::optional<QStringList> deleteDates);
  QCoro::Task<QHash<QString, QString>> stockItemGuidByName(QString companyGuid);
  QCoro::Task<QStringList> voucherGuidsBelowCaptureVersion(QString companyGuid, QString fromYmd, int limit,
                                                           QString toYmd);
  QCoro::Task<QStringList> voucherGuidsMissingEntries(QString companyGuid);
  QCoro::Task<QHash<QString, qint64>> voucherAlterIdsInRange(QString companyGuid, QString fromYmd, QString toYmd);
  QCoro::Task<QHash<QString, QString>> allVoucherGuidDates(QString companyGuid);
  // The same list with each voucher's number.
  QCoro::Task<QHash<QString, CloudVoucherKey>> allVoucherKeys(QString companyGuid);
  // The stock items the removed vouchers moved, or none when no reply said.
  QCoro::Task<std::optional<QSet<QString>>> deleteVouchers(QStringList guids, QString companyGuid);
  QCoro::Task<void> deleteCompanyData(QString companyGuid);
  QCoro::Task<void> resetCompanyData(QString companyGuid);
  // A sync's hold on a company: "acquire", "renew" or "release" under the run's own id. Gives the seconds
  // the hold lasts unless renewed. Refused with the code "sync_running" while another sync holds the company,
  // and "sync_lease_lost" when this hold is gone. The refusal's details name the holder: `sameDevice`,
  // `processId`, `deviceName` and `leaseId`.
  QCoro::Task<int> syncLease(QString companyGuid, QString leaseId, QString action, SyncLeaseHolder holder = {});
  // The hold every request from now on names (none: no hold), so the cloud can refuse other writers.
  void setSyncLease(std::optional<QString> leaseId) { lease_ = std::move(leaseId); }

  // Reply readers, public so their rules can be checked without a server.
  static QStringList stringList(const Json& value);
  static QHash<QString, QString> guidDates(const Json& data);
  static QHash<QString, CloudVoucherKey> guidKeys(const Json& data);
  static CompanySyncStatus readSyncStatus(const Json& data);

 private:
  // `resent`: set when the request was sent again after an answer that may have been lost.
  QCoro::Task<Json> post(QString path, Json body, bool* resent = nullptr);
  // A body already written as text (lease included).
  QCoro::Task<Json> postText(QString path, QByteArray body);
  QCoro::Task<Json> send(QString path, std::optional<Json> body, QByteArray text, bool* resent);
  ApiClient& client() const;
  ApiClient* client_;
  std::optional<QString> lease_;
};
