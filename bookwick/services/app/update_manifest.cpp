/*
 * Turns decoded JSON into an update manifest, checking the fields in turn and giving up at the
 * first one that breaks a rule. Versions are compared as lists of numbers, not as text.
 */
#include "services/app/update_manifest.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

std::optional<QList<qint64>> UpdateManifest::parseVersion(const QString& text) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('v')) || t.startsWith(QLatin1Char('V'))) t.remove(0, 1);
  if (const int plus = t.indexOf(QLatin1Char('+')); plus >= 0) t.truncate(plus);
  static const QRegularExpression re(QStringLiteral("\\A[0-9]+(\\.[0-9]+)*\\z"));
  if (!re.match(t).hasMatch()) return std::nullopt;
  QList<qint64> out;
  for (const QString& piece : t.split(QLatin1Char('.'))) {
    bool ok = false;
    const qint64 n = piece.toLongLong(&ok);
    if (!ok) return std::nullopt;  // more digits than a 64-bit number holds
    out.append(n);
  }
  return out;
}

bool UpdateManifest::isNewer(const QString& candidate, const QString& current) {
  const auto a = parseVersion(candidate);
  const auto b = parseVersion(current);
  if (!a || !b) return false;
  // The shorter list is padded with zeros: 1.2 equals 1.2.0, and 1.10 is newer than 1.9 because 10
  // is compared with 9 as a number.
  const qsizetype n = qMax(a->size(), b->size());
  for (qsizetype i = 0; i < n; ++i) {
    const qint64 x = i < a->size() ? a->at(i) : 0;
    const qint64 y = i < b->size() ? b->at(i) : 0;
    if (x != y) return x > y;
  }
  return false;
}

bool UpdateManifest::isDigest(const QString& text) {
  // \z matches at the very end, where $ would also accept a trailing line break. The text is not
  // trimmed here; tryParse does that before it asks.
  static const QRegularExpression re(QStringLiteral("\\A[0-9a-f]{64}\\z"));
  return re.match(text).hasMatch();
}

std::optional<UpdateManifest> UpdateManifest::tryParse(const Json& decoded, const QString& downloadHost) {
  if (!decoded.is_object()) return std::nullopt;
  UpdateManifest m;
  const auto version = json::string(decoded, "version");
  if (!version) return std::nullopt;
  m.version = version->trimmed();
  if (!parseVersion(m.version)) return std::nullopt;

  const auto url = json::string(decoded, "url");
  if (!url) return std::nullopt;
  m.url = QUrl(url->trimmed(), QUrl::StrictMode);
  if (!m.url.isValid() || m.url.scheme() != QLatin1String("https")) return std::nullopt;
  // With no host configured every manifest is refused. The host must match in full apart from
  // case, so a subdomain does not pass.
  if (downloadHost.isEmpty() || m.url.host().compare(downloadHost, Qt::CaseInsensitive) != 0) return std::nullopt;
  if (!m.url.userInfo().isEmpty()) return std::nullopt;
  // Just the path is tested: /Setup.EXE passes, while an .exe in the query does not help.
  if (!m.url.path().toLower().endsWith(QLatin1String(".exe"))) return std::nullopt;

  const auto sha = json::string(decoded, "sha256");
  if (!sha) return std::nullopt;
  m.sha256 = sha->trimmed().toLower();
  if (!isDigest(m.sha256)) return std::nullopt;

  m.notes = json::trimmedString(decoded, "notes");
  // When no boolean can be read, automatic installation counts as on.
  m.autoInstall = json::boolean(decoded, "auto").value_or(true);
  return m;
}
