#include "sql_lab/fmt.h"

#include "utils/date_utils.h"

#include <QDate>

QString SqlFmt::date(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  if (digits.size() < 8) return text;
  const int y = digits.left(4).toInt(), m = digits.mid(4, 2).toInt(), d = digits.mid(6, 2).toInt();
  if (m < 1 || m > 12) return text;
  // A day the month does not have would print an impossible date: keep the input.
  if (!QDate(y, m, d).isValid()) return text;
  return digits.mid(6, 2) + QLatin1Char('-') + DateUtils::monthAbbrev(m) + QLatin1Char('-') + digits.left(4);
}
