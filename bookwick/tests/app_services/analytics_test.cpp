// Analytics hooks: the identity decision, screen-name rules, the window/screen-view dance, and the
// sync-log duration reader. Nothing is ever sent; the watcher sees what would reach the sink.
#include "services/analytics/analytics.h"
#include "services/analytics/connector_analytics.h"
#include "services/analytics/screen_view_names.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace analytics_test {

using testing_support::run;

// Tests the decision functions with tables of input and expected result, and the connector's
// events by recording them. The fixture installs a watcher that appends event names and properties
// to a list, so a test calls a hook and then reads the list in call order. The connector's state
// is static and shared by the whole process, so the fixture resets it before and after its tests.
// Asynchronous hooks go through run before the next check looks at their effect.
struct Captured {
  QString event;
  QVariantMap props;
};

class ConnectorAnalyticsTest : public ::testing::Test {
 protected:
  ConnectorAnalyticsTest() {
    ConnectorAnalytics::resetForTest();
    ConnectorAnalytics::setWatcher([this](const QString& e, const QVariantMap& p) { captured.append({e, p}); });
  }
  // The watcher's lambda holds this fixture's address, so it comes off before the list goes; an
  // event raised later would otherwise append to a destroyed object.
  ~ConnectorAnalyticsTest() override {
    ConnectorAnalytics::setWatcher(nullptr);
    ConnectorAnalytics::resetForTest();
  }
  QList<Captured> captured;
};

TEST(AnalyticsIdentity, ActionTable) {
  Analytics::setDemoViewerTest([](const QString& e) { return e == QLatin1String("demo@velmora.app"); });
  struct Row {
    std::optional<QString> current;
    std::optional<QString> email;
    IdentityAction expected;
  };
  const Row rows[] = {
      {QStringLiteral("anon-123"), QStringLiteral("  Owner@Example.COM "), IdentityAction::resetThenIdentify},
      {QStringLiteral("owner@example.com"), QStringLiteral(" Owner@Example.com"), IdentityAction::keep},
      {QStringLiteral("someone@else.com"), QStringLiteral("owner@example.com"), IdentityAction::resetThenIdentify},
      {QStringLiteral("anon-123"), QStringLiteral("DEMO@velmora.app"), IdentityAction::keep},
      {std::nullopt, QStringLiteral("demo@velmora.app"), IdentityAction::reset},
      {QStringLiteral("owner@example.com"), std::nullopt, IdentityAction::reset},
      {QStringLiteral("anon-123"), std::nullopt, IdentityAction::keep},
      {std::nullopt, std::nullopt, IdentityAction::reset},
      {QStringLiteral("anon-123"), QStringLiteral("not-an-email"), IdentityAction::keep},
      {QString(), QStringLiteral("not-an-email"), IdentityAction::reset},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Analytics::identityAction(r.current, r.email), r.expected)
        << r.current.value_or("<none>").toStdString() << " / " << r.email.value_or("<none>").toStdString();
  // The predicate is static and would carry over into later tests. The loop uses EXPECT, which
  // goes on after a failed row, so this line is still reached.
  Analytics::setDemoViewerTest(nullptr);
}

TEST(AnalyticsIdentity, StaysOffAndQueuesNothing) {
  run(Analytics::init());
  EXPECT_FALSE(Analytics::ready());
  // Both calls must finish even though analytics is not ready, so a caller may await them without
  // checking ready first.
  run(Analytics::identifyUser(QStringLiteral("owner@example.com")));
  run(Analytics::forgetUser());
  EXPECT_TRUE(Analytics::navigatorObservers().isEmpty());
  int app = 7;
  // Comparing addresses proves that the same object comes back, not a wrapper or a copy; an int is
  // enough for that.
  EXPECT_EQ(&Analytics::wrapForReplay(app), &app);
}

