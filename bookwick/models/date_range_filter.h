#pragma once
// The period of the phone's metric and outstanding detail screens: the financial year to date, or a custom
// range, with the text the screens and the metric report show for it.
#include <QDateTime>
#include <QString>
#include <utility>

enum class DateRangeType { ytd, custom, mtd, qtd };
// "DateRangeType.ytd", "DateRangeType.custom", "DateRangeType.mtd", "DateRangeType.qtd".
QString dateRangeTypeText(DateRangeType type);

class DateRangeFilter {
 public:
  // 1 April, 00:00 local time, of the financial year holding the clock's day, to the clock's moment.
  static DateRangeFilter ytd();
  static DateRangeFilter custom(QDateTime start, QDateTime end);
  // A period of any type with its ends as given (a screen's own start for a to-date type).
  static DateRangeFilter of(DateRangeType type, QDateTime start, QDateTime end);

  DateRangeType type() const { return type_; }
  const QDateTime& start() const { return start_; }
  const QDateTime& end() const { return end_; }
  // "Year to Date", or "5/1/2026 - 9/2/2026".
  QString displayText() const;

 private:
  DateRangeFilter(DateRangeType type, QDateTime start, QDateTime end)
      : type_(type), start_(std::move(start)), end_(std::move(end)) {}
  DateRangeType type_;
  QDateTime start_, end_;
};
