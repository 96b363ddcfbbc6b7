#pragma once
// Plain HTTP calls to the GST engine stand-in for its own tests: status, body and whether the connection
// closed without a reply.
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace gst_standin_test {

struct Reply {
  int status = 0;  // 0: no HTTP reply at all
  QByteArray body;
  bool timedOut = false;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

inline Reply call(QNetworkAccessManager& nam, const QByteArray& method, const QString& url, const QByteArray& secret,
                  const QByteArray& body = {}, int timeoutMs = 5000) {
  QNetworkRequest req{QUrl(url)};
  if (!secret.isNull()) req.setRawHeader("X-Velmora-Engine-Secret", secret);
  if (!body.isNull()) req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  Reply out;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    out.timedOut = true;
    loop.quit();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  if (!reply->isFinished()) loop.exec();
  if (!out.timedOut) {
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.error = reply->error();
  } else {
    reply->abort();
  }
  reply->deleteLater();
  return out;
}

// The request exactly as written, over a plain socket (no client tidies the path or resends it): what came
// back before the stand-in closed the connection, or within `waitMs`.
inline QByteArray raw(quint16 port, const QByteArray& request, int waitMs = 3000) {
  // The stand-in serves on this thread: wait in an event loop, never in a blocking call.
  QTcpSocket socket;
  QByteArray got;
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
  QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { got += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  loop.exec();
  return got + socket.readAll();
}

}  // namespace gst_standin_test
