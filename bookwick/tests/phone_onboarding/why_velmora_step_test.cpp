// The reasons-for-joining step: picking and its label, what is held on the device (in the reasons' own
// order, replaced by "Skip"), the pre-picks from an earlier visit, and the reasons reaching the cloud
// stand-in once after a sign-in.
#include "tests/support/animations_done.h"
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "screens/onboarding/mobile/steps/mob_why_velmora_step.h"
#include "services/auth/join_reasons_service.h"
#include "tests/phone_onboarding/phone_flow_fixture.h"
#include "tests/sign_in/sign_in_fixture.h"

#include <QScopeGuard>
#include <QTimer>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace why_velmora_step_test {

using namespace phone_onboarding;
using testing_support::run;

// Each scoped object is declared after the object it is given, so C++ destroys it first, while the
// clock or store it points to still exists. Keep that order when adding members.
class WhyVelmoraPageTest : public PhoneFlowTest {
 protected:
  MobWhyVelmoraStepState* why() const { return stepState<MobWhyVelmoraStepState>(); }
  QString label() const { return textNamed(page(), QStringLiteral("mobButtonLabel")); }
  // The id is the reason's own name: "scan_bill" taps the item named "why-velmora-scan_bill".
  void tapOption(const char* id) { tapItem(named(QStringLiteral("why-velmora-") + QLatin1String(id))); }
  // False both for an unpicked option and for one not found on the page, so a false result alone
  // doesn't show that the option is there.
  bool picked(const char* id) const {
    QQuickItem* option = named(QStringLiteral("why-velmora-") + QLatin1String(id));
    return option && option->property("picked").toBool();
  }
  QStringList held() const {
    const auto text = prefs.text(JoinReasonsService::kPendingKey);
    if (!text) return {QStringLiteral("<none>")};
    const auto entry = nlohmann::json::parse(text->toStdString());
    QStringList out;
    for (const auto& id : entry["reasons"]) out << QString::fromStdString(id.get<std::string>());
    return out;
  }
  // The entry an earlier visit left, as the service writes it.
  void holdEarlier(const QStringList& ids, int daysAgo) {
    // The array is made up front so that an empty `ids` is stored as [] and not as null.
    nlohmann::json entry{{"reasons", nlohmann::json::array()}};
    for (const QString& id : ids) entry["reasons"].push_back(id.toStdString());
    // Counted back from the fake clock: with daysAgo 2 the entry says 2026-10-31T09:30:00.000Z.
    entry["savedAt"] = clock.nowUtc().addDays(-daysAgo).toString(Qt::ISODateWithMs).toStdString();
    prefs.setValue(JoinReasonsService::kPendingKey, QString::fromStdString(entry.dump()));
  }
  // Opens the flow on the tour and goes to this step, as "Skip" does.
  MobileOnboardingFlowState* openFromTour() {
    // Gives null if the flow didn't open, so callers assert on the result before using it. The
    // tour stays in the flow's history, which the back arrow and the history check rely on.
    MobileOnboardingFlowState* flow = openFlow(QStringLiteral("tour"));
    if (!flow) return nullptr;
    flow->goTo(MobStep::WhyVelmora);
    waitFor([&] { return why() != nullptr; });
    harness->settleLayout();
    return flow;
  }

  // A fixed time lets a saved entry be compared to the millisecond and aged by whole days.
  FakeClock clock{QDateTime(QDate(2026, 11, 2), QTime(9, 30), Qt::UTC)};
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
};

