// The cash and bank page's state over a scripted call: the request per scope, each rule of the reply check,
// the cards' rows and bars, where each question leads, and which changes read again.
#include "final/home/cash_bank/cash_bank_dashboard.h"
#include "kits/qb/final_question_open.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "tests/home_cash_bank/cash_bank_fixtures.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace cash_bank_dashboard_test {

using namespace cash_bank_fixtures;
using testing_support::run;

// Spend and receipts share this envelope. The empty tags object has to be there: the reply check
// refuses a spend answer without tags as "Question scope changed".
Json answerOf(const char* id, const Json& selections) {
  return {{"question_id", id}, {"selections", selections}, {"tags", Json::object()}, {"state", "available"}};
}

// The id doubles as the wording, so a row can be traced back to its question. Only a "live"
// listing counts as a destination here; "built_not_verified" and "pending_owner_rule" lead to a
// note or to a failed check.
Json listing(const char* id, const char* state = "live") {
  return {{"id", id}, {"wording", id}, {"family", "Cash"}, {"basis_line", "Basis."}, {"state", state}};
}

// Positions matter in this directory. One rule case erases question 4, the receipts listing, and
// the list test expects the sixth row to come from the "More" section, after the five own
// questions. spendState sets the state of the spending question, otherState that of the nested
// one.
Json directory(const char* spendState = "live", const char* otherState = "built_not_verified") {
  return {{"title", "Cash & bank"},
          {"sections", Json::array({{{"title", "More"}, {"sections", Json::array()},
                                     {"questions", Json::array({listing("cash_bank.biggest_payments.v1", otherState)})}}})},
          {"questions", Json::array({listing("bank.accounts_od_balances.v1"), listing("cash.balances.v1"),
                                     listing("cash_bank.all_balances.v1"), listing("cash_bank.cash_spent.v1", spendState),
                                     listing("cash_bank.received.all.v1")})}};
}

// One selections object goes into the reply itself, the spend and the receipts, so the three agree
// until a test edits one of them. The balance is dated by `to`, the last day of the period.
Json dashboardReply(const std::string& scope = "all", const std::string& from = kFrom, const std::string& to = kTo) {
  const Json sel{{"company_guid", kCompany}, {"from_date", from}, {"to_date", to}, {"money_scope", scope}};
  // A scope has its own balance question and its own scope_id, and the two must go together.
  // Asking for "bank" gives bank.accounts_od_balances.v1 with bank_accounts_od; a scope that is
  // neither "bank" nor "cash" falls through to the all-balances pair.
  const auto ids = scope == "bank" ? std::pair("bank.accounts_od_balances.v1", "bank_accounts_od")
                   : scope == "cash" ? std::pair("cash.balances.v1", "cash")
                                     : std::pair("cash_bank.all_balances.v1", "all");
  Json spend = answerOf("cash_bank.cash_spent.v1", sel);
  spend["total"] = 91500.25;
  spend["daily_series"] = {{"days", Json::array()}};
  // Five purposes where the card shows four, so Tea is the one left out. Salaries carries its
  // amount as text and Freight has none, which lets one reply cover both ways of reading an
  // amount.
  spend["purpose_rows"] = Json::array({{{"label", "Rent"}, {"amount", 40000}}, {{"label", "Salaries"}, {"amount", "30000"}},
                                       {{"label", "Freight"}}, {{"label", "Power"}, {"amount", 1000}}, {{"label", "Tea"}, {"amount", 10}}});
  Json receipts = answerOf("cash_bank.received.all.v1", sel);
  // Null means the receipts are not narrowed to one ledger. A GUID here makes the check fail with
  // "Question scope changed".
  receipts["selections"]["money_ledger_guid"] = nullptr;
  receipts["total"] = 240;
  receipts["rows"] = Json::array();
  const char* names[] = {"Mehta Hardware", "Patil Traders", "Kulkarni & Sons", "Desai Stores", "Joshi Agencies"};
  // The largest amount comes last, outside the four rows the card shows. The first bar is then 50
  // / 100 = 0.5; scaled against the visible rows alone it would be 1, and a sorted list would put
  // Joshi Agencies first.
  const int amounts[] = {50, 40, 30, 20, 100};
  for (int i = 0; i < 5; ++i)
    receipts["rows"].push_back({{"ledger_name", names[i]}, {"amount", amounts[i]}, {"group", "Sundry Debtors"},
                                {"ledger_guid", "party-" + std::to_string(i)}});
  return Json{{"selections", sel},
              {"balance", balanceAnswer(ids.first, ids.second, to)},
              {"spend", spend},
              {"receipts", receipts},
              {"directory", directory()}};
}

