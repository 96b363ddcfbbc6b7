// Decoding a large receivables reply, and the answer cache's memory hit, database hit and puts.
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "services/api/receivables_overview.h"
#include "services/api/fast_json.h"
#include "registered_benchmarks.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace {

// Answers each post with a copy of the one reply it was built with and ignores the request, so a
// benchmark can run the client over a fixed body with no network.
class FixedTransport : public HttpTransport {
 public:
  explicit FixedTransport(HttpReply reply) : reply_(std::move(reply)) {}
  QCoro::Task<HttpReply> post(HttpRequest) override { co_return HttpReply(reply_); }
  QCoro::Task<std::unique_ptr<HttpStreamReply>> postStreaming(HttpRequest) override {
    throw TransportError(TransportError::Kind::Other, QStringLiteral("not here"));
    // Never reached, but the co_return makes this function a coroutine: the throw above is held in
    // the task and surfaces when it is awaited, not at the call itself.
    co_return std::unique_ptr<HttpStreamReply>();
  }

 private:
  HttpReply reply_;
};

// An R1 answer of about `bytes` of JSON.
QByteArray receivablesReply(qint64 bytes) {
  Json rows = Json::array();
  double total = 0;
  qint64 size = 0;
  for (int i = 0; size < bytes; ++i) {
    // Amounts run from 1000.25 to 14176.25 (i % 977 = 976) and repeat after 977 rows. All are
    // whole quarters, which a double holds exactly, so the running total carries no rounding
    // error.
    const double amount = 1000.25 + (i % 977) * 13.5;
    total += amount;
    // Adding i to a twelve-digit number keeps the last GUID group at full width and each row's id
    // distinct.
    Json row{{"ledger_guid", "a1b2c3d4-0000-4000-8000-" + std::to_string(100000000000 + i)},
             {"customer", "Customer " + std::to_string(i) + " Traders Pvt Ltd"},
             {"amount", amount},
             {"bills", 3 + i % 5},
             {"oldest_bill_date", "20250401"},
             {"city", "Pune"}};
    // Measured before the move below empties the row; the extra 1 is the comma between rows. The
    // envelope is not counted, so the body ends up a little over `bytes`.
    size += qint64(row.dump().size()) + 1;
    rows.push_back(std::move(row));
  }
  // No customer is in credit, so the total owed and the net receivable are both the sum of the
  // rows.
  const Json answer{{"state", "ready"},
                    {"scope", {{"company_guid", "C1"}, {"as_on", "20260331"}, {"report_id", "R1"}}},
                    {"export_rows", rows},
                    {"company_totals",
                     {{"customer_credit_rows", Json::array()},
                      {"customers_owing", rows.size()},
                      {"customers_in_credit", 0},
                      {"total_owed", total},
                      {"customer_credit_total", 0},
                      {"net_receivable", total}}}};
  return QByteArray::fromStdString(Json{{"ok", true}, {"data", {{"answer", answer}}}}.dump());
}

// The size is checked only between batches of 50 rows, so the result can overshoot: answerOf(1024)
// stops after one batch, about 2.7 KB. Each check dumps the whole array again, so keep calls
// outside timed code.
Json answerOf(qint64 bytes) {
  Json rows = Json::array();
  for (int i = 0; qint64(rows.dump().size()) < bytes; i += 50)
    for (int j = 0; j < 50; ++j)
      rows.push_back(Json{{"ledger", "Ledger " + std::to_string(i + j)}, {"amount", "12345.67"}, {"count", i + j}});
  return Json{{"rows", rows}};
}

struct Session : FakeCloudSession {
  Session() {
    email = QStringLiteral("bench@example.com");
    accountId = QStringLiteral("ws-1");
  }
};

