#include "kits/qb/question_entity_pick.h"

namespace {
QuestionEntityPickerDoor& door() {
  static QuestionEntityPickerDoor d;
  return d;
}
}  // namespace

void setQuestionEntityPickerDoor(QuestionEntityPickerDoor d) { door() = std::move(d); }

QCoro::Task<std::optional<FinalHomeSearchRow>> openQuestionEntityPickerThroughDoor(QuestionEntityPickerInputs inputs) {
  if (!door()) co_return std::nullopt;
  auto job = door()(std::move(inputs));
  co_return co_await std::move(job);
}
