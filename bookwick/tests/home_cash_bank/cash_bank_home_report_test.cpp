// The home card's state over scripted reads: each rule of the two checks fails its own half alone with its
// sentence, the rows the card shows (hidden accounts, a single cash account, overdraft sides), the trend's
// geometry, what the card opens, and which rebuilds read again.
#include "core/errors.h"
#include "final/home/cash_bank/cash_bank_home_report.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "tests/home_cash_bank/cash_bank_fixtures.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace cash_bank_home_report_test {

using namespace cash_bank_fixtures;
using testing_support::run;

// One call to the card's open callback, as it was made.
struct Opened {
  QString id;
  QVariantMap properties;
};

// Feeds the card's two halves from separate sources, the balances through the call route and the
// movement through a period loader, so a test can break one and watch the other. The state comes
// last among the members and is destroyed first, before what its callbacks refer to.
class HomeCard : public ::testing::Test {
 protected:
  HomeCard() {
    // Reads the member when the call is made, so show() can change the answer without setting a
    // new route.
    rpc.answer = [this](const QString&, const Json&) { return balance; };
    state.setRpc(rpc.route());
    state.setOpen([this](const QString& id, const QVariantMap& p) { opened.push_back({id, p}); });
    state.setShown(true);
  }
  // A period loader answering `answer()` and counting its reads.
  class CountedFlowLoad final : public CashPeriodLoad {
   public:
    // The counter is held by pointer because load() is const and because the loaders made by one
    // test add to the same total. The counter has to outlive the loader.
    CountedFlowLoad(std::function<Json()> answer, int* calls) : answer_(std::move(answer)), calls_(calls) {}
    QCoro::Task<Json> load() const override {
      ++*calls_;
      // A throw from answer_() leaves through the coroutine to whoever awaits it, which is how a
      // test plays a failing loader.
      co_return answer_();
    }

