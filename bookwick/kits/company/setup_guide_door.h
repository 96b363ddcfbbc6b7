#pragma once
// Opening the set-up guide from an area that does not link it (the sync controls): the guide sets the door
// when it registers; the caller hands over its account service.
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AccountService;
class DialogHost;

// Opens the guide; the guide's own door is the one the program registers.
class SetupGuideDoor {
 public:
  SetupGuideDoor() = default;
  virtual ~SetupGuideDoor() = default;
  SetupGuideDoor(const SetupGuideDoor&) = delete;
  SetupGuideDoor& operator=(const SetupGuideDoor&) = delete;

  virtual QCoro::Task<void> open(DialogHost* host, std::function<void()> onCompaniesChanged, AccountService& accounts) = 0;
};
using SetupGuideDoorPtr = std::shared_ptr<SetupGuideDoor>;

// None (nullptr) takes the door away.
void setSetupGuideDoor(SetupGuideDoorPtr door);
// Completes when the guide closes; at once, with a log line, while no guide is registered.
QCoro::Task<void> openSetupGuideThroughDoor(DialogHost* host, std::function<void()> onCompaniesChanged,
                                            AccountService& accounts);
