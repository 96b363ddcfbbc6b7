/*
 * Turns a single macro list into C++ string constants, a list function and the getters of a QML
 * singleton. VELMORA_SCREEN_IDS takes another macro as its argument and applies it to each entry,
 * so a use defines a small helper macro, expands the list with it and undefines it straight after.
 * A new screen needs one more X(...) entry, and its constant, property and getter follow from
 * that. Inside the list each line but the last must end in a backslash with nothing after it,
 * because the first line without one ends the macro.
 */
#pragma once
// Every screen id in one place. C++ names them `ScreenIds::appShell`; QML reads the `ScreenIds` singleton
// (`Navigator.open(ScreenIds.assistant)`). An id opened that no area registered is a warning.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One line per screen; the constants, the QML properties and the list below all come from it.
#define VELMORA_SCREEN_IDS(X) \
  X(splash)                   \
  X(appShell)                 \
  X(dbCorrupt)                \
  X(appError)                 \
  X(noCompany)                \
  X(login)                    \
  X(signup)                   \
  X(otpVerification)          \
  X(forgotPassword)           \
  X(resetPassword)            \
  X(accountSelection)         \
  X(accountSettings)          \
  X(onboardingFlow)           \
  X(mobileOnboardingFlow)     \
  X(syncProcess)              \
  X(desktopProfile)           \
  X(dashboard)                \
  X(analyticsDeck)            \
  X(mobileAnalytics)          \
  X(mobileProfile)            \
  X(assistant)                \
  X(mobileVoucherEntry)       \
  X(mobileVoucherInbox)       \
  X(companySwitcher)          \
  X(completeProfile)          \
  X(signedInDevices)          \
  X(deleteAccount)            \
  X(onbSalesDeck)             \
  X(onbReceivablesDeck)       \
  X(onbChaseDeck)             \
  X(onbPayablesDeck)          \
  X(onbStockDeck)             \
  X(onbBurnDeck)              \
  X(onbRunwayDeck)            \
  X(onbDeckLaunch)            \
  X(salesBillSnapshot)        \
  X(customerSnapshot)         \
  X(universalVoucherDrilldown) \
  X(voucherView) \
  X(ledgerVoucherPresentation) \
  X(purchaseVoucherSnapshot) \
  X(paymentVoucherSnapshot) \
  X(receiptVoucherSnapshot) \
  X(stockJournalVoucherSnapshot) \
  X(journalVoucherSnapshot) \
  X(contraVoucherSnapshot) \
  X(noteVoucherSnapshot) \
  X(sqlLabStock)              \
  X(stockSnapshot)            \
  X(finalQuestionDrill)       \
  X(salesOrderSnapshot)       \
  X(billDueDateJourney)       \
  X(billHabitHistory)         \
  X(ledgerPartyMonthDrill)    \
  X(ledgerStorySheet)         \
  X(gstReturns)               \
  X(gstRegister)              \
  X(gstReconciliation)        \
  X(gstBooksMatch)            \
  X(questionEntityPicker) \
  X(payingSpeedQuestion) \
  X(finalQuestionBank) \
  X(finalQuestionAnswer) \
  X(customerPicker) \
  X(supplierPicker) \
  X(supplierLaneQuestion) \
  X(appScreenDoor) \
  X(supplierTermsPaymentQuestion) \
  X(purchaseQuestion) \
  X(incomeQuestion) \
  X(salesIncomeQuestion) \
  X(profitCash) \
  X(profitGrowthTogether) \
  X(profitMargin) \
  X(profitQuestion) \
  X(profitComparison) \
  X(profitChangeReasons) \
  X(profitExpenses) \
  X(monthlyProfit) \
  X(profitGrowth) \
  X(salesGroupSnapshot) \
  X(salesLedgerSnapshot) \
  X(purchaseGroupSnapshot) \
  X(purchaseLedgerSnapshot) \
  X(incomeSnapshot) \
  X(expenseLedger) \
  X(debtorsGroup) \
  X(creditorsGroupSnapshot) \
  X(fixedAssetGroupSnapshot) \
  X(fixedAssetLedger) \
  X(dutiesTaxGroupSnapshot) \
  X(dutiesTaxSnapshot) \
  X(advancesSnapshot) \
  X(investmentSnapshot) \
  X(depositsSnapshot) \
  X(loanLedger) \
  X(supplierSnapshot) \
  X(cashBankLedgerSnapshot) \
  X(capitalLedger) \
  X(homeSearchLayer) \
  X(universalLedgerDrilldown) \
  X(ledgerClosingQuestion) \
  X(latestLedgerDay) \
  X(moneyComingIn) \
  X(bankGroupBalances) \
  X(bankBalancePosition) \
  X(cashBankPeriodSummary) \
  X(bankMonthlyMovement) \
  X(biggestPayments) \
  X(repeatedPayments) \
  X(expenseSettlement) \
  X(paymentPurpose) \
  X(receiptSources) \
  X(cashBankCounterparty) \
  X(cashBankDashboard) \
  X(stockUsage) \
  X(lowStock) \
  X(stockMoneyItems) \
  X(stockClosingValue) \
  X(stockMoneyGodowns) \
  X(stockMoneyGroups) \
  X(salesGeography) \
  X(salesDashboardQuestion) \
  X(salesDashboard) \
  X(purchaseDashboard) \
  X(stockDashboard) \
  X(receivablesDashboard) \
  X(homeRecentActivity) \
  X(profitDashboard) \
  X(expensesDashboard) \
  X(metricDetail) \
  X(outstandingDetail) \
  X(phoneSalesDashboard) \
  X(receivablesOverview) \
  X(receivablesBalanceQuestion) \
  X(receivablesAgeing) \
  X(stockItemClosing) \
  X(purchaseRateTrend) \
  X(itemRateRange) \
  X(itemLastSale) \
  X(itemSalesSummary) \
  X(itemLastPurchase) \
  X(godownSnapshot) \
  X(customerBuyingPayments) \
  X(latestSalesBill) \
  X(customerSalesOrders) \
  X(simpleCustomerAnswer) \
  X(customerSummary) \
  X(customerAnalysis) \
  X(customerConcentrationPosition) \
  X(customerVouchers) \
  X(customerDetailedLedger) \
  X(customerPaymentTiming) \
  X(customerDues) \
  X(expenseMovement) \
  X(expenseSalesGrowth) \
  X(expenseMoneyWent) \
  X(expenseMonthly) \
  X(expenseHeadMonths) \
  X(expenseHeadList) \
  X(customerBuyingPaymentTrend) \
  X(customerPaymentSpeed) \
  X(customerOverdueMovement) \
  X(customerSalesQuestion) \
  X(businessQuestionBank) \
  X(customerCollections) \
  X(chaseList) \
  X(customerPaymentStatus) \
  X(receivablesByPlace) \
  X(itemsWithoutSales) \
  X(customerTradedMargin) \
  X(tradedMargin) \
  X(stockSummary) \
  X(stockMovement) \
  X(fastestMovingItems) \
  X(mostReturnedItems) \
  X(partyBalanceQuestion) \
  X(payablesDashboard) \
  X(itcUnpaidReview) \
  X(paymentsDue) \
  X(supplierDueNow) \
  X(supplierBilling) \
  X(supplierClosing) \
  X(addVoucherWizard) \
  X(profitLoss) \
  X(reportView) \
  X(voucherList) \
  X(gstPhoneHome)

