// The sync engine's pieces that need no peer: godown chunks, closing dates, report periods and labels,
// month windows, dates, the sync log's rows and history, and the batch queue's bound.
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "services/sync/report_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/sync/voucher_batch_queue.h"
#include "tests/api/api_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace sync_parts_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// Every row of one call shares the date and has quantity, rate and the like set to 1, and item
// names restart at "Item 0", so rows from two calls differ only by date. A test that checks order
// within a date must set something distinct itself.
QList<GodownStockClosing> rowsOn(const QString& date, int n) {
  QList<GodownStockClosing> out;
  for (int i = 0; i < n; ++i) out << GodownStockClosing{u"Item %1"_s.arg(i), u"Main"_s, QString(), 1, 1, 1, date};
  return out;
}

TEST(SyncParts, GodownChunksKeepEachDateWholeAndStayUnder5000) {
  // Given out of date order on purpose: chunks follow the dates.
  QList<GodownStockClosing> rows = rowsOn(u"20240630"_s, 100) + rowsOn(u"20240430"_s, 3000) + rowsOn(u"20240531"_s, 2500);
  // In date order April's 3000 rows come first. May's 2500 would make 5500, so April closes a
  // chunk alone, and May and June share the next: 2500 + 100 = 2600.
  auto chunks = SyncService::godownChunks(rows);
  ASSERT_EQ(chunks.size(), 2);
  EXPECT_EQ(chunks[0].size(), 3000);
  EXPECT_EQ(chunks[1].size(), 2600);
  EXPECT_EQ(SyncService::godownDatesIn(chunks[1]), (QStringList{u"20240531"_s, u"20240630"_s}));

  // The limit gives way to keeping a date whole: 7000 rows of one date stay in a single chunk.
  chunks = SyncService::godownChunks(rowsOn(u"20240430"_s, 7000));
  ASSERT_EQ(chunks.size(), 1);
  EXPECT_EQ(chunks[0].size(), 7000);
  // One row over the limit is enough: 5000 + 1 = 5001, so the second date starts its own chunk.
  chunks = SyncService::godownChunks(rowsOn(u"20240430"_s, 5000) + rowsOn(u"20240531"_s, 1));
  ASSERT_EQ(chunks.size(), 2);
  // No rows give no chunks, not one empty chunk.
  EXPECT_TRUE(SyncService::godownChunks({}).isEmpty());
}

TEST(SyncParts, GodownRowsCutAsTheirMonthsComeGiveTheChunksOfTheWholeList) {
  // Random months (some empty, some past 5000 alone), handed on one or two months at a time: the chunks
  // must be those of the whole list, row for row.
  std::mt19937 rng(7);
  // The fixed seed makes mt19937 repeat the same draws, so a round number in a failure message
  // names the same months on every run.
  for (int round = 0; round < 200; ++round) {
    QList<QList<GodownStockClosing>> months;
    const int n = 1 + int(rng() % 12);
    for (int m = 0; m < n; ++m) {
      // About one month in five draws from 0 to 6999 rows, the rest from 0 to 2999, so only the
      // first kind can pass 5000 by itself.
      const int rows = rng() % 5 == 0 ? int(rng() % 7000) : int(rng() % 3000);
      QList<GodownStockClosing> month = rowsOn(QDate(2024, 1, 1).addMonths(m).toString(u"yyyyMMdd"_s), rows);
      // Gives each row its own quantity, since a swap within one date would not show in the dates.
      // A month has fewer than 10000 rows, so the numbers cannot collide: month 2, row 5 gets
      // 20005.
      for (qsizetype i = 0; i < month.size(); ++i) month[i].quantity = m * 10000 + double(i);
      months << month;
    }
    QList<GodownStockClosing> whole;
    for (const auto& m : months) whole += m;
    SyncService::GodownChunker chunker;
    QList<QList<GodownStockClosing>> cut;
    // The step is the random take, added at the end of the body. A take past the last month is
    // clipped: with n = 3, m = 2 and take = 2, only month 2 is handed on.
    for (int m = 0; m < n;) {
      const int take = 1 + int(rng() % 2);
      QList<GodownStockClosing> part;
      for (int k = m; k < std::min(n, m + take); ++k) part += months[k];
      // Each part holds whole months in rising order, so no date is spread over two calls. Rows
      // the chunker still holds back come out only with finish().
      cut += chunker.add(part);
      m += take;
    }
    cut += chunker.finish();
    const QList<QList<GodownStockClosing>> expected = SyncService::godownChunks(whole);
    // The sizes must agree before the loops below index into both lists.
    ASSERT_EQ(cut.size(), expected.size()) << "round " << round;
    for (qsizetype c = 0; c < cut.size(); ++c) {
      ASSERT_EQ(cut[c].size(), expected[c].size()) << "round " << round << " chunk " << c;
      for (qsizetype i = 0; i < cut[c].size(); ++i) {
        ASSERT_EQ(cut[c][i].asOnDate, expected[c][i].asOnDate);
        ASSERT_EQ(cut[c][i].quantity, expected[c][i].quantity);
      }
    }
  }
}

