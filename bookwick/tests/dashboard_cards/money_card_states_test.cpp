// The cash-on-hand, stock and money-flow cards over scripted reads: what each state shows, the checks that
// refuse an answer whole (unreadable figures included), what reloads, and the money-flow shading geometry.
#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "utils/amount_formatter.h"
#include "utils/chart_period_helper.h"
#include "kits/qb/stock_headline_api.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "tests/home_cash_bank/cash_bank_fixtures.h"
#include "kits/dashboard_cards/dash_card_shell.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <QCoreApplication>
#include <QHash>
#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <gtest/gtest.h>

namespace money_card_states_test {

using namespace cash_bank_fixtures;

// Lets replies that are already due reach the card, which can take more than one turn of the event
// loop. processEvents does not wait for a timer that is still running, so the late-reply test at
// the end has its own drain.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Swaps the fixture's groups for a list of accounts. The count is passed apart from the list
// because the badge reads the count, so the two may differ in a test. The remaining fields,
// history among them, stay as the fixture made them.
Json bankAnswer(Json accounts, int count) {
  Json a = balanceAnswer("bank.accounts_od_balances.v1", "bank_accounts_od");
  a.erase("groups");
  a["accounts"] = std::move(accounts);
  a["account_count"] = count;
  return a;
}
// Balance and credit are Json rather than double, so a test can send an amount as a number or as
// text such as "5000.00".
Json cashAnswer(int count, Json balance, Json credit) {
  Json a = balanceAnswer("cash.balances.v1", "cash");
  a.erase("groups");
  a["account_count"] = count;
  a["balance_amount"] = std::move(balance);
  a["credit_amount"] = std::move(credit);
  return a;
}
// Without a direction the key is left out altogether, not sent as null or empty text.
Json acct(const char* name, Json amount, const char* direction = nullptr) {
  Json a{{"ledger_name", name}, {"display_amount", std::move(amount)}};
  if (direction) a["direction"] = direction;
  return a;
}

// ---- cash on hand ----------------------------------------------------------------------------------------

class CashCard : public ::testing::Test {
 protected:
  // The route reads `cash` and `bank` at the moment of each call, so a test may replace either one
  // and load again without setting the route anew. A report id other than the cash one gets the
  // bank answer.
  CashCard() {
    rpc.answer = [this](const QString&, const Json& p) {
      return json::textOf(p, "report_id") == u"cash.balances.v1" ? cash : bank;
    };
    state.setRpc(rpc.route());
    state.setOpen([this](const QString& id, const QVariantMap& p) { opened = {id, p}; });
    state.setShown(true);
  }
  // Equal inputs start no read. A test that changes an answer must therefore pass a new token, or
  // the card goes on showing what it loaded before.
  void show(int token = 0) {
    state.setInputs(kCompany, "Sahyadri Trading", kTo, token);
    settle();
  }
  // Flattens each row to "name value kind / note", so one comparison covers the text, the kind and
  // the order together.
  QStringList rows() const {
    QStringList out;
    static const QHash<MoneyRowKind, QString> kindNames{{MoneyRowKind::plain, ""}, {MoneyRowKind::cash, "cash"},
                                                       {MoneyRowKind::credit, "credit"}, {MoneyRowKind::bank, "bank"},
                                                       {MoneyRowKind::od, "od"}};
    for (const MoneyCardRow& m : state.rows()) out << m.name + " " + m.value + " " + kindNames.value(m.kind) + " / " + m.note;
    return out;
  }
  ScriptedRoute rpc;
  Json bank = bankAnswer(Json::array({acct("HDFC Bank", 106749.75)}), 1);
  Json cash = cashAnswer(1, 18250.75, 0);
  std::pair<QString, QVariantMap> opened;
  // Declared last and so destroyed first, while the answers and `opened`, which its callbacks use,
  // still exist.
  CashOnHandCardState state;
};

TEST_F(CashCard, AnEmptyCompanyCallsNothingAndStaysLoading) {
  state.setInputs("", "x", kTo, 0);
  settle();
  EXPECT_TRUE(rpc.calls.empty());
  // With no company there is nothing to ask for, so the card does not even enter Loading.
  EXPECT_EQ(state.status(), ScreenState::Status::Idle);
}

TEST_F(CashCard, AsksBothQuestionsAndShowsTheFullCard) {
  show();
  ASSERT_EQ(rpc.calls.size(), 2u);
  // The bank question goes out before the cash one; the indexes into rpc.calls below rely on that
  // order.
  EXPECT_EQ(json::textOf(rpc.calls[0].second, "report_id"), "bank.accounts_od_balances.v1");
  EXPECT_EQ(json::textOf(rpc.calls[1].second, "report_id"), "cash.balances.v1");
  EXPECT_EQ(json::textOf(rpc.calls[1].second, "as_on"), kTo);
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state.badge(), "1 bank & OD account");
  EXPECT_EQ(state.heroCaption(), QbMoney::exactText(Json(125000.5)) + " money available in bank");
  EXPECT_EQ(state.footnote(), "as on 31-Mar-2025 · ledger closing balances");
  // The cash row leads and the bank accounts follow it.
  EXPECT_EQ(rows(), (QStringList{"Cash as per books " + dashMoney(18250.75) + " cash / Verify physical cash separately",
                                 "HDFC Bank " + dashMoney(106749.75) + " bank / Money in bank"}));
  // Opening the full view goes through the callback given to setOpen, with the day the card shows
  // and the report that covers all balances.
  state.openFull();
  EXPECT_EQ(opened.first, ScreenIds::bankGroupBalances);
  EXPECT_EQ(opened.second["reportId"], "cash_bank.all_balances.v1");
  EXPECT_EQ(opened.second["asOn"], kTo);
}

