// The route runner end to end: the real pinned client against the cloud stand-in over TLS under a test
// root, statements sealed to this device and run on a filled, encrypted copy.
#include "core/clock.h"
#include "core/log.h"
#include "services/local_store/mobile_company_database.h"
#include "services/local_store/mobile_company_schema.h"
#include "database/sqlite/sqlite_db.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/api/auth_tokens.h"
#include "services/api/cloud_session.h"
#include "services/local_store/local_company_download_service.h"
#include "services/local_store/local_company_store.h"
#include "services/server_sql/routes/local_route_runner.h"
#include "services/server_sql/routes/pinned_api.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/local_route_routes.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace route_runner_test {

using cloud_standin::LocalRouteScript;
using testing_support::run;

// Drives LocalRouteRunner through whole conversations: the scripted cloud sends sealed statements,
// the runner runs them on the local company copy and sends the rows back until the answer is
// complete. The fixture sets up the TLS server, the client, the runner and a filled copy; a test
// then scripts a route, calls answer() and looks at the result, the requests the cloud received
// and the log. A refusal comes back as an empty optional, so its reason is read from the log line.
// The last test calls the helper functions directly, with no server.
Json statement(const char* sql, Json binds, Json types) {
  return Json{{"sql", sql}, {"binds", std::move(binds)}, {"types", std::move(types)}};
}

// Each test gets its own home directory, key store, cloud and copy, so a route marked in one test
// is unknown in the next.
class RouteRunner : public ::testing::Test {
 protected:
  // The order matters: the certificates exist before the server listens, the server listens before
  // its address goes to the client, and the copy is filled once the home and key store are in
  // place. EXPECT is used because GoogleTest's ASSERT macros cannot return from a constructor.
  RouteRunner() {
    // The sources are static and shared by the process, so they are cleared here and again in the
    // destructor.
    LocalCompanyStore::setSources(nullptr, nullptr);
    session.email = QStringLiteral("owner@example.com");
    session.accountId = QStringLiteral("ws-1");
    EXPECT_TRUE(pki.ok());
    standin.addToken("tok-1", QStringLiteral("owner@example.com"));
    cloud_standin::registerLocalRouteRoutes(standin, cloud, cloud_standin::registerWorkspaceRoutes(standin));
    EXPECT_TRUE(standin.listenTls(pki.serverUnderPinnedRoot()));
    client = pinnedClient(standin.baseUrl());
    // The lambda captures the fixture and looks up client on each call, so a test can put another
    // client in place without building a new runner.
    runner = std::make_unique<LocalRouteRunner>(
        makeCallRoute([this](QString name, Json request) { return client->rpc(std::move(name), std::move(request)); }),
        std::make_shared<DeviceQueryKey>(), &LocalCompanyStore::fileIfDownloaded);
    fillCopy(QStringLiteral("ACME"));
  }
  ~RouteRunner() override { LocalCompanyStore::setSources(nullptr, nullptr); }

