// Device identity and session revocation: the registry reading, which id wins across runs, the
// signed-out-elsewhere reply, one handler run per sign-in, the device name, and the cloud session that
// puts them on every call.
#include "core/log.h"
#include "platform/preferences_store.h"
#include "platform/process_runner.h"
#include "platform/system_programs.h"
#include "platform/secure_store.h"
#include "services/api/api_client.h"
#include "services/auth/app_cloud_session.h"
#include "services/auth/device_identity.h"
#include "services/auth/session_revocation.h"
#include "services/auth/signed_in_devices_service.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace identity_test {

using testing_support::run;
using namespace std::chrono_literals;

// Answers `reg query` as Windows would, after a short real wait so that calls overlap.
class FakeRegistry final : public ProcessRunner {
 public:
  // Only the reg program counts as present, so a request to start anything else finds nothing
  // available. Clearing `available` imitates a system that has no registry tool at all.
  bool isAvailable(const QString& program) const override { return available && program == SystemPrograms::reg(); }
  QCoro::Task<ProcessResult> run(ProcessRequest request) override {
    // Counted before the first suspension, so the number covers reads that have started but not
    // yet answered, and reads that end in an exception.
    ++calls;
    lastArguments = request.arguments;
    // The coroutine suspends here, which leaves the first read pending while a second caller
    // arrives. With an immediate answer the overlapping-calls test would have no overlap to check.
    co_await QCoro::sleepFor(20ms);
    // A program that cannot start reports by exception, while a query that finds nothing returns
    // normally with a non-zero exit code. Tests set `fail` or `exitCode` to drive the two paths
    // separately.
    if (fail) throw ProcessError(ProcessError::Kind::FailedToStart, QStringLiteral("access denied"));
    ProcessResult r;
    r.exitCode = exitCode;
    r.standardOutput = output;
    co_return r;
  }
  bool available = true;
  bool fail = false;
  int exitCode = 0;
  QByteArray output;
  int calls = 0;
  QStringList lastArguments;
};

// The value goes in unchanged between the REG_SZ column and the line end, so a row can pass a
// malformed one and still have realistic output around it.
QByteArray regOutput(const char* value) {
  return QByteArray("\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n    MachineGuid    REG_SZ    ") +
         value + "\r\n\r\n";
}

