/*
 * Runs one sync on the console, turning its progress callback into percent lines and its outcome
 * or exception into an exit status.
 */
#include "services/sync_command.h"

#include "core/errors.h"
#include "services/sync_service.h"

#include <cstdio>

QCoro::Task<int> runFullSyncCommand(bool resume) {
  SyncService service;
  int lastPercent = -1;
  try {
    auto job = service.syncAllData(
        [&lastPercent](double f, QString message) {
          // Cut to whole percents, and a repeated percent prints nothing: 0.342 and 0.347 both
          // give 34, so the second message is dropped. The start value of -1 lets 0% print.
          const int p = int(f * 100);
          if (p == lastPercent) return;
          lastPercent = p;
          std::printf("%3d%%  %s\n", p, qPrintable(message));
          std::fflush(stdout);
        },
        resume);
    const SyncCounts counts = co_await std::move(job);
    // A refusal arrives as an outcome, not an exception, so it is checked before any totals print.
    if (counts.outcome == SyncCounts::Outcome::Refused) {
      std::printf("Another sync is running; nothing was done.\n");
      co_return 2;
    }
    if (counts.outcome == SyncCounts::Outcome::NoCompany) {
      std::printf("No company is selected: sign in and choose a company first.\n");
      co_return 2;
    }
    std::printf("Synced: %d groups, %d ledgers, %d stock items, %d voucher types, %lld vouchers.\n", counts.groups,
                counts.ledgers, counts.stockItems, counts.voucherTypes,
                static_cast<long long>(service.savedVoucherCount()));
    co_return 0;
  } catch (const std::exception& e) {
    std::printf("Sync failed: %s\n", qPrintable(errorText(e)));
    co_return 1;
  }
}
