// The cash and bank period summary: every check of the reply as a table, the request by scope, the chart's
// window, the balance check, the period and scope changes, the doors it opens, and the page drawn offscreen.
#include "final/question_bank/cash_bank/cash_bank_period_summary_screen.h"
#include "core/errors.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace summary_cases_test {

using namespace cash_bank_question_fixtures;
using namespace std::chrono_literals;
using testing_support::run;

// Builds one consistent summary reply and uses it at three depths: broken one field at a time
// against the validator, served to the screen state, and drawn as a page. The screen fixture keeps
// the reply in a member that its scripted route copies at each read, writing in the dates and
// money scope that were asked for, because the validator refuses a reply whose selections differ
// from the request. Tests edit that member between reads to bring about missing data, failures and
// recoveries. The chart's window is checked apart from the state, as plain arithmetic over month
// counts.
Json month(int year, int m, double fin = 0.8, double fout = 0.6) {
  // The other dates follow from this first day: April 2024 runs from 20240401 to 20240430, and
  // daysInMonth takes care of short months and leap years.
  const QDate first(year, m, 1);
  return Json{{"month", first.toString(QStringLiteral("yyyyMM")).toStdString()},
              {"state", "available"},
              {"from_date", first.toString(QStringLiteral("yyyyMMdd")).toStdString()},
              {"to_date", QDate(year, m, first.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString()},
              {"label", first.toString(QStringLiteral("MMMM yyyy")).toStdString()},
              {"key", "month"},
              {"money_in_fraction", fin},
              {"money_out_fraction", fout}};
}

// `count` months from April 2024, the period their span.
Json summary(int count = 6) {
  Json months = Json::array();
  // Counts on from April and carries into the next year: i = 8 gives 11 / 12 = 0 and 11 % 12 + 1 =
  // 12, December 2024; i = 9 gives 12 / 12 = 1 and 12 % 12 + 1 = 1, January 2025.
  for (int i = 0; i < count; ++i) months.push_back(month(2024 + (3 + i) / 12, (3 + i) % 12 + 1));
  // Read before the list is moved into the reply below, since it is not to be relied on
  // afterwards. With no months the period ends on 20240930.
  const std::string to = count ? months.back()["to_date"].get<std::string>() : "20240930";
  // The figures agree with each other. Net is 250000.00 - 100000.50 = 149999.50, without
  // transfers. The reconciliation counts them: money out is 100000.50 + 1200.00 = 101200.50, and
  // closing is 1000.00 + 250000.00 - 101200.50 = 149799.50. Change one and the others it feeds
  // have to follow.
  return Json{{"question_id", "cash_bank.period_summary.v1"},
              {"selections", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", to}, {"money_scope", "all"}, {"money_ledger_guid", nullptr}}},
              {"state", "available"},
              {"money_in", "250000.00"}, {"money_out", "100000.50"}, {"net", "149999.50"}, {"transfers_in", "0.00"}, {"transfers_out", "1200.00"},
              {"net_label", "Net money in"},
              {"chart_max", "90000.00"},
              {"months", std::move(months)},
              {"money_accounts", Json::array({Json{{"ledger_guid", "g-hdfc"}, {"ledger_name", "HDFC BANK CURRENT"}},
                                              Json{{"ledger_guid", "g-cash"}, {"ledger_name", "Cash"}}})},
              {"tags", {{"basis", "external_money_movement"}}},
              {"field_info", {{"money_in", "In."}, {"money_out", "Out."}, {"net", "Net."}, {"transfers_in", "T in."}, {"transfers_out", "T out."}}},
              {"reconciliation", {{"matches", true}, {"opening", "1000.00"}, {"money_in", "250000.00"}, {"money_out", "101200.50"},
                                  {"closing", "149799.50"}, {"calculated_closing", "149799.50"}, {"difference", "0.00"},
                                  {"external_in", "250000.00"}, {"transfers_in", "0.00"}, {"external_out", "100000.50"},
                                  {"transfers_out", "1200.00"}, {"information", "Closing balances of the accounts included."}}},
              {"receipt_question", {{"id", "cash_bank.received.all.v1"}, {"wording", "Who paid us?"}, {"family", "Receipts"}, {"basis_line", "By party."}}},
              {"payment_question", {{"id", "cash_bank.payment_purpose.v1"}, {"wording", "What did we pay for?"}, {"family", "Payments"}, {"basis_line", "By purpose."}}}};
}
Json request(const Json& reply, const char* scope = "all") {
  // The end date comes from the reply, so a request made from an unchanged summary matches it for
  // any number of months. No account guid is put in; a test of the account scope adds its own.
  return Json{{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", kCompany}, {"from_date", "20240401"},
              {"to_date", reply["selections"]["to_date"]}, {"money_scope", scope}};
}

QString failure(const Json& reply, const Json& req, const QString& scope = QStringLiteral("all"), const QString& account = {}) {
  try {
    // An accepted reply gives an empty string. Only a FormatError is turned into its sentence;
    // another kind of exception leaves this function and fails the test.
    cash_bank_summary::validate(reply, req, scope, account);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return {};
}

TEST(SummaryCases, ReplyChecks) {
  // The sentences a refused reply can carry in this table; which one comes back shows which check
  // stopped it.
  const QString scope = QStringLiteral("Cash and bank summary changed scope."), money = QStringLiteral("Missing money evidence."),
                chart = QStringLiteral("Missing chart evidence."), monthScope = QStringLiteral("Month changed scope.");
  using Case = ReplyCase;
  // An empty sentence means the reply must pass. Amounts have to be text holding a plain decimal:
  // blanks around it and a minus sign are fine, but a JSON number, "NaN", "1e5" and "inf" are
  // refused. An unavailable reply skips the amounts yet still has its months checked, and an
  // unavailable month skips its bars. Month dates must exist, run forwards and lie within the
  // period, so 20240631 fails as 20240331 does. Fractions take in both 0 and 1.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, {}},
      {"amounts with blanks", [](Json& r) { r["money_in"] = " 12.50 "; r["net"] = "-3"; }, {}},
      {"another id", [](Json& r) { r["question_id"] = "cash_bank.received.all.v1"; }, scope},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "other"; }, scope},
      {"a day off", [](Json& r) { r["selections"]["to_date"] = "20240929"; }, scope},
      {"another scope", [](Json& r) { r["selections"]["money_scope"] = "bank"; }, scope},
      {"an account echoed for all", [](Json& r) { r["selections"]["money_ledger_guid"] = "g-hdfc"; }, scope},
      {"no account echo is fine", [](Json& r) { r["selections"].erase("money_ledger_guid"); }, {}},
      {"months not a list", [](Json& r) { r["months"] = Json::object(); }, scope},
      {"no money accounts", [](Json& r) { r.erase("money_accounts"); }, scope},
      {"no tags", [](Json& r) { r.erase("tags"); }, scope},
      {"field info a list", [](Json& r) { r["field_info"] = Json::array(); }, scope},
      {"an amount as a number", [](Json& r) { r["money_out"] = 100000.5; }, money},
      {"NaN", [](Json& r) { r["transfers_in"] = "NaN"; }, money},
      {"1e5", [](Json& r) { r["net"] = "1e5"; }, money},
      {"infinity", [](Json& r) { r["transfers_out"] = "inf"; }, money},
      {"unavailable needs no amounts", [](Json& r) { r["state"] = "unavailable"; r.erase("money_in"); r["net"] = "NaN"; }, {}},
      {"unavailable still checks months", [](Json& r) { r["state"] = "unavailable"; r["months"][1]["money_in_fraction"] = 1.2; }, chart},
      {"a month before the period", [](Json& r) { r["months"][0]["from_date"] = "20240331"; }, monthScope},
      {"a month past it", [](Json& r) { r["months"][5]["to_date"] = "20241001"; }, monthScope},
      {"a month of impossible dates", [](Json& r) { r["months"][2]["from_date"] = "20240631"; }, monthScope},
      {"a month's dates reversed", [](Json& r) { r["months"][2]["from_date"] = "20240630"; r["months"][2]["to_date"] = "20240601"; }, monthScope},
      {"a fraction as text", [](Json& r) { r["months"][3]["money_out_fraction"] = "0.5"; }, chart},
      {"a fraction below 0", [](Json& r) { r["months"][3]["money_in_fraction"] = -0.1; }, chart},
      {"fractions 0 and 1", [](Json& r) { r["months"][3]["money_in_fraction"] = 0; r["months"][3]["money_out_fraction"] = 1; }, {}},
      {"an unavailable month needs no bars", [](Json& r) { r["months"][3]["state"] = "unavailable"; r["months"][3].erase("money_in_fraction"); }, {}},
  };
  for (const Case& c : cases) {
    // A fresh reply for each row, so one row's change cannot reach the next.
    Json r = summary(6);
    c.change(r);
    // The request comes from an untouched summary. If it came from the changed reply, "a day off"
    // would ask for 20240929 as well and find nothing wrong.
    EXPECT_EQ(failure(r, request(summary(6))), c.sentence) << c.name;
  }
  Json notMap = summary(6);
  // A month that is text instead of an object. Which sentence comes back is left open, but it has
  // to be a FormatError with a message.
  notMap["months"][1] = "202405";
  EXPECT_FALSE(failure(notMap, request(notMap)).isEmpty());

  // An account sent must come back; the request names it.
  Json account = summary(6);
  // The scope now matches the request but the account echo is still null, so the first check below
  // is refused for the account alone.
  account["selections"]["money_scope"] = "account";
  Json req = request(account, "account");
  req["money_ledger_guid"] = "g-hdfc";
  EXPECT_EQ(failure(account, req, QStringLiteral("account"), QStringLiteral("g-hdfc")), scope);
  account["selections"]["money_ledger_guid"] = "g-hdfc";
  EXPECT_EQ(failure(account, req, QStringLiteral("account"), QStringLiteral("g-hdfc")), QString());
  // An echo that names a different account is refused just like a missing one.
  account["selections"]["money_ledger_guid"] = "g-cash";
  EXPECT_EQ(failure(account, req, QStringLiteral("account"), QStringLiteral("g-hdfc")), scope);
}

TEST(SummaryCases, ChartWindowPages) {
  using cash_bank_summary::Window;
  // A window is a first index and one past the last, so {0, 2} is both months of two.
  EXPECT_EQ(cash_bank_summary::window(2, 0), (Window{0, 2}));
  EXPECT_EQ(cash_bank_summary::window(3, 0), (Window{0, 3}));
  // Seven months: 5-7, previous 2-4, previous 1 alone; next 2-4, next 5-7.
  int k = 0;
  // Offset 0 is the newest end: of seven months it shows indexes 4, 5 and 6.
  EXPECT_EQ(cash_bank_summary::window(7, k), (Window{4, 7}));
  k = cash_bank_summary::previousOffset(7, k);
  EXPECT_EQ(cash_bank_summary::window(7, k), (Window{1, 4}));
  k = cash_bank_summary::previousOffset(7, k);
  // Windows are counted back from the newest month, so the short one falls at the start: a full
  // step from {1, 4} would begin before 0 and is cut to the single first month.
  EXPECT_EQ(cash_bank_summary::window(7, k), (Window{0, 1}));
  k = cash_bank_summary::nextOffset(7, k);
  // Stepping forward from the short window lands on the same {1, 4} as on the way back, so the
  // pages do not shift with the direction.
  EXPECT_EQ(cash_bank_summary::window(7, k), (Window{1, 4}));
  k = cash_bank_summary::nextOffset(7, k);
  EXPECT_EQ(cash_bank_summary::window(7, k), (Window{4, 7}));
  // Two steps back and two forward end on the starting offset itself, not just on an equal window.
  EXPECT_EQ(k, 0);
}

class SummaryCasesScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    rpc.answer = [this](const QString&, const Json& p) {
      // Works on a copy, so the echo written below does not stay in the shared answer.
      Json r = answer;
      r["selections"]["from_date"] = p["from_date"];
      r["selections"]["to_date"] = p["to_date"];
      r["selections"]["money_scope"] = p["money_scope"];
      // Null when no account was asked for, because an account echoed for the "all" scope is
      // refused. The company is not echoed: replies carry the fixture's own.
      r["selections"]["money_ledger_guid"] = p.contains("money_ledger_guid") ? p["money_ledger_guid"] : Json();
      return r;
    };
  }
  CashBankPeriodSummaryScreenState::Inputs inputs(const char* company = kCompany) {
    // April to September, the same span as the six months of the default answer; a test with
    // another number of months moves the end date itself.
    return {QString::fromLatin1(company), QStringLiteral("Sahyadri Trading"), QStringLiteral("20240401"), QStringLiteral("20240930"), route};
  }
  Json answer = summary(6);
  ScriptedRoute rpc;
  // Made from rpc, which therefore has to be declared before it.
  CallRoutePtr route = rpc.route();
};