TEST_F(CashCard, TwoCashAccountsAndNoBankShowACountOfZero) {
  bank = bankAnswer(Json::array(), 0);
  bank["balance_amount"] = 0;
  cash = cashAnswer(2, "5000.00", 0);
  show();
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state.badge(), "0 bank & OD accounts");
  // The large figure follows the bank answer's own balance_amount: the 5000.00 of cash is not
  // added to it. Zero accounts is a loaded card and not an empty one, with the cash row alone
  // below.
  EXPECT_EQ(state.heroValue(), QbMoney::compact(0.0));
  EXPECT_EQ(rows().size(), 1);
}

TEST_F(CashCard, CashCreditShowsFromOnePaisa) {
  for (const auto& [credit, shown] : {std::pair{0.009, false}, std::pair{0.01, true}}) {
    cash = cashAnswer(1, 100, credit);
    // The token is made from the credit so that the two passes differ; with equal tokens the
    // second would read nothing and repeat the first result.
    show(int(credit * 1000));
    EXPECT_EQ(rows().join("|").contains("Cash in credit (Cr)"), shown) << credit;
  }
}

TEST_F(CashCard, FourAccountRowsAtMostBlankNamesSkippedCrIsOd) {
  // Seven accounts go in and four rows come out: the blank name is skipped, A to D are shown, E
  // and F fall past the limit. The badge still says 7, since it takes the stated count and not the
  // rows.
  bank = bankAnswer(Json::array({acct("  ", 1), acct("A", 1, "Cr"), acct("B", "2.50", "Dr"), acct("C", 3, "Sideways"),
                                 acct("D", 4), acct("E", 5), acct("F", 6)}),
                    7);
  show();
  EXPECT_EQ(state.badge(), "7 bank & OD accounts");
  const QStringList r = rows();
  ASSERT_EQ(r.size(), 5);  // the cash row and four accounts
  // "Cr" marks an overdrawn account. "Dr", the unknown word "Sideways" and a missing direction do
  // not.
  EXPECT_EQ(r[1], "A " + dashMoney(1) + " od / OD / CC used · money owed");
  EXPECT_EQ(r[2], "B " + dashMoney(2.5) + " bank / Money in bank");
  EXPECT_TRUE(r[3].startsWith("C ") && r[3].contains(" bank /"));
  EXPECT_TRUE(r[4].startsWith("D "));
}

TEST_F(CashCard, UnavailableBankShowsItsReasonWithoutRetry) {
  // A null Json stands for an answer without a reason, which gets the card's default sentence.
  for (const auto& [reason, shown] : {std::pair{Json("Bank feed paused."), QString("Bank feed paused.")},
                                      std::pair{Json(), QString("Bank balances are unavailable.")}}) {
    bank = bankAnswer(Json::array(), 0);
    bank["state"] = "unavailable";
    if (reason.is_null()) bank.erase("reason");
    else bank["reason"] = reason;
    // The number of calls has grown since the last pass, so it serves as a new token.
    show(rpc.calls.size());
    // Unavailable is a valid answer and not a failure: the status is Empty, and the footnote drops
    // its words about ledger balances.
    EXPECT_EQ(state.status(), ScreenState::Status::Empty);
    EXPECT_TRUE(state.unavailable());
    EXPECT_EQ(state.message(), shown);
    EXPECT_EQ(state.footnote(), "as on 31-Mar-2025");
  }
}

TEST_F(CashCard, LastDayPickedAndAPickedDayStaysUntilTheNextLoad) {
  show();
  ASSERT_EQ(state.days().size(), 5u);
  // Five days in the history, so index 4 is the last one, picked by default.
  EXPECT_EQ(state.selectedDay(), 4);
  state.pickDay(1);
  // The company's name does not count as a change of input, so nothing is read and the picked day
  // stays. The new token further down does cause a read, which puts the choice back on the last
  // day.
  state.setInputs(kCompany, "Renamed", kTo, 0);  // same inputs: no read
  settle();
  EXPECT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(state.selectedDay(), 1);
  show(1);
  EXPECT_EQ(state.selectedDay(), 4);
}