TEST(SyncParts, LedgerClosingRowsDropRowsWithoutGuidOrDateAndDatesComeOnceInOrder) {
  const QList<LedgerClosingData> rows = {{u"g1"_s, 10.5, u"20240531"_s},
                                         {QString(), 1, u"20240531"_s},
                                         {u"g2"_s, -3, QString()},
                                         {u"g2"_s, -3, u"20240430"_s},
                                         {u"g3"_s, 0, u"20240531"_s}};
  // Of five rows, the one without a GUID and the one without a date go. The zero amount of g3 is a
  // real closing and stays, leaving three.
  const Json out = SyncService::ledgerClosingRows(rows, u"co"_s);
  ASSERT_EQ(out.size(), 3u);
  // Comparing the dumped text fixes the order of the keys and the amount being a number, besides
  // the values.
  EXPECT_EQ(out[0].dump(), R"({"ledger_guid":"g1","company_guid":"co","closing_date":"20240531","amount":10.5})");
  // The dates keep the order in which they first appear, so May stands before April here, and the
  // May of g3 adds nothing.
  EXPECT_EQ(SyncService::closingDatesIn(out), (QStringList{u"20240531"_s, u"20240430"_s}));
}

TEST(SyncParts, ReportPeriodsAreEachFinancialYearAndItsMonthsClippedToTheStart) {
  struct Case {
    QDate first, last;
    QStringList labels;
  };
  // A start inside a period cuts it, but the last date does not: 15 to 20 June still gives a month
  // running to 30 June. From 1 or 10 March the year and its last month cover the same days and
  // come out once, labelled as the month when that month is whole and as the year otherwise. A
  // start after the end gives nothing.
  const QList<Case> cases = {
      {QDate(2024, 4, 1), QDate(2024, 6, 15), {u"FY 2024-25"_s, u"Apr 2024"_s, u"May 2024"_s, u"Jun 2024"_s}},
      {QDate(2024, 6, 15), QDate(2024, 6, 20), {u"FY 2024-25"_s, u"2024-06-15..2024-06-30"_s}},
      {QDate(2024, 3, 1), QDate(2024, 3, 20), {u"Mar 2024"_s}},
      {QDate(2024, 3, 10), QDate(2024, 3, 20), {u"FY 2023-24"_s}},
      {QDate(2024, 7, 1), QDate(2024, 6, 1), {}},
  };
  for (const Case& c : cases) {
    QStringList labels;
    for (const ReportPeriod& p : ReportSyncService::buildPeriods(c.first, c.last))
      labels << ReportSyncService::periodLabel(p);
    EXPECT_EQ(labels, c.labels) << c.first.toString().toStdString();
  }
  // Two whole years: each year and its twelve months, 26 periods, the year before its April.
  const auto two = ReportSyncService::buildPeriods(QDate(2023, 4, 1), QDate(2025, 3, 31));
  ASSERT_EQ(two.size(), 26);
  EXPECT_EQ(ReportSyncService::periodLabel(two[0]), u"FY 2023-24"_s);
  EXPECT_EQ(ReportSyncService::periodLabel(two[1]), u"Apr 2023"_s);
  EXPECT_EQ(ReportSyncService::periodLabel(two.back()), u"Mar 2025"_s);
  // Text after the eight digits is refused, while a time after the dashed form is accepted and
  // dropped.
  EXPECT_FALSE(ReportSyncService::tryParse(u"2024-13-01"_s));
  EXPECT_FALSE(ReportSyncService::tryParse(u"20240401x"_s));
  EXPECT_EQ(ReportSyncService::tryParse(u"20240401"_s), QDate(2024, 4, 1));
  EXPECT_EQ(ReportSyncService::tryParse(u"2024-04-01T10:00:00"_s), QDate(2024, 4, 1));
}

