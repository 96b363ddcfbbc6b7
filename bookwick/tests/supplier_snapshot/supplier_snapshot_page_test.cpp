// The supplier snapshot page and its sheets: the entry row and the sheets' parts as tables, the page's
// reading rules over a scripted route (freshness, periods, failures, what each door opens with), and the
// real views offscreen through the navigator with their back keys and screenshots.
#include "core/errors.h"
#include "final/supplier_snapshot/screen/supplier_snapshot_screen_ids.h"
#include "final/supplier_snapshot/screen/supplier_snapshot_screens.h"
#include "final/home/home_screen_ids.h"
#include "final/payables/screen/payables_ageing_screen_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/supplier_snapshot/supplier_snapshot_fixture.h"
#include "tests/support/scripted_reply_delay.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QCoro/QCoroTimer>
#include <algorithm>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace supplier_snapshot_page_test {

using namespace std::chrono_literals;
using namespace supplier_snapshot_fixture;
using testing_support::run;

// Checks the supplier snapshot at three depths, from plain functions to drawn pages. Rows and
// sheets are first built straight from JSON with supplier_rows; then a screen state runs with no
// view over a scripted route; last, the registered screens are opened through the navigator in a
// QML window. Both later stages take their replies from a Script, which a test changes between
// reads, so the steps inside a test build on one another and their order matters. State tests
// record what a door would open, while view tests follow it to the real page.
const QString kMinus = QStringLiteral("—");

// Gives the texts in part order, so a test can check a line by its place: in the evidence sheet 0
// is the supplier, 1 the period and 2 the basis line.
std::vector<QString> texts(const std::vector<SupplierSheetPart>& parts) {
  std::vector<QString> out;
  for (const SupplierSheetPart& p : parts) out.push_back(p.text);
  return out;
}
// Returns the first part with this key, or null when there is none. The pointer leads into the
// caller's vector, so it lasts no longer than that vector and goes stale when `parts` is assigned
// again.
const SupplierSheetPart* partOf(const std::vector<SupplierSheetPart>& parts, const QString& key) {
  for (const SupplierSheetPart& p : parts)
    if (p.key == key) return &p;
  return nullptr;
}
// Matches a part's whole text, not a piece of it, so a sentence joined to other words would not
// count as shown.
bool hasText(const std::vector<SupplierSheetPart>& parts, const QString& t) {
  for (const SupplierSheetPart& p : parts)
    if (p.text == t) return true;
  return false;
}

// Each case patches one fixture entry and checks the icon and up to two labelled amounts. Missing
// and zero are different things here: a row with no debit shows "— Dr" beside its credit, while a
// debit of 0 drops out and leaves the credit in first place.
TEST(SupplierSnapshotPage, EntryRows) {
  struct Case {
    const char* name;
    // A JSON merge patch: named keys replace the fixture's, the rest stay, and a null would remove
    // a key. Amounts are given both as numbers and as strings, since the row has to read either.
    Json change;  // merged into the fixture's entry
    // Names the field to take the amount from. With `paid_amount` the row shows that one figure
    // with no Dr or Cr label; left empty, debit and credit are used, then the signed amount when
    // both are zero.
    QString amountKey;
    // Marks the row as a purchase, which keeps the document icon even when the voucher type is
    // Payment.
    bool purchase;
    QString icon, first, firstLabel, second, secondLabel;
  } cases[] = {
      {"both sides zero, a negative signed amount", {{"debit", 0}, {"credit", "0.00"}, {"signed_amount", "-1180.5"}}, {}, false,
       u"document"_s, u"-₹1,180.50"_s, {}, {}, {}},
      {"a payment gets the arrow", {{"voucher_type", "Payment"}, {"debit", "500"}, {"credit", 0}}, {}, false, u"arrowUpRight"_s,
       u"₹500.00"_s, u"Dr"_s, {}, {}},
      {"a payment marked as a purchase", {{"voucher_type", "Payment"}, {"paid_amount", 500}}, u"paid_amount"_s, true,
       u"document"_s, u"₹500.00"_s, {}, {}, {}},
      {"a row without debit", {{"credit", "1180"}}, {}, false, u"document"_s, kMinus, u"Dr"_s, u"₹1,180.00"_s, u"Cr"_s},
      {"credit alone", {{"debit", 0}, {"credit", "250000"}}, {}, false, u"document"_s, u"₹2,50,000.00"_s, u"Cr"_s, {}, {}},
  };
  // Expected amounts use Indian digit grouping, so 250000 must read ₹2,50,000.00 and not
  // ₹250,000.00.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json e = entry("20240510", "v-1");
    e.merge_patch(c.change);
    const SupplierSheetPart p = supplier_rows::entry(CustomerSnapshotSection(e), c.amountKey, c.purchase);
    EXPECT_EQ(p.icon, c.icon);
    EXPECT_EQ(p.firstAmount, c.first);
    EXPECT_EQ(p.firstLabel, c.firstLabel);
    EXPECT_EQ(p.secondAmount, c.second);
    EXPECT_EQ(p.secondLabel, c.secondLabel);
    // The key is a fixed prefix plus the voucher's guid. Sheets and the drawn page are searched by
    // this same key further down, so changing the prefix breaks those lookups too.
    EXPECT_EQ(p.key, u"supplier-voucher-v-1"_s);
  }
  // The number falls back to the recorded voucher's, the type too; the date to `ymd`.
  Json bare{{"ymd", "20240510"}, {"voucher_guid", "v-7"}, {"debit", 1},
            {"voucher_details", {{"voucher_number", "77"}, {"voucher_type", "Journal"}}}};
  // `bare` has no voucher number, type or display date of its own, so everything on the row must
  // come from the nested details and from `ymd`.
  const SupplierSheetPart p = supplier_rows::entry(CustomerSnapshotSection(bare));
  EXPECT_EQ(p.text, u"77"_s);
  EXPECT_EQ(p.value, u"Journal · 10-May-2024"_s);
  // With the nested number gone as well, the type moves up to be the row's title.
  bare["voucher_details"].erase("voucher_number");
  EXPECT_EQ(supplier_rows::entry(CustomerSnapshotSection(bare)).text, u"Journal"_s);

  // The exact balance line.
  const auto balance = [](Json b) { return supplier_rows::exactBalance(CustomerSnapshotSection(std::move(b))); };
  EXPECT_EQ(balance({{"display_amount", "680"}, {"state", "available"}}), u"₹680.00"_s);
  // A missing state counts as available, so the amount is still shown.
  EXPECT_EQ(balance({{"display_amount", "680"}}), u"₹680.00"_s);
  // An unavailable state outranks an amount that is present and readable.
  EXPECT_EQ(balance({{"display_amount", "680"}, {"state", "unavailable"}}), kMinus);
  EXPECT_EQ(balance({{"state", "available"}}), kMinus);
  // An amount that cannot be read as a number gives the dash, not zero and not an error.
  EXPECT_EQ(balance({{"display_amount", "six"}, {"state", "available"}}), kMinus);
}