TEST_F(CashCard, SevenSoundHistoryRowsGiveSevenDays) {
  Json h = bank["history"];
  // Copies of the first day go in front, 5 + 2 = 7. Rows with the same date are kept as separate
  // days.
  h.insert(h.begin(), h[0]);
  h.insert(h.begin(), h[0]);
  bank["history"] = h;
  show();
  EXPECT_EQ(state.days().size(), 7u);
}

// Adds a sixth day in front and returns a reference into `bank`, which holds until the history is
// changed again. Call it once per answer, since every call adds another day.
Json& olderDay(Json& bank) {
  Json& h = bank["history"];
  h.insert(h.begin(), h[0]);
  h[0]["date"] = "20240901";
  return h[0];
}

// The figures that cannot be read fail the load whole; none is shown as ₹0 or an empty bar.
TEST_F(CashCard, UnreadableFiguresFailTheLoadWithTryAgain) {
  const std::vector<std::pair<const char*, std::function<void(Json&)>>> cases = {
      {"amount a list", [](Json& b) { b["accounts"] = Json::array({acct("A", Json::array({1}))}); }},
      {"amount a map", [](Json& b) { b["accounts"] = Json::array({acct("A", Json::object())}); }},
      {"amount a boolean", [](Json& b) { b["accounts"] = Json::array({acct("A", true)}); }},
      {"amount text", [](Json& b) { b["accounts"] = Json::array({acct("A", "12abc")}); }},
      {"amount missing", [](Json& b) { b["accounts"] = Json::array({Json{{"ledger_name", "A"}}}); }},
      // A sixth, older day the balance check never looks at.
      {"day balance text", [](Json& b) { olderDay(b)["balance_amount"] = "lots"; }},
      {"day credit missing", [](Json& b) { olderDay(b).erase("credit_amount"); }},
      {"day credit a list", [](Json& b) { olderDay(b)["credit_amount"] = Json::array(); }},
      {"day fraction above 1", [](Json& b) { olderDay(b)["balance_fraction"] = 1.5; }},
      {"day fraction below 0", [](Json& b) { olderDay(b)["credit_fraction"] = -0.1; }},
      {"day fraction text", [](Json& b) { olderDay(b)["balance_fraction"] = "x"; }},
  };
  int token = 0;
  for (const auto& [name, change] : cases) {
    // Each case starts from a sound answer, so the one change is the only reason for the failure.
    bank = bankAnswer(Json::array({acct("HDFC Bank", 1)}), 1);
    change(bank);
    show(++token);
    EXPECT_EQ(state.status(), ScreenState::Status::Failed) << name;
    EXPECT_TRUE(state.message().contains("cash position")) << name << state.message().toStdString();
    // The person sees a sentence about the cash position, while lastError keeps the same short
    // cause for every unreadable figure.
    EXPECT_EQ(state.lastError(), "Unreadable cash figure") << name;
  }
  bank = bankAnswer(Json::array({acct("HDFC Bank", 1)}), 1);
  // retry() reads again with the same inputs, so unlike show() it needs no new token.
  state.retry();
  settle();
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
}

TEST_F(CashCard, ACheckFailureOrAnotherCompanyFailsTheLoad) {
  // The cash reply claims to answer the bank question. The bank reply is sound, yet the whole card
  // fails instead of showing half of its figures.
  cash["question_id"] = "bank.accounts_od_balances.v1";
  show();
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
}

TEST(CashNumbers, ReadAsThePartSays) {
  EXPECT_EQ(cashNumber(Json("12.50")), 12.5);
  EXPECT_EQ(cashNumber(Json(-3)), -3);
  // "nan" and "inf" are texts that number parsers commonly accept. They are refused here because a
  // figure that is not finite can be neither shown nor drawn.
  EXPECT_THROW(cashNumber(Json("nan")), FormatError);
  EXPECT_THROW(cashNumber(Json("inf")), FormatError);
  EXPECT_EQ(cashInt(Json(3)), 3);
  // Counts are read more gently than amounts: a fraction is cut, 3.9 to 3, and text that is no
  // whole number, or a missing value, gives 0 instead of throwing.
  EXPECT_EQ(cashInt(Json(3.9)), 3);
  EXPECT_EQ(cashInt(Json("7")), 7);
  EXPECT_EQ(cashInt(Json("7.5")), 0);
  EXPECT_EQ(cashInt(Json()), 0);
}

// ---- stock -----------------------------------------------------------------------------------------------

Json headline(bool available, const char* value = "250000.50", const char* info = "") {
  return Json{{"calculation_id", "stock.headline.v1"}, {"company_guid", kCompany}, {"as_on_date", kTo},
              {"basis", available ? "inventory" : "unavailable"}, {"state", available ? "ready" : "unavailable"},
              {"value_available", available}, {"tags", Json::object()}, {"information", info},
              {"exact_decimal", {{"value", available ? Json(value) : Json()}}}};
}
// The total of 250 is independent of the rows given, as in an answer that holds one page of a
// longer list.
Json itemsAnswer(Json rows, Json extra = Json::object()) {
  Json a{{"company_guid", kCompany}, {"as_on_date", kTo}, {"rows", std::move(rows)}, {"total_item_count", 250}};
  for (auto& [k, v] : extra.items()) a[k] = v;
  return a;
}
// A null value leaves exact_decimal out of the row altogether, which the card shows as NA.
Json item(const char* name, Json value, Json qty = 10, Json unit = "Nos") {
  Json r{{"name", name}, {"quantity", std::move(qty)}, {"unit", std::move(unit)}};
  if (!value.is_null()) r["exact_decimal"] = {{"value", std::move(value)}};
  return r;
}

