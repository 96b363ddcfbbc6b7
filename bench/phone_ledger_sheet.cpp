// The phone ledger sheet at scale, offscreen at phone size. The large sample books go into the cloud stand-in
// as a sync sends them; the ledger with the most lines over both years is read once through the statement
// service, then each run times the program alone:
//   (a) from the loaded statement to the sheet's first frame, whole-period mode; goal: under 100 ms;
//   (b) entry delegates built: only the rows on screen, at the top, after a fling and at the end;
//   (c) a change of mode (whole period to Recent and back) and a "Load more", each to its next frame;
//       goal: under 16 ms;
//   (d) the story's figures; goal: under 50 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (15 cores shared with other builds, load 6 to 14): Round Off, 53,212 entries; (a) 19.5 ms, met (the
// first sheet of the process, its QML types loaded, 65 to 191 ms across runs); (b) 8, 13 and 10 delegates for
// 8, 13 and 10 rows on screen, met; (c) to Recent 11.8 ms, back 10.6 ms, Load more 4.5 ms, met; (d) 32.9 ms, met.
//
//   bench_phone_ledger_sheet   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "drilldown_cloud.h"
#include "frame_clock.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/universal_drilldown/ledger_sheet_mobile.h"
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
#include <functional>
#include <map>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_ReportPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Final_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_DrilldownPlugin)

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using Cloud = bench_cloud::DrilldownCloud;

using bench_kit::median;

using bench_kit::msSince;

// The sheet in a window the size of a phone.
struct Sheet : bench_kit::PageView {
  Sheet(QQmlEngine& engine, LedgerSheetMobileState& state)
      : PageView(engine, QUrl(u"qrc:/Velmora/Drilldown/LedgerSheetMobile.qml"_s), {{u"sheetState"_s, QVariant::fromValue(&state)}}) {}
  QQuickItem* list() const { return root->findChild<QQuickItem*>(u"ledger-sheet"_s); }
  // Entry rows that exist as items: the list's delegates.
  int delegates() const {
    int n = 0;
    const QQuickItem* content = list()->property("contentItem").value<QQuickItem*>();
    for (const QQuickItem* c : content->childItems())
      if (c->objectName().startsWith(u"ledger-row-"_s) && c->isVisible()) ++n;
    return n;
  }
  // Rows whose area meets the view.
  int onScreen() const {
    int n = 0;
    const QQuickItem* l = list();
    const QQuickItem* content = l->property("contentItem").value<QQuickItem*>();
    const double top = l->property("contentY").toDouble(), bottom = top + l->height();
    for (const QQuickItem* c : content->childItems())
      if (c->objectName().startsWith(u"ledger-row-"_s) && c->isVisible() && c->y() <= bottom && c->y() + c->height() >= top) ++n;
    return n;
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  // VELMORA_BENCH_BOOKS: "small", "medium" or "large" (the default).
  const auto [runs, size] = bench_kit::asked(7);

  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchers<Cloud>);

  const UniversalLedgerRequest request = bench_cloud::busiestLedgerRequest(*cloud, books);
  const std::string busiest = request.ledgerName.toStdString();
  QElapsedTimer loading;
  loading.start();
  const auto statement = std::make_shared<const UniversalLedgerStatement>(
      testing_support::run(UniversalDrilldownService().loadLedgerStatement(request)));
  std::printf("%s: %lld entries over both years, statement loaded from the stand-in in %.0f ms\n", busiest.c_str(),
              (long long)statement->voucherCount(), msSince(loading));

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);

  // (a) First frame. The first run compiles the view's QML too; the median is over later runs.
  std::vector<double> first;
  double cold = 0;
  for (int i = 0; i <= runs; ++i) {
    LedgerSheetMobileState state;
    QElapsedTimer t;
    t.start();
    state.setSheet(statement, false, false, std::nullopt);
    Sheet sheet(engine, state);
    sheet.frame();
    if (i == 0)
      cold = msSince(t);
    else
      first.push_back(msSince(t));
  }
  const double firstMs = median(first);
  std::printf("\n(a) loaded statement to first frame, whole period: %.1f ms (goal < 100 ms): %s; first ever, with the "
              "view's QML compiled: %.1f ms\n",
              firstMs, firstMs < 100 ? "met" : "NOT met", cold);

  // (b) Delegates.
  LedgerSheetMobileState state;
  state.setSheet(statement, false, false, std::nullopt);
  Sheet sheet(engine, state);
  sheet.frame();
  const int rows = sheet.list()->property("count").toInt();
  const int top = sheet.delegates(), topSeen = sheet.onScreen();
  QMetaObject::invokeMethod(sheet.list(), "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -12000));
  QElapsedTimer flicking;
  flicking.start();
  while (sheet.list()->property("moving").toBool() && flicking.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
    sheet.frame();
  }
  const int flung = sheet.delegates(), flungSeen = sheet.onScreen();
  QMetaObject::invokeMethod(sheet.list(), "positionViewAtEnd");
  sheet.frame();
  const int end = sheet.delegates(), endSeen = sheet.onScreen();
  const bool onlyVisible = top <= topSeen && flung <= flungSeen && end <= endSeen;
  std::printf("\n(b) of %d entries, delegates built (rows on screen): top %d (%d), after a fling %d (%d), at the end %d (%d): %s\n",
              rows, top, topSeen, flung, flungSeen, end, endSeen, onlyVisible ? "only visible rows: met" : "NOT met");

  // (c) Mode changes and Load more, each to its next frame.
  QMetaObject::invokeMethod(sheet.list(), "positionViewAtBeginning");
  sheet.frame();
  std::vector<double> toRecent, toPeriod, more, own, polished;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    state.setSheet(statement, true, false, std::nullopt);
    sheet.frame();
    toRecent.push_back(msSince(t));
    t.restart();
    state.loadMore();
    sheet.frame();
    more.push_back(msSince(t));
    t.restart();
    state.setSheet(statement, false, false, std::nullopt);
    own.push_back(msSince(t));
    QQuickTest::qWaitForPolish(sheet.window.get());
    polished.push_back(msSince(t));
    (void)sheet.window->grabWindow();
    toPeriod.push_back(msSince(t));
  }
  const double recentMs = median(toRecent), periodMs = median(toPeriod), moreMs = median(more);
  // What a frame costs here with nothing changed: the window drawn and its pixels read back.
  std::vector<double> idle;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    sheet.window->update();
    sheet.frame();
    idle.push_back(msSince(t));
  }
  std::printf("\n(c) to Recent %.2f ms, back to the whole period %.2f ms (of which the state and the list's update %.2f ms, then laid out by %.2f ms), "
              "Load more %.2f ms (goal < 16 ms each): %s; an unchanged frame %.2f ms\n",
              recentMs, periodMs, median(own), median(polished), moreMs, std::max({recentMs, periodMs, moreMs}) < 16 ? "met" : "NOT met", median(idle));

  // (d) The story's figures.
  std::vector<double> story;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const LedgerStory s = state.buildStory();
    story.push_back(msSince(t));
    if (s.months.isEmpty()) std::printf("  (no months?)\n");
  }
  const double storyMs = median(story);
  std::printf("\n(d) story figures: %.2f ms (goal < 50 ms): %s\n", storyMs, storyMs < 50 ? "met" : "NOT met");
  return 0;
}
