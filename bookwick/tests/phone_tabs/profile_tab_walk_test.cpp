// The profile tab on the program's navigator: the workspace picker it pushes lists the cloud's workspaces
// and its back control returns to the tab; a choice there shows on the tab before the picker closes; and a
// confirmed logout leaves the sign-in page alone on the stack.
#include "screens/account/account_screens.h"
#include "kits/base/navigator.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screens.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/phone_tabs/profile_tab_fixture.h"
#include "tests/support/qml_harness.h"
#include "widgets/company_fetch/company_fetch_services.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace profile_tab_walk_test {

using namespace Qt::StringLiterals;
using testing_support::run;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_PHONE_TABS_TEST_DIR "/PhoneHost.qml"));

QQuickItem* visibleNamed(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> todo{root};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i->isVisible()) continue;
    if (i->objectName() == name) return i;
    todo += i->childItems();
  }
  return nullptr;
}

class ProfileTabWalk : public ProfileTabFixture {
 protected:
  ProfileTabWalk() {
    h.stepAnimations();
    registerMobileProfileServices(std::make_shared<FixtureProfileBasics>(*this));
    registerCompanyFetchServices(CompanyFetchServices::over(*service));
    registerAccountScreens(AccountScreenServices::over(*service));
    registerMobileScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::login, u"Sign in"_s);
  }
  ~ProfileTabWalk() override {
    registerMobileProfileServices(nullptr);
    registerCompanyFetchServices(CompanyFetchServices::defaults());
    registerAccountScreens();
  }
  QQuickItem* item(const QString& name) { return visibleNamed(h.window()->contentItem(), name); }
  MobileProfileTabState* tab() {
    QObject* page = Navigator::instance().currentPage();
    return page ? page->property("screenState").value<MobileProfileTabState*>() : nullptr;
  }
  void tapOnPage(const QString& name) {
    QQuickItem* target = item(name);
    ASSERT_TRUE(target) << name.toStdString();
    QQuickItem* f = item(u"profileScroll"_s);
    ASSERT_TRUE(f);
    const double top = target->mapToItem(f, QPointF()).y() + f->property("contentY").toDouble();
    const double range = std::max(0.0, f->property("contentHeight").toDouble() - f->height());
    f->setProperty("contentY", std::clamp(top - f->height() / 3, 0.0, range));
    h.settle(50);
    tapItem(target);
  }

  QmlHarness h;
};

TEST_F(ProfileTabWalk, PickerBackChoiceAndLogout) {
  ASSERT_TRUE(h.load(kHost, {}, QSize(390, 844)));
  Navigator::instance().replaceAll(ScreenIds::mobileProfile);
  ASSERT_TRUE(waitFor([&] { return tab() && !tab()->pageLoading(); }));
  h.settleLayout();
  EXPECT_EQ(tab()->workspaceName(), u"Sharma Traders"_s);

  // The workspace card, its sheet, "Switch / Add Workspace": the picker over the tab, with the cloud's list.
  tapOnPage(u"profileWorkspaceTap"_s);
  ASSERT_TRUE(waitFor([&] { return item(u"workspace-switch"_s) != nullptr; }));
  ASSERT_TRUE(h.settleStill());  // the opening transition
  tapItem(item(u"workspace-switch"_s));
  ASSERT_TRUE(waitFor([&] { return Navigator::instance().currentId() == ScreenIds::accountSelection; }));
  EXPECT_EQ(Navigator::instance().depth(), 2);
  ASSERT_TRUE(waitFor([&] { return item(u"workspaceRow"_s) != nullptr; }));
  h.settleLayout();
  h.savePng(u"profile_walk_picker"_s);
  QObject* picker = Navigator::instance().currentPage();
  auto* pickerState = picker->property("screenState").value<QObject*>();
  ASSERT_TRUE(pickerState);
  EXPECT_EQ(Navigator::instance().currentProperties().value(u"initialAccounts"_s).toList().size(), 2);
  // The one selected stands in the resume card above the list.
  EXPECT_EQ(pickerState->property("rows").value<QObject*>()->property("count").toInt(), 1);
  EXPECT_TRUE(pickerState->property("errorText").toString().isEmpty()) << pickerState->property("errorText").toString().toStdString();

  // Its back control returns to the tab.
  ASSERT_TRUE(item(u"wsBackChip"_s));
  tapItem(item(u"wsBackChip"_s));
  ASSERT_TRUE(waitFor([&] { return Navigator::instance().currentId() == ScreenIds::mobileProfile; }));
  EXPECT_EQ(Navigator::instance().depth(), 1);

  // Again, and a choice: the tab shows it, and the picker is gone.
  h.settleLayout();
  tapOnPage(u"profileWorkspaceTap"_s);
  ASSERT_TRUE(waitFor([&] { return item(u"workspace-switch"_s) != nullptr; }));
  ASSERT_TRUE(h.settleStill());  // the opening transition
  tapItem(item(u"workspace-switch"_s));
  ASSERT_TRUE(waitFor([&] { return Navigator::instance().currentId() == ScreenIds::accountSelection; }));
  picker = Navigator::instance().currentPage();
  QMetaObject::invokeMethod(picker->property("screenState").value<QObject*>(), "selectWorkspace", Q_ARG(QString, u"ws-2"_s));
  ASSERT_TRUE(waitFor([&] { return Navigator::instance().currentId() == ScreenIds::mobileProfile; }));
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_EQ(tab()->workspaceName(), u"Client Books"_s);

  // Logout, cancelled then confirmed: the sign-in page alone.
  h.settleLayout();
  tapOnPage(u"profile-logout"_s);
  ASSERT_TRUE(waitFor([&] { return item(u"wsConfirmButton"_s) != nullptr; }));
  ASSERT_TRUE(h.settleStill());  // the opening transition
  h.savePng(u"profile_walk_logout_dialog"_s);
  pressKey(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return item(u"wsConfirmButton"_s) == nullptr; }));
  h.settleLayout();
  EXPECT_EQ(logouts, 0);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::mobileProfile);
  tapOnPage(u"profile-logout"_s);
  ASSERT_TRUE(waitFor([&] { return item(u"wsConfirmButton"_s) != nullptr; }));
  ASSERT_TRUE(h.settleStill());  // the opening transition
  tapItem(item(u"wsConfirmButton"_s));
  ASSERT_TRUE(waitFor([&] { return Navigator::instance().currentId() == ScreenIds::login; }));
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(Navigator::instance().depth(), 1);
}

}  // namespace profile_tab_walk_test