// The two options are tapped in the opposite order to the one expected in the held entry, so an
// entry kept in tap order would fail.
TEST_F(WhyVelmoraPageTest, TwoPicksCountInTheLabelAndAreHeldInTheReasonsOrder) {
  MobileOnboardingFlowState* flow = openFromTour();
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(label(), "Continue");
  tapItem(named(QStringLiteral("why-velmora-continue")));
  harness->settle();
  EXPECT_EQ(flow->currentStep(), MobStep::WhyVelmora) << "nothing picked: the button does nothing";

  tapOption("collect_payments");
  tapOption("ask_questions");
  harness->settle();
  EXPECT_EQ(label(), QString::fromUtf8("Continue · 2 picked"));
  // Two taps on one option take the count from 2 to 3 and back to 2.
  tapOption("scan_bill");
  tapOption("scan_bill");
  harness->settle();
  EXPECT_FALSE(picked("scan_bill")) << "a second tap unpicks";
  EXPECT_EQ(label(), QString::fromUtf8("Continue · 2 picked"));

  tapItem(named(QStringLiteral("why-velmora-continue")));
  // The step stays on screen while the picks are being held, so once the account step is reached
  // the entry can be read.
  ASSERT_TRUE(waitFor([&] { return flow->currentStep() == MobStep::CreateAccount; }));
  EXPECT_EQ(held(), (QStringList{"ask_questions", "collect_payments"}));
  const auto saved = nlohmann::json::parse(prefs.text(JoinReasonsService::kPendingKey)->toStdString());
  EXPECT_EQ(QDateTime::fromString(QString::fromStdString(saved["savedAt"]), Qt::ISODateWithMs), clock.nowUtc());

  // Back from the account step: a new step with the held reasons ticked.
  flow->back();
  // The held reasons are read asynchronously, so the new step can exist for a moment with nothing
  // ticked. Waiting for the count as well as the step covers that gap.
  ASSERT_TRUE(waitFor([&] { return why() && why()->picked().size() == 2; }));
  EXPECT_TRUE(picked("ask_questions"));
  EXPECT_TRUE(picked("collect_payments"));
  EXPECT_EQ(label(), QString::fromUtf8("Continue · 2 picked"));
}

TEST_F(WhyVelmoraPageTest, UnpickingToNoneDisablesContinueAndSkipReplacesEarlierPicksWithNone) {
  // Written before the flow opens, because the step reads the held entry when it starts.
  holdEarlier({QStringLiteral("scan_bill")}, 2);
  MobileOnboardingFlowState* flow = openFromTour();
  ASSERT_NE(flow, nullptr);
  ASSERT_TRUE(waitFor([&] { return picked("scan_bill"); })) << "held two days ago: picked again";
  tapOption("scan_bill");
  harness->settle();
  EXPECT_EQ(label(), "Continue");
  EXPECT_FALSE(why()->canContinue());

  tapItem(named(QStringLiteral("why-velmora-skip")));
  ASSERT_TRUE(waitFor([&] { return flow->currentStep() == MobStep::CreateAccount; }));
  EXPECT_EQ(held(), QStringList()) << "the held entry now names no reasons";
  flow->back();
  ASSERT_TRUE(waitFor([&] { return why() != nullptr; }));
  // There is no change to wait for when nothing should be ticked, so the page is settled first to
  // give a late pre-pick time to show up.
  animations_done::settle(*harness);
  EXPECT_TRUE(why()->picked().isEmpty());
  // Its back arrow returns to the tour.
  tapItem(named(QStringLiteral("mobTopBarBack")));
  ASSERT_TRUE(waitFor([&] { return flow->currentStep() == MobStep::Tour; }));
}

// The two cases lie on either side of the limit: from 2 November, 29 days back is 4 October and
// still picked, 31 days back is 2 October and dropped. Exactly thirty days is not covered.
TEST_F(WhyVelmoraPageTest, ReasonsHeldMoreThanThirtyDaysAgoAreNotPicked) {
  struct Case {
    int daysAgo;
    bool picked;
  } const cases[] = {{29, true}, {31, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.daysAgo);
    // Both rounds write under the same key, so the second entry replaces the first and the rounds
    // don't mix.
    holdEarlier({QStringLiteral("see_business"), QStringLiteral("add_vouchers")}, c.daysAgo);
    ASSERT_NE(openFromTour(), nullptr);
    animations_done::settle(*harness);
    EXPECT_EQ(why()->picked().size(), c.picked ? 2 : 0);
    EXPECT_EQ(picked("add_vouchers"), c.picked);
  }
}

