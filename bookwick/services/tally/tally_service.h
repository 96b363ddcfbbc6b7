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
#include "services/tally/tally_request_text.h"
#include "services/tally/tally_xml_parser.h"

// Tally could not be reached (nothing listens, connection lost, host unknown) or the HTTP exchange itself
// broke. Carries the URL that was tried.
class TallyUnreachableException : public TransportError {
 public:
  TallyUnreachableException(QString url, Kind kind);
  const QString& url() const noexcept { return url_; }

 private:
  QString url_;
};

// Tally began its reply and the connection closed before the reply was whole. Tally was reached, so this
// is no question of the port; the sentence names the request.
class TallyReplyCutOffError : public TransportError {
 public:
  explicit TallyReplyCutOffError(QString detail) : TransportError(Kind::Other, std::move(detail)) {}
  TallyReplyCutOffError(const QString& label, const QString& detail);
};

// Tally took the request and then sent nothing for the stall limit (a dialog open in Tally, for example).
class TallyStalledError : public TimeoutError {
 public:
  using TimeoutError::TimeoutError;
};

// Tally kept sending, but less than the floor in a whole window, over and over: a reply that would take
// hours is given up within minutes instead.
struct TallyTrickleFloor {
  qint64 bytes = 1024;
  std::chrono::milliseconds window{std::chrono::minutes(1)};
};
class TallyTrickleError : public TallyStalledError {
 public:
  explicit TallyTrickleError(TallyTrickleFloor floor);
  // The same, naming the request.
  TallyTrickleError(const QString& label, TallyTrickleFloor floor);
  TallyTrickleFloor floor() const noexcept { return floor_; }

 private:
  TallyTrickleFloor floor_;
};

// A request by GUID named texts that are not of the GUID shape. Nothing of it was sent: leaving them out
// would read as records that are not in the books, so the caller must learn of them.
class MalformedGuidsError : public RefusalError {
 public:
  MalformedGuidsError(int count, const QString& what);
  int count() const noexcept { return count_; }

 private:
  int count_;
};

// The address answered with a redirect. Tally never redirects, so whatever answered is not the Tally the
// settings name, and the request is not sent on to where it points.
class TallyRedirectError : public HttpStatusError {
 public:
  TallyRedirectError(int status, const QString& url);
};

// The reply grew past the limit its request set (nothing that large is an answer to it).
class TallyReplyTooLargeError : public FormatError {
 public:
  explicit TallyReplyTooLargeError(qint64 limit);
  // The same, naming the request.
  TallyReplyTooLargeError(const QString& label, qint64 limit);
  qint64 limit() const noexcept { return limit_; }

 private:
  qint64 limit_;
};

// The whole exchange passed its total time limit, however steadily bytes were arriving.
class TallyTimeLimitError : public TimeoutError {
 public:
  explicit TallyTimeLimitError(std::chrono::milliseconds limit);
  // The same, naming the request.
  TallyTimeLimitError(const QString& label, std::chrono::milliseconds limit);
  std::chrono::milliseconds limit() const noexcept { return limit_; }

 private:
  std::chrono::milliseconds limit_;
};

struct TallyHttpReply {
  int status = 0;
  QByteArray body;
  QByteArray contentType;  // the reply's Content-Type header, empty when it sent none
};

// The bounds of one exchange.
struct TallyPostLimits {
  std::chrono::milliseconds stall;  // the longest wait for the next byte
  std::optional<std::chrono::milliseconds> total;  // the whole exchange, however steadily bytes arrive
  std::optional<qint64> maxReplyBytes;  // the largest body taken
  // Once bytes come, each whole window must bring at least the floor's bytes.
  std::optional<TallyTrickleFloor> floor = std::nullopt;
};

