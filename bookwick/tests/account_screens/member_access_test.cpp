// The member access form, the picker's actions and the cloud's own rights checks, against the
// cloud stand-in: editing keeps what the member had, a second quick tap selects nothing, and a
// member without the right is refused by the cloud whatever the device showed.
#include "screens/account/member_access_form.h"
#include "screens/account/workspace_picker_actions.h"
#include "tests/support/workspace_cloud.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "services/api/user_messages.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

namespace member_access_test {

using testing_support::run;

const std::vector<WsChoice> kOffered = {
    {QStringLiteral("data_operator"), QStringLiteral("Data Operator"),
     QStringLiteral("Fetches data from Tally, uploads it, and can delete company data. Sees no reports, no team and "
                    "no settings.")}};

AccountMember memberFrom(const Json& j) { return AccountMember::fromJson(j); }

TEST(MemberAccessForm, InviteModeEmailCheck) {
  MemberAccessForm f(QStringLiteral("data_operator"), std::nullopt, {}, kOffered, QStringLiteral("Sharma Traders"),
                     false);
  EXPECT_EQ(f.title(), "Invite someone to Sharma Traders");
  EXPECT_EQ(f.confirmLabel(), "Send invite");
  EXPECT_FALSE(f.showsRemoveLink());
  // The check is a loose one. After trimming there must be text before the @ and a dot somewhere
  // after it that is not the last character. So a.b@com fails, its dot being before the @, while a
  // space inside, a second @ or a dot right after the @ all pass.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"", false},          {"@b.com", false},         {"a@", false},       {"a@bcom", false},
               {"a@b.com.", false},  {"a.b@com", false},        {"a@b.c", true},     {"  Ravi@Example.COM ", true},
               {"a b@c.d", true},    {"a@b@c.d", true},         {" @b.c", false},    {"a@.b", true}};
  for (const auto& c : cases) {
    // One form serves all the cases: each call replaces the whole text, and submitting does not
    // use the form up.
    f.setEmail(QString::fromLatin1(c.text));
    EXPECT_EQ(f.emailAcceptable(), c.ok) << c.text;
    // submit() must agree with emailAcceptable() in each case, giving nothing exactly when the
    // address is not acceptable.
    EXPECT_EQ(f.submit().has_value(), c.ok) << c.text;
  }
  f.setEmail(QStringLiteral("  Ravi@Example.COM "));
  const auto r = f.submit();
  ASSERT_TRUE(r);
  // The address is trimmed and put in lower case on the way out.
  EXPECT_EQ(r->email, "ravi@example.com");
  EXPECT_EQ(r->role, "data_operator");
  EXPECT_TRUE(r->permissions.empty()) << "a new invitation carries no permissions";
}

TEST(MemberAccessForm, EditingOpensOnTheMembersOwnRoleAndKeepsIt) {
  // This member has a role that kOffered lacks and one custom permission, the two things an edit
  // could lose.
  const AccountMember admin = memberFrom(
      {{"user_email", "Asha@Example.com"}, {"role", "admin"}, {"status", "active"}, {"permissions", {{"delete_workspace", true}}}});
  // The first argument asks for data_operator, yet the member's own role wins when a member is
  // given.
  MemberAccessForm f(QStringLiteral("data_operator"), admin, QStringLiteral("meta"), kOffered, QStringLiteral("W"), true);
  EXPECT_EQ(f.title(), "Edit access");
  EXPECT_EQ(f.confirmLabel(), "Save changes");
  EXPECT_TRUE(f.showsRemoveLink());
  // ASSERT and not EXPECT, because the next lines index into the list. The member's own role comes
  // first and the offered one after it.
  ASSERT_EQ(f.choices().size(), 2u) << "the role the list cannot express is shown";
  EXPECT_EQ(f.choices()[0].value, "admin");
  EXPECT_EQ(f.choices()[0].title, "Admin");
  EXPECT_EQ(f.selectedRole(), "admin") << "never silently Data Operator";
  // In edit mode this has no effect on the result: the address still comes from the member, in
  // lower case.
  f.setEmail(QStringLiteral("other@example.com"));
  auto r = f.submit();
  ASSERT_TRUE(r) << "enabled at once in edit mode";
  EXPECT_EQ(r->email, "asha@example.com") << "the e-mail cannot be changed";
  EXPECT_EQ(r->role, "admin");
  // Permissions travel with an unchanged role exactly as they were, here delete_workspace.
  EXPECT_EQ(r->permissions, admin.permissions);

  // From here on the role differs from the member's, so the next result must come without the
  // permissions that belonged to admin.
  f.choose(QStringLiteral("data_operator"));
  r = f.submit();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->role, "data_operator");
  EXPECT_TRUE(r->permissions.empty()) << "a changed role drops the old custom rights";

  // The opposite case: the role is already in the offered list, so adding the member's own role
  // would show it twice.
  const AccountMember op = memberFrom({{"user_email", "c@example.com"}, {"role", "data_operator"}});
  MemberAccessForm g(QStringLiteral("data_operator"), op, {}, kOffered, QStringLiteral("W"), false);
  EXPECT_EQ(g.choices().size(), 1u) << "an offered role adds no choice";
  EXPECT_EQ(g.selectedRole(), "data_operator");
  EXPECT_FALSE(g.showsRemoveLink());
}

