// The workspace picker's actions against the cloud stand-in, through the picker's own state: each
// action's dialogs, what reaches the cloud, the notices, the busy guard, and the cloud refusing what the
// role does not allow whatever the device offered.
#include "tests/support/animations_done.h"
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "screens/account/account_selection_screen_state.h"
#include "screens/account/workspace_name_dialog_state.h"
#include "services/workspaces/account_service.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace workspace_picker_test {

using testing_support::run;
using namespace cloud_standin;

// Spins the event loop until `done` holds or two seconds pass.
bool waitUntil(const std::function<bool()>& done) {
  // Coroutines and timers resume from this thread's event loop, so the wait has to keep processing
  // events; a plain sleep would hold back the very thing it waits for. Each pass may spend up to
  // 10 ms before the condition is asked again.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The condition is asked once more after the loop, so something that came true in the very last
  // pass still counts even though the time is up.
  return done();
}

// The program's picker calls over the test's service, with the team screen standing in: it notes the
// workspace selected as it opens. `selectFails` makes selecting fail.
class PickerOverTestService : public AccountSelectionServices {
 public:
  // The service is both handed to the base class and kept here, because openTeam() reads the
  // selection from it. It and the list are held by reference and must outlive this object; a test
  // that replaces the service has to build a new one of these as well.
  PickerOverTestService(AccountService& service, QStringList& teamOpenedOn)
      : AccountSelectionServices(service), service_(service), teamOpenedOn_(teamOpenedOn) {}
  bool selectFails = false;

  QCoro::Task<void> selectAccount(AccountMembership m) override {
    // Thrown inside a coroutine, the exception reaches the picker where it awaits the call, as a
    // real storage failure would. The base class is not called, so the selection stays as it was.
    if (selectFails) throw std::runtime_error("disk I/O failed");
    co_await AccountSelectionServices::selectAccount(std::move(m));
  }
  QCoro::Task<void> openTeam() override {
    // The selection is read at the moment the team screen would open, so the noted id shows
    // whether selecting came first. With nothing selected an empty id is noted.
    teamOpenedOn_ << service_.selectedAccount().value_or(AccountMembership()).accountId;
    // Finishing at once plays a team screen that is closed straight away, so the picker carries on
    // with what it does after the return. It also makes this function a coroutine.
    co_return;
  }

 private:
  AccountService& service_;
  QStringList& teamOpenedOn_;
};

// Notes each workspace handed on (with its name when `withName`), after a pause of `pauseMs`.
class NotingSelected final : public WorkspacePickerCallbacks::Selected {
 public:
  explicit NotingSelected(QStringList& handed, bool withName = false, int pauseMs = 0)
      : handed_(handed), withName_(withName), pauseMs_(pauseMs) {}
  QCoro::Task<void> chosen(AccountMembership m) override {
    // Noted before the pause, so a test can find the workspace handed on while the picker is still
    // waiting for this call. With the name it reads like "ws-100:Mehta Exports".
    handed_ << (withName_ ? m.accountId + ":" + m.accountName : m.accountId);
    // The pause suspends the coroutine without blocking the event loop, which keeps the picker
    // busy for a known time while other taps can still arrive.
    if (pauseMs_ > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(pauseMs_));
  }

 private:
  QStringList& handed_;
  bool withName_;
  int pauseMs_;
};

// The service, the cache, the cloud and its book come from WorkspaceCloud. Base classes are built
// before members, so the service can already be used in the constructor's initialiser list.
class WorkspacePickerTest : public ::testing::Test, public WorkspaceCloud {
 protected:
  WorkspacePickerTest() : pickerServices(std::make_shared<PickerOverTestService>(*service, teamOpenedOn)) {
    // `answer` is read when the question is asked, not when this is set up, so a test can say no
    // to one question and yes to the next. Each question is kept in `asked` for its wording to be
    // checked.
    dialogs.answerQuestion = [this](const DialogQuestion& ask) {
      asked << ask;
      return answer;
    };
  }
  // The state goes first, while the rest of the fixture still exists. Left to the reverse order of
  // declaration, `asked` and `dialogSeen` would be destroyed before it, though the callbacks set
  // up here write to them.
  ~WorkspacePickerTest() override { state.reset(); }

  // Opens the picker as a caller without callbacks would, and waits for its first load.
  AccountSelectionScreenState& open() {
    // A second call replaces the state, so a reference returned earlier is dead from here on. The
    // services and dialogs are set before start(), which begins the first load.
    state = std::make_unique<AccountSelectionScreenState>();
    state->setServices(pickerServices);
    state->setDialogs(&dialogs);
    state->start();
    EXPECT_TRUE(waitUntil([this] { return !state->loading(); }));
    return *state;
  }

  // Answers the next name dialog with `text` typed into its field and confirmed (none: cancelled).
  void typeIntoNameDialog(std::optional<QString> text) {
    // The dialog belongs to the current state, so open() has to come first; before it `state` is
    // null. Call this just ahead of the action that opens the dialog.
    auto* dialog = state->nameDialog();
    // The handler must disconnect itself, but its handle exists only once connect() has returned.
    // The lambda therefore shares a pointer that is filled in right afterwards.
    auto c = std::make_shared<QMetaObject::Connection>();
    *c = QObject::connect(dialog, &WorkspaceNameDialogState::changed, dialog, [=, this] {
      // The signal also comes for changes other than opening, such as typing or closing, so
      // anything that arrives while the dialog is closed is passed over.
      if (!dialog->isOpen()) return;
      // Disconnecting before anything is typed makes this good for one dialog only. Otherwise the
      // next change to the open dialog would land here again and queue a second answer.
      QObject::disconnect(*c);
      // Taken before the answer is typed, so it holds the title and the text the dialog opened
      // with.
      dialogSeen = {dialog->title(), dialog->text()};
      // The answer waits for the next turn of the event loop, so the code that opened the dialog
      // can finish and start waiting for it instead of being answered from inside its own signal.
      // With the dialog as context, the timer is dropped if the dialog goes away first.
      QTimer::singleShot(0, dialog, [=] {
        if (!text) return dialog->cancel();
        dialog->setText(*text);
        dialog->confirm();
        if (dialog->isOpen()) dialog->cancel();  // a blank name cannot be confirmed: the user gives up
      });
    });
  }