// How one request reaches Tally. Failures: TransportError (socket level: refused, reset, host not found;
// Kind::Other for a broken HTTP exchange), TallyStalledError when no byte arrives for the stall limit,
// TallyTimeLimitError (a TimeoutError) when the whole exchange passes its total limit, TallyReplyTooLargeError and
// TallyRedirectError. However it ends, the exchange's connection is closed before the task ends.
class TallyTransport {
 public:
  virtual ~TallyTransport() = default;
  virtual QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, TallyPostLimits limits) = 0;
};

// Over QNetworkAccessManager: one manager (and so one connection) per request; redirects are not followed.
class NetworkTallyTransport final : public TallyTransport {
 public:
  QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, TallyPostLimits limits) override;
};

// What a request asks of Tally, which sets the most of its reply that is taken.
enum class TallyRequestKind {
  Companies,     // the company list and one company's detail
  Masters,       // one master collection, voucher types among them
  VoucherLists,  // a period's voucher GUIDs, with or without alteration ids
  VoucherCount,  // a period's voucher totals by type
  VoucherBatch,  // one batch of vouchers by GUID
  Month,         // one month's ledger closings, stock closings or stock summary
  Report,        // trial balance, profit and loss, balance sheet
  Any,           // a request of the caller's own (getTallyData)
};

// The bounds of every exchange with Tally. Each cap is far above the largest reply of its kind for the
// large sample books (100,000 vouchers over two years, 1,500 ledgers, 400 stock items), and above that
// again for Tally's UTF-16, which doubles a reply: the margins over those books' largest UTF-8 reply are
// given by each cap. A reply past its cap is not an answer to the request but another program, or Tally
// gone wrong, filling memory. The time limit is for the whole exchange, however steadily the bytes come
// (the stall limit catches a Tally that stops sending).
struct TallyReplyBounds {
  static constexpr qint64 kMiB = 1024 * 1024;
  qint64 companies = 16 * kMiB;      // the detail: 5 KB
  qint64 masters = 512 * kMiB;       // the ledgers: 6.4 MB, 80 times over
  qint64 voucherLists = 512 * kMiB;  // two years' alteration ids: 22 MB, 23 times over
  qint64 voucherCount = 16 * kMiB;   // 1.4 KB
  qint64 voucherBatch = 128 * kMiB;  // the largest batch of 150: 1.0 MB, 130 times over
  qint64 month = 256 * kMiB;         // the largest month's stock summary: 1.7 MB, 150 times over
  qint64 report = 64 * kMiB;         // 2.4 KB
  qint64 any = 512 * kMiB;
  // The whole call, its retries and their pauses included.
  std::chrono::milliseconds total{std::chrono::minutes(30)};
  TallyTrickleFloor floor{};

  qint64 maxReplyBytes(TallyRequestKind kind) const;
};

struct TallyServiceOptions {
  std::shared_ptr<TallyTransport> transport;  // null: NetworkTallyTransport
  std::chrono::milliseconds stallLimit{std::chrono::seconds(180)};
  TallyReplyBounds bounds{};
};

// One month of the closing-balance requests: year-to-date from 1 April of its financial year.
struct MonthEntry {
  QString label;     // "Apr 2024"
  QString fromDate;  // yyyyMMdd, 1 April of the month's financial year
  QString toDate;    // yyyyMMdd, the month's last day
  bool operator==(const MonthEntry&) const = default;
};

// The end of a ledger-closing stream. A month that could not be read (Tally unreachable, an error reply,
// an unreadable reply) has no rows and is named here: it is not a month without closings, and a caller
// that saves closings must treat the save as failed.
struct LedgerClosingTotals {
  int rows = 0;
  QList<MonthEntry> failedMonths;
  bool complete() const { return failedMonths.isEmpty(); }
};

// Stock closings over a run of months; failedMonths as above (their rows are missing from both lists).
struct StockClosings {
  QList<StockItemClosingData> items;
  QList<GodownStockClosing> godowns;
  QList<MonthEntry> failedMonths;
  bool complete() const { return failedMonths.isEmpty(); }
};

class TallyService {
 public:
  explicit TallyService(TallyServiceOptions options = {});

