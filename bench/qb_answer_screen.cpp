// The generic answer page and the drill page at scale, offscreen. The large sample books (1,200 customers,
// 100,000 vouchers) go into the cloud stand-in's PostgreSQL as a sync sends them; the stand-in's reply to the
// customers question and to the drill of the customer with the most bills is fetched once over HTTP and then
// handed to the real pages by their question call, so each run times the page alone:
//   - arrival to the first frame: from the call giving its reply (the record's read and check included) until
//     the page is laid out and a frame drawn, with 10 rows shown and with "All" chosen;
//   - one search keystroke with "All" chosen: the query filters the rows and the page is laid out again, to its
//     scene graph ready to draw (the software rasteriser's drawing printed beside; see frame_clock.h);
//   - a redraw without change: every binding of the page read again and the page laid out.
//
//   bench_qb_answer_screen   (VELMORA_BENCH_RUNS: runs per figure, 7 by default)
//
// Goals: the first frame with 10 rows under 16 ms, with all rows at most twice that; under 16 ms per keystroke; a
// redraw that costs the same with all rows as with 10 (it walks no row list).
#include "bench_kit.h"
#include "made_page.h"
#include "frame_clock.h"
#include "core/call_route.h"
#include "final/question_bank/question_bank_screens.h"
#include "tests/question_bank/answer_screen_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_ReportPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Final_SharedPlugin)

namespace {

using namespace Qt::StringLiterals;
using qb_answer_screen_test::AnswerScreenCloud;
using qb_answer_screen_test::pumpUntil;

// The stand-in with the large books in it (a fixture of the tests, run here outside a test).
struct Cloud final : AnswerScreenCloud {
  void TestBody() override {}
};

using bench_kit::median;

// A question call that answers every call from held reply data and notes when it answered.
struct HeldReplies {
  Json answer;
  Json drill;
  QElapsedTimer clock;
  qint64 arrivedNs = 0;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json) -> QCoro::Task<Json> {
      Json data = name.contains(u"Drill"_s) ? drill : answer;
      arrivedNs = clock.nsecsElapsed();
      co_return data;
    });
  }
};

// One page made in a window the size of a phone, its state given its services before it starts.
struct Page {
  QQmlEngine& engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QObject> root;
  QObject* state = nullptr;

  Page(QQmlEngine& e, const QUrl& view, const QVariantMap& properties, const std::function<void(QObject*)>& give)
      : engine(e) {
    QQmlComponent component(&engine, view);
    QObject* made = component.beginCreate(engine.rootContext());
    bench_kit::exitUnlessMade(component, made);
    component.setInitialProperties(made, properties);
    state = made->property("screenState").value<QObject*>();
    give(state);
    window->resize(390, 844);
    auto* item = qobject_cast<QQuickItem*>(made);
    item->setParentItem(window->contentItem());
    item->setSize(QSizeF(390, 844));
    window->show();
    component.completeCreate();
    root.reset(made);
  }
  bench_frame::FrameClock clock{window.get()};

  // Laid out and one frame drawn.
  void frame() {
    bench_frame::drawNow(window.get());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 7);

  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  const sample_books::Books books = sample_books::generate(1, sample_books::Size::Large);
  cloud->syncBooks(books);
  const double syncS = total.nsecsElapsed() / 1e9;

