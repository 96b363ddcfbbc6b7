/*
 * Reads a profit and loss reply into Figures and lays them out either as two cards of debit and
 * credit rows or as two statement sections. Both layouts work from the same Figures, so figuresOf
 * comes first. Gross and net profit are taken from the reply and not calculated here, which is why
 * narrowForm tests whether each section balances. In the cards, most figures have a natural side
 * and move to the other one when negative, shown there without a sign. The functions keep no
 * state; which groups are open is passed in by the caller.
 */
#include "screens/analysis/profit_loss_body.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace pnl {

namespace {
// Tells absent from unreadable: a missing key or null is 0, while a text such as "12" is NaN. NaN
// fails every >= test, so it takes the branch of a negative figure, and fmt then prints it as
// zero.
double numberOf(const Json& map, const char* key) {
  if (!map.is_object()) return 0;
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return 0;
  return it->is_number() ? it->get<double>() : std::numeric_limits<double>::quiet_NaN();
}

// Entries keep the reply's order, and duplicate names stay separate. A key that is missing or
// holds no array gives an empty list.
QList<std::pair<QString, double>> listOf(const Json& reply, const char* key, const char* nameKey, const char* amountKey) {
  QList<std::pair<QString, double>> out;
  const auto it = reply.find(key);
  if (it == reply.end() || !it->is_array()) return out;
  for (const Json& m : *it) out.append({json::textOf(m, nameKey), numberOf(m, amountKey)});
  return out;
}

// The side rule: at least 0 on the natural side, else (NaN too) the other.
bool onNaturalSide(double amount) { return amount >= 0; }

// Holds pointers into a Card, so passing it by value still fills the same two lists. The Card must
// outlive it.
struct Sides {
  std::vector<BodyRow>* debit;
  std::vector<BodyRow>* credit;
  std::vector<BodyRow>& of(bool debitSide) { return debitSide ? *debit : *credit; }
};

// The row goes to debit when "amount is natural" and "natural side is debit" agree. Purchases of
// -500 are not natural and belong to debit, so they land on credit as "₹500.00"; sales of -200
// land on debit in the same way.
void placeValue(Sides s, const QString& label, bool naturalDebit, const QString& action, double amount) {
  const bool debitSide = onNaturalSide(amount) == naturalDebit;
  s.of(debitSide).push_back({QStringLiteral("v|") + label, ProfitLossRowKind::Value, label, fmt(std::fabs(amount)),
                             QStringLiteral("text"), action, {}, false});
}

// The tone follows the side the group lands on, not its natural one. Its ledger lines stay beneath
// it on that side with the same tone, whatever their own signs, and show magnitudes only.
void placeGroup(Sides s, bool expanded, const QString& label, bool naturalDebit, double amount, GroupFlag flag,
                const QList<std::pair<QString, double>>& ledgers) {
  const bool debitSide = onNaturalSide(amount) == naturalDebit;
  const QString tone = debitSide ? QStringLiteral("debit") : QStringLiteral("credit");
  std::vector<BodyRow>& list = s.of(debitSide);
  list.push_back({QStringLiteral("g|") + label, ProfitLossRowKind::Group, label, fmt(std::fabs(amount)), tone,
                  QStringLiteral("toggle:%1").arg(int(flag)), QStringLiteral("group:") + label, expanded});
  if (!expanded) return;
  int i = 0;
  // The running index keeps row keys distinct when two ledgers of a group share a name.
  for (const auto& [name, balance] : ledgers)
    list.push_back({QStringLiteral("l|%1|%2").arg(label).arg(i++), ProfitLossRowKind::Ledger, name,
                    fmt(std::fabs(std::isnan(balance) ? 0.0 : balance)), tone, {}, {}, false});
}

// Zero counts as a profit and NaN as a loss. A net of -250 reads "Net Loss" with "₹250.00", the
// word carrying the sign.
void footer(Card& c, const QString& word, double amount) {
  c.footerProfit = amount >= 0;
  c.footerLabel = word + (c.footerProfit ? QStringLiteral(" Profit") : QStringLiteral(" Loss"));
  c.footerAmount = fmt(std::fabs(amount));
}
}  // namespace

