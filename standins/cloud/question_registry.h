#pragma once
// The cloud's question registry ("getFinalQuestions"): the Question Bank's shelves and the assistant's ask
// menu, held in the stand-in's state so a test can replace it. The sample has shelves three deep, a question
// on two shelves, "R2", a "simple_answer" sent as text and an ask menu with drill doors: shelves the
// assistant's scopes claim, item questions the composed answers cover, catalogue-only questions and the needs
// and descriptions of the asked ones; the cash and bank answers that open screens of their own; last, the two
// doors to the app's own screens. Every listing says where else the app offers it ("wired_at"), empty when
// only the Question Bank does.
#include "core/json.h"

#include <QString>
#include <memory>
#include <utility>

namespace cloud_standin {

class QuestionRegistryDesk {
 public:
  QuestionRegistryDesk();
  ~QuestionRegistryDesk();

  // The reply's data map (the sample until a test replaces it).
  Json& registry() { return *registry_; }
  const Json& registry() const { return *registry_; }

  QString doorMissingKey;  // when set, the first drill door is sent without this key
  bool askable = true;     // false: the reply carries no "ai_askable", as an older server sends it

 private:
  std::unique_ptr<Json> registry_;
};

Json sampleQuestionRegistry();
// The tags of the expenses-booked-against-paid listing, which its answer echoes.
Json expenseSettlementTags();

// The status and envelope answering "getFinalQuestions".
std::pair<int, Json> finalQuestionsReply(const QuestionRegistryDesk& desk);

}  // namespace cloud_standin
