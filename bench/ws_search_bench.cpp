// Typing into the workspace picker's search with 1,000 workspaces, one keystroke at a time, on the real
// page offscreen: the state's update alone, and the update with the page laid out again (the rows in
// sight rebuilt, the list's delegates created or dropped), as a frame would need it.
//
//   bench_ws_search     Google Benchmark runs, then the slowest keystroke of each kind
//
// Goal: every keystroke under 16 ms with the page laid out and its scene graph ready to draw (the software
// rasteriser's drawing is printed beside; see frame_clock.h).
#include <benchmark/benchmark.h>

#include "frame_clock.h"
#include "made_page.h"

#include "screens/account/account_selection_screen_state.h"
#include "registered_benchmarks.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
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
Q_IMPORT_QML_PLUGIN(Velmora_AccountPlugin)

namespace {

constexpr int kWorkspaces = 1000;
const QString kTyped = QStringLiteral("traders 12");

std::vector<AccountMembership> workspaces() {
  std::vector<AccountMembership> out;
  for (int i = 0; i < kWorkspaces; ++i) {
    AccountMembership m(QString::number(i), QStringLiteral("Traders %1 & Co").arg(i % 500),
                        QStringLiteral("me@example.com"), i % 3 ? QStringLiteral("owner") : QStringLiteral("viewer"));
    m.companyCount = i % 7;
    m.createdAt = QDateTime(QDate(2025, 1, 5), QTime(10, 0), Qt::UTC);
    out.push_back(std::move(m));
  }
  return out;
}

// The scripted workspaces, no invitations, and nothing selected, stored, remembered or opened before.
class Scripted final : public AccountSelectionServices {
 public:
  // A copy: co_return of the member itself would move it out.
  QCoro::Task<Memberships> loadAccounts() override { co_return Memberships(list_); }
  QCoro::Task<Memberships> listInvitations() override { co_return {}; }
  Maybe selectedAccount() override { return std::nullopt; }
  QCoro::Task<Maybe> loadCachedSelectedAccount() override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> userEmail() override { co_return std::nullopt; }
  QCoro::Task<QMap<QString, QDateTime>> openedAt() override { co_return {}; }

 private:
  const Memberships list_ = workspaces();
};

std::shared_ptr<AccountSelectionServices> scripted() { return std::make_shared<Scripted>(); }

// The picker page in a 1200 x 900 window, loaded with the scripted workspaces.
struct Page {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QObject> root;
  AccountSelectionScreenState* state = nullptr;

  Page() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSelectionScreen.qml")));
    QObject* made = component.beginCreate(engine.rootContext());
    bench_kit::exitUnlessMade(component, made);
    component.setInitialProperties(made, {{QStringLiteral("selectedHandler"), QString()},
                                          {QStringLiteral("signOutHandler"), QString()}});
    state = qobject_cast<AccountSelectionScreenState*>(made->property("screenState").value<QObject*>());
    state->setServices(scripted());
    component.completeCreate();
    root.reset(made);
    auto* item = qobject_cast<QQuickItem*>(made);
    bench_kit::placeShown(item, *window, QSize(1200, 900));
    QElapsedTimer t;
    t.start();
    while ((state->loading() || state->rows().count() < kWorkspaces) && t.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    clock.settle();
  }

  // One keystroke: the search text after it, and optionally the page laid out and drawn.
  bench_frame::StepTime type(int n, bool layout) {
    if (!layout) {
      QElapsedTimer t;
      t.start();
      state->setSearch(kTyped.left(n));
      const double ms = t.nsecsElapsed() / 1e6;
      return {ms, ms};
    }
    return clock.time([&] { state->setSearch(kTyped.left(n)); });
  }

  bench_frame::FrameClock clock{window.get()};
};

std::unique_ptr<Page> g_page;  // goes before the application does

Page& page() {
  if (!g_page) g_page = std::make_unique<Page>();
  return *g_page;
}

double slowestMs[2] = {0, 0};
QString slowestTyped[2];
double slowestDrawnMs = 0;

void keystrokes(benchmark::State& s, bool layout) {
  Page& p = page();
  int n = 0;
  for (auto _ : s) {
    n = (n + 1) % (kTyped.size() + 1);  // typed out letter by letter, then cleared
    const bench_frame::StepTime t = p.type(n, layout);
    s.SetIterationTime(t.readyMs / 1e3);
    if (t.readyMs > slowestMs[layout]) {
      slowestMs[layout] = t.readyMs;
      slowestTyped[layout] = kTyped.left(n);
    }
    if (layout) slowestDrawnMs = std::max(slowestDrawnMs, t.drawnMs);
  }
  p.type(0, true);
}

void BM_StateOnly(benchmark::State& s) { keystrokes(s, false); }
void BM_StateAndLayout(benchmark::State& s) { keystrokes(s, true); }
BENCHMARK(BM_StateOnly)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StateAndLayout)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  bench_frame::offscreenWithoutIdle();
  QGuiApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  g_page.reset();
  std::printf("slowest keystroke over %d workspaces: state %.2f ms (typing \"%s\"), state, layout and sync %.2f ms (typing \"%s\") (goal 16 ms): %s; "
              "with the software rasteriser's drawing %.2f ms\n",
              kWorkspaces, slowestMs[0], qPrintable(slowestTyped[0]), slowestMs[1], qPrintable(slowestTyped[1]),
              slowestMs[1] < 16.0 ? "met" : "NOT met", slowestDrawnMs);
  return 0;
}
