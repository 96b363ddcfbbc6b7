// Reading plan steps: the bounded runner, one step's read with its retry and period check, the plain
// sentences of failures, and name resolution with its cache.
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/tests/compose_fake_adapters.h"
#include "ai_ask/compose/tests/compose_test_support.h"
#include "core/async.h"
#include "core/log.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace compose_engine_test {

using namespace compose;
using namespace compose_test;

// Tasks that sleep for their delay and give their index, counting how many run at once.
struct Probe {
  // Tasks that have started and not yet woken from their sleep. It is raised before the first
  // suspension and lowered right after the sleep, so its peak is the true overlap.
  int running = 0;
  int maxRunning = 0;
  // Task indexes in the order the tasks ended, which tells completion order apart from result
  // order.
  QList<int> finished;
};

// Builds one callable per delay; nothing counts or sleeps until the runner calls it. The probe is
// shared by all of them and must be fresh for each run, since its counts are not reset.
QList<std::function<QCoro::Task<int>()>> sleepers(const QList<int>& delays, std::shared_ptr<Probe> probe) {
  QList<std::function<QCoro::Task<int>()>> tasks;
  for (int i = 0; i < delays.size(); ++i) {
    const int delay = delays[i];
    // The captures live in the closure and not in the coroutine frame, so whoever runs these must
    // keep the std::function alive until its task has finished.
    tasks.append([i, delay, probe]() -> QCoro::Task<int> {
      ++probe->running;
      probe->maxRunning = std::max(probe->maxRunning, probe->running);
      co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
      --probe->running;
      probe->finished.append(i);
      co_return i * 10;
    });
  }
  return tasks;
}

// The results sleepers gives for n tasks in task order: 3 gives {0, 10, 20}, and 0 gives an empty
// list.
QList<int> expectedResults(int n) {
  QList<int> out;
  for (int i = 0; i < n; ++i) out.append(i * 10);
  return out;
}

