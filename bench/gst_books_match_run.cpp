// The books-vs-portal run at the size of the large books (about 20,000 purchase-side vouchers against 15,000
// portal documents a year):
// - the engine stages the screen runs on its worker, on a generated year, timed whole;
// - the GST ledger set-up built over 1,527 ledgers (goal under 5 ms);
// - the whole run of the screen's state over the stand-ins: the large sample books synced into the cloud
//   stand-in, their ledgers read from the Tally stand-in into the working papers, their portal returns
//   downloaded by the engine stand-in. The stand-ins serve from their own thread, so the main thread is the
//   program's alone; a timer ticking every 2 ms there records its longest stretch. Each read is timed, and
//   each universe page's answer and the reading of its rows. Goals: the run under 15 s, no UI-thread stretch
//   over 50 ms, a universe page answered under 200 ms and read under 2 µs a row.
// Last run (15 cores shared with eight builds, load 10 to 14; large books, 100,000 vouchers, FY 2024-25: 19,542
// universe rows, 7,594 rows; medians of 3 runs): set-up 3.26 ms, met; whole run 1.76 s, met; longest UI-thread
// stretch 33.9 ms (26.4 to 43.6), met; slowest universe page 21.3 ms, met; universe read 0.89 µs a row, met (the
// rows are typed on a worker while the next page is asked for, so this is the UI thread's share). Runs after the
// first are served the client's shared replies: each comes back after a turn of the event loop, else the forty
// reads ran back to back for 280 to 360 ms. The first run on fresh books is slower (24 to 27 s, NOT met on its
// own) as the cloud stand-in answers its first universe, bill-reference and census reads in seconds.
// The first reads after the sync (the books marked complete as a real sync does; run 1 of each of three
// processes at load 7 to 10): the census 538 / 461 / 461 ms, goal under 1 s, met (2.7 s while the stand-in read
// every voucher and line of the year back to count them; now the database counts them); the first universe
// page 196 to 225 ms, the first bill references 14 to 16 ms; the whole first run 6.3 to 6.9 s.
//
//   bench_gst_books_match_run   (VELMORA_BENCH_RUNS: whole runs, 3 by default, medians printed;
//                                VELMORA_BENCH_BOOKS: sample books size, large by default; 0 runs skips it)
#include "bench_kit.h"
#include "gst_bench_year.h"
#include "gst_recon/gst_ledger_setup.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_books_match_stages.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst/gst_working_papers.h"
#include "services/tally/tally_service.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "standins/tally/tally_standin.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "utils/app_config.h"
#include "registered_benchmarks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace gst_recon;
using namespace gst_bench;

namespace {

void BM_GstBooksMatchStages(benchmark::State& state) {
  const Year y = generate(int(state.range(0)), int(state.range(1)), 20240401u);
  GstBooksMatchInputs in;
  in.fy = QStringLiteral("2024-25");
  in.books = y.books;
  in.yearInvoices = y.portal;
  in.registerRead = !y.portal.empty();
  size_t rows = 0;
  for (auto _ : state) {
    const GstBooksMatchOutcome out = GstBooksMatchStages().run(in);
    if (out.consistencyFailure) state.SkipWithError(out.consistencyFailure->toStdString().c_str());
    rows = out.rows.size();
    benchmark::DoNotOptimize(out.rows.data());
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GstBooksMatchStages)->Args({15000, 20000})->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,527 ledgers: a few hundred under Duties & Taxes with Tally's heads, the rest parties and expenses.
void BM_GstLedgerSetup(benchmark::State& state) {
  std::vector<GstGroupNode> groups = {{QStringLiteral("g-dt"), QStringLiteral("Duties & Taxes"), QStringLiteral("Primary"), QStringLiteral("Duties & Taxes")},
                                      {QStringLiteral("g-sc"), QStringLiteral("Sundry Creditors"), QStringLiteral("Primary"), QStringLiteral("Sundry Creditors")},
                                      {QStringLiteral("g-ie"), QStringLiteral("Indirect Expenses"), QStringLiteral("Primary"), QStringLiteral("Indirect Expenses")}};
  for (int i = 0; i < 40; ++i)
    groups.push_back({QStringLiteral("g-sub%1").arg(i), QStringLiteral("Tax group %1").arg(i), QStringLiteral("Duties & Taxes"), {}});
  const GstGroupIndex index(groups);
  std::vector<GstLedgerRecord> ledgers;
  const char* heads[] = {"CGST", "SGST/UTGST", "IGST", "Cess"};
  for (int i = 0; i < 1527; ++i) {
    if (i % 5 == 0)
      ledgers.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("Input %1 %2").arg(QLatin1String(heads[i % 4])).arg(i),
                         QStringLiteral("Tax group %1").arg(i % 40), QStringLiteral("GST"), QLatin1String(heads[i % 4])});
    else if (i % 7 == 0)
      ledgers.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("GST interest %1").arg(i), QStringLiteral("Indirect Expenses"), {}, {}});
    else
      ledgers.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("Supplier %1").arg(i), QStringLiteral("Sundry Creditors"), {}, {}});
  }
  size_t listed = 0;
  for (auto _ : state) {
    const GstLedgerSetup setup = gstBuildSetup(gstSplitLedgers(index, ledgers), {});
    listed = setup.ledgers.size();
    benchmark::DoNotOptimize(setup.toSave.data());
  }
  state.counters["ledgers"] = double(listed);
}
BENCHMARK(BM_GstLedgerSetup)->Unit(benchmark::kMillisecond);