TEST(SupplierSnapshotPage, SheetParts) {
  const Json reply = snapshot();
  const SupplierSnapshotData d = SupplierSnapshotData::fromJson(reply, kScope);
  // Purchases: before GST, the total, one row per bill with its purchase value.
  {
    // The last argument chooses the wording: true gives the purchases sheet with "Before GST",
    // false the payments sheet with "Cash & bank".
    const auto parts = supplier_rows::evidence(kScope, u"Steel"_s, d.section(u"purchases"_s), true);
    EXPECT_EQ(texts(parts)[0], u"Steel"_s);
    EXPECT_EQ(texts(parts)[1], u"01-Apr-2024 to 31-Mar-2025"_s);
    EXPECT_EQ(texts(parts)[2], u"Before GST"_s);
    ASSERT_TRUE(partOf(parts, u"evidence-total"_s));
    EXPECT_EQ(partOf(parts, u"evidence-total"_s)->value, u"₹1,180.00"_s);
    ASSERT_TRUE(partOf(parts, u"supplier-voucher-v-1"_s));
    EXPECT_EQ(partOf(parts, u"supplier-voucher-v-1"_s)->firstAmount, u"₹1,180.00"_s);
  }
  // An unavailable payments section: "—", its reason, no "No entries in this period.".
  {
    // The amount of 5 is there to be ignored: the total must follow the state, not the number that
    // came with it.
    const CustomerSnapshotSection payments(Json{{"state", "unavailable"}, {"reason", "Bank books are not synced."}, {"amount", "5"}});
    const auto parts = supplier_rows::evidence(kScope, u"Steel"_s, payments, false);
    EXPECT_EQ(texts(parts)[2], u"Cash & bank"_s);
    EXPECT_EQ(partOf(parts, u"evidence-total"_s)->value, kMinus);
    EXPECT_TRUE(hasText(parts, u"Bank books are not synced."_s));
    EXPECT_FALSE(hasText(parts, u"No entries in this period."_s));
    // Available with an empty list is the one that earns the "No entries" line. An unavailable
    // section must not claim there were none.
    const CustomerSnapshotSection none(Json{{"state", "available"}, {"amount", "0"}, {"vouchers", Json::array()}});
    EXPECT_TRUE(hasText(supplier_rows::evidence(kScope, u"Steel"_s, none, false), u"No entries in this period."_s));
  }
  // The closing sheet: credits before debits; `reconciled` missing reads as not reconciled for the workings
  // line but words the totals "in period".
  {
    const CustomerSnapshotSection closing(Json{{"state", "available"}, {"display_amount", "680"}, {"direction", "we owe"},
                                               {"balance_meaning", "Payable to supplier"}});
    // A copy of the fixture's summary that is altered in three steps: `reconciled` missing, then
    // false with a reason, then true with that reason still in place.
    Json summary = reply["ledger_summary"];
    summary.erase("reconciled");
    auto parts = supplier_rows::closing(kScope, u"Steel"_s, closing, CustomerSnapshotSection(summary));
    EXPECT_EQ(partOf(parts, u"closing-balance"_s)->value, u"₹680.00"_s);
    EXPECT_EQ(partOf(parts, u"closing-balance"_s)->side, u"we owe"_s);
    // Opening, credits and debits in one card, credits first.
    const SupplierSheetPart* card = partOf(parts, u"closing-workings-card"_s);
    // Stops the test when the card is missing, as the lines below read through the pointer.
    ASSERT_TRUE(card);
    EXPECT_EQ(card->kind, SupplierSheetPart::Workings);
    EXPECT_TRUE(card->text.startsWith(u"Opening balance · "_s));
    EXPECT_EQ(card->value, u"₹0.00"_s);
    EXPECT_EQ(card->firstLabel, u"Credits in period"_s);
    EXPECT_EQ(card->secondLabel, u"Debits in period"_s);
    // The figures add up to the closing balance: opening 0 plus credits 1,180 less debits 500 is
    // 680, the amount we owe.
    EXPECT_EQ(card->firstAmount, u"₹1,180.00"_s);
    EXPECT_EQ(card->secondAmount, u"₹500.00"_s);
    // The workings must sit inside the one card and not be repeated as separate figure parts.
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](const auto& p) { return p.kind == SupplierSheetPart::Figure; }), 0);
    EXPECT_TRUE(hasText(parts, u"Ledger workings are unavailable."_s));
    // The button closes the sheet, so a part added after it would fail here.
    EXPECT_EQ(parts.back().kind, SupplierSheetPart::Button);
    summary["reconciled"] = false;
    summary["reason"] = "Two entries have no ledger link.";
    parts = supplier_rows::closing(kScope, u"Steel"_s, closing, CustomerSnapshotSection(summary));
    // Once the reply says plainly that the entries do not reconcile, the totals may no longer
    // claim to cover the whole period, and their labels change to say so.
    EXPECT_EQ(partOf(parts, u"closing-workings-card"_s)->firstLabel, u"Credits in available entries"_s);
    EXPECT_EQ(partOf(parts, u"closing-workings-card"_s)->secondLabel, u"Debits in available entries"_s);
    EXPECT_TRUE(hasText(parts, u"Two entries have no ledger link."_s));
    summary["reconciled"] = true;
    parts = supplier_rows::closing(kScope, u"Steel"_s, closing, CustomerSnapshotSection(summary));
    // The reason is still in the JSON, so this shows that `reconciled` being true hides it, not
    // that it was absent.
    EXPECT_FALSE(hasText(parts, u"Two entries have no ledger link."_s));
    EXPECT_FALSE(hasText(parts, u"Ledger workings are unavailable."_s));
  }
  // The ledger: debits before credits; reconciled with state "partial" and a reason shows the reason.
  {
    // Starts from the ledger call's own reply, whose `entries` hold the rows and totals of this
    // sheet.
    Json e = ledgerReply()["entries"];
    e["state"] = "partial";
    e["reason"] = "Entries after 10 March are still syncing.";
    auto parts = supplier_rows::ledger(kScope, u"Steel"_s, CustomerSnapshotSection(e));
    EXPECT_EQ(partOf(parts, u"ledger-debits"_s)->text, u"Total debits"_s);
    EXPECT_EQ(partOf(parts, u"ledger-credits"_s)->text, u"Total credits"_s);
    // Subtracting the vector's start turns both pointers into positions. That works because they
    // lead into the same vector.
    EXPECT_LT(partOf(parts, u"ledger-debits"_s) - parts.data(), partOf(parts, u"ledger-credits"_s) - parts.data());
    EXPECT_TRUE(hasText(parts, u"Entries after 10 March are still syncing."_s));
    // The closing line comes last, below the rows and any reason.
    EXPECT_EQ(parts.back().key, u"ledger-closing"_s);
    EXPECT_EQ(parts.back().value, u"₹680.00"_s);
    e["state"] = "available";
    // The reason text stays in the reply here; an available state is what hides it.
    EXPECT_FALSE(hasText(supplier_rows::ledger(kScope, u"Steel"_s, CustomerSnapshotSection(e)), u"Entries after 10 March are still syncing."_s));
    e["rows"] = Json::array();
    EXPECT_TRUE(hasText(supplier_rows::ledger(kScope, u"Steel"_s, CustomerSnapshotSection(e)), u"No entries in this period."_s));
  }
  // Side by side from 330 px while 14 points stay at most 19; the closing figure 27 under 360 px.
  EXPECT_TRUE(supplier_rows::metricsSideBySide(330, 1.3));
  EXPECT_FALSE(supplier_rows::metricsSideBySide(329, 1.0));
  // Width does not help once the text is too large: 14 points at 1.4 are 19.6, over the limit of
  // 19, while 1.3 gives 18.2.
  EXPECT_FALSE(supplier_rows::metricsSideBySide(700, 1.4));
  EXPECT_EQ(supplier_rows::closingFigureSize(359), 27);
  EXPECT_EQ(supplier_rows::closingFigureSize(360), 34);
}

