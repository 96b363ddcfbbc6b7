// The Fixed Assets group: its reply checks as a table of broken replies, the page's state (first read, period
// changes that fail or race, the drills) over a scripted route, and the page offscreen with screenshots.
#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/fixed_asset_group_api.h"
#include "final/ledger_snapshot/screen/fixed_asset_group_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_movement_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fixed_asset_group_test {

using namespace ledger_page_looks;

using testing_support::run;

// The period from 1 April 2024 to 31 March 2025, which reply() echoes by default.
FixedAssetGroupScope year() { return {"co-1", "20240401", "20250331"}; }

// The amount carries the sign, negative for a debit balance in these fixtures, while the display
// amount has none and leaves the side to the direction. A null dir becomes a JSON null, as a null
// pointer can't be turned into a JSON string.
Json bal(const char* amount, const char* display, const char* dir) {
  return Json{{"amount", amount}, {"display_amount", display}, {"direction", dir ? Json(dir) : Json()}};
}
// A posting of one ledger. Its parent fingerprint is "fp-" and the ledger's guid, the same rule as
// in member(); the validator compares the two, so both must change together.
Json entry(const char* ledger, const char* voucher, const char* side, const char* date = "20240610") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"ledger_name", "Computers"}, {"entry_id", "1"},
              {"voucher_guid", voucher}, {"voucher_number", "7"}, {"voucher_type", "Journal"}, {"voucher_date", date},
              {"side", side}, {"amount", "1000.00"}, {"counter_ledger_names", Json::array({"Cash"})},
              {"parent_data_fingerprint", std::string("fp-") + ledger}};
}
// A ledger of the group. Two of them add up to the group's balances in reply(): -5000.00 twice is
// the opening -10000.00, and -4000.00 twice the closing -8000.00.
Json member(const char* guid, const char* name) {
  return Json{{"ledger_guid", guid}, {"ledger_name", name}, {"group_name", "Office Equipment"},
              {"snapshot", {{"data_fingerprint", std::string("fp-") + guid}}},
              {"opening", bal("-5000.00", "5000.00", "Dr")}, {"closing", bal("-4000.00", "4000.00", "Dr")}};
}
// A complete reply whose figures agree: 10000 opening, plus 1000 additions, less 3000
// depreciation, gives 8000 closing, and 8500 debit less 500 credit gives 8000 as well. Voucher v3
// moves 1000 from l1 to l2; it is a credit in one and a debit in the other, so it changes no total
// and stands apart from the summary rows.
Json reply(const FixedAssetGroupScope& s = year()) {
  return Json{{"page_id", "group.fixed_asset.snapshot"},
              {"selections", s.selections()},
              {"state", "available"},
              {"identity", {{"company_guid", "co-1"}, {"kind", "fixed_asset_group"}, {"root_group", "Fixed Assets"}}},
              {"data_fingerprint", "v9-a9"},
              {"balances", {{"opening", bal("-10000.00", "10000.00", "Dr")}, {"closing", bal("-8000.00", "8000.00", "Dr")}}},
              {"gross_debit_balances", "8500.00"},
              {"gross_credit_balances", "500.00"},
              {"show_balance_sides", true},
              {"show_internal_transfers", true},
              {"ledgers", Json::array({member("l1", "Computers"), member("l2", "Furniture & Fixtures")})},
              {"ledger_count", 2},
              {"summary_rows",
               Json::array({Json{{"key", "additions"}, {"label", "Additions"}, {"direction", "Dr"}, {"amount", "1000.00"},
                                 {"rows", Json::array({entry("l1", "v1", "debit")})}},
                            Json{{"key", "depreciation"}, {"label", "Depreciation"}, {"direction", "Cr"}, {"amount", "3000.00"},
                                 {"rows", Json::array({entry("l2", "v2", "credit")})}},
                            Json{{"key", "reductions"}, {"label", "Reductions"}, {"direction", "Cr"}, {"amount", "0.00"},
                                 {"rows", Json::array()}}})},
              {"internal_transfers", {{"amount", "1000.00"}, {"label", "Transfers"},
                                      {"rows", Json::array({entry("l1", "v3", "credit"), entry("l2", "v3", "debit")})}}},
              {"movement_note", "Transfers are shown apart."}};
}
// The reply, echoing whatever was asked.
Json replyTo(Json asked) {
  // Needed wherever a page asks for a period other than year(), because a reply with other
  // selections is refused.
  Json r = reply();
  r["selections"] = std::move(asked);
  return r;
}

