// Every registered page opens and closes through the navigator, as the program does it, without a QML
// warning.
#include "screens/account/account_screens.h"
#include "screens/account/account_selection_screen_state.h"
#include "screens/account/account_settings_screen_state.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_registry.h"
#include "screens/shell/first_screen_routing.h"
#include "shell_test_support.h"
#include "tests/support/workspace_cloud.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velmora_AccountPlugin)

namespace {

class NavigationTest : public ShellFixture {
 protected:
  void TearDown() override {
    ShellFixture::TearDown();
    // Other shell tests meet the workspace screens as names for later.
    ScreenRegistry::registerPlaceholder(ScreenIds::accountSelection, QStringLiteral("Choose a workspace"));
    ScreenRegistry::registerPlaceholder(QStringLiteral("accountSettings"), QStringLiteral("Team & roles"));
    AccountSelectionScreenState::setServices(AccountSelectionServices::defaults());
    AccountSettingsScreenState::setServices(AccountSettingsServices::defaults());
    cloud.reset();
  }

  // The workspace screens over the cloud stand-in, signed in as its owner with ws-1 selected.
  void useWorkspaceScreens() {
    cloud = std::make_unique<WorkspaceCloud>();
    registerAccountScreens();
    AccountSelectionScreenState::setServices(AccountSelectionServices::over(*cloud->service));
    AccountSettingsScreenState::setServices(AccountSettingsServices::over(*cloud->service));
    testing_support::run(cloud->service->selectAccount(cloud->membershipOf("ws-1")));
  }

  // Fails on the warnings so far, naming where they came from, and starts afresh.
  void expectNoWarnings(const std::string& where) {
    EXPECT_TRUE(harness->warnings().isEmpty()) << where << ":\n" << harness->warnings().join('\n').toStdString();
    harness->clearWarnings();
  }

  std::unique_ptr<WorkspaceCloud> cloud;
};

// Every registered id, as the first page and over another page, opened and closed the way the program
// does it; the pages that load wait for their answers before they go.
TEST_F(NavigationTest, EveryRegisteredPageOpensAndClosesWithoutAWarning) {
  useWorkspaceScreens();
  services.splashDelay = std::chrono::milliseconds(0);
  ASSERT_NE(loadRoot(), nullptr);
  const QString base = QStringLiteral("notifications");
  const QStringList ids = ScreenRegistry::ids();
  ASSERT_TRUE(ids.contains(QStringLiteral("accountSettings")));
  for (const QString& id : ids) {
    SCOPED_TRACE(id.toStdString());
    Navigator::instance().replaceAll(id);
    harness->settle(150);
    Navigator::instance().replaceAll(base);
    ASSERT_TRUE(waitFor([&] { return currentId() == base; }));
    harness->settle(100);
    expectNoWarnings(id.toStdString() + " as the first page");

    QObject* under = currentPage();
    Navigator::instance().open(id);
    harness->settle(150);
    while (Navigator::instance().depth() > 1) Navigator::instance().pop();
    EXPECT_TRUE(waitFor([&] { return currentPage() == under; }));
    harness->settle(100);
    expectNoWarnings(id.toStdString() + " over another page");
  }
}

}  // namespace
