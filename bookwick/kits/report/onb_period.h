#pragma once
// Ready periods of the decks (this and last financial year, the last 3, 6 or 12 whole months, own
// dates), each with the comparison window a year earlier and the chart bucket that suits its length;
// and the reader and writer of dates as the user types them.
#include <QDate>
#include <QString>
#include <optional>

enum class OnbPeriodKind { thisFy, lastFy, last3Months, last6Months, last12Months, custom };
enum class OnbBucket { day, week, month };

QString toString(OnbPeriodKind kind);  // "OnbPeriodKind.thisFy"
QString toString(OnbBucket bucket);    // "OnbBucket.day"
QString kindName(OnbPeriodKind kind);  // "thisFy"

struct OnbPeriod {
  OnbPeriodKind kind = OnbPeriodKind::thisFy;
  QString from;
  QString to;
  QString label;
  QString compareFrom;
  QString compareTo;
  QString compareLabel;
  OnbBucket bucket = OnbBucket::day;

  bool operator==(const OnbPeriod&) const = default;

  static OnbPeriod build(OnbPeriodKind kind, const QDate& today);
  static OnbPeriod custom(const QDate& from, const QDate& to);
  static OnbPeriodKind defaultKind(const QDate& today);
  static int monthsIntoFy(const QDate& date);
  static QDate fyStart(const QDate& date);
  static QString fyLabel(const QDate& date);
  static OnbBucket bucketForRange(const QDate& from, const QDate& to);
  // Year - 1, same month, the day lowered to the month's last when shorter (29 Feb gives 28 Feb).
  static QDate sameDayYearEarlier(const QDate& d);

  QString windowLine() const;
  int monthSpan() const;
  OnbBucket bucketWhen(bool monthly) const;
  bool isLineWhen(bool monthly) const;
};

// dd, mm, yyyy in any of "-", "/", "." or white space, or eight digits yyyyMMdd; none for anything else.
std::optional<QDate> onbParseTypedDate(const QString& text);
// dd-mm-yyyy.
QString onbTypedDate(const QDate& date);
// yyyyMMdd with the year padded to four digits.
QString onbYmd(const QDate& date);
