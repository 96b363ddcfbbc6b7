// The login screen against the user-pool and workspace stand-ins: its refusals, the remembered card, the
// browser paths that fail, and where a sign-in lands (the picker for two workspaces, the shell of the
// setting in use for one), driven through the page's objectNames.
#include "tests/support/animations_done.h"
#include "kits/base/app_info.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/auth/login_screen_state.h"
#include "services/app/onboarding_state.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "utils/secure_storage.h"

#include <QSet>
#include <QSignalSpy>

namespace {

using testing_support::run;
using testing_support::ScriptedBrowser;

const QString kPassword = QStringLiteral("Secret123");

// The fixture's sign-in calls, with the password sign-in refused with a scripted message and the Apple
// sign-in failing to reach the server when asked.
class ScriptedLogin : public FixtureSignIn {
 public:
  using FixtureSignIn::FixtureSignIn;
  // The strings are taken by value, so the coroutine owns them while it is suspended, whatever the
  // caller does with its own.
  QCoro::Task<QVariantMap> login(QString email, QString password) override {
    // A scripted refusal returns before the fixture's sign-in is called, so it applies even when
    // the e-mail and password are right.
    if (!refusal.isEmpty())
      co_return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), refusal}};
    auto signing = FixtureSignIn::login(std::move(email), std::move(password));
    co_return co_await std::move(signing);
  }
  QCoro::Task<QVariantMap> signInWithApple() override {
    // Thrown inside a coroutine, the error comes out where the task is awaited, not where
    // signInWithApple() is called, so the state has to catch it around its co_await.
    if (appleUnreachable)
      throw TransportError(TransportError::Kind::Other, QStringLiteral("network is unreachable"));
    auto signing = FixtureSignIn::signInWithApple();
    co_return co_await std::move(signing);
  }

  // Empty lets the call through to the fixture's sign-in.
  QString refusal;
  bool appleUnreachable = false;
};

class LoginScreenTest : public SignInScreenFixture {
 protected:
  // A state without a view, started as its page starts it, with the remembered profile read.
  std::unique_ptr<LoginScreenState> startedState(SignInServicesPtr services, const QString& email = {}) {
    // The services and dialogs are handed over before start(), so they are in place for whatever
    // it begins.
    auto state = std::make_unique<LoginScreenState>();
    state->setServices(std::move(services));
    state->setDialogs(&dialogs);
    state->start(email);
    // run() waits for the read to end, so hasRemembered(), email() and the labels can be checked
    // as soon as this function returns.
    run(state->loadRememberedProfile());
    return state;
  }
  SignInServicesPtr services() { return fixtureSignIn(); }
  ScriptedDialogs dialogs;
};

