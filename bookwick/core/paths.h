#pragma once
#include <QString>

namespace paths {
// The app-support folder: $VELMORA_HOME when set, else the platform's app-data location. Created on demand.
QString appSupportDir();
// A file or folder inside it.
QString appSupportPath(const QString& relative);
}  // namespace paths
