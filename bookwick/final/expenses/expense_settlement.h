#pragma once
// Expenses booked against paid: the reply check of "getFinalBusinessQuestion" for one report, the amount
// rule, and the small decisions the three pages (company, head, party) word their rows by. Pure functions.
#include "core/json.h"

#include <QString>
#include <memory>
#include <vector>

// What a read asked: the reply must echo it.
struct ExpenseSettlementScope {
  QString reportId, companyGuid, fromYmd, toYmd;
  std::shared_ptr<const Json> tags;  // the listing's tags, or none
};

// The six amounts every item carries, in the order the check reads them.
inline constexpr const char* kExpenseSettlementAmounts[] = {"booked",        "proved_paid", "settled_paid",
                                                             "proved_unpaid", "deductions",  "unallocated_booked"};

// The whole-reply check; throws FormatError "Expense answer changed scope", "Missing state" or "Missing
// amount" (never shown), or for a list of another kind.
void expenseSettlementCheck(const Json& reply, const ExpenseSettlementScope& scope);
// An item's six amounts: each a finite number or a plain decimal text (-?digits[.digits]); else FormatError
// "Missing amount".
void expenseValidateAmounts(const Json& item);
// A plain decimal text or a finite number.
bool expenseSettlementDecimal(const Json* value);

// The item's `state` or `payment_state` is "partial".
bool expensePartlyMatched(const Json& item);
// The amount at `key` parsed as a number differs from 0 ("0.00" and "-0" are zero; an unreadable one too).
bool expenseAmountNonZero(const Json& item, const char* key);
// The amount at `key` exact, "—" when it is no plain decimal.
QString expenseSettlementMoney(const Json& item, const char* key);
// yyyyMMdd as dd-MM-yyyy; a text of another length unchanged.
QString expenseBookingDate(const QString& ymd);
// The sentence of a booking's reason code.
QString expenseSettlementReason(const QString& code);

// A head's bookings as the head page groups them: recorded parties in reply order, then the bookings of
// unidentified parties split into direct cash or bank ones and the rest, each in order.
struct ExpenseHeadGroups {
  std::vector<const Json*> parties, direct, loose;
};
ExpenseHeadGroups expenseHeadGroups(const Json& head);

// The export: company, period, the columns and each row, every cell quoted (quotes doubled) and joined by
// commas, lines by LF with none after the last; a text cell a spreadsheet would run as a formula is led by "'".
QString expenseSettlementCsv(const Json& exportBlock, const QString& companyName, const QString& fromYmd,
                             const QString& toYmd);
