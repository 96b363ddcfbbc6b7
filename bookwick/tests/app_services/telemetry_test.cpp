// The assistant telemetry queue: events go at once, failures queue (bounded), a later success sends
// the queue, a flood while the cloud hangs neither piles up connections nor breaks the bound.
#include "services/app/ask_telemetry_wiring.h"
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "services/api/api_client.h"
#include "core/shared_outcome.h"
#include "sql_lab/telemetry.h"
#include "tests/app_services/cloud_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace telemetry_test {

using testing_support::run;

struct Call {
  QString name;
  Json payload;
};

class TelemetryTest : public ::testing::Test {
 protected:
  TelemetryTest() {
    AskTelemetry::install(QStringLiteral("windows"), QStringLiteral("1.0.11"),
                          [this](QString name, Json payload) -> QCoro::Task<void> {
                            calls.append({name, payload});
                            if (gate) co_await waitFor(gate);
                            if (failing) throw VelmoraError(QStringLiteral("cloud down"));
                          });
  }
  ~TelemetryTest() override { AskTelemetry::uninstall(); }

  static AskEvent event(const QString& text, QString id = QString()) {
    AskEvent e(std::move(id));
    e.questionText = text;
    e.outcome = QStringLiteral("answered");
    return e;
  }
  QStringList queuedTexts() const {
    QStringList out;
    for (const Json& j : AskTelemetry::readQueue(AskTelemetry::kEventQueueKey))
      out << QString::fromStdString(j.value("questionText", ""));
    return out;
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  FakeClock clock;
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  QList<Call> calls;
  bool failing = false;
  std::shared_ptr<Latch> gate;
};

TEST_F(TelemetryTest, EventJsonKeysAndFreshIds) {
  AskEvent bare;
  const QRegularExpression v4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  QSet<QString> ids;
  for (int i = 0; i < 500; ++i) {
    const QString id = AskEvent::newUuid();
    ASSERT_TRUE(v4.match(id).hasMatch()) << id.toStdString();
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 500);
  EXPECT_TRUE(v4.match(bare.eventUuid()).hasMatch());

  const Json j = bare.toJson();
  EXPECT_FALSE(j.contains("rawLlmText"));
  EXPECT_FALSE(j.contains("knobsJson"));
  EXPECT_EQ(j["askedAtMs"], clock.nowUtc().toMSecsSinceEpoch());
  EXPECT_EQ(j["surface"], "ai_ask_final");
  EXPECT_EQ(j["runSource"], "aws");
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.size(), 33u);
  EXPECT_EQ(keys.front(), "eventUuid");
  EXPECT_EQ(keys.back(), "sqlMs");

  AskEvent given(QStringLiteral("engine-id"));
  given.knobsJson = Json{{"route", "menu"}};
  given.rawLlmText = QStringLiteral("{}");
  given.costUsdEst = 0.25;
  const Json g = given.toJson();
  EXPECT_EQ(g["eventUuid"], "engine-id");
  EXPECT_EQ(g["knobsJson"]["route"], "menu");
  EXPECT_EQ(g["rawLlmText"], "{}");
  EXPECT_TRUE(g["costUsdEst"].is_number_float());
}

TEST_F(TelemetryTest, LogReturnsTheIdAndSendsOnce) {
  const QString id = AskTelemetry::log(event(QStringLiteral("sales today?")));
  settle();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].name, QStringLiteral("logAskEvent"));
  EXPECT_EQ(calls[0].payload["events"][0]["eventUuid"], json::toStd(id));
  EXPECT_TRUE(queuedTexts().isEmpty());
  EXPECT_FALSE(prefs.contains(AskTelemetry::kEventQueueKey));
}

TEST_F(TelemetryTest, FailedEventsQueueUpToTwoHundredAndGoAfterTheNextSuccess) {
  failing = true;
  for (int i = 1; i <= 201; ++i) AskTelemetry::log(event(QStringLiteral("q%1").arg(i)));
  settle();
  QStringList q = queuedTexts();
  ASSERT_EQ(q.size(), 200);
  EXPECT_EQ(q.first(), QStringLiteral("q2")) << "the 201st failure drops the oldest";
  EXPECT_EQ(q.last(), QStringLiteral("q201"));

  failing = false;
  calls.clear();
  AskTelemetry::log(event(QStringLiteral("works")));
  settle();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1].name, QStringLiteral("logAskEvent"));
  EXPECT_EQ(calls[1].payload["events"].size(), 200u);
  EXPECT_TRUE(queuedTexts().isEmpty());
  EXPECT_FALSE(prefs.contains(AskTelemetry::kEventQueueKey)) << "an empty queue removes its key";
}

