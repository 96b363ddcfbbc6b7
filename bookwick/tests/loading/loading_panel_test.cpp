// The panel's state on a fake clock: when it asks the deck, when a message counts as read, and every path that
// takes a message off the screen.
#include "core/clock.h"
#include "core/value_notifier.h"
#include "kits/loading/app_foreground.h"
#include "kits/loading/loading_message_panel.h"
#include "kits/report/views/onb_motion.h"
#include "tests/loading/loading_test_support.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace loading_panel_test {

using namespace std::chrono_literals;
using loading_test::catalogueOf;
using loading_test::evergreen;
using loading_test::personalFact;
using loading_test::ScriptedSources;

// The period is written as year, month and day without separators. The panel shows this pair as
// 01-Apr-2025 to 31-Mar-2026.
const QString kGuid = QStringLiteral("guid-1");
const QString kFrom = QStringLiteral("20250401");
const QString kTo = QStringLiteral("20260331");

// Stands in for the navigator: a test sets top to false to act as if a page covered the panel. The
// panel reads it on its ticks, so a change shows only after the clock has moved.
class ScriptedPlace : public LoadingPanelPlace {
 public:
  bool onTop() const override { return top; }
  bool top = true;
};

// Runs a panel against a fake clock, scripted sources and a scripted place, so each test decides
// to the quarter second what has happened.
class PanelTest : public ::testing::Test {
 protected:
  // The clock moves only when a test advances it, so slow test runs cannot add ticks.
  PanelTest() { clock.setAutoAdvance(false); }
  // The panel goes first, so that none of the resets below reach it and start it again. The rest
  // is shared by the whole process and has to be as the next test expects it.
  ~PanelTest() override {
    panel.reset();
    AppForeground::instance().report(Qt::ApplicationActive);
    SecureStorage::selectedAccountIdNotifier().set(std::nullopt);
    SecureStorage::selectedCompanyGuidNotifier().set(std::nullopt);
    OnbMotion::setAnimationsOff(false);
  }

  // Gives the panel all its inputs before begin, since a new label, topic, scope or set on a
  // running panel starts its wait again. A second call replaces the earlier panel. The events are
  // pumped but the clock has not moved, so no message is up yet.
  LoadingMessagePanelState& open(PreparedLoadingHandle prepared = nullptr) {
    panel = std::make_unique<LoadingMessagePanelState>();
    panel->setDeck(&deck);
    panel->setPlace(&place);
    panel->setLabel(QStringLiteral("Preparing your bill…"));
    panel->setTopic(QStringLiteral("vouchers"));
    panel->setScope(kGuid, kFrom, kTo);
    panel->setPreparedSet(std::move(prepared));
    panel->begin();
    pump();
    return *panel;
  }
  // Several rounds, because handling one event can post another, as when a finished read resumes
  // the work that waited for it.
  static void pump() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  // Moves the clock a quarter second at a time, as the timers would see it.
  void pass(std::chrono::milliseconds d) {
    // The steps match the panel's quarter second tick: 2750ms makes eleven steps. One large jump
    // would not give each tick its own turn. A remainder below 250ms is passed as a shorter last
    // step.
    for (auto left = d; left > 0ms; left -= 250ms) {
      clock.advance(std::min<std::chrono::milliseconds>(250ms, left));
      pump();
    }
  }
  // Gives "none" when there is no panel or no lease, so a comparison fails with a readable value
  // and no null is followed.
  QString shownId() const {
    return panel && panel->shownLease() ? panel->shownLease()->message().id() : QStringLiteral("none");
  }
  // Looks in the stored history and not at the lease, so it proves that the reading was saved for
  // this user. The history holds the seenId form, so the plain id would not be found.
  bool recorded(const QString& id) const {
    const auto v = src.prefs.value(LoadingMessageDeck::historyKey(QStringLiteral("ravi@shop.in")));
    return v && v->toStringList().contains(LoadingMessageDeck::seenId(id));
  }
  // Stamped with the session at the moment of the call. A test that changes the company or session
  // must build its set after the change if the set is to be current.
  PreparedLoadingHandle preparedSet(Json messages) {
    return PreparedLoadingMessages::fromJson(Json{{"user_key", "ravi@shop.in"}, {"messages", std::move(messages)}},
                                             PreparedLoadingMessages::currentSession());
  }

