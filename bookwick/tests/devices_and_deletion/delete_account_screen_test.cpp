// The account deletion screen in the root window against the stand-ins: what its preview says, a password
// user's deletion ending on the sign-in screen, a login removal that fails once and is finished with "Try
// again", a browser user (cancelled, or signed in as someone else), and a device with no stored e-mail.
#include "tests/devices_and_deletion/account_screens_fixture.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"

namespace delete_account_screen_test {

using testing_support::run;

// The helpers act through the same controls a user would and read back what the page shows, while
// `standin`, `pool` and `book` show what the cloud was left with. A test signs in and loads the
// root window before calling openDeletion().
class DeleteAccountScreenTest : public AccountScreensFixture {
 protected:
  // Returns the page's state once its preview has finished loading, or null with a failed
  // expectation when another page is showing. EXPECT is used because ASSERT cannot return from a
  // function with a value, so callers wrap the call in ASSERT_TRUE. The end of loading is not
  // proof of success: `loaded()` tells that apart.
  DeleteAccountScreenState* openDeletion() {
    openScreen(ScreenIds::deleteAccount);
    auto* state = page<DeleteAccountScreenState>();
    EXPECT_TRUE(state);
    if (!state) return nullptr;
    EXPECT_TRUE(waitFor([&] { return !state->loading(); }));
    harness->settle();
    return state;
  }
  // The password typed, the warning ticked and the deletion confirmed, as the owner would; false when a control
  // was not there to use.
  bool confirmWithPassword() {
    if (!type(QStringLiteral("delete-account-password"), kPassword)) return false;
    if (!click(QStringLiteral("delete-account-understood"))) return false;
    // The button becomes active only with both the password and the tick in place, so the page
    // gets time to take in the tick before the tap.
    harness->settle();
    return click(QStringLiteral("delete-account-confirm"));
  }
  // Reads deletionLine0, deletionLine1 and so on until an index is not found. With four lines on
  // the page it stops at deletionLine4, and with none it returns an empty list. The indexes must
  // run without a gap, since a missing one ends the list there.
  QStringList linesShown() const {
    QStringList out;
    for (int i = 0;; ++i) {
      QObject* line = findOnPage(QStringLiteral("deletionLine%1").arg(i));
      if (!line) return out;
      out << line->property("text").toString();
    }
  }
  // The text of the first label inside the confirm button. It is empty both when the button is
  // missing and when it has no label, so comparing with a non-empty text covers both.
  QString buttonLabel() const {
    QQuickItem* button = item(QStringLiteral("delete-account-confirm"));
    if (!button) return QString();
    for (QQuickItem* label : button->findChildren<QQuickItem*>(QStringLiteral("wsButtonLabel")))
      return label->property("text").toString();
    return QString();
  }
  bool ownerKeepsWorkspace() const { return cloud_standin::membershipOf(*book, kEmail, "ws-1") != nullptr; }
  // Sign-ins and refreshes the user pool answered.
  int poolSignIns() const {
    int n = 0;
    for (const auto& r : standin.requests())
      if (r.header("x-amz-target").endsWith("InitiateAuth")) ++n;
    return n;
  }
  // Waits for a condition, not for a fixed time, with a wide limit because a deletion takes
  // several calls in turn. On a timeout the ASSERT records the failure and leaves this helper
  // only; the test goes on with its next line.
  void delay(const std::function<bool()>& until) { ASSERT_TRUE(waitFor(until, 20000)); }
};

// One signed-in session and one root window serve all the cases; only the company count changes
// between openings.
TEST_F(DeleteAccountScreenTest, ThePreviewCountsTheOwnedCompaniesNamesTheOthersAndPicksTheTickText) {
  signIn();
  ASSERT_TRUE(loadRoot(QSize(390, 844)));
  const QString login = QStringLiteral("Your login (owner@example.com). To use Velmora again you would sign up as a new user.");
  const QString leave = QStringLiteral("You leave Client Books. Those workspaces and their data stay with their owners.");
  const QString last = QStringLiteral("It cannot be undone. Your books in Tally on your PC are not touched.");
  struct Case {
    int companies;
    const char* owned;
  };
  for (const Case& c : {Case{0, "0 companies"}, Case{1, "1 company"}, Case{3, "3 companies"}}) {
    companyCounts[QStringLiteral("ws-1")] = c.companies;
    ASSERT_TRUE(openDeletion());
    // The whole list is compared, so an extra line, a missing one or a changed order fails as well
    // as a wrong text.
    EXPECT_EQ(linesShown(), (QStringList{login,
                                         QStringLiteral("Workspace Sharma Traders, which you own, with %1 and all its cloud "
                                                        "data. clerk@example.com will lose access.")
                                             .arg(QString::fromLatin1(c.owned)),
                                         leave, last}))
        << c.companies;
    EXPECT_EQ(textOf(QStringLiteral("deleteAccountUnderstoodText")),
              QStringLiteral("I understand my account and the workspaces above will be deleted"));
  }

  // Owning nothing: the login and the closing line, and the short tick text.
  run(AuthService::logout());
  // ws-1 still counts 3 companies from the last case. The two lines expected below show that
  // nothing of it reaches a user who has no part in that workspace.
  signIn(QStringLiteral("solo@example.com"));
  ASSERT_TRUE(openDeletion());
  EXPECT_EQ(linesShown(), (QStringList{QStringLiteral("Your login (solo@example.com). To use Velmora again you would sign up "
                                                      "as a new user."),
                                       last}));
  EXPECT_EQ(textOf(QStringLiteral("deleteAccountUnderstoodText")), QStringLiteral("I understand my account will be deleted"));
}

TEST_F(DeleteAccountScreenTest, APasswordUserDeletesAndEndsOnTheSignInScreen) {
  signIn();
  ASSERT_TRUE(loadRoot());
  auto* state = openDeletion();
  ASSERT_TRUE(state);
  // The button is checked at each stage: off with nothing filled in, off with the password alone,
  // on once the tick is added.
  EXPECT_FALSE(active(QStringLiteral("delete-account-confirm")));
  ASSERT_TRUE(type(QStringLiteral("delete-account-password"), kPassword));
  harness->settle();
  EXPECT_FALSE(active(QStringLiteral("delete-account-confirm"))) << "the tick is still missing";
  ASSERT_TRUE(click(QStringLiteral("delete-account-understood")));
  harness->settle();
  EXPECT_TRUE(state->understood());
  ASSERT_TRUE(active(QStringLiteral("delete-account-confirm")));
  ASSERT_TRUE(click(QStringLiteral("delete-account-confirm")));

  // The deletion goes on after the tap returns. Success replaces the page, so the wait is on the
  // current screen and not on `state`, and the checks below hold only once it is over.
  delay([&] { return currentId() == ScreenIds::login; });
  ASSERT_FALSE(MessageHelper::instance().queue().isEmpty());
  const MessageHelper::Notice& notice = MessageHelper::instance().queue().last();
  EXPECT_EQ(notice.message, QStringLiteral("Your account has been deleted."));
  EXPECT_EQ(notice.shownFor, std::chrono::milliseconds(4000));
  // Nothing of the account is left: not its workspace, its login or what the device knew of it.
  EXPECT_FALSE(ownerKeepsWorkspace());
  EXPECT_FALSE(pool.hasUser(kEmail));
  EXPECT_EQ(deletion->deletions, 1);
  // An empty result here means the wipe reached secure storage: both the stored e-mail and the
  // remembered profile must be gone.
  EXPECT_EQ(run(SecureStorage::getUserEmail()), std::nullopt);
  EXPECT_EQ(run(SecureStorage::getRememberedProfile()), std::nullopt);
  EXPECT_FALSE(run(AuthService::login(kEmail, kPassword)).value(QStringLiteral("success")).toBool());
}

// Follows the two halves of a deletion separately. The first attempt makes one server deletion and
// one failed login removal; the second adds only another login removal, giving totals of 1 and 2.
TEST_F(DeleteAccountScreenTest, ALoginRemovalThatFailsIsFinishedByTryAgainWithoutAskingAgain) {
  signIn();
  ASSERT_TRUE(loadRoot());
  auto* state = openDeletion();
  ASSERT_TRUE(state);
  // Set before confirming, and good for one call only, so the removal made by "Try again" goes
  // through.
  pool.failNextDeleteUser(cloud_standin::UserPool::DeleteFailure::ServerError);
  ASSERT_TRUE(confirmWithPassword());
  // A failed removal leaves the user on this page, so the end is seen from `deleting()` and not
  // from a change of screen.
  delay([&] { return !state->deleting(); });
  harness->settle();

  EXPECT_EQ(textOf(QStringLiteral("deleteAccountError")),
            QStringLiteral("Your data was deleted, but your login could not be removed yet. Please try again."));
  // With the data already gone there is nothing left to confirm, so the password and the tick give
  // way to the line that explains the retry.
  EXPECT_FALSE(shown(QStringLiteral("delete-account-password")));
  EXPECT_FALSE(shown(QStringLiteral("delete-account-understood")));
  EXPECT_EQ(textOf(QStringLiteral("deleteAccountDone")),
            QStringLiteral("Your data has been deleted. Tap Try again to finish removing your login."));
  EXPECT_EQ(buttonLabel(), QStringLiteral("Try again"));
  EXPECT_TRUE(active(QStringLiteral("delete-account-confirm")));
  EXPECT_EQ(currentId(), ScreenIds::deleteAccount);
  EXPECT_TRUE(pool.hasUser(kEmail));
  EXPECT_TRUE(run(SecureStorage::getUserEmail()).has_value()) << "the device is not wiped before the login is gone";

  // Both totals are taken between the attempts. The deletion count is pinned to 1, but the sign-in
  // count is only compared with itself later, as it includes the sign-ins made before this point.
  const int deletes = standin.countFor("/v1/rpc/deleteMyAccount");
  const int signIns = poolSignIns();
  EXPECT_EQ(deletes, 1);
  ASSERT_TRUE(click(QStringLiteral("delete-account-confirm")));
  delay([&] { return currentId() == ScreenIds::login; });
  EXPECT_EQ(standin.countFor("/v1/rpc/deleteMyAccount"), deletes) << "the server data is not asked for again";
  EXPECT_EQ(poolSignIns(), signIns) << "no new sign-in";
  EXPECT_EQ(pool.deleteUserCalls(), 2);
  EXPECT_FALSE(pool.hasUser(kEmail));
  EXPECT_EQ(run(SecureStorage::getUserEmail()), std::nullopt);
  EXPECT_TRUE(noticesShown().contains(QStringLiteral("Your account has been deleted.")));
}

// Someone may already have removed the login, and a retry could then never succeed. The pool's
// "not found" is therefore taken as the wanted result: one call, no "Try again", and the usual
// ending.
TEST_F(DeleteAccountScreenTest, ALoginThePoolNoLongerKnowsCountsAsRemovedAndTheDeviceIsWiped) {
  signIn();
  ASSERT_TRUE(loadRoot(QSize(390, 844)));
  ASSERT_TRUE(openDeletion());
  pool.failNextDeleteUser(cloud_standin::UserPool::DeleteFailure::UserNotFound);
  ASSERT_TRUE(confirmWithPassword());
  delay([&] { return currentId() == ScreenIds::login; });
  EXPECT_EQ(pool.deleteUserCalls(), 1);
  EXPECT_TRUE(noticesShown().contains(QStringLiteral("Your account has been deleted.")));
  EXPECT_EQ(run(SecureStorage::getUserEmail()), std::nullopt) << "the device was wiped";
  EXPECT_FALSE(ownerKeepsWorkspace());
}

TEST_F(DeleteAccountScreenTest, ABrowserUserTicksOnlyAndSigningInAsSomeoneElseDeletesNothing) {
  createUser(kEmail, kPassword);
  pool.setFederatedUser(kEmail, QStringLiteral("Asha Rao"));
  ASSERT_TRUE(run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google"))).value(QStringLiteral("success")).toBool());
  // signIn() is for password users, so the e-mail it would store is written here by hand. The
  // deletion needs it to know whose account is meant.
  run(SecureStorage::saveUser(QStringLiteral("{\"email\":\"%1\"}").arg(kEmail)));
  ASSERT_TRUE(loadRoot());
  auto* state = openDeletion();
  ASSERT_TRUE(state);
  // openDeletion() waits only for loading to end, so a failed preview is caught here with the
  // page's own error text.
  ASSERT_TRUE(state->loaded()) << textOf(QStringLiteral("deleteAccountLoadError")).toStdString();
  EXPECT_FALSE(shown(QStringLiteral("delete-account-password")));
  EXPECT_EQ(textOf(QStringLiteral("deleteAccountBrowser")), QStringLiteral("You will be asked to sign in with Google once more."));
  EXPECT_FALSE(active(QStringLiteral("delete-account-confirm")));
  ASSERT_TRUE(click(QStringLiteral("delete-account-understood")));
  harness->settle();
  EXPECT_TRUE(active(QStringLiteral("delete-account-confirm"))) << "the tick alone enables it";

  // The browser closed: the button is back, with no error.
  browser.mode = testing_support::ScriptedBrowser::Mode::Cancel;
  // Taken before the tap so the wait can require one more opening. `!deleting()` alone could
  // already be true before the browser had been used.
  const int opened = browser.opened;
  ASSERT_TRUE(click(QStringLiteral("delete-account-confirm")));
  delay([&] { return browser.opened == opened + 1 && !state->deleting(); });
  harness->settle();
  EXPECT_TRUE(active(QStringLiteral("delete-account-confirm")));
  EXPECT_FALSE(shown(QStringLiteral("deleteAccountError")));
  EXPECT_EQ(currentId(), ScreenIds::deleteAccount);

  // Signed in as someone else: signed out, on the sign-in screen with the reason, nothing deleted.
  browser.mode = testing_support::ScriptedBrowser::Mode::Follow;
  pool.setFederatedUser(QStringLiteral("other@example.com"), QStringLiteral("Ravi"));
  ASSERT_TRUE(click(QStringLiteral("delete-account-confirm")));
  delay([&] { return currentId() == ScreenIds::login; });
  EXPECT_TRUE(noticesShown().contains(QStringLiteral(
      "You signed in as other@example.com, not owner@example.com. Nothing was deleted. Sign in as owner@example.com and "
      "try again.")))
      << noticesShown().join('|').toStdString();
  // The count covers the whole test, so it also shows that the cancelled attempt sent no deletion.
  EXPECT_EQ(standin.countFor("/v1/rpc/deleteMyAccount"), 0);
  EXPECT_TRUE(ownerKeepsWorkspace());
  EXPECT_TRUE(pool.hasUser(kEmail));
  EXPECT_FALSE(run(SecureStorage::hasFederatedSession())) << "signed out";
}

TEST_F(DeleteAccountScreenTest, WithoutAStoredEmailItAsksToSignInAgainAndDeletesNothing) {
  signIn();
  ASSERT_TRUE(loadRoot());
  auto* state = openDeletion();
  ASSERT_TRUE(state);
  // Cleared after the page has loaded, so the preview is there and the form can be filled in. The
  // refusal then has to come from the deletion itself, before its first call to the server.
  run(SecureStorage::clearSession());
  ASSERT_TRUE(confirmWithPassword());
  delay([&] { return !state->deleting(); });
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("deleteAccountError")), QStringLiteral("Please sign in again, then delete your account."));
  EXPECT_EQ(standin.countFor("/v1/rpc/deleteMyAccount"), 0);
  EXPECT_TRUE(pool.hasUser(kEmail));
  EXPECT_TRUE(ownerKeepsWorkspace());
  EXPECT_TRUE(shown(QStringLiteral("delete-account-password"))) << "nothing was deleted: the form stays";
}

}  // namespace delete_account_screen_test
