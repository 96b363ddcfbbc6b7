// The signed-in devices screen in the root window: two and four devices of one user against the cloud
// stand-in (signing one or all others out, the signed-out device's next call landing on its sign-in
// screen), and replies the stand-in is told to give (no list, odd kinds, times on a set clock, failures).
#include "core/clock.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "services/api/cloud_route.h"
#include "services/api/http_transport.h"
#include "tests/devices_and_deletion/account_screens_fixture.h"
#include "tests/support/token_client.h"

namespace devices_screen_test {

using testing_support::run;

// Another device of the same user: its own token, session and client.
struct OtherDevice {
  OtherDevice(cloud_standin::CloudStandin& standin, const char* token, const char* id, const char* label)
      : session(id, label) {
    standin.addToken(token, QStringLiteral("owner@example.com"));
    client = tokenClient(standin.baseUrl(), QString::fromLatin1(token));
    service = std::make_unique<SignedInDevicesService>(postRoute(client.get()));
  }
  // One call as this device (the session is process-wide: put back `home` after it).
  void call(CloudSession& home) {
    // The session is process-wide, so it is swapped only for the length of one call; `run`
    // finishes the task before the next line puts `home` back.
    CloudSession::setInstance(&session);
    try {
      run(service->list());
    } catch (...) {
      // A signed-out device's call throws, as the end of the first test expects. Without this
      // restore the process-wide session would go on pointing at a member of a local OtherDevice,
      // which dangles once the test returns.
      CloudSession::setInstance(&home);
      throw;
    }
    CloudSession::setInstance(&home);
  }
  // The order of these members matters: the service's route is built from the client's raw
  // pointer, so the client is declared before the service and is destroyed after it.
  DeviceSession session;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<SignedInDevicesService> service;
};

class DevicesScreenTest : public AccountScreensFixture {
 protected:
  // Returns null after recording a failure, because the ASSERT macros cannot be used in a function
  // that returns a value. Callers have to assert on the result before using it.
  SignedInDevicesScreenState* openDevices() {
    openScreen(ScreenIds::signedInDevices);
    auto* state = page<SignedInDevicesScreenState>();
    EXPECT_TRUE(state);
    if (!state) return nullptr;
    EXPECT_TRUE(waitFor([&] { return !state->loading(); }));
    harness->settle();
    return state;
  }
  // Whether the named item lies inside the named card.
  bool inside(const QString& name, const QString& card) const {
    // The walk starts at the item itself and goes up through its visual parents. A missing item
    // never enters the loop and a missing card never matches, so both give false instead of a
    // crash.
    QQuickItem* it = item(name);
    QQuickItem* holder = item(card);
    for (QQuickItem* p = it; p; p = p->parentItem())
      if (p == holder) return it != nullptr;
    return false;
  }
  // A row that is not on the page gives an empty text, so a comparison with the expected words
  // fails cleanly without a null access.
  QString rowText(const QString& deviceId, const char* role) const {
    QObject* row = findOnPage(QStringLiteral("signed-in-device-") + deviceId);
    return row ? row->property(role).toString() : QString();
  }
  // Adds up both sign-out routes, so a count of 0 shows that neither signing out one device nor
  // signing out all others was requested.
  int signOutCalls() const {
    return standin.countFor("/v1/rpc/signOutDevice") + standin.countFor("/v1/rpc/signOutOtherDevices");
  }
};

TEST_F(DevicesScreenTest, ThisDeviceAndTheOtherAreListedAndSigningTheOtherOutSendsItToItsSignInScreen) {
  signIn();
  OtherDevice laptop(standin, "tok-b", "gen-bbbb", "Accounts Laptop");
  // A device is listed from its first call on, so the laptop has to call before the screen loads
  // its list; otherwise only this device would appear.
  laptop.call(here);
  ASSERT_TRUE(loadRoot());
  auto* state = openDevices();
  ASSERT_TRUE(state);

  EXPECT_TRUE(inside(QStringLiteral("signed-in-device-gen-aaaa"), QStringLiteral("thisDeviceCard")));
  EXPECT_EQ(rowText(QStringLiteral("gen-aaaa"), "title"), QStringLiteral("Front Desk PC"));
  // The sign-in date follows these words, so only the fixed beginning is compared, and the whole
  // text is printed on failure.
  EXPECT_TRUE(rowText(QStringLiteral("gen-aaaa"), "detail").startsWith(QStringLiteral("In use now · Signed in ")))
      << rowText(QStringLiteral("gen-aaaa"), "detail").toStdString();
  EXPECT_FALSE(shown(QStringLiteral("sign-out-gen-aaaa"))) << "this device has no sign-out of its own";
  EXPECT_EQ(textOf(QStringLiteral("otherDevicesTitle")), QStringLiteral("Other devices (1)"));
  EXPECT_TRUE(inside(QStringLiteral("signed-in-device-gen-bbbb"), QStringLiteral("otherDevicesCard")));
  EXPECT_EQ(rowText(QStringLiteral("gen-bbbb"), "title"), QStringLiteral("Accounts Laptop"));
  EXPECT_TRUE(rowText(QStringLiteral("gen-bbbb"), "detail").startsWith(QStringLiteral("Last used just now · Signed in ")));

  // Cancelled, then dismissed with Escape: no call either time.
  ASSERT_TRUE(click(QStringLiteral("sign-out-gen-bbbb")));
  ASSERT_TRUE(waitFor([&] { return asking(); }));
  EXPECT_EQ(confirmationTitle(),
            QStringLiteral("Sign out Accounts Laptop?"));
  EXPECT_EQ(confirmationText(), QStringLiteral("Velmora on that device will stop working within a minute. To use it "
                                               "there again, sign in again on that device."));
  ASSERT_TRUE(answer(false));
  // Waits a while after the cancelled question so that a call sent by mistake would have time to
  // arrive before the count is compared with 0 below.
  harness->settle(300);
  ASSERT_TRUE(click(QStringLiteral("sign-out-gen-bbbb")));
  ASSERT_TRUE(waitFor([&] { return asking(); }));
  pressKey(harness->window(), Qt::Key_Escape);
  harness->settle(300);
  EXPECT_EQ(signOutCalls(), 0);
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(devices->of(kEmail).size(), 2);

  ASSERT_TRUE(click(QStringLiteral("sign-out-gen-bbbb")));
  ASSERT_TRUE(waitFor([&] { return asking(); }));
  ASSERT_TRUE(answer(true));
  // Waits for both conditions: the end of the busy state alone would not show that the row has
  // left the page, which the checks after it depend on.
  ASSERT_TRUE(waitFor([&] { return !state->busy() && !shown(QStringLiteral("signed-in-device-gen-bbbb")); }));
  EXPECT_EQ(signOutCalls(), 1);
  EXPECT_TRUE(noticesShown().contains(QStringLiteral("Signed out Accounts Laptop."))) << noticesShown().join('|').toStdString();
  // With no other device left the title drops its number altogether: it reads "Other devices", not
  // "Other devices (0)".
  EXPECT_EQ(textOf(QStringLiteral("otherDevicesTitle")), QStringLiteral("Other devices"));
  EXPECT_EQ(textOf(QStringLiteral("noOtherDevices")), QStringLiteral("No other device is signed in."));
  EXPECT_FALSE(shown(QStringLiteral("signed-in-devices-sign-out-all")));

  // The laptop's next call: signed out, on the sign-in screen with the notice.
  QSignalSpy notices(&Navigator::instance(), &Navigator::noticeRequested);
  // The spy above has to exist before this call, since it records only signals emitted after its
  // creation. The call throws, and OtherDevice::call still puts `here` back.
  EXPECT_THROW(laptop.call(here), ApiException);
  // Both devices live in one process and share one Navigator, so the laptop's refusal moves this
  // test's root window to the sign-in screen. The count of 1 also rules out a doubled notice at
  // that moment.
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login && notices.count() == 1; }));
  EXPECT_EQ(notices.at(0).at(1).toString(),
            QStringLiteral("This device was signed out from another device. Sign in again to continue."));
  // Navigator is a single instance for the process, so the notice is closed here and does not stay
  // open for a later test.
  Navigator::instance().closeNotice();
}

