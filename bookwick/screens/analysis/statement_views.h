#pragma once
// The six statement views' rows, sides, totals and sentences, worked out from a statement's lines: the trial
// balance's table and statement, the balance sheet's panels and statement, and the profit and loss account's
// two sides and panels. Plain functions: the screen turns their results into its lists.
#include "models/report_model.h"
#include "kits/statement_sheet/statement_model.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace statement_views {

// Colours that carry a side.
inline const QColor kRed = QColor(0xDC, 0x26, 0x26);
inline const QColor kGreen = QColor(0x16, 0xA3, 0x4A);
// How a figure is drawn; the screen maps it to a colour of the theme.
enum class Tone { Plain, Muted, Debit, Credit };

// Wide from 600 logical pixels.
inline bool isWide(double width) { return width >= 600; }

// The lines every view shows: those that are not sub-lines, in order.
std::vector<Report> visibleLines(const QList<Report>& lines);

struct DrCr {
  double debit = 0;
  double credit = 0;
  bool operator==(const DrCr&) const = default;
};
// The line's own debit and credit when either is set, else its signed amount on its side.
DrCr drCr(const Report& line);

// ---- trial balance ----
struct TbCell {
  QString text;
  Tone tone = Tone::Plain;
  bool operator==(const TbCell&) const = default;
};
// "–" in muted below half a paisa; else Indian grouping, red for a debit above 0, green for a credit.
TbCell amountCell(double value, bool debitColumn);
struct TbRow {
  QString name;
  QString kind;
  TbCell debit;
  TbCell credit;
  bool operator==(const TbRow&) const = default;
};
struct TbTable {
  std::vector<TbRow> rows;
  QString debitTotal;
  QString creditTotal;
  QString banner;  // "" when the sums agree within 0.01
};
TbTable trialBalanceTable(const std::vector<Report>& lines);

// A statement sheet with its tie line and footnote.
struct SheetView {
  StatementSection section{{}};
  QString sentence;
  QStringList issues;
  std::optional<QString> footnote;
  // What the tie line reads.
  QString tieText() const;
};
SheetView trialBalanceStatement(const std::vector<Report>& lines, bool turnover);

// ---- balance sheet ----
enum class BsHighlight { None, First, ProfitLoss };
struct BsRow {
  QString name;
  QString amount;
  BsHighlight highlight = BsHighlight::None;
  bool operator==(const BsRow&) const = default;
};
struct BsPanels {
  std::vector<BsRow> liabilities;
  std::vector<BsRow> assets;
  QString liabilitiesTotal;
  QString assetsTotal;
  QString banner;  // "Difference: ₹…" or ""
};
BsPanels balanceSheetPanels(const std::vector<Report>& lines);
SheetView balanceSheetStatement(const std::vector<Report>& lines);

// ---- profit and loss ----
struct PlRow {
  QString name;
  QString kind;
  QString amount;
  bool balancing = false;  // the Nett Profit or Nett Loss line the view adds
  bool operator==(const PlRow&) const = default;
};
struct PlTwoSided {
  std::vector<PlRow> expenses;
  std::vector<PlRow> income;
  QString expensesTotal;
  QString incomeTotal;
};
PlTwoSided profitLossTwoSided(const std::vector<Report>& lines);
struct PlPanels {
  bool profit = true;
  QString resultLabel;   // "Net Profit" or "Net Loss"
  QString resultAmount;  // "₹400.00"
  std::vector<PlRow> income;
  std::vector<PlRow> expenses;
};
PlPanels profitLossPanels(const std::vector<Report>& lines);

}  // namespace statement_views