  // The customers answer and the busiest customer's drill, as the stand-in sends them.
  HeldReplies held;
  const QString id = u"sales.customers.net_sales"_s;
  held.answer = testing_support::run(ApiClient::instance().rpc(
      u"getFinalQuestionAnswer"_s, Json{{"companyGuid", json::toStd(cloud->company)}, {"fromDate", json::toStd(cloud->from)},
                                       {"questionId", json::toStd(id)}, {"toDate", json::toStd(cloud->to)},
                                       {"selections", Json::object()}}));
  // Copies: the held reply is replaced between runs.
  const Json rows = held.answer["answer"]["rows"];
  const Json answerSelections = held.answer["answer"]["selections"];
  const Json* busiest = &rows[0];
  for (const Json& r : rows)
    if (r["bills"].get<qint64>() > (*busiest)["bills"].get<qint64>()) busiest = &r;
  held.drill = testing_support::run(ApiClient::instance().rpc(
      u"getFinalQuestionDrill"_s,
      Json{{"companyGuid", json::toStd(cloud->company)}, {"fromDate", json::toStd(cloud->from)}, {"identity", (*busiest)["ledger_guid"]},
           {"questionId", json::toStd(id)}, {"toDate", json::toStd(cloud->to)}, {"selections", answerSelections},
           {"drillKind", "row"}}));
  const Json tenRows = held.answer;
  Json allRows = held.answer;
  allRows["question"]["list"]["initial_rows"] = std::int64_t(1) << 30;  // "All" chosen as the reply lands
  auto api = std::make_shared<FinalQuestionApi>(held.route());

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  FinalQuestionAnswerInputs in;
  in.questionId = id;
  in.title = u"Customers"_s;
  in.companyGuid = cloud->company;
  in.companyName = u"Bench Traders"_s;
  in.fromYmd = cloud->from;
  in.toYmd = cloud->to;
  in.api = api;
  const QUrl answerView(u"qrc:/Velmora/Final/QuestionBank/FinalQuestionAnswerScreen.qml"_s);
  // Nothing opened, no notice shown.
  class QuietAnswerServices : public FinalQuestionAnswerServices {
   public:
    void openScreen(QString, QVariantMap) override {}
    void snack(QString) override {}
  };
  const std::shared_ptr<FinalQuestionAnswerServices> services = std::make_shared<QuietAnswerServices>();

