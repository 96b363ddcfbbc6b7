// The wizard's account and workspace steps against the user pool and workspace stand-ins: signing in
// (good and wrong passwords, an account never confirmed), a new account through its e-mail code to the
// sign-in that needs no retyping, the code page's wording of refused codes, and the workspace page's
// expired session, invitations and new workspace; then each page drawn at desktop sizes and text scales.
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/onboarding/onboarding_screens.h"
#include "screens/onboarding/account_steps/onb_account_step_services.h"
#include "screens/onboarding/account_steps/onb_create_account_step.h"
#include "screens/onboarding/account_steps/onb_sign_in_step.h"
#include "screens/onboarding/account_steps/onb_verify_email_step.h"
#include "screens/onboarding/account_steps/onb_workspace_step.h"
#include "services/app/onboarding_state.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"

namespace onb_account_steps_test {

using testing_support::run;
using namespace Qt::StringLiterals;

const QString kPassword = QStringLiteral("Tally@2025x");

// How the scripted password sign-in answers.
enum class WizardLoginAnswer { Refused, Unverified, Throws, SignedIn, SignedInUnverified };

// The program's sign-in calls with the password sign-in scripted, a token, a profile always left
// unfinished (keeping the password the step held while it was asked) and a sign-out that only clears the
// stored session, counted.
class ScriptedWizardSignIn : public SignInServices {
 public:
  ScriptedWizardSignIn(AccountService& accounts, WizardLoginAnswer answer) : SignInServices(accounts), answer_(answer) {}
  QCoro::Task<QVariantMap> login(QString email, QString) override {
    if (answer_ == WizardLoginAnswer::Throws) throw std::runtime_error("connection reset");
    if (answer_ == WizardLoginAnswer::Refused)
      co_return QVariantMap{{"success", false}, {"message", "Incorrect email or password."}};
    if (answer_ == WizardLoginAnswer::Unverified)
      co_return QVariantMap{{"success", false}, {"message", "Email not verified. Please verify your email first."}};
    const bool verified = answer_ == WizardLoginAnswer::SignedIn;
    co_return QVariantMap{{"success", true},
                          {"user", QVariantMap{{"email", email}, {"name", "Asha"}, {"is_verified", verified}}}};
  }
  QCoro::Task<std::optional<QString>> accessToken() override { co_return QStringLiteral("tok-1"); }
  QCoro::Task<bool> completeProfile(ScreenState*, ProfileCompletionAsk) override {
    if (asking) heldWhileAsked = asking->password();
    co_return false;
  }
  QCoro::Task<void> logout() override {
    ++loggedOut;
    co_await SecureStorage::clearSession();
  }

  OnbSignInStepState* asking = nullptr;
  std::optional<QString> heldWhileAsked;
  int loggedOut = 0;

 private:
  WizardLoginAnswer answer_;
};

class OnbAccountStepsTest : public SignInScreenFixture {
 protected:
  void SetUp() override {
    SignInScreenFixture::SetUp();
    registerOnboardingScreens();
    auto services = std::make_shared<OnbAccountStepServices>(*accounts);
    services->signIn = fixtureSignIn();
    registerOnboardingSteps(services);
  }
  void TearDown() override {
    SignInScreenFixture::TearDown();
    registerOnboardingSteps();
  }

