// The road of one voucher from the queue into Tally:
//   ListReply500       reading a 500-row queue list reply (JSON text to PendingVoucherRow records)
//   Envelope200Lines   the import request of a 200-line invoice whose first line has 200 batch rows
//   ImportSmall/Large  one voucher import answered by the Tally stand-in (in this process, over HTTP) on the
//                      small and the large books
// Goals: the list under 20 ms, the envelope under 5 ms, an import under 50 ms on the large books and at most
// twice the small books'. After the benchmarks each figure (the median run) is printed beside its goal.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/async.h"
#include "services/tally/tally_service.h"
#include "services/tally_writer/sales_invoice_xml.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "services/tally_writer/tally_writer_post.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "standins/tally/tally_standin.h"
#include "registered_benchmarks.h"

namespace {

using namespace tally_writer;
using Clock = std::chrono::steady_clock;

// Shared between the benchmarks, which store under a short name, and main, which looks the same
// names up. A benchmark left out by a command-line filter leaves no entry, so its line is not
// printed.
std::map<std::string, double>& figures() {
  static std::map<std::string, double> f;
  return f;
}

// The median of the runs' times: on a shared machine a few runs wait for a core, and the mean would carry
// those waits.
struct Times {
  std::vector<double> ms;
  void add(Clock::duration d) { ms.push_back(std::chrono::duration<double, std::milli>(d).count()); }
};
// Sorts the runs in place and takes the element at half the count: of 60 runs the 31st smallest.
// The library may call a benchmark function several times while it settles the iteration count,
// and each call overwrites the figure, so the last one stands.
void note(const char* name, Times& t) {
  if (t.ms.empty()) return;
  std::sort(t.ms.begin(), t.ms.end());
  figures()[name] = t.ms[t.ms.size() / 2];
}

// The payload is built and serialised once, then placed in every row as a JSON string, so its
// quotes are escaped inside the outer text and a reader has to parse twice to reach the items.
std::string listReply(int rows) {
  voucher_queue::VoucherQueuePayload p;
  p.voucherTypeGuid = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000011");
  p.date = QStringLiteral("20240610");
  p.narration = QStringLiteral("Goods sold against order 7");
  p.partyLedgerGuid = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000101");
  for (int i = 0; i < 6; ++i) {
    voucher_queue::QueueItem item;
    item.stockItemGuid = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-0000020%1").arg(i);
    item.godownGuid = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000301");
    item.qty = 2 + i;
    item.rate = 125.5;
    p.items.push_back(item);
  }
  voucher_queue::QueueEntry e;
  e.ledgerGuid = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000101");
  e.isDebit = true;
  e.amount = 4000;
  p.entries.push_back(e);
  const std::string payload = p.toJsonText().toStdString();
  // Starting from an explicit array makes zero rows come out as [] and not null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int i = 0; i < rows; ++i) {
    char id[40];
    // The prefix has 24 characters and the padded number 12, so row 7 ends in 000000000007 and the
    // 36 characters with their terminator fit the buffer.
    std::snprintf(id, sizeof id, "6f1c2b7e-4a0d-4e8a-9b1c-%012d", i);
    // Rows whose index divides by three are posted: of 500 rows, 167 posted and 333 queued.
    list.push_back({{"remote_id", id},
                    {"user_id", "owner@example.com"},
                    {"company_guid", "1a2b3c4d-0000-4a5b-8c6d-0123456789ab"},
                    {"payload_json", payload},
                    {"status", i % 3 ? "queued" : "posted"},
                    {"tally_voucher_id", nullptr},
                    {"error_message", nullptr},
                    {"claimed_by", nullptr},
                    {"claimed_at", nullptr},
                    {"posted_at", nullptr},
                    {"created_at", "2024-06-10T05:30:00.000Z"}});
  }
  return list.dump();
}

void ListReply500(benchmark::State& state) {
  // Built before the loop, so making the text is not part of the figure.
  const QByteArray text = QByteArray::fromStdString(listReply(500));
  Times times;
  for (auto _ : state) {
    const auto start = Clock::now();
    // The cloud client's reader, then the queue's row reader, as the inbox reads a list.
    const Json rows = json::parse(text);
    std::vector<voucher_queue::PendingVoucherRow> out;
    out.reserve(rows.size());
    for (const Json& row : rows) out.push_back(voucher_queue::PendingVoucherRow::fromJson(row));
    benchmark::DoNotOptimize(out.data());
    // Read while the parsed rows and records are still alive: freeing them at the end of the
    // iteration stays out of this figure, though the library's own timing includes it.
    times.add(Clock::now() - start);
  }
  note("list", times);
}
BENCHMARK(ListReply500)->Unit(benchmark::kMillisecond);