TEST(SyncParts, MonthWindowsAndTallyDates) {
  const auto w = SyncService::buildMonthRanges(QDate(2024, 1, 15), QDate(2024, 3, 2));
  ASSERT_EQ(w.size(), 3);
  // 15 January to 2 March touches three months; the middle one runs to the 29th because 2024 is a
  // leap year.
  EXPECT_EQ(w[1], (SyncService::MonthWindow{u"20240201"_s, u"20240229"_s, u"Feb 2024"_s}));
  EXPECT_TRUE(SyncService::buildMonthRanges(QDate(2024, 5, 1), QDate(2024, 4, 30)).isEmpty());
  EXPECT_EQ(SyncService::toTallyYmd(u"2024-04-01"_s), u"20240401"_s);
  EXPECT_FALSE(SyncService::toTallyYmd(u"2024-4-1"_s));
  EXPECT_FALSE(SyncService::toTallyYmd(std::nullopt));
}

TEST(SyncParts, TheSyncLogRoundTripsBarsAndLineBreaksAndKeepsHistoryPerUser) {
  QTemporaryDir dir;
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped(prefs);
  const QString path = dir.filePath(u"synctime.md"_s);
  {
    SyncLogger log(path);
    const SyncLogOwner me{u"acc-1"_s, u"Me@Example.com"_s};
    // The name and notes hold the characters that would break a table row: a bar must be escaped
    // and a line break become one space, or the row could not be read back.
    log.logSync(std::nullopt, u"A | B\r\nTraders"_s, u"full_sync, error=x | y"_s, me, u"FAILED"_s, 3);
    EXPECT_FALSE(log.lastSuccessfulSync());
    // The durations 0 to 8 tell the nine runs apart, so the history check below can see which came
    // last.
    for (int i = 0; i < 9; ++i)
      log.logSync(u"co-1"_s, u"Co"_s, u"incremental, duration=%1s, groups=1"_s.arg(i), me, u"OK"_s, i);
    log.logSync(u"co-1"_s, u"Co"_s, u"full_sync, duration=7s, groups=1"_s, SyncLogOwner{u"acc"_s, u"other@x.in"_s},
                u"OK"_s, 1);
    EXPECT_TRUE(log.lastSuccessfulSync());
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.startsWith(u"# Sync Time Log\n\n| # | Sync date"_s));
  EXPECT_TRUE(text.contains(u"| A \\| B Traders | \u2014 | 3 | \u2014 | FAILED | full_sync, error=x \\| y | acc-1 |"_s));
  const auto all = SyncLogger::entriesOf(text);
  // One failed run, nine incremental ones and the other user's make 11. Entries come newest first,
  // so back() is the failed run logged first and front() the other user's.
  ASSERT_EQ(all.size(), 11);
  EXPECT_EQ(all.back().companyName, u"A | B Traders"_s);
  EXPECT_FALSE(all.back().companyGuid);
  EXPECT_EQ(all.back().voucherCount, 3);
  EXPECT_EQ(all.front().kind, u"full_sync"_s);
  EXPECT_EQ(all.front().durationSeconds, 7);

  // The address matches despite its case and the spaces around it. Of this user's nine runs for
  // the company the six newest are given, starting with the 8-second one.
  const SyncHistory h = SyncLogger(path).history(u"co-1"_s, u" me@example.com "_s);
  ASSERT_EQ(h.recent.size(), 6);
  EXPECT_EQ(h.recent[0].durationSeconds, 8);
  ASSERT_TRUE(h.lastOk);
  EXPECT_FALSE(h.lastFullOk);  // the only full run is another user's

  // An old log without the last two columns gets a header once; its rows read back without a user.
  EXPECT_FALSE(SyncLogger::headerUpgradeFor(text));
  const QString old = u"# Sync Time Log\n\n| 1 | 2024-01-01 | 10:00:00 | Co | g | 5 | \u2014 | OK | full_sync |"_s;
  // The added header starts with a blank line, which keeps the new table apart from the old rows
  // above it.
  EXPECT_TRUE(SyncLogger::headerUpgradeFor(old)->startsWith(u"\n\n| # |"_s));
  EXPECT_FALSE(SyncLogger::parseRow(u"|---|---|"_s));
  // Section 2 onwards skips the title and the blank line, leaving just the row.
  const auto oldRow = SyncLogger::parseRow(old.section(u'\n', 2));
  ASSERT_TRUE(oldRow);
  EXPECT_FALSE(oldRow->user);
  EXPECT_FALSE(oldRow->voucherCount);

  // Sign-out: file gone; the next row starts a new file.
  SyncLogger again(path);
  again.deleteLogForSignOut();
  EXPECT_FALSE(QFile::exists(path));
  // The row counter lives in the preferences, apart from the file; with its key gone, numbering
  // starts at 1 again.
  prefs.remove(SyncLogger::kRowIndexKey);
  again.logSync(u"g"_s, u"Co"_s, u"x"_s, {}, u"OK"_s);
  QFile g(path);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(g.readAll()).contains(u"\n| 1 | "_s));
}

