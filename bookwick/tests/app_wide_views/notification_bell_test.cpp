// The notification bell end to end: a company's first complete sync at the cloud stand-in gives every
// member of its workspace one notification; the bell counts it, the sheet lists it, closing the sheet
// marks everything read at the stand-in, and a row hands its company over after the sheet closed.
#include "app_state/app_state.h"
#include "core/clock.h"
#include "services/api/api_client.h"
#include "services/notifications/notifications_service.h"
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scoped_look.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"
#include "widgets/notification_bell/notification_bell.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>

namespace notification_bell_test {

using testing_support::run;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Spins the event loop until `done` holds or `ms` pass; gives whether it held.
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  // The condition is tested before any event is processed, so one that already holds costs no
  // waiting. An elapsed timer is monotonic, so a changed system clock does not shorten or lengthen
  // the limit.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a condition that came true in the last batch of events
  // still counts. The condition therefore runs at least twice and must have no side effects.
  return done();
}

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_APP_WIDE_TEST_DIR "/BellHost.qml"));
// The one company the tests work with. The same id goes into the ingest store, the sync calls and
// the app's own company list; a row opens a company only when its id is in that last list, so the
// three must stay equal.
constexpr char kCompany[] = "c0ffee00-0000-4000-8000-00000000b001";

// The process's time zone for one test (the local date of a UTC time depends on it).
class ScopedTimeZone {
 public:
  // Keeps whether TZ was set apart from its value, because a variable that is unset and one that
  // is empty both read back as an empty byte array.
  explicit ScopedTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ")) {
    // The C library keeps its own copy of the zone, so tzset must follow every change of the
    // variable, here and in the destructor; without it local dates could still be worked out in
    // the old zone.
    qputenv("TZ", zone);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // A zone that was not set before is removed again instead of being left behind as an empty
    // value.
    if (had_) qputenv("TZ", before_);
    else qunsetenv("TZ");
    ::tzset();
  }

 private:
  bool had_;
  QByteArray before_;
};

// Checks the two pure text rules without a page or a cloud: the count on the badge and the age on
// a row.
TEST(NotificationBellRules, BadgeAndAge) {
  // Nothing unread, or a count below zero, gives an empty badge. Nine is the last count shown
  // exactly; 10, 12 and 250 all read "9+".
  const struct {
    int unread;
    const char* badge;
  } badges[] = {{0, ""}, {-1, ""}, {1, "1"}, {3, "3"}, {9, "9"}, {10, "9+"}, {12, "9+"}, {250, "9+"}};
  for (const auto& b : badges) EXPECT_EQ(notification_bell::badgeText(b.unread), QString::fromLatin1(b.badge)) << b.unread;

  // A fixed moment, so each age is exact to the second and the limits between two wordings can be
  // tested from both sides.
  const QDateTime now(QDate(2025, 3, 12), QTime(9, 0), Qt::UTC);
  // Ages round down: 59 * 60 + 59 is 3599 seconds and still reads "59 min ago", while 3600 reads
  // "1 hr ago". A time 300 seconds in the future reads "Just now". "Yesterday" goes by elapsed
  // time, from 24 hours up to 48: 47 hours 59 minutes before 09:00 on the 12th is 09:01 on the
  // 10th, and it still reads "Yesterday".
  const struct {
    qint64 secondsAgo;
    const char* reads;
  } ages[] = {{-300, "Just now"},          {0, "Just now"},         {30, "Just now"},       {59, "Just now"},
              {60, "1 min ago"},           {59 * 60 + 59, "59 min ago"}, {3600, "1 hr ago"},
              {(23 * 60 + 59) * 60, "23 hr ago"}, {24 * 3600, "Yesterday"}, {30 * 3600, "Yesterday"},
              {(47 * 60 + 59) * 60, "Yesterday"}, {48 * 3600, "2 days ago"},
              {(6 * 24 + 23) * 3600, "6 days ago"}};
  for (const auto& a : ages)
    EXPECT_EQ(notification_bell::ago(now.addSecs(-a.secondsAgo), now), QString::fromLatin1(a.reads)) << a.secondsAgo;

  // From seven whole days the date, as the user lived it: 20:00 UTC is already the next day in India.
  ScopedTimeZone india("Asia/Kolkata");
  // Exactly seven days back is the first age written as a date. 09:00 UTC on 5 March is 14:30 in
  // India, so the day is the same in both zones.
  EXPECT_EQ(notification_bell::ago(now.addDays(-7), now), QStringLiteral("05-03-2025"));
  // Moves the reader's present to 19 March, so the times on 5 March below are more than seven days
  // old and take the date form.
  const QDateTime later = now.addDays(7);
  EXPECT_EQ(notification_bell::ago(QDateTime(QDate(2025, 3, 5), QTime(20, 0), Qt::UTC), later),
            QStringLiteral("06-03-2025"));
  // The other side of local midnight: 18:29 UTC plus 5:30 is 23:59 on the 5th, so the date must
  // not move on yet. The case before it, 20:00 UTC, is 01:30 on the 6th.
  EXPECT_EQ(notification_bell::ago(QDateTime(QDate(2025, 3, 5), QTime(18, 29), Qt::UTC), later),
            QStringLiteral("05-03-2025"));
  // A date in an earlier year has the same form, with day first, two digits for day and month, and
  // the full year.
  EXPECT_EQ(notification_bell::ago(QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::UTC), later),
            QStringLiteral("31-01-2024"));
}

