#pragma once
// Opens a named company in the running Tally by keyboard (Alt+F3, paste the name, Enter) and waits for
// Tally to list it as loaded.
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "services/tally_setup/tally_company_preflight_service.h"

struct LoadBotEvent {
  QString message;
};

class TallyCompanyLoadBot {
 public:
  // A null factory probes the live Tally address with a 5-second time-out.
  explicit TallyCompanyLoadBot(TallyCompanyPreflightService::Factory probeFactory = {});

  // True when Tally reports the company as loaded. Never throws; each step is told to onEvent.
  QCoro::Task<bool> loadCompanyByName(QString name, std::function<void(LoadBotEvent)> onEvent);

 private:
  std::shared_ptr<TallyCompanyPreflightService> preflight_;
};
