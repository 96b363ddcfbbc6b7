// Notifications: reading the cloud's list, bannering new unread ones once in id order, mark-all-read
// (and its failure, which puts them back to unread and says so), reset; the company logo reader.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/log.h"
#include "platform/desktop/desktop_notifier.h"
#include "platform/preferences_store.h"
#include "services/notifications/notifications_api.h"
#include "services/app/company_logo_service.h"
#include "services/notifications/local_notification_service.h"
#include "services/notifications/notifications_service.h"
#include "tests/app_services/cloud_harness.h"
#include "tests/support/test_support.h"

#include <QTimer>
#include <QCoro/QCoroSignal>
#include <gtest/gtest.h>

namespace notifications_test {

using testing_support::run;

class NotificationsTest : public ::testing::Test {
 protected:
  // owner@example.com's list on ws-1, kept oldest first (the cloud answers it newest first): 5 and 7 unread,
  // "9" read as text (so unread), 3 read, and three items the app cannot read.
  NotificationsTest() {
    // The readable items stand in the order 3, 7, 9, 5, which is not id order, so a test can tell
    // list order (5, 9, 7, 3) from banner order (5, 7, 9).
    h.cloud.notificationsOf(QStringLiteral("ws-1"), QStringLiteral("owner@example.com")) = Json::parse(R"([
      "not an object",
      {"id": "twelve", "title": "Unparseable id"},
      {"kind": "broken", "title": "No id"},
      {"id": 3, "kind": "sync", "title": "Old news", "body": "Already read.", "read": true},
      {"id": 7, "kind": "voucher", "title": "Voucher posted", "body": "Sales 118 reached Tally.", "company_guid": "c0ffee00-0000-4000-8000-000000000001", "read": false},
      {"id": "9", "kind": "invite", "title": "You were invited", "body": "Asha added you to Sharma Traders.", "company_guid": "", "read": "true", "created_at": "not a date"},
      {"id": 5, "kind": "sync", "title": "Sync finished", "body": "Sharma Traders is up to date.", "company_guid": "c0ffee00-0000-4000-8000-000000000001", "read": false, "created_at": "2026-04-01T06:30:00Z"}
    ])");
  }
  QList<qint64> ids(const QList<AppNotification>& list) const {
    QList<qint64> out;
    for (const auto& n : list) out << n.id;
    return out;
  }
  // Declaration order matters: members are destroyed in reverse, so each scope ends before the
  // store or notifier it installed.
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  testing_support::TempHome home;
  FakeDesktopNotifier notifier;
  ScopedDesktopNotifier scopedNotifier{notifier};
  CloudHarness h;
};

TEST(AppNotificationReading, ItemRules) {
  struct Row {
    const char* json;
    // No id here means the whole item is refused, and its read value is not checked.
    std::optional<qint64> id;
    bool read;
  };
  // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so the row proves that ids
  // are read as integers. 17.0 is refused although it is whole. Only a JSON true counts as read;
  // the text "true" and the number 1 do not.
  const Row rows[] = {
      {R"({"id": 17})", 17, false},
      {R"({"id": "17"})", 17, false},
      {R"({"id": " 17 "})", 17, false},
      {R"({"id": 9007199254740993})", 9007199254740993LL, false},
      {R"({"id": 17.0})", std::nullopt, false},
      {R"({"id": "seventeen"})", std::nullopt, false},
      {R"({"id": null})", std::nullopt, false},
      {R"({"title": "no id"})", std::nullopt, false},
      {R"({"id": 1, "read": true})", 1, true},
      {R"({"id": 1, "read": "true"})", 1, false},
      {R"({"id": 1, "read": 1})", 1, false},
  };
  for (const Row& r : rows) {
    const auto n = AppNotification::fromJson(Json::parse(r.json));
    // ASSERT, because a row that wrongly gave no item or an extra one would make the dereferences
    // below invalid.
    ASSERT_EQ(n.has_value(), r.id.has_value()) << r.json;
    if (!n) continue;
    EXPECT_EQ(n->id, *r.id) << r.json;
    EXPECT_EQ(n->read, r.read) << r.json;
  }
  const auto full = AppNotification::fromJson(Json::parse(
      R"({"id": 3, "kind": 5, "title": "T", "body": null, "company_guid": "G", "created_at": "2026-04-01T06:30:00Z"})"));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->kind, QStringLiteral("5"));
  EXPECT_EQ(full->body, QString());
  EXPECT_EQ(full->companyGuid, QStringLiteral("G"));
  ASSERT_TRUE(full->createdAt);
  EXPECT_EQ(full->createdAt->toUTC().time().hour(), 6);
  // A date that cannot be read costs the item only its date, whereas an id that cannot be read
  // costs the whole item.
  EXPECT_FALSE(AppNotification::fromJson(Json::parse(R"({"id": 3, "created_at": "soon"})"))->createdAt);
  EXPECT_TRUE(NotificationsApi::readList(Json{{"notifications", "not a list"}}).isEmpty());
}

