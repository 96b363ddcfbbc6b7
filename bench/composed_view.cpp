// The composed answer view at scale, offscreen at 1280x800, over answers the compose engine makes from
// in-memory reads shaped like the large books:
//   (a) answer to first frame: a customers rank (1,200 rows in, 10 and "All other" shown), a grid of
//       4 months by 10 customers, an explained change with its bridge, a two-series trend of 24 months;
//       goal: under 50 ms each;
//   (b) the rank over 1,200 rows against the same rank over 12; goal: at most twice;
//   (c) the state rebuilt with the same answer (every text made and measured once); goal: under 2 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
//
// Last run (quiet machine, final code): (a) rank 12.1 ms, grid 22.8 ms, explain with its bridge 13.0 ms,
// trend 10.4 ms, all met; (b) x0.95, met; (c) 0.13 ms, met. A table's row of several values and a change tile are
// one block each: the grid makes about a third of the items it did (it was 45 to 85 ms under load).
//
//   bench_composed_view   (VELMORA_BENCH_RUNS: runs per figure, 7 by default)
#include "ai_ask/compose/compose_engine.h"
#include "bench_app.h"
#include "made_page.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "ai_ask/compose/tests/compose_fake_adapters.h"
#include "core/async.h"
#include "final/ai_ask/compose/view/composed_answer_view_state.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using namespace compose;
using namespace compose_test;

using bench_kit::median;
using bench_kit::msSince;

// Customers c1..cN with falling amounts, the month's figures a little apart.
QList<ComposeRow> customers(int n, int month) {
  QList<ComposeRow> rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i)
    rows << row(QStringLiteral("c%1").arg(i), QStringLiteral("Customer %1 Traders").arg(i),
                1.0e6 / (i + 1) + month * 1000.25 + (i % 7) * 13.5);
  return rows;
}
double sumOf(const QList<ComposeRow>& rows) {
  double s = 0;
  for (const ComposeRow& r : rows) s += r->value.value_or(0);
  return s;
}

struct Answers {
  FakeBooks books;
  QList<ComposeAdapter> adapters;
  int customerCount = 1200;
  Answers() {
    ComposeAdapter c = books.adapter(QStringLiteral("sales.dashboard.customers"), QStringLiteral("Sales by customer"));
    c.acrossPeriods = c.listsRows = true;
    c.lists = QStringLiteral("customer");
    adapters << c;
    ComposeAdapter m = books.adapter(QStringLiteral("sales.month"), QStringLiteral("Sales by month"));
    m.acrossPeriods = m.listsRows = m.monthlySeries = true;
    adapters << m;
    books.script(c.id, gives([this](const ComposeRequest& r) {
                   const QList<ComposeRow> rows = customers(customerCount, r->from.mid(4, 2).toInt());
                   return readOf(r, QStringLiteral("Sales by customer"), sumOf(rows), rows);
                 }));
    books.script(m.id, gives([](const ComposeRequest& r) {
                   QList<ComposeRow> rows;
                   QDate d = QDate::fromString(r->from, QStringLiteral("yyyyMMdd"));
                   const QDate end = QDate::fromString(r->to, QStringLiteral("yyyyMMdd"));
                   for (; d <= end; d = d.addMonths(1))
                     rows << row(d.toString(QStringLiteral("yyyyMM")), d.toString(QStringLiteral("MMM yyyy")), 5.0e5 + d.month() * 12345.5);
                   return readOf(r, QStringLiteral("Sales by month"), sumOf(rows), rows);
                 }));
  }
  ComposedAnswer run(ComposePlan::Fields f) {
    ComposeRunArgs args{QStringLiteral("C1"),
                        SqlLabCtx::forRef(QStringLiteral("C1"), QStringLiteral("Co"), QStringLiteral("20250315")),
                        std::nullopt,
                        ComposeRegistry(adapters),
                        // "Customer <i> Traders" is the customer c<i>.
                        [](QString kind, QString raw) -> QCoro::Task<std::optional<ComposeEntity>> {
                          const QString i = raw.section(QLatin1Char(' '), 1, 1);
                          co_return ComposeEntity({kind, QStringLiteral("c") + i, raw});
                        },
                        QStringLiteral("20250201"),
                        QStringLiteral("20250228")};
    return waitForTask(runComposePlan(ComposePlan(std::move(f)), std::move(args)));
  }
};

ComposeStep step(const char* id, const char* from, const char* to) {
  return ComposeStep(QString::fromLatin1(id), composeCustomPeriod(QString::fromLatin1(from), QString::fromLatin1(to)), {});
}

