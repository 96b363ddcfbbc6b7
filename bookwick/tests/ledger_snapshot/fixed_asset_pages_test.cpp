// The fixed-asset page frame (what a page's state holds when made, when it reads again, a late reply) with
// the snapshot page over it, and a movement's page (its heading, note and entries); then both pages offscreen
// in the light look whatever the theme, with screenshots.
#include "kits/final_shared/final_date_control.h"
#include "core/async.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/fixed_asset_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_movement_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/balance_chart/ledger_balance_chart.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace fixed_asset_ledger_test {
// Defined with the ledger reply tests and shared by linking, so the signatures must stay the same
// in both places. The default arguments are not visible here, which is why calls below write
// `false` out.
Json snapshot(bool capital);
Json fullLedger(bool capital);
Json presentation();
}

namespace fixed_asset_pages_test {

using namespace ledger_page_looks;

using namespace ledger_fixtures;
using testing_support::run;

// The period that the shared replies are dated for: p1 falls on 20240610 and j1 on its last day.
// Each call gives a new but equal scope, which the rebuild test depends on.
CustomerSnapshotScope year() { return {"co-1", "led-1", "20240401", "20250331"}; }

// Puts a scripted route and scripted services under the pages. The route and the services capture
// `this` and write into the members here, so tests read the outcome from those lists, and a page
// must not outlive the fixture.
class AssetFrameCases : public ::testing::Test {
 protected:
  // While set, a ledger read stops after it has been counted and waits for `release`. It has to be
  // set before the read starts, and `release` fired after the read is waiting.
  bool hold = false;
  async_detail::Signal release;
  // The same arrangement for an opened voucher, which stays open until `voucherClosed` fires.
  bool holdVoucher = false;
  async_detail::Signal voucherClosed;
  // Counts snapshot and full ledger reads; voucher calls return earlier and are not included.
  int reads = 0;
  QList<QPair<QString, QVariantMap>> opened;
  // `vouchers` holds the ids of opened vouchers and `calls` the names of all calls in order, with
  // `asked` keeping the parameters at the same index.
  QStringList vouchers, calls;
  // Kept so that a test can run a voucher's presentation check later and see what it asks.
  std::vector<VoucherDrilldownOptions> options;
  QList<Json> asked;
  CallRoutePtr route = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    calls << name;
    asked << p;
    if (name.endsWith(u"LedgerVoucher")) {
      // The posting asked about, as the stand-in would present it.
      Json r = fixed_asset_ledger_test::presentation();
      // Echoes the asked voucher in both places that the reader compares; left at the fixture's
      // p1, a question about j1 would be refused. The entry id and start date below are echoed for
      // the same reason.
      r["exact_voucher_guid"] = r["voucher_presentation"]["voucher_guid"] = p["voucher_guid"];
      r["voucher_presentation"]["selected"]["entry_id"] = p["entry_id"];
      r["period_from"] = p["from_date"];
      co_return r;
    }
    ++reads;
    // The wait of -1 ms has no time limit, so a held read ends when the test fires `release`. The
    // count above is already raised by then, which lets a test wait for `reads` and know that the
    // call has begun.
    if (hold) co_await waitForSignal(&release, &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    Json r = name.endsWith(u"Snapshot") ? fixed_asset_ledger_test::snapshot(false) : fixed_asset_ledger_test::fullLedger(false);
    // The shared replies carry the whole year. Without this echo, a page with a picked period
    // would get a reply that does not match its selection.
    r["selections"] = p;
    co_return r;
  });
  // Tests compare readers by object, so this one pointer stands for "the same reader" throughout.
  std::shared_ptr<const FixedAssetLedgerApi> api = std::make_shared<const FixedAssetLedgerApi>(route);