class StockCard : public ::testing::Test {
 protected:
  StockCard() {
    // Here the call's name picks the answer, where the cash card looks at the report id. Both
    // answers are read at call time, so tests can change them between loads.
    rpc.answer = [this](const QString& name, const Json&) { return name == u"getFinalStockHeadline" ? head : items; };
    // Kept in a member so that a test can check that the very same route is handed on to the
    // dashboard.
    route = rpc.route();
    state.setRpc(route);
    state.setOpen([this](const QString& id, const QVariantMap& p) { opened = {id, p}; });
    state.setShown(true);
  }
  void show(int token = 0) {
    // kTo goes in twice, first as the day the stock is valued on and then as the end of the
    // period.
    state.setInputs(kCompany, kTo, "Sahyadri", kFrom, kTo, token);
    settle();
  }
  QStringList rows() const {
    QStringList out;
    for (const MoneyCardRow& m : state.rows()) out << m.name + " | " + m.value + " | " + m.note;
    return out;
  }
  ScriptedRoute rpc;
  Json head = headline(true);
  Json items = itemsAnswer(Json::array({item("Steel rod", "120000.00"), item("Cement", "80000.50", 2.5, "Bags"),
                                        item("Paint", "50000.00", 4, "")}));
  CallRoutePtr route;
  std::pair<QString, QVariantMap> opened;
  StockMoneyCardState state;
};

TEST_F(StockCard, AnEmptyCompanyCallsNothing) {
  state.setInputs("", kTo, "x", kFrom, kTo, 0);
  settle();
  EXPECT_TRUE(rpc.calls.empty());
  EXPECT_EQ(state.status(), ScreenState::Status::Idle);
}

TEST_F(StockCard, ReadsBothAndShowsHeadlineAndRows) {
  show();
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[0].first, "getFinalStockHeadline");
  EXPECT_EQ(json::textOf(rpc.calls[0].second, "asOnDate"), kTo);
  EXPECT_EQ(rpc.calls[1].first, "getFinalStockMoneyItems");
  // A page size of 3 sorted by high value: the card asks for just the rows it has room for.
  EXPECT_EQ(rpc.calls[1].second["pageSize"], 3);
  EXPECT_EQ(rpc.calls[1].second["sort"], "high_value");
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  // The badge counts all 250 items of the answer and not the three rows shown.
  EXPECT_EQ(state.badge(), "250 items");
  EXPECT_EQ(state.heroCaption(), QbMoney::exactText(QString("250000.50")) + " · value at cost as on 31-Mar-2025");
  const QStringList r = rows();
  ASSERT_EQ(r.size(), 3);
  // A whole quantity prints without decimals, and the empty unit of the third row leaves no space
  // after its number.
  EXPECT_EQ(r[0], "Steel rod | " + OnbFmt::moneyText(QString("120000.00"), true) + " | 10 Nos");
  EXPECT_TRUE(r[1].endsWith("| 2.5 Bags"));
  EXPECT_TRUE(r[2].endsWith("| 4"));
}

// "Stock summary" opens the stock dashboard of the card's company and period, read through the card's call.
TEST_F(StockCard, StockSummaryOpensTheStockDashboard) {
  show();
  state.openSummary();
  EXPECT_EQ(opened.first, ScreenIds::stockDashboard);
  const QVariantMap& p = opened.second;
  EXPECT_EQ(p.value("companyGuid"), kCompany);
  EXPECT_EQ(p.value("companyName"), "Sahyadri");
  EXPECT_EQ(p.value("fromYmd"), kFrom);
  EXPECT_EQ(p.value("toYmd"), kTo);
  EXPECT_EQ(p.value("asOnYmd"), kTo);
  EXPECT_EQ(p.value("initialSort"), "high_value");
  EXPECT_EQ(p.value("all"), false);
  ASSERT_TRUE(p.value("call").canConvert<CallRoutePtr>());
  // Compares the pointers, so another route giving equal answers would not pass.
  EXPECT_EQ(p.value("call").value<CallRoutePtr>(), route) << "the dashboard reads through the card's call";
}

TEST_F(StockCard, ItemsOfAnotherCompanyOrDayFail) {
  for (const char* key : {"company_guid", "as_on_date"}) {
    items = itemsAnswer(Json::array());
    // Each field is spoiled alone in an otherwise sound answer, which shows that company and day
    // are both checked.
    items[key] = "other";
    show(rpc.calls.size());
    EXPECT_EQ(state.status(), ScreenState::Status::Failed) << key;
    EXPECT_EQ(state.lastError(), "Stock answer changed selection");
  }
}