// The brightness and text scale of one look, put back when it ends (the preferences stay the cloud's).
using Look = scoped_look::ScopedLook;

// owner@example.com signed in on ws-1 (with clerk@example.com, a data operator) at the cloud stand-in with
// its PostgreSQL ingest and the notification calls wired as the stand-in program wires them.
class BellTest : public ::testing::Test {
 protected:
  BellTest() {
    PgCluster& pg = PgCluster::shared();
    // The cluster is shared between tests, so the tables go before the store is built on it. A
    // company left over as already synced would have no first sync to announce.
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    // The routes and the announcer both work from the workspace book of the cloud, so the members
    // who are notified are the ones the signed-in accounts belong to.
    routes.workspaces = cloud.book;
    cloud_standin::wireRoutes(cloud.standin, routes, {"app_services", "ingest"});
    // This hook joins the two halves: the ingest side calls it when a company completes for the
    // first time, and it writes into the inboxes that the notification calls read.
    ingest->firstSyncComplete = cloud_standin::firstSyncAnnouncer(notes, cloud.book);
    run(cloud.service->selectAccount(cloud.membershipOf("ws-1")));
    // Puts the company straight into the store under ws-1, so the sync state calls have a company
    // to act on and the notice has a name to show.
    store->handle("company",
                  Json{{"company", {{"company_guid", kCompany}, {"company_name", "Sahyadri Traders"}}}}, "ws-1");
    // The app's list of companies on this device. Without this entry the notice would still
    // arrive, but its row would have nothing to open.
    AppCompany here;
    here.companyGuid = QString::fromLatin1(kCompany);
    here.companyName = QStringLiteral("Sahyadri Traders");
    AppState::setCompanies({here});
  }
  // The company list is static app state and outlives the test object, so it is emptied for the
  // next test.
  ~BellTest() override { AppState::setCompanies({}); }

  int setSyncState(const char* state) {
    try {
      auto call = ApiClient::instance().rpc(QStringLiteral("setCompanySyncProcess"),
                                            Json{{"companyGuid", kCompany}, {"state", state}});
      run(std::move(call));
      return 200;
    } catch (const std::exception&) {
      return 0;
    }
  }
  // The bell reads this test's service, given before it starts.
  void give(QObject* s) {
    // The harness hands over objects of the loading page; the cast leaves out whatever is not the
    // bell's state.
    if (auto* bell = qobject_cast<NotificationBellState*>(s)) bell->setService(&service);
  }
  Json& inbox(const char* user) { return notes.notificationsOf(QStringLiteral("ws-1"), QString::fromLatin1(user)); }
  // `count` unread notifications for the owner, oldest first, none naming a company.
  void fillOwner(int count) {
    // The finished list replaces the whole inbox, so a count of 0 empties it and a notice that was
    // there before is gone.
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
      list.push_back({{"id", 500 + i}, {"kind", "note"}, {"title", "Note " + std::to_string(i)}, {"body", "Body"},
                      {"read", false}, {"created_at", "2026-04-15T05:00:00Z"}});
    inbox("owner@example.com") = list;
  }