  OnboardingFlowState* openWizard(const QString& step, QSize size = QSize(1280, 800)) {
    if (!harness && !loadRoot(size)) return nullptr;
    openScreen(ScreenIds::onboardingFlow, {{QStringLiteral("step"), step}});
    return flow();
  }
  OnboardingFlowState* flow() const { return stateOf<OnboardingFlowState>(); }
  bool onStep(OnbStep::Value step) {
    return waitFor([&] { return flow() && flow()->currentStep() == step; });
  }
  // The state of the step shown.
  template <typename State>
  State* step() const {
    auto* loader = qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("onbStepLoader")));
    QObject* view = loader ? loader->property("item").value<QObject*>() : nullptr;
    return view ? qobject_cast<State*>(view->property("screenState").value<QObject*>()) : nullptr;
  }
  // The first visible item named `name` anywhere in the window (a dialog sits over the page).
  QQuickItem* inWindow(const QString& name) const { return qobject_cast<QQuickItem*>(findInWindow(name)); }
  // Asha's pending invitation to the Mehta Agencies workspace (ws-9), as an admin.
  void inviteToMehtaAgencies() {
    book->invitations.push_back(Json{{"account_id", "ws-9"},
                                     {"account_name", "Mehta Agencies"},
                                     {"user_email", "asha@rao.example"},
                                     {"role", "admin"},
                                     {"status", "invited"},
                                     {"permissions", Json::object()}});
  }
  void signUpUnconfirmed(const QString& email) {
    ASSERT_TRUE(run(AuthService::signup(email, QStringLiteral("Asha Rao"), kPassword, QStringLiteral("98765 43210")))
                    .value(QStringLiteral("success"))
                    .toBool());
  }
  void signInAs(const QString& email) {
    ASSERT_TRUE(run(AuthService::login(email, kPassword)).value(QStringLiteral("success")).toBool());
    run(SecureStorage::saveToken(run(AuthService::getAccessToken()).value_or(QString())));
    run(SecureStorage::saveUser(QStringLiteral(R"({"email":"%1"})").arg(email)));
  }
};

