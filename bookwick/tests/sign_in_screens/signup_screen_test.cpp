// The sign-up screen against the user-pool stand-in: its checks, what it sends, an e-mail that already has
// an account, and the whole road by objectNames from "Create an account" through the e-mailed code to a
// signed-in landing.
#include "tests/support/animations_done.h"
#include "screens/auth/login_screen_state.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/auth/signup_screen_state.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "utils/secure_storage.h"

namespace signup_tests {

using testing_support::run;

const QString kPassword = QStringLiteral("Secret123");

struct SignupForm {
  QString name = QStringLiteral("Asha Rao");
  QString company = QStringLiteral("Rao Traders");
  QString mobile = QStringLiteral("98765 43210");
  QString email;
  QString password = kPassword;
  QString confirm = kPassword;
};

// A sign-up the cloud refuses, keeping what it was sent in `sent`.
class RefusedSignup : public SignInServices {
 public:
  RefusedSignup(AccountService& accounts, QStringList& sent) : SignInServices(accounts), sent_(sent) {}
  QCoro::Task<QVariantMap> signup(QString email, QString name, QString password, QString phone) override {
    sent_ = {email, name, password, phone};
    co_return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("Try later.")}};
  }

 private:
  QStringList& sent_;
};

class SignupScreenTest : public SignInScreenFixture {
 protected:
  // Fills the form on the page, as the user's keys.
  void fill(const SignupForm& f) {
    const std::pair<const char*, QString> fields[] = {{"fullNameField", f.name},  {"companyField", f.company},
                                                      {"mobileField", f.mobile},  {"emailField", f.email},
                                                      {"passwordField", f.password}, {"confirmField", f.confirm}};
    for (const auto& [name, text] : fields)
      if (!text.isEmpty()) ASSERT_TRUE(type(QString::fromLatin1(name), text)) << name;
  }
  // Login, then its "Create an account" link.
  void openSignupFromLogin() {
    openScreen(ScreenIds::login);
    ASSERT_TRUE(click(QStringLiteral("mobLinkLineLink")));
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::signup; }));
    harness->settle();
  }
  std::unique_ptr<SignupScreenState> startedState(SignInServicesPtr services, const SignupForm& f) {
    auto state = std::make_unique<SignupScreenState>();
    state->setServices(std::move(services));
    state->setDialogs(&dialogs);
    state->setClose([this](QVariant result) { closedWith << result; });
    state->start();
    state->setFullName(f.name);
    state->setCompany(f.company);
    state->setMobile(f.mobile);
    state->setEmail(f.email);
    state->setPassword(f.password);
    state->setConfirm(f.confirm);
    return state;
  }
  ScriptedDialogs dialogs;
  QVariantList closedWith;
};

TEST_F(SignupScreenTest, SignUpThenTheEmailedCodeThenTheFreshLoginSignsInOnceAndLands) {
  // owner@example.com has two workspaces in the stand-in; solo@example.com gets one.
  addWorkspace("ws-solo", "Solo Works", QStringLiteral("solo@example.com"));
  struct Case {
    const char* what;
    QString email;
    QStringList landings;  // where the sign-in may end
  };
  const Case cases[] = {
      {"two workspaces: the picker", QStringLiteral("owner@example.com"), {ScreenIds::accountSelection}},
      {"one workspace: the shell", QStringLiteral("solo@example.com"), {ScreenIds::appShell}},
  };
  // The shell stays the shell here (its hand-over to set-up is once per run, and is the login tests' to show).
  script->onboardingComplete = []() -> QCoro::Task<bool> { co_return true; };
  ASSERT_NE(loadRoot(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(AuthService::logout());
    run(SecureStorage::clearRememberedProfile());
    const int statesBefore = appStates;
    openSignupFromLogin();
    SignupForm form;
    form.email = c.email.left(1).toUpper() + c.email.mid(1);
    fill(form);
    ASSERT_TRUE(click(QStringLiteral("createAccountButton")));
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::otpVerification; }));
    // The code screen took the form's place: the login screen is under it.
    EXPECT_EQ(Navigator::instance().depth(), 2);
    harness->settle();
    EXPECT_EQ(textOf(QStringLiteral("authHeaderSubtitle")),
              QStringLiteral("We sent a 6-digit code to ") + c.email + QStringLiteral(". It is good for a few minutes."));
    const std::optional<QString> code = pool.lastCode(c.email);
    ASSERT_TRUE(code);
    // Six digits typed verify at once.
    ASSERT_TRUE(type(QStringLiteral("authCodeInput"), *code));
    ASSERT_TRUE(waitFor([&] { return c.landings.contains(currentId()); }, 15000)) << currentId().toStdString();
    EXPECT_EQ(appStates, statesBefore + (currentId() == ScreenIds::accountSelection ? 0 : 1));
    EXPECT_TRUE(run(AuthService::isLoggedIn()));
    // The held details reached the profile.
    const auto saved = profileOf(c.email, kPassword);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->fullName, QStringLiteral("Asha Rao"));
    EXPECT_EQ(saved->phone, QStringLiteral("+919876543210"));
    EXPECT_EQ(saved->companyName, QStringLiteral("Rao Traders"));
    // A login screen opened again for the address does not sign in by itself: the hold was taken.
    openScreen(ScreenIds::login, {{QStringLiteral("email"), c.email}, {QStringLiteral("afterVerification"), true}});
    harness->settle(300);
    auto* login = stateOf<LoginScreenState>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->autoSignIns(), 0);
    EXPECT_EQ(login->password(), QString());
    EXPECT_EQ(currentId(), ScreenIds::login);
  }
}