// A scripted snapshot and ledger call: records the scopes asked, waits its delays, answers the fixture for
// the asked period with `change`, or fails.
struct Script {
  // Parameters are noted before the delay and the failure, so a failed or dropped call still
  // counts as asked.
  std::vector<Json> asked;
  // Waits for the coming calls, listed in the order they are asked. Giving the first a longer wait
  // than the second makes the replies arrive the wrong way round.
  std::deque<std::chrono::milliseconds> delays;
  // Edits the finished reply. It stays in force for later calls until a test replaces or clears
  // it.
  std::function<void(Json&)> change;
  // Read when a call runs, so it can be switched on before a retry and off again afterwards.
  bool fail = false;
  CallRoutePtr route() {
    // The lambda holds a pointer to this Script, so the Script must stay where it is while a route
    // from it can be called. Name and parameters come by value because they are read again after
    // the wait.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      asked.push_back(params);
      co_await replyDelay(delays, fail);
      // One route serves both calls and tells them apart by name. Each call begins from a fresh
      // fixture, so an edit made to one reply does not reach the next.
      Json r = name == SupplierSnapshotApi::kLedgerCall ? ledgerReply() : snapshot();
      // Answer for the period asked: every echo and every dated thing moves with it.
      r["selections"]["from_date"] = params["from_date"];
      r["selections"]["to_date"] = params["to_date"];
      // The ledger reply has no `sections`, and indexing it without this check would add them.
      if (r.contains("sections")) {
        r["sections"]["purchases"]["period_from"] = params["from_date"];
        r["sections"]["purchases"]["period_to"] = params["to_date"];
        // The end date goes into the supplier's name so that a test can see which reply is on the
        // page: a period ending 20250331 gives "STEEL TRADERS 20250331".
        r["sections"]["identity"]["supplier"] = "STEEL TRADERS " + params["to_date"].get<std::string>();
      }
      // Runs last, so a case can overwrite even the echoed dates and the name set above.
      if (change) change(r);
      co_return r;
    });
  }
};

