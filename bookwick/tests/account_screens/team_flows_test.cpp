// The "Team & roles" flows against the cloud stand-in, with the dialogs answered by script: invite,
// edit, resend, copy and remove each reach the cloud, reload the list and report the outcome, and the
// cloud's refusals reach the user whatever the device believed about the viewer's role.
#include "core/log.h"
#include "screens/account/account_settings_screen_state.h"
#include "screens/account/member_access_dialog_state.h"
#include "screens/account/team_rows.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/workspace_cloud.h"
#include "tests/support/qt_print.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

namespace team_flows_test {

using testing_support::run;

// The form a member access request opens its dialog on, as the dialog's state is handed it.
MemberAccessForm formOf(const ModalRequest& request) {
  // A bare QObject carrying the dialogState property is all that prepare is given in place of a
  // popup. The form is returned by value, because state is destroyed when this function ends.
  MemberAccessDialogState state;
  QObject popup;
  popup.setProperty("dialogState", QVariant::fromValue<QObject*>(&state));
  request.prepare(&popup);
  return *state.form();
}

class TeamFlowsTest : public ::testing::Test, public WorkspaceCloud {
 protected:
  // The screen's own calls over this cloud's workspace; the copied texts kept.
  class CopiesKept : public AccountSettingsServices {
   public:
    explicit CopiesKept(TeamFlowsTest& t) : AccountSettingsServices(*t.service), t_(t) {}
    void copyText(const QString& text) override { t_.copied << text; }

   private:
    TeamFlowsTest& t_;
  };
  // CopiesKept dereferences service here, so service has to be set by the WorkspaceCloud base,
  // whose constructor runs before the members are initialised. It keeps only a reference to the
  // fixture, as copied is declared later and does not exist yet.
  TeamFlowsTest() : services(std::make_shared<CopiesKept>(*this)) {
    // The form is recorded before the answer is made, so a cancelled dialog counts in forms too.
    // With no answer set, the default outcome stands for cancelling.
    dialogs.answerDialog = [this](const ModalRequest& request) -> std::optional<QVariant> {
      const MemberAccessForm form = formOf(request);
      forms.push_back(form);
      return QVariant::fromValue(answer ? answer(form) : MemberAccessOutcome{});
    };
    // confirmWith is read when the question comes, so a test can change it between two flows on
    // the same screen.
    dialogs.answerQuestion = [this](const DialogQuestion& ask) {
      asked.push_back(ask);
      return confirmWith;
    };
  }

  // A screen state with the test's services and dialogs.
  void give(AccountSettingsScreenState& state) {
    state.setServices(services);
    state.setDialogs(&dialogs);
  }

  // The screen opened on `workspace`, its first load done.
  std::unique_ptr<AccountSettingsScreenState> open(const char* workspace) {
    // The account is selected before the screen exists, and the services, dialogs and shown flag
    // are set before load, since a screen that is not shown reports nothing.
    run(service->selectAccount(membershipOf(workspace)));
    auto state = std::make_unique<AccountSettingsScreenState>();
    give(*state);
    state->setShown(true);
    run(state->load());
    return state;
  }

  // The primary action with what the dialog was opened on.
  static MemberAccessOutcome submitted(const MemberAccessForm& form) { return {form.submit(), false}; }
  // Taking the form by value means the typing changes a copy, and the one kept in forms stays as
  // the dialog opened. The false says that the remove link was not used.
  static MemberAccessOutcome typed(MemberAccessForm form, const char* email) {
    form.setEmail(QString::fromLatin1(email));
    return {form.submit(), false};
  }

  // Reads the rows the screen holds, in their order, not the cloud's book, so it tells whether a
  // reload has happened.
  QStringList emails(const AccountSettingsScreenState& state) {
    QStringList out;
    for (const TeamMemberRow& row : state.memberRows()->rows()) out << row.email;
    return out;
  }
  // An unknown address gives a default row with an empty email. Check the email first where a
  // missing row could pass for one without a notice.
  TeamMemberRow rowOf(const AccountSettingsScreenState& state, const QString& email) {
    for (const TeamMemberRow& row : state.memberRows()->rows())
      if (row.email == email) return row;
    return {};
  }
  // Counts requests by path: "inviteAccountMember" is looked up as /v1/rpc/inviteAccountMember.
  int callsTo(const char* call) const { return standin.countFor(QByteArray("/v1/rpc/") + call); }

