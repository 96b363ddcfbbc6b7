// The party month drill's state: titles and figures by level, the next page each tap pushes, a voucher
// opened once however fast the taps, its failure notice, an opener that outlives a page left while it runs,
// children that are no list, and a failed loader.
#include "core/errors.h"
#include "core/latch.h"
#include "final/stories/ledger_party_month_drill.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/final_stories/scripted_drill_source.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_party_month_drill_test {

using namespace party_month;
using testing_support::run;

TEST(PartyMonthRows, TitlesFiguresAndAmounts) {
  // The flags decide when they are present: both true shows both amounts with their signs, and
  // both false leaves the credit alone without a sign. In the third case there are no flags, and
  // only the debit that is not zero is shown.
  EXPECT_EQ(figures(Json{{"credit", 10}, {"debit", 4}, {"has_credit", true}, {"has_debit", true}}),
            (QStringList{QStringLiteral("+ ₹10.00"), QStringLiteral("− ₹4.00")}));
  EXPECT_EQ(figures(Json{{"credit", 10}, {"debit", 4}, {"has_credit", false}, {"has_debit", false}}), QStringList{QStringLiteral("₹10.00")});
  EXPECT_EQ(figures(Json{{"credit", 0}, {"debit", 250}}), QStringList{QStringLiteral("− ₹250.00")});
  EXPECT_EQ(title(Json{{"counter_ledger_names", Json::array({"Cash", "HDFC Bank", "Round Off"})}}, 2), QStringLiteral("Cash · HDFC Bank · Round Off"));
  EXPECT_EQ(title(Json{{"counter_ledger_names", Json::array()}}, 2), QStringLiteral("Original voucher"));
  EXPECT_EQ(title(Json{{"counter_ledger_names", "Cash"}}, 2), QStringLiteral("Cash"));
  EXPECT_EQ(title(Json{{"party_label", "Mehta"}}, 2), QStringLiteral("Mehta"));
  EXPECT_EQ(voucherAmount(Json{{"signed_amount", -50}, {"amount_prefix", "Paid "}}), QStringLiteral("Paid -₹50.00"));
  EXPECT_EQ(voucherAmount(Json{{"signed_amount", 50}}), QStringLiteral("+ ₹50.00"));
  // The minus signs differ on purpose of comparison: voucherAmount gives a hyphen directly before
  // the rupee sign, while figures gives the longer minus and a space. Copying one expected text to
  // the other fails.
  EXPECT_EQ(voucherAmount(Json{{"signed_amount", -50}}), QStringLiteral("-₹50.00"));
  EXPECT_EQ(identity(Json{{"entry_id", "e7"}, {"voucher_guid", "v"}}), QStringLiteral("ledger-party-row-e7"));
  EXPECT_EQ(countLine(Json{{"voucher_count", 12}}), QStringLiteral("12 vouchers"));
  // Both shapes are refused: a value that is not a list, and a list holding something other than
  // objects.
  EXPECT_THROW(maps(Json::object()), FormatError);
  EXPECT_THROW(maps(Json::array({1})), FormatError);
  // A scale of 1.3 still fits side by side at a width of 260, but 1.31 does not even at 400.
  EXPECT_TRUE(pairSideBySide(1.3, 260));
  EXPECT_FALSE(pairSideBySide(1.31, 400));
}

// Each level holds the next one inside it, a party its months and a month its voucher rows, so a
// tap can build the next page from the row itself. The second party's months are a string, for the
// case that must open nothing.
Json parties() {
  Json voucher{{"key", "v1"}, {"voucher_guid", "v-1"}, {"signed_amount", 500}, {"voucher_date", "20240405"}};
  Json month{{"key", "m4"}, {"label", "Apr 2024"}, {"voucher_count", 1}, {"credit", 500}, {"debit", 0}, {"rows", Json::array({voucher})}};
  return Json::array({{{"key", "p1"}, {"label", "Mehta Hardware"}, {"voucher_count", 1}, {"credit", 500}, {"debit", 0},
                       {"months", Json::array({month})}},
                      {{"key", "p2"}, {"label", "Broken"}, {"months", "not a list"}}});
}

