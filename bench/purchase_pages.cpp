// The purchase dashboard's month page and a purchases-by-place level drawn offscreen at 390x844 over replies
// made here, read through a route that answers at once:
//   (a) a month page of 500 Purchase ledgers to its first frame with the reply, against 3 ledgers; goal: at
//       most twice the 3-row case;
//   (b) a places level of 500 suppliers (every supplier of a state) to its first frame, against 3; the same goal;
//   (c) a search keystroke on the dashboard and on a places level of 500 suppliers: the change, layout and
//       sync of its frame; goal: under 16 ms.
// Figures are min / median of VELMORA_BENCH_RUNS runs (7 by default). Last run (25 runs, medians): (a) 20.7 against
// 10.4 ms, 1.98 times, met but with no room (the month page now lists every ledger: its list makes items only for the
// rows on screen, nine of them against three, and words a ledger only when it is shown; what is left is those items
// and the reply's 500 rows); (b) 28.5 against 16.8 ms, 1.70 times, met (the level's rows are a list that makes items
// for the rows in view; it made all 500 before, 319 ms); (c) the dashboard 2.9 ms, the places level of 500 2.9 ms, met.
//   bench_purchase_pages
#include <nlohmann/json.hpp>

#include "bench_kit.h"
#include "made_page.h"
#include "frame_clock.h"
#include "core/call_route.h"
#include "final/purchase/screen/purchase_dashboard_screen.h"
#include "final/purchase/screen/purchase_places_screen.h"
#include "kits/report/views/onb_motion.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

const Json kTags{{"entity", {"supplier"}}, {"variable", {"net_purchases"}}, {"answer", {"amount"}}, {"date_basis", {"voucher_date"}}};

Json answerFor(const char* id, const Json& request, int rows) {
  Json sel = request;
  for (const char* k : {"limit", "top_n", "drill"}) sel.erase(k);
  Json r{{"question_id", id}, {"state", "available"}, {"selection", sel}, {"tags", kTags}, {"title", "Purchases"},
         {"question", {{"id", id}, {"wording", "A purchase question"}, {"destination", "built_purchase_question"}, {"tags", kTags}}},
         {"field_info", Json::object()}, {"export", {{"columns", Json::array()}}},
         {"basis", "Net debit to Purchase Accounts."}, {"offset", 0}, {"row_count", rows}, {"shown_count", rows}, {"has_more", false},
         {"hero", {{"label", "Net purchases"}, {"value", "1234567.8"}, {"kind", "money"}, {"drill", {{"level", "all"}}}}},
         {"rows", Json::array()}};
  for (int i = 0; i < rows; ++i)
    r["rows"].push_back({{"key", std::string(id) + "-" + std::to_string(i)}, {"label", "PURCHASE LEDGER " + std::to_string(i)},
                         {"value", std::to_string(100000 - i) + ".25"}, {"kind", "money"}, {"drill", {{"row", i}}}});
  return r;
}

// The dashboard reply: the overview with `ledgers` rows, a year's months, three rows in each other part.
Json dashboardReply(const Json& params, int ledgers) {
  Json sel = params;
  sel.erase("limit");
  Json r{{"page_id", "purchase.dashboard"}, {"selection", sel}};
  r["overview"] = answerFor("purchase.overview", params, ledgers);
  Json months = Json::array();
  for (int m = 0; m < 12; ++m) {
    const int month = (m + 3) % 12 + 1, year = m < 9 ? 2024 : 2025;
    char key[8], from[9], to[9];
    std::snprintf(key, sizeof key, "%04d-%02d", year, month);
    std::snprintf(from, sizeof from, "%04d%02d01", year, month);
    std::snprintf(to, sizeof to, "%04d%02d28", year, month);
    months.push_back({{"key", key}, {"label", key}, {"value", std::to_string(50000 + 1000 * m)}, {"kind", "money"},
                      {"from_date", from}, {"to_date", to}});
  }
  r["overview"]["trend"] = {{"rows", months}};
  for (const auto& [key, id] : {std::pair{"suppliers", "purchase.suppliers"}, std::pair{"items", "purchase.items.value"},
                                std::pair{"ledgers", "purchase.ledgers"}, std::pair{"trend", "purchase.trend"}})
    r[key] = answerFor(id, params, 3);
  r["questions"] = Json::array();
  return r;
}

// A places level of `rows` suppliers under a city.
Json placesReply(const Json& params, int rows) {
  Json sel = params;
  for (const char* k : {"path", "limit", "search"}) sel.erase(k);
  const Json path = params["path"];
  Json list = Json::array();
  for (int i = 0; i < rows; ++i) {
    Json p = path;
    p.push_back("s-" + std::to_string(i));
    list.push_back({{"key", "s-" + std::to_string(i)}, {"label", "SUPPLIER " + std::to_string(i)}, {"level", "supplier"}, {"path", p},
                    {"amount", std::to_string(90000 - i) + ".50"}});
  }
  return Json{{"page_id", "purchase.geography"}, {"selection", sel}, {"path", path}, {"rows", list}, {"info", Json::object()},
              {"coverage", Json::object()}, {"state", "available"}, {"tags", kTags}, {"full_total", "9000000"},
              {"shown_total", "9000000"}, {"full_count", rows}, {"matched_count", rows}, {"shown_count", rows}, {"has_more", false},
              {"node", {{"level", "city"}, {"label", "Pune"}, {"key", "Pune"}}}, {"breadcrumbs", Json::array()}};
}