// Each row sets the stored profile, signs in once on a new state and expects either one dialog or
// one notice, with nobody signed in afterwards.
TEST_F(LoginScreenTest, RefusalsOpenTheirDialogOrShowOneSentence) {
  createUser(QStringLiteral("asha@example.com"), kPassword);
  // Signed up but not confirmed with a code, which is what the first row needs; asha's account,
  // made by createUser, gets as far as the password check.
  ASSERT_TRUE(run(AuthService::signup(QStringLiteral("new@example.com"), QStringLiteral("New User"), kPassword,
                                      QStringLiteral("98765 43210")))
                  .value(QStringLiteral("success"))
                  .toBool());
  struct Case {
    const char* what;
    QString email;
    QString password;
    bool remembered;
    QString dialog;  // the dialog's title, "" for none
    QString notice;  // the error notice, "" for none
    // When set, ScriptedLogin answers with this text and the pool is not asked, so that row can
    // use asha's right password and still be refused.
    QString technical;  // a scripted refusal in place of the stand-in's
  };
  const Case cases[] = {
      {"an unconfirmed account", "new@example.com", kPassword, false, "Verify your email", "", ""},
      {"no account while the card shows", "gone@example.com", kPassword, true, "Account no longer exists", "", ""},
      {"no account without the card", "gone@example.com", kPassword, false, "", "No account found with this email.", ""},
      {"a wrong password", "asha@example.com", "Wrong1234", false, "", "Incorrect email or password.", ""},
      {"a technical message", "asha@example.com", kPassword, false, "", "Couldn’t sign in. Please try again.",
       "InternalErrorException: upstream 502 from https://cognito-idp.example/ while calling InitiateAuth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Notices and asked questions pile up across rows, so both are emptied here; otherwise the
    // counts below would include those of the row before.
    MessageHelper::instance().clear();
    dialogs.asked.clear();
    // The stored profile outlives a row as well. The second and third rows use the same e-mail and
    // differ only in the card, so the third depends on the one left by the second being cleared.
    if (c.remembered)
      run(SecureStorage::saveRememberedProfile(c.email, QStringLiteral("Gone User"), QStringLiteral("cognito")));
    else
      run(SecureStorage::clearRememberedProfile());
    // The test keeps its own pointer so it can set the refusal; the state works on the same
    // object.
    auto s = fixtureSignIn<ScriptedLogin>();
    s->refusal = c.technical;
    // With a card the state is started without an e-mail, so the address it signs in with has to
    // come from the remembered profile.
    auto state = startedState(s, c.remembered ? QString() : c.email);
    EXPECT_EQ(state->hasRemembered(), c.remembered);
    state->setPassword(c.password);
    run(state->passwordSignIn());
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(dialogs.asked.size(), c.dialog.isEmpty() ? 0 : 1);
    // EXPECT_EQ above does not stop the test, so the list is checked before first() is called on
    // it.
    if (!dialogs.asked.isEmpty()) EXPECT_EQ(dialogs.asked.first().title, c.dialog);
    EXPECT_EQ(errorsShown(), c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
    EXPECT_FALSE(run(AuthService::isLoggedIn()));
  }
  // The account-gone dialog names the remembered e-mail.
  run(SecureStorage::saveRememberedProfile(QStringLiteral("gone@example.com"), std::nullopt, QStringLiteral("cognito")));
  dialogs.asked.clear();
  // Says yes to this one title and no to any other question, so an unexpected dialog cannot be
  // accepted by accident.
  dialogs.answerQuestion = [](const DialogQuestion& q) { return q.title == QLatin1String("Account no longer exists"); };
  auto state = startedState(services());
  state->setPassword(kPassword);
  run(state->passwordSignIn());
  // Must be an ASSERT: the next line reads the first question, which has to exist.
  ASSERT_EQ(dialogs.asked.size(), 1);
  EXPECT_TRUE(dialogs.asked.first().message.startsWith(QStringLiteral("We don't see an account for gone@example.com any more.")));
  // "Switch account" forgets the card: the e-mail field is back and empty.
  EXPECT_FALSE(state->hasRemembered());
  EXPECT_EQ(state->email(), QString());
  // The state and the storage are checked separately: if only the state forgot the profile, the
  // card would be back the next time the page opens.
  EXPECT_EQ(run(SecureStorage::getRememberedProfile()), std::nullopt);
}

TEST_F(LoginScreenTest, TheRememberedCardShowsTheNameOrTheEmailsLocalPartAndItsProvider) {
  struct Case {
    // nullopt saves a profile without a name and "  " one with a blank name; both must fall back
    // to "asha", the local part of the e-mail.
    std::optional<QString> name;
    QString provider;
    QString button;
    QString letter;
    QString badge;
  };
  const Case cases[] = {
      {QStringLiteral("  "), QStringLiteral("cognito"), "Continue as asha", "A", ""},
      {QStringLiteral("Asha Rao"), QStringLiteral("google"), "Continue as Asha Rao", "A", "Google"},
      {std::nullopt, QStringLiteral("microsoft"), "Continue as asha", "A", "Apple"},
  };
  for (const Case& c : cases) {
    // Each row saves over the last one under the same e-mail, and a new state is built because the
    // profile is read while the state is being started.
    run(SecureStorage::saveRememberedProfile(QStringLiteral("asha@example.com"), c.name, c.provider));
    auto state = startedState(services());
    EXPECT_EQ(state->primaryLabel(), c.button) << c.provider.toStdString();
    EXPECT_EQ(state->avatarLetter(), c.letter);
    // This is the text shown to the user, "Google", whereas login_rules::badge gives the
    // lower-case key "google".
    EXPECT_EQ(state->badgeLabel(), c.badge);
    EXPECT_EQ(state->email(), QStringLiteral("asha@example.com"));
    EXPECT_EQ(state->subtitle(), QStringLiteral("Enter your password to pick up where you left off."));
  }
}

// Typing tells the fields' group only: the remembered card and the buttons are not re-read for a key.
TEST_F(LoginScreenTest, PropertiesAreToldByGroupAsTheFieldsAreTyped) {
  // With a profile stored, the card has something to re-read, so a count of 0 for profileChanged
  // below means something.
  run(SecureStorage::saveRememberedProfile(QStringLiteral("asha@example.com"), QStringLiteral("Asha Rao"),
                                           QStringLiteral("google")));
  auto state = startedState(services());
  // The spies are created after the state has started and read its profile, so the signals of that
  // start are not in the counts.
  QSignalSpy profile(state.get(), &LoginScreenState::profileChanged), fields(state.get(), &LoginScreenState::fieldsChanged),
      busy(state.get(), &LoginScreenState::busyChanged), changed(state.get(), &LoginScreenState::changed);
  state->setPassword(QStringLiteral("S"));
  state->setPassword(QStringLiteral("Se"));
  state->togglePasswordHidden();
  // One signal for each call: two password edits and one toggle of the hidden flag.
  EXPECT_EQ(fields.count(), 3);
  EXPECT_EQ(profile.count(), 0);
  EXPECT_EQ(busy.count(), 0);
  // At least, not exactly, three: the general signal may also fire for other reasons.
  EXPECT_GE(changed.count(), 3) << "the state's own signal still hears every change";
  EXPECT_EQ(state->primaryLabel(), QStringLiteral("Continue as Asha Rao"));
}

// Both attempts use the same state, so the second also shows that the first left nothing behind
// that blocks a new sign-in.
TEST_F(LoginScreenTest, ABrowserSignInThatIsCancelledOrThrowsEndsWithBothButtonsBack) {
  browser.mode = ScriptedBrowser::Mode::Cancel;
  auto s = fixtureSignIn<ScriptedLogin>();
  s->appleUnreachable = true;
  auto state = startedState(s);
  run(state->browserSignIn(QStringLiteral("google")));
  // Shows that the Google path did reach the browser, so the quiet ending comes from the cancel
  // and not from a sign-in that did not start.
  EXPECT_EQ(browser.opened, 1);
  EXPECT_FALSE(state->busy());
  // The whole queue is checked, not just the errors: a cancel was the user's choice and shows no
  // message of any kind.
  EXPECT_TRUE(MessageHelper::instance().queue().isEmpty());

  run(state->browserSignIn(QStringLiteral("apple")));
  EXPECT_FALSE(state->busy());
  // The exception's own text, "network is unreachable", must not appear; the notice names the
  // provider and gives the connection sentence instead.
  EXPECT_EQ(errorsShown(), QStringList{QStringLiteral(
                               "Couldn’t sign in with Apple. Couldn’t reach the server. Please check your connection "
                               "and try again.")});
  EXPECT_FALSE(run(AuthService::isLoggedIn()));
}

TEST_F(LoginScreenTest, ASignInLandsOnThePickerForTwoWorkspacesAndOnTheShellOfTheSettingInUseForOne) {
  createUser(QStringLiteral("owner@example.com"), kPassword);  // ws-1 and ws-2 in the stand-in
  // Both users get a complete cloud profile, because without one the sign-in would stop at the
  // profile completion page before reaching the picker or the shell.
  setProfile(QStringLiteral("owner@example.com"), kPassword, QStringLiteral("Ola Owner"), QStringLiteral("9876543210"),
             QStringLiteral("Sharma Traders"));
  createUser(QStringLiteral("solo@example.com"), kPassword);
  setProfile(QStringLiteral("solo@example.com"), kPassword, QStringLiteral("Solo S"), QStringLiteral("9876543210"),
             QStringLiteral("Solo Works"));
  addWorkspace("ws-solo", "Solo Works", QStringLiteral("solo@example.com"));
  ASSERT_NE(loadRoot(), nullptr);

  openScreen(ScreenIds::login);
  // Typed with capitals although the account was created in lower case: the sign-in must not
  // depend on the case of the e-mail.
  ASSERT_TRUE(type(QStringLiteral("emailField"), QStringLiteral("Owner@Example.com")));
  ASSERT_TRUE(type(QStringLiteral("passwordField"), kPassword));
  ASSERT_TRUE(click(QStringLiteral("loginButton")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::accountSelection; }));
  // A depth of 1 means the picker took the place of the login page, so there is no login page
  // underneath to go back to.
  EXPECT_EQ(Navigator::instance().depth(), 1);
  // The cloud profile was set to "Ola Owner" above and a different name is expected here, so the
  // remembered card is not filled from that profile.
  EXPECT_EQ(run(SecureStorage::getRememberedProfile())->value(QStringLiteral("name")).toString(), QStringLiteral("Asha Rao"));

  // One workspace, in the phone setting: the phone shell, alone on the stack.
  run(AuthService::logout());
  // Set for the whole application and before the sign-in, since the setting in use then decides
  // how the shell is opened.
  AppInfo::setPhone(true);
  openScreen(ScreenIds::login);
  // Signing out keeps the remembered profile, so the page opens with the card, and the e-mail
  // field is there only after switching account.
  ASSERT_TRUE(click(QStringLiteral("switchAccount")));
  ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("emailField")) != nullptr; }));
  ASSERT_TRUE(type(QStringLiteral("emailField"), QStringLiteral("solo@example.com")));
  ASSERT_TRUE(type(QStringLiteral("passwordField"), kPassword));
  ASSERT_TRUE(click(QStringLiteral("loginButton")));
  // The result is kept instead of asserted at once, because a failed ASSERT returns from the test
  // and would skip setting the phone flag back two lines below.
  const bool landed = waitFor([&] { return currentId() == ScreenIds::appShell; });
  const QVariantMap shellProps = Navigator::instance().currentProperties();
  AppInfo::setPhone(false);
  ASSERT_TRUE(landed);
  EXPECT_EQ(shellProps.value(QStringLiteral("isMobile")), QVariant(true));
  EXPECT_EQ(Navigator::instance().depth(), 1);
  // With a single workspace there is nothing to pick, yet it must still have been selected.
  EXPECT_EQ(accounts->selectedAccount()->accountId, QStringLiteral("ws-solo"));
  EXPECT_EQ(appStates, 1);
}

