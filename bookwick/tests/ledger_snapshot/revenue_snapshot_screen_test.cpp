// The sales and purchase pages over scripted routes: the snapshot's texts by side and mode, its bars, breakup,
// members and doors, the period rules; the group ledger's pages, refusals and voucher check; the movement
// entry; the openers' refusals; and every page drawn offscreen.
#include "final/ledger_snapshot/screen/ledger_bars_item.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "final/ledger_snapshot/screen/revenue_group_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/revenue_snapshot_openers.h"
#include "final/ledger_snapshot/screen/revenue_snapshot_screen_state.h"
#include "final/home/home_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/ledger_snapshot/revenue_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace revenue_snapshot_screen_test {

using namespace ledger_fixtures;
using namespace revenue_fixtures;
using testing_support::run;
using namespace Qt::StringLiterals;


// Drives the snapshot and group ledger states, the openers and the drawn pages against scripted
// replies instead of a service. A Script turns a route's name and parameters into JSON and keeps
// the calls in sent, while a Recorder stands in for the services around a page, noting what was
// pushed or explained and handing back a prepared period. The replies carry the request back in
// selections, so one script can serve any period or guid. Reads finish on the event loop, so a
// test has to let it turn, through turns, settle or the harness, before it looks at the state.
struct Pushed {
  QString id;
  QVariantMap p;
};

// The functions handed out by services capture this Recorder by pointer, so it must still exist
// whenever a page calls one of them.
struct Recorder {
  std::vector<Pushed> pushed;
  // Left empty, this makes the period picker answer with no choice at all.
  std::optional<FinalDateSelection> pick;
  // Runs inside the picker, after the page has asked for a period and before it gets the answer,
  // so a test can change the page in between.
  std::function<void()> whilePicking;
  QString informTitle;
  Json informed;
  std::shared_ptr<ScriptedIncomeServices> services() {
    auto s = std::make_shared<ScriptedIncomeServices>();
    // The push is recorded and finishes at once with an empty result, so a flow that waits for the
    // pushed page goes straight on.
    s->onPush = [this](QString id, QVariantMap p) -> QCoro::Task<QVariant> {
      pushed.push_back({id, p});
      co_return QVariant();
    };
    s->onPickPeriod = [this](QObject*, FinalDateSelection, FinalDateApi*) -> QCoro::Task<std::optional<FinalDateSelection>> {
      if (whilePicking) whilePicking();
      co_return pick;
    };
    s->onInform = [this](QObject*, QString, Json e, QString, QString title) -> QCoro::Task<void> {
      informed = e;
      informTitle = title;
      co_return;
    };
    return s;
  }
};

// Group and ledger snapshots echoing what they were asked, and the directory.
Json answerFor(const QString& name, const Json& p) {
  // The route's name alone picks the reply: Directory gives the list of members, Purchase chooses
  // the side, and Group chooses between a group and a ledger snapshot.
  if (name.contains(u"Directory"_s)) return directory();
  const bool purchase = name.contains(u"Purchase"_s);
  const RevenueSide& side = purchase ? kPurchaseSide : kSalesSide;
  Json r = name.contains(u"Group"_s) ? groupReply(side) : ledgerReply(side);
  r["selections"] = p;
  // A ledger reply takes on the guid that was asked for, so the same fixture can answer for any
  // member opened from a group.
  if (p.contains("ledger_guid")) r["identity"]["ledger_guid"] = p["ledger_guid"];
  return r;
}

// The script's answers one timer turn later, so a test sees the page while a read is under way.
CallRoutePtr deferred(const Script& script) {
  const CallRoutePtr now = script.route();
  // now is read after the pause from the lambda itself, not from the coroutine's own frame, so the
  // route must stay alive until the call has finished.
  return makeCallRoute([now](QString name, Json p) -> QCoro::Task<Json> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    auto answering = now->call(std::move(name), std::move(p));
    co_return co_await std::move(answering);
  });
}