TEST(MemberAccessForm, ASelectionMatchingNoChoiceFallsToTheFirst) {
  // There is no member whose role could be added as a choice, so the unknown "viewer" cannot be
  // kept and the first offered role takes its place.
  MemberAccessForm f(QStringLiteral("viewer"), std::nullopt, {}, kOffered, QStringLiteral("W"), false);
  EXPECT_EQ(f.selectedRole(), "data_operator");
}

class WorkspaceRightsTest : public ::testing::Test, public WorkspaceCloud {
 protected:
  // Runs a request to its end and turns what happened into text: "(accepted)" when nothing was
  // thrown, otherwise the message a user would read. Tests compare with "(accepted)" either way,
  // and `whileDoing` becomes part of the message, as in "Couldn’t rename workspace." The task's
  // own value is dropped, and something thrown that is not a std::exception passes through to the
  // test.
  template <typename T>
  QString refusal(QCoro::Task<T> task, const char* whileDoing) {
    try {
      // A QCoro task can be moved but not copied, so it has to be handed on with std::move.
      run(std::move(task));
    } catch (const std::exception& e) {
      return UserMessages::friendly(&e, QString::fromLatin1(whileDoing));
    }
    return QStringLiteral("(accepted)");
  }
};

TEST_F(WorkspaceRightsTest, SavingAnUnchangedAdminKeepsTheAdminAndTheirPermissions) {
  // Written straight into the cloud's data, so the member is active and has custom permissions
  // from the start without going through an invitation.
  book->members["ws-1"].push_back({{"account_id", "ws-1"},
                                   {"user_email", "asha@example.com"},
                                   {"role", "admin"},
                                   {"status", "active"},
                                   {"permissions", {{"delete_workspace", true}, {"sync_data", true}}}});
  // listMembers() and inviteMember() take no workspace, so this selection is what points them at
  // ws-1.
  run(service->selectAccount(membershipOf("ws-1")));
  std::optional<AccountMember> before;
  // `before` stays empty if the address is not listed, and the ASSERT after the loop stops the
  // test there.
  for (const auto& m : run(service->listMembers()))
    if (m.userEmail == "asha@example.com") before = m;
  ASSERT_TRUE(before);

  // What the team screen does with the dialog's result.
  MemberAccessForm form(QStringLiteral("data_operator"), before, QStringLiteral("meta"), kOffered,
                        QStringLiteral("Sharma Traders"), true);
  // Submitted without touching the form, as when someone opens the dialog and saves at once.
  const auto result = form.submit();
  ASSERT_TRUE(result);
  // The same call serves invitations and edits: for an address already on the team it must update
  // the entry and leave its status at "active".
  run(service->inviteMember(result->email, result->role, result->permissions));

  // Read back from the cloud, so the comparison is with what was stored and not with what was
  // sent.
  std::optional<AccountMember> after;
  for (const auto& m : run(service->listMembers()))
    if (m.userEmail == "asha@example.com") after = m;
  ASSERT_TRUE(after);
  EXPECT_EQ(after->role, "admin");
  EXPECT_EQ(after->permissions, before->permissions);
  EXPECT_EQ(after->status, "active");
}

