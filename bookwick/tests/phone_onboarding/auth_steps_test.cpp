// The phone account steps through the user pool and its hosted sign-in: an account created, its code
// typed or pasted, the sign-in that follows by itself, refusals counted down, and the Google and Apple
// way in when it is cancelled or brings no e-mail.
#include "phone_step_fixture.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/onboarding/mobile/account_steps/auth_steps.h"
#include "screens/onboarding/mobile/account_steps/workspace_step.h"
#include "services/app/onboarding_state.h"
#include "utils/secure_storage.h"

#include <QPointer>

namespace auth_steps_test {

using testing_support::run;

// How the scripted password sign-in answers.
enum class ScriptedLoginAnswer { Program, Refused, Unverified, Throws, SignedIn, AcceptedUnverified };

// The fixture's sign-in calls with what a test scripts: the password sign-in's answer (counting the
// attempts), the Google sign-in's result, the token, the profile's answer (keeping the password the step
// held while it was asked) and a sign-out that only clears the stored session. What is not scripted is
// the program's.
class ScriptedPhoneSignIn : public FixtureSignIn {
 public:
  using FixtureSignIn::FixtureSignIn;
  QCoro::Task<QVariantMap> login(QString email, QString password) override {
    ++logins;
    switch (loginAnswer) {
      case ScriptedLoginAnswer::Program: {
        auto signing = FixtureSignIn::login(std::move(email), std::move(password));
        co_return co_await std::move(signing);
      }
      case ScriptedLoginAnswer::Throws:
        throw std::runtime_error("connection reset");
      case ScriptedLoginAnswer::Refused:
        co_return QVariantMap{{"success", false}, {"message", "Incorrect email or password."}};
      case ScriptedLoginAnswer::Unverified:
        co_return QVariantMap{{"success", false}, {"message", "Email not verified. Please verify your email first."}};
      case ScriptedLoginAnswer::SignedIn:
        co_return QVariantMap{{"success", true},
                              {"user", QVariantMap{{"email", email}, {"name", "Asha"}, {"is_verified", true}}}};
      case ScriptedLoginAnswer::AcceptedUnverified:
        co_return QVariantMap{{QStringLiteral("success"), true},
                              {QStringLiteral("user"), QVariantMap{{QStringLiteral("email"), email},
                                                                   {QStringLiteral("is_verified"), false}}}};
    }
    co_return QVariantMap();
  }
  QCoro::Task<QVariantMap> signInWithGoogle() override {
    if (googleResult) co_return *googleResult;
    auto signing = FixtureSignIn::signInWithGoogle();
    co_return co_await std::move(signing);
  }
  QCoro::Task<std::optional<QString>> accessToken() override {
    if (token) co_return token;
    auto reading = FixtureSignIn::accessToken();
    co_return co_await std::move(reading);
  }
  QCoro::Task<bool> completeProfile(ScreenState* screen, ProfileCompletionAsk ask) override {
    if (!profileAnswer) {
      auto completing = FixtureSignIn::completeProfile(screen, std::move(ask));
      co_return co_await std::move(completing);
    }
    heldWhileAsked = asking ? asking->password() : QStringLiteral("no step");
    co_return *profileAnswer;
  }
  QCoro::Task<void> logout() override {
    if (!logoutClearsSessionOnly) {
      auto out = FixtureSignIn::logout();
      co_await std::move(out);
      co_return;
    }
    co_await SecureStorage::clearSession();
  }

