#pragma once
// The one client through which the program talks to the cloud service: named calls POSTed to
// /v1/rpc/<name>, uploads and other POSTs to their own paths, the reply envelope unwrapped into the
// `data` object or an ApiException, retries on transport failures, one token refresh after a 401.
#include "core/errors.h"
#include "core/service_code_error.h"
#include "core/json.h"
#include "core/shared_outcome.h"
#include "services/api/auth_tokens.h"
#include "services/api/http_transport.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiCache;
class ReceivablesMemoryAnswers;

// The failure of a cloud call: the HTTP status (or one the client assigns), a machine code, a sentence
// for the user and the server's structured details.
class ApiException : public ServiceCodeError {
 public:
  ApiException(int statusCode, QString code, QString message);  // with no details
  ApiException(int statusCode, QString code, QString message, Json details);
  const QString& message() const { return userMessage(); }
  const Json& details() const;
  // "ApiException(<statusCode>, <code>, <message>)"
  QString text() const;

 private:
  std::shared_ptr<const Json> details_;  // shared by copies of the exception; never changed
};

// Transport failures that ended a call: after three tries for a read, or at once for a write whose
// request may have reached the server.
class ApiTransportException : public TransportError {
 public:
  ApiTransportException(QString path, int attempts, const TransportError& cause);
  const QString& path() const { return path_; }
  int attempts() const { return attempts_; }
  const QString& cause() const { return cause_; }
  // "ApiTransportException(<path>, after <attempts> attempts: <cause>)"
  QString text() const;

 private:
  QString path_;
  int attempts_;
  QString cause_;
};

// No cloud address is set on this device: no call can be made until one is, so trying again is no help.
class CloudAddressMissingError : public RefusalError {
 public:
  CloudAddressMissingError() : RefusalError(QStringLiteral("The cloud address is not set.")) {}
};

// Where the cloud service lives: a setting of the preferences store, overridable by VELMORA_CLOUD_URL.
class CloudEndpoint {
 public:
  static inline const QString kBaseUrlKey = QStringLiteral("config.cloud_base_url");
  // Empty when nothing is set.
  static QString baseUrl();
};

// The India day (UTC+5:30) of a time as yyyyMMdd, whatever the device's zone.
QString todayIstYmd(const QDateTime& time);