  // Counts requests since the cloud was set up, the first load included, so tests about loads
  // compare with a number read earlier. The slash in front makes the whole last part of the path
  // match, not just the end of a longer name.
  int calls(const char* name) const {
    int n = 0;
    for (const auto& r : standin.requests())
      if (r.path.endsWith(QByteArray("/") + name)) ++n;
    return n;
  }

  // Reads the cloud's own book, not the picker's list, so it tells what was really stored even
  // when the picker has not loaded again. "(gone)" sets a deleted workspace apart from one with an
  // empty name.
  QString nameOf(const char* id) const {
    for (const auto& a : book->accounts)
      if (a.value("account_id", std::string()) == id) return QString::fromStdString(a.value("account_name", std::string()));
    return QStringLiteral("(gone)");
  }

  // Looks in the list the picker loaded last. A missing workspace fails the test here and gives an
  // empty membership, so the rest still runs without reading an empty optional.
  AccountMembership ws(const char* id) {
    auto m = state->workspace(QString::fromLatin1(id));
    EXPECT_TRUE(m) << id;
    return m.value_or(AccountMembership());
  }

  // Declared before `pickerServices`, which keeps a reference to it, so it is built earlier and
  // destroyed later.
  QStringList teamOpenedOn;
  std::shared_ptr<PickerOverTestService> pickerServices;
  ScriptedDialogs dialogs;
  std::unique_ptr<AccountSelectionScreenState> state;
  QList<WsConfirm> asked;
  // No by default, so a test that forgets to set it cannot delete or decline anything.
  bool answer = false;
  std::pair<QString, QString> dialogSeen;
};

TEST_F(WorkspacePickerTest, AViewersRenameIsRefusedByTheCloudAndTheRefusalIsShown) {
  auto& picker = open();
  const auto viewer = ws("ws-2");
  // The device offers a viewer no rename; the cloud refuses it all the same.
  typeIntoNameDialog(QStringLiteral("Mine now"));
  // True means that the action ran, not that it succeeded: this rename is refused and still
  // returns true, as do the renames that meet a server fault further down.
  EXPECT_TRUE(run(picker.actions().rename(viewer)));
  // The request did go out, so the refusal shown below is the cloud's and not a check on the
  // device.
  EXPECT_EQ(calls("updateAccount"), 1);
  EXPECT_EQ(picker.noticeKind(), AccountSelectionScreenState::NoticeKind::Error);
  EXPECT_EQ(picker.notice(),
            QString::fromUtf8("Couldn’t rename workspace. You do not have permission to do this in this workspace."));
  EXPECT_EQ(nameOf("ws-2"), "Client Books");
  EXPECT_FALSE(picker.busy());
  EXPECT_TRUE(picker.nameDialog()->text().isEmpty()) << "the field is emptied after the dialog";

  // The same refusal many times in a row leaves the picker usable.
  for (int i = 0; i < 20; ++i) {
    typeIntoNameDialog(QStringLiteral("Mine now %1").arg(i));
    EXPECT_TRUE(run(picker.actions().rename(viewer))) << i;
    EXPECT_FALSE(picker.busy()) << i;
  }
  // One refused rename before the loop and twenty in it make 21: none was held back on the device
  // and none was sent twice.
  EXPECT_EQ(calls("updateAccount"), 21);
  EXPECT_TRUE(picker.notice().startsWith(QString::fromUtf8("Couldn’t rename workspace.")));
  typeIntoNameDialog(QStringLiteral("Sharma Traders Pvt"));
  run(picker.actions().rename(ws("ws-1")));
  EXPECT_EQ(picker.notice(), "Workspace renamed.") << "an allowed action still works afterwards";
}

TEST_F(WorkspacePickerTest, RenameSendsOnlyAChangedNameThenReloadsAndSaysSo) {
  auto& picker = open();
  const auto owner = ws("ws-1");
  // Opening the picker has already loaded the list, so later counts are taken from this number.
  const int loadsBefore = calls("listMyAccounts");

  // The first four are a cancel, a blank name, the same name, and the same name with spaces around
  // it; none of them may reach the cloud. The changed name has to come last, because the loop
  // expects each dialog to open on the old one.
  const struct {
    std::optional<QString> typed;
    bool sent;
  } cases[] = {{std::nullopt, false},
               {QStringLiteral("   "), false},
               {QStringLiteral("Sharma Traders"), false},
               {QStringLiteral("  Sharma Traders  "), false},
               {QStringLiteral("  Sharma Traders Pvt "), true}};
  int sent = 0;
  for (const auto& c : cases) {
    typeIntoNameDialog(c.typed);
    run(picker.actions().rename(owner));
    EXPECT_EQ(dialogSeen.first, "Rename workspace");
    EXPECT_EQ(dialogSeen.second, "Sharma Traders") << "the dialog opens on the current name";
    if (c.sent) ++sent;
    // The running count stays 0 through the first four cases and becomes 1 with the fifth, so a
    // request sent too early is pinned to the case that sent it.
    EXPECT_EQ(calls("updateAccount"), sent) << c.typed.value_or("(cancelled)").toStdString();
  }
  EXPECT_EQ(nameOf("ws-1"), "Sharma Traders Pvt");
  EXPECT_EQ(picker.notice(), "Workspace renamed.");
  EXPECT_EQ(picker.noticeKind(), AccountSelectionScreenState::NoticeKind::Info);
  EXPECT_EQ(calls("listMyAccounts"), loadsBefore + 1) << "one full load, after the rename only";
  // Asked for again, since `owner` is a copy taken before the rename and still carries the old
  // name.
  EXPECT_EQ(ws("ws-1").accountName, "Sharma Traders Pvt");
}