  ScriptedLoginAnswer loginAnswer = ScriptedLoginAnswer::Program;
  int logins = 0;
  std::optional<QVariantMap> googleResult;
  std::optional<QString> token;
  std::optional<bool> profileAnswer;
  MobSignInStepState* asking = nullptr;
  std::optional<QString> heldWhileAsked;
  bool logoutClearsSessionOnly = false;
};

class AuthStepsTest : public PhoneStepFixture {
 protected:
  // Fills the create-account form and submits it; waits for the answer.
  bool signUp(MobCreateAccountStepState* state, const QString& email) {
    state->setFullName(QStringLiteral("Asha Rao"));
    state->setCompanyName(QStringLiteral("Rao Traders"));
    state->setEmail(email);
    state->setMobile(QStringLiteral("98765 43210"));
    state->setPassword(kPassword);
    state->setConfirm(kPassword);
    state->submit();
    // The step's page, state and all, goes once the flow moves on.
    const QPointer<MobCreateAccountStepState> alive(state);
    return waitFor([&] { return !alive || !alive->busy() || (flow() && flow()->currentStep() != MobStep::CreateAccount); });
  }
  static inline const QString kPassword = QStringLiteral("Sunrise#2024");
};

TEST_F(AuthStepsTest, ANewAccountsPastedCodeSignsInByItselfAndLandsOnTheWorkspaceStep) {
  ASSERT_NE(openFlow(QStringLiteral("whyVelmora")), nullptr);
  flow()->goTo(MobStep::CreateAccount);
  ASSERT_TRUE(settledOn(MobStep::CreateAccount));
  auto* create = step<MobCreateAccountStepState>();
  ASSERT_NE(create, nullptr);
  ASSERT_TRUE(signUp(create, QStringLiteral("Asha.Rao@Example.IN")));
  ASSERT_TRUE(settledOn(MobStep::VerifyEmail))
      << create->error().toStdString() << " " << QStringList(create->fieldErrorsByField().keys()).join(',').toStdString();
  EXPECT_EQ(flow()->emailText(), "asha.rao@example.in");
  EXPECT_EQ(textOf(QStringLiteral("verifyEmailShown")), "asha.rao@example.in");

  auto* verify = step<MobVerifyEmailStepState>();
  ASSERT_NE(verify, nullptr);
  const auto code = pool.lastCode(QStringLiteral("asha.rao@example.in"));
  ASSERT_TRUE(code.has_value());
  // Eight digits pasted with a blank: the first six are kept and checked without a tap.
  verify->setCode(code->left(3) + QStringLiteral(" ") + code->mid(3) + QStringLiteral("42"));
  EXPECT_EQ(verify->code(), *code);
  ASSERT_TRUE(settledOn(MobStep::SignIn));
  EXPECT_TRUE(flow()->justVerified());
  // Verified, the sign-up and code pages are behind the user for good: going back never reaches them.
  for (const MobStep::Value v : flow()->history()) {
    EXPECT_NE(v, MobStep::VerifyEmail);
    EXPECT_NE(v, MobStep::CreateAccount);
  }
  // The sign-in step signs in by itself and may already have handed over; while shown it holds the address.
  if (auto* signIn = step<MobSignInStepState>()) EXPECT_EQ(signIn->email(), "asha.rao@example.in");

  // No workspace yet and set-up not complete: the workspace step, signed in as the verified address.
  ASSERT_TRUE(waitFor([&] { return flow() && flow()->currentStep() == MobStep::Workspace; }, 15000));
  EXPECT_TRUE(run(AuthService::isLoggedIn()));
  EXPECT_EQ(run(SecureStorage::getUserEmail()), std::optional<QString>(QStringLiteral("asha.rao@example.in")));
  EXPECT_FALSE(run(OnboardingState::isComplete(QStringLiteral("asha.rao@example.in"))));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::mobileOnboardingFlow);
  harness->settle();
  auto* workspace = step<MobWorkspaceStepState>();
  ASSERT_NE(workspace, nullptr);
  ASSERT_TRUE(waitFor([&] { return !workspace->loadingList(); }));
  EXPECT_FALSE(workspace->hasWorkspaces());
}

TEST_F(AuthStepsTest, RefusedCodesCountDownThenPointToTheSpamFolder) {
  ASSERT_NE(openFlow(QStringLiteral("createAccount")), nullptr);
  auto* create = step<MobCreateAccountStepState>();
  ASSERT_NE(create, nullptr);
  ASSERT_TRUE(signUp(create, QStringLiteral("ravi@example.in")));
  ASSERT_TRUE(settledOn(MobStep::VerifyEmail));
  auto* verify = step<MobVerifyEmailStepState>();
  ASSERT_NE(verify, nullptr);
  const QString wrong = *pool.lastCode(QStringLiteral("ravi@example.in")) == QStringLiteral("000000")
                            ? QStringLiteral("111111")
                            : QStringLiteral("000000");
  // The pool takes five tries at a code: the count says so from the first refusal.
  const char* endings[] = {" — 4 attempts left.", " — 3 attempts left.", " — 2 attempts left.", " — 1 attempt left.",
                           " Check the spam folder, or send a fresh code."};
  for (const char* ending : endings) {
    SCOPED_TRACE(ending);
    verify->setCode(wrong);
    ASSERT_TRUE(waitFor([&] { return !verify->verifying() && !verify->error().isEmpty(); }));
    EXPECT_TRUE(verify->error().endsWith(QString::fromUtf8(ending))) << verify->error().toStdString();
    EXPECT_EQ(verify->code(), QString());
  }
  // A fresh code restarts the count.
  verify->resend();
  ASSERT_TRUE(waitFor([&] { return !verify->resending(); }));
  EXPECT_EQ(verify->info(), "A fresh code is on its way.");
  verify->setCode(wrong);
  ASSERT_TRUE(waitFor([&] { return !verify->verifying() && !verify->error().isEmpty(); }));
  EXPECT_TRUE(verify->error().endsWith(QStringLiteral(" — 4 attempts left.")));
  harness->settle();
  shootEverySize(QStringLiteral("phone_verify_refused"));
}