// The arguments of one call to the open service, kept in call order.
struct Opened {
  QString id;
  QVariantMap properties;
};

// Drives the page state through a scripted route and records where it leads. The state is declared
// last and so destroyed first, while the route and the lists its callbacks write to still exist.
class Dashboard : public ::testing::Test {
 protected:
  Dashboard() {
    // The reply is built from the parameters of the request, so it echoes whatever scope and dates
    // the page asked for. `change` is looked up at the time of the call, which lets a test swap it
    // between two reads.
    rpc.answer = [this](const QString&, const Json& params) {
      return change(dashboardReply(json::toStd(json::textOf(params, "money_scope")), json::toStd(json::textOf(params, "from_date")),
                                   json::toStd(json::textOf(params, "to_date"))));
    };
    CashBankDashboardServices services;
    services.open = [this](const QString& id, const QVariantMap& p) { opened.push_back({id, p}); };
    // Questions that open as a question page land here and not in `opened`. The api of the latest
    // one is kept so that a test can make a call through it.
    services.openQuestion = [this](FinalQuestionOpen open) { questions.push_back(open.listing.id()); api = open.api; };
    state.setServices(services);
    state.setShown(true);
  }
  // Sets the inputs of a full first read and lets it finish, so a test starts with one call
  // already in rpc.calls.
  void openPage(const QString& scope = QStringLiteral("all")) {
    state.setInputs(kCompany, "Sahyadri Trading & Co.", kFrom, kTo, scope, rpc.route());
    settle();
  }
  void settle() {
    // A handled event may post another, so one pass might stop halfway through a reply. Five
    // passes carry the scripted reads to their end without waiting on a clock.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  ScriptedRoute rpc;
  // Passes the reply through unchanged until a test replaces it.
  std::function<Json(Json)> change = [](Json j) { return j; };
  std::vector<Opened> opened;
  QStringList questions;
  std::shared_ptr<const FinalQuestionApi> api;
  CashBankDashboardScreenState state;
};

TEST_F(Dashboard, TheBankScopeAsksForBankAndChecksTheBankAnswer) {
  openPage();
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded) << state.lastError().toStdString();
  state.chooseScope("bank");
  settle();
  // Call 0 is the "all" read made by openPage(), call 1 the one for the bank scope.
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[1].first, "getFinalCashBankDashboard");
  // The whole object is compared, so an extra parameter would fail as surely as a missing one.
  EXPECT_EQ(rpc.calls[1].second,
            (Json{{"company_guid", kCompany}, {"from_date", kFrom}, {"to_date", kTo}, {"money_scope", "bank"}}));
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded) << state.lastError().toStdString();
  EXPECT_EQ(state.balanceCard().questionId, "bank.accounts_od_balances.v1");
  EXPECT_TRUE(state.balanceCard().asOnLine.endsWith(" · Bank & OD"));
  EXPECT_EQ(state.balanceCard().figures.size(), 2);
  // The all-balances answer under the bank scope is another scope.
  change = [](Json j) {
    j["balance"] = balanceAnswer();
    return j;
  };
  // For this scope the page expects cash.balances.v1 with scope_id "cash". The selections, spend
  // and receipts still echo "cash", so the swapped balance is the only part out of step.
  state.chooseScope("cash");
  settle();
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_EQ(state.lastError(), "Balance scope changed");
}