// Nothing is typed or clicked in this test, so reaching the next screen can only come from the
// held password.
TEST_F(LoginScreenTest, AHeldSignupPasswordSignsInOnceByItselfAndItsDetailsReachTheProfile) {
  createUser(QStringLiteral("solo@example.com"), kPassword);
  addWorkspace("ws-solo", "Solo Works", QStringLiteral("solo@example.com"));
  // No cloud profile is set for this user, so the name, phone and company checked below have to
  // come from these details.
  run(UserProfileService::rememberSignupDetails(QStringLiteral("solo@example.com"), QStringLiteral("Solo S"),
                                                QStringLiteral("98765 43210"), QStringLiteral("Solo Works")));
  ASSERT_NE(loadRoot(), nullptr);
  SignupPasswordHandoff::hold(QStringLiteral("solo@example.com"), kPassword);
  openScreen(ScreenIds::login, {{QStringLiteral("email"), QStringLiteral(" Solo@Example.com ")}, {QStringLiteral("afterVerification"), true}});
  // Right after a verification set-up is not marked complete: the shell opens and hands over to set-up.
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::onboardingFlow; }));
  EXPECT_EQ(appStates, 1);
  EXPECT_FALSE(run(OnboardingState::isComplete(QStringLiteral("solo@example.com"))));
  const auto saved = profileOf(QStringLiteral("solo@example.com"), kPassword);
  // Stops here when no profile was saved, as the lines below dereference it.
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->fullName, QStringLiteral("Solo S"));
  // The number was given as "98765 43210": the space is dropped and +91 put in front.
  EXPECT_EQ(saved->phone, QStringLiteral("+919876543210"));
  EXPECT_EQ(saved->companyName, QStringLiteral("Solo Works"));

  // Opened again for the same e-mail: the hold was taken once.
  openScreen(ScreenIds::login, {{QStringLiteral("email"), QStringLiteral("solo@example.com")}});
  // There is no event to wait for when nothing should happen, so a fixed wait gives a second
  // automatic sign-in the time to show itself.
  harness->settle(300);
  auto* state = stateOf<LoginScreenState>();
  ASSERT_NE(state, nullptr);
  // The count belongs to the state of the newly opened page, so the sign-in made by the first page
  // is not in it.
  EXPECT_EQ(state->autoSignIns(), 0);
  EXPECT_EQ(state->password(), QString());
  EXPECT_EQ(currentId(), ScreenIds::login);
}