TEST_F(WorkspacePickerTest, TwentyFailedRenamesInARowEachShowAndTheNextOneWorks) {
  auto& picker = open();
  const auto owner = ws("ws-1");
  const int loadsBefore = calls("listMyAccounts");
  // One fault for each of the twenty tries, an HTML 502 page for even ones and a dropped
  // connection for odd ones. The queue is then used up, so the rename after the loop goes through.
  for (int i = 0; i < 20; ++i) standin.queueFault(QStringLiteral("updateAccount"), {i % 2 ? Fault::Drop : Fault::Html502});
  int serial = picker.noticeSerial();
  for (int i = 0; i < 20; ++i) {
    typeIntoNameDialog(QStringLiteral("Try %1").arg(i));
    EXPECT_TRUE(run(picker.actions().rename(owner))) << i;
    EXPECT_FALSE(picker.busy()) << i;
    EXPECT_EQ(picker.noticeKind(), AccountSelectionScreenState::NoticeKind::Error) << i;
    EXPECT_TRUE(picker.notice().startsWith(QString::fromUtf8("Couldn’t rename workspace."))) << i;
    // The text may be the same from one failure to the next, so only a growing serial tells a new
    // notice from the one already shown.
    EXPECT_GT(picker.noticeSerial(), serial) << "the same error shows again each time";
    serial = picker.noticeSerial();
  }
  EXPECT_EQ(nameOf("ws-1"), "Sharma Traders");
  EXPECT_EQ(calls("listMyAccounts"), loadsBefore) << "no reload after a failure";
  typeIntoNameDialog(QStringLiteral("Sharma Traders Pvt"));
  run(picker.actions().rename(owner));
  EXPECT_EQ(picker.notice(), "Workspace renamed.");
  EXPECT_EQ(nameOf("ws-1"), "Sharma Traders Pvt");
}

TEST_F(WorkspacePickerTest, DeleteAsksFirstAndOnlyTrueDeletes) {
  auto& picker = open();
  const auto owner = ws("ws-1");
  answer = false;
  run(picker.actions().remove(owner));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, "Delete Sharma Traders?");
  EXPECT_EQ(asked[0].confirmLabel, "Delete workspace");
  EXPECT_EQ(asked[0].cancelLabel, "Keep it");
  // Deleting carries an extra consequence line; the question about declining an invitation, in a
  // later test, has none.
  EXPECT_TRUE(asked[0].consequence.has_value());
  // The question was answered with no, so a request here would mean the deletion did not wait for
  // the answer.
  EXPECT_EQ(calls("deleteAccount"), 0) << "Keep it deletes nothing";

  answer = true;
  run(picker.actions().remove(owner));
  EXPECT_EQ(calls("deleteAccount"), 1);
  // This asks the cloud; the picker's own list is checked separately below, since it changes only
  // when it is loaded again.
  EXPECT_EQ(nameOf("ws-1"), "(gone)");
  EXPECT_EQ(picker.notice(), "Workspace deleted.");
  EXPECT_FALSE(picker.workspace("ws-1")) << "the list was loaded again";
  EXPECT_FALSE(picker.busy());
}

TEST_F(WorkspacePickerTest, DeletingTheOnlyWorkspaceIsRefusedOnTheDeviceBeforeAnyQuestion) {
  // Done before open(), so that the first load already sees a single workspace.
  book->accounts.erase(1);  // only ws-1 is left
  auto& picker = open();
  const auto only = ws("ws-1");
  // With a yes ready, a question asked by mistake would go on to delete. An empty `asked` and no
  // request together show that the refusal came first.
  answer = true;
  run(picker.actions().remove(only));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(calls("deleteAccount"), 0);
  EXPECT_EQ(picker.noticeKind(), AccountSelectionScreenState::NoticeKind::Error);
  EXPECT_EQ(picker.notice(), "Keep at least one workspace. Create another workspace before deleting this one.");
  EXPECT_EQ(nameOf("ws-1"), "Sharma Traders");
  // The owner's menu of the only workspace has no delete entry.
  QStringList labels;
  for (const auto& e : picker.resume().menu) labels << e.toMap().value("label").toString();
  EXPECT_EQ(labels, (QStringList{"Rename workspace", "Manage team"}));
}

TEST_F(WorkspacePickerTest, CreateTakesATrimmedNameAndHandsTheNewWorkspaceOn) {
  auto& picker = open();
  auto* dialog = picker.nameDialog();
  // A blank name cannot be confirmed, by the button or the done key.
  typeIntoNameDialog(std::nullopt);
  // A second listener on the same signal. Slots run in the order they were connected, so the
  // cancel is already queued for the next turn when this one tries the blank name on the dialog
  // while it is still open.
  QObject::connect(dialog, &WorkspaceNameDialogState::changed, dialog, [dialog] {
    // setText() below sends the same signal and leads back into this lambda; finding the three
    // spaces already there ends it instead of going round without end.
    if (!dialog->isOpen() || dialog->text() == "   ") return;
    dialog->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog->canConfirm());
    // The done key's path, tried apart from canConfirm(), which answers for the button. Both have
    // to turn a blank name away.
    dialog->submit();
    EXPECT_TRUE(dialog->isOpen());
  });
  run(picker.actions().create());
  // Removes what is still connected from the dialog to itself. Left in place, the lambda above
  // would overwrite the name typed into the next dialog with spaces.
  QObject::disconnect(dialog, nullptr, dialog, nullptr);
  EXPECT_EQ(dialogSeen.first, "Create a workspace");
  EXPECT_EQ(dialogSeen.second, "");
  EXPECT_EQ(calls("createAccount"), 0);
  EXPECT_TRUE(dialog->text().isEmpty());

  QStringList handed;
  picker.setOnSelected(std::make_shared<NotingSelected>(handed, true));
  typeIntoNameDialog(QStringLiteral("  Mehta Exports "));
  run(picker.actions().create());
  ASSERT_EQ(calls("createAccount"), 1);
  // The name arrives without the spaces typed around it, and the id is the one the cloud gave the
  // new workspace, so the caller gets the created workspace and not just what was typed.
  EXPECT_EQ(handed, QStringList{"ws-100:Mehta Exports"});
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-100") << "a new workspace is selected";
  EXPECT_FALSE(picker.busy());
}

TEST_F(WorkspacePickerTest, CreateWithoutACallerReloadsSoTheNewWorkspaceShows) {
  auto& picker = open();
  typeIntoNameDialog(QStringLiteral("Mehta Exports"));
  run(picker.actions().create());
  // With no caller to hand it to, the picker stays on screen, so the new workspace must be found
  // in its own list.
  EXPECT_TRUE(picker.workspace("ws-100"));
}

