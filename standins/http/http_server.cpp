/*
 * Reads one HTTP/1.1 request from each connection, within fixed limits on head and body, and
 * passes it to the dispatch function with a Responder bound to the socket. Each read adds to a
 * buffer kept for the connection, and parsing starts again from its beginning until head and
 * stated body are both there. The dispatch function picks the handler, for which routeFor offers a
 * lookup. The Responder writes the answer by hand, whole, in chunks or deliberately broken, and
 * ends the connection; built with a capture function, it passes status and body to that instead of
 * a socket.
 */
#include "standins/http/http_server.h"

#include "standins/http/fault_names.h"

#include <QHostAddress>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <nlohmann/json.hpp>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace standin_http {

// Statuses without a case, 302 among them, get the word "Status"; redirect writes its own status
// line and does not come here.
QByteArray reasonFor(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 409:
      return "Conflict";
    case 413:
      return "Content Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    default:
      return "Status";
  }
}

namespace {

// What one connection has gathered between reads. The readyRead lambda shares ownership of it, so
// it lasts as long as that handler. Once served is set, further bytes are discarded, which keeps a
// second request on the connection from being dispatched.
struct Connection {
  QByteArray buffer;
  bool served = false;
  std::optional<std::chrono::steady_clock::time_point> firstByte;
};

// Acknowledges what was read at once. The client's HTTP stack writes a body in 16 KiB pieces with Nagle's
// rule on, and over loopback (a 64 KiB segment) each piece would wait for the delayed acknowledgement of
// the one before: across a real network, where pieces span full segments, the sender never waits so.
// The kernel drops the setting after a while, so it is set again after every read.
void acknowledgeAtOnce(QTcpSocket* socket) {
#if defined(__linux__) && defined(TCP_QUICKACK)
  const int on = 1;
  // The descriptor is -1 when the socket is already closed, and then there is nothing to set.
  const qintptr fd = socket->socketDescriptor();
  if (fd >= 0) ::setsockopt(int(fd), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
  Q_UNUSED(socket);
#endif
}

// Answers a request the stand-in will not read and closes the connection.
void refuseRequest(QTcpSocket* socket, int status, const char* code, const char* message) {
  // Written straight to the socket, because no request has been dispatched and no Responder exists
  // yet. Callers set served and clear the buffer first, so bytes still arriving while the socket
  // closes are not parsed.
  const QByteArray body = QByteArray::fromStdString(
      Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}}.dump());
  socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) +
                "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  socket->disconnectFromHost();
}

}  // namespace

// An absent header and one sent with an empty value look the same here; hasHeader tells them
// apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
  for (const auto& [n, v] : headers)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Lowercased for comparing, in the order received; a header sent twice is listed twice.
QList<QByteArray> RecordedRequest::headerNames() const {
  QList<QByteArray> out;
  for (const auto& h : headers) out.append(h.first.toLower());
  return out;
}

// A body holding the literal null gives the same result as one that does not parse, an empty body
// included.
Json RecordedRequest::json() const {
  try {
    return json::parse(body);
  } catch (const std::exception&) {
    return nullptr;
  }
}

Responder::Responder(QTcpSocket* socket) : socket_(socket) {}
Responder::Responder(Capture capture) : capture_(std::move(capture)) {}

// The flag is set before the call, so a capture function that reaches this responder again cannot
// be handed a second answer.
void Responder::hand(int status, const QByteArray& body) {
  if (captured_) return;
  captured_ = true;
  capture_(status, body);
}

