// The stock movement screen over scripted calls: the picker and its search, the report's lines by kind
// with their signs, late replies, the retry's item, the vouchers list's paging and filter, the voucher
// snapshot, and the item stock summary's value and voucher opening; the pages drawn offscreen.
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_movement_screen.h"
#include "final/question_bank/stock/stock_movement_vouchers_screen.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace movement_screen_test {

using namespace stock_question_fixtures;
using testing_support::run;

// One voucher of the report. The categories decide which kinds it counts in, and the quantities
// are text, as in the rest of the reply. The date is 10 April whatever period is asked for.
Json voucherRow(int i, const char* type, std::vector<std::string> cats, const char* in, const char* out, const char* party = "Shree Traders") {
  char guid[16];
  // Two digits with a leading zero, so voucher 3 is "v-03", the id the tests open.
  std::snprintf(guid, sizeof guid, "v-%02d", i);
  return Json{{"voucher_guid", guid}, {"date", "20240410"}, {"voucher_number", std::to_string(i)}, {"voucher_type", type},
              {"party", party}, {"categories", cats}, {"exact_decimal", {{"inward_quantity", in}, {"outward_quantity", out}}}};
}

// Answers as the request asks: without an itemGuid just the items for the picker, with one the
// movement as well. Item and dates are copied from the request, so a test can tell from the
// movement which request it answers.
Json movementReply(const Json& params) {
  Json items = Json::array({{{"stock_item_guid", "i-1"}, {"name", "bolt M8"}, {"base_unit", "NOS"}},
                            {{"stock_item_guid", "i-2"}, {"name", "Nut M8"}, {"base_unit", "NOS"}}});
  Json reply{{"items", items}};
  if (!json::has(params, "itemGuid")) return reply;
  Json vouchers = Json::array();
  // Two special vouchers come first. Voucher 0 counts as produced but moves nothing; voucher 1
  // moves both ways and has a blank party.
  vouchers.push_back(voucherRow(0, "Stock Journal", {"produced"}, "0", "0"));
  vouchers.push_back(voucherRow(1, "Journal", {"other_adjustment"}, "2", "1", " "));
  // Vouchers 2 to 22: the seven multiples of three (3, 6 and on to 21) are purchases of 5 in, the
  // other fourteen are sales of 4 out. With the first two that makes 23, the counts the vouchers
  // list is checked against.
  for (int i = 2; i < 23; ++i) vouchers.push_back(voucherRow(i, i % 3 ? "Sales" : "Purchase", {i % 3 ? "net_sales" : "net_purchases"}, i % 3 ? "0" : "5", i % 3 ? "4" : "0"));
  // The figures are picked for their edge cases: trailing zeros to drop, "abc" as text that is no
  // number, negative net purchases and sales, and zeros both with and without a voucher behind
  // them.
  Json exact{{"opening_quantity", "1200.000"}, {"closing_quantity", "1186"},   {"inward_quantity", "abc"},
             {"outward_quantity", "24"},       {"net_purchases_quantity", "-10"}, {"produced_quantity", "0"},
             {"transfer_in_quantity", "0"},    {"net_sales_quantity", "-4"},     {"consumed_quantity", "0"},
             {"transfer_out_quantity", "0"},   {"other_adjustment_quantity", "1"}, {"other_inward_quantity", "2"},
             {"other_outward_quantity", "1"}};
  Json movement{{"company_guid", kCompany},
                {"item_guid", params["itemGuid"]},
                {"from_date", params["fromDate"]},
                {"to_date", params["toDate"]},
                {"item_name", "bolt M8"},
                {"unit", "NOS"},
                {"period", {{"exact_decimal", exact}, {"vouchers", vouchers}}},
                {"months", Json::array({{{"month", "202404"}, {"exact_decimal", {{"opening_quantity", "1200"}, {"closing_quantity", "1186"}}}},
                                        {{"month", "202405"}, {"exact_decimal", {{"opening_quantity", "1186"}}}}})}};
  // The presence of the key is enough here. The gross figures add up, 1200 + 12 - 26 = 1186, and
  // the value's quantity of 1186.000 is the same amount, so the summary has a value it can show.
  if (json::has(params, "includeClosingValue")) {
    movement["closing_value"] = Json{{"available", true}, {"exact_decimal", "148250.00"}, {"quantity", "1186.000"}, {"reason", nullptr}};
    movement["gross_period"] = Json{{"exact_decimal", {{"opening_quantity", "1200"}, {"inward_quantity", "12"}, {"outward_quantity", "26"}, {"closing_quantity", "1186"}}},
                                    {"quantities_available", true},
                                    {"inward_vouchers", Json::array({{{"voucher_guid", "v-03"}, {"voucher_type", "Purchase"}, {"voucher_number", "3"},
                                                                      {"date", "20240410"}, {"party", "Shree Traders"}, {"exact_decimal", {{"inward_quantity", "5"}}}}})},
                                    {"outward_vouchers", Json::array()},
                                    {"zero_vouchers", Json::array({{{"voucher_guid", "v-00"}, {"voucher_type", "Stock Journal"}, {"voucher_number", "0"},
                                                                    {"movement_label", "Transfer"}, {"date", "20240410"}, {"exact_decimal", {{"inward_quantity", "0"}}}}})}};
  }
  return Json{{"items", items}, {"movement", movement}};
}

