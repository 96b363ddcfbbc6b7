#pragma once
// A local HTTP server that fails every request the same way, for tests that repeat one failure many times
// and then check the client gave back all it took: the server counts the connections still open here, and
// the process's descriptors and threads are read from /proc.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>
#include <qcoro/qcorotask.h>
#include <sys/socket.h>

namespace failing_server {

// How one call of a repeated-failure test ended.
enum class Seen { Pending, Success, Timeout, Stalled, TimeLimit, CutOff, Refused, Reset, OtherTransport, Unexpected };

inline const char* nameOf(Seen s) {
  switch (s) {
    case Seen::Pending:
      return "still pending";
    case Seen::Success:
      return "success";
    case Seen::Timeout:
      return "time-out";
    case Seen::Stalled:
      return "stalled";
    case Seen::TimeLimit:
      return "time limit";
    case Seen::CutOff:
      return "cut off";
    case Seen::Refused:
      return "refused";
    case Seen::Reset:
      return "reset";
    case Seen::OtherTransport:
      return "broken exchange";
    case Seen::Unexpected:
      return "unexpected error";
  }
  return "?";
}

struct Outcome {
  Seen seen = Seen::Pending;
  qint64 ms = 0;
};

// The limit for a failure that ends at once (a reset, bytes that are not HTTP, a refusal): far past what a
// loaded machine takes, so such a failure cannot end as a time-out instead.
constexpr std::chrono::milliseconds kFastFailureLimit{2000};

enum class Failure {
  Silent,     // takes the request and never answers
  Reset,      // resets the connection once the request arrives
  Garbage,    // answers bytes that are not HTTP, then closes
  HalfReply,  // the head and part of the declared body, then closes
  SlowLoris,  // the head, then one body byte every few milliseconds, never reaching the declared length
  Good,       // a whole 200 reply with `goodBody`
  Unframed,   // once the request's body is in, a whole 200 reply with `goodBody` and no length: the close ends it
};

inline const char* nameOf(Failure f) {
  switch (f) {
    case Failure::Silent:
      return "silent";
    case Failure::Reset:
      return "reset";
    case Failure::Garbage:
      return "garbage";
    case Failure::HalfReply:
      return "half reply";
    case Failure::SlowLoris:
      return "slow loris";
    case Failure::Good:
      return "good";
    case Failure::Unframed:
      return "unframed";
  }
  return "?";
}

class FailingServer {
 public:
  explicit FailingServer(Failure failure, QByteArray goodBody = "{}", QByteArray contentType = "application/json")
      : failure_(failure), goodBody_(std::move(goodBody)), contentType_(std::move(contentType)) {
    server_.setMaxPendingConnections(1000);
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
    });
  }
  ~FailingServer() {
    server_.close();
    for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) s->abort();
  }

  void setFailure(Failure f) { failure_ = f; }
  // Fails on the first bytes instead of a whole head: for a client that opens with a TLS handshake.
  void setFailOnFirstBytes(bool on) { failOnFirstBytes_ = on; }
  QString url(const QString& path = QStringLiteral("/")) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  int accepted() const { return accepted_; }
  int requests() const { return requests_; }  // heads read in whole
  int open() const { return open_; }

 private:
  void serve(QTcpSocket* s) {
    ++accepted_;
    ++open_;
    s->setParent(&server_);
    QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
      --open_;
      s->deleteLater();
    });
    auto* request = new QByteArray;
    auto* answered = new bool(false);
    QObject::connect(s, &QObject::destroyed, [request, answered] {
      delete request;
      delete answered;
    });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request, answered] {
      if (*answered) {  // the body, or a second request: this server answers one
        s->readAll();
        return;
      }
      *request += s->readAll();
      if (failOnFirstBytes_) request->append("\r\n\r\n");
      if (request->contains("\r\n\r\n") && (failure_ != Failure::Unframed || bodyIn(*request))) {
        *answered = true;
        answer(s);
      }
    });
  }

  // Whether the request's body has come in whole, as a real server waits for it before it answers.
  static bool bodyIn(const QByteArray& request) {
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    const QByteArray head = request.left(headEnd).toLower();
    const qsizetype at = head.indexOf("\r\ncontent-length:");
    if (at < 0) return true;
    const qsizetype from = at + 17;
    const qsizetype to = head.indexOf("\r\n", from);
    const qint64 length = head.mid(from, to < 0 ? -1 : to - from).trimmed().toLongLong();
    return request.size() - (headEnd + 4) >= length;
  }

  void answer(QTcpSocket* s) {
    ++requests_;
    switch (failure_) {
      case Failure::Silent:
        return;
      case Failure::Reset: {
        // A zero linger turns the close into a reset.
        linger l{1, 0};
        ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
        s->abort();
        return;
      }
      case Failure::Garbage:
        s->write("\x16\x03\x01 not a reply\r\n\r\n\x00\xff");
        s->disconnectFromHost();
        return;
      case Failure::HalfReply:
        s->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ + "\r\nContent-Length: 4000\r\n\r\n" +
                 goodBody_.left(goodBody_.size() / 2));
        s->disconnectFromHost();
        return;
      case Failure::SlowLoris: {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ + "\r\nContent-Length: 100000\r\n\r\n");
        auto* tick = new QTimer(s);
        QObject::connect(tick, &QTimer::timeout, s, [s] {
          if (s->state() == QAbstractSocket::ConnectedState) s->write(" ");
        });
        tick->start(5);
        return;
      }
      case Failure::Unframed:
        s->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ + "\r\nConnection: close\r\n\r\n" + goodBody_);
        s->disconnectFromHost();
        return;
      case Failure::Good:
        s->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ +
                 "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(goodBody_.size()) + "\r\n\r\n" +
                 goodBody_);
        s->disconnectFromHost();
        return;
    }
  }

  Failure failure_;
  bool failOnFirstBytes_ = false;
  QByteArray goodBody_;
  QByteArray contentType_;
  QTcpServer server_;
  int accepted_ = 0;
  int requests_ = 0;
  int open_ = 0;
};

// A port on this computer where nothing listens.
inline quint16 refusingPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

inline int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }
inline int threads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// Turns the event loop until `done` holds or `most` real time has passed; whether it held.
inline bool turnUntil(const std::function<bool()>& done, std::chrono::milliseconds most) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > most.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// A few turns of the event loop, for what was handed to deleteLater.
inline void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// `rounds` waves of `inFlight` calls at once, each started by `start(outcome)` (a task that fills it in),
// each wave turned until all of it has ended (10 s at most); every outcome.
template <typename Start>
std::vector<Outcome> waves(int rounds, int inFlight, const Start& start) {
  std::vector<Outcome> outcomes(size_t(rounds * inFlight));
  for (int r = 0; r < rounds; ++r) {
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < inFlight; ++i) tasks.push_back(start(outcomes[size_t(r * inFlight + i)]));
    turnUntil(
        [&] {
          for (int i = 0; i < inFlight; ++i)
            if (outcomes[size_t(r * inFlight + i)].seen == Seen::Pending) return false;
          return true;
        },
        std::chrono::seconds(10));
  }
  return outcomes;
}

// Turns the event loop until none of `outcomes` is pending, `most` at the longest; whether they all ended.
inline bool allEnd(const std::vector<Outcome>& outcomes, std::chrono::milliseconds most) {
  return turnUntil(
      [&] {
        for (const Outcome& o : outcomes)
          if (o.seen == Seen::Pending) return false;
        return true;
      },
      most);
}

}  // namespace failing_server
