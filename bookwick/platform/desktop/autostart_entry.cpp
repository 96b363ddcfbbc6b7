#include "platform/desktop/autostart_entry.h"

#include "core/errors.h"
#include "platform/process_wait.h"
#include "platform/system_programs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
AutostartEntry* g_autostartOverride = nullptr;

struct ToolResult {
  int exitCode = -1;
  QString out;
  QString err;
};

QCoro::Task<ToolResult> runReg(QStringList args) {
  QProcess p;
  p.setProgram(SystemPrograms::reg());
  p.setArguments(args);
  const bool started = co_await process_wait::start(p);
  if (!started) throw VelmoraError(p.errorString());
  co_await process_wait::finish(p, std::chrono::milliseconds(-1));
  if (p.exitStatus() != QProcess::NormalExit) throw VelmoraError(p.errorString());
  co_return ToolResult{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                       QString::fromLocal8Bit(p.readAllStandardError())};
}
}  // namespace

AutostartEntry& AutostartEntry::instance() {
  if (g_autostartOverride) return *g_autostartOverride;
#ifdef Q_OS_WIN
  static WindowsRunAutostart real;
#else
  static XdgAutostart real;
#endif
  return real;
}

void AutostartEntry::setInstance(AutostartEntry* entry) { g_autostartOverride = entry; }

QCoro::Task<std::optional<QString>> WindowsRunAutostart::query() {
  QStringList args;
  args << QString::fromLatin1("query") << kRunKey << QString::fromLatin1("/v") << kValueName;
  const ToolResult r = co_await runReg(args);
  if (r.exitCode != 0) co_return std::nullopt;
  co_return std::optional<QString>(r.out);
}

QCoro::Task<void> WindowsRunAutostart::write(QString command) {
  QStringList args;
  args << QString::fromLatin1("add") << kRunKey << QString::fromLatin1("/v") << kValueName << QString::fromLatin1("/t")
       << QString::fromLatin1("REG_SZ") << QString::fromLatin1("/d") << command << QString::fromLatin1("/f");
  const ToolResult r = co_await runReg(args);
  if (r.exitCode != 0) throw VelmoraError(r.err.trimmed());
}

XdgAutostart::XdgAutostart(QString configHome) : configHome_(std::move(configHome)) {}

QString XdgAutostart::filePath() const {
  QString home = configHome_;
  if (home.isEmpty()) home = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (home.isEmpty()) home = QDir::homePath() + QString::fromUtf8("/.config");
  return home + QString::fromUtf8("/autostart/velmora.desktop");
}

QCoro::Task<std::optional<QString>> XdgAutostart::query() {
  QFile f(filePath());
  if (!f.exists()) co_return std::nullopt;
  if (!f.open(QIODevice::ReadOnly)) throw VelmoraError(f.errorString());
  // Read no more than an entry can sensibly hold.
  const QList<QByteArray> lines = f.read(64 * 1024).split('\n');
  for (const QByteArray& line : lines) {
    const QByteArray l = line.trimmed();
    if (l.startsWith("Exec=")) co_return std::optional<QString>(QString::fromUtf8(l.mid(5)));
  }
  co_return std::optional<QString>(QString());
}

QCoro::Task<void> XdgAutostart::write(QString command) {
  const QString path = filePath();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw VelmoraError(QString::fromUtf8("cannot create ") + path);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw VelmoraError(f.errorString());
  // Line breaks in the command would start new keys of the entry.
  QString safe = command;
  safe.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  const QString text =
      QString::fromUtf8("[Desktop Entry]\nType=Application\nName=Velmora\nExec=%1\nX-GNOME-Autostart-enabled=true\n")
          .arg(safe);
  f.write(text.toUtf8());
  if (!f.commit()) throw VelmoraError(f.errorString());
  co_return;
}

QCoro::Task<std::optional<QString>> FakeAutostart::query() { co_return stored; }

QCoro::Task<void> FakeAutostart::write(QString command) {
  ++writes;
  if (!writeError.isEmpty()) throw VelmoraError(writeError);
  stored = command;
  co_return;
}
