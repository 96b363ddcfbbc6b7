// The other cash and bank screens shown again with new inputs: one table of which inputs read again, over
// the screens' own openers, and the spend chart's day kept for the same series and picked again for another.
#include "final/question_bank/cash_bank/bank_balance_position_screen.h"
#include "final/question_bank/cash_bank/bank_group_balances_screen.h"
#include "final/question_bank/cash_bank/bank_monthly_movement_screen.h"
#include "final/question_bank/cash_bank/biggest_payments_screen.h"
#include "final/question_bank/cash_bank/cash_bank_counterparty_screen.h"
#include "final/question_bank/cash_bank/cash_bank_period_summary_screen.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "widgets/charts/cash_spent_chart.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace cash_screen_life_cycle_test {

using namespace cash_bank_question_fixtures;
using namespace Qt::StringLiterals;

// Gives all screens one function type that returns the base class, so the table can hold a maker
// for each and every case starts with a new screen.
template <typename S>
std::unique_ptr<ScreenState> make() {
  return std::make_unique<S>();
}

// Each case opens a screen, changes a single input and opens it again. The number of calls on the
// scripted route tells whether the second open read again.
TEST(CashScreenLifeCycleCases, WhichNewInputsReadAgain) {
  struct Case {
    const char* screen;
    std::function<std::unique_ptr<ScreenState>()> make;
    const char* key;  // the input changed ("call": another route object, "sameCall": the same one again)
    // True when the second open must make a second call, false when the count must stay at one.
    bool reads;
  };
  // The screens differ on purpose in this table: another route makes group balances and monthly
  // movement read again but not biggest payments or period summary, and position and counterparty
  // keep their first read for each input listed. A new company name alone never reads again where
  // it is listed.
  const std::vector<Case> cases = {
      {"position", make<BankBalancePositionScreenState>, "companyGuid", false},
      {"position", make<BankBalancePositionScreenState>, "asOn", false},
      {"group balances", make<BankGroupBalancesScreenState>, "companyGuid", true},
      {"group balances", make<BankGroupBalancesScreenState>, "reportId", true},
      {"group balances", make<BankGroupBalancesScreenState>, "asOn", true},
      {"group balances", make<BankGroupBalancesScreenState>, "call", true},
      {"group balances", make<BankGroupBalancesScreenState>, "sameCall", false},
      {"group balances", make<BankGroupBalancesScreenState>, "companyName", false},
      {"monthly movement", make<BankMonthlyMovementScreenState>, "companyGuid", true},
      {"monthly movement", make<BankMonthlyMovementScreenState>, "fromYmd", true},
      {"monthly movement", make<BankMonthlyMovementScreenState>, "toYmd", true},
      {"monthly movement", make<BankMonthlyMovementScreenState>, "call", true},
      {"monthly movement", make<BankMonthlyMovementScreenState>, "cash", true},
      {"monthly movement", make<BankMonthlyMovementScreenState>, "companyName", false},
      {"biggest payments", make<BiggestPaymentsScreenState>, "companyGuid", true},
      {"biggest payments", make<BiggestPaymentsScreenState>, "listingId", true},
      {"biggest payments", make<BiggestPaymentsScreenState>, "fromYmd", true},
      {"biggest payments", make<BiggestPaymentsScreenState>, "call", false},
      {"biggest payments", make<BiggestPaymentsScreenState>, "companyName", false},
      {"counterparty", make<CashBankCounterpartyScreenState>, "companyGuid", false},
      {"counterparty", make<CashBankCounterpartyScreenState>, "fromYmd", false},
      {"counterparty", make<CashBankCounterpartyScreenState>, "listingId", false},
      {"period summary", make<CashBankPeriodSummaryScreenState>, "companyGuid", true},
      {"period summary", make<CashBankPeriodSummaryScreenState>, "toYmd", true},
      {"period summary", make<CashBankPeriodSummaryScreenState>, "call", false},
      {"period summary", make<CashBankPeriodSummaryScreenState>, "companyName", false},
  };
  for (const Case& c : cases) {
    // New for each case, so the count starts at zero, and declared before the screen so that it
    // outlives it.
    ScriptedRoute rpc;
    // An empty object is enough, because only the number of calls is checked, not what the screens
    // make of the answer.
    rpc.answer = [](const QString&, const Json&) { return Json::object(); };
    // Kept in a variable so that the sameCall case can pass this very object again. Calls over
    // another route made from the same script are counted in the same list.
    CallRoutePtr route = rpc.route();
    // One map serves all the screens, so it holds the keys of each, including some that a given
    // screen may not use.
    QVariantMap p{{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"Sahyadri"_s}, {u"asOn"_s, u"20250331"_s},
                  {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"reportId"_s, u"cash_bank.all_balances.v1"_s},
                  {u"listingId"_s, u"cash_bank.biggest_payments.v1"_s}, {u"call"_s, QVariant::fromValue(route)}};
    auto s = c.make();
    // The makers return the base class, so open is called by name through the meta-object, with
    // the argument typed as QVariantMap.
    QMetaObject::invokeMethod(s.get(), "open", Q_ARG(QVariantMap, p));
    // The first read has to be seen before anything changes, otherwise a late first call could
    // pass for the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 1; }, 2000)) << c.screen;
    // Lets the first answer reach the screen, so the second open meets a screen that is no longer
    // in the middle of reading.
    QTest::qWait(5);
    const std::string key = c.key;
    // Each branch sets a value that differs from the first map, except sameCall; cash was absent
    // there and is added. Keys without a branch, the company's guid and name, become "other".
    if (key == "call") p.insert(u"call"_s, QVariant::fromValue(rpc.route()));
    else if (key == "sameCall") p.insert(u"call"_s, QVariant::fromValue(route));
    else if (key == "cash") p.insert(u"cash"_s, true);
    else if (key == "asOn" || key == "fromYmd") p.insert(QString::fromStdString(key), u"20240501"_s);
    else if (key == "toYmd") p.insert(u"toYmd"_s, u"20250228"_s);
    else if (key == "reportId") p.insert(u"reportId"_s, u"cash_bank.bank_balances.v1"_s);
    else if (key == "listingId") p.insert(u"listingId"_s, u"cash_bank.biggest_receipts.v1"_s);
    else p.insert(QString::fromStdString(key), u"other"_s);
    QMetaObject::invokeMethod(s.get(), "open", Q_ARG(QVariantMap, p));
    if (c.reads) EXPECT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 2; }, 2000)) << c.screen << " " << c.key;
    else {
      // A call that must not come can't be waited for, so the event loop runs for a fixed 20 ms
      // and the count is checked after that.
      QTest::qWait(20);
      EXPECT_EQ(rpc.calls.size(), 1u) << c.screen << " " << c.key;
    }
  }
}

