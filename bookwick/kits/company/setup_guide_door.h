#pragma once
// Opening the set-up guide from an area that does not link it (the sync controls): the guide sets the door
// when it registers; the caller hands over its account service.
#include <functional>
#include <qcoro/qcorotask.h>

class AccountService;
class DialogHost;

using SetupGuideDoor = std::function<QCoro::Task<void>(DialogHost* host, std::function<void()> onCompaniesChanged,
                                                        AccountService& accounts)>;

void setSetupGuideDoor(SetupGuideDoor door);
// Completes when the guide closes; at once, with a log line, while no guide is registered.
QCoro::Task<void> openSetupGuideThroughDoor(DialogHost* host, std::function<void()> onCompaniesChanged,
                                            AccountService& accounts);
