#pragma once
// Reads a workbook's bytes back as a spreadsheet program would: the sheets in order, the one it opens on,
// each cell's kind, value and style, and the column widths. Tests check workbooks through it, never by
// their bytes or by the writer that made them.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace xlsx_read {

struct Style {
  bool bold = false;
  bool italic = false;
  double size = 0;
  std::optional<QColor> fill;       // a solid fill's colour
  std::optional<QColor> fontColor;  // an explicit font colour
};

struct Cell {
  enum class Kind { text, number, formula, boolean };
  Kind kind = Kind::text;
  QString text;  // the text of a text cell, the formula of a formula cell
  double number = 0;
  Style style;
};

struct Sheet {
  QString name;
  QMap<QString, Cell> cells;   // by reference ("A1")
  QMap<int, double> widths;    // by column from 0, in the character units the writer was given
  int rowCount = 0;            // the last row that holds a cell, from 1
  const Cell* at(const QString& ref) const {
    auto it = cells.constFind(ref);
    return it == cells.cend() ? nullptr : &*it;
  }
  // The text of a text cell, or "" when the cell is missing or holds no text.
  QString textAt(const QString& ref) const {
    const Cell* c = at(ref);
    return c && c->kind == Cell::Kind::text ? c->text : QString();
  }
};

struct Book {
  QList<Sheet> sheets;
  int active = 0;
  QString error;  // why it could not be read; empty when it was
  const Sheet* sheet(const QString& name) const {
    for (const auto& s : sheets)
      if (s.name == name) return &s;
    return nullptr;
  }
};

Book read(const QByteArray& bytes);
// "A", "B", ... "AF" for columns from 0.
QString columnName(int column);

}  // namespace xlsx_read
