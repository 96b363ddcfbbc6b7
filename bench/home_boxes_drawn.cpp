// The phone Home's boxes, from the four box replies in hand to the boxes drawn. The sample books (large by
// default) go into the cloud stand-in as a sync sends them; the sales, purchase, stock and receivables
// replies over the books' second financial year are fetched once. Then, the program alone is timed:
// - the figure rules and the box list (inputsFrom + boxesFor + the maps the page reads);
// - the Home tab's page, offscreen at 390x844, whose reads hand it those replies at once: from the load
//   starting to the first frame swapped with the new boxes in it.
// Goal: under 20 ms. Last run (large books, 49,754 vouchers in the year, load 7 to 11 on shared cores):
// rules and box list 0.050 ms; the page's boxes drawn median 8.40 ms, worst 27.0 ms of 15 (met).
//
//   bench_home_boxes_drawn   (VELMORA_BENCH_RUNS: runs of each, 15 by default; VELMORA_BENCH_BOOKS)
#include "app_state/app_date_range.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "app_state/app_state.h"
#include "core/clock.h"
#include "core/errors.h"
#include "services/api/api_client.h"
#include "screens/mobile/dashboard_home_boxes.h"
#include "screens/mobile/dashboard_screen_state.h"
#include "screens/mobile/mobile_screens.h"
#include "services/sync/background_sync_service.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qml_harness.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace home_books_cloud;
using namespace dashboard_home_boxes;
using namespace Qt::StringLiterals;

struct Cloud final : HomeBooksCloud {
  Cloud() {
    cloud_standin::registerHomeActivityRoutes(standin, cloud);
    cloud_standin::registerStockHeadlineRoutes(standin, cloud);
    // The your-money cards' answers, so the drawn page is the whole page.
    cloud_standin::registerHomeMoneyRoutes(standin, cloud);
  }
  void TestBody() override {}
  using HomeBooksCloud::syncBooks;
};

// What the four box reads and the tiles' reads answered, once.
struct Replies {
  Json sales, purchase, stock, cash;
  double receivables = 0;
};

class CapturedLoaders final : public DashboardHomeLoaders {
 public:
  explicit CapturedLoaders(const Replies* r) : r_(r) {}
  QCoro::Task<Json> loadCashPeriod(QString, QDate, QDate) const override { co_return Json(r_->cash); }
  QCoro::Task<Json> loadRevenue(QString, QDate, QDate) const override { throw VelmoraError(u"not read for goods"_s); }
  QCoro::Task<FinalQuestionAnswer> loadExpenses(QString, QDate, QDate) const override {
    throw VelmoraError(u"not read for goods"_s);
  }
  QCoro::Task<Json> loadProfit(QString, QDate, QDate) const override { throw VelmoraError(u"not read for goods"_s); }

 private:
  const Replies* r_;
};

using bench_kit::median;

bool waitFor(const std::function<bool()>& done, int ms = 10000) { return bench_kit::waitFor(done, ms); }

// The item of that name under `root`, by the visual tree (a Repeater's delegates are not its QObject children).
QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
  std::vector<QQuickItem*> todo{root};
  while (!todo.empty()) {
    QQuickItem* i = todo.back();
    todo.pop_back();
    if (i->objectName() == name) return i;
    for (QQuickItem* c : i->childItems()) todo.push_back(c);
  }
  return nullptr;
}