// Turns the event loop in steps of two milliseconds until done holds, 200 times at the most. It
// gives up silently, so the caller has to check the state afterwards.
void settle(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) {
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

int callsTo(const Script& s, const QString& name) {
  return int(std::count_if(s.sent->begin(), s.sent->end(), [&](const Sent& x) { return x.name == name; }));
}

// Both sides come back as the shared base type, which lets the table tests below run sales and
// purchase through the same code.
std::shared_ptr<const RevenueLedgerApi> apiOn(const RevenueSide& side, const CallRoutePtr& route) {
  if (side.purchase) return std::make_shared<const PurchaseLedgerApi>(route);
  return std::make_shared<const SalesLedgerApi>(route);
}

TEST(RevenueSnapshotPage, SalesGroupBreakupMembersAndDoors) {
  Script script{answerFor};
  bool directoryFails = true;
  script.answer = [&](const QString& name, const Json& p) {
    // Only the directory fails, so the snapshot itself loads and the failure has to show in the
    // members list alone.
    if (name.contains(u"Directory"_s) && directoryFails) throw FormatError(u"down"_s);
    return answerFor(name, p);
  };
  Recorder rec;
  RevenueSnapshotScreenState s;
  s.setServices(rec.services());
  s.openGroup(kGroup, u"Sahyadri"_s, u"Picked group"_s, apiOn(kSalesSide, script.route()), std::make_shared<FinalDateApi>(script.route()));
  turns();
  ASSERT_TRUE(s.available());
  EXPECT_EQ(s.appTitle(), u"Sales group"_s);
  EXPECT_EQ(s.subtitle(), u"All ledgers under this group"_s);
  EXPECT_EQ(s.shownName(), u"Sales Accounts"_s);
  EXPECT_EQ(s.heading(), u"Sales Summary"_s);
  EXPECT_EQ(s.basisLine(), u"Sales less returns"_s);
  EXPECT_EQ(s.netExact(), QbMoney::exactText(Json("900.00")));
  EXPECT_EQ(s.chartHeading(), u"Month by month"_s);
  ASSERT_EQ(s.barRows().size(), 2u);
  EXPECT_EQ(s.barRows()[1].key, u"sales-bar-1"_s);
  EXPECT_EQ(s.hint(), u"Tap a bar to see its amount"_s);
  s.selectBar(1);
  // The bars are counted from zero, so bar 1 is the second month, and its negative amount must
  // keep its sign in the hint.
  EXPECT_EQ(s.hint(), u"May 2024 · "_s + QbMoney::exactText(Json(-30)));
  // The breakup's seven rows in order, the bills as a count.
  ASSERT_EQ(s.figureRows().size(), 7u);
  EXPECT_EQ(s.figureRows()[0].label, u"Label gross_sales"_s);
  EXPECT_EQ(s.figureRows()[6].value, u"3"_s);
  EXPECT_TRUE(s.figureRows()[6].plain);
  EXPECT_FALSE(s.hasInformation());  // the reply explains nothing under the keys looked at

  // The members: read on opening, a failure offers the retry, closing and opening reads again, then once.
  s.toggleMembers();
  turns();
  EXPECT_TRUE(s.membersFailed());
  EXPECT_EQ(callsTo(script, u"getFinalSalesLedgerDirectory"_s), 1);
  directoryFails = false;
  // The list is still open from the failed read, so the first call closes it and the second opens
  // it and reads again.
  s.toggleMembers();
  s.toggleMembers();
  turns();
  EXPECT_EQ(callsTo(script, u"getFinalSalesLedgerDirectory"_s), 2);
  ASSERT_EQ(s.memberRows().size(), 2u);
  // Once the members have arrived, closing and opening uses what is held: the count of directory
  // calls stays at 2.
  s.toggleMembers();
  s.toggleMembers();
  turns();
  EXPECT_EQ(callsTo(script, u"getFinalSalesLedgerDirectory"_s), 2);

  // A member opens its own page in ledger mode over the group's period, with the same Api and period service.
  s.openMember(u"l-2"_s);
  turns();
  ASSERT_EQ(rec.pushed.size(), 1u);
  EXPECT_EQ(rec.pushed[0].id, ScreenIds::salesSnapshotPage);
  EXPECT_EQ(rec.pushed[0].p.value(u"ledgerGuid"_s), u"l-2"_s);
  // Only the guid is passed to openMember; the name is looked up in the directory's rows.
  EXPECT_EQ(rec.pushed[0].p.value(u"ledgerName"_s), u"Sales 5%"_s);
  EXPECT_EQ(rec.pushed[0].p.value(u"toDate"_s), kGroup.toDate);
  EXPECT_FALSE(rec.pushed[0].p.contains(u"groupGuid"_s));

  // The same period makes no call; another reloads, clears the pick and the lists, and the entries open for it.
  const int reads = callsTo(script, u"getFinalSalesGroupSnapshot"_s);
  // The picker returns the dates already shown. The flow must see that nothing changed, so the
  // count of reads stays where it was.
  rec.pick = FinalDateSelection{kGroup.fromDate, kGroup.toDate};
  run(s.changePeriodFlow());
  turns();
  EXPECT_EQ(callsTo(script, u"getFinalSalesGroupSnapshot"_s), reads);
  // A shorter period: one more read, no bar selected, the members closed and their rows dropped,
  // since they belonged to the period before.
  rec.pick = FinalDateSelection{u"20240401"_s, u"20240630"_s};
  run(s.changePeriodFlow());
  turns();
  EXPECT_EQ(callsTo(script, u"getFinalSalesGroupSnapshot"_s), reads + 1);
  EXPECT_EQ(s.selectedBar(), -1);
  EXPECT_FALSE(s.membersOpen());
  EXPECT_EQ(s.memberRows().size(), 0u);
  run(s.openLedgerFlow());
  ASSERT_EQ(rec.pushed.size(), 2u);
  EXPECT_EQ(rec.pushed[1].id, ScreenIds::salesGroupLedger);
  EXPECT_EQ(rec.pushed[1].p.value(u"toDate"_s), u"20240630"_s);
  EXPECT_EQ(rec.pushed[1].p.value(u"groupGuid"_s), kGroup.groupGuid);
  // The name passed on is the one the page was opened with, although the page itself shows the
  // reply's name, Sales Accounts.
  EXPECT_EQ(rec.pushed[1].p.value(u"groupName"_s), u"Picked group"_s);
}

TEST(RevenueSnapshotPage, ChartHeadingsInformationAndUnavailable) {
  struct Case {
    const RevenueSide* side;
    bool group;
    // Each key is a JSON pointer into the ordinary reply, so a case states only what differs from
    // it: /state with unavailable changes that one field.
    Json edit;  // pointer -> value over the reply
    QString heading, unavailable;
    bool information;
  };
  // An unknown bucket such as fortnight falls back to the monthly heading. The purchase side shows
  // the reply's reason unless it is blank, while the sales side shows its own sentence even when a
  // reason is given. Explanations are found under summary/info for a sales group and under
  // field_info in the other cases here.
  const Case cases[] = {
      {&kSalesSide, true, {{"/summary/chart_bucket", "week"}}, u"Week by week"_s, {}, false},
      {&kSalesSide, true, {{"/summary/chart_bucket", "day"}, {"/summary/info", {{"gst", "Duty lines."}}}}, u"Day by day"_s, {}, true},
      {&kSalesSide, true, {{"/summary/chart_bucket", "fortnight"}}, u"Month by month"_s, {}, false},
      {&kSalesSide, false, {{"/field_info", {{"chart", "Each month."}}}}, u"Month by month"_s, {}, true},
      {&kSalesSide, false, {{"/state", "unavailable"}, {"/reason", "Not yours."}}, {}, u"Sales snapshot unavailable."_s, false},
      {&kPurchaseSide, false, {{"/state", "unavailable"}, {"/reason", "Not a purchase ledger."}}, {}, u"Not a purchase ledger."_s, false},
      {&kPurchaseSide, true, {{"/state", "unavailable"}, {"/reason", "   "}}, {}, u"Purchase snapshot unavailable."_s, false},
      {&kPurchaseSide, true, {{"/field_info", {{"ledgers", "Each ledger."}, {"n", 3}}}}, u"Month by month"_s, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit.dump());
    Script script{[&](const QString& name, const Json& p) {
      Json r = answerFor(name, p);
      for (auto it = c.edit.begin(); it != c.edit.end(); ++it) r = with(r, it.key(), it.value());
      return r;
    }};
    Recorder rec;
    RevenueSnapshotScreenState s;
    s.setServices(rec.services());
    const auto api = apiOn(*c.side, script.route());
    if (c.group) s.openGroup(kGroup, u"Co"_s, u"G"_s, api, std::make_shared<FinalDateApi>(script.route()));
    else s.openLedger(kLedger, u"Co"_s, u"L"_s, api, std::make_shared<FinalDateApi>(script.route()));
    turns();
    if (!c.unavailable.isEmpty()) {
      EXPECT_FALSE(s.available());
      EXPECT_EQ(s.unavailableText(), c.unavailable);
      // An unavailable snapshot has no chart or explanations to check, so the case ends here.
      continue;
    }
    ASSERT_TRUE(s.available());
    EXPECT_EQ(s.chartHeading(), c.heading);
    EXPECT_EQ(s.hasInformation(), c.information);
    if (c.information) {
      run(s.showInformationFlow());
      EXPECT_FALSE(rec.informed.empty());
      // The purchase case has an entry n that is a number rather than text; it must be dropped
      // while the text beside it is still shown.
      EXPECT_FALSE(rec.informed.contains("n"));
    }
  }
}

TEST(RevenueSnapshotPage, PurchaseRowsMembersAndTheStatement) {
  Script script{answerFor};
  Recorder rec;
  RevenueSnapshotScreenState s;
  s.setServices(rec.services());
  s.setPurchase(true);
  s.openLedger(kLedger, u"Co"_s, u"Picked"_s, apiOn(kPurchaseSide, script.route()), std::make_shared<FinalDateApi>(script.route()));
  turns();
  ASSERT_TRUE(s.available());
  EXPECT_EQ(s.appTitle(), u"Purchase ledger"_s);
  EXPECT_EQ(s.basisLine(), u"Debits less credits"_s);
  ASSERT_EQ(s.figureRows().size(), 2u);
  EXPECT_EQ(s.figureRows()[0].label, u"+ Debit entries"_s);
  EXPECT_EQ(s.figureRows()[1].label, u"\u2212 Credit entries"_s);
  EXPECT_EQ(s.note(), QString());
  // On this page the hint speaks of a month, where the sales group's speaks of a bar.
  EXPECT_EQ(s.hint(), u"Tap a month for its exact amount"_s);
  s.selectBar(0);
  // The selected bar takes the darker of the two reds and the other keeps the lighter one.
  EXPECT_EQ(s.plot().value<LedgerBarsPlot>().bars[0].color, QColor::fromRgba(0xFFB5544E));
  EXPECT_EQ(s.plot().value<LedgerBarsPlot>().bars[1].color, QColor::fromRgba(0xFFD87972));
  run(s.openLedgerFlow());
  ASSERT_EQ(rec.pushed.size(), 1u);
  // One ledger's entries open in the general ledger drilldown, marked as a movement ledger,
  // whereas a group's entries have a page of their own.
  EXPECT_EQ(rec.pushed[0].id, ScreenIds::universalLedgerDrilldown);
  EXPECT_EQ(rec.pushed[0].p.value(u"sourceLabel"_s), u"Purchase ledger"_s);
  EXPECT_TRUE(rec.pushed[0].p.value(u"movementLedger"_s).toBool());
  // The page was opened as Picked, but the reply has named the ledger since, and it is the reply's
  // name that is sent on.
  EXPECT_EQ(rec.pushed[0].p.value(u"ledgerName"_s), u"Sales 18%"_s);

  // Group mode: components in order, the members inside the reply, opened as purchase ledgers.
  RevenueSnapshotScreenState g;
  g.setServices(rec.services());
  // setPurchase is not called on this state: the purchase texts checked below follow from the Api
  // it is given.
  g.openGroup(kGroup, u"Co"_s, u"Purchase Accounts"_s, apiOn(kPurchaseSide, script.route()), std::make_shared<FinalDateApi>(script.route()));
  turns();
  ASSERT_TRUE(g.available());
  EXPECT_EQ(g.appTitle(), u"Purchase snapshot"_s);
  EXPECT_EQ(g.ledgerCountText(), u"2 ledgers"_s);
  ASSERT_EQ(g.figureRows().size(), 2u);
  EXPECT_EQ(g.figureRows()[1].value, QbMoney::exactText(Json("20.00")));
  // The rows are there before the members are opened because the purchase group's reply brings
  // them; the last check confirms that the directory was not called.
  EXPECT_EQ(g.memberRows().size(), 2u);
  g.toggleMembers();
  // Asking for the members on the purchase side opens the breakup as well.
  EXPECT_TRUE(g.breakupOpen());
  g.openMember(u"l-1"_s);
  turns();
  ASSERT_EQ(rec.pushed.size(), 2u);
  EXPECT_EQ(rec.pushed[1].id, ScreenIds::purchaseSnapshotPage);
  EXPECT_EQ(rec.pushed[1].p.value(u"ledgerName"_s), u"Purchase 18%"_s);
  EXPECT_EQ(callsTo(script, u"getFinalPurchaseLedgerDirectory"_s), 0);
}

TEST(RevenueSnapshotPage, APeriodPickedAcrossARetryIsIgnored) {
  Script script{answerFor};
  Recorder rec;
  RevenueSnapshotScreenState s;
  s.setServices(rec.services());
  s.openGroup(kGroup, u"Co"_s, u"G"_s, apiOn(kSalesSide, script.route()), std::make_shared<FinalDateApi>(script.route()));
  turns();
  const int reads = callsTo(script, u"getFinalSalesGroupSnapshot"_s);
  rec.pick = FinalDateSelection{u"20240401"_s, u"20240430"_s};
  // The retry starts a new read while the picker is still open. The period chosen then belongs to
  // the page as it was before, so the flow must drop it.
  rec.whilePicking = [&] { s.retry(); };
  run(s.changePeriodFlow());
  turns();
  EXPECT_EQ(callsTo(script, u"getFinalSalesGroupSnapshot"_s), reads + 1);  // the retry's read only
  // The scope keeps its old end date, which shows that the pick was not stored for a later read
  // either.
  EXPECT_EQ(s.groupScope()->toDate, kGroup.toDate);
}

// --- the group ledger ------------------------------------------------------------------------------------

// 45 vouchers over the scope, twenty a page, from the books of `fingerprint`.
Json pageFor(const RevenueSide& side, const Json& p, const std::string& fingerprint, int total = 45) {
  // The continuation holds the offset the page starts from; a request without one is for the first
  // page and starts at 0.
  const int offset = p.contains("continuation") ? p["continuation"]["offset"].get<int>() : 0;
  // The last page is shorter: at offset 40 of 45 it has min(20, 5) = 5 rows.
  Json page = ledgerPage(side, offset, std::min(20, total - offset), total, fingerprint.c_str());
  page["selections"] = p;
  page["entries"]["period_from"] = p["from_date"];
  page["entries"]["period_to"] = p["to_date"];
  for (Json& row : page["entries"]["rows"]) {
    // Each row is dated on the first day of the period asked for, so it falls inside the scope
    // whatever period a test uses.
    row["date"] = p["from_date"];
    row["voucher_details"] = {{"party_ledger_name", "Asha Traders"}, {"voucher_type", "Sales"}, {"voucher_number", "S-1"}};
  }
  return page;
}

TEST(RevenueGroupLedgerPage, PagesAppendRefuseAndRetry) {
  for (const RevenueSide* side : {&kSalesSide, &kPurchaseSide}) {
    SCOPED_TRACE(side->word);
    std::string fingerprint = "fp-1";
    // The script holds fingerprint by reference, so assigning to the variable between two reads is
    // enough to make the books change under the page.
    Script script{[&](const QString&, const Json& p) { return pageFor(*side, p, fingerprint); }};
    RevenueGroupLedgerScreenState s;
    s.setPurchase(side->purchase);
    Recorder rec;
    s.setServices(rec.services());
    // The ledger's reads are delayed by a timer turn, which is what makes the loading states
    // visible to the checks straight after each call.
    s.openWith(kGroup, u"Co"_s, u"Sales Accounts"_s, deferred(script), std::make_shared<FinalDateApi>(script.route()));
    EXPECT_TRUE(s.firstLoading());
    settle([&] { return !s.firstLoading(); });
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(s.rowList().size(), 20u);
    EXPECT_EQ(s.countLine(), u"45 entries"_s);
    EXPECT_EQ(s.netText(), OnbFmt::moneyText(Json("450.00"), true));
    EXPECT_EQ(s.rowList()[0].names, QStringList{u"Asha Traders"_s});
    // Row amounts are shown with the books' sign, so a purchase entry reads -10.00 where a sales
    // entry reads 10.00.
    EXPECT_EQ(s.rowList()[0].amount, side->purchase ? u"-10.00"_s : u"10.00"_s);
    s.loadMoreTapped();
    // Checked before the event loop turns, while the second page is still on its way: the rows
    // already shown must not respond to taps.
    EXPECT_TRUE(s.rowsInert());
    EXPECT_EQ(s.moreText(), u"Loading…"_s);
    settle([&] { return !s.loadingMore(); });
    EXPECT_EQ(s.rowList().size(), 40u);
    // The books move on before the last page: refused, and Retry shows the new books' first page.
    fingerprint = "fp-2";
    // This asks for the third page, at offset 40. It answers with fp-2 while the forty rows held
    // came under fp-1, so it must be refused rather than appended.
    s.loadMoreTapped();
    settle([&] { return !s.loadingMore(); });
    EXPECT_TRUE(s.failed());
    EXPECT_FALSE(s.showsMore());
    s.retry();
    settle([&] { return !s.firstLoading(); });
    EXPECT_FALSE(s.failed());
    // Retry starts over instead of asking for the failed page again; the forty old rows give way
    // to the first twenty of the new books.
    EXPECT_EQ(s.rowList().size(), 20u);
    s.loadMoreTapped();
    settle([&] { return !s.loadingMore(); });
    s.loadMoreTapped();
    settle([&] { return !s.loadingMore(); });
    // Twenty, twenty and five rows under one fingerprint make up the total, and with none left the
    // button to load more goes away.
    EXPECT_EQ(s.rowList().size(), 45u);
    EXPECT_FALSE(s.showsMore());
  }
}

TEST(RevenueGroupLedgerPage, ARepeatedVoucherFailsThePage) {
  Script script{[&](const QString&, const Json& p) {
    Json page = pageFor(kSalesSide, p, "fp-1");
    // The spoiled page has no repeat within itself; the voucher is found twice only when the new
    // rows are compared with those already held.
    if (p.contains("continuation")) page["entries"]["rows"][3]["voucher_guid"] = "v-0";  // shown on the first page
    return page;
  }};
  RevenueGroupLedgerScreenState s;
  s.openWith(kGroup, u"Co"_s, u"G"_s, script.route(), std::make_shared<FinalDateApi>(script.route()));
  turns();
  s.loadMoreTapped();
  turns();
  EXPECT_TRUE(s.failed());
}

TEST(RevenueGroupLedgerPage, ARefusedVoucherCheckNeverReadsTheVoucher) {
  // The ledger's pages carry fp-1, so a check that answers with fp-2 speaks of different books and
  // must stop the voucher from opening.
  std::string checkPrint = "fp-2";
  Script script{[&](const QString& name, const Json& p) -> Json {
    if (name == u"getVoucherDetail"_s) return Json{{"voucher", {{"company_guid", "co-1"}, {"voucher_guid", "v-1"}}}};
    if (name.endsWith(u"Voucher"_s)) {
      // The check has the shape of a ledger page with a total of one: a single row, which takes
      // the guid that was asked for.
      Json check = pageFor(kSalesSide, p, checkPrint, 1);
      check["page_id"] = "sales.group.ledger.voucher";
      check["entries"]["rows"][0]["voucher_guid"] = p["voucher_guid"];
      return check;
    }
    return pageFor(kSalesSide, p, "fp-1");
  }};
  RevenueGroupLedgerScreenState s;
  auto services = std::make_shared<ScriptedIncomeServices>();
  int opened = 0;
  std::optional<QString> failure;
  // Plays the part of the voucher's page: it runs the loader it was given and keeps the message of
  // a refusal, so the test can see what a user would be told.
  services->onOpenVoucher = [&](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) -> QCoro::Task<void> {
    ++opened;
    // While the voucher's page is open, another tap does nothing.
    EXPECT_TRUE(s.opening());
    // The check and the detail read both happen inside this loader, so a refusal comes up here and
    // not out of openVoucher.
    try {
      (void)co_await o.load->load(r);
    } catch (const VelmoraError& e) {
      failure = e.userMessage();
    }
  };
  s.setServices(services);
  s.openWith(kGroup, u"Co"_s, u"G"_s, script.route(), std::make_shared<FinalDateApi>(script.route()));
  turns();
  run(s.openVoucher(u"v-1"_s));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(failure, u"Refresh this ledger before opening the voucher."_s);
  // No detail call was made at all, which shows that the check is awaited first and its refusal
  // ends the load.
  EXPECT_EQ(callsTo(script, u"getVoucherDetail"_s), 0);
  // The flag has to be cleared after a refusal too, or the second tap further down would do
  // nothing.
  EXPECT_FALSE(s.opening());
  EXPECT_EQ(s.rowList().size(), 20u);
  // With matching fingerprints the same row opens without the ledger being read again.
  checkPrint = "fp-1";
  failure.reset();
  run(s.openVoucher(u"v-1"_s));
  EXPECT_FALSE(failure.has_value());
  EXPECT_EQ(callsTo(script, u"getVoucherDetail"_s), 1);
}

TEST(RevenueGroupLedgerPage, RowsAreInertWhileMoreLoads) {
  Script script{[&](const QString&, const Json& p) { return pageFor(kSalesSide, p, "fp-1"); }};
  RevenueGroupLedgerScreenState s;
  auto services = std::make_shared<ScriptedIncomeServices>();
  int opened = 0;
  services->onOpenVoucher = [&](QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) -> QCoro::Task<void> {
    ++opened;
    co_return;
  };
  s.setServices(services);
  s.openWith(kGroup, u"Co"_s, u"G"_s, deferred(script), std::make_shared<FinalDateApi>(script.route()));
  settle([&] { return !s.firstLoading(); });
  s.loadMoreTapped();
  ASSERT_TRUE(s.loadingMore());
  EXPECT_TRUE(s.rowsInert());
  // The tap comes while the second page is loading, so the flow has to end without reaching the
  // services; the same tap works once the page is in.
  run(s.openVoucher(u"v-2"_s));
  EXPECT_EQ(opened, 0);
  settle([&] { return !s.loadingMore(); });
  run(s.openVoucher(u"v-2"_s));
  EXPECT_EQ(opened, 1);
}

TEST(RevenueSnapshotPage, TheNameGivenStandsUntilAReplyNamesTheLedger) {
  Script script{answerFor};
  RevenueSnapshotScreenState s;
  // The delayed route leaves a moment with no reply, in which the name from the opener is the only
  // one there is.
  s.openLedger(kLedger, u"Co"_s, u"Sales 5%"_s, apiOn(kSalesSide, deferred(script)), std::make_shared<FinalDateApi>(script.route()));
  EXPECT_EQ(s.shownName(), u"Sales 5%"_s);
  EXPECT_FALSE(s.available());
  settle([&] { return s.available(); });
  // The reply's name replaces the given one as soon as the snapshot is available.
  EXPECT_EQ(s.shownName(), u"Sales 18%"_s);
}

TEST(LedgerMovementEntry, TextsOfItsThreeCases) {
  // Builds an entry from the two values that vary between cases; the voucher number stays empty
  // throughout.
  const auto texts = [](QStringList names, QVariant amount) {
    return qb_layout::movementEntry({{u"counter_ledger_names"_s, names}, {u"voucher_date"_s, u"20240405"_s},
                                     {u"amount"_s, amount}, {u"voucher_type"_s, u"Sales"_s}, {u"voucher_number"_s, QString()}});
  };
  EXPECT_EQ(texts({}, u"-12.50"_s).names, u"Counter-ledger not identified"_s);
  EXPECT_EQ(texts({u"Asha"_s, u"Cash"_s}, 3).names, u"Asha · Cash"_s);
  EXPECT_EQ(texts({u"Asha"_s}, u"-12.50"_s).amount, QbMoney::exactText(Json("-12.50")));
  // Text that is not a plain number, such as 12,50, gives the same result as exactText makes of
  // it.
  EXPECT_EQ(texts({u"Asha"_s}, u"12,50"_s).amount, QbMoney::exactText(Json("12,50")));
  // The separator stays after the voucher type even when there is no number to follow it.
  EXPECT_EQ(texts({u"Asha"_s}, 3).voucherLine, u"Sales · "_s);
  EXPECT_EQ(texts({u"Asha"_s}, 3).date, OnbFmt::date(u"20240405"_s));
}

TEST(RevenueGroupLedgerPage, RowsWithoutDetailsShowTheirVoucherType) {
  Script script{[&](const QString&, const Json& p) {
    Json page = pageFor(kSalesSide, p, "fp-1", 2);
    // A party name made only of spaces counts as missing, so the row is headed by its voucher type
    // instead.
    page["entries"]["rows"][0]["voucher_details"] = {{"party_ledger_name", "  "}, {"voucher_type", "Credit Note"}};
    // Without any details there is no type to fall back on either, so the plain word Voucher takes
    // both places.
    page["entries"]["rows"][1].erase("voucher_details");
    return page;
  }};
  RevenueGroupLedgerScreenState s;
  s.openWith(kGroup, u"Co"_s, u"G"_s, script.route(), std::make_shared<FinalDateApi>(script.route()));
  turns();
  ASSERT_EQ(s.rowList().size(), 2u);
  EXPECT_EQ(s.rowList()[0].names, QStringList{u"Credit Note"_s});
  EXPECT_EQ(s.rowList()[1].names, QStringList{u"Voucher"_s});
  EXPECT_EQ(s.rowList()[1].voucherType, u"Voucher"_s);
  EXPECT_EQ(s.rowList()[1].voucherNumber, QString());
}

// --- the openers -----------------------------------------------------------------------------------------

TEST(RevenueOpeners, RefusalAndDirectoryTables) {
  using Row = FinalHomeSearchRow;
  const auto row = [](QString kind, bool salesLedger, bool salesGroup, bool purchaseLedger) {
    Row r;
    r.companyGuid = u"co-1"_s;
    r.kind = kind;
    r.entityGuid = u"g-1"_s;
    r.isSalesLedger = salesLedger;
    r.isSalesGroup = salesGroup;
    r.isPurchaseLedger = purchaseLedger;
    return r;
  };
  struct Pick {
    Row row;
    const RevenueSide* side;
    bool ok;
  };
  Row noCompany = row(u"ledger"_s, true, false, false);
  noCompany.companyGuid.clear();
  Row noEntity = row(u"group"_s, false, true, false);
  noEntity.entityGuid.clear();
  // The row's kind and its flag must agree: a ledger marked only as a sales group is refused, and
  // so is an item carrying both sales flags. Either guid missing also refuses the row, and each
  // side accepts its own ledgers only.
  const Pick picks[] = {
      {row(u"ledger"_s, true, true, false), &kSalesSide, true},
      {row(u"group"_s, false, true, false), &kSalesSide, true},
      {noCompany, &kSalesSide, false},
      {noEntity, &kSalesSide, false},
      {row(u"ledger"_s, false, true, false), &kSalesSide, false},
      {row(u"item"_s, true, true, false), &kSalesSide, false},
      {row(u"ledger"_s, false, false, true), &kSalesSide, false},  // a purchase ledger opened as sales
      {row(u"ledger"_s, false, false, true), &kPurchaseSide, true},
      {row(u"ledger"_s, true, false, false), &kPurchaseSide, false},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.row.kind.toStdString() + " " + p.side->word);
    // failureOfCall gives the message of the error thrown, or an empty text when the call went
    // through, so accepted and refused rows share one comparison.
    const QString failure = failureOfCall([&] { checkRevenueRow(*p.side, p.row); });
    EXPECT_EQ(failure, p.ok ? QString() : p.side->purchase ? u"Choose a purchase ledger or the Purchase Accounts group."_s
                                                           : u"Choose a sales ledger or the Sales Accounts group."_s);
  }

  // Each case edits its own fresh copy of the directory, so a change made for one cannot reach the
  // next.
  const auto edited = [](const std::function<void(Json&)>& f) {
    Json d = directory();
    f(d);
    return d;
  };
  struct Dir {
    const char* name;
    Json reply;
    QString failure;
  };
  const QString one = u"Choose a company with one Sales Accounts root group."_s;
  const QString mismatch = u"Sales directory does not match this company."_s;
  // Row 0 is the root group and the rows after it are ledgers. Anything other than one readable
  // group row gives the first sentence; a row of the wrong kind, root or company gives the second.
  // An empty name is still a text and passes, while the number 5 is not and leaves no group row.
  const Dir dirs[] = {
      {"good", directory(), {}},
      {"no group row", edited([](Json& d) { d["rows"].erase(0); }), one},
      {"two group rows", edited([](Json& d) { d["rows"].push_back(d["rows"][0]); }), one},
      {"a sub-group", edited([](Json& d) { d["rows"][1]["entity_kind"] = "group"; }), mismatch},
      {"Direct Incomes", edited([](Json& d) { d["rows"][2]["root_group"] = "Direct Incomes"; }), mismatch},
      {"another company", edited([](Json& d) { d["rows"][1]["company_guid"] = "co-2"; }), mismatch},
      {"rows absent", Json::object(), u"Sales Accounts group could not be read."_s},
      {"an empty name", edited([](Json& d) { d["rows"][0]["name"] = ""; }), {}},
      {"a name not a text", edited([](Json& d) { d["rows"][0]["name"] = 5; }), one},
  };
  for (const Dir& d : dirs) {
    SCOPED_TRACE(d.name);
    FinalHomeSearchRow picked;
    EXPECT_EQ(failureOfCall([&] { picked = revenueRootGroupRow(kSalesSide, d.reply, u"co-1"_s); }), d.failure);
    // picked is filled only when the call returns, so its fields are looked at only in the cases
    // without a failure.
    if (d.failure.isEmpty()) {
      EXPECT_EQ(picked.entityGuid, u"grp-1"_s);
      EXPECT_EQ(picked.kind, u"group"_s);
      EXPECT_TRUE(picked.isSalesGroup);
      EXPECT_FALSE(picked.isSalesLedger);
      EXPECT_EQ(picked.subtitle, u"Sales Accounts"_s);
    }
  }
}

