/*
 * Fetches one answer at a time for a company, question and period, and holds it with the flags
 * from which its state is worked out. Each load takes a new token, and a reply is applied only if
 * that token is still the latest and the loader is alive and not disposed. A change of dates goes
 * through the same load.
 */
#include "final/expenses/expense_answer_loader.h"

#include "core/errors.h"
#include "kits/qb/final_question_api.h"

#include <QPointer>
#include <nlohmann/json.hpp>

// Null questions fall back to the shared service and null selections to an empty object, so a
// request always carries an object.
ExpenseAnswerLoader::ExpenseAnswerLoader(std::shared_ptr<const FinalQuestionApi> questions, QString companyGuid,
                                         QString companyName, QString fromYmd, QString questionId, QString toYmd,
                                         ReplyCheck check, std::shared_ptr<const Json> selections, QObject* parent)
    : QObject(parent),
      questions_(questions ? std::move(questions) : FinalQuestionApi::shared()),
      questionId_(std::move(questionId)),
      companyGuid_(std::move(companyGuid)),
      companyName_(std::move(companyName)),
      selections_(selections ? std::move(selections) : std::make_shared<const Json>(Json::object())),
      check_(std::move(check)),
      fromYmd_(std::move(fromYmd)),
      toYmd_(std::move(toYmd)) {}

// The order decides: a reload shows Loading although an older answer is still held. A new loader
// is Loading even before load() is called.
ExpenseAnswerLoader::State ExpenseAnswerLoader::state() const {
  if (disposed_) return State::Disposed;
  if (loading_) return State::Loading;
  if (failed_) return State::Failed;
  if (!answer_ || !answer_->answer()) return State::Unavailable;
  return State::Ready;
}

namespace {
// A reply counts while its loader lives, is not disposed and no later load began.
bool stillCounts(const QPointer<ExpenseAnswerLoader>& self, quint64 token) {
  return self && !self->disposed() && self->token() == token;
}
}  // namespace

QCoro::Task<void> ExpenseAnswerLoader::load() {
  if (disposed_) co_return;
  QPointer<ExpenseAnswerLoader> self(this);
  // If loads 1 and 2 overlap, reply 1 finds the token at 2 and is dropped, whichever arrives
  // first.
  const quint64 token = ++token_;
  loading_ = true;
  failed_ = false;
  Q_EMIT changed();
  std::optional<FinalQuestionAnswer> got;
  bool failed = false;
  try {
    // This copy keeps the service alive during the wait, even if the loader is destroyed.
    const auto api = questions_;
    auto job = api->answer({companyGuid_, fromYmd_, questionId_, toYmd_, selections_, false});
    FinalQuestionAnswer reply = co_await std::move(job);
    // Must come before any member is touched, since the loader may have gone during the wait.
    if (!stillCounts(self, token)) co_return;
    if (const Json* map = reply.answer()) {
      if (check_) check_(*map);
      // The check runs first; an answer that names no company passes.
      if (map->is_object()) {
        const auto it = map->find("company_guid");
        if (it != map->end() && !it->is_null() &&
            (!it->is_string() || json::toQString(it->get<std::string>()) != companyGuid_))
          throw FormatError(QStringLiteral("Answer belongs to another company"));
      }
    }
    got = std::move(reply);
  } catch (const std::exception&) {
    failed = true;
  }
  // Needed again because a request that throws skips the test above.
  if (!stillCounts(self, token)) co_return;
  if (failed) {
    failed_ = true;
    // A failed reload drops the earlier answer too.
    answer_.reset();
  } else {
    answer_ = std::move(got);
  }
  loading_ = false;
  Q_EMIT changed();
}

QCoro::Task<void> ExpenseAnswerLoader::applyPeriod(FinalDateSelection period) {
  if (disposed_) co_return;
  // Kept before the dates are compared, so another choice with the same dates is announced without
  // a new read.
  chosen_ = period;
  if (period.fromYmd == fromYmd_ && period.toYmd == toYmd_) {
    Q_EMIT changed();
    co_return;
  }
  fromYmd_ = period.fromYmd;
  toYmd_ = period.toYmd;
  co_await load();
}

FinalDateSelection ExpenseAnswerLoader::selection() const {
  if (chosen_ && chosen_->fromYmd == fromYmd_ && chosen_->toYmd == toYmd_) return *chosen_;
  FinalDateSelection s;
  s.fromYmd = fromYmd_;
  s.toYmd = toYmd_;
  return s;
}

// Does not cancel a running request or emit changed; the reply is dropped when it arrives.
void ExpenseAnswerLoader::dispose() { disposed_ = true; }