TEST(ScreenViewNames, NormalisationKeepsSurrogatePairsWhole) {
  EXPECT_EQ(screen_view_names::normalize(QStringLiteral("   ")), std::nullopt);
  EXPECT_EQ(screen_view_names::normalize(QStringLiteral("  Sales  ")), QStringLiteral("Sales"));
  const QString ascii(150, QLatin1Char('a'));
  EXPECT_EQ(screen_view_names::normalize(ascii)->size(), 100);
  // Exactly 100 code units is still within the limit, so nothing is cut.
  EXPECT_EQ(screen_view_names::normalize(ascii.left(100))->size(), 100);
  // Code unit 99 opens a pair (an emoji spanning 99 and 100): cut to 99.
  const QString emoji = QString(99, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x93\x88") + QStringLiteral("tail");
  ASSERT_TRUE(QChar::isHighSurrogate(emoji.at(99).unicode()));
  // A plain cut at 100 would leave the high surrogate alone at the end, which is not valid UTF-16,
  // so one more unit goes.
  EXPECT_EQ(*screen_view_names::normalize(emoji), QString(99, QLatin1Char('b')));
  // A pair that ends at 99 stays whole at 100.
  const QString early = QString(98, QLatin1Char('c')) + QString::fromUtf8("\xF0\x9F\x93\x88") + QStringLiteral("xyz");
  EXPECT_EQ(screen_view_names::normalize(early)->size(), 100);
}

TEST(ScreenViewNames, PageClassTable) {
  EXPECT_EQ(screen_view_names::forPageClass(QStringLiteral("LoginScreen")), QStringLiteral("Sign In"));
  EXPECT_EQ(screen_view_names::forPageClass(QStringLiteral("CashBankDashboardScreen")), QStringLiteral("Cash & Bank"));
  // Template arguments do not count: the name before the angle bracket decides the title.
  EXPECT_EQ(screen_view_names::forPageClass(QStringLiteral("SalesDashboardScreen<Foo>")), QStringLiteral("Sales"));
  EXPECT_EQ(screen_view_names::forPageClass(QStringLiteral("UnknownScreen")), std::nullopt);
}

TEST_F(ConnectorAnalyticsTest, NotedScreenIsSentOnceWhenTheWindowShows) {
  // Noting a screen only remembers its name; the event waits for the window to show.
  run(ConnectorAnalytics::noteScreen(QStringLiteral("Sync Process")));
  EXPECT_TRUE(captured.isEmpty()) << "window never shown yet";
  run(ConnectorAnalytics::windowShown());
  ASSERT_EQ(captured.size(), 1);
  EXPECT_EQ(captured[0].event, QStringLiteral("screen_view"));
  EXPECT_EQ(captured[0].props.value(QStringLiteral("screen_name")), QStringLiteral("Sync Process"));
  EXPECT_EQ(captured[0].props.value(QStringLiteral("page_title")), QStringLiteral("Sync Process"));
  run(ConnectorAnalytics::windowShown());
  EXPECT_EQ(captured.size(), 1) << "no hide in between";
  run(ConnectorAnalytics::windowHidden());
  run(ConnectorAnalytics::windowShown());
  EXPECT_EQ(captured.size(), 2);
  // With the window visible, screenView sends at once and trims the name. This is the third event,
  // after the two window shows, and the blank name below leaves the count at 3.
  run(ConnectorAnalytics::screenView(QStringLiteral("  Profile ")));
  EXPECT_EQ(captured.last().props.value(QStringLiteral("screen_name")), QStringLiteral("Profile"));
  EXPECT_EQ(ConnectorAnalytics::lastScreen(), QStringLiteral("Profile"));
  run(ConnectorAnalytics::screenView(QStringLiteral("   ")));
  EXPECT_EQ(captured.size(), 3) << "a blank name sends nothing";
}

TEST_F(ConnectorAnalyticsTest, LoginMethodsAndAutoSyncContext) {
  // The match is case-sensitive: "Password" is reported as other, just like the unknown "saml".
  for (const char* m : {"password", "google", "apple", "Password", "saml"})
    run(ConnectorAnalytics::recordLogin(QString::fromLatin1(m)));
  QStringList methods;
  for (const auto& c : captured) methods << c.props.value(QStringLiteral("method")).toString();
  EXPECT_EQ(methods, (QStringList{"password", "google", "apple", "other", "other"}));

  EXPECT_EQ(ConnectorAnalytics::currentTrigger(), SyncTrigger::manual);
  // The task reads the trigger from inside the run, so 42 comes back only if the auto-sync context
  // was in place there; the check after it shows that the context ends with the run.
  const int got = run(ConnectorAnalytics::runAsAutoSync<int>(
      []() -> QCoro::Task<int> { co_return ConnectorAnalytics::currentTrigger() == SyncTrigger::autoSync ? 42 : -1; }));
  EXPECT_EQ(got, 42);
  EXPECT_EQ(ConnectorAnalytics::currentTrigger(), SyncTrigger::manual);
}

TEST(SyncDuration, LineTable) {
  struct Row {
    const char* line;
    std::optional<qint64> expected;
  };
  // A duration has one to nine digits, then "s", then the end or a comma: 999999999 passes and the
  // ten-digit value does not. The trailing newline row matters because a regular expression ending
  // in a plain $ would accept it. Leading spaces are allowed, other leading text is not.
  const Row rows[] = {
      {"full_sync, duration=42s", 42},
      {"incremental, duration=7s, rows=10", 7},
      {"  full_sync, duration=0s", 0},
      {"full_sync, duration=999999999s", 999999999},
      {"full_sync, duration=4.2s", std::nullopt},
      {"full_sync, duration=1234567890s", std::nullopt},
      {"full_sync, duration=42s\n", std::nullopt},
      {"full_sync, duration=42sx", std::nullopt},
      {"cleanup, duration=42s", std::nullopt},
      {"x full_sync, duration=42s", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& r : rows)
    EXPECT_EQ(ConnectorAnalytics::syncDurationSec(QString::fromLatin1(r.line)), r.expected) << r.line;
}

}  // namespace analytics_test
