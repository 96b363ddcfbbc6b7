#pragma once
// How both reviews read the rows of a books-to-portal comparison: money texts of the credit statement.
#include <QString>

// The credit statement's amount: two decimals, grouped the Indian way from five digits, a negative amount
// in parentheses ("12,345.60", "1234.50", "(12,345.60)").
QString gstStatementMoney(double amount);
