// The expenses dashboard over a scripted question call: its complete total, its hero lines, the doors the
// question list gives, the questions a door opens and the order of two directory replies.
#include "core/call_route.h"
#include "core/errors.h"
#include "final/expenses/final_expenses_dashboard_api.h"
#include "final/expenses/screen/expenses_dashboard_screen_state.h"
#include "final/expenses/screen/home_expenses_card_state.h"
#include "kits/report/onb_fmt.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/final_question_open.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace expense_dashboard_test {

// Builds the question block that both test groups send with an answer. Its texts come back in
// later checks: the basis line as the hero line, the "zero" wording as the zero line and the
// "partial" wording as the card's message. "late" is a state the question words but the complete
// total does not accept.
Json question() {
  return Json{{"id", "expenses.money_went"}, {"family", "Expenses"}, {"wording", "Where did the money go?"},
              {"basis_line", "Net debit to the expense ledgers"}, {"answer_state_field", "data_state"},
              {"states", {{"unavailable", "Not now"}, {"partial", "Some entries could not be read."}, {"zero", "No expenses booked."}, {"late", "Late"}}},
              {"caveats", Json::array()},
              {"list", {{"row_fields", {"name", "value"}}, {"title", "Groups"}, {"initial_rows", 10}, {"row_choices", {10, 20}},
                        {"visible_value_field", "value"}, {"visible_share_field", "share_pct"}}},
              {"hero", {{"value_field", "figure"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", true}}},
              {"search", {{"returned_rows_search", true}, {"all_master_items_search", false}}}};
}
// The total is a Json rather than a number so that a case can send 12.5, the text "12.5" or null.
// A null company leaves the key out altogether instead of sending it as null.
Json summaryAnswer(Json total, const char* state = "ready", const char* company = "co") {
  Json a{{"data_state", state}, {"total_booked_value", std::move(total)}, {"rows", Json::array()}, {"groups", Json::array()},
         {"heads", Json::array()}};
  if (company) a["company_guid"] = company;
  return a;
}
// Without a state the key is absent, and the doors test expects such an entry to be callable. With
// "built_not_verified" the entry is still listed but cannot be opened.
Json listing(const char* id, const char* state = nullptr) {
  Json l{{"id", id}, {"wording", std::string("Q ") + id}, {"family", "Expenses"}, {"basis_line", "b"}};
  if (state) l["state"] = state;
  return l;
}
// The same shape serves as the whole directory and as a section inside it, so shelves can be
// nested.
Json shelf(Json questions, Json sections = Json::array()) {
  return Json{{"title", "Shelf"}, {"questions", std::move(questions)}, {"sections", std::move(sections)}};
}

// A total counts when the state is "ready" or "zero", the value is a number, no unavailable reason
// came with it, and the company either matches "co" or is not named. Each refused row breaks one
// of these conditions, so a failing name points at the condition that changed.
TEST(DashboardAndCardCases, CompleteTotalTable) {
  // Goes through fromReply so that the cases are built from a whole reply. The reason key is added
  // only when a reason is given.
  const auto make = [](Json answer, std::optional<std::string> reason = std::nullopt) {
    Json reply{{"question", question()}, {"answer", std::move(answer)}};
    if (reason) reply["unavailable_reason"] = *reason;
    return FinalQuestionAnswer::fromReply(std::move(reply));
  };
  Json noCompany = summaryAnswer(12.5);
  // Erasing the key tests an answer that is silent about its company. That is accepted, while
  // "other" is refused.
  noCompany.erase("company_guid");
  const struct {
    const char* name;
    // An empty optional becomes a null pointer in the loop below, which covers the call with no
    // answer at all.
    std::optional<FinalQuestionAnswer> answer;
    std::optional<double> total;
  } cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"ready", make(summaryAnswer(12.5)), 12.5},
      {"zero", make(summaryAnswer(0, "zero")), 0.0},
      {"names no company", make(noCompany), 12.5},
      {"another company", make(summaryAnswer(12.5, "ready", "other")), std::nullopt},
      {"partial", make(summaryAnswer(12.5, "partial")), std::nullopt},
      {"another state", make(summaryAnswer(12.5, "late")), std::nullopt},
      {"a text total", make(summaryAnswer("12.5")), std::nullopt},
      {"no total", make(summaryAnswer(nullptr)), std::nullopt},
      {"no answer map", make(nullptr), std::nullopt},
      {"a reason", make(summaryAnswer(12.5), "Not yet"), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FinalExpensesDashboardApi::completeTotal(c.answer ? &*c.answer : nullptr, u"co"_s), c.total) << c.name;
}

// The summary and the question list, each released when the test says (or at once).
class Scripted {
 public:
  Json summary = summaryAnswer(1500);
  Json directory = shelf(Json::array({listing("expenses.money_went")}));
  bool failSummary = false;
  // Holds the parameters of each call with its name added, in order of arrival. A call is recorded
  // before it waits or throws, so held and failed calls are counted too.
  std::vector<Json> calls;
  std::vector<std::shared_ptr<QTimer>> gates;  // the directory calls held, in order
  bool holdDirectory = false;
  // The lambda captures this, so the object must stay where it is and outlive calls made through
  // the api. It reads summary, directory and the flags when a call arrives, so a test can change
  // them between reads.
  std::shared_ptr<const FinalQuestionApi> api = std::make_shared<FinalQuestionApi>(makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    p["name"] = name.toStdString();
    calls.push_back(p);
    if (name == u"getFinalQuestions") {
      // The directory is copied before the wait. A held call therefore answers with the list as it
      // stood when it was asked, even if the test has replaced the list since.
      const Json mine{{"directory", directory}};
      if (holdDirectory) {
        // The timer is not started here. The call stays suspended until the test starts its gate
        // and the event loop delivers the timeout.
        auto gate = std::make_shared<QTimer>();
        gate->setSingleShot(true);
        gates.push_back(gate);
        co_await qCoro(gate.get(), &QTimer::timeout);
      }
      co_return mine;
    }
    // Comes after the directory branch, so a failing summary leaves the question list readable.
    if (failSummary) throw FormatError(u"bad"_s);
    co_return Json{{"question", question()}, {"answer", summary}};
  }));
};