SalesVoucherPayload invoice200() {
  SalesVoucherPayload s;
  s.companyName = QStringLiteral("Sahyadri Trading & Co.");
  s.companyState = QStringLiteral("Maharashtra");
  s.companyGstin = QStringLiteral("27ABCDE1234F1Z5");
  s.voucherTypeName = QStringLiteral("Sales");
  s.date = QStringLiteral("20240610");
  s.voucherNumber = QStringLiteral("INV/1/24-25");
  s.partyLedgerName = QStringLiteral("Ravi Stores");
  s.remoteId = QStringLiteral("6f1c2b7e-4a0d-4e8a-9b1c-2d3e4f5a6b7c");
  double total = 0;
  for (int i = 0; i < 200; ++i) {
    InventoryItem item;
    item.stockItemName = QStringLiteral("Item %1").arg(i);
    item.ledgerName = QStringLiteral("Sales @ 18%");
    item.godownName = QStringLiteral("Main Location");
    item.unit = QStringLiteral("Nos");
    item.quantity = i == 0 ? 200 : 3;
    item.rate = 10;
    item.amount = item.quantity * item.rate;
    // The batches have to add up to their line: 200 batches of 1 at rate 10 give the quantity 200
    // and the amount 2000.
    if (i == 0) {
      item.isBatchWise = true;
      for (int b = 0; b < 200; ++b)
        item.batchAllocations.push_back({QStringLiteral("B%1").arg(b), QStringLiteral("Main Location"),
                                         QStringLiteral("1"), QStringLiteral("10"), std::nullopt});
    }
    total += item.amount;
    s.items.push_back(item);
  }
  // The party is debited with the sum of the item lines, so the invoice agrees with itself: 2000
  // for the first line and 199 times 30 for the others, 7970 in all.
  tally_writer::LedgerEntry party;
  party.ledgerName = s.partyLedgerName;
  party.isDebit = true;
  party.isParty = true;
  party.amount = total;
  s.ledgerEntries = {party};
  return s;
}

void Envelope200Lines(benchmark::State& state) {
  const SalesVoucherPayload s = invoice200();
  Times times;
  for (auto _ : state) {
    const auto start = Clock::now();
    // The envelope is a temporary that dies at the end of this statement, so its release is
    // counted here, before the clock is read.
    benchmark::DoNotOptimize(buildSalesEnvelope(s));
    times.add(Clock::now() - start);
  }
  note("envelope", times);
}
BENCHMARK(Envelope200Lines)->Unit(benchmark::kMillisecond);

// Matches a ledger's direct parent by exact name and otherwise falls back to the first ledger, so
// the books must hold at least one. The result refers into the books and must not outlive them.
const sample_books::Ledger& firstUnder(const sample_books::Books& b, const char* group) {
  for (const auto& l : b.ledgers)
    if (l.parent == group) return l;
  return b.ledgers.front();
}

void importInto(benchmark::State& state, sample_books::Size size, const char* name) {
  tally_standin::TallyStandin tally(tally_standin::booksNamed(7, "Sahyadri Trading & Co.", size));
  // Returning here, before any figure is noted, keeps main from printing a verdict for this size.
  if (!tally.start()) {
    state.SkipWithError("the stand-in could not listen");
    return;
  }
  const sample_books::Books& books = tally.books();
  VoucherPayload v;
  v.companyName = QString::fromStdString(books.company.name);
  v.voucherTypeName = QStringLiteral("Receipt");
  // Takes the date of the last voucher, so the import falls on a day the books already use; the
  // books must hold a voucher.
  v.date = QString::fromStdString(books.vouchers.back().date);
  v.partyLedgerName = QString::fromStdString(firstUnder(books, "Sundry Debtors").name);
  tally_writer::LedgerEntry cash;
  cash.ledgerName = QString::fromStdString(firstUnder(books, "Cash-in-Hand").name);
  cash.isDebit = true;
  cash.amount = 1250.75;
  tally_writer::LedgerEntry party;
  party.ledgerName = *v.partyLedgerName;
  party.amount = 1250.75;
  v.ledgerEntries = {cash, party};
  TallyWriterPost post({tally.url(), std::chrono::seconds(60), nullptr});
  Times times;
  for (auto _ : state) {
    // A new id for each run keeps a run from resending a voucher already imported. The id and the
    // envelope are made before the clock starts, which leaves only the round trip in the figure.
    v.remoteId = TallyVoucherWriterService::generateRemoteId();
    const QString request = TallyVoucherWriterService::buildEnvelope(v);
    const auto start = Clock::now();
    const TallyHttpReply reply = waitForTask(post.post(request));
    times.add(Clock::now() - start);
    // Checked after the clock stops, so searching the reply costs the figure nothing. A refusal
    // marks the benchmark as failed and ends the loop.
    if (!reply.body.contains("<CREATED>1</CREATED>")) state.SkipWithError("the import was refused");
  }
  note(name, times);
}

void ImportSmall(benchmark::State& state) { importInto(state, sample_books::Size::Small, "import-small"); }
void ImportLarge(benchmark::State& state) { importInto(state, sample_books::Size::Large, "import-large"); }
// The fixed count gives both sizes the same number of imports; left to itself the library would
// choose one by run time, and the two books would grow by different amounts.
BENCHMARK(ImportSmall)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(ImportLarge)->Unit(benchmark::kMillisecond)->Iterations(60);

// The comparison is strict, so a figure of exactly 50 against a goal of 50 is not met. The outcome
// is only printed: main returns 0 either way.
void verdict(const char* what, double figure, double goal) {
  std::printf("%-46s %8.2f ms   goal under %6.2f ms   %s\n", what, figure, goal, figure < goal ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  auto& f = figures();
  std::printf("\n");
  // The count check comes first because indexing a missing name would insert 0, which would print
  // as a goal met.
  if (f.count("list")) verdict("500-row queue list reply read", f["list"], 20);
  if (f.count("envelope")) verdict("200-line invoice envelope (200 batches)", f["envelope"], 5);
  if (f.count("import-large")) verdict("import answered, large books", f["import-large"], 50);
  // The goal here is relative and needs both figures: a small-books median of 4 ms allows the
  // large books less than 8 ms.
  if (f.count("import-large") && f.count("import-small"))
    verdict("import answered, large books (twice the small)", f["import-large"], 2 * f["import-small"]);
  return 0;
}