TEST_F(StockCard, AFailingHeadlineFailsTheLoad) {
  // The state still says "ready" while the flag says there is no value. Such a contradiction fails
  // the load, and is not read as stock that is merely unavailable.
  head["value_available"] = false;  // disagrees with "ready"
  show();
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_EQ(state.lastError(), "Stock headline scope or value is incomplete");
}

TEST_F(StockCard, EmptyStatesAndNa) {
  // Empty needs both an unavailable value and no rows. The headline's information is the message
  // when there is one, otherwise the default sentence of the next load.
  head = headline(false, "", "Stock is not kept in these books.");
  items = itemsAnswer(Json::array());
  show();
  EXPECT_EQ(state.status(), ScreenState::Status::Empty);
  EXPECT_EQ(state.message(), "Stock is not kept in these books.");
  head = headline(false);
  show(1);
  EXPECT_EQ(state.message(), "No stock on hand on this date.");
  // Rows with an unavailable value: NA in the headline, rows shown.
  items = itemsAnswer(Json::array({item("Steel rod", Json()), item("Odd", 5, Json(), "Kg")}));
  // Overwrites the map that item() built. Its null quantity also leaves the note blank, although
  // the unit "Kg" is there.
  items["rows"][1]["exact_decimal"] = "5";  // not a map: read as absent
  show(2);
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state.heroValue(), "NA");
  EXPECT_EQ(state.heroCaption(), "value at cost as on 31-Mar-2025");
  EXPECT_EQ(rows(), (QStringList{"Steel rod | NA | 10 Nos", "Odd | NA | "}));
  // An available value without rows: the full card.
  head = headline(true);
  items = itemsAnswer(Json::array());
  show(3);
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(state.rows().isEmpty());
}

TEST_F(StockCard, BadgeAndConcentrationNote) {
  struct Case {
    Json count, concentration;
    QString badge, note;
    DashTone tone;
  };
  const QString note50 = "The two largest items hold 50.0% of the closing value.";
  // The warning is judged on the unrounded share: 50 warns, while 49.96 prints as 50.0% and stays
  // neutral. The note needs the state "ready" and a top count of 2. The count "3" sent as text
  // gives no badge, but does not stop the note.
  const std::vector<Case> cases = {
      {1, Json{{"state", "ready"}, {"share_percent", 50}, {"top_count", 2}}, "1 item", note50, DashTone::warn},
      {"3", Json{{"state", "ready"}, {"share_percent", 49.96}, {"top_count", 2}}, "", note50, DashTone::neutral},
      {3, Json{{"state", "ready"}, {"share_percent", 70}, {"top_count", 3}}, "3 items", "", DashTone::neutral},
      {3, Json{{"state", "pending"}, {"share_percent", 70}, {"top_count", 2}}, "3 items", "", DashTone::neutral},
      // Negative holdings counted apart are said; a share past the whole is never shown as a share.
      {5, Json{{"state", "ready"}, {"share_percent", 81.4}, {"top_count", 2}, {"negative_item_count", 2}}, "5 items",
       "The two largest items hold 81.4% of the value of items in stock; 2 items hold negative stock, counted apart.",
       DashTone::warn},
      {5, Json{{"state", "ready"}, {"share_percent", 40}, {"top_count", 2}, {"negative_item_count", 1}}, "5 items",
       "The two largest items hold 40.0% of the value of items in stock; 1 item holds negative stock, counted apart.",
       DashTone::neutral},
      {5, Json{{"state", "ready"}, {"share_percent", 117.2}, {"top_count", 2}}, "5 items",
       "The two largest items are worth more than the closing value: some items hold negative stock.", DashTone::warn},
  };
  int token = 0;
  for (const Case& c : cases) {
    items["total_item_count"] = c.count;
    items["concentration"] = c.concentration;
    // The new token makes the card read the count and concentration just set; otherwise each case
    // would be compared with the first one's result.
    show(++token);
    EXPECT_EQ(state.badge(), c.badge) << token;
    EXPECT_EQ(state.note(), c.note) << token;
    EXPECT_EQ(state.noteTone(), int(c.tone)) << token;
  }
}