class MovementScreenCases : public ::testing::Test {
 protected:
  MovementScreenCases() {
    rpc.answer = [](const QString&, const Json& p) { return movementReply(p); };
  }
  // Without an item the screen starts at the picker. `summary` turns the same screen into the item
  // stock summary, which also asks for the closing value.
  void openState(StockMovementScreenState& s, std::optional<QString> item, bool summary = false) {
    s.setDoors(doors);
    s.open(QString::fromLatin1(kCompany), QStringLiteral("Sahyadri Trading"), QStringLiteral("20240401"), QStringLiteral("20240430"),
           std::move(item), summary, rpc.route());
  }
  // True for a failure too, so a wait on it ends when the reading ends and the check that follows
  // tells which way it went.
  static bool settled(const StockMovementScreenState& s) {
    return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed;
  }
  // Points into the state's own list, so the tests look a line up again after each action and do
  // not keep the pointer across a rebuild.
  static const StockReportLine* lineOf(const StockMovementScreenState& s, const QString& key) {
    for (const StockReportLine& l : s.lineList())
      if (l.key == key) return &l;
    return nullptr;
  }
  ScriptedRoute rpc;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::shared_ptr<RecordingStockDoors> doors = std::make_shared<RecordingStockDoors>(pushed);
};

TEST_F(MovementScreenCases, PickerThenTheReportByKind) {
  StockMovementScreenState s;
  // With the route on hold no reply comes until the call's index is in `released`. That keeps the
  // spinner, and later the picker, in place long enough to be checked.
  rpc.hold = true;
  openState(s, std::nullopt);
  EXPECT_EQ(s.view(), StockMovementScreenState::View::Spinner);
  rpc.released = {0};
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  EXPECT_EQ(s.view(), StockMovementScreenState::View::Picker);
  EXPECT_EQ(s.title(), "Choose item");
  // The first call names no item, and that is what makes the fixture leave the movement out.
  EXPECT_FALSE(json::has(rpc.calls[0].second, "itemGuid"));
  s.setSearch(QStringLiteral("BOLT"));
  // "BOLT" finds "bolt M8", so the search ignores case.
  ASSERT_EQ(s.pickerList().size(), 1u);
  EXPECT_EQ(s.pickerList()[0].guid, "i-1");
  s.setSearch(QStringLiteral("washer"));
  EXPECT_TRUE(s.pickerList().empty());

  s.pick(QStringLiteral("i-1"));
  EXPECT_EQ(s.view(), StockMovementScreenState::View::Picker) << "the picker stays until the reply";
  rpc.released.push_back(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.view() == StockMovementScreenState::View::Report; }, 5000));
  EXPECT_EQ(s.title(), "Stock movement");
  // Purchases of -10 (returns above purchases) take away; sales of -4 add.
  ASSERT_TRUE(lineOf(s, "kind-net_purchases"));
  EXPECT_EQ(lineOf(s, "kind-net_purchases")->figure, "\u2212 10 NOS");
  EXPECT_EQ(lineOf(s, "kind-net_sales")->figure, "+ 4 NOS");
  // Production is at 0 but a voucher counts in it: shown; the transfers and consumption are not.
  ASSERT_TRUE(lineOf(s, "kind-produced"));
  EXPECT_EQ(lineOf(s, "kind-produced")->figure, "+ 0 NOS");
  EXPECT_FALSE(lineOf(s, "kind-transfer_in"));
  ASSERT_TRUE(lineOf(s, "section-no-entries"));
  // These three have a quantity of 0 and no voucher in their category, so they are gathered in one
  // line that opens on a press.
  EXPECT_EQ(lineOf(s, "section-no-entries")->label, "No entries: Transfer in, Consumption, Transfer out");
  s.act(QStringLiteral("toggle:no-entries"));
  ASSERT_TRUE(lineOf(s, "no-entry-Consumption"));
  EXPECT_EQ(lineOf(s, "no-entry-Consumption")->figure, "0 NOS");
  // The two directions come from other_inward_quantity 2 and other_outward_quantity 1; the net of
  // 1 alone would hide that stock moved both ways.
  EXPECT_EQ(lineOf(s, "kind-other_adjustment")->sub, "2 NOS inward · 1 NOS outward");
  EXPECT_EQ(lineOf(s, "opening")->figure, "1,200 NOS");
  // "abc" is no figure; a month without its closing text reads "Not available".
  EXPECT_EQ(lineOf(s, "total-Net inward-total")->figure, "Not available");
  EXPECT_EQ(lineOf(s, "month-1")->figure, "Not available");
  // The closing figure is the reply's own and not a sum: with "abc" for the inward side nothing
  // could be added up, yet 1,186 is still shown.
  EXPECT_EQ(lineOf(s, "equation")->label, "Opening 1,200 + inward Not available \u2212 outward 24 = closing 1,186 NOS.");

  // The item link goes back to the picker.
  rpc.released.push_back(2);
  s.act(QStringLiteral("picker"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s) && s.view() == StockMovementScreenState::View::Picker; }, 5000));
}