// The Home page's outside: the four box reads answer with the replies in hand, a trading company never
// synced and no demo, and nothing is saved, opened or pushed.
class CapturedServices final : public DashboardScreenServices {
 public:
  CapturedServices(const Replies* r, Parts parts) : DashboardScreenServices(std::move(parts)), r_(r) {}
  QCoro::Task<Json> sales(QString, QDate, QDate, std::optional<QString>) override { co_return Json(r_->sales); }
  QCoro::Task<Json> purchase(QString, QDate, QDate) override { co_return Json(r_->purchase); }
  QCoro::Task<Json> stock(QString, QDate) override { co_return Json(r_->stock); }
  QCoro::Task<double> receivables(QString, QDate, std::optional<QString>) override { co_return r_->receivables; }
  QCoro::Task<std::optional<CompanyType>> resolveType(QString) override { co_return CompanyType::trading; }
  QCoro::Task<std::optional<QDateTime>> lastSuccessfulSync() override { co_return std::nullopt; }
  std::optional<DemoCompany> activeDemo() override { return std::nullopt; }
  QCoro::Task<void> ensureDemoRow(DemoCompany) override { co_return; }
  QCoro::Task<void> saveCompanyGuid(QString) override { co_return; }
  void bumpCompaniesListVersion() override {}
  void open(const QString&, const QVariantMap&) override {}
  QCoro::Task<void> openDeck(QPointer<QObject>, AppCompany) override { co_return; }

 private:
  const Replies* r_;
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const int runs = std::max(
      1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 15);
  const sb::Size size = bench_kit::booksAsked();
  // Wall time: the page's own timers (the recent-activity card's advance) must wait for real.
  SystemClock wall;
  auto cloud = std::make_unique<Cloud>();
  Clock::setInstance(&wall);
  const sb::Books books = sb::generate(1, size);
  cloud->syncBooks(books);
  const QString guid = cloud->company;
  const QDate from = day(books.company.startingFrom).addYears(1), to = day(books.company.endingAt);

  Replies r;
  {
    const HomeBoxReads reads;
    r.sales = testing_support::run(reads.sales(guid, from, to, std::nullopt));
    r.purchase = testing_support::run(reads.purchase(guid, from, to));
    r.stock = testing_support::run(reads.stock(guid, home_boxes::homeStockAsOn(to)));
    r.receivables = testing_support::run(reads.receivables(guid, to, std::nullopt));
    r.cash = testing_support::run(DashboardHomeLoaders::standard()->loadCashPeriod(guid, from, to));
  }
  std::size_t vouchers = 0;
  for (const sb::Voucher& v : books.vouchers) vouchers += v.date >= ymd(from) && v.date <= ymd(to);
  std::printf("books: %s, %zu vouchers in %s..%s\n", sb::sizeName(size), vouchers, ymd(from).c_str(), ymd(to).c_str());

  // The figure rules and the box list alone.
  std::vector<double> parts;
  for (int i = 0; i < runs * 20; ++i) {
    QElapsedTimer t;
    t.start();
    HomeBoxReplies replies;
    replies.sales = SettledRead<Json>::of(r.sales);
    replies.purchase = SettledRead<Json>::of(r.purchase);
    replies.stock = SettledRead<Json>::of(r.stock);
    replies.receivables = SettledRead<double>::of(r.receivables);
    const std::vector<DashboardMetricData> boxes =
        boxesFor(inputsFrom(CompanyArchetype::goods, replies, guid, to, home_boxes::homeStockAsOn(to)), false);
    QVariantList maps;
    for (const DashboardMetricData& b : boxes) maps << b.toMap();
    parts.push_back(double(t.nsecsElapsed()) / 1e6);
    if (maps.size() != 4) return std::fprintf(stderr, "expected four boxes\n"), 1;
  }

  // The page, its reads answering with the replies in hand.
  BackgroundSyncService sync;
  // For pictures the page's other cards read the stand-in as in the program; for timing they are refused.
  const bool shots = qEnvironmentVariableIsSet("VELMORA_BENCH_SHOTS");
  DashboardScreenServices::Parts pageParts;
  pageParts.loaders = std::make_shared<CapturedLoaders>(&r);
  pageParts.rpc = makeCallRoute([&r, shots](QString name, Json args) -> QCoro::Task<Json> {
    if (!shots) {
      if (name == u"getFinalStockHeadline") co_return Json(r.stock);
      throw VelmoraError(name + u" is not timed here"_s);
    }
    auto asked = ApiClient::instance().rpc(name, std::optional<Json>(std::move(args)));
    co_return co_await std::move(asked);
  });
  pageParts.sync = &sync;
  pageParts.deckRpc = makeCallRoute([](QString name, Json) -> QCoro::Task<Json> {
    throw VelmoraError(name + u" is not timed here"_s);
  });
  const auto s = std::make_shared<CapturedServices>(&r, std::move(pageParts));
  registerMobileScreens();
  registerDashboardScreenServices(s);
  AppCompany company;
  company.companyGuid = guid;
  company.companyName = qs(books.company.name);
  company.startingFrom = qs(books.company.startingFrom);
  company.endingAt = qs(books.company.endingAt);
  AppState::setCompanies({company});
  AppState::setSelectedCompany(company);
  AppDateRange::setRange({from, to});

