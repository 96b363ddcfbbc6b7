// The profile tab's company, business-type and workspace settings against the cloud stand-in: the empty
// company card, a company the cloud dropped, the types pill and setting a type, the workspace picker with
// its two actions, renaming, and deleting a workspace with its companies' cloud copy.
#include "app_state/app_state.h"
#include "core/value_notifier.h"
#include "screens/account/account_selection_screen_state.h"
#include "screens/account/account_screen_ids.h"
#include "services/api/user_messages.h"
#include "tests/phone_tabs/profile_tab_fixture.h"

#include <stdexcept>

namespace profile_tab_settings_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// Covers the settings that change something beyond the tab: the company list, business types, and
// switching, renaming and deleting workspaces. A test prepares the cloud's book and uploads, opens
// the tab, scripts the answers in `dialogs` and runs one action. It then compares the notices with
// what the cloud, the app database and the app-wide state hold. Failures come from a replaced
// services object or from faults queued in the cloud. Several tests continue from the state their
// earlier steps left, so the order of steps within a test matters.
class ProfileTabSettings : public ProfileTabFixture {
 protected:
  void recordNotices(MobileProfileTabState& tab) {
    QObject::connect(&tab, &MobileProfileTabState::noticeChanged, &tab, [this, t = &tab] {
      if (!t->notice().isEmpty()) notices << (t->noticeError() ? u"! "_s : QString()) + t->notice();
    });
  }
  // Writes the membership to both of the book's records, the flat account list and the
  // per-workspace member list, so the two agree about the new workspace.
  void addWorkspaceAs(const char* id, const char* name, const char* role) {
    book->accounts.push_back(Json{{"account_id", id}, {"account_name", name}, {"user_email", "owner@example.com"},
                                  {"role", role}, {"status", "active"}, {"permissions", Json::object()}});
    book->members[id] = Json::array(
        {{{"account_id", id}, {"user_email", "owner@example.com"}, {"role", role}, {"status", "active"}}});
  }
  QStringList workspaceIds() {
    QStringList out;
    for (const auto& m : run(service->loadAccounts())) out << m.accountId;
    return out;
  }
  QStringList notices;
};

TEST_F(ProfileTabSettings, EmptyCompanyCardSentences) {
  auto owner = open();
  EXPECT_TRUE(owner->noCompanies());
  EXPECT_EQ(owner->noCompaniesText(),
            u"No companies found in this workspace. Refresh from cloud or sync from Tally on Windows."_s);
  EXPECT_FALSE(owner->hasTypeable());
  // With no company that can be given a type, the toggle must leave the section closed instead of
  // opening an empty one.
  owner->toggleTypes();
  EXPECT_FALSE(owner->typesExpanded());

  // The workspace is selected before the second tab is opened, because the sentence depends on the
  // rights in the workspace that is current at loading.
  run(service->selectAccount(membershipOf("ws-2")));
  auto viewer = open();
  EXPECT_EQ(viewer->noCompaniesText(),
            u"No companies found in this workspace. Mobile loads companies from cloud after an Owner, Admin, or Data "
            "Operator syncs Tally data."_s);

  // The cloud read fails: its friendly sentence in place of either.
  class CloudOffline : public FixtureProfileServices {
   public:
    using FixtureProfileServices::FixtureProfileServices;
    QCoro::Task<QList<Json>> listMyCompanies() override {
      throw std::runtime_error("offline");
      // Not reached, but it makes this a coroutine, so the error surfaces when the tab awaits the
      // list.
      co_return QList<Json>();
    }
  };
  services = std::make_shared<CloudOffline>(*this);
  auto failed = open();
  const std::runtime_error offline("offline");
  // The first check compares with the shared helper's wording for the same error, and the next one
  // pins the literal opening, so a change to the helper is noticed.
  EXPECT_EQ(failed->noCompaniesText(), UserMessages::friendly(&offline, u"load companies from cloud"_s));
  EXPECT_TRUE(failed->noCompaniesText().startsWith(u"Couldn’t load companies from cloud."_s));
}