// Timers and coroutine resumptions need the event loop, so this pumps events instead of sleeping.
// After at most about five seconds it gives up. The condition is asked once more at the end, so
// the result is the final state and not merely whether time ran out.
bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// A token whose payload holds the claims given.
QString token(const QByteArray& payloadJson) {
  // Only the middle part carries meaning; "h" and "s" just fill the header and signature places.
  // The payload is base64url without padding, as in a JWT, so `{}` gives "h.e30.s". Text that is
  // not JSON is encoded just the same, which lets a table hold broken payloads.
  return QStringLiteral("h.") +
         QString::fromLatin1(payloadJson.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
         QStringLiteral(".s");
}

// An empty expected guid means the output must be rejected. Accepted values are the plain
// 8-4-4-4-12 form, folded to lower case so that the same machine gives one id however its registry
// spells it.
TEST(MachineGuid, ReadsTheRegistryOutput) {
  struct Row {
    QByteArray output;
    const char* guid;
  };
  // The third row is one digit short in its last group. The REG_DWORD row puts a good GUID under
  // another name on the next line, so a pattern that ran past the end of the MachineGuid line
  // would wrongly accept it.
  const Row rows[] = {
      {regOutput("6B29FC40-CA47-1067-B31D-00DD010662DA"), "6b29fc40-ca47-1067-b31d-00dd010662da"},
      {regOutput("6b29fc40-ca47-1067-b31d-00dd010662da"), "6b29fc40-ca47-1067-b31d-00dd010662da"},
      {regOutput("6b29fc40-ca47-1067-b31d-00dd010662d"), ""},
      {regOutput("6b29fc40-ca47-1067-b31d-00dd010662da-extra"), ""},
      {regOutput("{6b29fc40-ca47-1067-b31d-00dd010662da}"), ""},
      {regOutput("6b29fc40ca471067b31d00dd010662da"), ""},
      // The value must be the whole rest of the line: a trailing line feed inside the value is no GUID.
      {"MachineGuid REG_SZ 6b29fc40-ca47-1067-b31d-00dd010662da\n", "6b29fc40-ca47-1067-b31d-00dd010662da"},
      {"MachineGuid REG_SZ 6b29fc40-ca47-1067-b31d-00dd010662da x\n", ""},
      {"MachineGuid REG_DWORD 0x1\nOther REG_SZ 6b29fc40-ca47-1067-b31d-00dd010662da\n", ""},
      {"", ""},
      {"ERROR: The system was unable to find the specified registry key or value.", ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(DeviceIdentity::machineGuidFrom(QString::fromLatin1(r.output)), QString::fromLatin1(r.guid))
        << r.output.toStdString();
}

// The id is cached in static state that outlives a test, so it is dropped on both sides: before,
// so an earlier id cannot answer, and after, so a fake id does not leak into later tests.
class DeviceIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { DeviceIdentity::forgetCachedId(); }
  void TearDown() override { DeviceIdentity::forgetCachedId(); }
  // The store and the registry are declared ahead of the scoped objects that refer to them.
  // Members are destroyed in reverse order, so each scoped object goes while its target still
  // exists.
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  FakeRegistry registry;
  ScopedProcessRunner scopedRunner{registry};
};

// Three runs of the app in one test: forgetting the cached id stands for a restart, because
// `prefs` keeps what was stored while the in-memory id is gone.
TEST_F(DeviceIdentityTest, RandomIdUntilTheMachineGuidCanBeRead) {
  registry.exitCode = 1;
  vlog::Capture capture;
  const QString first = run(DeviceIdentity::current());
  // The \A and \z anchors make the whole string match, so even a trailing line feed would fail.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\Agen-[0-9a-f]{32}\\z")).match(first).hasMatch())
      << first.toStdString();
  EXPECT_EQ(prefs.text(QStringLiteral("device_id")), first);
  EXPECT_TRUE(capture.contains(QStringLiteral("[DEVICE] no machine id available; using a stored random one")));
  // The order of the arguments is part of the check. /reg:64 asks for the 64-bit registry view
  // whatever the bitness of the calling process.
  EXPECT_EQ(registry.lastArguments,
            (QStringList{QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
                         QStringLiteral("/v"), QStringLiteral("MachineGuid"), QStringLiteral("/reg:64")}));

  // The next run still cannot read it: the stored id stands.
  DeviceIdentity::forgetCachedId();
  registry.fail = true;
  EXPECT_EQ(run(DeviceIdentity::current()), first);
  EXPECT_TRUE(capture.contains(QStringLiteral("[DEVICE] MachineGuid read failed: access denied")));

  // A run that can read it replaces the stored random id.
  DeviceIdentity::forgetCachedId();
  // Both kinds of failure have to be undone, since the exit code of 1 from the first run is still
  // set underneath `fail`.
  registry.fail = false;
  registry.exitCode = 0;
  registry.output = regOutput("6B29FC40-CA47-1067-B31D-00DD010662DA");
  EXPECT_EQ(run(DeviceIdentity::current()), QStringLiteral("6b29fc40-ca47-1067-b31d-00dd010662da"));
  // The stored value must change along with the returned one. A later run that cannot read the
  // registry falls back on the store, as the second run did, and would otherwise return to the
  // random id.
  EXPECT_EQ(prefs.text(QStringLiteral("device_id")), QStringLiteral("6b29fc40-ca47-1067-b31d-00dd010662da"));
}

TEST_F(DeviceIdentityTest, OverlappingFirstCallsShareOneId) {
  registry.available = false;  // no registry on this system: a random id
  // QCoro tasks start running when they are created, so both calls are under way before either is
  // awaited. Without sharing, each could make its own random id.
  auto a = DeviceIdentity::current();
  auto b = DeviceIdentity::current();
  const QString first = run(std::move(a));
  EXPECT_EQ(run(std::move(b)), first);
  EXPECT_EQ(run(DeviceIdentity::current()), first);
  // Availability has to be asked first: with no registry tool, no read may even be attempted.
  EXPECT_EQ(registry.calls, 0);

  DeviceIdentity::forgetCachedId();
  registry.available = true;
  registry.output = regOutput("6b29fc40-ca47-1067-b31d-00dd010662da");
  auto c = DeviceIdentity::current();
  auto d = DeviceIdentity::current();
  EXPECT_EQ(run(std::move(c)), run(std::move(d)));
  // The second caller must wait for the pending read instead of starting another. Equal ids alone
  // would not show that, as two separate reads would give the same GUID.
  EXPECT_EQ(registry.calls, 1);
}

TEST(SignedOutReply, Table) {
  struct Row {
    int status;
    const char* body;
    bool revoked;
  };
  // Only a 401 whose JSON object has `error.code` equal to session_revoked counts. The same code
  // with a 403, at the top level, as a plain string or inside an array must not sign anyone out.
  const Row rows[] = {
      {401, R"({"ok":false,"error":{"code":"session_revoked","message":"x"}})", true},
      {401, R"({"error":{"code":"session_revoked"}})", true},
      {403, R"({"error":{"code":"session_revoked"}})", false},
      {401, R"({"error":{"code":"token_expired"}})", false},
      {401, R"({"error":"session_revoked"})", false},
      {401, R"({"code":"session_revoked"})", false},
      {401, "session_revoked", false},
      {401, "", false},
      {401, R"(["session_revoked"])", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(SessionRevocation::isSignedOutReply(r.status, r.body), r.revoked) << r.status << " " << r.body;
}

TEST(SignInOf, Table) {
  struct Row {
    std::optional<QString> token;
    const char* key;
  };
  // A non-empty origin_jti wins even when auth_time is present; otherwise subject and auth_time
  // together form the key, as in "at:user-1:1700000000". An empty key means the sign-in cannot be
  // told apart, which covers missing claims, undecodable payloads and tokens without exactly three
  // parts.
  const Row rows[] = {
      {token(R"({"origin_jti":"J1","auth_time":5,"sub":"u"})"), "jti:J1"},
      {token(R"({"auth_time":1700000000,"sub":"user-1"})"), "at:user-1:1700000000"},
      {token(R"({"origin_jti":"","auth_time":7,"sub":"u"})"), "at:u:7"},
      {token(R"({"sub":"u"})"), ""},
      {token(R"([1,2])"), ""},
      {token("not json"), ""},
      {QStringLiteral("h.!!!.s"), ""},
      {QStringLiteral("only.two"), ""},
      {QStringLiteral("a.b.c.d"), ""},
      {QString(), ""},
      {std::nullopt, ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(SessionRevocation::signInOf(r.token), QString::fromLatin1(r.key))
        << r.token.value_or("<none>").toStdString();
}

TEST(SessionRevocationTest, HandlerRunsOncePerSignInAndNeverTwiceAtATime) {
  int runs = 0;
  bool fail = false;
  SessionRevocation::setOnSignedOutElsewhere([&]() -> QCoro::Task<void> {
    ++runs;
    co_await QCoro::sleepFor(30ms);
    if (fail) throw VelmoraError(QStringLiteral("pool unreachable"));
  });
  const QString a = token(R"({"origin_jti":"sign-in-a"})");
  // The handler runs up to its sleep inside this call, so `runs` is already 1 below although no
  // event has been processed. The repeat that follows is dropped.
  SessionRevocation::report(a);
  SessionRevocation::report(a);
  SessionRevocation::report(token(R"({"origin_jti":"sign-in-b"})"));  // while the first runs: dropped
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(waitUntil([] { return !SessionRevocation::reporting(); }));
  // The handler has finished by now, so this report is turned away because the sign-in is
  // remembered, not because a run is in progress.
  SessionRevocation::report(a);
  EXPECT_EQ(runs, 1);

  // Unreadable tokens are not remembered: each report runs the handler again, one at a time.
  for (int i = 0; i < 3; ++i) {
    SessionRevocation::report(QStringLiteral("opaque"));
    SessionRevocation::report(QStringLiteral("opaque"));
    ASSERT_TRUE(waitUntil([] { return !SessionRevocation::reporting(); }));
  }
  // Each of the three rounds adds one run, its second report being dropped while the first is
  // busy: 1 + 3 = 4.
  EXPECT_EQ(runs, 4);

  // A failing handler is logged; its sign-in is not reported again.
  fail = true;
  // Capturing starts only here, so the exact comparison of lines below sees the failure message
  // and nothing from the earlier runs.
  vlog::Capture capture;
  const QString c = token(R"({"auth_time":9,"sub":"c"})");
  SessionRevocation::report(c);
  ASSERT_TRUE(waitUntil([] { return !SessionRevocation::reporting(); }));
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("SessionRevocation: sign-out failed (pool unreachable)")});
  SessionRevocation::report(c);
  EXPECT_EQ(runs, 5);
  // With an empty handler a report must do nothing. Clearing it also matters for lifetime, because
  // the handler refers to `runs` and `fail` on this test's stack.
  SessionRevocation::setOnSignedOutElsewhere({});
  SessionRevocation::report(QStringLiteral("opaque"));
  EXPECT_EQ(runs, 5);
}

TEST(DeviceName, Cleaning) {
  struct Row {
    QString raw;
    QString clean;
  };
  // A run of whitespace or non-ASCII characters becomes one space, and the ends are trimmed. The
  // limit is 60 characters, with trimming after the cut: 59 x's, a space and y's are cut to 59 x's
  // and a space, which leaves 59.
  const Row rows[] = {
      {QStringLiteral("  Ravi's\tPC\nÉcole  "), QStringLiteral("Ravi's PC cole")},
      {QStringLiteral("DESKTOP-7Q2"), QStringLiteral("DESKTOP-7Q2")},
      {QStringLiteral("लेखा PC"), QStringLiteral("PC")},
      {QStringLiteral("a😀b"), QStringLiteral("a b")},
      {QString(70, QLatin1Char('x')), QString(60, QLatin1Char('x'))},
      {QString(59, QLatin1Char('x')) + QStringLiteral(" yyyyyy"), QString(59, QLatin1Char('x'))},
      {QString(), QString()},
  };
  for (const Row& r : rows) EXPECT_EQ(SignedInDevicesService::cleanDeviceName(r.raw), r.clean) << r.raw.toStdString();

  SignedInDevicesService::setNameReader([] { return QStringLiteral("Office\tPC"); });
  run(SignedInDevicesService::loadDeviceName());
  EXPECT_EQ(SignedInDevicesService::deviceName(), QStringLiteral("Office PC"));
  SignedInDevicesService::setNameReader([]() -> QString { throw VelmoraError(QStringLiteral("no hostname")); });
  vlog::Capture capture;
  run(SignedInDevicesService::loadDeviceName());
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("SignedInDevicesService: no device name (no hostname)")});
  // A failed read keeps the last good name instead of blanking it.
  EXPECT_EQ(SignedInDevicesService::deviceName(), QStringLiteral("Office PC"));
  SignedInDevicesService::setNameReader(nullptr);
}

// The cloud client with the app's session: the device headers go out, and a revoked reply runs the
// sign-out handler once however many calls come back revoked.
TEST(AppCloudSessionTest, CallsCarryTheDeviceAndReportRevocation) {
  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs(prefs);
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets(secrets);
  FakeRegistry registry;
  registry.output = regOutput("6b29fc40-ca47-1067-b31d-00dd010662da");
  ScopedProcessRunner scopedRunner(registry);
  // An id cached by an earlier test would otherwise be sent in place of the one this registry
  // returns.
  DeviceIdentity::forgetCachedId();
  SignedInDevicesService::setNameReader([] { return QStringLiteral("Front Desk"); });
  run(SignedInDevicesService::loadDeviceName());
  prefs.setValue(QStringLiteral("selected_account_id"), QStringLiteral("ws-9"));

  AppCloudSession session;
  ScopedCloudSession scopedSession(session);
  cloud_standin::CloudStandin standin;
  ASSERT_TRUE(standin.listen());
  ApiClient::Options options;
  options.baseUrl = standin.baseUrl();
  // All three calls use this one token, so they belong to the same sign-in, "jti:j-77".
  const QString tok = token(R"({"origin_jti":"j-77"})");
  ApiClient client(std::make_shared<QtHttpTransport>(), std::make_shared<StaticAuthTokens>(TokenResult::ok(tok)),
                   options);

  int signOuts = 0;
  SessionRevocation::setOnSignedOutElsewhere([&]() -> QCoro::Task<void> {
    ++signOuts;
    co_return;
  });
  // One fault is queued for each call made below.
  for (int i = 0; i < 3; ++i) standin.queueFault(QStringLiteral("getCompanyMeta"), {cloud_standin::Fault::Revoked401});
  for (int i = 0; i < 3; ++i) {
    try {
      run(client.rpc(QStringLiteral("getCompanyMeta"), Json{{"companyGuid", "g"}}));
      ADD_FAILURE() << "a revoked call succeeded";
    } catch (const ApiException& e) {
      EXPECT_EQ(e.code(), QStringLiteral("session_revoked"));
    }
    // Waiting out each report before the next call means the single sign-out is owed to the
    // remembered sign-in, not to reports dropped while a handler was busy.
    ASSERT_TRUE(waitUntil([] { return !SessionRevocation::reporting(); }));
  }
  EXPECT_EQ(signOuts, 1);
  const auto requests = standin.requests();
  ASSERT_FALSE(requests.isEmpty());
  EXPECT_EQ(requests.last().header("x-app-device"), QByteArray("6b29fc40-ca47-1067-b31d-00dd010662da"));
  EXPECT_EQ(requests.last().header("x-device-name"), QByteArray("Front Desk"));
  // The handler, the name reader and the cached id are all static, and the handler refers to the
  // local `signOuts`, so they are reset before the test returns.
  SessionRevocation::setOnSignedOutElsewhere({});
  SignedInDevicesService::setNameReader(nullptr);
  DeviceIdentity::forgetCachedId();
}

}  // namespace identity_test
