// Signed-in devices against the cloud stand-in: two devices of one user, each with its own token and device
// id. The list marks the asking device, a device signed out from the other gets the signed-out-elsewhere
// reply on its next call (and reports it), and signing in again lets it back.
#include "core/clock.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/cloud_session.h"
#include "services/api/http_transport.h"
#include "services/auth/signed_in_devices_service.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/device_routes.h"
#include "standins/cloud/workspace_routes.h"
#include "tests/support/test_support.h"
#include "tests/support/token_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace devices_service_test {

using testing_support::run;

// One device: its session (device id and name) and its client with its own token.
struct Device {
  Device(const cloud_standin::CloudStandin& standin, const char* token, const char* id, const char* name) {
    session.email = QStringLiteral("owner@example.com");
    session.device = QString::fromLatin1(id);
    session.name = QString::fromLatin1(name);
    client = tokenClient(standin.baseUrl(), QString::fromLatin1(token));
    service = std::make_unique<SignedInDevicesService>(postRoute(client.get()));
  }
  // The service, with this device's session installed (the session is process-wide): call it at once.
  SignedInDevicesService& on() {
    CloudSession::setInstance(&session);
    return *service;
  }
  FakeCloudSession session;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<SignedInDevicesService> service;
};

class DevicesServiceTest : public ::testing::Test {
 protected:
  DevicesServiceTest() {
    cloud_standin::registerWorkspaceRoutes(standin);
    devices = cloud_standin::registerDeviceRoutes(standin);
    standin.addToken("tok-a", QStringLiteral("owner@example.com"));
    standin.addToken("tok-b", QStringLiteral("owner@example.com"));
    standin.addToken("tok-b2", QStringLiteral("owner@example.com"));
    standin.addToken("tok-c", QStringLiteral("clerk@example.com"));
    EXPECT_TRUE(standin.listen());
  }
  ~DevicesServiceTest() override { CloudSession::setInstance(nullptr); }

  static const SignedInDevice* byId(const QList<SignedInDevice>& list, const QString& id) {
    for (const SignedInDevice& d : list)
      if (d.id == id) return &d;
    return nullptr;
  }

  FakeClock clock{QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC)};
  ScopedClock scopedClock{clock};
  cloud_standin::CloudStandin standin;
  std::shared_ptr<cloud_standin::DeviceBook> devices;
};

TEST_F(DevicesServiceTest, EachDeviceSeesItselfAsCurrentAndOnlyTheUsersOwnDevices) {
  Device a(standin, "tok-a", "gen-aaaa", "Front Desk PC");
  Device b(standin, "tok-b", "gen-bbbb", "Accounts Laptop");
  Device other(standin, "tok-c", "gen-cccc", "Clerk PC");
  run(a.on().list());
  clock.advance(std::chrono::minutes(5));
  run(b.on().list());
  run(other.on().list());

  const QList<SignedInDevice> seenByA = run(a.on().list());
  ASSERT_EQ(seenByA.size(), 2) << "another user's device is not listed";
  const SignedInDevice* self = byId(seenByA, QStringLiteral("gen-aaaa"));
  const SignedInDevice* laptop = byId(seenByA, QStringLiteral("gen-bbbb"));
  ASSERT_TRUE(self && laptop);
  EXPECT_TRUE(self->current);
  EXPECT_FALSE(laptop->current);
  EXPECT_EQ(laptop->label, QStringLiteral("Accounts Laptop"));
  EXPECT_EQ(laptop->kind, QStringLiteral("computer"));
  EXPECT_FALSE(laptop->appVersion.isEmpty());
  // Signed in at its first call, last seen at its latest one.
  EXPECT_EQ(self->signedInAt->toUTC(), QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC));
  EXPECT_EQ(self->lastSeenAt->toUTC(), QDateTime(QDate(2026, 4, 15), QTime(6, 5), Qt::UTC));
  EXPECT_EQ(self->signedInAt->timeSpec(), Qt::LocalTime);

  EXPECT_TRUE(byId(run(b.on().list()), QStringLiteral("gen-bbbb"))->current);
}

