// The chat screen's state over a scripted question client, engine outcomes, fallback and saved store.
#include "ai_ask/ai_ask_saved.h"
#include "core/async.h"
#include "ai_ask/compose/compose_answer.h"
#include "core/errors.h"
#include "final/ai_ask/ai_ask_name_sheet.h"
#include "final/ai_ask/ai_ask_screen_state.h"
#include "ai_ask/stock_closing_intent.h"
#include "kits/qb/question_entity_pick.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/look_grid.h"
#include "tests/support/scripted_dialogs.h"
#include "final/ai_ask/ai_ask_screens.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer.h"
#include "kits/base/navigator.h"
#include "final/ai_ask/compose/view/composed_answer_view_state.h"
#include "kits/final_shared/final_compare_views.h"
#include "kits/base/screen_registry.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "kits/qb/final_question_api.h"
#include "platform/preferences_store.h"
#include "tests/support/qt_print.h"
#include "tests/ai_ask_screen/scripted_ai_ask_services.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <deque>
#include <map>
#include <qcoro/qcorosignal.h>

using namespace ai_ask;
using namespace Qt::StringLiterals;

namespace {

// A gate a scripted call waits at until the test opens it.
class Gate : public QObject {
  Q_OBJECT
 public:
  // A latch: release() sets it once and nothing here closes it again, so a call arriving after the
  // release passes straight through. Tests can therefore open a gate before or after the scripted
  // call reaches it.
  bool open = false;
  // The flag is set before the signal goes out, so whatever resumes inside the emit already sees
  // the gate open and a second pass() does not start waiting for another signal.
  void release() {
    open = true;
    Q_EMIT opened();
  }
  // Waiting on a signal catches only a later emission. The flag is checked first because a call
  // that comes after release() would otherwise wait for a signal that has already gone by.
  QCoro::Task<void> pass() {
    if (!open) co_await qCoro(this, &Gate::opened);
  }
 Q_SIGNALS:
  void opened();
};

// Runs the event loop until done() holds or `ms` has passed, and reports which of the two it was.
// Coroutines keep moving meanwhile, so this suits work that was started and left running;
// QCoro::waitFor, used elsewhere here, waits for one task instead and has no time limit as called.
bool waitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

// Family and basis are fixed fillers. The checks on opened answers compare the id, and some
// compare the wording, so these two arguments are what a caller has to choose with care.
FinalQuestionListing listingOf(const QString& id, const QString& wording) {
  return FinalQuestionListing(id, wording, QStringLiteral("Sales"), QStringLiteral("basis"));
}

// One directory entry as the server's menu reply spells it. The family stays "Sales" even where a
// caller puts the question on a Stock shelf, so a test must tell shelves apart by the section
// title or the id.
Json question(const char* id, const char* wording) {
  return {{"id", id}, {"wording", wording}, {"family", "Sales"}, {"basis_line", "b"}};
}

// The menu a load gets unless a test puts its own in Chat::menus: one Sales shelf with three
// questions, of which customer.dues needs a customer. Tests rely on these ids and on the count of
// three, so a fourth entry would break the crossed-reply case, which expects a menu size of 3.
Json menuReply(bool askable = true) {
  Json reply = {{"directory",
                 {{"title", "Root"},
                  {"questions", Json::array()},
                  {"sections", Json::array({{{"title", "Sales"},
                                             {"questions", Json::array({question("sales.month", "Sales by month"),
                                                                        question("customer.dues", "Dues of a customer"),
                                                                        question("sales.list", "Sales register")})},
                                             {"sections", Json::array()}}})}}},
                {"ai_ask_needs", {{"customer.dues", "customer"}}}};
  // With askable false the key is left out altogether rather than sent as an empty list. That
  // absence is what the "no askable list" case expects the screen to read as a server that needs
  // an update.
  if (askable) reply["ai_askable"] = {"sales.month", "customer.dues", "sales.list"};
  return reply;
}

// Held through a shared pointer by both Chat and the route, so the handler is looked up at the
// moment of a call. It can be filled in or replaced after the route has been built.
struct Script {
  std::function<QCoro::Task<Json>(QString, Json)> handler;
};

class ScriptedRoute final : public CallRoute {
 public:
  explicit ScriptedRoute(std::shared_ptr<Script> s) : s_(std::move(s)) {}
  // The route is const, yet a scripted call has to count itself and record its name. Going through
  // the shared script lets the handler change the Chat's counters without the route holding any
  // state of its own.
  QCoro::Task<Json> call(QString name, Json params) const override { return s_->handler(name, params); }

 private:
  std::shared_ptr<Script> s_;
};

// Stands in for the client that takes questions the ready answers do not cover. Left as built it
// returns no answer, so a refusal stays a refusal; a test sets `answer` to have the fallback
// reply.
class ScriptedFallback final : public AiAskFallbackClient {
 public:
  QCoro::Task<std::optional<AiAskFallbackAnswer>> fallback(QString, QString question, QString, QString) override {
    // Recorded before the wait at the gate, so a test can watch `asked` to learn that the fallback
    // is under way and then examine the card while the reply is still held back.
    asked << question;
    if (gate) co_await gate->pass();
    co_return std::optional<AiAskFallbackAnswer>(answer);  // a copy: the task moves from what it is given
  }
  QStringList asked;
  std::optional<AiAskFallbackAnswer> answer;
  // Borrowed from the test, which declares the gate locally; null means the reply comes at once.
  // It has to be set before the question is asked, as it is read when the call arrives.
  Gate* gate = nullptr;
};

// Builds the turns that carry no answer, plan or options: failed, noKey, declined and unreadable.
// `why` left out differs from any text in it: a declined turn without a reason goes on to the
// fallback and the search, while one with "payment_intent_mismatch" goes to neither.
AiAskTurn outcome(AiAskTurnKind kind, std::optional<QString> why = std::nullopt, QString message = {}) {
  AiAskTurn t;
  t.kind = kind;
  t.why = why;
  t.message = message;
  return t;
}

// The window is 20240401 to 20250331, the same as the defaults of Chat::start, so an opened answer
// covers the chat's own period unless a test starts the chat with other dates.
AiAskOpen openOf(const QString& id, const QString& wording) {
  return AiAskOpen{listingOf(id, wording), QStringLiteral("20240401"), QStringLiteral("20250331"), false, {}, {}, {},
                   {}, {}, {}, {}};
}

// A turn that picked a ready answer. `names` maps a kind such as "customer" to the name as typed,
// still to be matched with a real row. `deviation` is the part of the question the answer leaves
// out, such as "by godown"; its presence sends the question to the fallback first.
AiAskTurn openOutcome(const QString& id, const QString& wording, AiAskNames names = {},
                      std::optional<QString> deviation = std::nullopt) {
  AiAskTurn t;
  t.kind = AiAskTurnKind::open;
  AiAskOpen o = openOf(id, wording);
  o.names = names;
  o.deviation = deviation;
  t.open = o;
  return t;
}

// One chat over scripted services.
class Chat {
 public:
  // Wires the real screen state to scripted ends: server calls go to the handler below, the
  // model's decision comes from `outcomes`, and pages that would open are only recorded. Nothing
  // is loaded yet, so a test can still change gates, replies and services before start().
  explicit Chat(QString scopeId = {}) : saved(prefs), script(std::make_shared<Script>()) {
    script->handler = [this](QString name, Json params) -> QCoro::Task<Json> {
      calls << name;
      if (name == QLatin1String("getFinalQuestions")) {
        // The number is taken before the first wait, so two loads in flight have different
        // numbers. If the second load of a chat is held at menuGates[1], a third one started
        // meanwhile takes number 2 and is answered at once.
        const int n = menuCalls++;
        if (menuGates.count(n)) co_await menuGates[n]->pass();
        // Comes after the gate, so a failure can be held back like a reply. It is not tied to a
        // load's number: once menuError is set, later loads fail too until a test clears it.
        if (menuError) std::rethrow_exception(menuError);
        // A reply set for this number wins over the default menu. It is read after the gate, so a
        // test may still put in or alter the reply while the load is waiting.
        co_return menus.count(n) ? menus[n] : menuReply(askable);
      }
      if (name == QLatin1String("searchFinalHome")) co_return searchReply(params);
      if (name == QLatin1String("getAiAskNeighbours")) {
        // The name is already in `calls` by now, which lets a test wait until the lookup has
        // begun, act, and only then release the reply. With `neighbours` left as an empty object
        // the reply offers nothing.
        if (neighbourGate) co_await neighbourGate->pass();
        co_return neighbours;
      }
      // A server call no test has provided for ends as a transport error that carries its name,
      // instead of an empty reply that the screen might take for a real one.
      throw TransportError(TransportError::Kind::Other, QStringLiteral("not scripted: ") + name);
    };
    auto s = std::make_shared<ScriptedAiAskServices>();
    // The question API itself is not scripted, only the route beneath it. Replies therefore have
    // to be in the server's JSON shape, and its reading of them is exercised along with the
    // screen.
    s->api = std::make_shared<FinalQuestionApi>(std::make_shared<ScriptedRoute>(script));
    s->fallback = fallback;
    // `saved` is a member of Chat, so the shared pointer gets a deleter that does nothing. With
    // the usual one, the last owner to go would try to delete an object that was not made with
    // new.
    s->saved = std::shared_ptr<AiAskSavedStore>(&saved, [](AiAskSavedStore*) {});
    s->prefs = &prefs;
    // A fixed clock, so whatever the screen takes from nowMs is the same on each run.
    s->nowMs = [] { return qint64(1700000000000); };
    // Has to be present even though its reply is empty: an unset modelSend is how the "no model
    // key" case of EachBodyText gets the Unavailable body. The decision on a question comes from
    // onAsk below.
    s->modelSend = [](QString, QString) -> QCoro::Task<AskModelReply> { co_return AskModelReply{}; };
    // Takes the place of the model's decision. The text and the number of suggestions sent with it
    // are noted before the gate, so a test can see that the question arrived while its outcome is
    // still held back.
    s->onAsk = [this](AiAskEngine&, QString text, std::optional<QString> already,
                   QList<AiAskSuggestion> shown) -> QCoro::Task<AiAskTurn> {
      asked << text;
      shownCounts << int(shown.size());
      Q_UNUSED(already);
      if (askGate) co_await askGate->pass();
      // Outcomes are used up in the order the questions get here, after the gate. When none is
      // left the question comes back as unreadable, so a test that asks once more than it scripted
      // sees a refusal rather than a crash.
      AiAskTurn t = outcomes.empty() ? outcome(AiAskTurnKind::unreadable) : outcomes.front();
      if (!outcomes.empty()) outcomes.pop_front();
      co_return t;
    };
    // Returns at once, as if the page had opened and the chat could go on. `opened` keeps the ids
    // in order, while lastOpen holds just the latest one in full, with the names and side handed
    // to the page.
    s->onOpenQuestion = [this](FinalQuestionOpen o) -> QCoro::Task<void> {
      opened << o.listing.id();
      lastOpen = o;
      co_return;
    };
    s->onOpenSearch = [this](QString q) -> QCoro::Task<void> {
      searched << q;
      co_return;
    };
    services = s;
    // The parameter hides the member of the same name, so this-> is needed for the assignment to
    // reach the member that start() reads later.
    this->scopeId = scopeId;
  }