// Also guards against a second answer: after disconnectFromHost the socket is no longer in
// ConnectedState, so later calls find it closed.
bool Responder::open() const {
  if (capture_) return !captured_;
  return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void Responder::reply(int status, const QByteArray& contentType, const QByteArray& bodyIn) {
  // A captured reply is handed on as given; the shapes below apply to sockets only.
  if (capture_) return hand(status, bodyIn);
  if (!open()) return;
  // The mark is added before any length is taken, so Content-Length counts its three bytes: a
  // 10-byte body is announced as 13.
  const QByteArray body = shape_ == Fault::Bom ? QByteArray("\xEF\xBB\xBF") + bodyIn : bodyIn;
  if (shape_ == Fault::CutOff) {
    // With a 101-byte body the head announces 101 and 50 bytes follow, so the client can tell that
    // the reply is short.
    replyCutOff(status, contentType, body, body.size() / 2);
    return;
  }
  if (shape_ == Fault::CutOffUnframed || shape_ == Fault::CutOffChunked) {
    const QByteArray half = body.left(body.size() / 2);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    if (shape_ == Fault::CutOffChunked) head += "Transfer-Encoding: chunked\r\n";
    head += "Connection: close\r\n\r\n";
    // The chunk size is in hexadecimal: a 60-byte body sends a half of 30 bytes, announced as 1e.
    socket_->write(head + (shape_ == Fault::CutOffChunked
                               ? QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n"
                               : half));
    socket_->flush();
    socket_->disconnectFromHost();
    return;
  }
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
  head += "Content-Type: " + contentType + "\r\n";
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket_->write(head + body);
  // disconnectFromHost sends what is still waiting to be written before it closes, unlike the
  // abort in drop.
  socket_->disconnectFromHost();
}

void Responder::redirect(const QByteArray& location) {
  if (capture_) return hand(302, QByteArray());
  if (!open()) return;
  socket_->write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  socket_->disconnectFromHost();
}

void Responder::replyCutOff(int status, const QByteArray& contentType, const QByteArray& body, qsizetype sent) {
  if (capture_) return hand(status, body.left(sent));
  if (!open()) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
  head += "Content-Type: " + contentType + "\r\n";
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket_->write(head + body.left(sent));
  socket_->flush();
  socket_->disconnectFromHost();
}

void Responder::replyJson(int status, const Json& body) {
  reply(status, "application/json; charset=utf-8", QByteArray::fromStdString(body.dump()));
}

// Must come before writeChunk and endStream: it sends the head they rely on, or for a capture
// keeps the status that endStream hands on.
void Responder::beginStream(int status, const QByteArray& contentType) {
  if (capture_) {
    streamStatus_ = status;
    return;
  }
  if (!open()) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
  head += "Content-Type: " + contentType + "\r\n";
  head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  socket_->write(head);
  socket_->flush();
}

void Responder::writeChunk(const QByteArray& data) {
  if (capture_) {
    if (!captured_) streamed_ += data;
    return;
  }
  // Empty data is skipped because a chunk of size 0 is the mark that ends the stream.
  if (!open() || data.isEmpty()) return;
  socket_->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
  socket_->flush();
  // A cut-off stream ends after its first line, without the closing chunk.
  if (shape_ == Fault::CutOff) socket_->disconnectFromHost();
}

void Responder::endStream() {
  if (capture_) return hand(streamStatus_, streamed_);
  if (!open()) return;
  socket_->write("0\r\n\r\n");
  socket_->disconnectFromHost();
}

void Responder::drop() {
  if (capture_) return hand(0, QByteArray());
  // abort closes at once and discards anything not yet sent.
  if (socket_) socket_->abort();
}

namespace {

// A fault needs a row here to be found by name, and the order of the rows is the order faultNames
// lists.
constexpr standin_faults::FaultName<Fault> kFaultNames[] = {
    {Fault::Revoked401, "revoked401"}, {Fault::Plain401, "plain401"}, {Fault::Html502, "html502"},
    {Fault::Drop, "drop"},             {Fault::Slow, "slow"},         {Fault::NonJson, "nonjson"},
    {Fault::Stall, "stall"},           {Fault::CutOff, "cutoff"},     {Fault::Bom, "bom"},
    {Fault::CutOffUnframed, "cutoff-unframed"}, {Fault::CutOffChunked, "cutoff-chunked"},
};

}  // namespace

std::optional<Fault> faultNamed(const QString& name) { return standin_faults::faultNamedIn(kFaultNames, name); }

QStringList faultNames() { return standin_faults::namesIn(kFaultNames); }

QByteArray RecordedRequest::route() const {
  const qsizetype q = path.indexOf('?');
  return q < 0 ? path : path.left(q);
}

// The string is split before decoding, so an encoded %26 stays inside its value. With
// "a=1&a=2&flag", a gives "1", the first match, and flag gives an empty value rather than nullopt.
std::optional<QString> RecordedRequest::query(const QByteArray& key) const {
  const qsizetype q = path.indexOf('?');
  if (q < 0) return std::nullopt;
  for (const QByteArray& pair : path.mid(q + 1).split('&')) {
    const qsizetype eq = pair.indexOf('=');
    const QByteArray name = eq < 0 ? pair : pair.left(eq);
    if (QByteArray::fromPercentEncoding(QByteArray(name).replace('+', ' ')) != key) continue;
    QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    // Plus signs are replaced before percent-decoding; the other way round, a real plus sent as
    // %2B would become a space.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value.replace('+', ' ')));
  }
  return std::nullopt;
}

HttpServer::HttpServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &HttpServer::onConnection);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(quint16 port, const QString& host) {
  const bool local = host == u"localhost";
  // QHostAddress parses address literals and looks up no names, so localhost is mapped by hand and
  // any other name gives a null address, refused below.
  const QHostAddress address = local ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(host);
  if (address.isNull()) return false;
  host_ = local ? QStringLiteral("127.0.0.1") : host;
  return server_->listen(address, port);
}

