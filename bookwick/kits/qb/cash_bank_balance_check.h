#pragma once
// The balance answers of the three cash and bank balance questions share one shape: the check every reader
// runs before showing one, its last five balance dates, and where the two headline figures stand.
#include "core/json.h"

#include <QString>
#include <vector>

inline const QString kBankBalanceQuestion = QStringLiteral("bank.accounts_od_balances.v1");
inline const QString kBankBalanceScope = QStringLiteral("bank_accounts_od");
inline const QString kCashBalanceQuestion = QStringLiteral("cash.balances.v1");
inline const QString kAllBalanceQuestion = QStringLiteral("cash_bank.all_balances.v1");

// Throws FormatError with the first broken rule's sentence ("Balance scope changed", "Missing balance",
// "Missing balance history", "Invalid history date", "Missing history"); a history that is not a list of
// maps fails as a value of the wrong kind. Changes nothing.
void validateCashBankHomeBalance(const Json& answer, const QString& companyGuid, const QString& asOnYmd,
                                 const QString& questionId = kBankBalanceQuestion,
                                 const QString& scopeId = kBankBalanceScope);

// The answer's "history" as copies, the last five when there are more.
std::vector<Json> cashBankHomeHistory(const Json& answer);

// The two headline figures ("Money held", "Credit balances") stand one above the other once 14-point text
// would pass 21 at the text scale.
bool cashBankFiguresStacked(double textScale);
