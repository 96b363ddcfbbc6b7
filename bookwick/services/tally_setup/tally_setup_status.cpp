/*
 * Compares, hashes and captions one look at Tally; equality decides whether TallyStepMonitor
 * publishes a new look.
 */
#include "services/tally_setup/tally_setup_status.h"

#include <QHashFunctions>

QString TallySetupStatus::openKey() const {
  QStringList parts;
  // Order counts: the same companies listed differently give another key, and so an unequal
  // status.
  for (const TallyLoadedCompany& c : loadedCompanies) parts.append(c.guid + QLatin1Char('|') + c.name);
  return parts.join(QChar(0x0001));
}

bool TallySetupStatus::operator==(const TallySetupStatus& o) const {
  return tallyRunning == o.tallyRunning && companyLoaded == o.companyLoaded && portOpen == o.portOpen && checkedPort == o.checkedPort &&
         tallyAnswering == o.tallyAnswering && serverConfig == o.serverConfig && probeFailure == o.probeFailure &&
         openKey() == o.openKey();
}

size_t qHash(const TallySetupStatus& s, size_t seed) {
  // Uses the fields equality uses, so equal statuses hash alike. An absent port and 0 share a
  // hash, which is harmless because operator== tells them apart.
  return qHashMulti(seed, s.tallyRunning, s.companyLoaded, s.portOpen, s.checkedPort, s.tallyAnswering,
                    s.serverConfig.actsAs.value_or(QString()), s.serverConfig.odbcEnabled.value_or(false),
                    s.serverConfig.port.value_or(0), static_cast<int>(s.probeFailure), s.openKey());
}

QString TallySetupStatus::servingCaption() const {
  const QString summary = serverConfig.summary();
  if (servesVelmora()) return serverConfig.isReady() ? summary : QStringLiteral("Sharing its data with Velmora");
  if (serverConfig.isReady()) return summary;
  if (!serverConfig.actsAs) return QStringLiteral("Turn on Acts as: Both, ODBC: Yes and port 9000");
  // Reached for "Server", or for "Both" with ODBC off or another port; "Client" falls through to
  // the last line.
  if (serverConfig.servesApi()) return summary + QStringLiteral(" \u2014 needs Acts as: Both, ODBC: Yes, Port: 9000");
  return QStringLiteral("Tally is acting as %1. It needs Acts as: Both.").arg(*serverConfig.actsAs);
}