// Calls the validator directly, without a route, and turns its exception into text. An empty
// result means that the reply passed.
QString refusal(const Json& r, const FixedAssetGroupScope& s = year()) {
  try {
    FixedAssetGroupApi::validate(r, s);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

TEST(FixedAssetGroupCases, RepliesRefusedByTheirFirstFault) {
  using Case = ledger_fixtures::ReplyCase;
  // Each change breaks one rule. Additions must be Dr with debit postings and depreciation Cr; the
  // "additions twice" case also sets Dr so that the repeated key is what gets caught. The three
  // summary keys must all be there, once each. A posting may stand under one heading only, must
  // belong to a listed ledger with that ledger's fingerprint, and must fall inside the period:
  // 20240331 is the day before it starts. 20240431 lies inside it as digits but is no date, so the
  // date check's sentence appears.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, ""},
      {"unavailable without figures", [](Json& r) { r = Json{{"page_id", "group.fixed_asset.snapshot"}, {"selections", year().selections()}, {"state", "unavailable"}}; }, ""},
      {"no to_date echoed", [](Json& r) { r["selections"].erase("to_date"); }, "Fixed Assets reply changed its company or period."},
      {"partial", [](Json& r) { r["state"] = "partial"; }, "Fixed Assets reply changed its company or period."},
      {"another kind", [](Json& r) { r["identity"]["kind"] = "capital"; }, "Fixed Assets identity unavailable."},
      {"no fingerprint", [](Json& r) { r["data_fingerprint"] = ""; }, "Fixed Assets identity unavailable."},
      {"closing 1500", [](Json& r) { r["balances"]["closing"]["amount"] = 1500; }, "Ledger figure unavailable."},
      {"sides as text", [](Json& r) { r["show_balance_sides"] = "true"; }, "Fixed Assets balance sides unavailable."},
      {"count as text", [](Json& r) { r["ledger_count"] = "2"; }, "Fixed Assets ledger population incomplete."},
      {"count off by one", [](Json& r) { r["ledger_count"] = 3; }, "Fixed Assets ledger population incomplete."},
      {"a ledger twice", [](Json& r) { r["ledgers"][1]["ledger_guid"] = "l1"; }, "Fixed Assets ledger identity unavailable."},
      {"no snapshot", [](Json& r) { r["ledgers"][0].erase("snapshot"); }, "Fixed Assets ledger identity unavailable."},
      {"depreciation Dr", [](Json& r) { r["summary_rows"][1]["direction"] = "Dr"; }, "Fixed Assets movement meaning changed."},
      {"additions twice", [](Json& r) { r["summary_rows"][2]["key"] = "additions"; r["summary_rows"][2]["direction"] = "Dr"; }, "Fixed Assets movement meaning changed."},
      {"a key outside", [](Json& r) { r["summary_rows"][1]["key"] = "revaluation"; }, "Fixed Assets movement meaning changed."},
      {"no reductions", [](Json& r) { r["summary_rows"].erase(2); }, "Fixed Assets movement incomplete."},
      {"under additions and transfers", [](Json& r) { r["internal_transfers"]["rows"].push_back(entry("l1", "v1", "debit")); }, "Fixed Assets posting evidence changed."},
      {"a non-member", [](Json& r) { r["summary_rows"][0]["rows"][0]["ledger_guid"] = "l9"; }, "Fixed Assets posting evidence changed."},
      {"another fingerprint", [](Json& r) { r["summary_rows"][0]["rows"][0]["parent_data_fingerprint"] = "fp-l2"; }, "Fixed Assets posting evidence changed."},
      {"the day before", [](Json& r) { r["summary_rows"][0]["rows"][0]["voucher_date"] = "20240331"; }, "Fixed Assets posting evidence changed."},
      {"an addition on the credit side", [](Json& r) { r["summary_rows"][0]["rows"][0]["side"] = "credit"; }, "Fixed Assets posting evidence changed."},
      {"31 April", [](Json& r) { r["summary_rows"][0]["rows"][0]["voucher_date"] = "20240431"; }, "Choose a company and valid dates."},
      {"transfers without rows", [](Json& r) { r["internal_transfers"].erase("rows"); }, "Ledger details unavailable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new reply for each case, since the change is made in place.
    Json r = reply();
    c.change(r);
    EXPECT_EQ(refusal(r), QString::fromUtf8(c.sentence));
  }
}

TEST(FixedAssetGroupCases, LoadSendsTheSelectionsAndChecksTheScopeFirst) {
  QStringList calls;
  QList<Json> sent;
  // Records each call before answering, so a request that is stopped early leaves no trace in
  // calls.
  auto route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    calls << name;
    sent << p;
    co_return reply();
  });
  const FixedAssetGroupApi api(route);
  const Json got = run(api.load(year()));
  // The reply is handed back as it came; checking it must not alter it.
  EXPECT_EQ(got, reply());
  ASSERT_EQ(calls, QStringList{QStringLiteral("getFinalFixedAssetGroupSnapshot")});
  EXPECT_EQ(sent[0], year().selections());
  // A space before the guid, a date of seven digits, 30 February, and a start after the end. Each
  // must throw before the route is used, so the count of calls below stays at 1.
  for (const FixedAssetGroupScope& bad : {FixedAssetGroupScope{" co-1", "20240401", "20250331"},
                                          FixedAssetGroupScope{"co-1", "2024041", "20250331"},
                                          FixedAssetGroupScope{"co-1", "20250230", "20250331"},
                                          FixedAssetGroupScope{"co-1", "20250401", "20250331"}})
    EXPECT_THROW(run(api.load(bad)), std::exception);
  EXPECT_EQ(calls.size(), 1);
}

