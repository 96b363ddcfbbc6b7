// Profile completion against the user-pool stand-in's profile calls: which fields are asked and with what
// filled in, the splash's check of a saved session, saving, refusing, and backing out (signed out).
#include "tests/support/animations_done.h"
#include "screens/auth/complete_profile_screen_state.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/sign_in/profile_completion.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "utils/secure_storage.h"

#include <QJsonDocument>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace {

using testing_support::run;

// Tests profile completion at three levels: the function that decides what a page asks, the screen
// reached from the splash or the login, and the screen's state alone with a save held open. The
// screen tests prepare the user, the profile and any stored session first, then load the root and
// open a screen, because the splash acts on what it finds stored. After that they wait for the
// current screen to change, and read the result back from the service and not from the screen.
// Every user with a password here has this one.
const QString kProfilePassword = QStringLiteral("Secret123");

// Gives control back to the event loop for about 5 ms. A coroutine that polls a flag needs this,
// or its loop would block the code that sets the flag.
QCoro::Task<void> tick() {
  // A local is enough: it lives in the coroutine's frame, which is kept while the wait is
  // suspended.
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(5);
  co_await timer;
}

TEST(ProfileCompletionPageTest, AsksTheMissingFieldsInOrderAndFillsWhatIsKnown) {
  struct Case {
    const char* what;
    // A set has no order, so the order of the fields must come from the function under test. The
    // first row names the phone before the company and still expects the company first.
    QSet<ProfileField> missing;
    std::optional<UserProfile> profile;
    std::optional<QString> knownName;
    std::optional<QString> knownPhone;
    QStringList fields;
    QString name, phone, company;
  };
  // Known values are trimmed and used where the server has none or a bad one: " Gita S " becomes
  // "Gita S", and the server's "A" and "12" give way to "Asha Rao" and "+91 98765 43210", whose
  // inner spaces stay. The company "R" counts as missing yet is filled in, so the user can finish
  // it.
  const Case cases[] = {
      {"nothing on the server", {ProfileField::fullName, ProfileField::phone, ProfileField::companyName}, std::nullopt,
       QStringLiteral(" Gita S "), std::nullopt, {"fullName", "companyName", "phone"}, "Gita S", "", ""},
      {"a one-letter company is filled in", {ProfileField::companyName},
       UserProfile{QStringLiteral("Asha Rao"), QStringLiteral("+919876543210"), QStringLiteral("R")}, std::nullopt,
       std::nullopt, {"companyName"}, "Asha Rao", "+919876543210", "R"},
      {"an invalid server name gives way to the known one", {ProfileField::companyName},
       UserProfile{QStringLiteral("A"), QStringLiteral("12"), QString()}, QStringLiteral("Asha Rao"),
       QStringLiteral(" +91 98765 43210 "), {"companyName"}, "Asha Rao", "+91 98765 43210", ""},
  };
  for (const Case& c : cases) {
    const ProfileCompletionPage page = profileCompletionPage(QStringLiteral("a@example.com"), QStringLiteral("google"),
                                                             c.missing, c.profile, c.knownName, c.knownPhone);
    EXPECT_EQ(page.missing, c.fields) << c.what;
    EXPECT_EQ(page.initialName, c.name) << c.what;
    EXPECT_EQ(page.initialPhone, c.phone) << c.what;
    EXPECT_EQ(page.initialCompany, c.company) << c.what;
  }
}

class ProfileCompletionTest : public SignInScreenFixture {
 protected:
  // A session stored as the login screen stores it, for the splash to find.
  void storeSession(const QString& email) {
    // The user must already exist with the shared password, so a test calls createUser before
    // this.
    const QVariantMap r = run(AuthService::login(email, kProfilePassword));
    // An ASSERT in a helper leaves only the helper: the test goes on with nothing stored and fails
    // later, at its wait for the screen.
    ASSERT_TRUE(r.value(QStringLiteral("success")).toBool());
    // The token is unwrapped without a check, which relies on the login above having succeeded.
    run(SecureStorage::saveToken(*run(AuthService::getAccessToken())));
    run(SecureStorage::saveUser(QString::fromUtf8(
        QJsonDocument::fromVariant(r.value(QStringLiteral("user"))).toJson(QJsonDocument::Compact))));
  }
};

