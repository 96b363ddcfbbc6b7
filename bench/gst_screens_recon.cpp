// The 2A-versus-2B page offscreen over the engine stand-in with 20,000 compared documents: the real page
// (1280 x 800) over the real engine client. Each keystroke types or erases one character of a search
// (a supplier's name, a GSTIN in lower case, a document number) and is timed until the page is laid out
// again, grouped by supplier and flat. Goal: under 16 ms a keystroke.
#include <benchmark/benchmark.h>

#include "frame_clock.h"
#include "made_page.h"
#include "gst_engine_served.h"
#include "gst_reconciliation_screen.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace gst_engine;

namespace gst_screens_recon {

constexpr int kDocs = 22900;  // near misses share a key: this many give about 20,000 compared rows
const QString kCompany = QStringLiteral("Bench Traders");

// About 20,000 rows on the page: every fourth document also in the other return (a compared pair, every
// second of them with other amounts).
std::vector<Json> reconDocs() {
  return gst_bench::yearWithCopies(kDocs, 20250401u, [](Json& copy, size_t index) {
    if (index % 8 == 0) copy["taxableValue"] = copy.value("taxableValue", 0.0) + 10;
  });
}

void pump(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct ReconPage {
  std::vector<Json> docs = reconDocs();
  // What the keystrokes type: a busy supplier's name, its GSTIN in lower case, one of its numbers.
  QString supplier = QString::fromStdString(docs[1].value("supplierName", std::string()));
  QString gstin = QString::fromStdString(docs[1].value("supplierGstin", std::string())).toLower();
  QString docNo = QString::fromStdString(docs[1].value("docNo", std::string()));
  gst_bench::ServedEngine served{kCompany, std::move(docs)};
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QObject> root;
  GstReconciliationScreenState* state = nullptr;
  int rows = 0;

  ReconPage() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/Gst/GstReconciliationScreen.qml")));
    QObject* made = component.beginCreate(engine.rootContext());
    bench_kit::exitUnlessMade(component, made);
    component.setInitialProperties(made, {{QStringLiteral("companyId"), kCompany}});
    state = qobject_cast<GstReconciliationScreenState*>(made->property("screenState").value<QObject*>());
    state->setServices(std::make_shared<GstReconServices>(*served.client));
    component.completeCreate();
    root.reset(made);
    auto* item = qobject_cast<QQuickItem*>(made);
    bench_kit::placeShown(item, *window, QSize(1280, 800));
    pump([&] { return state->status() != ScreenState::Status::Loading && state->status() != ScreenState::Status::Idle; });
    rows = state->visibleCount();
    clock.settle();
  }
  bench_frame::FrameClock clock{window.get()};
};

std::unique_ptr<ReconPage> g_page;  // goes before the application does
double slowest[2] = {0, 0};
double slowestDrawn[2] = {0, 0};
double total[2] = {0, 0};
int strokes[2] = {0, 0};

ReconPage& page() {
  if (!g_page) g_page = std::make_unique<ReconPage>();
  return *g_page;
}

// Each search typed a character at a time, then erased the same way.
QStringList keystrokes(const ReconPage& p) {
  QStringList out;
  for (const QString& word : {p.supplier, p.gstin, p.docNo}) {
    for (qsizetype n = 1; n <= word.size(); ++n) out << word.left(n);
    for (qsizetype n = word.size() - 1; n >= 0; --n) out << word.left(n);
  }
  return out;
}

void BM_ReconKeystroke(benchmark::State& s) {
  ReconPage& p = page();
  const int flat = int(s.range(0));
  if (p.state->grouped() == bool(flat)) p.state->toggleGrouping();
  p.clock.settle();
  const QStringList typed = keystrokes(p);
  qsizetype at = 0;
  for (auto _ : s) {
    const bench_frame::StepTime t = p.clock.time([&] { p.state->typeSearch(typed[at]); });
    s.SetIterationTime(t.readyMs / 1e3);
    const double ms = t.readyMs;
    slowest[flat] = std::max(slowest[flat], ms);
    slowestDrawn[flat] = std::max(slowestDrawn[flat], t.drawnMs);
    total[flat] += ms;
    ++strokes[flat];
    at = (at + 1) % typed.size();
  }
}
BENCHMARK(BM_ReconKeystroke)->Arg(0)->Arg(1)->ArgName("flat")->Unit(benchmark::kMillisecond)->Iterations(200)->UseManualTime();

}  // namespace gst_screens_recon

// What the page held and the keystrokes' figures; called by the bench's main before the application goes.
void reportGstReconBench() {
  using namespace gst_screens_recon;
  if (!g_page) return;
  for (int flat = 0; flat < 2; ++flat) {
    if (!strokes[flat]) continue;
    std::printf("2A vs 2B (%s): %d rows, %d keystrokes, average %.2f ms, slowest %.2f ms (goal under 16 ms: %s; with the "
                "software rasteriser's drawing %.2f ms)\n",
                flat ? "flat" : "grouped", g_page->rows, strokes[flat], total[flat] / strokes[flat], slowest[flat],
                slowest[flat] < 16 ? "met" : "NOT met", slowestDrawn[flat]);
  }
  g_page.reset();
}