  using Progress = std::function<void(int done, int total)>;
  // `failedMonths`: the months of this batch that could not be read (their rows are missing).
  using LedgerClosingBatch =
      std::function<QCoro::Task<void>(QList<LedgerClosingData> rows, int monthsDone, int monthsTotal,
                                      QString lastMonthLabel, QList<MonthEntry> failedMonths)>;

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
  // The same requests, each reply read and checked once for the readers to take (no text of it is made).
  QCoro::Task<TallyReply> masterReply(TallyMaster master, QString company, qint64 alterIdFloor, QString fromDate = {},
                                      QString toDate = {});
  QCoro::Task<TallyReply> voucherTypesReply(QString company);
  // The ledgers' (or stock items') request, its records and their user-defined values (upload rows of
  // `parentTable` for the company `companyGuid`) read from the one reply as it comes
  // (TallyXmlParser::readLedgersAndUdfs): what the reply's reading throws is thrown, what the readers throw
  // is kept in the result.
  QCoro::Task<TallyXmlParser::MastersRead<Ledger>> ledgersAndUdfs(QString company, qint64 alterIdFloor,
                                                                  QString fromDate, QString toDate,
                                                                  QString parentTable, QString companyGuid);
  QCoro::Task<TallyXmlParser::MastersRead<StockItem>> stockItemsAndUdfs(QString company, qint64 alterIdFloor,
                                                                        QString parentTable, QString companyGuid);
  static QString voucherTypesRequestXml(const QString& company, qint64 alterIdFloor);
  static QString toTallyDate(const QString& date);

  // Vouchers. Dates are yyyyMMdd, sent as given.
  QCoro::Task<QStringList> fetchVoucherGUIDs(QString company, QString fromDate, QString toDate);
  QCoro::Task<QStringList> fetchChangedVoucherGUIDs(QString company, qint64 alterIdFloor, QString fromDate,
                                                    QString toDate);
  QCoro::Task<QMap<QString, qint64>> fetchVoucherGuidAlterIds(QString company, QString fromDate, QString toDate);
  QCoro::Task<QString> getAllVouchersGuid(QString company, QString fromDate, QString toDate);
  QCoro::Task<TallyReply> allVouchersGuidReply(QString company, QString fromDate, QString toDate);
  // How many vouchers Tally counts in the period (its per-type totals added up); FormatError when the
  // reply carries no count.
  QCoro::Task<qint64> getVoucherCount(QString company, QString fromDate, QString toDate);
  // Up to 3 attempts, 3 s then 5 s apart.
  QCoro::Task<QString> fetchVoucherBatch(QString company, QString fromDate, QString toDate, QStringList guids);
  // The same, read and checked once, for the readers to take without parsing it again.
  QCoro::Task<TallyReply> fetchVoucherBatchReply(QString company, QString fromDate, QString toDate, QStringList guids);
  // The same batch's vouchers, read as the reply comes (TallyXmlParser::readVouchers), with its retries.
  QCoro::Task<QList<Voucher>> fetchVoucherBatchVouchers(QString company, QString fromDate, QString toDate,
                                                        QStringList guids);
  QCoro::Task<QStringList> getAllVouchersBatched(QString company, QString fromDate, QString toDate,
                                                 Progress progress = {});
  // Fails with MalformedGuidsError, before any request, when a GUID is not of the GUID shape: no outside
  // text reaches a formula, and no voucher is silently left out.
  QCoro::Task<QStringList> fetchVouchersByGuidsBatched(QString company, QStringList guids, QString fromDate,
                                                       QString toDate, Progress onProgress = {});
  // The same batches, each reply read into vouchers as it arrives and then let go (the sync's path).
  QCoro::Task<QList<Voucher>> fetchVouchersByGuids(QString company, QStringList guids, QString fromDate,
                                                   QString toDate, Progress onProgress = {});