struct View {
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  ComposedAnswerViewState* state = nullptr;
  explicit View(QQmlEngine& engine) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velmora.Final.ComposedAnswer\nComposedAnswerView { width: 1248 }\n", QUrl());
    QObject* made = component.create();
    bench_kit::exitUnlessMade(component, made);
    root.reset(qobject_cast<QQuickItem*>(made));
    state = root->findChild<ComposedAnswerViewState*>(QStringLiteral("composedAnswerState"));
    window.resize(1280, 800);
    root->setParentItem(window.contentItem());
    root->setX(16);
    window.show();
    frame();
  }
  void frame() {
    bench_frame::drawNow(&window);
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const int runs = bench_kit::runsAsked(7);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  View view(engine);

  Answers a;
  ComposePlan::Fields rank;
  rank.shape = ComposeShape::rank;
  rank.steps = {step("sales.dashboard.customers", "20250201", "20250228")};
  rank.rows = 10;
  const ComposedAnswer rank1200 = a.run(rank);
  ComposePlan::Fields grid;
  grid.shape = ComposeShape::grid;
  for (int i = 0; i < 10; ++i)
    grid.steps << ComposeStep(QStringLiteral("sales.dashboard.customers"), std::nullopt,
                              {{QStringLiteral("customer"), QStringLiteral("Customer %1 Traders").arg(i)}});
  for (const auto& [from, to] : {std::pair{"20250101", "20250131"}, {"20250201", "20250228"}, {"20250301", "20250331"},
                                 {"20250401", "20250430"}})
    grid.periods << composeCustomPeriod(QString::fromLatin1(from), QString::fromLatin1(to));
  const ComposedAnswer gridAnswer = a.run(grid);
  ComposePlan::Fields explain;
  explain.shape = ComposeShape::explain;
  explain.steps = {step("sales.dashboard.customers", "20250201", "20250228")};
  explain.compare = QStringLiteral("previous_equal_period");
  explain.view = QStringLiteral("bridge");
  const ComposedAnswer explainAnswer = a.run(explain);
  ComposePlan::Fields trend;
  trend.shape = ComposeShape::trend;
  trend.steps = {step("sales.month", "20230401", "20250331")};
  trend.compare = QStringLiteral("same_period_last_year");
  const ComposedAnswer trendAnswer = a.run(trend);
  a.customerCount = 12;
  const ComposedAnswer rank12 = a.run(rank);

  auto firstFrame = [&](const ComposedAnswer& answer) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      view.state->setAnswer(std::nullopt);
      view.frame();
      QElapsedTimer t;
      t.start();
      view.state->setAnswer(answer);
      view.frame();
      ms.push_back(msSince(t));
    }
    return median(ms);
  };
  struct Shape {
    const char* name;
    const ComposedAnswer* answer;
  };
  bool allMet = true;
  for (const Shape& s : {Shape{"rank of 1,200 customers", &rank1200}, Shape{"grid of 4 months x 10 customers", &gridAnswer},
                         Shape{"explained change with its bridge", &explainAnswer}, Shape{"two-series trend of 24 months", &trendAnswer}}) {
    if (s.answer->fields().refusal) {
      std::printf("%s: refused: %s\n", s.name, qPrintable(*s.answer->fields().refusal));
      allMet = false;
      continue;
    }
    const double ms = firstFrame(*s.answer);
    std::printf("(a) %-34s answer to first frame %6.1f ms  goal < 50 ms: %s\n", s.name, ms, ms < 50 ? "met" : "NOT met");
    allMet = allMet && ms < 50;
  }
  const double big = firstFrame(rank1200), small = firstFrame(rank12);
  std::printf("(b) rank over 1,200 rows %.1f ms against over 12 rows %.1f ms: x%.2f  goal <= x2: %s\n", big, small, big / small,
              big <= 2 * small ? "met" : "NOT met");
  std::vector<double> rebuild;
  view.state->setAnswer(explainAnswer);
  view.frame();
  for (int i = 0; i < runs * 5; ++i) {
    QElapsedTimer t;
    t.start();
    view.state->setAnswer(explainAnswer);
    rebuild.push_back(msSince(t));
    view.frame();
  }
  const double r = median(rebuild);
  std::printf("(c) state rebuilt with the same answer %.3f ms  goal < 2 ms: %s\n", r, r < 2 ? "met" : "NOT met");
  return allMet ? 0 : 1;
}
