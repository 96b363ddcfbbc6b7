#pragma once
// A question about goods ("maal") that asks for no value must not be answered by a value question.
#include "ai_ask/ai_ask_words.h"

namespace ai_ask {

bool maalValueRejects(const FinalQuestionListing& listing, const QString& question);

}  // namespace ai_ask