// Starts from a sound reply in each case and makes one edit, so the error can come from that rule
// alone. The unavailable spend and the negative total are the two cases that must still load.
TEST_F(Dashboard, EachRuleOfTheReply) {
  const struct {
    const char* name;
    std::function<void(Json&)> edit;
    QString error;  // "" passes
  } cases[] = {
      {"another to_date", [](Json& j) { j["selections"]["to_date"] = "20250330"; }, "Dashboard scope changed"},
      {"selections missing", [](Json& j) { j.erase("selections"); }, "Dashboard scope changed"},
      {"receipts for one ledger", [](Json& j) { j["receipts"]["selections"]["money_ledger_guid"] = "g-hdfc"; }, "Question scope changed"},
      {"spend of another question", [](Json& j) { j["spend"]["question_id"] = "cash_bank.received.all.v1"; }, "Question scope changed"},
      {"spend without tags", [](Json& j) { j["spend"].erase("tags"); }, "Question scope changed"},
      {"spend unavailable without total", [](Json& j) { j["spend"]["state"] = "unavailable"; j["spend"].erase("total"); }, ""},
      {"a total of letters", [](Json& j) { j["spend"]["total"] = "lots"; }, "Missing question amount"},
      {"a negative total", [](Json& j) { j["receipts"]["total"] = -10; }, ""},
      {"spending not yet verified", [](Json& j) { j["directory"] = directory("built_not_verified"); }, "Missing question destination"},
      {"no receipts listing", [](Json& j) { j["directory"]["questions"].erase(4); }, "Missing question destination"},
      {"balance not a map", [](Json& j) { j["balance"] = "x"; }, "-"},
      {"receipt rows not a list", [](Json& j) { j["receipts"]["rows"] = "x"; }, "-"},
  };
  for (const auto& c : cases) {
    change = [&c](Json j) {
      c.edit(j);
      return j;
    };
    // Inputs the page already holds would read nothing, and the case would then be judged on the
    // status left by the one before. The case's name stands in as a to-date because it is never
    // equal to kTo. Events run only after the second call, so the status checked belongs to kTo.
    state.setInputs(kCompany, "Co", kFrom, c.name, "all", rpc.route());  // another day each time
    state.setInputs(kCompany, "Co", kFrom, kTo, "all", rpc.route());
    settle();
    if (c.error.isEmpty()) {
      EXPECT_EQ(state.status(), ScreenState::Status::Loaded) << c.name << ": " << state.lastError().toStdString();
    } else {
      EXPECT_EQ(state.status(), ScreenState::Status::Failed) << c.name;
      // "-" asks for a failure without fixing its wording.
      if (c.error != "-") {
        EXPECT_EQ(state.lastError(), c.error) << c.name;
      }
    }
  }
}

TEST_F(Dashboard, CardsRowsAndTheQuestionList) {
  openPage();
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded) << state.lastError().toStdString();
  const QVariantList purposes = state.spendCard().purposes;
  // Cut from the five purposes of the reply.
  ASSERT_EQ(purposes.size(), 4);
  EXPECT_EQ(purposes[2].toMap().value("amount"), "₹0");  // a missing amount counts as 0
  const QVariantList rows = state.receiptsCard().rows;
  ASSERT_EQ(rows.size(), 4);  // the first four in reply order, bars against all five
  const double fractions[] = {0.5, 0.4, 0.3, 0.2};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(rows[i].toMap().value("fraction").toDouble(), fractions[i]);
  EXPECT_EQ(rows[0].toMap().value("name"), "Mehta Hardware");
  EXPECT_EQ(state.receiptsCard().emptyText, "");
  const std::vector<CashBankQuestionRow> list = state.questionRows();
  // Five own questions and the one nested under "More".
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[5].key, "cash-bank-related-cash_bank.biggest_payments.v1");  // sections after own questions
  EXPECT_FALSE(list[5].callable);
  EXPECT_EQ(list[5].note, "This answer is being checked against the books.");
  // A row that is not callable must reach neither service, hence the two empty lists below.
  state.openQuestion("cash_bank.biggest_payments.v1");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(questions.isEmpty());

  // An unavailable spend may arrive without its total: the check lets it pass and the card gives a
  // reason in place of the figure. The other two edits empty the receipts and change the nested
  // question's state, which changes its note.
  change = [](Json j) {
    j["receipts"]["rows"] = Json::array();
    j["spend"]["state"] = "unavailable";
    j["spend"].erase("total");
    j["directory"] = directory("live", "pending_owner_rule");
    return j;
  };
  // The new last day is what makes the page read again and pick up the edited reply. The scripted
  // route echoes 20250228, so the scope check still passes.
  state.choosePeriod({{"fromYmd", "20240401"}, {"toYmd", "20250228"}, {"label", "Custom range"}, {"key", "custom"}});
  settle();
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded) << state.lastError().toStdString();
  EXPECT_EQ(state.receiptsCard().emptyText, "No party receipts in this period.");
  EXPECT_EQ(state.spendCard().reason, "Money movement unavailable for these dates.");
  EXPECT_EQ(state.questionRows()[5].note, "Not connected: awaiting an owner rule.");
}

