#pragma once
// What the assistant decided for one question: open a ready menu question, ask the person back, run a plan
// of several reads, decline with a reason, or report a reply that could not be used. Plain values.
#include "ai_ask/ai_ask_words.h"
#include "ai_ask/compose/compose_plan.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <optional>
#include <variant>

namespace ai_ask {

struct AiAskOpen {
  FinalQuestionListing listing;
  QString fromYmd;
  QString toYmd;
  bool periodNamed = false;  // the window comes from a period named for this question
  AiAskNames names;
  std::optional<QString> order;  // "highest" or "lowest"
  std::optional<qint64> rows;    // 1 to 500
  std::optional<Json> period;    // the model's period object, kept only when periodNamed
  std::optional<QString> movementFilter;  // "increased", for "expenses.movement" only
  std::optional<QString> side;            // "payable" or "receivable", for "party.biggest_balance" only
  std::optional<QString> deviation;       // what the ready answer does not cover
};

struct AiAskClarifyOption {
  QString label;
  std::optional<AiAskOpen> open;  // none for free text that names no menu question
};

struct AiAskClarify {
  QString question;
  QList<AiAskClarifyOption> options;
  std::optional<QString> corrected;  // what the decoder corrected in the model's choice
};

struct AiAskPlan {
  compose::ComposePlan plan;
};

struct AiAskDecline {
  QString reason;
};

struct AiAskBroken {
  QString problem;
};

using AiAskDecision = std::variant<AiAskOpen, AiAskClarify, AiAskPlan, AiAskDecline, AiAskBroken>;

}  // namespace ai_ask
