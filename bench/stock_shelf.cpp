// The stock shelf at scale. The large sample books' stock (items, godowns, the month-end closing of every
// item and batch) goes into the cloud stand-in on PostgreSQL through its ingest routes, as a sync would put
// it, and beside it a shelf of 20,000 items: those items again under varied names. Then, on the real page
// offscreen:
//   - reply bytes to the list's first frame: the stand-in's reply text for all 20,000 items read, checked,
//     worded, listed and drawn once;
//   - a search keystroke: the query ranked over the 20,000 and the page laid out, to its scene graph ready to
//     draw (the software rasteriser's drawing printed beside; see frame_clock.h);
//   - a sort switch ("Most value" <-> "Least value", all 20,000 rows) and the page laid out, the same way.
//
//   bench_stock_shelf   Google Benchmark runs, then the figures against their goals
//
// Goals: under 10 µs per item to the first frame; under 16 ms per keystroke and per sort switch.
#include <benchmark/benchmark.h>

#include "entity_search_names.h"
#include "frame_clock.h"
#include "made_page.h"
#include "screens/stock_shelf/stock_screen.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/sample_books/sample_books.h"
#include "tests/sql_lab/stock_shelf_cloud.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_SqlLabPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Final_SharedPlugin)

namespace {

using namespace Qt::StringLiterals;
namespace sb = sample_books;

constexpr int kShelfItems = 20000;
const QString kLarge = u"f189e8fa-a0fd-4ee2-892f-82bfe5ed4867"_s;
const QString kShelf = u"b20e63fa-dae1-404f-81e9-6be789132ee0"_s;
const QString kTyped = u"steel pipe 2"_s;

double money(sb::Paise p) { return double(p) / 100; }
double quantity(sb::Milli q) { return double(q) / 1000; }

// The cloud with both companies' stock in it, and the 20,000 items' reply as the stand-in sends it.
struct Cloud {
  stock_shelf_cloud::StockShelfCloud shelf;
  std::string monthEnd;
  QByteArray shelfReply;
  std::size_t largeItems = 0;
  double standinMs = 0;