  // Arrival to the first frame.
  struct Shown {
    double firstFrameMs = 0;
    int rowsMade = 0;
  };
  auto firstFrame = [&](const Json& reply) {
    held.answer = reply;
    held.clock.start();
    Page page(engine, answerView, finalQuestionAnswerProperties(in),
              [&](QObject* s) { qobject_cast<FinalQuestionAnswerScreenState*>(s)->setServices(services); });
    auto* s = qobject_cast<FinalQuestionAnswerScreenState*>(page.state);
    pumpUntil([&] { return !s->loading(); });
    page.frame();
    Shown out;
    out.firstFrameMs = (held.clock.nsecsElapsed() - held.arrivedNs) / 1e6;
    QList<QQuickItem*> todo{page.window->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == u"qbRankedRow" && i->isVisible()) ++out.rowsMade;
      todo << i->childItems();
    }
    return out;
  };
  std::vector<double> ten, all;
  int madeTen = 0, madeAll = 0;
  for (int i = 0; i < runs; ++i) {
    const Shown a = firstFrame(tenRows);
    const Shown b = firstFrame(allRows);
    ten.push_back(a.firstFrameMs);
    all.push_back(b.firstFrameMs);
    madeTen = a.rowsMade;
    madeAll = b.rowsMade;
  }

  // Keystrokes and redraws on one page with "All" chosen, then with 10 rows.
  held.answer = allRows;
  Page page(engine, answerView, finalQuestionAnswerProperties(in),
            [&](QObject* s) { qobject_cast<FinalQuestionAnswerScreenState*>(s)->setServices(services); });
  auto* s = qobject_cast<FinalQuestionAnswerScreenState*>(page.state);
  pumpUntil([&] { return !s->loading(); });
  page.frame();
  const qint64 shownAll = s->rows()->count();
  std::vector<double> keys, keysDrawn;
  std::vector<QString> keyTyped;
  const QStringList typed{u"s"_s, u"sh"_s, u"sha"_s, u"shar"_s, u"sh"_s, u""_s, u"a"_s, u"ag"_s, u"agr"_s, u""_s};
  QElapsedTimer t;
  for (int r = 0; r < runs; ++r)
    for (const QString& q : typed) {
      const bench_frame::StepTime step = page.clock.time([&] { s->setSearch(q); });
      keys.push_back(step.readyMs);
      keysDrawn.push_back(step.drawnMs);
      keyTyped.push_back(q);
    }
  auto redraws = [&] {
    std::vector<double> out;
    for (int r = 0; r < runs * 5; ++r) {
      t.start();
      Q_EMIT s->changed();
      page.frame();
      out.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(out);
  };
  const double redrawAll = redraws();
  s->tapRowChoice(10);
  page.frame();
  const double redrawTen = redraws();

  // The busiest customer's drill: arrival to the first frame.
  std::vector<double> drills;
  const QUrl drillView(u"qrc:/Velmora/Final/QuestionBank/FinalQuestionDrillScreen.qml"_s);
  FinalQuestionDrillInputs d;
  d.questionId = id;
  d.companyGuid = cloud->company;
  d.companyName = in.companyName;
  d.fromYmd = cloud->from;
  d.toYmd = cloud->to;
  d.identity = json::toQString((*busiest)["ledger_guid"].get<std::string>());
  d.selections = answerSelections;
  d.parentRow = *busiest;
  d.parentRow["name"] = (*busiest)["name"];
  d.basisLine = u"Net sales"_s;
  d.api = api;
  const size_t drillRows = held.drill["rows"].size();
  for (int i = 0; i < runs; ++i) {
    held.clock.start();
    Page dp(engine, drillView, finalQuestionDrillProperties(d), [&](QObject* ds) {
      FinalQuestionDrillServices none;
      qobject_cast<FinalQuestionDrillScreenState*>(ds)->setServices(none);
    });
    pumpUntil([&] { return dp.state->property("view").toString() != u"loading"; });
    dp.frame();
    drills.push_back((held.clock.nsecsElapsed() - held.arrivedNs) / 1e6);
  }

  const double mTen = median(ten), mAll = median(all), mKey = median(keys);
  const auto slowAt = std::max_element(keys.begin(), keys.end());
  const double slowKey = *slowAt;
  const QString slowTyped = keyTyped[size_t(slowAt - keys.begin())];
  std::printf("large books synced into the stand-in in %.0f s; %zu customers in the answer, %lld shown with \"All\"\n", syncS,
              rows.size(), shownAll);
  std::printf("%-52s %10s %12s\n", "figure (median of runs)", "ms", "goal");
  std::printf("%-52s %10.2f %12s  %s\n", "arrival -> first frame, 10 rows", mTen, "< 16", mTen < 16 ? "met" : "NOT met");
  std::printf("%-52s %10.2f %12s  %s (%.2fx; rows made %d vs %d)\n", "arrival -> first frame, All", mAll, "<= 2x 10 rows",
              mAll <= 2 * mTen ? "met" : "NOT met", mTen > 0 ? mAll / mTen : 0.0, madeAll, madeTen);
  std::printf("%-52s %10.2f %12s  %s (slowest %.2f, typing \"%s\"; with the software rasteriser's drawing %.2f, slowest %.2f)\n",
              "search keystroke with All, laid out, ready to draw", mKey, "< 16",
              slowKey < 16 ? "met" : (mKey < 16 ? "median met, slowest NOT met" : "NOT met"), slowKey, qPrintable(slowTyped),
              median(keysDrawn), *std::max_element(keysDrawn.begin(), keysDrawn.end()));
  std::printf("%-52s %10.2f %12s\n", "redraw without change, 10 rows", redrawTen, "");
  std::printf("%-52s %10.2f %12s  %s\n", "redraw without change, All", redrawAll, "~ 10 rows",
              redrawAll <= std::max(1.5 * redrawTen, redrawTen + 1.0) ? "met" : "NOT met");
  std::printf("%-52s %10.2f %12s  (%zu vouchers)\n", "busiest customer's drill: arrival -> first frame", median(drills), "",
              drillRows);
  page.root.reset();
  cloud.reset();
  return 0;
}
