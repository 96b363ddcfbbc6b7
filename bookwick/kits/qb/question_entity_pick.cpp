/*
 * Keeps one process-wide door, null until set, and forwards each opening to it.
 */
#include "kits/qb/question_entity_pick.h"

namespace {
QuestionEntityPickerDoorPtr& questionEntityDoor() {
  static QuestionEntityPickerDoorPtr d;
  return d;
}
}  // namespace

void setQuestionEntityPickerDoor(QuestionEntityPickerDoorPtr d) { questionEntityDoor() = std::move(d); }

QCoro::Task<std::optional<FinalHomeSearchRow>> openQuestionEntityPickerThroughDoor(QuestionEntityPickerInputs inputs) {
  // This copy keeps the door alive through the await, even if it is replaced meanwhile.
  const QuestionEntityPickerDoorPtr door = questionEntityDoor();
  if (!door) co_return std::nullopt;
  auto job = door->open(std::move(inputs));
  co_return co_await std::move(job);
}