// --- offscreen ----------------------------------------------------------------------------------------------

QQuickItem* itemNamed(QQuickItem* item, const QString& name) { return ledger_page_looks::anyItemNamed(item, name); }

// Sends a real mouse click to the item's centre in window coordinates, so the tap also depends on
// the item being laid out and not covered by another.
void tap(QmlHarness& h, QQuickItem* item) {
  const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

TEST(RevenueSnapshotView, PagesDrawnWithoutWarnings) {
  // The answers of viewFor are dereferenced directly below, so the screens have to be registered
  // before any page is loaded.
  registerLedgerSnapshotScreens();
  declareLedgerSnapshotScreenIds();
  Script script{[](const QString& name, const Json& p) {
    // This test has to come before answerFor, which looks for Group in the name and would answer a
    // GroupLedger call with a snapshot.
    if (name.contains(u"GroupLedger"_s)) return pageFor(name.contains(u"Purchase"_s) ? kPurchaseSide : kSalesSide, p, "fp-1");
    return answerFor(name, p);
  }};
  const QVariantMap base{{u"companyGuid"_s, u"co-1"_s},   {u"fromDate"_s, u"20240401"_s},
                         {u"toDate"_s, u"20250331"_s},    {u"companyName"_s, u"Sahyadri Traders"_s},
                         {u"rpc"_s, QVariant::fromValue(script.route())}};
  struct Page {
    QString id, name;
    const char* key;
    const char* value;
  };
  // The key decides the mode: the same snapshot page shows a group when given groupGuid and a
  // single ledger when given ledgerGuid.
  const Page pages[] = {{ScreenIds::salesSnapshotPage, u"sales_group"_s, "groupGuid", "grp-1"},
                        {ScreenIds::salesSnapshotPage, u"sales_ledger"_s, "ledgerGuid", "led-1"},
                        {ScreenIds::purchaseSnapshotPage, u"purchase_group"_s, "groupGuid", "grp-1"},
                        {ScreenIds::purchaseSnapshotPage, u"purchase_ledger"_s, "ledgerGuid", "led-1"},
                        {ScreenIds::salesGroupLedger, u"sales_group_ledger"_s, "groupGuid", "grp-1"},
                        {ScreenIds::purchaseGroupLedger, u"purchase_group_ledger"_s, "groupGuid", "grp-1"}};
  for (const auto& [dark, size, scale] : ledger_page_looks::pageLooks()) {
    ledger_page_looks::applyLook(dark, scale);
    const QString tail = ledger_page_looks::lookTail(dark, size, scale);
    for (const Page& page : pages) {
      SCOPED_TRACE((page.name + tail).toStdString());
      QVariantMap props = base;
      props.insert(QString::fromLatin1(page.key), QString::fromLatin1(page.value));
      props.insert(u"ledgerName"_s, u"Picked"_s);
      props.insert(u"groupName"_s, u"Sales Accounts"_s);
      // Each page and look gets a new harness, so warnings and state from one drawing do not run
      // into the next.
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(*ScreenRegistry::viewFor(page.id), props, size, ScreenRegistry::setupFor(page.id));
      ASSERT_TRUE(root);
      QObject* state = root->property("screenState").value<QObject*>();
      ASSERT_TRUE(state);
      // The type of the state tells the two kinds of page apart; the else branch takes the group
      // ledgers.
      if (auto* snap = qobject_cast<RevenueSnapshotScreenState*>(state)) {
        h.settleUntil([&] { return snap->available(); });
        h.settleLayout();
        const QString k = snap->keyPrefix();
        EXPECT_EQ(h.find(k + u"net-hero"_s)->property("text").toString(), snap->netCompact());
        QQuickItem* plot = itemNamed(h.window()->contentItem(), u"revenueBarsPlot"_s);
        ASSERT_TRUE(plot);
        EXPECT_EQ(plot->property("barCount").toInt(), 2);
        // The bars' slots come after the first frame.
        h.settleUntil([&] { return itemNamed(h.window()->contentItem(), k + u"bar-1"_s) != nullptr; });
        QQuickItem* bar = itemNamed(h.window()->contentItem(), k + u"bar-1"_s);
        ASSERT_TRUE(bar);
        // The bar is tapped on the page rather than selected through the state, so the path from
        // the mouse to selectBar is covered too.
        tap(h, bar);
        h.settleLayout();
        EXPECT_EQ(snap->selectedBar(), 1);
        if (snap->groupMode()) {
          snap->toggleBreakup();
          // The purchase side shows its members with the breakup just opened, so toggling them as
          // well is needed for sales only, where the rows also have to be read first.
          if (!snap->purchase()) snap->toggleMembers();
          h.settleUntil([&] { return snap->purchase() || snap->memberRows().size() == 2; });
          h.settleLayout();
          ASSERT_TRUE(itemNamed(h.window()->contentItem(), k + u"member-l-2"_s));
        }
      } else {
        auto* ledger = qobject_cast<RevenueGroupLedgerScreenState*>(state);
        ASSERT_TRUE(ledger);
        h.settleUntil([&] { return !ledger->firstLoading(); });
        h.settleLayout();
        ASSERT_TRUE(itemNamed(h.window()->contentItem(), u"groupLedgerRow-v-3"_s));
        // The script has 45 vouchers and the first page shows twenty, so the button for more must
        // be visible.
        EXPECT_TRUE(h.find(u"groupLedgerMore"_s)->property("visible").toBool());
      }
      EXPECT_FALSE(h.savePng(u"revenue_"_s + page.name + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
  // Brightness and font scale are shared by the whole process, so they are set back for the tests
  // that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

TEST(LedgerMovementEntry, ARowRunsItsTapAndOneWithoutIsInert) {
  QTemporaryDir dir;
  QFile file(dir.filePath(u"Entries.qml"_s));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(import QtQuick
import Velmora.QbKit
Column {
    id: root
    width: 390
    property int taps: 0
    LedgerMovementEntry { objectName: "withTap"; width: 390; tappable: true; onTapped: root.taps += 1
        entry: ({ counter_ledger_names: ["Asha Traders"], voucher_date: "20240405", amount: "10.00", voucher_type: "Sales", voucher_number: "S-1" }) }
    LedgerMovementEntry { objectName: "withoutTap"; width: 390; onTapped: root.taps += 100
        entry: ({ counter_ledger_names: [], voucher_date: "20240405", amount: "x", voucher_type: "Journal", voucher_number: "" }) }
}
)");
  // The text has to be written out to disk before the harness loads the file by its path.
  file.close();
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(file.fileName()), {}, QSize(390, 400));
  ASSERT_TRUE(root);
  h.settleLayout();
  auto* with = qobject_cast<QQuickItem*>(h.find(u"withTap"_s));
  auto* without = qobject_cast<QQuickItem*>(h.find(u"withoutTap"_s));
  ASSERT_TRUE(with && without);
  tap(h, with);
  tap(h, without);
  h.settleLayout();
  // The inert row would add 100 and the tappable one adds 1, so the total tells which of them
  // answered: 1 is right, 101 would mean both did.
  EXPECT_EQ(root->property("taps").toInt(), 1);
  EXPECT_EQ(itemNamed(without, u"movementEntryNames"_s)->property("text").toString(), u"Counter-ledger not identified"_s);
  EXPECT_EQ(itemNamed(without, u"movementEntryVoucher"_s)->property("text").toString(), u"Journal · "_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(RevenueSnapshotView, RetryReadsAgainOnBothPages) {
  registerLedgerSnapshotScreens();
  bool failing = true;
  Script script{[&](const QString& name, const Json& p) {
    if (failing) throw FormatError(u"down"_s);
    // As in the drawing test, the group ledger's name also contains Group and so has to be picked
    // out before answerFor sees it.
    return name.contains(u"GroupLedger"_s) ? pageFor(kSalesSide, p, "fp-1") : answerFor(name, p);
  }};
  const QVariantMap props{{u"companyGuid"_s, u"co-1"_s}, {u"groupGuid"_s, u"grp-1"_s}, {u"fromDate"_s, u"20240401"_s},
                          {u"toDate"_s, u"20250331"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"groupName"_s, u"Sales Accounts"_s},
                          {u"rpc"_s, QVariant::fromValue(script.route())}};
  for (const QString& id : {ScreenIds::salesSnapshotPage, ScreenIds::salesGroupLedger}) {
    SCOPED_TRACE(id.toStdString());
    // The first page's run leaves this false, so it is set again to make the second page start
    // with a failure as well.
    failing = true;
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(*ScreenRegistry::viewFor(id), props, QSize(390, 844), ScreenRegistry::setupFor(id));
    ASSERT_TRUE(root);
    const QString retryName = id == ScreenIds::salesGroupLedger ? u"groupLedgerRetry"_s : u"sales-retry"_s;
    // The button may not exist yet, or may exist hidden, while the first read is still failing, so
    // the wait asks for both.
    h.settleUntil([&] { auto* r = qobject_cast<QQuickItem*>(h.find(retryName)); return r && r->isVisible(); });
    h.settleLayout();
    auto* retry = qobject_cast<QQuickItem*>(h.find(retryName));
    ASSERT_TRUE(retry && retry->isVisible());
    const int before = int(script.sent->size());
    failing = false;
    tap(h, retry);
    h.settleUntil([&] { return !retry->isVisible(); });
    // One tap must lead to exactly one call, whichever page it is; a page that read twice or
    // started its other reads again would fail here.
    EXPECT_EQ(int(script.sent->size()), before + 1);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace revenue_snapshot_screen_test
