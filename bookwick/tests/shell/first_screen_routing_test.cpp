/*
 * Checks which screen the app lands on first, both end to end and on the functions that decide it.
 * A table-driven test fakes the session, account, company and onboarding services from one row of
 * facts, starts the navigator on the splash and inspects the page that replaces it. The fakes
 * share two flags, the stored token and the workspace selection, so what one call changes is seen
 * by the calls after it. Three plain tests then call the entry decision, the route choice and the
 * stored set-up mark directly, with no page loaded.
 */
#include "kits/base/app_info.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/navigator.h"
#include "app_state/app_state.h"
#include "screens/shell/first_screen_routing.h"
#include "services/app/onboarding_state.h"
#include "shell_test_support.h"

#include <stdexcept>

namespace first_screen_routing_test {

// What the faked loadAccounts does: returns true, returns false, or throws.
enum class Accounts { Selected, NoneSelected, Fail };

// Rows are filled by position, and several bools stand side by side, so a field added or moved
// here must be added or moved in every row: a swapped pair still compiles.
struct Row {
  const char* name;
  bool tokenStored;
  bool sessionValid;
  bool profileCompleted;  // the saved session's profile may go on
  Accounts accounts;
  bool setupCompleted;        // for the stored user
  bool rememberedCompleted;   // for the remembered e-mail (signed out)
  bool company;
  bool phone;
  QString screen;
  const char* step;       // the set-up step, or ""
  const char* shownTitle; // the "not built yet" page's title, or "" for a built screen
  bool logoutExpected;
};

// Every row goes through the splash, with the entry decision computed from the same facts.
const Row kRows[] = {
    {"fresh device", false, false, true, Accounts::NoneSelected, false, false, false, false,
     ScreenIds::onboardingFlow, "signIn", "Set-up", false},
    {"fresh phone never opens the phone onboarding", false, false, true, Accounts::NoneSelected, false, false, false,
     true, ScreenIds::onboardingFlow, "signIn", "Set-up", false},
    {"returning user signed out, desktop: the wizard's sign-in", false, false, true, Accounts::NoneSelected, false,
     true, false, false, ScreenIds::onboardingFlow, "signIn", "Set-up", false},
    {"returning user signed out, phone", false, false, true, Accounts::NoneSelected, false, true, false, true,
     ScreenIds::login, "", "Sign in", false},
    {"token without a session counts as signed out, no sign-out run", true, false, true, Accounts::Selected, true,
     false, false, false, ScreenIds::onboardingFlow, "signIn", "Set-up", false},
    {"signed in, one workspace, company, desktop", true, true, true, Accounts::Selected, true, false, true, false,
     ScreenIds::appShell, "", "", false},
    {"signed in, one workspace, company, phone", true, true, true, Accounts::Selected, true, false, true, true,
     ScreenIds::appShell, "", "", false},
    {"signed in, one workspace, no company, phone", true, true, true, Accounts::Selected, true, false, false, true,
     ScreenIds::appShell, "", "", false},
    {"signed in, no company, desktop", true, true, true, Accounts::Selected, true, false, false, false, "appShell",
     "", "", false},
    {"signed in, two workspaces and none stored", true, true, true, Accounts::NoneSelected, true, false, false, false,
     ScreenIds::accountSelection, "", "Choose a workspace", false},
    {"signed in, workspaces fail to load", true, true, true, Accounts::Fail, true, false, false, true,
     ScreenIds::accountSelection, "", "Choose a workspace", false},
    {"signed in, set-up unfinished, workspace selected", true, true, true, Accounts::Selected, false, false, true,
     false, ScreenIds::onboardingFlow, "workspace", "Set-up", false},
    {"signed in, set-up unfinished, no workspace", true, true, true, Accounts::NoneSelected, false, false, false,
     true, ScreenIds::onboardingFlow, "signIn", "Set-up", false},
    {"profile left incomplete signs out", true, true, false, Accounts::Selected, true, true, true, false,
     ScreenIds::onboardingFlow, "signIn", "Set-up", true},
    {"profile left incomplete signs out, phone", true, true, false, Accounts::Selected, true, true, true, true,
     ScreenIds::login, "", "Sign in", true},
};

// ShellFixture already supplies the ::testing::Test base, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class FirstScreenRoutingTest : public ShellFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(FirstScreenRoutingTest, SplashLandsOnTheRowsScreen) {
  const Row row = GetParam();
  AppInfo::setPhone(row.phone);
  // The flags are held by shared pointer because the lambdas stored in services keep using them,
  // and the test body reads loggedOut after the splash has finished.
  auto token = std::make_shared<bool>(row.tokenStored);
  auto selected = std::make_shared<bool>(false);
  auto loggedOut = std::make_shared<bool>(false);
  services.sessionTokenStored = [token]() -> QCoro::Task<bool> { co_return *token; };
  services.authSessionValid = gives(row.sessionValid);
  services.completeProfile = gives(row.profileCompleted);
  // Clears the token as well as recording the call, so an entry decision made after the sign-out
  // sees a signed-out device.
  services.logout = [token, loggedOut]() -> QCoro::Task<void> {
    *token = false;
    *loggedOut = true;
    // Makes the lambda a coroutine; without it the body would end without returning its Task.
    co_return;
  };
  services.loadAccounts = [row, selected]() -> QCoro::Task<bool> {
    // Thrown inside a coroutine, so the error reaches whoever awaits the task, not the caller at
    // the call itself. The selected flag stays false.
    if (row.accounts == Accounts::Fail) throw std::runtime_error("network down");
    *selected = row.accounts == Accounts::Selected;
    co_return *selected;
  };
  services.initializeAppState = [row]() -> QCoro::Task<void> {
    if (row.company) {
      AppCompany c;
      c.companyGuid = QStringLiteral("guid-1");
      c.companyName = QStringLiteral("Shree Traders");
      AppState::setSelectedCompany(c);
    }
    co_return;
  };
  // Reads the flags when called, not when set up. The row with unfinished set-up and a selected
  // workspace gets the "workspace" step only because loadAccounts has already set selected to
  // true; asked earlier, it would look like a row with no workspace.
  services.onboardingEntry = [row, token, selected]() -> QCoro::Task<std::optional<QString>> {
    OnboardingEntryFacts f;
    f.sessionTokenStored = *token;
    f.completeForStoredUser = row.setupCompleted;
    f.workspaceSelected = *selected;
    f.rememberedProfileComplete = row.rememberedCompleted;
    co_return resolveOnboardingEntry(f);
  };