TEST_F(AuthStepsTest, AnExistingEmailAtSignUpOffersSigningInInstead) {
  createUser(QStringLiteral("asha@example.in"), kPassword);
  ASSERT_NE(openFlow(QStringLiteral("createAccount")), nullptr);
  auto* create = step<MobCreateAccountStepState>();
  ASSERT_NE(create, nullptr);
  ASSERT_TRUE(signUp(create, QStringLiteral("asha@example.in")));
  ASSERT_TRUE(waitFor([&] { return !create->error().isEmpty(); }));
  EXPECT_EQ(create->error(), "An account with this email already exists.  You can sign in with this email instead.");
  EXPECT_EQ(flow()->currentStep(), MobStep::CreateAccount);
}

TEST_F(AuthStepsTest, AFormWithMistakesSendsNothingAndNamesEachField) {
  ASSERT_NE(openFlow(QStringLiteral("createAccount")), nullptr);
  auto* create = step<MobCreateAccountStepState>();
  ASSERT_NE(create, nullptr);
  create->setPassword(QStringLiteral("1234567"));
  EXPECT_FALSE(create->rulesModel()->at(0).passed);
  create->setPassword(QStringLiteral("        "));
  EXPECT_TRUE(create->rulesModel()->at(0).passed);
  create->setMobile(QStringLiteral("12345"));
  create->submit();
  harness->settle();
  const QVariantMap errors = create->fieldErrorsByField();
  EXPECT_EQ(errors.value(QStringLiteral("fullName")), "Name is required");
  EXPECT_EQ(errors.value(QStringLiteral("mobile")), "Enter a mobile number: 10 digits, or + and the country code");
  EXPECT_EQ(errors.value(QStringLiteral("password")), "Password cannot be only spaces");
  // What the view shows under each field: the same errors.
  EXPECT_EQ(create->fieldErrors().fullName, QStringLiteral("Name is required"));
  EXPECT_EQ(create->fieldErrors().mobile, errors.value(QStringLiteral("mobile")).toString());
  EXPECT_FALSE(pool.hasUser(QStringLiteral("asha@example.in")));
  shootEverySize(QStringLiteral("phone_create_account"));
}

TEST_F(AuthStepsTest, ACancelledProviderSignInShowsNothingAndOneWithoutAnEmailSaysSo) {
  ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
  auto* signIn = step<MobSignInStepState>();
  ASSERT_NE(signIn, nullptr);
  browser.mode = testing_support::ScriptedBrowser::Mode::Cancel;
  ASSERT_TRUE(tap(QStringLiteral("socialGoogle")));
  ASSERT_TRUE(waitFor([&] { return browser.opened == 1 && signIn->provider().isEmpty(); }, 15000));
  harness->settle();
  EXPECT_EQ(signIn->error(), QString());
  EXPECT_FALSE(signIn->blocked());

  // The hosted sign-in refuses a provider that shares no e-mail with its own sentence.
  browser.mode = testing_support::ScriptedBrowser::Mode::Follow;
  pool.setFederatedUser(QString(), QStringLiteral("Asha Rao"));
  signIn->social(QStringLiteral("apple"));
  ASSERT_TRUE(waitFor([&] { return !signIn->error().isEmpty(); }, 15000));
  EXPECT_EQ(signIn->error(), "Apple did not share an email address.");
  EXPECT_TRUE(signIn->provider().isEmpty());
  EXPECT_EQ(flow()->currentStep(), MobStep::SignIn);
  EXPECT_FALSE(run(AuthService::isLoggedIn()));
}

