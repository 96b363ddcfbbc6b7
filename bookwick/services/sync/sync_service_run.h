#pragma once

// Inside a sync run: one run's state and what its steps share across the service's files.

#include "services/sync/sync_service.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct SyncService::Run {
  QString guid;
  QString name;
  QString startDate;  // yyyyMMdd
  QString endDate;    // yyyyMMdd
  Progress report;
  // What could not be stored; any entry fails the run at its end.
  QStringList unsaved;
  int groups = 0;
  int ledgers = 0;
  int voucherTypes = 0;
  QStringList stockItemGuids;

  // What a finished run reports.
  SyncCounts counts() const {
    return {.ledgers = ledgers, .groups = groups, .stockItems = int(stockItemGuids.size()), .voucherTypes = voucherTypes};
  }
};

namespace sync_run {

// The vouchers the run under way saved.
extern SavedVoucherCount gSaved;
// Throws where the run was asked to stop or lost its hold on its company.
void throwIfStopped();
QString syncYmd(const QDate& d);
QDate localToday();
QString isoNow();
QDate dateOf(const QString& yyyymmdd);

}  // namespace sync_run