// The page's callbacks and api point back into this object, so a test declares the fixture before
// the page and the page is destroyed first.
struct Fixture {
  Scripted script;
  std::vector<FinalQuestionOpen> opened;
  std::unique_ptr<FinalExpensesDashboardScreenState> page(const QString& company = u"co"_s) {
    auto s = std::make_unique<FinalExpensesDashboardScreenState>();
    ExpenseScreenServices services;
    services.openQuestion = [this](FinalQuestionOpen o) { opened.push_back(std::move(o)); };
    s->setServices(services);
    s->open({{u"companyGuid"_s, company}, {u"companyName"_s, u"Acme"_s}, {u"fromYmd"_s, u"20240401"_s},
             {u"toYmd"_s, u"20250331"_s}, {u"api"_s, QVariant::fromValue(script.api)}});
    // Waits for the hero alone. With holdDirectory set, the page is returned while its question
    // list is still outstanding.
    settle(s.get());
    return s;
  }
  // Runs the event loop at least once, then until the hero has stopped loading. The five second
  // limit makes a stuck read end in a failed expectation instead of a hang.
  static void settle(FinalExpensesDashboardScreenState* s) {
    QElapsedTimer t;
    t.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (s->heroLoading() && t.elapsed() < 5000);
  }
};

// One page goes through four readings: a text total, a true zero, a partial answer and a thrown
// error. The script is changed before each retry, so each result also shows that retrySummary asks
// again. The unusable total and the thrown error end in the same line and both offer a retry.
TEST(DashboardAndCardCases, TheHeroAndItsTryAgain) {
  Fixture f;
  f.script.summary = summaryAnswer("1500");
  auto s = f.page();
  EXPECT_FALSE(s->total().has_value()) << "a text total is no total";
  EXPECT_TRUE(s->heroRetry());
  EXPECT_FALSE(s->infoShown());
  EXPECT_EQ(s->heroLine(), u"Expenses could not be read."_s);
  f.script.summary = summaryAnswer(0, "zero");
  s->retrySummary();
  Fixture::settle(s.get());
  // Zero is a present value, not an empty optional. Treating it as missing would bring back the
  // retry and lose the zero line.
  EXPECT_EQ(s->total(), 0.0);
  EXPECT_FALSE(s->heroRetry());
  EXPECT_TRUE(s->infoShown());
  EXPECT_EQ(s->heroLine(), u"Net debit to the expense ledgers"_s);
  EXPECT_EQ(s->zeroLine(), u"No expenses booked."_s);
  f.script.summary = summaryAnswer(5, "partial");
  s->retrySummary();
  Fixture::settle(s.get());
  // The hero has its own text for a partial answer and does not use the question's "partial"
  // wording.
  EXPECT_EQ(s->heroLine(), u"Some expense entries could not be placed. Open the expense breakdown to check them."_s);
  f.script.failSummary = true;
  s->retrySummary();
  Fixture::settle(s.get());
  EXPECT_TRUE(s->heroRetry());
  EXPECT_EQ(s->heroLine(), u"Expenses could not be read."_s);
  EXPECT_EQ(f.script.calls.back()["questionId"], "expenses.money_went");
}