  // Trusts the pinned root of the test certificates alone, whatever address it is given, so the
  // same setup can be pointed at a server with another root.
  std::unique_ptr<ApiClient> pinnedClient(const QString& baseUrl) {
    ApiClient::Options options;
    options.baseUrl = baseUrl;
    options.timeout = std::chrono::milliseconds(5000);
    return PinnedApi::makeClient(pki.pinnedRootPem(), options,
                                 std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok-1"))));
  }

  // Creates the company database and fills it as a finished download would: the schema, one state
  // row for each table, then the vouchers.
  void fillCopy(const QString& guid) {
    auto db = run(MobileCompanyDatabase::open(guid, LocalCompanyDownloadService::defaultDirectory(),
                                              SecureDatabaseKeyStore()));
    db->exec(QStringLiteral("CREATE TABLE local_download_state(table_name TEXT)"));
    // Lists every table of companyLocalTables() in the download state, so that no table is left
    // looking undownloaded.
    for (const QString& t : companyLocalTables()) {
      auto st = db->prepare(QStringLiteral("INSERT INTO local_download_state VALUES (?)"));
      st.bindText(1, t);
      st.run();
    }
    // Three vouchers, two of them sales. The tests rely on these numbers: the count is 3 and the
    // sales rows are S-1 and S-2. The company is written as ACME in the rows themselves, whatever
    // guid the file was opened with.
    db->exec(QStringLiteral(
        "INSERT INTO vouchers(voucher_guid, company_guid, master_id, date, voucher_type, voucher_number, amount) VALUES "
        "('v1', 'ACME', 1, '2024-04-02', 'Sales', 'S-1', 1180.5), "
        "('v2', 'ACME', 2, '2024-04-03', 'Sales', 'S-2', 236), "
        "('v3', 'ACME', 3, '2024-04-03', 'Purchase', 'P-1', -500)"));
  }

  // The default arguments name the filled company. A missing optional stands for a call without
  // arguments, which is not the same as an empty object.
  std::optional<Json> answer(const QString& name, std::optional<Json> args = Json{{"companyGuid", "ACME"}}) {
    return run(runner->answer(name, std::move(args)));
  }

  // Inserting under a name already in use replaces its script, so a test can change what the
  // server says halfway.
  void script(const QString& name, LocalRouteScript s) { cloud.scripts.insert(name, std::move(s)); }

  // One statement in the first round and two in the second, so a full conversation ends with three
  // answered statements.
  static LocalRouteScript twoRounds() {
    LocalRouteScript s;
    s.rounds.push_back(Json::array({statement("SELECT count(*) AS n FROM vouchers WHERE company_guid = ?",
                                              Json::array({"ACME"}), Json{{"n", "int"}})}));
    // The second statement needs no table. It holds values whose SQL form differs from the typed
    // form: a timestamp as text, 3.0 declared as int, and a question mark that is text and not a
    // placeholder.
    s.rounds.push_back(Json::array(
        {statement("SELECT voucher_number AS no, amount, date AS d FROM vouchers WHERE voucher_type = ? "
                   "ORDER BY voucher_number",
                   Json::array({"Sales"}), Json{{"no", "text"}, {"amount", "double"}, {"d", "date"}}),
         statement("SELECT '2024-01-05 10:00:00' AS ts, 3.0 AS three, '?' AS q", Json::array(),
                   Json{{"ts", "timestamp"}, {"three", "int"}, {"q", "text"}})}));
    return s;
  }

  // Members are built in this order and destroyed in reverse. The home comes first because the
  // certificates and the copy live under it, and the scoped objects follow what they refer to. The
  // runner is last, so it goes before the client it calls.
  testing_support::TempHome home;
  MemorySecureStore keys;
  ScopedSecureStore scopedKeys{keys};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  FakeCloudSession session;
  ScopedCloudSession scopedSession{session};
  TestPki pki{home.path() + QStringLiteral("/pki")};
  cloud_standin::CloudStandin standin;
  cloud_standin::LocalRouteCloud cloud;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<LocalRouteRunner> runner;
};

// The whole successful path, checked from three sides: the answer, the log line and what the cloud
// was sent.
TEST_F(RouteRunner, TwoRoundConversationOverPinnedTlsGivesTheAnswerBuiltFromTheDevicesRows) {
  script(QStringLiteral("getSalesDashboard"), twoRounds());
  vlog::Capture capture;
  // The company is given under its other spelling and with spaces around it. The requests below
  // carry "ACME" under companyGuid, so the runner has cleaned it up before sending.
  const auto data = answer(QStringLiteral("getSalesDashboard"),
                           Json{{"company_guid", " ACME "}, {"from", "2024-04-01"}});
  ASSERT_TRUE(data) << capture.lines().join(QLatin1Char('\n')).toStdString();
  const Json& answered = (*data)["answered"];
  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(answered[0]["rows"], Json::parse(R"([{"n":3}])"));
  EXPECT_EQ(answered[1]["rows"],
            Json::parse(R"([{"no":"S-1","amount":1180.5,"d":"2024-04-02"},{"no":"S-2","amount":236.0,"d":"2024-04-03"}])"));
  // 3.0 becomes 3 under its int type, and the timestamp gains a T and milliseconds. The '?' in
  // quotes counts as no placeholder; counted as one, it would not match the empty bind list.
  EXPECT_EQ(answered[2]["rows"], Json::parse(R"([{"ts":"2024-01-05T10:00:00.000","three":3,"q":"?"}])"));
  EXPECT_TRUE(capture.contains(QStringLiteral("PHONE COPY  getSalesDashboard  ")));

  // Three requests; each resends what was already answered, with the device key and the semantics level.
  ASSERT_EQ(cloud.requests.size(), 3);
  // The number of answered statements grows 0, 1, 3 over the requests, because the second round
  // adds two at once.
  EXPECT_FALSE(cloud.requests[0].contains("answered"));
  EXPECT_EQ(cloud.requests[1]["answered"].size(), 1u);
  EXPECT_EQ(cloud.requests[2]["answered"].size(), 3u);
  EXPECT_EQ(cloud.requests[2]["answered"][0], cloud.requests[1]["answered"][0]);
  for (const Json& r : cloud.requests) {
    EXPECT_EQ(r["companyGuid"], "ACME");
    EXPECT_EQ(r["route"], "getSalesDashboard");
    EXPECT_EQ(r["args"]["from"], "2024-04-01");
    EXPECT_EQ(r["pgSemantics"], 2);
    EXPECT_EQ(r["devicePublicKey"].get<std::string>().size(), 44u);
  }
  // The key was made during this conversation: the store was empty at the start and now holds one
  // of 44 characters.
  EXPECT_EQ(keys.values().value(DeviceQueryKey::kStoreName).size(), 44);
}

// A route that the server says it alone can answer is remembered in the runner, so later calls
// cost no request.
TEST_F(RouteRunner, NotOnDeviceMakesTheRouteServerOnlyUntilRestart) {
  LocalRouteScript s;
  s.kind = LocalRouteScript::Kind::ServerOnly;
  script(QStringLiteral("getLedgerBook"), s);
  EXPECT_FALSE(answer(QStringLiteral("getLedgerBook")));
  EXPECT_TRUE(runner->serverOnlyRoutes().contains(QStringLiteral("getLedgerBook")));
  EXPECT_EQ(cloud.requests.size(), 1);
  // Even once the server would answer, this runner no longer asks.
  script(QStringLiteral("getLedgerBook"), twoRounds());
  EXPECT_FALSE(answer(QStringLiteral("getLedgerBook")));
  // Still the one request from the first call, although the script now has statements to offer.
  EXPECT_EQ(cloud.requests.size(), 1);
}

// Each row breaks the conversation in one way. The caller sees the same empty result every time,
// so the reason is checked in the log, and the request count shows how far it got.
TEST_F(RouteRunner, EveryFailureGivesNothingWithItsReason) {
  LocalRouteScript other = twoRounds();
  other.kind = LocalRouteScript::Kind::OtherStatements;
  LocalRouteScript nothingNew = twoRounds();
  nothingNew.kind = LocalRouteScript::Kind::NothingNew;
  LocalRouteScript endless;
  endless.kind = LocalRouteScript::Kind::NeverSettles;
  LocalRouteScript expired = twoRounds();
  // 200 seconds in the past lies outside the 120 seconds of skew that the envelope allows.
  expired.expiresIn = -200;
  LocalRouteScript boolTwo;
  // Only 0 and 1 can become a bool, so a 2 is refused instead of being taken as true.
  boolTwo.rounds.push_back(Json::array({statement("SELECT 2 AS flag", Json::array(), Json{{"flag", "bool"}})}));
  LocalRouteScript untyped;
  untyped.rounds.push_back(Json::array({statement("SELECT 1 AS a", Json::array(), Json::object())}));
  LocalRouteScript tooManyBinds;
  // There is one placeholder, since the first question mark is in quotes, but two binds. The
  // mismatch is refused before the statement runs.
  tooManyBinds.rounds.push_back(Json::array({statement("SELECT '?', ?", Json::array({1, 2}), Json::object())}));
  LocalRouteScript writes;
  // The row count at the end of the test proves that this had no effect on the copy.
  writes.rounds.push_back(Json::array({statement("DELETE FROM vouchers", Json::array(), Json::object())}));

  struct Case {
    const char* route;
    LocalRouteScript script;
    const char* reason;
    // Most faults show after the first request. Asking for nothing new needs a second, and the
    // route that never settles uses up all 12 rounds.
    int requests;
  };
  const Case cases[] = {
      {"rOther", other, "answer built from other statements", 1},
      {"rNothingNew", nothingNew, "the route asked for nothing new and did not finish", 2},
      {"rEndless", endless, "route did not settle in 12 rounds", 12},
      {"rExpired", expired, "QueryEnvelopeException(expired)", 1},
      {"rBool", boolTwo, "column \"flag\": cannot give bool for integer", 1},
      {"rUntyped", untyped, "no Postgres type for column \"a\"", 1},
      {"rBinds", tooManyBinds, "QueryEnvelopeException(bad_format)", 1},
      {"rWrite", writes, "may only read the copy", 1},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.route);
    script(name, c.script);
    // Both the request list and the log capture start afresh for each row, so the counts belong to
    // this route alone.
    cloud.requests.clear();
    vlog::Capture capture;
    EXPECT_FALSE(answer(name)) << c.route;
    EXPECT_EQ(cloud.requests.size(), c.requests) << c.route;
    const QStringList declined = capture.lines().filter(QStringLiteral("PHONE COPY  ") + name + QStringLiteral("  declined"));
    // Exactly one line per refusal. It is asserted because front() needs an element.
    ASSERT_EQ(declined.size(), 1) << c.route << capture.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(declined.front().contains(QString::fromLatin1(c.reason))) << declined.front().toStdString();
    // Failing is not the same as being server-only: the route stays open for another try.
    EXPECT_FALSE(runner->serverOnlyRoutes().contains(name));
  }
  // The copy was never written to.
  auto db = run(LocalCompanyStore::openIfDownloaded(QStringLiteral("ACME")));
  // Opens the copy anew through the store, so the count comes from what is in the file.
  ASSERT_TRUE(db);
  auto count = db->prepare(QStringLiteral("SELECT count(*) FROM vouchers"));
  ASSERT_TRUE(count.step());
  EXPECT_EQ(count.columnInt64(0), 3);
}

