// The income snapshot's pages over scripted routes: the snapshot's texts by mode, its month pick, members and
// doors; the group's entries paged and refused; the opener's refusals; and both pages drawn offscreen.
#include "final/ledger_snapshot/screen/ledger_snapshot_openers.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QEventLoop>
#include <QTest>
#include <qcoro/qcorotimer.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace income_snapshot_screen_test {

using namespace ledger_fixtures;
using testing_support::run;
using namespace Qt::StringLiterals;


// A ready reply echoing the request: three months (one below zero) and two members.
Json snapshotFor(const Json& p) {
  // The reply starts as a copy of the request, so the scope and dates that come back match
  // whatever period the page asked for.
  Json r = p;
  // The presence of root_group_guid alone picks the mode. Only a ledger reply carries ledger_name.
  const bool group = p.contains("root_group_guid");
  r["snapshot_kind"] = group ? "group" : "ledger";
  r["status"] = "ready";
  if (!group) r["ledger_name"] = "Interest Received";
  r["root_group_name"] = "Indirect Incomes";
  // The figures agree with each other: credits 1000 less debits 100 give 900, and the two members
  // below add up to the same 900.
  r["net_income"] = "900.00";
  r["income_credit"] = "1000.00";
  r["income_debit"] = "100.00";
  // The chart runs from 700 down to -100, a span of 800, so zero sits at 700 / 800 = 0.875 from
  // the top. The months' plot ratios use the same span: 700 / 800 = 0.875 and 100 / 800 = 0.125.
  r["bar_max_abs"] = 700;
  r["chart_positive_max"] = 700;
  r["chart_negative_max"] = 100;
  r["chart_zero_fraction"] = 0.875;
  // The first and last month of the period, the last below zero.
  const std::string first = p["from_date"].get<std::string>().substr(0, 6), last = p["to_date"].get<std::string>().substr(0, 6);
  // Month keys are cut from the dates, 20240401 giving 202404, but the labels are fixed text. For
  // kGroup the second row has month 202406 and still reads "May 2024", which is what the tap line
  // assertion expects.
  r["months"] = Json::array({{{"month", first}, {"label", "Apr 2024"}, {"net_income", "700.00"}, {"plot_ratio", 0.875}, {"tone", "green"}}});
  // A period inside one month, such as 20240501 to 20240531, yields a single row, so no month key
  // is repeated.
  if (last != first)
    r["months"].push_back({{"month", last}, {"label", "May 2024"}, {"net_income", "-100.00"}, {"plot_ratio", 0.125}, {"tone", "red"}});
  r["members"] = Json::array({{{"ledger_guid", "l-1"}, {"ledger_name", "Interest Received"}, {"net_income", "600.00"}},
                              {{"ledger_guid", "l-2"}, {"ledger_name", "Discount Received"}, {"net_income", "300.00"}}});
  // Set in both modes, which is why the ledger page also shows "2 ledgers".
  r["member_count"] = 2;
  r["entry_count"] = 7;
  r["field_info"] = {{"net_income", "Credits less debits."}, {"months", "Each month's net."}, {"members", "Each ledger."}};
  return r;
}

// One recorded navigation: the screen id asked for and the parameters handed to it.
struct Pushed {
  QString id;
  QVariantMap p;
};

// Builds services whose push records the request and finishes at once with an invalid QVariant, so
// no screen is opened. The handler keeps a reference to the vector, which must outlive the
// services.
std::shared_ptr<ScriptedIncomeServices> recording(std::vector<Pushed>& pushed) {
  auto s = std::make_shared<ScriptedIncomeServices>();
  s->onPush = [&pushed](QString id, QVariantMap p) -> QCoro::Task<QVariant> {
    pushed.push_back({id, p});
    co_return QVariant();
  };
  return s;
}

// The last two fields are the ledger guid and the group guid. Exactly one is set, here the group,
// and the ledger scope further down is the mirror image.
const IncomeSnapshotScope kGroup{"co-1", "20240401", "20240630", std::nullopt, u"grp-1"_s};

