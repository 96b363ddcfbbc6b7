/*
 * Reads three settings out of tally.ini lines and judges or words them; a setting that was not
 * found stays empty, which the verdicts treat as not met and the texts show as unknown or null.
 */
#include "services/tally_setup/tally_server_config.h"

bool TallyServerConfig::isReady() const {
  // An empty optional never equals a plain value, so a missing ODBC or port setting makes this
  // false.
  return actsAs && actsAs->toLower() == QLatin1String("both") && odbcEnabled == true && port == 9000;
}

bool TallyServerConfig::servesApi() const {
  if (!actsAs) return false;
  const QString mode = actsAs->toLower();
  // Weaker than isReady: ODBC and the port play no part.
  return mode == QLatin1String("both") || mode == QLatin1String("server");
}

QString TallyServerConfig::summary() const {
  const QString sep = QStringLiteral("  \u00B7  ");
  const QString odbc =
      odbcEnabled ? (*odbcEnabled ? QStringLiteral("Yes") : QStringLiteral("No")) : QStringLiteral("unknown");
  return QStringLiteral("Acts as: ") + actsAs.value_or(QStringLiteral("unknown")) + sep + QStringLiteral("ODBC: ") +
         odbc + sep + QStringLiteral("Port: ") + (port ? QString::number(*port) : QStringLiteral("unknown"));
}

QString TallyServerConfig::detailText() const {
  const QString null = QStringLiteral("null");
  return actsAs.value_or(null) + QLatin1Char('/') +
         (odbcEnabled ? (*odbcEnabled ? QStringLiteral("true") : QStringLiteral("false")) : null) + QLatin1Char('/') +
         (port ? QString::number(*port) : null);
}

TallyServerConfig TallyServerConfig::parse(const QStringList& lines) {
  TallyServerConfig c;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char(';'))) continue;
    // Splits at the first "=", so a value may contain more of them.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    const QString value = line.mid(eq + 1).trimmed();
    if (key == QLatin1String("client server")) {
      if (!value.isEmpty()) c.actsAs = value;
    } else if (key == QLatin1String("enable odbc server")) {
      // Anything but "yes" in any case, even an empty value, counts as off.
      c.odbcEnabled = value.toLower() == QLatin1String("yes");
    } else if (key == QLatin1String("serverport")) {
      bool ok = false;
      const qint64 n = value.toLongLong(&ok);
      // An unusable number keeps the earlier port: 9000 followed by 70000 stays 9000.
      if (ok && n >= 1 && n <= 65535) c.port = static_cast<int>(n);
    }
  }
  return c;
}
