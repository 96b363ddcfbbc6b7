#include "kits/qb/question_entity_pick.h"

namespace {
QuestionEntityPickerDoor& questionEntityDoor() {
  static QuestionEntityPickerDoor d;
  return d;
}
}  // namespace

void setQuestionEntityPickerDoor(QuestionEntityPickerDoor d) { questionEntityDoor() = std::move(d); }

QCoro::Task<std::optional<FinalHomeSearchRow>> openQuestionEntityPickerThroughDoor(QuestionEntityPickerInputs inputs) {
  if (!questionEntityDoor()) co_return std::nullopt;
  auto job = questionEntityDoor()(std::move(inputs));
  co_return co_await std::move(job);
}