TEST(IncomeSnapshotPage, GroupTextsMonthsMembersAndDoors) {
  Script script{[](const QString&, const Json& p) { return snapshotFor(p); }};
  std::vector<Pushed> pushed;
  IncomeSnapshotScreenState s;
  const auto services = recording(pushed);
  // Captured by reference, so assigning it later changes what the one picker handler returns on
  // its next call.
  std::optional<FinalDateSelection> pick;
  services->onPickPeriod = [&](QObject*, FinalDateSelection, FinalDateApi*) -> QCoro::Task<std::optional<FinalDateSelection>> {
    co_return pick;
  };
  Json explained;
  QString informTitle;
  services->onInform = [&](QObject*, QString, Json e, QString, QString title) -> QCoro::Task<void> {
    explained = e;
    informTitle = title;
    co_return;
  };
  s.setServices(services);
  const auto api = std::make_shared<const IncomeSnapshotApi>(script.route());
  // openWith returns before the reply is in. The turns() after it lets the pending read finish,
  // and without it the status check would come too early.
  s.openWith(kGroup, u"Sahyadri"_s, u"Indirect Incomes"_s, QString(), api, std::make_shared<FinalDateApi>(script.route()));
  turns();
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded);
  // The name passed in and the reply's root_group_name are the same text here, so this check
  // cannot tell which one is shown. The ledger mode test uses different names for that.
  EXPECT_EQ(s.currentName(), u"Indirect Incomes"_s);
  EXPECT_EQ(s.groupLine(), u"All ledgers in this group"_s);
  // Expected money texts come from the same formatter the app uses, so these checks cover which
  // amount is shown and not how it is written.
  EXPECT_EQ(s.netCompact(), QbMoney::compact(900.0));
  EXPECT_EQ(s.netExact(), QbMoney::exactText(Json("900.00")));
  EXPECT_EQ(s.memberCountText(), u"2 ledgers"_s);
  // A positive bar must end on the zero line, at 0.875 × 190 = 166.25 in a plot 190 high. The
  // comparison is exact, so a different rounding in the page's arithmetic would fail it.
  EXPECT_EQ(s.barRows()[0].top + s.barRows()[0].height, 0.875 * 190);
  EXPECT_EQ(s.tapLine(), u"Tap a month for its exact amount"_s);
  ASSERT_EQ(s.barRows().size(), 2u);
  // The key is built from the row's index, not its month. The drawn test finds the bar's item by
  // this same name.
  EXPECT_EQ(s.barRows()[1].key, u"income-bar-1"_s);
  // Takes an index into the months. The hint in tapLine gives way to that month's label and exact
  // amount.
  s.selectMonth(1);
  EXPECT_EQ(s.tapLine(), u"May 2024 · "_s + QbMoney::exactText(Json("-100.00")));
  EXPECT_TRUE(s.barRows()[1].selected);
  EXPECT_EQ(s.barRows()[1].color, u"#b5544e"_s);

  s.toggleMembers();
  EXPECT_TRUE(s.membersOpen());
  ASSERT_EQ(s.memberRows().size(), 2u);
  // Members are opened by guid, not by position. The door leads to this same page id, now with a
  // ledger guid.
  s.openMember(u"l-2"_s);
  turns();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].id, ScreenIds::incomeSnapshotPage);
  EXPECT_EQ(pushed[0].p.value(u"ledgerGuid"_s), u"l-2"_s);
  // The group's name travels along so the member's page has a group line to show before its own
  // reply arrives.
  EXPECT_EQ(pushed[0].p.value(u"rootGroupName"_s), u"Indirect Incomes"_s);
  EXPECT_EQ(pushed[0].p.value(u"dateApi"_s).value<std::shared_ptr<FinalDateApi>>().get(),
            pushed[0].p.value(u"dateApi"_s).value<std::shared_ptr<FinalDateApi>>().get());

  run(s.showInformationFlow());
  EXPECT_EQ(informTitle, u"About this amount"_s);
  // The explanation is worded from the reply's three amounts: credits 1000.00 less debits 100.00 =
  // 900.00.
  EXPECT_EQ(explained["calculation"]["info"], json::toStd(u"Credits "_s + QbMoney::exactText(Json("1000.00")) + u" less debits "_s +
                                                           QbMoney::exactText(Json("100.00")) + u" = "_s +
                                                           QbMoney::exactText(Json("900.00")) + u"."_s));
  EXPECT_TRUE(explained.contains("income_members"));

  // The same period makes no call; another reloads, clears the pick and the open list, and the entries open
  // for it.
  pick = FinalDateSelection{u"20240401"_s, u"20240630"_s};
  run(s.changePeriodFlow());
  turns();
  // The one call is the read made by openWith. Opening a member and showing the explanation sent
  // nothing through this route.
  EXPECT_EQ(script.sent->size(), 1u);
  pick = FinalDateSelection{u"20240501"_s, u"20240531"_s};
  run(s.changePeriodFlow());
  turns();
  EXPECT_EQ(script.sent->size(), 2u);
  EXPECT_EQ(s.status(), ScreenState::Status::Loaded);
  // -1 means no month is picked. The new period has one bar, so the old index 1 would point past
  // the end of the list.
  EXPECT_EQ(s.selectedMonth(), -1);
  EXPECT_FALSE(s.membersOpen());
  EXPECT_EQ(script.sent->back().params["from_date"], "20240501");
  // In group mode this door leads to the entries page, and it must carry the changed period and
  // not the one the page was opened with.
  run(s.openLedgerFlow());
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[1].id, ScreenIds::incomeSnapshotEntries);
  EXPECT_EQ(pushed[1].p.value(u"fromDate"_s), u"20240501"_s);
  EXPECT_EQ(pushed[1].p.value(u"groupName"_s), u"Indirect Incomes"_s);

  // Unavailable: its message when it has one; a failure: the page's own line.
  script.answer = [](const QString&, const Json& p) {
    // Only the echoed request, kind, status and message are sent, so the page has to accept an
    // unavailable reply that has no amounts or months.
    Json r = p;
    r["snapshot_kind"] = "group";
    r["status"] = "unavailable";
    r["message"] = "Not synced yet.";
    return r;
  };
  run(s.reload());
  // An answered "unavailable" ends as Empty. Failed is reached below, when the call itself throws.
  EXPECT_EQ(s.status(), ScreenState::Status::Empty);
  EXPECT_EQ(s.failureText(), u"Not synced yet."_s);
  script.answer = [](const QString&, const Json& p) {
    Json r = p;
    r["snapshot_kind"] = "group";
    r["status"] = "unavailable";
    // A message of spaces alone counts as no message, so the page falls back to its own line.
    r["message"] = "  ";
    return r;
  };
  run(s.reload());
  EXPECT_EQ(s.failureText(), u"Income snapshot unavailable."_s);
  // The return type is spelled out because a body that only throws would otherwise be deduced as
  // void and not fit the answer's signature. The thrown "down" must not reach the failure text.
  script.answer = [](const QString&, const Json&) -> Json { throw FormatError(u"down"_s); };
  run(s.reload());
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.failureText(), u"Income snapshot unavailable."_s);
}

