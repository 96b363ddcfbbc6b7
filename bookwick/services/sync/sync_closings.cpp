/*
 * Holds the closing-balance part of the sync: month windows, the grouping of rows into uploads,
 * and the full and incremental passes over ledger, stock and report data. The full passes read
 * months from Tally as a stream and upload as they go, to keep little in memory. Which dates go
 * along with an upload decides what it replaces, so the first upload of a full pass differs from
 * the later ones. Months Tally didn't answer for don't throw; they are named in the run's unsaved
 * list.
 */
#include "services/sync/sync_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service_run.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "services/sync/report_sync_service.h"
#include "period/date_utils.h"

#include <QMap>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

const char* const kSyncMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// ---- helpers ----

QList<SyncService::MonthWindow> SyncService::buildMonthRanges(const QDate& start, const QDate& end) {
  QList<MonthWindow> out;
  if (!start.isValid() || !end.isValid()) return out;
  // Both ends are moved to the first of their month, so windows are whole months: 10 May to 20
  // June gives 1 to 31 May and 1 to 30 June. Starting from day 1 also keeps addMonths from
  // shortening a date. An end in an earlier month than the start gives no windows.
  QDate cursor(start.year(), start.month(), 1);
  const QDate last(end.year(), end.month(), 1);
  while (cursor <= last) {
    const QDate monthEnd(cursor.year(), cursor.month(), cursor.daysInMonth());
    out << MonthWindow{sync_run::syncYmd(cursor), sync_run::syncYmd(monthEnd),
                       QStringLiteral("%1 %2").arg(QLatin1String(kSyncMonthNames[cursor.month() - 1])).arg(cursor.year())};
    cursor = cursor.addMonths(1);
  }
  return out;
}

// The windows run to the latest of today, the end of the current financial year and the end of the
// books. One more window of ten years follows, for vouchers dated later still: if the last month
// is March 2025, it covers 1 April 2025 to 31 March 2035 and is labelled "after Mar 2025".
QList<SyncService::MonthWindow> SyncService::voucherWindows(const QString& startDate, const QString& booksEnd) {
  QDate last = sync_run::localToday();
  const QDate fyEnd = sync_run::dateOf(toTallyYmd(DateUtils::getCurrentFyEndDate()).value_or(QString()));
  if (fyEnd.isValid() && fyEnd > last) last = fyEnd;
  const QDate end = sync_run::dateOf(booksEnd);
  if (end.isValid() && end > last) last = end;
  QList<MonthWindow> out = buildMonthRanges(sync_run::dateOf(startDate), last);
  if (out.isEmpty()) return out;
  const QDate lastDay = sync_run::dateOf(out.last().end);
  out << MonthWindow{sync_run::syncYmd(lastDay.addDays(1)), sync_run::syncYmd(lastDay.addYears(10)), u"after "_s + out.last().label};
  return out;
}

// Keeps the digits and asks for exactly eight: "2024-04-01" gives "20240401", while "1-4-2024" has
// seven and gives none, as does a date with a time after it. Whether the digits form a real date
// isn't checked here.
std::optional<QString> SyncService::toTallyYmd(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString digits;
  for (const QChar c : *text)
    if (c >= u'0' && c <= u'9') digits += c;
  if (digits.size() != 8) return std::nullopt;
  return digits;
}

// The one-shot form of the chunker, for rows that are already all in memory.
QList<QList<GodownStockClosing>> SyncService::godownChunks(QList<GodownStockClosing> rows) {
  GodownChunker chunker;
  QList<QList<GodownStockClosing>> chunks = chunker.add(std::move(rows));
  chunks += chunker.finish();
  return chunks;
}

// Groups rows by date and never splits a date within one call, because an upload replaces rows by
// date. With 3,000 rows held, a date of 1,500 makes 4,500; a next date of 800 would make 5,300, so
// the 4,500 are closed and the 800 start a new chunk. A single date of more than 5,000 rows still
// goes in one chunk. Rows not yet closed wait in the chunker for the next add or for finish.
QList<QList<GodownStockClosing>> SyncService::GodownChunker::add(QList<GodownStockClosing> rows) {
  QMap<QString, QList<GodownStockClosing>> byDate;  // sorted by date text
  for (GodownStockClosing& r : rows) byDate[r.asOnDate] << std::move(r);
  rows.clear();
  QList<QList<GodownStockClosing>> closed;
  for (auto it = byDate.begin(); it != byDate.end(); ++it) {
    if (!current_.isEmpty() && current_.size() + it->size() > 5000) closed << std::exchange(current_, {});
    current_ << std::move(*it);
  }
  return closed;
}

