#include "app_shell_state.h"

#include "screens/desktop/desktop_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/shell/ai_ask_home_door.h"
#include "widgets/bottom_tab_row/bottom_tab_row.h"
#include "widgets/demo_tour/demo_tour.h"
#include "screens/mobile/onb_deck_launcher.h"
#include "kits/base/navigator.h"
#include "app_state/app_state.h"
#include "services/workspaces/account_service.h"
#include "services/analytics/connector_analytics.h"
#include "app_state/demo_mode.h"
#include "services/sync/company_selection.h"
#include "core/value_notifier.h"
#include "utils/secure_storage.h"

#include <QTimer>

namespace {
// Sent back to the set-up flow at most once per run.
bool onboardingPrompted = false;
}  // namespace

AppShellState::AppShellState(QObject* parent) : ScreenState(parent) {
  connect(&AppState::selectedCompanyNotifier(), &AppStateNotifier::changed, this, &AppShellState::readCompany);
  connect(&DemoMode::isActiveNotifier(), &DemoModeNotifier::changed, this, &AppShellState::readCompany);
  connect(&AppState::selectedCompanyNotifier(), &AppStateNotifier::changed, this, [this] {
    if (isMobile_ && started_) launchAndLog(onSelectedCompanyChanged(), QStringLiteral("[SHELL] "));
  });
  connect(&AccountService::instance(), &AccountService::selectedAccountChanged, this, [this] {
    readCompany();
    if (!isMobile_ && currentTab_ >= desktopTabs().size()) setCurrentTab(0);
  });
  connect(&SecureStorage::companiesListVersionNotifier(), &CounterNotifier::changed, this,
          [this] { launchAndLog(ensureBooksToShow(), QStringLiteral("[SHELL] ")); });
  readCompany();
}

void AppShellState::setServices(ShellServices services) {
  services_ = std::move(services);
  readCompany();
}

const ShellServices& AppShellState::services() {
  if (!services_) services_ = ShellServices::defaults();
  return *services_;
}

int AppShellState::riseFor(bool hasButton) { return RaisedTabBar::riseFor(hasButton); }

QStringList AppShellState::desktopTabs() { return {QStringLiteral("Sync Process"), QStringLiteral("Profile")}; }

QStringList AppShellState::phoneTabs() {
  return {QStringLiteral("Home"), QStringLiteral("Analytics"), QStringLiteral("Reports"), QStringLiteral("Profile")};
}

void AppShellState::setIsMobile(bool mobile) {
  if (isMobile_ == mobile) return;
  isMobile_ = mobile;
  currentTab_ = 0;
  Q_EMIT layoutChanged();
  Q_EMIT booksChanged();
  Q_EMIT currentTabChanged();
  Q_EMIT floatingButtonChanged();
}

void AppShellState::readCompany() {
  const auto& selected = AppState::selectedCompany();
  const auto sample = activeSample();
  canViewBooks_ = services().canViewBooks();
  sampleActive_ = sample.has_value();
  if (selected) {
    companyGuid_ = selected->companyGuid;
    companyName_ = selected->companyName;
  } else if (sample) {
    companyGuid_ = sample->companyGuid;
    companyName_ = sample->companyName;
  } else {
    companyGuid_.clear();
    companyName_.clear();
  }
  Q_EMIT booksChanged();
  Q_EMIT floatingButtonChanged();
}

std::optional<DemoCompany> AppShellState::activeSample() {
  const auto& ask = services().activeSample;
  return ask ? ask() : DemoMode::active();
}

void AppShellState::setFloatingRoom(double room) {
  if (qFuzzyCompare(room + 1, floatingRoom_ + 1)) return;
  floatingRoom_ = room;
  Q_EMIT floatingRoomChanged();
}

QString AppShellState::floatingButton() const {
  if (!isMobile_ || !hasBooks() || currentTab_ != 0) return QStringLiteral("none");
  return sampleActive_ ? QStringLiteral("askVelmora") : QStringLiteral("addVoucher");
}

QString AppShellState::floatingButtonLabel() const {
  const QString which = floatingButton();
  if (which == QLatin1String("askVelmora")) return QString::fromUtf8("✦  Ask Velmora");
  if (which == QLatin1String("addVoucher")) return QStringLiteral("+  Add Voucher");
  return {};
}

QString AppShellState::floatingButtonScreen() const {
  const QString which = floatingButton();
  if (which == QLatin1String("askVelmora")) return ScreenIds::assistant;
  if (which == QLatin1String("addVoucher")) return ScreenIds::mobileVoucherEntry;
  return {};
}

QString AppShellState::screenViewName() const {
  if (!isMobile_) return QString();
  return phoneTabs().at(std::clamp(currentTab_, 0, 3));
}

QString AppShellState::tabScreenId(int index) const {
  if (!isMobile_) return index == 0 ? ScreenIds::syncProcess : ScreenIds::desktopProfile;
  if (index == 3) return ScreenIds::mobileProfile;
  if (!hasBooks()) return ScreenIds::noCompany;
  static const QStringList ids{ScreenIds::dashboard, ScreenIds::analyticsDeck,
                               ScreenIds::mobileAnalytics};
  return ids.value(index);
}

QString AppShellState::tabKey(int index) const {
  const QString guid = companyGuid_.isEmpty() ? QStringLiteral("none") : companyGuid_;
  if (!isMobile_ || index == 3) return tabScreenId(index);
  static const QStringList prefixes{QStringLiteral("mobile-home-"), QStringLiteral("mobile-deck-"),
                                    QStringLiteral("mobile-analytics-")};
  return prefixes.value(index) + guid;
}

