// The 2A-versus-2B page offscreen over the engine stand-in with 20,000 compared documents: the real page
// (1280 x 800) over the real engine client. Each keystroke types or erases one character of a search
// (a supplier's name, a GSTIN in lower case, a document number) and is timed until the page is laid out
// again, grouped by supplier and flat. Goal: under 16 ms a keystroke.
#include <benchmark/benchmark.h>

#include "core/async.h"
#include "gst_bench_year.h"
#include "gst_reconciliation_screen.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace gst_engine;

namespace gst_screens_recon {

constexpr int kDocs = 22900;  // near misses share a key: this many give about 20,000 compared rows
const QString kCompany = QStringLiteral("Bench Traders");

class Gate : public GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { co_return; }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return {}; }
  QString logTail() const override { return {}; }
  QUrl url;
  QByteArray key = "bench-recon-secret";
};

// 20,000 documents, every fourth also in the other return (a compared pair, some with other amounts):
// about 20,000 rows on the page.
std::vector<Json> reconDocs() {
  const gst_bench::Year y = gst_bench::generate(kDocs, 10, 20250401u);
  std::vector<Json> out;
  out.reserve(y.portal.size() + y.portal.size() / 4);
  for (size_t i = 0; i < y.portal.size(); ++i) {
    out.push_back(y.portal[i]->map());
    if (i % 4 != 0) continue;
    Json m = y.portal[i]->map();
    m["source"] = m["source"] == "2B" ? "2A" : "2B";
    if (i % 8 == 0) m["taxableValue"] = m.value("taxableValue", 0.0) + 10;
    out.push_back(std::move(m));
  }
  return out;
}

void pump(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct ReconPage {
  QTemporaryDir dir;
  std::unique_ptr<gst_engine_standin::GstEngineStandin> standin;
  Gate gate;
  std::unique_ptr<GstScraperService> client;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QObject> root;
  GstReconciliationScreenState* state = nullptr;
  int rows = 0;
  QString supplier, gstin, docNo;

  ReconPage() {
    gst_engine_standin::Config c;
    c.companiesPath = dir.filePath(QStringLiteral("gst/companies.json"));
    c.downloadDir = dir.filePath(QStringLiteral("gst/downloads"));
    c.credPath = dir.filePath(QStringLiteral("gst/sandbox.cred"));
    c.secret = gate.key;
    standin = std::make_unique<gst_engine_standin::GstEngineStandin>(c);
    if (!standin->listen()) throw std::runtime_error("the stand-in did not start");
    gate.url = QUrl(standin->baseUrl());
    client = std::make_unique<GstScraperService>(std::make_shared<QtHttpTransport>(), gate);
    GstSaveCompany company;
    company.authMode = QStringLiteral("portal");
    company.companyId = kCompany;
    waitForTask(client->saveCompany(company));
    const std::vector<Json> docs = reconDocs();
    // What the keystrokes type: a busy supplier's name, its GSTIN in lower case, one of its numbers.
    supplier = QString::fromStdString(docs[1].value("supplierName", std::string()));
    gstin = QString::fromStdString(docs[1].value("supplierGstin", std::string())).toLower();
    docNo = QString::fromStdString(docs[1].value("docNo", std::string()));
    standin->loadDocuments(kCompany, docs);

    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/Gst/GstReconciliationScreen.qml")));
    QObject* made = component.beginCreate(engine.rootContext());
    if (!made) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      std::exit(1);
    }
    component.setInitialProperties(made, {{QStringLiteral("companyId"), kCompany}});
    state = qobject_cast<GstReconciliationScreenState*>(made->property("screenState").value<QObject*>());
    state->setServices(GstReconServices::over(*client));
    component.completeCreate();
    root.reset(made);
    auto* item = qobject_cast<QQuickItem*>(made);
    window->resize(1280, 800);
    item->setParentItem(window->contentItem());
    item->setSize(QSizeF(1280, 800));
    window->show();
    pump([&] { return state->view() != u"loading"; });
    rows = state->visibleCount();
    QQuickTest::qWaitForPolish(window.get());
  }
};

std::unique_ptr<ReconPage> g_page;  // goes before the application does
double slowest[2] = {0, 0};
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
  QQuickTest::qWaitForPolish(p.window.get());
  const QStringList typed = keystrokes(p);
  qsizetype at = 0;
  QElapsedTimer t;
  for (auto _ : s) {
    t.start();
    p.state->typeSearch(typed[at]);
    QQuickTest::qWaitForPolish(p.window.get());
    const double ms = t.nsecsElapsed() / 1e6;
    slowest[flat] = std::max(slowest[flat], ms);
    total[flat] += ms;
    ++strokes[flat];
    at = (at + 1) % typed.size();
  }
}
BENCHMARK(BM_ReconKeystroke)->Arg(0)->Arg(1)->ArgName("flat")->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace gst_screens_recon

// What the page held and the keystrokes' figures; called by the bench's main before the application goes.
void reportGstReconBench() {
  using namespace gst_screens_recon;
  if (!g_page) return;
  for (int flat = 0; flat < 2; ++flat) {
    if (!strokes[flat]) continue;
    std::printf("2A vs 2B (%s): %d rows, %d keystrokes, average %.2f ms, slowest %.2f ms (goal under 16 ms)\n",
                flat ? "flat" : "grouped", g_page->rows, strokes[flat], total[flat] / strokes[flat], slowest[flat]);
  }
  g_page.reset();
}