  // Loads the host page with this test's service and keeps the bell's state for the test. The
  // state stays null when loading fails, so callers check the returned root before they use it.
  QObject* loadBell(QSize size = QSize(390, 844)) {
    harness.stepAnimations();
    QObject* root = harness.load(kHost, {}, size, [&](QObject* s) { give(s); });
    if (root) state = root->property("screenState").value<NotificationBellState*>();
    return root;
  }
  // Gives the first visible item of that name, or null. An item that exists but is hidden counts
  // as absent, which is how the tests check that a badge has gone.
  QQuickItem* item(const char* name) { return qobject_cast<QQuickItem*>(findVisible(QString::fromLatin1(name))); }
  // Visible items of the page and of the sheet over it, by the visual tree (the sheet sits in the overlay).
  QList<QQuickItem*> visibleNamed(const QString& name) {
    return allShownNamed(harness.window()->contentItem(), name);
  }
  QObject* findVisible(const QString& name) {
    const auto all = visibleNamed(name);
    return all.isEmpty() ? nullptr : all.first();
  }
  QList<QQuickItem*> rowsShown() { return visibleNamed(QStringLiteral("notificationRow")); }
  // Goes by what is on screen, the sheet's title, while the state's sheetOpen is the bell's own
  // flag. The two need not change in the same moment, so some waits ask for both.
  bool sheetShown() { return findVisible(QStringLiteral("notificationSheetTitle")) != nullptr; }
  bool waitFor(const std::function<bool()>& done, int ms = 5000) { return waitUntil(done, ms); }
  bool allRead(const char* user) {
    for (const Json& n : inbox(user))
      if (n.value("read", false) != true) return false;
    return true;
  }

  // The routes outlive the stand-in that calls them: it is declared after them, so it goes first.
  cloud_standin::CloudRoutes routes;
  WorkspaceCloud cloud;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = routes.ingest;
  // The ingest side holds only a plain pointer to this store; the fixture owns it.
  std::unique_ptr<cloud_standin::IngestStore> store;
  cloud_standin::AppServicesCloud& notes = routes.appServices;
  // Declared before the harness, so it is destroyed after it and the loaded page still has its
  // service while it is taken down.
  NotificationsService service;
  QmlHarness harness;
  // Not owned: it belongs to the loaded page. Null until loadBell has succeeded.
  NotificationBellState* state = nullptr;
};

// Follows one company through its sync states and checks what lands in the inboxes, then what the
// service makes of the owner's list.
TEST_F(BellTest, AFirstCompleteSyncTellsEveryMemberOnce) {
  ASSERT_EQ(setSyncState("in_progress"), 200);
  EXPECT_TRUE(inbox("owner@example.com").empty()) << "not complete yet";
  ASSERT_EQ(setSyncState("complete"), 200);
  for (const char* user : {"owner@example.com", "clerk@example.com"}) {
    SCOPED_TRACE(user);
    // Exactly one entry each, whichever member's app reported the sync. The size is asserted
    // because the line after it takes the first entry.
    ASSERT_EQ(inbox(user).size(), 1u);
    const Json& n = inbox(user)[0];
    EXPECT_EQ(n["kind"], "first_sync");
    EXPECT_EQ(n["company_guid"], kCompany);
    EXPECT_EQ(n["read"], false);
    EXPECT_NE(n["title"].get<std::string>().find("Sahyadri Traders"), std::string::npos);
    EXPECT_NE(n["body"].get<std::string>().find("Sahyadri Traders"), std::string::npos);
    EXPECT_EQ(n["created_at"], cloud.clock.nowUtc().toString(Qt::ISODate).toStdString());
    EXPECT_TRUE(QString::fromStdString(n["created_at"].get<std::string>()).endsWith(QLatin1Char('Z')));
  }
  // Each member has an own copy with an own id, not one shared entry.
  EXPECT_NE(inbox("owner@example.com")[0]["id"], inbox("clerk@example.com")[0]["id"]);
  // Later syncs of the same company are not its first.
  ASSERT_EQ(setSyncState("in_progress"), 200);
  // Two ways to complete again: after another run, and a second time with no run between. Neither
  // may add a notice.
  ASSERT_EQ(setSyncState("complete"), 200);
  ASSERT_EQ(setSyncState("complete"), 200);
  EXPECT_EQ(inbox("owner@example.com").size(), 1u);

  // The caller reads its own, newest first, and marks only its own.
  inbox("owner@example.com").insert(inbox("owner@example.com").begin(),
                                     Json{{"id", 90}, {"title", "Older"}, {"read", false}});
  // The older entry was put at the front of the stored list, which runs from oldest to newest. The
  // service gives the reverse: the first-sync notice at 0 and id 90 at 1. Entry 90 has no
  // created_at, so its place in the list is the only sign of its age.
  run(service.refresh());
  ASSERT_EQ(service.notifications().size(), 2);
  EXPECT_EQ(service.notifications()[0].kind, QStringLiteral("first_sync"));
  EXPECT_EQ(service.notifications()[1].id, 90);
  run(service.markAllRead());
  EXPECT_TRUE(allRead("owner@example.com"));
  EXPECT_FALSE(allRead("clerk@example.com")) << "another member's marks are theirs";
}