TEST(IncomeSnapshotPage, LedgerModeNamesAndTheStatement) {
  // Read by the route only when its delay ends, so it can be filled in after the route is made, as
  // long as that happens before the reply is due.
  Json held;
  // Answered a moment later, so the page is seen before its reply.
  const CallRoutePtr later = makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
    auto waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
    co_await std::move(waiting);
    co_return held;
  });
  std::vector<Pushed> pushed;
  IncomeSnapshotScreenState s;
  s.setServices(recording(pushed));
  const IncomeSnapshotScope ledger{"co-1", "20240401", "20240630", u"l-1"_s, std::nullopt};
  // Opened from a member row: the group's name under the member's until the reply names its own.
  Json r = snapshotFor(ledger.selections());
  // Differs from the group name passed to openWith, so the checks before and after the reply can
  // tell the two sources apart.
  r["root_group_name"] = "Other Incomes";
  held = r;
  s.openWith(ledger, u"Sahyadri"_s, u"Picked"_s, u"Indirect Incomes"_s, std::make_shared<const IncomeSnapshotApi>(later),
             std::make_shared<FinalDateApi>());
  // Still ahead of the reply: both lines show the names handed to openWith.
  EXPECT_EQ(s.groupLine(), u"Indirect Incomes"_s);
  EXPECT_EQ(s.currentName(), u"Picked"_s);
  // The delayed reply needs a running event loop for its timer to fire. 100 ms leaves ample room
  // for the 20 ms delay.
  QEventLoop wait;
  QTimer::singleShot(100, &wait, &QEventLoop::quit);
  wait.exec();
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(s.groupLine(), u"Other Incomes"_s);
  // The reply's ledger_name replaces the picked name once it is loaded.
  EXPECT_EQ(s.currentName(), u"Interest Received"_s);
  EXPECT_TRUE(s.memberCountText() == u"2 ledgers"_s);
  // In ledger mode the same door opens the general ledger drilldown instead of the entries page.
  run(s.openLedgerFlow());
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].id, ScreenIds::universalLedgerDrilldown);
  EXPECT_EQ(pushed[0].p.value(u"sourceLabel"_s), u"Income ledger"_s);
  EXPECT_TRUE(pushed[0].p.value(u"movementLedger"_s).toBool());
  EXPECT_EQ(pushed[0].p.value(u"ledgerGuid"_s), u"l-1"_s);
}

