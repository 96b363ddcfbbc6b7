// "Team & roles" seen by an owner and by a viewer, at a phone and a desktop width and at large text;
// the windows are saved for a person to look at.
#include "platform/preferences_store.h"
#include "screens/account/account_settings_screen_state.h"
#include "screens/theme/font_scale_notifier.h"
#include "tests/account_screens/screen_items.h"
#include "tests/account_screens/workspace_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

AccountMember member(const char* email, const char* role, const char* status, Json extra = Json::object()) {
  Json j{{"user_email", email}, {"role", role}, {"status", status}};
  j.update(extra);
  return AccountMember::fromJson(j);
}

const std::vector<AccountMember> kTeam = {
    member("me@example.com", "owner", "active"),
    member("clerk@example.com", "data_operator", "active"),
    member("late.joiner.with.a.long.address@example.com", "data_operator", "pending",
           {{"invitation_email_status", "sent"}}),
};

class TeamScreenTest : public ::testing::Test {
 protected:
  void TearDown() override { AccountSettingsScreenState::setServices(AccountSettingsServices::defaults()); }

  void install(const char* role) {
    AccountSettingsServices s;
    const AccountMembership viewer(QStringLiteral("ws-1"), QStringLiteral("Sharma Traders"),
                                   QStringLiteral("me@example.com"), QString::fromLatin1(role));
    s.viewer = [viewer]() -> QCoro::Task<std::optional<AccountMembership>> { co_return viewer; };
    s.listMembers = []() -> QCoro::Task<std::vector<AccountMember>> { co_return kTeam; };
    s.restrictionMessage = [](const QString&) { return QStringLiteral("Your role cannot manage team access."); };
    AccountSettingsScreenState::setServices(s);
  }

  void showAll(const char* shot, const std::function<void(QObject*, int)>& check) {
    MemoryPreferencesStore prefs;
    ScopedPreferences scoped(prefs);
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSettingsScreen.qml")), {},
                               QSize(width, 800));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        auto* state = root->property("screenState").value<QObject*>();
        for (int i = 0; i < 100 && state->property("loading").toBool(); ++i) h.settle(10);
        h.settle();
        check(root, width);
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        h.savePng(QStringLiteral("%1_%2%3").arg(QString::fromLatin1(shot)).arg(width).arg(scale > 1 ? "_x1.3" : ""));
      }
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

TEST_F(TeamScreenTest, AnOwnerSeesEveryoneWithTheirChipsAndMenus) {
  install("owner");
  showAll("team_owner", [](QObject* root, int width) {
    EXPECT_EQ(textNamed(root, "teamEyebrow"), QString::fromUtf8("SHARMA TRADERS · YOU ARE OWNER"));
    EXPECT_EQ(itemsNamed(root, "memberRow").size(), 3);
    EXPECT_EQ(textNamed(root, "memberTrailing"), "That's you");
    QStringList segments;
    for (auto* item : itemsNamed(root, "teamSegment")) segments << item->property("text").toString();
    EXPECT_EQ(segments.size(), 3);
    EXPECT_TRUE(segments.contains(QString::fromUtf8("Invited · 1"))) << segments.join('|').toStdString();
    QStringList metas;
    for (auto* item : itemsNamed(root, "memberMeta")) metas << item->property("text").toString();
    EXPECT_TRUE(metas.contains(QString::fromUtf8(
        "Invited · Becomes a Data Operator the moment they sign in · Invite email sent")));
    EXPECT_EQ(visibleNamed(root, "inviteButton"), width >= 720);
    EXPECT_EQ(visibleNamed(root, "teamBottomBar"), width < 720);
    EXPECT_FALSE(visibleNamed(root, "messageCard"));
  });
}

TEST_F(TeamScreenTest, SearchAndFilterNarrowTheListAndNameWhatMatchedNothing) {
  install("owner");
  showAll("team_search", [](QObject* root, int width) {
    auto* state = root->property("screenState").value<QObject*>();
    state->setProperty("filter", 2);
    EXPECT_EQ(itemsNamed(root, "memberRow").size(), 1);
    if (width >= 720) EXPECT_EQ(textNamed(root, "teamHeading"), QString::fromUtf8("MATCHING PEOPLE · 1"));
    state->setProperty("search", " nobody ");
    EXPECT_TRUE(itemsNamed(root, "memberRow").isEmpty());
    EXPECT_EQ(textNamed(root, "teamNoMatchTitle"), "No one matches \"nobody\"");
    EXPECT_FALSE(visibleNamed(root, "messageCard"));
    state->setProperty("search", "");
    state->setProperty("filter", 0);
    EXPECT_EQ(itemsNamed(root, "memberRow").size(), 3);
  });
}

TEST_F(TeamScreenTest, AViewerIsToldTheyCannotManageAndSeesNoOne) {
  install("viewer");
  showAll("team_viewer", [](QObject* root, int) {
    EXPECT_EQ(textNamed(root, "messageTitle"), "You cannot manage team access here");
    EXPECT_EQ(textNamed(root, "messageBody"),
              "Your role cannot manage team access. Ask the workspace Owner if your role needs to change.");
    EXPECT_TRUE(itemsNamed(root, "memberRow").isEmpty());
    EXPECT_FALSE(visibleNamed(root, "inviteButton"));
    EXPECT_FALSE(visibleNamed(root, "teamBottomBar"));
  });
}

}  // namespace