TEST_F(ProfileCompletionTest, TheSplashAsksASavedSessionForTheMissingCompanyAndGoesOnOnceSaved) {
  createUser(QStringLiteral("owner@example.com"), kProfilePassword);
  // Name and phone are valid and only the company is too short, so the page should ask for one
  // field.
  setProfile(QStringLiteral("owner@example.com"), kProfilePassword, QStringLiteral("Ola Owner"), QStringLiteral("9876543210"),
             QStringLiteral("R"));
  storeSession(QStringLiteral("owner@example.com"));
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::splash);
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::completeProfile; }));
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("authHeaderTitle")), QStringLiteral("A few details first"));
  EXPECT_EQ(textOf(QStringLiteral("authBandText")), QStringLiteral("Signed in as owner@example.com"));
  EXPECT_EQ(findOnPage(QStringLiteral("fullNameField")), nullptr);
  EXPECT_EQ(findOnPage(QStringLiteral("phoneField")), nullptr);
  // The one-letter company is filled in, and refused until it has two.
  EXPECT_EQ(textOf(QStringLiteral("companyField")), QStringLiteral("R"));
  ASSERT_TRUE(click(QStringLiteral("continueButton")));
  // The error is waited for and not read straight after the tap, as it may not be there yet.
  ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("authFieldError")) != QString(); }));
  EXPECT_EQ(textOf(QStringLiteral("authFieldError")), QStringLiteral("Company name must be at least 2 characters"));
  // Typing adds to what the field holds: "R" and "ao Traders" make "Rao Traders".
  ASSERT_TRUE(type(QStringLiteral("companyField"), QStringLiteral("ao Traders")));
  ASSERT_TRUE(click(QStringLiteral("continueButton")));
  // Saved at the stand-in; the splash goes on to the picker (two workspaces).
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::accountSelection; }));
  EXPECT_TRUE(run(AuthService::isLoggedIn()));
  // Reads the profile by e-mail and password, apart from the session the app is using.
  const auto saved = profileOf(QStringLiteral("owner@example.com"), kProfilePassword);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->companyName, QStringLiteral("Rao Traders"));
  // The two fields that were not asked must survive the save and not come back empty.
  EXPECT_EQ(saved->fullName, QStringLiteral("Ola Owner"));
  // The phone was set as ten digits and reads back with +91 in front.
  EXPECT_EQ(saved->phone, QStringLiteral("+919876543210"));
}

// Signed out on the desktop, the sign-in page is the set-up wizard's own.
TEST_F(ProfileCompletionTest, NotYouAtTheSplashEndsSignedOutOnTheSignInPage) {
  createUser(QStringLiteral("owner@example.com"), kProfilePassword);
  setProfile(QStringLiteral("owner@example.com"), kProfilePassword, QStringLiteral("Ola Owner"), QStringLiteral("9876543210"),
             QString());
  storeSession(QStringLiteral("owner@example.com"));
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::splash);
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::completeProfile; }));
  harness->settle();
  ASSERT_TRUE(click(QStringLiteral("mobLinkLineLink")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::onboardingFlow; }));
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("step")).toString(), u"signIn");
  EXPECT_FALSE(run(AuthService::isLoggedIn()));
  // The stored token must go as well as the live session, or the next splash would find it and
  // take the user for signed in.
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
  EXPECT_EQ(profileOf(QStringLiteral("owner@example.com"), kProfilePassword)->companyName, QString());
}

TEST_F(ProfileCompletionTest, ABrowserUserIsNotAskedTheProviderNameWhichIsSavedWithTheRest) {
  pool.setFederatedUser(QStringLiteral("gita@example.com"), QStringLiteral("Gita S"));
  // The only workspace added for this address; the flow then ends in the shell and not on the
  // picker.
  addWorkspace("ws-gita", "Gita Stores", QStringLiteral("gita@example.com"));
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::login);
  ASSERT_TRUE(click(QStringLiteral("googleButton")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::completeProfile; }));
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("authBandText")), QStringLiteral("Signed in with Google as gita@example.com"));
  EXPECT_EQ(findOnPage(QStringLiteral("fullNameField")), nullptr);
  ASSERT_TRUE(type(QStringLiteral("companyField"), QStringLiteral("Gita Stores")));
  ASSERT_TRUE(type(QStringLiteral("phoneField"), QStringLiteral("98765 43210")));
  ASSERT_TRUE(click(QStringLiteral("continueButton")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::appShell; }));
  const auto fetched = run(UserProfileService::fetch());
  // Two things can be absent, the fetch result and the profile inside it, and both are used below.
  ASSERT_TRUE(fetched && fetched->profile);
  // This name was never typed or shown as a field; it came from the provider and must be sent with
  // the typed values.
  EXPECT_EQ(fetched->profile->fullName, QStringLiteral("Gita S"));
  EXPECT_EQ(fetched->profile->companyName, QStringLiteral("Gita Stores"));
  // The typed "98765 43210" loses its space and gains the +91.
  EXPECT_EQ(fetched->profile->phone, QStringLiteral("+919876543210"));
}