// Takes the place of navigation in the state tests: doors write down what they would have opened,
// in the order they were called.
struct Opened {
  std::vector<QString> vouchers;
  std::vector<std::pair<QString, QVariantMap>> pushed;
};

// Drives the page's state with no view. The read is started by the inputs and ended by the
// scripted route, so a test must call `settle` before it looks at the result.
class SupplierPage : public ::testing::Test {
 protected:
  SupplierSnapshotScreenState state;
  Script script;
  Opened opened;
  void SetUp() override {
    SupplierSnapshotServices s;
    s.route = script.route();
    // Of the three values the page passes, the voucher's guid is the one kept.
    s.openVoucher = [this](QString, QString, QString g) { opened.vouchers.push_back(g); };
    s.push = [this](QString id, QVariantMap p) { opened.pushed.push_back({id, p}); };
    state.setServices(s);
  }
  void openWith(const SupplierSnapshotScope& scope = kScope, const QString& company = u"Acme"_s) {
    state.setShown(true);
    // The caller's name differs from the one in the reply, which lets a test tell which of the two
    // is shown.
    state.setInputs(scope, company, u"Steel (as the caller knows)"_s);
    settle();
  }
  // Looks every 5 ms whether the read has ended, up to 600 times for the default 3000 ms. Running
  // out of time is not reported here; the checks that follow have to catch it. The last wait runs
  // the event loop once more after the state has settled.
  void settle(int ms = 3000) {
    for (int i = 0; i < ms / 5 && state.busy(); ++i) QTest::qWait(5);
    QTest::qWait(5);
  }
};

