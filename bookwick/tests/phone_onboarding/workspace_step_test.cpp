// The workspace step: which rows the list shows, who uploads and where Continue leads against the
// workspace and company routes, and an expired session's way back to the sign-in step.
#include "app_state/app_state.h"
#include "kits/base/app_colors.h"
#include "screens/shell/shell_screen_ids.h"
#include "models/demo_catalogue.h"
#include "phone_step_fixture.h"
#include "screens/onboarding/mobile/account_steps/workspace_step.h"
#include "services/api/api_client.h"
#include "services/app/onboarding_state.h"
#include "standins/cloud/company_routes.h"
#include "utils/secure_storage.h"

namespace workspace_step_test {

using testing_support::run;

// Numbered from 1: workspaces(2) gives ws-1 "Firm 1" and ws-2 "Firm 2", and 0 gives an empty list.
std::vector<AccountMembership> workspaces(int n) {
  std::vector<AccountMembership> out;
  for (int i = 1; i <= n; ++i) out.emplace_back(QStringLiteral("ws-%1").arg(i), QStringLiteral("Firm %1").arg(i));
  return out;
}

QStringList ids(const std::vector<AccountMembership>& rows) {
  QStringList out;
  for (const auto& m : rows) out << m.accountId;
  return out;
}

// The selected row moves to the front only when there is something to collapse: with three rows
// and ws-3 selected the list is ws-3, ws-1, but with two rows ws-2 stays in second place. A
// selected id that isn't in the list counts as no selection, and showing everything keeps the
// original order.
TEST(VisibleWorkspaceRowsTest, CollapsedShowsTheSelectedFirstThenTheFirstOther) {
  struct Case {
    int count;
    std::optional<QString> selected;
    bool showAll;
    QStringList rows;
  } const cases[] = {
      {5, QStringLiteral("ws-4"), false, {"ws-4", "ws-1"}},
      {5, QStringLiteral("ws-4"), true, {"ws-1", "ws-2", "ws-3", "ws-4", "ws-5"}},
      {5, QStringLiteral("ws-1"), false, {"ws-1", "ws-2"}},
      {5, std::nullopt, false, {"ws-1", "ws-2"}},
      {5, QStringLiteral("gone"), false, {"ws-1", "ws-2"}},
      {3, QStringLiteral("ws-3"), false, {"ws-3", "ws-1"}},
      {2, QStringLiteral("ws-2"), false, {"ws-1", "ws-2"}},
      {1, std::nullopt, false, {"ws-1"}},
      {0, std::nullopt, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(ids(visibleWorkspaceRows(workspaces(c.count), c.selected, c.showAll)), c.rows);
  }
}

TEST(UploaderTilesTest, SideBySideUntilAWordNoLongerFitsHalfTheWidth) {
  // This width also bounds the search below: going up from 150 in steps of 2 reaches 342, where
  // the tiles are expected side by side.
  EXPECT_TRUE(uploaderTilesSideBySide(342, 1.0));
  EXPECT_FALSE(uploaderTilesSideBySide(200, 1.0));
  EXPECT_FALSE(uploaderTilesSideBySide(200, 1.3));
  // A larger text scale stacks them at a width where the regular one still fits.
  double width = 150;
  while (!uploaderTilesSideBySide(width, 1.0)) width += 2;
  // `width` is now the narrowest one tried that fits at scale 1.0, so the larger text has no room
  // to spare.
  EXPECT_FALSE(uploaderTilesSideBySide(width, 1.6));
}

// The program's sign-in calls, but the workspaces are refused for an expired session.
class ExpiredSessionSignIn : public SignInServices {
 public:
  using SignInServices::SignInServices;
  // The co_return after the throw is not reached, but it makes this a coroutine. The exception is
  // therefore kept in the task and comes out where the task is awaited, as with a real failed
  // call, and not at the call itself.
  QCoro::Task<std::vector<AccountMembership>> loadAccounts() override {
    throw ApiException(401, QStringLiteral("unauthenticated"), QStringLiteral("Session expired"));
    co_return {};
  }
};

class WorkspaceStepTest : public PhoneStepFixture {
 protected:
  void SetUp() override {
    PhoneStepFixture::SetUp();
    companies = cloud_standin::registerCompanyRoutes(standin, book, true);
    services->signIn = std::make_shared<SignInServices>(*accounts);  // the app state as the program makes it
    // Needed after a change to `services`, so that flows opened later use the new sign-in calls.
    // The expired-session test does the same.
    reregister();
    createUser(kAsha, kPassword);
    ASSERT_TRUE(run(AuthService::login(kAsha, kPassword)).value(QStringLiteral("success")).toBool());
    // The same address as the login, since the tests look up the finished onboarding under it.
    run(SecureStorage::saveUser(QStringLiteral(R"({"email":"asha@example.in","name":"Asha"})")));
  }
  // Null if the flow, the step or its list doesn't arrive. A state that is returned has finished
  // loading, so rows and errors can be read at once; a refused load ends the loading too, which
  // the expired-session test relies on.
  MobWorkspaceStepState* open(QSize size = QSize(390, 844)) {
    if (!openFlow(QStringLiteral("signIn"), size)) return nullptr;
    flow()->goTo(MobStep::Workspace);
    if (!settledOn(MobStep::Workspace)) return nullptr;
    auto* state = step<MobWorkspaceStepState>();
    if (!state || !waitFor([&] { return !state->loadingList(); })) return nullptr;
    harness->settle();
    return state;
  }
  // Names as a person reads them, top to bottom. Items are sorted by their place in the scene,
  // because the order in which they are found need not be the order shown, and hidden rows are
  // left out.
  QStringList rowNames() const {
    QList<QQuickItem*> shown;
    for (QQuickItem* item : itemsNamed(Navigator::instance().currentPage(), QStringLiteral("workspaceRowName")))
      if (item->isVisible()) shown << item;
    std::sort(shown.begin(), shown.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
    QStringList out;
    for (QQuickItem* item : shown) out << item->property("text").toString();
    return out;
  }
  void addCompany(const char* workspace, const QString& guid, const QString& name) {
    Json& list = companies->companies[QString::fromLatin1(workspace)];
    // The first company of a workspace finds no array yet, so one is put in. Later calls append
    // and keep the earlier companies.
    if (!list.is_array()) list = Json::array();
    list.push_back(Json{{"company_guid", guid.toStdString()}, {"company_name", name.toStdString()}});
  }

  std::shared_ptr<cloud_standin::CompanyBook> companies;
  static inline const QString kAsha = QStringLiteral("asha@example.in");
  static inline const QString kPassword = QStringLiteral("Sunrise#2024");
};

TEST_F(WorkspaceStepTest, FiveWorkspacesWithTheFourthSelectedCollapseToTheFourthAndTheFirst) {
  for (const char* id : {"ws-1", "ws-2", "ws-3", "ws-4", "ws-5"})
    addWorkspace(id, (std::string("Firm ") + id).c_str(), kAsha);
  const auto listed = run(accounts->loadAccounts());
  // Index 3 is the fourth workspace, ws-4. It is selected before the step opens, so the list
  // starts out collapsed around it.
  run(accounts->selectAccount(listed[3]));
  MobWorkspaceStepState* state = open();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(textOf(QStringLiteral("workspaceHeading")), "Which workspace\nare you working in?");
  EXPECT_EQ(rowNames(), (QStringList{"Firm ws-4", "Firm ws-1"}));
  EXPECT_EQ(textOf(QStringLiteral("workspaceMoreLabel")), "View all 5 workspaces");
  ASSERT_TRUE(tap(QStringLiteral("workspaceMore")));
  // The rows move into place as the list grows; a loaded machine takes a while.
  const QStringList all{"Firm ws-1", "Firm ws-2", "Firm ws-3", "Firm ws-4", "Firm ws-5"};
  waitFor([&] { return rowNames() == all; });
  EXPECT_EQ(rowNames(), all);
  EXPECT_EQ(textOf(QStringLiteral("workspaceMoreLabel")), "Show fewer");
  // Selecting a row in the open list also closes it again: ws-2 comes first, followed by ws-1 as
  // the first of the others.
  state->selectRow(QStringLiteral("ws-2"));
  harness->settle();
  const QStringList two{"Firm ws-2", "Firm ws-1"};
  // The wait only gives the rows time to move. Its result is dropped because the comparison after
  // it fails with both lists printed.
  waitFor([&] { return rowNames() == two; });
  EXPECT_EQ(rowNames(), two);
  EXPECT_FALSE(state->showAll());
}

// The workspace has no company, so "Continue" leads to another onboarding step and not into the
// app. Which step it is depends on the uploader alone.
TEST_F(WorkspaceStepTest, WhoUploadsDecidesTheLabelAndWhereAnEmptyWorkspaceLeads) {
  struct Case {
    int uploader;
    const char* label;
    MobStep::Value next;
  } const cases[] = {
      {MobUploader::SomeoneElse, "Invite them", MobStep::InviteTeam},
      {MobUploader::Me, "Continue", MobStep::InstallConnector},
  };
  addWorkspace("ws-1", "Rao Traders", kAsha);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MobWorkspaceStepState* state = open();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(tap(QStringLiteral("uploaderTile%1").arg(c.uploader)));
    EXPECT_EQ(flow()->uploader(), c.uploader);
    // The title is cut at the first ": " and compared with the option's own. The uploader's number
    // serves both as the tile's name and as the index into the options.
    EXPECT_EQ(textOf(QStringLiteral("uploaderDetailTitle")).section(QStringLiteral(": "), 0, 0),
              state->optionsModel()->at(c.uploader).title);
    ASSERT_TRUE(click(QStringLiteral("workspaceContinue")));
    ASSERT_TRUE(settledOn(c.next));
    EXPECT_EQ(flow()->workspaceName(), "Rao Traders");
  }
}

TEST_F(WorkspaceStepTest, AWorkspaceOfOnlySampleCompaniesDoesNotFinishOnboardingAndARealOneDoes) {
  addWorkspace("ws-1", "Rao Traders", kAsha);
  // The guid is taken from the program's own list of sample companies. With nothing else in it,
  // the workspace leads on as an empty one would.
  addCompany("ws-1", kSampleCompanyGuids().first(), QStringLiteral("Sample Traders"));
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(click(QStringLiteral("workspaceContinue")));
  ASSERT_TRUE(settledOn(MobStep::InstallConnector));
  EXPECT_FALSE(run(OnboardingState::isComplete(kAsha)));

  const QString real = QStringLiteral("11111111-2222-4333-8444-555555555555");
  // Added next to the sample, which stays first in the list. The selected guid checked at the end
  // must therefore be the real company's, not simply the first one's.
  addCompany("ws-1", real, QStringLiteral("Rao Traders Pvt Ltd"));
  flow()->back();
  ASSERT_TRUE(settledOn(MobStep::Workspace));
  auto* state = step<MobWorkspaceStepState>();
  // Going back loads the list anew, and "Continue" has to wait for it to see the company just
  // added.
  ASSERT_TRUE(state && waitFor([&] { return !state->loadingList(); }));
  ASSERT_TRUE(click(QStringLiteral("workspaceContinue")));
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
  EXPECT_TRUE(run(OnboardingState::isComplete(kAsha)));
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), std::optional<QString>(real));
}