  // Kept apart from the constructor so that gates, outcomes and services can be set in between.
  // Services go in before the parameters because setParams sets off the menu load, which needs
  // them.
  void start(QString guid = QStringLiteral("c1"), QString from = QStringLiteral("20240401"),
             QString to = QStringLiteral("20250331")) {
    state.setServices(services);
    state.setParams({guid, QStringLiteral("Sole Traders"), from, to, scopeId});
  }
  // Waits for both the engine and a body other than Loading. A load that ends without an engine
  // leaves this false after the five seconds, which is why tests of failed loads wait on the body
  // alone.
  bool ready() { return waitFor([&] { return state.engineBuilt() && state.body() != AiAskScreenState::Body::Loading; }); }
  // Blocks until the whole ask has finished, with what follows the decision, such as choosing a
  // name or opening the answer. It must not be used while a gate on that path is closed, as
  // nothing would be left to open it; startAndSend is for that.
  void askAndSettle(const QString& text) { QCoro::waitFor(state.ask(text)); }
  // Started, then asked for a customer's dues as the planner reads them by `name`; false when the screen never
  // got ready to ask.
  bool askDuesOf(const QString& name) {
    // Queued before the start, as the outcome has to be there when the question arrives. The
    // scripted decision carries the name; the text sent below is not read for it.
    outcomes.push_back(openOutcome(QStringLiteral("customer.dues"), QStringLiteral("Dues of a customer"),
                                   {{QStringLiteral("customer"), name}}));
    return startAndAsk(QStringLiteral("dues of ") + name);
  }
  // Started for the first company and `text` sent without waiting for its answer; false when the screen never
  // got ready to ask.
  bool startAndSend(const QString& text) {
    start();
    if (!ready()) return false;
    // Left to run by itself, so the test gets control back while the ask is held at a gate and can
    // change the company or look at the working card.
    launchAndLog(state.ask(text), QStringLiteral("[TEST] "));
    return true;
  }
  // Started for the first company and asked `text`; false when the screen never got ready to ask.
  bool startAndAsk(const QString& text) {
    start();
    if (!ready()) return false;
    askAndSettle(text);
    return true;
  }
  // A negative index means the last turn. Without turns the result is an empty map, so a check on
  // its "kind" fails with a readable difference instead of reading past the end.
  QVariantMap card(int i = -1) const {
    const auto& rows = state.turnRows();
    if (rows.empty()) return {};
    return rows.at(i < 0 ? rows.size() - 1 : i).card;
  }

