#include "services/server_sql/pg_values.h"

#include "services/server_sql/pg_semantics.h"

#include <QCryptographicHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <charconv>

namespace {

bool pgvIsSpace(char16_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f'; }

QString pgvTrim(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && pgvIsSpace(s[b].unicode())) ++b;
  while (e > b && pgvIsSpace(s[e - 1].unicode())) --e;
  return s.mid(b, e - b);
}

bool pgvDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads `count` ASCII digits at `pos`.
bool pgvDigits(const QString& s, int pos, int count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (int i = 0; i < count; ++i) {
    if (!pgvDigit(s[pos + i])) return false;
    v = v * 10 + (s[pos + i].unicode() - '0');
  }
  out = v;
  return true;
}

bool pgvLeap(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int pgvMonthDays(std::int64_t y, std::int64_t m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && pgvLeap(y) ? 29 : days[m - 1];
}

[[noreturn]] void pgvOutOfRange() { PgSemantics::refuse(QStringLiteral("date/time field value out of range")); }

QString pgvPad(std::int64_t v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t pgvDaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void pgvCivilFromDays(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

const char* const kPgvMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

QString pgDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (month < 1 || month > 12 || year < 1 || year > 9999) pgvOutOfRange();
  if (day < 1 || day > pgvMonthDays(year, month)) pgvOutOfRange();
  return pgvPad(year, 4) + u'-' + pgvPad(month, 2) + u'-' + pgvPad(day, 2);
}

QString dateIn(const QString& text) {
  const QString t = pgvTrim(text);
  int y = 0, m = 0, d = 0;
  if (t.size() == 8 && pgvDigits(t, 0, 4, y) && pgvDigits(t, 4, 2, m) && pgvDigits(t, 6, 2, d)) return pgDate(y, m, d);
  // yyyy-m[m]-d[d]
  if (t.size() >= 8 && t.size() <= 10 && pgvDigits(t, 0, 4, y) && t[4] == u'-') {
    const int dash = t.indexOf(u'-', 5);
    const int ml = dash - 5, dl = t.size() - dash - 1;
    if (dash > 0 && ml >= 1 && ml <= 2 && dl >= 1 && dl <= 2 && pgvDigits(t, 5, ml, m) && pgvDigits(t, dash + 1, dl, d))
      return pgDate(y, m, d);
  }
  PgSemantics::refuse(QStringLiteral("a date in a form the device does not read"));
}

QString toDate(const QString& text, const QString& pattern) {
  if (pattern != QLatin1String("YYYYMMDD")) PgSemantics::refuse(QStringLiteral("to_date format ") + pattern);
  int y = 0, m = 0, d = 0;
  if (!(text.size() == 8 && pgvDigits(text, 0, 4, y) && pgvDigits(text, 4, 2, m) && pgvDigits(text, 6, 2, d)))
    PgSemantics::refuse(QStringLiteral("to_date of \"%1\"").arg(text));
  return pgDate(y, m, d);
}

PgYmd dateParts(const QString& date) {
  PgYmd r;
  if (!(date.size() == 10 && pgvDigits(date, 0, 4, r.year) && date[4] == u'-' && pgvDigits(date, 5, 2, r.month) &&
        date[7] == u'-' && pgvDigits(date, 8, 2, r.day)))
    PgSemantics::refuse(QStringLiteral("a date in an unknown form"));
  // A stored date that is not a calendar date would be an error in PostgreSQL, not a later day.
  pgDate(r.year, r.month, r.day);
  return r;
}

std::int64_t dayNumber(const QString& date) {
  const PgYmd p = dateParts(date);
  return pgvDaysFromCivil(p.year, p.month, p.day);
}

QString fromDayNumber(std::int64_t n) {
  // Outside the years 1 to 9999 either way; keeps the arithmetic below far from overflow.
  if (n < -800000 || n > 3000000) pgvOutOfRange();
  std::int64_t y = 0, m = 0, d = 0;
  pgvCivilFromDays(n, y, m, d);
  return pgDate(y, m, d);
}

std::int64_t dateDiff(const QString& a, const QString& b) { return dayNumber(a) - dayNumber(b); }

QString dateAddDays(const QString& date, std::int64_t n) {
  const std::int64_t base = dayNumber(date);
  if (n < -10000000 || n > 10000000) pgvOutOfRange();
  return fromDayNumber(base + n);
}

PgTimestamp PgTimestamp::parse(const QString& text) {
  const QString t = pgvTrim(text);
  const auto unknown = [] { PgSemantics::refuse(QStringLiteral("a timestamp in an unknown form")); };
  PgTimestamp r;
  if (!(t.size() >= 10 && pgvDigits(t, 0, 4, r.year) && t[4] == u'-' && pgvDigits(t, 5, 2, r.month) && t[7] == u'-' &&
        pgvDigits(t, 8, 2, r.day)))
    unknown();
  int pos = 10;
  if (pos < t.size() && (t[pos] == u'T' || t[pos] == u' ')) {
    if (!(pgvDigits(t, pos + 1, 2, r.hour) && pos + 3 < t.size() && t[pos + 3] == u':' &&
          pgvDigits(t, pos + 4, 2, r.minute) && pos + 6 < t.size() && t[pos + 6] == u':' &&
          pgvDigits(t, pos + 7, 2, r.second)))
      unknown();
    pos += 9;
    if (pos < t.size() && t[pos] == u'.') {
      ++pos;
      int n = 0;
      int micro = 0;
      bool roundUp = false;
      while (pos < t.size() && pgvDigit(t[pos])) {
        const int dgt = t[pos].unicode() - '0';
        if (n < 6)
          micro = micro * 10 + dgt;
        else if (n == 6)
          roundUp = dgt >= 5;
        ++n, ++pos;
      }
      if (n < 1 || n > 9) unknown();
      for (int k = n; k < 6; ++k) micro *= 10;
      if (roundUp) PgSemantics::refuse(QStringLiteral("a timestamp finer than a microsecond"));
      r.microsecond = micro;
    }
  }
  if (pos < t.size() && t[pos] == u'Z') ++pos;
  if (pos != t.size()) unknown();
  // Year 0 does not exist in PostgreSQL's calendar.
  if (r.year < 1 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > pgvMonthDays(r.year, r.month) || r.hour > 23 ||
      r.minute > 59 || r.second > 59)
    pgvOutOfRange();
  return r;
}

QString PgTimestamp::datePart() const { return pgvPad(year, 4) + u'-' + pgvPad(month, 2) + u'-' + pgvPad(day, 2); }

QString PgTimestamp::timePart() const {
  QString s = pgvPad(hour, 2) + u':' + pgvPad(minute, 2) + u':' + pgvPad(second, 2);
  if (microsecond != 0) {
    QString f = pgvPad(microsecond, 6);
    while (f.endsWith(u'0')) f.chop(1);
    s += u'.' + f;
  }
  return s;
}

QString PgTimestamp::toPgText() const { return datePart() + u' ' + timePart(); }
QString PgTimestamp::toJsonText() const { return datePart() + u'T' + timePart(); }

QString PgTimestamp::sortKey() const {
  return datePart() + u' ' + pgvPad(hour, 2) + u':' + pgvPad(minute, 2) + u':' + pgvPad(second, 2) + u'.' +
         pgvPad(microsecond, 6);
}

QString toChar(const QString& value, const QString& pattern) {
  static const QStringList known = {QStringLiteral("YYYYMMDD"),      QStringLiteral("YYYY-MM-DD"),
                                    QStringLiteral("FMDD Mon YYYY"), QStringLiteral("DD Mon YYYY"),
                                    QStringLiteral("DD-Mon-YYYY"),   QStringLiteral("Mon YYYY"),
                                    QStringLiteral("YYYY-MM"),       QStringLiteral("YYYYMM")};
  const int which = known.indexOf(pattern);
  if (which < 0) PgSemantics::refuse(QStringLiteral("to_char format ") + pattern);
  const PgTimestamp ts = PgTimestamp::parse(value);
  const QString y = pgvPad(ts.year, 4), m = pgvPad(ts.month, 2), d = pgvPad(ts.day, 2);
  const QString mon = QLatin1String(kPgvMonths[ts.month - 1]);
  switch (which) {
    case 0:
      return y + m + d;
    case 1:
      return y + u'-' + m + u'-' + d;
    case 2:
      return QString::number(ts.day) + u' ' + mon + u' ' + y;
    case 3:
      return d + u' ' + mon + u' ' + y;
    case 4:
      return d + u'-' + mon + u'-' + y;
    case 5:
      return mon + u' ' + y;
    case 6:
      return y + u'-' + m;
    default:
      return y + m;
  }
}

QString float8Text(double x) {
  if (!std::isfinite(x)) PgSemantics::refuse(QStringLiteral("a non-finite double precision"));
  if (x == 0) return std::signbit(x) ? QStringLiteral("-0") : QStringLiteral("0");
  const PgShortest s = shortestDigits(x);
  const QString digits = QString::fromLatin1(s.digits.data(), static_cast<int>(s.digits.size()));
  const int n = digits.size(), e = s.exponent;
  QString out;
  if (e < -4 || e > 14) {
    out = digits.left(1);
    if (n > 1) out += u'.' + digits.mid(1);
    out += u'e';
    out += e < 0 ? u'-' : u'+';
    out += pgvPad(e < 0 ? -e : e, 2);
  } else if (e >= n - 1) {
    out = digits + QString(e + 1 - n, u'0');
  } else if (e < 0) {
    out = QStringLiteral("0.") + QString(-e - 1, u'0') + digits;
  } else {
    out = digits.left(e + 1) + u'.' + digits.mid(e + 1);
  }
  return s.negative ? u'-' + out : out;
}

double float8Rint(double x) {
  if (!std::isfinite(x)) PgSemantics::refuse(QStringLiteral("a non-finite double precision"));
  // Halves go to the even neighbour; a negative value keeps its sign at zero, as PostgreSQL prints it.
  return std::nearbyint(x);
}

PgNum float8ToNumeric(double x) {
  if (!std::isfinite(x)) PgSemantics::refuse(QStringLiteral("a non-finite double precision"));
  if (x == 0) return PgNum(mpz_class(0), 0);
  // PostgreSQL writes the double with 15 significant digits and reads that back as numeric.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  QString t = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
  // Strip trailing zeros of the mantissa.
  const int ePos = t.indexOf(u'e');
  QString mant = t.left(ePos), exp = t.mid(ePos);
  if (mant.contains(u'.')) {
    while (mant.endsWith(u'0')) mant.chop(1);
    if (mant.endsWith(u'.')) mant.chop(1);
  }
  return PgNum::parse(mant + exp);
}

PgNum float8Exact(double x) {
  if (!std::isfinite(x)) PgSemantics::refuse(QStringLiteral("a non-finite double precision"));
  if (x == 0) return PgNum(mpz_class(0), 0);
  const PgShortest s = shortestDigits(x);
  mpz_class v(s.digits, 10);
  if (s.negative) v = -v;
  std::int64_t scale = static_cast<std::int64_t>(s.digits.size()) - s.exponent - 1;
  if (scale < 0) {
    v *= PgNum::pow10(static_cast<std::uint32_t>(-scale));
    scale = 0;
  }
  return PgNum(v, static_cast<int>(scale));
}

QString float8ExactText(double x) {
  if (!std::isfinite(x) || x == 0) return float8Exact(x).toString();
  const PgShortest s = shortestDigits(x);
  if (s.digits.empty() || s.digits[0] == '0') return float8Exact(x).toString();
  const auto size = static_cast<std::int64_t>(s.digits.size());
  const std::int64_t scale = size - s.exponent - 1;
  std::string out;
  out.reserve(size_t(size + std::max<std::int64_t>(std::abs(scale), 0) + 3));
  if (s.negative) out.push_back('-');
  if (scale <= 0) {
    out += s.digits;
    out.append(size_t(-scale), '0');
  } else if (size <= scale) {
    out += "0.";
    out.append(size_t(scale - size), '0');
    out += s.digits;
  } else {
    out.append(s.digits, 0, size_t(size - scale));
    out.push_back('.');
    out.append(s.digits, size_t(size - scale), std::string::npos);
  }
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString textArrayText(const std::vector<std::optional<QString>>& elements) {
  QString out = QStringLiteral("{");
  bool first = true;
  for (const auto& e : elements) {
    if (!first) out += u',';
    first = false;
    if (!e) {
      out += QStringLiteral("NULL");
      continue;
    }
    bool quote = e->isEmpty() || e->compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    for (QChar c : *e) {
      const char16_t u = c.unicode();
      if (u == '{' || u == '}' || u == ',' || u == '"' || u == '\\' || pgvIsSpace(u)) quote = true;
    }
    if (!quote) {
      out += *e;
      continue;
    }
    out += u'"';
    for (QChar c : *e) {
      if (c == u'"' || c == u'\\') out += u'\\';
      out += c;
    }
    out += u'"';
  }
  return out + u'}';
}

QString md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::int64_t strpos(const QString& text, const QString& sub) {
  const qsizetype at = pgFind(text, sub);
  if (at < 0) return 0;
  return QStringView(text).left(at).toUcs4().size() + 1;
}

QString splitPart(const QString& text, const QString& delimiter, std::int64_t n) {
  if (n == 0) PgSemantics::refuse(QStringLiteral("field position must not be zero"));
  if (delimiter.isEmpty()) return n == 1 || n == -1 ? text : QString();
  // Where each delimiter starts, left to right without overlap; a field to the left is found without the rest.
  std::vector<qsizetype> cuts;
  for (qsizetype from = 0; n < 0 || std::int64_t(cuts.size()) < n;) {
    const qsizetype at = pgFind(text, delimiter, from);
    if (at < 0) break;
    cuts.push_back(at);
    from = at + delimiter.size();
  }
  const auto count = std::int64_t(cuts.size()) + 1;
  const std::int64_t k = n > 0 ? n - 1 : count + n;
  if (k < 0 || k >= count) return QString();
  const qsizetype begin = k == 0 ? 0 : cuts[std::size_t(k - 1)] + delimiter.size();
  const qsizetype end = k < std::int64_t(cuts.size()) ? cuts[std::size_t(k)] : text.size();
  return text.mid(begin, end - begin);
}
