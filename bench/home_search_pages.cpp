// The home search's paging at scale: the large sample books synced into the cloud stand-in on PostgreSQL,
// the "voucher" category of a common word paged to its end (at most 2,000 rows) with the program's own
// calls, and the device's part of each page timed: the second check of the page against the rows already
// shown (validateSections) and the merge into a new category record.
//
//   bench_home_search_pages   prints the first and 400th page's times and the goal
//
// Goal: checking and merging the 400th page takes at most twice the first.
#include "bench/bench_ingest_books.h"
#include "bench/bench_kit.h"
#include "kits/home/new_home_search_state.h"
#include "final_records/final_home_search.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/final_master_routes.h"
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
#include <map>
#include <memory>
#include <set>

namespace {

namespace sb = sample_books;
QString qs(const std::string& s) { return QString::fromStdString(s); }

class ClientRoute : public CallRoute {
 public:
  explicit ClientRoute(ApiClient* client) : client_(client) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    auto job = client_->rpc(name, params);
    co_return co_await std::move(job);
  }

 private:
  ApiClient* client_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_ingest_books::IngestBooksCloud booksCloud([](auto& standin, auto ingest) { cloud_standin::registerFinalMasterRoutes(standin, ingest); });
  WorkspaceCloud& cloud = booksCloud.cloud;
  const sb::Books books = booksCloud.syncLargeBooks(true);
  const QString co = qs(books.company.guid);
  const HomeSearchScope scope{co, qs(books.company.name), QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd")),
                              QDate::fromString(qs(books.company.endingAt), QStringLiteral("yyyyMMdd"))};

  // The word of the parties' names held by most vouchers.
  std::map<QString, int> byWord;
  for (const sb::Voucher& v : books.vouchers) {
    std::set<QString> words;
    for (const QString& w : qs(v.partyLedgerName).toLower().split(u' ', Qt::SkipEmptyParts))
      if (w.size() >= 3) words.insert(w);
    for (const QString& w : words) ++byWord[w];
  }
  const QString word = std::max_element(byWord.begin(), byWord.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;

  const FinalHomeSearchSectionsApi api(std::make_shared<ClientRoute>(cloud.client.get()));
  const FinalHomeSearchSections overview = testing_support::run(api.search(scope, word));
  NewHomeSearchState::validateSections(overview, scope);
  HomeSearchCategoryPtr shown;
  for (const FinalHomeSearchSection& s : overview.sections)
    if (s.key == u"voucher") shown = std::make_shared<const HomeSearchCategory>(s);
  std::vector<double> pageMicros;
  while (shown->hasMore() && shown->rowCount() < 2000) {
    const FinalHomeSearchSections page =
        testing_support::run(api.search(scope, word, QStringLiteral("voucher"), *shown->nextOffset(), overview.snapshot));
    // The check alone, at its best of 50 (it changes nothing), then the one merge this page makes.
    const double check = bench_kit::bestMicrosOf(50, [&] { NewHomeSearchState::validateSections(page, scope, shown.get(), overview.snapshot); });
    QElapsedTimer t;
    t.start();
    NewHomeSearchState::validateSections(page, scope, shown.get(), overview.snapshot);
    HomeSearchCategoryPtr merged = std::make_shared<const HomeSearchCategory>(*shown, page.sections.at(0));
    const double merge = double(t.nsecsElapsed()) / 1e3 - check;
    pageMicros.push_back(check + std::max(0.0, merge));
    shown = std::move(merged);
  }
  const auto around = [&](size_t page) {
    // The median of five pages around the one asked for, so one slow scheduler tick does not decide it.
    std::vector<double> v;
    for (size_t i = page > 2 ? page - 2 : 0; i < std::min(pageMicros.size(), page + 3); ++i) v.push_back(pageMicros[i]);
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const size_t last = pageMicros.size() - 1;
  const size_t fourHundredth = std::min<size_t>(399, last);
  const double first = around(0), later = around(fourHundredth);
  std::printf("\nhome search \"%s\": %lld voucher rows shown over %zu further pages (total %lld)\n", word.toUtf8().constData(),
              static_cast<long long>(shown->rowCount()), pageMicros.size(), static_cast<long long>(shown->total().value_or(0)));
  std::printf("  check and merge: first page %.1f us; page %zu %.1f us; ratio %.2f\n", first, fourHundredth + 1, later, later / first);
  std::printf("  goal page 400 at most twice the first: %s%s\n", later <= 2 * first ? "met" : "NOT met",
              pageMicros.size() >= 400 ? "" : " (fewer than 400 pages: the last page stands in)");
  return 0;
}