  // The order of these members matters: they are built from top to bottom, and `saved` is built
  // over `prefs`. `state` comes after both and after the services, so it is destroyed before the
  // things it uses.
  MemoryPreferencesStore prefs;
  AiAskSavedStore saved;
  std::shared_ptr<Script> script;
  std::shared_ptr<ScriptedFallback> fallback = std::make_shared<ScriptedFallback>();
  std::shared_ptr<ScriptedAiAskServices> services;
  QString scopeId;
  AiAskScreenState state;
  QStringList calls, asked, opened, searched;
  QList<int> shownCounts;
  // Taken from the front, one for each question that reaches onAsk. A suggestion taken from the
  // strip without the model uses none.
  std::deque<AiAskTurn> outcomes;
  // Keyed by the number of the menu load within this chat, counted from 0, as are the replies in
  // `menus`. The load of start() is 0 and that of the first period or company change is 1.
  std::map<int, Gate*> menuGates;
  std::map<int, Json> menus;
  int menuCalls = 0;
  bool askable = true;
  std::exception_ptr menuError;
  Json neighbours = Json::object();
  Gate* neighbourGate = nullptr;
  Gate* askGate = nullptr;
  std::optional<FinalQuestionOpen> lastOpen;
  // The names the home search finds (kind, guid, label, customer), echoed in the reply's shape.
  struct Found {
    const char* kind;
    const char* guid;
    const char* label;
    bool customer;
  };
  // Every row of the requested kind is returned, whatever name was searched for. Judging how close
  // a row is to the typed name is left to the screen, so "Zzyzx" can get rows back and still count
  // as nothing close.
  std::vector<Found> found;
  // The request's company, query, dates, section and paging come back unchanged in the reply, as
  // the server's shape has them, so rows belong to the company asked about without a test having
  // to say so.
  Json searchReply(const Json& request) const {
    Json rows = Json::array();
    const std::string section = request.value("section", std::string());
    for (const Found& f : found)
      if (section == f.kind) {
        Json row = {{"company_guid", request.at("companyGuid")}, {"kind", f.kind}, {"entity_guid", f.guid},
                    {"label", f.label}, {"subtitle", ""}};
        // The field is left out rather than sent as false for a row that is not a customer.
        if (f.customer) row["is_customer"] = true;
        rows.push_back(row);
      }
    // The section comes back whole in one reply: has_more is false and next_offset null, so there
    // is no further page to ask for. `total` is the number of rows that matched the kind.
    return {{"company_guid", request.at("companyGuid")}, {"query", request.at("query")},
            {"from_date", request.at("fromDate")}, {"to_date", request.at("toDate")}, {"view", "sections"},
            {"section", request.at("section")}, {"offset", request.at("offset")}, {"page_size", request.at("pageSize")},
            {"pick", request.at("pick")}, {"snapshot", "s1"},
            {"sections", Json::array({{{"key", section}, {"rows", rows}, {"total", rows.size()}, {"offset", request.at("offset")},
                                       {"has_more", false}, {"next_count", 0}, {"next_offset", nullptr}}})}};
  }
};

// ---- the ask flow ----

TEST(AskFlowCases, SpacesAddNothingAndInputWaitsForTheMenu) {
  // The gate holds the first menu load, so the Loading body and the closed input can be looked at
  // for certain rather than by luck of timing. Afterwards a text of spaces and a tab must leave
  // both the turn list and the model untouched.
  Chat chat;
  Gate menu;
  chat.menuGates[0] = &menu;
  chat.start();
  EXPECT_FALSE(chat.state.inputEnabled());
  EXPECT_EQ(chat.state.body(), AiAskScreenState::Body::Loading);
  menu.release();
  ASSERT_TRUE(chat.ready());
  EXPECT_TRUE(chat.state.inputEnabled());
  EXPECT_EQ(chat.state.body(), AiAskScreenState::Body::Intro);
  chat.askAndSettle(QStringLiteral("   \t "));
  EXPECT_TRUE(chat.state.turnRows().empty());
  EXPECT_TRUE(chat.asked.isEmpty());
}

TEST(AskFlowCases, EachBodyText) {
  // Each case spoils one thing before the start and names the body and text that must follow. The
  // two load failures share an opening and differ in the reason, which comes from the type of the
  // exception: a FormatError that mentions a socket is still reported as a bad reply.
  struct Case {
    const char* name;
    std::function<void(Chat&)> arrange;
    AiAskScreenState::Body body;
    QString text;
  };
  const QString opening = QStringLiteral("The questions could not be loaded.\nWhy: ");
  const std::vector<Case> cases = {
      // The kind of failure decides, not its words.
      {"transport", [](Chat& c) { c.menuError = std::make_exception_ptr(TransportError(TransportError::Kind::HostNotFound, QStringLiteral("host down"))); },
       AiAskScreenState::Body::Failed,
       opening + QStringLiteral("this device could not reach the server. Check the internet connection.")},
      {"format mentioning sockets",
       [](Chat& c) { c.menuError = std::make_exception_ptr(FormatError(QStringLiteral("SocketException: bad"))); },
       AiAskScreenState::Body::Failed, opening + QStringLiteral("the server did not return the list of questions.")},
      {"no askable list", [](Chat& c) { c.askable = false; }, AiAskScreenState::Body::NeedsUpdate,
       QStringLiteral("Ask Velmora needs a server update before it can answer. The Question Bank still works as before.")},
      {"no model key", [](Chat& c) { c.services->modelSend = AiAskModelSend{}; }, AiAskScreenState::Body::Unavailable,
       QStringLiteral("Velmora can’t answer questions right now.\nPlease try again later.")},
  };
  for (const Case& c : cases) {
    Chat chat;
    // Must run before start(), since the load begins there and would otherwise get the usual menu.
    c.arrange(chat);
    chat.start();
    // ready() would not do here: it also wants a built engine, which a failed load need not
    // provide.
    ASSERT_TRUE(waitFor([&] { return chat.state.body() != AiAskScreenState::Body::Loading; })) << c.name;
    EXPECT_EQ(chat.state.body(), c.body) << c.name;
    EXPECT_EQ(chat.state.bodyText(), c.text) << c.name;
    // The input has to be closed for NeedsUpdate and Unavailable. For Failed the condition is
    // false whatever the input says, so nothing is demanded of it there.
    EXPECT_FALSE(chat.state.inputEnabled() && c.body != AiAskScreenState::Body::Failed) << c.name;
  }
}

TEST(AskFlowCases, TheSubtitleShowsTheWindowAsDayMonthYear) {
  // No wait for the menu: the subtitle comes from the parameters alone. 20240401 is shown as
  // 01-04-2024, day first.
  Chat chat;
  chat.start();
  EXPECT_EQ(chat.state.subtitle(), u"Sole Traders · 01-04-2024 to 31-03-2025");
}

TEST(AskFlowCases, ACompanyChangeWhileAQuestionWaitsEmptiesTheListAndTheLateOutcomeAddsNothing) {
  // The question is held after it was sent, so its row is already in the list when the company
  // changes. The list must be empty straight after setParams, and the outcome released later, an
  // answer that would normally open, must neither add a row nor open a page.
  Chat chat;
  Gate gate;
  chat.askGate = &gate;
  chat.outcomes.push_back(openOutcome(QStringLiteral("sales.month"), QStringLiteral("Sales by month")));
  ASSERT_TRUE(chat.startAndSend(QStringLiteral("sales by month")));
  ASSERT_TRUE(waitFor([&] { return chat.asked.size() == 1; }));
  EXPECT_EQ(chat.state.turnRows().size(), 1u);
  chat.state.setParams({QStringLiteral("c2"), QStringLiteral("Other"), QStringLiteral("20240401"),
                        QStringLiteral("20250331"), {}});
  EXPECT_TRUE(chat.state.turnRows().empty());
  gate.release();
  ASSERT_TRUE(chat.ready());
  // That something does not happen cannot be waited for, so the late outcome gets 50 ms of running
  // event loop in which to show itself before the checks.
  QTest::qWait(50);
  EXPECT_TRUE(chat.state.turnRows().empty());
  EXPECT_TRUE(chat.opened.isEmpty());
}

TEST(AskFlowCases, APeriodChangeKeepsTheTurnsAndReloadsTheEngine) {
  // The counterpart of the company change: with the same company guid and other dates the finished
  // turn stays. The engine is built anew with the new window, which takes a second menu load,
  // hence menuCalls of 2.
  Chat chat;
  chat.outcomes.push_back(outcome(AiAskTurnKind::failed, QStringLiteral("timeout")));
  ASSERT_TRUE(chat.startAndAsk(QStringLiteral("anything")));
  ASSERT_EQ(chat.state.turnRows().size(), 1u);
  chat.state.setParams({QStringLiteral("c1"), QStringLiteral("Sole Traders"), QStringLiteral("20240501"),
                        QStringLiteral("20240531"), {}});
  ASSERT_TRUE(chat.ready());
  EXPECT_EQ(chat.state.turnRows().size(), 1u);
  EXPECT_EQ(chat.state.engine()->fields().fromYmd, u"20240501");
  EXPECT_EQ(chat.menuCalls, 2);
}

TEST(AskFlowCases, ACrossedMenuReplyOfAnOlderPeriodChangesNothing) {
  // Load 0 belongs to the start, load 1 to May and load 2 to June. June is answered first with
  // three askable questions; May's reply, held at the gate, has one. A late May reply that was
  // taken over would show as a menu size of 1 and a window starting 20240501.
  Chat chat;
  Gate first;
  chat.start();
  ASSERT_TRUE(chat.ready());
  chat.menuGates[1] = &first;  // the load for May waits; the one for June answers at once
  chat.menus[1] = menuReply();
  chat.menus[1]["ai_askable"] = {"sales.list"};  // the older window's menu, told apart by its size
  chat.state.setParams({QStringLiteral("c1"), QStringLiteral("Sole Traders"), QStringLiteral("20240501"),
                        QStringLiteral("20240531"), {}});
  chat.state.setParams({QStringLiteral("c1"), QStringLiteral("Sole Traders"), QStringLiteral("20240601"),
                        QStringLiteral("20240630"), {}});
  ASSERT_TRUE(chat.ready());
  EXPECT_EQ(chat.state.engine()->fields().fromYmd, u"20240601");
  EXPECT_EQ(chat.state.engine()->fields().menu.size(), 3);
  // The older reply arrives now, after the newer one is in use. The menu and both dates must stay
  // those of June.
  first.release();
  QTest::qWait(50);
  EXPECT_EQ(chat.state.engine()->fields().menu.size(), 3);
  EXPECT_EQ(chat.state.engine()->fields().fromYmd, u"20240601");
  EXPECT_EQ(chat.state.engine()->fields().toYmd, u"20240630");
}

TEST(AskFlowCases, RefusalsGoToTheFallbackAndTheSearchInTheirOrder) {
  // Says for each refusal whether the fallback and then the home search are tried. The scripted
  // fallback has no answer here, so declined and unreadable questions go on to the search, while
  // failed and noKey stop after the fallback and a payment mismatch reaches neither.
  struct Case {
    AiAskTurnKind kind;
    std::optional<QString> why;
    bool fallback;
    bool search;
  };
  const std::vector<Case> cases = {
      {AiAskTurnKind::declined, QStringLiteral("payment_intent_mismatch"), false, false},
      {AiAskTurnKind::declined, std::nullopt, true, true},
      {AiAskTurnKind::unreadable, std::nullopt, true, true},
      {AiAskTurnKind::failed, QStringLiteral("timeout"), true, false},
      {AiAskTurnKind::noKey, QStringLiteral("no_key"), true, false},
  };
  for (const Case& c : cases) {
    Chat chat;
    chat.outcomes.push_back(outcome(c.kind, c.why));
    ASSERT_TRUE(chat.startAndAsk(QStringLiteral("how is the weather")));
    EXPECT_EQ(!chat.fallback->asked.isEmpty(), c.fallback) << int(c.kind);
    EXPECT_EQ(!chat.searched.isEmpty(), c.search) << int(c.kind);
  }
}

TEST(AskFlowCases, ADeviationShowsNoReadyAnswerWhileTheFallbackWorks) {
  // Both ways a question with a deviation can end. If the fallback answers, its card is shown with
  // the ready answer named on it and no page opens; if it says "cannot", the ready answer is
  // opened after all.
  for (const bool fallbackAnswers : {true, false}) {
    Chat chat;
    Gate gate;
    // Holds the fallback's reply so that the working card can be checked while the ready answer is
    // known but not yet shown.
    chat.fallback->gate = &gate;
    AiAskFallbackAnswer a;
    // The status alone separates the two runs; the title is set in both.
    a.status = fallbackAnswers ? QStringLiteral("answer") : QStringLiteral("cannot");
    a.title = QStringLiteral("Net sales by month");
    chat.fallback->answer = a;
    chat.outcomes.push_back(openOutcome(QStringLiteral("sales.month"), QStringLiteral("Sales by month"), {},
                                        QStringLiteral("by godown")));
    ASSERT_TRUE(chat.startAndSend(QStringLiteral("sales by month by godown")));
    ASSERT_TRUE(waitFor([&] { return !chat.fallback->asked.isEmpty(); }));
    EXPECT_EQ(chat.card().value("kind").toString(), u"working");
    EXPECT_EQ(chat.state.turnRows().back().kind, AiAskRows::Working);
    EXPECT_EQ(chat.card().value("text").toString(), u"A ready answer covers only part of that. Working it out from your books…");
    EXPECT_TRUE(chat.opened.isEmpty());
    gate.release();
    if (fallbackAnswers) {
      ASSERT_TRUE(waitFor([&] { return chat.card().value("kind").toString() == u"vevoru"; }));
      EXPECT_EQ(chat.state.turnRows().back().kind, AiAskRows::Vevoru);
      EXPECT_EQ(chat.card().value("ready").toString(), u"Ready answer for part of it: Sales by month");
      QTest::qWait(30);
      EXPECT_TRUE(chat.opened.isEmpty());
    } else {
      ASSERT_TRUE(waitFor([&] { return chat.opened.size() == 1; }));
      EXPECT_EQ(chat.card().value("kind").toString(), u"open");
      EXPECT_EQ(chat.state.turnRows().back().kind, AiAskRows::Open);
    }
  }
}

TEST(AskFlowCases, ShownSuggestionsGoOnlyWithTheFieldsOwnText) {
  // The suggestions shown belong to the text in the field. The first ask differs from it just by
  // outer spaces and sends them along; the second asks something else and sends none; the third
  // has the right text but the strip was closed. The counts are therefore visible, 0, 0.
  Chat chat;
  chat.start();
  ASSERT_TRUE(chat.ready());
  chat.state.setInputText(QStringLiteral("sales by month"));
  // Without this the first count could be 0 as well, and the comparison at the end would hold
  // without showing anything.
  ASSERT_FALSE(chat.state.stripRows().empty());
  const int visible = int(chat.state.stripRows().size());
  chat.askAndSettle(QStringLiteral("  sales by month "));
  chat.state.setInputText(QStringLiteral("sales by month"));
  chat.askAndSettle(QStringLiteral("something else"));
  chat.state.setInputText(QStringLiteral("sales by month"));
  chat.state.key(Qt::Key_Escape);  // hidden: nothing goes along
  chat.askAndSettle(QStringLiteral("sales by month"));
  EXPECT_EQ(chat.shownCounts, (QList<int>{visible, 0, 0}));
}

// A refusal is answered by the closing stock's own question only when exactly one shown suggestion scores
// exactly 1.0 and it is that question; suggestions the user hid go along with nothing.
TEST(AskFlowCases, TheClosingStockRescueNeedsExactlyOneExactScore) {
  // Runs the rescue through the whole screen: a refusal is queued and the typed text is word for
  // word the wording of one question on the menu. In the last case that question is sales.month,
  // so the exact score is there but the refusal stands.
  struct Case {
    const char* what;
    const char* stockId;
    const char* typed;
    bool hidden;
    const char* opened;  // "" when the refusal stands
  };
  const std::vector<Case> cases = {
      {"the closing stock", "stock.headline.v1", "What is my closing stock?", false, "stock.headline.v1"},
      {"an item's closing", "stock.item_closing.v1", "What is my closing stock?", false, "stock.item_closing.v1"},
      {"hidden by Escape", "stock.headline.v1", "What is my closing stock?", true, ""},
      {"the exact one is not stock", "stock.headline.v1", "Sales by month", false, ""},
  };
  for (const Case& c : cases) {
    Chat chat;
    // A menu of two, so that exactly one wording can match the typed text fully. The stock id
    // varies because two different answers count as closing stock.
    chat.menus[0] = {{"directory",
                      {{"title", "Root"},
                       {"questions", Json::array()},
                       {"sections", Json::array({{{"title", "Stock"},
                                                  {"questions", Json::array({question(c.stockId, "What is my closing stock?"),
                                                                             question("sales.month", "Sales by month")})},
                                                  {"sections", Json::array()}}})}}},
                     {"ai_askable", {c.stockId, "sales.month"}}};
    chat.outcomes.push_back(outcome(AiAskTurnKind::declined, std::nullopt, QStringLiteral("No ready answer.")));
    chat.start();
    ASSERT_TRUE(chat.ready()) << c.what;
    chat.state.setInputText(QString::fromUtf8(c.typed));
    // Read before Escape, since hiding the strip would empty it. The check confirms the premise
    // that one suggestion scores 1.0, so a refusal that stands in the hidden case is due to the
    // hiding and not to a missing match.
    const QList<AiAskSuggestion> shown = chat.state.visibleSuggestions();
    ASSERT_EQ(std::count_if(shown.begin(), shown.end(), [](const AiAskSuggestion& sg) { return sg.score == 1.0; }), 1)
        << c.what;
    if (c.hidden) chat.state.key(Qt::Key_Escape);
    chat.askAndSettle(QString::fromUtf8(c.typed));
    EXPECT_EQ(chat.opened, std::string(c.opened).empty() ? QStringList() : QStringList{QString::fromUtf8(c.opened)}) << c.what;
    EXPECT_EQ(chat.card().value("kind").toString() == u"open", !std::string(c.opened).empty()) << c.what;
  }
}

// The rescue's rule over the shown suggestions: one exact closing-stock answer rescues; two exact answers,
// whatever they open, leave the refusal standing, as does an exact answer that is not the closing stock.
TEST(AskFlowCases, TheClosingStockRescueNeedsExactlyOneExactScoreAmongTheShown) {
  // Builds suggestions with given scores and calls the rule directly, because two exact scores are
  // hard to bring about by typing. Position in the list must not matter, so the exact entry stands
  // first in some cases and last in others.
  const auto shown = [](std::initializer_list<std::pair<const char*, double>> list) {
    QList<AiAskSuggestion> out;
    for (const auto& [id, score] : list) {
      AiAskSuggestion s(AiAskOpen{FinalQuestionListing(QString::fromLatin1(id), QStringLiteral("w"), QStringLiteral("Stock"), QStringLiteral("b"))});
      s.score = score;
      out.append(std::move(s));
    }
    return out;
  };
  struct Case {
    const char* what;
    QList<AiAskSuggestion> shown;
    const char* rescued;  // nullptr when the refusal stands
  };
  const std::vector<Case> cases = {
      {"one exact closing stock", shown({{"stock.headline.v1", 1.0}, {"sales.month", 0.9}}), "stock.headline.v1"},
      {"one exact item closing", shown({{"sales.month", 0.5}, {"stock.item_closing.v1", 1.0}}), "stock.item_closing.v1"},
      {"two exact, the last the closing stock", shown({{"sales.month", 1.0}, {"stock.headline.v1", 1.0}}), nullptr},
      {"two exact closing-stock answers", shown({{"stock.item_closing.v1", 1.0}, {"stock.headline.v1", 1.0}}), nullptr},
      {"the exact one is not stock", shown({{"sales.month", 1.0}, {"stock.headline.v1", 0.99}}), nullptr},
      {"nothing shown", {}, nullptr},
  };
  for (const Case& c : cases) {
    // A null result means that the refusal stands; it is compared as an empty id. A score of 0.99
    // is not exact, so the closing stock at 0.99 beside another answer at 1.0 gives null.
    const AiAskSuggestion* r = closingStockRescue(c.shown);
    EXPECT_EQ(r ? r->open.listing.id() : QString(), c.rescued ? QString::fromLatin1(c.rescued) : QString()) << c.what;
  }
}

// ---- opening a ready answer ----

TEST(PlansAndNames, NamesOfOtherKindsBecomeNotes) {
  // A name the answer cannot use must not stop it from opening. sales.list has no entry among the
  // menu's needs, so its names turn into "lists everyone" notes; customer.dues needs a customer
  // and was given a ledger. In both cases the page gets nothing prefilled.
  struct Case {
    const char* id;
    const char* wording;
    AiAskNames names;
    QStringList notes;
  };
  const std::vector<Case> cases = {
      {"sales.list", "Sales register", {{"customer", "Vardo"}, {"item", "Cement"}},
       {"\"Vardo\": this answer lists everyone; find the name in it.",
        "\"Cement\": this answer lists everyone; find the name in it."}},
      {"customer.dues", "Dues of a customer", {{"ledger", "Cash"}},
       {"\"Cash\": this question works on one customer, not a ledger."}},
  };
  for (const Case& c : cases) {
    Chat chat;
    chat.outcomes.push_back(openOutcome(QString::fromLatin1(c.id), QString::fromLatin1(c.wording), c.names));
    ASSERT_TRUE(chat.startAndAsk(QStringLiteral("q")));
    ASSERT_EQ(chat.opened, QStringList{QString::fromLatin1(c.id)}) << c.id;
    QStringList notes;
    for (const QVariant& v : chat.card().value("notes").toList()) notes << v.toString();
    EXPECT_EQ(notes, c.notes) << c.id;
    EXPECT_TRUE(chat.lastOpen->pre.isEmpty()) << c.id;
  }
}

TEST(PlansAndNames, TheBalanceSideAskedReachesThePage) {
  // The side is set on the turn's answer and must arrive in what the page is opened with. The id
  // is not on the scripted menu, yet it opens, because the turn carries its own listing.
  for (const char* side : {"receivable", "payable"}) {
    Chat chat;
    AiAskTurn t = openOutcome(QStringLiteral("party.biggest_balance"), QStringLiteral("Who holds our biggest balance?"));
    t.open->side = QString::fromLatin1(side);
    chat.outcomes.push_back(t);
    ASSERT_TRUE(chat.startAndAsk(QStringLiteral("who owes me the most")));
    ASSERT_TRUE(chat.lastOpen) << side;
    EXPECT_EQ(chat.lastOpen->pre.partySide.value_or(QString()), QString::fromLatin1(side));
  }
}

TEST(PlansAndNames, ANameIsChosenFromTheSheetOrThePicker) {
  // The rows found decide the way: two close rows lead to the sheet, no rows lead to the picker
  // with a notice that nothing was close. In both cases the chosen row's guid must reach the
  // answer page as its customer.
  struct Case {
    const char* name;
    std::vector<Chat::Found> found;
    bool sheet;   // the sheet is asked; it answers with its first candidate
    bool picker;  // else the picker is asked, with its notice
  };
  const std::vector<Case> cases = {
      {"Vardo", {{"ledger", "g1", "Vardo Traders", true}, {"ledger", "g2", "Vardo Traders Pune", true}}, true, false},
      {"Zzyzx", {}, false, true},
  };
  for (const Case& c : cases) {
    Chat chat;
    chat.found = c.found;
    QList<QList<AiAskNameScore>> sheets;
    QList<AiAskPickRequest> picks;
    chat.services->onAskWhichName = [&](QString, QString, QList<AiAskNameScore> candidates)
        -> QCoro::Task<std::optional<AiAskNameChoice>> {
      sheets << candidates;
      // The false says that the user did not ask to search instead; with true the picker would be
      // the next step.
      co_return AiAskNameChoice{false, candidates.first().row};
    };
    chat.services->onPick = [&](AiAskPickRequest r) -> QCoro::Task<std::optional<FinalHomeSearchRow>> {
      picks << r;
      FinalHomeSearchRow row;
      // Has to be the chat's own company, "c1". AnotherCompanysRowIsNeverUsed shows that a row
      // from another company is dropped.
      row.companyGuid = QStringLiteral("c1");
      row.kind = QStringLiteral("ledger");
      row.entityGuid = QStringLiteral("picked");
      row.label = QStringLiteral("Picked Customer");
      row.isCustomer = true;
      co_return row;
    };
    ASSERT_TRUE(chat.askDuesOf(QString::fromLatin1(c.name)));
    ASSERT_EQ(chat.opened.size(), 1) << c.name;
    EXPECT_EQ(sheets.size(), c.sheet ? 1 : 0) << c.name;
    // Rows below 0.6 must not be offered as candidates. When the sheet was not asked, the outer
    // list is empty and this checks nothing.
    for (const auto& list : sheets)
      for (const AiAskNameScore& sc : list) EXPECT_GE(sc.score, 0.6) << c.name;
    ASSERT_EQ(picks.size(), c.picker ? 1 : 0) << c.name;
    if (c.picker) {
      EXPECT_TRUE(picks.first().nothingClose);
      EXPECT_TRUE(picks.first().notice.has_value());
      EXPECT_EQ(chat.lastOpen->pre.customerGuid, u"picked");
    } else {
      EXPECT_EQ(chat.lastOpen->pre.customerGuid, sheets.first().first().row.entityGuid);
    }
  }
}

// Without a sheet or picker of its own, the chat asks through the page's dialog host and the bank's picker
// door: a tapped candidate, "None of these, search" opening the picker, a sheet closed without a choice.
TEST(PlansAndNames, TheAppsSheetAndPickerSettleAName) {
  // What the sheet hands back is a plain number: a row's index, or one of two constants for
  // searching and for closing. Index 1 means the second candidate, g2. Closing the sheet still
  // opens the answer, without a customer, so the page can ask for one.
  struct Case {
    const char* name;
    std::optional<int> sheetAnswer;  // none: no sheet is expected
    bool pickerAsked;
    const char* chosen;  // the customer guid the answer page gets, "" for none
  };
  const std::vector<Case> cases = {
      {"Vardo", 1, false, "g2"},
      {"Vardo", AiAskNameSheetState::kSearch, true, "picked"},
      {"Vardo", AiAskNameSheetState::kClosed, false, ""},
      {"Zzyzx", std::nullopt, true, "picked"},
  };
  // Declared outside the loop because the door is installed once and keeps a reference to it; it
  // is emptied at the start of each case instead of being made anew.
  QList<QuestionEntityPickerInputs> picks;
  // Picks one customer of the company asked about, noting what it was opened with.
  struct PickingDoor final : QuestionEntityPickerDoor {
    explicit PickingDoor(QList<QuestionEntityPickerInputs>& picks) : picks(picks) {}
    QCoro::Task<std::optional<FinalHomeSearchRow>> open(QuestionEntityPickerInputs in) override {
      picks << in;
      FinalHomeSearchRow row;
      row.companyGuid = in.scope.companyGuid;
      row.kind = QStringLiteral("ledger");
      row.entityGuid = QStringLiteral("picked");
      row.label = QStringLiteral("Picked Customer");
      row.isCustomer = true;
      co_return row;
    }
    QList<QuestionEntityPickerInputs>& picks;
  };
  // The door is shared by the whole program, not owned by a chat. It is taken out again further
  // down, before the list it refers to goes away, so that later tests do not find it.
  setQuestionEntityPickerDoor(std::make_shared<PickingDoor>(picks));
  for (const Case& c : cases) {
    picks.clear();
    Chat chat;
    chat.found = {{"ledger", "g1", "Vardo Traders", true}, {"ledger", "g2", "Vardo Traders Pune", true}};
    ScriptedDialogs dialogs;
    QStringList titles, captions, keys;
    // Answers without drawing anything. The request's prepare step is run on a bare QObject, which
    // then carries the sheet's state as a property, so its title, caption and rows can be read as
    // the dialog would get them. A request without such a state is some other dialog and is
    // dismissed.
    dialogs.answerDialog = [&](const ModalRequest& r) -> std::optional<QVariant> {
      QObject dialog;
      r.prepare(&dialog);
      auto* sheet = dialog.property("sheetState").value<AiAskNameSheetState*>();
      if (!sheet) return std::nullopt;
      titles << sheet->title();
      captions << sheet->caption();
      for (const AiAskNameSheetRow& row : sheet->rowList()) keys << row.rowKey;
      return c.sheetAnswer ? std::optional<QVariant>(*c.sheetAnswer) : std::nullopt;
    };
    // Set before the question is asked, since the chat looks for a place to show the sheet during
    // the ask.
    chat.state.setDialogs(&dialogs);
    ASSERT_TRUE(chat.askDuesOf(QString::fromLatin1(c.name)));
    ASSERT_EQ(chat.opened.size(), 1) << c.name;
    ASSERT_EQ(dialogs.opened.size(), c.sheetAnswer ? 1 : 0) << c.name;
    if (c.sheetAnswer) {
      EXPECT_TRUE(dialogs.opened[0].view.toString().endsWith(u"AiAskNameSheet.qml"));
      EXPECT_EQ(titles, QStringList{u"Which customer did you mean?"_s});
      EXPECT_EQ(captions, QStringList{u"You typed \"Vardo\"."_s});
      EXPECT_EQ(keys, (QStringList{u"ai-ask-name-g1"_s, u"ai-ask-name-g2"_s}));
    }
    // The 99 appears only in a failure message and marks the case that expects no sheet.
    ASSERT_EQ(picks.size(), c.pickerAsked ? 1 : 0) << c.name << " " << c.sheetAnswer.value_or(99);
    if (c.pickerAsked) {
      const QuestionEntityPickerInputs& in = picks.first();
      EXPECT_EQ(in.kind, u"ledger");
      EXPECT_TRUE(in.flags.customersOnly);
      EXPECT_EQ(in.initialQuery, QString::fromLatin1(c.name));
      EXPECT_EQ(in.scope.companyGuid, u"c1");
      // The two ways into the picker differ here. Coming from the sheet the user has already seen
      // candidates, so the notice is empty; coming straight there because nothing was close, it
      // has a text.
      EXPECT_EQ(in.notice.isEmpty(), c.sheetAnswer.has_value()) << "the notice says nothing close was found";
      EXPECT_TRUE(in.api);
    }
    EXPECT_EQ(chat.lastOpen->pre.customerGuid.value_or(QString()), QString::fromLatin1(c.chosen)) << c.name;
  }
  // A program without the bank has no picker: nothing is picked and nothing breaks.
  setQuestionEntityPickerDoor(nullptr);
  // With no door installed, a name that nothing comes close to has nowhere to be picked. The
  // answer still opens, with no customer set.
  Chat chat;
  ASSERT_TRUE(chat.askDuesOf(QStringLiteral("Zzyzx")));
  ASSERT_EQ(chat.opened.size(), 1);
  EXPECT_FALSE(chat.lastOpen->pre.customerGuid);
}

TEST(PlansAndNames, TheNameSheetsRowsAndAnswers) {
  // Eight candidates against a sheet of six rows, so that the cut can be seen. The first has both
  // a subtitle and a reason for the match, the second has neither and the third a reason only,
  // which covers the ways the line under a name is put together.
  QList<AiAskNameScore> candidates;
  for (int i = 0; i < 8; ++i) {
    FinalHomeSearchRow row;
    row.entityGuid = QStringLiteral("g%1").arg(i);
    row.label = QStringLiteral("Vardo %1").arg(i);
    row.subtitle = i == 0 ? QStringLiteral("Pune") : QString();
    candidates << AiAskNameScore{row, 0.9 - i * 0.01, i == 1 ? QString() : QStringLiteral("starts alike")};
  }
  AiAskNameSheetState sheet(QStringLiteral("stock group"), QStringLiteral("Vardo"), candidates);
  EXPECT_EQ(sheet.title(), u"Which stock group did you mean?");
  ASSERT_EQ(sheet.rowList().size(), 6u) << "the first six candidates";
  EXPECT_EQ(sheet.rowList()[0].subtitle, u"Pune · starts alike");
  EXPECT_EQ(sheet.rowList()[1].subtitle, u"");
  EXPECT_EQ(sheet.rowList()[2].subtitle, u"starts alike");
  // Turns the dialog's result into a choice. 5 is the last row shown; 6 exists among the
  // candidates but was not on the sheet, so it gives nothing, as do an empty value and a text. -1
  // means search and carries no row, and -2 is no choice.
  const auto choice = [&](const QVariant& v) { return AiAskNameSheetState::choiceOf(v, candidates); };
  EXPECT_EQ(choice(5)->row->entityGuid, u"g5");
  EXPECT_TRUE(choice(-1)->search);
  EXPECT_FALSE(choice(-1)->row);
  EXPECT_FALSE(choice(-2));
  EXPECT_FALSE(choice(6)) << "a row the sheet did not show";
  EXPECT_FALSE(choice(QVariant()));
  EXPECT_FALSE(choice(u"x"_s));
}

TEST(PlansAndNames, AnotherCompanysRowIsNeverUsed) {
  // The chat runs for c1 and the picker returns a customer of c9. The row is dropped, the answer
  // opens without a customer, and a note tells the user to choose one on the next screen.
  Chat chat;
  chat.services->onPick = [](AiAskPickRequest) -> QCoro::Task<std::optional<FinalHomeSearchRow>> {
    FinalHomeSearchRow row;
    row.companyGuid = QStringLiteral("c9");
    row.kind = QStringLiteral("ledger");
    row.entityGuid = QStringLiteral("theirs");
    row.label = QStringLiteral("Their Customer");
    row.isCustomer = true;
    co_return row;
  };
  ASSERT_TRUE(chat.askDuesOf(QStringLiteral("Nobody")));
  ASSERT_EQ(chat.opened.size(), 1);
  EXPECT_FALSE(chat.lastOpen->pre.customerGuid);
  EXPECT_TRUE(chat.card().value("notes").toStringList().contains(
      u"No customer was chosen for \"Nobody\"; choose one on the next screen."));
}

TEST(PlansAndNames, OpensInsteadTrueAndFalse) {
  // The server's flag decides which answer opens when nothing is booked in the groups asked about.
  // With true the offered answer opens in place of the one asked for; with false the asked one
  // opens and the card holds the other as a neighbour. The note explaining it is there both times.
  for (const bool instead : {true, false}) {
    Chat chat;
    chat.neighbours = {{"offers",
                        {{{"question_id", "sales.month"},
                          {"offer_id", "sales.list"},
                          {"opens_instead", instead},
                          {"asked_groups", "Sales Accounts"},
                          {"neighbour_groups", "Direct Incomes"},
                          {"side", "other"}}}}};
    chat.outcomes.push_back(openOutcome(QStringLiteral("sales.month"), QStringLiteral("Sales by month")));
    ASSERT_TRUE(chat.startAndAsk(QStringLiteral("sales by month")));
    ASSERT_EQ(chat.opened.size(), 1);
    EXPECT_EQ(chat.opened.first(), instead ? u"sales.list" : u"sales.month");
    const QStringList notes = chat.card().value("notes").toStringList();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().startsWith(u"Nothing is booked under Sales Accounts in this period")) << notes.first().toStdString();
    EXPECT_EQ(chat.card().contains("neighbour"), !instead);
    // The question asked is the one remembered either way.
    const auto recent = QCoro::waitFor(chat.saved.recent(QStringLiteral("c1")));
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.first().questionId(), u"sales.month");
  }
}

