// The workspace service against the cloud stand-in: the selection rule, switching workspaces, the
// workspace calls, and the selection the cloud client sends with every call.
#include "core/clock.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/workspaces/account_service.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"
#include "utils/secure_storage.h"
#include "services/api/user_messages.h"

#include <gtest/gtest.h>

namespace account_service_test {

using testing_support::run;
using namespace cloud_standin;

// The tests use service, prefs, cache, standin and book from WorkspaceCloud. That base is built
// before attached, so the hook handed to it may be stored during construction but must not run
// until the fixture is complete, or it would append to a list that does not exist yet.
class AccountServiceTest : public ::testing::Test, public WorkspaceCloud {
 protected:
  AccountServiceTest()
      : WorkspaceCloud([this](QString id) -> QCoro::Task<void> {
          // Records each workspace the service asks to take over legacy company rows, so tests can
          // check both which one it was and how often it happened.
          attached.append(id);
          co_return;
        }) {}

  // Counts the selection notices from now on.
  std::shared_ptr<int> countChanges() {
    // The connected lambda holds its own copy of the pointer, so the counter stays valid for late
    // notices even if a test drops the returned one. Notices sent before this connection are not
    // counted.
    auto n = std::make_shared<int>(0);
    QObject::connect(service.get(), &AccountService::selectedAccountChanged, [n] { ++*n; });
    return n;
  }

  // The optional keeps two outcomes apart: a removed key gives nullopt, while a key that was
  // blanked gives an empty string. Switching workspaces blanks the company, losing a workspace
  // removes it.
  std::optional<QString> pref(const char* key) const { return prefs.text(QString::fromLatin1(key)); }
  QByteArray lastAccountHeader() const { return standin.requests().last().header("x-account-id"); }
  QStringList attached;
};

TEST_F(AccountServiceTest, TwoWorkspacesAndNoneStoredSelectsNothing) {
  const auto changed = countChanges();
  const auto list = run(service->loadAccounts());
  // ASSERT rather than EXPECT, because the lines below index into the list and must not run if it
  // is shorter.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].accountId, "ws-1");
  EXPECT_EQ(list[1].role, "viewer");
  EXPECT_FALSE(service->selectedAccount());
  EXPECT_EQ(*changed, 0) << "none stays none without a notice";
  EXPECT_TRUE(lastAccountHeader().isEmpty());
  // Without a selection the permissions are not all refused: syncing is off while viewing books
  // stays allowed.
  EXPECT_FALSE(service->canSyncData());
  EXPECT_TRUE(service->canViewBooks());
  EXPECT_EQ(service->restrictionMessage(QStringLiteral("sync")),
            QString::fromUtf8("You don’t have access to sync. Ask an owner or admin of this workspace to do it for you."));
}

TEST_F(AccountServiceTest, TheOnlyWorkspaceIsSelectedWithoutACompanyReset) {
  // Leaves ws-1 as the single listed workspace, which is what makes the service select it without
  // being asked.
  book->accounts.erase(1);
  // Stored before the listing so the test can tell a first selection from a switch: C1 must still
  // be there afterwards and the cache must not have been dropped.
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("C1"));
  run(service->loadAccounts());
  ASSERT_TRUE(service->selectedAccount());
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-1");
  EXPECT_EQ(attached, QStringList{"ws-1"}) << "an owner's first selection takes the legacy company rows";
  EXPECT_EQ(pref("selected_account_id"), "ws-1");
  EXPECT_EQ(pref("selected_company_guid"), "C1");
  EXPECT_EQ(cache->invalidationCount(), 0);
  const auto opened = run(SecureStorage::getWorkspaceOpenedAt());
  ASSERT_TRUE(opened.contains("ws-1"));
  EXPECT_EQ(opened["ws-1"].toUTC(), clock.nowUtc()) << "marked opened now";
  EXPECT_EQ(json::parse(pref("selected_account_data")->toUtf8())["account_name"], "Sharma Traders");

  // A second call is needed to see the header, since the listing itself went out before anything
  // was selected.
  run(service->listMembers());
  EXPECT_EQ(lastAccountHeader(), "ws-1") << "calls now act on the selected workspace";
  EXPECT_TRUE(service->canSyncData());
}