// A provider sign-in that answers success without an e-mail, or without a user, stores nothing.
TEST_F(AuthStepsTest, ASuccessfulProviderSignInWithoutAnEmailOrUserStoresNothing) {
  struct Case {
    QVariantMap result;
    const char* shown;
  } const cases[] = {
      {{{"success", true}, {"user", QVariantMap{{"email", "   "}, {"name", "Asha"}}}},
       "Couldn’t get your email from that sign-in. Please try again."},
      {{{"success", true}}, "Couldn’t sign in. Please try again."},
  };
  ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    auto* signIn = step<MobSignInStepState>();
    ASSERT_NE(signIn, nullptr);
    auto scripted = servicesLike();
    auto google = fixtureSignIn<ScriptedPhoneSignIn>();
    google->googleResult = c.result;
    scripted->signIn = google;
    signIn->setServices(scripted);
    signIn->social(QStringLiteral("google"));
    ASSERT_TRUE(waitFor([&] { return !signIn->error().isEmpty(); }));
    EXPECT_EQ(signIn->error(), QString::fromUtf8(c.shown));
    EXPECT_EQ(run(SecureStorage::getUser()), std::nullopt);
  }
}

TEST_F(AuthStepsTest, AnUnconfirmedAccountGoesToTheCodeStepWithoutANewCode) {
  ASSERT_TRUE(run(AuthService::signup(QStringLiteral("meena@example.in"), QStringLiteral("Meena"), kPassword,
                                      QStringLiteral("98765 43210")))
                  .value(QStringLiteral("success"))
                  .toBool());
  const auto sent = pool.lastCode(QStringLiteral("meena@example.in"));
  ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
  auto* signIn = step<MobSignInStepState>();
  ASSERT_NE(signIn, nullptr);
  signIn->setEmail(QStringLiteral(" Meena@Example.in"));
  signIn->setPassword(kPassword);
  signIn->signIn();
  ASSERT_TRUE(waitFor([&] { return flow()->currentStep() == MobStep::VerifyEmail || !signIn->error().isEmpty(); }));
  harness->settle();
  if (flow()->currentStep() != MobStep::VerifyEmail) {
    // The pool refuses an unconfirmed login with its own sentence: "Verify" hands the e-mail on.
    EXPECT_TRUE(signIn->canVerify()) << signIn->error().toStdString();
    signIn->verifyNow();
  }
  ASSERT_TRUE(settledOn(MobStep::VerifyEmail));
  EXPECT_EQ(flow()->emailText(), "meena@example.in");
  EXPECT_EQ(pool.lastCode(QStringLiteral("meena@example.in")), sent);
}

// The green "Email verified" notice gives way to a sign-in error shown after it: the two never stand together.
TEST_F(AuthStepsTest, TheVerifiedNoticeGivesWayToASignInError) {
  auto refused = fixtureSignIn<ScriptedPhoneSignIn>();
  refused->loginAnswer = ScriptedLoginAnswer::Refused;
  services->signIn = refused;
  reregister();
  ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
  flow()->setJustVerified(true);
  auto* signIn = step<MobSignInStepState>();
  ASSERT_NE(signIn, nullptr);
  harness->settle();
  EXPECT_EQ(signIn->verifiedNotice(), QStringLiteral("Email verified. Sign in to carry on."));
  signIn->setEmail(QStringLiteral("asha@example.in"));
  ASSERT_TRUE(type(QStringLiteral("signInPassword"), kPassword));
  run(signIn->signInFlow());
  harness->settle();
  EXPECT_EQ(signIn->error(), QStringLiteral("Incorrect email or password."));
  EXPECT_EQ(signIn->verifiedNotice(), QString());
  EXPECT_EQ(textOf(QStringLiteral("signInVerified")), QString()) << "no green notice beside the error";
}