  AccountSettingsServicesPtr services;
  ScriptedDialogs dialogs;
  // Empty means the dialog is cancelled.
  std::function<MemberAccessOutcome(const MemberAccessForm&)> answer;
  bool confirmWith = true;
  // One entry for each dialog opened, so the size also tells how often that happened.
  std::vector<MemberAccessForm> forms;
  std::vector<DialogQuestion> asked;
  QStringList copied;
};

// The member is saved in all three cases; the mailer's status changes only the sentence, the row's
// notice and the log line. A mail that did not go out is therefore not an error of the flow, and
// snackError stays false.
TEST_F(TeamFlowsTest, InvitingSavesAPendingMemberAndReportsWhatTheMailerDid) {
  const struct {
    const char* mailer;
    const char* snack;
    bool notice;
  } cases[] = {
      {"sent", "Invitation saved and email sent.", false},
      {"not_configured", "Invitation saved. We could not email them — send them the app link yourself.", true},
      {"failed", "Invitation saved, but the email did not go out.", true},
  };
  for (const auto& c : cases) {
    book->inviteEmailStatus = c.mailer;
    // Set for "sent" as well, so the log check below shows that the line depends on the status and
    // not on an error text being present.
    book->inviteEmailError = "smtp 550 mailbox unavailable";
    auto state = open("ws-1");
    answer = [](const MemberAccessForm& f) { return typed(f, "  New.Person@Example.COM "); };
    // Made after open, so the first load's log lines stay out of it.
    vlog::Capture log;
    run(state->inviteFlow());
    EXPECT_EQ(forms.back().title(), "Invite someone to Sharma Traders");
    EXPECT_EQ(state->snackText(), QString::fromUtf8(c.snack)) << c.mailer;
    EXPECT_FALSE(state->snackError());
    EXPECT_FALSE(state->busy());
    const Json* saved = memberInCloud("ws-1", "new.person@example.com");
    ASSERT_NE(saved, nullptr) << "sent trimmed and lower-cased";
    EXPECT_EQ((*saved)["role"], "data_operator");
    // The reload shows the invitation under Invited, with its notice when the mail did not go out.
    EXPECT_EQ(state->segments().at(2).count, 1) << c.mailer;
    const TeamMemberRow row = rowOf(*state, "new.person@example.com");
    EXPECT_EQ(row.notice, c.notice) << c.mailer;
    EXPECT_EQ(row.meta.startsWith("Invited · Becomes a Data Operator"), true);
    EXPECT_EQ(log.contains("[Invite] new.person@example.com ("), c.notice) << c.mailer;
    // Takes the invitation out again so that the next case starts from the same team. This counts
    // on the cloud adding a new member at the end of the list.
    book->members["ws-1"].erase(book->members["ws-1"].size() - 1);
  }
}

TEST_F(TeamFlowsTest, AnAddressTheScreenRefusesNeverReachesTheCloud) {
  auto state = open("ws-1");
  // Passes the dialog's own check, fails the screen's stricter one.
  answer = [](const MemberAccessForm& f) { return typed(f, "new person@example.com"); };
  run(state->inviteFlow());
  EXPECT_EQ(state->snackText(), "Enter a valid email address.");
  EXPECT_TRUE(state->snackError());
  EXPECT_EQ(callsTo("inviteAccountMember"), 0);

  // The second way to end without a cloud call: the dialog opens but nothing is submitted.
  answer = nullptr;  // cancelled
  run(state->inviteFlow());
  EXPECT_EQ(callsTo("inviteAccountMember"), 0);
  // Both flows did open the dialog, so it was the refused address and the cancelling that held the
  // call back.
  EXPECT_EQ(forms.size(), 2u);
}

// Submits the form exactly as it was opened. The role and both permissions have to survive the way
// from the cloud into the form and back, or opening and saving would quietly take rights away.
TEST_F(TeamFlowsTest, SavingAnEditedAdminUnchangedKeepsTheirRoleAndPermissions) {
  book->members["ws-1"].push_back({{"account_id", "ws-1"},
                                   {"user_email", "asha@example.com"},
                                   {"role", "admin"},
                                   {"status", "active"},
                                   {"permissions", {{"delete_workspace", true}, {"sync_data", true}}}});
  // A copy, not the pointer, because the edit may change or move the entry it points to.
  const Json before = *memberInCloud("ws-1", "asha@example.com");
  auto state = open("ws-1");
  answer = submitted;
  run(state->editFlow(QStringLiteral("asha@example.com")));
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].title(), "Edit access");
  EXPECT_EQ(forms[0].selectedRole(), "admin");
  EXPECT_TRUE(forms[0].showsRemoveLink());
  EXPECT_EQ(state->snackText(), "Member access saved.");
  const Json* after = memberInCloud("ws-1", "asha@example.com");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ((*after)["role"], "admin");
  // Both sides are read through fromJson, so the permissions are compared by meaning and not by
  // how the JSON is written.
  EXPECT_EQ(AccountMember::fromJson(*after).permissions, AccountMember::fromJson(before).permissions);
  EXPECT_EQ((*after)["status"], "active");
}