TEST_F(DevicesScreenTest, SigningOutAllOthersAsksAboutTheirNumber) {
  signIn();
  OtherDevice b(standin, "tok-b", "gen-bbbb", "Accounts Laptop");
  OtherDevice c(standin, "tok-c", "gen-cccc", "Godown PC");
  OtherDevice d(standin, "tok-d", "gen-dddd", "Owner Phone");
  // Each device makes one call so that it enters the list; with this device that makes four, of
  // which the title and the question count only the three others.
  for (OtherDevice* other : {&b, &c, &d}) other->call(here);
  ASSERT_TRUE(loadRoot());
  auto* state = openDevices();
  ASSERT_TRUE(state);
  EXPECT_EQ(textOf(QStringLiteral("otherDevicesTitle")), QStringLiteral("Other devices (3)"));

  ASSERT_TRUE(click(QStringLiteral("signed-in-devices-sign-out-all")));
  ASSERT_TRUE(waitFor([&] { return asking(); }));
  EXPECT_EQ(confirmationTitle(),
            QStringLiteral("Sign out all other devices?"));
  EXPECT_EQ(confirmationText(),
            QStringLiteral("All 3 other devices will stop working within a minute. This device stays signed in."));
  ASSERT_TRUE(answer(true));
  // The wait needs `noOthers()` as well as the end of the busy state, so the checks below run on a
  // screen that already shows the result.
  ASSERT_TRUE(waitFor([&] { return !state->busy() && state->noOthers(); }));
  EXPECT_TRUE(noticesShown().contains(QStringLiteral("Signed out all other devices.")));
  // One request ends all three sessions; the screen does not send one for each device.
  EXPECT_EQ(standin.countFor("/v1/rpc/signOutOtherDevices"), 1);
  ASSERT_EQ(devices->of(kEmail).size(), 1);
  EXPECT_EQ(devices->of(kEmail).first().id, QStringLiteral("gen-aaaa"));

  // A device signed in since: the question speaks of it alone.
  OtherDevice e(standin, "tok-e", "gen-eeee", "Shop PC");
  e.call(here);
  // The screen still holds the list from before this device signed in, so it is told to load
  // again.
  state->reload();
  // `noOthers()` was true until now, so seeing it turn false shows that the new list has arrived;
  // `loading()` being false could also be the state before the reload began.
  ASSERT_TRUE(waitFor([&] { return !state->loading() && !state->noOthers(); }));
  harness->settle();
  ASSERT_TRUE(click(QStringLiteral("signed-in-devices-sign-out-all")));
  ASSERT_TRUE(waitFor([&] { return asking(); }));
  EXPECT_EQ(confirmationText(),
            QStringLiteral("The other device will stop working within a minute. This device stays signed in."));
  ASSERT_TRUE(answer(false));
}

