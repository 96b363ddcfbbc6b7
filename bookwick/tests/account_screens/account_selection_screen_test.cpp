// The workspace picker page in its main states, each driven by scripted calls, at a phone and a desktop
// width and at large text; the windows are saved for a person to look at.
#include "platform/preferences_store.h"
#include "screens/account/account_selection_screen_state.h"
#include "screens/theme/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/account_screens/screen_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using List = std::vector<AccountMembership>;

AccountMembership ws(const char* id, const char* name, const char* role) {
  return AccountMembership(QString::fromLatin1(id), QString::fromUtf8(name), QStringLiteral("me@example.com"),
                           QString::fromLatin1(role));
}

struct Script {
  std::optional<List> accounts;  // none: the load fails
  std::optional<List> invitations;
  std::optional<AccountMembership> saved;
};

void install(const Script& s) {
  AccountSelectionServices services;
  services.loadAccounts = [s]() -> QCoro::Task<List> {
    if (!s.accounts) throw std::runtime_error("Network is unreachable");
    co_return *s.accounts;
  };
  services.listInvitations = [s]() -> QCoro::Task<List> {
    if (!s.invitations) throw std::runtime_error("Network is unreachable");
    co_return *s.invitations;
  };
  services.selectedAccount = [s] { return s.saved; };
  AccountSelectionScreenState::setServices(services);
}

class AccountSelectionScreenTest : public ::testing::Test {
 protected:
  void TearDown() override { AccountSelectionScreenState::setServices(AccountSelectionServices::defaults()); }

  // Loads the page at each width and text scale, checks it with `check` and saves it as `shot`.
  void showAll(const char* shot, const std::function<void(QObject*, int)>& check) {
    MemoryPreferencesStore prefs;
    ScopedPreferences scoped(prefs);
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSelectionScreen.qml")), {},
                               QSize(width, 800));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        auto* state = root->property("screenState").value<QObject*>();
        ASSERT_NE(state, nullptr);
        for (int i = 0; i < 100 && state->property("loading").toBool(); ++i) h.settle(10);
        h.settle();
        EXPECT_FALSE(state->property("loading").toBool());
        check(root, width);
        // The phone's action bar stands in for the head's button.
        EXPECT_EQ(visibleNamed(root, QStringLiteral("newWorkspaceButton")), width >= 720);
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        h.savePng(QStringLiteral("%1_%2%3").arg(QString::fromLatin1(shot)).arg(width).arg(scale > 1 ? "_x1.3" : ""));
      }
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

TEST_F(AccountSelectionScreenTest, EmptyListShowsTheEmptyCard) {
  install({List{}, List{}, std::nullopt});
  showAll("workspaces_empty", [](QObject* root, int) {
    EXPECT_EQ(textNamed(root, "emptyTitle"), "No workspace found for this login.");
    EXPECT_FALSE(visibleNamed(root, "sectionHeading"));
    EXPECT_FALSE(visibleNamed(root, "errorCard"));
  });
}

TEST_F(AccountSelectionScreenTest, TheOnlyWorkspaceOpenedBeforeIsTheOneToResume) {
  const auto mine = ws("ws-1", "Sharma & Sons Accounting Services Private Limited", "owner");
  install({List{mine}, List{}, mine});
  showAll("workspaces_resume", [](QObject* root, int) {
    EXPECT_TRUE(visibleNamed(root, "resumeCard"));
    EXPECT_EQ(textNamed(root, "resumeName"), "Sharma & Sons Accounting Services Private Limited");
    EXPECT_EQ(textNamed(root, "sectionHeading"), QString::fromUtf8("OTHER WORKSPACES · 0"));
    EXPECT_TRUE(visibleNamed(root, "noMatchCard"));
    EXPECT_FALSE(visibleNamed(root, "workspaceRow"));
  });
}

TEST_F(AccountSelectionScreenTest, InvitationsAreListedBesideTheWorkspaces) {
  install({List{ws("ws-1", "Gupta Traders", "owner"), ws("ws-2", "<b>Mehta</b> Exports", "viewer")},
           List{ws("ws-9", "Kapoor Holdings", "admin")}, std::nullopt});
  showAll("workspaces_invitations", [](QObject* root, int) {
    EXPECT_TRUE(visibleNamed(root, "invitationSection"));
    EXPECT_EQ(itemsNamed(root, "invitationRow").size(), 1);
    EXPECT_EQ(textNamed(root, "sectionHeading"), QString::fromUtf8("ALL WORKSPACES · 2"));
    // Names from the cloud are shown as typed, never as markup.
    QStringList names;
    for (auto* item : itemsNamed(root, "rowName")) names << item->property("text").toString();
    EXPECT_TRUE(names.contains("<b>Mehta</b> Exports"));
  });
}

TEST_F(AccountSelectionScreenTest, AFailedLoadOffersTheWorkspaceSavedOnTheDevice) {
  install({std::nullopt, List{}, ws("ws-3", "Saved Firm", "admin")});
  showAll("workspaces_error_saved", [](QObject* root, int) {
    EXPECT_TRUE(visibleNamed(root, "errorCard"));
    EXPECT_FALSE(textNamed(root, "errorText").isEmpty());
    EXPECT_EQ(textNamed(root, "savedName"), "Saved Firm");
    EXPECT_TRUE(visibleNamed(root, "continueButton"));
    EXPECT_FALSE(visibleNamed(root, "freshSignInText"));
    EXPECT_FALSE(visibleNamed(root, "bottomBar"));
  });
}

TEST_F(AccountSelectionScreenTest, AFailedLoadWithNothingSavedAsksForAFreshSignIn) {
  install({std::nullopt, List{}, std::nullopt});
  showAll("workspaces_error_unsaved", [](QObject* root, int) {
    EXPECT_TRUE(visibleNamed(root, "freshSignInText"));
    EXPECT_FALSE(visibleNamed(root, "continueButton"));
  });
}

}  // namespace
