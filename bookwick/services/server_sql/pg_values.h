#pragma once
// PostgreSQL's dates, timestamps and text forms as the device reads and writes them. Dates and
// timestamps are held as texts, double precision as SQLite reals; every reader either gives exactly
// what PostgreSQL gives or refuses.
#include "services/server_sql/pg_numeric.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Dates ("YYYY-MM-DD", years 1 to 9999).
QString pgDate(std::int64_t year, std::int64_t month, std::int64_t day);
QString dateIn(const QString& text);
QString toDate(const QString& text, const QString& pattern);
std::int64_t dateDiff(const QString& a, const QString& b);
QString dateAddDays(const QString& date, std::int64_t n);

struct PgYmd {
  int year = 0;
  int month = 0;
  int day = 0;
};
// The parts of a stored date; a text that is not a real calendar date is refused.
PgYmd dateParts(const QString& date);
// Days since 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t dayNumber(const QString& date);
QString fromDayNumber(std::int64_t n);

struct PgTimestamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;

  static PgTimestamp parse(const QString& text);
  QString toPgText() const;
  QString toJsonText() const;
  QString sortKey() const;
  QString datePart() const;
  QString timePart() const;
};

// to_char of a date or timestamp, for the patterns the device knows.
QString toChar(const QString& value, const QString& pattern);

// Doubles.
QString float8Text(double x);
double float8Rint(double x);
PgNum float8ToNumeric(double x);
PgNum float8Exact(double x);
// float8Exact(x).toString() without the big integer: a jsonb value writes one per row.
QString float8ExactText(double x);

// Texts.
QString textArrayText(const std::vector<std::optional<QString>>& elements);
QString md5Hex(const QString& text);
std::int64_t strpos(const QString& text, const QString& sub);
QString splitPart(const QString& text, const QString& delimiter, std::int64_t n);