TEST(PlansAndNames, ACompanyChangeDuringTheNeighbourLookupSavesNothingForTheNewCompany) {
  // Holds the ask at the one point after the decision and before the answer opens. The company
  // changes there, so whatever the old ask does next must not land in the recents of c2, nor open
  // a page.
  Chat chat;
  Gate gate;
  chat.neighbourGate = &gate;
  chat.outcomes.push_back(openOutcome(QStringLiteral("sales.month"), QStringLiteral("Sales by month")));
  ASSERT_TRUE(chat.startAndSend(QStringLiteral("sales by month")));
  // The call's name is recorded before it waits at the gate, so seeing it here means that the ask
  // is now inside the lookup.
  ASSERT_TRUE(waitFor([&] { return chat.calls.contains(QStringLiteral("getAiAskNeighbours")); }));
  chat.state.setParams({QStringLiteral("c2"), QStringLiteral("Other"), QStringLiteral("20240401"),
                        QStringLiteral("20250331"), {}});
  gate.release();
  ASSERT_TRUE(chat.ready());
  QTest::qWait(50);
  EXPECT_TRUE(QCoro::waitFor(chat.saved.recent(QStringLiteral("c2"))).isEmpty());
  // The old company gets no recent either: the ask is given up as a whole, not finished under its
  // former name.
  EXPECT_TRUE(QCoro::waitFor(chat.saved.recent(QStringLiteral("c1"))).isEmpty());
  EXPECT_TRUE(chat.opened.isEmpty());
}

