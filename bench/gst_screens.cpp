// The GST screens offscreen over the engine stand-in serving the bench year's portal documents.
//
// The purchase register: the real page over the real engine client, paged through until 6,000 rows are
// shown, then scrolled from top to bottom one view at a time. Printed: the cards alive at once and the
// cards ever created (the list builds a card only for a row in sight and reuses it), and the time of one
// scroll step with the page laid out, to its scene graph ready to draw (goal: under 16 ms; the software
// rasteriser's drawing printed beside, see frame_clock.h).
//
// The 2A-versus-2B page (gst_screens_recon.cpp): 20,000 compared documents, a keystroke of search timed
// until the page is laid out again (goal: under 16 ms).
//
//   bench_gst_screens
#include <benchmark/benchmark.h>

#include "core/async.h"
#include "core/clock.h"
#include "frame_clock.h"
#include "made_page.h"
#include "gst_engine_served.h"
#include "gst_register_screen.h"
#include "registered_benchmarks.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_GstPlugin)

using namespace gst_engine;

namespace {

constexpr int kYear = 60000;
constexpr size_t kShown = 6000;
const QString kCompany = QStringLiteral("Bench Traders");

void pump(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The register page, 1280 x 800, with 6,000 rows shown.
struct RegisterPage {
  // The year with a second copy of every fourth document (the other return) beside it, as the register holds it.
  gst_bench::ServedEngine served{kCompany, gst_bench::yearWithCopies(kYear, 20240401u)};
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QObject> root;
  GstRegisterScreenState* state = nullptr;
  QQuickItem* list = nullptr;
  double loadMs = 0;

  RegisterPage() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/Gst/GstRegisterScreen.qml")));
    QObject* made = component.beginCreate(engine.rootContext());
    bench_kit::exitUnlessMade(component, made);
    component.setInitialProperties(made, {{QStringLiteral("companyId"), kCompany}});
    state = qobject_cast<GstRegisterScreenState*>(made->property("screenState").value<QObject*>());
    GstRegisterServices s;
    s.client = served.client.get();
    s.clock = &Clock::instance();
    state->setServices(s);
    QElapsedTimer t;
    t.start();
    component.completeCreate();
    root.reset(made);
    auto* item = qobject_cast<QQuickItem*>(made);
    bench_kit::placeShown(item, *window, QSize(1280, 800));
    pump([&] { return !state->loading(); });
    while (state->rowList().size() < kShown) {
      const size_t before = state->rowList().size();
      state->loadMore();
      pump([&] { return !state->loadingMore(); });
      if (state->rowList().size() == before) break;
    }
    loadMs = t.nsecsElapsed() / 1e6;
    clock.settle();
    list = item->findChild<QQuickItem*>(QStringLiteral("gstRegisterList"));
  }

  bench_frame::FrameClock clock{window.get()};

  // The cards in the list's content (a pooled card is hidden), walked without recursion.
  QList<QQuickItem*> cards() const {
    QList<QQuickItem*> out;
    QList<QQuickItem*> todo{list};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == u"gstRegisterCard") {
        if (i->isVisible()) out << i;
        continue;
      }
      todo << i->childItems();
    }
    return out;
  }
};

std::unique_ptr<RegisterPage> g_register;  // goes before the application does

RegisterPage& registerPage() {
  if (!g_register) g_register = std::make_unique<RegisterPage>();
  return *g_register;
}

double slowestStepMs = 0, slowestStepDrawnMs = 0;
int mostAlive = 0;
QSet<QQuickItem*> everMade;

// One view further down (back to the top at the end), laid out as a frame would need it.
void BM_RegisterScrollStep(benchmark::State& s) {
  RegisterPage& p = registerPage();
  for (auto _ : s) {
    const double end = p.list->property("contentHeight").toDouble() - p.list->height();
    double y = p.list->property("contentY").toDouble() + p.list->height();
    if (y > end - 600) y = 0;  // stays clear of the next page's trigger: the 6,000 rows stay as they are
    const bench_frame::StepTime t = p.clock.time([&] { p.list->setProperty("contentY", y); });
    s.SetIterationTime(t.readyMs / 1e3);
    slowestStepMs = std::max(slowestStepMs, t.readyMs);
    slowestStepDrawnMs = std::max(slowestStepDrawnMs, t.drawnMs);
    const QList<QQuickItem*> alive = p.cards();
    mostAlive = std::max(mostAlive, int(alive.size()));
    for (QQuickItem* i : alive) everMade.insert(i);
  }
}
// Enough steps to pass every one of the 6,000 rows.
BENCHMARK(BM_RegisterScrollStep)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseManualTime();

}  // namespace

void reportGstReconBench();

int main(int argc, char** argv) {
  bench_frame::offscreenWithoutIdle();
  QGuiApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  if (g_register) {
    std::printf("register: %zu rows shown (%lld matched) after %.0f ms of paging; scrolling top to bottom made %lld "
                "cards in all, at most %d alive at once; slowest scroll step %.2f ms (goal 16 ms: %s; with the software "
                "rasteriser's drawing %.2f ms)\n",
                g_register->state->rowList().size(), g_register->state->reg() ? g_register->state->reg()->matched : 0LL,
                g_register->loadMs, qint64(everMade.size()), mostAlive, slowestStepMs, slowestStepMs < 16 ? "met" : "NOT met",
                slowestStepDrawnMs);
  }
  g_register.reset();
  reportGstReconBench();
  return 0;
}