// The push callback holds this object's address, so a Drill must stay where it was made and not be
// copied or moved. The source is kept here as well as in the inputs, which lets a test set its
// handlers after construction.
struct Drill {
  explicit Drill(int level = 0, Json rows = parties()) {
    in.companyName = QStringLiteral("Sahyadri");
    in.ledgerName = QStringLiteral("HDFC Bank");
    in.fromDate = QStringLiteral("20240401");
    in.toDate = QStringLiteral("20250331");
    in.movementLabel = QStringLiteral("Receipts");
    in.drillLevel = level;
    source = drillRows(rows);
    in.source = source;
    in.push = [this](std::shared_ptr<const LedgerPartyMonthInputs> next) { pushed.push_back(next); };
  }
  // Hands over a copy of the inputs, so changes to them must come before this call. With the
  // scripted source the rows are there as soon as it returns, and the tests read them without
  // processing events.
  void start() {
    state.setShown(true);
    state.openWith(std::make_shared<const LedgerPartyMonthInputs>(in));
  }
  LedgerPartyMonthInputs in;
  std::shared_ptr<ScriptedDrillSource> source;
  LedgerPartyMonthDrillState state;
  std::vector<std::shared_ptr<const LedgerPartyMonthInputs>> pushed;
};

TEST(PartyMonthDrill, LevelsPushTheirChildren) {
  Drill d;
  d.start();
  EXPECT_EQ(d.state.title(), QStringLiteral("Receipts"));
  ASSERT_EQ(d.state.rowList().size(), 2u);
  EXPECT_EQ(d.state.rowList()[0].countLine, QStringLiteral("1 voucher"));
  d.state.tap(0);
  ASSERT_EQ(d.pushed.size(), 1u);
  EXPECT_EQ(d.pushed[0]->drillLevel, 1);
  EXPECT_EQ(d.pushed[0]->groupLabel, QStringLiteral("Mehta Hardware"));
  // Children that are no list open nothing.
  try {
    // Run directly and not through tap, so that the error reaches the test and its message can be
    // read.
    run(d.state.openRow(1));
    ADD_FAILURE() << "a row without a list of months opened";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Movement details unavailable"));
  }
  EXPECT_EQ(d.pushed.size(), 1u);

  // The month page pushes the vouchers page with its month label and keeps the party.
  LedgerPartyMonthDrillState months;
  months.setShown(true);
  // Copied because the pushed inputs are const. The copy also brings the first page's push along,
  // which must be replaced, or the vouchers page would land in the first list.
  auto monthInputs = std::make_shared<LedgerPartyMonthInputs>(*d.pushed[0]);
  std::vector<std::shared_ptr<const LedgerPartyMonthInputs>> next;
  monthInputs->push = [&](std::shared_ptr<const LedgerPartyMonthInputs> n) { next.push_back(n); };
  months.openWith(monthInputs);
  EXPECT_EQ(months.title(), QStringLiteral("Month by month"));
  months.tap(0);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0]->drillLevel, 2);
  EXPECT_EQ(next[0]->groupLabel, QStringLiteral("Mehta Hardware"));
  EXPECT_EQ(next[0]->monthLabel, QStringLiteral("Apr 2024"));
}

