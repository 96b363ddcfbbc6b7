#pragma once
// The two closing-balance questions that compare all parties: phrasings their owner declared unsupported,
// and which balance side a question names.
#include "ai_ask/ai_ask_words.h"

namespace ai_ask {

bool isPartyBalanceQuestion(const FinalQuestionListing& listing);
bool partyBalanceRejects(const FinalQuestionListing& listing, const QString& question);
// "payable" and/or "receivable", in that order.
QStringList partyBalanceSides(const FinalQuestionListing& listing, const QString& question);
bool partyBalanceAliasMatches(const FinalQuestionListing& listing, const QString& question);

}  // namespace ai_ask