TEST_F(ProfileTabSettings, ACompanyTheCloudDroppedIsPurgedAndTheSelectionFallsBack) {
  uploadCompany(u"dd8360d7-8cfc-45c5-8384-cc7f66dee4d6"_s, u"Alpha Traders"_s);
  uploadCompany(u"82c6daf5-c4e9-41d5-8dfd-5be14994c843"_s, u"Beta Traders"_s);
  // Beta is made the selected company, so that dropping it forces the selection to move. Had Alpha
  // been selected, the fallback would not be exercised.
  run(SecureStorage::saveCompanyGuid(u"82c6daf5-c4e9-41d5-8dfd-5be14994c843"_s));
  auto tab = open();
  ASSERT_EQ(tab->selectedGuid(), u"82c6daf5-c4e9-41d5-8dfd-5be14994c843"_s);
  ASSERT_EQ(localRowsOf(u"82c6daf5-c4e9-41d5-8dfd-5be14994c843"_s), 1);
  // Another device removed Beta's cloud copy.
  ASSERT_EQ(ingestCall("ops/deleteCompanyData", {{"companyGuid", "82c6daf5-c4e9-41d5-8dfd-5be14994c843"}}), 200);
  run(tab->loadCompanies(true));
  EXPECT_EQ(localRowsOf(u"82c6daf5-c4e9-41d5-8dfd-5be14994c843"_s), 0);
  EXPECT_EQ(tab->selectedGuid(), u"dd8360d7-8cfc-45c5-8384-cc7f66dee4d6"_s);
  EXPECT_EQ(tab->companyName(), u"Alpha Traders"_s);
  ASSERT_TRUE(AppState::selectedCompany());
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, u"dd8360d7-8cfc-45c5-8384-cc7f66dee4d6"_s);
  // The app-wide list must shrink as well, or other screens would go on offering the dropped
  // company.
  ASSERT_EQ(AppState::companies().size(), 1);
  // A company missing from the cloud's list is a normal outcome and must not be reported as a
  // failed load.
  EXPECT_FALSE(tab->listError());
}