TEST_F(TelemetryTest, BrokenQueueTextCountsAsEmpty) {
  for (const char* stored : {"not json", "{\"a\":1}", "[1, \"x\", {\"questionText\":\"kept\"}]"}) {
    prefs.setValue(AskTelemetry::kEventQueueKey, QString::fromLatin1(stored));
    failing = true;
    AskTelemetry::log(event(QStringLiteral("new")));
    settle();
    const QStringList q = queuedTexts();
    if (QByteArray(stored).startsWith('['))
      EXPECT_EQ(q, (QStringList{"kept", "new"}));
    else
      EXPECT_EQ(q, QStringList{"new"}) << stored;
    prefs.remove(AskTelemetry::kEventQueueKey);
  }
}

TEST_F(TelemetryTest, IncidentsGoAfterASuccessfulEvent) {
  prefs.setValue(AskTelemetry::kIncidentQueueKey, QStringLiteral("[{\"kind\":\"a\"},{\"kind\":\"b\"}]"));
  AskTelemetry::log(event(QStringLiteral("ok")));
  settle();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1].name, QStringLiteral("logAskIncident"));
  EXPECT_EQ(calls[1].payload["incidents"].size(), 2u);
  EXPECT_FALSE(prefs.contains(AskTelemetry::kIncidentQueueKey));
}

TEST_F(TelemetryTest, FloodWhileTheCloudHangsNeverBlocksAndKeepsTheBound) {
  gate = std::make_shared<Latch>();
  failing = true;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 5000; ++i) AskTelemetry::log(event(QStringLiteral("f%1").arg(i)));
  const qint64 ms = t.elapsed();
  EXPECT_LT(ms, 5000) << "logging 5000 events took " << ms << " ms";
  EXPECT_EQ(AskTelemetry::inFlight(), AskTelemetry::kMaxInFlight);
  EXPECT_EQ(calls.size(), AskTelemetry::kMaxInFlight) << "no connection per event while the cloud hangs";
  EXPECT_EQ(queuedTexts().size(), 200);
  EXPECT_EQ(queuedTexts().last(), QStringLiteral("f4999"));

  gate->fire();
  settle();
  EXPECT_EQ(AskTelemetry::inFlight(), 0);
  EXPECT_EQ(queuedTexts().size(), 200) << "the hung sends failed into a full queue: the bound holds";
}

TEST_F(TelemetryTest, WithoutASenderEventsAreDropped) {
  AskTelemetry::uninstall();
  const QString id = AskTelemetry::log(event(QStringLiteral("dropped"), QStringLiteral("given-id")));
  settle();
  EXPECT_EQ(id, QStringLiteral("given-id"));
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_FALSE(prefs.contains(AskTelemetry::kEventQueueKey));
}

// The real wiring, through the cloud client, against the stand-in's routes.
TEST(TelemetryWiring, StampsPlatformAndVersionAndQueuesOnAServerError) {
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs(prefs);
  testing_support::TempHome home;
  CloudHarness h;
  installAskTelemetry();

  h.cloud.failNext(QStringLiteral("logAskEvent"));
  AskEvent first;
  first.questionText = QStringLiteral("first");
  AskTelemetry::log(first);
  ASSERT_TRUE(h.waitUntil([] { return !AskTelemetry::readQueue(AskTelemetry::kEventQueueKey).isEmpty(); }));
  ASSERT_EQ(AskTelemetry::readQueue(AskTelemetry::kEventQueueKey).size(), 1);

  AskEvent second;
  second.questionText = QStringLiteral("second");
  AskTelemetry::log(second);
  ASSERT_TRUE(h.waitUntil([&] { return h.cloud.events.size() >= 2; }));
  ASSERT_EQ(h.cloud.events.size(), 2);
  EXPECT_EQ(h.cloud.events[0]["questionText"], "second");
  EXPECT_EQ(h.cloud.events[1]["questionText"], "first");
  for (const Json& e : h.cloud.events) {
    EXPECT_EQ(e["platform"], json::toStd(telemetryPlatformLabel()));
    EXPECT_EQ(e["appVersion"], "1.0.11");
  }
  EXPECT_TRUE(h.waitUntil([] { return AskTelemetry::readQueue(AskTelemetry::kEventQueueKey).isEmpty(); }));
  AskTelemetry::uninstall();
}

TEST(TelemetryWiring, StampKeepsGivenValuesAndFillsNulls) {
  const Json out = stampTelemetryPayload(
      Json{
          {"events", Json::array({Json{{"platform", nullptr}}, Json{{"platform", "android"}, {"appVersion", "9"}}, 5})},
          {"other", Json::array({Json::object()})}},
      QStringLiteral("windows"), QStringLiteral("1.0.11"));
  EXPECT_EQ(out["events"][0]["platform"], "windows");
  EXPECT_EQ(out["events"][0]["appVersion"], "1.0.11");
  EXPECT_EQ(out["events"][1]["platform"], "android");
  EXPECT_EQ(out["events"][1]["appVersion"], "9");
  EXPECT_EQ(out["events"][2], 5);
  EXPECT_TRUE(out["other"][0].empty());
}

}  // namespace telemetry_test