  // Makes a new object per call, but all of them report into the fixture's lists, so several pages
  // in one test share one record.
  std::shared_ptr<ScriptedLedgerServices> services() {
    auto s = std::make_shared<ScriptedLedgerServices>();
    // The task lasts as long as the voucher is open, and that is how a page knows that it is still
    // opening one. The id is noted before the wait, so a test can see the opening begin.
    s->onOpenVoucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) -> QCoro::Task<void> {
      vouchers << r.voucherGuid;
      options.push_back(std::move(o));
      if (holdVoucher) co_await waitForSignal(&voucherClosed, &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    };
    s->onOpen = [this](QString id, QVariantMap p) { opened << qMakePair(id, p); };
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  std::unique_ptr<FixedAssetLedgerScreenState> page() {
    auto s = std::make_unique<FixedAssetLedgerScreenState>();
    s->setServices(services());
    return s;
  }
  // Waits up to two seconds for the read to end, whether it succeeded or not, so callers check the
  // outcome themselves. It depends on the page already counting as reading when it is called.
  static void settle(FixedAssetPageState& s) { spinUntil([&] { return !s.reading(); }, 2000); }
};

TEST_F(AssetFrameCases, MadeReadingThenRebuildRule) {
  auto s = page();
  // A page is reading from the moment it is made, before openWith, so it shows neither an empty
  // ledger nor a failure in between.
  EXPECT_TRUE(s->reading());
  EXPECT_FALSE(s->failed());
  s->openWith(year(), "Sahyadri Traders", "Computers", api);
  settle(*s);
  ASSERT_TRUE(s->available());
  EXPECT_EQ(reads, 1);
  // A period picked on the page survives a rebuild with an equal new scope and the same reader.
  FinalDateSelection picked = s->periodSelection();
  // Moves the start from 20240401 to 20240701 and leaves the end alone; applying it costs the
  // second read.
  picked.fromYmd = QStringLiteral("20240701");
  s->applyPeriod(finalSelectionToMap(picked));
  settle(*s);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240701"));
  s->openWith(year(), "Sahyadri Traders", "Computers", api);
  settle(*s);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240701"));
  // Another reader object reads again, and so does a changed scope, which drops the picked period.
  s->openWith(year(), "Sahyadri Traders", "Computers", std::make_shared<const FixedAssetLedgerApi>(route));
  // The new reader uses the same route and would give the same answers, so what counts is that it
  // is another object. The picked start of 20240701 gives way to the scope's 20240401.
  settle(*s);
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240401"));
  s->applyPeriod(finalSelectionToMap(picked));
  settle(*s);
  CustomerSnapshotScope other = year();
  other.toDate = QStringLiteral("20240930");
  // Passing the page's current reader back leaves the scope as the only difference.
  s->openWith(other, "Sahyadri Traders", "Computers", s->api());
  settle(*s);
  // The period picked again was the fourth read and the changed scope the fifth. The reply still
  // holds j1 of 20250331, past the new end, which the reader refuses, so the count and the scope
  // are checked here and not the availability.
  EXPECT_EQ(reads, 5);
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240401"));
  EXPECT_EQ(s->currentScope().toDate, QStringLiteral("20240930"));
}

TEST_F(AssetFrameCases, AReplyAfterClosingChangesNothing) {
  hold = true;
  auto s = page();
  s->openWith(year(), "Sahyadri Traders", "Computers", api);
  // Closing must wait until the call is under way; otherwise there would be no late reply to test.
  spinUntil([&] { return reads == 1; }, 2000);
  s->end();
  Q_EMIT release.fired();
  // The condition is never true, so this runs the event loop for the full 50 ms and gives the
  // released reply its chance to reach the page.
  spinUntil([] { return false; }, 50);
  EXPECT_FALSE(s->available());
  EXPECT_EQ(s->reply(), nullptr);
  EXPECT_TRUE(s->rowList().empty());
}

TEST_F(AssetFrameCases, SummaryRowsOpenTheirMovement) {
  auto s = page();
  s->openWith(year(), "Sahyadri Traders", "Computers", api);
  settle(*s);
  ASSERT_EQ(s->rowList().size(), 3u);
  EXPECT_EQ(s->rowList()[0].amountText, QStringLiteral("+ \u20B91,000.00"));
  EXPECT_TRUE(s->rowList()[0].tappable);
  EXPECT_FALSE(s->rowList()[2].tappable) << "reductions without entries open nothing";
  // Calling the row directly shows that the page itself refuses a row without entries, beyond
  // marking it as not tappable.
  s->openRow(2);
  EXPECT_TRUE(opened.isEmpty());
  s->openRow(0);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::fixedAssetGroupMovement);
  // The inputs travel inside a QVariant, and value() gives a null pointer when the stored type is
  // not exactly this one, hence the check before use.
  const auto in = opened[0].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const FixedAssetMovementInputs>>();
  ASSERT_TRUE(in);
  // The rows of all sections are put in one list: "transfers" adds none and "other" adds p1.
  ASSERT_EQ(in->movement["rows"].size(), 1u);
  // The posting in the reply has neither a ledger name nor a parent fingerprint. The snapshot page
  // adds both, the fingerprint being the snapshot's own, so that the movement page can stand
  // alone.
  EXPECT_EQ(in->movement["rows"][0]["ledger_name"], "Computers");
  EXPECT_EQ(in->movement["rows"][0]["parent_data_fingerprint"], "fp-1");
  FixedAssetMovementState m;
  m.openWith(in);
  // The movement page was given no services; the tap goes through the opener in its inputs back to
  // the snapshot page, whose services record p1.
  run(m.openEntry(0));
  EXPECT_EQ(vouchers, QStringList{QStringLiteral("p1")});
  // The voucher opens only once the reader has checked the posting against the snapshot it came from.
  ASSERT_EQ(options.size(), 1u);
  ASSERT_TRUE(options[0].loadLedgerPresentation);
  // Runs the check that the voucher view would run, which sends the voucher call looked at below.
  const std::optional<QVariantMap> shown = run(options[0].loadLedgerPresentation->load());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->value(QStringLiteral("voucher_number")).toString(), QStringLiteral("7"));
  EXPECT_EQ(calls.last(), QStringLiteral("getFinalFixedAssetLedgerVoucher"));
  EXPECT_EQ(asked.last()["entry_id"], "1");
  EXPECT_EQ(asked.last()["parent_data_fingerprint"], "fp-1");
  EXPECT_TRUE(options[0].canPresent());
  s->end();
  // The options outlive the page in this list, so they have to notice by themselves that it has
  // ended.
  EXPECT_FALSE(options[0].canPresent()) << "a closed snapshot opens nothing";
}

