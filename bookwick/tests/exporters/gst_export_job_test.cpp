// The background workbook job: its refusal, its reports and bytes, the throttle, a worker that ends without
// a result, the first outcome winning, late listeners and two jobs side by side.
#include "core/clock.h"
#include "services/exporters/export_errors.h"
#include "services/exporters/gst_books_match_exporter.h"
#include "services/exporters/gst_export_job.h"
#include "tests/support/test_support.h"
#include "tests/support/xlsx_read.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace gst_export_job_test {

using testing_support::run;

// Reads the literal as UTF-8, so a dash or other non-ASCII character in an expected text compares
// as the character itself.
QString u(const char* s) { return QString::fromUtf8(s); }

// The company name is a parameter so that two jobs can be told apart by cell A1. No generatedAt is
// set, so the job has to supply the stamp itself.
GstMatchExportSummary passed(const QString& company = u("Acme Traders")) {
  GstMatchExportSummary s;
  s.companyName = company;
  s.financialYear = u("2024-25");
  s.selfCheckPassed = true;
  return s;
}

// The rows differ from default ones in their bucket alone, which decides the sheet they land on.
// The count drives the progress numbers.
std::vector<GstMatchExportRow> rows(int n, GstMatchBucket bucket = GstMatchBucket::matched) {
  std::vector<GstMatchExportRow> out(static_cast<size_t>(n));
  for (auto& r : out) r.bucket = bucket;
  return out;
}