// Must be called after the last add, or the rows still held are never sent. The exchange leaves
// the chunker empty and ready for reuse.
QList<QList<GodownStockClosing>> SyncService::GodownChunker::finish() {
  if (current_.isEmpty()) return {};
  return {std::exchange(current_, {})};
}

QStringList SyncService::godownDatesIn(const QList<GodownStockClosing>& chunk) {
  QStringList out;
  for (const GodownStockClosing& r : chunk)
    if (!r.asOnDate.isEmpty() && !out.contains(r.asOnDate)) out << r.asOnDate;
  return out;
}

QStringList SyncService::closingDatesIn(const Json& rows) {
  QStringList out;
  for (const Json& r : rows) {
    const QString d = json::trimmedString(r, "closing_date");
    if (!d.isEmpty() && !out.contains(d)) out << d;
  }
  return out;
}

// A row without a ledger GUID or a date is left out, so the array can be empty even when rows came
// in; callers test for that before they upload.
Json SyncService::ledgerClosingRows(const QList<LedgerClosingData>& rows, const QString& companyGuid) {
  Json out = Json::array();
  for (const LedgerClosingData& r : rows) {
    if (r.ledgerGuid.isEmpty() || r.closingDate.isEmpty()) continue;
    Json row = Json::object();
    row["ledger_guid"] = json::fromQString(r.ledgerGuid);
    row["company_guid"] = json::fromQString(companyGuid);
    row["closing_date"] = json::fromQString(r.closingDate);
    row["amount"] = r.closingBalance;
    out.push_back(std::move(row));
  }
  return out;
}

// ---- closing snapshots ----

namespace {

QString monthsText(const QList<MonthEntry>& months) {
  QStringList labels;
  for (const MonthEntry& m : months) labels << m.label;
  return labels.join(u", "_s);
}

Json godownRows(const QList<GodownStockClosing>& chunk) {
  Json out = Json::array();
  for (const GodownStockClosing& r : chunk) {
    Json row = Json::object();
    row["stock_item_name"] = json::fromQString(r.stockItemName);
    row["godown_name"] = json::fromQString(r.godownName);
    row["batch_name"] = json::fromQString(r.batchName);
    row["quantity"] = r.quantity;
    row["rate"] = r.rate;
    row["amount"] = r.amount;
    row["as_on_date"] = json::fromQString(r.asOnDate);
    out.push_back(std::move(row));
  }
  return out;
}

// The set finds repeats quickly, while the list keeps the order in which the items were first met.
QStringList itemGuidsOf(const QList<StockItemClosingData>& rows) {
  QStringList out;
  QSet<QString> seen;
  for (const StockItemClosingData& r : rows)
    if (!r.stockItemGuid.isEmpty() && !seen.contains(r.stockItemGuid)) {
      seen.insert(r.stockItemGuid);
      out << r.stockItemGuid;
    }
  return out;
}

}  // namespace

// The callback holds references to this coroutine's locals, which is sound because the stream is
// awaited to its end before they go away.
QCoro::Task<void> SyncService::syncLedgerClosing(Run& run, QString startDate, Progress progress) {
  bool first = true;
  AwsSyncService& up = aws();
  const QString co = run.guid;
  auto stream = tally().streamLedgerClosingBalances(
      run.name, startDate,
      [&](QList<LedgerClosingData> rows, int done, int total, QString label, QList<MonthEntry>) -> QCoro::Task<void> {
        progress(total == 0 ? 1.0 : double(done) / total,
                 u"Building ledger closing snapshots · %1 (%2 of %3)"_s.arg(label).arg(done).arg(total));
        Json upload = ledgerClosingRows(rows, co);
        // Returning before the flag is cleared means a batch without usable rows doesn't use up
        // the first turn: the first batch that is really uploaded is the one that goes without
        // dates.
        if (upload.empty()) co_return;
        std::optional<QStringList> dates;
        if (!first) dates = closingDatesIn(upload);
        first = false;
        auto job = up.syncLedgerClosingBalances(std::move(upload), co, dates);
        co_await std::move(job);
      });
  const LedgerClosingTotals totals = co_await std::move(stream);
  // An empty answer is reported as such only when every month was read; otherwise the missing
  // months are named below.
  if (totals.rows == 0 && totals.complete())
    vlog::print(u"[LEDGERCLOSING] full sync returned no rows — table left alone"_s);
  if (!totals.complete())
    run.unsaved << u"ledger closings of %1 (Tally did not answer)"_s.arg(monthsText(totals.failedMonths));
}