TEST_F(WorkspaceRightsTest, TheCloudRefusesWhatTheRoleDoesNotAllow) {
  // The signed-in user is only a viewer of ws-2.
  run(service->selectAccount(membershipOf("ws-2")));
  // The second argument reappears in the message checked below, which is why it is worded as an
  // action.
  const QString noRight = refusal(service->updateAccount(QStringLiteral("ws-2"), QStringLiteral("Mine now")),
                                  "rename workspace");
  EXPECT_TRUE(noRight.startsWith(QString::fromUtf8("Couldn’t rename workspace."))) << noRight.toStdString();
  // A refusal counts only if the data stayed as it was; the member and account counts further down
  // serve the same end.
  EXPECT_EQ(book->accounts[1]["account_name"], "Client Books") << "the name is unchanged";
  EXPECT_NE(refusal(service->deleteAccount(QStringLiteral("ws-2")), "delete workspace"), "(accepted)");
  EXPECT_NE(refusal(service->inviteMember(QStringLiteral("x@example.com"), QStringLiteral("owner")), "add member"),
            "(accepted)");
  EXPECT_NE(refusal(service->removeMember(QStringLiteral("ca@example.com")), "remove member"), "(accepted)");
  // Still the one member: neither was the invitation added nor the removal carried out.
  EXPECT_EQ(book->members["ws-2"].size(), 1u);
  EXPECT_EQ(book->accounts.size(), 2u);

  // An admin manages the team but never an owner.
  book->accounts[1]["role"] = "admin";
  // The workspace is not selected again after its role was changed to admin in `book`, yet the
  // rename now succeeds, so the cloud goes by its own record.
  EXPECT_EQ(refusal(service->updateAccount(QStringLiteral("ws-2"), QStringLiteral("Client Books 2")), "rename"),
            "(accepted)");
  EXPECT_NE(refusal(service->removeMember(QStringLiteral("ca@example.com")), "remove member"), "(accepted)");
  EXPECT_NE(refusal(service->inviteMember(QStringLiteral("ca@example.com"), QStringLiteral("viewer")), "add member"),
            "(accepted)")
      << "an admin cannot demote an owner";
  // The same admin may add a viewer, which shows that the refusals above are about the owner and
  // not about managing the team.
  EXPECT_EQ(refusal(service->inviteMember(QStringLiteral("new@example.com"), QStringLiteral("viewer")), "add member"),
            "(accepted)");

  // The last active owner stays, even for an owner.
  run(service->selectAccount(membershipOf("ws-1")));
  EXPECT_NE(refusal(service->removeMember(QStringLiteral("owner@example.com")), "remove member"), "(accepted)");
}

TEST_F(WorkspaceRightsTest, TheCloudRefusesCraftedRequestsTheScreensNeverSend) {
  run(service->selectAccount(membershipOf("ws-1")));

  // An owner demoting themselves would leave the workspace with nobody to manage it.
  EXPECT_NE(refusal(service->inviteMember(QStringLiteral("owner@example.com"), QStringLiteral("viewer")), "add member"),
            "(accepted)");
  // Checked first because the next line dereferences the pointer.
  ASSERT_NE(memberInCloud("ws-1", "owner@example.com"), nullptr);
  EXPECT_EQ((*memberInCloud("ws-1", "owner@example.com"))["role"], "owner");
  // With a second active owner the same change goes through.
  book->members["ws-1"].push_back(
      {{"account_id", "ws-1"}, {"user_email", "co@example.com"}, {"role", "owner"}, {"status", "active"}});
  EXPECT_EQ(refusal(service->inviteMember(QStringLiteral("owner@example.com"), QStringLiteral("admin")), "add member"),
            "(accepted)");
  // Looked up again and not kept from above: adding an entry to the array can move the ones
  // already in it.
  EXPECT_EQ((*memberInCloud("ws-1", "owner@example.com"))["role"], "admin");

  // A workspace name of only white space is no name, whatever the device sent.
  for (const char* blank : {"", "   ", "\n", " \t\n "}) {
    // Each blank name is tried on a rename and on a new workspace, including one made of tabs and
    // line breaks, so testing for an empty string alone would not be enough.
    EXPECT_NE(refusal(service->updateAccount(QStringLiteral("ws-1"), QString::fromLatin1(blank)), "rename"),
              "(accepted)")
        << '"' << blank << '"';
    EXPECT_NE(refusal(service->createAccount(QString::fromLatin1(blank)), "create"), "(accepted)")
        << '"' << blank << '"';
  }
  // After four refused renames and four refused creations, the name and the number of workspaces
  // are as before.
  EXPECT_EQ(book->accounts[0]["account_name"], "Sharma Traders");
  EXPECT_EQ(book->accounts.size(), 2u);
  // Nor is an invitation to nobody.
  const auto membersBefore = book->members["ws-1"].size();
  EXPECT_NE(refusal(service->inviteMember(QString(), QStringLiteral("viewer")), "add member"), "(accepted)");
  // Compared with a count taken just before, since this test has itself added a member to ws-1.
  EXPECT_EQ(book->members["ws-1"].size(), membersBefore);

  // Someone taken off a workspace no longer sees who is on it.
  book->accounts.erase(0);
  // ws-1 is still the selected workspace on the device; the refusal comes from the cloud no longer
  // having it among the user's accounts.
  EXPECT_NE(refusal(service->listMembers(), "list members"), "(accepted)");
}