// Covers two addresses that must stop before the dialog: the viewer's own and one that is not in
// the list.
TEST_F(TeamFlowsTest, EditIsOfferedOnlyWhereTheRowsSayAndTheOwnRowIsNeverEdited) {
  auto state = open("ws-1");
  answer = submitted;
  run(state->editFlow(QStringLiteral("owner@example.com")));  // the viewer's own row, an owner
  run(state->editFlow(QStringLiteral("nobody@example.com")));
  EXPECT_TRUE(forms.empty());
  EXPECT_EQ(callsTo("inviteAccountMember"), 0);
}

TEST_F(TeamFlowsTest, TheDialogsRemoveLinkAsksFirstAndKeepingAccessChangesNothing) {
  auto state = open("ws-1");
  // No submission and the remove link pressed, which sends the edit flow on to the confirming
  // question.
  answer = [](const MemberAccessForm&) { return MemberAccessOutcome{std::nullopt, true}; };
  confirmWith = false;
  run(state->editFlow(QStringLiteral("clerk@example.com")));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(forms.size(), 1u) << "the dialog is not opened again";
  EXPECT_EQ(callsTo("removeAccountMember"), 0);
  EXPECT_NE(memberInCloud("ws-1", "clerk@example.com"), nullptr);

  // The same screen and the same outcome again, with only the reply to the question changed, so
  // the removal can be put down to the yes alone.
  confirmWith = true;
  run(state->editFlow(QStringLiteral("clerk@example.com")));
  EXPECT_EQ(memberInCloud("ws-1", "clerk@example.com"), nullptr);
  EXPECT_EQ(state->snackText(), "Member access removed.");
  EXPECT_EQ(emails(*state), QStringList{"owner@example.com"}) << "reloaded";
}

TEST_F(TeamFlowsTest, RemovingAsksWithTheMembersAddressAndRemovesOnlyOnYes) {
  auto state = open("ws-1");
  confirmWith = false;
  run(state->removeFlow(QStringLiteral("clerk@example.com")));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Remove access?");
  EXPECT_EQ(asked[0].message, "clerk@example.com loses access to this workspace. Their own sign-in and any other "
                              "workspace they are on are untouched.");
  EXPECT_EQ(asked[0].confirmLabel, "Remove access");
  EXPECT_EQ(asked[0].cancelLabel, "Keep access");
  // The consequence is optional; value_or turns a missing one into a failed comparison instead of
  // reading an empty optional.
  EXPECT_EQ(asked[0].consequence.value_or(""), "You can invite them again at any time.");
  EXPECT_EQ(callsTo("removeAccountMember"), 0);
  // Declining is not reported, neither as a success nor as an error.
  EXPECT_TRUE(state->snackText().isEmpty());

  confirmWith = true;
  run(state->removeFlow(QStringLiteral("clerk@example.com")));
  EXPECT_EQ(state->snackText(), "Member access removed.");
  EXPECT_EQ(emails(*state), QStringList{"owner@example.com"});
}

