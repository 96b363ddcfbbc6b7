#pragma once
// The statement sheet's texts and its one money-column width: plain functions the views bind through
// StatementTexts and StatementSections, and tests call directly.
#include "kits/statement_sheet/statement_model.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The money text of the sheet: the size to two decimals in Indian grouping (1,23,45,678.50), with no
// sign or currency; the column tells the side. Not a finite number: "—".
QString statementAmount(double value);

// The tie line's sentence: `tieSentence` with no issues, else the issues joined by ". " and ended by ".".
QString statementTieSentence(const QString& tieSentence, const QStringList& issues);

// The footnote: the "—" explanation, then one space and `extra` when given.
QString statementFootnote(const std::optional<QString>& extra);

// The sheet's fonts: Inter at `size` times `textScale` (whole pixels, as the views draw it) and `weight`.
QFont statementFont(double size, int weight, double textScale, double letterSpacing = 0);

// One line's width of a money text at one text scale: a row figure (11.5, weight 600) or a total (12, 700).
using StatementTextWidth = std::function<double(const QString& text, bool total)>;

// How the column width measures at one text scale: `width` lays a text out; `estimate`, when given, is a
// far cheaper guess within a few per cent of it (the characters' advances added up, without kerning), so
// only the texts that may be the widest are laid out.
struct StatementMeasure {
  StatementMeasure(StatementTextWidth width, StatementTextWidth estimate = {})
      : width(std::move(width)), estimate(std::move(estimate)) {}
  StatementTextWidth width;
  StatementTextWidth estimate;
};

// The house measure through the font metrics of statementFont (needs a GUI application).
StatementMeasure statementMeasure(double textScale);
// Its exact part alone.
StatementTextWidth statementTextWidth(double textScale);

constexpr double kStatementColumnMin = 72;
constexpr double kStatementColumnMax = 118;

// The width of both money columns of every section: the widest figure or total text plus 2, held to
// 72..118. Absent figures are skipped; totals are always measured. With an estimate, a text whose estimate
// is more than 8 % under the widest estimate is not laid out: it cannot be the widest.
double statementColumnWidth(const std::vector<StatementSection>& sections, const StatementMeasure& measure);