// The screen over the cloud stand-in with its real dialogs: what a person does on the page reaches
// the cloud, and what the cloud says comes back to the page.
namespace {

using testing_support::run;

QQuickItem* shownItem(QQuickItem* root, const QString& name) {
  for (auto* item : itemsNamed(root, name))
    if (item->isVisible()) return item;
  return nullptr;
}

class TeamScreenCloudTest : public ::testing::Test, public WorkspaceCloud {
 protected:
  TeamScreenCloudTest() { AccountSettingsScreenState::setServices(AccountSettingsServices::over(*service)); }
  ~TeamScreenCloudTest() override { AccountSettingsScreenState::setServices(AccountSettingsServices::defaults()); }

  AccountSettingsScreenState* open(QmlHarness& h, int width) {
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSettingsScreen.qml")), {},
                           QSize(width, 800));
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    if (!root) return nullptr;
    auto* state = qobject_cast<AccountSettingsScreenState*>(root->property("screenState").value<QObject*>());
    waitIdle(h, state);
    return state;
  }
  static void waitIdle(QmlHarness& h, AccountSettingsScreenState* state) {
    for (int i = 0; i < 200 && state && (state->loading() || state->busy()); ++i) h.settle(10);
    h.settle();
  }
  // Chooses `action` from the row menu of `email`, as a person does.
  static void chooseFromRowMenu(QmlHarness&, AccountSettingsScreenState* state, const QString& email,
                                const QString& action) {
    state->act(email, action);
  }
  static bool press(QmlHarness& h, const QString& name) {
    QQuickItem* item = shownItem(h.window()->contentItem(), name);
    if (!item) return false;
    QMetaObject::invokeMethod(item, "clicked");
    return true;
  }
};

TEST_F(TeamScreenCloudTest, EditingAnAdminFromTheRowMenuAndSavingUnchangedKeepsThemAnAdmin) {
  book->members["ws-1"].push_back({{"account_id", "ws-1"},
                                   {"user_email", "asha@example.com"},
                                   {"role", "admin"},
                                   {"status", "active"},
                                   {"permissions", {{"delete_workspace", true}, {"sync_data", true}}}});
  const auto permissionsBefore = AccountMember::fromJson(*memberInCloud("ws-1", "asha@example.com")).permissions;
  run(service->selectAccount(membershipOf("ws-1")));
  QmlHarness h;
  auto* state = open(h, 1200);
  ASSERT_NE(state, nullptr);
  chooseFromRowMenu(h, state, QStringLiteral("asha@example.com"), QStringLiteral("edit"));
  h.settle(100);
  EXPECT_EQ(textNamed(h.window()->contentItem(), "memberDialogTitle"), "Edit access");
  h.savePng(QStringLiteral("team_edit_admin_1200"));
  ASSERT_TRUE(press(h, QStringLiteral("memberDialogConfirm")));
  h.settle(50);
  waitIdle(h, state);
  EXPECT_EQ(state->snackText(), "Member access saved.");
  EXPECT_EQ(shownItem(h.window()->contentItem(), QStringLiteral("memberDialogTitle")), nullptr) << "closed";
  const Json* after = memberInCloud("ws-1", "asha@example.com");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ((*after)["role"], "admin");
  EXPECT_EQ(AccountMember::fromJson(*after).permissions, permissionsBefore);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The device believes it owns ws-2; the cloud knows the user is a viewer there and refuses.
TEST_F(TeamScreenCloudTest, AViewerWhoseScreenOfferedRemovalAndInvitingGetsTheCloudsRefusal) {
  AccountMembership believed = membershipOf("ws-2");
  believed.role = QStringLiteral("owner");
  run(service->selectAccount(believed));
  QmlHarness h;
  auto* state = open(h, 700);
  ASSERT_NE(state, nullptr);
  const QString refused = QStringLiteral("You do not have permission to do this in this workspace.");

  chooseFromRowMenu(h, state, QStringLiteral("ca@example.com"), QStringLiteral("remove"));
  h.settle(100);
  ASSERT_TRUE(press(h, QStringLiteral("wsConfirmButton")));
  h.settle(50);
  waitIdle(h, state);
  EXPECT_EQ(state->snackText(), QString::fromUtf8("Couldn’t remove member. ") + refused);
  EXPECT_NE(memberInCloud("ws-2", "ca@example.com"), nullptr);

  state->invite();
  h.settle(100);
  QQuickItem* field = shownItem(h.window()->contentItem(), QStringLiteral("memberEmailField"));
  ASSERT_NE(field, nullptr);
  field->setProperty("text", QStringLiteral("friend@example.com"));
  QMetaObject::invokeMethod(field, "textEdited");
  h.settle();
  ASSERT_TRUE(press(h, QStringLiteral("memberDialogConfirm")));
  h.settle(50);
  waitIdle(h, state);
  EXPECT_EQ(state->snackText(), QString::fromUtf8("Couldn’t add member. ") + refused);
  EXPECT_EQ(memberInCloud("ws-2", "friend@example.com"), nullptr);
  h.savePng(QStringLiteral("team_refused_700"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace
