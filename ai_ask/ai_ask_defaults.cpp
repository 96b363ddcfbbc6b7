/*
 * Builds two lines of text by filtering fixed tables against the ids on the menu. The defaults
 * line keeps an entry when its id is present, while the not-available line keeps a topic when none
 * of its ids is. Adding a question to the menu can therefore lengthen the first line and shorten
 * the second without a change here.
 */
#include "ai_ask/ai_ask_defaults.h"

namespace ai_ask {
namespace {

// The text fields are plain pointers to string literals, converted from UTF-8 only when a line is
// built.
struct Topic {
  const char* topic;
  QStringList ids;
  const char* explanation;
};

// Built on the first call and then shared, so the returned reference stays valid for later calls.
const QList<Topic>& topics() {
  static const QList<Topic> t{
      {"payables / what we owe suppliers / creditors",
       {"payables.position", "group.creditors.snapshot", "payables.payments_due", "payables.payment_priority"},
       "there is no question yet that lists what you owe suppliers"},
      {"profit / net profit / P&L",
       {"profit.net", "profit.levels", "profit.compare", "profit.monthly_trend"},
       "there is no profit and loss question yet; traded margin and expenses can be shown side by side, never "
       "subtracted"},
      {"TDS deducted / total TDS deducted in a period",
       {"tds.deducted"},
       "there is no question yet that totals the TDS deducted in a period; the Duties & Taxes group snapshot lists "
       "each TDS ledger kept there, and a TDS ledger opened from it shows what was deducted"},
  };
  return t;
}

}  // namespace

// Table order is also the order of the entries in the line.
const QList<AiAskDefault>& aiAskDefaults() {
  static const QList<AiAskDefault> d{
      {{"sales", "turnover", "revenue", "bikri", "vechan"}, "sales.dashboard.summary", "total sales for the period"},
      {{"dues", "receivable", "receivables", "outstanding", "debtors", "lena", "who owes"},
       "R1",
       "total customers owe, as on the date"},
      {{"overdue", "ageing", "aging", "old dues"}, "R2", "what customers owe, by age band"},
      {{"collections", "receipts", "money came in", "collected"}, "R12", "total received from customers in the period"},
      {{"bank", "bank balance", "balance in bank"}, "bank.balance_position.v1", "bank balances as on the date"},
      {{"expenses", "exps", "kharcha", "spending"},
       "expenses.heads.top",
       "expenses ledger-wise for the period: every expense head, largest first"},
      {{"income", "other income"}, "income.overview", "income groups for the period"},
      {{"stock", "inventory"}, "stock.money.items.v1", "stock value as on the date"},
      {{"margin", "gross margin", "trading margin"}, "stock.traded_margin_total", "traded margin, labelled as traded margin"},
  };
  return d;
}

// Gives an empty string when no id matches. With only income.overview on the menu the result is:
// income, other income -> income.overview (income groups for the period).
QString aiAskDefaultsLine(const QSet<QString>& ids) {
  QStringList parts;
  for (const AiAskDefault& d : aiAskDefaults())
    if (ids.contains(d.id))
      parts.append(d.words.join(QStringLiteral(", ")) + QStringLiteral(" -> ") + d.id + QStringLiteral(" (") + d.meaning +
                   u')');
  return parts.join(QStringLiteral("; "));
}

QString aiAskNotAvailableLine(const QSet<QString>& ids) {
  QStringList parts;
  for (const Topic& t : topics()) {
    bool answered = false;
    // One id on the menu is enough to count the topic as answered, so profit.net alone removes the
    // whole profit entry.
    for (const QString& id : t.ids) answered = answered || ids.contains(id);
    if (!answered) parts.append(QString::fromUtf8(t.topic) + QStringLiteral(": ") + QString::fromUtf8(t.explanation));
  }
  return parts.join(QStringLiteral("; "));
}

}  // namespace ai_ask