TEST_F(MovementScreenCases, OfTwoQuickPeriodChangesOnlyTheSecondShowsAndTheRetryKeepsTheItem) {
  StockMovementScreenState s;
  // Counts the calls still to fail. The first one throws and later ones answer; setting it to 1
  // again makes just the next call fail.
  int failures = 1;
  rpc.answer = [&](const QString&, const Json& p) {
    if (failures-- > 0) throw FormatError(QStringLiteral("Stock movement scope does not match."));
    return movementReply(p);
  };
  openState(s, QStringLiteral("i-1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  // No report has been shown yet, so the failure takes the whole view. The failure at the end of
  // this test happens on a report and leaves that view in place.
  EXPECT_EQ(s.view(), StockMovementScreenState::View::Failed);
  EXPECT_EQ(s.errorText(), "The stock movement could not be loaded.");
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.view() == StockMovementScreenState::View::Report; }, 5000));
  EXPECT_EQ(json::textOf(rpc.calls[1].second, "itemGuid"), "i-1") << "the retry asks again for the caller's item";

  // The same period reads nothing; two changes in a row: the first one's reply, landing last, is dropped.
  s.changePeriod(s.selection());
  // Two calls so far, the failed one and the retry; choosing the current period adds none.
  EXPECT_EQ(rpc.calls.size(), 2u);
  rpc.hold = true;
  FinalDateSelection may = s.selection();
  may.fromYmd = QStringLiteral("20240501");
  may.toYmd = QStringLiteral("20240531");
  s.changePeriod(may);
  FinalDateSelection june = may;
  june.fromYmd = QStringLiteral("20240601");
  june.toYmd = QStringLiteral("20240630");
  s.changePeriod(june);
  // Both changes are sent, May as call 2 and June as call 3. Waiting for the two keeps the indices
  // below certain.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 4u; }, 5000));
  // June is answered first and May after it, the order in which a late reply could overwrite the
  // newer one.
  rpc.released = {3};
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000));
  rpc.released.push_back(2);
  // Nothing visible should happen, so there is no condition to wait for; the pause gives May's
  // reply time to arrive before the checks.
  QTest::qWait(60);
  // The movement repeats the dates of its request, so this shows whose reply is held, while
  // fromYmd shows which period the screen claims. The two must agree.
  EXPECT_EQ(json::textAt(*s.movement(), "from_date"), "20240601");
  EXPECT_EQ(s.fromYmd(), "20240601");

  // A failure on a report keeps the report's header and words it for the dates.
  rpc.hold = false;
  failures = 1;
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Failed; }, 5000));
  EXPECT_EQ(s.view(), StockMovementScreenState::View::Report);
  EXPECT_EQ(s.errorText(), "The stock movement could not be loaded for these dates.");
  // The lines of the earlier report are gone, so old figures do not stand under dates that failed
  // to load.
  EXPECT_TRUE(s.lineList().empty());
}

