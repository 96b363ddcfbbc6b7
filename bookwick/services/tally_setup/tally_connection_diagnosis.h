#pragma once
// Turns one look at Tally into one plain explanation: what stops Velmora from reading Tally, what to
// do, whether the automatic set-up can fix it, which check row is blocked and which manual steps help.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "services/tally_setup/tally_setup_status.h"

enum class TallyBlocker {
  none,
  tallyNotRunning,
  noCompanyOpen,
  portClosed,
  tallyNotAnswering,
  portTakenByAnotherApp,
  replyUnreadable
};
// "TallyBlocker.<name>"
QString toString(TallyBlocker blocker);

struct TallyDiagnosis {
  TallyBlocker blocker = TallyBlocker::none;
  QString reason;
  QString action;
  bool canAutomate = false;
  // 1 Tally Prime is running, 2 a company is open, 3 Tally is set to serve, 4 Tally answers; 0 none.
  int failingCheck = 0;
  QList<int> manualSteps;  // ascending

  bool operator==(const TallyDiagnosis&) const = default;

  // "step 4", "steps 1 to 4", "steps 1 and 3"; none without steps.
  std::optional<QString> manualStepsPhrase() const;
  // The band's second way out, shown while the automatic action is still offered; none otherwise.
  std::optional<QString> doItYourselfText() const;
};

// What the reason band reads: blocker (its bare name), reason, action, canAutomate, failingCheck,
// manualSteps, and doItYourself (empty when that line is not shown).
QVariantMap toVariantMap(const TallyDiagnosis& diagnosis);

// Pure. `automationFailed`: the automatic set-up was tried and did not succeed.
TallyDiagnosis diagnoseTallyConnection(const TallySetupStatus& status, bool automationFailed);