TEST_F(AccountServiceTest, AStoredWorkspaceTheCloudNoLongerListsIsCleared) {
  // All three keys are seeded so that each removal checked below is a real change and not a key
  // that was never there.
  prefs.setValue(QStringLiteral("selected_account_id"), QStringLiteral("ws-gone"));
  prefs.setValue(QStringLiteral("selected_account_data"), QStringLiteral("{\"account_id\":\"ws-gone\"}"));
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("C9"));
  vlog::Capture log;
  run(service->loadAccounts());
  // Only the preference was set and selectAccount never ran, yet the header carries ws-gone. The
  // stored id can only be judged stale once the listing has come back, so that one call still has
  // to go out under it.
  EXPECT_EQ(lastAccountHeader(), "ws-gone") << "the listing itself went out under the old selection";
  EXPECT_FALSE(service->selectedAccount());
  EXPECT_FALSE(pref("selected_account_id"));
  EXPECT_FALSE(pref("selected_account_data"));
  EXPECT_FALSE(pref("selected_company_guid"));
  EXPECT_EQ(cache->invalidationCount(), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("[ACCOUNT] stored workspace ws-gone is no longer listed")));

  // Turns the thrown refusal into a value, so that the header and the error code can both be
  // checked after the call.
  const ApiException refused = [&] {
    try {
      run(service->listMembers());
    } catch (const ApiException& e) {
      return e;
    }
    // Reached when nothing was thrown. The empty code then fails the comparison with
    // no_workspace_selected below.
    return ApiException(0, {}, {});
  }();
  EXPECT_TRUE(lastAccountHeader().isEmpty()) << "the vanished workspace is not sent again";
  EXPECT_EQ(refused.code(), "no_workspace_selected");
}

TEST_F(AccountServiceTest, SwitchingWorkspacesBlanksTheCompanyAndDropsAnswersOnce) {
  const AccountMembership a = membershipOf("ws-1");
  const AccountMembership b = membershipOf("ws-2");
  run(service->selectAccount(a));
  // Set after the first selection and before the switch, so that the switch has a company to
  // blank.
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("C1"));
  // The answer is given an hour to live, so when it is missing after the switch, expiry is not the
  // reason.
  run(cache->put(QStringLiteral("C1"), QStringLiteral("getSalesDashboard"), QStringLiteral("rpc"),
                 Json{{"total", 5}}, std::chrono::hours(1)));
  // Later checks are relative to this count, so they do not depend on how many drops the setup
  // caused.
  const qint64 drops = cache->invalidationCount();

  // Connected after ws-1 was selected, so the count of 1 below belongs to the switch alone.
  const auto changed = countChanges();
  run(service->selectAccount(b));
  // An empty string, not a missing key: pref would return nullopt if the switch had removed it.
  EXPECT_EQ(pref("selected_company_guid"), "");
  EXPECT_EQ(cache->invalidationCount(), drops + 1);
  EXPECT_EQ(run(cache->get(QStringLiteral("getSalesDashboard"))), nullptr);
  EXPECT_EQ(pref("selected_account_id"), "ws-2");
  EXPECT_EQ(*changed, 1);
  EXPECT_EQ(service->selectedAccount()->accountName, "Client Books");
  EXPECT_EQ(attached, QStringList{"ws-1"}) << "legacy rows join only the first selection ever";

  // The same workspace again, with a changed role: no reset, but the new membership is stored and published.
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("C2"));
  // Same account id, different role. The id decides whether the company and cached answers are
  // reset, so the drop count stays at drops + 1, while the notice count goes from 1 to 2 because
  // the membership itself changed.
  AccountMembership promoted = b;
  promoted.role = QStringLiteral("admin");
  run(service->selectAccount(promoted));
  EXPECT_EQ(pref("selected_company_guid"), "C2");
  EXPECT_EQ(cache->invalidationCount(), drops + 1);
  EXPECT_EQ(*changed, 2);
  EXPECT_EQ(json::parse(pref("selected_account_data")->toUtf8())["role"], "admin");
  EXPECT_TRUE(service->canManageCompanies());

  run(service->listMembers());
  EXPECT_EQ(lastAccountHeader(), "ws-2");
}

