// The invite step against the workspace routes: who counts as the user, what is sent and listed, the
// delivery of each invitation e-mail as the hand-over card and the notices tell it, and sharing the set-up
// steps with the invited people.
#include "phone_step_fixture.h"
#include "screens/onboarding/mobile/account_steps/install_step.h"
#include "screens/onboarding/mobile/account_steps/invite_step.h"
#include "utils/secure_storage.h"

namespace invite_step_test {

using testing_support::run;

// A missing candidate is passed over and the search goes on, as in the first row, where the match
// comes second. Two blank addresses are equal once trimmed, yet must not match, or an empty field
// would count as the user's own e-mail.
TEST(IsOwnEmailTest, ComparesTrimmedAndLowerCasedAndNeverMatchesNone) {
  struct Case {
    const char* email;
    std::vector<std::optional<QString>> candidates;
    bool own;
  } const cases[] = {
      {" Asha@Example.IN ", {std::nullopt, QStringLiteral("asha@example.in")}, true},
      {"asha@example.in", {QStringLiteral("  ASHA@example.in")}, true},
      {"ravi@example.in", {QStringLiteral("asha@example.in"), std::nullopt}, false},
      {"", {QString()}, false},
      {"   ", {QStringLiteral("  ")}, false},
      {"asha@example.in", {std::nullopt}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    EXPECT_EQ(isOwnEmail(QString::fromUtf8(c.email), c.candidates), c.own);
  }
}

// The check is loose on purpose of the rows shown: "ravi.k@firm" passes because its dot may stand
// anywhere but last, while "@firm.in" has both signs and fails for starting with the at. Blanks
// around the address do not count.
TEST(InviteEmailLooksValidTest, AnAtSignAndADotNotLedByTheAtNorEndedByTheDot) {
  struct Case {
    const char* text;
    bool valid;
  } const cases[] = {
      {"ravi@firm.in", true},      {"  ravi@firm.in  ", true}, {"ravi.k@firm", true},  // a dot before the at
      {"ravi@firm", false},        {"@firm.in", false},        {"ravi@firm.", false},
      {"ravi.firm.in", false},     {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(inviteEmailLooksValid(QString::fromUtf8(c.text)), c.valid) << c.text;
}

class InviteStepTest : public PhoneStepFixture {
 protected:
  // Asha, signed in, owns "Rao Traders", which is selected.
  void SetUp() override {
    PhoneStepFixture::SetUp();
    createUser(kAsha, kPassword);
    ASSERT_TRUE(run(AuthService::login(kAsha, kPassword)).value(QStringLiteral("success")).toBool());
    // The stored user holds the same address as kAsha. The two must stay alike, since the
    // own-email test types this address and expects it to be recognised.
    run(SecureStorage::saveUser(QStringLiteral(R"({"email":"asha@example.in","name":"Asha"})")));
    addWorkspace("ws-1", "Rao Traders", kAsha);
    // Loaded only after the workspace has been added, so that the list contains it and it can be
    // selected.
    run(accounts->loadAccounts());
    // A fatal failure here keeps the test body from running, so a broken set-up is not mistaken
    // for a fault in the invite step.
    ASSERT_TRUE(accounts->selectedAccount().has_value());
  }
  // Goes in by the workspace step so that the name is set before the invite texts are read. Gives
  // nullptr when the flow does not open or the step does not settle, so callers must check the
  // result first.
  MobInviteTeamStepState* open() {
    if (!openFlow(QStringLiteral("workspace"))) return nullptr;
    flow()->setWorkspaceName(QStringLiteral("Rao Traders"));
    flow()->goTo(MobStep::InviteTeam);
    if (!settledOn(MobStep::InviteTeam)) return nullptr;
    return step<MobInviteTeamStepState>();
  }
  // Invites `email` through the state, the stand-in's mailer answering `mail`; waits for the answer.
  bool inviteAs(MobInviteTeamStepState* state, const QString& email, const char* mail) {
    book->inviteEmailStatus = mail;
    const qsizetype before = flow()->invitedEmails().size();
    // The form is already open before the first invitation or while another is being added.
    // Otherwise the list is showing, as on the second of two calls in a row, and addAnother() must
    // bring the form back.
    if (state->adding() || !state->hasInvited()) {
    } else {
      state->addAnother();
    }
    state->setEmail(email);
    state->invite();
    // Waits for the list to grow by exactly one as well as for the call to end. A refused or
    // repeated address therefore runs into the time limit and gives false, so those tests call
    // invite() themselves.
    const bool done = waitFor([&] { return !state->busy() && flow()->invitedEmails().size() == before + 1; });
    harness->settle();
    return done;
  }
  int invitesSent() const {
    const auto it = book->members.find("ws-1");
    if (it == book->members.end()) return 0;
    int n = 0;
    for (const Json& m : *it)
      if (m.value("status", std::string()) == "pending") ++n;
    return n;
  }
  // Hidden rows are left out, so the result is what the user can read on the page.
  QStringList rowLines() const {
    QStringList out;
    for (QQuickItem* item : itemsNamed(Navigator::instance().currentPage(), QStringLiteral("invitedLine")))
      if (item->isVisible()) out << item->property("text").toString();
    return out;
  }

  static inline const QString kAsha = QStringLiteral("asha@example.in");
  static inline const QString kPassword = QStringLiteral("Sunrise#2024");
};

TEST_F(InviteStepTest, TheUsersOwnEmailGoesToTheInstallStepWithoutAnInvitation) {
  MobInviteTeamStepState* state = open();
  ASSERT_NE(state, nullptr);
  // Starts from the other choice, so that finding Me at the end proves the step changed it.
  flow()->setUploaderValue(MobUploader::SomeoneElse);
  ASSERT_TRUE(type(QStringLiteral("inviteEmail"), QStringLiteral("  Asha@Example.IN ")));
  harness->settle();
  ASSERT_TRUE(click(QStringLiteral("inviteSend")));
  ASSERT_TRUE(settledOn(MobStep::InstallConnector));
  EXPECT_EQ(flow()->uploader(), MobUploader::Me);
  EXPECT_TRUE(flow()->invitedEmails().isEmpty());
  // Checked on the server side too: an empty list in the flow alone would not show that nothing
  // was sent.
  EXPECT_EQ(invitesSent(), 0);
}

TEST_F(InviteStepTest, ThreeInvitationsTwoNotSentCountThreeInvitesAndTwoEmailsNotGoneOut) {
  MobInviteTeamStepState* state = open();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->subtitle(),
            "Add their email and send the invite. They join \"Rao Traders\" as a Data Operator: they upload the Tally "
            "data and see no reports. You can remove them later from Profile → Team.");

  ASSERT_TRUE(inviteAs(state, QStringLiteral("ravi@firm.in"), "sent"));
  EXPECT_EQ(textOf(QStringLiteral("inviteSubtitle")), "One invite is out. Add more people if you need to, or carry on.");
  EXPECT_EQ(textOf(QStringLiteral("inviteSuccess")), "Invite sent to ravi@firm.in as Data Operator.");
  EXPECT_EQ(state->handover().tone, QStringLiteral("success"));

  // The invitation succeeds although its e-mail fails, so inviteAs() still gives true and the
  // wording turns from "sent to" into "saved for".
  ASSERT_TRUE(inviteAs(state, QStringLiteral("meena@firm.in"), "failed"));
  EXPECT_EQ(textOf(QStringLiteral("inviteSuccess")), "Invite saved for meena@firm.in as Data Operator.");
  EXPECT_EQ(textOf(QStringLiteral("handoverText")),
            "The invite is saved, but the email to meena@firm.in has not gone out yet. Send them the setup steps "
            "yourself so they are not left waiting.");

  // A mailer that is not set up counts as not sent, just like a failed one: of sent, failed and
  // not_configured, two are outstanding. With one outstanding the card names the address; with two
  // it gives the number.
  ASSERT_TRUE(inviteAs(state, QStringLiteral("kiran@firm.in"), "not_configured"));
  EXPECT_EQ(textOf(QStringLiteral("inviteSubtitle")), "3 invites are out. Add more people if you need to, or carry on.");
  EXPECT_EQ(state->handover().tone, QStringLiteral("warning"));
  EXPECT_EQ(textOf(QStringLiteral("handoverText")),
            "The invites are saved, but 2 of the emails have not gone out yet. Send those people the setup steps "
            "yourself so they are not left waiting.");
  // Every row reads the same, whatever its delivery.
  EXPECT_EQ(rowLines(), QStringList(3, QStringLiteral("Data Operator  ·  invite sent")));
  // All three are pending on the server, since the fate of the e-mail does not undo the
  // invitation.
  EXPECT_EQ(invitesSent(), 3);
  EXPECT_TRUE(visibleNamed(Navigator::instance().currentPage(), QStringLiteral("inviteContinue")));

  ASSERT_TRUE(tap(QStringLiteral("inviteShare")));
  ASSERT_TRUE(waitFor([&] { return sheet.shared.size() == 1; }));
  EXPECT_EQ(sheet.shared[0].subject, "Install Velmora for Windows and sync Tally");
  // The invited addresses, joined by a comma and a blank in the order they were invited, take the
  // place of the user's own e-mail in the sign-in step.
  EXPECT_EQ(sheet.shared[0].text,
            connectorSetupMessage(QStringLiteral("ravi@firm.in, meena@firm.in, kiran@firm.in"), QStringLiteral("Rao Traders")));

  // Back on the step later: the people stay, their delivery is no longer known.
  flow()->goTo(MobStep::CompanyType);
  flow()->back();
  ASSERT_TRUE(settledOn(MobStep::InviteTeam));
  // Looked up again because the earlier pointer belongs to the step as it was before the flow left
  // it. The list of people is kept by the flow, which is why the three rows are still there.
  state = step<MobInviteTeamStepState>();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(rowLines().size(), 3);
  EXPECT_TRUE(textOf(QStringLiteral("handoverText")).startsWith(
      QStringLiteral("The invite is saved. This page cannot tell whether the email went out")));
}

TEST_F(InviteStepTest, AnAddressWithCapitalsAndBlanksIsSentAndListedLowerCasedAndOnlyOnce) {
  MobInviteTeamStepState* state = open();
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(inviteAs(state, QStringLiteral("  Ravi.K@Firm.IN "), "sent"));
  EXPECT_EQ(flow()->invitedEmails(), QStringList{QStringLiteral("ravi.k@firm.in")});
  EXPECT_EQ(textOf(QStringLiteral("invitedEmail")), "ravi.k@firm.in");
  const Json& members = book->members["ws-1"];
  EXPECT_NE(std::find_if(members.begin(), members.end(),
                         [](const Json& m) { return m.value("user_email", std::string()) == "ravi.k@firm.in"; }),
            members.end());

  // The first invitation closed the form. inviteAs() cannot be used for the repeat, because it
  // waits for the list to grow and here it must not.
  state->addAnother();
  state->setEmail(QStringLiteral("RAVI.k@firm.in  "));
  state->invite();
  ASSERT_TRUE(waitFor([&] { return !state->error().isEmpty(); }));
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("inviteError")), "That email is already on the list.");
  // Still one after the second try: the repeated address added no further pending member on the
  // server.
  EXPECT_EQ(invitesSent(), 1);
  EXPECT_EQ(flow()->invitedEmails().size(), 1);
}

TEST_F(InviteStepTest, AFailedCallKeepsTheTypedAddressAndSaysWhy) {
  MobInviteTeamStepState* state = open();
  ASSERT_NE(state, nullptr);
  class RefusedInvites : public MobStepServices {
   public:
    using MobStepServices::MobStepServices;
    QCoro::Task<std::optional<AccountMember>> inviteMember(QString, QString) override {
      throw std::runtime_error("connection refused");
      // Never reached, but it makes the function a coroutine. The exception is then kept in the
      // task and comes out where the task is awaited, as with a real failed call, instead of being
      // thrown by the call itself.
      co_return std::nullopt;
    }
  };
  // Exchanged after the step has opened and before invite(), so only the invitation meets the
  // refusal.
  state->setServices(servicesLike<RefusedInvites>());
  state->setEmail(QStringLiteral("ravi@firm.in"));
  state->invite();
  ASSERT_TRUE(waitFor([&] { return !state->error().isEmpty(); }));
  // The user reads a plain connection message after the step's own opening words; the raw
  // "connection refused" does not appear.
  EXPECT_EQ(state->error(), "Couldn’t send the invite. Couldn’t reach the server. Please check your connection and try again.");
  EXPECT_EQ(state->email(), "ravi@firm.in");
  EXPECT_TRUE(flow()->invitedEmails().isEmpty());
  // The step must leave its busy state after a failure too, so that the kept address can be sent
  // again.
  EXPECT_FALSE(state->busy());
}

// Unlike typing one's own address, which sets the uploader to Me, this button only moves on to the
// install step and leaves the earlier choice alone.
TEST_F(InviteStepTest, IllUploadMyselfOpensTheInstallStepAndKeepsTheUploaderChoice) {
  ASSERT_NE(open(), nullptr);
  flow()->setUploaderValue(MobUploader::SomeoneElse);
  ASSERT_TRUE(click(QStringLiteral("inviteUploadMyself")));
  ASSERT_TRUE(settledOn(MobStep::InstallConnector));
  EXPECT_EQ(flow()->uploader(), MobUploader::SomeoneElse);
}

TEST_F(InviteStepTest, Screens) {
  MobInviteTeamStepState* state = open();
  ASSERT_NE(state, nullptr);
  shootEverySize(QStringLiteral("phone_invite_form"));
  // The three invitations cover each delivery status used in these tests, and the long second
  // address shows how a row copes with a text wider than usual.
  ASSERT_TRUE(inviteAs(state, QStringLiteral("ravi@firm.in"), "sent"));
  ASSERT_TRUE(inviteAs(state, QStringLiteral("meena.krishnamurthy.accounts@firm-associates.in"), "failed"));
  ASSERT_TRUE(inviteAs(state, QStringLiteral("kiran@firm.in"), "not_configured"));
  shootEverySize(QStringLiteral("phone_invite_three"));
}

}  // namespace invite_step_test
