// The assistant chat screen offscreen over a menu of 300 listings (the large catalogue's size), program time,
// the minimum of several runs (the machine is shared):
//   (a) the menu reply to the screen ready: engine, suggesters and registry built      goal < 100 ms
//   (b) a key in the input to the suggestion strip's drawn frame, the slowest of 200 keys goal < 16 ms
//   (c) a turn appended to 200 turns and drawn                goal < 16 ms and at most twice the second turn's
//   (d) the fallback card of 1,000 rows to its first frame    goal at most twice the 20-row card's
//   (e) "Load more rows" on a 20-row card: the page merged and drawn                      goal < 16 ms
// A frame is the window polished and drawn by grabbing it. The offscreen platform holds each redraw 5 ms
// unless QT_QPA_UPDATE_IDLE_TIME says otherwise; it is set to 0 here, as a device draws at its next frame.
// VELMORA_BENCH_RUNS sets the runs (default 7).
#include "ai_ask/ai_ask_saved.h"
#include "bench_kit.h"
#include "core/call_route.h"
#include "final/ai_ask/ai_ask_screen_state.h"
#include "kits/qb/final_question_api.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer_card_state.h"
#include "platform/preferences_store.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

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
#include <vector>

namespace {

using namespace ai_ask;

using bench_kit::msSince;
double least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
const char* verdict(bool met) { return met ? "met" : "NOT met"; }

// 12 subjects by 25 shapes in one section per family, every listing askable, a fifth with a need and each
// with a meaning and an example, as the cloud's catalogue sends them.
Json largeMenu() {
  const char* subjects[] = {"sales",   "purchases", "receipts", "payments", "stock",   "expenses",
                            "profit",  "dues",      "payables", "returns",  "margin", "quantity sold"};
  const char* families[] = {"Sales", "Purchase", "Cash and bank", "Cash and bank", "Stock", "Expenses",
                            "Profit", "Receivables", "Payables", "Sales", "Profit", "Sales"};
  const char* shapes[] = {"%1 by customer", "%1 by item", "%1 by month", "%1 trend", "Top %1",
                          "%1 of a customer", "%1 of an item", "%1 in a godown", "%1 by ledger", "%1 of a ledger",
                          "%1 compared with last year", "%1 by place", "%1 share of top ten", "%1 on credit",
                          "%1 ageing", "Daily %1", "%1 by bill", "%1 by stock group", "Average %1", "%1 overdue",
                          "%1 kitna hai", "%1 nu total", "%1 outstanding", "%1 before tax", "%1 with rate"};
  const char* needs[] = {"customer", "item", "godown", "ledger", "stock_group"};
  Json sections = Json::array(), askable = Json::array(), need = Json::object(), descriptions = Json::object();
  int n = 0;
  for (int s = 0; s < 12; ++s) {
    Json questions = Json::array();
    for (int h = 0; h < 25; ++h) {
      const std::string id = "bench.q" + std::to_string(n);
      QString wording = QString::fromLatin1(shapes[h]).arg(QString::fromLatin1(subjects[s]));
      wording[0] = wording[0].toUpper();
      questions.push_back({{"id", id}, {"wording", wording.toStdString()}, {"family", families[s]},
                           {"basis_line", "Net of returns"},
                           {"aliases", {std::string(subjects[s]) + " wise " + std::to_string(h)}}});
      askable.push_back(id);
      if (n % 5 == 0) need[id] = needs[(n / 5) % 5];
      descriptions[id] = {{"meaning", "What the " + std::string(subjects[s]) + " were."},
                          {"examples", {"how much " + std::string(subjects[s]) + " this year"}}};
      ++n;
    }
    sections.push_back({{"title", families[s]}, {"questions", questions}, {"sections", Json::array()}});
  }
  return {{"directory", {{"title", "Root"}, {"questions", Json::array()}, {"sections", sections}}},
          {"ai_askable", askable},
          {"ai_ask_needs", need},
          {"ai_ask_descriptions", descriptions}};
}

class MenuRoute final : public CallRoute {
 public:
  explicit MenuRoute(Json menu) : menu_(std::move(menu)) {}
  QCoro::Task<Json> call(QString name, Json) const override {
    if (name == QLatin1String("getFinalQuestions")) co_return menu_;
    co_return Json::object();
  }