TEST_F(Dashboard, WhereEachQuestionLeads) {
  openPage();
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded);
  // Row 2 counts from zero: Kulkarni & Sons, party-2.
  state.openReceipt(2);
  state.openQuestion("cash_bank.received.all.v1");
  state.openSpendDay("20240615");
  state.openQuestion("cash_bank.cash_spent.v1");
  state.openQuestion("cash_bank.all_balances.v1");
  state.openQuestion("bank.accounts_od_balances.v1");  // not the scope's own: a question page
  // Six calls were made above. Five open a screen, and the sixth goes to openQuestion and shows up
  // in `questions`.
  ASSERT_EQ(opened.size(), 5u);
  EXPECT_EQ(opened[0].id, ScreenIds::cashBankCounterparty);
  // The counterparty answer's names, as every opener sends them.
  EXPECT_EQ(opened[0].properties.value("partyGuid"), "party-2");
  EXPECT_EQ(opened[0].properties.value("partyName"), "Kulkarni & Sons");
  EXPECT_EQ(opened[0].properties.value("showFilters"), true);
  EXPECT_EQ(opened[0].properties.value("listingId"), "cash_bank.received.all.v1");
  EXPECT_EQ(opened[0].properties.value("fromYmd"), kFrom);
  EXPECT_EQ(opened[0].properties.value("destination"), "cash_bank_counterparties");
  // Opened from the question itself there is no party to narrow to, so the key is left out
  // altogether.
  EXPECT_FALSE(opened[1].properties.contains("partyGuid"));
  EXPECT_EQ(opened[2].id, ScreenIds::paymentPurpose);
  // One day becomes both ends of the range, while the same question opened from the list,
  // opened[3], spans the whole period.
  EXPECT_EQ(opened[2].properties.value("fromDate"), "20240615");
  EXPECT_EQ(opened[2].properties.value("toDate"), "20240615");
  EXPECT_EQ(opened[3].properties.value("fromDate"), kFrom);
  EXPECT_EQ(opened[3].properties.value("toDate"), kTo);
  EXPECT_EQ(opened[4].id, ScreenIds::bankGroupBalances);
  EXPECT_EQ(opened[4].properties.value("reportId"), "cash_bank.all_balances.v1");
  // A balance is taken on a day, so the screen gets the period's last day and no range.
  EXPECT_EQ(opened[4].properties.value("asOn"), kTo);
  EXPECT_EQ(questions, QStringList{"bank.accounts_od_balances.v1"});
  // The question opened reads through the page's own call function, an absent map as an empty one.
  ASSERT_TRUE(api);
  // The page's own read is already in the list, so the call is measured from this count.
  const size_t before = rpc.calls.size();
  run(api->customerRpc(QStringLiteral("getFinalQuestionAnswer"), Json()));
  ASSERT_EQ(rpc.calls.size(), before + 1);
  EXPECT_EQ(rpc.calls.back().first, "getFinalQuestionAnswer");
  EXPECT_EQ(rpc.calls.back().second, Json::object());

}

TEST_F(Dashboard, TheSamePeriodOrScopeReadsNothing) {
  openPage("bank");
  EXPECT_EQ(state.scopeLabel(), "Bank & OD");
  ASSERT_EQ(rpc.calls.size(), 1u);
  state.chooseScope("bank");
  state.chooseScope("");
  // The label and key differ from anything set before, yet the dates are the ones already shown,
  // and the dates decide whether to read.
  state.choosePeriod({{"fromYmd", kFrom}, {"toYmd", kTo}, {"label", "This FY"}, {"key", "fy"}});
  state.setInputs(kCompany, "Co", kFrom, kTo, "cash", rpc.route());  // a new scope input alone reads nothing
  settle();
  EXPECT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(state.scope(), "bank");
  // Only the last day differs from what the page holds, and that is enough for a second read.
  state.setInputs(kCompany, "Co", kFrom, "20250228", "cash", rpc.route());
  settle();
  EXPECT_EQ(rpc.calls.size(), 2u);
  // The page goes on asking for its own scope, "bank", although the inputs now say "cash".
  EXPECT_EQ(rpc.calls[1].second["money_scope"], "bank");
  EXPECT_EQ(rpc.calls[1].second["to_date"], "20250228");
}

}  // namespace cash_bank_dashboard_test
