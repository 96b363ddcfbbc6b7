// Reading Tally's replies into the entity model, beside pugixml's own parse of the same bytes.
//
//   bench_tally_parse                 the benchmarks over the large books' replies
//   bench_tally_parse --one-batch F   (internal) peak memory of reading the reply file F, in a fresh process
//
// After the benchmarks it measures the peak memory of reading one 150-voucher batch in a fresh process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "standins/tally/tally_parse_render.h"
#include "services/tally/tally_xml_parser.h"

namespace {

struct Corpus {
  std::vector<std::string> batches;  // UTF-8 replies, 150 vouchers each
  std::vector<QString> batchTexts;   // the same, as the client hands them over
  std::string ledgers, stockItems;
  QString ledgersText, stockItemsText;
  std::size_t voucherBytes = 0;
  std::size_t vouchers = 0;
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    // VELMORA_BENCH_BOOKS=medium gives a quicker corpus for profiling.
    const auto size = sample_books::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS").toStdString());
    const sample_books::Books books = sample_books::generate(1, size.value_or(sample_books::Size::Large));
    c.vouchers = books.vouchers.size();
    c.batches = tally_render::voucherBatches(books, 150);
    for (const std::string& batch : c.batches) {
      c.batchTexts.push_back(QString::fromStdString(batch));
      c.voucherBytes += batch.size();
    }
    c.ledgers = tally_render::ledgers(books);
    c.stockItems = tally_render::stockItems(books);
    c.ledgersText = QString::fromStdString(c.ledgers);
    c.stockItemsText = QString::fromStdString(c.stockItems);
    return c;
  }();
  return c;
}

void rawParse(benchmark::State& state, const std::vector<const std::string*>& inputs, std::size_t records) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string* in : inputs) {
      pugi::xml_document doc;
      const auto res = doc.load_buffer(in->data(), in->size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                                       pugi::encoding_utf8);
      benchmark::DoNotOptimize(res.status);
      bytes += in->size();
    }
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["records/s"] =
      benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Vouchers_RawPugixml(benchmark::State& state) {
  std::vector<const std::string*> in;
  for (const auto& b : corpus().batches) in.push_back(&b);
  rawParse(state, in, corpus().vouchers);
}

void BM_Vouchers_Readers(benchmark::State& state) {
  std::size_t vouchers = 0;
  for (auto _ : state) {
    for (const QString& b : corpus().batchTexts) {
      const QList<Voucher> v = TallyXmlParser::parseVouchers(b);
      vouchers += std::size_t(v.size());
      benchmark::DoNotOptimize(v.data());
    }
  }
  state.SetBytesProcessed(int64_t(corpus().voucherBytes * state.iterations()));
  state.counters["records/s"] = benchmark::Counter(double(vouchers), benchmark::Counter::kIsRate);
}

void BM_Masters_RawPugixml(benchmark::State& state) { rawParse(state, {&corpus().ledgers, &corpus().stockItems}, 0); }

void BM_Masters_Readers(benchmark::State& state) {
  std::size_t records = 0;
  for (auto _ : state) {
    records += std::size_t(TallyXmlParser::parseLedgers(corpus().ledgersText).size());
    records += std::size_t(TallyXmlParser::parseStockItems(corpus().stockItemsText).size());
  }
  state.SetBytesProcessed(int64_t((corpus().ledgers.size() + corpus().stockItems.size()) * state.iterations()));
  state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Vouchers_RawPugixml)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Vouchers_Readers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Masters_RawPugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Masters_Readers)->Unit(benchmark::kMillisecond);

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
  return -1;
}

// Runs in a fresh process: reads the reply file, then reports how far the resident set grew while the
// readers built the batch's vouchers (the peak, not the end state).
int oneBatch(const char* path) {
  QFile f(QString::fromLocal8Bit(path));
  if (!f.open(QIODevice::ReadOnly)) return 2;
  const QString reply = QString::fromUtf8(f.readAll());
  f.close();
  const long before = statusKb("VmRSS:");
  { std::ofstream("/proc/self/clear_refs") << "5"; }  // resets the peak to the current resident set
  const QList<Voucher> v = TallyXmlParser::parseVouchers(reply);
  const long peak = statusKb("VmHWM:");
  std::printf(
      "one batch: %lld vouchers from %lld bytes of XML; resident set %ld kB before reading, peak %ld kB "
      "(growth %ld kB)\n",
      (long long)v.size(), (long long)reply.toUtf8().size(), before, peak, peak - before);
  return 0;
}

void measureOneBatch(const char* self) {
  const std::string path = "/tmp/velmora_tally_batch_" + std::to_string(::getpid()) + ".xml";
  {
    const sample_books::Books books = sample_books::generate(1, sample_books::Size::Large);
    std::ofstream(path, std::ios::binary) << tally_render::voucherBatch(books, 50000, 50150);
  }
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(self, self, "--one-batch", path.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--one-batch") == 0) return oneBatch(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  corpus();
  std::printf("books: %zu vouchers in %zu batches, %.1f MB of voucher XML\n", corpus().vouchers,
              corpus().batches.size(), double(corpus().voucherBytes) / 1e6);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_PEAK")) measureOneBatch("/proc/self/exe");
  return 0;
}
