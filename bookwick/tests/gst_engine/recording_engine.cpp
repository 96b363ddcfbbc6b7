/*
 * Drives scripted HTTP answers from socket signals and timers, without blocking its thread.
 * Incoming bytes gather in one buffer per socket until a whole request is there; the request is
 * then recorded, paired with the next queued answer or the fallback, and answered at once or after
 * the answer's delay. An ordinary answer leaves the connection open, so more requests can follow
 * on the same socket.
 */
#include "recording_engine.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

namespace gst_engine_test {

RecordingEngine::RecordingEngine() {
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        buffers_.remove(socket);
        socket->deleteLater();
      });
    }
  });
}

RecordingEngine::~RecordingEngine() {
  // The sockets go with the server, after the members their handlers use.
  for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->disconnect(this);
}

int RecordingEngine::heldOpen() const {
  int open = 0;
  for (const QPointer<QTcpSocket>& s : held_)
    if (s && s->state() == QAbstractSocket::ConnectedState) ++open;
  return open;
}

void RecordingEngine::onReadable(QTcpSocket* socket) {
  QByteArray buffer = buffers_.value(socket) + socket->readAll();
  // Answering can close the socket (and drop its entry): the entry is written back before each answer.
  for (;;) {
    buffers_[socket] = buffer;
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    RecordedRequest r;
    const QList<QByteArray> first = lines.front().trimmed().split(' ');
    if (first.size() < 2) return;
    r.method = first[0];
    r.target = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A request without this header has an empty body, so its head alone completes it.
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    // With the blank line found at 40 and a declared length of 10, 54 bytes are needed. Until then
    // the buffer keeps everything and the next arrival parses the head again.
    if (buffer.size() < end + 4 + length) return;
    r.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    buffers_[socket] = buffer;
    requests_.push_back(r);
    ScriptedAnswer a = fallback;
    if (!answers_.empty()) {
      a = answers_.front();
      answers_.pop_front();
    }
    if (a.delay.count() > 0) {
      // The client may close during the delay and its socket be deleted; the guard then turns null
      // and no answer is written.
      QPointer<QTcpSocket> guard(socket);
      held_.push_back(guard);
      QTimer::singleShot(a.delay, this, [this, guard, a] {
        if (guard) answer(guard, a);
      });
    } else {
      answer(socket, a);
    }
  }
}

void RecordingEngine::answer(QTcpSocket* socket, const ScriptedAnswer& a) {
  using F = ScriptedAnswer::Fault;
  if (a.fault == F::Close) {
    socket->disconnectFromHost();
    return;
  }
  if (a.fault == F::Reset) {
    // No lingering: the kernel answers the close with a reset.
    const linger hard{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
    return;
  }
  QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Answer\r\n";
  head += "Content-Type: " + a.contentType + "\r\n";
  // The cut-off case promises more than it sends: an 11-byte body is declared as 32, so the close
  // that follows comes before the end the client expects.
  const qsizetype declared = a.fault == F::CutOff ? a.body.size() * 2 + 10 : a.body.size();
  head += "Content-Length: " + QByteArray::number(declared) + "\r\n\r\n";
  socket->write(head + a.body);
  socket->flush();
  if (a.fault == F::CutOff) socket->disconnectFromHost();
}

}  // namespace gst_engine_test
