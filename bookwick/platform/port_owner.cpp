#include "platform/port_owner.h"

#include "platform/power_shell.h"
#include "platform/process_runner.h"
#include "platform/system_programs.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <atomic>

#ifdef Q_OS_LINUX
#include <climits>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

std::atomic<PortOwners*> g_owners{nullptr};

#ifdef Q_OS_WIN
NetstatPortOwners& systemOwners() {
  static NetstatPortOwners owners;
  return owners;
}
#else
ProcPortOwners& systemOwners() {
  static ProcPortOwners owners;
  return owners;
}
#endif

const QRegularExpression& lineBreaks() {
  static const QRegularExpression re(QStringLiteral("[\\r\\n]+"));
  return re;
}

const QRegularExpression& oneLineBreak() {
  static const QRegularExpression re(QStringLiteral("\\r\\n|\\r|\\n"));
  return re;
}

const QRegularExpression& spaces() {
  static const QRegularExpression re(QStringLiteral("\\s+"));
  return re;
}

// The id reaches the script through its environment, as every value does.
const QString kProcessInfoScript = QStringLiteral(
    "$p = Get-CimInstance Win32_Process -Filter ('ProcessId=' + [int]$env:VELMORA_GST_PID); "
    "Write-Output \"$($p.Name)`n$($p.ExecutablePath)`n$($p.CommandLine)\"");

#ifdef Q_OS_LINUX
QString linkTarget(const QString& path) {
  char buffer[PATH_MAX];
  const QByteArray native = QFile::encodeName(path);
  const ssize_t n = ::readlink(native.constData(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return QFile::decodeName(QByteArray(buffer, n));
}

// The inodes of the sockets listening on the port, from one of /proc/net/tcp and tcp6.
void listeningInodes(const QString& table, quint16 port, QSet<QString>& inodes) {
  QFile f(table);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QString suffix = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
  bool header = true;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    if (std::exchange(header, false)) continue;
    const QStringList fields = QString::fromLatin1(raw).trimmed().split(spaces(), Qt::SkipEmptyParts);
    // sl, local address, remote address, state (0A listens), queues, timer, retransmits, uid, timeout, inode.
    if (fields.size() < 10 || fields.at(3) != QLatin1String("0A") || !fields.at(1).toUpper().endsWith(suffix)) continue;
    if (fields.at(9) != QLatin1String("0")) inodes.insert(fields.at(9));
  }
}
#endif

}  // namespace

QString ProcessDetails::label() const {
  if (!name.isEmpty()) return name;
  static const QRegularExpression slashes(QStringLiteral("[\\\\/]"));
  return executablePath.split(slashes).last();
}

PortOwners& PortOwners::instance() {
  if (PortOwners* o = g_owners.load()) return *o;
  return systemOwners();
}

void PortOwners::setInstance(PortOwners* owners) { g_owners.store(owners); }

// ---- Linux ----

QCoro::Task<std::optional<qint64>> ProcPortOwners::listenerPid(quint16 port) {
#ifdef Q_OS_LINUX
  QSet<QString> inodes;
  listeningInodes(QStringLiteral("/proc/net/tcp"), port, inodes);
  listeningInodes(QStringLiteral("/proc/net/tcp6"), port, inodes);
  if (inodes.isEmpty()) co_return std::nullopt;
  QSet<QString> links;
  for (const QString& inode : inodes) links.insert(QStringLiteral("socket:[") + inode + QLatin1Char(']'));
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    bool numeric = false;
    const qint64 id = pid.toLongLong(&numeric);
    if (!numeric) continue;
    const QString fdDir = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
    // Another user's descriptors cannot be listed: that process stays unknown.
    for (const QString& fd : QDir(fdDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      if (links.contains(linkTarget(fdDir + QLatin1Char('/') + fd))) co_return id;
  }
#else
  Q_UNUSED(port);
#endif
  co_return std::nullopt;
}

QCoro::Task<ProcessDetails> ProcPortOwners::details(qint64 pid) {
  ProcessDetails d;
#ifdef Q_OS_LINUX
  const QString base = QStringLiteral("/proc/%1/").arg(pid);
  d.executablePath = linkTarget(base + QStringLiteral("exe"));
  QFile cmdline(base + QStringLiteral("cmdline"));
  if (cmdline.open(QIODevice::ReadOnly)) {
    QByteArray bytes = cmdline.readAll();
    while (bytes.endsWith('\0')) bytes.chop(1);
    d.commandLine = QString::fromUtf8(bytes.replace('\0', ' '));
  }
  if (!d.executablePath.isEmpty()) d.name = d.executablePath.section(QLatin1Char('/'), -1);
#else
  Q_UNUSED(pid);
#endif
  co_return d;
}

// ---- Windows ----

QCoro::Task<std::optional<qint64>> NetstatPortOwners::listenerPid(quint16 port) {
  try {
    ProcessRequest request{SystemPrograms::netstat(),
                           {QStringLiteral("-ano"), QStringLiteral("-p"), QStringLiteral("TCP")},
                           {},
                           std::chrono::seconds(15)};
    auto netstat = ProcessRunner::instance().run(std::move(request));
    const ProcessResult result = co_await std::move(netstat);
    const QString suffix = QLatin1Char(':') + QString::number(port);
    for (const QString& raw : QString::fromUtf8(result.standardOutput).split(lineBreaks())) {
      const QStringList fields = raw.trimmed().split(spaces(), Qt::SkipEmptyParts);
      if (fields.size() < 5 || !fields.at(3).toUpper().contains(QLatin1String("LISTEN")) ||
          !fields.at(1).endsWith(suffix))
        continue;
      bool ok = false;
      const qint64 pid = fields.last().toLongLong(&ok);
      if (!ok) co_return std::nullopt;
      co_return pid;
    }
  } catch (...) {
  }
  co_return std::nullopt;
}

QCoro::Task<ProcessDetails> NetstatPortOwners::details(qint64 pid) {
  ProcessDetails info;
  try {
    QMap<QString, QString> env;
    env.insert(QString::fromLatin1("VELMORA_GST_PID"), QString::number(pid));
    auto script = PowerShell::run(kProcessInfoScript, std::move(env), 15s);
    const QString out = co_await std::move(script);
    // One break at a time: an unknown name or path is an empty line that keeps the others in their places.
    const QStringList lines = out.split(oneLineBreak());
    if (lines.size() >= 1) info.name = lines.at(0).trimmed();
    if (lines.size() >= 2) info.executablePath = lines.at(1).trimmed();
    if (lines.size() >= 3) info.commandLine = lines.mid(2).join(QLatin1Char(' ')).trimmed();
  } catch (...) {
    info = {};
  }
  co_return info;
}