TEST_F(ProfileTabSettings, BusinessTypesPillAndSettingAType) {
  uploadCompany(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"One Traders"_s);
  uploadCompany(u"6ac600e9-5bd3-4c32-8f73-235a9b23589f"_s, u"Two Traders"_s);
  uploadCompany(u"d50c8ff6-db95-4e42-8f11-ee0bc381ad49"_s, u"Three Traders"_s);
  // The key is the workspace id, a separator character and the guid. The literal is split after
  // \x1f because a hex escape takes in all hex digits that follow, and the guid starts with one.
  // The type is stored before open(), so that one of three is set and the pill reads "2 not set".
  companies->types.insert(u"ws-1\x1f" u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"type_3"_s);
  auto tab = open();
  recordNotices(*tab);
  EXPECT_EQ(tab->typesPillText(), u"2 not set"_s);
  EXPECT_EQ(tab->typesPillColor(), QColor::fromRgba(profile_tab::kAmber));

  // Later counts are compared with this one, so requests sent before this point do not matter.
  const int sets = standin.countFor("/v1/rpc/setCompanyType");
  // Dismissed, then the type it already has: nothing sent, no notice.
  run(tab->pickBusinessType(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"One Traders"_s, CompanyType::services));
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(u"type_3"_s); };
  run(tab->pickBusinessType(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"One Traders"_s, CompanyType::services));
  EXPECT_EQ(standin.countFor("/v1/rpc/setCompanyType"), sets);
  EXPECT_TRUE(notices.isEmpty());

  QVariantList offered;
  dialogs.answerDialog = [&](const ModalRequest& r) {
    offered = r.properties.value(u"rows"_s).toList();
    return std::optional<QVariant>(u"type_2"_s);
  };
  const auto before = CompanyTypeResolver::revision().value();
  // This call hands back no task to wait for, so the test pumps events until a notice appears. It
  // passes just the guid, and the notice shows that the tab found the company's name itself.
  tab->pickType(u"6ac600e9-5bd3-4c32-8f73-235a9b23589f"_s);
  ASSERT_TRUE(waitFor([&] { return !notices.isEmpty(); }));
  EXPECT_EQ(notices, QStringList{u"Two Traders is set to SME Manufacturing."_s});
  EXPECT_TRUE(tab->noticePlain());
  // The revision has to move, since that is how code watching the resolver can tell that a type
  // changed.
  EXPECT_GT(CompanyTypeResolver::revision().value(), before);
  EXPECT_EQ(companies->types.value(u"ws-1\x1f" u"6ac600e9-5bd3-4c32-8f73-235a9b23589f"_s), u"type_2"_s);
  ASSERT_EQ(offered.size(), 3);
  EXPECT_EQ(offered[1].toMap().value(u"label"_s), u"SME Manufacturing"_s);
  // This company had no type, so the choice about to be made must not already appear as selected.
  EXPECT_FALSE(offered[1].toMap().value(u"selected"_s).toBool());

  // The cloud cannot store it: kept on this device, and said so.
  notices.clear();
  // Six failures are queued so that repeated attempts fail too. With a single one, a retry could
  // store the type and the fallback to this device would not be seen.
  for (int i = 0; i < 6; ++i) standin.queueFault(u"setCompanyType"_s, {cloud_standin::Fault::Html502});
  // The dialog still answers "type_2" from the earlier step, hence the same type in the notice.
  run(tab->pickBusinessType(u"d50c8ff6-db95-4e42-8f11-ee0bc381ad49"_s, u"Three Traders"_s, std::nullopt));
  EXPECT_EQ(notices, QStringList{u"Three Traders is set to SME Manufacturing on this device."_s});
  // A type kept just on this device counts as set: one from the cloud at the start, one stored
  // there since and this one make 3.
  EXPECT_EQ(tab->typesPillText(), u"3 set"_s);
  EXPECT_EQ(tab->typesPillColor(), QColor::fromRgba(profile_tab::kGreen));
}

TEST_F(ProfileTabSettings, RenameSendsTheTrimmedNameOnlyWhenItChanged) {
  auto tab = open();
  recordNotices(*tab);
  // A copy taken before any renaming. It keeps the old name, which is what the dialog is expected
  // to show each time.
  const AccountMembership ws1 = *tab->shownMembership();
  QString typed;
  dialogs.answerDialog = [&](const ModalRequest& r) {
    EXPECT_EQ(r.properties.value(u"currentName"_s), u"Sharma Traders"_s);
    return std::optional<QVariant>(typed);
  };
  // The unchanged name, spaces alone and an empty answer all count as no change, so none of them
  // may reach the cloud.
  for (const QString& same : {u"Sharma Traders"_s, u"   "_s, u""_s}) {
    typed = same;
    run(tab->renameWorkspace(ws1));
  }
  EXPECT_EQ(standin.countFor("/v1/rpc/updateAccount"), 0);
  typed = u"  ABC & Co.  "_s;
  run(tab->renameWorkspace(ws1));
  ASSERT_EQ(standin.countFor("/v1/rpc/updateAccount"), 1);
  // The cloud receives the name without its outer spaces and with the ampersand intact.
  EXPECT_EQ(book->accounts[0].value("account_name", std::string()), "ABC & Co.");
  EXPECT_EQ(tab->workspaceName(), u"ABC & Co."_s);
  EXPECT_EQ(notices, QStringList{u"Workspace renamed"_s});
  EXPECT_FALSE(tab->renaming());

  // A viewer: refused on the phone, and by the cloud when called directly.
  notices.clear();
  const AccountMembership ws2 = membershipOf("ws-2");
  // The refusal comes before the dialog: had it opened, the check on the current name would have
  // failed for this workspace. The sentence names the selected workspace, which now has its new
  // name.
  run(tab->renameWorkspace(ws2));
  EXPECT_EQ(notices, QStringList{u"! You don’t have access to rename this workspace in Sharma Traders. Ask an owner or "
                                 "admin of this workspace to do it for you."_s.replace(u"Sharma Traders"_s, u"ABC & Co."_s)});
  // Calling the service directly skips the tab's check, so the exception comes from the cloud's
  // refusal. The stored name below confirms that nothing changed.
  EXPECT_THROW(run(service->updateAccount(u"ws-2"_s, u"Mine now"_s)), std::exception);
  EXPECT_EQ(book->accounts[1].value("account_name", std::string()), "Client Books");
}

