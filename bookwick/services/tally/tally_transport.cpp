#include "services/tally/tally_service.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include "core/clock.h"
#include "core/log.h"
#include "core/one_shot_body.h"
#include "core/stage_clock.h"
#include "utils/app_config.h"

// ---- transport ------------------------------------------------------------

// Named, not anonymous: a coroutine frame holds it.
namespace tally_transport {

enum class Ended { No, Stalled, TimedOut, TooLarge, Trickling };

constexpr qint64 kReadBufferBytes = 1024 * 1024;
constexpr qint64 kMostReserved = qint64(1) << 30;

// Whether a reply whose connection closed is whole: it came to its declared length, or it declared none
// and was not chunked, so the close is its end.
bool replyEndedWithTheClose(const QNetworkReply& reply, qint64 received) {
  const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid()) return received >= length.toLongLong();
  return !reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

// One request's reply under its limits. Ends the exchange when a limit is passed and, however the request
// ends (a limit, a throw, a caller that stopped waiting), aborts it on the way out so its connection goes.
class Exchange {
 public:
  Exchange(QNetworkReply* reply, const TallyPostLimits& limits) : reply_(reply), limits_(limits) {
    // Qt holds little of the reply ahead of us: the body is gathered here, so it is held once.
    reply_->setReadBufferSize(kReadBufferBytes);
    // A stall is measured from the last byte that arrived, not from the start: a big reply may take long.
    stall_.setSingleShot(true);
    stall_.setInterval(limits_.stall);
    QObject::connect(&stall_, &QTimer::timeout, reply_.get(), [this] { end(Ended::Stalled); });
    deadline_.setSingleShot(true);
    if (limits_.total) {
      deadline_.setInterval(*limits_.total);
      QObject::connect(&deadline_, &QTimer::timeout, reply_.get(), [this] { end(Ended::TimedOut); });
      deadline_.start();
    }
    if (limits_.floor) {
      floor_.setInterval(limits_.floor->window);
      QObject::connect(&floor_, &QTimer::timeout, reply_.get(), [this] { checkFloor(); });
    }
    QObject::connect(reply_.get(), &QNetworkReply::readyRead, &stall_, [this] { take(); });
    QObject::connect(reply_.get(), &QNetworkReply::metaDataChanged, &stall_, [this] { stillLive(); });
    QObject::connect(reply_.get(), &QNetworkReply::downloadProgress, &stall_, [this] { stillLive(); });
    stall_.start();
  }
  ~Exchange() {
    if (reply_->isRunning()) reply_->abort();
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  QNetworkReply* reply() const { return reply_.get(); }
  Ended ended() const { return ended_; }
  void stopTimers() {
    stall_.stop();
    deadline_.stop();
    floor_.stop();
  }
  // The whole body, or nullopt when it passed the size limit.
  qint64 received() {
    take();
    return received_.size();
  }
  std::optional<QByteArray> body() {
    take();
    if (tooLarge()) return std::nullopt;
    return received_;
  }

 private:
  bool tooLarge() const { return limits_.maxReplyBytes && received_.size() > *limits_.maxReplyBytes; }
  void stillLive() {
    if (ended_ != Ended::No) return;
    stall_.start();
    // The windows start with Tally's first byte: before it, Tally is working out the reply, which the
    // stall limit bounds.
    if (limits_.floor && !floor_.isActive()) {
      windowStart_ = received_.size();
      floor_.start();
    }
  }
  void checkFloor() {
    take();
    if (ended_ != Ended::No) return;
    if (received_.size() - windowStart_ < limits_.floor->bytes) return end(Ended::Trickling);
    windowStart_ = received_.size();
  }
  void take() {
    if (ended_ != Ended::No) return;
    stillLive();
    // Read straight into the body (its whole length reserved once the headers give it), never through a
    // second buffer.
    const qint64 available = reply_->bytesAvailable();
    if (available > 0) {
      if (received_.isEmpty()) {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        const qint64 declared = length.isValid() ? length.toLongLong() : 0;
        // A length past the limit is refused as the bytes arrive; past kMostReserved it is not trusted.
        if (declared > 0 && (!limits_.maxReplyBytes || declared <= *limits_.maxReplyBytes))
          received_.reserve(qsizetype(std::min(declared, kMostReserved)));
      }
      const qsizetype at = received_.size();
      received_.resize(at + qsizetype(available));
      const qint64 got = reply_->read(received_.data() + at, available);
      received_.resize(at + qsizetype(std::max<qint64>(got, 0)));
    }
    if (tooLarge()) {
      received_ = QByteArray();
      end(Ended::TooLarge);
    }
  }
  // From the event loop, never inside the reply's own signal.
  void end(Ended why) {
    if (ended_ != Ended::No) return;
    ended_ = why;
    QMetaObject::invokeMethod(reply_.get(), &QNetworkReply::abort, Qt::QueuedConnection);
  }

  std::unique_ptr<QNetworkReply> reply_;
  TallyPostLimits limits_;
  Ended ended_ = Ended::No;
  QByteArray received_;
  QTimer stall_;
  QTimer deadline_;
  QTimer floor_;
  qint64 windowStart_ = 0;
};

}  // namespace tally_transport

QCoro::Task<TallyHttpReply> NetworkTallyTransport::post(QUrl url, QByteArray body, TallyPostLimits limits) {
  using tally_transport::Ended;
  auto manager = std::make_unique<QNetworkAccessManager>();
  // Tally answers on this computer or the local network: never through a proxy, and never elsewhere.
  manager->setProxy(QNetworkProxy::NoProxy);
  manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
  request.setRawHeader("Access-Control-Allow-Origin", "*");
  // Sent once: a connection that breaks before the reply comes back to the caller as a reset rather than
  // the manager posting it again, which for an import would put the vouchers into Tally twice.
  request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
  request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  auto* once = new OneShotBody(std::move(body));
  QNetworkReply* sent = manager->post(request, once);
  once->setParent(sent);
  tally_transport::Exchange exchange(sent, limits);
  QNetworkReply* reply = exchange.reply();

  if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
  exchange.stopTimers();

  switch (exchange.ended()) {
    case Ended::Stalled:
      throw TallyStalledError(
          QStringLiteral("Tally stopped answering: nothing arrived from %1 for %2 seconds. Tally may be waiting "
                         "behind a dialog; close it and try again.")
              .arg(url.toString())
              .arg(std::chrono::duration_cast<std::chrono::seconds>(limits.stall).count()));
    case Ended::TimedOut:
      throw TallyTimeLimitError(*limits.total);
    case Ended::TooLarge:
      throw TallyReplyTooLargeError(*limits.maxReplyBytes);
    case Ended::Trickling:
      throw TallyTrickleError(*limits.floor);
    case Ended::No:
      break;
  }

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() >= 300 && status.toInt() <= 399)
    throw TallyRedirectError(status.toInt(), url.toString());
  QNetworkReply::NetworkError error = reply->error();
  // The body goes once, so where the manager would have sent the request again it fails instead, and it
  // does so too for a close it meets once the whole reply is in (seen under load): a reply framed by the
  // close, or one that arrived to its length, is the answer.
  if (error == QNetworkReply::ContentReSendError && status.isValid() &&
      tally_transport::replyEndedWithTheClose(*reply, exchange.received()))
    error = QNetworkReply::NoError;
  const int code = static_cast<int>(error);
  // 1-199: connection and proxy failures; 300-399: protocol failures; a body the manager could not send
  // again. Content and server errors (200-299, 400-499) are plain HTTP statuses, which the caller judges.
  const bool exchangeFailed = error != QNetworkReply::NoError && (code < 200 || (code >= 300 && code < 400) ||
                                                                  error == QNetworkReply::ContentReSendError);
  if (exchangeFailed) {
    const QString detail = reply->errorString();
    if (status.isValid()) {
      // Headers arrived and then the exchange broke: the reply was cut off, Tally itself was reached.
      throw TallyReplyCutOffError(detail);
    }
    switch (error) {
      case QNetworkReply::ConnectionRefusedError:
        throw TransportError(TransportError::Kind::ConnectionRefused, detail);
      case QNetworkReply::HostNotFoundError:
        throw TransportError(TransportError::Kind::HostNotFound, detail);
      case QNetworkReply::RemoteHostClosedError:
      case QNetworkReply::ContentReSendError:  // closed before the reply, and not sent again
      case QNetworkReply::TimeoutError:
      case QNetworkReply::TemporaryNetworkFailureError:
      case QNetworkReply::NetworkSessionFailedError:
      case QNetworkReply::UnknownNetworkError:
        throw TransportError(TransportError::Kind::ConnectionReset, detail);
      default:
        throw TransportError(TransportError::Kind::Other, detail);
    }
  }
  if (!status.isValid()) throw TransportError(TransportError::Kind::Other, reply->errorString());
  std::optional<QByteArray> received = exchange.body();
  if (!received) throw TallyReplyTooLargeError(*limits.maxReplyBytes);
  co_return TallyHttpReply{status.toInt(), std::move(*received), reply->rawHeader("Content-Type")};
}