// Good password with one workspace: straight to the app; a wrong one: the provider's sentence and no
// way to verify; an account never confirmed: its sentence with "Verify this email now", which leads to the
// code page for that e-mail; no workspace stays selected after any attempt.
TEST_F(OnbAccountStepsTest, SignInAgainstTheUserPool) {
  createUser(QStringLiteral("asha@rao.example"), kPassword);
  setProfile(QStringLiteral("asha@rao.example"), kPassword, QStringLiteral("Asha Rao"), QStringLiteral("+919876543210"),
             QStringLiteral("Rao Traders"));
  addWorkspace("ws-1", "Rao Traders", QStringLiteral("asha@rao.example"));
  signUpUnconfirmed(QStringLiteral("new@rao.example"));
  createUser(QStringLiteral("ravi@patil.example"), kPassword, QStringLiteral("Ravi Patil"));
  setProfile(QStringLiteral("ravi@patil.example"), kPassword, QStringLiteral("Ravi Patil"),
             QStringLiteral("+919812345678"), QStringLiteral("Patil Exports"));
  addWorkspace("ws-2", "Patil Exports", QStringLiteral("ravi@patil.example"));
  addWorkspace("ws-3", "Patil Agencies", QStringLiteral("ravi@patil.example"));

  struct Case {
    const char* email;
    const char* password;
    const char* error;    // none: the sign-in goes through
    bool verifyLink;
    const char* landing;  // the screen a sign-in that goes through ends on
  } const cases[] = {
      {"asha@rao.example", "Wrong@2025x", "Incorrect email or password.", false, nullptr},
      {"new@rao.example", "Tally@2025x", "Email not verified. Please verify your email first.", true, nullptr},
      {"  Asha@Rao.example ", "Tally@2025x", nullptr, false, "appShell"},
      {"ravi@patil.example", "Tally@2025x", nullptr, false, "accountSelection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    run(SecureStorage::saveSelectedAccount(QStringLiteral("ws-old"), QStringLiteral(R"({"account_id":"ws-old"})")));
    OnboardingFlowState* wizard = openWizard(QStringLiteral("signIn"));
    ASSERT_NE(wizard, nullptr);
    auto* signIn = step<OnbSignInStepState>();
    ASSERT_NE(signIn, nullptr);
    signIn->setEmail(QString::fromUtf8(c.email));
    ASSERT_TRUE(type(QStringLiteral("onbSignInPassword"), QString::fromUtf8(c.password)));
    ASSERT_TRUE(click(QStringLiteral("onbSignInSubmit")));
    if (c.error) {
      ASSERT_TRUE(waitFor([&] { return !textOf(QStringLiteral("onbSignInError")).isEmpty(); }));
      EXPECT_EQ(textOf(QStringLiteral("onbSignInError")), QString::fromUtf8(c.error));
      EXPECT_EQ(findOnPage(QStringLiteral("onbSignInVerifyLink")) != nullptr, c.verifyLink);
      EXPECT_FALSE(signIn->busy());
      EXPECT_EQ(run(SecureStorage::getSelectedAccountId()), std::nullopt);
      if (c.verifyLink) {
        ASSERT_TRUE(click(QStringLiteral("onbSignInVerifyLink")));
        ASSERT_TRUE(onStep(OnbStep::VerifyEmail));
        EXPECT_EQ(textOf(QStringLiteral("onbVerifyEmail")), QStringLiteral("new@rao.example"));
      }
      continue;
    }
    const QString landing = QString::fromLatin1(c.landing);
    ASSERT_TRUE(waitFor([&] { return currentId() == landing; })) << currentId().toStdString();
    EXPECT_EQ(Navigator::instance().depth(), 1);
    const QString email = SecureStorage::normalizeUserIdentifier(QString::fromUtf8(c.email));
    EXPECT_TRUE(run(OnboardingState::isComplete(email)));
    if (landing == ScreenIds::appShell) {
      // The only workspace is selected and the app state loaded for it.
      EXPECT_EQ(accounts->selectedAccount()->accountId, QStringLiteral("ws-1"));
      EXPECT_EQ(appStates, 1);
    } else {
      // Two workspaces and none chosen before: the picker chooses (its own reads end before the test does).
      EXPECT_FALSE(accounts->selectedAccount().has_value());
      EXPECT_TRUE(waitFor([&] { return stateOf<ScreenState>() && !stateOf<ScreenState>()->loading(); }));
    }
  }
}

// The green "Email verified" notice gives way to a sign-in error shown after it: the two never stand together.
TEST_F(OnbAccountStepsTest, TheVerifiedNoticeGivesWayToASignInError) {
  createUser(QStringLiteral("asha@rao.example"), kPassword);
  OnboardingFlowState* wizard = openWizard(QStringLiteral("signIn"));
  ASSERT_NE(wizard, nullptr);
  wizard->setJustVerified(true);
  auto* signIn = step<OnbSignInStepState>();
  ASSERT_NE(signIn, nullptr);
  ASSERT_TRUE(waitFor([&] { return inWindow(QStringLiteral("onbSignInVerified")) != nullptr; }));
  EXPECT_EQ(signIn->verifiedNotice(), QStringLiteral("Email verified. Sign in to carry on with setup."));
  signIn->setEmail(QStringLiteral("asha@rao.example"));
  ASSERT_TRUE(type(QStringLiteral("onbSignInPassword"), QStringLiteral("Wrong@2025x")));
  ASSERT_TRUE(click(QStringLiteral("onbSignInSubmit")));
  ASSERT_TRUE(waitFor([&] { return !textOf(QStringLiteral("onbSignInError")).isEmpty(); }));
  harness->settleLayout();
  EXPECT_EQ(textOf(QStringLiteral("onbSignInError")), QStringLiteral("Incorrect email or password."));
  EXPECT_EQ(signIn->verifiedNotice(), QString());
  EXPECT_EQ(inWindow(QStringLiteral("onbSignInVerified")), nullptr) << "no green notice beside the error";
}

// A pool that lets an unconfirmed e-mail in: the session it gave stays stored and the step offers the
// code page; a profile left incomplete signs the person out with no message.
TEST_F(OnbAccountStepsTest, AnUnverifiedUserKeepsTheSessionAndAnUnfinishedProfileSignsOut) {
  OnboardingFlowState wizard;
  wizard.open(QStringLiteral("signIn"));
  for (const bool verified : {false, true}) {
    SCOPED_TRACE(verified ? "profile left unfinished" : "not verified");
    auto services = std::make_shared<OnbAccountStepServices>(*accounts);
    auto scripted = std::make_shared<ScriptedWizardSignIn>(
        *accounts, verified ? WizardLoginAnswer::SignedIn : WizardLoginAnswer::SignedInUnverified);
    services->signIn = scripted;
    const int& loggedOut = scripted->loggedOut;
    OnbSignInStepState state;
    state.setServices(services);
    state.start(&wizard);
    state.setEmail(QStringLiteral("asha@rao.example"));
    state.setPassword(kPassword);
    run(state.signInFlow());
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(loggedOut, verified ? 1 : 0);
    EXPECT_EQ(run(SecureStorage::isLoggedIn()), !verified);
    EXPECT_EQ(state.canVerify(), !verified);
    EXPECT_EQ(state.errorText(), verified ? QString()
                                          : QStringLiteral("This email is not verified yet. Enter the 6-digit code we "
                                                           "emailed you to finish setting up the account."));
    EXPECT_EQ(wizard.currentStep(), OnbStep::SignIn);
  }
  // The profile remembered by the sign-ins above fills the e-mail of the next visit.
  OnbSignInStepState remembered;
  remembered.start(&wizard);
  EXPECT_TRUE(waitFor([&] { return remembered.email() == QStringLiteral("asha@rao.example"); }));
  run(SecureStorage::clearRememberedProfile());
  OnbSignInStepState state;
  state.start(&wizard);
  run(state.signInFlow());
  EXPECT_EQ(state.emailError(), QStringLiteral("Enter your work email"));
  EXPECT_EQ(state.passwordError(), QStringLiteral("Enter your password"));
  state.setEmail(QStringLiteral("asha@rao"));
  run(state.signInFlow());
  EXPECT_EQ(state.emailError(), QStringLiteral("Enter a valid email address"));
}

// A password leaves the step's state once its sign-in has ended for good: refused, thrown, or signed in (before
// the profile is asked, and after declining it signs out). An e-mail still to confirm keeps it for the
// sign-in after the code.
TEST_F(OnbAccountStepsTest, PasswordGoneAfterSignIn) {
  OnboardingFlowState wizard;
  wizard.open(QStringLiteral("signIn"));
  using Answer = WizardLoginAnswer;
  struct Case {
    const char* what;
    Answer answer;
    QString kept;  // the password held after the attempt
  } const cases[] = {
      {"a wrong password", Answer::Refused, QString()},
      {"the service threw", Answer::Throws, QString()},
      {"signed in, the profile declined", Answer::SignedIn, QString()},
      {"an e-mail still to confirm", Answer::Unverified, kPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto services = std::make_shared<OnbAccountStepServices>(*accounts);
    auto scripted = std::make_shared<ScriptedWizardSignIn>(*accounts, c.answer);
    services->signIn = scripted;
    OnbSignInStepState state;
    scripted->asking = &state;
    const std::optional<QString>& heldWhileAsked = scripted->heldWhileAsked;
    state.setServices(services);
    state.start(&wizard);
    state.setEmail(QStringLiteral("asha@rao.example"));
    state.setPassword(kPassword);
    run(state.signInFlow());
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.password(), c.kept);
    if (c.answer == Answer::SignedIn) {
      EXPECT_EQ(heldWhileAsked, QString());
      EXPECT_FALSE(run(SecureStorage::isLoggedIn()));
      // Nothing typed: no sign-in starts.
      run(state.signInFlow());
      EXPECT_EQ(state.passwordError(), QStringLiteral("Enter your password"));
      EXPECT_FALSE(run(SecureStorage::isLoggedIn()));
    }
  }
}

// A refused field's error goes as soon as the field is mended, and only that one.
TEST_F(OnbAccountStepsTest, AFieldErrorGoesOnceTheFieldIsMended) {
  OnboardingFlowState wizard;
  wizard.open(QStringLiteral("createAccount"));
  OnbCreateAccountStepState state;
  state.start(&wizard);
  state.setEmail(QString());
  run(state.submitFlow());
  const QStringList refused = state.fieldErrorsByField().keys();
  EXPECT_EQ(refused, (QStringList{u"companyName"_s, u"confirm"_s, u"email"_s, u"fullName"_s, u"mobile"_s,
                                  u"password"_s}))
      << refused.join(u',').toStdString();
  state.setFullName(QStringLiteral("M"));
  EXPECT_TRUE(state.fieldErrorsByField().contains(u"fullName"_s)) << "still too short";
  state.setFullName(QStringLiteral("Meera Shah"));
  EXPECT_FALSE(state.fieldErrorsByField().contains(u"fullName"_s));
  state.setPassword(kPassword);
  EXPECT_FALSE(state.fieldErrorsByField().contains(u"password"_s));
  EXPECT_EQ(state.fieldErrorsByField().keys(), (QStringList{u"companyName"_s, u"confirm"_s, u"email"_s, u"mobile"_s}));
  // A confirmation that does not match keeps its error until it does.
  state.setConfirm(QStringLiteral("other"));
  EXPECT_TRUE(state.fieldErrorsByField().contains(u"confirm"_s));
  state.setConfirm(kPassword);
  EXPECT_FALSE(state.fieldErrorsByField().contains(u"confirm"_s));
}

// From "Create one" to the workspace step: the form, the e-mail code with three wrong tries, a fourth
// still sent, a new code restarting the count, the right code, the sign-in by itself under its notice,
// the workspace step with no workspace, a new one through the dialog, and on to Tally.
TEST_F(OnbAccountStepsTest, ANewAccountThroughItsCodeSignsInByItselfOntoTheWorkspaceStep) {
  ASSERT_NE(openWizard(QStringLiteral("signIn")), nullptr);
  ASSERT_TRUE(type(QStringLiteral("onbSignInEmail"), QStringLiteral("  Meera@Shah.example")));
  ASSERT_TRUE(click(QStringLiteral("onbSignInCreate")));
  ASSERT_TRUE(onStep(OnbStep::CreateAccount));
  auto* signup = step<OnbCreateAccountStepState>();
  ASSERT_NE(signup, nullptr);
  EXPECT_EQ(signup->email(), QStringLiteral("meera@shah.example"));
  ASSERT_TRUE(type(QStringLiteral("onbSignupName"), QStringLiteral("Meera Shah")));
  ASSERT_TRUE(type(QStringLiteral("onbSignupCompany"), QStringLiteral("Shah Textiles")));
  ASSERT_TRUE(type(QStringLiteral("onbSignupMobile"), QStringLiteral("098765 43210")));
  ASSERT_TRUE(type(QStringLiteral("onbSignupPassword"), kPassword.left(7)));
  EXPECT_FALSE(signup->passwordRuleModel()->at(0).met);
  ASSERT_TRUE(type(QStringLiteral("onbSignupPassword"), kPassword.mid(7)));
  EXPECT_TRUE(signup->passwordRuleModel()->at(0).met);
  ASSERT_TRUE(type(QStringLiteral("onbSignupConfirm"), kPassword));
  ASSERT_TRUE(click(QStringLiteral("onbSignupSubmit")));
  ASSERT_TRUE(onStep(OnbStep::VerifyEmail)) << signup->errorText().toStdString();
  EXPECT_EQ(textOf(QStringLiteral("onbVerifyEmail")), QStringLiteral("meera@shah.example"));
  EXPECT_TRUE(SignupPasswordHandoff::holding());

  auto* verify = step<OnbVerifyEmailStepState>();
  ASSERT_NE(verify, nullptr);
  const QString code = *pool.lastCode(QStringLiteral("meera@shah.example"));
  const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
  auto tryCode = [&](const QString& digits) {
    const int before = verify->failures();
    EXPECT_TRUE(type(QStringLiteral("onbVerifyCode"), digits));  // the sixth digit sends it
    return waitFor([&] { return verify->failures() > before && !verify->busy(); });
  };
  // The pool takes five tries at a code: the count says so from the first refusal.
  const char* endings[] = {" — 4 attempts left.", " — 3 attempts left.", " — 2 attempts left.", " — 1 attempt left.",
                           " Check the spam folder, or send yourself a fresh code."};
  for (const char* ending : endings) {
    SCOPED_TRACE(ending);
    ASSERT_TRUE(tryCode(wrong));
    EXPECT_TRUE(textOf(QStringLiteral("onbVerifyError")).endsWith(QString::fromUtf8(ending)))
        << textOf(QStringLiteral("onbVerifyError")).toStdString();
    EXPECT_EQ(verify->code(), QString());
  }
  EXPECT_EQ(verify->failures(), 5);
  ASSERT_TRUE(click(QStringLiteral("onbVerifyResend")));
  ASSERT_TRUE(waitFor([&] { return !textOf(QStringLiteral("onbVerifyInfo")).isEmpty(); }));
  EXPECT_EQ(textOf(QStringLiteral("onbVerifyInfo")), QStringLiteral("A fresh code is on its way to meera@shah.example."));
  EXPECT_EQ(textOf(QStringLiteral("onbVerifyError")), QString());
  const QString fresh = *pool.lastCode(QStringLiteral("meera@shah.example"));
  ASSERT_TRUE(tryCode(fresh == wrong ? QStringLiteral("222222") : wrong));
  EXPECT_TRUE(textOf(QStringLiteral("onbVerifyError")).endsWith(QStringLiteral(" — 4 attempts left.")));

  // The sign-in page is built in the same turn as the step changes: its notice as it first shows.
  QString firstNotice;
  QObject::connect(flow(), &OnboardingFlowState::stepChanged, flow(), [&] {
    if (auto* s = step<OnbSignInStepState>(); s && firstNotice.isEmpty()) firstNotice = s->verifiedNotice();
  });
  ASSERT_TRUE(type(QStringLiteral("onbVerifyCode"), fresh));
  ASSERT_TRUE(onStep(OnbStep::Workspace)) << flow()->stepKey().toStdString() << ": "
                                          << textOf(QStringLiteral("onbSignInError")).toStdString()
                                          << textOf(QStringLiteral("onbVerifyError")).toStdString();
  EXPECT_EQ(firstNotice, QStringLiteral("Email verified. Signing you in…"));
  EXPECT_FALSE(SignupPasswordHandoff::holding());
  EXPECT_TRUE(run(SecureStorage::isLoggedIn()));
  // Verified, the sign-up and code pages are behind the user for good: going back never reaches them.
  EXPECT_EQ(flow()->history(), (std::vector<OnbStep::Value>{OnbStep::SignIn}));
  auto* workspace = step<OnbWorkspaceStepState>();
  ASSERT_NE(workspace, nullptr);
  ASSERT_TRUE(waitFor([&] { return !workspace->loading(); }));
  // The details typed at sign-up reached the profile with the first sign-in (read with a sign-in of its
  // own, so the page's loading is over first and its session is put back after).
  const std::optional<UserProfile> profile = profileOf(QStringLiteral("meera@shah.example"), kPassword);
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->companyName, QStringLiteral("Shah Textiles"));
  signInAs(QStringLiteral("meera@shah.example"));
  EXPECT_FALSE(workspace->canContinue());
  EXPECT_EQ(workspace->addLabel(), QStringLiteral("Create your first workspace"));
  ASSERT_TRUE(click(QStringLiteral("onbWorkspaceAdd")));
  QQuickItem* nameField = nullptr;
  ASSERT_TRUE(waitFor([&] {
    nameField = inWindow(QStringLiteral("onbCreateWorkspaceName"));
    return nameField != nullptr;
  }));
  nameField->forceActiveFocus();
  typeText(harness->window(), QStringLiteral("   "));
  pressKey(harness->window(), Qt::Key_Return);  // only spaces: nothing is sent
  harness->settle();
  EXPECT_TRUE(workspace->workspaces().empty());
  typeText(harness->window(), QStringLiteral("Shah Textiles  "));
  pressKey(harness->window(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return workspace->canContinue(); }));
  ASSERT_EQ(workspace->workspaces().size(), 1u);
  EXPECT_EQ(workspace->workspaces()[0].accountName, QStringLiteral("Shah Textiles"));
  EXPECT_EQ(workspace->selectedId(), workspace->workspaces()[0].accountId);
  ASSERT_TRUE(click(QStringLiteral("onbWorkspaceContinue")));
  ASSERT_TRUE(onStep(OnbStep::ConnectTally));
  EXPECT_EQ(accounts->selectedAccount()->accountName, QStringLiteral("Shah Textiles"));
  EXPECT_GE(appStates, 1);
}

