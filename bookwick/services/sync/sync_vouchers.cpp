/*
 * Moves vouchers from Tally to the cloud, either over a run's month windows or for what changed
 * above a known alteration id. The month pass runs a reader and a saver as two coroutines joined
 * by a bounded queue, with a lock that keeps the reader's cloud look-ups and the saver's uploads
 * from overlapping. Both routes end in the same save step, which feeds the run-wide count of saved
 * vouchers, so re-sent vouchers are excluded from that count before they are saved. The queue has
 * to be closed before the saver is awaited, and the repair of vouchers without entries comes last.
 */
#include "services/sync/sync_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service_run.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "services/sync/voucher_batch_queue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// ---- vouchers ----

QCoro::Task<void> SyncService::saveVoucherModels(Run& run, QList<Voucher> vouchers, bool link) {
  if (vouchers.isEmpty()) co_return;
  auto job = aws().syncVoucherModels(vouchers, run.guid);
  co_await std::move(job);
  // Counted only once the upload has finished: a failed upload throws past this line, while a
  // failed link leaves the vouchers counted.
  sync_run::gSaved.add(vouchers);
  if (!link) co_return;
  auto linking = aws().resolveForeignKeys(run.guid);
  co_await std::move(linking);
}

namespace {

// What a compared month sends: the vouchers the cloud lacks or holds older, and those it holds in an older
// capture form (sent again, not counted as new).
struct PipelineMonthDiff {
  QStringList wanted;
  QStringList backfill;
  qsizetype cloudCount = 0;
};

// Reads the cloud's side of one month in two locked steps and walks only Tally's index, so a
// voucher that exists only in the cloud is not acted on. The guid, window and index are taken by
// value and live in the coroutine's frame; the service and the lock are references and must
// outlive it.
QCoro::Task<PipelineMonthDiff> pipelineMonthDiff(AwsSyncService& up, sync_pipeline::SerialLock& lock, QString guid,
                                                 SyncService::MonthWindow w, QMap<QString, qint64> tallyIndex) {
  QHash<QString, qint64> cloudIndex;
  QStringList older;
  auto readCloud = lock.run([&]() -> QCoro::Task<void> {
    auto a = up.getVoucherAlterIdsInRange(guid, w.start, w.end);
    cloudIndex = co_await std::move(a);
  });
  co_await std::move(readCloud);
  auto readOlder = lock.run([&]() -> QCoro::Task<void> {
    auto a = up.getVoucherGuidsBelowCaptureVersion(guid, w.start, 20000, w.end);
    older = co_await std::move(a);
  });
  co_await std::move(readOlder);
  const QSet<QString> olderSet(older.cbegin(), older.cend());
  PipelineMonthDiff diff;
  diff.cloudCount = cloudIndex.size();
  for (auto it = tallyIndex.cbegin(); it != tallyIndex.cend(); ++it) {
    // With Tally at 9, a cloud id of 7 or none is wanted; a cloud id of 9 or 10 is wanted only as
    // back-fill. An outdated voucher in an old capture form takes the first branch, so it still
    // counts as a change.
    const auto c = cloudIndex.constFind(it.key());
    if (c == cloudIndex.constEnd() || *c < it.value()) {
      diff.wanted << it.key();
    } else if (olderSet.contains(it.key())) {
      diff.wanted << it.key();
      diff.backfill << it.key();
    }
  }
  if (!olderSet.isEmpty())
    vlog::print(u"[PIPE][BACKFILL] %1: %2 row(s) below capture version 3"_s.arg(w.label).arg(olderSet.size()));
  co_return diff;
}


// Hands a fetched slice to the savers (none for an empty one), noting the queue's peak in `peak`; gives how
// many vouchers it held.
QCoro::Task<qsizetype> enqueueSlice(sync_pipeline::VoucherBatchQueue& queue, QList<Voucher> slice, int& peak) {
  const qsizetype size = slice.size();
  if (size == 0) co_return 0;
  // Waits here while the queue is full, which holds the reader back and bounds how many fetched
  // vouchers sit in memory.
  auto add = queue.add({std::move(slice)});
  co_await std::move(add);
  peak = std::max(peak, queue.size());
  co_return size;
}
}  // namespace