TEST_F(MovementScreenCases, VouchersListPagesAndFilters) {
  StockMovementScreenState s;
  openState(s, QStringLiteral("i-1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.view() == StockMovementScreenState::View::Report; }, 5000));
  // An empty kind asks for the vouchers of all kinds.
  run(s.openVouchersFlow(QString()));
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::stockMovementVouchers);
  StockMovementVouchersScreenState list;
  list.setDoors(doors);
  // The pushed props carry all that the list needs: its count and rows are checked straight after
  // open, with no wait for a reply.
  list.open(pushed[0].second);
  EXPECT_EQ(list.countText(), "23 vouchers");
  // Pages of ten over 23 vouchers: 10, 20, 23. The button names what the next press will add, so
  // after twenty it says 3, and with nothing left its text is empty.
  EXPECT_EQ(list.lineList().size(), 10u);
  EXPECT_EQ(list.moreText(), "Load 10 more vouchers");
  list.loadMore();
  EXPECT_EQ(list.lineList().size(), 20u);
  EXPECT_EQ(list.moreText(), "Load 3 more vouchers");
  list.loadMore();
  EXPECT_EQ(list.lineList().size(), 23u);
  EXPECT_EQ(list.moreText(), "");
  // The types come in alphabetical order behind the entry for all of them, so index 3 is Sales,
  // with fourteen vouchers.
  EXPECT_EQ(list.typeChoices(), (QStringList{"All voucher types", "Journal", "Purchase", "Sales", "Stock Journal"}));
  list.chooseType(3);
  EXPECT_EQ(list.countText(), "14 vouchers");
  EXPECT_EQ(list.lineList().size(), 10u) << "a type starts again at ten";
  // A voucher with both directions shows both; one with neither shows none; a blank party gives the item.
  list.chooseType(0);
  // Rows keep the order of the reply: index 1 is the journal with 2 in, 1 out and a blank party,
  // index 0 the stock journal that moves nothing.
  EXPECT_EQ(list.lineList()[1].figure, "In 2 NOS\nOut 1 NOS");
  EXPECT_EQ(list.lineList()[1].note, "bolt M8");
  EXPECT_EQ(list.lineList()[0].figure, "");

  // Opened for a kind: only that kind's vouchers.
  run(s.openVouchersFlow(QStringLiteral("net_purchases")));
  // Opens the same state again with other props; the count must be that of the seven purchases and
  // hold nothing over from the first opening.
  list.open(pushed.back().second);
  EXPECT_EQ(list.countText(), "7 vouchers");
  run(list.openVoucherFlow(QStringLiteral("v-03")));
  EXPECT_EQ(pushed.back().first, ScreenIds::stockVoucherSnapshot);
  EXPECT_EQ(pushed.back().second.value(QStringLiteral("voucherGuid")).toString(), "v-03");
}

TEST_F(MovementScreenCases, SnapshotShowsItsSectionsAndRefusesAnotherVoucher) {
  Json reply{{"company_guid", kCompany}, {"selected_item_guid", "i-1"}, {"voucher_guid", "v-03"}, {"voucher_type", "Stock Journal"},
             {"voucher_number", "3"}, {"date", "20240410"},
             {"lines", Json::array({{{"direction", "in"}, {"item_name", "bolt M8"}, {"godown", "Shop Counter"}, {"batch", "B1"}, {"unit", "NOS"},
                                     {"exact_decimal", {{"quantity", "1200.500"}}}}})}};
  // Captures the reply by reference, so the change of voucher id further down reaches the second
  // snapshot.
  rpc.answer = [&](const QString&, const Json&) { return reply; };
  const QVariantMap props{{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri")},
                          {QStringLiteral("itemGuid"), QStringLiteral("i-1")},          {QStringLiteral("voucherGuid"), QStringLiteral("v-03")},
                          {QStringLiteral("fromYmd"), QStringLiteral("20240401")},      {QStringLiteral("toYmd"), QStringLiteral("20240430")},
                          {QStringLiteral("call"), QVariant::fromValue(rpc.route())}};
  StockVoucherSnapshotScreenState snap;
  snap.open(props);
  ASSERT_TRUE(QTest::qWaitFor([&] { return snap.status() == ScreenState::Status::Loaded; }, 5000));
  std::vector<QString> keys;
  for (const StockReportLine& l : snap.lineList()) keys.push_back(l.key);
  // The one line goes in, so there is no section for stock going out.
  EXPECT_EQ(keys, (std::vector<QString>{"type", "number", "date", "section-in", "line-in-0"}));
  EXPECT_EQ(snap.lineList().back().figure, "1,200.5 NOS");
  EXPECT_EQ(snap.lineList().back().sub, "Shop Counter · B1");
  // Company and item still match what was asked; the voucher id alone is enough for the reply to
  // be refused.
  reply["voucher_guid"] = "v-04";
  StockVoucherSnapshotScreenState other;
  other.open(props);
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.status() == ScreenState::Status::Failed; }, 5000));
  EXPECT_EQ(other.errorText(), "The stock JV snapshot could not be loaded.");
}