TEST_F(ProfileTabSettings, SwitchOpensThePickerWithTheCloudsWorkspacesAndItsTwoActions) {
  auto tab = open();
  QObject picker;
  QString shownWhenClosed;
  QObject* closed = nullptr;
  // The picker page is `picker`; its closing is recorded with the workspace the tab showed then.
  class PickerPage : public FixtureProfileServices {
   public:
    // Holds references to the test's own variables and to the tab, because what it records must
    // still be readable after the callbacks have run.
    PickerPage(ProfileTabFixture& f, QObject& picker, QObject*& closed, QString& shownWhenClosed,
               MobileProfileTabState& tab)
        : FixtureProfileServices(f), picker_(picker), closed_(closed), shownWhenClosed_(shownWhenClosed), tab_(tab) {}
    QObject* openPage(const QString& id, const QVariantMap& props) override {
      // The base call records the page and its properties. Its null result is then replaced by a
      // real object, which the tab can later pass to closePage().
      FixtureProfileServices::openPage(id, props);
      return &picker_;
    }
    void closePage(QObject* page) override {
      closed_ = page;
      // The name is read at the moment of closing, which proves the order: the tab has to show the
      // new workspace before the picker goes away.
      shownWhenClosed_ = tab_.workspaceName();
    }

   private:
    QObject& picker_;
    QObject*& closed_;
    QString& shownWhenClosed_;
    MobileProfileTabState& tab_;
  };
  // Installed after open(), because the services object needs a reference to the finished tab.
  tab->setServices(std::make_shared<PickerPage>(*this, picker, closed, shownWhenClosed, *tab));
  run(tab->switchAccount());
  ASSERT_EQ(opened, QStringList{ScreenIds::accountSelection});
  EXPECT_EQ(openedWith[0].value(u"initialAccounts"_s).toList().size(), 2);
  EXPECT_EQ(openedWith[0].value(u"initialError"_s), QString());

  // The picker as the navigator makes it, with the callbacks named: a choice reloads the tab, then closes.
  AccountSelectionScreenState state;
  state.setServices(std::make_shared<AccountSelectionServices>(*service));
  state.setShown(true);
  // The callbacks travel in the page's properties as names, not as functions, so the picker state
  // has to look them up before it can act.
  state.useCallbacks(openedWith[0].value(u"selectedHandler"_s).toString(),
                     openedWith[0].value(u"signOutHandler"_s).toString());
  ASSERT_TRUE(state.offersSignOut());
  run(state.actions().select(membershipOf("ws-2")));
  EXPECT_EQ(closed, &picker);
  EXPECT_EQ(shownWhenClosed, u"Client Books"_s);
  // The picker's sign-out runs through the tab's handler: one logout and one sign-in page.
  run(state.actions().signInAgain());
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(signInPages, 1);

  // The workspaces cannot be read: the picker still opens, empty, with the sentence.
  opened.clear();
  openedWith.clear();
  // Enough failures are queued that repeated attempts to read the list fail as well.
  for (int i = 0; i < 6; ++i) standin.queueFault(u"listMyAccounts"_s, {cloud_standin::Fault::Html502});
  run(tab->switchAccount());
  ASSERT_EQ(opened, QStringList{ScreenIds::accountSelection});
  EXPECT_TRUE(openedWith[0].value(u"initialAccounts"_s).toList().isEmpty());
  EXPECT_TRUE(openedWith[0].value(u"initialError"_s).toString().startsWith(u"Couldn’t load workspaces."_s))
      << openedWith[0].value(u"initialError"_s).toString().toStdString();
}

