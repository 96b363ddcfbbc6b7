#pragma once
// One answer of the question service for an expense page or card: asks for the company, period, question
// and selections, runs the page's reply check, refuses another company's answer, and tells its listeners
// (`changed`) at the start and end of every read that still counts. A period control hands new periods to
// applyPeriod. The page that makes a loader owns and disposes it; a borrower never disposes it.
#include "core/json.h"
#include "final_records/final_question_answer.h"
#include "kits/final_shared/final_date_api.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class FinalQuestionApi;

class ExpenseAnswerLoader : public QObject {
  Q_OBJECT
 public:
  // Refuses an answer map by throwing FormatError.
  using ReplyCheck = std::function<void(const Json& answer)>;
  enum class State { Loading, Failed, Unavailable, Ready, Disposed };

  ExpenseAnswerLoader(std::shared_ptr<const FinalQuestionApi> questions, QString companyGuid, QString companyName,
                      QString fromYmd, QString questionId, QString toYmd, ReplyCheck check,
                      std::shared_ptr<const Json> selections = nullptr, QObject* parent = nullptr);

  // Never fails: an error ends in Failed. Completes when the reply was applied or dropped.
  QCoro::Task<void> load();
  QCoro::Task<void> applyPeriod(FinalDateSelection period);
  // The period a control shows: the chosen one while its dates are the loader's, else a custom range.
  FinalDateSelection selection() const;
  void dispose();

  State state() const;
  const std::shared_ptr<const FinalQuestionApi>& questions() const { return questions_; }
  const QString& questionId() const { return questionId_; }
  const QString& companyGuid() const { return companyGuid_; }
  const QString& companyName() const { return companyName_; }
  const QString& fromYmd() const { return fromYmd_; }
  const QString& toYmd() const { return toYmd_; }
  const std::shared_ptr<const Json>& selections() const { return selections_; }
  const std::optional<FinalQuestionAnswer>& answer() const { return answer_; }
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  bool disposed() const { return disposed_; }
  quint64 token() const { return token_; }

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<const FinalQuestionApi> questions_;
  QString questionId_;
  QString companyGuid_;
  QString companyName_;
  std::shared_ptr<const Json> selections_;
  ReplyCheck check_;
  QString fromYmd_;
  QString toYmd_;
  std::optional<FinalQuestionAnswer> answer_;
  bool loading_ = true;
  bool failed_ = false;
  bool disposed_ = false;
  quint64 token_ = 0;
  std::optional<FinalDateSelection> chosen_;
};
