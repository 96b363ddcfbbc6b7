#pragma once
// The openers of the cash and bank and the expense snapshot pages for callers holding typed inputs (the
// home search's ledger hits, the ledger-closing question): each pushes its page in snapshot mode on the
// navigator and completes when the page closes. They check nothing themselves; the page's first load checks
// the scope.
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/expense_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/income_snapshot_screen_state.h"

class Navigator;

// What each page is opened with: the scope's keys, the names, and the Api (the page reads through it).
QVariantMap cashBankSnapshotProperties(std::shared_ptr<const CashBankLedgerApi> api, const QString& companyName,
                                       const QString& ledgerName, const CustomerSnapshotScope& scope);
QVariantMap expenseSnapshotProperties(std::shared_ptr<const ExpenseLedgerApi> api, const QString& companyName,
                                      const QString& ledgerName, const CustomerSnapshotScope& scope);

QCoro::Task<QVariant> openFinalCashBankSnapshot(Navigator& navigator, std::shared_ptr<const CashBankLedgerApi> api,
                                                QString companyName, QString ledgerName, CustomerSnapshotScope scope);
// The expense page reads through an Api on the default call.
QCoro::Task<QVariant> openFinalExpenseSnapshot(Navigator& navigator, QString companyName, QString ledgerName,
                                               CustomerSnapshotScope scope);

// One income ledger (ledgerGuid) or group (rootGroupGuid), never both: the scope is checked first (its
// FormatError is thrown and nothing is pushed); one period service on the Api's call serves the page, its
// member pages, its entries page and its statement. Completes when the page closes.
QCoro::Task<QVariant> openFinalIncomeSnapshot(Navigator& navigator, std::shared_ptr<const IncomeSnapshotApi> api,
                                              QString companyGuid, QString companyName, QString fromDate,
                                              std::optional<QString> ledgerGuid, QString ledgerName,
                                              std::optional<QString> rootGroupGuid, QString toDate);
// The incomeSnapshot id's door: the opener over what home search or a question gave, its refusal shown as
// the registry's notice (and logged), never thrown out of the detached open.
QCoro::Task<QVariant> openIncomeSnapshotDoor(QVariantMap properties);