void BM_DecodeReceivablesReply(benchmark::State& state) {
  Session session;
  ScopedCloudSession scoped(session);
  const QByteArray body = receivablesReply(5 * 1024 * 1024);
  // Declared before the cache so that it is destroyed after it: the directory must outlive the
  // database file in use.
  QTemporaryDir dir;
  ApiCache cache(dir.path() + QStringLiteral("/api_cache.db"));
  ApiClient::Options options;
  options.baseUrl = QStringLiteral("https://cloud.test");
  options.cache = &cache;
  ApiClient client(std::make_shared<FixedTransport>(HttpReply{200, "application/json", body}),
                   std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("t"))), options);
  for (auto _ : state) {
    // The timed work covers the whole call, the conversion to an overview and the freeing of both
    // results. The const lookup of "answer" needs the key to exist, which receivablesReply
    // ensures.
    const Json data = QCoro::waitFor(client.rpcLong(QStringLiteral("getFinalReceivablesDashboard"), Json::object()));
    const ReceivablesOverview o = ReceivablesOverview::fromFinalR1(data["answer"]);
    benchmark::DoNotOptimize(o.totalOwed);
  }
  state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DecodeReceivablesReply)->Unit(benchmark::kMillisecond);

void BM_CacheMemoryHit(benchmark::State& state) {
  QTemporaryDir dir;
  ApiCache cache(dir.path() + QStringLiteral("/api_cache.db"));
  QCoro::waitFor(cache.put(QStringLiteral("C1"), QStringLiteral("k"), QStringLiteral("getX"), answerOf(200 * 1024),
                           std::chrono::seconds(3600)));
  for (auto _ : state) {
    ApiAnswer a = QCoro::waitFor(cache.get(QStringLiteral("k")));
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_CacheMemoryHit)->Unit(benchmark::kMicrosecond);

void BM_CacheDatabaseHit(benchmark::State& state) {
  QTemporaryDir dir;
  ApiCache cache(dir.path() + QStringLiteral("/api_cache.db"));
  QCoro::waitFor(cache.put(QStringLiteral("C1"), QStringLiteral("k"), QStringLiteral("getX"), answerOf(200 * 1024),
                           std::chrono::seconds(3600)));
  ApiAnswer a;
  for (auto _ : state) {
    // Forgetting the previous answer is not part of the hit.
    state.PauseTiming();
    // Without this, the get below could be answered from memory, as in BM_CacheMemoryHit.
    cache.dropMemory();
    // Releases the last answer while the clock is stopped; `a` lives outside the loop so that this
    // is possible.
    a.reset();
    state.ResumeTiming();
    a = QCoro::waitFor(cache.get(QStringLiteral("k")));
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_CacheDatabaseHit)->Unit(benchmark::kMicrosecond);

void BM_CachePut10000(benchmark::State& state) {
  const Json answer = answerOf(1024);
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto cache = std::make_unique<ApiCache>(dir.path() + QStringLiteral("/api_cache.db"));
    // A get for a key that is never put, so that the cost of the cache's first use falls before
    // the timed puts.
    QCoro::waitFor(cache->get(QStringLiteral("open")));
    state.ResumeTiming();
    for (int i = 0; i < 10000; ++i)
      QCoro::waitFor(cache->put(QStringLiteral("C%1").arg(i % 7), QStringLiteral("k%1").arg(i), QStringLiteral("getX"),
                                answer, std::chrono::seconds(3600)));
    state.PauseTiming();
    // Destroys the cache with the clock stopped; left to the end of the scope, its destructor
    // would be timed.
    cache.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CachePut10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the benchmarks run, because QCoro::waitFor spins a Qt event loop.
  QCoreApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  return 0;
}
namespace {
// The same reply through the general parser, to show what the fast reader buys.
void BM_ParseReceivablesReplyGeneralParser(benchmark::State& state) {
  // Same size as in BM_DecodeReceivablesReply, so the two byte rates can be compared, though this
  // one stops at the parsed Json and builds no overview.
  const QByteArray body = receivablesReply(5 * 1024 * 1024);
  for (auto _ : state) {
    Json j = Json::parse(body.begin(), body.end());
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseReceivablesReplyGeneralParser)->Unit(benchmark::kMillisecond);
}  // namespace
