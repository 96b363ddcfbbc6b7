// The voucher card from a loaded detail to its first frame, offscreen: the voucher with the most item
// lines in the large sample books (a detail of as many lines), and details of 100 and 1,000 item lines.
// Goals: under 0.25 ms per item line, and the 1,000-line voucher at most 12 times the 100-line one (the
// card works its widths out once per width and scale, never per row).
// Build and run in a Release folder of its own:
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench --target bench_voucher_view
//   build-bench/bench_voucher_view
// Offscreen, a frame asked for waits on the platform's 5 ms update timer (so does a real window wherever
// the platform gives no vsync signal): a card made in under 5 ms still shows at about 5 ms here. The card
// takes longer than that, so the timer has run out before the frame is asked for: with
// QT_QPA_UPDATE_IDLE_TIME=0 the figures are the same (19.7-24.8 ms with the timer, 22.0-27.7 ms without).
// Last run (31 Dec 2026, RelWithDebInfo, shared 15-core machine, load 9.7-10.1, three runs each, same
// minutes):
//   busiest voucher (4 lines): before 15.2-27.8 ms, after 19.3-26.9 ms (4.8-6.7 ms a line): NOT met (goal
//   1 ms); at this load the runs spread wider than the change. As an open sets the detail: before
//   16.7-21.8, after 21.9-23.2 ms. 100 lines 16.7-27.5 / 23.7-27.0 ms (0.17-0.28 ms a line: over the goal
//   in three runs of six, two before, one after); 1,000 lines 51.1-68.7 / 65.9-83.2 ms; ratio 2.3-3.1 /
//   2.7-3.1 (met).
//   Instructions per open of the 4-line card (callgrind, 10 opens less 5 opens, not moved by the load):
//   37.6 M before, 34.2 M after; as an open sets the detail, 37.3 M before, 33.9 M after. Of the 34.2 M,
//   25.7 M make the card (about 290 items, 75 texts, 1,200 bindings; the texts' layout and shaping 7.8 M)
//   and 8.5 M draw its first frame (software scene graph: 5.2 M render, 3.3 M sync). No part stands out:
//   making the card's QML bindings ahead of time saved 1%, and the house text's colour binding 0.5%.
#include "standins/sample_books/sample_books.h"
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_DrilldownPlugin)

namespace {
namespace sb = sample_books;

QString money(double v) { return QString::number(v, 'f', 2); }

VoucherDetail invoiceOf(int lines) {
  VoucherDetail d;
  d.kind = VoucherKind::salesInvoice;
  d.voucherNumber = QStringLiteral("BENCH/%1").arg(lines);
  d.companyName = QStringLiteral("Bench company");
  d.parties = {VoucherParty{QStringLiteral("Bill To · Buyer"), QStringLiteral("Mehta Hardware & Sons"),
                            QStringLiteral("12 MG Road · Pune · 411001")}};
  d.idFields = {{QStringLiteral("Date"), QStringLiteral("5 Apr 2025")}};
  double total = 0;
  for (int i = 0; i < lines; ++i) {
    const double amount = 1000 + i;
    total += amount;
    d.items << VoucherItem{QStringLiteral("Stock item %1").arg(i), std::nullopt, QStringLiteral("8302"),
                           QStringLiteral("Godown %1 · Batch B-%2").arg(i % 3).arg(i), QStringLiteral("10 nos"),
                           std::nullopt, QStringLiteral("nos"), money(amount / 10), std::nullopt, money(amount)};
  }
  d.itemsTotal = money(total);
  d.itemCountText = QStringLiteral("%1 lines").arg(lines);
  d.summary = {{QStringLiteral("Taxable (₹)"), money(total)}, {QStringLiteral("Total (₹)"), money(total * 1.18), true}};
  d.taxLines = {{QStringLiteral("Taxable Value"), std::nullopt, money(total), true},
                {QStringLiteral("IGST"), QStringLiteral("18%"), money(total * 0.18)},
                {QStringLiteral("TOTAL"), std::nullopt, money(total * 1.18), false, true}};
  d.ledgerLines = {{QStringLiteral("Dr"), QStringLiteral("Mehta Hardware & Sons"), money(total * 1.18)},
                   {QStringLiteral("Cr"), QStringLiteral("Sales"), money(total)},
                   {QStringLiteral("Cr"), QStringLiteral("Output IGST"), money(total * 0.18)}};
  d.debitTotal = money(total * 1.18);
  d.creditTotal = money(total * 1.18);
  d.balanced = true;
  d.sourceNote = QStringLiteral("Read from the synced books.");
  d.auditTrail = QStringLiteral("Entered by Admin");
  return d;
}

// The window the card opens over. A real open adds the card to a window already shown and drawn, so the
// window is made, shown and drawn once, and each open is timed from a settled frame; a window made per open
// would time its first show and its first scene as well, which no open of the card waits on.
// An open is timed to the first frame swapped after it began, not to the end of the event pass that drew
// it: what the card leaves for just after its first frame runs in that pass too.
struct Stage {
  QQuickWindow window;
  bool framed = false;
  QElapsedTimer* timing = nullptr;
  double framedMs = -1;
  Stage() {
    window.resize(1280, 800);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
      if (!framed && timing) framedMs = timing->nsecsElapsed() / 1e6;
      framed = true;
    });
    window.show();
    settle();
  }
  void waitFrame() {
    while (!framed) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Whatever the last open left (its removal, its pending repaint) drawn before the next is timed.
  void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    framed = false;
    window.update();
    waitFrame();
  }
};