// ---- plans ----

compose::ComposePlan planOf(compose::ComposeShape shape) {
  compose::ComposePlan::Fields f;
  f.shape = shape;
  // A plan of one step over sales.month without names or dates of its own, whatever the shape. The
  // scripted runs below take this step back from the plan, so it has to hold at least one.
  f.steps = {compose::ComposeStep(QStringLiteral("sales.month"), std::nullopt, {})};
  return compose::ComposePlan(std::move(f));
}

// The decision that needs a plan to be run instead of a page to be opened; running it goes through
// the services' onRunPlan.
AiAskTurn planOutcome(compose::ComposeShape shape) {
  AiAskTurn t;
  t.kind = AiAskTurnKind::plan;
  t.plan = planOf(shape);
  return t;
}

// What a scripted run returns. A refused answer holds the plan and a reason; the other holds a
// single run of the plan's first step over May 2024, which is enough for a card but gives a
// comparison no second period.
compose::ComposedAnswer answerOf(const compose::ComposePlan& plan, bool refused) {
  if (refused) return compose::ComposedAnswer::refused(plan, QStringLiteral("no such figure"));
  compose::ComposedAnswerFields f{plan};
  f.runs = {compose::ComposeStepRun(compose::ComposeStepRunFields{
      plan.steps().first(),
      compose::ComposeWindow(QStringLiteral("20240501"), QStringLiteral("20240531"), compose::ComposePeriodSource::window),
      QStringLiteral("Sales")})};
  return compose::ComposedAnswer(std::move(f));
}

TEST(PlansAndNames, AComparisonReadsNoNeighboursAndARefusedAnswerHasNoStar) {
  // Covers an answered and a refused comparison. Both are drawn as composed cards, but only the
  // answered one can be starred and enters the recents. The trend plan further down does ask for
  // neighbours, so the shape makes the difference.
  for (const bool refused : {false, true}) {
    Chat chat;
    int runs = 0;
    chat.services->onRunPlan = [&](compose::ComposePlan plan, compose::ComposeRunArgs) -> QCoro::Task<compose::ComposedAnswer> {
      ++runs;
      co_return answerOf(plan, refused);
    };
    chat.outcomes.push_back(planOutcome(compose::ComposeShape::comparePeriods));
    ASSERT_TRUE(chat.startAndAsk(QStringLiteral("sales this month against last")));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(chat.calls.contains(QStringLiteral("getAiAskNeighbours")));  // no step reads the window
    EXPECT_EQ(chat.card().value("kind").toString(), u"composed");
    EXPECT_EQ(chat.card().contains("starKey"), !refused);
    const auto recent = QCoro::waitFor(chat.saved.recent(QStringLiteral("c1")));
    EXPECT_EQ(recent.size(), refused ? 0 : 1);
  }
}

// A plan's step that names someone settles the name as an answer's does: the sheet, then the picker.
TEST(PlansAndNames, APlanStepsNameIsAskedForToo) {
  // The plan's run is given a resolver, and the scripted run calls it three times to see how names
  // settle: one with close rows, one with none close, and one of a kind the screen does not know.
  Chat chat;
  chat.found = {{"ledger", "g1", "Vardo Traders", true}, {"ledger", "g2", "Vardo Traders Pune", true}};
  int sheets = 0;
  chat.services->onAskWhichName = [&](QString, QString, QList<AiAskNameScore> candidates)
      -> QCoro::Task<std::optional<AiAskNameChoice>> {
    ++sheets;
    // Takes the last candidate rather than the first, so g2 in the result proves that the choice
    // was used and not simply the best match.
    co_return AiAskNameChoice{false, candidates.last().row};
  };
  QList<AiAskPickRequest> picks;
  chat.services->onPick = [&](AiAskPickRequest r) -> QCoro::Task<std::optional<FinalHomeSearchRow>> {
    picks << r;
    // Stands for a user who leaves the picker without choosing; the name then stays unresolved
    // instead of falling back to a poor match.
    co_return std::nullopt;
  };
  std::vector<std::optional<compose::ComposeEntity>> resolved;
  std::vector<int> searches;
  chat.services->onRunPlan = [&](compose::ComposePlan plan, compose::ComposeRunArgs args) -> QCoro::Task<compose::ComposedAnswer> {
    for (const auto& [kind, name] : std::vector<std::pair<QString, QString>>{
             {u"customer"_s, u"Vardo"_s}, {u"customer"_s, u"Zzyzx"_s}, {u"cost_centre"_s, u"Vardo"_s}}) {
      // The count before and after one resolution gives the searches that this name caused, so the
      // unknown kind can be shown to cause none although earlier names did search.
      const int before = int(chat.calls.count(u"searchFinalHome"_s));
      auto job = args.resolver(kind, name);
      resolved.push_back(co_await std::move(job));
      searches.push_back(int(chat.calls.count(u"searchFinalHome"_s)) - before);
    }
    co_return answerOf(plan, false);
  };
  chat.outcomes.push_back(planOutcome(compose::ComposeShape::comparePeriods));
  ASSERT_TRUE(chat.startAndAsk(QStringLiteral("sales to Vardo this month against last")));
  ASSERT_EQ(resolved.size(), 3u);
  ASSERT_TRUE(resolved[0]);
  EXPECT_EQ((*resolved[0])->guid, u"g2");
  EXPECT_EQ(sheets, 1);
  EXPECT_FALSE(resolved[1]) << "the picker was left";
  ASSERT_EQ(picks.size(), 1);
  EXPECT_TRUE(picks[0].nothingClose);
  EXPECT_FALSE(resolved[2]) << "a kind outside the table";
  EXPECT_GT(searches[0], 0);
  EXPECT_EQ(searches[2], 0) << "no search for the unknown kind";
}

TEST(CardsIntroKeys, PeriodChangesGuardOnlyPeriodBAndRunThePlanAgainQuietly) {
  Chat chat;
  QList<compose::ComposePlan> ran;
  // How many periods the scripted answer holds. Two make a comparison with a period B; the last
  // part lowers it to one.
  int runsInAnswer = 2;
  chat.services->onRunPlan = [&](compose::ComposePlan plan, compose::ComposeRunArgs) -> QCoro::Task<compose::ComposedAnswer> {
    ran << plan;
    compose::ComposedAnswerFields f{plan};
    // The first run is period A, March 2025, and the second period B, March 2024. These windows
    // are fixed and ignore the dates in the plan, so after a change of period A the card still
    // holds March 2025.
    for (int i = 0; i < runsInAnswer; ++i)
      f.runs << compose::ComposeStepRun(compose::ComposeStepRunFields{
          plan.steps().first(),
          compose::ComposeWindow(i == 0 ? QStringLiteral("20250301") : QStringLiteral("20240301"),
                                 i == 0 ? QStringLiteral("20250331") : QStringLiteral("20240331"),
                                 compose::ComposePeriodSource::window),
          QStringLiteral("Sales")});
    co_return compose::ComposedAnswer(std::move(f));
  };
  QList<FinalDatePickerInputs> asked;
  // The picker always returns March 2023. What is of interest is what it was opened with, above
  // all the period it was told not to overlap.
  chat.services->onPickPeriod = [&](FinalDatePickerInputs in) -> QCoro::Task<std::optional<FinalDateSelection>> {
    asked << in;
    FinalDateSelection picked;
    picked.fromYmd = QStringLiteral("20230301");
    picked.toYmd = QStringLiteral("20230331");
    co_return picked;
  };
  chat.outcomes.push_back(planOutcome(compose::ComposeShape::comparePeriods));
  ASSERT_TRUE(chat.startAndAsk(QStringLiteral("march sales against last march")));
  // Names the turn across reruns: the new answer replaces the card of this turn, so the same key
  // serves for both changes.
  const int key = chat.state.turnRows().back().turnKey;
  // The flag chooses the period: false is A, true is B. Each call waits for the picker and the
  // rerun, so the second starts from a finished card.
  QCoro::waitFor(chat.state.changePeriod(key, false));
  QCoro::waitFor(chat.state.changePeriod(key, true));
  ASSERT_EQ(asked.size(), 2);
  EXPECT_FALSE(asked[0].mustNotOverlap);  // period A has no guard
  ASSERT_TRUE(asked[1].mustNotOverlap);
  // Period B must stay clear of period A, so it is opened with A's window as its guard and its own
  // present window, 20240301 onwards, as the start. The guard is 20250301 and not the picked
  // 20230301 because the scripted answer keeps its windows.
  EXPECT_EQ(asked[1].mustNotOverlap->fromYmd, u"20250301");
  EXPECT_EQ(asked[1].initial.fromYmd, u"20240301");
  EXPECT_NE(asked[0].title, asked[1].title);
  // One run for the question and one for each change. The second plan has to differ from the
  // first, as it carries the picked dates.
  ASSERT_EQ(ran.size(), 3);
  EXPECT_NE(ran[1], ran[0]);
  EXPECT_EQ(chat.card().value("kind").toString(), u"composed");
  // With one step run there is no period B to change.
  runsInAnswer = 1;
  chat.outcomes.push_back(planOutcome(compose::ComposeShape::comparePeriods));
  chat.askAndSettle(QStringLiteral("march sales"));
  // Must return without opening the picker, so the count of two from before stands.
  QCoro::waitFor(chat.state.changePeriod(chat.state.turnRows().back().turnKey, true));
  EXPECT_EQ(asked.size(), 2);
}