TEST(ComposeRunLimited, SevenTasksNeverMoreThanThreeAndResultsInTaskOrder) {
  auto probe = std::make_shared<Probe>();
  // With three at a time, tasks 0, 1 and 2 start together. Task 1 ends at 10 ms and task 3 takes
  // its place until 15 ms, then task 4 until 40 ms, while task 0 sleeps for 60 ms. Completion
  // order therefore differs clearly from task order.
  const QList<int> got = waitForTask(composeRunLimited(sleepers({60, 10, 40, 5, 25, 1, 15}, probe)));
  EXPECT_EQ(got, expectedResults(7));
  // Equality checks both sides: the cap of three holds, and the runner really uses all three
  // places.
  EXPECT_EQ(probe->maxRunning, 3);
  // Later tasks finished first, yet the results stand in task order.
  EXPECT_NE(probe->finished, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(probe->finished.size(), 7);
}

// Fewer tasks than the cap: an empty list must finish with an empty result instead of waiting, and
// two tasks must overlap.
TEST(ComposeRunLimited, NoTaskAndTwoTasks) {
  auto none = std::make_shared<Probe>();
  EXPECT_TRUE(waitForTask(composeRunLimited(sleepers({}, none))).isEmpty());
  auto two = std::make_shared<Probe>();
  EXPECT_EQ(waitForTask(composeRunLimited(sleepers({20, 20}, two))), expectedResults(2));
  EXPECT_EQ(two->maxRunning, 2);  // both started before either ended: two workers
}

// The exception of one task has to come out of the awaited call with its type kept, even though
// the other task succeeded.
TEST(ComposeRunLimited, AFailingTaskFailsTheCall) {
  QList<std::function<QCoro::Task<int>()>> tasks;
  tasks.append([]() -> QCoro::Task<int> { co_return 1; });
  tasks.append([]() -> QCoro::Task<int> {
    throw std::runtime_error("boom");
    // Never reached, but the keyword makes this lambda a coroutine, so the exception is held in
    // its task instead of leaving the call that creates it.
    co_return 2;
  });
  EXPECT_THROW(waitForTask(composeRunLimited(std::move(tasks))), std::runtime_error);
}

TEST(ComposeRunLimited, RandomDelaysProperty) {
  // The seed differs on each run, so the failure messages print it; putting that number here
  // replays the same trials.
  const unsigned seed = std::random_device{}();
  std::mt19937 gen(seed);
  for (int trial = 0; trial < 12; ++trial) {
    const int n = std::uniform_int_distribution<int>(0, 10)(gen);
    QList<int> delays;
    for (int i = 0; i < n; ++i) delays.append(std::uniform_int_distribution<int>(0, 12)(gen));
    auto probe = std::make_shared<Probe>();
    const QList<int> got = waitForTask(composeRunLimited(sleepers(delays, probe)));
    ASSERT_EQ(got, expectedResults(n)) << "seed " << seed << " trial " << trial;
    ASSERT_LE(probe->maxRunning, 3) << "seed " << seed << " trial " << trial;
    // The peak is exact, not just bounded: 0 tasks give 0, 2 give 2 and 10 give 3. This needs even
    // a delay of 0 to suspend, or a task would end before the next one starts.
    ASSERT_EQ(probe->maxRunning, std::min(n, 3)) << "seed " << seed << " trial " << trial;
    ASSERT_EQ(probe->finished.size(), n) << "seed " << seed;
  }
}

// These three constants build on each other, and objects at namespace scope in one file are
// initialised in the order they stand, so kId must stay before kStep and kStep before kPlan.
const QString kId = QStringLiteral("sales.dashboard.summary");
const ComposeStep kStep(kId, std::nullopt, {});
const ComposePlan kPlan(ComposePlan::Fields{ComposeShape::rank, {kStep}});

ComposeWindow window(const char* from, const char* to) {
  return ComposeWindow(QString::fromLatin1(from), QString::fromLatin1(to), ComposePeriodSource::window);
}

// Makes one readStep call, which may ask the adapter twice when the books changed. The adapter is
// passed by address; blocking here until the task ends keeps a temporary adapter from the caller
// alive long enough.
ComposeStepRun readOnce(const ComposeAdapter& adapter, const ComposeWindow& w) {
  return waitForTask(detail::readStep(&adapter, kStep, {}, w, kPlan, QStringLiteral("C1")));
}

// The read takes its dates from the request through readOf, so it passes the period check whatever
// window was asked.
Outcome figure(double value, int delayMs = 0) {
  return gives([value](const ComposeRequest& r) { return readOf(r, QStringLiteral("Sales"), value); }, delayMs);
}

// The status and the code together mark this failure as worth a second read; the cases below
// change one or the other and expect no retry.
ServiceCodeError booksChanged() {
  return ServiceCodeError(409, QStringLiteral("receivables_changed"),
                          QStringLiteral("The books changed while loading. Please try again."));
}

// A wrong period is a failure of one run only. The three reads go through the bounded runner
// together, so the test also shows that the runs come back in window order despite their different
// delays.
TEST(ComposeReadStep, AnswerForOtherDatesFailsThatRunWhileTheOthersGoOn) {
  FakeBooks books;
  // The trailing bar belongs to the key: keyOf puts the names after it, and this step has none.
  // Without the bar the request would not match, and the fake would report that it has no script.
  books.script(kId + QStringLiteral("|20250101|20250131|"), figure(10, 5));
  // Echoes the request but ends one day early, 20250227 against 20250228, so only the period check
  // can reject it.
  books.script(kId + QStringLiteral("|20250201|20250228|"), gives([](const ComposeRequest& r) {
                 ComposeReadFields f = readOf(r, QStringLiteral("Sales"), 20).fields();
                 f.to = QStringLiteral("20250227");
                 return ComposeRead(f);
               }));
  books.script(kId + QStringLiteral("|20250301|20250331|"), figure(30, 10));
  const ComposeAdapter adapter = books.adapter(kId, QStringLiteral("Sales"));
  const QList<ComposeWindow> windows = {window("20250101", "20250131"), window("20250201", "20250228"),
                                        window("20250301", "20250331")};
  QList<std::function<QCoro::Task<ComposeStepRun>()>> tasks;
  // Each callable copies its own window but refers to the one adapter, which has to outlive the
  // waitForTask call below.
  for (const ComposeWindow& w : windows)
    tasks.append([&adapter, w]() { return detail::readStep(&adapter, kStep, {}, w, kPlan, QStringLiteral("C1")); });
  const QList<ComposeStepRun> runs = waitForTask(composeRunLimited(std::move(tasks)));
  ASSERT_EQ(runs.size(), 3);
  EXPECT_TRUE(runs[0].ok());
  EXPECT_EQ(runs[0]->read.value()->figure, 10.0);
  EXPECT_EQ(runs[0]->label, QStringLiteral("Sales"));
  // The failure is carried inside the run and not thrown. A thrown one would fail the whole
  // composeRunLimited call and lose the other two reads.
  EXPECT_FALSE(runs[1].ok());
  EXPECT_FALSE(runs[1]->read.has_value());
  EXPECT_EQ(runs[1]->error, QStringLiteral("the answer came back for a different period than asked"));
  EXPECT_TRUE(runs[2].ok());
  EXPECT_EQ(runs[2]->read.value()->figure, 30.0);
  // The request carried the window's dates and the company.
  EXPECT_EQ(books.log()->requests[0]->companyGuid, QStringLiteral("C1"));
}

// Only the books-changed failure earns a second read, and only one. What the second read gives is
// final, be it a figure, the same 409 or another error.
TEST(ComposeReadStep, BooksChangedIsReadOnceMore) {
  struct Case {
    const char* name;
    QList<Outcome> outcomes;
    bool ok;
    QString error;
    // Adapter reads expected, the retry included.
    int calls;
  };
  // In the last case the message says receivables_changed but the code is conflict, so it shows
  // that the message text does not trigger a retry. Its second outcome must stay unused.
  const QList<Case> cases = {
      {"409 then success", {fails(booksChanged()), figure(5)}, true, {}, 2},
      {"409 twice", {fails(booksChanged()), fails(booksChanged())}, false, QStringLiteral("could not be loaded"), 2},
      {"409 then a plain failure",
       {fails(booksChanged()), fails(ComposeReadError(QStringLiteral("this answer is not a rupee figure")))},
       false,
       QStringLiteral("this answer is not a rupee figure"),
       2},
      {"other 409 not retried",
       {fails(ServiceCodeError(409, QStringLiteral("conflict"), QStringLiteral("receivables_changed"))), figure(5)},
       false,
       QStringLiteral("could not be loaded"),
       1},
  };
  for (const Case& c : cases) {
    FakeBooks books;
    // Scripted under the id alone, which the fake falls back to for any dates. Its counter for
    // that key moves on with each read, so the first gets entry 0 and the retry gets entry 1; a
    // new FakeBooks per case starts it at 0 again.
    books.script(kId, c.outcomes);
    const ComposeStepRun run = readOnce(books.adapter(kId, QStringLiteral("Sales")), window("20250101", "20250131"));
    EXPECT_EQ(run.ok(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(run->error, c.error) << c.name;
    }
    EXPECT_EQ(books.callsFor(kId), c.calls) << c.name;
  }
}

// The sentence follows the type of the error. Several cases carry text that names another kind of
// failure, such as a service error saying TimeoutException, and must not be taken for it. Only the
// adapter's own ComposeReadError passes its words through.
TEST(ComposeReadStep, EachErrorTypeHasItsSentence) {
  struct Case {
    const char* name;
    Outcome outcome;
    QString sentence;
  };
  const QList<Case> cases = {
      {"adapter's sentence", fails(ComposeReadError(QStringLiteral("the answer did not say which period it covers"))),
       QStringLiteral("the answer did not say which period it covers")},
      {"adapter's sentence naming a time-out",
       fails(ComposeReadError(QStringLiteral("TimeoutException SocketException"))),
       QStringLiteral("TimeoutException SocketException")},
      {"format", fails(FormatError(QStringLiteral("Bad reply"))), QStringLiteral("the answer could not be read")},
      {"transport", fails(TransportError(TransportError::Kind::HostNotFound, QStringLiteral("x"))),
       QStringLiteral("could not reach the server")},
      {"time-out", fails(TimeoutError(QStringLiteral("x"))), QStringLiteral("took too long to answer")},
      {"service error", fails(ServiceCodeError(500, QStringLiteral("internal"), QStringLiteral("TimeoutException"))),
       QStringLiteral("could not be loaded")},
      {"refusal named like a socket", fails(RefusalError(QStringLiteral("SocketException: Failed host lookup"))),
       QStringLiteral("could not be loaded")},
      {"anything else", fails(std::runtime_error("boom")), QStringLiteral("could not be loaded")},
  };
  for (const Case& c : cases) {
    FakeBooks books;
    books.script(kId, c.outcome);
    // Must exist before the read, because the line it is checked for is logged while the read
    // fails.
    vlog::Capture capture;
    const ComposeStepRun run = readOnce(books.adapter(kId, QStringLiteral("Sales")), window("20250101", "20250131"));
    EXPECT_FALSE(run.ok()) << c.name;
    EXPECT_EQ(run->error, c.sentence) << c.name;
    // An ASSERT, since the next line indexes the first entry. None of these errors is retried, so
    // one read leaves one line.
    ASSERT_EQ(capture.lines().size(), 1) << c.name;
    EXPECT_TRUE(capture.lines()[0].startsWith(QStringLiteral("[AI-ASK] composed read failed: "))) << c.name;
  }
}

// Type, status and code must all fit: the right words inside another error type fail, and so does
// the right code with status 500. A null exception pointer is accepted and gives false.
TEST(ComposeReadStep, BooksChangedTestGoesByType) {
  EXPECT_TRUE(composeIsBooksChangedWhileLoading(std::make_exception_ptr(booksChanged())));
  EXPECT_FALSE(composeIsBooksChangedWhileLoading(
      std::make_exception_ptr(ComposeReadError(QStringLiteral("ApiException(409, receivables_changed, x)")))));
  EXPECT_FALSE(composeIsBooksChangedWhileLoading(
      std::make_exception_ptr(ServiceCodeError(500, QStringLiteral("receivables_changed"), QStringLiteral("409")))));
  EXPECT_FALSE(composeIsBooksChangedWhileLoading(nullptr));
}

// A resolver over a few masters that records its calls; "boom" makes it throw.
struct Directory {
  // One "kind|raw" entry per lookup, with the name as it was passed in, spaces and capitals kept.
  QStringList calls;
  // The resolver holds a pointer to this object, so the Directory must outlive each lookup made
  // through it.
  ComposeResolver op() {
    return [this](QString kind, QString raw) -> QCoro::Task<std::optional<ComposeEntity>> {
      // Recorded before the outcomes below, so lookups that throw or choose nothing are counted as
      // well.
      calls.append(kind + QLatin1Char('|') + raw);
      // Spelling is folded here too: " ACME " and "acme" both give the guid G-acme.
      const QString folded = raw.trimmed().toLower();
      if (folded == QStringLiteral("boom")) throw TransportError(TransportError::Kind::Other, QStringLiteral("down"));
      if (folded == QStringLiteral("nobody")) co_return std::nullopt;
      co_return ComposeEntity({kind, QStringLiteral("G-") + folded, folded.toUpper()});
    };
  }
};

ComposeStep stepNaming(ComposeNames names) { return ComposeStep(kId, std::nullopt, std::move(names)); }

// The customer " ACME " is looked up as typed, and "acme" in the second step is answered from that
// result. The item "acme" needs its own lookup because the kind is part of the cache key, so three
// names cost two calls.
TEST(ComposeResolveNames, OneLookupPerKindAndFoldedName) {
  Directory dir;
  const QList<ComposeStep> steps = {
      stepNaming({{QStringLiteral("customer"), QStringLiteral(" ACME ")}}),
      stepNaming({{QStringLiteral("customer"), QStringLiteral("acme")}, {QStringLiteral("item"), QStringLiteral("acme")}}),
  };
  const ComposeNamesResult got = waitForTask(detail::resolveNames(steps, dir.op()));
  EXPECT_FALSE(got.error.has_value());
  EXPECT_EQ(dir.calls, (QStringList{QStringLiteral("customer| ACME "), QStringLiteral("item|acme")}));
  ASSERT_EQ(got.names.size(), 2);
  EXPECT_EQ(got.names[0].find(QStringLiteral("customer")).value()->guid, QStringLiteral("G-acme"));
  EXPECT_TRUE(got.names[1].find(QStringLiteral("customer")).value() == got.names[0].find(QStringLiteral("customer")).value());
  EXPECT_EQ(got.names[1].find(QStringLiteral("item")).value()->key, QStringLiteral("item"));
}

// Resolution stops at the first name it cannot settle. The error quotes the name as typed and
// shows the kind stock_group as words, while the names of the steps before it are kept.
TEST(ComposeResolveNames, RefusalsStopWithTheStepsFinishedBefore) {
  struct Case {
    const char* name;
    QString raw;
    QString error;
  };
  const QList<Case> cases = {
      {"lookup fails", QStringLiteral("Boom"), QStringLiteral("the stock group \"Boom\" could not be looked up just now")},
      {"nothing chosen", QStringLiteral("Nobody"), QStringLiteral("no stock group was chosen for \"Nobody\"")},
  };
  for (const Case& c : cases) {
    Directory dir;
    const QList<ComposeStep> steps = {
        stepNaming({{QStringLiteral("customer"), QStringLiteral("Acme")}}),
        stepNaming({{QStringLiteral("stock_group"), c.raw}}),
        stepNaming({{QStringLiteral("customer"), QStringLiteral("Later")}}),
    };
    const ComposeNamesResult got = waitForTask(detail::resolveNames(steps, dir.op()));
    EXPECT_EQ(got.error, c.error) << c.name;
    // Only the Acme step was finished; the failing step adds no entry of its own.
    EXPECT_EQ(got.names.size(), 1) << c.name;
    EXPECT_EQ(dir.calls.size(), 2) << c.name;  // the third step was never looked up
  }
}

}  // namespace compose_engine_test