TEST_F(AccountServiceTest, CreateRenameDeleteAndInvitations) {
  run(service->selectAccount(membershipOf("ws-1")));
  const auto created = run(service->createAccount(QStringLiteral("New Books")));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->accountName, "New Books");
  // A created workspace becomes the selected one without a separate selectAccount call.
  EXPECT_EQ(service->selectedAccount()->accountId, created->accountId);
  // The create call is still the last request, so selecting the new workspace sent nothing further
  // to the cloud.
  EXPECT_EQ(standin.requests().last().json(), (Json{{"accountName", "New Books"}}));

  const qint64 drops = cache->invalidationCount();
  // The empty name is refused with an exception. The selection and drop count are compared with
  // their values from before the call, to show that no part of a switch ran.
  EXPECT_THROW(run(service->createAccount(QString())), ApiException);
  EXPECT_EQ(service->selectedAccount()->accountId, created->accountId) << "a refused call changes nothing";
  EXPECT_EQ(cache->invalidationCount(), drops);

  const auto renamed = run(service->updateAccount(created->accountId, QStringLiteral("Renamed")));
  ASSERT_TRUE(renamed);
  // Renaming the selected workspace has to update both the copy in memory and the stored JSON, or
  // the old name would return on the next restore.
  EXPECT_EQ(service->selectedAccount()->accountName, "Renamed");
  EXPECT_EQ(json::parse(pref("selected_account_data")->toUtf8())["account_name"], "Renamed");

  book->accounts[1]["role"] = "owner";  // only an owner may delete
  run(service->deleteAccount(QStringLiteral("ws-2")));
  // Deleting a workspace that is not selected still drops cached answers once, though the
  // selection stays.
  EXPECT_EQ(cache->invalidationCount(), drops + 1);
  EXPECT_EQ(service->selectedAccount()->accountId, created->accountId) << "deleting another keeps the selection";
  run(service->deleteAccount(created->accountId));
  EXPECT_FALSE(service->selectedAccount());
  EXPECT_FALSE(pref("selected_account_id"));

  const auto invitations = run(service->listInvitations());
  ASSERT_EQ(invitations.size(), 1u);
  EXPECT_EQ(invitations[0].roleLabel(), "Auditor");
  const auto joined = run(service->acceptInvitation(QStringLiteral("ws-9")));
  ASSERT_TRUE(joined);
  // Accepting an invitation selects the joined workspace, as creating one does.
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-9");
  EXPECT_TRUE(run(service->listInvitations()).empty());
  // The workspace just joined is the last entry. It needs the owner role so that its deletion
  // below is refused for being the last one, not for lack of rights.
  book->accounts.back()["role"] = "owner";

  try {
    // ws-2 and the created workspace are gone, so ws-1 and ws-9 remain. The first deletion
    // succeeds and the second is refused. Were the first refused for another reason, the sentence
    // check in the handler would fail.
    run(service->deleteAccount(QStringLiteral("ws-1")));
    run(service->deleteAccount(QStringLiteral("ws-9")));
    ADD_FAILURE() << "the last workspace was deleted";
  } catch (const ApiException& e) {
    EXPECT_EQ(UserMessages::friendly(&e, QStringLiteral("delete workspace")),
              QString::fromUtf8("Couldn’t delete workspace. You must keep at least one workspace."));
  }
}

TEST_F(AccountServiceTest, AFailedListingChangesNothing) {
  run(service->selectAccount(membershipOf("ws-2")));
  // Makes the listing answer with an HTML 502 page in place of JSON.
  standin.queueFault(QStringLiteral("listMyAccounts"), {Fault::Html502});
  try {
    run(service->loadAccounts());
    ADD_FAILURE() << "the listing succeeded";
  } catch (const std::exception& e) {
    EXPECT_EQ(UserMessages::friendly(&e, QStringLiteral("load accounts")),
              QString::fromUtf8("Couldn’t load accounts. Something went wrong on the server, not on this device. "
                                "Please try again in a moment."));
  }
  // Checked in memory and in preferences, since a listing that failed must not be read as an empty
  // one, which would clear the selection.
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-2");
  EXPECT_EQ(pref("selected_account_id"), "ws-2");
}

TEST_F(AccountServiceTest, MembersOfTheSelectedWorkspace) {
  run(service->selectAccount(membershipOf("ws-1")));
  auto members = run(service->listMembers());
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].roleLabel(), "Data Operator");

  const auto invited = run(service->inviteMember(QStringLiteral("new@example.com"), QStringLiteral("viewer")));
  ASSERT_TRUE(invited);
  EXPECT_EQ(invited->status, "pending");
  // The caller gave only an email and a role; the service adds an empty permissions object to the
  // request.
  EXPECT_EQ(standin.requests().last().json(),
            (Json{{"email", "new@example.com"}, {"role", "viewer"}, {"permissions", Json::object()}}));
  EXPECT_EQ(run(service->resendInvitation(QStringLiteral("new@example.com")))->invitationEmailStatus, "sent");
  run(service->removeMember(QStringLiteral("new@example.com")));
  // Back to the two members from the start, so the invited one was really removed.
  EXPECT_EQ(run(service->listMembers()).size(), 2u);
}

