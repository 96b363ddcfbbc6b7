#pragma once
// A two-column statement (debit against credit, liabilities against assets): named rows with an amount on
// the left, the right or both, sections with a total per column, and whether the columns agree. Figures
// are absolute values: the column, not the sign, carries the side; half a paisa or less is not shown.
#include <QString>
#include <optional>
#include <vector>

class StatementRow {
 public:
  StatementRow(QString name, std::optional<double> left, std::optional<double> right,
               std::optional<QString> tag = std::nullopt)
      : name_(std::move(name)), left_(left), right_(right), tag_(std::move(tag)) {}

  const QString& name() const { return name_; }
  std::optional<double> left() const { return left_; }
  std::optional<double> right() const { return right_; }
  const std::optional<QString>& tag() const { return tag_; }

  // The column's figure as shown and summed: none for no amount or one of at most 0.005 in size.
  std::optional<double> leftFigure() const { return figure(left_); }
  std::optional<double> rightFigure() const { return figure(right_); }
  // No figure on either side: the sheet greys its name.
  bool isBlank() const { return !leftFigure() && !rightFigure(); }

  static std::optional<double> figure(std::optional<double> amount);

 private:
  QString name_;
  std::optional<double> left_, right_;
  std::optional<QString> tag_;
};

enum class StatementSide { Left, Right };

// The row of a signed amount meant for `side` when positive: a negative amount (or not a number) goes to
// the other side, as its size.
StatementRow statementPlace(QString name, StatementSide side, double amount, std::optional<QString> tag = std::nullopt);

class StatementSection {
 public:
  explicit StatementSection(std::vector<StatementRow> rows, std::optional<QString> title = std::nullopt,
                            QString totalLabel = QStringLiteral("Total"))
      : rows_(std::move(rows)), title_(std::move(title)), totalLabel_(std::move(totalLabel)) {}

  const std::vector<StatementRow>& rows() const { return rows_; }
  const std::optional<QString>& title() const { return title_; }
  const QString& totalLabel() const { return totalLabel_; }

  double leftTotal() const;
  double rightTotal() const;
  double difference() const;
  // The totals differ by at most 0.01 (false when the difference is not a number).
  bool balances() const;

 private:
  std::vector<StatementRow> rows_;
  std::optional<QString> title_;
  QString totalLabel_;
};