// The strip of ready-made pairs on a drawn comparison runs the turn's plan again over the chosen pair,
// quietly; a refused comparison gets no strip.
TEST(CardsIntroKeys, AComparePairRunsThePlanAgainOverThePairQuietly) {
  // The refused run checks both that the strip is missing and that a pair sent anyway starts
  // nothing.
  for (const bool refused : {false, true}) {
    Chat chat;
    QList<compose::ComposePlan> ran;
    chat.services->onRunPlan = [&](compose::ComposePlan plan, compose::ComposeRunArgs) -> QCoro::Task<compose::ComposedAnswer> {
      ran << plan;
      if (refused) co_return answerOf(plan, true);
      compose::ComposedAnswerFields f{plan};
      for (int i = 0; i < 2; ++i)
        f.runs << compose::ComposeStepRun(compose::ComposeStepRunFields{
            plan.steps().first(),
            compose::ComposeWindow(i == 0 ? QStringLiteral("20250301") : QStringLiteral("20240301"),
                                   i == 0 ? QStringLiteral("20250331") : QStringLiteral("20240331"),
                                   compose::ComposePeriodSource::window),
            QStringLiteral("Sales")});
      co_return compose::ComposedAnswer(std::move(f));
    };
    chat.outcomes.push_back(planOutcome(compose::ComposeShape::comparePeriods));
    ASSERT_TRUE(chat.startAndAsk(QStringLiteral("march sales against last march")));
    const int key = chat.state.turnRows().back().turnKey;
    // Taken after the first answer was logged, so that the comparison at the end shows whether the
    // rerun added another entry.
    const auto recentBefore = QCoro::waitFor(chat.saved.recent(QStringLiteral("c1"))).size();
    // The view's state is bound to the turn by its key, as a drawn card's is. It then gives the
    // blocks to draw and carries a chosen pair back to the chat.
    compose::ComposedAnswerViewState view;
    chat.state.bindComposed(key, &view);
    // Walks the blocks with a stack, since the strip may sit inside another block's "blocks" list
    // and not at the top level.
    auto hasStrip = [&] {
      QVariantList todo;
      for (const compose::ComposedBlockRow& r : view.blocks()) todo << r.block;
      while (!todo.isEmpty()) {
        const QVariantMap b = todo.takeLast().toMap();
        if (b.value(QStringLiteral("key")) == QStringLiteral("composed-compare-pair")) return true;
        todo << b.value(QStringLiteral("blocks")).toList();
      }
      return false;
    };
    EXPECT_EQ(hasStrip(), !refused);
    // The pair is April 2025 against March 2025, different from the March years of the first
    // answer, so the rerun's plan cannot equal the first by chance.
    FinalDateSelection main, compared;
    main.fromYmd = QStringLiteral("20250401");
    main.toYmd = QStringLiteral("20250430");
    compared.fromYmd = QStringLiteral("20250301");
    compared.toYmd = QStringLiteral("20250331");
    view.comparePair(finalCompareChoiceToMap(FinalCompareChoice{main, FinalCompareRelation::before, compared}));
    // comparePair gives nothing to wait on, so the events it queued are worked off here. The
    // scripted run does not wait for anything, which makes one pass enough.
    QCoreApplication::processEvents();
    if (refused) {
      EXPECT_EQ(ran.size(), 1);
      continue;
    }
    ASSERT_EQ(ran.size(), 2);
    // The expected plan is the first one with the two periods put in by the compose code's own
    // function, so everything else in the plan has to be unchanged.
    EXPECT_EQ(ran[1], compose::composePlanWithPeriods(ran[0], compose::ComposeDates{main.fromYmd, main.toYmd},
                                                      compose::ComposeDates{compared.fromYmd, compared.toYmd}));
    EXPECT_NE(ran[1], ran[0]);
    EXPECT_EQ(QCoro::waitFor(chat.saved.recent(QStringLiteral("c1"))).size(), recentBefore);  // not logged again
    EXPECT_EQ(chat.card().value("kind").toString(), u"composed");
  }
}

TEST(PlansAndNames, AnOfferWithoutAnAdapterHandsOverOnAFirstRun) {
  // An offer that says to open instead, met while a plan is about to run for the first time. The
  // plan is not run at all; the question goes to the fallback with the reason added to it, and the
  // fallback's card is the result.
  Chat chat;
  int runs = 0;
  chat.services->onRunPlan = [&](compose::ComposePlan plan, compose::ComposeRunArgs) -> QCoro::Task<compose::ComposedAnswer> {
    ++runs;
    co_return answerOf(plan, false);
  };
  chat.neighbours = {{"offers",
                      {{{"question_id", "sales.month"}, {"offer_id", ""}, {"opens_instead", true},
                        {"side", "income_vs_sales"}}}}};
  AiAskFallbackAnswer a;
  a.status = QStringLiteral("answer");
  chat.fallback->answer = a;
  chat.outcomes.push_back(planOutcome(compose::ComposeShape::trend));
  ASSERT_TRUE(chat.startAndAsk(QStringLiteral("sales trend")));
  ASSERT_EQ(chat.fallback->asked.size(), 1);
  EXPECT_TRUE(chat.fallback->asked.first().contains(
      u"Nothing is booked as income outside Sales Accounts in this period; Sales Accounts has entries."));
  EXPECT_EQ(chat.card().value("kind").toString(), u"vevoru");
  EXPECT_EQ(runs, 0);
}

// A drill door chosen without its item opens the door's parent answer, and the trace says so.
TEST(PlansAndNames, ADrillDoorWithoutAnItemOpensItsParent) {
  // The door is known to the menu through ai_ask_drill_doors and is not among the askable ids. Its
  // parent, sales.month, is what has to open, since no item was named to drill into.
  Chat chat;
  Json menu = menuReply();
  menu["ai_ask_drill_doors"] = Json::array({{{"id", "sales.month.customer"},
                                             {"wording", "Sales of the month's top customer"},
                                             {"family", "Sales"},
                                             {"basis_line", "b"},
                                             {"parent", "sales.month"},
                                             {"identity_field", "ledger_guid"}}});
  chat.menus[0] = menu;
  chat.outcomes.push_back(openOutcome(QStringLiteral("sales.month.customer"), QStringLiteral("Sales of the month's top customer")));
  ASSERT_TRUE(chat.startAndAsk(QStringLiteral("top customer sales this month")));
  ASSERT_TRUE(waitFor([&] { return !chat.opened.isEmpty(); }));
  EXPECT_EQ(chat.opened, QStringList{QStringLiteral("sales.month")});
  ASSERT_TRUE(chat.lastOpen);
  // The parent works without an item, so none may be passed on to it.
  EXPECT_FALSE(chat.lastOpen->pre.itemGuid);
}

// ---- cards, intro, keys ----

TEST(CardsIntroKeys, RefusalCardsAndTheirReasons) {
  struct Case {
    // Pairs a refusal with the card's text and whether it offers a search. That offer is not the
    // same as opening the search: a payment mismatch offers it here, while
    // RefusalsGoToTheFallbackAndTheSearchInTheirOrder expects the search not to open by itself.
    AiAskTurn turn;
    QString text;
    bool search;
  };
  const std::vector<Case> cases = {
      {outcome(AiAskTurnKind::failed, QStringLiteral("timeout")), QStringLiteral("This question could not be answered."), false},
      {outcome(AiAskTurnKind::noKey, QStringLiteral("timeout")), QStringLiteral("This question could not be answered."), false},
      {outcome(AiAskTurnKind::declined, QStringLiteral("payment_intent_mismatch")),
       QStringLiteral("I could not select the matching payment answer."), true},
      {outcome(AiAskTurnKind::declined), QStringLiteral("None of the ready answers covers that."), true},
      {outcome(AiAskTurnKind::unreadable),
       QStringLiteral("I could not match that to a ready answer. Please say it another way."), true},
  };
  // Filled by the failed case and compared in the noKey case, so failed has to stay ahead of noKey
  // in the table. The two must look the same to the user down to the whole card.
  QVariantMap failedCard;
  for (const Case& c : cases) {
    Chat chat;
    chat.outcomes.push_back(c.turn);
    ASSERT_TRUE(chat.startAndAsk(QStringLiteral("weather")));
    QVariantMap card = chat.card();
    EXPECT_EQ(card.value("kind").toString(), u"plain");
    EXPECT_EQ(card.value("text").toString(), c.text);
    EXPECT_EQ(card.value("search").toBool(), c.search) << c.text.toStdString();
    if (c.turn.kind == AiAskTurnKind::failed) failedCard = card;
    if (c.turn.kind == AiAskTurnKind::noKey) {
      EXPECT_EQ(card, failedCard);
    }
  }
}

TEST(CardsIntroKeys, ClarifyOptionsAndAChoiceWithoutADecision) {
  // One option holds an answer ready to open and the other holds none. The first is keyed by the
  // question's id and the second, having no id, by its label.
  Chat chat;
  AiAskTurn t;
  t.kind = AiAskTurnKind::clarify;
  AiAskClarify c;
  c.question = QStringLiteral("Which one?");
  c.options = {{QStringLiteral("By month"),
                openOf(QStringLiteral("sales.month"), QStringLiteral("Sales by month"))},
               {QStringLiteral("Something else"), std::nullopt}};
  t.clarify = c;
  chat.outcomes.push_back(t);
  ASSERT_TRUE(chat.startAndAsk(QStringLiteral("sales")));
  const QVariantList options = chat.card().value("options").toList();
  ASSERT_EQ(options.size(), 2);
  EXPECT_EQ(options[0].toMap().value("key").toString(), u"ai-ask-option-sales.month");
  EXPECT_EQ(options[1].toMap().value("key").toString(), u"ai-ask-option-Something else");
  EXPECT_TRUE(chat.fallback->asked.isEmpty());
  const int key = chat.state.turnRows().back().turnKey;
  // An option without an answer is asked again as a new question made of the first one and the
  // label. No outcome is left for it, so it comes back unreadable; the point here is the text that
  // was sent.
  chat.state.tapTurn(key, QStringLiteral("option"), QStringLiteral("1"));
  ASSERT_TRUE(waitFor([&] { return chat.asked.size() == 2; }));
  EXPECT_EQ(chat.asked.last(), u"sales — Something else");
  // The key still names the first turn although another was added after it. This option has its
  // answer, so it opens, and the new turn's wording is again the question joined with the label.
  chat.state.tapTurn(key, QStringLiteral("option"), QStringLiteral("0"));
  ASSERT_TRUE(waitFor([&] { return chat.opened.size() == 1; }));
  EXPECT_EQ(chat.state.turnRows().back().wording, u"sales — By month");
}

TEST(CardsIntroKeys, NineRecentsAnotherCompanysFavouriteAndAsksAiAgain) {
  Chat chat;
  // The last argument is the time, 100 to 108, so "question 8" is the newest and is expected on
  // top. The entries have no question id and so cannot be opened directly. They are saved before
  // the start, to be there when the lists are read.
  for (int i = 0; i < 9; ++i)
    QCoro::waitFor(chat.saved.addRecent(QStringLiteral("c1"),
                                        AiAskSavedQuestion(QStringLiteral("question %1").arg(i), std::nullopt, {},
                                                           std::nullopt, std::nullopt, std::nullopt, 100 + i)));
  // Belongs to company c9 while the chat runs for c1, so no favourite may appear.
  QCoro::waitFor(chat.saved.toggleFavourite(AiAskSavedQuestion(QStringLiteral("theirs"), QStringLiteral("customer.dues"),
                                                                {{QStringLiteral("customer"), QStringLiteral("Vardo")}},
                                                                std::nullopt, QStringLiteral("c9"), QStringLiteral("Nine"))));
  chat.start();
  ASSERT_TRUE(chat.ready());
  // The saved lists are awaited on their own, as they need not be in when the engine is. The key
  // without a suffix is the section's own row.
  ASSERT_TRUE(waitFor([&] {
    const auto& rows = chat.state.introRows();
    return std::any_of(rows.begin(), rows.end(), [](const AiAskListRow& r) { return r.rowKey == u"ai-ask-recent"; });
  }));
  // Counts rows by prefix. With its closing hyphen "ai-ask-recent-" leaves out the section's own
  // row but takes in the button, "ai-ask-recent-more", hence the added 1 in the checks.
  const auto rowsOf = [&](const QString& prefix) {
    int n = 0;
    for (const AiAskListRow& r : chat.state.introRows()) n += r.rowKey.startsWith(prefix);
    return n;
  };
  const auto more = [&] {
    for (const AiAskListRow& r : chat.state.introRows())
      if (r.rowKey == u"ai-ask-recent-more") return r.text;
    return QString();
  };
  EXPECT_EQ(rowsOf(QStringLiteral("ai-ask-recent-")), 8 + 1);  // eight rows and the button
  EXPECT_EQ(more(), u"See all 9");
  EXPECT_EQ(rowsOf(QStringLiteral("ai-ask-favourite-")), 0);
  for (const AiAskListRow& r : chat.state.introRows())
    if (r.rowKey.startsWith(u"ai-ask-recent-") && r.kind == AiAskRows::Row) {
      EXPECT_EQ(r.caption, u"Asks AI again");
    }
  // Opens the list out: nine questions and the button, which now offers to show fewer.
  chat.state.tapRow(QStringLiteral("more"));
  EXPECT_EQ(rowsOf(QStringLiteral("ai-ask-recent-")), 9 + 1);
  EXPECT_EQ(more(), u"Show fewer");
  // Tapping a recent question without an id asks it of the model again.
  for (const AiAskListRow& r : chat.state.introRows())
    if (r.kind == AiAskRows::Row && r.rowKey.startsWith(u"ai-ask-recent-")) {
      chat.state.tapRow(r.action);
      break;
    }
  ASSERT_TRUE(waitFor([&] { return chat.asked.size() == 1; }));
  EXPECT_EQ(chat.asked.first(), u"question 8");
}

