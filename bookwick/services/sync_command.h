#pragma once
// The program's --full-sync switch: one full sync of the selected company without the window, with its
// progress on standard output. Gives the process exit status (0 synced, 1 failed, 2 refused or no company).
#include <qcoro/qcorotask.h>

QCoro::Task<int> runFullSyncCommand(bool resume);