TEST_F(BellTest, TheListCallsTakeTheFaultQueue) {
  ASSERT_EQ(setSyncState("complete"), 200);
  // One queued fault spoils one call: the first refresh fails and the second gets the real list.
  // The failure also has to stay inside the service, since an exception from run would end the
  // test.
  cloud.standin.queueFault(QStringLiteral("listNotifications"), {cloud_standin::Fault::Html502});
  run(service.refresh());
  EXPECT_TRUE(service.notifications().isEmpty()) << "a failed read keeps the last list";
  run(service.refresh());
  EXPECT_EQ(service.unread(), 1);
  cloud.standin.queueFault(QStringLiteral("markNotificationsRead"), {cloud_standin::Fault::Html502});
  // The failed call must leave both sides alike. Were the service to clear its count first and
  // keep it so, the badge would go while the cloud still held the entry as unread.
  run(service.markAllRead());
  EXPECT_FALSE(allRead("owner@example.com"));
  EXPECT_EQ(service.unread(), 1) << "still unread at the cloud, so shown unread";
}

// Runs the bell twice on the same page, closing the sheet once by a tap outside and once by a
// drag, because both ways must mark the list as read.
TEST_F(BellTest, TheBellCountsTheSyncedCompanyAndTheSheetClosingMarksItRead) {
  ASSERT_EQ(setSyncState("complete"), 200);
  ASSERT_NE(loadBell(), nullptr);
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(waitFor([&] { return state->unread() == 1; })) << "read after the first frame";
  ASSERT_NE(item("notificationBadgeText"), nullptr);
  EXPECT_EQ(item("notificationBadgeText")->property("text").toString(), QStringLiteral("1"));
  EXPECT_EQ(state->accessibleName(), QStringLiteral("Notifications, 1 unread"));

  for (const char* how : {"outside", "drag"}) {
    SCOPED_TRACE(how);
    if (QString::fromLatin1(how) == QLatin1String("drag")) {
      inbox("owner@example.com").push_back(
          {{"id", 777}, {"kind", "note"}, {"title", "Second"}, {"body", "Body"}, {"read", false}});
    }
    tapItem(item("notificationBellTap"));
    ASSERT_TRUE(waitFor([&] { return sheetShown(); }));
    harness.settle(300);
    // The read the opening starts comes back on the wall clock, whatever the stepped settle above took.
    const int rowsWanted = 1 + (QString::fromLatin1(how) == QLatin1String("drag") ? 1 : 0);
    harness.settleUntil([&] { return state->rows()->rowCount() == rowsWanted && !service.refreshing(); }, 300);
    ASSERT_EQ(state->rows()->rowCount(), rowsWanted);
    ASSERT_FALSE(rowsShown().isEmpty());
    // The first row is the newest entry, which in the first round is the first-sync notice.
    const QString firstTitle = rowsShown().first()->findChild<QQuickItem*>(QStringLiteral("notificationRowTitle"))
                                   ->property("text").toString();
    if (QString::fromLatin1(how) == QLatin1String("outside")) {
      EXPECT_TRUE(firstTitle.contains(QStringLiteral("Sahyadri Traders"))) << firstTitle.toStdString();
      EXPECT_NE(findVisible(QStringLiteral("notificationUnreadDot")), nullptr);
      EXPECT_EQ(findVisible(QStringLiteral("notificationRowAge"))->property("text").toString(), QStringLiteral("Just now"));
      harness.savePng(QStringLiteral("notification_sheet_one"));
      tapAt(harness.window(), QPointF(195, 40));  // above the sheet
    } else {
      QQuickItem* handle = item("bottomSheetHandle");
      ASSERT_NE(handle, nullptr);
      // The drag starts at the middle of the handle, in scene coordinates, since the mouse calls
      // below work on the window and not on the item.
      const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
      QTest::mousePress(harness.window(), Qt::LeftButton, Qt::NoModifier, from);
      // Forty moves of 10 pixels with 5 ms between them, ending 400 pixels down where the button
      // is released. The sheet sees a drag that grows instead of one jump.
      for (int dy = 10; dy <= 400; dy += 10) QTest::mouseMove(harness.window(), from + QPoint(0, dy), 5);
      QTest::mouseRelease(harness.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 400));
    }
    // Waits for the picture and the flag, so the next round starts with a sheet that has fully
    // gone.
    ASSERT_TRUE(waitFor([&] { return !sheetShown() && !state->sheetOpen(); }));
    EXPECT_TRUE(waitFor([&] { return allRead("owner@example.com"); })) << "marked at the stand-in";
    EXPECT_EQ(state->unread(), 0);
    EXPECT_EQ(item("notificationBadge"), nullptr) << "the badge goes";
  }
  // Both rounds were the owner's, so the other member's copy is untouched.
  EXPECT_FALSE(allRead("clerk@example.com"));
}

