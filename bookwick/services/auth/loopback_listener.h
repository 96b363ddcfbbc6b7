#pragma once
// The browser sign-in's redirect listener: a small HTTP server on the loopback port, answering on both
// 127.0.0.1 and ::1 because the redirect names "localhost". The first request whose query carries `code`
// or `error` ends the wait with its full URL; it and later ones get the signed-in page, anything else 404.
#include "core/errors.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QTcpServer;
class QTcpSocket;

// The port is held by another program (or another sign-in).
class PortBusyError : public VelmoraError {
 public:
  explicit PortBusyError(quint16 port);
  quint16 port() const { return port_; }

 private:
  quint16 port_;
};

class LoopbackListener : public QObject {
  Q_OBJECT
 public:
  explicit LoopbackListener(QObject* parent = nullptr);
  ~LoopbackListener() override;

  // Binds both loopback addresses (::1 is skipped only where the system has no IPv6). PortBusyError when
  // the port is taken.
  void listen(quint16 port);
  // The redirect's full URL; TimeoutError("Sign-in timed out") after `limit`; TransportError when the
  // listener fails.
  QCoro::Task<QUrl> waitForRedirect(std::chrono::milliseconds limit);
  // Stops listening and frees the port.
  void close();
  bool listening() const;
  int requestsServed() const { return served_; }

  static QByteArray signedInPage();

 Q_SIGNALS:
  void redirected();

 private:
  void onConnection(QTcpServer* server);
  void serve(QTcpSocket* socket, const QByteArray& head);

  QList<QTcpServer*> servers_;
  quint16 port_ = 0;
  std::optional<QUrl> redirect_;
  std::optional<QString> failure_;
  int served_ = 0;
};