// ---- the whole run over the stand-ins ----

QString s8(const char* t) { return QString::fromUtf8(t); }

class Gate : public gst_engine::GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { co_return; }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return {}; }
  QString logTail() const override { return {}; }
  QUrl url;
  QByteArray key;
};

struct Cloud final : sales_bill_cloud::SalesBillCloud {
  Cloud() {
    cloud_standin::wireRoutes(standin, routes, {"gst_books", "gst_papers"});
    routes.workspaces->companyHolder = [this](const std::string& guid) { return store->holderOf(guid); };
  }
  void TestBody() override {}
  void pointAtTally(const QString& url) { prefs.setValue(AppConfig::kTallyUrlKey, url); }
};

using bench_kit::median;

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

// One run's figures, in ms unless named otherwise.
struct RunFigures {
  std::map<QString, double> readMs;  // each read's total time waited
  std::map<QString, int> readCount;
  std::map<QString, double> firstMs;  // each read's first call
  double afterReadsMs = 0, wholeMs = 0, longestStretchMs = 0;
  QString longestAt;
  double slowestUniversePageMs = 0, universeReadUsPerRow = 0;
  size_t universeRows = 0, rows = 0;
};

// The engine's reads and the company row as the run gives them: each a timed call of its own.
class TimedReads final : public GstBooksMatchServices {
 public:
  std::function<QCoro::Task<GstRegister>(QString, qint64, gst_engine::GstRegisterFilter)> readPage;
  std::function<QCoro::Task<std::vector<gst_engine::GstItcYear>>(QString)> readItc;
  std::function<QCoro::Task<std::optional<Json>>()> company;

  QCoro::Task<GstRegister> registerPage(QString id, qint64 pageSize, gst_engine::GstRegisterFilter f) override {
    return readPage(std::move(id), pageSize, std::move(f));
  }
  QCoro::Task<std::vector<gst_engine::GstItcYear>> itcPosition(QString id) override { return readItc(std::move(id)); }
  QCoro::Task<std::optional<Json>> selectedCompany() override { return company(); }
};