TEST_F(SummaryCasesScreen, ReadsScopesAndChecksBalance) {
  CashBankPeriodSummaryScreenState s;
  std::vector<std::pair<QString, QVariantMap>> opened;
  // The opener only notes the screen id and its parameters, so the doors can be checked without
  // opening a screen.
  s.setServices({[&](const QString& id, const QVariantMap& p) { opened.emplace_back(id, p); }});
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  // On a refused reply the state's error text is printed, and the test stops before it reads
  // figures that are not there.
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  // Compares the whole request, so it also proves that no account guid is sent for the "all"
  // scope.
  EXPECT_EQ(rpc.calls[0].second, (Json{{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", kCompany}, {"from_date", "20240401"},
                                       {"to_date", "20240930"}, {"money_scope", "all"}}));
  // Amounts are grouped the Indian way, in twos above the thousands: 250000.00 becomes
  // ₹2,50,000.00.
  EXPECT_EQ(s.money().inExact, "₹2,50,000.00");
  EXPECT_EQ(s.money().outExact, "₹1,00,000.50");
  // The net and the two transfers; the first row takes its label from the reply's net_label.
  ASSERT_EQ(s.moneyRowList().size(), 3u);
  EXPECT_EQ(s.moneyRowList()[0].label, "Net money in");
  EXPECT_EQ(s.moneyRowList()[2].amount, "₹1,200.00");
  // Three fixed entries, then the reply's accounts in display case.
  ASSERT_EQ(s.scopeChoiceList().size(), 5u);
  EXPECT_EQ(s.scopeChoiceList()[0].label, "All cash, bank & OD");
  // Index 3 is the first account after the three fixed entries. Its value joins the scope and the
  // guid, which is the form chooseScope takes apart below.
  EXPECT_EQ(s.scopeChoiceList()[3].value, "account:g-hdfc");
  // Six months: the last three, previous to the first three.
  ASSERT_EQ(s.columnList().size(), 3u);
  // July to September, the newest three of six. The key ends in the month as yyyyMM, and the page
  // test finds the column by it.
  EXPECT_EQ(s.columnList()[0].key, "summary-month-202407");
  // The top of the scale is the reply's chart_max of 90000.00 in short form.
  EXPECT_EQ(s.chart().scale, "Same scale · ₹0 to ₹90 K");
  EXPECT_TRUE(s.chart().previousEnabled);
  EXPECT_FALSE(s.chart().nextEnabled);
  s.previousMonths();
  // One step back reaches April, the first month.
  EXPECT_EQ(s.columnList()[0].key, "summary-month-202404");
  // The check as sent.
  EXPECT_EQ(s.balance().verdict, "Matches");
  // The third row carries its minus sign in the label.
  ASSERT_EQ(s.balanceRowList().size(), 4u);
  EXPECT_EQ(s.balanceRowList()[2].label, "− Money out");
  EXPECT_EQ(s.balanceDetailList()[1].label, "Difference");

  // An account: sent with its guid, the echo required; the same entry again reads again.
  s.chooseScope(QStringLiteral("account:g-hdfc"));
  ASSERT_TRUE(settled(s));
  // The one chosen value is split into two request fields, the scope and the ledger guid.
  EXPECT_EQ(rpc.calls.back().second["money_scope"], "account");
  EXPECT_EQ(rpc.calls.back().second["money_ledger_guid"], "g-hdfc");
  EXPECT_EQ(s.scopeValue(), "account:g-hdfc");
  EXPECT_EQ(s.columnList()[0].key, "summary-month-202407");  // a read sets the window back
  const size_t reads = rpc.calls.size();
  s.chooseScope(QStringLiteral("account:g-hdfc"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.size(), reads + 1);

  // The doors: receipts to the counterparty answer with the scope fixed, payments to the payment purpose.
  s.openMoney(true);
  // True opens the receipts and false the payments; the parameters are compared with the account
  // scope chosen above still in force.
  s.openMoney(false);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, ScreenIds::cashBankCounterparty);
  EXPECT_EQ(opened[0].second.value("listingId").toString(), "cash_bank.received.all.v1");
  EXPECT_EQ(opened[0].second.value("moneyScope").toString(), "account");
  EXPECT_EQ(opened[0].second.value("moneyLedgerGuid").toString(), "g-hdfc");
  EXPECT_FALSE(opened[0].second.value("showFilters").toBool());
  EXPECT_EQ(opened[1].first, ScreenIds::paymentPurpose);
  // The payment door is given the end of the period being shown.
  EXPECT_EQ(opened[1].second.value("toYmd").toString(), "20240930");

  // The balance view stays open over a scope change, and a same-dates preset closes it reading nothing.
  s.openBalanceView();
  EXPECT_EQ(s.title(), "Balance check");
  // Edited after the last read, so the change shows only once the scope change below has read
  // again. A missing "matches" then counts as a difference.
  answer["reconciliation"].erase("matches");
  s.chooseScope(QStringLiteral("cash"));
  ASSERT_TRUE(settled(s));
  EXPECT_TRUE(s.balanceView());
  EXPECT_EQ(s.balance().verdict, "Check difference");
  // Leaving the account scope drops the account as well, so its guid cannot go along with "cash".
  EXPECT_EQ(s.moneyAccount(), QString());
  const size_t before = rpc.calls.size();
  // A copy of the current selection, so the dates are equal and only the label and key differ.
  FinalDateSelection same = s.selection();
  same.label = QStringLiteral("Financial year");
  same.key = QStringLiteral("fy");
  s.choose(same);
  EXPECT_FALSE(s.balanceView());
  // With the dates unchanged there is nothing to ask for, yet the view closes and the period takes
  // the new label.
  EXPECT_EQ(rpc.calls.size(), before);
  EXPECT_EQ(s.period().label, "Financial year");

  // A month tap narrows to the month under its own label.
  s.tapMonth(4);
  ASSERT_TRUE(settled(s));
  // The tapped index counts from April over all six months, not within the three shown: 4 is
  // August, so the request runs from 20240801 to 20240831.
  EXPECT_EQ(rpc.calls.back().second["from_date"], "20240801");
  EXPECT_EQ(rpc.calls.back().second["to_date"], "20240831");
  // The label comes from the month's entry in the reply. The scripted answer still spans April to
  // September, so what is compared here is the request and the label, not the figures.
  EXPECT_EQ(s.period().label, "August 2024");

  // Another company: back to all money.
  s.open(inputs("c0a1b2c3-0000-4000-8000-000000000bbb"));
  // Checked right after open without waiting for the read: the scope and the period label are
  // reset by the opening itself.
  EXPECT_EQ(s.scopeValue(), "all");
  EXPECT_EQ(s.period().label, "Custom range");
  EXPECT_EQ(s.scopeChoiceList()[0].label, "All cash, bank & OD");
}

TEST_F(SummaryCasesScreen, MonthsUnavailableAndLateReplies) {
  // One month: no chart; two: a chart without paging.
  for (const int n : {1, 2, 7}) {
    answer = summary(n);
    CashBankPeriodSummaryScreenState s;
    s.setServices({});
    s.setShown(true);
    auto in = inputs();
    // The period has to end with the last month served, or the month check refuses the reply:
    // seven months end on 20241031.
    in.toYmd = QString::fromStdString(answer["months"].back()["to_date"].get<std::string>());
    s.open(in);
    ASSERT_TRUE(settled(s));
    ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << n;
    // The chart needs at least two months, and paging more than three: 1 gives one column and no
    // chart, 2 a chart with two columns, 7 a paged chart with three.
    EXPECT_EQ(s.chart().shown, n >= 2) << n;
    EXPECT_EQ(s.chart().paged, n > 3) << n;
    EXPECT_EQ(int(s.columnList().size()), std::min(n, 3)) << n;
  }

  // Unavailable: the reason, or the fallback; the chart and the balance card still show.
  answer = summary(4);
  answer["state"] = "unavailable";
  // An unavailable reply may lack its amounts, so this still loads instead of failing.
  answer.erase("money_in");
  answer.erase("chart_max");
  CashBankPeriodSummaryScreenState s;
  s.setServices({});
  s.setShown(true);
  auto in = inputs();
  // Four months from April end in July.
  in.toYmd = QStringLiteral("20240731");
  s.open(in);
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded);
  // The reply gives no reason, so the page's own sentence stands in.
  EXPECT_EQ(s.money().unavailableText, "Movement is unavailable for these dates.");
  EXPECT_TRUE(s.moneyRowList().empty());
  EXPECT_TRUE(s.chart().shown);
  // Without chart_max the bars are still drawn from their fractions, and the top of the scale is a
  // dash.
  EXPECT_EQ(s.chart().scale, "Same scale · ₹0 to —");
  EXPECT_TRUE(s.balance().shown);

  // Without a reconciliation there is no way into the balance view.
  answer.erase("reconciliation");
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_FALSE(s.balance().shown);
  // Asking for the view does nothing while there is no reconciliation to show.
  s.openBalanceView();
  EXPECT_FALSE(s.balanceView());

  // A failure keeps the last good reply for the sheet; only the retry shows.
  answer["net"] = "NaN";
  // Available again, so the amounts are checked once more; money_in is put back as well, which
  // leaves the net as the one bad amount.
  answer["state"] = "available";
  answer["money_in"] = "1.00";
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  // The page shows one general sentence and not the validator's own "Missing money evidence."
  EXPECT_EQ(s.errorText(), "Could not load cash and bank. Try again.");
  EXPECT_TRUE(s.answered());

  // The first read answers late, after a second one: only the second lands.
  int call = 0;
  // The request is taken by value because the coroutine still needs its dates after the pause,
  // when the caller's own copy may be gone.
  const CallRoutePtr slow = makeCallRoute([&](QString, Json p) -> QCoro::Task<Json> {
    // Decided before the pause, so a second call that comes in during the wait cannot change which
    // one counts as first.
    const bool first = call++ == 0;
    if (first) co_await QCoro::sleepFor(300ms);
    // Six months for the slow reply and two for the quick one, so the two can be told apart on the
    // page.
    Json r = summary(first ? 6 : 2);
    r["selections"]["to_date"] = p["to_date"];
    co_return r;
  });
  CashBankPeriodSummaryScreenState late;
  late.setServices({});
  late.setShown(true);
  auto lateIn = inputs();
  // Replaces the fixture's route before opening, so that the first read already goes through the
  // slow one.
  lateIn.route = slow;
  late.open(lateIn);
  expectTheLaterChoiceShown(late);
}