TEST(PartyMonthDrill, VouchersOpenOnceAndFailuresShowTheNotice) {
  Drill d(2, Json::array({{{"key", "v1"}, {"voucher_guid", "v-1"}, {"signed_amount", 500}}}));
  d.in.monthLabel = QStringLiteral("Apr 2024");
  int calls = 0;
  // The handler takes the latch and the fail flag by reference, so the second round can give it a
  // fresh latch and a failure without setting a new handler.
  auto latch = std::make_shared<Latch>();
  bool fail = false;
  d.source->onVoucher = [&](Json) -> QCoro::Task<void> {
    ++calls;
    co_await waitFor(latch);
    if (fail) throw FormatError(QStringLiteral("voucher not found"));
  };
  d.start();
  EXPECT_EQ(d.state.title(), QStringLiteral("Vouchers"));
  EXPECT_TRUE(d.state.headerLines().contains(QStringLiteral("Apr 2024")));
  EXPECT_TRUE(d.state.rowList()[0].countLine.isEmpty());  // a voucher has none
  d.state.tap(0);
  d.state.tap(0);
  // The first opener is still waiting on the latch, so the second tap must not start another.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(d.state.opening());
  latch->fire();
  // Gives the resumed opener its turn before the state is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(d.state.opening());
  EXPECT_EQ(d.state.notice(), QString());

  fail = true;
  latch = std::make_shared<Latch>();
  d.state.tap(0);
  latch->fire();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 2);
  // The notice is a fixed text; the thrown message does not appear in it. The page is also no
  // longer opening, so a failure does not block later taps.
  EXPECT_EQ(d.state.notice(), QStringLiteral("Refresh the snapshot before opening this voucher."));
  EXPECT_FALSE(d.state.opening());
}

// The opener runs inside the page's inputs, which the page's state holds alone. A page left while a voucher
// opens frees its state: the inputs, and what the opener captured, stay until the opener is done with them.
TEST(PartyMonthDrill, AnOpenerOutlivesAPageLeftWhileItRuns) {
  // Static because the local struct's destructor writes to it, and a local class cannot use an
  // ordinary local variable of the function around it. It is cleared first since a repeated run in
  // the same process would find the old events.
  static std::vector<std::string> events;
  events.clear();
  struct Captured {
    ~Captured() { events.push_back("inputs gone"); }
  };
  auto latch = std::make_shared<Latch>();
  auto in = std::make_shared<LedgerPartyMonthInputs>();
  in->drillLevel = 2;
  auto source = drillRows(Json::array({{{"key", "v1"}, {"voucher_guid", "v-1"}, {"signed_amount", 500}}}));
  // Nothing captured is touched after the await: the order of the two events tells whether it would still be there.
  source->onVoucher = [captured = std::make_shared<Captured>(), latch](Json) -> QCoro::Task<void> {
    co_await waitFor(latch);
    events.push_back("opener resumed");
  };
  in->source = std::move(source);  // the inputs hold it alone
  // Allocated by hand so that it can be deleted at a chosen moment, while the opener is still
  // suspended.
  auto* state = new LedgerPartyMonthDrillState;
  state->setShown(true);
  // Moved in, like the source above, so the test keeps no share. A pointer left here would hold
  // the inputs until the test ended, and the second event would not come in time.
  state->openWith(std::move(in));
  ASSERT_EQ(state->rowList().size(), 1u);
  state->tap(0);
  ASSERT_TRUE(state->opening());
  delete state;
  latch->fire();
  // Waits for both events, with a limit of five seconds so that a missing one fails the test
  // instead of hanging it.
  ASSERT_TRUE(testing_support::pumpUntil([] { return events.size() >= 2; }, std::chrono::seconds(5)));
  EXPECT_EQ(events, (std::vector<std::string>{"opener resumed", "inputs gone"}));
}

TEST(PartyMonthDrill, FailedLoaderAndEmptyLevel) {
  Drill d;
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
  // it the error would leave the call itself instead of arriving through the task.
  d.source->onRows = []() -> QCoro::Task<Json> {
    throw FormatError(QStringLiteral("gone"));
    co_return Json();
  };
  d.start();
  EXPECT_TRUE(d.state.failed());
  EXPECT_TRUE(d.state.rowList().empty());
  // An empty list is a valid answer: no rows, and not a failure.
  Drill e(0, Json::array());
  e.start();
  EXPECT_FALSE(e.state.failed());
  EXPECT_TRUE(e.state.rowList().empty());
}

}  // namespace ledger_party_month_drill_test
