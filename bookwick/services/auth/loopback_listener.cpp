/*
 * Catches the browser's redirect at the end of a sign-in. listen binds the servers, onConnection
 * gathers each socket's request head, and serve answers it and stores the first redirect.
 * waitForRedirect sleeps until the redirected signal or its limit, then decides from redirect_ and
 * failure_, so both are set before the signal is emitted. Everything runs on the listener's event
 * loop, and listen has to come before the wait.
 */
#include "services/auth/loopback_listener.h"

#include "core/wake.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

PortBusyError::PortBusyError(quint16 port)
    : VelmoraError(QStringLiteral("Sign-in could not start: another program is using port %1. Close it and try again.")
                       .arg(port)),
      port_(port) {}

LoopbackListener::LoopbackListener(QObject* parent) : QObject(parent) {}
LoopbackListener::~LoopbackListener() { close(); }

// Starts from a clean slate by closing earlier servers. It either leaves the port bound or throws
// with no server left open.
void LoopbackListener::listen(quint16 port) {
  close();
  port_ = port;
  auto* v4 = new QTcpServer(this);
  if (!v4->listen(QHostAddress::LocalHost, port)) {
    delete v4;
    throw PortBusyError(port);
  }
  servers_.append(v4);
  auto* v6 = new QTcpServer(this);
  if (v6->listen(QHostAddress::LocalHostIPv6, port)) {
    servers_.append(v6);
  } else {
    // The error is read before the server is deleted. Only a port in use on ::1 is fatal, since
    // the browser might then reach the other program through "localhost"; with other errors the
    // listener goes on with IPv4 alone.
    const bool busy = v6->serverError() == QAbstractSocket::AddressInUseError;
    delete v6;
    if (busy) {
      // Gives back the IPv4 port bound above, so listening() is false after the throw.
      close();
      throw PortBusyError(port);
    }
  }
  for (QTcpServer* s : servers_) {
    connect(s, &QTcpServer::newConnection, this, [this, s] { onConnection(s); });
    // A listener that can no longer accept ends the wait with its error.
    connect(s, &QTcpServer::acceptError, this, [this, s](QAbstractSocket::SocketError) {
      // The first outcome stands: an accept error after a redirect or an earlier failure changes
      // nothing.
      if (redirect_ || failure_) return;
      failure_ = s->errorString();
      Q_EMIT redirected();
    });
  }
}

bool LoopbackListener::listening() const { return !servers_.isEmpty(); }

// Deleting a server also deletes its child sockets, which is why onConnection detaches the ones it
// takes. With nothing open this does nothing.
void LoopbackListener::close() {
  for (QTcpServer* s : servers_) {
    s->close();
    delete s;
  }
  servers_.clear();
}

void LoopbackListener::onConnection(QTcpServer* server) {
  while (QTcpSocket* socket = server->nextPendingConnection()) {
    // The socket outlives the listener, so a reply still being written when the wait ends reaches the
    // browser (a cut reply makes browsers resend the request to whoever holds the port next).
    socket->setParent(nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Limits a connection to ten seconds, so a silent client cannot hold a socket open. The socket
    // is the timer's context, so the timer goes with it when it is deleted earlier.
    QTimer::singleShot(std::chrono::seconds(10), socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    auto buffer = std::make_shared<QByteArray>();
    // The head may arrive in several pieces, so each socket has its own shared buffer. With the
    // listener as context, this connection ends when the listener is destroyed, even though the
    // socket lives on.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      // A browser's request head is small; anything longer is not one.
      if (buffer->size() > 16 * 1024) {
        socket->abort();
        return;
      }
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      // No blank line yet: wait for more bytes.
      if (end < 0) return;
      const QByteArray head = buffer->left(end);
      buffer->clear();
      serve(socket, head);
    });
  }
}

void LoopbackListener::serve(QTcpSocket* socket, const QByteArray& head) {
  ++served_;
  // The request line is split at spaces, so "GET /?code=abc HTTP/1.1" gives the target
  // "/?code=abc", which becomes a localhost URL with the listening port.
  const QList<QByteArray> first = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n")).split(' ');
  // value(1) gives an empty target when the line has no second word; that has no query and ends as
  // a 404.
  const QByteArray target = first.value(1);
  const QUrl url(QStringLiteral("http://localhost:%1").arg(port_) + QString::fromLatin1(target));
  const QUrlQuery query(url);
  // Neither method nor path is looked at. A browser's extra request for an icon has no such query
  // and leaves the wait running.
  const bool redirect = query.hasQueryItem(QStringLiteral("code")) || query.hasQueryItem(QStringLiteral("error"));
  const QByteArray body = redirect ? signedInPage() : QByteArray();
  QByteArray reply = redirect ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
  reply += "content-type: text/html; charset=utf-8\r\ncontent-length: " + QByteArray::number(body.size()) +
           "\r\nconnection: close\r\n\r\n" + body;
  socket->write(reply);
  // Closes only after the bytes written above have gone out.
  socket->disconnectFromHost();
  if (redirect && !redirect_) {
    redirect_ = url;
    Q_EMIT redirected();
  }
}

QCoro::Task<QUrl> LoopbackListener::waitForRedirect(std::chrono::milliseconds limit) {
  // A redirect that came before the wait began is returned at once.
  if (!redirect_) {
    QPointer<LoopbackListener> self(this);
    Wake wake;
    connect(this, &LoopbackListener::redirected, &wake, &Wake::poke);
    co_await wake.wait(limit);
    // The listener may be destroyed during the wait. The pointer is then null and no member may be
    // touched, so this check comes first.
    if (!self) throw TimeoutError(QStringLiteral("Sign-in timed out"));
  }
  if (failure_) throw TransportError(TransportError::Kind::Other, *failure_);
  if (!redirect_) throw TimeoutError(QStringLiteral("Sign-in timed out"));
  co_return QUrl(*redirect_);
}

QByteArray LoopbackListener::signedInPage() {
  return QByteArrayLiteral(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Signed in</title></head>"
      "<body style=\"margin:0;height:100vh;display:flex;align-items:center;justify-content:center;"
      "background:#0f172a;color:#e2e8f0;font-family:-apple-system,'Segoe UI',Roboto,sans-serif\">"
      "<div style=\"text-align:center\"><div style=\"font-size:20px;font-weight:600;margin-bottom:8px\">"
      "You're signed in</div><div style=\"font-size:14px;opacity:0.7\">"
      "You can close this tab and return to Velmora.</div></div></body></html>");
}
