#pragma once
// The update manifest as read from the download site. Anything that breaks a rule makes the whole
// manifest unreadable: the installer address must be https on the configured download host and name
// an .exe, and the digest must be a SHA-256 in hex.
#include "core/json.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct UpdateManifest {
  QString version;
  QUrl url;
  QString sha256;  // lower-case hex, 64 characters
  QString notes;
  bool autoInstall = true;

  static std::optional<UpdateManifest> tryParse(const Json& decoded, const QString& downloadHost);
  bool operator==(const UpdateManifest&) const = default;

  // "v1.2.3+45" gives 1, 2, 3; none when it is not a version.
  static std::optional<QList<qint64>> parseVersion(const QString& text);
  // True when `candidate` is newer than `current`; false when either is not a version.
  static bool isNewer(const QString& candidate, const QString& current);
  // 64 characters of 0-9 and a-f.
  static bool isDigest(const QString& text);
};