   private:
    std::function<Json()> answer_;
    int* calls_;
  };
  // Makes a new loader on each call, with flowCalls shared between them.
  CashPeriodLoader loaderOf(std::function<Json()> answer) { return std::make_shared<const CountedFlowLoad>(std::move(answer), &flowCalls); }
  // Puts both answers in place before setInputs(), since that call may start the reads at once.
  // The loader is kept in a member so that a test can pass the very same one again.
  void show(const Json& b, const Json& f) {
    balance = b;
    flow = f;
    loader = loaderOf([this] { return flow; });
    state.setInputs(kCompany, "Sahyadri Trading & Co.", kFrom, kTo, loader);
    settle();
  }
  void settle() {
    // Handles only events that are already due. A read held back by a timer stays held until the
    // test starts that timer.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Flattens the card's rows into text so that one comparison covers order, headings and wording.
  // A heading becomes "# Bank Accounts", an account "name amount", followed by " red" and " /
  // subline" where they apply. A group without a heading adds only its accounts.
  QStringList names() const {
    QStringList out;
    for (const CashGroupRow& g : state.groupRows()) {
      if (!g.heading.isEmpty()) out << "# " + g.heading;
      for (const CashAccountRow& row : g.accounts) {
        out << row.name + " " + row.amount + (row.red ? " red" : "") + (row.subline.isEmpty() ? "" : " / " + row.subline);
      }
    }
    return out;
  }

  ScriptedRoute rpc;
  Json balance = balanceAnswer(), flow = flowAnswer();
  CashPeriodLoader loader;
  int flowCalls = 0;
  std::vector<Opened> opened;
  CashBankHomeReportState state;
};

// An answer with one change made to it.
Json changed(Json answer, const std::function<void(Json&)>& change) {
  // The answer came in by value, so the edit leaves the caller's own copy as it was.
  change(answer);
  return answer;
}

// A broken answer and the error it is shown with ("-": any).
struct RuleCase {
  const char* name;
  Json answer;
  QString error;
};

// Pairs each broken balance answer with a sound movement answer, so a failure that spilled over
// would show in the trend.
TEST_F(HomeCard, BalanceRulesFailTheBalancesHalfAlone) {
  const auto with = [](const std::function<void(Json&)>& change) { return changed(balanceAnswer(), change); };
  // Some edits touch two places to keep the fault single. The GUID used in two groups is changed
  // in its drill request as well, otherwise the mismatch between the two would fail first. Naming
  // Bank Accounts twice also leaves no Bank OD A/c, and the expected error shows that the repeated
  // group is reported, not the absent one.
  const RuleCase cases[] = {
      {"Bank Accounts twice", with([](Json& a) { a["groups"][2]["root_group"] = "Bank Accounts"; }), "Group changed"},
      {"no Bank OD A/c", with([](Json& a) { a["groups"].erase(2); }), "Missing account group"},
      {"a root group not of the three", with([](Json& a) { a["groups"][0]["root_group"] = "Deposits"; }), "Group changed"},
      {"account count as text", with([](Json& a) { a["groups"][0]["account_count"] = "1"; }), "Group changed"},
      {"one GUID in two groups", with([](Json& a) { a["groups"][1]["accounts"][0]["ledger_guid"] = "g-cash"; a["groups"][1]["accounts"][0]["drill_request"]["ledger_guid"] = "g-cash"; }), "Ledger scope changed"},
      {"drill to another day", with([](Json& a) { a["groups"][1]["accounts"][0]["drill_request"]["to_date"] = "20250330"; }), "Ledger scope changed"},
      {"another drill endpoint", with([](Json& a) { a["groups"][1]["accounts"][0]["drill_endpoint"] = "getLedger"; }), "Ledger scope changed"},
      {"direction other than Dr or Cr", with([](Json& a) { a["groups"][1]["accounts"][0]["direction"] = "Debit"; }), "Ledger scope changed"},
      {"home_visible as text", with([](Json& a) { a["groups"][1]["accounts"][0]["home_visible"] = "no"; }), "Ledger scope changed"},
      {"negative amount", with([](Json& a) { a["groups"][1]["accounts"][0]["display_amount"] = -5; }), "Ledger scope changed"},
      {"amount of letters", with([](Json& a) { a["groups"][1]["accounts"][0]["display_amount"] = "five"; }), "Missing amount"},
      {"drill request not a map", with([](Json& a) { a["groups"][1]["accounts"][0]["drill_request"] = "x"; }), "Missing answer"},
      {"accounts not a list", with([](Json& a) { a["groups"][1]["accounts"] = Json::object(); }), "Missing rows"},
      {"groups not a list", with([](Json& a) { a["groups"] = nullptr; }), "Missing rows"},
      {"a drill period ending before it starts", with([](Json& a) { a["groups"][1]["accounts"][0]["drill_request"]["from_date"] = "20250401"; }), "-"},
      {"answer for another day", with([](Json& a) { a["as_on"] = "20250330"; }), "Balance scope changed"},
  };
  for (const auto& c : cases) {
    state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);  // forget the last inputs
    show(c.answer, flowAnswer());
    EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::BalancesFailed) << c.name;
    // The drill period that ends before it starts has to fail, but its wording is left open.
    if (c.error != "-") {
      EXPECT_EQ(state.lastBalanceError(), c.error) << c.name;
    }
    EXPECT_EQ(state.flowView(), CashBankHomeReportState::FlowView::Trend) << c.name;  // the other half is untouched
  }
  // Not available: shown as its reason and not checked past the scope.
  state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
  // Groups given as text would be "Missing rows" in an available answer. Here they go unread, and
  // the answer's own reason is shown.
  show(with([](Json& a) { a["state"] = "unavailable"; a["groups"] = "broken"; a["reason"] = "Books not synced to this day."; }), flowAnswer());
  EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::BalanceNote);
  EXPECT_EQ(state.balanceNote(), "Books not synced to this day.");
  state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
  // Without a reason the card falls back to its stock sentence. The groups are sound here, yet a
  // state of "pending" keeps them from being shown.
  show(with([](Json& a) { a["state"] = "pending"; }), flowAnswer());
  EXPECT_EQ(state.balanceNote(), "Balances unavailable for this date.");
}