// The member starts with a failed mail and so with a notice. "sent" comes first and has to clear
// it, "not_configured" and "failed" bring it back, and "queued" clears it again with a sentence of
// its own.
TEST_F(TeamFlowsTest, ResendReportsTheMailersAnswer) {
  book->members["ws-1"].push_back(
      {{"account_id", "ws-1"}, {"user_email", "late@example.com"}, {"role", "data_operator"}, {"status", "pending"},
       {"invitation_email_status", "failed"}});
  const struct {
    const char* mailer;
    const char* snack;
  } cases[] = {{"sent", "Invite email sent."},
               {"not_configured", "Invite saved. We could not email them — send them the app link yourself."},
               {"failed", "Invite email did not go out. Try again in a moment."},
               {"queued", "Invite is still pending."}};
  auto state = open("ws-1");
  // One screen runs all four cases, so each sentence also has to replace the one before it.
  for (const auto& c : cases) {
    book->inviteEmailStatus = c.mailer;
    run(state->resendFlow(QStringLiteral("late@example.com")));
    EXPECT_EQ(state->snackText(), QString::fromUtf8(c.snack)) << c.mailer;
    EXPECT_FALSE(state->snackError());
    EXPECT_EQ(rowOf(*state, "late@example.com").notice,
              std::string(c.mailer) == "not_configured" || std::string(c.mailer) == "failed")
        << "reloaded after " << c.mailer;
  }
  // A mail that fails is told without the error flag, but a member who cannot be found is an
  // error, with the reason after the fixed opening.
  run(state->resendFlow(QStringLiteral("gone@example.com")));
  EXPECT_EQ(state->snackText(), QString::fromUtf8("Couldn’t send invite email. That member was not found."));
  EXPECT_TRUE(state->snackError());
}

TEST_F(TeamFlowsTest, CopyingTheInviteMessageUsesTheClipboardAndNoCloudCall) {
  book->members["ws-1"].push_back({{"account_id", "ws-1"}, {"user_email", "co@example.com"}, {"role", "owner"},
                                   {"status", "pending"}, {"invitation_email_status", "not_configured"}});
  auto state = open("ws-1");
  // Drops the requests made while opening the screen, so the empty list at the end speaks for the
  // copy alone.
  standin.clearRequests();
  // Nothing is awaited after act, so the text must be copied and the snack set by the time it
  // returns.
  state->act(QStringLiteral("co@example.com"), QStringLiteral("copy"));
  ASSERT_EQ(copied.size(), 1);
  EXPECT_EQ(copied[0], QString::fromUtf8("You have been invited to Sharma Traders on Velmora.\nSign in with "
                                         "co@example.com — the invite will be waiting for you as an Owner."));
  EXPECT_EQ(state->snackText(), "Invite message copied. Send it to them however you like.");
  EXPECT_FALSE(state->busy());
  EXPECT_TRUE(standin.requests().isEmpty());
}

// The device believes it owns ws-2; the cloud knows the user is only a viewer there.
TEST_F(TeamFlowsTest, TheCloudsRefusalIsShownWhateverTheScreenOffered) {
  // A copy: the changed role exists only in what the device selects, while the cloud's book keeps
  // the real one. open cannot be used here, as it selects the cloud's own membership.
  AccountMembership believed = membershipOf("ws-2");
  believed.role = QStringLiteral("owner");
  run(service->selectAccount(believed));
  AccountSettingsScreenState state;
  give(state);
  state.setShown(true);
  run(state.load());
  // Without these two the test would prove little: the screen must really offer managing and list
  // the member, so that the refusals below come from the cloud.
  ASSERT_TRUE(state.mayManage());
  ASSERT_FALSE(rowOf(state, "ca@example.com").email.isEmpty());

  const QString refused =
      QString::fromUtf8("You do not have permission to do this in this workspace.");
  answer = [](const MemberAccessForm& f) { return typed(f, "friend@example.com"); };
  run(state.inviteFlow());
  EXPECT_EQ(state.snackText(), QString::fromUtf8("Couldn’t add member. ") + refused);
  EXPECT_TRUE(state.snackError());
  EXPECT_EQ(memberInCloud("ws-2", "friend@example.com"), nullptr);

  // Refused again and again: each time the same sentence, and the screen is never left busy.
  for (int i = 0; i < 20; ++i) {
    run(state.removeFlow(QStringLiteral("ca@example.com")));
    ASSERT_EQ(state.snackText(), QString::fromUtf8("Couldn’t remove member. ") + refused) << i;
    ASSERT_FALSE(state.busy()) << i;
  }
  EXPECT_NE(memberInCloud("ws-2", "ca@example.com"), nullptr);

  run(state.resendFlow(QStringLiteral("ca@example.com")));
  EXPECT_EQ(state.snackText(), QString::fromUtf8("Couldn’t send invite email. ") + refused);
  EXPECT_FALSE(state.busy());
  EXPECT_EQ(emails(state), QStringList{"ca@example.com"}) << "the list keeps what it showed";
}

