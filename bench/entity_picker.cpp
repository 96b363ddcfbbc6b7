// The entity picker at scale: the large sample books' masters synced into the cloud stand-in on PostgreSQL,
// the ledger picker's whole list read from it ("listFinalMasters"), then a ledger's name typed a keystroke at a
// time. One keystroke is what the picker does on the device: the text set, the pending search restarted, the
// list ranked against the text (rankEntitySearch), the matches filtered and the list model updated.
//
//   bench_entity_picker   Google Benchmark runs, then the cold first keystrokes and the goal
//
// Goal: under 16 ms per keystroke.
#include <benchmark/benchmark.h>

#include "bench/bench_ingest_books.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/question_entity_picker.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"
#include "registered_benchmarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

namespace sb = sample_books;
QString qs(const std::string& s) { return QString::fromStdString(s); }

// A search that never fires: the bench measures the device's work, not the server's.
class Idle : public PickerDebounce {
 public:
  void start(int, std::function<void()>) override {}
  void cancel() override {}
};

struct Cloud {
  bench_ingest_books::IngestBooksCloud booksCloud{[](auto& standin, auto ingest) { cloud_standin::registerFinalMasterRoutes(standin, ingest); }};
  HomeSearchScope scope;
  std::shared_ptr<FinalQuestionApi> api;
  std::string typed;
  std::size_t ledgers = 0;

  Cloud() {
    const sb::Books books = booksCloud.syncLargeBooks(false);
    const QString co = qs(books.company.guid);
    scope = {co, qs(books.company.name), QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd")),
             QDate::fromString(qs(books.company.endingAt), QStringLiteral("yyyyMMdd"))};
    api = std::make_shared<FinalQuestionApi>();
    ledgers = books.ledgers.size();
    // The longest plain name: the most keystrokes.
    for (const sb::Ledger& l : books.ledgers)
      if (l.name.size() > typed.size() && std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 0 && c < 127; }))
        typed = l.name;
  }

  // A picker opened on the ledger list, the list loaded.
  std::unique_ptr<QuestionEntityPickerState> picker() {
    auto p = std::make_unique<QuestionEntityPickerState>();
    p->setDebounce(std::make_unique<Idle>());
    QuestionEntityPickerInputs in;
    in.kind = QStringLiteral("ledger");
    in.api = api;
    in.scope = scope;
    p->open(in);
    testing_support::run(p->loadList());
    return p;
  }
};

Cloud& cloud() {
  static Cloud c;
  return c;
}

void BM_LedgerKeystroke(benchmark::State& state) {
  Cloud& c = cloud();
  auto p = c.picker();
  const QString name = qs(c.typed);
  int n = 0;
  for (auto _ : state) {
    n = n % name.size() + 1;
    p->setText(name.left(n));
    benchmark::DoNotOptimize(p->shown().size());
  }
  state.counters["ledgers"] = double(c.ledgers);
}
BENCHMARK(BM_LedgerKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);

  // Cold: a fresh picker over the loaded list, its keystrokes one by one (the first is the cold one; one
  // letter ranks nothing, so the second is the first ranking).
  Cloud& c = cloud();
  auto p = c.picker();
  const QString name = qs(c.typed);
  double worst = 0, first = 0, firstRanking = 0, total = 0;
  for (int n = 1; n <= name.size(); ++n) {
    QElapsedTimer t;
    t.start();
    p->setText(name.left(n));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (n == 1) first = ms;
    if (n == 2) firstRanking = ms;
    worst = std::max(worst, ms);
    total += ms;
  }
  const double average = total / double(name.size());
  std::printf("\nentity picker over %zu ledgers, typing \"%s\" (%lld keystrokes)\n", c.ledgers, c.typed.c_str(),
              static_cast<long long>(name.size()));
  std::printf("  cold first keystroke: %.2f ms; first ranked keystroke: %.2f ms; slowest: %.2f ms; average: %.2f ms\n",
              first, firstRanking, worst, average);
  std::printf("  goal under 16 ms per keystroke: %s\n", worst < 16.0 ? "met" : "NOT met");
  return 0;
}