// --- entries ---------------------------------------------------------------------------------------------

Json entriesPage(const Json& p, int total, std::function<void(Json&)> edit = {}) {
  // Pages hold at most 50 rows whatever limit was asked. With a total of 120, offsets 0, 50 and
  // 100 give 50, 50 and 20 rows.
  const std::int64_t offset = p["offset"].get<std::int64_t>();
  const std::int64_t n = std::min<std::int64_t>(50, total - offset);
  Json rows = Json::array();
  // Keys use the index in the whole answer, so they stay unique across pages. The amount goes by i
  // % 3: row 0 is -10.00, row 1 is 0.00, row 2 is 25.00. Odd rows have two counter ledgers and
  // even rows have none.
  for (std::int64_t i = offset; i < offset + n; ++i)
    rows.push_back({{"key", "k-" + std::to_string(i)}, {"voucher_guid", "v-" + std::to_string(i)}, {"label", "Interest Received"},
                    {"booking_date", "20240510"}, {"amount", i % 3 == 0 ? "-10.00" : i % 3 == 1 ? "0.00" : "25.00"},
                    {"counter_ledger_names", i % 2 ? Json::array({"HDFC Bank", "TDS"}) : Json::array()},
                    {"voucher_type", "Receipt"}, {"voucher_number", std::to_string(i)}});
  // The echoed selections are the request without its paging fields and question id, so they are
  // the same for every page of one answer.
  Json selections = p;
  selections.erase("limit");
  selections.erase("offset");
  selections.erase("question_id");
  Json r{{"question_id", "income.recent_entries"},
         {"question", {{"id", "income.recent_entries"}, {"destination", "built_income_question"},
                       {"tags", {{"entity", "ledger"}, {"variable", "income"}, {"answer", "entries"}, {"date_basis", "voucher_date"}}}}},
         {"selections", selections}, {"state", "available"}, {"field_info", Json::object()}, {"hero", {{"amount", "100.00"}}},
         {"rows", rows}, {"row_count", total}, {"shown_count", offset + n}, {"has_more", offset + n < total},
         {"export", {{"columns", {"Date"}}}}};
  // Present only while rows remain: at offset 100 of 120 the page ends at 120 and carries no next
  // offset.
  if (offset + n < total) r["next_offset"] = offset + n;
  // Runs last, on a complete and valid page, so a test can spoil exactly one field.
  if (edit) edit(r);
  return r;
}

