/*
 * Works out the date window a report covers, together with the comparison window about a year
 * before it, and converts dates to and from text. Both build and custom end in make, which stores
 * the dates as yyyyMMdd text and settles the bucket size from the main window. monthSpan later
 * parses that text back, and bucketWhen and isLineWhen rest on it. The financial year runs from 1
 * April to 31 March throughout. Nothing here reads the clock: the caller passes the day.
 */
#include "kits/report/onb_period.h"

#include "kits/report/onb_fmt.h"

#include <QStringList>

namespace {

// Text of another length gives a null date, whose year and month read as 0.
QDate fromYmdText(const QString& t) {
  if (t.size() != 8) return {};
  return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

OnbPeriod make(OnbPeriodKind kind, QString label, QDate from, QDate to, QDate cFrom, QDate cTo, QString cLabel) {
  OnbPeriod p;
  p.kind = kind;
  p.from = onbYmd(from);
  p.to = onbYmd(to);
  p.label = std::move(label);
  p.compareFrom = onbYmd(cFrom);
  p.compareTo = onbYmd(cTo);
  p.compareLabel = std::move(cLabel);
  p.bucket = OnbPeriod::bucketForRange(from, to);
  return p;
}

// QChar::isDigit would also accept the digits of other scripts, so the range is compared directly.
bool typedDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

QString kindName(OnbPeriodKind kind) {
  switch (kind) {
    case OnbPeriodKind::thisFy:
      return QStringLiteral("thisFy");
    case OnbPeriodKind::lastFy:
      return QStringLiteral("lastFy");
    case OnbPeriodKind::last3Months:
      return QStringLiteral("last3Months");
    case OnbPeriodKind::last6Months:
      return QStringLiteral("last6Months");
    case OnbPeriodKind::last12Months:
      return QStringLiteral("last12Months");
    case OnbPeriodKind::custom:
      return QStringLiteral("custom");
  }
  return {};
}

QString toString(OnbPeriodKind kind) { return QStringLiteral("OnbPeriodKind.") + kindName(kind); }

QString toString(OnbBucket bucket) {
  switch (bucket) {
    case OnbBucket::day:
      return QStringLiteral("OnbBucket.day");
    case OnbBucket::week:
      return QStringLiteral("OnbBucket.week");
    case OnbBucket::month:
      return QStringLiteral("OnbBucket.month");
  }
  return {};
}

// Zero padding keeps the width fixed, which fromYmdText relies on when it cuts by position.
QString onbYmd(const QDate& d) {
  return QStringLiteral("%1%2%3")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// The day is held to the length of the earlier month: 29 February 2024 gives 28 February 2023
// instead of an invalid date.
QDate OnbPeriod::sameDayYearEarlier(const QDate& d) {
  const QDate first(d.year() - 1, d.month(), 1);
  return QDate(first.year(), first.month(), std::min(d.day(), first.daysInMonth()));
}

QDate OnbPeriod::fyStart(const QDate& d) { return QDate(d.month() >= 4 ? d.year() : d.year() - 1, 4, 1); }

// Counts from one: April is 1 and the following March is 12.
int OnbPeriod::monthsIntoFy(const QDate& d) { return (d.year() - fyStart(d).year()) * 12 + d.month() - 4 + 1; }

// Takes the calendar year of `d` as the opening year, so pass the 1 April start: 2024 gives "FY
// 2024-25", 2099 gives "FY 2099-00".
QString OnbPeriod::fyLabel(const QDate& d) {
  return QStringLiteral("FY %1-%2").arg(d.year()).arg((d.year() + 1) % 100, 2, 10, QLatin1Char('0'));
}

// Only April falls below 2, so the current year becomes the default from May on.
OnbPeriodKind OnbPeriod::defaultKind(const QDate& today) {
  return monthsIntoFy(today) < 2 ? OnbPeriodKind::last12Months : OnbPeriodKind::thisFy;
}

// Months are counted by calendar month touched, so 31 January to 1 April is already four. In
// shorter ranges daysTo leaves out the first day: the 1st to the 20th gives 19 and daily buckets,
// the 1st to the 21st weekly ones.
OnbBucket OnbPeriod::bucketForRange(const QDate& from, const QDate& to) {
  const int months = (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
  if (months > 3) return OnbBucket::month;
  return from.daysTo(to) < 20 ? OnbBucket::day : OnbBucket::week;
}

OnbPeriod OnbPeriod::build(OnbPeriodKind kind, const QDate& d) {
  switch (kind) {
    // No dates of its own reach this method, so custom yields the current year, with its kind set
    // to thisFy as well.
    case OnbPeriodKind::custom:
    case OnbPeriodKind::thisFy: {
      const QDate s = fyStart(d);
      const QDate p(s.year() - 1, 4, 1);
      // Counted in days, not by date: across a 29 February the end can fall a day off.
      const QDate pEnd = p.addDays(s.daysTo(d));
      return make(OnbPeriodKind::thisFy, QStringLiteral("This FY"), s, d, p, pEnd, fyLabel(p));
    }
    case OnbPeriodKind::lastFy: {
      const QDate s = fyStart(d);
      const QDate from(s.year() - 1, 4, 1), to(s.year(), 3, 31);
      const QDate cFrom(s.year() - 2, 4, 1), cTo(s.year() - 1, 3, 31);
      return make(kind, QStringLiteral("Last FY"), from, to, cFrom, cTo, fyLabel(cFrom));
    }
    case OnbPeriodKind::last3Months:
    case OnbPeriodKind::last6Months:
    case OnbPeriodKind::last12Months: {
      const int n = kind == OnbPeriodKind::last3Months ? 3 : kind == OnbPeriodKind::last6Months ? 6 : 12;
      // The running month is left out: for 15 May 2025 and three months, `to` is 30 April and
      // `from` is 1 February.
      const QDate to = QDate(d.year(), d.month(), 1).addDays(-1);
      const QDate from = QDate(to.year(), to.month(), 1).addMonths(-(n - 1));
      return make(kind, QStringLiteral("Last %1 months").arg(n), from, to, sameDayYearEarlier(from),
                  sameDayYearEarlier(to), QStringLiteral("the same %1 months last year").arg(n));
    }
  }
  return {};
}

OnbPeriod OnbPeriod::custom(const QDate& from, const QDate& to) {
  return make(OnbPeriodKind::custom, QStringLiteral("Custom"), from, to, sameDayYearEarlier(from),
              sameDayYearEarlier(to), QStringLiteral("the same dates last year"));
}

QString OnbPeriod::windowLine() const { return OnbFmt::window(from, to); }

int OnbPeriod::monthSpan() const {
  const QDate f = fromYmdText(from), t = fromYmdText(to);
  return (t.year() - f.year()) * 12 + t.month() - f.month() + 1;
}

// A window inside one calendar month keeps its own bucket, since monthly grouping would leave a
// single point.
OnbBucket OnbPeriod::bucketWhen(bool monthly) const {
  return monthly && monthSpan() > 1 ? OnbBucket::month : bucket;
}

bool OnbPeriod::isLineWhen(bool monthly) const { return monthly ? monthSpan() > 6 : bucket != OnbBucket::month; }

// Eight bare digits are read as yyyyMMdd, anything else as day, month, year. So "5/4/25" is 5
// April 2025, while "05042025" is refused because its month reads as 20.
std::optional<QDate> onbParseTypedDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  int year = 0, month = 0, day = 0;
  if (t.size() == 8 && std::all_of(t.begin(), t.end(), typedDigit)) {
    year = t.left(4).toInt();
    month = t.mid(4, 2).toInt();
    day = t.mid(6, 2).toInt();
  } else {
    QStringList pieces;
    QString cur;
    for (QChar c : t) {
      if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c.isSpace()) {
        // Empty pieces are dropped, so separators in a row, as in "5 - 4 - 25", count as one.
        if (!cur.isEmpty()) pieces.append(cur);
        cur.clear();
      } else {
        cur.append(c);
      }
    }
    if (!cur.isEmpty()) pieces.append(cur);
    if (pieces.size() != 3) return std::nullopt;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
      const QString& p = pieces[i];
      // Whole numbers in ASCII digits, short enough that no int can overflow.
      if (p.isEmpty() || p.size() > 9 || !std::all_of(p.begin(), p.end(), typedDigit)) return std::nullopt;
      parts[i] = p.toInt();
    }
    day = parts[0];
    month = parts[1];
    // Years 0 to 99 land in 2000 to 2099; longer ones are kept as typed.
    year = parts[2] < 100 ? parts[2] + 2000 : parts[2];
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const QDate d(year, month, day);
  // Catches days the month lacks, such as 31 April, which pass the range check above.
  if (!d.isValid()) return std::nullopt;
  return d;
}

// Day first, the order onbParseTypedDate expects once it splits on the dashes.
QString onbTypedDate(const QDate& d) {
  return QStringLiteral("%1-%2-%3")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.year());
}
