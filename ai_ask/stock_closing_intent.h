#pragma once
// A plain question for the total closing stock, or for one item's closing stock: the model is then offered
// only the direct answer.
#include "ai_ask/ai_ask_words.h"

#include <optional>

namespace ai_ask {

bool isStockClosingValueQuestion(const FinalQuestionListing& listing);
bool isStockItemClosingQuestion(const FinalQuestionListing& listing);
// The id of the first listing that asksTotalClosingStock, else none.
std::optional<QStringList> stockClosingIntentIds(const AiAskMenu& menu, const QString& question);
bool asksTotalClosingStock(const FinalQuestionListing& listing, const QString& question);
bool stockClosingAliasMatches(const FinalQuestionListing& listing, const QString& question);
bool asksItemClosingStock(const FinalQuestionListing& listing, const QString& question);

struct AiAskSuggestion;
// The shown suggestion that answers a refused question with the closing stock's own question: only when
// exactly one suggestion scores exactly 1.0 and it opens the closing-stock value or the item closing
// question. None otherwise: two exact answers leave the refusal standing.
const AiAskSuggestion* closingStockRescue(const QList<AiAskSuggestion>& shown);

// The pattern of an item closing alias ("closing stock of <item>"), or none when the alias does not hold
// the placeholder exactly once.
std::optional<QString> itemClosingAliasPattern(const QString& alias);

}  // namespace ai_ask