TEST_F(LoginScreenTest, DecliningProfileCompletionEndsSignedOutOnTheLoginScreen) {
  createUser(QStringLiteral("asha@example.com"), kPassword);  // no cloud profile yet
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::login);
  ASSERT_TRUE(type(QStringLiteral("emailField"), QStringLiteral("asha@example.com")));
  ASSERT_TRUE(type(QStringLiteral("passwordField"), kPassword));
  ASSERT_TRUE(click(QStringLiteral("loginButton")));
  // The sign-in itself succeeded: the user is logged in while this page asks for the rest, which
  // is why declining has to sign out.
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::completeProfile; }));
  harness->settle();
  // The name and mobile came with the sign-in: only the company is asked.
  EXPECT_EQ(findOnPage(QStringLiteral("fullNameField")), nullptr);
  EXPECT_EQ(findOnPage(QStringLiteral("phoneField")), nullptr);
  EXPECT_NE(findOnPage(QStringLiteral("companyField")), nullptr);
  // On this page the link is the way to decline.
  ASSERT_TRUE(click(QStringLiteral("mobLinkLineLink")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login; }));
  // Waited for separately, because the login page may already be current before the sign-out has
  // finished.
  ASSERT_TRUE(waitFor([&] { return !run(AuthService::isLoggedIn()); }));
  EXPECT_EQ(Navigator::instance().depth(), 1);
  // The stored token must be gone too, or a later start could find the session again.
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
}