TEST(StockHeadlineCheck, RefusesEachBrokenRule) {
  // Each entry breaks one rule of a sound, available headline. The value with a trailing newline
  // is there because a pattern ending in $ can match just before a final newline, so the whole
  // text has to match.
  const std::vector<std::pair<const char*, std::function<void(Json&)>>> broken = {
      {"calculation", [](Json& h) { h["calculation_id"] = "stock.headline.v2"; }},
      {"company", [](Json& h) { h["company_guid"] = "x"; }},
      {"day", [](Json& h) { h["as_on_date"] = "20250330"; }},
      {"basis", [](Json& h) { h["basis"] = "guess"; }},
      {"state", [](Json& h) { h["state"] = "done"; }},
      {"flag", [](Json& h) { h["value_available"] = "true"; }},
      {"tags", [](Json& h) { h["tags"] = Json::array(); }},
      {"information", [](Json& h) { h["information"] = nullptr; }},
      {"exact map", [](Json& h) { h["exact_decimal"] = "5"; }},
      {"exact value key", [](Json& h) { h["exact_decimal"] = Json::object(); }},
      {"value exponent", [](Json& h) { h["exact_decimal"]["value"] = "1e5"; }},
      {"value number", [](Json& h) { h["exact_decimal"]["value"] = 5; }},
      {"value trailing newline", [](Json& h) { h["exact_decimal"]["value"] = "5\n"; }},
      {"available with unavailable basis", [](Json& h) { h["basis"] = "unavailable"; }},
  };
  // Both sound forms must pass first; otherwise the refusals below could come from the base answer
  // and not from the change.
  EXPECT_NO_THROW(StockHeadlineApi::validate(headline(true), kTo, kCompany));
  EXPECT_NO_THROW(StockHeadlineApi::validate(headline(false), kTo, kCompany));
  for (const auto& [name, change] : broken) {
    Json h = headline(true);
    change(h);
    try {
      StockHeadlineApi::validate(h, kTo, kCompany);
      // Reached when validate() throws nothing. EXPECT_THROW could not look at the message, so the
      // exception is caught by hand.
      ADD_FAILURE() << name;
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), "Stock headline scope or value is incomplete") << name;
    }
  }
  Json none = headline(false);
  // An unavailable headline must carry null. Even "0" is refused, as it would present an unknown
  // value as no stock.
  none["exact_decimal"]["value"] = "0";
  EXPECT_THROW(StockHeadlineApi::validate(none, kTo, kCompany), FormatError);
  // The first date is one day after the as-on day of 31 March 2025, the second has seven digits,
  // the third is no date. They have a message of their own, apart from the one for scope and
  // value.
  for (const char* bad : {"20250401", "2025033", "x"}) {
    Json h = headline(true);
    h["stated_at"] = bad;
    try {
      StockHeadlineApi::validate(h, kTo, kCompany);
      ADD_FAILURE() << bad;
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), "Stock statement date is invalid") << bad;
    }
  }
}

// ---- money flow ------------------------------------------------------------------------------------------

Json flowMonth(const char* label, Json in, Json out, const char* state = "available", bool still = false) {
  // no_movement is added only when true, so ordinary months lack the key altogether.
  Json m{{"month", label}, {"state", state}, {"money_in", std::move(in)}, {"money_out", std::move(out)}};
  if (still) m["no_movement"] = true;
  return m;
}
// The selections repeat the company and dates the card asks for; the card compares them and
// refuses a reply that differs. The net is a Json so that a test can send text.
Json flowReply(Json months, Json net = 5000) {
  return Json{{"question_id", "cash_bank.period_summary.v1"},
              {"selections", {{"company_guid", kCompany}, {"from_date", kFrom}, {"to_date", kTo}}},
              {"state", "available"}, {"net", std::move(net)}, {"months", std::move(months)}};
}

class FlowCard : public ::testing::Test {
 protected:
  FlowCard() {
    rpc.answer = [this](const QString&, const Json&) { return reply; };
    state.setRpc(rpc.route());
    state.setShown(true);
  }
  // `tick` plays the part of the token in the other cards: equal inputs with an equal tick read
  // nothing.
  void show(int tick = 0) {
    state.setInputs(kCompany, kFrom, kTo, tick);
    settle();
  }
  ScriptedRoute rpc;
  Json reply = flowReply(Json::array({flowMonth("2024-04", 50000, 30000), flowMonth("2024-05", "20000.50", 40000)}));
  MoneyFlowTrendCardState state;
};

TEST_F(FlowCard, AsksTheSummaryAndDrawsTwoMonths) {
  state.setInputs("", kFrom, kTo, 0);
  settle();
  EXPECT_TRUE(rpc.calls.empty());
  EXPECT_EQ(state.status(), ScreenState::Status::Idle);
  show();
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].second["money_scope"], "all");
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  // The second amount was sent as the text "20000.50", so numbers and numeric text end up in the
  // same list.
  EXPECT_EQ(state.moneyIn(), (QList<double>{50000, 20000.5}));
  EXPECT_EQ(state.caption(), "cash, bank & OD · own transfers apart · 01-Apr-2024 to 31-Mar-2025");
  show();  // equal inputs
  EXPECT_EQ(rpc.calls.size(), 1u);
  show(1);  // a new tick
  EXPECT_EQ(rpc.calls.size(), 2u);
}