TEST_F(NotificationsTest, FirstRefreshBannersUnreadOnesInIdOrderOnce) {
  NotificationsService service;
  run(service.refresh());
  // Newest first; the three unreadable items dropped.
  EXPECT_EQ(ids(service.notifications()), (QList<qint64>{5, 9, 7, 3}));
  // 5, 7 and 9; the last counts because its read flag is text.
  EXPECT_EQ(service.unread(), 3);
  QStringList titles;
  for (const auto& n : notifier.shown) titles << n.title;
  EXPECT_EQ(titles, (QStringList{"Sync finished", "Voucher posted", "You were invited"})) << "ids 5, 7, 9";
  EXPECT_EQ(prefs.value(NotificationsService::kLastBanneredKey)->toLongLong(), 9);
  EXPECT_NE(notifier.shown[0].id, notifier.shown[1].id);

  // The stored id is now 9 and no item in the list is above it, so no banner follows.
  run(service.refresh());
  EXPECT_EQ(notifier.shown.size(), 3) << "the same list shows nothing new";
  EXPECT_FALSE(service.loading());
}

TEST_F(NotificationsTest, ABannerThatFailsDoesNotStopTheOthers) {
  notifier.failFor = {QStringLiteral("Voucher posted")};
  vlog::Capture log;
  NotificationsService service;
  run(service.refresh());
  EXPECT_EQ(notifier.shown.size(), 2);
  EXPECT_TRUE(log.contains(QStringLiteral("[NOTIFY] banner failed for 7: ")));
  // The stored id still reaches 9: the failed banner for 7 does not hold it back at 5.
  EXPECT_EQ(prefs.value(NotificationsService::kLastBanneredKey)->toLongLong(), 9);
}

TEST_F(NotificationsTest, MarkAllReadReachesTheCloud) {
  NotificationsService service;
  run(service.refresh());
  run(service.markAllRead());
  EXPECT_EQ(service.unread(), 0);
  EXPECT_TRUE(service.errorText().isEmpty());
  const auto recorded = h.standin.requests();
  ASSERT_EQ(recorded.last().path, "/v1/rpc/markNotificationsRead");
  // The ids go out in list order, and 3 is left out because it was already read.
  EXPECT_EQ(recorded.last().json(), (Json{{"ids", {5, 9, 7}}}));
  // Reads the list from the cloud again, so the zero below is the cloud's answer and not just the
  // local mark.
  run(service.refresh());
  EXPECT_EQ(service.unread(), 0) << "the cloud kept the mark";

  const int calls = h.cloud.calls(QStringLiteral("markNotificationsRead"));
  run(service.markAllRead());
  EXPECT_EQ(h.cloud.calls(QStringLiteral("markNotificationsRead")), calls) << "nothing unread: no call";
}

TEST_F(NotificationsTest, MarkAllReadThatFailsPutsThemBackAndSaysSo) {
  NotificationsService service;
  run(service.refresh());
  // Fails a single call, which is why the second markAllRead below gets through.
  h.cloud.failNext(QStringLiteral("markNotificationsRead"));
  int changes = 0;
  QObject::connect(&service, &NotificationsService::changed, [&] { ++changes; });
  vlog::Capture log;
  run(service.markAllRead());
  EXPECT_EQ(service.unread(), 3) << "the cloud still holds them unread";
  EXPECT_EQ(service.errorText(), QStringLiteral("Could not mark your notifications as read. They are still unread."));
  // The list is marked before the cloud answers, so a failure brings a second change that undoes
  // the first. At least two, as the exact number of signals is not part of the rule.
  EXPECT_GE(changes, 2) << "marked, then put back";
  EXPECT_TRUE(log.contains(QStringLiteral("[NOTIFY] markRead failed: ")));
  // The next attempt works and clears the sentence.
  run(service.markAllRead());
  EXPECT_EQ(service.unread(), 0);
  EXPECT_TRUE(service.errorText().isEmpty());
}

TEST_F(NotificationsTest, FailedRefreshKeepsTheListAndOverlapDoesNothing) {
  NotificationsService service;
  run(service.refresh());
  h.cloud.failNext(QStringLiteral("listNotifications"));
  vlog::Capture log;
  run(service.refresh());
  EXPECT_EQ(service.notifications().size(), 4);
  EXPECT_TRUE(log.contains(QStringLiteral("[NOTIFY] refresh failed: ")));

  // A second refresh while one runs returns at once without telling anyone.
  auto first = service.refresh();
  // A QCoro task starts when it is called and runs to its first suspension, so the flag is already
  // set before anything awaits the task.
  EXPECT_TRUE(service.refreshing());
  int changes = 0;
  auto c = QObject::connect(&service, &NotificationsService::changed, [&] { ++changes; });
  run(service.refresh());
  EXPECT_EQ(changes, 0);
  QObject::disconnect(c);
  run(std::move(first));
  EXPECT_FALSE(service.refreshing());
  // The first refresh, the failed one and the one held in first; the overlapping call never
  // reached the cloud.
  EXPECT_EQ(h.cloud.calls(QStringLiteral("listNotifications")), 3);
}