  // The order of these members matters: the scoped clock and the deck use what is declared above
  // them, and the panel comes last so that it is destroyed before the deck and place it points to.
  FakeClock clock{QDateTime(QDate(2026, 4, 1), QTime(6, 30), Qt::UTC)};
  ScopedClock scopedClock{clock};
  ScriptedSources src;
  LoadingMessageDeck deck{src.sources()};
  ScriptedPlace place;
  std::unique_ptr<LoadingMessagePanelState> panel;
};

TEST_F(PanelTest, AReplyWithinASecondReservesNothing) {
  open();
  pass(750ms);
  panel.reset();  // the reply came: the screen removed the panel
  pass(2s);
  // The count is of user reads, so zero shows that the sources were not even asked, which is
  // stronger than no message being shown.
  EXPECT_EQ(src.userReads, 0) << "the first pick was cancelled";

  open();
  pass(1s);
  // The first panel made no reads, so both belong to this one pick.
  EXPECT_EQ(src.userReads, 2) << "a panel still shown asks after one second";
  EXPECT_EQ(shownId(), "tip.one");
}

// The message appears at one second, and counting starts from there. 2750ms later there are eleven
// ticks and nothing is saved. The twelfth, three full seconds after it appeared, marks it read
// while the lease stays held.
TEST_F(PanelTest, TwelveTicksOnTopInTheForegroundMarkReadAndTheMessageStays) {
  open();
  pass(1s);
  ASSERT_EQ(shownId(), "tip.one");
  EXPECT_TRUE(panel->messageShown());
  EXPECT_EQ(panel->messageTitle(), "Title of tip.one");
  pass(2750ms);
  EXPECT_EQ(panel->readTicks(), 11);
  EXPECT_FALSE(recorded("tip.one"));
  pass(250ms);
  EXPECT_TRUE(recorded("tip.one"));
  EXPECT_TRUE(panel->shownLease()->read());
  EXPECT_FALSE(panel->shownLease()->released());
  pass(5s);
  EXPECT_EQ(shownId(), "tip.one") << "reading does not hide it";
}

TEST_F(PanelTest, TheBackgroundReleasesAMessageUnreadAndTheForegroundPicksAgainASecondLater) {
  open();
  pass(1s);
  ASSERT_EQ(shownId(), "tip.one");
  // Keeps a handle of its own, so the lease can still be asked how it ended after the panel has
  // let go of it.
  const LoadingLeaseHandle lease = panel->shownLease();
  pass(2s);
  AppForeground::instance().report(Qt::ApplicationInactive);
  EXPECT_FALSE(panel->messageShown());
  EXPECT_TRUE(lease->released());
  EXPECT_FALSE(lease->read());
  EXPECT_EQ(panel->label(), "Preparing your bill…") << "the waiting line stays";
  // Three seconds have passed already, so this reaches thirteen since the start, beyond the twelve
  // at which the slow line would have come had the timers been running.
  pass(10s);
  EXPECT_FALSE(recorded("tip.one"));
  EXPECT_FALSE(panel->messageShown());
  EXPECT_FALSE(panel->slow()) << "stopped: no timer runs in the background";

  AppForeground::instance().report(Qt::ApplicationActive);
  pass(750ms);
  EXPECT_FALSE(panel->messageShown());
  pass(250ms);
  EXPECT_EQ(shownId(), "tip.one") << "released unread, the same message may come again";
  // The id is the same but the lease is a new one, so the message was picked again and the
  // released lease was not revived.
  EXPECT_NE(panel->shownLease(), lease);
}

