#pragma once
// The assistant's menu, read from the same registry reply as the Question Bank.
#include "final_records/final_question_shelf.h"
#include "final_records/final_row_drill_door.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct FinalAskDescription {
  QStringList examples;
  QString meaning;
};

struct FinalAskMenu {
  std::optional<QStringList> askable;  // none when the reply has no "ai_askable"
  QHash<QString, FinalAskDescription> descriptions;
  QList<FinalRowDrillDoor> drillDoors;
  QHash<QString, QString> needs;  // question id -> the kind of name it takes
  FinalQuestionShelf shelf;

  // The data map of "getFinalQuestions". Throws FormatError when the directory or a drill door is malformed.
  static FinalAskMenu parse(const Json& reply);
};