int largeRuns(int runs, sample_books::Size size) {
  namespace sb = sample_books;
  using sales_bill_cloud::qs;
  QElapsedTimer clock;
  clock.start();
  QTemporaryDir dir;
  gst_engine_standin::Config config;
  config.companiesPath = dir.filePath(s8("gst/companies.json"));
  config.downloadDir = dir.filePath(s8("gst/downloads"));
  config.credPath = dir.filePath(s8("gst/sandbox.cred"));
  config.secret = "books-secret";
  config.booksSize = QString::fromLatin1(sb::sizeName(size));
  config.stepMs = 0;

  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(config.seed, size);
  const QString companyGuid = qs(books.company.guid);
  cloud->uploadMasters(books);
  cloud->uploadVouchers(books);
  // A real sync ends by marking the company complete, which vacuums the rows and renews their statistics.
  testing_support::run(cloud->service->setCompanySyncProcess(companyGuid, QStringLiteral("complete")));
  std::printf("%s books synced into the cloud stand-in in %.1f s (%zu vouchers)\n", sb::sizeName(size),
              clock.nsecsElapsed() / 1e9, books.vouchers.size());

  tally_standin::TallyStandin tally(books);
  if (!tally.start()) return std::fprintf(stderr, "the Tally stand-in did not start\n"), 1;
  cloud->pointAtTally(tally.url());
  testing_support::run(AppConfig::load());
  GstServerWorkingPapers papers;
  auto send = [](QString request) -> QCoro::Task<QString> {
    TallyService service;
    co_return co_await service.getTallyData(std::move(request));
  };
  const auto refreshed = testing_support::run(gstRefreshLedgerMetadata(companyGuid, qs(books.company.name), papers, send));
  if (!refreshed.refusal.isEmpty() || !refreshed.setup || refreshed.setup->gate != GstSetupGate::ready)
    return std::fprintf(stderr, "the ledger set-up is not ready: %s\n", refreshed.refusal.toUtf8().constData()), 1;

  gst_engine_standin::GstEngineStandin engine(config);
  if (!engine.listen()) return std::fprintf(stderr, "the engine stand-in did not start\n"), 1;
  Gate gate;
  gate.url = QUrl(engine.baseUrl());
  gate.key = config.secret;
  gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), gate);
  const QString engineCompany = s8("Sample Books");
  testing_support::run(client.saveCompany({.authMode = s8("portal"), .companyId = engineCompany,
                                           .gstin = engine.portal().companyGstin, .password = s8("pw"),
                                           .username = s8("sample")}));
  testing_support::run(client.startDownload(
      {.apiKey = s8("solver"), .companyId = engineCompany, .financialYears = {}, .forms = {}, .periods = {}}));
  QDeadlineTimer deadline(600000);
  while (testing_support::run(client.progress(engineCompany)).running && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  std::printf("portal returns downloaded by %.1f s\n", clock.nsecsElapsed() / 1e9);

  // From here the stand-ins serve on their own thread.
  QThread serving;
  serving.start();
  cloud->standin.moveToThread(&serving);
  engine.moveToThread(&serving);

  const QString fy = s8("2024-25");
  std::vector<RunFigures> all;
  for (int i = 0; i < runs; ++i) {
    RunFigures fig;
    QElapsedTimer since;  // the last universe page's answer, till the next read starts
    QElapsedTimer lastAnswer;  // the last cloud read's answer: the papers, the stages and the landing follow
    QString lastRead;
    qint64 lastRows = 0;
    double universeReadNs = 0;
    auto began = [&] {
      if (lastRead == u"getGstBooksUniverse" && since.isValid()) universeReadNs += double(since.nsecsElapsed());
      lastRead.clear();
    };
    QString phase = s8("start");  // where the main thread is: after which read's answer
    QString longestAt;
    auto timed = [&](QString name, QElapsedTimer t) {
      phase = s8("after ") + name;
      const double ms = t.nsecsElapsed() / 1e6;
      fig.readMs[name] += ms;
      ++fig.readCount[name];
      fig.firstMs.emplace(name, ms);
      return ms;
    };
    const auto sv = std::make_shared<TimedReads>();
    sv->readPage = [&](QString id, qint64 pageSize, gst_engine::GstRegisterFilter f) -> QCoro::Task<GstRegister> {
      began();
      QElapsedTimer t;
      t.start();
      GstRegister page = co_await client.registerPage(id, pageSize, f);
      timed(s8("registerPage"), t);
      co_return page;
    };
    sv->readItc = [&](QString id) -> QCoro::Task<std::vector<gst_engine::GstItcYear>> {
      QElapsedTimer t;
      t.start();
      auto years = co_await client.itcPosition(id);
      timed(s8("itcPosition"), t);
      co_return years;
    };
    sv->company = [&]() -> QCoro::Task<std::optional<Json>> {
      co_return std::optional<Json>(Json{{"company_guid", books.company.guid}, {"company_name", books.company.name},
                                         {"gsttin", json::toStd(engine.portal().companyGstin)}});
    };
    sv->cloud = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
      began();
      QElapsedTimer t;
      t.start();
      Json reply = co_await ApiClient::instance().rpc(name, params);
      const double ms = timed(name, t);
      lastAnswer.start();
      if (name == u"getGstBooksUniverse") {
        fig.slowestUniversePageMs = std::max(fig.slowestUniversePageMs, ms);
        const auto list = reply.is_object() ? reply.find("rows") : reply.end();
        lastRows = reply.is_object() && list != reply.end() && list->is_array() ? qint64(list->size()) : 0;
        fig.universeRows += size_t(lastRows);
        lastRead = name;
        since.start();
      }
      co_return reply;
    });
    sv->papers = &papers;
    GstBooksMatchScreenState state(sv);
    state.setCompanyId(engineCompany);
    state.setShown(true);
    state.update([&](GstBooksMatchFields& f) { f.fy = fy; });

    // The main thread's longest stretch between two ticks of a 2 ms timer.
    QElapsedTimer tick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (tick.nsecsElapsed() > longest) {
        longest = tick.nsecsElapsed();
        longestAt = phase;
      }
      tick.start();
    });
    QElapsedTimer whole;
    whole.start();
    tick.start();
    ticker.start();
    testing_support::run(state.boot());
    ticker.stop();
    fig.wholeMs = whole.nsecsElapsed() / 1e6;
    fig.afterReadsMs = lastAnswer.isValid() ? lastAnswer.nsecsElapsed() / 1e6 : 0;
    fig.longestStretchMs = longest / 1e6;
    fig.longestAt = longestAt;
    fig.universeReadUsPerRow = universeReadNs / 1e3 / double(std::max<size_t>(fig.universeRows, 1));
    const auto& f = state.fields();
    if (!f.error.isEmpty()) return std::fprintf(stderr, "the run stopped: %s\n", f.error.toUtf8().constData()), 1;
    fig.rows = f.rows.size();
    all.push_back(std::move(fig));
    std::printf("run %d: %.0f ms whole, %zu rows, %zu universe rows, longest UI stretch %.1f ms (%s)\n", i + 1,
                all.back().wholeMs, all.back().rows, all.back().universeRows, all.back().longestStretchMs,
                all.back().longestAt.toUtf8().constData());
    for (const auto& [name, ms] : all.back().readMs)
      std::printf("  read %-24s %9.1f ms (%d calls)\n", name.toUtf8().constData(), ms, all.back().readCount.at(name));
    std::printf("  papers, stages and landing %9.1f ms; slowest universe page %.1f ms; universe read %.3f µs a row\n",
                all.back().afterReadsMs, all.back().slowestUniversePageMs, all.back().universeReadUsPerRow);
  }
  serving.quit();
  serving.wait();

  // The first run's reads are the first after the sync: each a read the user waits on.
  if (all.empty() || !all.front().firstMs.count(s8("getGstVoucherTypeCensus")))
    return std::fprintf(stderr, "the first run read no census\n"), 1;
  std::printf("\nfirst reads after the sync (run 1):\n");
  for (const auto& [name, ms] : all.front().firstMs)
    std::printf("  first %-24s %9.1f ms%s%s\n", name.toUtf8().constData(), ms,
                name == u"getGstVoucherTypeCensus" ? "   goal < 1,000 ms: " : "",
                name == u"getGstVoucherTypeCensus" ? verdict(ms < 1000) : "");
  auto med = [&](auto get) {
    std::vector<double> v;
    for (const auto& f : all) v.push_back(get(f));
    return median(v);
  };
  std::printf("\nmedians over %d runs (%s books, FY %s):\n", runs, sb::sizeName(size), fy.toUtf8().constData());
  for (const auto& [name, _] : all.front().readMs)
    std::printf("  read %-24s %9.1f ms (%d calls)\n", name.toUtf8().constData(),
                med([&](const RunFigures& f) { return f.readMs.count(name) ? f.readMs.at(name) : 0.0; }),
                all.front().readCount.at(name));
  const double wholeMs = med([](const RunFigures& f) { return f.wholeMs; });
  std::printf("  papers, stages and landing %9.1f ms   (after the last cloud read; the stages alone: BM_GstBooksMatchStages)\n",
              med([](const RunFigures& f) { return f.afterReadsMs; }));
  const double stretch = med([](const RunFigures& f) { return f.longestStretchMs; });
  const double page = med([](const RunFigures& f) { return f.slowestUniversePageMs; });
  const double perRow = med([](const RunFigures& f) { return f.universeReadUsPerRow; });
  std::printf("  whole run                  %9.1f ms   goal < 15,000 ms: %s\n", wholeMs, verdict(wholeMs < 15000));
  std::printf("  longest UI-thread stretch  %9.1f ms   goal <= 50 ms: %s\n", stretch, verdict(stretch <= 50));
  std::printf("  slowest universe page      %9.1f ms   goal < 200 ms: %s\n", page, verdict(page < 200));
  std::printf("  universe read a row        %9.3f µs   goal < 2 µs: %s\n", perRow, verdict(perRow < 2));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  const int runs = qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 3;
  if (runs <= 0) return 0;
  const auto size = sample_books::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", QStringLiteral("large")).toStdString())
                        .value_or(sample_books::Size::Large);
  return largeRuns(runs, size);
}
