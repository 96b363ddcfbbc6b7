// Uploads through the real HTTP transport to a loopback server in its own process, the way the full sync
// sends its row batches: sequential POSTs of about 230 KB, with the caller's thread idle or busy (20 ms of
// work in every 25 ms, as when it builds the next batch's rows). Gives the time per upload beyond the
// server's own (which answers at once).
//
//   bench_http_upload [--count N] [--kb SIZE] [--quickack]      (--quickack: the server acknowledges every read at once)
#include "services/api/http_transport.h"
#include "core/async.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A server that reads one request a connection by its stated length and answers {"ok":true}.
int serve(int portPipe, bool quickAck) {
  int argc = 1;
  char name[] = "http_upload_server";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
  const quint16 port = server.serverPort();
  if (::write(portPipe, &port, sizeof port) != sizeof port) return 1;
  ::close(portPipe);
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      auto* buffer = new QByteArray;
      QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
        delete buffer;
        s->deleteLater();
      });
      QObject::connect(s, &QTcpSocket::readyRead, s, [s, buffer, quickAck] {
        *buffer += s->readAll();
        if (quickAck) {
          const int on = 1;
          ::setsockopt(int(s->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        }
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        const qsizetype at = buffer->toLower().indexOf("content-length:");
        if (at < 0 || at > headEnd) return;
        const qint64 length = buffer->mid(at + 15, buffer->indexOf('\r', at) - at - 15).trimmed().toLongLong();
        if (buffer->size() < headEnd + 4 + length) return;
        buffer->clear();
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\nConnection: close\r\n\r\n"
                 "{\"ok\":true}");
        s->disconnectFromHost();
      });
    }
  });
  return app.exec();
}

// Sends `count` uploads one after another; gives the mean milliseconds per upload.
double uploads(HttpTransport& transport, quint16 port, int count, bool busy, int kb) {
  QByteArray body(kb * 1024, 'x');
  QTimer work;
  // The caller's thread busy 20 ms in every 25 ms, as a batch's rows and request body take it.
  QObject::connect(&work, &QTimer::timeout, [] {
    QElapsedTimer t;
    t.start();
    volatile unsigned spin = 0;
    while (t.elapsed() < 20) spin = spin + 1;
  });
  if (busy) work.start(5);
  QElapsedTimer t;
  t.start();
  waitForTask([&]() -> QCoro::Task<void> {
    for (int i = 0; i < count; ++i) {
      HttpRequest r;
      r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/ingest/vouchers").arg(port));
      r.headers = {{"Content-Type", "application/json"}};
      r.body = body;
      const HttpReply reply = co_await transport.post(std::move(r));
      if (reply.status != 200) std::fprintf(stderr, "upload %d: status %d\n", i, reply.status);
    }
  }());
  work.stop();
  return double(t.elapsed()) / count;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 200, kb = 230;
  bool quickAck = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) count = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--kb") == 0 && i + 1 < argc) kb = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--quickack") == 0) quickAck = true;
  }
  int fds[2];
  if (pipe(fds) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    _exit(serve(fds[1], quickAck));
  }
  ::close(fds[1]);
  quint16 port = 0;
  if (::read(fds[0], &port, sizeof port) != sizeof port) return 1;
  QCoreApplication app(argc, argv);
  std::printf("%d uploads of %d KB each to a loopback server%s (ms per upload)\n", count, kb,
              quickAck ? " that acknowledges at once" : "");
  std::printf("%-40s %10s %10s\n", "path", "idle", "busy");
  {
    QtHttpTransport transport;
    const double idle = uploads(transport, port, count, false, kb), busy = uploads(transport, port, count, true, kb);
    std::printf("%-40s %10.2f %10.2f\n", "transport", idle, busy);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return 0;
}
