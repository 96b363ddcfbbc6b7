#pragma once
// A built question's pages as a test sees them: every push kept with what it was given, each giving `reply`
// (none: a cancelled pick); nothing is shown.
#include "final/question_bank/built_question_destination.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>
#include <vector>

class RecordedQuestionPages : public BuiltQuestionPages {
 public:
  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    pushed.emplace_back(std::move(id), std::move(properties));
    co_return reply;
  }

  std::vector<std::pair<QString, QVariantMap>> pushed;
  QVariant reply;
};