namespace ScreenIds {
// The # operator turns the entry's name into text, so X(login) becomes a QString called login that
// holds "login". Renaming an entry therefore changes the id's text as well, and a place that
// spells the id as a plain string stops matching without a compile error. The constants are
// `inline` because this header may be included by many source files, which then share one object
// for each id.
#define VELMORA_SCREEN_ID_CONSTANT(name) inline const QString name = QStringLiteral(#name);
// Each entry must be a valid C++ identifier that is not a keyword. An entry listed twice fails to
// compile here as a redefinition, so the ids stay unique. The name `all` cannot be used for a
// screen, since the function declared below already has it in this namespace.
VELMORA_SCREEN_IDS(VELMORA_SCREEN_ID_CONSTANT)
#undef VELMORA_SCREEN_ID_CONSTANT
// Every id above, in that order.
QStringList all();
}  // namespace ScreenIds

// The ids as read-only properties of the QML singleton `ScreenIds`.
class ScreenIdsForQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ScreenIds)
  QML_SINGLETON
#define VELMORA_SCREEN_ID_PROPERTY(name) Q_PROPERTY(QString name READ name CONSTANT)
  VELMORA_SCREEN_IDS(VELMORA_SCREEN_ID_PROPERTY)
#undef VELMORA_SCREEN_ID_PROPERTY

 public:
  using QObject::QObject;
// The ScreenIds:: prefix is needed: inside the class a bare `login` would mean the member function
// login() itself, not the constant. The getter shares its name with the property, which is what
// READ name in the property macro above expects. An entry named like a QObject member, such as
// `parent`, would hide that member in this class.
#define VELMORA_SCREEN_ID_READ(name) \
  QString name() const { return ScreenIds::name; }
  // For X(login) the class ends up with a property login and a public getter login(), so
  // ScreenIds.login in QML reads "login". The properties are CONSTANT and have no change signal,
  // which holds because the getters return constants that are not modified while the program runs.
  // Both expansions use the same list, so a property cannot be left without its getter.
  VELMORA_SCREEN_IDS(VELMORA_SCREEN_ID_READ)
#undef VELMORA_SCREEN_ID_READ
};
