#pragma once
// Asking for the companies Tally has not loaded from an area that does not link the preflight sheet (the
// phone-voucher inbox): the sheet sets the door when it registers.
#include "services/tally_setup/tally_company_preflight_service.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

// What the sheet answers: the GUIDs to write for, those left pending, or that the user closed it.
struct PreflightOutcome {
  QStringList ready;    // the already loaded ones in their order, then the loaded rows', no GUID twice
  QStringList skipped;
  bool cancelled = false;
  bool operator==(const PreflightOutcome&) const = default;
};

// Opens the sheet; the sheet's own door is the one the program registers.
class PreflightSheetDoor {
 public:
  PreflightSheetDoor() = default;
  virtual ~PreflightSheetDoor() = default;
  PreflightSheetDoor(const PreflightSheetDoor&) = delete;
  PreflightSheetDoor& operator=(const PreflightSheetDoor&) = delete;

  virtual QCoro::Task<std::optional<PreflightOutcome>> open(DialogHost* host, QList<TargetCompany> alreadyLoaded,
                                                            QList<TargetCompany> targets) = 0;
};
using PreflightSheetDoorPtr = std::shared_ptr<PreflightSheetDoor>;

// None (nullptr) takes the door away.
void setPreflightSheetDoor(PreflightSheetDoorPtr door);
// The sheet's outcome; none (a cancel to the caller), with a log line, while no sheet is registered.
QCoro::Task<std::optional<PreflightOutcome>> openPreflightSheetThroughDoor(DialogHost* host,
                                                                           QList<TargetCompany> alreadyLoaded,
                                                                           QList<TargetCompany> targets);
