#include "utils/fixed_decimal.h"

#include <cmath>
#include <gmpxx.h>
#include <string>

namespace fixed_decimal {

namespace {

// |x| * 10^places rounded half away from zero, computed exactly.
mpz_class scaledMagnitude(double x, int places) {
  mpq_class q(std::fabs(x));  // exact: every finite double is a dyadic rational
  mpz_class scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  q *= scale;
  q += mpq_class(1, 2);
  mpz_class out;
  mpz_fdiv_q(out.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return out;
}

}  // namespace

QString text(double x, int places) {
  if (std::isnan(x)) return QStringLiteral("NaN");
  if (std::isinf(x)) return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  std::string digits = scaledMagnitude(x, places).get_str();
  if (places > 0) {
    if (digits.size() <= size_t(places)) digits.insert(0, size_t(places) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(places), 1, '.');
  }
  if (x < 0) digits.insert(0, 1, '-');
  return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

QString wholeDigits(double x) {
  if (!std::isfinite(x)) return text(std::fabs(x), 0);
  return QString::fromStdString(scaledMagnitude(x, 0).get_str());
}

QString indianGroup(const QString& digits, int minDigits) {
  if (digits.size() < minDigits || digits.size() <= 3) return digits;
  QString head = digits.left(digits.size() - 3);
  QString out = digits.right(3);
  while (!head.isEmpty()) {
    const qsizetype take = head.size() >= 2 ? 2 : 1;
    out.prepend(head.right(take) + QLatin1Char(','));
    head.chop(take);
  }
  return out;
}

QString groupFixed(const QString& fixed, int minDigits) {
  QString body = fixed;
  QString sign;
  if (body.startsWith(QLatin1Char('-'))) {
    sign = QStringLiteral("-");
    body.remove(0, 1);
  }
  const qsizetype point = body.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? body : body.left(point);
  const QString rest = point < 0 ? QString() : body.mid(point);
  return sign + indianGroup(whole, minDigits) + rest;
}

}  // namespace fixed_decimal
