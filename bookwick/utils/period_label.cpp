#include "utils/period_label.h"

#include "period/date_utils.h"

namespace {

const QString kMissing = QStringLiteral("—");

bool digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool sep(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.'); }

// Reads `n` digits at `at`; -1 when they are not there.
int digitsAt(const QString& t, qsizetype at, int n) {
  if (at + n > t.size()) return -1;
  int v = 0;
  for (qsizetype i = at; i < at + n; ++i) {
    if (!digit(t[i])) return -1;
    v = v * 10 + (t[i].unicode() - '0');
  }
  return v;
}

}  // namespace

std::optional<PeriodLabel::Key> PeriodLabel::parse(const QString& t) {
  const int year = digitsAt(t, 0, 4);
  if (year < 0) return std::nullopt;
  qsizetype i = 4;
  if (i < t.size() && sep(t[i])) ++i;
  const int month = digitsAt(t, i, 2);
  if (month < 0) return std::nullopt;
  i += 2;
  if (i == t.size()) {
    if (year < 2000 || year > 2099 || month < 1 || month > 12) return std::nullopt;
    return Key{year, month, std::nullopt};
  }
  if (sep(t[i])) ++i;
  const int day = digitsAt(t, i, 2);
  if (day < 0 || i + 2 != t.size()) return std::nullopt;
  if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return Key{year, month, day};
}

QString PeriodLabel::formatPeriodLabel(const QString& text, bool compact) {
  const QString t = text.trimmed();
  const auto key = parse(t);
  if (!key) return t;
  const QString mon = DateUtils::monthAbbrev(key->month);
  const QString yy = QStringLiteral("%1").arg(key->year % 100, 2, 10, QLatin1Char('0'));
  if (!key->day) return mon + QLatin1Char('-') + yy;
  // A day the month does not have (31 February) would print an impossible date: keep the text.
  if (!QDate(key->year, key->month, *key->day).isValid()) return t;
  return QStringLiteral("%1-%2-%3")
      .arg(*key->day, 2, 10, QLatin1Char('0'))
      .arg(mon)
      .arg(compact ? yy : QString::number(key->year));
}

QString PeriodLabel::formatDisplayDate(const std::optional<QDate>& d) {
  if (!d || !d->isValid()) return kMissing;
  return QStringLiteral("%1-%2-%3").arg(d->day(), 2, 10, QLatin1Char('0')).arg(DateUtils::monthAbbrev(d->month())).arg(d->year());
}

QString PeriodLabel::formatDisplayDateTime(const std::optional<QDateTime>& t) {
  if (!t || !t->isValid()) return kMissing;
  return formatDisplayDate(t->date()) + QStringLiteral(" %1:%2")
                                            .arg(t->time().hour(), 2, 10, QLatin1Char('0'))
                                            .arg(t->time().minute(), 2, 10, QLatin1Char('0'));
}

bool PeriodLabel::looksLikePeriodKey(const QString& text) { return parse(text.trimmed()).has_value(); }

