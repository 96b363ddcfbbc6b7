// The expense answer loader over a scripted question call whose replies the test releases in its own
// order, and the shared row, count and check rules as tables.
#include "core/errors.h"
#include "final/expenses/expense_answer_loader.h"
#include "final/expenses/expense_rules.h"
#include "final_records/expense_head_lists.h"
#include "kits/qb/final_question_api.h"
#include "tests/support/format_refusal.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>
#include <deque>
#include <limits>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace expense_loader_test {

// The question half of a reply. Its hero value_field names total_heads_value, the same field that
// headsAnswer fills and the default reply check requires.
Json presentation() {
  return Json{{"id", "expenses.heads.top"}, {"family", "Expenses"}, {"wording", "Which heads?"}, {"basis_line", "Net debit"},
              {"answer_state_field", "data_state"}, {"states", {{"unavailable", "Not now"}, {"partial", "Some"}, {"zero", "None"}}},
              {"caveats", Json::array()},
              {"list", {{"row_fields", {"name", "value"}}, {"row_value_field", "value"}, {"title", "Heads"}, {"initial_rows", 10},
                        {"row_choices", {10, 20}}, {"visible_value_field", "value"}, {"visible_share_field", "share_pct"}}},
              {"hero", {{"value_field", "total_heads_value"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", true}}},
              {"search", {{"returned_rows_search", true}, {"all_master_items_search", false}}}};
}
// The total also serves as a mark: tests give replies totals such as 1, 2 or 7 to tell which one
// the loader kept. The single row carries the same value.
Json headsAnswer(const std::string& company = "co-1", double total = 100) {
  return Json{{"company_guid", company}, {"data_state", "ready"}, {"total_heads_value", total},
              {"rows", Json::array({Json{{"expense_ledger_guid", "l1"}, {"name", "Rent"}, {"value", total}, {"drill_available", false}}})}};
}

// Each call waits until the test releases it; the reply it then gives is the one queued with it.
class GatedRoute final : public CallRoute {
 public:
  // Held by shared pointer from both the waiting coroutine and the calls list, so the test can
  // inspect the parameters and start the gate while the call is suspended.
  struct Call {
    Json params;
    std::shared_ptr<QTimer> gate;
    Json reply;
  };
  // The parameters are taken by value because the coroutine may outlive the expression that called
  // it. Everything up to the wait runs at once, so the call is already in calls when the loader's
  // method returns to the test.
  QCoro::Task<Json> call(QString name, Json params) const override {
    auto c = std::make_shared<Call>();
    c->params = std::move(params);
    c->params["name"] = name.toStdString();
    c->gate = std::make_shared<QTimer>();
    c->gate->setSingleShot(true);
    // The reply is taken from the queue when the call is made, not when it is released. Replies
    // therefore follow the order of the calls even if the test releases call 1 before call 0. An
    // empty queue gives the standard good answer.
    c->reply = replies.empty() ? Json{{"question", presentation()}, {"answer", headsAnswer()}} : replies.front();
    if (!replies.empty()) replies.pop_front();
    calls.push_back(c);
    // An ungated call finishes without suspending. It also skips the string check below, so a
    // transport failure can be scripted for gated calls alone.
    if (!gated) co_return c->reply;
    // The timer is not running yet; release starts it. The wait must begin before the timer fires,
    // which holds because the call suspends here before the test gets control back.
    co_await qCoro(c->gate.get(), &QTimer::timeout);
    // A reply that is a bare string stands for a failed connection and is thrown instead of
    // returned.
    if (c->reply.is_string()) throw TransportError(TransportError::Kind::ConnectionRefused, u"down"_s);
    co_return c->reply;
  }
  // Mutable because call is const in the interface, yet has to take replies from the queue and
  // record what was sent.
  mutable std::deque<Json> replies;
  mutable std::vector<std::shared_ptr<Call>> calls;
  bool gated = true;
};

// The route is shared with the api, so tests can script and inspect the calls behind the loader. A
// loader's signal handler captures this fixture, so the fixture must be declared before the loader
// and outlive it.
struct Fixture {
  std::shared_ptr<GatedRoute> route = std::make_shared<GatedRoute>();
  std::shared_ptr<FinalQuestionApi> api = std::make_shared<FinalQuestionApi>(route);
  int told = 0;
  std::unique_ptr<ExpenseAnswerLoader> make(QString company = u"co-1"_s,
                                            ExpenseAnswerLoader::ReplyCheck check = [](const Json& a) {
                                              expenseCheckHeadList(a, u"total_heads_value"_s);
                                            }) {
    // The question id sits between the two dates, and the arguments around it are strings too, so
    // a swapped pair would still compile.
    auto l = std::make_unique<ExpenseAnswerLoader>(api, company, u"Acme"_s, u"20240401"_s, u"expenses.heads.top"_s,
                                                   u"20250331"_s, std::move(check));
    // Counts notifications, which lets tests prove that a dropped or late reply raises none.
    QObject::connect(l.get(), &ExpenseAnswerLoader::changed, [this] { ++told; });
    return l;
  }
  // Throws if call i was never made. A zero timeout fires from the event loop, so the call resumes
  // later, while the test runs a task, and not inside this method.
  void release(size_t i) {
    route->calls.at(i)->gate->start(0);
  }
};

using State = ExpenseAnswerLoader::State;

FinalDateSelection period(const char* from, const char* to, const char* label = "Custom range", const char* key = "custom") {
  FinalDateSelection s;
  s.fromYmd = QString::fromLatin1(from);
  s.toYmd = QString::fromLatin1(to);
  s.label = QString::fromLatin1(label);
  s.key = QString::fromLatin1(key);
  return s;
}

TEST(ExpenseLoaderCases, LoadingBeforeLoadAndTheSecondOfTwoFastPeriodsApplies) {
  Fixture f;
  auto loader = f.make();
  EXPECT_EQ(loader->state(), State::Loading);
  EXPECT_TRUE(f.route->calls.empty()) << "construction sends nothing";

  f.route->replies.push_back(Json{{"question", presentation()}, {"answer", headsAnswer("co-1", 1)}});
  f.route->replies.push_back(Json{{"question", presentation()}, {"answer", headsAnswer("co-1", 2)}});
  // Both periods are started before either is awaited, so two calls are in flight together. The
  // replies were queued in the same order: total 1 belongs to the first period and total 2 to the
  // second.
  auto first = loader->applyPeriod(period("20230401", "20240331", "Last FY", "last_fy"));
  auto second = loader->applyPeriod(period("20220401", "20230331", "FY 2022-23", "fy_2022"));
  ASSERT_EQ(f.route->calls.size(), 2u);
  EXPECT_EQ(f.route->calls[0]->params["fromDate"], "20230401");
  EXPECT_EQ(f.route->calls[1]->params["fromDate"], "20220401");
  EXPECT_EQ(f.route->calls[1]->params["questionId"], "expenses.heads.top");
  // The newer call is answered first and the older one afterwards, the order in which a loader
  // that simply kept the last arrival would end up with total 1.
  f.release(1);
  run(std::move(second));
  EXPECT_EQ(loader->state(), State::Ready);
  EXPECT_EQ((*loader->answer()->answer())["total_heads_value"], 2);
  const int toldAfterSecond = f.told;
  f.release(0);
  // The older task is still run to its end, so that its reply has really arrived before the checks
  // below and no coroutine is left waiting.
  run(std::move(first));
  EXPECT_EQ((*loader->answer()->answer())["total_heads_value"], 2) << "the older reply is dropped";
  EXPECT_EQ(f.told, toldAfterSecond) << "and tells nobody";
  EXPECT_EQ(loader->selection().key, u"fy_2022"_s);
}

TEST(ExpenseLoaderCases, TheSameDatesNotifyAndSendNothing) {
  Fixture f;
  // Without gates the load completes inside run, as the test is about what is sent and not about
  // timing.
  f.route->gated = false;
  auto loader = f.make();
  EXPECT_EQ(loader->selection().label, u"Custom range"_s);
  EXPECT_EQ(loader->selection().key, u"custom"_s);
  EXPECT_EQ(loader->selection().fromYmd, u"20240401"_s);
  run(loader->load());
  const size_t sent = f.route->calls.size();
  const int told = f.told;
  // These are the dates the loader was built with; just the label and key differ. The selection
  // must take the new label and tell its listeners once, but the answer for those dates is already
  // there, so no call goes out.
  run(loader->applyPeriod(period("20240401", "20250331", "This FY", "this_fy")));
  EXPECT_EQ(f.route->calls.size(), sent);
  EXPECT_EQ(f.told, told + 1);
  EXPECT_EQ(loader->selection().label, u"This FY"_s);
  EXPECT_EQ(loader->selection().key, u"this_fy"_s);
}

TEST(ExpenseLoaderCases, AReplyAfterDisposeTellsNobody) {
  Fixture f;
  auto loader = f.make();
  auto job = loader->load();
  const int told = f.told;
  // Disposal has to come between the send and the release, so that the reply arrives at a loader
  // that is already disposed.
  loader->dispose();
  f.release(0);
  run(std::move(job));
  EXPECT_EQ(f.told, told);
  EXPECT_FALSE(loader->answer().has_value());
  EXPECT_EQ(loader->state(), State::Disposed);
  run(loader->applyPeriod(period("20200401", "20210331")));
  EXPECT_EQ(f.route->calls.size(), 1u) << "a disposed loader ignores a period";
}

// The company is compared by the loader itself, apart from the reply check. A missing or null
// company_guid is let through, but any text must match, so even an empty one fails.
TEST(ExpenseLoaderCases, CompanyAndAvailabilityDecideTheState) {
  struct Case {
    const char* name;
    Json reply;
    State state;
  };
  Json noCompany = headsAnswer();
  noCompany.erase("company_guid");
  Json nullCompany = headsAnswer();
  nullCompany["company_guid"] = nullptr;
  Json badState = headsAnswer();
  badState["data_state"] = "done";
  // An answer that is null means Unavailable, with or without a reason, whereas a malformed
  // question, a refused check and a transport error all mean Failed.
  const std::vector<Case> cases{
      {"another company though the check passes", Json{{"question", presentation()}, {"answer", headsAnswer("co-2")}},
       State::Failed},
      {"empty company text", Json{{"question", presentation()}, {"answer", headsAnswer("")}}, State::Failed},
      {"no company", Json{{"question", presentation()}, {"answer", noCompany}}, State::Ready},
      {"null company", Json{{"question", presentation()}, {"answer", nullCompany}}, State::Ready},
      {"check refuses", Json{{"question", presentation()}, {"answer", badState}}, State::Failed},
      {"no map, no reason", Json{{"question", presentation()}, {"answer", nullptr}}, State::Unavailable},
      {"no map, a reason", Json{{"question", presentation()}, {"answer", nullptr}, {"unavailable_reason", "Not yet"}},
       State::Unavailable},
      {"question not a map", Json{{"question", "x"}, {"answer", headsAnswer()}}, State::Failed},
      {"transport fails", Json("down"), State::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    auto loader = f.make();
    // A good reply goes first so that the loader holds an answer when the case's own reply comes.
    // Without it the checks for keeping and dropping the previous answer would prove nothing.
    f.route->replies.push_back(Json{{"question", presentation()}, {"answer", headsAnswer("co-1", 7)}});
    f.route->replies.push_back(c.reply);
    auto job = loader->load();
    f.release(0);
    run(std::move(job));
    ASSERT_EQ(loader->state(), State::Ready);
    auto again = loader->load();
    EXPECT_EQ(loader->state(), State::Loading);
    EXPECT_TRUE(loader->answer().has_value()) << "the previous answer stays while loading";
    f.release(1);
    run(std::move(again));
    EXPECT_EQ(loader->state(), c.state);
    if (c.state == State::Failed) EXPECT_FALSE(loader->answer().has_value()) << "a failure drops the answer";
    // Unavailable, unlike Failed, leaves an answer object in place, and that object carries the
    // reason.
    if (c.state == State::Unavailable && c.reply.contains("unavailable_reason"))
      EXPECT_EQ(loader->answer()->unavailableReason(), u"Not yet"_s);
  }
}

// --- The rules ------------------------------------------------------------------------------------

TEST(ExpenseRuleCases, CountsNumbersAndTotals) {
  // Fractions are cut, not rounded: 1.9 gives "1 voucher" and takes the singular, and 0.5 gives 0.
  // Null and text count as zero, even the text "3". Large counts use Indian grouping, so 123456
  // becomes 1,23,456.
  const struct {
    Json value;
    const char* text;
  } counts[] = {{1, "1 voucher"}, {1.9, "1 voucher"}, {0.5, "0 vouchers"}, {nullptr, "0 vouchers"},
                {"3", "0 vouchers"}, {123456, "1,23,456 vouchers"}, {2, "2 vouchers"}};
  for (const auto& c : counts) EXPECT_EQ(expenseVoucherCount(&c.value), QString::fromUtf8(c.text)) << c.value.dump();
  // A null pointer, meaning the field is absent, gives the same text as a JSON null.
  EXPECT_EQ(expenseVoucherCount(nullptr), u"0 vouchers"_s);
  EXPECT_EQ(expenseCountOf(nullptr, u"head in minus"_s, u"heads in minus"_s), u"0 heads in minus"_s);

  EXPECT_EQ(expenseRequire(Json{{"total_value", 12.5}}, u"total_value"_s), 12.5);
  // The refusal names the field that was asked for, so the same helper serves every total.
  EXPECT_EQ(formatRefusalOf([] { expenseRequire(Json{{"total_value", "12.5"}}, u"total_value"_s); }),
            u"Answer has no total_value"_s) << "a text total is refused";
  EXPECT_EQ(expenseNumber(nullptr), std::nullopt);
  const Json text("5");
  EXPECT_EQ(expenseNumber(&text), std::nullopt);
  // A name that is not text becomes a dash, and a rank must be a whole number: 2.5 gives none, 3
  // is kept.
  const Json name(5), rank(2.5), whole(3);
  EXPECT_EQ(expenseName(&name), u"—"_s);
  EXPECT_EQ(expenseRank(&rank), std::nullopt);
  EXPECT_EQ(expenseRank(&whole), 3);
}

TEST(ExpenseRuleCases, BarsColoursAndMonths) {
  // The full list is passed to every row because the bar is a share of its largest value, 5. So -1
  // gives 1 / 5 = 0.2 by its size without the sign, 0 gives 0 and 5 gives 1; the missing value
  // takes no part.
  const std::vector<std::optional<double>> values{-1, 0, 5, std::nullopt};
  const ExpenseRow minus = expenseRow(values, u"k1"_s, u"Rent"_s, QString(), true, 1, -1);
  const ExpenseRow zero = expenseRow(values, u"k2"_s, u"Rent"_s, QString(), false, std::nullopt, 0);
  const ExpenseRow five = expenseRow(values, u"k3"_s, u"Rent"_s, QString(), false, std::nullopt, 5);
  const ExpenseRow missing = expenseRow(values, u"k4"_s, u"Rent"_s, QString(), false, std::nullopt, std::nullopt);
  EXPECT_FALSE(minus.expense) << "below zero: the income colour";
  EXPECT_TRUE(zero.expense);
  EXPECT_TRUE(five.expense);
  EXPECT_DOUBLE_EQ(minus.fraction, 0.2);
  EXPECT_DOUBLE_EQ(zero.fraction, 0);
  EXPECT_DOUBLE_EQ(five.fraction, 1);
  EXPECT_EQ(missing.valueText, u"—"_s);
  // A missing value keeps the expense colour; of these rows, the one below zero alone loses it.
  EXPECT_TRUE(missing.expense);
  EXPECT_TRUE(minus.valueText.startsWith(u'-')) << minus.valueText.toStdString();
  // The divider belongs between rows, so the first row goes without one.
  const auto divided = expenseDivided({minus, zero, five});
  EXPECT_FALSE(divided[0].divided);
  EXPECT_TRUE(divided[1].divided && divided[2].divided);

  // April has a value of 900 but no entries, and the flag must win. If the 900 were counted, May's
  // bar would be 300 / 900, a third, instead of full.
  const Json months = Json::array(
      {Json{{"month", "202404"}, {"has_entries", false}, {"value", 900}, {"from_date", "20240401"}, {"to_date", "20240430"}},
       Json{{"month", "202405"}, {"has_entries", true}, {"value", 300}, {"from_date", "20240501"}, {"to_date", "20240531"}}});
  const auto maps = expenseMaps(&months);
  const auto monthValues = expenseMonthValues(maps);
  EXPECT_EQ(monthValues, (std::vector<std::optional<double>>{std::nullopt, 300}));
  const ExpenseRow none = expenseMonthRow(months[0], monthValues, u"2 heads"_s, true);
  EXPECT_EQ(none.valueText, u"—"_s);
  EXPECT_EQ(none.subLine, u"No entries"_s);
  EXPECT_FALSE(none.tappable) << "a month without entries cannot be opened, whatever its value";
  EXPECT_EQ(none.key, u"expense-month-202404"_s);
  // The row shows the heads text it was given because May has entries; April got the same text and
  // showed "No entries" in its place.
  const ExpenseRow may = expenseMonthRow(months[1], monthValues, u"2 heads"_s, true);
  EXPECT_TRUE(may.tappable);
  EXPECT_EQ(may.subLine, u"2 heads"_s);
  EXPECT_DOUBLE_EQ(may.fraction, 1);
  EXPECT_EQ(may.name, u"May 2024"_s);
}

TEST(ExpenseRuleCases, EachCheckSentenceFromOneMutation) {
  const Json heads = headsAnswer();
  // An empty map is enough for a row here, since the money-went check wants a map but not its
  // fields; the mutation to 3 is what it refuses.
  const Json moneyWent{{"data_state", "ready"}, {"total_booked_value", 10}, {"rows", Json::array({Json::object()})},
                       {"groups", Json::array()}, {"heads", Json::array()}};
  const Json monthly{{"data_state", "ready"}, {"total_value", 10},
                     {"months", Json::array({Json{{"month", "202404"}, {"has_entries", true}, {"from_date", "20240401"},
                                                  {"to_date", "20240430"}, {"value", 10}, {"heads", Json::array()}}})}};
  const Json card{{"data_state", "ready"},
                  {"rows", Json::array({Json{{"expense_ledger_guid", "l"}, {"name", "Rent"}, {"value", 5}}})}};
  // The head list check takes the name of the total as a second argument, so it is wrapped to fit
  // the one-argument form the table calls.
  const auto headList = [](const Json& a) { expenseCheckHeadList(a, u"total_heads_value"_s); };
  struct Case {
    const char* name;
    std::function<void(const Json&)> check;
    Json base;
    std::function<void(Json&)> mutate;
    const char* sentence;
  };
  // The checks differ in strictness. The head list refuses a row that is not a map, while the
  // picker looks at the list alone and lets it pass. The state no_entries is refused for a head
  // list but accepted for one head by month, where it is enough without any months.
  const std::vector<Case> cases{
      {"heads: the total", headList, heads, [](Json& a) { a["total_heads_value"] = "100"; }, "Answer has no total_heads_value"},
      {"heads: rows", headList, heads, [](Json& a) { a["rows"] = Json::object(); }, "No heads"},
      {"heads: a head's guid", headList, heads, [](Json& a) { a["rows"][0]["expense_ledger_guid"] = 5; }, "A head is incomplete"},
      {"heads: a head's value", headList, heads, [](Json& a) { a["rows"][0]["value"] = "1"; }, "A head is incomplete"},
      {"heads: a head no map", headList, heads, [](Json& a) { a["rows"][0] = "x"; }, "A head is incomplete"},
      {"heads: state", headList, heads, [](Json& a) { a["data_state"] = "no_entries"; }, "Answer has no usable state"},
      {"money went: total", &expenseCheckMoneyWent, moneyWent, [](Json& a) { a.erase("total_booked_value"); },
       "Answer has no total_booked_value"},
      {"money went: groups", &expenseCheckMoneyWent, moneyWent, [](Json& a) { a["groups"] = nullptr; }, "Incomplete expense answer"},
      {"money went: a group no map", &expenseCheckMoneyWent, moneyWent, [](Json& a) { a["rows"][0] = 3; },
       "Incomplete expense answer"},
      {"money went: state", &expenseCheckMoneyWent, moneyWent, [](Json& a) { a.erase("data_state"); }, "Answer has no usable state"},
      {"months: total", &expenseRequireMonths, monthly, [](Json& a) { a["total_value"] = nullptr; }, "Answer has no total_value"},
      {"months: list", &expenseRequireMonths, monthly, [](Json& a) { a["months"] = "x"; }, "Answer has no months"},
      {"months: a flag", &expenseRequireMonths, monthly, [](Json& a) { a["months"][0]["has_entries"] = 1; }, "A month is incomplete"},
      {"months: a date", &expenseRequireMonths, monthly, [](Json& a) { a["months"][0].erase("to_date"); }, "A month is incomplete"},
      {"months: a head no map", &expenseRequireMonths, monthly, [](Json& a) { a["months"][0]["heads"] = {1}; },
       "A month is incomplete"},
      {"one head: no entries passes", &expenseCheckOneHeadByMonth, monthly,
       [](Json& a) { a = Json{{"data_state", "no_entries"}}; }, ""},
      {"one head: else the months", &expenseCheckOneHeadByMonth, monthly, [](Json& a) { a.erase("months"); },
       "Answer has no months"},
      {"picker: rows", &expenseCheckHeadPicker, heads, [](Json& a) { a.erase("rows"); }, "No heads"},
      {"picker: an odd head passes", &expenseCheckHeadPicker, heads, [](Json& a) { a["rows"][0] = 1; }, ""},
      {"card: state", &expenseCheckHomeCard, card, [](Json& a) { a["data_state"] = "no"; }, "Incomplete expense answer"},
      {"card: empty guid", &expenseCheckHomeCard, card, [](Json& a) { a["rows"][0]["expense_ledger_guid"] = ""; },
       "Incomplete expense head"},
      {"card: name", &expenseCheckHomeCard, card, [](Json& a) { a["rows"][0]["name"] = nullptr; }, "Incomplete expense head"},
      {"card: not finite", &expenseCheckHomeCard, card,
       [](Json& a) { a["rows"][0]["value"] = std::numeric_limits<double>::infinity(); }, "Incomplete expense head"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatRefusalOf([&] { c.check(c.base); }), QString()) << "the base passes";
    // The mutation works on a copy, as the case and its base are const.
    Json mutated = c.base;
    c.mutate(mutated);
    EXPECT_EQ(formatRefusalOf([&] { c.check(mutated); }), QString::fromUtf8(c.sentence));
  }
}

// Two tables must name the same questions: the kinds that describe a head list and the ids the
// router knows. Comparing sets catches an id added to or removed from just one of them, in either
// direction.
TEST(ExpenseRuleCases, TheHeadListTableIsTheRoutersSet) {
  QSet<QString> ids;
  for (const HeadListKind& s : headListKinds()) ids << s.questionId;
  EXPECT_EQ(ids, expenseHeadListIds());
  // A fatal check, because the next line dereferences the result; an id that is not a head list,
  // such as expenses.monthly, gives null.
  ASSERT_NE(headListKind(u"expenses.heads.in_minus"_s), nullptr);
  EXPECT_EQ(headListKind(u"expenses.heads.in_minus"_s)->several, u"heads in minus"_s);
  EXPECT_EQ(headListKind(u"expenses.monthly"_s), nullptr);
}

}  // namespace expense_loader_test