// An expired session on the workspace page: the sentence with "Sign in again", which signs out and
// leaves a fresh wizard on its sign-in page as the only page, with no way back.
TEST_F(OnbAccountStepsTest, AnExpiredSessionOffersSignInAgainIntoAFreshWizard) {
  createUser(QStringLiteral("asha@rao.example"), kPassword);
  addWorkspace("ws-1", "Rao Traders", QStringLiteral("asha@rao.example"));
  signInAs(QStringLiteral("asha@rao.example"));
  // The client renews the token and asks once more after a 401: both answers are 401.
  standin.queueFault(QStringLiteral("listMyAccounts"), {cloud_standin::Fault::Plain401});
  standin.queueFault(QStringLiteral("listMyAccounts"), {cloud_standin::Fault::Plain401});
  OnboardingFlowState* first = openWizard(QStringLiteral("workspace"));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("sign-in-again")) != nullptr; }));
  EXPECT_TRUE(textOf(QStringLiteral("onbWorkspaceError")).startsWith(QStringLiteral("Couldn’t load your workspaces. ")))
      << textOf(QStringLiteral("onbWorkspaceError")).toStdString();
  ASSERT_TRUE(click(QStringLiteral("sign-in-again")));
  ASSERT_TRUE(waitFor([&] { return flow() && flow() != first; }));
  EXPECT_EQ(flow()->currentStep(), OnbStep::SignIn);
  EXPECT_FALSE(flow()->canGoBack());
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_FALSE(run(SecureStorage::isLoggedIn()));
}