// The eight ticks gathered before the cover are lost, not paused. If they were kept, the message
// would be marked read after only four more.
TEST_F(PanelTest, ARouteOverThePanelResetsTheCountUntilItIsGone) {
  open();
  pass(1s);
  pass(2s);
  EXPECT_EQ(panel->readTicks(), 8);
  place.top = false;
  pass(250ms);
  EXPECT_EQ(panel->readTicks(), 0);
  pass(10s);
  EXPECT_EQ(panel->readTicks(), 0);
  EXPECT_FALSE(recorded("tip.one"));
  place.top = true;
  pass(2750ms);
  EXPECT_FALSE(recorded("tip.one")) << "twelve fresh ticks are needed";
  pass(250ms);
  EXPECT_TRUE(recorded("tip.one"));
}

TEST_F(PanelTest, APassingValidUntilHidesTheCardWithinASecondAndTheWaitGoesOn) {
  // With an empty catalogue the deadline is the only message there is, so nothing can take its
  // place and blur the check that the card goes.
  src.catalogue = catalogueOf(Json::array());
  Json due = {{"id", "gst.due"},     {"category", "due_date"},
              {"title", "Return due"}, {"body", "File before the date."},
              {"source", "https://www.gst.gov.in/"}, {"valid_until", "2026-04-01T06:30:02.500Z"}};
  open(preparedSet(Json::array({due})));
  pass(1s);
  ASSERT_EQ(shownId(), "gst.due");
  pass(1500ms);  // 2.5 s: the last check was at 2 s
  EXPECT_EQ(shownId(), "gst.due");
  pass(1s);
  EXPECT_FALSE(panel->messageShown()) << "gone by the check after its expiry";
  EXPECT_FALSE(panel->slow());
  // 1s, 1.5s, 1s and 8.5s make 12s since the start. Hiding the expired card therefore did not
  // restart the wait.
  pass(8500ms);
  EXPECT_TRUE(panel->slow()) << "the slow line still comes at 12 s";
  EXPECT_FALSE(panel->messageShown());
}

TEST_F(PanelTest, ACompanySwitchHidesTheMessageAndTheSetThatCameWithTheOldCompanyIsNotUsedAgain) {
  // Saved before anything changes, so that the test can later restore the exact session the set
  // was stamped with.
  const qint64 revision = SecureStorage::sessionRevisionNotifier().value();
  const auto set = preparedSet(Json::array({personalFact("fact.mine", "guid-1", "2026-05-01T00:00:00Z")}));
  open(set);
  pass(1s);
  ASSERT_EQ(shownId(), "fact.mine");
  EXPECT_EQ(panel->periodText(), "01-Apr-2025 to 31-Mar-2026");

  SecureStorage::selectedCompanyGuidNotifier().set(QStringLiteral("guid-2"));
  EXPECT_FALSE(panel->messageShown());
  pass(3s);
  EXPECT_FALSE(panel->messageShown()) << "an identity change does not start again by itself";

  // Back to the same stamp, so only the panel's own memory keeps the old set out.
  SecureStorage::selectedCompanyGuidNotifier().set(std::nullopt);
  SecureStorage::sessionRevisionNotifier().set(revision);
  // Without this the test could pass for the wrong reason: a set that is out of date would be
  // refused by its stamp, and the panel's own memory would go untested.
  ASSERT_TRUE(set->isCurrent());
  // A new label is a new start, which is what makes the panel pick again. It now falls to the
  // catalogue's tip, though the old set is current once more.
  panel->setLabel(QStringLiteral("Preparing supporting vouchers…"));
  pass(1s);
  EXPECT_EQ(shownId(), "tip.one");

  // A new set is used again.
  panel->setPreparedSet(preparedSet(Json::array({personalFact("fact.two", "guid-1", "2026-05-01T00:00:00Z")})));
  pass(1s);
  EXPECT_EQ(shownId(), "fact.two");
}

