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
      {ScreenIds::onbDeckLaunch, "Insights"},
      {ScreenIds::salesBillSnapshot, "Sales Bill Snapshot"},
      {ScreenIds::customerSnapshot, "Customer snapshot"},
      {ScreenIds::universalVoucherDrilldown, "Voucher"},
      {ScreenIds::voucherView, "Voucher"},
      {ScreenIds::ledgerVoucherPresentation, "Voucher"},
      {ScreenIds::purchaseVoucherSnapshot, "Purchase voucher"},
      {ScreenIds::paymentVoucherSnapshot, "Payment voucher"},
      {ScreenIds::receiptVoucherSnapshot, "Receipt voucher"},
      {ScreenIds::stockJournalVoucherSnapshot, "Stock journal voucher"},
      {ScreenIds::journalVoucherSnapshot, "Journal voucher"},
      {ScreenIds::contraVoucherSnapshot, "Contra voucher"},
      {ScreenIds::noteVoucherSnapshot, "Note voucher"},
      {ScreenIds::sqlLabStock, "Stock"},
      {ScreenIds::stockSnapshot, "Stock snapshot"},
      {ScreenIds::finalQuestionDrill, "Bills"},
      {ScreenIds::salesOrderSnapshot, "Sales Order snapshot"},
      {ScreenIds::billDueDateJourney, "Due-date journey"},
      {ScreenIds::billHabitHistory, "Payment habit"},
      {ScreenIds::ledgerPartyMonthDrill, "Movement details"},
      {ScreenIds::ledgerStorySheet, "Ledger Story"},
      {ScreenIds::gstReturns, "GST Data"},
      {ScreenIds::gstRegister, "Purchase Register"},
      {ScreenIds::gstReconciliation, "2A / 2B Reconciliation"},
      {ScreenIds::gstBooksMatch, "GST Reconciliation"},
      {ScreenIds::questionEntityPicker, "Choose"},
      {ScreenIds::payingSpeedQuestion, "Paying speed"},
      {ScreenIds::finalQuestionAnswer, "Answer"},
      {ScreenIds::finalQuestionBank, "Question Bank"},
      // Where questions of the Question Bank lead (pickers, reports of later areas, the app doors' targets).
      {ScreenIds::customerPicker, "Choose a customer"},
      {ScreenIds::supplierPicker, "Choose a supplier"},
      {ScreenIds::supplierLaneQuestion, "Suppliers"},
      {ScreenIds::appScreenDoor, "Open in the app"},
      {ScreenIds::supplierTermsPaymentQuestion, "Supplier terms"},
      {ScreenIds::purchaseQuestion, "Purchases"},
      {ScreenIds::incomeQuestion, "Income"},
      {ScreenIds::salesIncomeQuestion, "Sales and income"},
      {ScreenIds::profitCash, "Profit and cash"},
      {ScreenIds::profitGrowthTogether, "Profit and growth"},
      {ScreenIds::profitMargin, "Profit margin"},
      {ScreenIds::profitQuestion, "Profit"},
      {ScreenIds::profitComparison, "Profit comparison"},
      {ScreenIds::profitChangeReasons, "Why profit changed"},
      {ScreenIds::profitExpenses, "Expenses and profit"},
      {ScreenIds::monthlyProfit, "Monthly profit"},
      {ScreenIds::profitGrowth, "Profit growth"},
      {ScreenIds::salesGroupSnapshot, "Sales Accounts"},
      {ScreenIds::salesLedgerSnapshot, "Sales ledger"},
      {ScreenIds::purchaseGroupSnapshot, "Purchase Accounts"},
      {ScreenIds::purchaseLedgerSnapshot, "Purchase ledger"},
      {ScreenIds::incomeSnapshot, "Income"},
      {ScreenIds::expenseLedger, "Expense ledger"},
      {ScreenIds::debtorsGroup, "Sundry Debtors"},
      {ScreenIds::creditorsGroupSnapshot, "Sundry Creditors"},
      {ScreenIds::fixedAssetGroupSnapshot, "Fixed Assets"},
      {ScreenIds::fixedAssetLedger, "Ledger snapshot"},
      {ScreenIds::dutiesTaxGroupSnapshot, "Duties & Taxes"},
      {ScreenIds::dutiesTaxSnapshot, "Duties & Taxes ledger"},
      {ScreenIds::advancesSnapshot, "Loans & Advances (Asset)"},
      {ScreenIds::investmentSnapshot, "Investments"},
      {ScreenIds::depositsSnapshot, "Deposits (Asset)"},
      {ScreenIds::loanLedger, "Loan ledger"},
      {ScreenIds::supplierSnapshot, "Supplier snapshot"},
      {ScreenIds::cashBankLedgerSnapshot, "Cash and bank ledger"},
      {ScreenIds::capitalLedger, "Capital ledger"},
      {ScreenIds::homeSearchLayer, "Search your books"},
      {ScreenIds::universalLedgerDrilldown, "Ledger"},
      {ScreenIds::ledgerClosingQuestion, "Ledger balance"},
      {ScreenIds::latestLedgerDay, "Latest entry"},
      {ScreenIds::moneyComingIn, "Money coming in"},
      {ScreenIds::bankGroupBalances, "Bank balances"},
      {ScreenIds::bankBalancePosition, "Bank position"},
      {ScreenIds::cashBankPeriodSummary, "Cash and bank"},
      {ScreenIds::bankMonthlyMovement, "Monthly movement"},
      {ScreenIds::biggestPayments, "Biggest payments"},
      {ScreenIds::repeatedPayments, "Repeated payments"},
      {ScreenIds::expenseSettlement, "Expense settlement"},
      {ScreenIds::paymentPurpose, "Payment purpose"},
      {ScreenIds::receiptSources, "Receipt sources"},
      {ScreenIds::cashBankCounterparty, "Parties"},
      {ScreenIds::cashBankDashboard, "Cash & bank"},
      {ScreenIds::stockUsage, "Stock usage"},
      {ScreenIds::lowStock, "Low stock"},
      {ScreenIds::stockMoneyItems, "Money in items"},
      {ScreenIds::stockClosingValue, "Closing stock"},
      {ScreenIds::stockMoneyGodowns, "Money in godowns"},
      {ScreenIds::stockMoneyGroups, "Money in stock groups"},
      {ScreenIds::salesGeography, "Sales by place"},
      {ScreenIds::salesDashboardQuestion, "Sales"},
      {ScreenIds::salesDashboard, "Sales"},
      {ScreenIds::purchaseDashboard, "Purchases"},
      {ScreenIds::stockDashboard, "Stock"},
      {ScreenIds::receivablesDashboard, "Receivables"},
      {ScreenIds::homeRecentActivity, "Recent activity"},
      // Where the phone's home boxes, tiles and rows lead.
      {ScreenIds::profitDashboard, "Profit dashboard"},
      {ScreenIds::expensesDashboard, "Expenses"},
      {ScreenIds::metricDetail, "Metric"},
      {ScreenIds::outstandingDetail, "Outstanding"},
      {ScreenIds::phoneSalesDashboard, "Sales"},
      {ScreenIds::receivablesOverview, "Receivables"},
      {ScreenIds::receivablesBalanceQuestion, "Receivables"},
      {ScreenIds::receivablesAgeing, "Ageing"},
      {ScreenIds::stockItemClosing, "Item closing"},
      {ScreenIds::purchaseRateTrend, "Purchase rate trend"},
      {ScreenIds::itemRateRange, "Rate range"},
      {ScreenIds::itemLastSale, "Last sale"},
      {ScreenIds::itemSalesSummary, "Item sales"},
      {ScreenIds::itemLastPurchase, "Last purchase"},
      {ScreenIds::godownSnapshot, "Godown snapshot"},
      {ScreenIds::customerBuyingPayments, "Buying and payments"},
      {ScreenIds::latestSalesBill, "Latest sales bill"},
      {ScreenIds::customerSalesOrders, "Sales orders"},
      {ScreenIds::simpleCustomerAnswer, "Customer"},
      {ScreenIds::customerSummary, "Sales and receipts"},
      {ScreenIds::customerAnalysis, "Customer analysis"},
      {ScreenIds::customerConcentrationPosition, "Customer share"},
      {ScreenIds::customerVouchers, "Customer vouchers"},
      {ScreenIds::customerDetailedLedger, "Customer ledger"},
      {ScreenIds::customerPaymentTiming, "Payment timing"},
      {ScreenIds::customerDues, "Dues"},
      {ScreenIds::expenseMovement, "Expense movement"},
      {ScreenIds::expenseSalesGrowth, "Expenses and sales growth"},
      {ScreenIds::expenseMoneyWent, "Where the money went"},
      {ScreenIds::expenseMonthly, "Monthly expenses"},
      {ScreenIds::expenseHeadMonths, "Expense head by month"},
      {ScreenIds::expenseHeadList, "Expense heads"},
      {ScreenIds::customerBuyingPaymentTrend, "Buying and payment trend"},
      {ScreenIds::customerPaymentSpeed, "Payment speed"},
      {ScreenIds::customerOverdueMovement, "Overdue movement"},
      {ScreenIds::customerSalesQuestion, "Customer sales"},
      {ScreenIds::businessQuestionBank, "Business questions"},
      {ScreenIds::customerCollections, "Collections"},
      {ScreenIds::chaseList, "Chase list"},
      {ScreenIds::customerPaymentStatus, "Payment status"},
      {ScreenIds::receivablesByPlace, "Receivables by place"},
      {ScreenIds::itemsWithoutSales, "Items without sales"},
      {ScreenIds::customerTradedMargin, "Customer margin"},
      {ScreenIds::tradedMargin, "Traded margin"},
      {ScreenIds::stockSummary, "Stock summary"},
      {ScreenIds::stockMovement, "Stock movement"},
      {ScreenIds::fastestMovingItems, "Moving items"},
      {ScreenIds::mostReturnedItems, "Most returned items"},
      {ScreenIds::partyBalanceQuestion, "Party balances"},
      {ScreenIds::payablesDashboard, "Payables"},
      {ScreenIds::itcUnpaidReview, "ITC on unpaid bills"},
      {ScreenIds::paymentsDue, "Payments due"},
      {ScreenIds::supplierDueNow, "Due now"},
      {ScreenIds::supplierBilling, "Supplier billing"},
      {ScreenIds::supplierClosing, "Supplier closing"},
      {ScreenIds::addVoucherWizard, "Add Voucher"},
      // The reports tab's rows.
      {ScreenIds::profitLoss, "Profit & Loss A/c"},
      {ScreenIds::reportView, "Report"},
      {ScreenIds::voucherList, "Vouchers"},
      {ScreenIds::gstPhoneHome, "GST Returns"},
  };
  for (const auto& screen : later) {
    if (!ScreenRegistry::viewFor(screen.id)) ScreenRegistry::registerPlaceholder(screen.id, QString::fromLatin1(screen.title));
  }
}
