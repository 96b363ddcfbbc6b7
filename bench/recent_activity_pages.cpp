// Recent activity's paging at scale: the large sample books synced into the cloud stand-in on PostgreSQL,
// the full list paged 100 times by 30 with the program's own call, and the device's part of each page
// timed: the page's check against its request (HomeRecentActivityApi::read) and its append to the rows
// already loaded, with the repeated-voucher check (HomeRecentActivityState::acceptPage).
//
//   bench_recent_activity_pages   prints the first and 100th page's times and the goal
//
// Goal: checking and appending the 100th page takes at most 1.2 times the first.
#include "bench/bench_ingest_books.h"
#include "bench/bench_kit.h"
#include "kits/home/home_recent_activity_api.h"
#include "final/home/home_recent_activity_state.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

namespace sb = sample_books;
QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_ingest_books::IngestBooksCloud booksCloud([](auto& standin, auto ingest) { cloud_standin::registerHomeActivityRoutes(standin, ingest); });
  WorkspaceCloud& cloud = booksCloud.cloud;
  const sb::Books books = booksCloud.syncLargeBooks(true);
  const QString co = qs(books.company.guid);
  const HomeActivityScope scope{co, qs(books.company.name), qs(books.company.startingFrom), qs(books.company.endingAt), QStringLiteral("k")};

  HomeRecentActivityState state;
  state.setListMode(true);
  std::vector<double> pageMicros;
  std::optional<QString> snapshot;
  qint64 offset = 0;
  QElapsedTimer wall;
  wall.start();
  for (int page = 0; page < 100; ++page) {
    const Json reply = testing_support::run(cloud.client->rpc(HomeRecentActivityApi::kCallName,
                                                              HomeRecentActivityApi::params(scope, QStringLiteral("all"), offset, 30, snapshot)));
    // The check alone, at its best of 20 (it changes nothing), then the one append this page makes.
    const double check = bench_kit::bestMicrosOf(20, [&] { HomeRecentActivityApi::read(reply, scope, QStringLiteral("all"), offset); });
    HomeActivityPage read = HomeRecentActivityApi::read(reply, scope, QStringLiteral("all"), offset);
    const bool more = read.hasMore;
    const std::optional<qint64> next = read.nextOffset;
    snapshot = read.snapshot;
    QElapsedTimer t;
    t.start();
    state.acceptPage(std::move(read), false);
    pageMicros.push_back(check + double(t.nsecsElapsed()) / 1e3);
    if (!more) break;
    offset = *next;
  }
  const auto around = [&](size_t page) {
    std::vector<double> v;
    for (size_t i = page > 2 ? page - 2 : 0; i < std::min(pageMicros.size(), page + 3); ++i) v.push_back(pageMicros[i]);
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const size_t last = pageMicros.size() - 1;
  const double first = around(0), later = around(last);
  std::printf("\nrecent activity: %d vouchers loaded over %zu pages of 30 (%.1f s of paging with the stand-in)\n",
              state.count(), pageMicros.size(), double(wall.elapsed()) / 1000.0);
  std::printf("  check and append: first page %.1f us; page %zu %.1f us; ratio %.2f\n", first, last + 1, later, later / first);
  std::printf("  goal page 100 at most 1.2x the first: %s%s\n", later <= 1.2 * first ? "met" : "NOT met",
              pageMicros.size() >= 100 ? "" : " (fewer than 100 pages: the last page stands in)");
  return 0;
}