// One long sequence on a single page. The count in `script.asked` runs on from step to step, so an
// extra read anywhere shifts the numbers checked later.
TEST_F(SupplierPage, ReadsFailuresAndPeriods) {
  using B = SupplierSnapshotScreenState::Body;
  openWith();
  ASSERT_EQ(script.asked.size(), 1u);
  // The snapshot call asks for at most three recent entries.
  EXPECT_EQ(script.asked[0]["activity_limit"], 3);
  EXPECT_EQ(state.body(), B::Snapshot);
  EXPECT_EQ(state.supplierName(), u"STEEL TRADERS 20250331"_s);
  EXPECT_EQ(state.companyName(), u"Acme"_s);
  // The page was opened with dates but no label, so the period is worded as a custom range.
  EXPECT_EQ(state.periodSelection().label, u"Custom range"_s);
  EXPECT_EQ(state.periodSelection().key, u"custom"_s);
  // The large figure leaves out the paise, and the exact line beneath keeps them.
  EXPECT_EQ(state.closing().figure, u"₹680"_s);
  EXPECT_EQ(state.closing().exact, u"₹680.00"_s);
  EXPECT_EQ(state.closing().direction, u"we owe"_s);
  EXPECT_EQ(state.closing().meaning, u"Closing balance"_s);
  EXPECT_EQ(state.closing().asOn, u"Ledger closing · 31-Mar-2025"_s);
  EXPECT_TRUE(state.chartShown());
  EXPECT_EQ(state.purchases().exact, u"₹1,180.00"_s);
  EXPECT_EQ(state.payments().label, u"Paid"_s);
  EXPECT_EQ(state.recent().heading, u"Recent entries"_s);
  ASSERT_EQ(state.recentList().size(), 1u);
  EXPECT_EQ(state.recentList()[0].firstAmount, u"₹1,180.00"_s);
  EXPECT_EQ(state.recentList()[0].firstLabel, u"Cr"_s);

  // The same scope again reads nothing; another one reads and clears the chosen period.
  state.setInputs(kScope, u"Acme"_s, u"Steel"_s);
  settle();
  EXPECT_EQ(script.asked.size(), 1u);

  // Two quick period changes: only the second's reply shows.
  script.delays = {300ms, 10ms};
  state.applyPeriod({{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250310"_s}, {u"label"_s, u"First"_s}, {u"key"_s, u"a"_s}});
  state.applyPeriod({{u"fromYmd"_s, u"20240501"_s}, {u"toYmd"_s, u"20250331"_s}, {u"label"_s, u"Second"_s}, {u"key"_s, u"b"_s}});
  settle();
  // The first call waits 300 ms and the second 10 ms, so the page is ready long before the older
  // reply lands. This wait lets it land, otherwise the checks below would pass without testing
  // that it is dropped.
  QTest::qWait(400);
  // One call from opening and one for each of the two periods: the first was overtaken, not held
  // back.
  ASSERT_EQ(script.asked.size(), 3u);
  EXPECT_EQ(state.body(), B::Snapshot);
  // The first period ended on 20250310, so its reply would have put that date in the name.
  EXPECT_EQ(state.supplierName(), u"STEEL TRADERS 20250331"_s);
  EXPECT_EQ(state.periodSelection().label, u"Second"_s);
  EXPECT_EQ(state.scope().fromDate, u"20240501"_s);

  // An impossible period fails the read without asking; "Try again" asks again.
  state.applyPeriod({{u"fromYmd"_s, u"20250230"_s}, {u"toYmd"_s, u"20250331"_s}});
  settle();
  EXPECT_EQ(state.body(), B::Failed);
  EXPECT_EQ(state.unavailableText(), u"Could not read this supplier. Try again."_s);
  // Still three: 30 February is turned down before the route is called.
  EXPECT_EQ(script.asked.size(), 3u);
  // A valid period brings the page back from the failure without a retry.
  state.applyPeriod({{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}});
  settle();
  EXPECT_EQ(state.body(), B::Snapshot);
  script.fail = true;
  state.retry();
  settle();
  EXPECT_EQ(state.body(), B::Failed);
  EXPECT_EQ(state.data(), nullptr);  // the previous reply is not kept
  script.fail = false;
  state.retry();
  settle();
  EXPECT_EQ(state.body(), B::Snapshot);

  // A refused reply fails the read too; a page that left drops its reply.
  script.change = [](Json& r) { r["sections"]["recent_activity"]["rows"][0]["ledger_guid"] = "other"; };
  // The changed row belongs to another ledger than the one asked for, and that one row is enough
  // to refuse the whole reply.
  state.retry();
  settle();
  EXPECT_EQ(state.body(), B::Failed);
  script.change = nullptr;
  script.delays = {200ms};
  state.retry();
  // The page leaves while its reply is still 200 ms away.
  state.setShown(false);
  QTest::qWait(300);
  // The 300 ms wait outlasts the reply. Since a hidden page drops it, nothing ends the read and
  // the state stays busy.
  EXPECT_TRUE(state.busy());
}

// Each case changes one part of the reply, reads again and checks the wording that results. One
// page serves all of them, as each retry starts from the unchanged fixture.
TEST_F(SupplierPage, WhatTheReplySays) {
  using B = SupplierSnapshotScreenState::Body;
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::function<void(const SupplierSnapshotScreenState&)> check;
  } cases[] = {
      {"identity unavailable: its reason alone",
       [](Json& r) { r["sections"] = {{"identity", {{"state", "unavailable"}, {"reason", "This ledger is not a supplier."}}}}; },
       [](const SupplierSnapshotScreenState& s) {
         EXPECT_EQ(s.body(), B::Unavailable);
         EXPECT_EQ(s.unavailableText(), u"This ledger is not a supplier."_s);
       }},
      {"identity without a name keeps the caller's",
       [](Json& r) { r["sections"]["identity"].erase("supplier"); },
       [](const SupplierSnapshotScreenState& s) { EXPECT_EQ(s.supplierName(), u"Steel (as the caller knows)"_s); }},
      {"a closing unavailable",
       [](Json& r) { r["sections"]["closing"] = {{"state", "unavailable"}, {"reason", "Closing not synced."}, {"display_amount", "5"}}; },
       [](const SupplierSnapshotScreenState& s) {
         // The reply still carries a display amount of 5, so the dash shows that the state
         // decides.
         EXPECT_EQ(s.closing().figure, u"—"_s);
         EXPECT_EQ(s.closing().exact, u"—"_s);
         EXPECT_EQ(s.closing().reason, u"Closing not synced."_s);
       }},
      {"a chart without points shows its reason",
       [](Json& r) { r["balance_chart"]["points"] = Json::array(); r["balance_chart"]["reason"] = "No daily closings yet."; },
       [](const SupplierSnapshotScreenState& s) {
         // A missing chart gives way to its reason while the rest of the page stays.
         EXPECT_FALSE(s.chartShown());
         EXPECT_EQ(s.chartReason(), u"No daily closings yet."_s);
       }},
      {"entries not reconciled",
       [](Json& r) { r["ledger_summary"]["reconciled"] = false; r["ledger_summary"]["reason"] = "Some entries lack links."; },
       [](const SupplierSnapshotScreenState& s) {
         // The heading narrows as well, since the list can no longer stand for every recent entry.
         EXPECT_EQ(s.recent().heading, u"Entries with available ledger links"_s);
         EXPECT_EQ(s.recent().reason, u"Some entries lack links."_s);
       }},
      {"no recent entries",
       [](Json& r) { r["sections"]["recent_activity"]["rows"] = Json::array(); },
       [](const SupplierSnapshotScreenState& s) {
         // An empty list has its own sentence and is not treated as a failure.
         EXPECT_EQ(s.recent().empty, u"No entries up to this date."_s);
         EXPECT_TRUE(s.recentList().empty());
       }},
      {"payments unavailable",
       [](Json& r) { r["sections"]["payments"] = {{"state", "unavailable"}, {"reason", "Bank books are not synced."}}; },
       [](const SupplierSnapshotScreenState& s) {
         EXPECT_EQ(s.payments().figure, u"—"_s);
         EXPECT_EQ(s.payments().exact, u"—"_s);
         EXPECT_EQ(s.payments().reason, u"Bank books are not synced."_s);
       }},
  };
  openWith();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the previous case's edit instead of adding to it.
    script.change = c.change;
    state.retry();
    settle();
    c.check(state);
  }
  // The explanations: the closing's working and the entries' meaning, each its own title.
  script.change = [](Json& r) {
    // The closing's explanation comes from the `amount` note under `field_info`, and the recent
    // entries' one from `basis` under `info`.
    r["sections"]["closing"]["field_info"] = {{"amount", "His ledger on the last day."}};
    r["sections"]["recent_activity"]["info"] = {{"basis", "Amounts as Tally signs them."}};
  };
  state.retry();
  settle();
  EXPECT_EQ(state.explanation(u"closing"_s).value(u"text"_s).toString(), u"His ledger on the last day."_s);
  EXPECT_EQ(state.explanation(u"recent"_s).value(u"title"_s).toString(), u"Recent entries"_s);
  EXPECT_EQ(state.explanation(u"recent"_s).value(u"text"_s).toString(), u"Amounts as Tally signs them."_s);
}

TEST_F(SupplierPage, WhatEachDoorOpens) {
  openWith();
  // The order of these six calls fixes the positions checked in `opened.pushed` below.
  state.openEvidence(u"purchases"_s);
  state.openEvidence(u"payments"_s);
  state.openClosing();
  state.openLedger();
  state.openAgeing();
  state.openEntry(u"v-3"_s);
  // Six doors but five pushes, because an entry goes out through `openVoucher`.
  ASSERT_EQ(opened.pushed.size(), 5u);
  EXPECT_EQ(opened.pushed[0].first, ScreenIds::supplierSnapshotEvidence);
  EXPECT_EQ(opened.pushed[0].second.value(u"kind"_s).toString(), u"purchases"_s);
  EXPECT_EQ(opened.pushed[1].second.value(u"kind"_s).toString(), u"payments"_s);
  EXPECT_EQ(opened.pushed[2].first, ScreenIds::supplierSnapshotClosing);
  EXPECT_EQ(opened.pushed[3].first, ScreenIds::supplierSnapshotLedger);
  EXPECT_EQ(opened.pushed[3].second.value(u"toDate"_s).toString(), u"20250331"_s);
  // The ageing page with its five inputs.
  EXPECT_EQ(opened.pushed[4].first, ScreenIds::payablesAgeing);
  QVariantMap ageing = opened.pushed[4].second;
  // Taking the route out checks that it is there and leaves plain values, so the rest of the map
  // can be compared as a whole and an extra input would fail.
  EXPECT_TRUE(ageing.take(u"rpc"_s).value<CallRoutePtr>());  // the page's own cloud
  // The supplier here is the name from the reply, not the caller's, and the ageing date is the
  // last day of the period.
  EXPECT_EQ(ageing, (QVariantMap{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Acme"_s}, {u"asOn"_s, u"20250331"_s},
                                 {u"ledgerGuid"_s, u"led-9"_s}, {u"supplier"_s, u"STEEL TRADERS 20250331"_s}}));
  EXPECT_EQ(opened.vouchers, std::vector<QString>{u"v-3"_s});

  // The ledger sheet reads once, and again on "Try again".
  SupplierSheetState sheet;
  SupplierSnapshotServices s;
  s.route = script.route();
  s.openVoucher = [this](QString, QString, QString g) { opened.vouchers.push_back(g); };
  sheet.setServices(s);
  script.fail = true;
  // The page has already used this Script, so the sheet's reads are counted from here.
  const size_t before = script.asked.size();
  // Opens with the very properties the page pushed, which checks that the two agree on their
  // names.
  sheet.open(opened.pushed[3].second);
  for (int i = 0; i < 400 && sheet.busy(); ++i) QTest::qWait(5);
  EXPECT_TRUE(sheet.failed());
  EXPECT_EQ(script.asked.size(), before + 1);
  // Unlike the snapshot call, the ledger call carries no activity limit.
  EXPECT_EQ(script.asked.back().size(), 4u);  // the selections alone
  script.fail = false;
  sheet.retry();
  for (int i = 0; i < 400 && sheet.busy(); ++i) QTest::qWait(5);
  EXPECT_FALSE(sheet.failed());
  EXPECT_EQ(sheet.title(), u"Supplier ledger"_s);
  EXPECT_TRUE(partOf(sheet.partList(), u"supplier-voucher-v-1"_s));
  // The evidence sheet shows the reply it was opened with.
  SupplierSheetState evidence;
  // This sheet is given no services, so what it shows has to come from the properties the page
  // handed over.
  evidence.open(opened.pushed[0].second);
  EXPECT_EQ(evidence.title(), u"Purchases"_s);
  EXPECT_EQ(partOf(evidence.partList(), u"evidence-total"_s)->value, u"₹1,180.00"_s);

  // Nothing opens from a failed page.
  script.fail = true;
  state.retry();
  settle();
  // Clears the five earlier pushes so that the check below sees just what a failed page does.
  opened.pushed.clear();
  state.openLedger();
  state.openAgeing();
  EXPECT_TRUE(opened.pushed.empty());
}

// The views offscreen through the navigator: the opener refuses a bad scope, the page and each sheet draw
// without a QML warning, leave by their back keys, and are saved for a person to look at.
class SupplierViews : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the animations off, pictures and positions do not depend on the moment they are taken.
    OnbMotion::setAnimationsOff(true);
    // Starts from the program's own services and swaps the route alone, so doors and vouchers go
    // through the real navigator.
    SupplierSnapshotServices s = SupplierSnapshotServices::defaults();
    s.route = script.route();
    registerSupplierSnapshotScreens(s);
    // The voucher page and the page underneath need an id to open but are not tested here, so
    // placeholders stand in; the payables pages are the real ones.
    ScreenRegistry::registerPlaceholder(ScreenIds::universalVoucherDrilldown, u"Voucher"_s);
    registerPayablesScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::homeRecentActivity, u"Recent activity"_s);
  }
  void TearDown() override {
    // Brightness and text scale live in shared instances, so a value left behind would carry over
    // into later tests.
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Declared before the harness and so destroyed after it, which keeps the Script alive while the
  // views that call it are taken down.
  Script script;
  QmlHarness h;
  // Loads the host page at the given window size, or gives null when loading fails. Loading again
  // at another size starts the views afresh.
  QObject* host(QSize size) {
    h.stepAnimations();
    return h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SUPPLIER_SNAPSHOT_TEST_DIR "/SupplierHost.qml")), {}, size);
  }
  template <typename State>
  State* current() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
};

