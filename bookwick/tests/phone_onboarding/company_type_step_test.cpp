// The sample-company step against the cloud stand-in's sample calls: the one seeding request, the poll
// until every sample is ready, which rows take taps, the workspace made sure of before sample mode, and
// the step at phone and desktop sizes. Also the readiness rule it reads.
#include "app_state/demo_api.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/onboarding/mobile/steps/mob_company_type_step.h"
#include "standins/cloud/demo_routes.h"
#include "tests/phone_onboarding/phone_flow_fixture.h"
#include "tests/support/workspace_cloud.h"

#include <memory>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace company_type_step_test {

using namespace phone_onboarding;
using namespace std::chrono_literals;

// With a total of 2, "a" and "b" answer with their stored flags, and "unknown", which has no flag,
// counts as not ready. With a total of 0 even an empty guid is ready, so a status without counts
// holds no sample back.
TEST(DemoStatusTest, NoSamplesCountedMeansReadyElseTheStoredFlag) {
  DemoStatus none;
  EXPECT_TRUE(none.isReady(QStringLiteral("anything")));
  EXPECT_TRUE(none.isReady(QString()));
  DemoStatus some;
  some.ready = {{QStringLiteral("a"), true}, {QStringLiteral("b"), false}};
  some.readyCount = 1;
  some.totalCount = 2;
  EXPECT_TRUE(some.isReady(QStringLiteral("a")));
  EXPECT_FALSE(some.isReady(QStringLiteral("b")));
  EXPECT_FALSE(some.isReady(QStringLiteral("unknown")));
  // The total decides, not the map: a total with no flags holds every sample back.
  DemoStatus counted;
  counted.totalCount = 3;
  EXPECT_FALSE(counted.isReady(QStringLiteral("a")));
}

// The scripted services below overwrite pollEvery in their constructor, so the step's tests would
// not notice a changed default; this one does.
TEST(CompanyTypeServicesTest, TheProgramPollsEverySixSeconds) {
  EXPECT_EQ(MobCompanyTypeServices().pollEvery, 6000ms);
}

// Counters shared by the test and its delayed reads: reads begun, reads not yet answered, and the
// highest number unanswered at one time.
struct Reads {
  int started = 0;
  int inFlight = 0;
  int most = 0;
};

// A status read that takes `slow` before it asks the real one (a callable giving the read), counting how
// many are out at once.
template <typename Real>
QCoro::Task<DemoStatus> slowStatus(std::shared_ptr<Reads> reads, Real real, std::chrono::milliseconds slow) {
  ++reads->started;
  // The read counts itself before the maximum is taken: a lone read gives 1, and a second one
  // starting during its wait would give 2.
  reads->most = std::max(reads->most, ++reads->inFlight);
  co_await QCoro::sleepFor(slow);
  // The real read is asked only after the wait, so its answer is fresh. `reads` and `real` are
  // taken by value because the coroutine still needs them after its caller has returned.
  DemoStatus status = co_await real();
  --reads->inFlight;
  co_return status;
}

// The program's sample calls over the test's workspace service, polling every 60 ms and noting its red
// notices in `errors`; a test scripts entering sample mode and slow status reads.
class ScriptedCompanyType : public MobCompanyTypeServices {
 public:
  // Both arguments are kept by reference, so the service and the list have to outlive the calls
  // made through this object.
  ScriptedCompanyType(AccountService& service, QStringList& errors)
      : MobCompanyTypeServices(service), service_(service), errors_(errors) {
    // Tests that need another pace set pollEvery again before they open the step.
    pollEvery = 60ms;
  }
  // Entering sample mode: the program's own, noting the workspace selected then, failing, or taking 500 ms.
  enum class Entering { Own, NotesTheWorkspace, Fails, TakesHalfASecond };
  Entering entering = Entering::Own;
  // Stays empty unless sample mode is entered under NotesTheWorkspace while a workspace is
  // selected.
  std::optional<QString> selectedWhenEntering;
  // Set: every status read waits 120 ms before the real one and is counted here.
  std::shared_ptr<Reads> slowReads;