TEST(CardsIntroKeys, ArrowsEnterEscapeAndACursorMove) {
  Chat chat;
  chat.start();
  ASSERT_TRUE(chat.ready());
  // "sales" matches at least two questions on the menu, which is needed for a wrap from the first
  // row to the last to be visible.
  chat.state.setInputText(QStringLiteral("sales"));
  const int n = int(chat.state.stripRows().size());
  ASSERT_GE(n, 2);
  // key() says whether the strip used the key; false leaves it to the text field. From no
  // highlight, -1, Down goes to 0, Up from there wraps to n - 1, and Down wraps back to 0.
  EXPECT_TRUE(chat.state.key(Qt::Key_Down));
  EXPECT_EQ(chat.state.highlight(), 0);
  EXPECT_TRUE(chat.state.key(Qt::Key_Up));
  EXPECT_EQ(chat.state.highlight(), n - 1);
  EXPECT_TRUE(chat.state.key(Qt::Key_Down));
  EXPECT_EQ(chat.state.highlight(), 0);
  EXPECT_TRUE(chat.state.stripRows().front().highlighted);
  EXPECT_FALSE(chat.state.key(Qt::Key_A));
  // The same text again (a cursor move) keeps the list and the highlight.
  chat.state.setInputText(QStringLiteral("sales"));
  EXPECT_EQ(chat.state.highlight(), 0);
  EXPECT_TRUE(chat.state.key(Qt::Key_Escape));
  EXPECT_TRUE(chat.state.stripRows().empty());
  EXPECT_FALSE(chat.state.key(Qt::Key_Down));  // hidden: the field takes the arrows
  // A changed text brings back a strip that Escape had closed and drops the highlight, so an
  // earlier choice cannot be taken for the new text.
  chat.state.setInputText(QStringLiteral("sales b"));
  EXPECT_FALSE(chat.state.stripRows().empty());
  EXPECT_EQ(chat.state.highlight(), -1);
  EXPECT_FALSE(chat.state.key(Qt::Key_Return));  // no highlight: the field sends the text
  // With a row highlighted, Return takes that suggestion instead of sending the text. The turn
  // still shows what was typed, "sales b", not the suggestion's wording.
  chat.state.key(Qt::Key_Down);
  EXPECT_TRUE(chat.state.key(Qt::Key_Return));
  ASSERT_TRUE(waitFor([&] { return chat.opened.size() == 1; }));
  EXPECT_TRUE(chat.asked.isEmpty());  // taken without the model
  EXPECT_EQ(chat.state.turnRows().back().wording, u"sales b");
}

// A stock screen: its own shelf holds the closing stock; the sales shelf is another dashboard's.
Json scopedMenu() {
  Json reply = menuReply();
  // Added beside the Sales shelf, so the menu has questions on the screen's own topic and others
  // that are off it.
  reply["directory"]["sections"].push_back({{"title", "Stock"},
                                            {"questions", Json::array({question("stock.closing", "Closing stock value")})},
                                            {"sections", Json::array()}});
  // The new question has to be listed here too; standing in the directory alone does not make it
  // askable.
  reply["ai_askable"] = {"sales.month", "customer.dues", "sales.list", "stock.closing"};
  return reply;
}

TEST(CardsIntroKeys, OffScreenTurnsAndScopedRecentsInAndOutOfAll) {
  // A chat opened from the stock screen. While "All" is off, answers and recents from other
  // shelves are held back; turning it on brings the recents back and answers the last held turn.
  Chat chat(QStringLiteral("stock"));
  chat.menus[0] = scopedMenu();
  QCoro::waitFor(chat.saved.addRecent(QStringLiteral("c1"),
                                      AiAskSavedQuestion(QStringLiteral("Sales by month?"), QStringLiteral("sales.month"))));
  chat.outcomes = {openOutcome(QStringLiteral("sales.month"), QStringLiteral("Sales by month")),
                   openOutcome(QStringLiteral("sales.list"), QStringLiteral("Sales register"))};
  chat.start();
  ASSERT_TRUE(chat.ready());
  ASSERT_TRUE(waitFor([&] { return !chat.state.introRows().empty(); }));
  const auto recentShown = [&] {
    return std::any_of(chat.state.introRows().begin(), chat.state.introRows().end(),
                       [](const AiAskListRow& r) { return r.rowKey.startsWith(u"ai-ask-recent-c="); });
  };
  EXPECT_FALSE(recentShown());  // another dashboard's question, hidden on "From this screen"
  EXPECT_EQ(chat.state.hintText(), u"Ask about Stock");
  // Two held turns are needed: after "All" is turned on the later one opens, while the earlier one
  // just changes its text to say that it should be asked again.
  chat.askAndSettle(QStringLiteral("sales by month"));
  chat.askAndSettle(QStringLiteral("sales register"));
  EXPECT_TRUE(chat.opened.isEmpty());  // both held back
  EXPECT_EQ(chat.card(0).value("kind").toString(), u"offScreen");
  EXPECT_EQ(chat.card(0).value("tapAll").toString(), u"Tap All above to answer it here.");
  QCoro::waitFor(chat.state.setAll(true));
  // The choice is kept under a key that ends in the scope, so it is remembered for the stock
  // screen by itself.
  EXPECT_EQ(chat.prefs.value(QStringLiteral("final_ai_ask_screen_all_v1_stock"))->toBool(), true);
  EXPECT_EQ(chat.opened, QStringList{QStringLiteral("sales.list")});  // only the last turn is answered
  EXPECT_EQ(chat.card(0).value("tapAll").toString(), u"All is on — ask it again to answer it here.");
  EXPECT_EQ(chat.card(1).value("kind").toString(), u"open");
  EXPECT_EQ(chat.state.hintText(), u"Ask anything — answered here");
  EXPECT_TRUE(recentShown());
}

// ---- the view ----

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_AI_ASK_SCREEN_TEST_DIR "/AiAskHost.qml"));

// The screen opened by the navigator over a first page, as the shell's door opens it.
class Shown {
 public:
  // Opens the page as the app does, over the chat's services. The page makes its own state, so
  // view tests read Shown::state and not Chat::state. The Chat must be declared first, since its
  // services refer back to it and have to outlive the page.
  explicit Shown(Chat& chat, QSize size = QSize(390, 844)) {
    registerAiAskScreens(chat.services);
    // A plain page underneath, so that leaving the chat has somewhere to go back to.
    ScreenRegistry::registerPlaceholder(QStringLiteral("aiAskTestBase"), QStringLiteral("Home"));
    root = h.load(kHost, {}, size);
    if (!root) return;
    // The navigator is one object for the whole program and may still hold the pages of an earlier
    // test, so the stack is replaced before the chat is opened.
    Navigator::instance().replaceAll(QStringLiteral("aiAskTestBase"));
    h.settleUntil([] { return Navigator::instance().currentId() == u"aiAskTestBase"; });
    // The dates are passed with hyphens here, while Chat::start uses the compact form; the
    // subtitle has to come out the same from both.
    Navigator::instance().open(ScreenIds::assistant, {{QStringLiteral("companyGuid"), QStringLiteral("c1")},
                                                      {QStringLiteral("companyName"), QStringLiteral("Sole Traders")},
                                                      {QStringLiteral("fromDate"), QStringLiteral("2024-04-01")},
                                                      {QStringLiteral("toDate"), QStringLiteral("2025-03-31")}});
    h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::assistant; });
    QObject* page = Navigator::instance().currentPage();
    // Stays null if the page did not open or is of another kind, so the tests assert on `state`
    // before using it.
    state = page ? qobject_cast<AiAskScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    h.settleLayout();
  }
  // Finds a visible item by object name with a walk over the whole window. Hidden items do not
  // count, so a null result also means "not shown now", which is how the closing of the sheet is
  // checked.
  QQuickItem* item(const QString& key) const {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == key && i->isVisible()) return i;
      todo << i->childItems();
    }
    return nullptr;
  }
  QString text(const QString& key) const {
    QQuickItem* i = item(key);
    // A missing item gives a text with its key in it, so a failed comparison says which item was
    // not found.
    return i ? i->property("text").toString() : QStringLiteral("<none: %1>").arg(key);
  }
  // Nothing drawn reaches past the window's right edge.
  QStringList cut() const {
    QStringList out;
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      // Leaves out a hidden item together with its children, which take no room on the screen.
      if (!i->isVisible()) continue;
      if (i->metaObject()->indexOfProperty("text") >= 0 && !i->property("text").toString().isEmpty()) {
        const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
        // Half a pixel is allowed for rounding: in a window 390 wide a right edge at 390.4 passes
        // and one at 390.6 is reported with its text.
        if (r.right() > h.window()->width() + 0.5) out << i->property("text").toString();
      }
      todo << i->childItems();
    }
    return out;
  }
  QmlHarness h;
  QObject* root = nullptr;
  AiAskScreenState* state = nullptr;
};

TEST(AiAskScreenView, TheDoorOpensItAndItIsLeftByEscape) {
  Chat chat;
  // A failed outcome takes the question to the fallback, which has no answer here, so the card
  // ends with the plain refusal. Waiting for the fallback to be asked shows that the turn got that
  // far.
  chat.outcomes.push_back(outcome(AiAskTurnKind::failed, QStringLiteral("timeout")));
  Shown shown(chat);
  ASSERT_TRUE(shown.state);
  ASSERT_TRUE(shown.h.settleUntil([&] { return shown.state->engineBuilt(); }));
  shown.h.settleLayout();
  EXPECT_EQ(shown.text(QStringLiteral("ai-ask-subtitle")), u"Sole Traders · 01-04-2024 to 31-03-2025");
  ASSERT_TRUE(shown.item(QStringLiteral("ai-ask-intro")));
  shown.state->setInputText(QStringLiteral("sales by month"));
  shown.h.settleLayout();
  EXPECT_TRUE(shown.item(QStringLiteral("ai-ask-suggestions")));
  shown.state->send();
  ASSERT_TRUE(shown.h.settleUntil([&] { return !chat.fallback->asked.isEmpty(); }));
  shown.h.settleLayout();
  EXPECT_EQ(shown.text(QStringLiteral("ai-ask-card-text")), u"This question could not be answered.");
  EXPECT_TRUE(shown.h.warnings().isEmpty()) << shown.h.warnings().join('\n').toStdString();
  // Leaves the chat through the real key path; a depth of 1 means that just the page underneath is
  // left.
  QTest::keyClick(shown.h.window(), Qt::Key_Escape);
  ASSERT_TRUE(shown.h.settleUntil([] { return Navigator::instance().depth() == 1; }));
}