// Reader and uploader over the month windows. `compare`: only what the cloud lacks, holds older or in an
// older capture form is read; else every voucher of every month. A failed read ends the reading; a failed
// save is remembered and the rest is still saved; either failure reaches the caller once the queue is
// drained, and the repair step then does not run.
QCoro::Task<qint64> SyncService::pipeline(Run& run, bool compare, QString startDate, Progress progress) {
  using namespace sync_pipeline;
  const QList<MonthWindow> windows = voucherWindows(startDate, run.endDate);
  const int n = int(windows.size());
  if (!compare && n > 0)
    vlog::print(u"[RESUME] _syncAllVouchers: %1 month windows from %2 to %3."_s.arg(n).arg(windows.first().label,
                                                                                          windows.last().label));
  SerialLock lock;
  VoucherBatchQueue queue(kQueueCapacity);
  const int sliceSize = deps_.queueSlice > 0 ? deps_.queueSlice : kQueueSlice;
  peakQueued_ = 0;
  qint64 toSync = 0;
  qint64 saved = 0;
  std::exception_ptr saveError;
  QString saveErrorText;
  bool stop = false;
  AwsSyncService& up = aws();
  TallyService& t = tally();
  double lastFraction = 0;
  // Reader and saver both report through this, so the fraction is clamped: after 0.40 a report of
  // 0.35 is passed on as 0.40 with its new message.
  const Progress monotonic = [&lastFraction, progress](double f, QString m) {
    lastFraction = std::max(lastFraction, f);
    progress(lastFraction, std::move(m));
  };

  const auto consume = [&]() -> QCoro::Task<void> {
    for (;;) {
      auto next = queue.take();
      std::optional<VoucherBatch> batch = co_await std::move(next);
      // None comes only from a closed and empty queue, so the saver outlives the reader and drains
      // what is left.
      if (!batch) co_return;
      QElapsedTimer timer;
      timer.start();
      try {
        QList<Voucher> vouchers = std::move(batch->vouchers);
        const qsizetype size = vouchers.size();
        if (size == 0) continue;
        // Not linked here: the run links every reference once after its last voucher month, in one pass
        // over all that the months stored.
        auto job = lock.run([&, v = std::move(vouchers)]() mutable { return saveVoucherModels(run, std::move(v), false); });
        co_await std::move(job);
        saved += size;
        vlog::print(u"[PIPE][SAVE] %1 vouchers in %2ms  (total saved %3)  %4"_s.arg(size)
                        .arg(timer.elapsed())
                        .arg(saved)
                        .arg(sync_run::isoNow()));
        // At the reader's point rather than near the end: the bar never jumps back and forth.
        monotonic(lastFraction, u"Saved %1 vouchers…"_s.arg(saved));
      } catch (const std::exception& e) {
        // Kept as the run's failure: the batch is not in the cloud, and the run must not pass as OK.
        vlog::print(u"[PIPE] save failed (re-pulls next sync): "_s + errorText(e));
        // Only the first failure is kept, and the loop goes on taking batches: a saver that left
        // here could leave the reader waiting forever on a full queue.
        if (!saveError) {
          saveError = std::current_exception();
          saveErrorText = errorText(e);
        }
        // Outside a compare run the reader then starts no further month, though the month in hand
        // is still read to its end.
        if (!compare) stop = true;
      }
    }
  };

  const auto produce = [&]() -> QCoro::Task<void> {
    for (int i = 0; i < n && !stop; ++i) {
      sync_run::throwIfStopped();
      const MonthWindow w = windows[i];
      QElapsedTimer timer;
      timer.start();
      if (compare) {
        monotonic(double(i) / n, w.label + u" · scanning"_s);
        auto idx = t.fetchVoucherGuidAlterIds(run.name, w.start, w.end);
        const QMap<QString, qint64> tallyIndex = co_await std::move(idx);
        if (tallyIndex.isEmpty()) continue;
        auto diffJob = pipelineMonthDiff(up, lock, run.guid, w, tallyIndex);
        const PipelineMonthDiff diff = co_await std::move(diffJob);
        const QStringList& wanted = diff.wanted;
        vlog::print(u"[PIPE][DIFF] %1/%2 %3: Tally=%4, cloud=%5, to sync=%6  (index %7ms)  %8"_s.arg(i + 1)
                        .arg(n)
                        .arg(w.label)
                        .arg(tallyIndex.size())
                        .arg(diff.cloudCount)
                        .arg(wanted.size())
                        .arg(timer.elapsed())
                        .arg(sync_run::isoNow()));
        if (wanted.isEmpty()) continue;
        // Has to come before the first slice is queued, since the saver may store and count it
        // while the next slice is being fetched.
        sync_run::gSaved.exclude(diff.backfill);
        toSync += wanted.size();
        monotonic(double(i) / n, u"%1 · %2 to sync, downloading"_s.arg(w.label).arg(wanted.size()));
        QElapsedTimer fetch;
        fetch.start();
        qsizetype parsed = 0;
        for (qsizetype at = 0; at < wanted.size(); at += sliceSize) {
          auto job = t.fetchVouchersByGuids(run.name, wanted.mid(at, sliceSize), w.start, w.end);
          auto queued = enqueueSlice(queue, co_await std::move(job), peakQueued_);
          parsed += co_await std::move(queued);
        }
        vlog::print(u"[PIPE][FETCH] %1: fetched+parsed %2 vouchers in %3ms  %4"_s.arg(w.label)
                        .arg(parsed)
                        .arg(fetch.elapsed())
                        .arg(sync_run::isoNow()));
      } else {
        const auto onProgress = [&, i](int done, int total) {
          // A month without vouchers counts as complete, which also avoids dividing by zero. With
          // i = 2 of n = 8 and 50 of 100 vouchers fetched, the bar reads (2 + 0.5) / 8 = 0.3125.
          const double part = total < 1 ? 1.0 : double(done) / total;
          monotonic((i + part) / n, u"%1: %2 / %3 vouchers"_s.arg(w.label).arg(done).arg(total));
        };
        auto list = t.fetchVoucherGUIDs(run.name, w.start, w.end);
        const QStringList guids = co_await std::move(list);
        qsizetype parsed = 0;
        for (qsizetype at = 0; at < guids.size(); at += sliceSize) {
          const QStringList part = guids.mid(at, sliceSize);
          // The callback counts from the start of its slice, so `at` is added: 40 done in the
          // slice starting at 200 shows as 240 of the month.
          auto job = t.fetchVouchersByGuids(run.name, part, w.start, w.end, [&, at](int done, int) {
            onProgress(int(at + done), int(guids.size()));
          });
          auto queued = enqueueSlice(queue, co_await std::move(job), peakQueued_);
          parsed += co_await std::move(queued);
        }
        if (guids.isEmpty()) onProgress(0, 0);
        vlog::print(u"[RESUME] month %1/%2 %3: fetched %4 vouchers from Tally → %5"_s.arg(i + 1)
                        .arg(n)
                        .arg(w.label)
                        .arg(parsed)
                        .arg(parsed == 0 ? u"nothing to save"_s : u"saving"_s));
        toSync += parsed;
        monotonic(double(i + 1) / n, w.label + u" done"_s);
      }
    }
  };

  // A QCoro task starts at once: the saver runs until it parks on the empty queue, before the
  // reader has begun.
  auto consumer = consume();
  std::exception_ptr readError;
  try {
    auto producer = produce();
    co_await std::move(producer);
  } catch (...) {
    readError = std::current_exception();
  }
  // Reached after a failed read too, since the exception was caught above. Without the close the
  // saver would wait forever for another batch and the next line would not return.
  queue.close();
  co_await std::move(consumer);
  vlog::print(u"[PIPE] vouchers done: changed=%1 saved=%2"_s.arg(toSync).arg(saved));
  // The read failure wins when both happened; the save failure then shows only in the log.
  if (readError) std::rethrow_exception(readError);
  if (saveError) throw RefusalError(u"Some vouchers could not be saved to the cloud: "_s + saveErrorText);
  auto repair = reconcileMissingEntries(run, startDate);
  co_await std::move(repair);
  co_return saved;
}