TEST_F(AccountServiceTest, OddListingsAndStoredMemberships) {
  // A bare number, an entry with an empty id and one usable entry. The first two are skipped, and
  // ws-7 is then the only workspace left, so it is selected.
  book->accounts = Json::array({5, {{"account_id", ""}, {"user_email", "owner@example.com"}, {"role", "owner"}},
                                {{"account_id", "ws-7"}, {"user_email", "owner@example.com"}, {"role", "owner"}}});
  const auto list = run(service->loadAccounts());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(service->selectedAccount()->accountId, "ws-7");

  // A second service with no call route, so the membership it restores can only come from what the
  // first one stored.
  AccountService fresh(AccountService::Deps{nullptr, cache.get(), [](QString) -> QCoro::Task<void> { co_return; }});
  const auto restored = run(fresh.loadCachedSelectedAccount());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->accountId, "ws-7");
  EXPECT_EQ(fresh.selectedAccount()->role, "owner");

  // Valid JSON but an array, not an object, so parsing succeeds and it is the shape that must be
  // rejected.
  prefs.setValue(QStringLiteral("selected_account_data"), QStringLiteral("[1,2]"));
  AccountService broken(AccountService::Deps{nullptr, cache.get(), [](QString) -> QCoro::Task<void> { co_return; }});
  EXPECT_FALSE(run(broken.loadCachedSelectedAccount()));
  EXPECT_EQ(pref("selected_account_data"), "[1,2]") << "broken text stays until the next selection";
}

TEST_F(AccountServiceTest, DiagnosticLinesCarryNoEmailAddresses) {
  vlog::Capture log;
  run(service->selectAccount(membershipOf("ws-1")));
  run(service->selectAccount(membershipOf("ws-2")));
  // Stores an id that is not in the listing, so that the line about a vanished workspace is logged
  // as well.
  prefs.setValue(QStringLiteral("selected_account_id"), QStringLiteral("ws-gone"));
  run(service->loadAccounts());
  // Without this check an empty log would let the loop below pass without testing a single line.
  EXPECT_FALSE(log.lines().isEmpty());
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QLatin1Char('@'))) << line.toStdString();
}

// Replies the cloud may send that lack the expected keys: no failure, just nothing.
TEST(AccountServiceReplies, MissingKeysGiveNothing) {
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs(prefs);
  testing_support::TempHome home;
  ApiCache cache(home.path() + QStringLiteral("/api_cache.db"));
  QStringList calls;
  AccountService::Deps deps;
  deps.cache = &cache;
  deps.rpc = makeCallRoute([&calls](QString name, Json) -> QCoro::Task<Json> {
    calls << name;
    // One reply serves every call. Each key it has holds the wrong type, and it has no list of
    // members, so wrong types and absent keys must both end as an empty result.
    co_return Json{{"accounts", "not a list"}, {"account", Json::array()}, {"member", 5}};
  });
  deps.attachLegacyCompanies = [](QString) -> QCoro::Task<void> { co_return; };
  AccountService service(std::move(deps));
  EXPECT_TRUE(run(service.loadAccounts()).empty());
  EXPECT_FALSE(run(service.createAccount(QStringLiteral("New"))));
  EXPECT_FALSE(run(service.acceptInvitation(QStringLiteral("ws-9"))));
  EXPECT_FALSE(run(service.inviteMember(QStringLiteral("a@b.example"), QStringLiteral("viewer"))));
  EXPECT_TRUE(run(service.listMembers()).empty());
  EXPECT_FALSE(service.selectedAccount()) << "nothing was selected";
  EXPECT_FALSE(prefs.contains(QStringLiteral("selected_account_id")));
  // Compares the whole sequence, so a retry or an extra call after an unusable reply would fail
  // here.
  EXPECT_EQ(calls, (QStringList{"listMyAccounts", "createAccount", "acceptAccountInvitation", "inviteAccountMember",
                                "listAccountMembers"}));

  // The name is stored with spaces around it; the sentence below must show it trimmed.
  run(service.selectAccount(AccountMembership(QStringLiteral("ws-1"), QStringLiteral(" Sharma Traders "))));
  EXPECT_EQ(service.restrictionMessage(QStringLiteral("invite members")),
            QString::fromUtf8("You don’t have access to invite members in Sharma Traders. Ask an owner or admin of "
                              "this workspace to do it for you."));
}

}  // namespace account_service_test