TEST_F(WorkspacePickerTest, InvitationsAreDeclinedOnlyAfterAYesAndAcceptedIntoTheList) {
  auto& picker = open();
  ASSERT_EQ(picker.invitations().size(), 1);
  // A copy, so the same invitation can be used for both the no and the yes.
  const auto invite = *picker.invitation("ws-9");
  answer = false;
  run(picker.actions().decline(invite));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, "Decline this invitation?");
  EXPECT_EQ(asked[0].message, "Gupta & Sons leaves your pending list. Whoever invited you can send it again.");
  EXPECT_FALSE(asked[0].consequence.has_value());
  EXPECT_EQ(calls("declineAccountInvitation"), 0);

  answer = true;
  run(picker.actions().decline(invite));
  EXPECT_EQ(calls("declineAccountInvitation"), 1);
  EXPECT_EQ(picker.notice(), "Invitation declined.");
  EXPECT_TRUE(picker.invitations().isEmpty());

  // Accepting on a picker opened without a caller reports it and shows the joined workspace.
  book->invitations.push_back({{"account_id", "ws-9"}, {"account_name", "Gupta & Sons"},
                               {"user_email", "owner@example.com"}, {"role", "auditor"}, {"status", "invited"}});
  // The invitation was put straight into the cloud's book, so the picker knows nothing of it until
  // it loads again.
  run(picker.fullLoad());
  run(picker.actions().accept(*picker.invitation("ws-9")));
  EXPECT_EQ(picker.notice(), "Invitation accepted.");
  EXPECT_TRUE(picker.workspace("ws-9"));
  EXPECT_TRUE(picker.invitations().isEmpty());
  // Accepting also selects the workspace, so a person who joins is left working in it.
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-9");
}

TEST_F(WorkspacePickerTest, AcceptingWithACallerHandsTheWorkspaceOnWithoutANotice) {
  auto& picker = open();
  QStringList handed;
  picker.setOnSelected(std::make_shared<NotingSelected>(handed));
  run(picker.actions().accept(*picker.invitation("ws-9")));
  EXPECT_EQ(handed, QStringList{"ws-9"});
  // The caller moves on to the workspace, so the picker keeps quiet; only without a caller does it
  // say that the invitation was accepted.
  EXPECT_TRUE(picker.notice().isEmpty());
}

TEST_F(WorkspacePickerTest, ManageTeamSelectsTheWorkspaceFirstAndReloadsAfterTheTeamScreen) {
  auto& picker = open();
  // Selecting the other workspace first gives the check its force: the team screen can open on
  // ws-1 only if the action itself switched to it.
  run(service->selectAccount(ws("ws-2")));
  const int loads = calls("listMyAccounts");
  run(picker.actions().manageTeam(ws("ws-1")));
  EXPECT_EQ(teamOpenedOn, QStringList{"ws-1"}) << "the member calls act on the selected workspace";
  EXPECT_EQ(picker.savedMembership()->accountId, "ws-1");
  // One load after the team screen returns, since what was done there may have changed what the
  // list shows.
  EXPECT_EQ(calls("listMyAccounts"), loads + 1);
  EXPECT_FALSE(picker.busy());
}

TEST_F(WorkspacePickerTest, AFailedSelectionIsReportedAndHandsNothingOn) {
  // Set before open(), which it does not disturb: only selectAccount() looks at the flag, and
  // loading the list does not go through it.
  pickerServices->selectFails = true;
  auto& picker = open();
  QStringList handed;
  picker.setOnSelected(std::make_shared<NotingSelected>(handed));
  // The failure turns into a notice instead of an exception leaving the action, and the busy mark
  // is cleared afterwards, so the picker can be used again.
  EXPECT_TRUE(run(picker.actions().select(ws("ws-1"))));
  EXPECT_TRUE(handed.isEmpty());
  EXPECT_EQ(picker.notice(), QString::fromUtf8("Couldn’t select account. Please try again."));
  EXPECT_FALSE(picker.busy());
  run(picker.actions().manageTeam(ws("ws-1")));
  EXPECT_TRUE(teamOpenedOn.isEmpty()) << "no team screen for a workspace that could not be selected";
}

TEST_F(WorkspacePickerTest, ASecondTapWhileTheFirstRunsDoesNothing) {
  auto& picker = open();
  QStringList handed;
  // The 30 ms pause keeps the first action running long enough for the other taps to meet a busy
  // picker.
  picker.setOnSelected(std::make_shared<NotingSelected>(handed, false, 30));
  // Two taps as the page makes them, the second landing while the first is handing on.
  picker.selectWorkspace("ws-1");
  // Busy is already set when the tap returns, before the event loop turns again, so there is no
  // gap for a second tap to slip through.
  EXPECT_TRUE(picker.busy());
  picker.selectWorkspace("ws-2");
  picker.menuAction("ws-1", "rename");
  picker.acceptInvitation("ws-9");
  ASSERT_TRUE(waitUntil([&] { return !picker.busy(); }));
  // Only ws-1 was handed on by the time the picker is idle: the taps made meanwhile were dropped,
  // not kept to run later.
  EXPECT_EQ(handed, QStringList{"ws-1"});
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-1");
  EXPECT_FALSE(picker.nameDialog()->isOpen());
  EXPECT_EQ(calls("acceptAccountInvitation"), 0);
}

TEST_F(WorkspacePickerTest, SignInAgainIsOfferedOnlyWithACallbackAndPassesItsFailureOn) {
  auto& picker = open();
  EXPECT_FALSE(picker.offersSignOut());
  // Without a callback there is nothing to run, and false says so.
  EXPECT_FALSE(run(picker.actions().signInAgain()));
  int signedOut = 0;
  // Counts the sign-outs; the second fails.
  struct CountingSignOut final : WorkspacePickerCallbacks::SignOut {
    explicit CountingSignOut(int& signedOut) : signedOut(signedOut) {}
    QCoro::Task<void> signOut() override {
      ++signedOut;
      // Counted before it throws, so both calls show in `signedOut`, the failing one too.
      if (signedOut == 2) throw std::runtime_error("sign-out failed");
      co_return;
    }
    int& signedOut;
  };
  picker.setOnSignOut(std::make_shared<CountingSignOut>(signedOut));
  EXPECT_TRUE(picker.offersSignOut());
  EXPECT_TRUE(run(picker.actions().signInAgain()));
  // Unlike the picker's own actions, which turn a failure into a notice, this one lets the
  // exception through to whoever asked. The busy mark must still be cleared on the way out, as
  // checked below.
  EXPECT_THROW(run(picker.actions().signInAgain()), std::runtime_error);
  EXPECT_EQ(signedOut, 2);
  EXPECT_FALSE(picker.busy());
  EXPECT_TRUE(picker.notice().isEmpty()) << "the caller reports its own failure";
}

