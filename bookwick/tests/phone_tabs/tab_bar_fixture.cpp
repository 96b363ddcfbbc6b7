/*
 * Puts the process-wide app state into a known phone setup before a test and resets it afterwards,
 * and gives tests helpers to open the shell, look items up by object name and act on them. SetUp
 * opens the stores and registers the services but loads no window. That happens in openPhoneShell,
 * so a test selects its company first and clicks only afterwards. Lookups start at the navigator's
 * current page unless given another root, so they follow whichever page is on top. The profile
 * tab's company rows are built from the same AppState selection the tests set.
 */
#include "tab_bar_fixture.h"

#include "tests/support/main_window.h"
#include "tests/support/test_support.h"

#include "kits/base/app_info.h"
#include "app_state/app_state.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/mobile/mobile_profile_services.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/onb_deck_launcher.h"
#include "screens/shell/app_shell_state.h"
#include "screens/shell/shell_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "kits/base/message_helper.h"
#include "tests/support/shown_object.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>
#include <vector>

namespace {
// The profile tab publishes the app database's companies as it starts: here, the one a test selected, which
// the cloud lists too and which stays the stored selection.
class TabBarProfileServices : public MobileProfileServices {
 public:
  QCoro::Task<QList<Json>> companyRows() override { return selectedCompanyRows(); }
  QCoro::Task<QList<Json>> listMyCompanies() override { return selectedCompanyRows(); }
  QCoro::Task<QStringList> replaceCompaniesFromCloud(QList<Json>) override { co_return QStringList(); }
  QCoro::Task<std::optional<QString>> storedCompanyGuid() override {
    const auto& c = AppState::selectedCompany();
    co_return c ? std::optional<QString>(c->companyGuid) : std::nullopt;
  }

 private:
  // Reads the selection on each call, so a company selected after SetUp is still listed; with none
  // the list is empty. The gsttin key is left out, not set to null, when the company has none.
  static QCoro::Task<QList<Json>> selectedCompanyRows() {
    QList<Json> out;
    if (const auto& c = AppState::selectedCompany()) {
      Json row = Json::object();
      row["company_guid"] = c->companyGuid.toStdString();
      row["company_name"] = c->companyName.toStdString();
      if (c->gsttin) row["gsttin"] = c->gsttin->toStdString();
      out << row;
    }
    co_return out;
  }
};
}  // namespace

void TabBarFixture::SetUp() {
  openStores();
  registerShellScreens(script);
  registerMobileScreens();
  scriptPlainStart(*script);
  // Only the raw pointer is handed over, so script has to outlive its use here; TearDown sets the
  // instance back to null.
  ShellServices::setInstance(script.get());
  AppState::setSelectedCompany(std::nullopt);
  MessageHelper::instance().clear();
  AppInfo::setPhone(true);
  registerMobileProfileServices(std::make_shared<TabBarProfileServices>());
  // The companies these tests select have had their first-insight deck: the shell opens none over the tabs.
  for (const char* guid : {"guid-7", "g-1", "g-2", "sample-guid"})
    testing_support::run(OnbDeckLauncher::markOpened(QString::fromLatin1(guid)));
}

void TabBarFixture::TearDown() {
  // The warnings are read before the harness goes, and the harness goes before the services and
  // stores it runs on. A test that never opened the shell has no harness and skips this.
  if (harness) {
    EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(QLatin1Char('\n')).toStdString();
    harness.reset();
  }
  setTextScale(1.0);
  setDark(false);
  MessageHelper::instance().clear();
  AppInfo::setPhone(false);
  registerMobileProfileServices(nullptr);
  AppState::setSelectedCompany(std::nullopt);
  ShellServices::setInstance(nullptr);
  closeStores();
}

// Gives null when the window does not load. It may be called repeatedly in one test, as the size
// and scale loops do, with the same harness passed in each time.
QObject* TabBarFixture::openPhoneShell(QSize size) {
  if (!main_window::load(harness, size)) return nullptr;
  Navigator::instance().replaceAll(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
  waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; });
  harness->settleLayout();
  return Navigator::instance().currentPage();
}

AppShellState* TabBarFixture::shellState() const {
  QObject* page = Navigator::instance().currentPage();
  if (!page || Navigator::instance().currentId() != ScreenIds::appShell) return nullptr;
  return qobject_cast<AppShellState*>(page->property("screenState").value<QObject*>());
}

bool TabBarFixture::waitFor(const std::function<bool()>& done, int ms) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

QObject* TabBarFixture::find(const QString& name, QObject* from) const {
  return firstShownObject(from ? from : Navigator::instance().currentPage(), name);
}

QString TabBarFixture::textOf(const QString& name) const {
  QObject* o = find(name);
  return o ? o->property("text").toString() : QString();
}

// Null, or an object that is not an item, gives an empty rectangle at 0,0 instead of failing.
QRectF TabBarFixture::sceneRect(QObject* o) {
  auto* item = qobject_cast<QQuickItem*>(o);
  if (!item) return {};
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// `at` is in the item's own coordinates. The assertion returns from this helper alone, so the
// calling test runs on after a missing item.
void TabBarFixture::click(QObject* o, std::optional<QPointF> at) {
  auto* item = qobject_cast<QQuickItem*>(o);
  ASSERT_NE(item, nullptr);
  const QPointF local = at.value_or(QPointF(item->width() / 2, item->height() / 2));
  const QPoint p = item->mapToScene(local).toPoint();
  QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::NoModifier, p);
  harness->settle();
}

void TabBarFixture::setTextScale(double scale) { testing_support::run(FontScaleNotifier::instance().setScale(scale)); }

void TabBarFixture::setDark(bool dark) {
  // Publishing comes first: the sync is given no mode of its own.
  ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
  AppBrightness::instance().syncBrightness();
}

void TabBarFixture::selectCompany(const QString& guid, const QString& name, std::optional<QString> gstin) {
  AppCompany c;
  c.companyGuid = guid;
  c.companyName = name;
  c.gsttin = std::move(gstin);
  AppState::setSelectedCompany(c);
}