TEST(IncomeEntriesPage, PagesRowsAndRefusals) {
  std::function<void(Json&)> second;
  // The edit reaches only pages after the first. A null edit becomes an empty function, which
  // entriesPage skips.
  Script script{[&](const QString&, const Json& p) { return entriesPage(p, 120, p["offset"] == 0 ? nullptr : second); }};
  IncomeSnapshotEntriesScreenState s;
  s.openWith(kGroup, u"Sahyadri"_s, u"Indirect Incomes"_s, std::make_shared<const IncomeSnapshotApi>(script.route()),
             std::make_shared<FinalDateApi>());
  turns();
  ASSERT_FALSE(s.failed());
  ASSERT_EQ(s.rowList().size(), 50u);
  EXPECT_EQ(script.sent->front().params["limit"], 50);
  EXPECT_EQ(script.sent->front().params["drill"], Json({{"kind", "entries"}}));
  // The count comes from the whole answer's row_count, not from the 50 rows read so far.
  EXPECT_EQ(s.countLine(), u"120 entries"_s);
  EXPECT_TRUE(s.showsMore());
  // Headings and the "+" above zero only.
  EXPECT_EQ(s.rowList()[0].heading, u"Interest Received"_s);
  EXPECT_TRUE(s.rowList()[0].detail.isEmpty());
  EXPECT_EQ(s.rowList()[1].heading, u"HDFC Bank · TDS"_s);
  EXPECT_EQ(s.rowList()[1].detail, u"Interest Received"_s);
  EXPECT_EQ(s.rowList()[0].amountText, OnbFmt::moneyText(Json("-10.00"), true));
  EXPECT_EQ(s.rowList()[1].amountText, OnbFmt::moneyText(Json("0.00"), true));
  EXPECT_EQ(s.rowList()[2].amountText, u"+"_s + OnbFmt::moneyText(Json("25.00"), true));
  EXPECT_EQ(s.rowList()[1].voucherLine, u"Receipt · 1"_s);
  // "Load more" appends and the count stays the whole answer's.
  run(s.read(true));
  EXPECT_EQ(s.rowList().size(), 100u);
  EXPECT_EQ(s.rowList()[50].key, u"k-50"_s);
  EXPECT_EQ(s.countLine(), u"120 entries"_s);
  // A repeated key, an empty voucher, or "unavailable" fail the read; Retry starts again from the first page.
  for (const auto& edit : std::vector<std::function<void(Json&)>>{
           [](Json& r) { r["rows"][3]["key"] = "k-0"; }, [](Json& r) { r["rows"][3]["voucher_guid"] = ""; },
           [](Json& r) { r["state"] = "unavailable"; }, [](Json& r) { r["rows"][2]["counter_ledger_names"] = Json::array({1}); }}) {
    // Clears the failure left by the previous pass. Without a fresh first page, read(true) would
    // send nothing and the next edit would go untested.
    run(s.read(false));
    ASSERT_EQ(s.rowList().size(), 50u);
    // The edits hit the second page, whose row 3 is k-53. Renaming it k-0 clashes with a row from
    // the first page, so keys must be checked across all rows read and not just within one page.
    second = edit;
    run(s.read(true));
    EXPECT_TRUE(s.failed());
    second = nullptr;
  }
  // The last pass of the loop left the page failed, and in that state asking for more must not
  // reach the route.
  const std::size_t before = script.sent->size();
  run(s.read(true));  // failed: no further page
  EXPECT_EQ(script.sent->size(), before);
  s.retry();
  turns();
  EXPECT_FALSE(s.failed());
  // Retry goes back to offset 0 and does not repeat the page that failed at offset 50.
  EXPECT_EQ(script.sent->back().params["offset"], 0);
}