TEST_F(FlowCard, StatesAndBadges) {
  struct Case {
    Json reply;
    ScreenState::Status status;
    QString message, badge;
    DashTone tone;
  };
  Json unavailable = flowReply(Json::array());
  unavailable["state"] = "unavailable";
  // Two months are marked as still and July is unavailable, so its 9 and 9 do not count. That
  // leaves May as the only moving month, one short of a trend.
  Json oneMoving = Json::array({flowMonth("2024-04", 0, 0, "available", true), flowMonth("2024-05", 100, 50),
                                flowMonth("2024-06", 0, 0, "available", true), flowMonth("2024-07", 9, 9, "unavailable")});
  // Months with 0.01 in and -0.01 out, or 0.005 in, count as no movement. A net of -25000 reads
  // "Short" with the sign dropped, and a net of exactly zero reads "Kept". An unreadable net only
  // turns the badge to NA, while an unreadable month fails the whole card.
  const std::vector<Case> cases = {
      {unavailable, ScreenState::Status::Empty, "Money in and out is unavailable for these dates.", "", DashTone::neutral},
      {flowReply(oneMoving), ScreenState::Status::Empty,
       "Only " + formatChartLabel("2024-05") + " has any money moving in this window — a trend needs two months.", "",
       DashTone::neutral},
      {flowReply(Json::array({flowMonth("a", 0.01, -0.01), flowMonth("b", 0.005, 0)})), ScreenState::Status::Empty,
       "No money came in or went out in this window to chart.", "", DashTone::neutral},
      {flowReply(Json::array({flowMonth("a", 1, 2), flowMonth("b", 3, 4)}), -25000), ScreenState::Status::Loaded, "",
       "Short " + AmountFormatter::currencyShort(25000), DashTone::bad},
      {flowReply(Json::array({flowMonth("a", 1, 2), flowMonth("b", 3, 4)}), "0"), ScreenState::Status::Loaded, "",
       "Kept " + AmountFormatter::currencyShort(0), DashTone::good},
      {flowReply(Json::array({flowMonth("a", 1, 2), flowMonth("b", 3, 4)}), "lots"), ScreenState::Status::Loaded, "", "NA", DashTone::neutral},
  };
  int tick = 0;
  for (const Case& c : cases) {
    reply = c.reply;
    show(++tick);
    EXPECT_EQ(state.status(), c.status) << tick;
    EXPECT_EQ(state.message(), c.message) << tick;
    EXPECT_EQ(state.badge(), c.badge) << tick;
    EXPECT_EQ(state.badgeTone(), int(c.tone)) << tick;
  }
}

TEST_F(FlowCard, ScopeAndUnreadableMonthsFailWithTryAgain) {
  const std::vector<std::tuple<const char*, std::function<void(Json&)>, const char*>> cases = {
      {"question", [](Json& r) { r["question_id"] = "cash_bank.all_balances.v1"; }, "Money summary changed its scope"},
      {"company", [](Json& r) { r["selections"]["company_guid"] = "x"; }, "Money summary changed its scope"},
      {"from", [](Json& r) { r["selections"]["from_date"] = "20240402"; }, "Money summary changed its scope"},
      {"to", [](Json& r) { r["selections"].erase("to_date"); }, "Money summary changed its scope"},
      {"months", [](Json& r) { r["months"] = Json::object(); }, "Money summary changed its scope"},
      {"in missing", [](Json& r) { r["months"][0].erase("money_in"); }, "Unreadable money flow"},
      {"out text", [](Json& r) { r["months"][1]["money_out"] = "forty"; }, "Unreadable money flow"},
      {"out a map", [](Json& r) { r["months"][1]["money_out"] = Json::object(); }, "Unreadable money flow"},
      {"in infinite", [](Json& r) { r["months"][0]["money_in"] = "inf"; }, "Unreadable money flow"},
  };
  // Copied before the loop and put back for every case, so the changes do not pile up.
  const Json sound = reply;
  int tick = 0;
  for (const auto& [name, change, error] : cases) {
    reply = sound;
    change(reply);
    show(++tick);
    EXPECT_EQ(state.status(), ScreenState::Status::Failed) << name;
    EXPECT_EQ(state.lastError(), error) << name;
    EXPECT_TRUE(state.message().contains("money flow")) << name;
  }
  // Skipped months are not read: a broken figure there fails nothing.
  reply = sound;
  // One month is unavailable and the other marked as still; both are left out before their amounts
  // are read. The two sound months of the base reply are enough for a chart.
  reply["months"].push_back(flowMonth("2024-06", "broken", Json(), "unavailable"));
  reply["months"].push_back(flowMonth("2024-07", "broken", Json(), "available", true));
  state.retry();
  settle();
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
}

