#pragma once
// The program's only reader of Tally: posts XML export requests to Tally's HTTP port and gives the replies
// as text, live or through capture files (capture / replay modes). Stateless apart from its options.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

#include "core/errors.h"
#include "models/data_model.h"
#include "services/tally_request_text.h"
#include "services/tally_xml_parser.h"

// Tally could not be reached (nothing listens, connection lost, host unknown) or the HTTP exchange itself
// broke. Carries the URL that was tried.
class TallyUnreachableException : public TransportError {
 public:
  TallyUnreachableException(QString url, Kind kind);
  const QString& url() const noexcept { return url_; }

 private:
  QString url_;
};

// Tally took the request and then sent nothing for the stall limit (a dialog open in Tally, for example).
class TallyStalledException : public TimeoutError {
 public:
  using TimeoutError::TimeoutError;
};

struct TallyHttpReply {
  int status = 0;
  QByteArray body;
};

// How one request reaches Tally. Failures: TransportError (socket level: refused, reset, host not found;
// Kind::Other for a broken HTTP exchange) and TallyStalledException when no byte arrives for `stallLimit`.
class TallyTransport {
 public:
  virtual ~TallyTransport() = default;
  virtual QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, std::chrono::milliseconds stallLimit) = 0;
};

// Over QNetworkAccessManager: one manager (and so one connection) per request.
class NetworkTallyTransport final : public TallyTransport {
 public:
  QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, std::chrono::milliseconds stallLimit) override;
};

struct TallyServiceOptions {
  std::shared_ptr<TallyTransport> transport;  // null: NetworkTallyTransport
  std::chrono::milliseconds stallLimit{std::chrono::seconds(180)};
};

// One month of the closing-balance requests: year-to-date from 1 April of its financial year.
struct MonthEntry {
  QString label;     // "Apr 2024"
  QString fromDate;  // yyyyMMdd, 1 April of the month's financial year
  QString toDate;    // yyyyMMdd, the month's last day
  bool operator==(const MonthEntry&) const = default;
};

class TallyService {
 public:
  explicit TallyService(TallyServiceOptions options = {});

  using Progress = std::function<void(int done, int total)>;
  using LedgerClosingBatch = std::function<QCoro::Task<void>(QList<LedgerClosingData> rows, int monthsDone,
                                                             int monthsTotal, QString lastMonthLabel)>;

  static constexpr int kVoucherBatchSize = 150;

  // Posts one request (or answers it from a capture) and gives the reply text, whatever it holds.
  QCoro::Task<QString> getTallyData(QString request);

  // Companies and masters. The replies are checked: a reply that is not well-formed XML or that is
  // Tally's error reply fails with TallyReplyError (never reads as "nothing there").
  QCoro::Task<QString> getCompanyList();
  QCoro::Task<QString> getCompanyDetail(QString companyName);
  QCoro::Task<QString> getAllGroups(QString company, qint64 alterIdFloor);
  QCoro::Task<QString> getAllLedgers(QString company, qint64 alterIdFloor, QString fromDate, QString toDate);
  QCoro::Task<QString> getAllStockGroups(QString company, qint64 alterIdFloor);
  QCoro::Task<QString> getAllStockItems(QString company, qint64 alterIdFloor);
  QCoro::Task<QString> getAllUnits(QString company, qint64 alterIdFloor);
  QCoro::Task<QString> getAllGodowns(QString company, qint64 alterIdFloor);
  // Always every voucher type: the floor is not applied.
  QCoro::Task<QString> getVoucherTypes(QString company, qint64 alterIdFloor);
  static QString voucherTypesRequestXml(const QString& company, qint64 alterIdFloor);
  static QString toTallyDate(const QString& date);

  // Vouchers. Dates are yyyyMMdd, sent as given.
  QCoro::Task<QStringList> fetchVoucherGUIDs(QString company, QString fromDate, QString toDate);
  QCoro::Task<QStringList> fetchChangedVoucherGUIDs(QString company, qint64 alterIdFloor, QString fromDate,
                                                    QString toDate);
  QCoro::Task<QMap<QString, qint64>> fetchVoucherGuidAlterIds(QString company, QString fromDate, QString toDate);
  QCoro::Task<QString> getAllVouchersGuid(QString company, QString fromDate, QString toDate);
  // Up to 3 attempts, 3 s then 5 s apart.
  QCoro::Task<QString> fetchVoucherBatch(QString company, QString fromDate, QString toDate, QStringList guids);
  QCoro::Task<QStringList> getAllVouchersBatched(QString company, QString fromDate, QString toDate,
                                                 Progress progress = {});
  // GUIDs not of the GUID shape are left out (with a diagnostic): no outside text reaches a formula.
  QCoro::Task<QStringList> fetchVouchersByGuidsBatched(QString company, QStringList guids, QString fromDate,
                                                       QString toDate, Progress onProgress = {});

  // Closing balances by month, from a start date (yyyyMMdd or yyyy-MM-dd) to the current month.
  QCoro::Task<int> streamLedgerClosingBalances(QString company, QString startDate, LedgerClosingBatch onBatch);
  QCoro::Task<std::pair<QList<StockItemClosingData>, QList<GodownStockClosing>>> getStockClosingBalances(
      QString company, QString startDate);
  QCoro::Task<std::pair<QList<StockItemClosingData>, QList<GodownStockClosing>>> getStockClosingBalancesByGuids(
      QString company, QStringList stockItemGuids, QString startDate);
  // Throws FormatError when the start date's year or month digits cannot be read.
  static QList<MonthEntry> buildMonthsFrom(const QString& startDate, const QDate& today);

  // Financial reports over a period (yyyyMMdd dates).
  QCoro::Task<QString> getTrialBalance(QString company, QString fromDate, QString toDate);
  QCoro::Task<QString> getProfitAndLoss(QString company, QString fromDate, QString toDate);
  QCoro::Task<QString> getBalanceSheet(QString company, QString fromDate, QString toDate);
  static QString reportEnvelope(const QString& reportName, const QString& company, const QString& fromDate,
                                const QString& toDate);

  // Capture files and their helpers (public so that tools and tests can find a capture).
  static std::optional<QString> captureFilePath(const QString& request);
  static QString fnv1a(const QString& text);
  static QString sanitize(const QString& component);
  static QString requestLabel(const QString& request);
  static QString decodeTally(const QByteArray& bytes);
  // Throws TallyReplyError unless `bytes` is a well-formed export reply (not Tally's error reply).
  static void checkExportReply(const QByteArray& bytes, const QString& label);

 private:
  QCoro::Task<QString> fetch(QString request, bool checkExport);
  QCoro::Task<QString> fetchExport(QString request) { return fetch(std::move(request), true); }
  QCoro::Task<QList<LedgerClosingData>> fetchSingleLedgerMonth(QString company, MonthEntry month);
  QCoro::Task<std::pair<QList<StockItemClosingData>, QList<GodownStockClosing>>> fetchSingleMonth(QString company,
                                                                                                  MonthEntry month,
                                                                                                  QStringList guids);
  QCoro::Task<std::pair<QList<StockItemClosingData>, QList<GodownStockClosing>>> stockClosings(QString company,
                                                                                               QString startDate,
                                                                                               QStringList guids,
                                                                                               bool byGuids);

  std::shared_ptr<TallyTransport> transport_;
  std::chrono::milliseconds stallLimit_;
};
