#pragma once
// A stand-in for the cloud service's HTTP interface on a loopback port. Named calls answer from fixture
// files in the reply envelope, echoing the request where a fixture says so; the receivables bundle
// streams as NDJSON; every request is recorded; faults are served on demand. Other endpoints slot in
// through addRoute.
#include "core/json.h"
#include "standins/cloud/period_calendar.h"
#include "standins/cloud/question_registry.h"
#include "standins/http/http_server.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QSslConfiguration;

namespace cloud_standin {

using standin_http::Fault;
using standin_http::faultNamed;
using standin_http::faultNames;
using standin_http::RecordedRequest;
using standin_http::Responder;

struct FaultPlan {
  Fault kind;
  int delayMs = 0;
};

class CloudStandin : public QObject {
  Q_OBJECT
 public:
  // What one request may carry: a larger head is answered 431, a larger stated body 413, and the
  // connection is closed either way.
  static constexpr qsizetype kMaxHeadBytes = standin_http::HttpServer::kMaxHeadBytes;
  static constexpr qint64 kMaxBodyBytes = standin_http::HttpServer::kMaxBodyBytes;

  using Handler = std::function<void(const RecordedRequest&, std::shared_ptr<Responder>)>;

  // The fixtures shipped with the stand-in.
  static QString defaultFixturesDir();

  explicit CloudStandin(QString fixturesDir = defaultFixturesDir(), QObject* parent = nullptr);
  ~CloudStandin() override;

  // Listens on 127.0.0.1 (port 0: a free one).
  bool listen(quint16 port = 0);
  // The same over TLS with this certificate, key and chain; baseUrl() then starts with https.
  bool listenTls(const QSslConfiguration& tls, quint16 port = 0);
  quint16 port() const;
  QString baseUrl() const;

  // The longest matching prefix wins. "/v1/rpc/" is served by the fixtures.
  void addRoute(const QByteArray& method, const QByteArray& pathPrefix, Handler handler);

  // The next request to that call ("*": to any path) gets the fault; queued faults are used in order.
  void queueFault(const QString& callName, FaultPlan fault);
  // Replaces the fixture of one call (`status` and the envelope as given; placeholders still apply).
  void setReply(const QString& callName, Json envelope, int status = 200);
  // When set, every /v1/ request must carry "Authorization: Bearer <token>" that the check accepts;
  // others get 401 "unauthorized".
  void setBearerCheck(std::function<bool(const QByteArray& token)> check) { bearerCheck_ = std::move(check); }
  // Who an accepted bearer token belongs to (their e-mail; empty: nobody). Set with the user pool.
  void setTokenOwner(std::function<QString(const QByteArray& token)> owner) { tokenOwner_ = std::move(owner); }
  // A check every call answered from the fixtures passes first: a refusal (status, envelope) or nothing.
  using CallGate = std::function<std::optional<std::pair<int, Json>>(const RecordedRequest&)>;
  void setCallGate(CallGate gate) { callGate_ = std::move(gate); }
  const CallGate& callGate() const { return callGate_; }
  // A check every /v1/ request with an accepted token passes before its route (after the token and body
  // checks), and sees first: a refusal (status, envelope) or nothing. The signed-in devices use it.
  void setRequestGate(CallGate gate) { requestGate_ = std::move(gate); }
  // A fixed token of one user, for a caller that signs in without the user pool; it passes the bearer check.
  void addToken(const QByteArray& token, const QString& email) { fixedTokens_.insert(token, email); }
  // "getFinalDatePeriods" and "getFinalAsOnDates" are worked out from this desk's day and switches (unless
  // setReply replaced them).
  PeriodDesk& periods() { return periods_; }
  // "getFinalQuestions" answers from this registry (unless setReply replaced it).
  QuestionRegistryDesk& questions() { return questions_; }
  // Lets streamed lines that wait for a release go on.
  void releaseStreams();
  // Off: lines marked to wait for a release are sent at once (for a stand-in serving a person).
  void setHoldStreams(bool on) { holdStreams_ = on; }

  const QList<RecordedRequest>& requests() const { return requests_; }
  int countFor(const QByteArray& path) const;
  void clearRequests() { requests_.clear(); }
  // Off: requests are no longer kept (a long-running stand-in that nobody reads them from); the sink, when
  // set, still sees each one as it comes.
  void setKeepRequests(bool on) { keepRequests_ = on; }
  void setRequestSink(std::function<void(const RecordedRequest&)> sink) { requestSink_ = std::move(sink); }

  // The fixture with every "$request.<key>" text replaced by that value of the request.
  static Json fill(const Json& fixture, const Json& request);
  // What the named call answers for a body (status and envelope), as served from the replies set and the
  // fixtures (streams and faults aside); none for a call this stand-in does not answer.
  std::optional<std::pair<int, Json>> callReply(const QString& name, const Json& body) const;
  // Serves `request` through the route of its own that its path has (not the fixtures), inside another
  // request: the reply's status and envelope go to `done` (a reply that is not JSON gives a null envelope).
  // False, with nothing served, when no such route exists.
  bool serveInside(const RecordedRequest& request, std::function<void(int status, Json envelope)> done);

 Q_SIGNALS:
  void requestRecorded();
  void streamsReleased();

 private:
  QString userOf(const RecordedRequest& request) const;
  void serve(const RecordedRequest& request, std::shared_ptr<Responder> responder);
  void serveRpc(const RecordedRequest& request, std::shared_ptr<Responder> responder);
  void serveStream(const Json& lines, const Json& request, std::shared_ptr<Responder> responder);
  bool applyFault(const RecordedRequest& request, const QString& callName, std::shared_ptr<Responder> responder,
                  const std::function<void()>& normal);
  std::optional<Json> loadFixture(const QString& file) const;

  QString fixturesDir_;
  standin_http::HttpServer* server_;
  QHash<QString, QList<FaultPlan>> faults_;
  QHash<QString, QPair<int, Json>> replies_;
  QList<RecordedRequest> requests_;
  bool keepRequests_ = true;
  std::function<void(const RecordedRequest&)> requestSink_;
  quint64 releases_ = 0;
  bool holdStreams_ = true;
  std::function<bool(const QByteArray&)> bearerCheck_;
  std::function<QString(const QByteArray&)> tokenOwner_;
  QHash<QByteArray, QString> fixedTokens_;
  CallGate callGate_;
  CallGate requestGate_;
  PeriodDesk periods_;
  QuestionRegistryDesk questions_;
};

}  // namespace cloud_standin
