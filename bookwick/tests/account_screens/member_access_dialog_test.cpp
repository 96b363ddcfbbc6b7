// The member access dialog's card in invite and edit mode, at a phone and a desktop width and at large
// text; the windows are saved for a person to look at.
#include "platform/preferences_store.h"
#include "screens/account/member_access_dialog_state.h"
#include "screens/theme/font_scale_notifier.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

const std::vector<WsChoice> kOffered = {
    {QStringLiteral("data_operator"), QStringLiteral("Data Operator"),
     QStringLiteral("Fetches data from Tally, uploads it, and can delete company data. Sees no reports, no team and "
                    "no settings.")}};

AccountMember admin() {
  return AccountMember::fromJson(Json{{"user_email", "Boss@Example.com"}, {"role", "admin"}, {"status", "active"}});
}

// Loads the card at each width and text scale with `form`, runs `check` and saves it as `shot`.
void showAll(const char* shot, const MemberAccessForm& form,
             const std::function<void(QObject*, MemberAccessDialogState*)>& check) {
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped(prefs);
  for (const int width : {700, 1200})
    for (const double scale : {1.0, 1.3}) {
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      QmlHarness h;
      QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Account/MemberAccessDialog.qml")), {}, QSize(width, 800));
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      auto* state = qobject_cast<MemberAccessDialogState*>(root->property("dialogState").value<QObject*>());
      ASSERT_NE(state, nullptr);
      state->setForm(form);
      h.settle();
      h.savePng(QStringLiteral("%1_%2%3").arg(QString::fromLatin1(shot)).arg(width).arg(scale > 1 ? "_x1.3" : ""));
      check(root, state);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

bool enabledNamed(QObject* root, const QString& name) {
  for (auto* item : itemsNamed(root, name))
    if (item->isVisible()) return item->isEnabled();
  return false;
}

TEST(MemberAccessDialogTest, InviteStaysDisabledUntilTheAddressLooksRightAndSendsItCleaned) {
  const MemberAccessForm form(QStringLiteral("data_operator"), std::nullopt, {}, kOffered,
                              QStringLiteral("Sharma Traders"), false);
  showAll("member_access_invite", form, [](QObject* root, MemberAccessDialogState* state) {
    EXPECT_EQ(textNamed(root, "memberDialogTitle"), "Invite someone to Sharma Traders");
    EXPECT_TRUE(visibleNamed(root, "memberEmailField"));
    EXPECT_FALSE(visibleNamed(root, "memberDialogRemove"));
    EXPECT_FALSE(enabledNamed(root, "memberDialogConfirm"));
    int closed = 0;
    QObject::connect(state, &MemberAccessDialogState::closed, state, [&closed] { ++closed; });
    state->submit();  // the done key on an empty field does nothing
    EXPECT_EQ(closed, 0);
    for (const char* bad : {"@example.com", "someone@", "someone@example", "someone@example."}) {
      state->setEmail(QString::fromLatin1(bad));
      EXPECT_FALSE(enabledNamed(root, "memberDialogConfirm")) << bad;
    }
    state->setEmail(QStringLiteral("  New.Person@Example.COM "));
    EXPECT_TRUE(enabledNamed(root, "memberDialogConfirm"));
    QMetaObject::invokeMethod(itemsNamed(root, "memberDialogConfirm").value(0), "clicked");
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(state->result().has_value());
    EXPECT_EQ(state->result()->email, "new.person@example.com");
    EXPECT_EQ(state->result()->role, "data_operator");
  });
}

TEST(MemberAccessDialogTest, EditingShowsTheMemberTheirOwnRoleAndTheRemoveLink) {
  const MemberAccessForm form(QStringLiteral("data_operator"), admin(), QStringLiteral("Can manage team"), kOffered,
                              QStringLiteral("Sharma Traders"), true);
  showAll("member_access_edit", form, [](QObject* root, MemberAccessDialogState* state) {
    EXPECT_EQ(textNamed(root, "memberDialogTitle"), "Edit access");
    EXPECT_EQ(textNamed(root, "memberIdentityEmail"), "Boss@Example.com");
    EXPECT_FALSE(visibleNamed(root, "memberEmailField"));
    EXPECT_TRUE(enabledNamed(root, "memberDialogConfirm"));
    EXPECT_EQ(itemsNamed(root, "roleChoice").size(), 2);
    EXPECT_EQ(state->selectedRole(), "admin");
    int closed = 0, removed = 0;
    QObject::connect(state, &MemberAccessDialogState::closed, state, [&closed] { ++closed; });
    QObject::connect(state, &MemberAccessDialogState::removeRequested, state, [&removed] { ++removed; });
    QMetaObject::invokeMethod(itemsNamed(root, "memberDialogRemove").value(0), "clicked");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(state->result().has_value());
  });
}

}  // namespace