// A slow read of the held reasons: what the person tapped meanwhile wins; while the picks are being held
// the step takes no taps.
TEST_F(WhyVelmoraPageTest, APrePickArrivingAfterATapIsIgnoredAndSavingLocksTheStep) {
  // The timers are shared with the service below: it starts them, and the test watches `release`
  // to learn that the slow read has ended.
  auto release = std::make_shared<QTimer>();
  // A repeating timer would stay active after it fired, and the wait for `release` to become
  // inactive would not end.
  release->setSingleShot(true);
  auto holding = std::make_shared<QTimer>();
  holding->setSingleShot(true);
  QStringList heldIds;
  // The held reasons read in 300 ms, the picks held in 400 ms.
  class SlowReasons : public MobWhyVelmoraServices {
   public:
    // `heldIds` is taken by reference so the test can read what the step asked to hold.
    SlowReasons(std::shared_ptr<QTimer> release, std::shared_ptr<QTimer> holding, QStringList& heldIds)
        : release_(std::move(release)), holding_(std::move(holding)), heldIds_(heldIds) {}
    QCoro::Task<std::optional<QStringList>> pending() override {
      // The local copy lives in the coroutine's frame and keeps the timer alive through the wait,
      // even if the service object goes first.
      const auto release = release_;
      // Started before it is awaited: QCoro doesn't suspend on a timer that isn't running, so the
      // read would answer at once.
      release->start(300);
      co_await *release;
      co_return QStringList{QStringLiteral("see_business")};
    }
    QCoro::Task<void> rememberOnDevice(QStringList ids) override {
      // Recorded before the wait, so the list is known from the start of the saving and not from
      // its end.
      heldIds_ = ids;
      const auto holding = holding_;
      holding->start(400);
      co_await *holding;
    }

   private:
    std::shared_ptr<QTimer> release_, holding_;
    QStringList& heldIds_;
  };
  // Swapped in before the flow opens, so that the step's first read is already the slow one.
  services->whyVelmora = std::make_shared<SlowReasons>(release, holding, heldIds);
  MobileOnboardingFlowState* flow = openFromTour();
  ASSERT_NE(flow, nullptr);
  // Tapped while the read is still out. With the read in first, "see_business" would already be
  // ticked and the picks would be two.
  tapOption("e_invoice_eway");
  ASSERT_TRUE(waitFor([&] { return !release->isActive(); }, 2000));
  // The timer's end only resumes the read; settling lets its answer reach the step before the
  // picks are checked.
  animations_done::settle(*harness);
  EXPECT_EQ(why()->picked(), QStringList{"e_invoice_eway"});
  EXPECT_FALSE(picked("see_business"));

  tapItem(named(QStringLiteral("why-velmora-continue")));
  harness->settle();
  EXPECT_TRUE(why()->saving());
  EXPECT_EQ(named(QStringLiteral("mobTopBarBack")), nullptr) << "no back arrow while saving";
  EXPECT_TRUE(visibleNamed(page(), QStringLiteral("mobButtonSpinner")));
  // Neither tap may count while saving: the first would add a reason, the second would replace the
  // picks with none.
  tapOption("ask_questions");
  tapItem(named(QStringLiteral("why-velmora-skip")));
  harness->settle();
  EXPECT_EQ(why()->picked(), QStringList{"e_invoice_eway"});
  ASSERT_TRUE(waitFor([&] { return flow->currentStep() == MobStep::CreateAccount; }));
  EXPECT_EQ(heldIds, QStringList{"e_invoice_eway"});
  // Each step stands in the history once, so the tap on "Skip" didn't move the flow a second time.
  // The account step is the current one and isn't listed.
  EXPECT_EQ(flow->history(), (std::vector<MobStep::Value>{MobStep::Tour, MobStep::WhyVelmora}));
}

// The pictures stay on the real clock: on stepped time the picked options' icons are drawn in their old colour.
class WhyVelmoraLooks : public WhyVelmoraPageTest {
 protected:
  bool stepsAnimations() const override { return false; }
};

// Three sizes at two text scales make six rounds, each with a newly opened flow and the same two
// picks.
TEST_F(WhyVelmoraLooks, TheStepAtPhoneAndDesktopSizesAndLargeText) {
  for (const QSize size : {QSize(390, 844), QSize(360, 640), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      LookScope look(false, scale);
      const std::string where =
          std::to_string(size.width()) + "x" + std::to_string(size.height()) + " @" + std::to_string(scale);
      ASSERT_NE(openFromTour(), nullptr);
      why()->toggle(QStringLiteral("see_business"));
      why()->toggle(QStringLiteral("scan_bill"));
      resize(size);
      QQuickItem* scroll = named(QStringLiteral("mobStepScroll"));
      ASSERT_NE(scroll, nullptr);
      // Only the left and right edges count. The rectangle runs from -1e6 to 1e6 in height, so
      // texts scrolled out of view are still accepted.
      expectTextsInside(scroll, QRectF(sceneRect(scroll).left(), -1e6, sceneRect(scroll).width(), 2e6), where);
      expectStepFits(where);
      expectDividerFollowsBody(scroll, where);
      // The scale goes into the name only when enlarged: why_velmora_390x844 and
      // why_velmora_390x844_x1.3. Without it the second round would use the first one's name.
      EXPECT_FALSE(harness->savePng(QStringLiteral("why_velmora_%1x%2%3")
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(scale > 1 ? "_x1.3" : ""))
                       .isEmpty());
      // Scrolled to the end, the divider goes.
      scroll->setProperty("contentY", qMax(0.0, scroll->property("contentHeight").toReal() - scroll->height()));
      // The end is the content height less the visible height, never below 0: content of 900 in a
      // height of 600 scrolls to 300, content of 500 stays at 0.
      expectDividerFollowsBody(scroll, where + " at the end");
    }
}

// After a sign-in the held reasons reach the cloud once; a reply slower than 8 seconds keeps them for the
// next sign-in.
class JoinReasonsAfterSignInTest : public SignInFixture {
 protected:
  // The slash is part of the match, so a route whose name merely ends in the same words isn't
  // counted.
  int sent() const {
    int n = 0;
    for (const auto& r : standin.requests()) n += r.path.endsWith("/saveMyJoinReasons") ? 1 : 0;
    return n;
  }
  // The step as the person leaves it with two picks.
  void pickAndContinue() {
    // Flow and step are built without a page and are gone when this returns. What remains for the
    // sign-in is the entry held in the preferences.
    MobileOnboardingFlowState flow;
    flow.open(QStringLiteral("whyVelmora"));
    MobWhyVelmoraStepState step;
    step.setFlow(&flow);
    step.start();
    step.toggle(QStringLiteral("collect_payments"));
    step.toggle(QStringLiteral("ask_questions"));
    // Run to its end here, because the coroutine works on the local flow and step.
    run(step.leave(step.picked()));
    ASSERT_EQ(flow.currentStep(), MobStep::CreateAccount);
  }
};

TEST_F(JoinReasonsAfterSignInTest, TheStandInReceivesThemOnce) {
  pickAndContinue();
  createUser(QStringLiteral("meera@example.com"), QStringLiteral("Secret123"));
  ASSERT_TRUE(run(AuthService::login(QStringLiteral("meera@example.com"), QStringLiteral("Secret123")))
                  .value(QStringLiteral("success"))
                  .toBool());
  run(JoinReasonsService::sendPendingAfterSignIn());
  // The first call removed the held entry, so this one has nothing to send and the count stays at
  // 1.
  run(JoinReasonsService::sendPendingAfterSignIn());
  EXPECT_EQ(sent(), 1);
  EXPECT_EQ(pool.joinReasonsOf(QStringLiteral("meera@example.com")),
            nlohmann::json::parse(R"(["ask_questions","collect_payments"])"));
  EXPECT_FALSE(prefs.contains(JoinReasonsService::kPendingKey));
}

TEST_F(JoinReasonsAfterSignInTest, AReplySlowerThanEightSecondsKeepsThemForTheNextSignIn) {
  // Checked before the limit is shortened below, so it is the program's own value that is
  // compared.
  EXPECT_EQ(JoinReasonsService::sendTimeout(), std::chrono::seconds(8));
  pickAndContinue();
  createUser(QStringLiteral("ravi@example.com"), QStringLiteral("Secret123"));
  ASSERT_TRUE(run(AuthService::login(QStringLiteral("ravi@example.com"), QStringLiteral("Secret123")))
                  .value(QStringLiteral("success"))
                  .toBool());
  // The limit shortened to a second: the giving up is the same, without the eight seconds' wait.
  JoinReasonsService::setSendTimeout(std::chrono::milliseconds(1000));
  // The limit is static and would carry over to later tests in the same process. The guard puts it
  // back even when an ASSERT leaves the test early.
  const auto restore = qScopeGuard([] { JoinReasonsService::setSendTimeout(JoinReasonsService::kSendTimeout); });
  // The delay of 9000 is longer than the shortened limit and the usual one, so giving up comes
  // first with either.
  standin.queueFault(QStringLiteral("saveMyJoinReasons"), {cloud_standin::Fault::Slow, 9000});
  QElapsedTimer waited;
  waited.start();
  run(JoinReasonsService::sendPendingAfterSignIn());
  // The lower bound shows that the call did wait, with 100 ms of slack for the timer. The upper
  // bound lies well before the slow reply.
  EXPECT_GE(waited.elapsed(), 900);
  EXPECT_LT(waited.elapsed(), 4000) << "given up at the limit, not at the reply";
  EXPECT_TRUE(prefs.contains(JoinReasonsService::kPendingKey));
  // The queued fault was used up by the first request, so this one is answered normally and the
  // entry is cleared.
  run(JoinReasonsService::sendPendingAfterSignIn());
  EXPECT_FALSE(prefs.contains(JoinReasonsService::kPendingKey));
  EXPECT_EQ(pool.joinReasonsOf(QStringLiteral("ravi@example.com")),
            nlohmann::json::parse(R"(["ask_questions","collect_payments"])"));
}

}  // namespace why_velmora_step_test
