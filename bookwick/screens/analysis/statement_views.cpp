/*
 * Turns a statement's lines into display rows, totals and sentences, with no state kept between
 * calls. The builders do not drop sub-lines themselves, so the caller runs visibleLines first when
 * those must stay out of the totals. The sign of an amount picks its side: below 0 is a debit, an
 * asset or an expense, above 0 a credit, a liability or an income. Sums run on the raw doubles and
 * are formatted last.
 */
#include "screens/analysis/statement_views.h"

#include "utils/amount_formatter.h"
#include "kits/statement_sheet/statement_sheet.h"

#include <cmath>

namespace statement_views {

namespace {
bool isZero(double v) { return std::fabs(v) < 0.005; }
QString rupees(double v) { return AmountFormatter::currencyIndian(v); }
}  // namespace

std::vector<Report> visibleLines(const QList<Report>& lines) {
  std::vector<Report> out;
  for (const Report& l : lines)
    if (!l.isSub) out.push_back(l);
  return out;
}

DrCr drCr(const Report& line) {
  // One non-zero column is enough to ignore the amount. With both at 0, an amount of -250 becomes
  // a debit of 250, and one of 250 a credit of 250.
  if (line.debit != 0 || line.credit != 0) return {line.debit, line.credit};
  if (line.amount < 0) return {-line.amount, 0};
  if (line.amount > 0) return {0, line.amount};
  return {};
}

TbCell amountCell(double value, bool debitColumn) {
  if (isZero(value)) return {QStringLiteral("–"), Tone::Muted};
  // A negative figure in either column stays Plain, so the side colours mark only amounts above
  // zero.
  const Tone tone = value > 0 ? (debitColumn ? Tone::Debit : Tone::Credit) : Tone::Plain;
  return {AmountFormatter::formatIndian(value), tone};
}

TbTable trialBalanceTable(const std::vector<Report>& lines) {
  TbTable t;
  double debit = 0, credit = 0;
  for (const Report& l : lines) {
    const DrCr d = drCr(l);
    debit += d.debit;
    credit += d.credit;
    t.rows.push_back({l.name, l.kind.value_or(QString()), amountCell(d.debit, true), amountCell(d.credit, false)});
  }
  t.debitTotal = AmountFormatter::formatIndian(debit);
  t.creditTotal = AmountFormatter::formatIndian(credit);
  if (std::fabs(debit - credit) > 0.01)
    t.banner = QStringLiteral("Trial Balance not matching! Difference: ") + AmountFormatter::formatIndian(std::fabs(debit - credit));
  return t;
}

QString SheetView::tieText() const { return statementTieSentence(sentence, issues); }

SheetView trialBalanceStatement(const std::vector<Report>& lines, bool turnover) {
  std::vector<StatementRow> rows;
  for (const Report& l : lines) {
    const DrCr d = drCr(l);
    // Turnover keeps both gross sides. Otherwise only the net shows: debit 300 with credit 100
    // becomes 200 on the left, and equal sides become 0 on the right.
    if (turnover)
      rows.emplace_back(l.name, d.debit, d.credit);
    else if (d.debit <= d.credit)
      rows.emplace_back(l.name, std::nullopt, d.credit - d.debit);
    else
      rows.emplace_back(l.name, d.debit - d.credit, std::nullopt);
  }
  SheetView v;
  v.section = StatementSection(std::move(rows));
  // The sentence is written even when the sides differ; the issue is added beside it, and tieText
  // passes both on.
  v.sentence = QStringLiteral("The trial balance agrees at ") + rupees(v.section.leftTotal()) + u'.';
  if (!v.section.balances()) v.issues << QStringLiteral("The trial balance is out by ") + rupees(std::fabs(v.section.difference()));
  v.footnote = turnover ? QStringLiteral("Turnover is the gross movement in the period; the closing balance is the net of the two.")
                        : QStringLiteral("Switch to turnover for the gross debit and credit behind each balance.");
  return v;
}

BsPanels balanceSheetPanels(const std::vector<Report>& lines) {
  BsPanels p;
  double liabilities = 0, assets = 0;
  for (const Report& l : lines) {
    const bool liability = l.amount >= 0;
    std::vector<BsRow>& side = liability ? p.liabilities : p.assets;
    const QString upper = l.name.toUpper();
    // A profit and loss name wins over the first-row mark, in any letter case. The emptiness test
    // has to come before the push below; if such a line opens its side, no row there gets First.
    const BsHighlight h = upper.contains(QStringLiteral("PROFIT & LOSS")) || upper.contains(QStringLiteral("PROFIT AND LOSS"))
                              ? BsHighlight::ProfitLoss
                          : side.empty() ? BsHighlight::First
                                         : BsHighlight::None;
    side.push_back({l.name, rupees(std::fabs(l.amount)), h});
    (liability ? liabilities : assets) += std::fabs(l.amount);
  }
  p.liabilitiesTotal = rupees(liabilities);
  p.assetsTotal = rupees(assets);
  if (std::fabs(liabilities - assets) > 0.01) p.banner = QStringLiteral("Difference: ") + rupees(std::fabs(liabilities - assets));
  return p;
}

SheetView balanceSheetStatement(const std::vector<Report>& lines) {
  std::vector<StatementRow> rows;
  for (const Report& l : lines) {
    // Liabilities go left and assets right with the sign removed, so -800 puts 800 on the right.
    // An amount of 0 counts as a liability, as in balanceSheetPanels.
    if (l.amount >= 0)
      rows.emplace_back(l.name, l.amount, std::nullopt);
    else
      rows.emplace_back(l.name, std::nullopt, -l.amount);
  }
  SheetView v;
  v.section = StatementSection(std::move(rows));
  v.sentence = QStringLiteral("Both sides balance at ") + rupees(v.section.leftTotal()) + u'.';
  if (!v.section.balances()) v.issues << QStringLiteral("The balance sheet is out by ") + rupees(std::fabs(v.section.difference()));
  return v;
}

PlTwoSided profitLossTwoSided(const std::vector<Report>& lines) {
  PlTwoSided s;
  double expenses = 0, income = 0;
  for (const Report& l : lines) {
    PlRow row{l.name, l.kind.value_or(QString()), AmountFormatter::formatIndian(std::fabs(l.amount)), false};
    if (l.amount < 0) {
      s.expenses.push_back(std::move(row));
      expenses += std::fabs(l.amount);
    } else {
      s.income.push_back(std::move(row));
      income += l.amount;
    }
  }
  const double result = income - expenses;
  // The result goes on the smaller side so that both totals meet: income 1000 and expenses 600 put
  // a Nett Profit of 400 under expenses, and both sides total 1000. A loss goes under income. A
  // result within 0.005 of zero adds no row.
  if (std::fabs(result) > 0.005) {
    const PlRow balancing{result > 0 ? QStringLiteral("Nett Profit") : QStringLiteral("Nett Loss"), QString(),
                          AmountFormatter::formatIndian(std::fabs(result)), true};
    if (result > 0) {
      s.expenses.push_back(balancing);
      expenses += result;
    } else {
      s.income.push_back(balancing);
      income += -result;
    }
  }
  s.expensesTotal = AmountFormatter::formatIndian(expenses);
  s.incomeTotal = AmountFormatter::formatIndian(income);
  return s;
}

PlPanels profitLossPanels(const std::vector<Report>& lines) {
  PlPanels p;
  double net = 0;
  for (const Report& l : lines) {
    if (l.amount == 0) continue;
    PlRow row{l.name, QString(), rupees(std::fabs(l.amount)), false};
    (l.amount > 0 ? p.income : p.expenses).push_back(std::move(row));
    net += l.amount;
  }
  // Breaking even, or having no lines at all, reads as Net Profit with a zero amount.
  p.profit = net >= 0;
  p.resultLabel = p.profit ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss");
  p.resultAmount = rupees(std::fabs(net));
  return p;
}

}  // namespace statement_views