  ASSERT_NE(loadRoot(row.phone ? QSize(390, 844) : QSize(1280, 800)), nullptr);
  Navigator::instance().replaceAll(ScreenIds::splash);
  // An empty id means no page is up yet, so both that and the splash count as still waiting. The
  // checks below would read the wrong page if this failed, hence ASSERT.
  ASSERT_TRUE(waitFor([&] { return !currentId().isEmpty() && currentId() != ScreenIds::splash; })) << row.name;
  harness->settle();

  EXPECT_EQ(currentId(), row.screen) << row.name;
  EXPECT_EQ(Navigator::instance().depth(), 1) << "the splash is replaced, never kept under: " << row.name;
  // A page given no step yields an invalid variant, which reads as an empty string, so rows with
  // "" also prove that no step was passed.
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("step")).toString(),
            QString::fromLatin1(row.step))
      << row.name;
  EXPECT_EQ(*loggedOut, row.logoutExpected) << row.name;
  // Tests the first character: a row with "" expects the built shell, which goes to the else
  // branch.
  if (*row.shownTitle) {
    EXPECT_EQ(currentPage()->objectName(), QStringLiteral("notBuiltScreen")) << row.name;
    EXPECT_EQ(textOf(QStringLiteral("notBuiltTitle")), QString::fromLatin1(row.shownTitle)) << row.name;
    EXPECT_EQ(textOf(QStringLiteral("notBuiltText")), QStringLiteral("This screen is not built yet."));
  } else {
    ASSERT_EQ(currentPage()->objectName(), QStringLiteral("appShell")) << row.name;
    EXPECT_EQ(currentPage()->property("isMobile").toBool(), row.phone) << row.name;
    // The button needs both facts: a phone without a company and a desktop with one must each lack
    // it.
    EXPECT_EQ(findOnPage(QStringLiteral("askVelmoraTabButton")) != nullptr, row.phone && row.company) << row.name;
    if (row.phone) {
      EXPECT_EQ(findOnPage(QStringLiteral("noCompanyView")) != nullptr, !row.company) << row.name;
    } else {
      EXPECT_EQ(textOf(QStringLiteral("chipButtonLabel")),
                row.company ? QStringLiteral("Shree Traders") : QStringLiteral("Select company"));
    }
  }
  // The load can only fail once a stored token and a valid session have led to it, so a Fail row
  // without them would carry no error. The wording is left open; it just must not be empty.
  if (row.accounts == Accounts::Fail && row.tokenStored && row.sessionValid) {
    EXPECT_FALSE(Navigator::instance().currentProperties().value(QStringLiteral("errorText")).toString().isEmpty());
  }
  AppInfo::setPhone(false);
}

