#pragma once
// The model's decision read strictly against the menu it was shown, and the helpers around it.
#include "ai_ask/ai_ask_words.h"

#include <QString>
#include <optional>
#include <utility>

struct SqlLabCtx;

namespace ai_ask {

// A question about expenses that went up ("top five expenses that increased").
bool asksExpenseIncreases(const QString& question);
// The count such a question asks for, in digits or as a word from one to ten.
std::optional<qint64> expenseIncreaseCount(const QString& question);

}  // namespace ai_ask