TEST_F(AssetFrameCases, FullLedgerListsPostingsAndOpensOneAtATime) {
  auto snap = page();
  snap->openWith(year(), "Sahyadri Traders", "Computers", api);
  settle(*snap);
  FinalDateSelection picked = snap->periodSelection();
  // 20240501 still comes before both postings, p1 of 20240610 being the earlier, so the replies
  // for the shorter period stay good.
  picked.fromYmd = QStringLiteral("20240501");
  snap->applyPeriod(finalSelectionToMap(picked));
  settle(*snap);
  snap->openFullLedger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::fixedAssetFullLedger);
  const QVariantMap props = opened[0].second;
  EXPECT_EQ(props.value(QStringLiteral("fromDate")).toString(), QStringLiteral("20240501")) << "the period in force";
  // The same reader object is handed on, not an equal new one.
  EXPECT_EQ(props.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const FixedAssetLedgerApi>>(), api);

  FixedAssetFullLedgerState full;
  full.setServices(services());
  EXPECT_TRUE(full.reading());
  full.open(props);
  settle(full);
  ASSERT_TRUE(full.available());
  EXPECT_EQ(calls.last(), QStringLiteral("getFinalFixedAssetLedger"));
  EXPECT_EQ(full.title(), QStringLiteral("Fixed asset ledger"));
  // The opening has a null direction, so no side follows the amount; the closing shows its Dr.
  EXPECT_EQ(full.openingText(), QStringLiteral("\u20B90.00"));
  EXPECT_EQ(full.closingText(), QStringLiteral("\u20B9800.00 Dr"));
  ASSERT_EQ(full.entryList().size(), 2u);
  EXPECT_EQ(full.countText(), QStringLiteral("2 entries"));
  // The posting's "debit" is shown as "Dr", the same short form the balances use.
  EXPECT_EQ(full.entryList()[0].sideText, QStringLiteral("Dr"));
  EXPECT_EQ(full.entryList()[1].voucherText, QStringLiteral("Purchase \u00B7 7"));
  EXPECT_EQ(full.entryList()[1].counterText, QStringLiteral("Supplier"));
  // A rebuild with the same scope and reader reads nothing.
  const int before = reads;
  full.open(props);
  EXPECT_EQ(reads, before);

  // Two taps while the first voucher is open open it once; after it closes another may open.
  holdVoucher = true;
  // The second entry is tapped first, so j1 in the list shows that the first tap won and the tap
  // on p1 was dropped, not queued.
  full.tap(1);
  full.tap(0);
  spinUntil([&] { return !vouchers.isEmpty(); }, 2000);
  EXPECT_TRUE(full.opening());
  EXPECT_EQ(vouchers, QStringList{QStringLiteral("j1")});
  Q_EMIT voucherClosed.fired();
  spinUntil([&] { return !full.opening(); }, 2000);
  // Cleared before the next opening, or run() would wait on a voucher that nothing closes.
  holdVoucher = false;
  run(full.openEntry(0));
  EXPECT_EQ(vouchers, (QStringList{QStringLiteral("j1"), QStringLiteral("p1")}));
  // The posting is checked against the full ledger's own fingerprint.
  run(options[0].loadLedgerPresentation->load());
  // options[0] belongs to j1, the first voucher opened. "fp-2" is the full ledger's fingerprint;
  // the snapshot's would be "fp-1".
  EXPECT_EQ(asked.last()["parent_data_fingerprint"], "fp-2");
  EXPECT_EQ(asked.last()["voucher_guid"], "j1");
  EXPECT_EQ(asked.last()["from_date"], "20240501");

  // A reply after the page closed is dropped; the capital reader words the page as capital.
  hold = true;
  FixedAssetFullLedgerState late;
  late.setServices(services());
  QVariantMap capital = props;
  // The pointer is converted to the base reader type before it goes into the QVariant, because a
  // pointer to the capital type would be stored as a different type and not be found on reading.
  capital[QStringLiteral("ledgerApi")] = QVariant::fromValue(std::shared_ptr<const FixedAssetLedgerApi>(std::make_shared<const CapitalLedgerApi>(route)));
  late.open(capital);
  // Waits for both the page's own count and the call name, so the page is closed while the capital
  // call is being held.
  spinUntil([&] { return late.reads() == 1 && calls.last() == QStringLiteral("getFinalCapitalLedger"); }, 2000);
  EXPECT_EQ(late.title(), QStringLiteral("Capital ledger"));
  late.end();
  Q_EMIT release.fired();
  spinUntil([] { return false; }, 50);
  EXPECT_EQ(late.reply(), nullptr);
  EXPECT_TRUE(late.entryList().empty());
}