TEST_F(ProfileCompletionTest, ScreenshotsAskingForAllThreeFields) {
  // Eight passes: light and dark, phone and desktop, normal and 1.3 times text.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        ScreenLook look(dark, scale);
        ASSERT_NE(loadRoot(size), nullptr);
        // With no profile and nothing known, all three fields are asked and start empty, so the
        // tap on Continue below brings up the errors for the picture.
        openScreen(ScreenIds::completeProfile,
                   profileCompletionPage(QStringLiteral("gita.subramanian@example.com"), QStringLiteral("google"),
                                         {ProfileField::fullName, ProfileField::phone, ProfileField::companyName},
                                         std::nullopt, std::nullopt, std::nullopt)
                       .properties());
        animations_done::settle(*harness);
        for (const char* field : {"fullNameField", "companyField", "phoneField"})
          EXPECT_NE(findOnPage(QString::fromLatin1(field)), nullptr) << field;
        ASSERT_TRUE(click(QStringLiteral("continueButton")));
        // The wait's result is not used; the check after settling reports an error text that never
        // came.
        waitFor([&] { return textOf(QStringLiteral("authFieldError")) != QString(); });
        animations_done::settle(*harness);
        EXPECT_NE(textOf(QStringLiteral("authFieldError")), QString());
        EXPECT_FALSE(
            harness->savePng(QStringLiteral("complete_profile_") + ScreenLook::suffix(dark, size, scale)).isEmpty());
        // Read before the harness is dropped, so a QML warning fails the pass that raised it.
        EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
        // Drops the window while this pass's look is still set; the next pass loads a new one.
        harness.reset();
      }
}

TEST_F(ProfileCompletionTest, AFailedSaveStaysWithItsSentenceAndBackDoesNothingWhileSaving) {
  // No screen is loaded: the state is driven directly, with its services replaced.
  CompleteProfileScreenState state;
  int closed = 0;
  // Empty until close is called, so "never closed" and "closed with false" can be told apart.
  std::optional<bool> answer;
  auto release = std::make_shared<bool>(false);
  // A save that refuses once released, and a close that only counts.
  class HeldSave : public CompleteProfileServices {
   public:
    // The counter and the answer are references to the test's own locals, so the test sees what
    // close writes.
    HeldSave(std::shared_ptr<bool> release, int& closed, std::optional<bool>& answer)
        : release_(std::move(release)), closed_(closed), answer_(answer) {}
    // The texts come by value, so the coroutine's frame owns them while it is suspended.
    QCoro::Task<std::optional<QString>> save(QString, QString, QString) override {
      // A copy held in the frame keeps the flag alive through the waits without reaching through
      // this object again.
      const auto release = release_;
      while (!*release) co_await tick();
      co_return QStringLiteral("Couldn’t save your details. Please try again.");
    }
    void close(bool a) override {
      ++closed_;
      answer_ = a;
    }

   private:
    std::shared_ptr<bool> release_;
    int& closed_;
    std::optional<bool>& answer_;
  };
  // The services go in before start and submit, so the save below runs on the held one.
  state.setServices(std::make_shared<HeldSave>(release, closed, answer));
  state.start(QStringLiteral("a@example.com"), QStringLiteral("password"), {QStringLiteral("companyName")},
              QStringLiteral("Asha Rao"), QStringLiteral("+919876543210"), QStringLiteral("Rao Traders"));
  // Returns at the save's first wait with the flag still false, which is why saving can be checked
  // on the next line.
  state.submit();
  EXPECT_TRUE(state.saving());
  state.cancel();  // back while saving: nothing
  EXPECT_EQ(closed, 0);
  *release = true;
  // The wait lets the event loop run, so the next tick sees the flag and the save ends with its
  // refusal.
  ASSERT_TRUE(waitFor([&] { return !state.saving(); }));
  EXPECT_EQ(state.error(), QStringLiteral("Couldn’t save your details. Please try again."));
  // A refused save leaves the page open with the sentence on it; closing is up to the user.
  EXPECT_EQ(closed, 0);
  state.cancel();
  EXPECT_EQ(closed, 1);
  // An empty optional does not equal false, so this also proves that close passed a value.
  EXPECT_EQ(answer, false);
}

}  // namespace
