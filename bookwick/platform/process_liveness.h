#pragma once
// Whether a process of this computer is still running, by its id: how a sync tells a hold its own device
// left behind (a killed run) from one a running process keeps.
#include <QtGlobal>

namespace process_liveness {
// False for an id of no process, one that has ended (a zombie waiting for its parent included) and for 0.
bool isRunning(qint64 pid);
}  // namespace process_liveness