TEST_F(WorkspacePickerTest, AFailedListStillOffersTheWorkspaceSavedOnTheDevice) {
  auto& first = open();
  // Selecting also stores the membership on the device, which is what the second half of the test
  // relies on.
  run(first.actions().select(ws("ws-1")));
  // The state must go before the service is replaced, because the services it uses hold a
  // reference to the old one.
  state.reset();
  // A new process: nothing in memory, the membership stored on the device.
  service = std::make_unique<AccountService>(AccountService::Deps{{}, cache.get(), [](QString) -> QCoro::Task<void> { co_return; }});
  pickerServices = std::make_shared<PickerOverTestService>(*service, teamOpenedOn);
  // Queued before open(), so it is the first load that fails.
  standin.queueFault(QStringLiteral("listMyAccounts"), {Fault::Html502});
  auto& picker = open();
  EXPECT_EQ(picker.errorText(),
            QString::fromUtf8("Couldn’t load accounts. Something went wrong on the server, not on this device. Please "
                              "try again in a moment."));
  ASSERT_TRUE(picker.savedMembership());
  EXPECT_EQ(picker.saved().name, QStringLiteral("Sharma Traders"));
  QStringList handed;
  picker.setOnSelected(std::make_shared<NotingSelected>(handed));
  // The saved workspace can be handed on although the list never arrived, so a server fault does
  // not shut a person out.
  run(picker.actions().continueWithSaved());
  EXPECT_EQ(handed, QStringList{"ws-1"});
}

// The same actions through the page: the dialogs and the notice a person sees.
class WorkspacePickerPageTest : public WorkspacePickerTest {
 protected:
  // The page makes its own state, kept in `page`, while the fixture's `state` stays null. Helpers
  // that go through `state`, such as ws() and typeIntoNameDialog(), cannot be used in these tests;
  // calls() and nameOf() can, as they read the cloud.
  QObject* load(QmlHarness& h, int width = 1200) {
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSelectionScreen.qml")),
                           {{QStringLiteral("selectedHandler"), QString()}, {QStringLiteral("signOutHandler"), QString()}},
                           QSize(width, 900), [this](QObject* s) {
                             qobject_cast<AccountSelectionScreenState*>(s)->setServices(pickerServices);
                           });
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    // Stays null when the page did not load, which is why the tests assert on both `root` and
    // `page` before touching either.
    page = root ? qobject_cast<AccountSelectionScreenState*>(root->property("screenState").value<QObject*>()) : nullptr;
    EXPECT_TRUE(page && waitUntil([this] { return !page->loading(); }));
    animations_done::settle(h);
    return root;
  }
  // Several items may carry the same name, so hidden ones are passed over and the first visible
  // one is returned. Null means that nothing of that name is showing, which some tests check for.
  static QQuickItem* shown(QObject* root, const char* name) {
    for (auto* item : itemsNamed(root, QString::fromLatin1(name)))
      if (item->isVisible()) return item;
    return nullptr;
  }
  // Dialogs open over the window, outside the page's own items.
  static QQuickItem* inWindow(QmlHarness& h, const char* name) { return shown(h.window()->contentItem(), name); }
  // Being idle is not enough for looking at the page: a dialog may still be fading out or a notice
  // fading in, so the animations are run to their end as well.
  void waitIdle(QmlHarness& h) {
    waitUntil([this] { return !page->busy(); });
    animations_done::settle(h);
  }
  AccountSelectionScreenState* page = nullptr;
};

TEST_F(WorkspacePickerPageTest, AViewersRenameShowsTheCloudsRefusal) {
  for (const int width : {700, 1200}) {
    // The narrow width, 700, is tried with text at 1.3 times its size, and 1200 at the normal
    // size.
    LookScope look(false, width < 720 ? 1.3 : 1.0);
    // Each width gets a new window and page, but the cloud stays the same. The refused rename
    // changes nothing there, so the second round again starts from "Client Books".
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, width);
    ASSERT_TRUE(root && page);
    // What a rename entry does, on the viewer's workspace.
    page->menuAction(QStringLiteral("ws-2"), QStringLiteral("rename"));
    animations_done::settle(h);
    auto* field = inWindow(h, "workspaceNameField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text"), "Client Books");
    field->forceActiveFocus();
    // Selects the old name so that typing replaces it; without this the new text would be added to
    // what is there.
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    typeText(h.window(), QStringLiteral("Mine now"));
    h.settle();
    tapItem(inWindow(h, "workspaceNameConfirm"));
    waitIdle(h);
    EXPECT_EQ(textNamed(root, "pickerNoticeText"),
              QString::fromUtf8("Couldn’t rename workspace. You do not have permission to do this in this workspace."));
    EXPECT_EQ(nameOf("ws-2"), "Client Books");
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    animations_done::settle(h);  // the fades run to their end, as the wall-clock wait let them
    h.savePng(QStringLiteral("workspaces_rename_refused_%1").arg(width));
  }
}

TEST_F(WorkspacePickerPageTest, TheOnlyWorkspaceCannotBeDeletedFromThePage) {
  // Before the page loads, so that its first list already holds one workspace.
  book->accounts.erase(1);
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_TRUE(root && page);
  // Its menu offers rename and team only.
  tapItem(shown(root, "wsResumeMore"));
  animations_done::settle(h);
  QStringList entries;
  for (auto* e : itemsNamed(h.window()->contentItem(), "wsMenuEntry"))
    if (e->isVisible()) entries << e->property("label").toString();
  // The items come in the order they are found, which need not be the order on screen, so they are
  // sorted and only the set of entries is compared.
  entries.sort();
  EXPECT_EQ(entries, (QStringList{"Manage team", "Rename workspace"}));
  // Closes the menu, so that it does not cover what the next step looks at.
  QTest::keyClick(h.window(), Qt::Key_Escape);
  animations_done::settle(h);
  // And asked to delete anyway, the device refuses before any question.
  page->menuAction(QStringLiteral("ws-1"), QStringLiteral("delete"));
  waitIdle(h);
  EXPECT_EQ(inWindow(h, "wsConfirmDialog"), nullptr);
  EXPECT_EQ(textNamed(root, "pickerNoticeText"),
            "Keep at least one workspace. Create another workspace before deleting this one.");
  EXPECT_EQ(calls("deleteAccount"), 0);
  h.savePng(QStringLiteral("workspaces_delete_refused_1200"));
}