TEST(SummaryViewCases, TheValueAgainstTheClosingQuantity) {
  // Calls summaryLines directly, with no screen or route, and returns a copy of the closing line
  // because the list it comes from ends with the loop. No closing line gives an empty one, which
  // fails the checks on its text.
  const auto closingOf = [](std::optional<Json> cv, const char* grossClosing, bool available = true) {
    Json movement{{"item_name", "Bolt"}, {"unit", "NOS"},
                  {"gross_period", {{"exact_decimal", {{"closing_quantity", grossClosing}}}, {"quantities_available", available}}}};
    for (const StockReportLine& l : stock_movement::summaryLines(movement, cv, "i-1", "20240401", "20240430", {}, std::nullopt))
      if (l.key == "closing") return l;
    return StockReportLine{};
  };
  // Valued for "1200.000" and compared with "1200": the two must count as the same quantity
  // although their text differs.
  const Json valued{{"available", true}, {"exact_decimal", "150000.00"}, {"quantity", "1200.000"}, {"reason", nullptr}};
  StockReportLine l = closingOf(valued, "1200");
  EXPECT_NE(l.figure, "—");
  // Digits are grouped the Indian way, with the lakh set apart: 1,50,000.00.
  EXPECT_EQ(l.note, "₹1,50,000.00");
  EXPECT_EQ(l.button, "");
  // The value was worked out for 1200 but the stock now closes at 1150, so the amount is withheld
  // and a retry offered.
  l = closingOf(valued, "1150");
  EXPECT_EQ(l.figure, "—");
  EXPECT_EQ(l.note, "Stock changed · Retry");
  EXPECT_EQ(l.button, "Retry value");
  l = closingOf(Json{{"available", false}, {"exact_decimal", nullptr}, {"quantity", nullptr}, {"reason", nullptr}}, "1200");
  EXPECT_EQ(l.note, "Stock changed · Retry") << "valued for no quantity: another quantity than the one shown";
  // Here the quantity agrees and there is still no value, so the stock has not changed: the cost
  // is what needs a look.
  l = closingOf(Json{{"available", false}, {"exact_decimal", nullptr}, {"quantity", "1200"}, {"reason", nullptr}}, "1200");
  EXPECT_EQ(l.note, "Cost needs checking");
  // A reply with no closing value at all reads the same as one whose cost is not available.
  l = closingOf(std::nullopt, "1200");
  EXPECT_EQ(l.figure, "—");
  EXPECT_EQ(l.note, "Cost needs checking");

  // Quantities that cannot be shown: no flows, the one line instead.
  Json movement{{"item_name", "Bolt"}, {"unit", "NOS"}, {"gross_period", {{"exact_decimal", Json::object()}, {"quantities_available", false},
                                                                           {"zero_vouchers", Json::array({Json::object()})}}}};
  // Holds the keys of the lines.
  std::vector<QString> roles;
  for (const StockReportLine& x : stock_movement::summaryLines(movement, valued, "i-1", "20240401", "20240430", {}, std::nullopt))
    roles.push_back(x.key);
  EXPECT_NE(std::find(roles.begin(), roles.end(), "needs-checking"), roles.end());
  EXPECT_EQ(std::find_if(roles.begin(), roles.end(), [](const QString& k) { return k.startsWith("stock-summary-"); }), roles.end());
}

