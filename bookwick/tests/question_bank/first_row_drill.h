#pragma once
// The drill a question's first answer row opens for the sample company, as its answer page opens it.
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/qb/final_question_api.h"

#include <QString>
#include <nlohmann/json.hpp>

// `a` has rows; the drill follows the first one's `identityKey`, with its customer's name as the row's name.
inline FinalQuestionDrillInputs firstRowDrill(const FinalQuestionAnswer& a, const QString& questionId, const QString& company,
                                              const QString& fromYmd, const QString& toYmd, const char* identityKey) {
  const Json& row = *a.rows().front();
  FinalQuestionDrillInputs in;
  in.questionId = questionId;
  in.companyGuid = company;
  in.companyName = QStringLiteral("Sahyadri Trading & Co.");
  in.fromYmd = fromYmd;
  in.toYmd = toYmd;
  in.identity = QString::fromStdString(row[identityKey].get<std::string>());
  in.parentRow = row;
  in.parentRow["name"] = row["customer_name"];
  in.basisLine = a.presentation().basisLine();
  return in;
}