// Fetches again from Tally the vouchers that the cloud reports as missing entries, and stores them
// batch by batch. A batch for which Tally returns nothing is skipped, so those vouchers stay as
// they are in the cloud.
QCoro::Task<void> SyncService::reconcileMissingEntries(Run& run, QString startDate) {
  auto ask = aws().getVoucherGuidsMissingEntries(run.guid);
  const QStringList missing = co_await std::move(ask);
  if (missing.isEmpty()) co_return;
  const QDate s = sync_run::dateOf(startDate);
  // Widened to the first of the month, so 20240415 becomes 20240401; an unreadable date is passed
  // on as it stands.
  const QString from = s.isValid() ? sync_run::syncYmd(QDate(s.year(), s.month(), 1)) : startDate;
  const QList<MonthWindow> windows = voucherWindows(startDate, run.endDate);
  const QDate today = sync_run::localToday();
  const QString to = windows.isEmpty() ? sync_run::syncYmd(QDate(today.year(), today.month(), today.daysInMonth()))
                                       : windows.last().end;
  for (qsizetype i = 0; i < missing.size(); i += TallyService::kVoucherBatchSize) {
    const QStringList batch = missing.mid(i, TallyService::kVoucherBatchSize);
    auto job = tally().fetchVouchersByGuids(run.name, batch, from, to);
    QList<Voucher> vouchers = co_await std::move(job);
    if (vouchers.isEmpty()) continue;
    sync_run::gSaved.exclude(batch);
    auto save = saveVoucherModels(run, std::move(vouchers));
    co_await std::move(save);
  }
}