QStringList AppShellState::tabScreenIds() const {
  QStringList ids;
  for (int i = 0; i < tabLabels().size(); ++i) ids << tabScreenId(i);
  return ids;
}

QStringList AppShellState::tabKeys() const {
  QStringList keys;
  for (int i = 0; i < tabLabels().size(); ++i) keys << tabKey(i);
  return keys;
}

QString AppShellState::noCompanyTitle(int index) const {
  return index == 0 ? QStringLiteral("Dashboard") : tabLabels().value(index);
}

void AppShellState::setCurrentTab(int index) {
  if (currentTab_ == index) return;
  currentTab_ = index;
  Q_EMIT currentTabChanged();
  Q_EMIT floatingButtonChanged();
}

void AppShellState::goToTab(const QString& label) {
  const int index = tabLabels().indexOf(label);
  if (index < 0) return;
  if (!isMobile_ && index != currentTab_) launchAndLog(ConnectorAnalytics::screenView(label), QStringLiteral("[ANALYTICS] "));
  setCurrentTab(index);
}

void AppShellState::onBottomNavTapped(int index) {
  if (index < 0 || index >= tabLabels().size()) return;
  ++taps_[index];
  setCurrentTab(index);
  if (isMobile_ && index == 0) launchAndLog(maybeStartDemoTour(), QStringLiteral("[SHELL] "));
}

void AppShellState::askVelmora() { openAiAskFromHome(this); }

void AppShellState::start() {
  if (started_) return;
  started_ = true;
  setShown(true);
  if (!isMobile_) launchAndLog(ConnectorAnalytics::noteScreen(desktopTabs().constFirst()), QStringLiteral("[ANALYTICS] "));
  launchAndLog(maybeShowOnboarding(), QStringLiteral("[SHELL] "));
  launchAndLog(ensureBooksToShow(), QStringLiteral("[SHELL] "));
  // After the first frame: the page is on the window by then.
  if (isMobile_) {
    QTimer::singleShot(0, this, [this] { launchAndLog(onSelectedCompanyChanged(), QStringLiteral("[SHELL] ")); });
  }
}

void AppShellState::openCompany(const QString& companyGuid) {
  if (companyGuid.trimmed().isEmpty()) return;
  launchAndLog(company_selection::selectCompanyEverywhere(companyGuid), QStringLiteral("[SHELL] "));
}

void AppShellState::companiesChanged() { launchAndLog(refreshCompanies(), QStringLiteral("[SHELL] ")); }

QCoro::Task<void> AppShellState::maybeShowOnboarding() {
  QPointer<ScreenState> self(this);
  if (onboardingPrompted) co_return;
  auto check = services().onboardingComplete;
  const bool complete = co_await check();
  if (complete || onboardingPrompted || !ScreenState::stillShown(self)) co_return;
  onboardingPrompted = true;
  Navigator::instance().replace(ScreenIds::onboardingFlow, {{QStringLiteral("step"), QStringLiteral("workspace")}});
}

QCoro::Task<void> AppShellState::ensureBooksToShow() {
  QPointer<AppShellState> self(this);
  if (!services().canViewBooks()) co_return;
  auto open = services().openIfNoBooks;
  const bool opened = co_await open();
  if (opened && self) {
    auto job = self->refreshCompanies();
    co_await std::move(job);
  }
}

QCoro::Task<void> AppShellState::refreshCompanies() {
  // The app state publishes the list and the pick; this state follows its notifiers.
  auto job = services().initializeAppState();
  co_await std::move(job);
}

void AppShellState::setTourContext(QObject* context) { tourContext_ = context; }

QCoro::Task<void> AppShellState::onSelectedCompanyChanged() {
  QPointer<AppShellState> self(this);
  const auto& selected = AppState::selectedCompany();
  if (deckOpening_ || !services().canViewBooks() || !selected || selected->companyGuid.isEmpty()) co_return;
  deckOpening_ = true;
  if (!isShown()) {
    deckOpening_ = false;
    co_return;
  }
  auto current = [self]() -> std::optional<AppCompany> {
    if (!self || !self->services().canViewBooks()) return std::nullopt;
    return AppState::selectedCompany();
  };
  try {
    auto deck = OnbDeckLauncher::openIfFirstTime(QPointer<QObject>(this), current);
    co_await std::move(deck);
  } catch (...) {
    if (self) self->deckOpening_ = false;
    throw;
  }
  if (!self) co_return;
  deckOpening_ = false;
  auto tour = maybeStartDemoTour();
  co_await std::move(tour);
}

bool AppShellState::tourWanted() {
  const auto& selected = AppState::selectedCompany();
  return isShown() && !deckOpening_ && services().canViewBooks() && activeSample().has_value() && selected &&
         !selected->companyGuid.isEmpty() && currentTab_ == 0;
}

QCoro::Task<void> AppShellState::maybeStartDemoTour() {
  QPointer<AppShellState> self(this);
  if (!isMobile_ || !tourWanted()) co_return;
  // Only once the company's first-insight deck was dealt with.
  auto opened = OnbDeckLauncher::hasOpened(AppState::selectedCompany()->companyGuid);
  if (!co_await std::move(opened) || !self || !self->isShown() || !self->tourWanted()) co_return;
  auto* context = qobject_cast<DemoTourContext*>(tourContext_.data());
  if (!context) co_return;
  auto steps = [] {
    return DemoTour::steps(analyticsAnchor(), askAnchor(), homeAnchor(), reportsAnchor());
  };
  auto stillWanted = [self] { return self && self->tourWanted(); };
  auto showing = DemoTour::showIfFirstTime(context, steps, stillWanted);
  co_await std::move(showing);
}
