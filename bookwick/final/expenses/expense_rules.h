#pragma once
// What the expense answer pages expect of the expense questions' replies and how an answer becomes rows:
// the reply checks (each refusing with a fixed sentence the pages never show), the count words, optional
// numbers, ranked rows and month rows. Pure functions of their arguments.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One head-list question: its page title, the answer key of its total and the nouns of its head count.
struct HeadListKind {
  QString questionId;
  QString title;
  QString totalKey;
  QString one;
  QString several;
};

// The three head-list questions, in their order.
const std::vector<HeadListKind>& headListKinds();
// The row of that question id, or nullptr.
const HeadListKind* headListKind(const QString& questionId);

// The value at `key` when it is a number; else FormatError "Answer has no <key>".
double expenseRequire(const Json& answer, const QString& key);
// The value when it is a number (a text is not one).
std::optional<double> expenseNumber(const Json* value);
// The count (the number truncated toward zero, 0 for anything else) in Indian grouping with its noun.
QString expenseCountOf(const Json* value, const QString& one, const QString& several);
QString expenseVoucherCount(const Json* value);
// A row's name: its text, else "—".
QString expenseName(const Json* value);
// A rank only when it is a whole number.
std::optional<qint64> expenseRank(const Json* value);

// A list of maps: nothing for an absent value, else FormatError unless every element is a map.
std::vector<const Json*> expenseMaps(const Json* value);

// One ranked row as a page draws it: the bar is the value's share of the largest size in `values`, red
// (expense) at zero or above, green (income) below zero; no tap means no chevron.
struct ExpenseRow {
  QString key;
  std::optional<qint64> rank;
  QString name;
  QString valueText;
  double fraction = 0;
  QString subLine;
  bool expense = true;
  bool tappable = false;
  bool divided = false;  // a divider above it: every row but the first of a list
  bool operator==(const ExpenseRow&) const = default;
};

ExpenseRow expenseRow(const std::vector<std::optional<double>>& values, const QString& key, const QString& name,
                      const QString& subLine, bool tappable, std::optional<qint64> rank, std::optional<double> value,
                      std::optional<QString> valueText = std::nullopt);
// The rows with a divider above every row but the first.
std::vector<ExpenseRow> expenseDivided(std::vector<ExpenseRow> rows);

// A month of "expenses.monthly" or "expenses.head_by_month": its name is the month, a month without
// entries reads "—" and "No entries" and is never tapped.
ExpenseRow expenseMonthRow(const Json& month, const std::vector<std::optional<double>>& values, const QString& subLine,
                           bool tappable);
// The bar values of every month: the value of a month with entries, else none.
std::vector<std::optional<double>> expenseMonthValues(const std::vector<const Json*>& months);

// The reply checks. Each throws FormatError with its sentence at the first failing step.
void expenseRequireState(const Json& answer);
void expenseRequireMonths(const Json& answer);
void expenseCheckHeadList(const Json& answer, const QString& totalKey);
void expenseCheckMoneyWent(const Json& answer);
void expenseCheckHeadPicker(const Json& answer);
void expenseCheckOneHeadByMonth(const Json& answer);
void expenseCheckHomeCard(const Json& answer);
