#include "services/api/http_transport.h"

#include "core/errors.h"
#include "core/one_shot_body.h"
#include "core/wake.h"
#include "services/api/tls_trust.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <atomic>

namespace {

using std::chrono::milliseconds;

std::atomic<int> g_exchangesInFlight{0};

struct ReplyDeleter {
  void operator()(QNetworkReply* r) const {
    if (!r) return;
    // Abort first: the manager frees the reply's connection through its own links to the reply, and
    // cutting every link before the abort would leave the connection taken for good.
    if (r->isRunning()) r->abort();
    r->disconnect();
    r->deleteLater();
  }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Freed once the transport and the last exchange it started have gone, from the event loop (the last
// holder may be a reply's own signal).
std::shared_ptr<QNetworkAccessManager> sharedManager(QNetworkAccessManager* nam) {
  nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  return std::shared_ptr<QNetworkAccessManager>(nam, [](QNetworkAccessManager* m) { m->deleteLater(); });
}

// Errors below the HTTP layer: the connection, TLS, a proxy, or a broken protocol exchange.
bool isConnectionLevel(QNetworkReply::NetworkError e) {
  // Qt reports an HTTP 400 as ProtocolInvalidOperationError: that is the server's refusal with its own
  // envelope, not a broken exchange.
  if (e == QNetworkReply::ProtocolInvalidOperationError) return false;
  const int code = int(e);
  return (code >= 1 && code < 200) || (code >= 301 && code < 400);
}

[[noreturn]] void throwTransport(QNetworkReply* reply) {
  using K = TransportError::Kind;
  K kind = K::Other;
  switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
      kind = K::ConnectionRefused;
      break;
    case QNetworkReply::HostNotFoundError:
      kind = K::HostNotFound;
      break;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:  // closed before the reply, where the body cannot go again
      kind = K::ConnectionReset;
      break;
    default:
      break;
  }
  throw TransportError(kind, QStringLiteral("Could not reach the server (%1).").arg(reply->errorString()));
}

int statusOf(QNetworkReply* reply) {
  const QVariant v = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return v.isValid() ? v.toInt() : 0;
}

// Waits for new data, the end of the reply or the headers, whichever comes first.
// No time left is no activity.
QCoro::Task<bool> waitForActivity(QNetworkReply* reply, milliseconds limit) {
  if (limit.count() <= 0) co_return false;
  Wake wake;
  QObject::connect(reply, &QNetworkReply::readyRead, &wake, &Wake::poke);
  QObject::connect(reply, &QNetworkReply::finished, &wake, &Wake::poke);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &wake, &Wake::poke);
  co_return co_await wake.wait(limit);
}

milliseconds remaining(const QElapsedTimer& t, milliseconds limit) {
  return std::max(milliseconds(0), limit - milliseconds(t.elapsed()));
}

class QtStreamReply final : public HttpStreamReply {
 public:
  QtStreamReply(std::shared_ptr<QNetworkAccessManager> nam, ReplyPtr reply)
      : nam_(std::move(nam)), reply_(std::move(reply)) {}
  int status() const override { return statusOf(reply_.get()); }
  QByteArray contentType() const override { return reply_->header(QNetworkRequest::ContentTypeHeader).toByteArray(); }

  QCoro::Task<std::optional<QByteArray>> readLine(milliseconds limit) override {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
      if (!reply_) co_return std::nullopt;
      if (reply_->canReadLine()) {
        QByteArray line = reply_->readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        co_return line;
      }
      if (reply_->isFinished()) {
        if (isConnectionLevel(reply_->error())) throwTransport(reply_.get());
        if (reply_->bytesAvailable() > 0) co_return reply_->readAll();
        co_return std::nullopt;
      }
      auto activity = waitForActivity(reply_.get(), remaining(timer, limit));
      if (!co_await std::move(activity)) {
        cancel();
        throw TimeoutError(QStringLiteral("The server stopped sending in the middle of a reply."));
      }
    }
  }

  QCoro::Task<QByteArray> readAll(milliseconds limit) override {
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (reply_ && !reply_->isFinished()) {
      out += reply_->readAll();
      auto activity = waitForActivity(reply_.get(), remaining(timer, limit));
      if (!co_await std::move(activity)) {
        cancel();
        throw TimeoutError(QStringLiteral("The server did not finish its reply in time."));
      }
    }
    if (reply_) out += reply_->readAll();
    co_return out;
  }

  void cancel() override { reply_.reset(); }

 private:
  std::shared_ptr<QNetworkAccessManager> nam_;  // declared first: it goes after the reply
  ReplyPtr reply_;
};

}  // namespace

