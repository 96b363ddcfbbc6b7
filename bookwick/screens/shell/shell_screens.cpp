#include "shell_screens.h"

#include "screens/kit/screen_ids.h"
#include "screens/kit/screen_registry.h"
#include "screens/shell/app_shell_state.h"
#include "screens/shell/splash_screen_state.h"

#include <QUrl>

namespace {
QUrl shellView(const char* file) {
  return QUrl(QStringLiteral("qrc:/Velmora/Shell/") + QString::fromLatin1(file));
}

// Each page's state gets a copy of the script as it stands when the page opens.
template <typename State>
ScreenRegistry::StateSetup give(std::shared_ptr<const ShellServices> services) {
  return [services](QObject* state) {
    if (auto* s = qobject_cast<State*>(state)) s->setServices(*services);
  };
}
}  // namespace

void registerShellScreens(std::shared_ptr<const ShellServices> services) {
  if (!services) services = std::make_shared<const ShellServices>(ShellServices::defaults());
  ScreenRegistry::registerScreen(ScreenIds::splash, shellView("SplashScreen.qml"), {},
                                 give<SplashScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::appShell, shellView("AppShell.qml"), {}, give<AppShellState>(services));
  ScreenRegistry::registerScreen(ScreenIds::dbCorrupt, shellView("DbCorruptScreen.qml"));
  ScreenRegistry::registerScreen(ScreenIds::appError, shellView("AppErrorScreen.qml"));
  ScreenRegistry::registerScreen(ScreenIds::noCompany, shellView("NoCompanyMobile.qml"));

  // Screens that later areas provide; until then each opens the "not built yet" page.
  const struct {
    QString id;
    const char* title;
  } later[] = {
      {ScreenIds::login, "Sign in"},
      {ScreenIds::signup, "Create account"},
      {ScreenIds::otpVerification, "Verify email"},
      {ScreenIds::forgotPassword, "Reset password"},
      {ScreenIds::resetPassword, "New password"},
      {ScreenIds::accountSelection, "Choose a workspace"},
      {ScreenIds::onboardingFlow, "Set-up"},
      {ScreenIds::mobileOnboardingFlow, "Welcome"},
      {ScreenIds::syncProcess, "Sync Process"},
      {ScreenIds::desktopProfile, "Profile"},
      {ScreenIds::dashboard, "Home"},
      {ScreenIds::analyticsDeck, "Analytics"},
      {ScreenIds::mobileAnalytics, "Reports"},
      {ScreenIds::mobileProfile, "Profile"},
      {ScreenIds::assistant, "Ask Velmora"},
      {ScreenIds::mobileVoucherEntry, "Add Voucher"},
      {ScreenIds::mobileVoucherInbox, "Pending Vouchers"},
      {ScreenIds::companySwitcher, "Companies"},
      {ScreenIds::completeProfile, "Your details"},
      {ScreenIds::onbSalesDeck, "Sales"},
      {ScreenIds::onbReceivablesDeck, "Receivables"},
      {ScreenIds::onbChaseDeck, "Chase list"},
      {ScreenIds::onbPayablesDeck, "Payables"},
      {ScreenIds::onbStockDeck, "Stock"},
      {ScreenIds::onbBurnDeck, "Burn Report"},
      {ScreenIds::onbRunwayDeck, "Outflow"},
      {ScreenIds::salesBillSnapshot, "Sales Bill Snapshot"},
      {ScreenIds::customerSnapshot, "Customer snapshot"},
      {ScreenIds::universalVoucherDrilldown, "Voucher"},
      {ScreenIds::sqlLabStock, "Stock"},
      {ScreenIds::stockSnapshot, "Stock snapshot"},
      {ScreenIds::finalQuestionDrill, "Bills"},
      {ScreenIds::salesOrderSnapshot, "Sales Order snapshot"},
      {ScreenIds::billDueDateJourney, "Due-date journey"},
      {ScreenIds::gstReturns, "GST Data"},
      {ScreenIds::gstRegister, "Purchase Register"},
      {ScreenIds::gstReconciliation, "2A / 2B Reconciliation"},
      {ScreenIds::gstBooksMatch, "GST Reconciliation"},
      {ScreenIds::questionEntityPicker, "Choose"},
      {ScreenIds::payingSpeedQuestion, "Paying speed"},
      {ScreenIds::finalQuestionAnswer, "Answer"},
  };
  for (const auto& screen : later) {
    if (!ScreenRegistry::viewFor(screen.id)) ScreenRegistry::registerPlaceholder(screen.id, QString::fromLatin1(screen.title));
  }
}