  // Closing balances by month, from a start date (yyyyMMdd or yyyy-MM-dd) to the current month. One month
  // that fails never stops the run; it is named in the result (and in its batch) instead.
  QCoro::Task<LedgerClosingTotals> streamLedgerClosingBalances(QString company, QString startDate,
                                                               LedgerClosingBatch onBatch);
  QCoro::Task<StockClosings> getStockClosingBalances(QString company, QString startDate);
  // The same reads handed on as they come: `onBatch` gets each group of months read together (their rows
  // in month order, and those of the group that failed) and is waited for, so that only one group's rows
  // are held at once. Gives no rows: only every month that failed.
  using StockClosingBatch = std::function<QCoro::Task<void>(StockClosings months)>;
  QCoro::Task<StockClosings> streamStockClosingBalances(QString company, QString startDate,
                                                        StockClosingBatch onBatch);
  // Fails with MalformedGuidsError, before any request, when a GUID is not of the GUID shape.
  QCoro::Task<StockClosings> getStockClosingBalancesByGuids(QString company, QStringList stockItemGuids,
                                                            QString startDate);
  // Throws FormatError when the start date's year or month digits cannot be read.
  static QList<MonthEntry> buildMonthsFrom(const QString& startDate, const QDate& today);

  // Financial reports over a period (yyyyMMdd dates).
  QCoro::Task<QString> getTrialBalance(QString company, QString fromDate, QString toDate);
  QCoro::Task<QString> getProfitAndLoss(QString company, QString fromDate, QString toDate);
  QCoro::Task<QString> getBalanceSheet(QString company, QString fromDate, QString toDate);
  // One of the three, by its report name ("Trial Balance", "Profit and Loss", "Balance Sheet"), read once.
  QCoro::Task<TallyReply> reportReply(QString reportName, QString company, QString fromDate, QString toDate);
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
  // `left`, in each of these: what is left of the call's time limit when a retry makes the call (none: the
  // whole limit).
  QCoro::Task<QString> fetch(QString request, TallyRequestKind kind, bool checkExport,
                             std::optional<std::chrono::milliseconds> left = std::nullopt);
  // The checked reply, parsed once.
  QCoro::Task<TallyReply> fetchReply(QString request, TallyRequestKind kind,
                                     std::optional<std::chrono::milliseconds> left = std::nullopt);
  // One request's reply bytes, from the capture or from Tally within the bounds of its kind, handed to
  // `take` (which may throw to refuse them); a capture run keeps only bytes that `take` accepted.
  QCoro::Task<void> exchange(QString request, TallyRequestKind kind, std::function<void(QByteArray)> take,
                             std::optional<std::chrono::milliseconds> left = std::nullopt);
  // The request's reply bytes read by `read` (given them and the request's label) as they arrive, timed as
  // reply reading.
  template <class Result>
  QCoro::Task<Result> readReply(QString request, TallyRequestKind kind,
                                std::function<Result(QByteArray, const QString&)> read,
                                std::optional<std::chrono::milliseconds> left = std::nullopt);
  QCoro::Task<void> inBatches(QStringList guids, Progress onProgress,
                              std::function<QCoro::Task<void>(QStringList)> fetchOne);
  QCoro::Task<QString> fetchExport(QString request, TallyRequestKind kind,
                                   std::optional<std::chrono::milliseconds> left = std::nullopt) {
    return fetch(std::move(request), kind, true, left);
  }
  // nullopt: the month could not be read (already written to the diagnostics).
  QCoro::Task<std::optional<QList<LedgerClosingData>>> fetchSingleLedgerMonth(QString company, MonthEntry month);
  QCoro::Task<std::optional<StockClosings>> fetchSingleMonth(QString company, MonthEntry month, QStringList guids);
  QCoro::Task<StockClosings> stockClosings(QString company, QString startDate, QStringList guids, bool byGuids,
                                           StockClosingBatch onBatch = {});

  std::shared_ptr<TallyTransport> transport_;
  std::chrono::milliseconds stallLimit_;
  TallyReplyBounds bounds_;
};