QCoro::Task<HttpReply> HttpTransport::get(HttpRequest) {
  throw RefusalError(QStringLiteral("This connection sends POST requests only."));
  co_return HttpReply{};
}

QCoro::Task<HttpReply> HttpTransport::deleteResource(HttpRequest) {
  throw RefusalError(QStringLiteral("This connection sends POST requests only."));
  co_return HttpReply{};
}

QtHttpTransport::QtHttpTransport() : nam_(sharedManager(new QNetworkAccessManager())) {}

QtHttpTransport::QtHttpTransport(std::unique_ptr<QNetworkAccessManager> client)
    : nam_(sharedManager(client.release())) {}

QtHttpTransport::~QtHttpTransport() = default;

bool QtHttpTransport::allowedUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  const QString host = url.host().toLower();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

QNetworkReply* QtHttpTransport::start(const HttpRequest& request, Method method) {
  if (!allowedUrl(request.url))
    throw RefusalError(QStringLiteral("The cloud address must use https (plain http only to this computer)."));
  QNetworkRequest req(request.url);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
    req.setSslConfiguration(TlsTrust::configuration());
  for (const auto& h : request.headers) req.setRawHeader(h.name, h.value);
  // GET and DELETE go with an empty one-shot body too, so a dropped connection comes back to the caller
  // instead of the manager sending the request a second time.
  const QByteArray data = method == Method::Post ? request.body : QByteArray();
  req.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
  req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  auto* body = new OneShotBody(data);
  QNetworkReply* reply = method == Method::Post ? nam_->post(req, body)
                         : method == Method::Get ? nam_->sendCustomRequest(req, "GET", body)
                                                 : nam_->sendCustomRequest(req, "DELETE", body);
  body->setParent(reply);
  return reply;
}

QCoro::Task<HttpReply> QtHttpTransport::post(HttpRequest request) { return whole(std::move(request), Method::Post); }
QCoro::Task<HttpReply> QtHttpTransport::get(HttpRequest request) { return whole(std::move(request), Method::Get); }
QCoro::Task<HttpReply> QtHttpTransport::deleteResource(HttpRequest request) {
  return whole(std::move(request), Method::Delete);
}

int QtHttpTransport::exchangesInFlight() { return g_exchangesInFlight.load(); }

QCoro::Task<HttpReply> QtHttpTransport::whole(HttpRequest request, Method method) {
  ++g_exchangesInFlight;
  const auto counted = qScopeGuard([] { --g_exchangesInFlight; });
  // The exchange ends at its answer or its limit even when the transport goes first.
  const std::shared_ptr<QNetworkAccessManager> nam = nam_;
  ReplyPtr reply(start(request, method));
  // Not the library's reply wait: its time-out leaves a queued slot that can run on this frame once it is gone.
  bool finished = reply->isFinished();
  if (!finished) {
    Wake wake;
    QObject::connect(reply.get(), &QNetworkReply::finished, &wake, &Wake::poke);
    co_await wake.wait(request.timeout);
    finished = reply->isFinished();
  }
  if (!finished) throw TimeoutError(QStringLiteral("The server did not answer in time."));
  const int status = statusOf(reply.get());
  if (isConnectionLevel(reply->error()) || status == 0) throwTransport(reply.get());
  HttpReply out;
  out.status = status;
  out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  out.body = reply->readAll();
  // A reply that ends before its declared length was cut off (the connection reset or closed early);
  // the manager does not always say so.
  const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
  // A chunked reply whose connection closes between chunks can also end without an error.
  out.lengthUnchecked = !declared.isValid() && !reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
  if (declared.isValid() && qint64(out.body.size()) < declared.toLongLong())
    throw TransportError(TransportError::Kind::ConnectionReset,
                         QStringLiteral("Could not reach the server (the reply was cut off after %1 of %2 bytes).")
                             .arg(out.body.size())
                             .arg(declared.toLongLong()));
  co_return out;
}

QCoro::Task<std::unique_ptr<HttpStreamReply>> QtHttpTransport::postStreaming(HttpRequest request) {
  std::shared_ptr<QNetworkAccessManager> nam = nam_;
  ReplyPtr reply(start(request));
  QElapsedTimer timer;
  timer.start();
  while (statusOf(reply.get()) == 0 && !reply->isFinished()) {
    auto activity = waitForActivity(reply.get(), remaining(timer, request.timeout));
    if (!co_await std::move(activity)) throw TimeoutError(QStringLiteral("The server did not answer in time."));
  }
  if (statusOf(reply.get()) == 0 || (reply->isFinished() && isConnectionLevel(reply->error())))
    throwTransport(reply.get());
  co_return std::make_unique<QtStreamReply>(std::move(nam), std::move(reply));
}