// The shape the snapshot page hands to a movement page: a posting with its ledger name and parent
// fingerprint added. Rows differ by ledger and voucher, the entry id being the same in all.
Json movementRow(const char* ledger, const char* voucher) {
  return {{"ledger_name", ledger}, {"voucher_date", "20240610"}, {"voucher_type", "Journal"}, {"voucher_number", "7"},
          {"counter_ledger_names", Json::array({"Depreciation"})}, {"amount", "1500.00"}, {"side", "credit"},
          {"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", voucher}, {"entry_id", "e1"},
          {"parent_data_fingerprint", "fp-1"}};
}

TEST(AssetMovementCases, HeadingNoteAndEntries) {
  // The movement as handed in, with the texts and number of entries the page must make of it.
  struct Case {
    Json movement;
    QString title, heading, note;
    int entries;
  };
  const Json three = Json::array({movementRow("Computers", "v1"), movementRow("Furniture & Fixtures", "v2"), movementRow("Vehicles", "v3")});
  // The title is the label, or "Movement" without one, and the heading puts "Total" before it in
  // lower case. A note that is not a string shows as empty, and rows that are missing or not a
  // list give no entries. A stray 5 among the rows still takes a place, so that case counts two
  // and entry positions keep matching the rows.
  const std::vector<Case> cases = {
      {{{"label", "Additions"}, {"amount", "4500.00"}, {"note", "Bought in the year"}, {"rows", three}},
       "Additions", "Total additions", "Bought in the year", 3},
      {{{"label", "Depreciation"}, {"amount", "0"}, {"rows", Json::array()}}, "Depreciation", "Total depreciation", "", 0},
      {{{"label", "Reductions"}, {"amount", "0"}, {"note", 5}}, "Reductions", "Total reductions", "", 0},
      {{{"amount", "10.00"}, {"rows", "none"}}, "Movement", "Total movement", "", 0},
      {{{"amount", "10.00"}, {"rows", Json::array({5, movementRow("Computers", "v1")})}}, "Movement", "Total movement", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movement.dump());
    QList<Json> tapped;
    auto in = std::make_shared<FixedAssetMovementInputs>();
    in->companyName = QStringLiteral("Sahyadri Traders");
    in->fromDate = QStringLiteral("20240401");
    in->toDate = QStringLiteral("20250331");
    in->movement = c.movement;
    // Stands in for the snapshot page's opener and keeps each row it is given. It holds `tapped`
    // by reference, so the list is declared before the page and outlives it.
    in->onEntry = std::make_shared<const ScriptedEntryOpener>([&tapped](Json row) -> QCoro::Task<void> {
      tapped << row;
      co_return;
    });
    FixedAssetMovementState m;
    m.openWith(in);
    EXPECT_EQ(m.title(), c.title);
    EXPECT_EQ(m.heading(), c.heading);
    EXPECT_EQ(m.note(), c.note);
    ASSERT_EQ(int(m.entryList().size()), c.entries);
    if (c.entries == 3) {
      EXPECT_EQ(m.entryList()[1].ledgerName, QStringLiteral("Furniture & Fixtures"));
      EXPECT_EQ(m.entryList()[2].ledgerName, QStringLiteral("Vehicles"));
      EXPECT_EQ(m.entryList()[0].voucherText, QStringLiteral("Journal \u00B7 7"));
      // Entry 1 is the middle row, so getting "v2" back shows that the position tapped picks the
      // row, and that the row arrives with its ids.
      run(m.openEntry(1));
      ASSERT_EQ(tapped.size(), 1);
      EXPECT_EQ(tapped[0]["voucher_guid"], "v2");
    }
  }
}