TEST_F(MovementScreenCases, SummaryOpensOneVoucherAndNoneAfterAPeriodChange) {
  StockMovementScreenState s;
  openState(s, QStringLiteral("i-1"), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.view() == StockMovementScreenState::View::Report; }, 5000));
  EXPECT_EQ(s.title(), "Item stock summary");
  EXPECT_TRUE(json::has(rpc.calls[0].second, "includeClosingValue"));
  // The key of a flow is made of its direction, the item and both dates, so it has to be spelled
  // for the period on show.
  const QString inward = QStringLiteral("stock-summary-inward-i-1-20240401-20240430");
  s.act(QStringLiteral("toggle:") + inward);
  ASSERT_TRUE(lineOf(s, "stock-summary-full-voucher-inward-v-03"));
  const QString zero = QStringLiteral("stock-summary-zero-i-1-20240401-20240430");
  s.act(QStringLiteral("toggle:") + zero);
  // The zero voucher's row carries an inward_quantity of 0, and its line has "inward" in the key
  // like the real inward one.
  ASSERT_TRUE(lineOf(s, "stock-summary-full-voucher-inward-v-00"));
  EXPECT_EQ(lineOf(s, "stock-summary-full-voucher-inward-v-00")->label, "Transfer");
  EXPECT_EQ(lineOf(s, "stock-summary-full-voucher-inward-v-03")->label, "Purchase") << "no movement label: the voucher type";

  // Two presses: one check call, one voucher view.
  rpc.answer = [](const QString& name, const Json& p) {
    if (name == "getFinalStockMovementVoucher")
      return Json{{"company_guid", kCompany}, {"selected_item_guid", p["itemGuid"]}, {"voucher_guid", p["voucherGuid"]}, {"lines", Json::array()}};
    return movementReply(p);
  };
  rpc.hold = true;
  // Indices into rpc.calls are counted from here, so the test does not depend on how many calls
  // the opening took.
  const size_t before = rpc.calls.size();
  s.act(QStringLiteral("open:v-03"));
  s.act(QStringLiteral("open:v-03"));
  // While the check is held the pressed line shows its progress and the other voucher cannot be
  // pressed, which keeps it to one opening at a time.
  EXPECT_EQ(lineOf(s, "stock-summary-full-voucher-inward-v-03")->button, "Opening voucher…");
  EXPECT_FALSE(lineOf(s, "stock-summary-full-voucher-inward-v-00")->enabled);
  rpc.released = {int(before)};
  ASSERT_TRUE(QTest::qWaitFor([&] { return doors->vouchers.size() == 1u; }, 5000));
  // The first opening has been seen; the pause leaves room for a second one to turn up before the
  // counts are checked.
  QTest::qWait(30);
  EXPECT_EQ(rpc.calls.size(), before + 1);
  EXPECT_EQ(doors->vouchers.size(), 1u);

  // The period changes while the check is on its way: nothing opens.
  s.act(QStringLiteral("toggle:") + inward);
  s.act(QStringLiteral("open:v-03"));
  FinalDateSelection may = s.selection();
  may.fromYmd = QStringLiteral("20240501");
  s.changePeriod(may);
  // Lets both go: the voucher check at before + 1 and the read for the new period at before + 2.
  // The check does get its answer, so a count still at one means that answer was ignored.
  rpc.released = {int(before + 1), int(before + 2)};
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded && s.fromYmd() == "20240501"; }, 5000));
  QTest::qWait(60);
  EXPECT_EQ(doors->vouchers.size(), 1u);
}

