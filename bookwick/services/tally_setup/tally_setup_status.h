#pragma once
// One look at Tally on this PC: process, port, probe, window title and tally.ini.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "services/tally_setup/tally_company_preflight_service.h"
#include "services/tally_setup/tally_server_config.h"

struct TallySetupStatus {
  bool tallyRunning = false;
  bool companyLoaded = false;
  bool portOpen = false;
  quint16 checkedPort = 9000;  // the port the port check tried (that of the configured Tally address)
  bool tallyAnswering = false;
  TallyServerConfig serverConfig;
  TallyProbeFailure probeFailure = TallyProbeFailure::none;
  QList<TallyLoadedCompany> loadedCompanies;
  std::optional<QString> windowTitle;
  std::optional<QDateTime> observedAt;  // local time; none in the placeholder

  // What a monitor holds before its first check.
  static TallySetupStatus placeholder() { return {}; }

  bool servesVelmora() const { return tallyAnswering || (portOpen && serverConfig.isReady()); }
  bool configuredForApi() const { return serverConfig.isReady(); }
  bool allChecksPass() const { return tallyRunning && companyLoaded && servesVelmora() && tallyAnswering; }
  // The caption of the "Tally is set to serve" row.
  QString servingCaption() const;

  // The window title and the time do not count.
  bool operator==(const TallySetupStatus& o) const;
  // Each loaded company's GUID|name, joined with U+0001.
  QString openKey() const;
};

size_t qHash(const TallySetupStatus& status, size_t seed = 0);