// One page made, shown and drawn with its first reply; the time from its making to that frame.
class Drawn {
 public:
  Drawn(QQmlEngine& engine, const QString& qml, const QVariantMap& properties) {
    QQmlComponent component(&engine, QUrl(qml));
    QElapsedTimer t;
    t.start();
    made_.reset(component.createWithInitialProperties(properties));
    if (!made_) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(qml), qPrintable(component.errorString()));
      std::exit(1);
    }
    root_ = qobject_cast<QQuickItem*>(made_.get());
    bench_kit::placeShown(root_, window_);
    state_ = root_->property("screenState").value<QObject*>();
    while (state_->property("reading").toBool() && t.elapsed() < 5000) QCoreApplication::processEvents();
    bench_frame::drawNow(&window_);
    firstFrameMs = double(t.nsecsElapsed()) / 1e6;
  }
  ~Drawn() { root_->setParentItem(nullptr); }
  QObject* state() const { return state_; }
  bench_frame::StepTime time(const std::function<void()>& change) { return bench_frame::FrameClock(&window_).time(change); }
  double firstFrameMs = 0;

 private:
  QQuickWindow window_;
  std::unique_ptr<QObject> made_;
  QQuickItem* root_ = nullptr;
  QObject* state_ = nullptr;
};

struct Figure {
  double min = 0, median = 0;
};
Figure figureOf(std::vector<double> v) { return {*std::min_element(v.begin(), v.end()), bench_kit::median(v)}; }

}  // namespace

int main(int argc, char** argv) {
  bench_kit::offscreenUnlessSet();
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  OnbMotion::setAnimationsOff(true);
  const int runs = bench_kit::runsAsked(7);
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  int ledgers = 3, suppliers = 3;
  const CallRoutePtr route = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    co_return name == u"getFinalPurchasePlaces"_s ? placesReply(params, suppliers) : dashboardReply(params, ledgers);
  });
  const QVariantMap company{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Trading"_s}, {u"fromYmd"_s, u"20240401"_s},
                            {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}};
  const auto firstFrames = [&](const QString& qml, QVariantMap p, int& rows, int n) {
    rows = n;
    std::vector<double> ms;
    for (int i = 0; i < runs + 1; ++i) {
      Drawn page(engine, qml, p);
      if (i > 0) ms.push_back(page.firstFrameMs);  // the first also compiles the page
    }
    return figureOf(ms);
  };

  // (a) The month page.
  QVariantMap month = company;
  month[u"monthLabel"_s] = u"Apr 2024"_s;
  const QString dashboardQml = u"qrc:/Velmora/Final/Purchase/FinalPurchaseScreen.qml"_s;
  const Figure month3 = firstFrames(dashboardQml, month, ledgers, 3);
  const Figure month500 = firstFrames(dashboardQml, month, ledgers, 500);
  std::printf("(a) month page to first frame: 500 ledgers %.1f / %.1f ms, 3 ledgers %.1f / %.1f ms, %.2f times (goal <= 2): %s\n",
              month500.min, month500.median, month3.min, month3.median, month500.median / month3.median,
              bench_kit::verdict(month500.median <= 2 * month3.median));

  // (b) A places level of every supplier.
  QVariantMap level = company;
  level[u"path"_s] = QStringList{u"India"_s, u"Maharashtra"_s, u"Pune"_s, u"Pune"_s};
  level[u"title"_s] = u"Pune"_s;
  const QString placesQml = u"qrc:/Velmora/Final/Purchase/PurchasePlacesScreen.qml"_s;
  const Figure level3 = firstFrames(placesQml, level, suppliers, 3);
  const Figure level500 = firstFrames(placesQml, level, suppliers, 500);
  std::printf("(b) places level to first frame: 500 suppliers %.1f / %.1f ms, 3 suppliers %.1f / %.1f ms, %.2f times (goal <= 2): %s\n",
              level500.min, level500.median, level3.min, level3.median, level500.median / level3.median,
              bench_kit::verdict(level500.median <= 2 * level3.median));

  // (c) A keystroke: the search restarts its wait and clears the shown rows.
  const auto keystrokes = [&](const QString& qml, const QVariantMap& p, int& rows, int n, const char* method) {
    rows = n;
    std::vector<double> ready, drawn;
    for (int i = 0; i < runs; ++i) {
      Drawn page(engine, qml, p);
      const bench_frame::StepTime t =
          page.time([&] { QMetaObject::invokeMethod(page.state(), method, Q_ARG(QString, u"pu"_s)); });
      ready.push_back(t.readyMs);
      drawn.push_back(t.drawnMs);
    }
    return std::pair(figureOf(ready), figureOf(drawn));
  };
  const auto [dashReady, dashDrawn] = keystrokes(dashboardQml, company, ledgers, 3, "searchChanged");
  const auto [placesReady, placesDrawn] = keystrokes(placesQml, level, suppliers, 500, "searchChanged");
  std::printf("(c) a search keystroke, ready (change, layout, sync) / drawn: dashboard %.1f / %.1f ms (drawn %.1f), places level of 500 "
              "%.1f / %.1f ms (drawn %.1f) (goal < 16 ms ready): %s\n",
              dashReady.min, dashReady.median, dashDrawn.median, placesReady.min, placesReady.median, placesDrawn.median,
              bench_kit::verdict(dashReady.median < 16 && placesReady.median < 16));
  return 0;
}
