#pragma once
// The program's --full-sync switch: one full sync of the selected company without the window, with its
// progress on standard output. Gives the process exit status (0 synced, 1 failed, 2 refused or no company,
// 4 the books sent but the cloud's answer to "complete" lost). `deps`: the run's own (tests).
#include "services/sync/sync_service.h"

#include <qcoro/qcorotask.h>

QCoro::Task<int> runFullSyncCommand(bool resume, SyncServiceDeps deps = {});

// The --clean-up switch: removes from the cloud the vouchers Tally no longer holds. A removal larger than
// the clean-up makes without asking prints its question and the code that confirms it
// (--confirm-removal CODE). Gives 0 done, 1 failed, 2 refused or stopped, 3 a question was asked.
QCoro::Task<int> runCleanupCommand(QString confirmation);
