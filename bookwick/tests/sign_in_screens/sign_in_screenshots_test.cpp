// Screenshots of the sign-up, code and password screens in every look (phone 390x844 and desktop
// 1280x800, text at 1.0 and 1.3, light and dark), each checked for text pushed past the window's sides.
#include "tests/support/animations_done.h"
#include "screens/auth/otp_verification_screen_state.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/auth/signup_screen_state.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"

#include <QQuickItem>

namespace screenshot_tests {

using testing_support::run;

// Nine characters, so it passes the sign-up form's minimum of eight; the forms typed below repeat
// it as a literal.
const QString kPassword = QStringLiteral("Secret123");

// SetUp runs once per test, not once per look, so pool users and stores carry over between looks
// and only the window is rebuilt. Whatever must be fresh for each look belongs in `prepare`.
class SignInScreenshotTest : public SignInScreenFixture {
 protected:
  // Runs `prepare` on a fresh window in every look and saves the window as `name` plus the look; with
  // `then`, runs it and saves again as `name` + "_end".
  void eachLook(const QString& name, const std::function<void()>& prepare, const std::function<void()>& then = {}) {
    // Two themes, two sizes and two scales make eight runs of `prepare`, and sixteen pictures when
    // `then` is given.
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const double scale : {1.0, 1.3}) {
          // Dark, 390 wide and 1.3 gives "dark_390_x1.3", so the files are
          // "signup_errors_dark_390_x1.3" and "signup_errors_end_dark_390_x1.3".
          const QString look = ScreenLook::suffix(dark, size, scale);
          SCOPED_TRACE(look.toStdString());
          // Has to come before loadRoot, because a page reads the theme while it is built. It is
          // destroyed after the harness reset below, so the window is gone before the look is put
          // back.
          ScreenLook scope(dark, scale);
          ASSERT_NE(loadRoot(size), nullptr);
          // A failed ASSERT inside `prepare` leaves only that lambda: the picture is still taken
          // and the loop goes on.
          prepare();
          shoot(name + QLatin1Char('_') + look);
          if (then) {
            then();
            shoot(name + QStringLiteral("_end_") + look);
          }
          // TearDown checks the warnings only of a harness that still exists, so each look's are
          // checked here before its window goes.
          EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
          harness.reset();
        }
  }
  void shoot(const QString& file) {
    // Positions are measured and drawn only once nothing moves; in mid-animation a text could lie
    // outside the window for a moment.
    animations_done::settle(*harness);
    expectTextInsideWindow();
    EXPECT_FALSE(harness->savePng(file).isEmpty());
  }
  // Answers the open dialog with the named button; the page is left as the answer leaves it.
  void closeDialog(const QString& button) {
    ASSERT_TRUE(clickInWindow(button));
    // The picture that follows should show the page, so this waits until the dialog's button has
    // really gone.
    ASSERT_TRUE(waitFor([&] { return findInWindow(button) == nullptr; }));
  }
  // Every visible text of the page lies within the window's width.
  void expectTextInsideWindow() {
    const qreal width = harness->window()->width();
    // The walk starts at the page, so texts of a dialog lying over it are not measured. A null
    // page is dropped by the check in the loop.
    std::vector<QQuickItem*> pending{qobject_cast<QQuickItem*>(Navigator::instance().currentPage())};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      // Skipping an item skips its children too. That matters for opacity: a child of a
      // transparent parent still reports its own opacity as 1.
      if (!item || !item->isVisible() || item->opacity() == 0) continue;
      // Matched by prefix because QML may add a suffix to the class name; QQuickTextInput and
      // QQuickTextEdit match as well.
      if (QByteArray(item->metaObject()->className()).startsWith("QQuickText") &&
          !item->property("text").toString().isEmpty()) {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Half a pixel allows for rounding: in a 390 window a right edge at 390.5 passes and 391
        // fails. Height is not checked, since a page may scroll.
        EXPECT_GE(r.left(), -0.5) << item->property("text").toString().toStdString();
        EXPECT_LE(r.right(), width + 0.5) << item->property("text").toString().toStdString();
      }
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
  }
};

TEST_F(SignInScreenshotTest, SignupWithEveryFieldsRefusal) {
  eachLook(QStringLiteral("signup_errors"), [&] {
    openScreen(ScreenIds::signup);
    // Each value breaks one rule: one letter, a mobile starting with 5, no domain, five
    // characters, a different confirmation. The company is left untyped, so it is refused as
    // empty.
    const std::pair<const char*, const char*> typed[] = {{"fullNameField", "A"},
                                                         {"mobileField", "58765 43210"},
                                                         {"emailField", "asha@"},
                                                         {"passwordField", "short"},
                                                         {"confirmField", "shorter"}};
    for (const auto& [field, text] : typed) ASSERT_TRUE(type(QString::fromLatin1(field), QString::fromLatin1(text)));
    ASSERT_TRUE(click(QStringLiteral("createAccountButton")));
    harness->settle();
    auto* state = stateOf<SignupScreenState>();
    ASSERT_NE(state, nullptr);
    const QStringList errors{state->fullNameError(), state->companyError(), state->mobileError(),
                             state->emailError(),    state->passwordError(), state->confirmError()};
    // No empty string in the list means all six fields were refused.
    EXPECT_EQ(errors.indexOf(QString()), -1) << errors.join(" | ").toStdString();
  }, [&] {
    // The rest of the form: the body scrolled to its end.
    auto* scroll = qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("mobStepScroll")));
    ASSERT_NE(scroll, nullptr);
    const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
    // With content 1100 high in a view of 700 the end is 400; when the form fits, the difference
    // is negative and 0 is used.
    scroll->setProperty("contentY", std::max<qreal>(0, end));
  });
}