// Sends the vouchers changed above `highest` plus some held in an older capture form. Gives the
// number saved, back-fill included, the guids of the stock items to refresh and the earliest date
// affected; with nothing to send these are 0, empty and none.
QCoro::Task<std::tuple<int, QStringList, std::optional<QString>>> SyncService::syncNewVouchersByAlterId(
    Run& run, QString from, QString to, qint64 highest, Progress progress) {
  progress(0.05, u"Checking what changed…"_s);
  auto ask = tally().fetchChangedVoucherGUIDs(run.name, highest, from, to);
  const QStringList changed = co_await std::move(ask);
  vlog::print(u"[INCR] %1 changed voucher guid(s) with alter_id > %2 over %3→%4"_s.arg(changed.size())
                  .arg(highest)
                  .arg(from, to));
  auto askOld = aws().getVoucherGuidsBelowCaptureVersion(run.guid, from, 3000, to);
  const QStringList older = co_await std::move(askOld);
  if (!older.isEmpty()) vlog::print(u"[INCR] + %1 voucher(s) below capture version 3 (back-fill slice)"_s.arg(older.size()));
  const QSet<QString> changedSet(changed.cbegin(), changed.cend());
  // With changed A, B and older B, C the list becomes A, B, C and only C is back-fill; a guid that
  // is both counts as changed.
  QStringList guids = changed;
  QStringList backfill;
  for (const QString& g : older)
    if (!changedSet.contains(g) && !guids.contains(g)) {
      guids << g;
      backfill << g;
    }
  if (guids.isEmpty()) {
    progress(1.0, u"No new vouchers"_s);
    co_return std::make_tuple(0, QStringList{}, std::optional<QString>{});
  }
  progress(0.15, backfill.isEmpty() ? u"Fetching %1 changed voucher(s)…"_s.arg(guids.size())
                                    : u"Fetching %1 voucher(s) (%2 filling in new details)…"_s.arg(guids.size())
                                          .arg(backfill.size()));
  const auto onProgress = [&](int done, int total) {
    // Fetching fills the span from 0.15 to 0.70: 10 of 40 gives 0.15 + 0.55 * 0.25 = 0.2875.
    progress(0.15 + 0.55 * (total == 0 ? 1.0 : double(done) / total), u"Fetched %1 of %2"_s.arg(done).arg(total));
  };
  auto job = tally().fetchVouchersByGuids(run.name, guids, from, to, onProgress);
  QList<Voucher> vouchers = co_await std::move(job);
  vlog::print(u"[INCR] parsed %1 voucher(s) from %2 guid(s) (%3 changed, %4 back-fill)"_s.arg(vouchers.size())
                  .arg(guids.size())
                  .arg(changed.size())
                  .arg(backfill.size()));
  if (vouchers.isEmpty()) {
    progress(1.0, u"No new vouchers"_s);
    co_return std::make_tuple(0, QStringList{}, std::optional<QString>{});
  }
  std::optional<QString> earliest;
  QSet<QString> names;
  for (const Voucher& v : vouchers) {
    // Back-fill only adds details to vouchers Tally did not report as changed, so it moves neither
    // the date nor the items.
    if (!changedSet.contains(v.voucherGuid)) continue;
    if (!v.date.isEmpty() && (!earliest || v.date < *earliest)) earliest = v.date;
    for (const InventoryEntry& e : v.inventoryEntries) names.insert(e.stockItemName);
  }
  // An altered voucher also leaves what it was: its old date and old stock lines fed the closings too.
  bool altered = false;
  if (!changedSet.isEmpty()) {
    auto datesJob = aws().getAllVoucherGuidDates(run.guid);
    const QHash<QString, QString> stored = co_await std::move(datesJob);
    // A voucher moved from 20240310 to 20240405 gave 20240405 above; its stored date now pulls the
    // earliest back to 20240310. Guids the cloud does not hold are new and have no earlier state.
    for (const QString& g : changedSet) {
      const auto it = stored.constFind(g);
      if (it == stored.constEnd()) continue;
      altered = true;
      const QString old = it->trimmed();
      if (old.size() == 8 && (!earliest || old < *earliest)) earliest = old;
    }
  }
  QStringList items;
  if (altered) {
    // The cloud cannot say which items an altered voucher's old lines moved: every item is refreshed.
    auto all = allStockItemGuids(run);
    items = co_await std::move(all);
  } else if (!names.isEmpty()) {
    auto mapJob = aws().getStockItemGuidByNameMap(run.guid);
    const QHash<QString, QString> byName = co_await std::move(mapJob);
    for (const QString& nm : names)
      if (const auto it = byName.constFind(nm); it != byName.constEnd() && !items.contains(*it)) items << *it;
  }
  progress(0.8, u"Saving %1 new vouchers…"_s.arg(vouchers.size()));
  sync_run::gSaved.exclude(backfill);
  const int count = int(vouchers.size());
  // In alteration-id order, in slices whose headers fit one request and go after their lines: the cloud's
  // highest voucher alteration id then only ever names a point below which every voucher is stored whole,
  // so a run cut short between two requests leaves nothing that the next run would skip.
  std::stable_sort(vouchers.begin(), vouchers.end(),
                   [](const Voucher& a, const Voucher& b) { return a.alterId < b.alterId; });
  for (qsizetype at = 0; at < vouchers.size(); at += IngestApi::kMaxRows) {
    // Only the last slice links: with a limit of 500 and 1200 vouchers the slices start at 0, 500
    // and 1000, and only 1000 + 500 reaches 1200.
    auto save = saveVoucherModels(run, vouchers.mid(at, IngestApi::kMaxRows), at + IngestApi::kMaxRows >= vouchers.size());
    co_await std::move(save);
  }
  progress(1.0, u"Saved %1 new vouchers"_s.arg(count));
  vlog::print(u"[INCR] incremental vouchers done — %1 saved (alter_id > %2)"_s.arg(count).arg(highest));
  co_return std::make_tuple(count, items, earliest);
}