  Cloud() {
    const sb::Books books = sb::generate(11, sb::Size::Large);
    monthEnd = cloud_standin::StockShelf::monthEndOnOrBefore(books.company.endingAt);
    const std::vector<sb::ItemClosing> closings = sb::stockClosings(books, monthEnd);
    largeItems = books.stockItems.size();
    IngestApi api(shelf.cloud.client.get());
    Json godowns = Json::array();
    for (const sb::Godown& g : books.godowns) godowns.push_back({{"godown_guid", g.guid}, {"name", g.name}});
    const auto names = entity_search_bench::generateNames(7, kShelfItems * 2);
    std::vector<QString> itemNames;
    for (const auto& n : names)
      if (itemNames.size() < std::size_t(kShelfItems) && !n.name.isEmpty()) itemNames.push_back(n.name);
    for (const QString& company : {kLarge, kShelf}) {
      const bool large = company == kLarge;
      const int count = large ? int(books.stockItems.size()) : kShelfItems;
      testing_support::run(api.ingest(u"godowns"_s, godowns, company));
      Json items = Json::array(), itemClosings = Json::array(), batches = Json::array();
      for (int i = 0; i < count; ++i) {
        const std::size_t from = std::size_t(i) % books.stockItems.size();
        const sb::StockItem& item = books.stockItems[from];
        const sb::ItemClosing& c = closings[from];
        const std::string guid = large ? item.guid : "shelf-" + std::to_string(i);
        const std::string name = large ? item.name : itemNames[std::size_t(i)].toStdString();
        items.push_back({{"stock_item_guid", guid}, {"name", name}, {"base_units", item.baseUnits}, {"parent", item.parent}});
        itemClosings.push_back({{"company_guid", company.toStdString()},
                                {"stock_item_guid", guid},
                                {"closing_balance", quantity(c.quantity)},
                                {"closing_value", money(c.value)},
                                {"closing_rate", money(c.rate)},
                                {"closing_date", monthEnd}});
        for (const sb::GodownBatchClosing& b : c.byGodownBatch)
          batches.push_back({{"stock_item_name", name}, {"godown_name", b.godownName}, {"batch_name", b.batchName},
                             {"quantity", quantity(b.quantity)}, {"rate", money(c.rate)}, {"amount", money(b.amount)},
                             {"as_on_date", monthEnd}});
      }
      // In slices, as a sync sends them (a request's body has a limit).
      const auto slices = [](const Json& rows, const std::function<void(Json)>& send) {
        for (std::size_t at = 0; at < rows.size(); at += 2000) {
          Json part = Json::array();
          for (std::size_t i = at; i < std::min(rows.size(), at + 2000); ++i) part.push_back(rows[i]);
          send(std::move(part));
        }
      };
      slices(items, [&](Json part) { testing_support::run(api.ingest(u"stock_items"_s, std::move(part), company)); });
      slices(itemClosings, [&](Json part) {
        testing_support::run(api.stockItemClosingBalance(company, std::move(part), std::nullopt));
      });
      // The godown closing replaces the rows of the dates it names: the first slice its day, the rest none.
      bool first = true;
      slices(batches, [&](Json part) {
        const QStringList dates = first ? QStringList{QString::fromStdString(monthEnd)} : QStringList();
        first = false;
        testing_support::run(api.godownStockClosing(company, std::move(part), dates));
      });
    }
    // The reply's data as the stand-in answers it over HTTP, and the time it takes.
    QElapsedTimer t;
    t.start();
    const Json data = testing_support::run(ApiClient::instance().rpc(
        u"getFinalStockMoneyItemsExport"_s,
        Json{{"companyGuid", kShelf.toStdString()}, {"asOnDate", monthEnd}, {"search", ""}, {"offset", 0}}));
    standinMs = t.nsecsElapsed() / 1e6;
    shelfReply = json::dump(data);
  }
};

// The program's own services but for the named calls, which go over the given route, and no earlier searches.
class ShelfServices final : public SqlLabStockServices {
 public:
  explicit ShelfServices(CallRoutePtr rpc) : SqlLabStockServices(std::move(rpc)) {}
  QCoro::Task<QStringList> searchedBefore(QString) override { co_return QStringList(); }
};

// The shelf page in a 390 x 844 window whose calls answer from the held reply text (empty: no items).
struct Page {
  Cloud& cloud;
  QByteArray answer;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QObject> root;
  SqlLabStockScreenState* state = nullptr;

  explicit Page(Cloud& c) : cloud(c), answer(c.shelfReply) {
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/SqlLab/SqlLabStockScreen.qml"_s));
    QObject* made = component.beginCreate(engine.rootContext());
    bench_kit::exitUnlessMade(component, made);
    component.setInitialProperties(made, {{u"companyGuid"_s, kShelf}, {u"asOnDate"_s, QString::fromStdString(c.monthEnd)}});
    state = qobject_cast<SqlLabStockScreenState*>(made->property("screenState").value<QObject*>());
    auto s = std::make_shared<ShelfServices>(makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
      if (name == u"getFinalStockMoneyItemsExport"_s) {
        if (answer.isEmpty())
          co_return Json{{"company_guid", args["companyGuid"]}, {"as_on_date", args["asOnDate"]}, {"rows", Json::array()},
                         {"export_mode", true}, {"has_more", false}};
        co_return json::parse(answer);
      }
      co_return Json{{"answer", {{"company_guid", args["companyGuid"]}, {"as_on_date", args["asOnDate"]}, {"rows", Json::array()}}}};
    }));
    state->setServices(std::move(s));
    component.completeCreate();
    root.reset(made);
    auto* item = qobject_cast<QQuickItem*>(made);
    bench_kit::placeShown(item, *window);
    settle();
  }
  void settle() {
    QElapsedTimer t;
    t.start();
    while (state->loading() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    clock.settle();
  }
  // One load from the reply text to a drawn frame.
  void loadAndDraw() {
    testing_support::run(state->load());
    clock.settle();
    window->grabWindow();
  }
  bench_frame::FrameClock clock{window.get()};
};