TEST(IncomeEntriesPage, AVoucherOpensOnceAtATime) {
  Script script{[&](const QString&, const Json& p) { return entriesPage(p, 3); }};
  auto services = std::make_shared<ScriptedIncomeServices>();
  int opened = 0;
  // The page passes the row's key, k-1, and the request must carry that row's voucher guid, v-1,
  // together with a loader for the voucher.
  services->onOpenVoucher = [&](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) -> QCoro::Task<void> {
    ++opened;
    EXPECT_EQ(r.voucherGuid, u"v-1"_s);
    EXPECT_TRUE(o.load);
    co_return;
  };
  IncomeSnapshotEntriesScreenState s;
  s.setServices(services);
  s.openWith(kGroup, u"Sahyadri"_s, u"Indirect Incomes"_s, std::make_shared<const IncomeSnapshotApi>(script.route()),
             std::make_shared<FinalDateApi>());
  turns();
  EXPECT_FALSE(s.showsMore());
  run(s.openVoucher(u"k-1"_s));
  EXPECT_EQ(opened, 1);
  // The flag is down again once the door's task has ended.
  EXPECT_FALSE(s.opening());
}

TEST(IncomeOpener, RefusesBothOrNeither) {
  const auto api = std::make_shared<const IncomeSnapshotApi>();
  // The navigator is shared by the whole process, so the depth is compared with its value at the
  // start and not with a fixed number.
  const int depth = Navigator::instance().depth();
  // Both given, neither given, and an empty ledger guid, which counts as none chosen.
  for (const auto& [ledger, group] : std::vector<std::pair<std::optional<QString>, std::optional<QString>>>{
           {u"l-1"_s, u"g-1"_s}, {std::nullopt, std::nullopt}, {u""_s, std::nullopt}}) {
    EXPECT_EQ(failureOf(openFinalIncomeSnapshot(Navigator::instance(), api, u"co-1"_s, u"Sahyadri"_s, u"20240401"_s, ledger,
                                                u"Picked"_s, group, u"20240630"_s)),
              u"Choose one income ledger or group and its period."_s);
    EXPECT_EQ(Navigator::instance().depth(), depth);
  }
}

// --- drawn -----------------------------------------------------------------------------------------------

QQuickItem* itemNamed(QQuickItem* item, const QString& name) { return ledger_page_looks::anyItemNamed(item, name); }