TEST_F(HomeCard, MovementRulesFailTheMovementHalfAlone) {
  // Four months, April to July 2024, so the cases can edit indexes 0 to 3.
  const auto with = [](const std::function<void(Json&)>& change) { return changed(flowAnswer(4), change); };
  // The date cases step just outside one limit: 20250401 is a day past kTo and 20240331 a day
  // before kFrom. The month that starts after it ends keeps both dates inside the period, so only
  // their order is wrong.
  const RuleCase cases[] = {
      {"a month past the last day", with([](Json& a) { a["months"][3]["to_date"] = "20250401"; }), "Month scope changed"},
      {"a month starting after it ends", with([](Json& a) { a["months"][1]["from_date"] = "20240531"; a["months"][1]["to_date"] = "20240501"; }), "Month scope changed"},
      {"a month before the first day", with([](Json& a) { a["months"][0]["from_date"] = "20240331"; }), "Month scope changed"},
      {"a fraction of 1.2", with([](Json& a) { a["months"][2]["money_in_fraction"] = 1.2; }), "Invalid chart"},
      {"a fraction missing", with([](Json& a) { a["months"][2].erase("money_out_fraction"); }), "Missing amount"},
      {"a negative money_out", with([](Json& a) { a["months"][2]["money_out"] = -1; }), "Invalid flow"},
      {"money_in of letters", with([](Json& a) { a["months"][2]["money_in"] = "abc"; }), "Missing amount"},
      {"a negative scale", with([](Json& a) { a["chart_max"] = -1; }), "Invalid scale"},
      {"months missing", with([](Json& a) { a.erase("months"); }), "Missing rows"},
      {"a month not a map", with([](Json& a) { a["months"][0] = 3; }), "Missing answer"},
      {"one ledger's summary", with([](Json& a) { a["selections"]["money_ledger_guid"] = "g-hdfc"; }), "Flow scope changed"},
      {"bank money only", with([](Json& a) { a["selections"]["money_scope"] = "bank"; }), "Flow scope changed"},
      {"another question", with([](Json& a) { a["question_id"] = "cash_bank.all_balances.v1"; }), "Flow scope changed"},
      {"field_info missing", with([](Json& a) { a.erase("field_info"); }), "Flow scope changed"},
      {"selections not a map", with([](Json& a) { a["selections"] = "all"; }), "Missing answer"},
  };
  for (const auto& c : cases) {
    state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
    show(balanceAnswer(), c.answer);
    EXPECT_EQ(state.flowView(), CashBankHomeReportState::FlowView::FlowFailed) << c.name;
    // Unlike the balance cases, none is left open: the wording is checked for all of them.
    EXPECT_EQ(state.lastFlowError(), c.error) << c.name;
    EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::Accounts) << c.name;
  }
  // The loader's own failure fails the half too.
  state.setInputs(kCompany, "Co", kFrom, kTo,
                  loaderOf([]() -> Json { throw FormatError(QStringLiteral("Cash and bank summary changed scope.")); }));
  settle();
  EXPECT_EQ(state.flowView(), CashBankHomeReportState::FlowView::FlowFailed);
  // The text of the thrown FormatError reaches the card unaltered.
  EXPECT_EQ(state.lastFlowError(), "Cash and bank summary changed scope.");
  // Unavailable: its months are neither checked nor drawn.
  state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
  // A money_in of -5 would be "Invalid flow" if the answer were available. The coverage note is
  // still shown next to the unavailable sentence.
  show(balanceAnswer(), with([](Json& a) { a["state"] = "unavailable"; a["months"][0]["money_in"] = -5; a["coverage_note"] = "Bank lines only."; }));
  EXPECT_EQ(state.flowView(), CashBankHomeReportState::FlowView::FlowUnavailable);
  EXPECT_EQ(state.flowNote(), "Money movement unavailable for these dates.");
  EXPECT_EQ(state.coverageNote(), "Bank lines only.");
  EXPECT_TRUE(state.monthRows().empty());
  state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
  // An empty list passes the check, unlike a missing one, and the card shows a note in place of a
  // chart.
  show(balanceAnswer(), with([](Json& a) { a["months"] = Json::array(); }));
  EXPECT_EQ(state.flowNote(), "No monthly movement available.");
}