TEST_F(SupplierViews, OpenerPageSheetsAndBackKeys) {
  ASSERT_NE(host(QSize(390, 844)), nullptr) << h.warnings().join('\n').toStdString();
  // A page under the snapshot, as the home screen is in the program.
  Navigator::instance().open(ScreenIds::homeRecentActivity, {});
  // Measured after the underlying page is open, so coming back to this depth means that the
  // snapshot and all it opened are gone.
  const int depth = Navigator::instance().depth();
  // A bad scope opens nothing.
  for (const SupplierSnapshotScope& bad : {SupplierSnapshotScope{u"co-1"_s, u""_s, u"20240401"_s, u"20250331"_s},
                                           SupplierSnapshotScope{u"co-1"_s, u"led-9"_s, u"20250401"_s, u"20250331"_s}}) {
    try {
      run(openFinalSupplierSnapshot(u"Acme"_s, bad, u"Steel"_s));
      // Reached when nothing was thrown, which is itself the failure.
      ADD_FAILURE() << "opened";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Choose a supplier and a valid period."_s);
    }
  }
  EXPECT_EQ(Navigator::instance().depth(), depth);

  // Opened by id with an empty company name, to see how the page does without one.
  Navigator::instance().open(ScreenIds::supplierSnapshot, supplierSnapshotProperties(u""_s, kScope, u"Steel"_s));
  auto* page = current<SupplierSnapshotScreenState>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(h.settleUntil([&] { return !page->busy(); }, 5000));
  h.settleLayout();
  // An empty company name leaves the kicker out.
  auto* kicker = h.find(u"supplierSnapshotCompany"_s);
  ASSERT_TRUE(kicker);
  EXPECT_FALSE(kicker->property("visible").toBool());
  EXPECT_EQ(h.find(u"supplierSnapshotName"_s)->property("text").toString(), u"STEEL TRADERS 20250331"_s);
  // 390 wide: the figure at 34, the cards side by side; the text scale 1.3 keeps them so (18.2 points).
  EXPECT_EQ(page->closingSize(), 34);
  EXPECT_TRUE(page->sideBySide());
  h.savePng(u"supplier-snapshot-390"_s);

  // Each door opens its sheet; every sheet leaves by Escape or Alt+Left.
  struct Door {
    const char* object;
    QString id;
    // Purchases and payments share one screen id, so the title is what shows that the right one
    // opened.
    QString title;
  } doors[] = {{"supplier-purchases", ScreenIds::supplierSnapshotEvidence, u"Purchases"_s},
               {"supplier-payments", ScreenIds::supplierSnapshotEvidence, u"Payments"_s},
               {"supplier-closing", ScreenIds::supplierSnapshotClosing, u"Closing balance"_s},
               {"supplier-open-ledger", ScreenIds::supplierSnapshotLedger, u"Supplier ledger"_s}};
  // Switches the key after every sheet: purchases and closing leave by Escape, payments and the
  // ledger by Alt+Left.
  bool altLeft = false;
  for (const Door& d : doors) {
    SCOPED_TRACE(d.object);
    auto* item = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(d.object)));
    ASSERT_TRUE(item);
    auto* flick = qobject_cast<QQuickItem*>(h.find(u"supplier-snapshot-content"_s));
    const QPointF inFlick = item->mapToItem(flick, QPointF(0, 0));
    // The mapped position is relative to the visible area, so the present scroll is added back,
    // and 100 px are left above the item. An item at 900 with no scroll gives 800; near the top
    // the result stays at 0.
    flick->setProperty("contentY", std::max(0.0, inFlick.y() + flick->property("contentY").toDouble() - 100));
    h.settleLayout();
    // Clicks at most 20 px below the top edge, because the middle of a tall card could lie outside
    // the window.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, std::min(20.0, item->height() / 2))).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == d.id; }));
    auto* sheet = current<SupplierSheetState>();
    ASSERT_TRUE(sheet);
    // The ledger sheet reads after it opens, so its title and rows are checked once that has
    // ended.
    ASSERT_TRUE(h.settleUntil([&] { return !sheet->busy(); }, 5000));
    EXPECT_EQ(sheet->title(), d.title);
    EXPECT_FALSE(sheet->partList().empty());
    h.settleLayout();
    h.savePng(u"supplier-sheet-"_s + QString::fromLatin1(d.object) + u"-390"_s);
    if (altLeft) QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
    else QTest::keyClick(h.window(), Qt::Key_Escape);
    altLeft = !altLeft;
    ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));
    // Scrolls back to the top so that every door starts from the same position.
    flick->setProperty("contentY", 0);
  }
  // A recent entry opens its voucher; the ageing door its page.
  auto* entryRow = findItem(h.window(), u"supplier-voucher-v-3"_s);
  // Checks that the row is drawn under its key; the opening itself then goes through the state,
  // without a click.
  ASSERT_TRUE(entryRow);
  page->openEntry(u"v-3"_s);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::universalVoucherDrilldown; }));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));
  page->openAgeing();
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::payablesAgeing; }));
  // The payables area's own ageing page, for this supplier as on the period's last day.
  auto* ageing = current<PayablesAgeingScreenState>();
  // The cast succeeds just for the real ageing state, so a placeholder under that id would fail
  // here.
  ASSERT_TRUE(ageing);
  EXPECT_EQ(ageing->inputs().companyGuid, kScope.companyGuid);
  EXPECT_TRUE(ageing->inputs().companyName.isEmpty());  // as the page was opened
  EXPECT_EQ(ageing->inputs().date, kScope.toDate);
  EXPECT_EQ(ageing->inputs().ledger, std::optional<QString>(kScope.ledgerGuid));
  EXPECT_EQ(ageing->inputs().name, std::optional<QString>(page->supplierName()));
  h.settle(200);
  h.savePng(u"supplier-ageing-door-390"_s);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == depth; }));
  // Covers the whole walk, so a QML warning from any page or sheet on the way fails the test.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SupplierViews, NarrowPhoneStacksTheCards) {
  ASSERT_NE(host(QSize(359, 740)), nullptr);
  Navigator::instance().open(ScreenIds::supplierSnapshot, supplierSnapshotProperties(u"Acme"_s, kScope, u"Steel"_s));
  auto* page = current<SupplierSnapshotScreenState>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(h.settleUntil([&] { return !page->busy(); }, 5000));
  h.settleLayout();
  // 359 is one pixel under the 360 where the larger figure begins.
  EXPECT_EQ(page->closingSize(), 27);
  // Checks the drawn font too, as the state could hold the right size and the view not use it.
  EXPECT_EQ(h.find(u"supplierClosingFigure"_s)->property("font").value<QFont>().pixelSize(), 27);
  // 359 less the margins leaves under 330: the payments card under the purchases card.
  EXPECT_FALSE(page->sideBySide());
  auto* purchases = qobject_cast<QQuickItem*>(h.find(u"supplier-purchases"_s));
  auto* payments = qobject_cast<QQuickItem*>(h.find(u"supplier-payments"_s));
  ASSERT_TRUE(purchases && payments);
  // Payments must begin where purchases ends or lower, with one pixel allowed for rounding.
  EXPECT_GT(payments->mapToScene({0, 0}).y(), purchases->mapToScene({0, 0}).y() + purchases->height() - 1);
  h.savePng(u"supplier-snapshot-359"_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Goes through eight combinations of brightness, window size and text scale, and in each one
// checks contrast and saves the page, its end, two sheets and the failed state.
TEST_F(SupplierViews, Screenshots) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // Brightness and scale are set before the host loads, so the views are built with them
        // from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        ASSERT_NE(host(size), nullptr);
        // Becomes part of the file name, as in "dark-390x844-1.3". A scale of 1.0 is written as
        // "1".
        const QString tag = QStringLiteral("%1-%2x%3-%4").arg(dark ? u"dark"_s : u"light"_s).arg(size.width()).arg(size.height()).arg(scale);
        const auto save = [&](const QString& what) {
          h.settleLayout();
          h.settle(100);
          // Measures the text as it is drawn now, after layout has settled. A fault is reported
          // with its details but does not stop the test, so the picture is still saved.
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << what.toStdString() << " " << tag.toStdString() << "\n"
                                               << contrast.describe().join('\n').toStdString();
          // An empty path means that the picture was not written.
          EXPECT_FALSE(h.savePng(u"supplier-"_s + what + u"-"_s + tag).isEmpty());
        };
        Navigator::instance().open(ScreenIds::supplierSnapshot, supplierSnapshotProperties(u"Acme Traders"_s, kScope, u"Steel"_s));
        auto* page = current<SupplierSnapshotScreenState>();
        ASSERT_TRUE(page);
        ASSERT_TRUE(h.settleUntil([&] { return !page->busy(); }, 5000));
        save(u"snapshot"_s);
        if (auto* flick = qobject_cast<QQuickItem*>(h.find(u"supplier-snapshot-content"_s))) {
          // The furthest scroll is the content's height less the visible height: 1500 in a view of
          // 800 gives 700. Content that fits would give a negative value, so the result stops at
          // 0.
          flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
          save(u"snapshot-end"_s);
          flick->setProperty("contentY", 0);
        }
        page->openLedger();
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshotLedger; }));
        auto* sheet = current<SupplierSheetState>();
        // A null sheet keeps the condition false, so the wait runs out and the test fails instead
        // of reading through the pointer.
        ASSERT_TRUE(h.settleUntil([&] { return sheet && !sheet->busy(); }, 5000));
        save(u"ledger"_s);
        QTest::keyClick(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));
        page->openClosing();
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshotClosing; }));
        save(u"closing"_s);
        QTest::keyClick(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));
        // The failed state comes last because a failed page opens no doors, and the sheets above
        // need a good reply.
        script.fail = true;
        page->retry();
        ASSERT_TRUE(h.settleUntil([&] { return !page->busy(); }, 5000));
        save(u"failed"_s);
        // Without this the next combination's first read would fail as well.
        script.fail = false;
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        // Leaves the snapshot, as the navigator is shared between rounds and would otherwise keep
        // this page underneath the next one.
        QTest::keyClick(h.window(), Qt::Key_Escape);
      }
}

}  // namespace supplier_snapshot_page_test
