/*
 * Prepares text, bar weights, colours and card keys for the home money block, without keeping
 * state.
 */
#include "kits/dashboard_cards/home_money_kit.h"

#include <algorithm>
#include <cmath>

namespace {
const QChar kZeroWidthSpace(0x200B);
}

QString homeWrappable(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 3);
  for (const QChar c : text) {
    out += c;
    if (c == QLatin1Char(',')) out += kZeroWidthSpace;
  }
  return out;
}

QString homeUnwrapped(const QString& text) {
  QString out = text;
  // Takes out every zero-width space, including one that was in the text before homeWrappable.
  out.remove(kZeroWidthSpace);
  return out;
}

QList<int> homeAgeBarWeights(const QList<double>& amounts) {
  double total = 0;
  for (const double a : amounts)
    if (std::isfinite(a)) total += std::fabs(a);
  QList<int> out;
  // Covers all-zero and all-non-finite amounts as well as a sum that overflowed to infinity, so
  // the division below has a usable total.
  if (amounts.isEmpty() || !(total > 0) || !std::isfinite(total)) return out;
  for (const double a : amounts) {
    const double share = std::isfinite(a) ? std::fabs(a) / total * 1000 : 0;
    // Amounts 1 and 9999 give 0.1 and 999.9, so weights 1 and 1000: the sum may miss 1000, so
    // treat them as proportions. Zero and non-finite amounts also get 1, which keeps weights and
    // amounts in step by position.
    out << std::clamp(int(std::round(share)), 1, 1000);  // std::round takes halves away from zero
  }
  return out;
}

QColor trendBadgeColour(bool positive) { return QColor::fromRgba(positive ? 0xFF16A34Au : 0xFFEF4444u); }

QString HomeYourMoney::outstandingKey(const QString& companyGuid) { return QStringLiteral("home-os-") + companyGuid; }

QString HomeYourMoney::topSellersKey(const QString& companyGuid, int generation, const std::optional<QString>& typeId) {
  return QStringLiteral("home-top-%1-%2-%3")
      .arg(companyGuid)
      .arg(generation)
      .arg(typeId ? *typeId : QStringLiteral("null"));
}

QStringList HomeYourMoney::order() {
  return {QStringLiteral("tiles"), QStringLiteral("ageing"), QStringLiteral("top-sellers")};
}