TEST_F(DevicesServiceTest, ASignedOutDeviceIsRefusedAsSignedOutElsewhereUntilItSignsInAgain) {
  Device a(standin, "tok-a", "gen-aaaa", "Front Desk PC");
  Device b(standin, "tok-b", "gen-bbbb", "Accounts Laptop");
  run(b.on().list());
  run(a.on().signOut(QStringLiteral("gen-bbbb")));

  // The list no longer holds it, and its next call is the signed-out-elsewhere reply, which it reports.
  EXPECT_EQ(run(a.on().list()).size(), 1);
  for (int i = 0; i < 2; ++i) {
    try {
      run(b.on().list());
      ADD_FAILURE() << "the signed-out device was still served";
    } catch (const ApiException& e) {
      EXPECT_EQ(e.statusCode(), 401);
      EXPECT_EQ(e.code(), QStringLiteral("session_revoked"));
    }
  }
  ASSERT_FALSE(b.session.revokedReports.empty());
  EXPECT_EQ(b.session.revokedReports.front(), QStringLiteral("tok-b"));

  // A new sign-in on that device is served again and listed anew.
  Device again(standin, "tok-b2", "gen-bbbb", "Accounts Laptop");
  EXPECT_EQ(run(again.on().list()).size(), 2);
  // Signing out a device that is not listed is refused; the asking device cannot end itself here.
  EXPECT_THROW(run(a.on().signOut(QStringLiteral("gen-nope"))), ApiException);
  EXPECT_THROW(run(a.on().signOut(QStringLiteral("gen-aaaa"))), ApiException);
}

TEST_F(DevicesServiceTest, SigningOutAllOthersKeepsOnlyTheAskingDevice) {
  Device a(standin, "tok-a", "gen-aaaa", "Front Desk PC");
  Device b(standin, "tok-b", "gen-bbbb", "Accounts Laptop");
  Device c(standin, "tok-b2", "gen-dddd", "Godown PC");
  run(b.on().list());
  run(c.on().list());
  run(a.on().signOutOthers());
  const QList<SignedInDevice> left = run(a.on().list());
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].current);
  EXPECT_THROW(run(b.on().list()), ApiException);
  EXPECT_THROW(run(c.on().list()), ApiException);
}

TEST(SignedInDeviceTest, ReadsEachFieldWithItsDefault) {
  struct Case {
    const char* json;
    SignedInDevice expected;
  };
  SignedInDevice full;
  full.id = QStringLiteral("d1");
  full.current = true;
  full.label = QStringLiteral("Phone");
  full.kind = QStringLiteral("phone");
  full.appVersion = QStringLiteral("2.1");
  full.signedInAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC).toLocalTime();
  full.lastSeenAt = QDateTime(QDate(2026, 1, 3), QTime(0, 0), Qt::UTC).toLocalTime();
  SignedInDevice numbers;
  numbers.id = QStringLiteral("42");
  numbers.label = QStringLiteral("7");
  numbers.appVersion = QStringLiteral("3.5");
  const std::vector<Case> cases = {
      {R"({"id":"d1","current":true,"label":"Phone","kind":"phone","appVersion":"2.1",
           "signedInAt":"2026-01-02T03:04:05Z","lastSeenAt":"2026-01-03T00:00:00.000Z"})",
       full},
      {R"({})", SignedInDevice{}},
      // Only exactly true is current; texts take a value's text form; bad times are none.
      {R"({"id":42,"current":"true","label":7,"appVersion":3.5,"signedInAt":"yesterday","lastSeenAt":5})", numbers},
  };
  for (const Case& c : cases) {
    const SignedInDevice got = SignedInDevice::fromJson(json::parse(QByteArray(c.json)));
    EXPECT_EQ(got, c.expected) << c.json;
  }
}

}  // namespace devices_service_test