TEST_F(PanelTest, TheSlowLineComesTwelveSecondsAfterTheLastStartEvenWithoutAMessage) {
  // Without a user no message comes, which shows that the slow line depends on the wait alone.
  src.user.reset();
  open();
  pass(11750ms);
  EXPECT_FALSE(panel->slow());
  EXPECT_EQ(panel->liveLabel(), "Preparing your bill…");
  pass(250ms);
  EXPECT_TRUE(panel->slow());
  EXPECT_FALSE(panel->messageShown());
  EXPECT_EQ(panel->liveLabel(), "Preparing your bill… This is taking longer than usual.");

  // Only the end of the period differs, and that is enough to start the twelve seconds from zero.
  panel->setScope(kGuid, kFrom, QStringLiteral("20260430"));
  EXPECT_FALSE(panel->slow()) << "new inputs start the wait again";
  pass(11750ms);
  EXPECT_FALSE(panel->slow());
  pass(250ms);
  EXPECT_TRUE(panel->slow());

  panel->setCompact(true);
  EXPECT_TRUE(panel->slow()) << "spacing alone starts nothing";
  EXPECT_EQ(panel->outerPadding(), 12);
}

TEST_F(PanelTest, ALeaseThatArrivesAfterTheStartItWasAskedForIsGivenBack) {
  // The gate holds the user read open, so the pick is still under way when the topic changes.
  src.userGate = std::make_shared<Latch>();
  open();
  pass(1s);
  EXPECT_EQ(src.userReads, 1) << "asking";
  // This starts the panel again while the first pick is waiting. Firing the gate then lets the old
  // pick finish, and its lease must be returned and not shown.
  panel->setTopic(QStringLiteral("sales"));
  src.userGate->fire();
  pump();
  EXPECT_FALSE(panel->messageShown()) << "the answer belongs to the start before";
  pass(1s);
  EXPECT_EQ(shownId(), "tip.one") << "the late lease was released, so the message can be lent again";
}

TEST_F(PanelTest, WithAnimationsOffThereIsNoSpinner) {
  open();
  EXPECT_TRUE(panel->spinnerShown());
  int changes = 0;
  QObject::connect(panel.get(), &LoadingMessagePanelState::changed, [&] { ++changes; });
  // Switched while the panel is already running, so the panel has to follow the setting and not
  // read it just once at the start.
  OnbMotion::setAnimationsOff(true);
  EXPECT_FALSE(panel->spinnerShown());
  EXPECT_GE(changes, 1) << "the view hears of it";
}

// Inactive and suspended both count as background, so the four reports give two changes: false at
// the first, nothing at the second, true at the third and nothing at the repeat.
TEST(AppForegroundTest, FollowsTheApplicationsStateReportsAndPassesOnlyChanges) {
  AppForeground& a = AppForeground::instance();
  // Reported before connecting, so the starting state is known and this report is not among those
  // heard.
  a.report(Qt::ApplicationActive);
  std::vector<bool> heard;
  const auto c = QObject::connect(&a, &AppForeground::changed, [&](bool fg) { heard.push_back(fg); });
  const auto tell = [](Qt::ApplicationState s) {
    // Raises the application's own signal by name, so the path from Qt to AppForeground is tested
    // and not only report. The direct connection makes it finish before the next call.
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Qt::DirectConnection, Q_ARG(Qt::ApplicationState, s));
  };
  tell(Qt::ApplicationInactive);
  tell(Qt::ApplicationSuspended);
  tell(Qt::ApplicationActive);
  tell(Qt::ApplicationActive);
  // AppForeground outlives this test, while the slot writes to a local vector, so the connection
  // must end here.
  QObject::disconnect(c);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_TRUE(a.foreground());
}

}  // namespace loading_panel_test