TEST_F(WorkspacePickerPageTest, DecliningAnInvitationAsksThroughTheConfirmation) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h, 700);
  ASSERT_TRUE(root && page);
  tapItem(shown(root, "declineButton"));
  animations_done::settle(h);
  // ASSERT, since tapping a dialog button that is not there would leave the rest of the test
  // without meaning.
  ASSERT_NE(inWindow(h, "wsConfirmButton"), nullptr);
  EXPECT_EQ(textNamed(h.window()->contentItem(), "wsConfirmTitle"), "Decline this invitation?");
  tapItem(inWindow(h, "wsCancelButton"));
  waitIdle(h);
  EXPECT_EQ(calls("declineAccountInvitation"), 0);
  // After the cancel the invitation must still be on the page, or there would be nothing to tap
  // here.
  tapItem(shown(root, "declineButton"));
  animations_done::settle(h);
  tapItem(inWindow(h, "wsConfirmButton"));
  waitIdle(h);
  EXPECT_EQ(calls("declineAccountInvitation"), 1);
  EXPECT_EQ(textNamed(root, "pickerNoticeText"), "Invitation declined.");
  EXPECT_FALSE(visibleNamed(root, "invitationSection"));
}

TEST_F(WorkspacePickerPageTest, CreatingThroughTheNameDialog) {
  for (const int width : {700, 1200}) {
    LookScope look(false, 1.3);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, width);
    ASSERT_TRUE(root && page);
    tapItem(shown(root, "newWorkspaceButton"));
    animations_done::settle(h);
    EXPECT_EQ(textNamed(h.window()->contentItem(), "workspaceNameTitle"), "Create a workspace");
    EXPECT_TRUE(inWindow(h, "workspaceNameStrip"));
    h.savePng(QStringLiteral("workspaces_create_dialog_%1_x1.3").arg(width));
    // Spaces only: the confirm button and the done key do nothing.
    typeText(h.window(), QStringLiteral("   "));
    QTest::keyClick(h.window(), Qt::Key_Return);
    tapItem(inWindow(h, "workspaceNameConfirm"));
    h.settle();
    // Neither the done key nor the button closed the dialog, so the spaces are still in the field.
    EXPECT_TRUE(page->nameDialog()->isOpen());
    // Typed after the three spaces, the field holds "   Mehta Exports ", with blanks on both sides
    // that must not stop the name from being confirmed.
    typeText(h.window(), QStringLiteral("Mehta Exports "));
    QTest::keyClick(h.window(), Qt::Key_Return);
    waitIdle(h);
    EXPECT_FALSE(page->nameDialog()->isOpen());
    // The cloud numbers new workspaces on from 100 and is shared by both rounds, so the first
    // width gets ws-100 and the second ws-101.
    EXPECT_TRUE(page->workspace(QStringLiteral("ws-%1").arg(width == 700 ? 100 : 101)));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // One for each width: the attempts with only spaces sent nothing.
  EXPECT_EQ(calls("createAccount"), 2);
}

// The list's own rules, over scripted answers.
class WorkspacePickerListTest : public ::testing::Test {
 protected:
  // The scripted services inside the state hold a reference to this test, so the state goes while
  // `loads` and `invitationsFail`, declared after it, still exist.
  ~WorkspacePickerListTest() override { state.reset(); }

  // An empty optional for `companies` means the count is unknown, which is not the same as 0, a
  // workspace known to have no companies; the rows treat the two differently.
  static AccountMembership m(const char* id, const char* name, const char* role, const char* email = "me@example.com",
                             std::optional<qint64> companies = 2) {
    AccountMembership a(QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(email),
                        QString::fromLatin1(role));
    a.companyCount = companies;
    return a;
  }

  // With `initialAccounts` left at its default, an invalid QVariant, nothing was handed in and the
  // list is loaded. An empty QVariantList is a list that was handed in and happens to be empty, so
  // it is not loaded again.
  AccountSelectionScreenState& open(std::vector<AccountMembership> list, QMap<QString, QDateTime> opened = {},
                                    std::optional<AccountMembership> saved = std::nullopt,
                                    const QVariant& initialAccounts = {}, const QString& initialError = {}) {
    state = std::make_unique<AccountSelectionScreenState>();
    // No dialogs are set, because these tests only read the list and run no action that asks
    // something.
    state->setServices(std::make_shared<ScriptedList>(*this, std::move(list), std::move(opened), std::move(saved)));
    state->start(initialAccounts, initialError);
    EXPECT_TRUE(waitUntil([this] { return !state->loading(); }));
    return *state;
  }

  // The list's rows as the page reads them.
  static QVariantList maps(const KeyedListModelBase& rows) {
    QVariantList out;
    for (int i = 0; i < rows.count(); ++i) out << rows.get(i);
    return out;
  }
  // Keeps the order of the rows, so comparing with it checks the ranking as well as the matches.
  static QStringList ids(const KeyedListModelBase& rows) {
    QStringList out;
    for (const auto& r : maps(rows)) out << r.toMap().value("accountId").toString();
    return out;
  }

  // The list `list` and its times, counting loads into the test; no e-mail and nothing stored on the device.
  class ScriptedList : public AccountSelectionServices {
   public:
    ScriptedList(WorkspacePickerListTest& test, std::vector<AccountMembership> list, QMap<QString, QDateTime> opened,
                 std::optional<AccountMembership> saved)
        : test_(test), list_(std::move(list)), opened_(std::move(opened)), saved_(std::move(saved)) {}
    QCoro::Task<Memberships> loadAccounts() override {
      // Counted in the test and not here, as each open() makes a new ScriptedList; the number
      // therefore adds up over several opens in one test.
      ++test_.loads;
      // A copy: co_return of the member itself would move it out.
      co_return Memberships(list_);
    }
    QCoro::Task<Memberships> listInvitations() override {
      if (test_.invitationsFail) throw std::runtime_error("Network is unreachable");
      co_return Memberships{};
    }
    Maybe selectedAccount() override { return saved_; }
    // Nothing is stored on the device, so the saved workspace can come only from
    // selectedAccount().
    QCoro::Task<Maybe> loadCachedSelectedAccount() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> userEmail() override { co_return std::nullopt; }
    // A copy: co_return of the member itself would move it out.
    QCoro::Task<QMap<QString, QDateTime>> openedAt() override { co_return QMap<QString, QDateTime>(opened_); }

