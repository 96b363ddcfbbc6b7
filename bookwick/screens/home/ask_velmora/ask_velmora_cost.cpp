#include "screens/home/ask_velmora/ask_velmora_cost.h"

double AskVelmoraCost::inr(std::int64_t cachedTokens, std::int64_t inputTokens, std::int64_t outputTokens) {
  const double dollars = double(cachedTokens) / 1e6 * kCachedPerMillion + double(inputTokens) / 1e6 * kInputPerMillion +
                         double(outputTokens) / 1e6 * kOutputPerMillion;
  return dollars * kRupeesPerDollar;
}

QString AskVelmoraCost::inrLabel(std::int64_t cachedTokens, std::int64_t inputTokens, std::int64_t outputTokens) {
  const double cost = inr(cachedTokens, inputTokens, outputTokens);
  if (cost == 0) return QStringLiteral("₹0");
  const int decimals = cost < 0.01 ? 4 : cost < 1 ? 3 : 2;
  return QStringLiteral("₹") + QString::number(cost, 'f', decimals);
}