// Runs the event loop until `done` holds (or a generous deadline passes).
template <class F>
bool pumpUntil(F done) {
  // Measured in real time, not by the installed Clock, so a FakeClock that stands still cannot
  // keep the loop from ending.
  QDeadlineTimer deadline(30000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asked once more after the loop, so a condition met in the very last pass still counts. False
  // means the deadline ran out first.
  return done();
}

// Lets queued messages in flight land.
void pumpAWhile() {
  // Several passes, because handling one message may post another. A pass returns early when the
  // queue is empty, so this is no minimum wait.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Turns the job's refusal into text. Bytes instead of an error give the marker, which then fails
// the comparison readably; an error of another type escapes and fails the test.
QString failureOf(const std::shared_ptr<GstExportJob>& job) {
  try {
    run(job->result());
  } catch (const ExportStateError& e) {
    return e.userMessage();
  }
  return u("<no failure>");
}

// The callbacks hold this object's address, so it must stay where it is for as long as the job may
// still report.
struct Recorded {
  std::vector<GstExportProgress> events;
  // A count and not a flag, so that a stream closed twice shows up as 2.
  int closed = 0;
  void on(GstExportJob& job) {
    job.listen([this](const GstExportProgress& p) { events.push_back(p); }, [this] { ++closed; });
  }
};

TEST(GstExportJobCases, ASelfCheckThatFailedIsRefusedAtOnceWithNoWorker) {
  auto s = passed();
  s.selfCheckReason = u("1 voucher in two buckets");
  s.selfCheckPassed = false;
  bool started = false;
  try {
    // The refusal has to be thrown out of start() itself, in the caller's thread. The worker given
    // here does nothing but betray that it was launched.
    GstExportJob::start(rows(3), s, [&](GstExportWorkerPort, QVariantList) { started = true; });
    ADD_FAILURE() << "no refusal";
  } catch (const ExportStateError& e) {
    EXPECT_EQ(e.userMessage(), GstBooksMatchExporter::refusalText(u("1 voucher in two buckets")));
  }
  // The exporter's own entry point must refuse the same summary in the same way.
  EXPECT_THROW(GstBooksMatchExporter::buildExcelInBackground(rows(3), s), ExportStateError);
  // Gives a worker launched by mistake some time to show itself before the flag is checked.
  pumpAWhile();
  EXPECT_FALSE(started);
}

TEST(GstExportJobCases, NoRowsSendTheThreeReportsThenTheBytes) {
  auto job = GstBooksMatchExporter::buildExcelInBackground({}, passed());
  Recorded rec;
  rec.on(*job);
  // Nothing has run the event loop since the job was made, so even a worker that is already done
  // cannot have settled it. For the same reason a listener added now misses no report.
  EXPECT_FALSE(job->settled());
  const QByteArray bytes = run(job->result());
  EXPECT_TRUE(job->settled());
  // With no rows the total is 1, not 0. The second report opens a new phase and the third reaches
  // the total, so the throttle lets both through however close together they come.
  EXPECT_EQ(rec.events, (std::vector<GstExportProgress>{{0, 1, u("Summary")}, {0, 1, u("Writing the file")},
                                                        {1, 1, u("Writing the file")}}));
  EXPECT_EQ(rec.closed, 1);
  const auto book = xlsx_read::read(bytes);
  ASSERT_TRUE(book.error.isEmpty());
  // The Summary and the five bucket sheets, present even when no row falls in them.
  EXPECT_EQ(book.sheets.size(), 6);
  EXPECT_EQ(rec.events[0].toString(), u("GstExportProgress(0/1, Summary)"));
  // The stamp was taken when the job was asked for.
  bool stamped = false;
  // Looks for the label down the whole sheet, so the test does not depend on which row the stamp
  // stands in.
  for (int r = 1; r <= book.sheets[0].rowCount; ++r)
    stamped = stamped || (book.sheets[0].textAt(u("A") + QString::number(r)) == u("Generated at") &&
                          book.sheets[0].textAt(u("B") + QString::number(r)).endsWith(u(" IST")));
  EXPECT_TRUE(stamped);
}

TEST(GstExportJobCases, AThousandRowsWithinEightyMillisecondsSendOnlyTheirPhasesFirstReportAndTheLast) {
  FakeClock clock;  // the stopwatch stands still: every report falls within 80 ms of the one before
  // Installed before the job starts, so that the whole run is measured by the standing clock.
  Clock::setInstance(&clock);
  auto job = GstBooksMatchExporter::buildExcelInBackground(rows(1000), passed());
  Recorded rec;
  rec.on(*job);
  const QByteArray bytes = run(job->result());
  // Taken out only once the bytes are in: until then the run may still read the clock, which is a
  // local of this test.
  Clock::setInstance(nullptr);
  // 1000 rows make a total of 1493. Rows account for the first 1000 steps, and the rest pass while
  // the file is written.
  const int total = GstBooksMatchExporter::progressTotal(1000);
  // The Matched sheet has reports due at 256, 512, 768 and 1000. The first opens the phase and is
  // sent; the other three fall within 80 ms of it and are dropped. The last two entries pass as a
  // new phase and as the end.
  EXPECT_EQ(rec.events, (std::vector<GstExportProgress>{{0, total, u("Summary")},
                                                        {256, total, u("Matched")},
                                                        {1000, total, u("Writing the file")},
                                                        {total, total, u("Writing the file")}}));
  // 1000 rows and the header.
  EXPECT_EQ(xlsx_read::read(bytes).sheet(u("Matched"))->rowCount, 1001);
}

TEST(GstExportJobCases, AStoppedWorkerFailsNoSoonerThanFiftyMillisecondsAfterItsEnd) {
  FakeClock clock;
  // A sleep on this clock now lasts until the test advances it, which lets the wait be measured to
  // the millisecond.
  clock.setAutoAdvance(false);
  Clock::setInstance(&clock);
  // Written by the worker's thread and read by the test's, hence atomic.
  std::atomic<bool> ended{false};
  // The program's writer, killed before it starts: it obeys the stop at its first check and ends.
  auto job = GstExportJob::start(rows(2000), passed(), [&](GstExportWorkerPort port, QVariantList start) {
    // Holds the worker until the kill has arrived, so the writer meets the stop at its first check
    // every time. The deadline keeps a lost stop from hanging the test.
    QDeadlineTimer deadline(30000);
    while (!port.stopRequested() && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gstExportWorker(port, std::move(start));
    ended = true;
  });
  Recorded rec;
  rec.on(*job);
  job->killWorker();
  ASSERT_TRUE(pumpUntil([&] { return !clock.sleeps().empty(); })) << "the exit notice starts the wait";
  // The exit notice follows the end of the worker's function, so by the time the wait has begun
  // this flag must be set.
  EXPECT_TRUE(ended);
  EXPECT_EQ(clock.sleeps().front(), std::chrono::milliseconds(50));
  // 49 ms leave the job open and one more, making 50, settles it. The wait exists for a result
  // that may still be on its way when the worker ends.
  clock.advance(std::chrono::milliseconds(49));
  pumpAWhile();
  EXPECT_FALSE(job->settled());
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(pumpUntil([&] { return job->settled(); }));
  Clock::setInstance(nullptr);
  EXPECT_EQ(failureOf(job), GstExportJob::kStoppedText);
  // It stopped before any bucket sheet was written.
  for (const auto& e : rec.events) EXPECT_EQ(e.phase, u("Summary"));
  // A job that fails closes its stream too, and once.
  EXPECT_EQ(rec.closed, 1);
}

TEST(GstExportJobCases, AnOkJustBeforeTheEndWinsAndSoDoesOneDuringTheWait) {
  // The worker sends its bytes and returns at once, so the result and the exit notice arrive close
  // together, the result first.
  auto first = GstExportJob::start({}, passed(), [](GstExportWorkerPort port, QVariantList) {
    port.send({u("p"), 0, 1, u("Summary")});
    port.send({u("ok")}, QByteArray("PK-one"));
  });
  EXPECT_EQ(run(first->result()), QByteArray("PK-one"));
  pumpAWhile();  // the exit notice lands after settling and changes nothing
  // The result can be asked for again after settling and stays the same.
  EXPECT_EQ(run(first->result()), QByteArray("PK-one"));

  FakeClock clock;
  clock.setAutoAdvance(false);
  Clock::setInstance(&clock);
  // Keeps the worker's port beyond the worker's function, so the test can send during the wait
  // that follows the exit.
  std::optional<GstExportWorkerPort> kept;
  // Set after the port is stored and read before it is used: this order makes the port written on
  // the worker's thread visible to the test's.
  std::atomic<bool> handed{false};
  auto late = GstExportJob::start({}, passed(), [&](GstExportWorkerPort port, QVariantList) {
    kept.emplace(port);
    handed = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return !clock.sleeps().empty(); }));
  ASSERT_TRUE(handed);
  // Sent with the 50 ms still running. It must settle the job without the clock moving.
  kept->send({u("ok")}, QByteArray("PK-late"));
  ASSERT_TRUE(pumpUntil([&] { return late->settled(); }));
  // Now the wait runs out as well, and must not replace the bytes with the stopped text.
  clock.advance(std::chrono::milliseconds(50));
  pumpAWhile();
  Clock::setInstance(nullptr);
  EXPECT_EQ(run(late->result()), QByteArray("PK-late"));
  // Messages after settling are dropped.
  kept->send({u("err"), u("too late")});
  pumpAWhile();
  EXPECT_EQ(run(late->result()), QByteArray("PK-late"));
}

TEST(GstExportJobCases, ErrorsOfTheWorkerReachTheResult) {
  // A wire form that does not read: the worker's guard sends its sentence.
  auto broken = GstExportJob::start(rows(2), passed(), [](GstExportWorkerPort port, QVariantList start) {
    // toList() hands out copies, so the shortened row has to be put back into the list of rows,
    // and that list back into the start message. Dropping the last field leaves 32 of 33.
    QVariantList rowsWire = start[1].toList();
    QVariantList one = rowsWire[0].toList();
    one.removeLast();
    rowsWire[0] = one;
    start[1] = rowsWire;
    gstExportWorker(port, std::move(start));
  });
  // The sentence arrives as it was thrown, without the prefix that errors escaping the worker get
  // below.
  EXPECT_EQ(failureOf(broken),
            u("Export row wire format is 32 fields, expected 33 — a field was added to GstMatchExportRow without adding it to toWire/fromWire."));
  // An error that escapes the worker.
  auto escaped = GstExportJob::start({}, passed(), [](GstExportWorkerPort, QVariantList) { throw std::runtime_error("disk gone"); });
  EXPECT_EQ(failureOf(escaped), u("The export worker failed: disk gone"));
  // A thrown int has no what() to quote, so a fixed text stands in its place.
  auto unnamed = GstExportJob::start({}, passed(), [](GstExportWorkerPort, QVariantList) { throw 7; });
  EXPECT_EQ(failureOf(unnamed), u("The export worker failed: unknown error"));
  // Unknown kinds are ignored; "err" settles with its text.
  auto said = GstExportJob::start({}, passed(), [](GstExportWorkerPort port, QVariantList) {
    // Neither of the first two messages may settle the job, or the text of the third would never
    // be seen.
    port.send({u("hi"), GstExportJob::kDebugName});
    port.send({u("what")});
    port.send({u("err"), u("Excel encode returned null")});
  });
  EXPECT_EQ(failureOf(said), u("Excel encode returned null"));
}

TEST(GstExportJobCases, AListenerAfterSettlingSeesAClosedStream) {
  auto job = GstBooksMatchExporter::buildExcelInBackground(rows(3), passed());
  run(job->result());
  Recorded late;
  // False tells the caller that the job was already settled. Past reports are not replayed, yet
  // the close callback still runs, so code waiting for the end of the stream is not left hanging.
  EXPECT_FALSE(job->listen([&](const GstExportProgress& p) { late.events.push_back(p); }, [&] { ++late.closed; }));
  pumpAWhile();
  EXPECT_TRUE(late.events.empty());
  EXPECT_EQ(late.closed, 1);
}

TEST(GstExportJobCases, TwoJobsAtOnceDoNotTouch) {
  // The two jobs differ in size, bucket and company, so a row, a report or a name that crossed
  // over would show in one of the checks.
  auto a = GstBooksMatchExporter::buildExcelInBackground(rows(700, GstMatchBucket::notInBooks), passed(u("Alpha")));
  auto b = GstBooksMatchExporter::buildExcelInBackground(rows(300, GstMatchBucket::amountDiffers), passed(u("Beta")));
  Recorded ra, rb;
  ra.on(*a);
  rb.on(*b);
  const auto bookA = xlsx_read::read(run(a->result()));
  const auto bookB = xlsx_read::read(run(b->result()));
  EXPECT_EQ(bookA.sheets[0].textAt(u("A1")), u("Alpha"));
  EXPECT_EQ(bookB.sheets[0].textAt(u("A1")), u("Beta"));
  EXPECT_EQ(bookA.sheet(u("Not in books"))->rowCount, 701);
  // The header alone: none of the other job's 300 rows came here.
  EXPECT_EQ(bookA.sheet(u("Amount differs"))->rowCount, 1);
  EXPECT_EQ(bookB.sheet(u("Amount differs"))->rowCount, 301);
  // The total depends on a job's own row count, so a report that reached the wrong listener would
  // carry the wrong total.
  for (const auto& e : ra.events) EXPECT_EQ(e.total, GstBooksMatchExporter::progressTotal(700));
  for (const auto& e : rb.events) EXPECT_EQ(e.total, GstBooksMatchExporter::progressTotal(300));
  EXPECT_EQ(ra.events.back(), (GstExportProgress{1045, 1045, u("Writing the file")}));
}

TEST(GstExportJobCases, DestroyingARunningJobStopsItsWorkerAndWaitsForIt) {
  // The worker's state outlives the test only if the job left its thread running.
  struct State {
    std::atomic<bool> entered{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> finished{false};
  };
  // Shared with the worker by value, so a thread left running would still write to live memory and
  // the test would fail instead of crashing.
  auto state = std::make_shared<State>();
  auto job = GstExportJob::start(rows(5), passed(), [state](GstExportWorkerPort port, QVariantList) {
    state->entered = true;
    QDeadlineTimer deadline(30000);
    while (!port.stopRequested() && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked again after the loop to tell a real stop from the deadline running out.
    state->sawStop = port.stopRequested();
    // A slow last step after the stop: the job's end must still wait for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    port.send({u("p"), 1, 1, u("Summary")});
    state->finished = true;
  });
  // The job must not go before its worker is inside the function, or there would be no running
  // worker to wait for.
  ASSERT_TRUE(pumpUntil([&] { return state->entered.load(); }));
  // Drops the test's hold on the job. The two flags are checked straight afterwards with no event
  // loop run between, so the waiting has to happen inside this call.
  job.reset();
  EXPECT_TRUE(state->sawStop);
  EXPECT_TRUE(state->finished) << "the job went while its worker was still running";
  pumpAWhile();  // what the worker sent after the job went is dropped
}

}  // namespace gst_export_job_test