  QCoro::Task<DemoStatus> status() override {
    if (!slowReads) return MobCompanyTypeServices::status();
    // The qualified call matters: a plain status() would dispatch back to this override and wait
    // again without end. The lambda holds `this`, so the object must still be there when the 120
    // ms are over.
    return slowStatus(slowReads, [this] { return MobCompanyTypeServices::status(); }, 120ms);
  }
  // Only Own reaches the program's sample mode; the other answers leave it unentered. The throw
  // happens inside a coroutine, so the step meets it where it awaits the task, as it would a real
  // failure.
  QCoro::Task<void> enterSampleMode(DemoCompany company) override {
    switch (entering) {
      case Entering::Own:
        co_await MobCompanyTypeServices::enterSampleMode(std::move(company));
        co_return;
      case Entering::NotesTheWorkspace:
        if (auto m = service_.selectedAccount()) selectedWhenEntering = m->accountId;
        co_return;
      case Entering::Fails:
        throw std::runtime_error("disk full");
      case Entering::TakesHalfASecond:
        co_await QCoro::sleepFor(500ms);
        co_return;
    }
  }
  // Collected rather than shown, so a test can check both the wording and that no notice came at
  // all.
  void showError(QObject*, QString text) override { errors_ << text; }

 private:
  AccountService& service_;
  QStringList& errors_;
};

// The flow's own calls, but finishing marks nothing.
class UnmarkedFlow : public MobileOnboardingServices {
 public:
  QCoro::Task<void> markComplete() override { co_return; }
};

// Joins the phone flow with the workspace cloud, and puts scripted sample calls over them. A test
// sets up `demo`, `book` and `companyType` first and opens the step afterwards, as the first
// status read already depends on them.
class CompanyTypeTest : public PhoneFlowTest, public WorkspaceCloud {
 protected:
  void SetUp() override {
    cloud_standin::registerDemoRoutes(standin, demo, book);
    companyType = std::make_shared<ScriptedCompanyType>(*service, errors);
    auto flowServices = std::make_shared<UnmarkedFlow>();
    flowServices->companyType = companyType;
    // Set before the base SetUp runs, so whatever that takes from `services` is already the
    // scripted set. `service` is used above it, so it has to exist before SetUp as well.
    services = flowServices;
    PhoneFlowTest::SetUp();
  }
  // Looked up on each call and may be null while another step is shown, so waits test it before
  // reading from it.
  MobCompanyTypeStepState* step() const { return stepState<MobCompanyTypeStepState>(); }
  // Tests use one index for the catalogue, the rows and `demo.companies`, so these must keep the
  // same order.
  QString guid(int i) const { return demoCatalogue().at(i).companyGuid; }
  QQuickItem* row(int i) const { return named(QStringLiteral("companyTypeRow-") + guid(i)); }
  // The tap goes to the item inside the row that takes it, and the settle lets the choice reach
  // the row before it is read.
  void tapRow(int i) { tapItem(itemsNamed(row(i), QStringLiteral("companyTypeRowTap")).value(0)); harness->settle(); }
  QString button() const { return textNamed(page(), QStringLiteral("mobButtonLabel")); }
  // A missing row also reads as not chosen, so a false answer alone does not show that the row is
  // there.
  bool rowChosen(int i) const { return row(i) && row(i)->property("selected").toBool(); }
  void readyAll() {
    for (auto& c : demo.companies) c["ready"] = true;
  }
  // Opens the step with the sample status as first read.
  MobileOnboardingFlowState* openStep() {
    // Null when the flow does not open or the first read does not end in time, so callers assert
    // on the result before going on.
    MobileOnboardingFlowState* flow = openFlow(QStringLiteral("companyType"));
    if (!flow || !waitFor([&] { return step() && !step()->loadingStatus(); })) return nullptr;
    return flow;
  }

  cloud_standin::DemoCloud demo;
  QStringList errors;
  std::shared_ptr<ScriptedCompanyType> companyType;
};

// One moment of the step as the user sees it. Equality over all four fields lets repeated change
// signals for the same look fold into one entry.
struct Seen {
  bool banner;
  QString bannerText, button;
  bool firstRowReady;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Seen; a failed
// comparison then prints the texts instead of raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{" << s.banner << ", " << s.bannerText.toStdString() << ", " << s.button.toStdString() << ", "
      << s.firstRowReady << "}";
}