TEST_F(SignInScreenshotTest, TheCodeScreenWithARefusal) {
  const QString email = QStringLiteral("new@example.com");
  // Signed up once for all eight looks and never confirmed, so the code screen still has something
  // to verify.
  ASSERT_TRUE(run(AuthService::signup(email, QStringLiteral("New User"), kPassword, QStringLiteral("9876543210")))
                  .value(QStringLiteral("success"))
                  .toBool());
  eachLook(QStringLiteral("code_refused"), [&] {
    run(AuthService::sendOtp(email));  // a fresh code each time: the stand-in ends one after five misses
    openScreen(ScreenIds::otpVerification, {{QStringLiteral("email"), email}});
    // The queue outlives the window, so a refusal left from the look before would satisfy the wait
    // below at once.
    MessageHelper::instance().clear();
    ASSERT_TRUE(type(QStringLiteral("authCodeInput"), QStringLiteral("000000")));
    ASSERT_TRUE(waitFor([&] { return !errorsShown().isEmpty(); }));
    // Each look opens a new code screen, so this is always its first miss of three.
    EXPECT_EQ(errorsShown(),
              QStringList{QStringLiteral("Invalid verification code. Please try again. (2 attempts before hint)")});
  });
}

TEST_F(SignInScreenshotTest, ForgotPassword) {
  eachLook(QStringLiteral("forgot_password"), [&] {
    openScreen(ScreenIds::login);
    // Mixed case on purpose: the field must show the address in lower case.
    Navigator::instance().open(ScreenIds::forgotPassword, {{QStringLiteral("email"), QStringLiteral("Asha.Venkataraman@Example.com")}});
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::forgotPassword; }));
    harness->settle();
    EXPECT_EQ(textOf(QStringLiteral("emailField")), QStringLiteral("asha.venkataraman@example.com"));
  });
}

TEST_F(SignInScreenshotTest, ResetPasswordWithItsRefusals) {
  eachLook(QStringLiteral("reset_password"), [&] {
    openScreen(ScreenIds::login);
    Navigator::instance().open(ScreenIds::resetPassword, {{QStringLiteral("email"), QStringLiteral("asha.venkataraman@example.com")}});
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::resetPassword; }));
    harness->settle();
    // Three digits do not set off the check that a full code does, so the button has to be
    // pressed.
    ASSERT_TRUE(type(QStringLiteral("authCodeInput"), QStringLiteral("123")));
    ASSERT_TRUE(type(QStringLiteral("newPasswordField"), QStringLiteral("short")));
    ASSERT_TRUE(click(QStringLiteral("savePasswordButton")));
    harness->settle();
    EXPECT_EQ(textOf(QStringLiteral("authCodeError")), QStringLiteral("Code looks too short — should be 6 digits"));
  });
}

TEST_F(SignInScreenshotTest, TheExistingAccountAndTroubleDialogs) {
  // One address is confirmed, so signing up with it again opens the dialog; the other stays
  // unconfirmed for the code screen.
  createUser(QStringLiteral("asha.venkataraman@example.com"), kPassword);
  const QString fresh = QStringLiteral("new@example.com");
  ASSERT_TRUE(run(AuthService::signup(fresh, QStringLiteral("New User"), kPassword, QStringLiteral("9876543210")))
                  .value(QStringLiteral("success"))
                  .toBool());
  eachLook(QStringLiteral("dialog_existing_account"), [&] {
    openScreen(ScreenIds::signup);
    const std::pair<const char*, const char*> typed[] = {{"fullNameField", "Asha Rao"},
                                                         {"companyField", "Rao Traders"},
                                                         {"mobileField", "9876543210"},
                                                         {"emailField", "asha.venkataraman@example.com"},
                                                         {"passwordField", "Secret123"},
                                                         {"confirmField", "Secret123"}};
    for (const auto& [field, text] : typed) ASSERT_TRUE(type(QString::fromLatin1(field), QString::fromLatin1(text)));
    ASSERT_TRUE(click(QStringLiteral("createAccountButton")));
    ASSERT_TRUE(waitFor([&] { return findInWindow(QStringLiteral("authChoice_reset")) != nullptr; }));
    animations_done::settle(*harness);
    for (const char* choice : {"authChoice_stay", "authChoice_reset", "authChoice_login"}) {
      auto* button = qobject_cast<QQuickItem*>(findInWindow(QString::fromLatin1(choice)));
      ASSERT_NE(button, nullptr) << choice;
      const QRectF r = sceneRect(button);
      // The page walk does not reach the dialog, so its buttons are checked here, in height as
      // well as width.
      EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(harness->window()->size())).contains(r)) << choice;
    }
  }, [&] { closeDialog(QStringLiteral("authChoice_stay")); });
  eachLook(QStringLiteral("dialog_trouble"), [&] {
    // Three misses in each of eight looks make 24, far past the five one code allows.
    run(AuthService::sendOtp(fresh));
    openScreen(ScreenIds::otpVerification, {{QStringLiteral("email"), fresh}});
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(type(QStringLiteral("authCodeInput"), QStringLiteral("000000")));
      // The next digits may be typed only once the check has ended and the box is empty, or they
      // would join the old ones.
      ASSERT_TRUE(waitFor([&] {
        auto* state = stateOf<OtpVerificationScreenState>();
        return state && !state->verifying() && state->code()->text().isEmpty();
      }));
      harness->settle(50);
    }
    ASSERT_TRUE(waitFor([&] { return findInWindow(QStringLiteral("authChoice_resend")) != nullptr; }));
    // Drops the messages of the three refusals, so that the picture is of the dialog.
    MessageHelper::instance().clear();
    animations_done::settle(*harness);
  }, [&] { closeDialog(QStringLiteral("authChoice_close")); });
}

}  // namespace screenshot_tests
