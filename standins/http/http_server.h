#pragma once
// The HTTP serving the stand-ins share: one request a connection on a loopback port, read with the limits a
// real service keeps, each request recorded and handed to the route with the longest matching prefix, and
// the shapes of a broken reply (cut off, stalled, dropped) on demand.
#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

namespace standin_http {

struct RecordedRequest {
  QByteArray method;
  QByteArray path;  // with its query, as sent
  QList<QPair<QByteArray, QByteArray>> headers;  // in the order received, names as sent
  QByteArray body;
  // Who the stand-in took the caller to be (a stand-in's own notion; empty when nobody). Never taken from a
  // header the caller chose.
  QString user;
  // When the connection's first bytes came, and when the whole request had (for the stand-ins' own timings).
  std::chrono::steady_clock::time_point firstByte, complete;

  // The first value of a header, matched without regard to case; empty when absent.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
  QList<QByteArray> headerNames() const;
  // The body as JSON (null when it is not JSON).
  Json json() const;
  // The path without its query.
  QByteArray route() const;
  // One query value, percent-decoded ('+' read as a space); nullopt when the key is absent.
  std::optional<QString> query(const QByteArray& key) const;
};

enum class Fault {
  Revoked401,  // 401 with error.code "session_revoked"
  Plain401,    // 401 with another error
  Html502,     // a 502 HTML page from a proxy
  Drop,        // the connection closes with no reply
  Slow,        // the normal reply after delayMs
  NonJson,     // 200 with a text body
  Stall,       // nothing at all is sent (a stream: the headers, then nothing); the connection stays open
  CutOff,      // the normal reply's head and half its body, then the connection closes
  Bom,         // the normal reply with a UTF-8 byte-order mark before its JSON
  CutOffUnframed,  // as CutOff, but the head declares no length: only the close ends the body
  CutOffChunked,   // as CutOff, chunked: half the body in one chunk, then the close without the last chunk
};

// "Drop", "Slow", ... (case ignored) or nullopt.
std::optional<Fault> faultNamed(const QString& name);
// The names faultNamed accepts, in declaration order.
QStringList faultNames();

QByteArray reasonFor(int status);

// How to answer one connection. Handlers may answer at once or later: once the client has gone every
// call does nothing.
class Responder : public std::enable_shared_from_this<Responder> {
 public:
  // What a responder without a socket hands on, once: the status and the body (a stream's chunks joined; 0
  // and nothing for a dropped connection).
  using Capture = std::function<void(int status, const QByteArray& body)>;
  explicit Responder(QTcpSocket* socket);
  // A route answered inside another request: its reply goes to `capture`, never to a socket.
  explicit Responder(Capture capture);
  void reply(int status, const QByteArray& contentType, const QByteArray& body);
  void replyJson(int status, const Json& body);
  // 302 to `location` with an empty body.
  void redirect(const QByteArray& location);
  void beginStream(int status, const QByteArray& contentType);
  void writeChunk(const QByteArray& data);
  void endStream();
  // Closes the connection without a reply.
  void drop();
  // Sends the status line, the headers (with a Content-Length of `body`) and only the first `sent` bytes
  // of the body, then closes the connection.
  void replyCutOff(int status, const QByteArray& contentType, const QByteArray& body, qsizetype sent);
  bool open() const;
  // Faults that change how the normal reply goes out (the cut-offs, Bom); others are ignored.
  void setShape(Fault shape) { shape_ = shape; }

 private:
  std::optional<Fault> shape_;
  Capture capture_;
  bool captured_ = false;
  int streamStatus_ = 0;
  QByteArray streamed_;
  void hand(int status, const QByteArray& body);
  // The socket deletes itself when the client goes; delayed work must never reach it afterwards.
  QPointer<QTcpSocket> socket_;
};

class HttpServer : public QObject {
  Q_OBJECT
 public:
  // What one request may carry: a larger head is answered 431, a larger stated body 413, and the
  // connection is closed either way.
  static constexpr qsizetype kMaxHeadBytes = 16 * 1024;
  static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

  using Handler = std::function<void(const RecordedRequest&, std::shared_ptr<Responder>)>;
  // Sees each whole request before anything else (it may fill in `user`), then answers it.
  using Dispatch = std::function<void(RecordedRequest&, std::shared_ptr<Responder>)>;

  explicit HttpServer(QObject* parent = nullptr);
  ~HttpServer() override;

  // Listens on `host` (port 0: a free one).
  bool listen(quint16 port = 0, const QString& host = QStringLiteral("127.0.0.1"));
  // The same over TLS with this certificate, key and chain; baseUrl() then starts with https.
  bool listenTls(const QSslConfiguration& tls, quint16 port = 0);
  quint16 port() const;
  QString baseUrl() const;
  void close();

  void setDispatch(Dispatch dispatch) { dispatch_ = std::move(dispatch); }

  // The route whose method matches and whose prefix is the longest one the path starts with.
  void addRoute(const QByteArray& method, const QByteArray& pathPrefix, Handler handler);
  const Handler* routeFor(const RecordedRequest& request, QByteArray* prefix = nullptr) const;

 private:
  void onConnection();

  QTcpServer* server_;
  struct Route {
    QByteArray method;
    QByteArray prefix;
    Handler handler;
  };
  QList<Route> routes_;
  Dispatch dispatch_;
  bool tls_ = false;
  QString host_ = QStringLiteral("127.0.0.1");
};

// The faults waiting for each call: the next request to a call ("*": to any call) takes the first.
template <typename Plan>
class FaultQueue {
 public:
  void queue(const QString& call, Plan plan) { queues_[call].append(std::move(plan)); }
  bool has(const QString& call) const { return queues_.value(call).size() > 0; }
  std::optional<Plan> take(const QString& call) {
    for (const QString& name : {call, QStringLiteral("*")}) {
      auto it = queues_.find(name);
      if (it != queues_.end() && !it->isEmpty()) return it->takeFirst();
    }
    return std::nullopt;
  }
  void clear() { queues_.clear(); }

 private:
  QHash<QString, QList<Plan>> queues_;
};

}  // namespace standin_http