TEST_F(CompanyTypeTest, NothingReadySendsOneSeedingRequestAndPollsUntilAllAreReadyThenStops) {
  // Seeding finishes over three reads: the first read says 0 of 3, then the polls say 1, 2 and 3
  // of 3, which makes four reads in all.
  demo.seedOverStatusReads = 3;
  companyType->pollEvery = 150ms;
  // Opened without openStep(), which returns only after the first status; the recorder has to be
  // connected before the polls begin.
  MobileOnboardingFlowState* flow = openFlow(QStringLiteral("companyType"));
  ASSERT_NE(flow, nullptr);
  MobCompanyTypeStepState* s = step();
  ASSERT_NE(s, nullptr);
  std::vector<Seen> seen;
  const auto record = [&] {
    if (s->status().readyCount == 0) return;  // the polls' statuses only
    const Seen now{s->bannerShown(), s->bannerText(), s->buttonLabel(),
                   s->status().isReady(guid(0))};
    // The signal may come more than once for one status; only a look that differs from the last is
    // kept, which leaves one entry per poll.
    if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
  };
  QObject::connect(s, &MobCompanyTypeStepState::changed, record);
  ASSERT_TRUE(waitFor([&] { return !s->loadingStatus(); }));
  // The first status: 0 of 3, the rows dimmed, the button waiting.
  EXPECT_TRUE(visibleNamed(page(), QStringLiteral("companyTypeBanner")));
  EXPECT_EQ(textNamed(page(), QStringLiteral("companyTypeBannerText")),
            "Getting things ready (0 of 3 done). This runs once.");
  EXPECT_EQ(button(), QString::fromUtf8("Getting things ready…"));
  EXPECT_FALSE(s->canContinue());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(row(i)->opacity(), 0.45, 1e-6);
  // The poll starts once the seeding request has been answered, which a loaded machine may take a while to do.
  ASSERT_TRUE(waitFor([&] { return s->polling(); }, 5000));
  EXPECT_EQ(s->pollInterval(), 150ms);

  ASSERT_TRUE(waitFor([&] { return !s->polling(); }, 5000));
  // More than two intervals of 150 ms, so a poll still running would push the read count past 4.
  harness->settle(400);  // no tick after the stop
  EXPECT_EQ(demo.seedRequests.size(), 1);
  EXPECT_EQ(demo.statusReads, 4) << "the first read and three polls";
  // Each poll's status, as the step showed it.
  const std::vector<Seen> expected{
      {true, "Getting things ready (1 of 3 done). This runs once.", "Continue", true},
      {true, "Getting things ready (2 of 3 done). This runs once.", "Continue", true},
      {false, "Getting things ready (3 of 3 done). This runs once.", "Continue", true},
  };
  // The button turns to Continue at 1 of 3 because the chosen first row is the first to become
  // ready. At 3 of 3 the text is still worked out, but the banner is hidden.
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(visibleNamed(page(), QStringLiteral("companyTypeBanner")));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(row(i)->opacity(), 1.0, 1e-6);
  EXPECT_EQ(flow->currentStep(), MobStep::CompanyType);
}

TEST_F(CompanyTypeTest, OneReadySendsNoSeedAndOnlyTheReadyRowTakesTaps) {
  demo.companies[1]["ready"] = true;
  // Longer than the test runs, so no poll changes the 1 of 3 while the taps are checked.
  companyType->pollEvery = 10s;
  ASSERT_NE(openStep(), nullptr);
  EXPECT_TRUE(demo.seedRequests.isEmpty());
  EXPECT_TRUE(step()->polling());
  EXPECT_EQ(textNamed(page(), QStringLiteral("companyTypeBannerText")),
            "Getting things ready (1 of 3 done). This runs once.");
  // The catalogue's first is chosen but not ready: the button waits until a ready one is tapped.
  EXPECT_TRUE(rowChosen(0));
  EXPECT_EQ(button(), QString::fromUtf8("Getting things ready…"));
  // Row 2 is not ready, so its tap must leave the choice on row 0; the tap on row 1 then moves it.
  tapRow(2);
  EXPECT_TRUE(rowChosen(0));
  EXPECT_FALSE(rowChosen(2));
  tapRow(1);
  EXPECT_TRUE(rowChosen(1));
  EXPECT_FALSE(rowChosen(0));
  EXPECT_EQ(button(), "Continue");
  EXPECT_TRUE(step()->canContinue());
  EXPECT_NEAR(row(1)->opacity(), 1.0, 1e-6);
  EXPECT_NEAR(row(2)->opacity(), 0.45, 1e-6);
}

