#pragma once
// The expenses dashboard's reads that other screens share: where the period's money went (the generic
// answer of "expenses.money_went") and its complete total, the figure a home box shows.
#include "final_records/final_question_answer.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class FinalQuestionApi;

class FinalExpensesDashboardApi {
 public:
  static inline const QString kMoneyWent = QStringLiteral("expenses.money_went");

  // Asks through the given question API, else the shared one.
  explicit FinalExpensesDashboardApi(std::shared_ptr<const FinalQuestionApi> questions = nullptr);

  // The answer for the company and the period (yyyyMMdd), with empty selections.
  QCoro::Task<FinalQuestionAnswer> summary(QString companyGuid, QString fromYmd, QString toYmd) const;

  // The answer's finite "total_booked_value" when it has no unavailable reason, is for this company (or
  // names none) and its "data_state" is "ready" or "zero"; else none.
  static std::optional<double> completeTotal(const FinalQuestionAnswer* answer, const QString& companyGuid);

 private:
  std::shared_ptr<const FinalQuestionApi> questions_;
};