// The name sheet opens over the chat's own page: its title and candidates drawn at both sizes, light and
// dark, text scale 1.0 and 1.3, nothing cut; a tap on a candidate opens the answer with that customer, and
// Escape closes it without a choice. With AI_ASK_SHOTS set the pictures are written there.
TEST(AiAskScreenView, TheNameSheetOpensOverThePage) {
  const QString shots = qEnvironmentVariable("AI_ASK_SHOTS");
  for (const auto& [size, dark, scale, lookTag] : drawnLooks()) {
    // Brightness and text scale belong to the whole program, so they are set before the page is
    // made and put back after the loop.
    applyAppLook(dark, scale);
    const bool tapIt = !dark;  // light taps a candidate, dark leaves by Escape
    Chat chat;
    // The second label is long on purpose: it has to wrap at the phone's width and the larger text
    // scale, where a cut at the right edge would show.
    chat.found = {{"ledger", "g1", "Vardo Traders", true},
                  {"ledger", "g2", "Vardo Traders Pune, a name long enough to wrap on a phone", true}};
    chat.outcomes.push_back(openOutcome(QStringLiteral("customer.dues"), QStringLiteral("Dues of a customer"),
                                        {{QStringLiteral("customer"), QStringLiteral("Vardo")}}));
    Shown shown(chat, size);
    ASSERT_TRUE(shown.state);
    ASSERT_TRUE(shown.h.settleUntil([&] { return shown.state->engineBuilt(); }));
    shown.state->setInputText(QStringLiteral("dues of Vardo"));
    shown.state->send();
    // The sheet is taken as open once its second candidate is visible, so both rows are there
    // before the texts are read.
    ASSERT_TRUE(shown.h.settleUntil([&] { return shown.item(QStringLiteral("ai-ask-name-g2")) != nullptr; }));
    shown.h.settleLayout();
    EXPECT_EQ(shown.text(QStringLiteral("ai-ask-name-title")), u"Which customer did you mean?");
    EXPECT_EQ(shown.text(QStringLiteral("ai-ask-name-caption")), u"You typed \"Vardo\".");
    EXPECT_TRUE(shown.item(QStringLiteral("ai-ask-name-search")));
    EXPECT_TRUE(shown.cut().isEmpty()) << shown.cut().join(QStringLiteral(" | ")).toStdString();
    const QString tag = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height())
                            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(scale);
    if (!shots.isEmpty()) shown.h.window()->grabWindow().save(shots + QStringLiteral("/name_sheet_") + tag + QStringLiteral(".png"));
    if (tapIt) {
      QQuickItem* tap = shown.item(QStringLiteral("ai-ask-name-g2-tap"));
      ASSERT_TRUE(tap);
      // The click goes to the middle of the tap area in window coordinates, so it passes through
      // the same event path as a user's tap.
      QTest::mouseClick(shown.h.window(), Qt::LeftButton, {},
                        tap->mapToScene(QPointF(tap->width() / 2, tap->height() / 2)).toPoint());
    } else {
      QTest::keyClick(shown.h.window(), Qt::Key_Escape);
    }
    // An answer opens in both cases; leaving by Escape just means that it opens without a
    // customer, as the next check says.
    ASSERT_TRUE(shown.h.settleUntil([&] { return chat.opened.size() == 1; })) << tag.toStdString();
    EXPECT_EQ(chat.lastOpen->pre.customerGuid.value_or(QString()), tapIt ? u"g2"_s : QString()) << tag.toStdString();
    EXPECT_TRUE(shown.h.settleUntil([&] { return !shown.item(QStringLiteral("aiAskNameSheet")); }));
    EXPECT_TRUE(shown.h.warnings().isEmpty()) << shown.h.warnings().join('\n').toStdString();
  }
  // Puts the shared look back, or the tests that follow would run with the last size of text and
  // brightness from the loop.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

// A question asked in Hindi gets its card's texts through the translator, the names it holds kept out of
// what is sent; a question asked in English sends nothing.
TEST(AiAskScreenView, TheCardsSpeakTheQuestionsLanguage) {
  Chat chat;
  // Collects what is handed to the translator, so that it can be checked afterwards for the name
  // that must stay out of it.
  QStringList sent;
  chat.services->translateSend = [&](QString lang, QStringList texts) -> QCoro::Task<QList<std::optional<QString>>> {
    QList<std::optional<QString>> out;
    for (const QString& t : texts) {
      sent << t;
      // Every English word becomes a Hindi one; the markers of names and numbers stay.
      QString hindi = t;
      hindi.replace(QRegularExpression(u"(?<!⟦)[A-Za-z]+"_s), u"शब्द"_s);
      out << std::optional<QString>(lang == u"hi" ? hindi : t);
    }
    co_return out;
  };
  // Queued twice with the same content, once for the Hindi question and once for the English one,
  // so that the language is the only difference between the two cards.
  chat.outcomes.push_back(openOutcome(QStringLiteral("customer.dues"), QStringLiteral("Dues of a customer"),
                                      {{QStringLiteral("ledger"), QStringLiteral("Vardo Cash")}}));
  chat.outcomes.push_back(openOutcome(QStringLiteral("customer.dues"), QStringLiteral("Dues of a customer"),
                                      {{QStringLiteral("ledger"), QStringLiteral("Vardo Cash")}}));
  Shown shown(chat);
  ASSERT_TRUE(shown.state);
  ASSERT_TRUE(shown.h.settleUntil([&] { return shown.state->engineBuilt(); }));
  const auto card = [&] { return shown.state->turnRows().back().card; };
  QCoro::waitFor(shown.state->ask(u"Vardo Cash का बकाया कितना है?"_s));
  ASSERT_EQ(card().value("language").toString(), u"hi");
  // The card itself keeps the English note even for a Hindi question; the translated text is what
  // the view draws.
  const QString note = u"\"Vardo Cash\": this question works on one customer, not a ledger."_s;
  ASSERT_TRUE(card().value("notes").toStringList().contains(note));
  const auto shownNote = [&](const QString& wanted) {
    QList<QQuickItem*> todo{shown.h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->isVisible() && i->property("text").toString() == wanted) return true;
      todo << i->childItems();
    }
    return false;
  };
  // The translation arrives after the card, so the drawn text is awaited. Four words before "one"
  // and four after it are replaced, while the quoted name and "one" appear as they were, having
  // been kept out of what is translated.
  ASSERT_TRUE(shown.h.settleUntil([&] {
    return shownNote(u"\"Vardo Cash\": शब्द शब्द शब्द शब्द one शब्द, शब्द शब्द शब्द."_s);
  })) << sent.join(u" | "_s).toStdString();
  EXPECT_FALSE(sent.isEmpty());
  for (const QString& t : sent) EXPECT_FALSE(t.contains(u"Vardo Cash"_s)) << t.toStdString();

  // The count after the Hindi card. The English question must not raise it, and its note has to be
  // drawn in the original words.
  const qsizetype before = sent.size();
  QCoro::waitFor(shown.state->ask(u"How much does Vardo Cash owe us?"_s));
  shown.h.settleLayout();
  EXPECT_EQ(card().value("language").toString(), u"en");
  EXPECT_EQ(sent.size(), before);
  EXPECT_TRUE(shownNote(note));
  EXPECT_TRUE(shown.h.warnings().isEmpty()) << shown.h.warnings().join('\n').toStdString();
}

// Every state and card at both sizes, light and dark, text scale 1.0 and 1.3: nothing cut at the right
// edge and no QML warning. With AI_ASK_SHOTS set the pictures are written there for a person to look at.
TEST(AiAskScreenView, GalleryOfStatesAndCards) {
  // Empty when the variable is not set, in which case no pictures are written but the checks still
  // run.
  const QString shots = qEnvironmentVariable("AI_ASK_SHOTS");
  for (const auto& [size, dark, scale, lookTag] : drawnLooks()) {
    applyAppLook(dark, scale);
    const QString tag = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height())
                            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(scale);
    // Checks one look and, if asked to, writes its picture. The name and the tag go into both the
    // failure text and the file name, so a cut text can be traced to its picture.
    const auto look = [&](Shown& shown, const QString& name) {
      shown.h.settleLayout();
      EXPECT_TRUE(shown.cut().isEmpty()) << (name + u' ' + tag + QStringLiteral(": ") + shown.cut().join(QStringLiteral(" | "))).toStdString();
      if (!shots.isEmpty()) shown.h.window()->grabWindow().save(shots + u'/' + name + u'_' + tag + QStringLiteral(".png"));
    };
    {
      Chat chat;
      Gate menu;
      chat.menuGates[0] = &menu;
      Shown shown(chat, size);
      ASSERT_TRUE(shown.state);
      look(shown, QStringLiteral("loading"));
      // The load is let go before the block ends, as it would otherwise still be waiting at a gate
      // that is about to be destroyed.
      menu.release();
    }
    {
      Chat chat;
      chat.menuError = std::make_exception_ptr(TransportError(TransportError::Kind::HostNotFound, QStringLiteral("x")));
      Shown shown(chat, size);
      ASSERT_TRUE(shown.h.settleUntil([&] { return shown.state->body() == AiAskScreenState::Body::Failed; }));
      look(shown, QStringLiteral("failed"));
    }
    {
      Chat chat;
      // Three recents with ids, so that the intro has enough rows to pass the wait for more than
      // three further down.
      for (const char* id : {"sales.month", "sales.list", "customer.dues"})
        QCoro::waitFor(chat.saved.addRecent(
            QStringLiteral("c1"), AiAskSavedQuestion(QStringLiteral("How did %1 go in March?").arg(QLatin1String(id)),
                                                     QString::fromLatin1(id))));
      // The fallback's own answer record, drawn by its card.
      chat.fallback->answer = aiAskFallbackAnswerOf(LlmVevoru11OctAnswer::fromJson(
          {{"status", "answer"},
           {"title", "Net sales by month, April 2024 to March 2025"},
           {"columns", {{{"label", "Month"}, {"role", "text"}}, {{"label", "Net sales"}, {"role", "money"}}}},
           {"rows", {{"Apr 2024", 125000.5}, {"May 2024", 98000}}}}));
      AiAskTurn clarify;
      clarify.kind = AiAskTurnKind::clarify;
      AiAskClarify c;
      c.question = QStringLiteral("Do you mean the sales of one customer, or all sales by month?");
      c.options = {{QStringLiteral("Sales by month"),
                    openOf(QStringLiteral("sales.month"), QStringLiteral("Sales by month"))},
                   {QStringLiteral("Something else entirely, with a long label that has to wrap"), std::nullopt}};
      clarify.clarify = c;
      chat.neighbours = {{"offers",
                          {{{"question_id", "customer.dues"},
                            {"offer_id", "sales.list"},
                            {"opens_instead", false},
                            {"asked_groups", "Sundry Debtors"},
                            {"side", "other"}}}}};
      // In step with the five questions asked below: a refusal that the fallback answers, an
      // answer with a note and a neighbour, a choice of options, a deviation that the fallback
      // answers, and a comparison. Changing one list means changing the other.
      chat.outcomes = {outcome(AiAskTurnKind::declined, std::nullopt, QStringLiteral("No ready answer covers the weather.")),
                       openOutcome(QStringLiteral("customer.dues"), QStringLiteral("Dues of a customer"),
                                   {{QStringLiteral("ledger"), QStringLiteral("Cash in hand")}}),
                       clarify,
                       openOutcome(QStringLiteral("sales.month"), QStringLiteral("Sales by month"), {},
                                   QStringLiteral("by godown")),
                       planOutcome(compose::ComposeShape::comparePeriods)};
      chat.services->onRunPlan = [](compose::ComposePlan plan, compose::ComposeRunArgs) -> QCoro::Task<compose::ComposedAnswer> {
        co_return answerOf(plan, false);
      };
      Shown shown(chat, size);
      ASSERT_TRUE(shown.h.settleUntil([&] { return shown.state->engineBuilt(); }));
      // The saved questions come in on their own time; without this wait the picture of the intro
      // could be taken before they are drawn.
      ASSERT_TRUE(shown.h.settleUntil([&] { return shown.state->introRows().size() > 3; }));
      look(shown, QStringLiteral("intro"));
      shown.state->setInputText(QStringLiteral("sales"));
      look(shown, QStringLiteral("strip"));
      for (const char* q : {"What will the weather be like in Pune during the next monsoon?",
                            "How much does Cash in hand owe us?", "sales", "Sales by month by godown",
                            "Sales this May against last May"})
        QCoro::waitFor(shown.state->ask(QString::fromUtf8(q)));
      look(shown, QStringLiteral("turns"));
      if (QQuickItem* list = shown.item(QStringLiteral("ai-ask-turns"))) {
        // Following is turned off before the list is moved, so that it can stay at the first turn
        // instead of going back to the newest one.
        list->setProperty("follow", false);
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
      }
      look(shown, QStringLiteral("turns_top"));
      EXPECT_TRUE(shown.h.warnings().isEmpty()) << shown.h.warnings().join('\n').toStdString();
    }
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace

#include "ai_ask_screen_test.moc"
