#pragma once
// Texts of the SQL lab's screens.
#include <QString>

class SqlFmt {
 public:
  SqlFmt() = delete;
  // dd-Mon-yyyy from the first eight digits of the text; the text unchanged when they are fewer, the
  // month is not 1 to 12, or the day does not exist in that month.
  static QString date(const QString& text);
};