TEST(CashScreenLifeCycleCases, SpendChartKeepsItsDayForTheSameSeries) {
  // Builds a new object with equal content on every call, which lets the chart's two cases be told
  // apart. The third of the five days has the largest amount and is the peak date, hence index 2.
  const auto series = [] {
    Json days = Json::array();
    for (int d = 1; d <= 5; ++d)
      days.push_back(Json{{"date", "2025040" + std::to_string(d)}, {"amount", d == 3 ? "900.00" : "10.00"}, {"cumulative", "0"}});
    return std::make_shared<const Json>(Json{{"state", "available"}, {"days", days}, {"peak_date", "20250403"}});
  };
  CashSpentChartState chart;
  const CashSpentSeries first = series();
  chart.setSeries(first);
  EXPECT_EQ(chart.selectedIndex(), 2);  // the peak's day
  chart.select(4);
  // The chart goes by the object and not by its content: handing over the same pointer leaves day
  // 4 chosen, while an equal series in a new object counts as a new answer and returns to the
  // peak.
  chart.setSeries(first);
  EXPECT_EQ(chart.selectedIndex(), 4);  // the same object keeps the pick
  chart.setSeries(series());
  EXPECT_EQ(chart.selectedIndex(), 2);  // a rebuilt one, same content, picks again
}

}  // namespace cash_screen_life_cycle_test