TEST(DashboardAndCardCases, TheDoorsTheQuestionListGives) {
  Fixture f;
  // Six entries give three doors. "expenses.movement" stands both at the top and in the section
  // and yields one big door, "expense.x" and "ledger.income.snapshot" are dropped, and the
  // section's other two become plain doors in their listed order.
  f.script.directory = shelf(Json::array({listing("expenses.movement"), listing("expense.x"), listing("ledger.income.snapshot")}),
                             Json::array({shelf(Json::array({listing("ledger.expense.snapshot"), listing("expenses.movement"),
                                                             listing("expenses.heads.top", "built_not_verified")}))}));
  auto s = f.page(u"   "_s);
  ASSERT_EQ(s->bigDoorList().size(), 1u);
  EXPECT_EQ(s->bigDoorList()[0].key, u"expense-door-expenses.movement"_s);
  EXPECT_EQ(s->bigDoorList()[0].line, u"Changes between two periods, down to the voucher"_s);
  ASSERT_EQ(s->plainDoorList().size(), 2u) << "the duplicate once, the look-alikes left out";
  EXPECT_EQ(s->plainDoorList()[0].id, u"ledger.expense.snapshot"_s);
  EXPECT_TRUE(s->plainDoorList()[0].line.isEmpty()) << "a callable plain door has no second line";
  EXPECT_EQ(s->plainDoorList()[1].line, u"This answer is being checked against the books."_s);
  EXPECT_FALSE(s->plainDoorList()[1].callable);
  EXPECT_FALSE(s->showAsk()) << "a blank company hides the assistant";

  s->openDoor(u"expenses.heads.top"_s);
  EXPECT_TRUE(f.opened.empty()) << "a door that is not callable does nothing";
  FinalDateSelection q;
  q.fromYmd = u"20240701"_s;
  q.toYmd = u"20240930"_s;
  // The period has to be applied before the door is opened, because the door carries the page's
  // current dates. The page opened on 20240401 to 20250331, so finding 20240701 to 20240930 proves
  // the new period was passed on.
  testing_support::run(s->applyPeriod(q));
  s->openDoor(u"expenses.movement"_s);
  ASSERT_EQ(f.opened.size(), 1u);
  EXPECT_EQ(f.opened[0].listing.id(), u"expenses.movement"_s);
  EXPECT_EQ(f.opened[0].fromYmd, u"20240701"_s);
  EXPECT_EQ(f.opened[0].toYmd, u"20240930"_s);
  EXPECT_TRUE(f.opened[0].pre.keepDates);
  EXPECT_EQ(f.opened[0].api, nullptr) << "the default question client";
  // Counted by name because the recorded calls also include the summary reads.
  const size_t directoryCalls = std::count_if(f.script.calls.begin(), f.script.calls.end(),
                                              [](const Json& c) { return c["name"] == "getFinalQuestions"; });
  EXPECT_EQ(directoryCalls, 1u) << "a new period does not read the list again";
}