// Once a sign-in has ended the password is in no state and no field: not after a refusal, not on the hidden
// login page while the profile is asked, not after declining the profile (which signs out), and the sign-in
// button with nothing typed then signs nobody in.
TEST_F(LoginScreenTest, PasswordGoneAfterSignIn) {
  createUser(QStringLiteral("asha@example.com"), kPassword);  // no cloud profile: the profile step is asked
  ASSERT_NE(loadRoot(), nullptr);
  // The login page's state, then each password input's text and its field's, shown or hidden.
  auto passwordsHeld = [](QObject* page) {
    // The first entry is the state's password, followed by two for each input found. A missing
    // page or field adds a text of its own, so something that was not found cannot pass for an
    // empty password.
    QStringList out;
    if (!page) return QStringList{QStringLiteral("no page")};
    if (auto* state = qobject_cast<LoginScreenState*>(page->property("screenState").value<QObject*>()))
      out << state->password();
    QSet<QQuickItem*> inputs;
    // The same object can be reached both as a visual child and as a QObject child; without this
    // set it would be walked again for each path.
    QSet<QObject*> seen;
    std::vector<QObject*> pending{page};
    while (!pending.empty()) {
      QObject* o = pending.back();
      pending.pop_back();
      if (seen.contains(o)) continue;
      seen.insert(o);
      if (auto* item = qobject_cast<QQuickItem*>(o)) {
        if (item->objectName() == QLatin1String("passwordField")) inputs.insert(item);
        // childItems() follows the visual tree and children() the ownership tree. An item can be
        // in one and not in the other, so both are followed to find hidden inputs as well.
        for (QQuickItem* child : item->childItems()) pending.push_back(child);
      }
      for (QObject* child : o->children()) pending.push_back(child);
    }
    for (QQuickItem* input : inputs) {
      out << input->property("text").toString();
      // Climbs the visual parents to the enclosing field; the loop also ends at the top of the
      // tree, where field is null and "no field" is reported.
      QQuickItem* field = input->parentItem();
      while (field && field->objectName() != QLatin1String("authField")) field = field->parentItem();
      out << (field ? field->property("text").toString() : QStringLiteral("no field"));
    }
    return out;
  };
  // Compared as a whole list, so it also demands exactly one password input on the page: a second
  // one would make five entries, none would leave one.
  const QStringList gone{QString(), QString(), QString()};  // the state, the input, the field

  {
    SCOPED_TRACE("a refusal");
    openScreen(ScreenIds::login);
    ASSERT_TRUE(type(QStringLiteral("emailField"), QStringLiteral("asha@example.com")));
    ASSERT_TRUE(type(QStringLiteral("passwordField"), QStringLiteral("Wrong1234")));
    // Proves that the search sees a password that is there; without this, the empty results below
    // could come from looking in the wrong place.
    ASSERT_EQ(passwordsHeld(Navigator::instance().currentPage()).value(0), QStringLiteral("Wrong1234"));
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitFor([&] { return errorsShown().contains(QStringLiteral("Incorrect email or password.")); }));
    // The notice may appear before the page has taken over the cleared text, so the page settles
    // before it is searched.
    harness->settle();
    EXPECT_EQ(passwordsHeld(Navigator::instance().currentPage()), gone);
  }
  {
    SCOPED_TRACE("signed in, the profile asked");
    // Removes the refusal's notice so that it does not carry over into this part.
    MessageHelper::instance().clear();
    openScreen(ScreenIds::login);
    ASSERT_TRUE(type(QStringLiteral("emailField"), QStringLiteral("asha@example.com")));
    ASSERT_TRUE(type(QStringLiteral("passwordField"), kPassword));
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::completeProfile; }));
    harness->settle();
    // The login page stays on the stack under the profile page, so it is alive though not visible,
    // and has to be fetched as the page below the current one.
    QObject* hiddenLogin = Navigator::instance().pageBelow(Navigator::instance().currentPage());
    ASSERT_NE(hiddenLogin, nullptr);
    EXPECT_EQ(passwordsHeld(hiddenLogin), gone);
  }
  {
    SCOPED_TRACE("the profile declined");
    // Goes on from the block before: the profile page must still be open, so these blocks cannot
    // be reordered or run alone.
    ASSERT_TRUE(click(QStringLiteral("mobLinkLineLink")));
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login; }));
    ASSERT_TRUE(waitFor([&] { return !run(AuthService::isLoggedIn()); }));
    harness->settle();
    EXPECT_EQ(passwordsHeld(Navigator::instance().currentPage()), gone);
    // Nothing typed: the button asks for the password and signs nobody in.
    auto* state = stateOf<LoginScreenState>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    // Ends on either outcome, so if a sign-in did go through, the check of the current screen
    // below fails at once instead of after a timeout.
    ASSERT_TRUE(waitFor([&] { return !state->passwordError().isEmpty() || currentId() != ScreenIds::login; }));
    EXPECT_EQ(currentId(), ScreenIds::login);
    EXPECT_FALSE(state->busy());
    EXPECT_FALSE(run(AuthService::isLoggedIn()));
  }
}

