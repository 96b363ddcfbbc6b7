/*
 * Holds one fixed set of question ids, built on first use and shared by callers.
 */
#include "final_records/expense_head_lists.h"

const QSet<QString>& expenseHeadListIds() {
  static const QSet<QString> ids = {QStringLiteral("expenses.heads.top"), QStringLiteral("expenses.heads.in_minus"),
                                    QStringLiteral("expenses.income_heads.in_debit")};
  return ids;
}