// The first list, holding "expenses.heads.top", is held while a retry asks for "expenses.monthly".
// The second reply is released first and the first one after it, and the page must keep the list
// from the later request.
TEST(DashboardAndCardCases, ASlowFirstListNeverOverwritesARetry) {
  Fixture f;
  f.script.holdDirectory = true;
  f.script.directory = shelf(Json::array({listing("expenses.heads.top")}));
  auto s = f.page();
  ASSERT_EQ(f.script.gates.size(), 1u);
  f.script.directory = shelf(Json::array({listing("expenses.monthly")}));
  s->retryDirectory();
  ASSERT_EQ(f.script.gates.size(), 2u);
  f.script.gates[1]->start(0);
  // Stops as soon as the door appears; the limit of 20 passes keeps a lost reply from looping for
  // ever.
  for (int i = 0; i < 20 && s->plainDoorList().empty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(s->plainDoorList().size(), 1u);
  f.script.gates[0]->start(0);
  // The expected result is that nothing changes, so there is no condition to wait for. A fixed
  // number of passes gives the stale reply time to arrive.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(s->plainDoorList().size(), 1u);
  EXPECT_EQ(s->plainDoorList()[0].id, u"expenses.monthly"_s);
}

}  // namespace expense_dashboard_test

namespace expense_card_test {

using expense_dashboard_test::question;

// Makes n heads with ids h0, h1 and so on, worth 1000, 999 and down by one. If values is an array
// it replaces those amounts and needs an entry for each row. The total stays 1 whatever the rows
// add up to.
Json cardAnswer(int n, Json values = Json()) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"expense_ledger_guid", "h" + std::to_string(i)}, {"name", "HEAD " + std::to_string(i)},
                    {"value", values.is_array() ? values[i] : Json(1000 - i)}, {"drill_available", false}});
  return Json{{"company_guid", "co"}, {"data_state", "ready"}, {"total_heads_value", 1}, {"rows", rows}};
}

// The api and the open callback capture this, so a Card must outlive the state it makes. The
// answer is read at each call, so replacing it takes effect on the next read.
struct Card {
  Json answer = cardAnswer(7);
  std::vector<Json> calls;
  std::vector<std::pair<QString, QVariantMap>> opened;
  std::shared_ptr<const FinalQuestionApi> api = std::make_shared<FinalQuestionApi>(makeCallRoute([this](QString, Json p) -> QCoro::Task<Json> {
    calls.push_back(p);
    co_return Json{{"question", question()}, {"answer", answer}};
  }));
  std::unique_ptr<HomeExpensesCardState> make() {
    auto s = std::make_unique<HomeExpensesCardState>();
    s->setQuestions(api);
    s->setServices({[this](QString id, QVariantMap p) { opened.push_back({id, p}); }, {}});
    return s;
  }
  static void settle(HomeExpensesCardState* s) {
    QElapsedTimer t;
    t.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (s->body() == HomeExpensesCardState::Body::Loading && t.elapsed() < 5000);
  }
};

// With seven heads the list goes from 3 to 6 to 7 and back to 3. "Less" appears once more than
// three are shown, and "more" disappears when none are left.
TEST(DashboardAndCardCases, TheCardShowsThreeMoreATap) {
  Card c;
  auto s = c.make();
  s->setInputs(u"co"_s, u"Acme"_s, u"20240401"_s, u"20250331"_s);
  EXPECT_EQ(s->subtitle(), u"01-Apr-2024 to 31-Mar-2025 · As booked"_s) << "also while loading";
  Card::settle(s.get());
  EXPECT_EQ(c.calls.back()["questionId"], "expenses.heads.top");
  ASSERT_EQ(s->rowList().size(), 3u);
  EXPECT_TRUE(s->moreShown() && !s->lessShown());
  s->loadMore();
  EXPECT_EQ(s->rowList().size(), 6u);
  EXPECT_TRUE(s->moreShown() && s->lessShown());
  s->loadMore();
  EXPECT_EQ(s->rowList().size(), 7u);
  EXPECT_TRUE(!s->moreShown() && s->lessShown());
  s->showTopThree();
  EXPECT_EQ(s->rowList().size(), 3u);
  // The answer's "HEAD 0" is shown as "Head 0", while the row and bar keys are built from the
  // ledger id h0.
  EXPECT_EQ(s->rowList()[0].name, u"Head 0"_s);
  EXPECT_EQ(s->rowList()[0].key, u"home-expense-h0"_s);
  EXPECT_EQ(s->rowList()[0].barKey, u"home-expense-bar-h0"_s);

  // The same inputs read nothing; a new period reads again from three.
  s->loadMore();
  // Taken after the list has grown to six, so the next checks show that repeated inputs neither
  // read again nor fold the list.
  const size_t calls = c.calls.size();
  s->setInputs(u"co"_s, u"Acme"_s, u"20240401"_s, u"20250331"_s);
  EXPECT_EQ(c.calls.size(), calls);
  EXPECT_EQ(s->rowList().size(), 6u);
  s->setInputs(u"co"_s, u"Acme"_s, u"20240701"_s, u"20250331"_s);
  Card::settle(s.get());
  EXPECT_EQ(c.calls.size(), calls + 1);
  EXPECT_EQ(s->shownCount(), 3);
  s->explore();
  ASSERT_EQ(c.opened.size(), 1u);
  EXPECT_EQ(c.opened[0].second.value(u"fromYmd"_s), u"20240701"_s);
}