// A page over a route that can be held back, with services that record what the page opens instead
// of opening it.
class AssetGroupState : public ::testing::Test {
 protected:
  QList<QPair<QString, QVariantMap>> opened;
  QStringList vouchers;
  // One signal for each held call, in order of arrival, so a test can let the calls finish in an
  // order of its own.
  std::vector<std::shared_ptr<async_detail::Signal>> holds;
  // Stays on once set: each later call is held too, not just the next one.
  bool holdNext = false;
  // Read when a call is answered, after a possible hold, so a test can change it between reads.
  std::function<Json(Json)> answer = replyTo;
  // Without a hold the coroutine never suspends, so the read is finished by the time the call
  // returns. The tests depend on this when they check the state right after page() or retry().
  CallRoutePtr route = makeCallRoute([this](QString, Json p) -> QCoro::Task<Json> {
    if (holdNext) {
      auto hold = std::make_shared<async_detail::Signal>();
      holds.push_back(hold);
      // The call rests here until the test fires its signal. The local shared pointer keeps the
      // signal alive during the wait.
      co_await waitForSignal(hold.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    }
    co_return answer(p);
  });
  std::shared_ptr<ledger_fixtures::ScriptedLedgerServices> services() {
    auto s = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
    s->onOpenVoucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
      vouchers << r.voucherGuid;
      co_return;
    };
    s->onOpen = [this](QString id, QVariantMap p) { opened << qMakePair(id, p); };
    // Makes the page count as the topmost one, whatever is asked about.
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  // Opens the page for year(). Set answer beforehand, because the first read runs inside this
  // call.
  std::unique_ptr<FixedAssetGroupScreenState> page() {
    auto s = std::make_unique<FixedAssetGroupScreenState>();
    s->setServices(services());
    s->openWith(year(), QStringLiteral("Sahyadri Traders"), std::make_shared<const FixedAssetGroupApi>(route));
    return s;
  }
};

TEST_F(AssetGroupState, FiguresLinesAndLedgers) {
  auto s = page();
  ASSERT_TRUE(s->available());
  EXPECT_EQ(s->closingLine(), QStringLiteral("Debit balance \u00B7 31-Mar-2025"));
  EXPECT_TRUE(s->showSides());
  EXPECT_EQ(s->ledgerCountText(), QStringLiteral("2 ledgers"));
  // The opening balance, the three summary rows in reply order, then the closing balance. A
  // movement is thus one place further down here than in summary_rows: index 2 is depreciation,
  // hence Credit.
  ASSERT_EQ(s->lineList().size(), 5u);
  EXPECT_EQ(s->lineList()[0].label, QStringLiteral("Opening balance"));
  EXPECT_EQ(s->lineList()[2].sideText, QStringLiteral("Credit"));
  EXPECT_TRUE(s->lineList()[1].tappable);
  EXPECT_FALSE(s->lineList()[3].tappable);  // reductions without rows
  EXPECT_TRUE(s->lineList()[4].strong);
  ASSERT_EQ(s->ledgerList().size(), 2u);
  EXPECT_EQ(s->ledgerList()[1].key, QStringLiteral("asset-ledger-l2"));
  EXPECT_EQ(s->ledgerList()[1].sideText, QStringLiteral("Debit"));

  // openLine counts movements, not lines, so 2 is the reductions row that lineList() holds at
  // index 3. It has no postings to show, so a tap opens nothing.
  s->openLine(2);  // the empty reductions line is inert
  EXPECT_TRUE(opened.isEmpty());
  s->openLine(0);
  s->openTransfers();
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0].first, ScreenIds::fixedAssetGroupMovement);
  // The movement page gets its data as a shared pointer inside the properties, so it can show the
  // postings without a read of its own.
  const auto transfers = opened[1].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const FixedAssetMovementInputs>>();
  ASSERT_TRUE(transfers);
  EXPECT_EQ(transfers->movement["rows"].size(), 2u);
  // Opening a posting goes through the callback carried in the inputs and ends in onOpenVoucher,
  // which notes the guid. Both transfer rows belong to v3.
  run(transfers->onEntry->open(transfers->movement["rows"][1]));
  EXPECT_EQ(vouchers, QStringList{QStringLiteral("v3")});

  s->openLedger(1);
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[2].first, ScreenIds::fixedAssetLedger);
  // The drill carries the guid of the tapped ledger and the group's own end date, so the ledger
  // page covers the same period as the figures it was opened from.
  EXPECT_EQ(opened[2].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("l2"));
  EXPECT_EQ(opened[2].second.value(QStringLiteral("toDate")).toString(), QStringLiteral("20250331"));
  EXPECT_TRUE(opened[2].second.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const FixedAssetLedgerApi>>());
}

