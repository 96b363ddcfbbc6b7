#pragma once
// Texts of the SQL lab's screens: quantities, rupees and dates.
#include <QString>

class SqlFmt {
 public:
  SqlFmt() = delete;
  // dd-Mon-yyyy from the first eight digits of the text; the text unchanged when they are fewer, the
  // month is not 1 to 12, or the day does not exist in that month.
  static QString date(const QString& text);

  // Indian grouping throughout; rupee texts carry no sign unless the name says stock.
  static QString stockQuantity(double q);
  static QString money(double x);
  static QString stockMoney(double x);
  static QString moneyFixed(double x);
  static QString moneyAbbr(double x);
  static QString stockMoneyAbbr(double x);
  static QString rateWithSymbol(const QString& unit, double rate);
  static QString count(double x);
};