  std::vector<double> drawn;
  {
    QmlHarness harness;
    DashboardScreenState* state = nullptr;
    harness.load(QUrl(u"qrc:/Velmora/Mobile/DashboardScreen.qml"_s), {}, QSize(390, 844), [&](QObject* screenState) {
      state = qobject_cast<DashboardScreenState*>(screenState);
      if (state) state->setServices(s);
    });
    if (!state || !harness.window()) return std::fprintf(stderr, "the Home page did not load\n"), 1;
    harness.window()->show();
    if (!waitFor([&] { return state->boxesReady() && !state->boxesLoading() && !state->kpiLoading(); }))
      return std::fprintf(stderr, "the first load did not end\n"), 1;
    harness.settleLayout();
    if (!itemNamed(harness.window()->contentItem(), u"dash-box-net_sales"_s))
      return std::fprintf(stderr, "no net sales box on the page\n"), 1;

    for (int i = 0; i < runs; ++i) {
      harness.settle(20);
      const DashboardMetricData* before = state->metrics().data();
      bool applied = false, swapped = false;
      const auto a = QObject::connect(state, &DashboardScreenState::changed, state, [&] {
        if (!state->metrics().empty() && state->metrics().data() != before) applied = true;
      });
      const auto f =
          QObject::connect(harness.window(), &QQuickWindow::frameSwapped, harness.window(), [&] { swapped = applied; });
      QElapsedTimer t;
      t.start();
      launchAndLog(state->loadMetricData(), u"bench"_s);
      const bool ok = waitFor([&] { return swapped; });
      const double ms = double(t.nsecsElapsed()) / 1e6;
      QObject::disconnect(a);
      QObject::disconnect(f);
      if (!ok)
        return std::fprintf(stderr, "run %d: no frame with the new boxes (applied %d, seq %d)\n", i, int(applied),
                            state->loadSeq()),
               1;
      drawn.push_back(ms);
      waitFor([&] { return !state->boxesLoading() && !state->kpiLoading(); });
    }
    harness.settle(100);
    // VELMORA_BENCH_SHOTS=<name>: the drawn page over the large books saved for a person to look at, the top
    // and then a screen further down at a time.
    if (const QString shots = qEnvironmentVariable("VELMORA_BENCH_SHOTS"); !shots.isEmpty()) {
      QQuickItem* flick = itemNamed(harness.window()->contentItem(), u"dash-scroll"_s);
      const double end = flick ? std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()) : 0;
      for (int page = 0; flick; ++page) {
        const double y = std::min(end, page * flick->height() * 0.8);
        flick->setProperty("contentY", y);
        harness.settle(300);
        std::printf("saved %s\n", qPrintable(harness.savePng(shots + u"_"_s + QString::number(page))));
        if (y >= end) break;
      }
    }
    if (!harness.warnings().isEmpty()) std::printf("QML warnings: %lld\n", (long long)harness.warnings().size());
  }
  AppState::setSelectedCompany(std::nullopt);
  AppState::setCompanies({});

  const double partsMs = median(parts), drawnMs = median(drawn);
  std::printf("inputsFrom + boxesFor + box maps: median %.3f ms (%d runs)\n", partsMs, runs * 20);
  std::printf("four replies to the page's boxes drawn (390x844): median %.2f ms, worst %.2f ms (%d runs)\n", drawnMs,
              *std::max_element(drawn.begin(), drawn.end()), runs);
  std::printf("goal under 20 ms: %s\n", drawnMs < 20.0 ? "met" : "NOT met");
  return 0;
}
