#include "services/api/http_transport.h"

#include "core/errors.h"
#include "core/wake.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>
#include <QTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <atomic>
#include <mutex>
#include <qcoro/qcoronetworkreply.h>

namespace {

using std::chrono::milliseconds;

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

// Errors below the HTTP layer: the connection, TLS, a proxy, or a broken protocol exchange.
bool isConnectionLevel(QNetworkReply::NetworkError e) {
  // Qt reports an HTTP 400 as ProtocolInvalidOperationError: that is the server's refusal with its own
  // envelope, not a broken exchange.
  if (e == QNetworkReply::ProtocolInvalidOperationError) return false;
  const int code = int(e);
  return (code >= 1 && code < 200) || (code >= 301 && code < 400);
}

[[noreturn]] void throwTransport(QNetworkReply::NetworkError error, const QString& text) {
  using K = TransportError::Kind;
  K kind = K::Other;
  switch (error) {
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
  throw TransportError(kind, QStringLiteral("Could not reach the server (%1).").arg(text));
}

[[noreturn]] void throwTransport(QNetworkReply* reply) { throwTransport(reply->error(), reply->errorString()); }

int statusOf(QNetworkReply* reply) {
  const QVariant v = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return v.isValid() ? v.toInt() : 0;
}

// Waits for new data, the end of the reply or the headers, whichever comes first.
QCoro::Task<bool> waitForActivity(QNetworkReply* reply, milliseconds limit) {
  Wake wake;
  QObject::connect(reply, &QNetworkReply::readyRead, &wake, &Wake::poke);
  QObject::connect(reply, &QNetworkReply::finished, &wake, &Wake::poke);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &wake, &Wake::poke);
  co_return co_await wake.wait(limit);
}

milliseconds remaining(const QElapsedTimer& t, milliseconds limit) {
  return std::max(milliseconds(0), limit - milliseconds(t.elapsed()));
}

// A body that can be read once. QNetworkAccessManager sends a request again by itself when the
// connection closes before the reply starts; it cannot rewind this body, so it fails instead.
class OneShotBody final : public QIODevice {
 public:
  explicit OneShotBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool reset() override { return false; }
  qint64 bytesAvailable() const override { return (data_.size() - pos_) + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = std::min(max, qint64(data_.size()) - pos_);
    if (n <= 0) return pos_ >= data_.size() ? -1 : 0;
    memcpy(out, data_.constData() + pos_, size_t(n));
    pos_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
  qint64 pos_ = 0;
};

class QtStreamReply final : public HttpStreamReply {
 public:
  explicit QtStreamReply(ReplyPtr reply) : reply_(std::move(reply)) {}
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
      const milliseconds left = remaining(timer, limit);
      if (left.count() == 0 || !co_await waitForActivity(reply_.get(), left)) {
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
      const milliseconds left = remaining(timer, limit);
      if (left.count() == 0 || !co_await waitForActivity(reply_.get(), left)) {
        cancel();
        throw TimeoutError(QStringLiteral("The server did not finish its reply in time."));
      }
    }
    if (reply_) out += reply_->readAll();
    co_return out;
  }

  void cancel() override { reply_.reset(); }

 private:
  ReplyPtr reply_;
};

// What a finished (or timed-out) exchange left, read off the reply on the thread it lives on.
struct Outcome {
  bool timedOut = false;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QString errorText;
  int status = 0;
  QByteArray contentType;
  QByteArray body;
  std::optional<qint64> declaredLength;
  bool http2 = false;
};

Outcome outcomeOf(QNetworkReply* reply) {
  Outcome o;
  o.error = reply->error();
  o.errorText = reply->errorString();
  o.status = statusOf(reply);
  o.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  if (reply->isOpen()) o.body = reply->readAll();  // an aborted reply is closed
  const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
  if (declared.isValid()) o.declaredLength = declared.toLongLong();
  o.http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
  return o;
}

// The same checks for an exchange on either thread.
HttpReply replyFrom(Outcome o) {
  if (o.timedOut) throw TimeoutError(QStringLiteral("The server did not answer in time."));
  if (isConnectionLevel(o.error) || o.status == 0) throwTransport(o.error, o.errorText);
  HttpReply out;
  out.status = o.status;
  out.contentType = std::move(o.contentType);
  out.body = std::move(o.body);
  // A chunked reply whose connection closes between chunks can also end without an error.
  out.lengthUnchecked = !o.declaredLength && !o.http2;
  // A reply that ends before its declared length was cut off (the connection reset or closed early);
  // the manager does not always say so.
  if (o.declaredLength && qint64(out.body.size()) < *o.declaredLength)
    throw TransportError(TransportError::Kind::ConnectionReset,
                         QStringLiteral("Could not reach the server (the reply was cut off after %1 of %2 bytes).")
                             .arg(out.body.size())
                             .arg(*o.declaredLength));
  return out;
}

// One whole exchange on the network thread, shared with the coroutine that waits for it on the caller's.
struct Exchange {
  std::atomic<bool> done{false};
  Outcome outcome;  // written on the network thread before `done`
  std::mutex waiterLock;
  Wake* waiter = nullptr;         // the caller's; cleared when it stops waiting
  QPointer<QNetworkReply> reply;  // network thread only

