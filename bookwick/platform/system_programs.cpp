#include "platform/system_programs.h"

#include <QRegularExpression>

QString SystemPrograms::windowsPath(const QString& systemRoot, const QString& relativePath) {
  static const QRegularExpression driveAbsolute(QStringLiteral("\\A[A-Za-z]:\\\\[^\\\\]"));
  QString root = systemRoot.trimmed();
  root.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (root.endsWith(QLatin1Char('\\'))) root.chop(1);
  if (!driveAbsolute.match(root).hasMatch()) root = QStringLiteral("C:\\Windows");
  QString relative = relativePath;
  relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (relative.startsWith(QLatin1Char('\\'))) relative.remove(0, 1);
  return root + QLatin1Char('\\') + relative;
}

QString SystemPrograms::systemRoot() {
  const QString root = qEnvironmentVariable("SystemRoot");
  return root.isEmpty() ? qEnvironmentVariable("windir") : root;
}

QString SystemPrograms::powerShell() {
  return windowsPath(systemRoot(), QStringLiteral("System32\\WindowsPowerShell\\v1.0\\powershell.exe"));
}

QString SystemPrograms::reg() { return windowsPath(systemRoot(), QStringLiteral("System32\\reg.exe")); }

QString SystemPrograms::netstat() { return windowsPath(systemRoot(), QStringLiteral("System32\\NETSTAT.EXE")); }