 private:
  Json menu_;
};

AiAskTurn failedTurn() {
  AiAskTurn t;
  t.kind = AiAskTurnKind::failed;
  t.why = QStringLiteral("timeout");
  return t;
}

// Scripted services: the menu at once, every question failing without a fallback, nothing opened.
class ScriptedAsk : public AiAskScreenServices {
 public:
  QCoro::Task<AiAskTurn> ask(AiAskEngine&, QString, std::optional<QString>, QList<AiAskSuggestion>) override {
    co_return failedTurn();
  }
  QCoro::Task<void> openQuestion(FinalQuestionOpen) override { co_return; }
  bool hasSearchPage() const override { return true; }
  QCoro::Task<void> openSearch(QString) override { co_return; }
};
struct Services {
  MemoryPreferencesStore prefs;
  AiAskSavedStore saved{prefs};
  std::shared_ptr<ScriptedAsk> s = std::make_shared<ScriptedAsk>();
  explicit Services(const Json& menu) {
    s->api = std::make_shared<FinalQuestionApi>(std::make_shared<MenuRoute>(menu));
    s->saved = std::shared_ptr<AiAskSavedStore>(&saved, [](AiAskSavedStore*) {});
    s->prefs = &prefs;
    s->nowMs = [] { return qint64(1700000000000); };
    s->modelSend = [](QString, QString) -> QCoro::Task<AskModelReply> { co_return AskModelReply{}; };
  }
};

// The server model's answer to every question, its record for the card.
class FixedFallback final : public AiAskFallbackClient {
 public:
  explicit FixedFallback(const Json& reply) : answer_(aiAskFallbackAnswerOf(LlmVevoru11OctAnswer::fromJson(reply))) {}
  QCoro::Task<std::optional<AiAskFallbackAnswer>> fallback(QString, QString, QString, QString) override {
    co_return std::optional<AiAskFallbackAnswer>(answer_);
  }

 private:
  AiAskFallbackAnswer answer_;
};

bool ready(const AiAskScreenState& state) {
  return state.engineBuilt() && state.body() != AiAskScreenState::Body::Loading;
}

struct Window {
  QQuickWindow window;
  Window() {
    window.resize(390, 844);
    window.show();
  }
  void frame() {
    do QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (QQuickTest::qIsPolishScheduled(&window));
    (void)window.grabWindow();
  }
  std::unique_ptr<QQuickItem> make(QQmlEngine& engine, const char* qml,
                                   const std::function<void(QObject*)>& beforeComplete = {}) {
    QQmlComponent c(&engine);
    c.setData(qml, QUrl());
    QObject* made = c.beginCreate(engine.rootContext());
    if (!made) {
      std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
      std::exit(1);
    }
    if (beforeComplete) beforeComplete(made);
    c.completeCreate();
    auto* item = qobject_cast<QQuickItem*>(made);
    item->setParentItem(window.contentItem());
    return std::unique_ptr<QQuickItem>(item);
  }
};

// The chat screen hosted in the window over its services.
std::unique_ptr<QQuickItem> chatScreen(QQmlEngine& engine, Window& w, Services& services, AiAskScreenState** out) {
  auto screen = w.make(engine, "import QtQuick\nimport Velmora.Final.AiAsk\nAiAskScreen { width: 390; height: 844 }\n",
                       [&](QObject* made) {
                         auto* state = qobject_cast<AiAskScreenState*>(made->property("screenState").value<QObject*>());
                         state->setServices(services.s);
                         made->setProperty("companyGuid", QStringLiteral("c1"));
                         made->setProperty("companyName", QStringLiteral("Sole Traders"));
                         made->setProperty("fromYmd", QStringLiteral("20240401"));
                         made->setProperty("toYmd", QStringLiteral("20250331"));
                         *out = state;
                       });
  QTest::qWaitFor([&] { return ready(**out); }, 10000);
  w.frame();
  return screen;
}

Json fallbackReply(int rows, int from = 0, bool more = false);

// From a question the menu declines to the fallback's card of `rows` rows drawn in a new chat, the list at
// its end as the chat leaves it.
double cardInTheChat(QQmlEngine& engine, Window& w, const Json& menu, int rows, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    Services services(menu);
    services.s->fallback = std::make_shared<FixedFallback>(fallbackReply(rows));
    AiAskScreenState* state = nullptr;
    auto screen = chatScreen(engine, w, services, &state);
    QElapsedTimer t;
    t.start();
    QCoro::waitFor(state->ask(QStringLiteral("Net sales by month with returns, bills and the best customer")));
    w.frame();
    ms.push_back(msSince(t));
    if (state->turnRows().empty() || state->turnRows().back().card.value(QStringLiteral("kind")).toString() != u"vevoru") {
      std::fprintf(stderr, "the fallback's card was not shown\n");
      std::exit(1);
    }
  }
  return least(ms);
}