// Makes the card over the window's content with its detail: set before the view completes, or, as the
// dialog host's open does, just after.
enum class DetailAt { beforeComplete, afterComplete };
QObject* openCard(QQmlEngine& engine, QQuickWindow& window, const VoucherDetail& detail,
                  DetailAt at = DetailAt::beforeComplete) {
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/Drilldown/UniversalVoucherModal.qml")));
  QObject* made = component.beginCreate(engine.rootContext());
  if (!made) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return nullptr;
  }
  qobject_cast<QQuickItem*>(made)->setParentItem(window.contentItem());
  auto* state = made->property("viewState").value<UniversalVoucherModalState*>();
  if (state && at == DetailAt::beforeComplete)
    state->setDetail(detail, QStringLiteral("cg"), QStringLiteral("Bench company"));
  component.completeCreate();
  if (state && at == DetailAt::afterComplete)
    state->setDetail(detail, QStringLiteral("cg"), QStringLiteral("Bench company"));
  return made;
}

// Loaded detail to the first frame of the card over the open 1280 by 800 window, in milliseconds.
double firstFrameMs(QQmlEngine& engine, Stage& stage, const VoucherDetail& detail,
                    DetailAt at = DetailAt::beforeComplete) {
  stage.settle();
  stage.framed = false;
  QElapsedTimer t;
  t.start();
  stage.timing = &t;
  QObject* made = openCard(engine, stage.window, detail, at);
  if (!made) return -1;
  stage.waitFrame();
  stage.timing = nullptr;
  delete made;
  return stage.framedMs;
}

// The same with a window made and shown for each card: its first show, resize and scene are timed with it.
double firstFrameInNewWindowMs(QQmlEngine& engine, const VoucherDetail& detail) {
  QQuickWindow window;
  window.resize(1280, 800);
  window.show();
  bool framed = false;
  double ms = -1;
  QElapsedTimer t;
  QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
    if (!framed) ms = t.nsecsElapsed() / 1e6;
    framed = true;
  });
  t.start();
  QObject* made = openCard(engine, window, detail);
  if (!made) return -1;
  while (!framed) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  delete made;
  return ms;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  QGuiApplication app(argc, argv);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 9);

  const sb::Books books = sb::generate(1, sb::Size::Large);
  const sb::Voucher* most = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (!most || v.stockLines.size() > most->stockLines.size()) most = &v;
  const int mostLines = most ? int(most->stockLines.size()) : 0;
  std::printf("large books: %zu vouchers; most item lines: %s %s (%s), %d lines\n", books.vouchers.size(),
              most ? most->voucherType.c_str() : "-", most ? most->voucherNumber.c_str() : "-",
              most ? most->date.c_str() : "-", mostLines);

  // The engine's first loads of the module's views and fonts.
  Stage stage;
  for (int i = 0; i < 3; ++i) firstFrameMs(engine, stage, invoiceOf(10));
  struct Row {
    const char* what;
    int lines;
    double ms;
  };
  std::vector<Row> rows{{"most in the books", std::max(1, mostLines), 0}, {"100 lines", 100, 0}, {"1,000 lines", 1000, 0}};
  for (Row& r : rows) {
    const VoucherDetail d = invoiceOf(r.lines);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(firstFrameMs(engine, stage, d));
    r.ms = medianOf(times);
    std::printf("  %-18s %5d item lines: %8.2f ms to the first frame, %.4f ms per line (goal < 0.25): %s\n", r.what,
                r.lines, r.ms, r.ms / r.lines, r.ms / r.lines < 0.25 ? "met" : "NOT met");
  }
  {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
      times.push_back(firstFrameMs(engine, stage, invoiceOf(rows[0].lines), DetailAt::afterComplete));
    std::printf("  %-18s %5d item lines: %8.2f ms with the detail set after the view is made, as an open sets it\n",
                rows[0].what, rows[0].lines, medianOf(times));
  }
  {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(firstFrameInNewWindowMs(engine, invoiceOf(rows[0].lines)));
    std::printf("  %-18s %5d item lines: %8.2f ms with a window made and shown for the card (not the open's step)\n",
                rows[0].what, rows[0].lines, medianOf(times));
  }
  const double ratio = rows[2].ms / rows[1].ms;
  std::printf("  1,000 lines are %.1f times 100 lines (goal at most 12): %s\n", ratio, ratio <= 12 ? "met" : "NOT met");
  return 0;
}