// The screen over a stand-in told what to answer, on a clock the test sets.
class DevicesScreenRepliesTest : public AccountScreensFixture {
 protected:
  // The base SetUp runs first because `accounts` comes from it. The account services stay as they
  // are except for the devices service, which is pointed at `scripted`; the screens are registered
  // again with that set, and the tests load the root window only afterwards.
  void SetUp() override {
    AccountScreensFixture::SetUp();
    scripted.addToken("tok-s", kEmail);
    // Port 0 lets the system pick a free port, so the base address can be read only after
    // listening has started. A failed assertion here also keeps the test body from running.
    ASSERT_TRUE(scripted.listen(0));
    ApiClient::Options options;
    options.baseUrl = scripted.baseUrl();
    scriptedClient = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                                 std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok-s"))),
                                                 options);
    AccountScreenServices services = AccountScreenServices::over(*accounts);
    services.devices = std::make_shared<SignedInDevicesServices>(
        std::make_shared<SignedInDevicesService>(postRoute(scriptedClient.get())));
    registerAccountScreens(services);
  }
  // Wraps the data in the envelope of a successful reply. The reply stays set for later calls,
  // while a queued fault is used up by one call and goes ahead of it.
  void reply(Json data) { scripted.setReply(QStringLiteral("listMySignedInDevices"), Json{{"ok", true}, {"data", data}}); }
  static std::string iso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); }
  SignedInDevicesScreenState* open() {
    openScreen(ScreenIds::signedInDevices);
    auto* state = page<SignedInDevicesScreenState>();
    EXPECT_TRUE(state && waitFor([&] { return !state->loading(); }));
    harness->settle();
    return state;
  }
  // The "<no row>" text tells a missing row apart from a row whose detail is empty, which an empty
  // string could not do.
  QString detailOf(const char* id) const {
    QObject* row = findOnPage(QStringLiteral("signed-in-device-") + QString::fromLatin1(id));
    return row ? row->property("detail").toString() : QStringLiteral("<no row>");
  }
  QString iconOf(const char* id) const {
    QObject* row = findOnPage(QStringLiteral("signed-in-device-") + QString::fromLatin1(id));
    return row ? row->property("icon").toString() : QStringLiteral("<no row>");
  }

  cloud_standin::CloudStandin scripted;
  std::unique_ptr<ApiClient> scriptedClient;
};