// A fallback answer of `rows` months in five columns (a table), cut with a next page when `more`.
Json fallbackReply(int rows, int from, bool more) {
  Json list = Json::array();
  for (int r = from; r < from + rows; ++r)
    list.push_back({"Month " + std::to_string(r + 1), 125000.5 + r * 17, 2300 + r, 40 + r % 9,
                    "Customer " + std::to_string(r % 37) + " Traders"});
  Json reply = {{"status", "answer"},
                {"title", "Net sales by month"},
                {"columns",
                 {{{"label", "Month"}, {"role", "text"}},
                  {{"label", "Net sales"}, {"role", "money"}},
                  {{"label", "Returns"}, {"role", "money"}},
                  {{"label", "Bills"}, {"role", "count"}},
                  {{"label", "Best customer"}, {"role", "text"}}}},
                {"rows", list}};
  if (more) {
    reply["cut"] = true;
    reply["more"] = "page-2";
  }
  return reply;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::offscreenUnlessSet();
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication app(argc, argv);
  testing_support::TempHome home;
  const int runs = bench_kit::runsAsked(7);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  Window w;
  const Json menu = largeMenu();
  std::printf("chat screen over a menu of %zu listings, %d runs\n", menu["ai_askable"].size(), runs);
  bool allMet = true;

  // (a) the reply handed over at once: from the screen's parameters to its engine, suggesters and registry.
  std::vector<double> readyMs;
  for (int i = 0; i < runs; ++i) {
    Services services(menu);
    AiAskScreenState state;
    state.setServices(services.s);
    QElapsedTimer t;
    t.start();
    state.setParams({QStringLiteral("c1"), QStringLiteral("Sole Traders"), QStringLiteral("20240401"),
                     QStringLiteral("20250331"), {}});
    while (!ready(state)) QCoreApplication::processEvents(QEventLoop::AllEvents);
    readyMs.push_back(msSince(t));
  }
  const double readyBest = least(readyMs);
  std::printf("(a) menu reply to ready %.1f ms  goal < 100 ms: %s\n", readyBest, verdict(readyBest < 100));
  allMet = allMet && readyBest < 100;

  // (b) 200 keys typed and erased over the intro, each to the strip's drawn frame; each key's least time over
  // the runs, then the slowest key.
  {
    Services services(menu);
    AiAskScreenState* state = nullptr;
    auto screen = chatScreen(engine, w, services, &state);
    const QStringList words = {QStringLiteral("sales by customer"), QStringLiteral("stock in a godown"),
                               QStringLiteral("dues of a customer"), QStringLiteral("profit trend"),
                               QStringLiteral("payables overdue")};
    // Each word typed out and erased again, so every key changes the text.
    QStringList typed;
    for (int w = 0; typed.size() < 200; ++w) {
      const QString& word = words[w % words.size()];
      for (int i = 1; i <= word.size() && typed.size() < 200; ++i) typed << word.left(i);
      for (int i = word.size() - 1; i >= 0 && typed.size() < 200; --i) typed << word.left(i);
    }
    std::vector<double> perKey(typed.size(), 1e18);
    int shown = 0;
    for (int run = 0; run < runs; ++run)
      for (int k = 0; k < typed.size(); ++k) {
        QElapsedTimer t;
        t.start();
        state->setInputText(typed[k]);
        w.frame();
        perKey[k] = std::min(perKey[k], msSince(t));
        shown = std::max(shown, int(state->stripRows().size()));
      }
    const double slowest = *std::max_element(perKey.begin(), perKey.end());
    std::vector<double> sorted = perKey;
    std::sort(sorted.begin(), sorted.end());
    std::printf("(b) key to the strip's frame over %lld keys (up to %d rows shown): slowest %.2f ms, median %.2f ms  "
                "goal < 16 ms: %s\n",
                qint64(typed.size()), shown, slowest, sorted[sorted.size() / 2], verdict(slowest < 16 && shown > 0));
    allMet = allMet && slowest < 16 && shown > 0;
    state->setInputText({});
    w.frame();
  }

  // (c) the second turn and the 201st, each from the question to its card drawn at the bottom.
  {
    std::vector<double> second, late;
    for (int run = 0; run < runs; ++run) {
      Services services(menu);
      AiAskScreenState* state = nullptr;
      auto screen = chatScreen(engine, w, services, &state);
      for (int i = 0; i < 201; ++i) {
        QElapsedTimer t;
        t.start();
        QCoro::waitFor(state->ask(QStringLiteral("What were sales in week %1?").arg(i)));
        w.frame();
        const double ms = msSince(t);
        if (i == 1) second.push_back(ms);
        if (i == 200) late.push_back(ms);
      }
      if (state->turnRows().size() != 201) {
        std::fprintf(stderr, "expected 201 turns, have %zu\n", state->turnRows().size());
        return 1;
      }
    }
    const double a = least(second), b = least(late);
    const bool met = b < 16 && b <= 2 * a;
    std::printf("(c) a turn appended to 200 turns %.2f ms, the second turn %.2f ms: x%.2f  goal < 16 ms and <= x2: %s\n",
                b, a, b / a, verdict(met));
    allMet = allMet && met;
  }

  // (d) and (e): the fallback card alone at the chat's card width, its services as the chat binds them.
  {
    auto card = w.make(engine, "import QtQuick\nimport Velmora.LlmVevoru11Oct\nLlmVevoru11OctAnswerCard { width: 342; x: 24 }\n");
    auto* cardState = qobject_cast<LlmVevoru11OctAnswerCardState*>(card->property("cardState").value<QObject*>());
    const LlmVevoru11OctAnswer small = LlmVevoru11OctAnswer::fromJson(fallbackReply(20));
    const LlmVevoru11OctAnswer large = LlmVevoru11OctAnswer::fromJson(fallbackReply(1000));
    w.frame();
    auto firstFrame = [&](const LlmVevoru11OctAnswer& answer) {
      std::vector<double> ms;
      for (int i = 0; i < runs; ++i) {
        cardState->setAnswer(LlmVevoru11OctAnswer::fromJson({{"status", "answer"}, {"rows", Json::array()}}));
        w.frame();
        QElapsedTimer t;
        t.start();
        cardState->setAnswer(answer);
        w.frame();
        ms.push_back(msSince(t));
      }
      return least(ms);
    };
    // The card alone over a whole window, then as the chat draws it under a question.
    const double big = firstFrame(large), little = firstFrame(small);
    std::printf("    the card alone at the top of a 390x844 window: 1,000 rows %.1f ms, 20 rows %.1f ms: x%.2f\n", big,
                little, big / little);
    const double chatBig = cardInTheChat(engine, w, menu, 1000, runs), chatLittle = cardInTheChat(engine, w, menu, 20, runs);
    std::printf("(d) fallback card of 1,000 rows to its first frame in the chat %.1f ms, of 20 rows %.1f ms: x%.2f  "
                "goal <= x2: %s\n",
                chatBig, chatLittle, chatBig / chatLittle, verdict(chatBig <= 2 * chatLittle));
    allMet = allMet && chatBig <= 2 * chatLittle;

    // The next page's reply holds every row so far.
    const Json page = fallbackReply(40);
    class PagedCard : public LlmVevoru11OctCardServices {
     public:
      PagedCard(LlmVevoru11OctAnswerCardState* card, Json page) : card_(card), page_(std::move(page)) {}
      bool takesMore() const override { return true; }
      void takeMore(const LlmVevoru11OctAnswer& merged) override { card_->setAnswer(merged); }
      bool readsMore() const override { return true; }
      QCoro::Task<LlmVevoru11OctAnswer> loadMore(LlmVevoru11OctAnswer answer) override { co_return answer.withMore(page_); }

     private:
      LlmVevoru11OctAnswerCardState* card_;
      Json page_;
    };
    cardState->setServices(std::make_shared<PagedCard>(cardState, page));
    std::vector<double> moreMs;
    for (int i = 0; i < runs; ++i) {
      cardState->setAnswer(LlmVevoru11OctAnswer::fromJson(fallbackReply(20, 0, true)));
      w.frame();
      if (!cardState->offersMore()) {
        std::fprintf(stderr, "the 20-row card offers no more rows\n");
        return 1;
      }
      QElapsedTimer t;
      t.start();
      QCoro::waitFor(cardState->more());
      w.frame();
      moreMs.push_back(msSince(t));
      if (!cardState->answer() || cardState->answer()->rowCount() != 40) {
        std::fprintf(stderr, "the page was not merged\n");
        return 1;
      }
    }
    const double more = least(moreMs);
    std::printf("(e) \"Load more rows\" merged and drawn %.2f ms  goal < 16 ms: %s\n", more, verdict(more < 16));
    allMet = allMet && more < 16;
  }
  return allMet ? 0 : 1;
}
