#include "gst_recon/gst_money.h"

#include "gst_recon/gst_recon_error.h"

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace gst_recon {

namespace {

// Whole units of |amount| * 10^places rounded half up, exactly, in 64-bit integers: possible when |amount|
// is below 2^53 and places at most 3, since m * 1000 + a half stays below 2^64 for a 53-bit mantissa m.
std::optional<std::uint64_t> fixedUnits(double absAmount, int places) {
  if (places < 0 || places > 3 || !(absAmount < 9007199254740992.0)) return std::nullopt;
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000};
  int exponent = 0;
  const double fraction = std::frexp(absAmount, &exponent);
  // absAmount = m * 2^e with m a whole number below 2^53.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int e = exponent - 53;
  const std::uint64_t scaled = m * kScale[places];
  if (e >= 0) return scaled << e;
  const int shift = -e;
  if (shift >= 63) return std::uint64_t(0);  // below an eighth of a unit
  return (scaled + (std::uint64_t(1) << (shift - 1))) >> shift;
}

}  // namespace

QString gstFixed(double amount, int places) {
  if (std::isnan(amount)) return QStringLiteral("NaN");
  if (std::isinf(amount)) return amount > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  const bool negative = std::signbit(amount) && amount != 0;
  QString digits;
  if (const auto units = fixedUnits(std::fabs(amount), places)) {
    digits = QString::number(qulonglong(*units));
  } else {
    // Exact: a double is a dyadic rational, so q holds its value without error.
    mpq_class q(std::fabs(amount));
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned>(places));
    q *= scale;
    q += mpq_class(1, 2);
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    digits = QString::fromStdString(whole.get_str());
  }
  if (places > 0) {
    if (digits.size() <= places) digits = QString(places + 1 - digits.size(), u'0') + digits;
    digits.insert(digits.size() - places, u'.');
  }
  return negative ? u'-' + digits : digits;
}

GstAmountRangeError::GstAmountRangeError(double amount)
    : FormatError(QStringLiteral("An amount of ₹%1 is too large to reconcile; amounts must stay below "
                                 "₹92,23,37,20,36,85,47,758.")
                      .arg(std::isfinite(amount) ? gstFixed(amount, 2) : QString::number(amount))) {}

qint64 gstCheckedWhole(double value, double rupees) {
  const double r = std::round(value);
  // 2^63 is exact as a double; anything at or past it (and NaN) has no qint64.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw GstAmountRangeError(rupees);
  return qint64(r);
}

double gstRoundToPaise(double amount) {
  const double y = amount * 100;
  if (!std::isfinite(y)) return amount;
  return std::round(y) / 100;
}

QString gstIndianGrouping(const QString& digits) {
  if (digits.size() <= 3) return digits;
  QString head = digits.left(digits.size() - 3);
  const QString tail = digits.right(3);
  QString out;
  // Pairs from the right; a single leading digit stays alone.
  const qsizetype lead = head.size() % 2;
  if (lead) out = head.left(1);
  for (qsizetype i = lead; i < head.size(); i += 2) {
    if (!out.isEmpty()) out += u',';
    out += head.mid(i, 2);
  }
  return out + u',' + tail;
}

namespace {
QString grouped(double absAmount) {
  const QString fixed = gstFixed(absAmount, 2);
  const qsizetype dot = fixed.indexOf(u'.');
  if (dot < 0) return fixed;
  return gstIndianGrouping(fixed.left(dot)) + fixed.mid(dot);
}
}  // namespace

QString gstIndianMoney(double amount) {
  if (std::isnan(amount)) return QStringLiteral("NaN");
  return (amount < 0 ? QStringLiteral("-") : QString()) + grouped(std::fabs(amount));
}

QString gstRsMoney(double amount) {
  if (std::isnan(amount)) return QStringLiteral("Rs NaN");
  // The sign is that of the fixed text: a tiny negative writes "-0.00".
  const bool negative = std::signbit(amount) && amount != 0;
  return QStringLiteral("Rs ") + (negative ? QStringLiteral("-") : QString()) + grouped(std::fabs(amount));
}

QString gstCompact(double amount) {
  if (!std::isfinite(amount)) return gstFixed(amount, 0);
  const double a = std::fabs(amount);
  if (a >= 10000000) return gstFixed(amount / 10000000, 2) + QStringLiteral(" Cr");
  if (a >= 100000) return gstFixed(amount / 100000, 2) + QStringLiteral(" L");
  if (a >= 1000) return gstFixed(amount / 1000, 1) + QStringLiteral(" K");
  return gstFixed(amount, 0);
}

}  // namespace gst_recon