// A pending invitation: its card, then, once accepted, the joined workspace listed and ticked.
TEST_F(OnbAccountStepsTest, AcceptingAnInvitationListsAndTicksTheJoinedWorkspace) {
  createUser(QStringLiteral("asha@rao.example"), kPassword);
  addWorkspace("ws-1", "Rao Traders", QStringLiteral("asha@rao.example"));
  inviteToMehtaAgencies();
  signInAs(QStringLiteral("asha@rao.example"));
  ASSERT_NE(openWizard(QStringLiteral("workspace")), nullptr);
  auto* workspace = step<OnbWorkspaceStepState>();
  ASSERT_NE(workspace, nullptr);
  ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("onbInvitationCard")) != nullptr; }));
  EXPECT_EQ(textOf(QStringLiteral("onbInvitationHead")), QStringLiteral("1 PENDING INVITATION"));
  EXPECT_EQ(textOf(QStringLiteral("onbInvitationName")), QStringLiteral("Mehta Agencies"));
  EXPECT_EQ(workspace->selectedId(), QStringLiteral("ws-1"));
  ASSERT_TRUE(click(QStringLiteral("onbInvitationAccept")));
  ASSERT_TRUE(waitFor([&] { return workspace->workspaces().size() == 2 && !workspace->loading() && !workspace->busy(); }));
  harness->settle();
  EXPECT_EQ(findOnPage(QStringLiteral("onbInvitationCard")), nullptr);
  EXPECT_EQ(workspace->selectedId(), QStringLiteral("ws-9"));
  int ticked = 0;
  for (int i = 0; i < workspace->rowsModel()->count(); ++i) {
    const QVariantMap row = workspace->rowsModel()->get(i);
    if (row.value("ticked").toBool()) {
      ++ticked;
      EXPECT_EQ(row.value("name").toString(), QStringLiteral("Mehta Agencies"));
    }
  }
  EXPECT_EQ(ticked, 1);
  EXPECT_TRUE(workspace->canContinue());
}