TEST(SyncParts, TheBatchQueueHoldsAtMostThreeAndClosingStillHandsOutWhatWaits) {
  sync_pipeline::VoucherBatchQueue queue(3);
  int added = 0;
  // The coroutine reaches its captures through the lambda object, so the lambda must stay alive,
  // under a name, until its task has ended. The count rises only once an add has completed, so a
  // waiting add is not counted.
  auto producer = [&]() -> QCoro::Task<void> {
    for (int i = 0; i < 5; ++i) {
      QList<Voucher> batch(1);
      batch[0].voucherGuid = QString::number(i);
      auto job = queue.add({std::move(batch)});
      co_await std::move(job);
      ++added;
    }
  };
  auto p = producer();
  QCoreApplication::processEvents();
  EXPECT_EQ(added, 3);  // the fourth waits for room
  EXPECT_EQ(queue.size(), 3);
  QStringList got;
  auto consumer = [&]() -> QCoro::Task<void> {
    for (;;) {
      auto t = queue.take();
      auto b = co_await std::move(t);
      // An empty result means the queue is closed and drained; it is the loop's only way out.
      if (!b) co_return;
      got << b->vouchers[0].voucherGuid;
    }
  };
  // The consumer has to start before the producer is waited for: the fourth add needs a take to
  // make room, so the producer could not end otherwise. The queue is closed only after all five
  // batches are in, and without that the consumer would wait for a sixth.
  auto c = consumer();
  run(std::move(p));
  queue.close();
  run(std::move(c));
  EXPECT_EQ(got, (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
}

}  // namespace sync_parts_test
