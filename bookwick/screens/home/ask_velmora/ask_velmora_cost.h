#pragma once
// What one assistant answer cost in rupees, from the model call's token counts, and its label.
#include <QString>
#include <cstdint>

class AskVelmoraCost {
 public:
  AskVelmoraCost() = delete;
  // Prices per million tokens (cached input, other input, output) in dollars, and dollars to rupees.
  static constexpr double kCachedPerMillion = 0.0028;
  static constexpr double kInputPerMillion = 0.14;
  static constexpr double kOutputPerMillion = 0.28;
  static constexpr double kRupeesPerDollar = 89;

  static double inr(std::int64_t cachedTokens, std::int64_t inputTokens, std::int64_t outputTokens);
  // "₹0" for nothing; 4 decimals below ₹0.01, 3 below ₹1, then 2.
  static QString inrLabel(std::int64_t cachedTokens, std::int64_t inputTokens, std::int64_t outputTokens);
};