// A password leaves the step's state and its field once its sign-in has ended for good: refused, thrown, or
// signed in (before the profile is asked, and after declining it signs out). An e-mail still to confirm
// keeps it for the sign-in after the code.
TEST_F(AuthStepsTest, PasswordGoneAfterSignIn) {
  using Answer = ScriptedLoginAnswer;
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
  MobSignInStepState* signIn = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto scripted = fixtureSignIn<ScriptedPhoneSignIn>();
    scripted->loginAnswer = c.answer;
    scripted->token = QStringLiteral("tok-1");
    scripted->profileAnswer = false;
    scripted->logoutClearsSessionOnly = true;
    services->signIn = scripted;
    reregister();
    ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
    signIn = step<MobSignInStepState>();
    ASSERT_NE(signIn, nullptr);
    scripted->asking = signIn;
    const std::optional<QString>& heldWhileAsked = scripted->heldWhileAsked;
    signIn->setEmail(QStringLiteral("asha@example.in"));
    ASSERT_TRUE(type(QStringLiteral("signInPassword"), kPassword));
    ASSERT_EQ(signIn->password(), kPassword);
    run(signIn->signInFlow());
    harness->settle();
    EXPECT_FALSE(signIn->busy());
    EXPECT_EQ(signIn->password(), c.kept);
    EXPECT_EQ(textOf(QStringLiteral("signInPassword")), c.kept);
    if (c.answer == Answer::SignedIn) {
      EXPECT_EQ(heldWhileAsked, QString());
      EXPECT_FALSE(run(SecureStorage::isLoggedIn()));
      // Nothing typed: no sign-in starts.
      run(signIn->signInFlow());
      EXPECT_EQ(signIn->passwordError(), QStringLiteral("Enter your password"));
      EXPECT_FALSE(run(SecureStorage::isLoggedIn()));
    }
  }
}

// A login the pool accepts for an address not yet confirmed goes to the code step with the address and the
// typed password held for the sign-in after the code; no code is asked for here.
TEST_F(AuthStepsTest, AnAcceptedLoginOfAnUnverifiedUserGoesToTheCodeStep) {
  ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
  auto* signIn = step<MobSignInStepState>();
  ASSERT_NE(signIn, nullptr);
  auto scripted = servicesLike();
  auto accepting = fixtureSignIn<ScriptedPhoneSignIn>();
  accepting->loginAnswer = ScriptedLoginAnswer::AcceptedUnverified;
  scripted->signIn = accepting;
  const int& logins = accepting->logins;
  signIn->setServices(scripted);
  signIn->setEmail(QStringLiteral(" Nisha@Example.in "));
  signIn->setPassword(kPassword);
  signIn->signIn();
  ASSERT_TRUE(settledOn(MobStep::VerifyEmail)) << signIn->error().toStdString();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(flow()->emailText(), "nisha@example.in");
  EXPECT_EQ(pool.lastCode(QStringLiteral("nisha@example.in")), std::nullopt);
  EXPECT_EQ(SignupPasswordHandoff::take(QStringLiteral("nisha@example.in")), std::optional<QString>(kPassword));
}

// Signing in with two workspaces and none selected opens the first of the list and lands at home, not on the
// workspace picker.
TEST_F(AuthStepsTest, ASignInWithWorkspacesAndNoneSelectedSelectsTheFirst) {
  createUser(QStringLiteral("owner@example.com"), kPassword);
  ASSERT_FALSE(accounts->selectedAccount());
  ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
  auto* signIn = step<MobSignInStepState>();
  ASSERT_NE(signIn, nullptr);
  // The profile is taken as complete: this is about the workspaces, not the profile questions.
  auto scripted = servicesLike();
  auto profileTaken = fixtureSignIn<ScriptedPhoneSignIn>();
  profileTaken->profileAnswer = true;
  scripted->signIn = profileTaken;
  signIn->setServices(scripted);
  signIn->setEmail(QStringLiteral("owner@example.com"));
  signIn->setPassword(kPassword);
  // Home may be covered at once by the company's first-start deck: what counts is that home was reached.
  bool reachedHome = false;
  QObject watch;
  QObject::connect(&Navigator::instance(), &Navigator::currentChanged, &watch, [&reachedHome] {
    reachedHome = reachedHome || Navigator::instance().currentId() == ScreenIds::appShell;
  });
  signIn->signIn();
  ASSERT_TRUE(waitFor([&reachedHome] { return reachedHome; }, 15000)) << Navigator::instance().currentId().toStdString();
  const auto selected = accounts->selectedAccount();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->accountId, "ws-1");
  EXPECT_EQ(selected->accountName, "Sharma Traders");
  EXPECT_GE(appStates, 1) << "the app state is made for the workspace opened";
}

TEST_F(AuthStepsTest, Screens) {
  run(SecureStorage::saveRememberedProfile(QStringLiteral("asha@example.in"), QStringLiteral("Asha"),
                                           QStringLiteral("cognito")));
  ASSERT_NE(openFlow(QStringLiteral("signIn")), nullptr);
  auto* signIn = step<MobSignInStepState>();
  ASSERT_TRUE(signIn && waitFor([&] { return signIn->email() == QStringLiteral("asha@example.in"); }));
  harness->settle();
  shootEverySize(QStringLiteral("phone_sign_in"));
}

}  // namespace auth_steps_test