  // Network thread: the first outcome holds; the waiter is woken on its own thread.
  void settle(Outcome o) {
    if (done.load()) return;
    outcome = std::move(o);
    done.store(true);
    std::lock_guard<std::mutex> lock(waiterLock);
    if (waiter) QMetaObject::invokeMethod(waiter, &Wake::poke, Qt::QueuedConnection);
  }
};

}  // namespace

// The network thread, a context object on it for posting work, and the manager that lives there.
struct QtHttpTransport::Lane {
  QThread thread;
  QObject* context = nullptr;
  QNetworkAccessManager* client = nullptr;

  explicit Lane(const ClientFactory& makeClient) {
    thread.setObjectName(QStringLiteral("http transport"));
    context = new QObject;
    context->moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(
        context,
        [this, &makeClient] {
          client = makeClient().release();
          client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        },
        Qt::BlockingQueuedConnection);
  }
  ~Lane() {
    if (!QCoreApplication::instance()) {
      // Past the application's end (a transport kept in a static): nobody waits any more.
      thread.quit();
      thread.wait();
      delete client;
      delete context;
      return;
    }
    // Requests still running end as broken (their waiters hear at once), then the thread stops.
    QMetaObject::invokeMethod(
        context,
        [this] {
          for (QNetworkReply* r : client->findChildren<QNetworkReply*>())
            if (r->isRunning()) r->abort();
          delete client;
          delete context;
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
  }
};

QCoro::Task<HttpReply> HttpTransport::get(HttpRequest) {
  throw RefusalError(QStringLiteral("This connection sends POST requests only."));
  co_return HttpReply{};
}

QCoro::Task<HttpReply> HttpTransport::deleteResource(HttpRequest) {
  throw RefusalError(QStringLiteral("This connection sends POST requests only."));
  co_return HttpReply{};
}

QtHttpTransport::QtHttpTransport()
    : QtHttpTransport(ClientFactory([] { return std::make_unique<QNetworkAccessManager>(); })) {}

QtHttpTransport::QtHttpTransport(std::unique_ptr<QNetworkAccessManager> client) : nam_(client.release()) {
  nam_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtHttpTransport::QtHttpTransport(ClientFactory makeClient)
    : nam_(makeClient().release()), makeClient_(std::move(makeClient)) {
  nam_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtHttpTransport::~QtHttpTransport() {
  lane_.reset();
  nam_->deleteLater();
}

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

namespace {
void refuseUnlessAllowed(const QUrl& url) {
  if (!QtHttpTransport::allowedUrl(url))
    throw RefusalError(QStringLiteral("The cloud address must use https (plain http only to this computer)."));
}
}  // namespace

QNetworkReply* QtHttpTransport::start(QNetworkAccessManager* client, const HttpRequest& request, Method method) {
  refuseUnlessAllowed(request.url);
  QNetworkRequest req(request.url);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  for (const auto& h : request.headers) req.setRawHeader(h.name, h.value);
  // GET and DELETE go with an empty one-shot body too, so a dropped connection comes back to the caller
  // instead of the manager sending the request a second time.
  const QByteArray data = method == Method::Post ? request.body : QByteArray();
  req.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
  req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  auto* body = new OneShotBody(data);
  QNetworkReply* reply = method == Method::Post  ? client->post(req, body)
                         : method == Method::Get ? client->sendCustomRequest(req, "GET", body)
                                                 : client->sendCustomRequest(req, "DELETE", body);
  body->setParent(reply);
  return reply;
}

QCoro::Task<HttpReply> QtHttpTransport::post(HttpRequest request) { return whole(std::move(request), Method::Post); }
QCoro::Task<HttpReply> QtHttpTransport::get(HttpRequest request) { return whole(std::move(request), Method::Get); }
QCoro::Task<HttpReply> QtHttpTransport::deleteResource(HttpRequest request) {
  return whole(std::move(request), Method::Delete);
}

QCoro::Task<HttpReply> QtHttpTransport::whole(HttpRequest request, Method method) {
  if (makeClient_) co_return co_await wholeOnLane(std::move(request), method);
  ReplyPtr reply(start(nam_, request, method));
  const bool finished = co_await qCoro(reply.get()).waitForFinished(request.timeout);
  if (!finished) throw TimeoutError(QStringLiteral("The server did not answer in time."));
  co_return replyFrom(outcomeOf(reply.get()));
}

QCoro::Task<HttpReply> QtHttpTransport::wholeOnLane(HttpRequest request, Method method) {
  refuseUnlessAllowed(request.url);
  if (!lane_) lane_ = std::make_shared<Lane>(makeClient_);
  const std::weak_ptr<Lane> lane = lane_;
  auto exchange = std::make_shared<Exchange>();
  Wake wake;
  exchange->waiter = &wake;
  // Leaving early (the caller's task dropped, or the backstop below): the waiter goes and the request stops.
  struct Leave {
    std::shared_ptr<Exchange> exchange;
    std::weak_ptr<Lane> lane;
    ~Leave() {
      {
        std::lock_guard<std::mutex> lock(exchange->waiterLock);
        exchange->waiter = nullptr;
      }
      if (exchange->done.load()) return;
      if (const auto l = lane.lock())
        QMetaObject::invokeMethod(l->context, [x = exchange] {
          if (x->done.load()) return;
          Outcome gone;
          gone.error = QNetworkReply::OperationCanceledError;
          gone.errorText = QStringLiteral("the request was given up");
          x->settle(std::move(gone));
          if (x->reply) ReplyDeleter()(x->reply.data());
        });
    }
  } leave{exchange, lane};

  const std::chrono::milliseconds limit = request.timeout;
  QMetaObject::invokeMethod(lane_->context,
                            [l = lane_.get(), x = exchange, request = std::move(request), method, limit] {
                              if (x->done.load()) return;
                              QNetworkReply* reply = start(l->client, request, method);
                              x->reply = reply;
                              QObject::connect(reply, &QNetworkReply::finished, reply, [x, reply] {
                                if (x->done.load()) return;
                                x->settle(outcomeOf(reply));
                                ReplyDeleter()(reply);
                              });
                              if (limit.count() >= 0) {
                                // The limit is kept here, beside the reply, so a busy caller's thread cannot stretch
                                // it.
                                auto* timer = new QTimer(reply);
                                timer->setSingleShot(true);
                                QObject::connect(timer, &QTimer::timeout, reply, [x, reply] {
                                  Outcome late;
                                  late.timedOut = true;
                                  x->settle(std::move(late));
                                  ReplyDeleter()(reply);
                                });
                                timer->start(limit);
                              }
                            });
  // The network thread always settles (answer, failure, limit or its own end); the backstop only guards
  // against a wake that never comes.
  const std::chrono::milliseconds backstop =
      limit.count() >= 0 ? limit + std::chrono::seconds(30) : std::chrono::milliseconds(-1);
  while (!exchange->done.load())
    if (!co_await wake.wait(backstop)) throw TimeoutError(QStringLiteral("The server did not answer in time."));
  co_return replyFrom(std::move(exchange->outcome));
}

QCoro::Task<std::unique_ptr<HttpStreamReply>> QtHttpTransport::postStreaming(HttpRequest request) {
  ReplyPtr reply(start(nam_, request, Method::Post));
  QElapsedTimer timer;
  timer.start();
  while (statusOf(reply.get()) == 0 && !reply->isFinished()) {
    const milliseconds left = remaining(timer, request.timeout);
    if (left.count() == 0 || !co_await waitForActivity(reply.get(), left))
      throw TimeoutError(QStringLiteral("The server did not answer in time."));
  }
  if (statusOf(reply.get()) == 0 || (reply->isFinished() && isConnectionLevel(reply->error())))
    throwTransport(reply.get());
  co_return std::make_unique<QtStreamReply>(std::move(reply));
}
