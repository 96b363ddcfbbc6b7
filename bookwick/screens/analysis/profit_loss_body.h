#pragma once
// The trading and profit and loss account of one reply of "getProfitLossDetailed": its figures, the money
// text, the financial-year labels, the wide form's two cards (each side's rows in placing order, with the
// groups' ledger lines while open) and the narrow form's statement sections and tie line. Plain functions.
#include "core/json.h"
#include "kits/statement_sheet/statement_model.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// What a line of the profit and loss card is, which decides how it is drawn.
class ProfitLossRowKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Kind { Value, Group, Ledger, Expense, Gross, Net };
  Q_ENUM(Kind)
};

namespace pnl {

// A missing key reads 0 (or an empty list); a value that is not a number reads as NaN.
struct Figures {
  double sales = 0, purchase = 0, openingStock = 0, closingStock = 0;
  double directExpenses = 0, directIncomes = 0, indirectExpenses = 0, indirectIncomes = 0;
  double gross = 0, net = 0;
  QList<std::pair<QString, double>> directExpenseLedgers, directIncomeLedgers, indirectExpenseLedgers, indirectIncomeLedgers;
  QList<std::pair<QString, double>> extraExpenses;  // group name, total
};
Figures figuresOf(const Json& reply);

// A net profit of at least 0 (NaN is a loss).
inline bool isProfit(double net) { return net >= 0; }
// Sales, purchase, opening stock or the net profit is not zero.
bool hasData(const Figures& f);

// "₹12,34,567.89", "-₹1,234.00" below 0.
QString fmt(double amount);
QString fyLabelForYear(int year);
QString fyLabelForDate(const QDate& date);
// The company's books end: "2025-03-31" (ISO) or "20250331..." (the first eight places).
std::optional<QDate> parseYmdDate(const QString& text);
// Below 600 logical pixels the narrow form.
inline bool isMobile(double width) { return width < 600; }

enum GroupFlag { DirectExpensesFlag = 0, DirectIncomesFlag = 1, IndirectExpensesFlag = 2, IndirectIncomesFlag = 3 };
using Expanded = std::array<bool, 4>;

// One line of a card's side. kind: a figure, a group that opens, one of its ledgers, an expense, the gross
// line or the net line.
// tone: "debit" (red), "credit" (green), "profit", "loss", "gross" (amber) or "text".
// rowAction / iconAction: "stock", "group:<name>", "toggle:<flag>" or "" (nothing).
struct BodyRow {
  QString key;
  ProfitLossRowKind::Kind kind = ProfitLossRowKind::Value;
  QString label;
  QString amount;
  QString tone;
  QString rowAction;
  QString iconAction;
  bool expanded = false;
  bool operator==(const BodyRow&) const = default;
};

struct Card {
  std::vector<BodyRow> debit, credit;
  QString footerLabel;  // "Gross Profit", "Gross Loss", "Net Profit", "Net Loss"
  QString footerAmount;
  bool footerProfit = true;
};
Card tradingCard(const Figures& f, const Expanded& expanded);
Card profitLossCard(const Figures& f, const Expanded& expanded);

struct Narrow {
  std::vector<StatementSection> sections;
  QStringList issues;  // "Trading Account is out by ₹0.02", ...
};
Narrow narrowForm(const Figures& f);
inline QString tieSentence() { return QStringLiteral("Both accounts balance."); }

}  // namespace pnl