// Two themes, two sizes and two text scales make eight rounds, each with its own harness and two
// pictures: one with the e-mail field and one with the card.
TEST_F(LoginScreenTest, ScreenshotsWithAndWithoutARememberedProfile) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // Created before the root is loaded, so the page is built under this theme and text scale
        // from the start.
        ScreenLook look(dark, scale);
        ASSERT_NE(loadRoot(size), nullptr);
        // Storage outlives the harness, so the profile saved at the end of one round would
        // otherwise put the card into the next round's first picture.
        run(SecureStorage::clearRememberedProfile());
        openScreen(ScreenIds::login);
        animations_done::settle(*harness);
        EXPECT_NE(findOnPage(QStringLiteral("emailField")), nullptr);
        EXPECT_FALSE(harness->savePng(QStringLiteral("login_") + ScreenLook::suffix(dark, size, scale)).isEmpty());
        run(SecureStorage::saveRememberedProfile(QStringLiteral("asha.venkataraman@example.com"),
                                                 QStringLiteral("Asha Venkataraman"), QStringLiteral("google")));
        // The page is opened a second time because the profile was saved after the first one had
        // started.
        openScreen(ScreenIds::login);
        // The remembered profile is read after the page opens: wait for it, however loaded the machine.
        waitFor([&] { return textOf(QStringLiteral("rememberedAvatar")) == QStringLiteral("A"); });
        animations_done::settle(*harness);
        EXPECT_EQ(textOf(QStringLiteral("rememberedBadgeLabel")), QStringLiteral("Google"));
        // The wait above does not check its own result; if the card did not arrive in time, this
        // is where it fails, with the text that was there instead.
        EXPECT_EQ(textOf(QStringLiteral("rememberedAvatar")), QStringLiteral("A"));
        EXPECT_FALSE(
            harness->savePng(QStringLiteral("login_remembered_") + ScreenLook::suffix(dark, size, scale)).isEmpty());
        // Read before the harness is reset, since the warnings go with it.
        EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
        // Ends the page while the look is still in force; otherwise the look, a local of this
        // round, would be undone first, under a live page.
        harness.reset();
      }
}

}  // namespace