TEST_F(CompanyTypeTest, AReadSlowerThanThePollIsNotJoinedByTheNextTicks) {
  demo.companies[1]["ready"] = true;
  // About six ticks fall due during each read of 120 ms, so overlapping reads would soon show in
  // `most`.
  companyType->pollEvery = 20ms;
  auto reads = std::make_shared<Reads>();
  companyType->slowReads = reads;
  ASSERT_NE(openStep(), nullptr);
  ASSERT_TRUE(step()->polling());
  // Four starts are the first read and three polls, enough to show that polling resumes after a
  // slow read.
  ASSERT_TRUE(waitFor([&] { return reads->started >= 4; }, 5000));
  EXPECT_EQ(reads->most, 1) << "one read out at a time";
  EXPECT_TRUE(step()->polling()) << "the poll goes on past its skipped ticks";
  // Lets the read that is out finish before the test ends, since it still calls into the services.
  ASSERT_TRUE(waitFor([&] { return reads->inFlight == 0; }, 5000));
}

TEST_F(CompanyTypeTest, AFailedStatusReadShowsNoBannerAndEveryRowEnabled) {
  // Set before opening, so it hits the first read. A failed read is not treated like 0 of 3: it
  // sends no seeding request, starts no poll and dims no row.
  demo.failNext(QStringLiteral("demoStatus"));
  ASSERT_NE(openStep(), nullptr);
  EXPECT_FALSE(visibleNamed(page(), QStringLiteral("companyTypeBanner")));
  EXPECT_FALSE(step()->polling());
  EXPECT_TRUE(demo.seedRequests.isEmpty());
  EXPECT_EQ(button(), "Continue");
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(row(i)->opacity(), 1.0, 1e-6);
  tapRow(2);
  EXPECT_TRUE(rowChosen(2));
}

TEST_F(CompanyTypeTest, NoWorkspaceLeadsToTheWorkspaceStepWithTheSampleRemembered) {
  book->accounts = Json::array();
  readyAll();
  MobileOnboardingFlowState* flow = openStep();
  ASSERT_NE(flow, nullptr);
  // Row 2 rather than the preselected row 0, so a remembered choice can be told from the default
  // when the step is shown again.
  tapRow(2);
  tapItem(named(QStringLiteral("companyTypeContinue")));
  ASSERT_TRUE(waitFor([&] { return flow->currentStep() == MobStep::Workspace; }));
  ASSERT_TRUE(flow->sampleCompany());
  EXPECT_EQ(flow->sampleCompany()->companyGuid, guid(2));
  EXPECT_TRUE(errors.isEmpty());
  // Coming back shows the same sample chosen.
  flow->back();
  ASSERT_TRUE(waitFor([&] { return step() && !step()->loadingStatus(); }));
  EXPECT_TRUE(rowChosen(2));
  EXPECT_FALSE(rowChosen(0));
}

TEST_F(CompanyTypeTest, WithTwoWorkspacesAndNoneSelectedTheFirstIsSelectedThenTheShellOpens) {
  readyAll();
  ASSERT_FALSE(service->selectedAccount());
  // Notes the selection at the moment sample mode is entered, which proves the order: the
  // workspace was chosen before, not merely by the time the shell opened.
  companyType->entering = ScriptedCompanyType::Entering::NotesTheWorkspace;
  ASSERT_NE(openStep(), nullptr);
  tapItem(named(QStringLiteral("companyTypeContinue")));
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
  EXPECT_EQ(companyType->selectedWhenEntering, "ws-1");
  // The shell is alone on the stack, so going back cannot return to onboarding.
  EXPECT_EQ(Navigator::instance().depth(), 1);
}

