#pragma once
// Moves between dates and yyyyMMdd text, finds the Indian financial year (1 April to 31 March) of a
// date, and clamps the home screen's answer window. "Now" is the injectable clock's, in local time.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

class DateUtils {
 public:
  DateUtils() = delete;

  static QDate getFyStartDate(const QDate& d);
  static QDate getFyEndDate(const QDate& d);
  static QString getFyStartDateString(const QDate& d);
  static QString getFyEndDateString(const QDate& d);
  static QString getCurrentFyStartDate();
  static QString getCurrentFyEndDate();
  static QString getFyStartFromString(const QString& ymd);
  // yyyyMMdd with the year unpadded.
  static QString dateToString(const QDate& d);
  // Characters 1-4, 5-6 and 7-8 as whole numbers; out-of-range months and days roll over as calendar
  // arithmetic does (20241301 is 1 January 2025). None for text too short or not numeric.
  static std::optional<QDate> stringToDate(const QString& ymd);
  static QString getPreviousDayString(const QDate& d);
  static std::optional<QString> getPreviousDate(const QString& ymd);
  static QDate clampWindowEnd(const QDate& d);
  static std::pair<QDate, QDate> homeAnswerWindow(const QDate& start, const QDate& end);
  // Today on the device, from the injectable clock.
  static QDate today();
  // "Jan" to "Dec", and "January" to "December", for 1 to 12; empty otherwise.
  static QString monthAbbrev(int month);
  static QString monthName(int month);
};