// Checks when the bell reads the list again and what the badge then shows, at desktop width.
TEST_F(BellTest, BadgeCountsAndAResumeRefreshes) {
  fillOwner(0);
  ASSERT_NE(loadBell(QSize(1280, 800)), nullptr);
  // The read made at loading must have come back before any counting starts; a late one would be
  // taken for a read caused by a change of state.
  ASSERT_TRUE(waitFor([&] { return notes.calls(QStringLiteral("listNotifications")) == 1 && !service.refreshing(); }));
  const struct {
    int count;
    const char* badge;
  } cases[] = {{0, ""}, {3, "3"}, {12, "9+"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Changes the inbox without the bell knowing, so the new count can only appear through the
    // read that the return to the foreground starts.
    fillOwner(c.count);
    // Coming back to the foreground reads the list again; other changes of state do nothing.
    const int before = notes.calls(QStringLiteral("listNotifications"));
    state->onApplicationState(Qt::ApplicationInactive);
    // 50 ms of the wall clock for a read that must not come: a stepped settle ends as soon as nothing moves.
    harness.settleUntil([&] { return notes.calls(QStringLiteral("listNotifications")) != before; }, 50);
    EXPECT_EQ(notes.calls(QStringLiteral("listNotifications")), before);
    state->onApplicationState(Qt::ApplicationActive);
    // The read it starts has come back: a count left from the last case can already be the one asked for.
    ASSERT_TRUE(waitFor([&] {
      return notes.calls(QStringLiteral("listNotifications")) > before && !service.refreshing() &&
             state->unread() == c.count;
    }));
    harness.settle(50);
    QQuickItem* badge = item("notificationBadgeText");
    // An empty expected text stands for no badge at all, not for a badge without text.
    if (!*c.badge) {
      EXPECT_EQ(badge, nullptr);
    } else {
      ASSERT_NE(badge, nullptr);
      EXPECT_EQ(badge->property("text").toString(), QString::fromLatin1(c.badge));
    }
  }
  harness.savePng(QStringLiteral("notification_bell_9plus"));
}

// Two rows, one with a company and one without, are tapped first with opening switched off and
// then with it switched on.
TEST_F(BellTest, ARowWithACompanyClosesTheSheetThenHandsItOver) {
  ASSERT_EQ(setSyncState("complete"), 200);
  inbox("owner@example.com").push_back({{"id", 900}, {"kind", "note"}, {"title", "No company"}, {"body", "Body"},
                                        {"read", false}, {"created_at", "2026-04-14T06:00:00Z"}});
  ASSERT_NE(loadBell(), nullptr);
  ASSERT_TRUE(waitFor([&] { return state->unread() == 2; }));
  QStringList handed;
  bool sheetWasClosed = false;
  // Looks at the sheet at the very moment the signal comes. Checked after the wait below, the
  // sheet would be closed in either order and the test would prove nothing.
  QObject::connect(state, &NotificationBellState::companyChosen, [&](const QString& guid) {
    handed << guid;
    sheetWasClosed = !sheetShown();
  });
  // Searches the rows on screen anew at each call, so no row item is kept across a tap or a
  // reopened sheet. Null when no title contains the text.
  const auto rowTitled = [&](const QString& text) -> QQuickItem* {
    for (QQuickItem* r : rowsShown())
      if (r->findChild<QQuickItem*>(QStringLiteral("notificationRowTitle"))->property("text").toString().contains(text))
        return r;
    return nullptr;
  };

  // Without a way to open companies no row reacts; a row without a company never does.
  for (const bool canOpen : {false, true}) {
    SCOPED_TRACE(canOpen);
    state->setCanOpenCompany(canOpen);
    tapItem(item("notificationBellTap"));
    ASSERT_TRUE(waitFor([&] { return sheetShown(); }));
    harness.settle(300);
    ASSERT_NE(rowTitled(QStringLiteral("No company")), nullptr);
    // The wording needs a present between 24 and 48 hours after 06:00 UTC on 14 April 2026, so the
    // test depends on where the app's clock stands.
    EXPECT_EQ(rowTitled(QStringLiteral("No company"))->findChild<QQuickItem*>(QStringLiteral("notificationRowAge"))
                  ->property("text").toString(),
              QStringLiteral("Yesterday"));
    tapItem(rowTitled(QStringLiteral("No company")));
    harness.settle(200);
    EXPECT_TRUE(sheetShown()) << "a row without a company opens no company";
    tapItem(rowTitled(QStringLiteral("Sahyadri")));
    harness.settle(200);
    // With opening switched off the tap leaves the sheet up, so it is closed by key here. In the
    // other round the tap itself closes it.
    if (!canOpen) {
      EXPECT_TRUE(sheetShown());
      pressKey(harness.window(), Qt::Key_Escape);
    }
    ASSERT_TRUE(waitFor([&] { return !state->sheetOpen(); }));
  }
  // A list of exactly one proves three things: the round without opening handed nothing over, the
  // row without a company did neither, and the last tap did so once.
  EXPECT_EQ(handed, QStringList{QString::fromLatin1(kCompany)});
  EXPECT_TRUE(sheetWasClosed) << "the sheet closes first";
  EXPECT_TRUE(waitFor([&] { return allRead("owner@example.com"); }));
}

// The stand-in's own first-sync notice says the company's reports are ready to open: tapped, it opens the
// company and then that company's Question Bank. A notice of another kind naming the company opens only the
// company.
TEST_F(BellTest, TheFirstSyncNoticeOpensTheCompanysQuestionBank) {
  ASSERT_EQ(setSyncState("complete"), 200);
  ASSERT_EQ(inbox("owner@example.com").size(), 1u);
  EXPECT_NE(inbox("owner@example.com")[0]["body"].get<std::string>().find("reports are ready to open"), std::string::npos);
  // Names the same company as the first-sync notice and differs in kind, so a difference in what
  // opens must come from the kind.
  inbox("owner@example.com").push_back({{"id", 910}, {"kind", "note"}, {"company_guid", kCompany}, {"title", "Plan note"},
                                        {"body", "Body"}, {"read", false}, {"created_at", "2026-04-14T06:00:00Z"}});
  ASSERT_NE(loadBell(), nullptr);
  state->setCanOpenCompany(true);
  std::vector<std::pair<QString, QVariantMap>> opened;
  QStringList handed;
  // Records each screen asked for, with its parameters, instead of opening it.
  state->setOpenScreen([&](const QString& id, const QVariantMap& p) { opened.push_back({id, p}); });
  QObject::connect(state, &NotificationBellState::companyChosen, [&](const QString& guid) {
    handed << guid;
    EXPECT_TRUE(opened.empty()) << "the company opens first";
  });
  ASSERT_TRUE(waitFor([&] { return state->unread() == 2; }));
  // One whole visit to the sheet: open, find the row, tap it, and wait until the sheet has closed
  // so that the next visit can start.
  const auto tapRowTitled = [&](const QString& text) {
    tapItem(item("notificationBellTap"));
    ASSERT_TRUE(waitFor([&] { return sheetShown(); }));
    harness.settle(300);
    QQuickItem* row = nullptr;
    for (QQuickItem* r : rowsShown())
      if (r->findChild<QQuickItem*>(QStringLiteral("notificationRowTitle"))->property("text").toString().contains(text)) row = r;
    ASSERT_NE(row, nullptr) << text.toStdString();
    tapItem(row);
    ASSERT_TRUE(waitFor([&] { return !state->sheetOpen(); }));
  };
  // The plain notice has to go first. The handler above expects no opened screen at each handover,
  // and that holds for the second tap only while the first has opened none.
  tapRowTitled(QStringLiteral("Plan note"));
  EXPECT_EQ(handed, QStringList{QString::fromLatin1(kCompany)});
  EXPECT_TRUE(opened.empty()) << "a plain notice opens only its company";
  tapRowTitled(QStringLiteral("Sahyadri Traders is ready"));
  // The first-sync notice hands its company over as well, so the total is two; the screen comes on
  // top of that.
  EXPECT_EQ(handed.size(), 2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, QStringLiteral("finalQuestionBank"));
  EXPECT_EQ(opened[0].second.value(QStringLiteral("companyGuid")).toString(), QString::fromLatin1(kCompany));
  EXPECT_EQ(opened[0].second.value(QStringLiteral("companyName")).toString(), QStringLiteral("Sahyadri Traders"));
}

// A row with nothing to open (no company, or a company this device does not list) is never a dead tap: it
// opens its detail in place, reads as read, and says why nothing opens; a second tap folds it again.
TEST_F(BellTest, ARowWithNothingToOpenShowsItsDetail) {
  // 120 wide letters without a space, far more than a row holds on one line, so the check for a
  // cut title below has something to catch.
  const std::string longTitle(120, 'W');
  // The second entry has the kind that would normally open a screen, but its company id is not in
  // the app's list. This shows that a missing company outweighs the kind.
  inbox("owner@example.com") = Json::array(
      {{{"id", 901}, {"kind", "note"}, {"title", "Plan renewed " + longTitle}, {"body", "Your plan runs to March."},
        {"read", false}, {"created_at", "2026-04-14T06:00:00Z"}},
       {{"id", 902}, {"kind", "first_sync"}, {"company_guid", "c0ffee00-0000-4000-8000-00000000dead"},
        {"title", "Konkan Foods is ready"}, {"body", "Its first sync is complete."}, {"read", false}}});
  ASSERT_NE(loadBell(), nullptr);
  // Opening is allowed, so whatever does not open is held back by the row itself and not by this
  // switch.
  state->setCanOpenCompany(true);
  ASSERT_TRUE(waitFor([&] { return state->unread() == 2; }));
  QStringList handed;
  QObject::connect(state, &NotificationBellState::companyChosen, [&](const QString& guid) { handed << guid; });
  const auto rowTitled = [&](const QString& text) -> QQuickItem* {
    for (QQuickItem* r : rowsShown())
      if (r->findChild<QQuickItem*>(QStringLiteral("notificationRowTitle"))->property("text").toString().contains(text))
        return r;
    return nullptr;
  };
  // False for a missing row, a missing child and a hidden child alike. Visibility in Qt Quick
  // includes the parents, so a child of a hidden part counts as hidden too.
  const auto shows = [&](QQuickItem* row, const char* name) {
    QQuickItem* i = row ? row->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    return i && i->isVisible();
  };
  const auto textOf = [&](QQuickItem* row, const char* name) {
    QQuickItem* i = row ? row->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    return i ? i->property("text").toString() : QString();
  };
  tapItem(item("notificationBellTap"));
  ASSERT_TRUE(waitFor([&] { return sheetShown(); }));
  harness.settle(300);
  const struct {
    const char* title;
    const char* says;
  } cases[] = {{"Plan renewed", "A notice: there is nothing more to open."},
               {"Konkan Foods", "Its company is not in this device's company list yet, so there is nothing to open."}};
  // Both rows are tried in the same open sheet, so the second case runs with the first row already
  // unfolded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    QQuickItem* row = rowTitled(QString::fromLatin1(c.title));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(shows(row, "notificationRowNote"));
    EXPECT_TRUE(shows(row, "notificationUnreadDot"));
    tapItem(row);
    harness.settle(200);
    ASSERT_TRUE(sheetShown()) << "the sheet stays, the row opens";
    // The row is looked up again, so the checks do not rest on the item having survived the tap.
    row = rowTitled(QString::fromLatin1(c.title));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(shows(row, "notificationRowNote"));
    EXPECT_EQ(textOf(row, "notificationRowNote"), QString::fromUtf8(c.says));
    EXPECT_FALSE(shows(row, "notificationUnreadDot")) << "opened, it reads as read";
    EXPECT_FALSE(row->findChild<QQuickItem*>(QStringLiteral("notificationRowTitle"))->property("truncated").toBool())
        << "the whole title shows";
  }
  harness.savePng(QStringLiteral("notification_sheet_detail"));
  // The dots are gone from both rows, yet the count stays at two: unfolding changes only how a row
  // looks, and the marking waits for the sheet to close.
  EXPECT_EQ(state->unread(), 2) << "still unread at the cloud until the sheet closes";
  tapItem(rowTitled(QStringLiteral("Plan renewed")));
  harness.settle(200);
  EXPECT_FALSE(shows(rowTitled(QStringLiteral("Plan renewed")), "notificationRowNote")) << "folded again";
  pressKey(harness.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return !state->sheetOpen(); }));
  EXPECT_TRUE(handed.isEmpty()) << "no company of another device is handed on";
  EXPECT_TRUE(waitFor([&] { return allRead("owner@example.com"); }));
}

