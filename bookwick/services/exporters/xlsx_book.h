#pragma once
// A small owner of one workbook being written: sheets by name in order, the sheet it opens on, text and
// number cells, cell styles and column widths, and the file's bytes at the end. The writer library writes
// only to a file, so the book writes into its own temporary folder, reads the bytes back and removes it.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <memory>
#include <optional>

namespace xlsx {

struct CellStyle {
  bool bold = false;
  bool italic = false;
  double size = 0;  // points; 0 keeps the workbook's default
  std::optional<QColor> fill = std::nullopt;
  std::optional<QColor> fontColor = std::nullopt;
};

// The most a cell holds, in UTF-16 units as spreadsheet programs count them.
inline constexpr qsizetype kCellTextMax = 32767;

// A text as a cell can hold it: a lone surrogate, U+FFFE, U+FFFF and NUL become U+FFFD, and a text longer
// than a cell holds is cut, never inside a pair, with "…" as its last character.
QString cellText(const QString& value);

class Book {
 public:
  Book();
  ~Book();
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // A new book has no sheet until one is added. Gives the sheet's index.
  int addSheet(const QString& name);
  // The sheet the workbook opens on.
  void setActiveSheet(int sheet);
  // A style to pass to cells; -1 is no style.
  int addStyle(const CellStyle& style);
  // Always a text cell, never read as a formula; the text as cellText gives it (cut further when runs that
  // read as escapes, kept as written, take more of the cell's room).
  void text(int sheet, int row, int column, const QString& value, int style = -1);
  void number(int sheet, int row, int column, double value, int style = -1);
  void columnWidth(int sheet, int column, double width);
  // Closes the book; throws ExportStateError("Excel encode returned null") when nothing came out.
  QByteArray encode();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace xlsx