const QUrl kMovementView = QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockMovementScreen.qml"));
const QUrl kVouchersView = QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockMovementVouchersScreen.qml"));
const QUrl kSnapshotView = QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockVoucherSnapshotScreen.qml"));

// The report's reply carries every item for the picker: its rows are made only once the picker shows.
TEST_F(MovementScreenCases, TheReportMakesNoPickerRows) {
  registerStockQuestionScreens();
  // Walks the whole item tree and counts by name, whether an item is visible or not: a hidden
  // picker with rows already made would be counted.
  const auto pickerRows = [](QQuickItem* under) {
    int n = 0;
    QList<QQuickItem*> todo{under};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      n += i->objectName().startsWith(u"stock-movement-item-");
      todo.append(i->childItems());
    }
    return n;
  };
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kMovementView,
                         {{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                          {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20240430")},
                          {QStringLiteral("itemGuid"), QStringLiteral("i-1")}, {QStringLiteral("call"), QVariant::fromValue(rpc.route())}},
                         QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  auto* state = root->property("screenState").value<StockMovementScreenState*>();
  ASSERT_TRUE(state);
  ASSERT_TRUE(h.settleUntil([&] { return state->view() == StockMovementScreenState::View::Report; }));
  h.settleLayout();
  // The state does hold both items at this point, so the zero below is down to the page not making
  // rows and not to an empty list.
  ASSERT_EQ(state->pickerList().size(), 2u);
  EXPECT_EQ(pickerRows(h.window()->contentItem()), 0);
  state->act(QStringLiteral("picker"));
  // The view on its own could be checked too early; the state must also have finished reading
  // before the rows are counted.
  ASSERT_TRUE(h.settleUntil([&] { return settled(*state) && state->view() == StockMovementScreenState::View::Picker; }));
  h.settleLayout();
  EXPECT_EQ(pickerRows(h.window()->contentItem()), 2);
}

TEST_F(MovementScreenCases, PagesFollowTheThemeAtEverySize) {
  registerStockQuestionScreens();
  rpc.answer = [](const QString& name, const Json& p) {
    // The snapshot page asks under its own name. Its voucher has one line out and one in, so both
    // sections get drawn.
    if (name == "getFinalStockMovementVoucher")
      return Json{{"company_guid", kCompany}, {"selected_item_guid", p["itemGuid"]}, {"voucher_guid", p["voucherGuid"]}, {"voucher_type", "Stock Journal"},
                  {"voucher_number", "3"}, {"date", "20240410"},
                  {"lines", Json::array({{{"direction", "out"}, {"item_name", "bolt M8"}, {"godown", "Bhiwandi Warehouse"}, {"batch", "B1"}, {"unit", "NOS"}, {"exact_decimal", {{"quantity", "12"}}}},
                                         {{"direction", "in"}, {"item_name", "bolt M8"}, {"godown", "Shop Counter"}, {"batch", "B1"}, {"unit", "NOS"}, {"exact_decimal", {{"quantity", "12"}}}}})}};
    return movementReply(p);
  };
  const QVariantMap base{{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                         {QStringLiteral("fromYmd"), QStringLiteral("20240401")},      {QStringLiteral("toYmd"), QStringLiteral("20240430")},
                         {QStringLiteral("itemGuid"), QStringLiteral("i-1")},           {QStringLiteral("call"), QVariant::fromValue(rpc.route())}};
  // Eight looks with four pages each, the movement, the summary, the vouchers and the snapshot,
  // make 32 pictures.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(scale).arg(dark).toStdString());
        // The tag tells the looks apart in the picture names, so one look does not overwrite
        // another.
        const QString tag = setLook(dark, scale, size);
        for (const bool summary : {false, true}) {
          QmlHarness h;
          h.stepAnimations();
          QVariantMap p = base;
          // The one prop that differs between the two pages: the same QML file draws the movement
          // or the item stock summary.
          p[QStringLiteral("requireGross")] = summary;
          QObject* root = h.load(kMovementView, p, size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          QQuickItem* report = firstNamed(h.window()->contentItem(), QStringLiteral("stockMovementReport"));
          // The report item is found right after loading, before the reply is in, so its becoming
          // visible is the sign that the report can be measured.
          ASSERT_TRUE(h.settleUntil([&] { return report->isVisible(); }));
          auto* state = root->property("screenState").value<StockMovementScreenState*>();
          // Opens the inward vouchers so that their rows are in the contrast check and the
          // picture. The key must match the item and the dates in `base`.
          if (summary) state->act(QStringLiteral("toggle:stock-summary-inward-i-1-20240401-20240430"));
          h.settleLayout();
          EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page));
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
          h.savePng((summary ? QStringLiteral("item_stock_summary_") : QStringLiteral("stock_movement_")) + tag);
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
        {
          QmlHarness h;
          h.stepAnimations();
          QVariantMap p = base;
          p[QStringLiteral("itemName")] = QStringLiteral("bolt M8");
          p[QStringLiteral("unit")] = QStringLiteral("NOS");
          // This page takes the period as JSON text. It is cut from the same fixture reply the
          // route would give, so the list draws the 23 vouchers the other tests count.
          p[QStringLiteral("period")] = QString::fromUtf8(json::dump(movementReply(Json{{"itemGuid", "i-1"}, {"fromDate", "20240401"}, {"toDate", "20240430"}})["movement"]["period"]));
          QObject* root = h.load(kVouchersView, p, size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          h.settleLayout();
          // Voucher 3 is the fourth row and so falls within the first ten shown.
          EXPECT_TRUE(firstNamed(h.window()->contentItem(), QStringLiteral("stock-movement-voucher-v-03")));
          h.savePng(QStringLiteral("stock_vouchers_") + tag);
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
        {
          QmlHarness h;
          h.stepAnimations();
          QVariantMap p = base;
          p[QStringLiteral("voucherGuid")] = QStringLiteral("v-03");
          QObject* root = h.load(kSnapshotView, p, size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          QQuickItem* body = firstNamed(h.window()->contentItem(), QStringLiteral("stockSnapshotBody"));
          // The body appears when the voucher's reply has been read; a picture taken before that
          // would miss the lines.
          ASSERT_TRUE(h.settleUntil([&] { return body->isVisible(); }));
          h.settleLayout();
          h.savePng(QStringLiteral("stock_jv_snapshot_") + tag);
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
      }
  // Both settings outlive this test, so the defaults are restored for the next one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace movement_screen_test
