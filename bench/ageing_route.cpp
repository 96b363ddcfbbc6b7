// The debtors ageing call over the large books synced into the cloud stand-in, on their last day, through the
// program's cloud client: the company's bands (both matchings, and by bill date), one band's bills at the
// company (also read cold: the first read after a write to the rows), one debtor's bands and his oldest band's
// bills. Each reply is put through the screen's whole check first, so a figure is for an answer the screen
// would show. Goal: each under 1 s.
//   bench_ageing_route   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
// Last runs, large books (1,200 debtors, 24,348 open bills, a 1.2 MB reply), the sync marked complete as a
// sync ends, min / median of 5, load near 14:
//   company bands 736 / 740 ms (oldest first), 704 / 846 ms (Tally references), 724 / 734 ms (bill date): met;
//   On Account customers 748 / 822 ms: met; a band's debtors (91+) 1,537 / 1,617 ms: NOT met (the company
//   read and then every bill's journey and row, a reply of many times the bands'); since each journey is moved
//   into its row rather than copied, 1,306 / 1,381 ms (company bands 721 / 730 ms): still NOT met. Of it the
//   route's body takes about 1.0 s (the company read 0.73 s, of which some 0.3 s is SQL; the 20,218 journeys
//   0.11 s; their rows 0.15 s before the move), and the 25 MB reply's writing, transfer and reading the rest;
//   one debtor's bands 49 / 54 ms and his band's bills 56 / 61 ms: met.
//   Later (load near 15), with each band bill, debtor row and due-date journey built member by member in place
//   and the bill book's lookups made without copies: the 91+ band 1,187 / 1,272 / 1,296 ms (min / median / max),
//   still NOT met; company bands 734 / 772 / 808 ms. Of the band's reply most is now its 26 MB written, sent
//   and read back.
//   Then (load near 3), the vouchers, the debtors' closings and the payment vouchers read on side connections
//   while the bill lines are read, the vouchers' days compared by their bytes here, and the company's bill
//   book kept with the connection while the rows stand: company bands 201 / 207 / 435 ms (the first read the
//   max), Tally references 206 / 210 / 412 ms, bill date 202 / 203 / 208 ms, On Account 205 / 206 / 276 ms,
//   the 91+ band 698 / 729 / 847 ms, met (it follows the bands' read, whose book it reuses; read cold it is
//   the book's 0.5 s more, about 1.07 s, NOT met); one debtor's bands 35 / 36 ms, his bills 39 / 39 ms.
//   Then (load 4 to 7, the machine shared), the 91+ band also read cold, each run the first after a
//   write to the rows, so no book kept with the connection serves it: before, the 91+ band 1,041 / 1,309 /
//   1,446 ms and cold 1,379 / 1,503 / 1,737 ms; with the band's bills written straight as JSON text (their
//   journeys on up to four threads) and the ledgers' terms and own branches read aside while the book is
//   read, the 91+ band 741 / 750 / 849 ms, met, and cold 1,028 / 1,037 / 1,192 ms, NOT met; company bands
//   259 / 319 / 670 ms, Tally references 315 / 332 / 449 ms, bill date 271 / 285 / 347 ms, On Account
//   295 / 373 / 511 ms, one debtor's bands 41 / 43 / 54 ms, his bills 45 / 47 / 65 ms: met. (An earlier
//   pair at load 6 to 11: cold 1,543 ms before, 1,346 ms after, medians.) A cold band read takes about
//   0.3 s more than a warm one (0.45 s at load near 10): the company's bill book read again, the debtors'
//   closings beside it; the 20,218 rows' text takes 0.15 s, and the 26 MB reply's transfer and the
//   client's parse about 0.4 to 0.5 s after the route.
//   Last runs (load 3.3 to 5.9, other benches and builds beside), min / median / max: before, the 91+ band
//   726 / 959 / 1,195 ms, cold 837 / 982 / 1,121 ms (889 / 1,017 / 1,188 ms another time). Profiled cold,
//   the route's thread spent 0.54 s a run: the book 0.28 s (its lines 0.14 s, making it 0.14 s), freeing the
//   book it replaced 0.05 s, the rows' text 0.12 s (0.05 s of it the samples made one by one and each bill
//   found again); the client's parse took 0.23 s, and each figure held 0.1 s of freeing the last reply's tree.
//   Now the last reply is let go before the clock starts, a book let go is freed on a thread of its own,
//   the opening bills are read beside the lines, the company's book is made a quarter of the ledgers at a time
//   on four threads, the band's samples on the writing threads and its rows on up to six: cold 687 / 745 /
//   993 ms (load near 6), 710 / 789 / 941 ms (load near 4), 848 / 940 / 1,019 ms (9 runs) and 896 / 949 /
//   1,105 ms (load near 5, more of the machine busy): met, with little margin when the machine is busy;
//   warm 600 / 682 / 714 to 809 / 836 / 983 ms; company bands 263 / 314 / 405 to 304 / 389 / 546 ms, Tally
//   references 253 / 352 / 387 to 310 / 439 / 451 ms, bill date 271 / 293 / 420 to 340 / 406 / 442 ms, On
//   Account 266 / 311 / 377 to 284 / 360 / 402 ms, one debtor's bands 40 / 55 / 68 to 50 / 69 / 71 ms, his
//   bills 51 / 58 / 72 to 60 / 74 / 77 ms: met.
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_kit.h"
#include "final/receivables/ageing_reply.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QCoreApplication>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {

