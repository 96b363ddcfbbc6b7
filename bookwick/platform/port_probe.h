#pragma once
// Whether a TCP port accepts a connection. Tests install a fake.
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

class PortProbe {
 public:
  virtual ~PortProbe() = default;
  // True when a connection opened within the time-out (it is closed at once). Never throws.
  virtual QCoro::Task<bool> canConnect(QString host, quint16 port, std::chrono::milliseconds timeout) = 0;

  static PortProbe& instance();
  static void setInstance(PortProbe* probe);  // caller keeps ownership; nullptr restores the TCP probe
};

class TcpPortProbe final : public PortProbe {
 public:
  QCoro::Task<bool> canConnect(QString host, quint16 port, std::chrono::milliseconds timeout) override;
};

class ScopedPortProbe {
 public:
  explicit ScopedPortProbe(PortProbe& p) { PortProbe::setInstance(&p); }
  ~ScopedPortProbe() { PortProbe::setInstance(nullptr); }
};
