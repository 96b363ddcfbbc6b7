// A browser sign-in brings the program's window forward once the browser hands back, even from the tray;
// a hook that fails does not fail the sign-in.
#include "platform/desktop/app_window.h"
#include "screens/shell/app_startup.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "tests/support/scripted_browser.h"

#include <gtest/gtest.h>

namespace {

using testing_support::run;
using testing_support::ScriptedBrowser;
using namespace std::chrono_literals;

class WindowForwardTest : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    HostedUiAuth::setPort(testing_support::freeLoopbackPort());
    HostedUiAuth::setRedirectLimit(10s);
    UrlLauncher::setInstance(&browser);
  }
  void TearDown() override {
    HostedUiAuth::setWindowToFront({});
    UrlLauncher::setInstance(nullptr);
    HostedUiAuth::setPort(0);
    HostedUiAuth::setRedirectLimit(300s);
    SignInFixture::TearDown();
  }
  ScriptedBrowser browser;
};

TEST_F(WindowForwardTest, AHiddenWindowIsShownAndFocusedOnceWhenTheBrowserHandsBack) {
  FakeAppWindow window;
  window.hide();  // in the tray
  ASSERT_FALSE(window.isVisible());
  AppStartup::bringWindowForwardOnBrowserSignIn(&window);

  // The user cancels in the browser: nothing came back, the window stays where it is.
  browser.mode = ScriptedBrowser::Mode::Cancel;
  EXPECT_TRUE(run(AuthService::signInWithGoogle()).value(QStringLiteral("cancelled")).toBool());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.focused, 0);

  browser.mode = ScriptedBrowser::Mode::Follow;
  const QVariantMap signedIn = run(AuthService::signInWithGoogle());
  ASSERT_TRUE(signedIn.value(QStringLiteral("success")).toBool()) << signedIn.value("message").toString().toStdString();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.focused, 1);
}

TEST_F(WindowForwardTest, AHookThatThrowsDoesNotFailTheSignIn) {
  int calls = 0;
  HostedUiAuth::setWindowToFront([&calls] {
    ++calls;
    throw 42;  // not even a std::exception
  });
  const QVariantMap google = run(AuthService::signInWithGoogle());
  EXPECT_TRUE(google.value(QStringLiteral("success")).toBool()) << google.value("message").toString().toStdString();
  HostedUiAuth::setWindowToFront([&calls] {
    ++calls;
    throw std::runtime_error("no window system");
  });
  const QVariantMap apple = run(AuthService::signInWithApple());
  EXPECT_TRUE(apple.value(QStringLiteral("success")).toBool()) << apple.value("message").toString().toStdString();
  EXPECT_EQ(calls, 2);
}

}  // namespace