// After listening on port 0 this is the port the system chose.
quint16 HttpServer::port() const { return server_->serverPort(); }

QString HttpServer::baseUrl() const {
  return QStringLiteral("%1://%2:%3").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"), host_).arg(port());
}

void HttpServer::close() { server_->close(); }

bool HttpServer::listenTls(const QSslConfiguration& tls, quint16 port) {
  auto* secure = new QSslServer(this);
  secure->setSslConfiguration(tls);
  // Deleting the plain server also deletes the sockets it owns and its signal connection, so the
  // new server is connected afresh below.
  delete server_;
  server_ = secure;
  // Connections appear once their handshake is done; a failed handshake never reaches the handlers.
  connect(server_, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::onConnection);
  tls_ = true;
  return server_->listen(QHostAddress::LocalHost, port);
}

void HttpServer::addRoute(const QByteArray& method, const QByteArray& pathPrefix, Handler handler) {
  routes_.append({method, pathPrefix, std::move(handler)});
}

// The comparison is strict, so of two equal prefixes the one added first wins. With "/v1/" and
// "/v1/items", the path "/v1/items?x=1" goes to the second. The pointer returned points into
// routes_ and must not be kept across addRoute.
const HttpServer::Handler* HttpServer::routeFor(const RecordedRequest& request, QByteArray* prefix) const {
  const Route* best = nullptr;
  for (const Route& r : routes_)
    if (r.method == request.method && request.path.startsWith(r.prefix) &&
        (!best || r.prefix.size() > best->prefix.size()))
      best = &r;
  if (!best) return nullptr;
  if (prefix) *prefix = best->prefix;
  return &best->handler;
}

void HttpServer::onConnection() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    auto conn = std::make_shared<Connection>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, conn] {
      // One request a connection: whatever follows it is read and dropped, never kept.
      if (conn->served) {
        socket->readAll();
        return;
      }
      if (!conn->firstByte) conn->firstByte = std::chrono::steady_clock::now();
      conn->buffer += socket->readAll();
      acknowledgeAtOnce(socket);
      const qsizetype headEnd = conn->buffer.indexOf("\r\n\r\n");
      // The limit includes the blank line: a head whose end mark starts at 16380 fits exactly, one
      // at 16381 is refused. Without an end mark, headEnd is -1 and only the buffer's size counts.
      if ((headEnd < 0 && conn->buffer.size() > kMaxHeadBytes) || headEnd + 4 > kMaxHeadBytes) {
        conn->served = true;
        conn->buffer.clear();
        refuseRequest(socket, 431, "head_too_large", "The request head is larger than 16 KiB.");
        return;
      }
      if (headEnd < 0) return;
      const QList<QByteArray> lines = conn->buffer.left(headEnd).split('\n');
      RecordedRequest request;
      // A missing part of the request line becomes an empty method or path; the request is still
      // read on.
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.path = first.value(1);
      qint64 length = 0;
      bool lengthSeen = false, lengthBad = false;
      for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
          bool ok = false;
          const qint64 n = value.toLongLong(&ok);
          // Repeated lengths pass if they agree: 5 and 5 give 5, while 5 and 6 are refused. Once
          // set, the flag stays set whatever headers follow.
          lengthBad = lengthBad || !ok || n < 0 || (lengthSeen && n != length);
          lengthSeen = true;
          length = n;
        } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
          lengthBad = true;  // bodies come with a stated length only
        }
      }
      if (lengthBad) {
        conn->served = true;
        conn->buffer.clear();
        refuseRequest(socket, 400, "bad_request", "The request's body length is not a single plain number.");
        return;
      }
      // Judged on the stated length as soon as the head is in, before waiting for the body;
      // exactly 16 MiB is accepted.
      if (length > kMaxBodyBytes) {
        conn->served = true;
        conn->buffer.clear();
        refuseRequest(socket, 413, "body_too_large", "The request body is larger than 16 MiB.");
        return;
      }
      // With headEnd at 96 and a length of 10, the buffer must hold 110 bytes; until then the next
      // read tries again. Bytes beyond the stated length are not part of the body.
      if (conn->buffer.size() - (headEnd + 4) < length) return;
      request.body = conn->buffer.mid(headEnd + 4, length);
      request.firstByte = *conn->firstByte;
      request.complete = std::chrono::steady_clock::now();
      // Set before dispatching, so bytes that arrive while a handler is still preparing its answer
      // are discarded.
      conn->served = true;
      conn->buffer.clear();
      if (dispatch_) dispatch_(request, std::make_shared<Responder>(socket));
    });
  }
}

}  // namespace standin_http
