#pragma once
// Narrows the menu to the profit questions whose declared metric, measure and comparison fit the question.
#include "ai_ask/ai_ask_words.h"

#include <optional>

namespace ai_ask {

// None, or the fitting ids in menu order (maybe none).
std::optional<QStringList> profitIntentIds(const AiAskMenu& menu, const QString& question);

// A term occurs in a text when it is not joined to a letter a-z on either side (the term lower-cased).
bool profitTermOccurs(const QString& term, const QString& text);
// The same test as a pattern, for checking against a JavaScript engine.
QString profitTermPattern(const QString& term);

}  // namespace ai_ask
