#pragma once
// Pieces of the assistant engine around a model call: the JSON object pulled out of the model's reply
// text, and the price of one call from its token use.
#include "core/json.h"

#include <QString>
#include <optional>

// Token use and time of one model call, read from the reply's usage block.
struct AskUsageMeta {
  qint64 cacheHitPromptTokens = 0;
  qint64 cacheMissPromptTokens = 0;
  qint64 completionTokens = 0;
  qint64 elapsedMs = 0;  // from the start of the send to the reply, on this device
  QString model;         // the model's label; empty when unknown

  // Each count: a JSON number rounded, a text read as a whole number, 0 when absent or unreadable;
  // cache-miss falls back to "prompt_tokens" when both cache counts are zero.
  static AskUsageMeta fromUsage(const Json& usage, qint64 elapsedMs = 0, const QString& model = {});
};

// The rupee label of a model call's cost: "₹0" for nothing, else 4 decimals below ₹0.01, 3 below ₹1 and
// 2 from ₹1 up.
struct AskVelmoraCost {
  static QString inrLabel(qint64 cachedPromptTokens, qint64 uncachedPromptTokens, qint64 completionTokens);
};

// The object between the first "{" and the last "}" of the reply (code fences removed), or none.
std::optional<Json> askParseLlmJson(const QString& text);
double askModelCostUsd(const AskUsageMeta& usage);