Figures figuresOf(const Json& reply) {
  Figures f;
  f.sales = numberOf(reply, "sales");
  f.purchase = numberOf(reply, "purchase");
  f.openingStock = numberOf(reply, "opening_stock");
  f.closingStock = numberOf(reply, "closing_stock");
  f.directExpenses = numberOf(reply, "direct_expenses_total");
  f.directIncomes = numberOf(reply, "direct_incomes_total");
  f.indirectExpenses = numberOf(reply, "indirect_expenses_total");
  f.indirectIncomes = numberOf(reply, "indirect_incomes_total");
  f.gross = numberOf(reply, "gross_profit");
  f.net = numberOf(reply, "net_profit");
  // A reply that is not an object ends with every figure 0 and every list empty.
  if (!reply.is_object()) return f;
  f.directExpenseLedgers = listOf(reply, "direct_expenses", "ledger_name", "closing_balance");
  f.directIncomeLedgers = listOf(reply, "direct_incomes", "ledger_name", "closing_balance");
  f.indirectExpenseLedgers = listOf(reply, "indirect_expenses", "ledger_name", "closing_balance");
  f.indirectIncomeLedgers = listOf(reply, "indirect_incomes", "ledger_name", "closing_balance");
  f.extraExpenses = listOf(reply, "extra_expenses", "name", "total");
  return f;
}

// Magnitudes are tested, so negative figures count as data. NaN compares false and does not.
bool hasData(const Figures& f) {
  return std::fabs(f.sales) > 0 || std::fabs(f.purchase) > 0 || std::fabs(f.openingStock) > 0 || std::fabs(f.net) > 0;
}

QString fmt(double amount) {
  if (std::isnan(amount)) amount = 0;
  QString fixed = QString::number(std::fabs(amount), 'f', 2);
  // Puts a comma after a digit when an odd number of digits, at least three, remains before the
  // point: in 1234567.89 that is after the 2 and the 4, giving 12,34,567.89. The pattern needs the
  // point, which two fixed decimals always supply, and it leaves the decimals alone.
  static const QRegularExpression grouping(QStringLiteral("(\\d)(?=(\\d\\d)+\\d\\.)"));
  fixed.replace(grouping, QStringLiteral("\\1,"));
  return (amount < 0 ? QStringLiteral("-₹") : QStringLiteral("₹")) + fixed;
}

// 2024 gives "FY 2024-25" and 1999 gives "FY 1999-00", as the first two digits of the next year
// are cut off.
QString fyLabelForYear(int year) {
  const QString next = QString::number(year + 1);
  return QStringLiteral("FY %1-%2").arg(year).arg(next.size() > 2 ? next.mid(2) : next);
}

// The year starts in April: 31 March 2025 is in "FY 2024-25" and 1 April 2025 in "FY 2025-26".
QString fyLabelForDate(const QDate& date) {
  return fyLabelForYear(date.month() >= 4 ? date.year() : date.year() - 1);
}

std::optional<QDate> parseYmdDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // A dash commits the text to the ISO forms. If the date form and both date-time forms fail, the
  // result is none and the compact form is not tried.
  if (t.contains(u'-')) {
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate).date();
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODateWithMs).date();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
  }
  if (t.size() < 8) return std::nullopt;
  bool oy = false, om = false, od = false;
  const int y = t.left(4).toInt(&oy), m = t.mid(4, 2).toInt(&om), d = t.mid(6, 2).toInt(&od);
  if (!oy || !om || !od) return std::nullopt;
  // Months and days out of range roll over, as date arithmetic does.
  const QDate out = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
  // "20250230" starts at 1 January, moves to 1 February and then 29 days on, to 2 March 2025.
  // Starting from the first of a month keeps addMonths from shortening the day. Year 0 is not
  // valid in QDate, so it ends as none.
  return out.isValid() ? std::optional<QDate>(out) : std::nullopt;
}

// Call order is row order within each side. A negative purchase figure therefore opens the credit
// side, ahead of sales, because it is placed first. Gross appears only in the footer here and
// becomes a row in the other card.
Card tradingCard(const Figures& f, const Expanded& e) {
  Card c;
  Sides s{&c.debit, &c.credit};
  placeValue(s, QStringLiteral("Opening Stock"), true, QStringLiteral("stock"), f.openingStock);
  placeValue(s, QStringLiteral("Purchase Accounts"), true, QStringLiteral("group:Purchase Accounts"), f.purchase);
  placeGroup(s, e[DirectExpensesFlag], QStringLiteral("Direct Expenses"), true, f.directExpenses, DirectExpensesFlag,
             f.directExpenseLedgers);
  placeValue(s, QStringLiteral("Sales Accounts"), false, QStringLiteral("group:Sales Accounts"), f.sales);
  placeValue(s, QStringLiteral("Closing Stock"), false, QStringLiteral("stock"), f.closingStock);
  placeGroup(s, e[DirectIncomesFlag], QStringLiteral("Direct Incomes"), false, f.directIncomes, DirectIncomesFlag,
             f.directIncomeLedgers);
  footer(c, QStringLiteral("Gross"), f.gross);
  return c;
}

