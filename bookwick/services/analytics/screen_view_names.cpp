/*
 * Two independent helpers that yield a screen name or nothing: normalize tidies a name that was
 * given, and forPageClass finds a fixed one for a page's class name. Neither calls the other, and
 * neither keeps state that changes after its first use.
 */
#include "services/analytics/screen_view_names.h"

#include <QHash>

namespace screen_view_names {

std::optional<QString> normalize(const QString& raw) {
  const QString s = raw.trimmed();
  // A name made only of spaces counts as no name, so the hooks that call this return without
  // reporting or remembering it.
  if (s.isEmpty()) return std::nullopt;
  if (s.size() <= 100) return s;
  // More than 100 units are present here, so index 99 exists. If that unit opens a surrogate pair,
  // its partner sits at index 100 and would be cut off; taking 99 units drops the whole character
  // instead of leaving half of it.
  return s.left(QChar::isHighSurrogate(s.at(99).unicode()) ? 99 : 100);
}

std::optional<QString> forPageClass(const QString& className) {
  // Built on the first call and only read afterwards. Several classes may share a name, as
  // FinalSalesScreen and SalesDashboardScreen both give "Sales", so a name cannot be traced back
  // to one class. Keys must match in case.
  static const QHash<QString, QString> table = {
      {QStringLiteral("AiAskScreen"), QStringLiteral("Ask Velmora")},
      {QStringLiteral("FinalSalesScreen"), QStringLiteral("Sales")},
      {QStringLiteral("SalesDashboardScreen"), QStringLiteral("Sales")},
      {QStringLiteral("FinalPurchaseScreen"), QStringLiteral("Purchases")},
      {QStringLiteral("StockDashboardScreen"), QStringLiteral("Stock")},
      {QStringLiteral("SqlLabStockScreen"), QStringLiteral("Stock")},
      {QStringLiteral("ReceivablesDashboardScreen"), QStringLiteral("Receivables")},
      {QStringLiteral("ReceivablesOverviewScreen"), QStringLiteral("Receivables")},
      {QStringLiteral("PayablesDashboardScreen"), QStringLiteral("Payables")},
      {QStringLiteral("FinalExpensesDashboardScreen"), QStringLiteral("Expenses")},
      {QStringLiteral("ProfitDashboardScreen"), QStringLiteral("Profit")},
      {QStringLiteral("CashBankDashboardScreen"), QStringLiteral("Cash & Bank")},
      {QStringLiteral("CustomerAnalysisScreen"), QStringLiteral("Customer Analysis")},
      {QStringLiteral("FinalQuestionBankScreen"), QStringLiteral("Question Bank")},
      {QStringLiteral("MobileAddVoucherWizardScreen"), QStringLiteral("Add Voucher")},
      {QStringLiteral("MobileAddVoucherScreen"), QStringLiteral("Add Voucher")},
      {QStringLiteral("MobilePendingVouchersScreen"), QStringLiteral("Pending Vouchers")},
      {QStringLiteral("MobileVoucherInboxScreen"), QStringLiteral("Voucher Inbox")},
      {QStringLiteral("MobileScanDocumentScreen"), QStringLiteral("Scan Bill")},
      {QStringLiteral("BillEntryWebScreen"), QStringLiteral("Bill Entry")},
      {QStringLiteral("ProfitLossScreen"), QStringLiteral("Profit & Loss")},
      {QStringLiteral("VoucherListScreen"), QStringLiteral("Voucher Register")},
      {QStringLiteral("GstRegisterScreen"), QStringLiteral("GST Register")},
      {QStringLiteral("GstBooksMatchScreen"), QStringLiteral("GST Reconciliation")},
      {QStringLiteral("GstFilingScreen"), QStringLiteral("GST Filing")},
      {QStringLiteral("AccountSettingsScreen"), QStringLiteral("Account Settings")},
      {QStringLiteral("InvoiceSettingsScreen"), QStringLiteral("Invoice Settings")},
      {QStringLiteral("AccountSelectionScreen"), QStringLiteral("Workspaces")},
      {QStringLiteral("DeleteAccountScreen"), QStringLiteral("Delete Account")},
      {QStringLiteral("LoginScreen"), QStringLiteral("Sign In")},
      {QStringLiteral("SignupScreen"), QStringLiteral("Create Account")},
      {QStringLiteral("ForgotPasswordScreen"), QStringLiteral("Forgot Password")},
  };
  // A class name may carry type arguments ("Foo<Bar>"): look up the bare name.
  QString bare = className;
  // The cut is at the first bracket, so nested arguments go with it: "LoginScreen<A<B>>" becomes
  // "LoginScreen". A space before the bracket is removed by the trim in the lookup.
  if (const int lt = bare.indexOf(QLatin1Char('<')); lt >= 0) bare.truncate(lt);
  if (auto it = table.constFind(bare.trimmed()); it != table.constEnd()) return *it;
  return std::nullopt;
}

}  // namespace screen_view_names