TEST_F(ProfileTabSettings, DeletingTheSelectedWorkspace) {
  addWorkspaceAs("ws-3", "Third Books", "owner");
  addWorkspaceAs("ws-4", "Fourth Books", "owner");
  uploadCompany(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"Rao Traders"_s);
  uploadCompany(u"9bf8c61b-999a-4c9e-81d3-7a7872265989"_s, u"Other Co"_s, "ws-3");
  auto tab = open();
  recordNotices(*tab);
  ASSERT_EQ(tab->workspaceCount(), 4);
  const AccountMembership ws1 = *tab->shownMembership();
  // The question is checked inside the answer itself, so its wording is tested at the moment it is
  // asked. Returning true confirms it.
  dialogs.answerQuestion = [](const DialogQuestion& q) {
    EXPECT_EQ(q.title, u"Delete Workspace?"_s);
    EXPECT_TRUE(q.message.startsWith(u"Sharma Traders will disappear for all team members, and the cloud copy of every "
                                     "company in it is deleted.\n\n"_s));
    return true;
  };
  run(tab->deleteWorkspace(ws1));
  EXPECT_EQ(notices, QStringList{u"Workspace deleted"_s});
  // Three left, none selected: the picker opens with them.
  EXPECT_EQ(tab->workspaceCount(), 3);
  ASSERT_EQ(opened, QStringList{ScreenIds::accountSelection});
  EXPECT_EQ(openedWith[0].value(u"initialAccounts"_s).toList().size(), 3);
  // The deleted workspace's companies went from the cloud with it; another workspace's stayed.
  EXPECT_EQ(cloudRowsOf(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s), 0);
  EXPECT_GT(cloudRowsOf(u"9bf8c61b-999a-4c9e-81d3-7a7872265989"_s), 0);

  // Deleting the selected one with one other left: that one is selected and no picker opens.
  run(service->selectAccount(membershipOf("ws-3")));
  book->accounts.erase(std::remove_if(book->accounts.begin(), book->accounts.end(),
                                      [](const Json& m) { return m.value("account_id", std::string()) == "ws-2"; }),
                       book->accounts.end());
  // The tab still counts three workspaces from the last deletion. It must load again before it can
  // know of two and show ws-3 as the one to delete.
  run(tab->loadData());
  ASSERT_EQ(tab->workspaceCount(), 2);
  opened.clear();
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  run(tab->deleteWorkspace(*tab->shownMembership()));
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_TRUE(service->selectedAccount());
  // With a single workspace left there is nothing to choose, so the service selects it directly.
  EXPECT_EQ(service->selectedAccount()->accountId, u"ws-4"_s);
  EXPECT_EQ(tab->workspaceName(), u"Fourth Books"_s);
  EXPECT_EQ(cloudRowsOf(u"9bf8c61b-999a-4c9e-81d3-7a7872265989"_s), 0);

  // With one workspace left the phone refuses before asking.
  notices.clear();
  // The two deletions above each asked a question, so the list is emptied before checking that
  // this one asks none.
  dialogs.asked.clear();
  run(tab->deleteWorkspace(*tab->shownMembership()));
  EXPECT_EQ(notices, QStringList{u"! Keep at least one workspace. Create another workspace before deleting this one."_s});
  EXPECT_TRUE(dialogs.asked.isEmpty());
}

}  // namespace profile_tab_settings_test