struct ApiClientOptions {
  std::chrono::milliseconds timeout{60'000};
  std::chrono::milliseconds longTimeout{180'000};
  std::chrono::milliseconds deviceIdLimit{3'000};
  std::chrono::milliseconds streamLineLimit{60'000};
  std::optional<QString> baseUrl;  // else CloudEndpoint::baseUrl() at each request
  ApiCache* cache = nullptr;       // whose drops move the receivables epoch; ApiCache::instance() when null
};

class ApiClient {
 public:
  using Options = ApiClientOptions;

  using LocalAnswerHook = std::function<QCoro::Task<std::optional<Json>>(QString name, std::optional<Json> args)>;
  using JsonCallback = std::function<void(const Json&)>;

  explicit ApiClient(std::shared_ptr<HttpTransport> transport = nullptr, std::shared_ptr<AuthTokens> tokens = nullptr,
                     Options options = Options());
  virtual ~ApiClient();
  ApiClient(const ApiClient&) = delete;
  ApiClient& operator=(const ApiClient&) = delete;

  static ApiClient& instance();
  static void setInstance(ApiClient* client);  // caller keeps ownership; nullptr restores the shared default

  // Process-wide: the on-device answerer offered every rpc first; set once at start-up.
  static void setLocalAnswer(LocalAnswerHook hook);
  static bool hasLocalAnswer();
  // Raised before and after every write call; readers compare it to learn that the books may have moved.
  static qint64 writeCounter();
  static void raiseWriteCounter();

  virtual QCoro::Task<Json> rpc(QString name, std::optional<Json> args);
  QCoro::Task<Json> rpc(QString name);  // no arguments
  QCoro::Task<Json> rpcLong(QString name, std::optional<Json> args);
  // A named call that always goes to the server: past the on-device answerer and any answer kept in memory,
  // for records that another device may have written a moment ago.
  QCoro::Task<Json> rpcFromServer(QString name, std::optional<Json> args);
  QCoro::Task<Json> rpcLong(QString name);
  QCoro::Task<Json> post(QString path, Json body);
  // A post whose body is already written as JSON text.
  QCoro::Task<Json> postText(QString path, QByteArray body);

  // The receivables dashboard with its related answers prepared in the same breath.
  QCoro::Task<Json> prepareReceivables(Json args, JsonCallback onBalance, JsonCallback onPrepared = {});
  // Changes with the session, the company list, the report kit's preload, any write, the India day and
  // every drop of the answer cache.
  QString receivablesReadEpoch() const;
  const ReceivablesMemoryAnswers& receivablesMemory() const;

  static bool isRead(const QString& path, const QString& name);
  static bool isLogOnly(const QString& path, const QString& name);
  static bool isSharedRead(const QString& path, const QString& name);

 protected:
  QCoro::Task<Json> call(QString path, QString name, std::optional<Json> body,
                         std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // `bodyText` is what goes out; `body`, its value, only where a shared read keys on it.
  QCoro::Task<Json> callText(QString path, QString name, QByteArray bodyText, std::optional<Json> body,
                             std::optional<std::chrono::milliseconds> timeout);

 private:
  enum class Resend { Read, Write };
  struct SharedRead {
    qint64 writeCounterAtStart = 0;
    SharedOutcome<HttpReply> future;
    std::optional<std::chrono::nanoseconds> completedAt;
  };

  QCoro::Task<Json> receivablesRpc(QString name, std::optional<Json> args, JsonCallback onBalance,
                                   JsonCallback onPrepared);
  QCoro::Task<Json> loadReceivables(QString name, Json args, QString epoch, qint64 generation, JsonCallback onBalance,
                                    JsonCallback onPrepared, bool prepare);
  QCoro::Task<Json> runPrepare(QCoro::Task<Json> load, qint64 generation, SharedOutcome<Json>* self);
  QCoro::Task<Json> streamReceivables(Json args, JsonCallback onBalance, JsonCallback onPrepared);
  void signalReceivablesProgress();

  // What a call reads after it first waits, held apart from the client, so a call still under way when its
  // client goes never reads the freed client. The transport stays the client's: it goes with the client, and
  // an exchange it was carrying ends as the transport ends it, then with "client_closed".
  struct Core {
    std::weak_ptr<HttpTransport> transport;
    std::shared_ptr<AuthTokens> tokens;
    Options options;
    std::map<QString, std::shared_ptr<SharedRead>> shared;
    // Fired when the reply received last has been read and handed back: replies land in the order they
    // came, even when a large one is read on a worker.
    std::shared_ptr<Latch> lastLanding;
    bool clientGone = false;
  };
  using CorePtr = std::shared_ptr<Core>;

  static QCoro::Task<HttpReply> send(CorePtr core, QString path, QByteArray body, QString token,
                                     std::optional<QString> email, std::chrono::milliseconds timeout, Resend policy);
  static QCoro::Task<HttpReply> sendOnce(CorePtr core, QString path, QByteArray body, QString token,
                                         std::optional<QString> email, std::chrono::milliseconds timeout);
  static QCoro::Task<HttpReply> sendShared(CorePtr core, QString key, QString path, QByteArray body, QString token,
                                           std::optional<QString> email, std::chrono::milliseconds timeout);
  static QCoro::Task<QString> sharedReadKey(QString path, const std::optional<Json>& args,
                                            std::optional<QString> email, std::chrono::milliseconds timeout);
  static QCoro::Task<HttpRequest> buildRequest(CorePtr core, QString path, QByteArray body, QString token,
                                               std::optional<QString> email, std::chrono::milliseconds timeout);
  static QCoro::Task<QList<HttpHeader>> deviceHeader(CorePtr core);
  static QCoro::Task<TokenResult> tokensWithRetry(CorePtr core);
  static ApiException authFailure(const QString& name, const TokenResult& result);
  static void throwIfSignedOutElsewhere(const HttpReply& reply, const QString& token);
  // Throws "client_closed" once the client that started the call is gone.
  static void throwIfClientGone(const Core& core);
  static ApiException clientClosed();
  // Starts an exchange on the client's transport ("client_closed" once it is gone). The transport is held
  // only while the exchange starts: it lives as long as its client, not as the client's calls.
  template <typename Start>
  static auto startOn(const Core& core, Start start) {
    const std::shared_ptr<HttpTransport> transport = core.transport.lock();
    if (!transport) throw clientClosed();
    return start(*transport);
  }
  static QString baseUrl(const Core& core);
  ApiCache& cache() const;
  // The source given at construction, else the process default of the moment (sign-in installs it).
  static std::shared_ptr<AuthTokens> tokenSource(const Core& core);

  std::shared_ptr<HttpTransport> transport_;
  CorePtr core_;

  // Held by pointer so this header needs neither the memory's nor the JSON value's definition.
  std::unique_ptr<ReceivablesMemoryAnswers> memory_;
  std::optional<SharedOutcome<Json>> bundle_;
  std::unique_ptr<Json> bundleCompany_;
  std::optional<QDateTime> freshUntil_;
  std::shared_ptr<Latch> progress_;
};
