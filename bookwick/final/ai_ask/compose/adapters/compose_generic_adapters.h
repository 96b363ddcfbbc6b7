#pragma once
// The generic adapters: one for every menu question that the compose engine may read through its generic
// answer and that no hand adapter covers, with the eligibility rules, the label, and the read of one
// generic answer.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "final_records/final_question_answer.h"
#include "final_records/final_question_listing.h"

#include <QList>
#include <QSet>
#include <memory>

namespace compose {

// The generic answer of one question for a company and window: "getFinalQuestionAnswer" through the route
// (none: the cloud client), with no selections. A reader of another road derives.
class ComposeGenericAnswers {
 public:
  explicit ComposeGenericAnswers(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  virtual ~ComposeGenericAnswers() = default;
  ComposeGenericAnswers(const ComposeGenericAnswers&) = delete;
  ComposeGenericAnswers& operator=(const ComposeGenericAnswers&) = delete;

  virtual QCoro::Task<FinalQuestionAnswer> answer(QString questionId, QString companyGuid, QString fromYmd, QString toYmd) const;

 private:
  CallRoutePtr rpc_;
};

using ComposeGenericAnswersPtr = std::shared_ptr<const ComposeGenericAnswers>;

bool composeGenericEligible(const FinalQuestionListing& listing);
QString composeGenericLabel(const FinalQuestionListing& listing);
// Throws ComposeReadError for an answer that is not a rupee figure or names no period; FormatError for a
// presentation it cannot read.
ComposeRead composeReadFromGenericAnswer(const ComposeRequest& request, const FinalQuestionAnswer& answer,
                                         const QString& label);
// In menu order; a taken id, an ineligible listing and a repeated id are skipped.
QList<ComposeAdapter> composeGenericAdapters(const QList<FinalQuestionListing>& menu, ComposeGenericAnswersPtr genericAnswer,
                                             const QSet<QString>& takenIds);

}  // namespace compose
