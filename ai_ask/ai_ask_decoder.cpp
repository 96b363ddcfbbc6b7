#include "ai_ask/ai_ask_decoder.h"

#include "ai_ask/ai_ask_pattern.h"

#include <limits>

namespace ai_ask {

bool asksExpenseIncreases(const QString& question) {
  return aiAskPattern(AiAskPatternId::ExpenseWord).test(question) &&
         aiAskPattern(AiAskPatternId::ExpenseRise).test(question) &&
         !aiAskPattern(AiAskPatternId::ExpenseNot).test(question);
}

std::optional<qint64> expenseIncreaseCount(const QString& question) {
  const auto m = aiAskPattern(AiAskPatternId::ExpenseCount).exec(question);
  if (!m || !(*m)[1]) return std::nullopt;
  const QString word = (*m)[1]->toLower();
  bool ok = false;
  const qint64 n = word.toLongLong(&ok);
  if (ok) return n;
  // Digits beyond 64 bits are still a count, one far above any allowed number of rows.
  if (!word.isEmpty() && word.at(0).isDigit()) return std::numeric_limits<qint64>::max();
  static const QStringList words{"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  const qsizetype at = words.indexOf(word);
  if (at < 0) return std::nullopt;
  return qint64(at + 1);
}

}  // namespace ai_ask
