// Vouchers from Tally's replies to ingest request bodies, single-threaded, over the large sample books:
// the readers alone, the rows alone, the whole path (readers + rows + request bodies), beside pugixml's
// raw parse of the same bytes and the plain JSON serialisation of the same rows built as JSON values.
// Goal: the whole path at 50% or more of raw parse + plain serialisation. Last run, large books (load about 8
// on shared cores): 61.7-63.8%, met (the rows built as JSON values and dumped gave 34.9-35.8%).
//
//   bench_sync_rows                 the figures (VELMORA_BENCH_BOOKS=medium for a quicker corpus)
//   VELMORA_BENCH_DUMP=FILE         also writes every reply's rows to FILE, to compare two builds' answers
//   bench_sync_rows --path FILE     (internal) the whole path over the replies in FILE, in a fresh process,
//                                   printing its peak memory
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/clock.h"
#include "standins/tally/tally_parse_render.h"
#include "services/api/ingest_api.h"
#include "services/sync/sync_rows.h"
#include "services/tally/tally_xml_parser.h"

namespace {

using Timer = std::chrono::steady_clock;
const QString kCompany = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab");

double seconds(Timer::time_point from) { return std::chrono::duration<double>(Timer::now() - from).count(); }

// The request bodies of one batch's rows, as the ingest client cuts and writes them; gives the bytes.
std::size_t writeBodies(const SyncRows::VoucherText& rows) {
  std::size_t bytes = 0;
  const auto send = [&](const char* table, const JsonRows& list) {
    for (const auto& chunk : IngestApi::chunkForIngest(QString::fromLatin1(table), list))
      bytes += std::size_t(IngestApi::uploadBodyText(kCompany, list, chunk, nullptr, std::nullopt).size());
  };
  send("voucher_ledger_entries", rows.ledgerEntries);
  send("voucher_inventory_entries", rows.inventoryEntries);
  send("voucher_batch_allocations", rows.batchAllocations);
  send("voucher_bill_allocations", rows.billAllocations);
  send("udf_values", rows.udfValues);
  send("vouchers", rows.vouchers);
  return bytes;
}

// The client's reading of a reply's bytes: decoded and checked in one parse, which the readers then walk.
QList<Voucher> readReply(const std::string& bytes) {
  const TallyReply reply = TallyReply::read(QByteArray(bytes.data(), qsizetype(bytes.size())), QStringLiteral("VoucherBatch"));
  return TallyXmlParser::parseVouchers(reply);
}

std::size_t wholePath(const std::string& reply) {
  const QList<Voucher> vouchers = readReply(reply);
  if (qEnvironmentVariableIsSet("VELMORA_PATH_PARSE_ONLY")) return std::size_t(vouchers.size());
  SyncRows::VoucherText rows;
  for (const Voucher& v : vouchers) SyncRows::appendVoucherText(v, kCompany, rows);
  writeBodies(rows);
  return std::size_t(vouchers.size());
}

// The process's own high-water mark (VmHWM): getrusage's figure would carry the parent's size over fork.
std::int64_t peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

int pathInFreshProcess(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::size_t vouchers = 0;
  std::uint64_t size = 0;
  while (in.read(reinterpret_cast<char*>(&size), sizeof size)) {
    std::string reply(size, '\0');
    in.read(reply.data(), std::streamsize(size));
    vouchers += wholePath(reply);
    if (qEnvironmentVariableIsSet("VELMORA_PATH_TRACE"))
      std::fprintf(stderr, "after %zu vouchers: peak %lld KB\n", vouchers, static_cast<long long>(peakKb()));
  }
  std::printf("%zu %lld\n", vouchers, static_cast<long long>(peakKb()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--path") == 0) return pathInFreshProcess(argv[2]);

  const auto size = sample_books::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS").toStdString());
  std::vector<std::string> batches;
  std::size_t total = 0;
  {
    const sample_books::Books books = sample_books::generate(1, size.value_or(sample_books::Size::Large));
    total = books.vouchers.size();
    batches = tally_render::voucherBatches(books, 150);
  }
  std::size_t bytes = 0;
  for (const auto& b : batches) bytes += b.size();
  std::printf("corpus: %zu vouchers in %zu replies, %.1f MB of XML\n", total, batches.size(), double(bytes) / 1e6);

  // Every step runs on each reply in turn, so a change of load on a shared machine touches all steps alike.
  double raw = 0, parse = 0, rowsTime = 0, valuesTime = 0, plain = 0, whole = 0;
  std::size_t done = 0;
  std::ofstream dump;
  FakeClock fixed;  // rows carry their build time: a fixed one keeps two runs' dumps byte for byte alike
  if (qEnvironmentVariableIsSet("VELMORA_BENCH_DUMP")) {
    dump.open(qgetenv("VELMORA_BENCH_DUMP").toStdString());
    ::Clock::setInstance(&fixed);
  }
  for (const auto& b : batches) {
    // The whole path first, on a reply no other step has touched (the others then run on warm bytes, which
    // can only flatter the baseline): readers, rows and request bodies, everything freed before the clock stops.
    auto t0 = Timer::now();
    done += wholePath(b);
    whole += seconds(t0);

    t0 = Timer::now();
    {
      pugi::xml_document doc;
      doc.load_buffer(b.data(), b.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    }
    raw += seconds(t0);

    t0 = Timer::now();
    const QList<Voucher> vouchers = readReply(b);
    parse += seconds(t0);

    SyncRows::VoucherText rows;
    t0 = Timer::now();
    for (const Voucher& v : vouchers) SyncRows::appendVoucherText(v, kCompany, rows);
    rowsTime += seconds(t0);

    // The baseline: the same rows built as JSON values, then serialised plainly (only the serialising timed).
    {
      SyncRows::VoucherRows values;
      t0 = Timer::now();
      for (const Voucher& v : vouchers) SyncRows::appendVoucher(v, kCompany, values);
      valuesTime += seconds(t0);
      t0 = Timer::now();
      for (const Json* list : {&values.vouchers, &values.ledgerEntries, &values.inventoryEntries,
                               &values.batchAllocations, &values.billAllocations, &values.udfValues}) {
        const std::string text = list->dump();
        (void)text;
      }
      plain += seconds(t0);
    }
    if (dump.is_open())
      for (const JsonRows* list : {&rows.vouchers, &rows.ledgerEntries, &rows.inventoryEntries,
                                   &rows.batchAllocations, &rows.billAllocations, &rows.udfValues})
        dump << list->array() << '\n';
  }

  const auto rate = [&](double s) { return double(total) / s; };
  std::printf("%-34s %12s\n", "step", "vouchers/s");
  std::printf("%-34s %12.0f\n", "raw pugixml parse", rate(raw));
  std::printf("%-34s %12.0f\n", "plain JSON serialisation of rows", rate(plain));
  std::printf("%-34s %12.0f\n", "raw parse + plain serialisation", rate(raw + plain));
  std::printf("%-34s %12.0f\n", "readers (parse)", rate(parse));
  std::printf("%-34s %12.0f\n", "rows (as upload text)", rate(rowsTime));
  std::printf("%-34s %12.0f\n", "rows as JSON values (baseline's)", rate(valuesTime));
  std::printf("%-34s %12.0f\n", "whole path (parse + rows + bodies)", rate(whole));
  const double share = (raw + plain) / whole;
  std::printf("whole path / (raw parse + plain serialisation) = %.1f%% (goal 50%%): %s\n", share * 100,
              share >= 0.50 ? "met" : "NOT met");
  if (done != total) std::printf("warning: the path read %zu vouchers of %zu\n", done, total);

  // Peak memory of the whole path in a fresh process, the replies streamed from a file one at a time.
  char path[] = "/tmp/velmora-sync-rows-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  {
    std::ofstream out(path, std::ios::binary);
    for (const auto& b : batches) {
      const std::uint64_t n = b.size();
      out.write(reinterpret_cast<const char*>(&n), sizeof n);
      out.write(b.data(), std::streamsize(n));
    }
  }
  batches.clear();
  batches.shrink_to_fit();
  int pipefd[2];
  if (pipe(pipefd) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    execl("/proc/self/exe", argv[0], "--path", path, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipefd[1]);
  char buf[128] = {};
  const ssize_t got = read(pipefd[0], buf, sizeof buf - 1);
  int status = 0;
  waitpid(pid, &status, 0);
  unlink(path);
  std::size_t n = 0;
  long long kb = 0;
  if (got > 0 && std::sscanf(buf, "%zu %lld", &n, &kb) == 2)
    std::printf("peak memory of the whole path: %.1f MB for %zu vouchers (goal < 100 MB): %s\n", double(kb) / 1024.0,
                n, kb < 100 * 1024 ? "met" : "NOT met");
  else
    std::printf("peak memory: the child process gave no figure\n");
  return 0;
}