const QUrl kView = QUrl(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/CashBankPeriodSummaryScreen.qml"));

QQuickItem* findIn(QQuickItem* under, const QString& name) {
  return firstShownNamed(under, name);
}
// Scroll the page until the item is in view.
void scrollTo(QmlHarness& h, QQuickItem* item) {
  // Does nothing when no scroll area is shown, so it can be called in any state of the page.
  if (auto* flick = findIn(h.window()->contentItem(), QStringLiteral("cash-summary-scroll"))) {
    // The item's middle line as seen from the scroll area, where 0 is the top of the visible part.
    const QPointF at = item->mapToItem(flick, QPointF(0, item->height() / 2));
    if (at.y() > flick->height() - 20 || at.y() < 0) {
      // Moves the content so that the item's middle lands at half height: with a height of 600 and
      // the item at 900, contentY grows by 900 - 300 = 600 and the item ends at 300.
      flick->setProperty("contentY", flick->property("contentY").toReal() + at.y() - flick->height() / 2);
      // The layout has to settle first, because the caller goes on to work out a click position.
      h.settleLayout();
    }
  }
}
void tap(QmlHarness& h, QQuickItem* item) {
  // Scroll before the position is mapped; a point worked out earlier would be off by the distance
  // scrolled. The item must have been found, as it is used without a check.
  scrollTo(h, item);
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

TEST_F(SummaryCasesScreen, PageDrawnRetriesAndTaps) {
  for (const auto& [dark, scale, size] : everyLook()) {
    applyLook(dark, scale);
    // The answer is shared by all the looks, so it is built anew each time before its id is
    // spoiled.
    answer = summary(6);
    answer["question_id"] = "other";  // fails first
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(h.load(kView,
                       {{QStringLiteral("companyGuid"), kCompany}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                        {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20240930")},
                        {QStringLiteral("call"), QVariant::fromValue(route)}},
                       size))
        << h.warnings().join('\n').toStdString();
    const auto find = [&](const char* name) { return findIn(h.window()->contentItem(), QString::fromLatin1(name)); };
    ASSERT_TRUE(h.settleUntil([&] { return find("cashSummaryRetry") != nullptr; }));
    // The good reply must be in place before the tap, because the retry reads at once.
    answer = summary(6);
    tap(h, find("cashSummaryRetry"));
    ASSERT_TRUE(h.settleUntil([&] { return find("summaryChart") != nullptr; }));
    // The name holds the size, the text scale as 10 or 13, and the brightness, so the looks do not
    // overwrite each other's pictures.
    h.savePng(QStringLiteral("cash_summary_%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    // The check opens in place and closes with the bar's back.
    QQuickItem* open = find("summary-reconciliation");
    ASSERT_TRUE(open);
    tap(h, open);
    // The expanded check is its own item; waiting for it keeps the picture from being taken before
    // it is shown.
    ASSERT_TRUE(h.settleUntil([&] { return find("summaryBalanceExpanded") != nullptr; }));
    h.savePng(QStringLiteral("cash_summary_check_%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    tap(h, find("summaryBalanceBack"));
    // The chart is back in view before its columns are looked for.
    ASSERT_TRUE(h.settleUntil([&] { return find("summaryChart") != nullptr; }));
    // A month column narrows the summary to that month.
    const size_t reads = rpc.calls.size();
    // August is among the newest three months, so its column is there without paging back.
    QQuickItem* aug = find("summary-month-202408");
    ASSERT_TRUE(aug);
    // Brought into view before the picture, so that the chart is in it.
    scrollTo(h, aug);
    h.savePng(QStringLiteral("cash_summary_chart_%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    tap(h, aug);
    // Waits for the request itself, since the tap is proved by the dates asked for and not by the
    // reply.
    ASSERT_TRUE(h.settleUntil([&] { return rpc.calls.size() == reads + 1; }));
    EXPECT_EQ(rpc.calls.back().second["from_date"], "20240801");
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Both settings outlive the page and the test, so the defaults are put back for whatever runs
  // next.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace summary_cases_test