TEST_F(DevicesScreenRepliesTest, EachRowSaysWhenItWasLastUsedAndShowsItsKindsIcon) {
  const QDateTime now(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC);
  // The fixed clock makes the ages exact: a row last seen 90 seconds before `now` stays 90 seconds
  // old however long the window takes to load.
  FakeClock clock(now);
  ScopedClock scoped(clock);
  const QDateTime signedIn(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
  const QDateTime eightDays = now.addDays(-8);
  // Six entries give five rows, because the last one is a string and is skipped. Only the first is
  // marked current, so the other four make up the "Other devices (4)" checked at the end.
  reply(Json{{"devices",
              {{{"id", "here"}, {"current", true}, {"label", "Front Desk PC"}, {"kind", "computer"}, {"appVersion", "2.1.0"},
                {"signedInAt", iso(signedIn)}, {"lastSeenAt", iso(now)}},
               {{"id", "p"}, {"label", "Phone"}, {"kind", "phone"}, {"lastSeenAt", iso(now.addSecs(-90))}},
               {{"id", "w"}, {"label", "Browser"}, {"kind", "web"}, {"lastSeenAt", iso(now.addSecs(-59 * 60))}},
               {{"id", "t"}, {"label", "Tablet"}, {"kind", "tablet"}, {"lastSeenAt", iso(now.addSecs(-25 * 3600))}},
               {{"id", "o"}, {"label", "Old PC"}, {"lastSeenAt", iso(eightDays)}, {"appVersion", "1.9"}},
               "not a device"}}});
  ASSERT_TRUE(loadRoot(QSize(390, 844)));
  ASSERT_TRUE(open());

  // The expected date is converted to local time before formatting, as the screen shows local
  // dates; in some time zones 09:00 UTC falls on another day.
  EXPECT_EQ(detailOf("here"), QStringLiteral("In use now · Signed in ") +
                                  QLocale().toString(signedIn.toLocalTime().date(), QStringLiteral("d MMM yyyy")) +
                                  QStringLiteral(" · Velmora 2.1.0"));
  // 90 seconds is under two minutes, so no number is shown. This reply also has no sign-in time
  // and no version, and those parts are left out together with their separators.
  EXPECT_EQ(detailOf("p"), QStringLiteral("Last used just now"));
  EXPECT_EQ(detailOf("w"), QStringLiteral("Last used 59 minutes ago"));
  // 25 hours hold one whole day, which reads "yesterday"; the words follow elapsed time and not
  // the calendar.
  EXPECT_EQ(detailOf("t"), QStringLiteral("Last used yesterday"));
  EXPECT_EQ(detailOf("o"), QStringLiteral("Last used on ") +
                               QLocale().toString(eightDays.toLocalTime().date(), QStringLiteral("d MMM yyyy")) +
                               QStringLiteral(" · Velmora 1.9"));
  EXPECT_EQ(iconOf("here"), QStringLiteral("computer"));
  EXPECT_EQ(iconOf("p"), QStringLiteral("phone"));
  EXPECT_EQ(iconOf("w"), QStringLiteral("web"));
  EXPECT_EQ(iconOf("t"), QStringLiteral("devices")) << "a kind the screen does not know";
  EXPECT_EQ(iconOf("o"), QStringLiteral("devices")) << "no kind at all";
  EXPECT_EQ(textOf(QStringLiteral("otherDevicesTitle")), QStringLiteral("Other devices (4)"));
}

TEST(DeviceAgoTest, WholeUnitsPickTheWords) {
  const QDateTime now(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC);
  struct Case {
    qint64 secondsAgo;
    const char* expected;
  };
  // Units are cut down, not rounded: 3599 seconds are 59 whole minutes and 86399 are 23 whole
  // hours. Minutes start at 2, as 119 seconds is still "just now". The negative case is a time 30
  // seconds ahead of the clock, which also counts as just now.
  const std::vector<Case> cases = {
      {-30, "just now"},       {119, "just now"},       {120, "2 minutes ago"}, {3599, "59 minutes ago"},
      {3600, "1 hour ago"},    {7200, "2 hours ago"},   {86399, "23 hours ago"}, {86400, "yesterday"},
      {2 * 86400, "2 days ago"}, {7 * 86400 - 1, "6 days ago"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SignedInDevicesScreenState::ago(now.addSecs(-c.secondsAgo), now), QString::fromLatin1(c.expected))
        << c.secondsAgo;
  // One second earlier still reads "6 days ago", but from exactly seven days on a date is shown.
  // Only its first word is compared, because the date is formatted in local time.
  EXPECT_TRUE(SignedInDevicesScreenState::ago(now.addDays(-7), now).startsWith(QStringLiteral("on ")));
}

TEST_F(DevicesScreenRepliesTest, AReplyWithoutDevicesShowsBothCardsEmptyAndNoBottomButtonAndPullingReloads) {
  reply(Json::object());
  ASSERT_TRUE(loadRoot());
  auto* state = open();
  ASSERT_TRUE(state);
  // A reply without a device list is taken as an empty list, not as a failed load, so the screen
  // counts as listed.
  EXPECT_TRUE(state->listed());
  EXPECT_TRUE(shown(QStringLiteral("thisDeviceCard")));
  EXPECT_EQ(state->thisDevice()->count(), 0);
  EXPECT_EQ(textOf(QStringLiteral("noOtherDevices")), QStringLiteral("No other device is signed in."));
  EXPECT_FALSE(shown(QStringLiteral("signed-in-devices-sign-out-all")));

  // Pulling the list down asks for it again.
  const int before = scripted.countFor("/v1/rpc/listMySignedInDevices");
  QQuickItem* body = item(QStringLiteral("devicesBody"));
  ASSERT_TRUE(body);
  // The press starts in the middle of the list, 40 pixels below its top, and is mapped to window
  // coordinates because the mouse events are sent to the window.
  QPoint at = body->mapToScene(QPointF(body->width() / 2, 40)).toPoint();
  QTest::mousePress(harness->window(), Qt::LeftButton, Qt::NoModifier, at);
  // Twenty steps of 12 pixels pull the list down by 240, with a 16 ms delay at each, so the list
  // sees a drag and not one jump.
  for (int i = 0; i < 20; ++i) {
    at.ry() += 12;
    QTest::mouseMove(harness->window(), at, 16);
  }
  QTest::mouseRelease(harness->window(), Qt::LeftButton, Qt::NoModifier, at);
  // The count must be exactly one higher, so a single pull that loaded the list twice would be
  // caught if both requests had arrived by then.
  ASSERT_TRUE(waitFor([&] { return scripted.countFor("/v1/rpc/listMySignedInDevices") == before + 1 && !state->loading(); }));
}

TEST_F(DevicesScreenRepliesTest, AFailedFirstLoadOffersTryAgainAndAFailedReloadKeepsTheList) {
  // The fault is spent on the load that happens when the screen opens; the reply set below it then
  // serves the Try again click.
  scripted.queueFault(QStringLiteral("listMySignedInDevices"), {cloud_standin::Fault::NonJson});
  reply(Json{{"devices", {{{"id", "here"}, {"current", true}, {"label", "Front Desk PC"}},
                          {{"id", "b"}, {"label", "Accounts Laptop"}}}}});
  ASSERT_TRUE(loadRoot());
  auto* state = open();
  ASSERT_TRUE(state);
  const QString error = textOf(QStringLiteral("devicesLoadError"));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Couldn’t load your devices."))) << error.toStdString();
  EXPECT_FALSE(shown(QStringLiteral("devicesBody")));

  ASSERT_TRUE(click(QStringLiteral("devicesTryAgain")));
  ASSERT_TRUE(waitFor([&] { return state->listed(); }));
  harness->settle();
  EXPECT_TRUE(shown(QStringLiteral("signed-in-device-b")));
  EXPECT_FALSE(shown(QStringLiteral("devicesLoadError")));

  scripted.queueFault(QStringLiteral("listMySignedInDevices"), {cloud_standin::Fault::NonJson});
  const int before = scripted.countFor("/v1/rpc/listMySignedInDevices");
  state->reload();
  // Waits for the request count to rise as well, since `loading()` may be false before the reload
  // starts and the checks would then look at the old state.
  ASSERT_TRUE(waitFor([&] { return scripted.countFor("/v1/rpc/listMySignedInDevices") > before && !state->loading(); }));
  harness->settle();
  EXPECT_TRUE(shown(QStringLiteral("signed-in-device-b")));
  EXPECT_FALSE(shown(QStringLiteral("devicesLoadError")));
  // A failed reload with a list already on screen is silent: the rows stay and no error is raised.
  // This also leaves the error list empty for the wait in the sign-out step below.
  EXPECT_TRUE(errorsShown().isEmpty()) << errorsShown().join('|').toStdString();

  // A sign-out the cloud fails: its sentence, the list as it was, nothing busy.
  scripted.queueFault(QStringLiteral("signOutDevice"), {cloud_standin::Fault::NonJson});
  ASSERT_TRUE(click(QStringLiteral("sign-out-b")));
  ASSERT_TRUE(waitFor([&] { return asking(); }));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitFor([&] { return !errorsShown().isEmpty() && !state->busy(); }));
  // Only the opening sentence is fixed here; whatever explains the failure may follow it.
  EXPECT_TRUE(errorsShown().first().startsWith(QStringLiteral("Couldn’t sign out that device."))) << errorsShown().first().toStdString();
  EXPECT_TRUE(shown(QStringLiteral("signed-in-device-b")));
}

}  // namespace devices_screen_test
