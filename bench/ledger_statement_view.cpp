// The desktop ledger statement at scale, offscreen at 1280x800. The large sample books go into the cloud
// stand-in as a sync sends them; the three replies of the ledger with the most lines over both years are
// fetched once, then each run times the program alone:
//   (a) from the replies' arrival (the statement built from them) to the desktop view's first frame;
//       goal: under 100 ms;
//   (b) row delegates built: only the rows on screen, at the top and at the end;
//   (c) a search keystroke and a chip tap, each to its next frame; goal: under 16 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (15 cores shared with other builds, load 8.7): Round Off, 53,212 lines; (a) 74.0 ms, met (the first
// view of the process, its QML compiled, 175 ms); (b) 8 and 9 delegates for 8 and 9 rows on screen, met;
// (c) keystroke 7.7 ms, chip tap 7.3 ms, met (the first search of a statement also lowers its texts once).
//
//   bench_ledger_statement_view   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "drilldown_cloud.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/universal_drilldown/ledger_desktop_view.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_DrilldownPlugin)

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using Cloud = bench_cloud::DrilldownCloud;

using bench_kit::median;

using bench_kit::msSince;

struct View : bench_kit::PageView {
  View(QQmlEngine& engine, LedgerDesktopViewState& state)
      : PageView(engine, QUrl(u"qrc:/Velmora/Drilldown/LedgerDesktopView.qml"_s),
                 {{u"viewState"_s, QVariant::fromValue(&state)}}, QSize(1216, 752)) {}
  QQuickItem* list() const { return root->findChild<QQuickItem*>(u"ldg:list"_s); }
  std::pair<int, int> delegates() const {
    int built = 0, seen = 0;
    const QQuickItem* l = list();
    const QQuickItem* content = l->property("contentItem").value<QQuickItem*>();
    const double top = l->property("contentY").toDouble(), bottom = top + l->height();
    for (const QQuickItem* c : content->childItems()) {
      if (!c->objectName().startsWith(u"ldg:band:row"_s) || !c->isVisible()) continue;
      ++built;
      if (c->y() < bottom && c->y() + c->height() > top) ++seen;
    }
    return {built, seen};
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const auto [runs, size] = bench_kit::asked(7);

  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchers<Cloud>);

  const UniversalLedgerRequest request = bench_cloud::busiestLedgerRequest(*cloud, books);
  const std::string busiest = request.ledgerName.toStdString();
  auto rpc = [](QString name, Json params) { return testing_support::run(ApiClient::instance().rpc(name, params)); };
  const Json master = rpc(u"getLedgerMaster"_s, UniversalDrilldownService::masterParams(request));
  const Json opening = rpc(u"getLedgerOpeningBalance"_s, UniversalDrilldownService::openingParams(request, request.ledgerName));
  const Json vouchers = rpc(u"getLedgerVouchers"_s, UniversalDrilldownService::vouchersParams(request, request.ledgerName));
  auto build = [&] {
    return std::make_shared<const UniversalLedgerStatement>(UniversalDrilldownService::buildLedgerStatement(
        master.value("company", Json()), master["ledger"], QDateTime::currentDateTime(), master.value("groupKinds", Json()),
        master.value("groupPath", Json()), request, UniversalDrilldownService::amountOf(opening.value("opening", Json())),
        vouchers["vouchers"]));
  };
  std::printf("%s: %lld lines over both years\n", busiest.c_str(), (long long)build()->voucherCount());

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);

  std::vector<double> first;
  double cold = 0;
  for (int i = 0; i <= runs; ++i) {
    QElapsedTimer t;
    t.start();
    LedgerDesktopViewState state;
    state.setStatement(build());
    View view(engine, state);
    view.frame();
    if (i == 0)
      cold = msSince(t);
    else
      first.push_back(msSince(t));
  }
  const double firstMs = median(first);
  std::printf("\n(a) replies to the desktop statement's first frame: %.1f ms (goal < 100 ms): %s; first ever, with the "
              "view's QML compiled: %.1f ms\n",
              firstMs, firstMs < 100 ? "met" : "NOT met", cold);

  LedgerDesktopViewState state;
  state.setStatement(build());
  View view(engine, state);
  view.frame();
  const int rows = view.list()->property("count").toInt();
  const auto [top, topSeen] = view.delegates();
  QMetaObject::invokeMethod(view.list(), "positionViewAtEnd");
  view.frame();
  const auto [end, endSeen] = view.delegates();
  std::printf("\n(b) of %d rows, delegates built (rows on screen): top %d (%d), at the end %d (%d): %s\n", rows, top, topSeen,
              end, endSeen, top <= topSeen + 1 && end <= endSeen + 1 ? "only visible rows: met" : "NOT met");

  QMetaObject::invokeMethod(view.list(), "positionViewAtBeginning");
  view.frame();
  std::vector<double> keystroke, chip;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    state.setSearch(i % 2 ? u"1"_s : u"12"_s);
    view.frame();
    keystroke.push_back(msSince(t));
    t.restart();
    state.selectChip(1 + i % 2);
    view.frame();
    chip.push_back(msSince(t));
    state.setSearch(QString());
    state.selectChip(0);
    view.frame();
  }
  const double keyMs = median(keystroke), chipMs = median(chip);
  // The state's share alone (filter, chips, the list's reset), and what a frame costs here with nothing changed.
  std::vector<double> keyState, chipState, idle;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    state.setSearch(i % 2 ? u"1"_s : u"12"_s);
    keyState.push_back(msSince(t));
    t.restart();
    state.selectChip(1 + i % 2);
    chipState.push_back(msSince(t));
    state.setSearch(QString());
    state.selectChip(0);
    view.frame();
    t.restart();
    view.window->update();
    view.frame();
    idle.push_back(msSince(t));
  }
  std::printf("\n(c) a search keystroke %.2f ms, a chip tap %.2f ms (goal < 16 ms each): %s; of which the state %.2f and "
              "%.2f ms; an unchanged frame %.2f ms\n",
              keyMs, chipMs, std::max(keyMs, chipMs) < 16 ? "met" : "NOT met", median(keyState), median(chipState),
              median(idle));
  return 0;
}