// Adds the drawing support on top of the fixture above, so the drawn pages read through the same
// scripted route.
class AssetPagesView : public DrawnPages<AssetFrameCases> {};

TEST_F(AssetPagesView, LightInBothThemesWithScreenshots) {
  for (const auto& [dark, size, scale] : pageLooks()) {
    // The look is set before a page is loaded, so the page is built under the theme and font scale
    // being tested.
    applyLook(dark, scale);
    const QString tail = lookTail(dark, size, scale);
    // The pages below are found by id in the screen registry.
    declareHomeScreenIds();
    {
      // Each page gets a harness in a scope of its own, so the warnings and window examined at the
      // end belong to that page alone.
      QmlHarness h;
      h.stepAnimations();
      // This page is given the route under "rpc" and no reader, while the full ledger page below
      // is given a finished reader under "ledgerApi".
      const QVariantMap props{{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
                              {QStringLiteral("fromDate"), QStringLiteral("20240401")}, {QStringLiteral("toDate"), QStringLiteral("20250331")},
                              {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                              {QStringLiteral("ledgerName"), QStringLiteral("Computers")}, {QStringLiteral("rpc"), QVariant::fromValue(route)}};
      auto* state = openRegisteredPage<FixedAssetLedgerScreenState>(h, ScreenIds::fixedAssetLedger, props, size);
      ASSERT_TRUE(state);
      // Waits for the reply before the layout settles; measured sooner, the page would have no
      // rows to find or to check for contrast.
      h.settleUntil([&] { return state->available(); });
      h.settleLayout();
      QQuickItem* look = anyItemNamed(h.window()->contentItem(), QStringLiteral("assetLight"));
      ASSERT_TRUE(look);
      // The expected colour is the light page's in both rounds, so in the dark round this fails if
      // the page follows the theme.
      EXPECT_EQ(look->property("color").value<QColor>(), AppColors::lightPage()) << "dark " << dark;
      EXPECT_TRUE(anyItemNamed(h.window()->contentItem(), QStringLiteral("asset-summary-additions")));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      // The tail is built from theme, size and scale, which names each picture after its look. An
      // empty path means that the picture was not saved.
      EXPECT_FALSE(h.savePng(QStringLiteral("fixed_asset_ledger") + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      const QVariantMap props{{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
                              {QStringLiteral("fromDate"), QStringLiteral("20240401")}, {QStringLiteral("toDate"), QStringLiteral("20250331")},
                              {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                              {QStringLiteral("ledgerName"), QStringLiteral("Computers")}, {QStringLiteral("ledgerApi"), QVariant::fromValue(api)}};
      auto* state = openRegisteredPage<FixedAssetFullLedgerState>(h, ScreenIds::fixedAssetFullLedger, props, size);
      ASSERT_TRUE(state);
      h.settleUntil([&] { return state->available(); });
      h.settleLayout();
      QQuickItem* closing = anyItemNamed(h.window()->contentItem(), QStringLiteral("assetFullClosing"));
      ASSERT_TRUE(closing);
      EXPECT_EQ(closing->property("text").toString(), QStringLiteral("\u20B9800.00 Dr"));
      // An entry's item name is the voucher id and the entry id joined by a colon: j1 with entry
      // "1" gives "asset-entry-j1:1".
      EXPECT_TRUE(anyItemNamed(h.window()->contentItem(), QStringLiteral("asset-entry-j1:1")));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QStringLiteral("fixed_asset_full_ledger") + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      auto in = std::make_shared<FixedAssetMovementInputs>();
      in->companyName = QStringLiteral("Sahyadri Traders");
      in->fromDate = QStringLiteral("20240401");
      in->toDate = QStringLiteral("20250331");
      // No opener is set in these inputs, as nothing is tapped on this page.
      in->movement = {{"label", "Additions"}, {"amount", "124500.00"}, {"note", "Two laptops and a printer"},
                      {"rows", Json::array({movementRow("Computers", "v1"), movementRow("Computers", "v2")})}};
      const QVariantMap props{{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const FixedAssetMovementInputs>(in))}};
      // Loaded straight from the registry's view and setup. The movement is already in the inputs
      // and no read follows, so settling the layout is enough and there is no availability to wait
      // for.
      QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::fixedAssetGroupMovement), props, size,
                             ScreenRegistry::setupFor(ScreenIds::fixedAssetGroupMovement));
      ASSERT_TRUE(root);
      h.settleLayout();
      QQuickItem* heading = anyItemNamed(h.window()->contentItem(), QStringLiteral("movementHeading"));
      ASSERT_TRUE(heading);
      EXPECT_EQ(heading->property("text").toString(), QStringLiteral("Total additions"));
      // Item names count from zero, so this is the second of the two rows and shows that the whole
      // list was drawn.
      EXPECT_TRUE(anyItemNamed(h.window()->contentItem(), QStringLiteral("movementEntry1")));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QStringLiteral("fixed_asset_movement") + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace fixed_asset_pages_test