// The runner should turn these calls down before it sends anything. The two scripts are there so
// that a request sent by mistake would be counted by the cloud.
TEST_F(RouteRunner, CallsThatMustReachTheServerAndCompaniesWithoutACopyGiveNothingAtOnce) {
  script(QStringLiteral("getDataVersion"), twoRounds());
  script(QStringLiteral("getSalesDashboard"), twoRounds());
  for (const char* name : {"getLocalRouteQueries", "getLocalQuery", "downloadCompanyTable", "getCompanyChanges",
                           "getDataVersion"})
    EXPECT_FALSE(answer(QString::fromLatin1(name))) << name;
  // Three ways to have no usable company: no arguments, arguments without a guid, and a guid with
  // no copy on the device.
  EXPECT_FALSE(answer(QStringLiteral("getSalesDashboard"), std::nullopt));
  EXPECT_FALSE(answer(QStringLiteral("getSalesDashboard"), Json::object()));
  EXPECT_FALSE(answer(QStringLiteral("getSalesDashboard"), Json{{"companyGuid", "NOCOPY"}}));
  EXPECT_TRUE(cloud.requests.isEmpty());
}

// The impostor accepts the token and has a full script ready, so the certificate is the only thing
// that can stop the conversation.
TEST_F(RouteRunner, ServerUnderAnotherRootIsRefused) {
  cloud_standin::CloudStandin impostor;
  cloud_standin::LocalRouteCloud impostorCloud;
  impostorCloud.scripts.insert(QStringLiteral("getSalesDashboard"), twoRounds());
  impostor.addToken("tok-1", QStringLiteral("owner@example.com"));
  cloud_standin::registerLocalRouteRoutes(impostor, impostorCloud, cloud_standin::registerWorkspaceRoutes(impostor));
  ASSERT_TRUE(impostor.listenTls(pki.serverUnderOtherRoot()));
  // The runner picks this up at its next call, as it reads the client through the fixture.
  client = pinnedClient(impostor.baseUrl());
  // The refused handshake is a transport failure the client tries twice more, a second and two apart: on
  // this clock those pauses pass at once.
  FakeClock clock;
  ScopedClock scopedClock(clock);
  vlog::Capture capture;
  EXPECT_FALSE(answer(QStringLiteral("getSalesDashboard")));
  // The handshake fails before any request is sent, so neither the token nor the arguments reach
  // the other server.
  EXPECT_TRUE(impostorCloud.requests.isEmpty());
  // The tries are repeated inside the client, so the runner still reports one refusal.
  EXPECT_EQ(capture.lines().filter(QStringLiteral("PHONE COPY  getSalesDashboard  declined")).size(), 1);
  // The same client setup trusts the pinned root's server.
  client = pinnedClient(standin.baseUrl());
  script(QStringLiteral("getSalesDashboard"), twoRounds());
  // The earlier failure left no mark on the route: the same runner answers it once the client
  // points at the right server.
  EXPECT_TRUE(answer(QStringLiteral("getSalesDashboard")));
}

