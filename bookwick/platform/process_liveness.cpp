/*
 * Asks the system about a process id: an exit-code query on Windows, signal 0 plus /proc
 * elsewhere.
 */
#include "platform/process_liveness.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>
#endif

namespace process_liveness {

bool isRunning(qint64 pid) {
  if (pid <= 0) return false;
#ifdef Q_OS_WIN
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
#else
  // A larger id would be cut down by the cast and could name another process.
  if (pid > qint64(std::numeric_limits<pid_t>::max())) return false;
  if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
  // An ended process its parent has not yet waited for still answers the signal: its state says "Z".
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.read(4096);
  // The name in parentheses may hold ")" itself, so the last one counts: in "7 (a) b) Z 1" the
  // state stands two places after it.
  const qsizetype close = line.lastIndexOf(')');
  return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
#endif
}

}  // namespace process_liveness