TEST_F(TeamFlowsTest, AFailedLoadKeepsTheListAndSaysWhatFailed) {
  auto state = open("ws-1");
  // Queued after open, so the first load fills the list and this second one meets the fault. The
  // server's HTML answer must reach the user as a plain sentence.
  standin.queueFault(QStringLiteral("listAccountMembers"), {cloud_standin::Fault::Html502});
  run(state->load());
  EXPECT_EQ(state->snackText(), QString::fromUtf8("Couldn’t load team access. Something went wrong on the server, "
                                                  "not on this device. Please try again in a moment."));
  EXPECT_TRUE(state->snackError());
  EXPECT_FALSE(state->loading());
  EXPECT_EQ(emails(*state), (QStringList{"owner@example.com", "clerk@example.com"}));
}

TEST_F(TeamFlowsTest, AViewerWhoMayNotManageIsNeverSentTheList) {
  // Here the device holds the cloud's own role for ws-2, so load runs but leaves out the request
  // for the members.
  auto state = open("ws-2");
  EXPECT_FALSE(state->mayManage());
  EXPECT_EQ(state->memberRows()->count(), 0);
  EXPECT_EQ(callsTo("listAccountMembers"), 0);
  // Calling invite directly shows that the state itself refuses, before a dialog opens, and does
  // not rely on the button being hidden.
  state->invite();
  EXPECT_TRUE(forms.empty());
}

TEST_F(TeamFlowsTest, WhileAChangeRunsOtherChangesWaitAndAClosedScreenShowsNothing) {
  auto state = open("ws-1");
  // The delay has to outlast the 15 ms sleep below, or the removal would be over before the other
  // taps come.
  standin.queueFault(QStringLiteral("removeAccountMember"), {cloud_standin::Fault::Slow, 60});
  // A QCoro task starts when it is called, so the removal is already under way while the task is
  // held here to be awaited later.
  auto removal = state->removeFlow(QStringLiteral("clerk@example.com"));
  // Let the removal reach the cloud before the other taps arrive.
  run([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(15)); }());
  // Confirms the timing; if the screen were idle, the ignored taps below would show nothing.
  ASSERT_TRUE(state->busy());
  answer = submitted;
  // Edit, resend and invite all arrive while the screen is busy, and none may open a dialog.
  state->act(QStringLiteral("clerk@example.com"), QStringLiteral("edit"));
  state->act(QStringLiteral("clerk@example.com"), QStringLiteral("resend"));
  state->invite();
  EXPECT_TRUE(forms.empty());
  state->setShown(false);  // the user leaves while the removal runs
  // Awaited before state goes out of scope, because the coroutine still works on it. The task is
  // moved, as it cannot be copied.
  run(std::move(removal));
  EXPECT_EQ(memberInCloud("ws-1", "clerk@example.com"), nullptr) << "the cloud change still happens";
  EXPECT_TRUE(state->snackText().isEmpty());
  // Counted once the removal has ended, so a resend that was put off and sent late would show up
  // too.
  EXPECT_EQ(callsTo("resendAccountInvitation"), 0);
}

}  // namespace team_flows_test
