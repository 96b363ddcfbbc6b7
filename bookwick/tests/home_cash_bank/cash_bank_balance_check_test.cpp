// The balance answer check as a table: each rule with its sentence, the history's last five rows, and where
// the two figures stand by text scale.
#include "core/errors.h"
#include "kits/qb/cash_bank_balance_check.h"
#include "tests/home_cash_bank/cash_bank_fixtures.h"

#include <gtest/gtest.h>

namespace cash_bank_balance_check_test {

using namespace cash_bank_fixtures;

// "" passes; "-" fails without one of the check's own sentences.
QString outcome(const Json& answer, const QString& question = kBankBalanceQuestion, const QString& scope = kBankBalanceScope) {
  try {
    // Company and last day stay fixed, so a case varies the answer, and the ids where it passes
    // them.
    validateCashBankHomeBalance(answer, QString::fromLatin1(kCompany), QString::fromLatin1(kTo), question, scope);
    return {};
  } catch (const FormatError& e) {
    // Any other FormatError becomes "-", so cases with a wrongly shaped answer do not depend on
    // its wording. Exceptions of other types are not caught and fail the test.
    static const QStringList own = {"Balance scope changed", "Missing balance", "Missing balance history",
                                    "Invalid history date", "Missing history"};
    return own.contains(e.userMessage()) ? e.userMessage() : QStringLiteral("-");
  }
}

// Nearly all cases change one thing in an answer that otherwise passes, so the sentence that comes
// back belongs to the rule named by the case.
TEST(CashBankBalanceCheck, EachRuleWithItsSentence) {
  const Json bank = balanceAnswer("bank.accounts_od_balances.v1", "bank_accounts_od");
  const auto with = [&](std::function<void(Json&)> change) {
    // A copy is changed, which keeps `bank` sound for the cases after it.
    Json a = bank;
    change(a);
    return a;
  };
  const struct {
    const char* name;
    Json answer;
    QString expected;
  } cases[] = {
      {"sound", bank, ""},
      {"unavailable without amounts or history",
       with([](Json& a) {
         // With this state the amounts and the history may be absent; in an available answer the
         // same gap gives "Missing balance".
         a["state"] = "unavailable";
         a.erase("balance_amount");
         a.erase("credit_amount");
         a.erase("history");
       }),
       ""},
      {"another question id", balanceAnswer("cash.balances.v1", "cash"), "Balance scope changed"},
      {"another scope id", with([](Json& a) { a["scope_id"] = "all"; }), "Balance scope changed"},
      {"answer as on the day before", with([](Json& a) { a["as_on"] = "20250330"; }), "Balance scope changed"},
      {"selections of another company", with([](Json& a) { a["selections"]["company_guid"] = "other"; }), "Balance scope changed"},
      {"selections not a map", with([](Json& a) { a["selections"] = Json::array(); }), "Balance scope changed"},
      {"tags missing", with([](Json& a) { a.erase("tags"); }), "Balance scope changed"},
      {"credit of minus one paisa", with([](Json& a) { a["credit_amount"] = -0.01; }), "Missing balance"},
      {"balance as a decimal text", with([](Json& a) { a["balance_amount"] = "125000.50"; }), ""},
      {"balance of letters", with([](Json& a) { a["balance_amount"] = "lots"; }), "Missing balance"},
      {"balance missing", with([](Json& a) { a.erase("balance_amount"); }), "Missing balance"},
      {"seven rows, last five sound",
       with([](Json& a) {
         // Both rows go in at the front, so the order is an empty object, the bad date, then the
         // five sound rows. It passes because rows before the last five are not checked.
         a["history"].insert(a["history"].begin(), Json{{"date", "bad"}});
         a["history"].insert(a["history"].begin(), Json::object());
       }),
       ""},
      {"four rows", with([](Json& a) { a["history"].erase(a["history"].begin()); }), "Missing balance history"},
      {"last date not the as-on day", with([](Json& a) { a["history"][4]["date"] = "20250330"; }), "Missing balance history"},
      {"third date equals the second", with([](Json& a) { a["history"][2]["date"] = a["history"][1]["date"]; }), "Invalid history date"},
      {"dates out of order", with([](Json& a) { a["history"][1]["date"] = "20241101"; }), "Invalid history date"},
      {"date with dashes", with([](Json& a) { a["history"][0]["date"] = "2024-11-30"; }), "Invalid history date"},
      {"credit fraction of 1", with([](Json& a) { a["history"][3]["credit_fraction"] = 1; }), ""},
      {"credit fraction of 1.0001", with([](Json& a) { a["history"][3]["credit_fraction"] = 1.0001; }), "Missing history"},
      {"negative balance in a row", with([](Json& a) { a["history"][0]["balance_amount"] = -1; }), "Missing history"},
      {"history amount of 2.5", with([](Json& a) { a["history"][2]["balance_amount"] = 2.5; }), ""},
      {"balance fraction missing", with([](Json& a) { a["history"][2].erase("balance_fraction"); }), "Missing history"},
      {"history not a list", with([](Json& a) { a["history"] = "none"; }), "-"},
      {"history row not a map", with([](Json& a) { a["history"][4] = 5; }), "-"},
  };
  // The case name is printed with a mismatch, since the line number is the same for the whole
  // table.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.answer), c.expected) << c.name;
  // The defaults are the bank question's: a cash answer fails them and passes its own ids.
  const Json cash = balanceAnswer("cash.balances.v1", "cash");
  // Same answer, different ids: first judged as a bank answer, then with the cash question and
  // scope.
  EXPECT_EQ(outcome(cash), "Balance scope changed");
  EXPECT_EQ(outcome(cash, kCashBalanceQuestion, QStringLiteral("cash")), "");
  try {
    // Called directly, because outcome() passes its own default ids and would hide those of the
    // function itself.
    validateCashBankHomeBalance(cash, QString::fromLatin1(kCompany), QString::fromLatin1(kTo));
    // Without this, a call that does not throw would pass unnoticed.
    ADD_FAILURE() << "the defaults took a cash answer";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), "Balance scope changed");
  }
}

// Seven rows go in, oldest first: 20240930, 20241031, then the fixture's five. The first two are
// cut, so the result begins at 20241130 and ends on the last day.
TEST(CashBankBalanceCheck, HistoryKeepsTheLastFiveAndFiguresStackPastOnePointFive) {
  Json a = balanceAnswer();
  // The added rows hold nothing but a date, which is enough here: picking the rows does not check
  // their amounts or fractions.
  a["history"].insert(a["history"].begin(), Json{{"date", "20241031"}});
  a["history"].insert(a["history"].begin(), Json{{"date", "20240930"}});
  const std::vector<Json> rows = cashBankHomeHistory(a);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.front()["date"], "20241130");
  EXPECT_EQ(rows.back()["date"], kTo);
  // A short history is returned as it is, neither filled up to five nor refused. Refusing fewer
  // than five is left to validateCashBankHomeBalance, as the case of four rows shows.
  a["history"] = Json::array({{{"date", "20250331"}}});
  EXPECT_EQ(cashBankHomeHistory(a).size(), 1u);
  EXPECT_FALSE(cashBankFiguresStacked(1.0));
  // The limit itself still keeps the figures side by side; stacking needs a scale above 1.5.
  EXPECT_FALSE(cashBankFiguresStacked(1.5));
  EXPECT_TRUE(cashBankFiguresStacked(1.6));
}

}  // namespace cash_bank_balance_check_test