// Each page at the desktop sizes and text scales, and the sign-in page at phone size; nothing may run
// past the window's width.
TEST_F(OnbAccountStepsTest, ThePagesAtDesktopSizesAndTextScales) {
  createUser(QStringLiteral("asha@rao.example"), kPassword);
  addWorkspace("ws-1", "Rao Traders", QStringLiteral("asha@rao.example"));
  addWorkspace("ws-2", "Rao Exports", QStringLiteral("asha@rao.example"));
  inviteToMehtaAgencies();
  signInAs(QStringLiteral("asha@rao.example"));
  struct Page {
    const char* step;
    const char* name;
  } const pages[] = {{"signIn", "sign_in"}, {"createAccount", "create_account"}, {"verifyEmail", "verify_email"},
                     {"workspace", "workspace"}};
  struct Look {
    QSize size;
    double scale;
  };
  std::vector<Look> looks;
  for (const int w : {1000, 1440})
    for (const double s : {1.0, 1.3}) looks.push_back({QSize(w, w == 1000 ? 720 : 900), s});
  for (const Page& p : pages) {
    std::vector<Look> these = looks;
    if (QLatin1String(p.step) == QLatin1String("signIn")) {
      for (const double s : {1.0, 1.3}) these.push_back({QSize(390, 844), s});
    }
    for (const Look& look : these) {
      SCOPED_TRACE(std::string(p.name) + " " + std::to_string(look.size.width()) + " x" + std::to_string(look.scale));
      ScreenLook theme(false, look.scale);
      harness.reset();
      ASSERT_NE(loadRoot(look.size), nullptr);
      OnboardingFlowState* wizard = openWizard(QString::fromLatin1(p.step), look.size);
      ASSERT_NE(wizard, nullptr);
      wizard->setEmail(QStringLiteral("asha@rao.example"));
      if (auto* verify = step<OnbVerifyEmailStepState>()) {
        verify->setCode(QStringLiteral("12"));
      }
      if (auto* workspace = step<OnbWorkspaceStepState>()) ASSERT_TRUE(waitFor([&] { return !workspace->loading(); }));
      harness->settle();
      // Every visible text of the step lies inside the window's width.
      auto* loader = qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("onbStepLoader")));
      ASSERT_NE(loader, nullptr);
      std::vector<QQuickItem*> pending{loader};
      while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        if (!item->isVisible()) continue;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
          const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
          EXPECT_LE(r.right(), look.size.width() + 0.5) << item->property("text").toString().toStdString();
        }
        for (QQuickItem* child : item->childItems()) pending.push_back(child);
      }
      const QString name = QStringLiteral("onb_step_%1_%2%3")
                               .arg(QLatin1String(p.name))
                               .arg(look.size.width())
                               .arg(look.scale > 1 ? "_x1.3" : "");
      EXPECT_FALSE(harness->savePng(name).isEmpty());
    }
  }
}

}  // namespace onb_account_steps_test
