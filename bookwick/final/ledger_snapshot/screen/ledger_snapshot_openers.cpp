#include "final/ledger_snapshot/screen/ledger_snapshot_openers.h"

#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "kits/base/navigator.h"

namespace {
QVariantMap scopeProperties(const QString& companyName, const QString& ledgerName, const CustomerSnapshotScope& scope) {
  return {{QStringLiteral("companyGuid"), scope.companyGuid}, {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
          {QStringLiteral("fromDate"), scope.fromDate},       {QStringLiteral("toDate"), scope.toDate},
          {QStringLiteral("companyName"), companyName},       {QStringLiteral("ledgerName"), ledgerName}};
}
}  // namespace

QVariantMap cashBankSnapshotProperties(std::shared_ptr<const CashBankLedgerApi> api, const QString& companyName,
                                       const QString& ledgerName, const CustomerSnapshotScope& scope) {
  QVariantMap p = scopeProperties(companyName, ledgerName, scope);
  p.insert(QStringLiteral("fullLedger"), false);
  p.insert(QStringLiteral("ledgerApi"), QVariant::fromValue(std::move(api)));
  return p;
}

QVariantMap expenseSnapshotProperties(std::shared_ptr<const ExpenseLedgerApi> api, const QString& companyName,
                                      const QString& ledgerName, const CustomerSnapshotScope& scope) {
  QVariantMap p = scopeProperties(companyName, ledgerName, scope);
  p.insert(QStringLiteral("ledgerApi"), QVariant::fromValue(std::move(api)));
  return p;
}

QCoro::Task<QVariant> openFinalCashBankSnapshot(Navigator& navigator, std::shared_ptr<const CashBankLedgerApi> api,
                                                QString companyName, QString ledgerName, CustomerSnapshotScope scope) {
  declareCashBankScreenIds();
  co_return co_await navigator.push(ScreenIds::cashBankLedgerSnapshot,
                                    cashBankSnapshotProperties(std::move(api), companyName, ledgerName, scope));
}

QCoro::Task<QVariant> openFinalExpenseSnapshot(Navigator& navigator, QString companyName, QString ledgerName,
                                               CustomerSnapshotScope scope) {
  declareHomeScreenIds();
  co_return co_await navigator.push(
      ScreenIds::expenseLedger,
      expenseSnapshotProperties(std::make_shared<const ExpenseLedgerApi>(), companyName, ledgerName, scope));
}
