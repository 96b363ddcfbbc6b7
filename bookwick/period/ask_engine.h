#pragma once
// Pieces of the assistant engine around a model call: the JSON object pulled out of the model's reply
// text, and the price of one call from its token use.
#include "core/json.h"

#include <QString>
#include <optional>

// Token use of one model call, read from the reply's usage block.
struct AskUsageMeta {
  qint64 cacheHitPromptTokens = 0;
  qint64 cacheMissPromptTokens = 0;
  qint64 completionTokens = 0;

  // Each count: a JSON number rounded, a text read as a whole number, 0 when absent or unreadable;
  // cache-miss falls back to "prompt_tokens" when both cache counts are zero.
  static AskUsageMeta fromUsage(const Json& usage);
};

// The object between the first "{" and the last "}" of the reply (code fences removed), or none.
std::optional<Json> askParseLlmJson(const QString& text);
double askModelCostUsd(const AskUsageMeta& usage);