TEST_F(AssetGroupState, SidesOffOneLedgerAndUnavailable) {
  // The ledger and its count are lowered together, since a count that differs from the list is
  // refused. Empty posting lists are allowed, even for depreciation with its amount left standing.
  answer = [](Json p) {
    Json r = reply();
    r["selections"] = p;
    r["show_balance_sides"] = false;
    r["ledgers"].erase(1);
    r["ledger_count"] = 1;
    r["summary_rows"][1]["rows"] = Json::array();
    r["internal_transfers"]["rows"] = Json::array();
    return r;
  };
  auto s = page();
  ASSERT_TRUE(s->available());
  EXPECT_FALSE(s->showSides());
  EXPECT_EQ(s->ledgerCountText(), QStringLiteral("1 ledgers"));
  // The shortest valid reply without figures. It counts as an answer, so the page shows a text for
  // it and not the read error.
  answer = [](Json p) { return Json{{"page_id", "group.fixed_asset.snapshot"}, {"selections", p}, {"state", "unavailable"}}; };
  auto u = page();
  EXPECT_FALSE(u->available());
  EXPECT_EQ(u->unavailableText(), QStringLiteral("Fixed Assets figures unavailable."));
}

TEST_F(AssetGroupState, AFailedFirstReadRetries) {
  // The wrong page id makes the first read fail, and there is no earlier packet to fall back on.
  answer = [](Json) { return Json{{"page_id", "nope"}}; };
  auto s = page();
  EXPECT_TRUE(s->failed());
  EXPECT_EQ(s->errorText(), QStringLiteral("Fixed Assets could not be read."));
  answer = replyTo;
  s->retry();
  EXPECT_TRUE(s->available());
}