// Months are spread evenly over the width: two stand at x = 0 and 100, three at 0, 50 and 100.
// Each step between months gives one four-sided shape, or two triangles where the lines cross. A
// single month has no step and so no shape.
TEST(MoneyFlowShapes, GeometryTable) {
  struct Case {
    QList<double> in, out;
    // The points run along the money-in line from left to right and back along the money-out line.
    // The flag is true where money in is at or above money out.
    std::vector<std::pair<QPolygonF, bool>> shapes;
  };
  // 100 × 100 on a top of 100: y = 100 − v.
  const std::vector<Case> cases = {
      {{10}, {5}, {}},
      {{80, 60}, {20, 40}, {{QPolygonF{{0, 20}, {100, 40}, {100, 60}, {0, 80}}, true}}},
      {{20, 30}, {50, 60}, {{QPolygonF{{0, 80}, {100, 70}, {100, 40}, {0, 50}}, false}}},
      // In above out then below: d0 = 40, d1 = −40, t = 0.5, crossing at (50, 100 − 50).
      {{80, 20}, {40, 60}, {{QPolygonF{{0, 20}, {50, 50}, {0, 60}}, true}, {QPolygonF{{50, 50}, {100, 80}, {100, 40}}, false}}},
      // d0 = 30, d1 = −10: t = 0.75 at x = 75, in at 60 + 0.75 × (−40) = 30.
      {{60, 20}, {30, 30}, {{QPolygonF{{0, 40}, {75, 70}, {0, 70}}, true}, {QPolygonF{{75, 70}, {100, 80}, {100, 70}}, false}}},
      // Equal counts as kept.
      {{50, 50, 10}, {50, 50, 10}, {{QPolygonF{{0, 50}, {50, 50}, {50, 50}, {0, 50}}, true},
                                    {QPolygonF{{50, 50}, {100, 90}, {100, 90}, {50, 50}}, true}}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const auto got = moneyFlowShapes(cases[k].in, cases[k].out, 100, 100, 100);
    ASSERT_EQ(got.size(), cases[k].shapes.size()) << k;
    for (size_t s = 0; s < got.size(); ++s) {
      EXPECT_EQ(got[s].kept, cases[k].shapes[s].second) << k << "/" << s;
      ASSERT_EQ(got[s].points.size(), cases[k].shapes[s].first.size()) << k << "/" << s;
      // Points are compared by index, so the order in which a shape is walked is checked too. The
      // tolerance only takes up rounding in the crossing point.
      for (int p = 0; p < got[s].points.size(); ++p) {
        EXPECT_NEAR(got[s].points[p].x(), cases[k].shapes[s].first[p].x(), 1e-9) << k << "/" << s << "/" << p;
        EXPECT_NEAR(got[s].points[p].y(), cases[k].shapes[s].first[p].y(), 1e-9) << k << "/" << s << "/" << p;
      }
    }
  }
}

// Replies that come late: one for a company no longer shown, or after the card left the screen, change
// nothing. The first company answers last, so a card that kept it would show its figures.
TEST(LateReplies, AreDroppedForAnotherCompanyAndAfterTheCardLeft) {
  // Counts replies still under way. The route holds a reference to it, so it is declared first and
  // every reply must be in before the test ends.
  int pending = 0;
  // The parameters are taken by value because the coroutine pauses at co_await; a reference could
  // then point to something already gone.
  const auto route = makeCallRoute([&pending](QString, Json params) -> QCoro::Task<Json> {
    ++pending;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(params["company_guid"] == "co-a" ? 40 : 10);  // the older load answers last
    co_await qCoro(&timer, &QTimer::timeout);
    --pending;
    Json r = flowReply(Json::array({flowMonth("2024-04", 1, 2), flowMonth("2024-05", 3, 4)}));
    // The reply names the company that was asked for, so it passes the scope check. If the card
    // drops it, that is because it came late and not because it does not match.
    r["selections"]["company_guid"] = params["company_guid"];
    // Opposite signs tell the two replies apart by the badge: co-b runs short, co-a does not.
    r["net"] = params["company_guid"] == "co-b" ? -1 : 1;
    co_return r;
  });
  const auto drain = [&pending] {
    QEventLoop loop;
    // Gives up after 500 rounds of 5 ms, about 2.5 seconds, so a reply that never comes fails the
    // test instead of hanging it. The loop really waits, which the timers need.
    for (int i = 0; i < 500 && pending > 0; ++i) {
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
    // The counter drops before the reply is returned, so the card may still have to take it in
    // once the loop has ended.
    settle();
  };
  MoneyFlowTrendCardState state;
  state.setRpc(route);
  state.setShown(true);
  state.setInputs("co-a", kFrom, kTo, 0);
  // No drain between the two calls, so both loads are under way at once: co-b answers after 10 ms
  // and co-a after 40.
  state.setInputs("co-b", kFrom, kTo, 0);
  drain();
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state.badgeTone(), int(DashTone::bad));  // co-b's net, not co-a's
  state.setInputs("co-a", kFrom, kTo, 1);
  // The card leaves while co-a's reply is still on its way, so the status stays at Loading, where
  // the new load had put it.
  state.setShown(false);
  drain();
  EXPECT_EQ(state.status(), ScreenState::Status::Loading);  // the reply came after the card left: dropped
  // Shows that the reply did arrive and was dropped. If drain() had given up waiting, the status
  // above would look the same.
  EXPECT_EQ(pending, 0);
}

}  // namespace money_card_states_test