TEST_F(WorkspaceStepTest, NoWorkspaceNamesAndCreatesTheFirst) {
  MobWorkspaceStepState* state = open();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(textOf(QStringLiteral("workspaceHeading")), "Let's set up\nyour workspace.");
  EXPECT_TRUE(state->canContinue());
  // A name of nothing but spaces counts as none.
  state->setName(QStringLiteral("   "));
  EXPECT_FALSE(state->canContinue());
  // The spaces around the name are dropped before it is used: the book and the flow both get "Rao
  // Traders".
  state->setName(QStringLiteral("  Rao Traders "));
  ASSERT_TRUE(click(QStringLiteral("workspaceContinue")));
  ASSERT_TRUE(settledOn(MobStep::InstallConnector));
  // Reading the name with a default keeps an account without one from throwing during the search.
  EXPECT_NE(std::find_if(book->accounts.begin(), book->accounts.end(),
                         [](const Json& a) { return a.value("account_name", std::string()) == "Rao Traders"; }),
            book->accounts.end());
  EXPECT_EQ(flow()->workspaceName(), "Rao Traders");
}

TEST_F(WorkspaceStepTest, AnExpiredSessionOffersSignInAgainWhichOpensANewFlowOnSignIn) {
  services->signIn = std::make_shared<ExpiredSessionSignIn>(*accounts);
  reregister();
  MobWorkspaceStepState* state = open();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->sessionExpired());
  EXPECT_EQ(textOf(QStringLiteral("workspaceError")),
            "Couldn’t load your workspaces. Your session has expired. Please sign in again.");
  // Kept only to be compared with the current flow, to tell the new flow from the expired one.
  MobileOnboardingFlowState* old = flow();
  ASSERT_TRUE(click(QStringLiteral("sign-in-again")));
  ASSERT_TRUE(waitFor([&] { return flow() && flow() != old; }));
  harness->settle();
  EXPECT_EQ(flow()->currentStep(), MobStep::SignIn);
  // Together with the navigator's depth of 1 this shows that the person can't go back into the
  // expired flow.
  EXPECT_FALSE(flow()->canGoBack());
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_FALSE(run(AuthService::isLoggedIn()));
}

