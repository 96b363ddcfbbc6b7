#include "platform/port_probe.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <atomic>
#include <memory>
#include <qcoro/qcoroabstractsocket.h>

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
  bool connected = false;
  try {
    connected = co_await qCoro(*socket).connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol, timeout);
  } catch (...) {
    connected = false;
  }
  socket->abort();
  co_return connected;
}
