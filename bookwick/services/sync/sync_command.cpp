#include "services/sync/sync_command.h"

#include "core/errors.h"
#include "services/sync/cleanup_sync.h"
#include "services/sync/sync_service.h"

#include <cstdio>

namespace {
// Prints a run's progress to the console, one line per whole percent.
auto printProgress(int& lastPercent) {
  return [&lastPercent](double f, QString message) {
    const int p = int(f * 100);
    if (p == lastPercent) return;
    lastPercent = p;
    std::printf("%3d%%  %s\n", p, qPrintable(message));
    std::fflush(stdout);
  };
}
}  // namespace

QCoro::Task<int> runFullSyncCommand(bool resume, SyncServiceDeps deps) {
  SyncService service(std::move(deps));
  int lastPercent = -1;
  try {
    auto job = service.syncAllData(
        printProgress(lastPercent),
        resume);
    const SyncCounts counts = co_await std::move(job);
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
  } catch (const SyncUnconfirmedError& e) {
    std::printf("%s\n", qPrintable(errorText(e)));
    co_return 4;
  } catch (const std::exception& e) {
    std::printf("Sync failed: %s\n", qPrintable(errorText(e)));
    co_return 1;
  }
}

QCoro::Task<int> runCleanupCommand(QString confirmation) {
  CleanupSync cleanup;
  int lastPercent = -1;
  try {
    auto job = cleanup.detectAndDeleteMissingVouchers(
        printProgress(lastPercent),
        confirmation);
    const CleanupResult result = co_await std::move(job);
    if (result.message) {
      std::printf("%s\n", qPrintable(*result.message));
      co_return 2;
    }
    std::printf("Clean-up done: %d removed, %d vouchers checked in Tally.\n", result.deleted, result.scanned);
    co_return 0;
  } catch (const CleanupNeedsConfirmationError& ask) {
    std::printf("%s\nNothing was removed. To remove them, run again with --clean-up --confirm-removal %s\n",
                qPrintable(ask.question()), qPrintable(ask.confirmation()));
    co_return 3;
  } catch (const std::exception& e) {
    std::printf("Clean-up failed: %s\n", qPrintable(errorText(e)));
    co_return 1;
  }
}