TEST_F(HomeCard, RowsLeaveHiddenBankAccountsOutAndNameASingleCashAccountCash) {
  show(balanceAnswer(), flowAnswer());
  // A cash group with one account has no heading. Amounts are shortened, 18250.75 to ₹18.3 K and
  // 106749.75 to ₹1.07 L, a lakh being 100000. In the overdraft group the side matters: a credit
  // balance is red, a debit balance is not, and both say which they are. The bank name sent in
  // capitals is shown in title case.
  EXPECT_EQ(names(), (QStringList{"Cash ₹18.3 K", "# Bank Accounts", "Hdfc Bank A/C 50100012345 ₹1.07 L", "# Bank OD A/c",
                                  "State Bank of India CC ₹2.5 K red / Credit balance", "Axis OD ₹300 / Debit balance"}));
  Json b = balanceAnswer();
  b["groups"][0]["accounts"][0]["home_visible"] = false;  // cash is always shown
  b["groups"][0]["account_count"] = 2;
  // An account without a balance has no side, hence the null direction.
  b["groups"][0]["zero_accounts"] = Json::array({account("g-petty", "Petty Cash", "Cash-in-Hand", 0, nullptr)});
  b["groups"][1]["accounts"][0]["home_visible"] = false;
  state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
  show(b, flowAnswer());
  // With a second cash account the heading appears, and the zero account is listed after the one
  // with money. Hiding the only bank account removes its heading too.
  EXPECT_EQ(names(), (QStringList{"# Cash-in-Hand", "Cash ₹18.3 K", "Petty Cash ₹0", "# Bank OD A/c",
                                  "State Bank of India CC ₹2.5 K red / Credit balance", "Axis OD ₹300 / Debit balance"}));
  // Hiding both overdraft accounts and emptying the cash group leaves no row in any of the three
  // groups.
  b["groups"][2]["accounts"][0]["home_visible"] = false;
  b["groups"][2]["accounts"][1]["home_visible"] = false;
  b["groups"][0]["accounts"] = Json::array();
  b["groups"][0]["zero_accounts"] = Json::array();
  state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
  show(b, flowAnswer());
  EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::NoActive);
  EXPECT_EQ(state.balanceNote(), "No active bank accounts to show.");
  // The answer's own account count picks the sentence. At 4 the accounts exist but none is shown;
  // at 0 the books have none.
  b["account_count"] = 0;
  state.setInputs(kCompany, "Co", kFrom, kTo, nullptr);
  show(b, flowAnswer());
  EXPECT_EQ(state.balanceNote(), "No cash or bank accounts in these books.");
}

TEST_F(HomeCard, MonthsWordTheirTooltipAndAnUnavailableMonthBreaksTheLines) {
  Json f = flowAnswer(4);
  // The unavailable month carries no amounts or fractions at all, and the answer still passes, so
  // those fields are asked only of available months.
  f["months"][2] = {{"month", "2024-06"}, {"from_date", "20240601"}, {"to_date", "20240630"}, {"state", "unavailable"}};
  show(balanceAnswer(), f);
  ASSERT_EQ(state.monthRows().size(), 4u);
  const CashMonthRow first = state.monthRows()[0], third = state.monthRows()[2];
  EXPECT_EQ(first.key, "home-cash-month-2024-04");
  EXPECT_EQ(first.tooltip, "Apr 24\nReceived ₹40,000.00\nPaid ₹30,000.00");
  EXPECT_TRUE(third.unavailable);
  EXPECT_EQ(third.tooltip, "Unavailable");
  // The top of the scale is chart_max, 60000, shortened like the card's other amounts.
  EXPECT_EQ(state.scaleLine(), "Same scale · ₹0 to ₹60 K");
  // A line runs from a month to the next only if both are available. In this list 0 to 1 is drawn,
  // 1 to 2 and 2 to 3 touch the gap, and the last month has no next.
  EXPECT_EQ(cash_bank_trend::segmentStarts({true, true, false, true}), (std::vector<int>{0}));
  EXPECT_EQ(cash_bank_trend::segmentStarts({true, true, true}), (std::vector<int>{0, 1}));
  // A single month has nothing to join to.
  EXPECT_TRUE(cash_bank_trend::segmentStarts({true}).empty());
  // The information sheet's notes: the question id, ".", the field.
  const Json notes = state.informationNotes();
  EXPECT_EQ(notes["cash_bank.all_balances.v1.balance_amount"]["info"], "Money held.");
  EXPECT_EQ(notes["cash_bank.period_summary.v1.money_in"]["info"], "Received.");
  // The sheet itself: the basis and the period, under "Cash & bank".
  ScriptedDialogs dialogs;
  // The state only points at the dialogs, which live in this test's body while the state lives in
  // the fixture. The pointer is cleared at the end so that it does not outlast them.
  state.setDialogs(&dialogs);
  state.openInfo();
  settle();
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_TRUE(dialogs.opened[0].view.toString().endsWith("QbInformationSheet.qml"));
  EXPECT_EQ(dialogs.opened[0].properties.value("title").toString(), "Cash & bank");
  const QStringList paragraphs = dialogs.opened[0].properties.value("paragraphs").toStringList();
  ASSERT_GE(paragraphs.size(), 3);
  EXPECT_EQ(paragraphs[0], "Ledger closing balances and external money movement\n01-Apr-2024 to 31-Mar-2025");
  state.setDialogs(nullptr);
}

