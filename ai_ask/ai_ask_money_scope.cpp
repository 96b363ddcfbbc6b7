/*
 * Tests the lower-cased question against a cash and a bank pattern and gives an answer when
 * exactly one of them matches.
 */
#include "ai_ask/ai_ask_money_scope.h"

#include "ai_ask/ai_ask_pattern.h"

namespace ai_ask {

std::optional<QString> aiAskMoneyScope(const QString& question) {
  const QString text = question.toLower();
  const bool cash = aiAskPattern(AiAskPatternId::MoneyCash).test(text);
  const bool bank = aiAskPattern(AiAskPatternId::MoneyBank).test(text);
  if (cash == bank) return std::nullopt;
  return cash ? QStringLiteral("cash") : QStringLiteral("bank");
}

}  // namespace ai_ask