TEST_F(NotificationsTest, ResetEmptiesAndForgetsTheBanneredId) {
  NotificationsService service;
  run(service.refresh());
  run(service.reset());
  EXPECT_TRUE(service.notifications().isEmpty());
  EXPECT_EQ(service.unread(), 0);
  EXPECT_FALSE(prefs.contains(NotificationsService::kLastBanneredKey));
  run(service.refresh());
  // Three banners before the reset and the same three after it, since no stored id holds them
  // back.
  EXPECT_EQ(notifier.shown.size(), 6) << "after sign-out every unread one is shown once more";
}

// A call that comes back after its service went (its owner closed) leaves what the service held alone: a
// screen's service can go while its last read or mark-all-read is still out, and what then held that memory
// was overwritten (a test's service went with the test, and the next one crashed tearing down its views).
TEST_F(NotificationsTest, ACallThatOutlivesItsServiceTouchesNothing) {
  const struct {
    const char* held;  // the call that waits until the service has gone
    bool fails;
  } cases[] = {{"markNotificationsRead", false}, {"markNotificationsRead", true},
               {"listNotifications", false}, {"listNotifications", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << (c.fails ? " failing" : ""));
    QTimer gate;
    gate.setSingleShot(true);
    // Off for the first refresh, so that the service gets its one unread item; with nothing
    // unread, markAllRead would make no call to hold.
    bool holding = false;
    int answered = 0;
    // The name is taken by value, so it lives in the coroutine's frame while the call is
    // suspended.
    NotificationsApi api(makeCallRoute([&](QString name, Json) -> QCoro::Task<Json> {
      if (holding && name == QLatin1String(c.held)) {
        co_await qCoro(&gate, &QTimer::timeout);
        ++answered;
        if (c.fails) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("down"));
      }
      co_return Json{{"notifications", Json::array({{{"id", 41}, {"title", "New"}, {"read", false}}})}};
    }));
    // The service gets only a pointer to the api, which is declared outside it and so is still
    // there when the held call resumes.
    auto service = std::make_unique<NotificationsService>(&api);
    run(service->refresh());
    ASSERT_EQ(service->unread(), 1);
    holding = true;
    // The call starts here and stops at the gate, leaving its task in hand while the service is
    // destroyed below.
    QCoro::Task<void> out = QString::fromLatin1(c.held) == QLatin1String("listNotifications") ? service->refresh()
                                                                                             : service->markAllRead();
    service.reset();
    // Even a zero timeout fires only from the event loop, which next turns inside run, so the
    // answer cannot come before the service has gone.
    gate.start(0);
    run(std::move(out));
    // Proves that the call really was waiting; without this, a case that never reached the gate
    // would pass too.
    EXPECT_EQ(answered, 1) << "the held call came back to a service that had gone";
  }
}

TEST_F(NotificationsTest, LocalNotificationsRegisterUnderTheAppName) {
  run(LocalNotificationService::init());
  EXPECT_EQ(notifier.registeredAs, QStringLiteral("Velmora"));
  EXPECT_EQ(notifier.policy, QStringLiteral("requireCreate"));
  notifier.failAll = true;
  // A direct showNow hands the failure to its caller, unlike a refresh, which logs a failed banner
  // and goes on.
  EXPECT_THROW(run(LocalNotificationService::showNow(QStringLiteral("t"), QStringLiteral("b"))), VelmoraError);
}

TEST(CompanyLogo, StoredTextRules) {
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped(prefs);
  // The length of 15 takes in the eight signature bytes, the six of "-bytes" and the literal's
  // closing zero, so the round trip must keep a zero byte as well.
  const QByteArray png("\x89PNG\r\n\x1a\n-bytes", 15);
  prefs.setValue(CompanyLogoService::keyFor(QStringLiteral("G1")), QString::fromLatin1(png.toBase64()));
  prefs.setValue(CompanyLogoService::keyFor(QStringLiteral("G2")), QString());
  prefs.setValue(CompanyLogoService::keyFor(QStringLiteral("G3")), QStringLiteral("not base64!!"));
  prefs.setValue(CompanyLogoService::keyFor(QStringLiteral("G4")), QStringLiteral("iVBO\u00e9Rw0K"));
  prefs.setValue(CompanyLogoService::keyFor(QStringLiteral("G5")), QStringLiteral("aGk_"));
  EXPECT_EQ(run(CompanyLogoService::loadLogo(QStringLiteral("G1"))), png);
  // G0 was never stored, G2 is empty, G3 and G4 hold characters outside base64, and G5 has an
  // underscore, which belongs only to the URL-safe alphabet. Each gives no logo instead of an
  // error or partly decoded bytes.
  for (const char* g : {"G0", "G2", "G3", "G4", "G5"})
    EXPECT_EQ(run(CompanyLogoService::loadLogo(QString::fromLatin1(g))), std::nullopt) << g;
}

}  // namespace notifications_test