TEST(CashBankTrendGeometry, WidthsPlacesAndDashes) {
  using namespace cash_bank_trend;
  // Twelve months widen the chart past the 360 on offer to 624, which is 52 a month. Three months
  // fit, and the chart keeps the full 360.
  EXPECT_EQ(chartWidth(12, 360), 624);
  EXPECT_EQ(chartWidth(3, 360), 360);
  // A point sits in the middle of its month's share of the width: 360 / 3 = 120, so the first is
  // at 60 and the third at 2 × 120 + 60 = 300.
  EXPECT_EQ(xOf(0, 3, 360), 60);
  EXPECT_EQ(xOf(2, 3, 360), 300);
  // y grows downwards, so a full fraction is near the top. A margin of 4 at both ends leaves 108
  // of the 116, and a half lands at 4 + 54 = 58.
  EXPECT_EQ(yOf(1, 116), 4);
  EXPECT_EQ(yOf(0, 116), 112);
  EXPECT_EQ(yOf(0.5, 116), 58);
  // Dashes are 5 long with gaps of 3, so they start at 0, 8 and 16. The third would run to 21 on a
  // line that ends at 20.
  const std::vector<Dash> d = dashes(0, 10, 20, 10);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].x0, 0);
  EXPECT_EQ(d[0].x1, 5);
  EXPECT_EQ(d[1].x0, 8);
  EXPECT_EQ(d[2].x0, 16);
  EXPECT_EQ(d[2].x1, 20);  // the last dash is cut at the end
  // A line of 30 by 40 moves 0.6 across and 0.8 down for each unit of length. Starts at 0, 8 and
  // so on up to 48 make seven dashes, measured along the slope and not along x.
  const std::vector<Dash> slope = dashes(0, 0, 30, 40);  // 50 long
  EXPECT_EQ(slope.size(), 7u);
  EXPECT_DOUBLE_EQ(slope[1].x0, 8 * 0.6);
  EXPECT_DOUBLE_EQ(slope[1].y0, 8 * 0.8);
  // A line of no length has no direction to follow and gives no dashes.
  EXPECT_TRUE(dashes(5, 5, 5, 5).empty());
}

TEST_F(HomeCard, OpensTheLedgerTheMonthAndThePage) {
  show(balanceAnswer(), flowAnswer(3));
  state.openLedger("g-hdfc");
  state.openMonth(1);
  state.openDashboard();
  // A GUID that is not in the answer opens nothing, so four calls leave three entries.
  state.openLedger("no-such");
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].id, ScreenIds::cashBankLedgerSnapshot);
  EXPECT_EQ(opened[0].properties.value("ledgerGuid"), "g-hdfc");
  EXPECT_EQ(opened[0].properties.value("fromDate"), kFrom);
  EXPECT_EQ(opened[0].properties.value("toDate"), kTo);
  // The screen gets the ledger's name as the books have it, not the title case of the card's row.
  EXPECT_EQ(opened[0].properties.value("ledgerName"), "HDFC BANK A/C 50100012345");
  EXPECT_EQ(opened[1].id, ScreenIds::cashBankPeriodSummary);
  // Month 1 is May 2024, and its own dates are passed on, not those of the card's period.
  EXPECT_EQ(opened[1].properties.value("fromYmd"), "20240501");
  EXPECT_EQ(opened[1].properties.value("toYmd"), "20240528");
  EXPECT_EQ(opened[2].id, ScreenIds::cashBankDashboard);
  EXPECT_EQ(opened[2].properties.value("moneyScope"), "all");
  EXPECT_EQ(opened[2].properties.value("fromYmd"), kFrom);
  EXPECT_EQ(opened[2].properties.value("companyName"), "Sahyadri Trading & Co.");
}