QCoro::Task<void> SyncService::syncStockClosing(Run& run, QString startDate) {
  // The godown rows (many per item and month) go up chunk by chunk as their months are read, so that only a
  // chunk and the months being read are held; the item rows (one per item and month) are kept to the end,
  // so that each item's rows still go up together.
  QList<StockItemClosingData> items;
  GodownChunker chunker;
  // Counts on across the callback and the loop after it, so only the very first chunk of the pass
  // has index 0 and replaces all of the company's godown rows.
  qsizetype sent = 0;
  auto read = tally().streamStockClosingBalances(run.name, startDate, [&](StockClosings months) -> QCoro::Task<void> {
    items.append(std::move(months.items));
    QList<GodownStockClosing> dated;
    for (GodownStockClosing& r : months.godowns)
      if (!r.asOnDate.isEmpty()) dated << std::move(r);
    months.godowns.clear();
    const QList<QList<GodownStockClosing>> closed = chunker.add(std::move(dated));
    for (const QList<GodownStockClosing>& chunk : closed) {
      // The total is passed as 0 because the number of chunks isn't known while months are still
      // being read; the log then leaves it out.
      auto job = sendGodownChunk(run, chunk, sent++, 0, false);
      co_await std::move(job);
    }
  });
  const StockClosings c = co_await std::move(read);
  // The chunker still holds the last dates once the stream has ended.
  const QList<QList<GodownStockClosing>> last = chunker.finish();
  for (const QList<GodownStockClosing>& chunk : last) {
    auto job = sendGodownChunk(run, chunk, sent++, 0, false);
    co_await std::move(job);
  }
  if (!items.isEmpty()) {
    auto job = aws().syncStockItemClosingModels(itemGuidsOf(items), items, run.guid, std::nullopt);
    co_await std::move(job);
  }
  if (!c.complete())
    run.unsaved << u"stock closings of %1 (Tally did not answer)"_s.arg(monthsText(c.failedMonths));
}

// Unlike the full pass, every batch carries its dates here, the first one included, and no
// progress is reported.
QCoro::Task<void> SyncService::refreshLedgerClosing(Run& run, QString since) {
  AwsSyncService& up = aws();
  const QString co = run.guid;
  auto stream = tally().streamLedgerClosingBalances(
      run.name, since,
      [&](QList<LedgerClosingData> rows, int done, int total, QString label, QList<MonthEntry>) -> QCoro::Task<void> {
        Json upload = ledgerClosingRows(rows, co);
        if (upload.empty()) co_return;
        const QStringList dates = closingDatesIn(upload);
        vlog::print(u"[INCR] ledger closing refresh — %1 (%2 of %3), rows=%4 over %5 month(s)"_s.arg(label)
                        .arg(done)
                        .arg(total)
                        .arg(upload.size())
                        .arg(dates.size()));
        auto job = up.syncLedgerClosingBalances(std::move(upload), co, dates);
        co_await std::move(job);
      });
  const LedgerClosingTotals totals = co_await std::move(stream);
  if (totals.rows == 0) vlog::print(u"[INCR] ledger closing refresh — sinceYmd=%1, no rows"_s.arg(since));
  if (!totals.complete())
    run.unsaved << u"ledger closings of %1 (Tally did not answer)"_s.arg(monthsText(totals.failedMonths));
}

QCoro::Task<void> SyncService::refreshStockClosing(Run& run, QStringList items, QString since) {
  // With no items to refresh, neither Tally nor the cloud is asked.
  if (items.isEmpty()) co_return;
  auto read = tally().getStockClosingBalancesByGuids(run.name, items, since);
  const StockClosings c = co_await std::move(read);
  QStringList itemDates;
  for (const StockItemClosingData& r : c.items)
    if (!r.closingDate.isEmpty() && !itemDates.contains(r.closingDate)) itemDates << r.closingDate;
  const QStringList godownDates = godownDatesIn(c.godowns);
  vlog::print(u"[INCR] closing refresh — sinceYmd=%1, items=%2, itemRows=%3 over %4 month(s), godownRows=%5 over %6 "
              u"month(s)"_s.arg(since)
                  .arg(items.size())
                  .arg(c.items.size())
                  .arg(itemDates.size())
                  .arg(c.godowns.size())
                  .arg(godownDates.size()));
  if (!c.items.isEmpty()) {
    // Names all the items asked for, even one for which Tally returned no row, while the full pass
    // names only items that have rows.
    auto job = aws().syncStockItemClosingModels(items, c.items, run.guid, itemDates);
    co_await std::move(job);
  }
  // The true makes even the first chunk replace only its own dates, so godown rows of months
  // before the refresh stay.
  auto godowns = saveGodown(run, c.godowns, true);
  co_await std::move(godowns);
  if (!c.complete())
    run.unsaved << u"stock closings of %1 (Tally did not answer)"_s.arg(monthsText(c.failedMonths));
}