// Takes pictures of the empty and the filled sheet in each look, and checks that it opens and
// closes there.
TEST_F(BellTest, SheetLooks) {
  for (const bool full : {false, true}) {
    if (full) {
      // The fill comes before the sync because it replaces the inbox. The first-sync notice then
      // joins the 12 notes, which makes the 13 unread expected below.
      fillOwner(12);
      ASSERT_EQ(setSyncState("complete"), 200);
    }
    for (const auto& [dark, size, scale] : themeLooks()) {
      SCOPED_TRACE(testing::Message() << full << dark << size.width() << scale);
      Look look(dark, scale);
      // A harness of its own for each look, loaded after the look is set; the fixture's harness is
      // not loaded in this test.
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(kHost, {}, size, [&](QObject* st) { give(st); });
      ASSERT_NE(root, nullptr);
      auto* s = root->property("screenState").value<NotificationBellState*>();
      ASSERT_NE(s, nullptr);
      ASSERT_TRUE(waitFor([&] { return !service.refreshing() && s->unread() == (full ? 13 : 0); }))
          << s->unread();
      // Opened through the state and not by a tap, as the tap on the bell is tested elsewhere.
      s->open();
      ASSERT_TRUE(waitFor([&] { return s->sheetOpen(); }));
      h.settle(400);
      // A filled dark sheet at 390 by 844 with larger text is saved as
      // notification_sheet_full_dark_390x844_x1.3.
      h.savePng(QStringLiteral("notification_sheet_%1_%2_%3x%4%5")
                    .arg(full ? u"full"_s : u"empty"_s, dark ? u"dark"_s : u"light"_s)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(scale > 1 ? u"_x1.3"_s : QString()));
      pressKey(h.window(), Qt::Key_Escape);
      ASSERT_TRUE(waitFor([&] { return !s->sheetOpen(); }));
      // What was shown is now read: the next look starts unread again.
      if (full) {
        ASSERT_TRUE(waitFor([&] { return allRead("owner@example.com") && !service.refreshing(); }));
      }
      for (Json& n : inbox("owner@example.com")) n["read"] = false;
    }
  }
}

}  // namespace notification_bell_test