// GoogleTest allows only letters and digits in these names, which rules out the rows' own names.
// The index counts from 0, so "row5" is the one-workspace desktop row with a company, and
// inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Rows, FirstScreenRoutingTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return "row" + std::to_string(info.index); });

// The set-up flow's entry, alone: the first run goes to set-up, a returning user to sign-in.
TEST(OnboardingEntry, FollowsTheStoredSessionAndTheRememberedProfile) {
  struct Case {
    OnboardingEntryFacts facts;
    // No value means set-up does not claim the entry and routing goes on without it.
    std::optional<QString> step;
  };
  // The second case is the returning user who signed out. The table shows the same facts ending on
  // the wizard's sign-in on a desktop and on the login page on a phone, so that split comes after
  // this decision. The last case shows that a remembered profile does not finish set-up for a
  // stored session.
  const Case cases[] = {
      {{false, false, false, false}, QStringLiteral("signIn")},
      {{false, false, false, true}, std::nullopt},
      {{true, true, false, false}, std::nullopt},
      {{true, false, true, false}, QStringLiteral("workspace")},
      {{true, false, false, true}, QStringLiteral("signIn")},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveOnboardingEntry(c.facts), c.step);
}

// One set of facts is changed step by step: signedIn and needsPicker stay true throughout, so each
// later result shows a step overriding the picker.
TEST(FirstScreenRoute, SetupBeatsSignInAndThePickerCarriesItsError) {
  SplashFacts f;
  f.signedIn = true;
  f.needsPicker = true;
  f.errorText = QStringLiteral("Could not load accounts");
  EXPECT_EQ(firstScreenRoute(f).screenId, ScreenIds::accountSelection);
  EXPECT_EQ(firstScreenRoute(f).properties.value(QStringLiteral("errorText")).toString(), *f.errorText);
  f.setupStep = QStringLiteral("workspace");
  EXPECT_EQ(firstScreenRoute(f).screenId, ScreenIds::onboardingFlow);
  // Cleared first, so that the next result can come only from phoneStep.
  f.setupStep.reset();
  f.phoneStep = QStringLiteral("welcome");
  EXPECT_EQ(firstScreenRoute(f).screenId, ScreenIds::mobileOnboardingFlow);
}

TEST(OnboardingStateTest, TheDeviceWideMarkMovesToTheFirstUserOnly) {
  MemoryPreferencesStore prefs;
  // Declared after prefs, so it is destroyed first, while the store still exists.
  ScopedPreferences scoped(prefs);
  prefs.setValue(OnboardingState::kDeviceKey, true);
  EXPECT_TRUE(testing_support::run(OnboardingState::isComplete(QStringLiteral("  Asha@Example.com "))));
  EXPECT_FALSE(prefs.contains(OnboardingState::kDeviceKey));
  EXPECT_TRUE(prefs.value(OnboardingState::kUserKeyPrefix + QStringLiteral("asha@example.com"))->toBool());
  // Must come after the first user's question, since whoever asks first takes the device-wide
  // mark.
  EXPECT_FALSE(testing_support::run(OnboardingState::isComplete(QStringLiteral("ravi@example.com"))));
  // Written with a capital and read back without one, to show that markComplete and isComplete
  // build the same key.
  testing_support::run(OnboardingState::markComplete(QStringLiteral("Ravi@example.com")));
  EXPECT_TRUE(testing_support::run(OnboardingState::isComplete(QStringLiteral("ravi@example.com"))));
}

}  // namespace first_screen_routing_test