TEST_F(WorkspaceStepTest, Screens) {
  for (const char* id : {"ws-1", "ws-2", "ws-3"}) addWorkspace(id, (std::string("Rao Traders ") + id).c_str(), kAsha);
  // The invitation is for ws-9, which isn't among the three workspaces added above, and goes to
  // the signed-in address.
  book->invitations.push_back(Json{{"account_id", "ws-9"},
                                   {"account_name", "Mehta & Sons Wholesale"},
                                   {"user_email", kAsha.toStdString()},
                                   {"role", "admin"},
                                   {"status", "invited"},
                                   {"permissions", Json::object()}});
  ASSERT_NE(open(), nullptr);
  // The invitation's "Accept" is the green button, not the brand blue of the other actions.
  auto* accept = qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("invitationAccept")));
  ASSERT_NE(accept, nullptr);
  // The colour is read from the button's inner face, the item that carries it.
  auto* face = accept->findChild<QQuickItem*>(QStringLiteral("onbButtonFace"));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->property("color").value<QColor>(), AppColors::positiveGreen());
  shootEverySize(QStringLiteral("phone_workspace"));
}

TEST_F(WorkspaceStepTest, ScreensWithoutAWorkspace) {
  ASSERT_NE(open(), nullptr);
  // Set before the pictures are taken, so they show the choice of someone else as uploader.
  step<MobWorkspaceStepState>()->setUploader(MobUploader::SomeoneElse);
  shootEverySize(QStringLiteral("phone_workspace_first"));
}

}  // namespace workspace_step_test