TEST(DashboardAndCardCases, TheCardsAmountsButtonsAndStates) {
  const struct {
    int rows;
    bool more;
  } counts[] = {{3, false}, {4, true}};
  // Three and four rows are the two sides of the limit: three fill the first view exactly, and a
  // fourth brings the "more" button. Each count gets a new card, so nothing carries over.
  for (const auto& n : counts) {
    Card c;
    c.answer = cardAnswer(n.rows);
    auto s = c.make();
    s->setInputs(u"co"_s, u"Acme"_s, u"20240401"_s, u"20250331"_s);
    Card::settle(s.get());
    EXPECT_EQ(s->moreShown(), n.more) << n.rows;
    EXPECT_FALSE(s->lessShown()) << n.rows;
  }
  Card c;
  // The amounts cover a value below one, a negative and a zero. Bars are scaled by size without
  // sign: the largest is 1500, so -1500 gets a full bar of 1.
  c.answer = cardAnswer(3, Json::array({0.4, -1500, 0}));
  auto s = c.make();
  s->setInputs(u"co"_s, u"Acme"_s, u"20240401"_s, u"20250331"_s);
  Card::settle(s.get());
  ASSERT_EQ(s->rowList().size(), 3u);
  EXPECT_EQ(s->rowList()[0].amount, homeExpenseAmount(0.4));
  EXPECT_TRUE(s->rowList()[0].amount.contains(u"0.40"_s)) << s->rowList()[0].amount.toStdString();
  EXPECT_TRUE(s->rowList()[1].amount.startsWith(u'-')) << s->rowList()[1].amount.toStdString();
  EXPECT_TRUE(s->rowList()[1].negative);
  EXPECT_DOUBLE_EQ(s->rowList()[1].fraction, 1) << "the bar on 1500";
  EXPECT_EQ(s->rowList()[2].amount, OnbFmt::compact(0.0));

  Json partial = cardAnswer(3);
  partial["data_state"] = "partial";
  c.answer = partial;
  // Asks again with retry, since setting the same inputs would read nothing.
  s->retry();
  Card::settle(s.get());
  EXPECT_EQ(s->body(), HomeExpensesCardState::Body::Partial);
  // The three rows are well formed, yet a partial answer shows none of them and gives the
  // question's own wording instead.
  EXPECT_TRUE(s->rowList().empty());
  EXPECT_EQ(s->message(), u"Some entries could not be read."_s);

  Json bad = cardAnswer(3);
  // One row with a blank ledger id fails the whole reading; the two good rows are not shown on
  // their own.
  bad["rows"][1]["expense_ledger_guid"] = "";
  c.answer = bad;
  s->retry();
  Card::settle(s.get());
  EXPECT_EQ(s->body(), HomeExpensesCardState::Body::Failed);
  EXPECT_EQ(s->message(), u"Expenses could not be read."_s);
  // A null answer is told apart from a malformed one: the card says the period is unavailable, not
  // that the reading failed.
  c.answer = nullptr;
  s->retry();
  Card::settle(s.get());
  EXPECT_EQ(s->message(), u"Expenses are unavailable for this period."_s);
}

}  // namespace expense_card_test