// Pages leave several at a time while the login screen waits for the sign-up page's answer: the wait
// ends once, with no answer, and nothing else wakes.
TEST_F(SignupScreenTest, TheWholeStackReplacedUnderAnOpenSignupEndsTheLoginScreensWaitOnce) {
  ASSERT_NE(loadRoot(), nullptr);
  openSignupFromLogin();
  EXPECT_EQ(Navigator::instance().depth(), 2);
  openScreen(ScreenIds::forgotPassword);
  harness->settle(100);
  EXPECT_EQ(currentId(), ScreenIds::forgotPassword);
  EXPECT_EQ(Navigator::instance().depth(), 1);
  // And the window going with a sign-up page open over the login screen.
  openSignupFromLogin();
  harness.reset();
  QCoreApplication::processEvents();
}

TEST_F(SignupScreenTest, EveryFieldShowsItsOwnRefusal) {
  ASSERT_NE(loadRoot(), nullptr);
  openSignupFromLogin();
  SignupForm bad;
  bad.name = QStringLiteral("A");
  bad.company = QString();
  bad.mobile = QStringLiteral("58765 43210");
  bad.email = QStringLiteral("asha@");
  bad.password = QStringLiteral("short");
  bad.confirm = QStringLiteral("shorter");
  fill(bad);
  ASSERT_TRUE(click(QStringLiteral("createAccountButton")));
  harness->settle();
  QStringList shown;
  for (const char* field : {"fullNameField", "companyField", "mobileField", "emailField", "passwordField", "confirmField"}) {
    auto* input = qobject_cast<QQuickItem*>(findOnPage(QString::fromLatin1(field)));
    ASSERT_NE(input, nullptr) << field;
    // The field's error line is the last child of its column (label, box, error).
    QQuickItem* column = input->parentItem()->parentItem();
    QString error;
    for (QQuickItem* child : column->childItems())
      if (child->objectName() == QLatin1String("authFieldError") && child->isVisible()) error = child->property("text").toString();
    shown << error;
  }
  EXPECT_EQ(shown, (QStringList{"Name must be at least 2 characters", "Company name is required",
                                "Enter a mobile number: 10 digits, or + and the country code",
                                "Please enter a valid email", "Password must be at least 8 characters",
                                "Passwords do not match"}));
  EXPECT_EQ(currentId(), ScreenIds::signup);
}