   private:
    // Const, so co_return copies them (an lvalue would be moved out).
    WorkspacePickerListTest& test_;
    const std::vector<AccountMembership> list_;
    const QMap<QString, QDateTime> opened_;
    const std::optional<AccountMembership> saved_;
  };

  std::unique_ptr<AccountSelectionScreenState> state;
  int loads = 0;
  bool invitationsFail = false;
};

TEST_F(WorkspacePickerListTest, TheOneToResumeIsTheLastOpenedElseTheSavedOne) {
  const QDateTime t(QDate(2025, 3, 12), QTime(9, 0), Qt::UTC);
  // The order matters for the case with equal times, where the earlier of the two listed
  // workspaces is expected.
  const std::vector<AccountMembership> list{m("a", "Alpha", "owner"), m("b", "Beta", "viewer"), m("c", "Gamma", "owner")};
  const struct {
    QMap<QString, QDateTime> opened;
    std::optional<AccountMembership> saved;
    const char* resume;  // "" for none
  } cases[] = {
      {{{"b", t}, {"c", t.addDays(1)}}, list[0], "c"},  // the latest time wins over the saved one
      {{{"b", t}, {"c", t}}, std::nullopt, "b"},         // equal times: the earlier in the list
      {{{"zz", t}}, list[1], "b"},                       // no listed workspace has a time: the saved one
      {{}, m("gone", "Gone", "owner"), ""},              // saved but not listed
      {{}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    auto& picker = open(list, c.opened, c.saved);
    EXPECT_EQ(picker.resume().id, QString::fromLatin1(c.resume));
    // `*c.resume` is the first character, which is zero for "", so it serves as a test for having
    // one to resume. Three workspaces less the resumed one leave 2 rows; with none resumed all 3
    // are listed.
    EXPECT_EQ(picker.rows().size(), *c.resume ? 2 : 3) << "the one to resume is not listed again";
    EXPECT_EQ(picker.heading(), QString::fromUtf8(*c.resume ? "OTHER WORKSPACES · 2" : "ALL WORKSPACES · 3"));
  }
}

TEST_F(WorkspacePickerListTest, SearchMatchesEmailsFirstThenRankedNamesAndFiltersByOwnership) {
  const std::vector<AccountMembership> list{
      m("a", "Sharma Traders", "owner", "ravi@sharma.in"), m("b", "Sharma Textiles", "viewer", "me@example.com"),
      m("c", "Client Books", "admin", "me@example.com"), m("d", "Xpress Logistics", "owner", "d@firm.in")};
  const QDateTime t(QDate(2025, 3, 12), QTime(9, 0), Qt::UTC);
  // Only c has a time, so it is on the resume card and missing from the rows until a search or a
  // filter brings it back.
  auto& picker = open(list, {{"c", t}});
  EXPECT_EQ(picker.resume().id, QStringLiteral("c"));
  const struct {
    const char* search;
    // 0 shows every workspace, 1 the ones owned, 2 the ones shared by others.
    int filter;
    QStringList rows;
    const char* heading;
  } cases[] = {
      {"", 0, {"a", "b", "d"}, "OTHER WORKSPACES · 3"},
      {"x", 0, {"b", "c"}, "MATCHING WORKSPACES · 2"},          // one letter: e-mails only ("example", never "Xpress")
      {"ravi", 0, {"a"}, "MATCHING WORKSPACES · 1"},
      {"  Client Books ", 0, {"c"}, "MATCHING WORKSPACES · 1"},  // the resume card's workspace is back in the list
      {"Sharma", 0, {"a", "b"}, "MATCHING WORKSPACES · 2"},       // a by its e-mail first, once; b by name
      {"", 1, {"a", "d"}, "MATCHING WORKSPACES · 2"},
      {"", 2, {"b", "c"}, "MATCHING WORKSPACES · 2"},
      {"zzzz", 1, {}, "MATCHING WORKSPACES · 0"},
  };
  // Both the search and the filter are set for each case, so nothing is left over from the one
  // before. The checks after the loop do build on the last case, with "zzzz" typed and filter 1.
  for (const auto& c : cases) {
    picker.setSearch(QString::fromLatin1(c.search));
    picker.setFilter(c.filter);
    EXPECT_EQ(ids(picker.rows()), c.rows) << c.search << " / " << c.filter;
    EXPECT_EQ(picker.heading(), QString::fromUtf8(c.heading)) << c.search;
    // The resume card shows exactly when nothing is being filtered. While a search or filter is
    // on, its workspace belongs to the rows, and showing both would list it twice.
    EXPECT_EQ(!picker.resume().shown, picker.filtering());
  }
  EXPECT_EQ(picker.noMatchTitle(), "No workspace matches \"zzzz\"");
  // Spaces alone count as no search, but filter 1 is still on, so the title speaks of the filter
  // and no longer quotes what was typed.
  picker.setSearch("  ");
  EXPECT_EQ(picker.noMatchTitle(), "Nothing in this filter yet");
  // Counts cover every workspace whatever the search.
  picker.setSearch("ravi");
  QStringList segments;
  // The loop reads both lists by the same index, so they must be of one length before it starts.
  ASSERT_EQ(picker.segments().count(), picker.phoneSegments().count());
  for (int i = 0; i < picker.segments().count(); ++i)
    segments << QStringLiteral("%1/%2 %3").arg(picker.segments().at(i).label, picker.phoneSegments().at(i).label)
                    .arg(picker.segments().at(i).count);
  // The search "ravi" matches one row, yet the counts stay at 4 in all, 2 owned (a and d) and 2
  // shared (b and c).
  EXPECT_EQ(segments, (QStringList{"All/All 4", "Owned by me/Mine 2", "Shared/Shared 2"}));
}

TEST_F(WorkspacePickerListTest, RowsCarryChipsMetaAndMenusByRole) {
  // This name and the one of b differ in capitals and in the spaces around them, and still have to
  // be flagged as duplicates of each other.
  AccountMembership empty = m("a", "  sharma traders", "owner", "me@example.com", 0);
  empty.createdAt = QDateTime(QDate(2025, 1, 5), QTime(10, 0), Qt::UTC);
  const std::vector<AccountMembership> list{empty, m("b", "Sharma Traders ", "viewer", "me@example.com", std::nullopt),
                                            m("c", "", "admin"), m("d", " ", "owner")};
  auto& picker = open(list);
  const auto rows = maps(picker.rows());
  ASSERT_EQ(rows.size(), 4);
  auto chips = [&](int i) {
    QStringList out;
    for (const auto& c : rows[i].toMap().value("chips").toList()) out << c.toMap().value("label").toString();
    return out;
  };
  auto menu = [&](int i) {
    QStringList out;
    for (const auto& e : rows[i].toMap().value("menu").toList()) out << e.toMap().value("label").toString();
    return out;
  };
  EXPECT_EQ(chips(0), (QStringList{"Owner", "Duplicate name"}));
  EXPECT_EQ(chips(1), (QStringList{"Viewer", "Duplicate name", "Shared with you"}));
  EXPECT_EQ(chips(2), (QStringList{"Admin", "Shared with you"})) << "empty names are never duplicates";
  EXPECT_EQ(chips(3), QStringList{"Owner"});
  // A known count of 0 mutes the row; the next row, whose count is unknown, is not muted.
  EXPECT_TRUE(rows[0].toMap().value("muted").toBool());
  EXPECT_EQ(rows[0].toMap().value("subtitle"), QString::fromUtf8("No companies yet · Created 5 Jan 2025 · Nothing synced from Tally"));
  EXPECT_FALSE(rows[1].toMap().value("muted").toBool());
  EXPECT_EQ(rows[1].toMap().value("subtitle"), "Can only view reports and company data")
      << "an unknown count says nothing of companies or syncing";
  // The owner can do everything, an admin everything but delete, and a viewer gets no menu at all.
  EXPECT_EQ(menu(0), (QStringList{"Rename workspace", "Manage team", "Delete workspace"}));
  EXPECT_TRUE(menu(1).isEmpty());
  EXPECT_EQ(menu(2), (QStringList{"Rename workspace", "Manage team"}));
  EXPECT_EQ(picker.headingHint(), "Rename and delete live in the row menu");
  picker.setFilter(2);
  picker.setSearch("Sharma");
  // Filter 2 leaves b and c, and the search leaves b, a viewer's row without a menu. With no menu
  // in sight, the hint about row menus has to go too.
  EXPECT_EQ(ids(picker.rows()), QStringList{"b"});
  EXPECT_EQ(picker.headingHint(), "") << "no listed row has a menu";
}

TEST_F(WorkspacePickerListTest, AHandedInListIsNotLoadedAgain) {
  // An empty list with the caller's error: the error card at once.
  auto& failed = open({m("a", "Alpha", "owner")}, {}, std::nullopt, QVariantList{}, QStringLiteral("Couldn’t load accounts."));
  EXPECT_EQ(failed.errorText(), QStringLiteral("Couldn’t load accounts."));
  EXPECT_EQ(loads, 0);
  // A list: shown as given, only the invitations are asked for.
  const QVariantList given{QVariantMap{{"account_id", "x"}, {"account_name", "Given Firm"}, {"role", "owner"}}};
  // The services would answer with "a", so a row "x" proves that the list handed in is the one
  // shown. This open() also ends the life of the state behind `failed`, so each reference is read
  // before the next one is made.
  auto& listed = open({m("a", "Alpha", "owner")}, {}, std::nullopt, given);
  EXPECT_EQ(ids(listed.rows()), QStringList{"x"});
  EXPECT_EQ(loads, 0);
  // An empty list whose invitations fail: the page error.
  invitationsFail = true;
  // With no workspaces and no invitations there is nothing to show, so the failure takes the whole
  // page.
  auto& empty = open({}, {}, std::nullopt, QVariantList{});
  EXPECT_EQ(empty.errorText(), QString::fromUtf8("Couldn’t load invitations. Couldn’t reach the server. Please check your connection and try again."));
  auto& some = open({}, {}, std::nullopt, given);
  EXPECT_TRUE(some.errorText().isEmpty());
  EXPECT_FALSE(some.invitationError().isEmpty()) << "with workspaces the failure goes to the warning card";
  EXPECT_EQ(loads, 0);
}

TEST_F(WorkspacePickerListTest, AThousandWorkspacesStayQuickToSearch) {
  std::vector<AccountMembership> list;
  std::vector<QByteArray> names;
  for (int i = 0; i < 1000; ++i) {
    // The number repeats after 500, so workspaces 12 and 512 are both "Traders 12 & Co".
    names.push_back(QStringLiteral("Traders %1 & Co").arg(i % 500).toUtf8());  // every name twice
    const QByteArray id = QByteArray::number(i);
    list.push_back(m(id.constData(), names.back().constData(), i % 3 ? "owner" : "viewer"));
  }
  auto& picker = open(list);
  ASSERT_EQ(picker.rows().size(), 1000);
  QStringList chips;
  for (const auto& c : maps(picker.rows()).first().toMap().value("chips").toList()) chips << c.toMap().value("label").toString();
  EXPECT_TRUE(chips.contains("Duplicate name")) << "a twin name is still flagged";
  QElapsedTimer t;
  t.start();
  const QString typed = QStringLiteral("traders 12");
  qint64 slowest = 0;
  // Starts with the empty search and ends with the whole text, so the ten characters give eleven
  // steps, each one letter longer.
  for (int n = 0; n <= typed.size(); ++n) {
    const qint64 before = t.elapsed();
    picker.setSearch(typed.left(n));
    // What the page reads after each keystroke.
    picker.rows().count();
    // The results are thrown away on purpose. Reading them puts any work done only when the page
    // asks inside the measured time.
    picker.heading();
    picker.headingHint();
    picker.segments();
    picker.resume();
    // The slowest step counts, not the average, since a single slow keystroke is what a person
    // notices.
    slowest = std::max(slowest, t.elapsed() - before);
  }
  // The exact number comes ahead of longer ones such as 120, and the two twins keep the order of
  // the list.
  EXPECT_EQ(ids(picker.rows()).mid(0, 2), (QStringList{"12", "512"}));
  // Each row once took a pass over every workspace: a quarter of a second a keystroke at this size.
  EXPECT_LT(slowest, 100) << "slowest keystroke over 1000 workspaces, ms";
  std::printf("slowest keystroke over 1000 workspaces: %lld ms\n", static_cast<long long>(slowest));
}

}  // namespace workspace_picker_test