Card profitLossCard(const Figures& f, const Expanded& e) {
  Card c;
  Sides s{&c.debit, &c.credit};
  placeGroup(s, e[IndirectExpensesFlag], QStringLiteral("Indirect Expenses"), true, f.indirectExpenses,
             IndirectExpensesFlag, f.indirectExpenseLedgers);
  int i = 0;
  for (const auto& [name, total] : f.extraExpenses) {
    const QString open = QStringLiteral("group:") + name;
    // Extra expenses skip the side rule: they stay on debit and keep their sign, so -300 shows as
    // "-₹300.00". The index in the key separates equal names.
    c.debit.push_back({QStringLiteral("x|%1").arg(i++), ProfitLossRowKind::Expense, name, fmt(total), QStringLiteral("debit"),
                       open, open, false});
  }
  // The gross line stays on credit even when negative, so its amount is printed with its sign.
  c.credit.push_back({QStringLiteral("gross"), ProfitLossRowKind::Gross, QStringLiteral("Gross Profit b/f"), fmt(f.gross),
                      QStringLiteral("gross"), {}, {}, false});
  placeGroup(s, e[IndirectIncomesFlag], QStringLiteral("Indirect Incomes"), false, f.indirectIncomes, IndirectIncomesFlag,
             f.indirectIncomeLedgers);
  const bool profit = isProfit(f.net);
  // Added after everything else so that it closes the debit side. A loss stays on this side too,
  // told apart by its label and tone, with the amount unsigned.
  c.debit.push_back({QStringLiteral("net"), ProfitLossRowKind::Net, profit ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss"),
                     fmt(std::fabs(f.net)), profit ? QStringLiteral("profit") : QStringLiteral("loss"), {}, {}, false});
  footer(c, QStringLiteral("Net"), f.net);
  return c;
}

// Gross closes the trading section on the left and opens on the right of the account section. With
// opening stock 100, purchases 500, direct expenses 50, sales 700 and closing stock 150, a gross
// of 200 makes both sides 850. Indirect expenses of 80 and a net of 120 then match that 200.
Narrow narrowForm(const Figures& f) {
  const StatementSide dr = StatementSide::Left, cr = StatementSide::Right;
  const QString grossLabel = f.gross >= 0 ? QStringLiteral("Gross Profit") : QStringLiteral("Gross Loss");
  const QString netLabel = isProfit(f.net) ? QStringLiteral("Nett Profit") : QStringLiteral("Nett Loss");
  std::vector<StatementRow> trading{
      statementPlace(QStringLiteral("Opening Stock"), dr, f.openingStock),
      statementPlace(QStringLiteral("Purchase Accounts"), dr, f.purchase),
      statementPlace(QStringLiteral("Direct Expenses"), dr, f.directExpenses),
      statementPlace(QStringLiteral("Sales Accounts"), cr, f.sales),
      statementPlace(QStringLiteral("Closing Stock"), cr, f.closingStock),
      statementPlace(QStringLiteral("Direct Incomes"), cr, f.directIncomes),
      statementPlace(grossLabel, dr, f.gross, QStringLiteral("c/d")),
  };
  std::vector<StatementRow> account{statementPlace(QStringLiteral("Indirect Expenses"), dr, f.indirectExpenses)};
  for (const auto& [name, total] : f.extraExpenses) {
    // Exactly one of the two amounts is filled. Unlike in the card, a negative extra expense
    // changes sides here: -300 becomes 300 on credit.
    const bool debit = total >= 0;
    account.emplace_back(name, debit ? std::optional<double>(std::fabs(total)) : std::nullopt,
                         debit ? std::nullopt : std::optional<double>(std::fabs(total)));
  }
  account.push_back(statementPlace(grossLabel, cr, f.gross, QStringLiteral("b/d")));
  account.push_back(statementPlace(QStringLiteral("Indirect Incomes"), cr, f.indirectIncomes));
  account.push_back(statementPlace(netLabel, dr, f.net, QStringLiteral("c/d")));
  Narrow n;
  n.sections.emplace_back(std::move(trading), QStringLiteral("TRADING ACCOUNT"), QStringLiteral("Total"));
  n.sections.emplace_back(std::move(account), QStringLiteral("PROFIT & LOSS ACCOUNT"), QStringLiteral("Total"));
  // Index 0 is the trading section and 1 the account, in the order they were added above. `issues`
  // stays empty when both balance.
  if (!n.sections[0].balances()) n.issues << QStringLiteral("Trading Account is out by ") + fmt(n.sections[0].difference());
  if (!n.sections[1].balances()) n.issues << QStringLiteral("Profit & Loss Account is out by ") + fmt(n.sections[1].difference());
  return n;
}

}  // namespace pnl