std::unique_ptr<Cloud> g_cloud;
std::unique_ptr<Page> g_page;  // both go before the application does

Page& page() {
  if (!g_cloud) g_cloud = std::make_unique<Cloud>();
  if (!g_page) g_page = std::make_unique<Page>(*g_cloud);
  return *g_page;
}

QString slowestKeyText;
double slowestFirstFrameMs = 0, slowestKeyMs = 0, slowestSortMs = 0, slowestKeyDrawnMs = 0, slowestSortDrawnMs = 0;

void BM_ReplyToFirstFrame(benchmark::State& s) {
  Page& p = page();
  QElapsedTimer t;
  for (auto _ : s) {
    s.PauseTiming();
    p.answer.clear();  // an empty shelf first, so that every row is new
    p.loadAndDraw();
    p.answer = p.cloud.shelfReply;
    s.ResumeTiming();
    t.start();
    p.loadAndDraw();
    slowestFirstFrameMs = std::max(slowestFirstFrameMs, t.nsecsElapsed() / 1e6);
  }
}

void BM_SearchKeystroke(benchmark::State& s) {
  Page& p = page();
  int n = 0;
  for (auto _ : s) {
    n = (n + 1) % (kTyped.size() + 1);  // typed out letter by letter, then cleared
    const bench_frame::StepTime t = p.clock.time([&] { p.state->setSearchText(kTyped.left(n)); });
    s.SetIterationTime(t.readyMs / 1e3);
    if (t.readyMs > slowestKeyMs) slowestKeyText = kTyped.left(n);
    slowestKeyMs = std::max(slowestKeyMs, t.readyMs);
    slowestKeyDrawnMs = std::max(slowestKeyDrawnMs, t.drawnMs);
  }
  p.state->setSearchText(QString());
  p.clock.settle();
}

void BM_SortSwitch(benchmark::State& s) {
  Page& p = page();
  bool poorest = false;
  for (auto _ : s) {
    poorest = !poorest;
    const bench_frame::StepTime t =
        p.clock.time([&] { p.state->chooseSort(int(poorest ? SqlLabStockSort::Poorest : SqlLabStockSort::Richest)); });
    s.SetIterationTime(t.readyMs / 1e3);
    slowestSortMs = std::max(slowestSortMs, t.readyMs);
    slowestSortDrawnMs = std::max(slowestSortDrawnMs, t.drawnMs);
  }
  p.state->chooseSort(int(SqlLabStockSort::Richest));
}

BENCHMARK(BM_ReplyToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SortSwitch)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  testing_support::TempHome home;
  page();
  std::printf("stock shelf: %zu items of the large books and a shelf of %d; the stand-in answered the %d in %.1f ms "
              "(%zu reply bytes)\n",
              g_cloud->largeItems, kShelfItems, kShelfItems, g_cloud->standinMs, std::size_t(g_cloud->shelfReply.size()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("slowest at %d items: reply to first frame %.1f ms (%.2f us per item, goal 10: %s), search keystroke %.2f ms "
              "(typing \"%s\"; goal 16: %s), sort switch %.2f ms (goal 16: %s); with the software rasteriser's drawing: keystroke %.2f ms, "
              "sort switch %.2f ms\n",
              kShelfItems, slowestFirstFrameMs, slowestFirstFrameMs * 1000 / kShelfItems,
              slowestFirstFrameMs * 1000 / kShelfItems < 10 ? "met" : "NOT met", slowestKeyMs, qPrintable(slowestKeyText), slowestKeyMs < 16 ? "met" : "NOT met",
              slowestSortMs, slowestSortMs < 16 ? "met" : "NOT met", slowestKeyDrawnMs, slowestSortDrawnMs);
  g_page.reset();
  g_cloud.reset();
  return 0;
}