TEST_F(WorkspaceRightsTest, DeletingTheOnlyWorkspaceIsRefusedOnTheDevice) {
  // The argument is the number of workspaces; a text means deletion is refused and no value means
  // it may go ahead.
  EXPECT_EQ(WorkspacePickerActions::deleteRefusal(1),
            "Keep at least one workspace. Create another workspace before deleting this one.");
  // A count of zero is treated like one, so deletion is refused then as well.
  EXPECT_EQ(WorkspacePickerActions::deleteRefusal(0), WorkspacePickerActions::deleteRefusal(1));
  EXPECT_FALSE(WorkspacePickerActions::deleteRefusal(2));
  const auto owner = membershipOf("ws-1");
  // With one workspace even its owner is not offered deletion; the same owner gets it with two.
  EXPECT_EQ(WorkspacePickerActions::menuFor(owner, 1), (QStringList{"Rename workspace", "Manage team"}));
  EXPECT_EQ(WorkspacePickerActions::menuFor(owner, 2),
            (QStringList{"Rename workspace", "Manage team", "Delete workspace"}));
  // A viewer can change nothing, so the menu is empty and not merely shorter.
  EXPECT_TRUE(WorkspacePickerActions::menuFor(membershipOf("ws-2"), 2).isEmpty());
  // A copy of the owner's membership with just the role changed, so the missing "Delete workspace"
  // can only come from the role.
  AccountMembership admin = owner;
  admin.role = QStringLiteral("admin");
  EXPECT_EQ(WorkspacePickerActions::menuFor(admin, 2), (QStringList{"Rename workspace", "Manage team"}));
}

TEST_F(WorkspaceRightsTest, TwoQuickTapsSelectOnlyTheFirst) {
  const auto first = membershipOf("ws-1");
  const auto second = membershipOf("ws-2");
  // Collects the id of each workspace handed on, in order; it must outlive the callback, which
  // keeps a reference to it.
  QStringList handed;
  // Handing on takes a while (the app shell opens the next screen), so the first tap is still running.
  struct SlowSelected final : WorkspacePickerCallbacks::Selected {
    explicit SlowSelected(QStringList& handed) : handed(handed) {}
    QCoro::Task<void> chosen(AccountMembership m) override {
      // Recorded before the wait, so a second selection that got through would show up here even
      // while the first is unfinished.
      handed << m.accountId;
      co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }
    QStringList& handed;
  };
  WorkspacePickerActions actions(*service, std::make_shared<SlowSelected>(handed));
  // The task starts at the call and runs to its first suspension, so the first selection is under
  // way before the second is made.
  auto a = actions.select(first);
  auto b = actions.select(second);  // the second tap lands before the first finished
  // The later tap is waited for first: it must give false while the first is still unfinished.
  EXPECT_FALSE(run(std::move(b)));
  EXPECT_TRUE(run(std::move(a)));
  EXPECT_EQ(handed, QStringList{"ws-1"});
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-1");
  // The flag has to be cleared once the first selection ends, or the later tap below would be
  // turned away too.
  EXPECT_FALSE(actions.busy());
  EXPECT_TRUE(run(actions.select(second))) << "a later tap works again";
  EXPECT_EQ(handed, (QStringList{"ws-1", "ws-2"}));
}

}  // namespace member_access_test
