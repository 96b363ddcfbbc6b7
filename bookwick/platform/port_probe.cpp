#include "platform/port_probe.h"

#include "core/signal_wait.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <atomic>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace {
std::atomic<PortProbe*> g_probe{nullptr};
}

PortProbe& PortProbe::instance() {
  if (PortProbe* p = g_probe.load()) return *p;
  static TcpPortProbe probe;
  return probe;
}

void PortProbe::setInstance(PortProbe* probe) { g_probe.store(probe); }

QCoro::Task<bool> TcpPortProbe::canConnect(QString host, quint16 port, std::chrono::milliseconds timeout) {
  auto socket = std::make_unique<QTcpSocket>();
  socket->setProxy(QNetworkProxy::NoProxy);
  // Waits for the socket to settle either way: a refusal answers at once rather than after the time-out.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  socket->connectToHost(host, port);
  while (socket->state() != QAbstractSocket::ConnectedState && socket->state() != QAbstractSocket::UnconnectedState) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) break;
    // Looking up, connecting and connected can all be signalled before this resumes: wake once.
    co_await waitForSignal(socket.get(), &QAbstractSocket::stateChanged, left);
  }
  const bool connected = socket->state() == QAbstractSocket::ConnectedState;
  socket->abort();
  co_return connected;
}