// The query gives 45000 rows of 90 characters, 4,050,000 in all, which is just over the limit
// before names and punctuation are counted.
TEST_F(RouteRunner, ReportedRowsAreCappedAtFourMillionCharacters) {
  LocalRouteScript big;
  big.rounds.push_back(Json::array({statement(
      "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 45000) "
      "SELECT printf('%090d', i) AS t FROM r",
      Json::array(), Json{{"t", "text"}})}));
  big.rounds.push_back(Json::array({statement("SELECT 1 AS one", Json::array(), Json{{"one", "int"}})}));
  script(QStringLiteral("getHuge"), big);
  vlog::Capture capture;
  EXPECT_FALSE(answer(QStringLiteral("getHuge")));
  // The limit is applied before the rows are sent back, so the second round is never asked for.
  EXPECT_EQ(cloud.requests.size(), 1);
  EXPECT_TRUE(capture.contains(QStringLiteral("too many rows to confirm this route locally")));
}

// Calls the helpers directly, covering inputs that would be slow to reach through a conversation.
TEST(RouteRunnerHelpers, PlaceholdersCompanyGuidAndTyping) {
  struct P {
    const char* sql;
    int count;
  };
  // Question marks inside single or double quotes do not count. A doubled quote, as in 'it''s ?',
  // keeps the text open, and text that is never closed runs to the end, giving 0.
  for (const P& p : {P{"SELECT ?", 1}, P{"SELECT '?' , ?", 1}, P{"SELECT \"a?\" FROM t WHERE x = ? AND y = ?", 2},
                     P{"SELECT 'it''s ?', ?", 1}, P{"SELECT 'open ?", 0}, P{"", 0}})
    EXPECT_EQ(placeholderCount(QString::fromLatin1(p.sql)), p.count) << p.sql;

  // When both spellings are present companyGuid wins. The value is trimmed, and without either the
  // result is empty.
  EXPECT_EQ(companyGuidOf(Json{{"companyGuid", " A "}, {"company_guid", "B"}}), QStringLiteral("A"));
  EXPECT_EQ(companyGuidOf(Json{{"company_guid", " ABC "}}), QStringLiteral("ABC"));
  EXPECT_EQ(companyGuidOf(Json{{"other", "x"}}), QString());

  struct T {
    PgValue value;
    const char* type;
    Json expected;  // null with `fails` set means a failure
    bool fails = false;
  };
  // An offset is turned into UTC: 01:00 at +05:30 becomes 19:30 the day before. A time without a
  // zone stays without one. Values are converted only when nothing is lost: 3.0 passes as int but
  // 3.5 does not, and 1e16 is refused although it is whole. Impossible dates, a trailing newline
  // and a leading zero fail too. Null passes even for the unknown type "money", so it is handled
  // before the type is looked at.
  const T cases[] = {
      {PgValue(QStringLiteral("2024-01-05 10:00:00")), "timestamp", "2024-01-05T10:00:00.000"},
      {PgValue(QStringLiteral("2024-01-05")), "timestamp", "2024-01-05T00:00:00.000"},
      {PgValue(QStringLiteral("2024-01-05T10:00:00.123456")), "timestamp", "2024-01-05T10:00:00.123456"},
      {PgValue(QStringLiteral("2024-01-05T10:00:00.5Z")), "timestamp", "2024-01-05T10:00:00.500Z"},
      {PgValue(QStringLiteral("2024-01-05T01:00:00+05:30")), "timestamp", "2024-01-04T19:30:00.000Z"},
      {PgValue(QStringLiteral("2024-02-30 10:00")), "timestamp", nullptr, true},
      {PgValue(QStringLiteral("2024-01-05 10:00:00\n")), "timestamp", nullptr, true},
      {PgValue(qint64(7)), "double", 7.0},
      {PgValue(3.0), "int", 3},
      {PgValue(3.5), "int", nullptr, true},
      {PgValue(1e16), "int", nullptr, true},
      {PgValue(qint64(1)), "bool", true},
      {PgValue(qint64(2)), "bool", nullptr, true},
      {PgValue(QStringLiteral("12.50")), "numeric", "12.50"},
      {PgValue(QStringLiteral("012.5")), "numeric", nullptr, true},
      {PgValue(QStringLiteral("[\"a\",null]")), "text[]", Json::parse(R"(["a",null])")},
      {PgValue(QStringLiteral("[1]")), "text[]", nullptr, true},
      {PgValue(QStringLiteral("2024-04-01")), "date", "2024-04-01"},
      {PgValue(QStringLiteral("2024-4-1")), "date", nullptr, true},
      {PgValue(QStringLiteral("{\"a\":1}")), "jsonb", "{\"a\":1}"},
      {PgValue(), "money", nullptr},
      {PgValue(qint64(1)), "money", nullptr, true},
      {PgValue(qint64(1)), "text", nullptr, true},
  };
  for (const T& c : cases) {
    // One row with one column, so a failure can only come from the value and type under test.
    const std::vector<LocalRow> rows{LocalRow{{QStringLiteral("c"), c.value}}};
    const Json types{{"c", c.type}};
    if (c.fails) {
      EXPECT_THROW(asPostgresTyped(rows, types), LocalRouteError) << c.type << " " << pgValueText(c.value).toStdString();
    } else {
      EXPECT_EQ(asPostgresTyped(rows, types), Json::array({Json{{"c", c.expected}}}))
          << c.type << " " << pgValueText(c.value).toStdString();
    }
  }
  // No rows need no types and give an empty array, not null.
  EXPECT_EQ(asPostgresTyped({}, Json::object()), Json::array());
}

}  // namespace route_runner_test