QCoro::Task<void> SyncService::refreshLedgerBalances(Run& run) {
  auto job = tally().masterReply(TallyMaster::Ledgers, run.name, 0, run.startDate, run.endDate);
  const QList<Ledger> list = TallyXmlParser::parseLedgers(co_await std::move(job));
  vlog::print(u"[INCR] ledger balances refreshed — %1 ledger(s)"_s.arg(list.size()));
  // An empty list is not uploaded.
  if (list.isEmpty()) co_return;
  auto save = aws().syncLedgerModels(list, run.guid);
  co_await std::move(save);
}

QCoro::Task<QStringList> SyncService::allStockItemGuids(Run& run) {
  auto mapJob = aws().getStockItemGuidByNameMap(run.guid);
  const QHash<QString, QString> byName = co_await std::move(mapJob);
  QStringList out;
  for (const QString& g : byName)
    if (!g.trimmed().isEmpty() && !out.contains(g.trimmed())) out << g.trimmed();
  // A hash gives its values in no fixed order; sorting makes the list the same for the same items
  // on each run.
  std::sort(out.begin(), out.end());
  co_return out;
}

// Undated rows are dropped because rows are replaced by date. All chunks are built before the
// first is sent, so the log can show "1/3".
QCoro::Task<void> SyncService::saveGodown(Run& run, QList<GodownStockClosing> rows, bool withDeleteDates) {
  QList<GodownStockClosing> kept;
  for (const GodownStockClosing& r : rows)
    if (!r.asOnDate.isEmpty()) kept << r;
  if (kept.isEmpty()) co_return;
  const QList<QList<GodownStockClosing>> chunks = godownChunks(std::move(kept));
  for (qsizetype i = 0; i < chunks.size(); ++i) {
    auto job = sendGodownChunk(run, chunks[i], i, chunks.size(), withDeleteDates);
    co_await std::move(job);
  }
}

// The index counts from 0. Callers await each chunk before they send the next: in a full save,
// chunk 0 clears the company's rows and would wipe out a chunk that arrived before it. The chunk
// is taken by reference and must outlive the await.
QCoro::Task<void> SyncService::sendGodownChunk(Run& run, const QList<GodownStockClosing>& chunk, qsizetype index,
                                               qsizetype total, bool withDeleteDates) {
  const QStringList dates = godownDatesIn(chunk);
  std::optional<QStringList> send;
  // The first chunk of a full save replaces all the company's godown rows; every later one only its dates.
  if (withDeleteDates || index > 0) send = dates;
  auto job = aws().saveGodownStockClosing(godownRows(chunk), run.guid, send);
  co_await std::move(job);
  vlog::print(u"[CLOSING] godown chunk %1%2: %3 row(s) over %4 month(s)"_s.arg(index + 1)
                  .arg(total > 0 ? u"/"_s + QString::number(total) : QString())
                  .arg(chunk.size())
                  .arg(dates.size()));
}

// Failures come back as texts instead of being thrown, so a caller can go on with its run. An
// exception that escapes the report service becomes a list of one text, and an empty list means
// nothing was reported as failed.
QCoro::Task<QStringList> SyncService::syncReports(Run& run, QString since, Progress progress) {
  ReportSyncService reports(tally(), aws());
  try {
    auto job = reports.syncReports(
        run.guid, run.name,
        [&](int done, int total, QString label) {
          progress(total == 0 ? 1.0 : double(done) / total,
                   u"Syncing reports · %1 (%2 of %3)"_s.arg(label).arg(done).arg(total));
        },
        since);
    const ReportSyncResult r = co_await std::move(job);
    co_return r.failures;
  } catch (const std::exception& e) {
    vlog::print(u"Report sync failed for %1: %2"_s.arg(run.name, errorText(e)));
    co_return QStringList{u"reports: "_s + errorText(e)};
  }
}
