#include "platform/desktop/installer_launcher.h"

#include "core/errors.h"

#include <QFile>
#include <QProcess>

namespace {
InstallerLauncher* g_launcherOverride = nullptr;
}

InstallerLauncher& InstallerLauncher::instance() {
  if (g_launcherOverride) return *g_launcherOverride;
#ifdef Q_OS_WIN
  static DetachedInstallerLauncher real;
#else
  static UnavailableInstallerLauncher real;
#endif
  return real;
}

void InstallerLauncher::setInstance(InstallerLauncher* launcher) { g_launcherOverride = launcher; }

void DetachedInstallerLauncher::launch(const QString& path, const QStringList& arguments) {
  if (!QProcess::startDetached(path, arguments)) throw VelmoraError(QStringLiteral("could not start ") + path);
}

void UnavailableInstallerLauncher::launch(const QString&, const QStringList&) { throw RefusalError(kSentence); }

void FakeInstallerLauncher::launch(const QString& path, const QStringList& arguments) {
  if (fail) throw VelmoraError(QStringLiteral("launcher failed"));
  QFile f(path);
  QByteArray bytes;
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  launches.append({path, arguments, bytes});
}