// A failed change of period must not lose the last good packet, nor present it as the answer for
// the new dates.
TEST_F(AssetGroupState, PeriodOfAnotherToDateKeepsTheOldFiguresBehindTheError) {
  auto s = page();
  const QString before = s->closingExact();
  answer = [](Json p) {
    Json r = reply();
    r["selections"] = p;
    // Echoes the request with the end one day early, 20250330 for 20250331, so the reply is sound
    // but answers another period and is refused.
    r["selections"]["to_date"] = "20250330";
    return r;
  };
  run(s->changePeriod(QStringLiteral("20240401"), QStringLiteral("20250331")));
  EXPECT_EQ(s->periodError(), QStringLiteral("Fixed Assets could not be read for these dates. Please try again."));
  // The old packet is still held but no longer counts as available, so the error comes first and
  // the old figures stay behind it.
  EXPECT_FALSE(s->available());
  ASSERT_TRUE(s->packet());
  EXPECT_EQ(json::textAt((*s->packet())["selections"], "to_date"), QStringLiteral("20250331"));
  // With a matching reply, retry() makes the page available again, and the closing figure equals
  // the one noted at the start.
  answer = replyTo;
  s->retry();
  EXPECT_TRUE(s->available());
  EXPECT_EQ(s->closingExact(), before);
}

TEST_F(AssetGroupState, TwoQuickPeriodsShowOnlyTheSecond) {
  auto s = page();
  // Set after page(), so the opening read goes through and only the two changes of period are
  // held.
  holdNext = true;
  launchAndLog(s->changePeriod(QStringLiteral("20240401"), QStringLiteral("20240930")), QString());
  launchAndLog(s->changePeriod(QStringLiteral("20240501"), QStringLiteral("20250331")), QString());
  // Both calls are waiting: the second change goes out without waiting for the first to finish.
  ASSERT_EQ(holds.size(), 2u);
  EXPECT_TRUE(s->periodLoading());
  // The newer read finishes first and the older one last. If the last to arrive simply won, the
  // page would end on 20240401 to 20240930, dates the user has already left.
  Q_EMIT holds[1]->fired();
  QCoreApplication::processEvents();
  Q_EMIT holds[0]->fired();
  QCoreApplication::processEvents();
  ASSERT_TRUE(s->available());
  // 20240501 is the start asked for in the second change, so the late first reply was dropped.
  EXPECT_EQ(json::textAt((*s->packet())["selections"], "from_date"), QStringLiteral("20240501"));
}

// Adds the drawing helpers to the same fixture, so the page on screen uses the scripted route and
// the recording lists.
class AssetGroupView : public DrawnPages<AssetGroupState> {};

TEST_F(AssetGroupView, PageInBothThemesWithScreenshots) {
  declareHomeScreenIds();
  // One pass for each combination of theme, size and text scale. The look is applied before the
  // harness is made, and each pass gets a harness of its own.
  for (const auto& [dark, size, scale] : pageLooks()) {
    applyLook(dark, scale);
    // Names the look in the picture's file name, so the passes don't overwrite each other.
    const QString tail = lookTail(dark, size, scale);
    QmlHarness h;
    h.stepAnimations();
    const QVariantMap props{{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                            {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                            {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                            {QStringLiteral("apiClass"), QStringLiteral("FixedAssetGroupApi")}, {QStringLiteral("rpc"), QVariant::fromValue(route)}};
    auto* state = openRegisteredPage<FixedAssetGroupScreenState>(h, ScreenIds::fixedAssetGroupSnapshot, props, size);
    ASSERT_TRUE(state);
    // Waits for the figures first and for the layout after them, because the items looked up below
    // depend on the reply.
    h.settleUntil([&] { return state->available(); });
    h.settleLayout();
    QQuickItem* hero = anyItemNamed(h.window()->contentItem(), QStringLiteral("group-closing"));
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->property("text").toString().isEmpty());
    EXPECT_TRUE(anyItemNamed(h.window()->contentItem(), QStringLiteral("asset-ledger-l2")));
    EXPECT_TRUE(anyItemNamed(h.window()->contentItem(), QStringLiteral("assetGroupTransfers")));
    // Measures the text as drawn in this look, so a colour that is readable in one theme only is
    // still caught.
    const auto contrast = text_contrast::measure(h.window());
    EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
    EXPECT_FALSE(h.savePng(QStringLiteral("fixed_asset_group") + tail).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace fixed_asset_group_test
