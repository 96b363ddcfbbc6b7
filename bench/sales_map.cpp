// The sales map offscreen, over the carried outlines: the asset parsed (goal under 50 ms); a pan with 100
// places on screen, from the transformation change to the new overlay of dots and labels handed to QML (goal
// under 2 ms: the keyed models of dots and chips updated); a fit and a zoom step, each with its overlay (goal
// under 1 ms). Minimum and median of the runs. Last runs on the final code, three runs of 50: the asset
// 0.73-0.75 ms least, 0.83 ms median; a pan 0.43-0.44 ms median; a fit 0.44 ms; a zoom step 0.43-0.44 ms: met.
//
//   bench_sales_map   (VELMORA_BENCH_RUNS: runs, 50 by default)
#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "bench_kit.h"
#include "bench/bench_kit.h"
#include "kits/sales_map/final_sales_geography_map.h"
#include "kits/sales_map/sales_map_geometry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench_kit::median;
using bench_kit::msSince;
using bench_kit::verdict;

namespace {

double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const int runs = std::max(3, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 50);
  QFile f(QStringLiteral(":/Velmora/SalesMap/assets/geo/sales_map_geometry.json"));
  if (!f.open(QIODevice::ReadOnly)) return std::fprintf(stderr, "the map asset is missing\n"), 1;
  const QByteArray asset = f.readAll();
  bool allMet = true;

  std::vector<double> parse;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const sales_map::Geometry g = sales_map::load(asset);
    parse.push_back(msSince(t));
    if (g.regions.empty()) return 1;
  }
  const bool parsed = median(parse) < 50;
  allMet = allMet && parsed;
  std::printf("asset parsed (%lld bytes)      min %.3f ms, median %.3f ms (goal under 50 ms): %s\n", (long long)asset.size(), least(parse),
              median(parse), verdict(parsed));

  // A state's view with 100 towns on screen, three of them labelled.
  FinalSalesGeographyMapState map;
  map.loadText(asset);
  Json places = Json::array();
  for (int i = 0; i < 100; ++i)
    places.push_back(Json{{"key", "T" + std::to_string(i)}, {"label", "Town " + std::to_string(i)}, {"level", "city"}, {"can_open", true},
                          {"map_point", {{"lat", 16.0 + (i % 10) * 0.45}, {"lon", 73.2 + (i / 10) * 0.7}}}});
  const Json crumbs = Json::array({Json{{"key", "world"}, {"label", "World"}, {"level", "world"}},
                                   Json{{"key", "India"}, {"label", "India"}, {"level", "country"}},
                                   Json{{"key", "Maharashtra"}, {"label", "Maharashtra"}, {"level", "state"}}});
  map.setScene(Json{{"label", "Maharashtra"}, {"level", "state"}}, places, crumbs, true);
  map.layout(390, 350);
  map.fit();
  std::printf("places on screen: %d dots, %d labels\n", int(map.dots().size()), int(map.chips().size()));
  if (map.dots().size() < 100) std::printf("  (fewer than 100 dots in view)\n");

  std::vector<double> pan, fitMs, zoomMs;
  for (int i = 0; i < runs; ++i) {
    sales_map::View v = map.view();
    v.tx += (i % 2 ? 1 : -1);
    QElapsedTimer t;
    t.start();
    map.setView(v);
    pan.push_back(msSince(t));
    if (map.dots().empty() || map.chips().empty()) return 1;
  }
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    map.fit();
    fitMs.push_back(msSince(t));
    QElapsedTimer z;
    z.start();
    if (i % 2) map.zoomIn();
    else map.wheel(0, -20, false);
    zoomMs.push_back(msSince(z));
  }
  const bool panMet = median(pan) < 2, fitMet = median(fitMs) < 1, zoomMet = median(zoomMs) < 1;
  allMet = allMet && panMet && fitMet && zoomMet;
  std::printf("pan, 100 places to the overlay  min %.3f ms, median %.3f ms (goal under 2 ms): %s\n", least(pan), median(pan), verdict(panMet));
  std::printf("fit with its overlay            min %.3f ms, median %.3f ms (goal under 1 ms): %s\n", least(fitMs), median(fitMs), verdict(fitMet));
  std::printf("zoom step with its overlay      min %.3f ms, median %.3f ms (goal under 1 ms): %s\n", least(zoomMs), median(zoomMs), verdict(zoomMet));
  std::printf("all: %s\n", verdict(allMet));
  return 0;
}
