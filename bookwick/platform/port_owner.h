#pragma once
// Which process listens on a local TCP port, and what the system says of a process. Linux reads /proc;
// Windows asks netstat and PowerShell; elsewhere nothing can be identified. Tests install a fake, or the
// Windows reading over a fake process runner.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// What the system says of one process; texts are empty when unknown.
struct ProcessDetails {
  QString name;
  // The program file the system started, not what the process says of itself.
  QString executablePath;
  QString commandLine;
  // The name, else the last part of the executable path, else empty.
  QString label() const;
};

class PortOwners {
 public:
  virtual ~PortOwners() = default;
  // The id of the process listening on the port; nullopt when it cannot be identified (nothing listens,
  // it belongs to another user, or this system cannot tell). Never throws.
  virtual QCoro::Task<std::optional<qint64>> listenerPid(quint16 port) = 0;
  // Never throws: empty texts when the process is gone or cannot be read.
  virtual QCoro::Task<ProcessDetails> details(qint64 pid) = 0;

  static PortOwners& instance();
  static void setInstance(PortOwners* owners);  // caller keeps ownership; nullptr restores this system's
};

// The listening socket's inode in /proc/net/tcp and tcp6, the process whose /proc/<pid>/fd links to it, and
// that process's /proc/<pid>/exe and cmdline. Only processes of this user can be read, so another user's
// listener stays unidentified. Elsewhere than Linux it identifies nothing.
class ProcPortOwners final : public PortOwners {
 public:
  QCoro::Task<std::optional<qint64>> listenerPid(quint16 port) override;
  QCoro::Task<ProcessDetails> details(qint64 pid) override;
};

// netstat's listening line for the port, and Win32_Process through PowerShell, both by their full paths
// in the system folder. Where those programs do not exist it identifies nothing.
class NetstatPortOwners final : public PortOwners {
 public:
  QCoro::Task<std::optional<qint64>> listenerPid(quint16 port) override;
  QCoro::Task<ProcessDetails> details(qint64 pid) override;
};

class ScopedPortOwners {
 public:
  explicit ScopedPortOwners(PortOwners& o) { PortOwners::setInstance(&o); }
  ~ScopedPortOwners() { PortOwners::setInstance(nullptr); }
};