using namespace customer_books_cloud;
using namespace bench_kit;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"home_money", "bill_journey"}) {}
  void TestBody() override {}
};

// With VELMORA_BENCH_DUMP set to a folder, each figure's last reply is written there, to compare two builds' replies.
void dump(const std::string& what, const Json& reply) {
  const QString dir = qEnvironmentVariable("VELMORA_BENCH_DUMP");
  if (dir.isEmpty()) return;
  std::string name = what;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  std::ofstream(dir.toStdString() + "/" + name + ".json") << reply.dump();
}

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int runs = bench_kit::runsAsked(5);
  const sb::Size size =
      sb::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", QStringLiteral("large")).toStdString()).value_or(sb::Size::Large);

  // As a sync ends: the company marked complete (the store vacuums its rows then).
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadCompleted<Cloud>);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::string from =
      last.substr(4) >= "0401" ? last.substr(0, 4) + "0401" : std::to_string(std::stoi(last.substr(0, 4)) - 1) + "0401";

  ageing_reply::AgeingSelection company;
  company.companyGuid = cloud->company;
  company.fromDate = qs(from);
  company.toDate = qs(last);
  const CallRoutePtr route = cloudRoute();

  // One call timed `runs` times, each reply checked as the screen checks it (outside the time). `cold`: each
  // read as the first after a write to the stored rows (their mark moved), so nothing kept with the
  // connection, such as the company's bill book, serves it.
  bool allMet = true;
  Json held;
  const auto time = [&](const char* what, const ageing_reply::AgeingSelection& s, bool columns, bool cold = false) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      if (cold) PgCluster::shared().exec(QStringLiteral("SELECT nextval('ingest_rows_writes')"));
      // The last reply let go before the clock starts: freeing its tree (a tenth of a second for a band's
      // 26 MB) is no part of this read.
      held = Json();
      QElapsedTimer t;
      t.start();
      held = testing_support::run(route->call(ageing_reply::kCallName, ageing_reply::request(s)));
      ms.push_back(msSince(t));
      try {
        ageing_reply::validateReply(held, {s, {}, {}, columns});
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the reply fails the screen's check: %s\n", what, e.what());
        return 1;
      }
    }
    dump(what, held);
    const bool met = median(ms) < 1000;
    allMet = allMet && met;
    std::printf("%-44s min %7.1f / median %7.1f / max %7.1f ms (goal under 1 s): %s\n", what, minOf(ms), median(ms),
                *std::max_element(ms.begin(), ms.end()), verdict(met));
    return 0;
  };

  if (time("company bands, oldest first, due date", company, true)) return 1;
  const Json& rows = held["answer"]["export_rows"];
  const Json* busiest = nullptr;
  for (const Json& row : rows)
    if (!busiest || row["open_bill_count"].get<std::int64_t>() > (*busiest)["open_bill_count"].get<std::int64_t>()) busiest = &row;
  std::printf("  %zu debtors, %lld open bills, reply %zu bytes\n", rows.size(),
              static_cast<long long>(held["answer"]["totals"]["open_bill_count"].get<std::int64_t>()), held.dump().size());
  const std::string guid = busiest ? (*busiest)["ledger_guid"].get<std::string>() : std::string();

  ageing_reply::AgeingSelection refs = company;
  refs.method = QStringLiteral("tally_references");
  if (time("company bands, Tally references", refs, true)) return 1;
  ageing_reply::AgeingSelection billDate = company;
  billDate.clock = QStringLiteral("bill_date");
  if (time("company bands, bill date", billDate, false)) return 1;
  ageing_reply::AgeingSelection band = company;
  band.band = QStringLiteral("91+");
  if (time("company, band 91+ (its debtors)", band, false)) return 1;
  if (time("company, band 91+, read cold", band, false, true)) return 1;
  ageing_reply::AgeingSelection onAccount = company;
  onAccount.band = QStringLiteral("On Account");
  if (time("company, On Account customers", onAccount, false)) return 1;
  if (!guid.empty()) {
    ageing_reply::AgeingSelection one = company;
    one.ledgerGuid = qs(guid);
    if (time("busiest debtor's bands", one, false)) return 1;
    std::string oldest;
    for (const Json& b : held["answer"]["totals"]["bands"]) {
      const std::string k = b;
      if (k != "On Account" && k != "Date not recorded" && held["answer"]["totals"]["band_counts"][k].get<std::int64_t>() > 0) oldest = k;
    }
    if (!oldest.empty()) {
      one.band = qs(oldest);
      if (time("busiest debtor's oldest band's bills", one, false)) return 1;
    }
  }
  std::printf("all under 1 s: %s\n", verdict(allMet));
  return 0;
}
