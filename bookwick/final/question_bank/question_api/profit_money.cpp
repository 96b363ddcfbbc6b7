/*
 * Turns decimal rupee texts into exact whole paise and back into display text. One pattern splits
 * a text into sign, whole digits and decimals, paiseOf rounds those to paise, and the public
 * functions compare or format the result. A text the pattern rejects counts as zero in paise and
 * compact, while money, growth and signOf report it as missing.
 */
#include "final/question_bank/question_api/profit_money.h"

#include "kits/report/onb_fmt.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace profit_money {

namespace {

// Sign, whole digits and decimals of a plain decimal text; nullopt for anything else.
struct Parts {
  bool negative = false;
  QString whole, decimals;
};
std::optional<Parts> partsOf(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d*))?$"));
  const QRegularExpressionMatch m = shape.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return Parts{!m.captured(1).isEmpty(), m.captured(2), m.captured(3)};
}

LedgerMovementDecimal paiseOf(const Parts& p) {
  // The added zeros make sure two paise digits and a rounding digit exist: "5" becomes "5000",
  // which gives 50 paise and a rounding digit of 0.
  const QString decimals = (p.decimals + QStringLiteral("000"));
  LedgerMovementDecimal out(p.whole + decimals.left(2));
  // Rounding works on the magnitude before the sign returns: -1.005 gives 100, then 101, then
  // -101.
  if (decimals[2] >= QLatin1Char('5')) out = out + LedgerMovementDecimal(std::int64_t(1));
  return p.negative ? -out : out;
}

QString amountText(const Json& v) { return v.is_string() ? json::text(v) : QString(); }

QString signOf(int sign, bool signedForm) {
  if (sign < 0) return kMinus;
  if (sign > 0 && signedForm) return QStringLiteral("+");
  return {};
}

}  // namespace

LedgerMovementDecimal paise(const QString& amount) {
  const std::optional<Parts> p = partsOf(amount.trimmed());
  return p ? paiseOf(*p) : LedgerMovementDecimal(std::int64_t(0));
}

LedgerMovementDecimal paise(const Json& amount) { return paise(amountText(amount)); }

QString fromPaise(const LedgerMovementDecimal& paise) {
  QString digits = paise.unscaledText();
  const bool negative = digits.startsWith(QLatin1Char('-'));
  if (negative) digits.remove(0, 1);
  // Padding to three digits keeps a digit before the point: 5 paise becomes "005" and then "0.05".
  if (digits.size() < 3) digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
  return (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
}

bool isZero(const Json& amount) { return paise(amount).isZero(); }
bool negative(const Json& amount) { return paise(amount).sign() < 0; }

QString compact(const Json& amount, bool signedForm) {
  const LedgerMovementDecimal p = paise(amount);
  const LedgerMovementDecimal m = p.sign() < 0 ? -p : p;
  const bool wholeRupees = m.unscaledText().endsWith(QStringLiteral("00")) || m.isZero();
  // 100000 paise is ₹1,000: 99950 keeps its paise as an exact amount, while 99900 ends in "00" and
  // takes the compact form.
  const QString body = m >= LedgerMovementDecimal(std::int64_t(100000)) || wholeRupees
                           ? OnbFmt::compact(m.toDouble() / 100.0)
                           : OnbFmt::moneyText(fromPaise(m));
  // The sign is that of the rounded paise, so -0.004 becomes zero and shows no minus.
  return signOf(p.sign(), signedForm) + body;
}

QString money(const Json& value, bool signedForm) {
  const QString text = value.is_number() ? json::textForm(value) : amountText(value);
  const std::optional<Parts> parts = partsOf(text);
  if (!parts) return OnbFmt::kMissing;
  const LedgerMovementDecimal p = paiseOf(*parts);
  const Parts magnitude{false, parts->whole, parts->decimals};
  const LedgerMovementDecimal m = paiseOf(magnitude);
  QString body;
  if (m >= LedgerMovementDecimal(std::int64_t(100000)))
    body = OnbFmt::compact(m.toDouble() / 100.0).replace(QLatin1Char(' '), QChar(0x00A0));
  else
    body = OnbFmt::moneyText(fromPaise(m));
  return signOf(p.sign(), signedForm) + body;
}

QString growth(const Json& value, bool signedForm) {
  const QString text = value.is_number() ? json::textForm(value) : amountText(value);
  // Tested before compact is called, because compact would show an unreadable text as zero.
  if (!partsOf(text.trimmed())) return OnbFmt::kMissing;
  // A number is passed on as text, since compact reads only string values as amounts.
  return compact(Json(json::toStd(text.trimmed())), signedForm);
}

std::optional<int> signOf(const Json& value) {
  const QString text = value.is_number() ? json::textForm(value) : amountText(value);
  const std::optional<Parts> parts = partsOf(text.trimmed());
  if (!parts) return std::nullopt;
  return paiseOf(*parts).sign();
}

}  // namespace profit_money