TEST_F(CompanyTypeTest, AFailureWhileOpeningShowsTheFriendlySentenceAndKeepsTheStep) {
  readyAll();
  companyType->entering = ScriptedCompanyType::Entering::Fails;
  MobileOnboardingFlowState* flow = openStep();
  ASSERT_NE(flow, nullptr);
  tapRow(1);
  tapItem(named(QStringLiteral("companyTypeContinue")));
  ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
  // Only the opening sentence is fixed here; what follows it is left free.
  EXPECT_TRUE(errors.first().startsWith(QString::fromUtf8("Couldn’t open these books. "))) << errors.first().toStdString();
  // The opening state has to be cleared after a failure, or the rows would go on refusing taps and
  // the user could not try again.
  EXPECT_FALSE(step()->opening());
  EXPECT_TRUE(rowChosen(1));
  EXPECT_EQ(flow->currentStep(), MobStep::CompanyType);
  EXPECT_TRUE(step()->canContinue());
}

TEST_F(CompanyTypeTest, WhileOpeningTheBackArrowIsGoneAndRowsTakeNoTaps) {
  readyAll();
  companyType->entering = ScriptedCompanyType::Entering::TakesHalfASecond;
  // Starts one step earlier so there is something to go back to. The arrow is seen before the tap,
  // so its absence afterwards comes from the opening.
  MobileOnboardingFlowState* flow = openFlow(QStringLiteral("installConnector"));
  ASSERT_NE(flow, nullptr);
  flow->goTo(MobStep::CompanyType);
  ASSERT_TRUE(waitFor([&] { return step() && !step()->loadingStatus(); }));
  EXPECT_NE(named(QStringLiteral("mobTopBarBack")), nullptr);
  tapItem(named(QStringLiteral("companyTypeContinue")));
  harness->settle();
  EXPECT_TRUE(step()->opening());
  EXPECT_EQ(named(QStringLiteral("mobTopBarBack")), nullptr);
  // Every sample is ready here, so only the opening in progress can make this tap fail; the 500 ms
  // leave time to check it before the shell appears.
  tapRow(2);
  EXPECT_TRUE(rowChosen(0));
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
}

TEST_F(CompanyTypeTest, TheStepAtPhoneAndDesktopSizesAndLargeText) {
  // Keeps a poll from altering the banner or rows while a pass measures them.
  companyType->pollEvery = 60s;
  for (const bool seeding : {true, false})
    for (const QSize size : {QSize(390, 844), QSize(360, 640), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(false, scale);
        const std::string where = std::string(seeding ? "seeding " : "ready ") + std::to_string(size.width()) +
                                  "x" + std::to_string(size.height()) + " @" + std::to_string(scale);
        // `demo` lives through all 12 passes (2 states, 3 sizes, 2 text scales), so flags left by
        // the previous one are cleared first.
        for (auto& c : demo.companies) c["ready"] = false;
        if (!seeding) readyAll();
        // In the seeding passes one ready sample keeps the step from sending a seeding request, so
        // the banner stays at 1 of 3.
        demo.companies[1]["ready"] = true;
        ASSERT_NE(openStep(), nullptr) << where;
        resize(size);
        EXPECT_EQ(visibleNamed(page(), QStringLiteral("companyTypeBanner")), seeding) << where;
        QQuickItem* scroll = named(QStringLiteral("mobStepScroll"));
        ASSERT_NE(scroll, nullptr);
        // The range from -1e6 to 1e6 leaves height unchecked, because the content scrolls; only
        // the left and right edges count. The card below is held to all four of its sides.
        expectTextsInside(scroll, QRectF(sceneRect(scroll).left(), -1e6, sceneRect(scroll).width(), 2e6), where);
        QQuickItem* card = named(QStringLiteral("companyTypeCard"));
        ASSERT_NE(card, nullptr);
        expectTextsInside(card, sceneRect(card), where + " card");
        expectStepFits(where);
        expectDividerFollowsBody(scroll, where);
        // An empty path means no picture was saved. Names look like
        // company_type_seeding_390x844_x1.3, with no suffix at normal text size, so no pass
        // overwrites another's picture.
        EXPECT_FALSE(harness->savePng(QStringLiteral("company_type_%1_%2x%3%4")
                                          .arg(seeding ? "seeding" : "ready")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(scale > 1 ? "_x1.3" : ""))
                         .isEmpty());
      }
}

}  // namespace company_type_step_test
