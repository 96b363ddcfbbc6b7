/*
 * Works out the app-support folder afresh on each call, creating it if needed, and builds paths
 * inside it.
 */
#include "core/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace paths {

QString appSupportDir() {
  // Set but empty counts as unset.
  QString dir = qEnvironmentVariable("VELMORA_HOME");
  if (dir.isEmpty()) {
    dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.velmora");
  }
  QDir().mkpath(dir);
  return QDir::cleanPath(dir);
}

QString appSupportPath(const QString& relative) { return appSupportDir() + QLatin1Char('/') + relative; }

}  // namespace paths