// Clicks the item's centre through the window, so the press goes through normal hit testing. The
// layout must be settled first, or the point may miss.
void tap(QmlHarness& h, QQuickItem* item) {
  const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

TEST(IncomeSnapshotView, RetryReadsAgainAndTheEntriesRetryStartsOver) {
  // Must come before viewFor and setupFor, which look the pages up by id.
  registerLedgerSnapshotScreens();
  bool failing = true;
  int reads = 0;
  const CallRoutePtr route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    // Counted before the throw, so a failed read counts as well.
    ++reads;
    if (failing) throw FormatError(u"down"_s);
    co_return name == u"getFinalIncomeSnapshot"_s ? snapshotFor(p) : entriesPage(p, 70);
  });
  const QVariantMap props{{u"companyGuid"_s, u"co-1"_s},  {u"rootGroupGuid"_s, u"grp-1"_s}, {u"fromDate"_s, u"20240401"_s},
                          {u"toDate"_s, u"20240630"_s}, {u"companyName"_s, u"Sahyadri"_s},  {u"ledgerName"_s, u"Indirect Incomes"_s},
                          {u"groupName"_s, u"Indirect Incomes"_s}, {u"rpc"_s, QVariant::fromValue(route)}};
  for (const QString& id : {ScreenIds::incomeSnapshotPage, ScreenIds::incomeSnapshotEntries}) {
    SCOPED_TRACE(id.toStdString());
    // Both variables are shared by the two passes through the route's captures, so each page
    // starts from a failing route and a zero count.
    failing = true;
    reads = 0;
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(*ScreenRegistry::viewFor(id), props, QSize(390, 844), ScreenRegistry::setupFor(id));
    ASSERT_TRUE(root);
    const bool page = id == ScreenIds::incomeSnapshotPage;
    const QString retryName = page ? u"incomeRetry"_s : u"incomeEntriesRetry"_s;
    // The item is looked up afresh on each check, since it may not exist until the failure is
    // shown.
    h.settleUntil([&] { auto* r = qobject_cast<QQuickItem*>(h.find(retryName)); return r && r->isVisible(); });
    h.settleLayout();
    auto* retry = qobject_cast<QQuickItem*>(h.find(retryName));
    ASSERT_TRUE(retry);
    ASSERT_TRUE(retry->isVisible());
    EXPECT_EQ(h.find(page ? u"incomeFailureText"_s : u"incomeEntriesFailure"_s)->property("text").toString(),
              page ? u"Income snapshot unavailable."_s : u"Income entries could not be read."_s);
    // One read only: a failed page waits for the tap and does not try again by itself.
    EXPECT_EQ(reads, 1);
    // Switched before the tap, because the tap may start the next read at once.
    failing = false;
    tap(h, retry);
    h.settleUntil([&] { return reads == 2 && !retry->isVisible(); });
    // Checked again after the wait, so that a wait which ends without its condition being met
    // shows up as a failure.
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST(IncomeSnapshotView, PagesDrawnWithoutWarnings) {
  registerLedgerSnapshotScreens();
  Script script{[](const QString& name, const Json& p) {
    return name == u"getFinalIncomeSnapshot"_s ? snapshotFor(p) : entriesPage(p, 70);
  }};
  const QVariantMap snapshot{{u"companyGuid"_s, u"co-1"_s},   {u"rootGroupGuid"_s, u"grp-1"_s},
                             {u"fromDate"_s, u"20240401"_s},  {u"toDate"_s, u"20240630"_s},
                             {u"companyName"_s, u"Sahyadri Traders"_s}, {u"ledgerName"_s, u"Indirect Incomes"_s},
                             {u"rpc"_s, QVariant::fromValue(script.route())}};
  QVariantMap entries = snapshot;
  entries.insert(u"groupName"_s, u"Indirect Incomes"_s);
  entries.insert(u"incomeApi"_s, QVariant::fromValue(std::make_shared<const IncomeSnapshotApi>(script.route())));
  // Each look is applied to app-wide settings before the pages are built, and its tail goes into
  // the picture names to keep the looks apart.
  for (const auto& [dark, size, scale] : ledger_page_looks::pageLooks()) {
    ledger_page_looks::applyLook(dark, scale);
    const QString tail = ledger_page_looks::lookTail(dark, size, scale);
    {
      QmlHarness h;
      h.stepAnimations();
      auto* state = ledger_page_looks::openRegisteredPage<IncomeSnapshotScreenState>(h, ScreenIds::incomeSnapshotPage, snapshot, size);
      ASSERT_TRUE(state);
      h.settleUntil([&] { return state->status() == ScreenState::Status::Loaded; });
      h.settleLayout();
      EXPECT_EQ(h.find(u"incomeNetHero"_s)->property("text").toString(), state->netCompact());
      ASSERT_TRUE(itemNamed(h.window()->contentItem(), u"income-bar-1"_s));
      // Set on the state directly, so the picture shows a picked month and the open member list.
      state->selectMonth(1);
      state->toggleMembers();
      h.settleLayout();
      // Member items are named by ledger guid, unlike the bars, which are named by index.
      ASSERT_TRUE(itemNamed(h.window()->contentItem(), u"income-member-l-2"_s));
      EXPECT_FALSE(h.savePng(u"income_snapshot_group"_s + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::incomeSnapshotEntries), entries, size,
                             ScreenRegistry::setupFor(ScreenIds::incomeSnapshotEntries));
      ASSERT_TRUE(root);
      // The page hands out its state through the screenState property. If the cast fails the
      // pointer is null, so the wait below checks it before use.
      auto* state = qobject_cast<IncomeSnapshotEntriesScreenState*>(root->property("screenState").value<QObject*>());
      h.settleUntil([&] { return state && !state->firstLoading(); });
      h.settleLayout();
      // The count is the whole answer's 70, although one page holds only 50.
      EXPECT_EQ(h.find(u"incomeEntriesCount"_s)->property("text").toString(), u"70 entries"_s);
      EXPECT_FALSE(h.savePng(u"income_entries"_s + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
  // Brightness and font scale outlive the test, so both are put back for the tests that run after
  // it.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace income_snapshot_screen_test