TEST_F(SignupScreenTest, TheChecksAtTheirEdgesAndTheMobileAsSent) {
  struct Case {
    const char* what;
    SignupForm form;
    QString error;  // the one refusal, "" when it goes through
    QString sentPhone;
  };
  auto with = [](auto change) {
    SignupForm f;
    f.email = QStringLiteral("asha@example.com");
    change(f);
    return f;
  };
  const Case cases[] = {
      {"one-letter name", with([](SignupForm& f) { f.name = "A"; }), "Name must be at least 2 characters", ""},
      {"81-letter name", with([](SignupForm& f) { f.name = QString(81, 'a'); }), "Name must be at most 80 characters", ""},
      {"2-letter name", with([](SignupForm& f) { f.name = "Al"; }), "", "+919876543210"},
      {"80-letter name", with([](SignupForm& f) { f.name = QString(80, 'a'); }), "", "+919876543210"},
      {"121-letter company", with([](SignupForm& f) { f.company = QString(121, 'c'); }),
       "Company name must be at most 120 characters", ""},
      {"120-letter company", with([](SignupForm& f) { f.company = QString(120, 'c'); }), "", "+919876543210"},
      {"a mobile starting with 5", with([](SignupForm& f) { f.mobile = "5876543210"; }),
       "Enter a mobile number: 10 digits, or + and the country code", ""},
      {"a blank mobile", with([](SignupForm& f) { f.mobile = "  "; }), "Mobile number is required", ""},
      {"a mobile with a leading 0", with([](SignupForm& f) { f.mobile = "09876543210"; }), "", "+919876543210"},
      {"a mobile with +91", with([](SignupForm& f) { f.mobile = "+91 98765-43210"; }), "", "+919876543210"},
      {"eight spaces", with([](SignupForm& f) { f.password = f.confirm = QString(8, ' '); }),
       "Password cannot be only spaces", ""},
      {"seven letters", with([](SignupForm& f) { f.password = f.confirm = "abcdefg"; }),
       "Password must be at least 8 characters", ""},
      {"a confirmation one letter off", with([](SignupForm& f) { f.confirm = "Secret124"; }), "Passwords do not match", ""},
      {"an empty confirmation", with([](SignupForm& f) { f.confirm = ""; }), "Please confirm your password", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList sent;
    auto state = startedState(std::make_shared<RefusedSignup>(*accounts, sent), c.form);
    run(state->signupFlow());
    const QStringList errors{state->fullNameError(), state->companyError(), state->mobileError(), state->emailError(),
                             state->passwordError(), state->confirmError()};
    EXPECT_EQ(errors.join(QString()), c.error);
    EXPECT_EQ(sent.isEmpty(), !c.error.isEmpty());
    if (!sent.isEmpty()) EXPECT_EQ(sent.at(3), c.sentPhone);
    EXPECT_FALSE(state->busy());
  }
  // A refusal keeps nothing: no held password, no held details.
  EXPECT_FALSE(SignupPasswordHandoff::holding());
  EXPECT_EQ(run(UserProfileService::pendingSignupDetails(QStringLiteral("asha@example.com"))), std::nullopt);
}

TEST_F(SignupScreenTest, AnEmailWithAnAccountIsOfferedLoginOrAReset) {
  createUser(QStringLiteral("asha@example.com"), kPassword);
  ASSERT_NE(loadRoot(), nullptr);

  // "Go To Login": back on the login screen with the address filled and the password field focused.
  openSignupFromLogin();
  SignupForm form;
  form.email = QStringLiteral("Asha@Example.com");
  fill(form);
  ASSERT_TRUE(click(QStringLiteral("createAccountButton")));
  ASSERT_TRUE(waitFor([&] { return findInWindow(QStringLiteral("authChoiceTitle")) != nullptr; }));
  animations_done::settle(*harness);
  EXPECT_EQ(findInWindow(QStringLiteral("authChoiceTitle"))->property("text").toString(),
            QStringLiteral("Use Login For This Email"));
  EXPECT_TRUE(findInWindow(QStringLiteral("authChoiceMessage"))
                  ->property("text")
                  .toString()
                  .startsWith(QStringLiteral("asha@example.com already has a login account.")));
  EXPECT_TRUE(errorsShown().isEmpty());
  ASSERT_TRUE(clickInWindow(QStringLiteral("authChoice_login")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login; }));
  harness->settle();
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_EQ(stateOf<LoginScreenState>()->email(), QStringLiteral("asha@example.com"));
  auto* password = qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("passwordField")));
  ASSERT_NE(password, nullptr);
  EXPECT_TRUE(password->hasActiveFocus());

  // "Reset Password": the forgot screen takes the form's place, the address filled in lower case.
  ASSERT_TRUE(click(QStringLiteral("mobLinkLineLink")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::signup; }));
  harness->settle();
  fill(form);
  ASSERT_TRUE(click(QStringLiteral("createAccountButton")));
  ASSERT_TRUE(waitFor([&] { return findInWindow(QStringLiteral("authChoice_reset")) != nullptr; }));
  animations_done::settle(*harness);
  ASSERT_TRUE(clickInWindow(QStringLiteral("authChoice_reset")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::forgotPassword; }));
  harness->settle();
  EXPECT_EQ(Navigator::instance().depth(), 2);
  EXPECT_EQ(textOf(QStringLiteral("emailField")), QStringLiteral("asha@example.com"));

  // "Stay Here" (the state alone): nothing closes.
  SignupForm again;
  again.email = QStringLiteral("asha@example.com");
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(QStringLiteral("stay")); };
  auto state = startedState(std::make_shared<SignInServices>(*accounts), again);
  run(state->signupFlow());
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_EQ(dialogs.opened.first().properties.value(QStringLiteral("title")).toString(),
            QStringLiteral("Use Login For This Email"));
  EXPECT_TRUE(closedWith.isEmpty());
  EXPECT_FALSE(state->busy());
}

TEST_F(SignupScreenTest, TheProvidersAndTheSignInLinkCloseWithWhatTheLoginScreenReads) {
  SignupForm form;
  form.email = QStringLiteral("  Asha@Example.COM ");
  auto google = startedState(std::make_shared<SignInServices>(*accounts), form);
  google->useProvider(QStringLiteral("google"));
  google->useProvider(QStringLiteral("apple"));  // the page is already closing
  auto link = startedState(std::make_shared<SignInServices>(*accounts), form);
  link->goToLogin();
  auto back = startedState(std::make_shared<SignInServices>(*accounts), form);
  back->back();
  ASSERT_EQ(closedWith.size(), 3);
  EXPECT_EQ(closedWith.at(0), QVariant(QVariantMap{{QStringLiteral("social"), QStringLiteral("google")}}));
  EXPECT_EQ(closedWith.at(1), QVariant(QVariantMap{{QStringLiteral("email"), QStringLiteral("asha@example.com")}}));
  EXPECT_FALSE(closedWith.at(2).isValid());
}

}  // namespace signup_tests