TEST_F(HomeCard, TheSameInputsReadNothingAndALateReplyChangesNothing) {
  show(balanceAnswer(), flowAnswer());
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].second, (Json{{"report_id", "cash_bank.all_balances.v1"}, {"company_guid", kCompany}, {"as_on", kTo}}));
  // The same loader object goes in again along with the same company and dates, so neither half
  // has a reason to read.
  state.setInputs(kCompany, "Sahyadri Trading & Co.", kFrom, kTo, loader);
  settle();
  EXPECT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(flowCalls, 1);

  // A read held at the server: a new day starts another that clears both halves at once; the held reply,
  // when it comes, is dropped.
  QTimer gate;
  gate.setSingleShot(true);
  // Set now for the retry at the end, which goes back to this route. The reads in between use the
  // route made below.
  rpc.answer = [](const QString&, const Json&) { return balanceAnswer(); };
  int held = 0;
  state.setRpc(makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
    // Only the first call waits for the timer; the counter lets later ones through. Both answer
    // for 20250228, which is the first read's day but not the second's.
    if (held++ == 0) co_await qCoro(&gate, &QTimer::timeout);
    co_return balanceAnswer("cash_bank.all_balances.v1", "all", "20250228");
  }));
  state.setInputs(kCompany, "Co", kFrom, "20250228", loaderOf([] { return Json(); }));
  // Checked before any event has run: the loading view is set within setInputs() itself.
  EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::BalancesLoading);
  state.setInputs(kCompany, "Co", kFrom, kTo, loaderOf([] { return flowAnswer(); }));
  settle();
  // One read from show(), none for the repeated inputs, then one for each of the two days.
  EXPECT_EQ(state.requests(), 3);
  EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::BalancesFailed);  // the day's read checked against the current day
  // A zero timer fires on a coming pass of the event loop, which lets the held call go on.
  gate.start(0);
  for (int i = 0; i < 50 && held < 2; ++i) settle();
  settle();
  EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::BalancesFailed);  // the held reply, for the old day, changed nothing
  // The older loader gave a null value that could not pass as a movement answer, so the trend is
  // the newer loader's.
  EXPECT_EQ(state.flowView(), CashBankHomeReportState::FlowView::Trend);

  // A retry clears both halves and reads both again.
  state.setRpc(rpc.route());
  state.retry();
  settle();
  EXPECT_EQ(state.requests(), 4);
  EXPECT_EQ(state.balanceView(), CashBankHomeReportState::BalanceView::Accounts) << state.lastBalanceError().toStdString();
}

// A loader keeps its first sound reply and hands it out again, so two loads cost one call.
TEST(CashBankHomePeriodLoader, AsksOnceAndRefusesAnotherScope) {
  ScriptedRoute rpc;
  Json reply = flowAnswer();
  // Captures the reply by reference, so the edit further down is what the next call returns.
  rpc.answer = [&](const QString&, const Json&) { return reply; };
  const CashPeriodLoader loader = cashBankHomePeriodLoader(rpc.route(), kCompany, kFrom, kTo);
  EXPECT_EQ(run(loader->load())["chart_max"], 60000);
  EXPECT_EQ(run(loader->load())["chart_max"], 60000);
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].first, "getFinalBusinessQuestion");
  EXPECT_EQ(rpc.calls[0].second, (Json{{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", kCompany},
                                       {"from_date", kFrom}, {"to_date", kTo}, {"money_scope", "all"}}));
  reply["selections"]["to_date"] = "20250330";
  // The first loader would go on giving the reply it holds, so the changed one needs a new loader
  // to be asked for at all.
  const CashPeriodLoader other = cashBankHomePeriodLoader(rpc.route(), kCompany, kFrom, kTo);
  try {
    run(other->load());
    // Without this line a load that returned normally would skip the catch block and the test
    // would pass.
    ADD_FAILURE() << "another day passed";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), "Cash and bank summary changed scope.");
  }
}

}  // namespace cash_bank_home_report_test
