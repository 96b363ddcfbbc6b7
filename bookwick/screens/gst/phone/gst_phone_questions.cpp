/*
 * Walks the person through the open questions of a books match and then through its data issues,
 * one page at a time. One index, at_, runs over both lists: questions first, issues after them,
 * and the position past the end is the finished page. The cases, findings and stored answers stay
 * in the review screen's state, and this page reads them afresh on each call. Answers go back
 * through answerCase, and the review's revisionChanged is passed on as changed.
 */
#include "screens/gst/phone/gst_phone_questions.h"

#include "core/async.h"
#include "gst_recon/gst_books_match_view.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "screens/gst/phone/gst_phone_books_match.h"
#include "services/gst/gst_review_repository.h"
#include "services/gst/gst_row_decision.h"

namespace {
const QString kQuestionsLog = QStringLiteral("[GST] ");

// Any kind other than isThisTheOne gets the wording about a withdrawn bill.
std::pair<QString, QString> wordsOf(GstCaseKind kind) {
  if (kind == GstCaseKind::isThisTheOne)
    return {QString::fromUtf8("Yes — that is the one"), QString::fromUtf8("No — that is a different bill")};
  return {QString::fromUtf8("Yes — the supplier withdrew it"), QString::fromUtf8("No — the bill is genuinely missing")};
}
}  // namespace

GstPhoneQuestionsPageState::GstPhoneQuestionsPageState(QObject* parent) : ScreenState(parent) {}

void GstPhoneQuestionsPageState::open(QObject* review) {
  review_ = qobject_cast<GstPhoneBooksMatchScreenState*>(review);
  if (review_) connect(review_, &GstPhoneBooksMatchScreenState::revisionChanged, this, &GstPhoneQuestionsPageState::changed);
  at_ = firstOpen();
  setShown(true);
  Q_EMIT changed();
}

int GstPhoneQuestionsPageState::cases() const {
  return review_ && review_->bvp() ? int(review_->bvp()->decisionCases.size()) : 0;
}

int GstPhoneQuestionsPageState::findings() const {
  return review_ && review_->bvp() && review_->bvp()->view ? int(review_->bvp()->view->dataQuality.size()) : 0;
}

// An index out of range, a case without a record and a status text that is not recognised all read
// as pending, so such a question counts as open.
GstReviewStatus GstPhoneQuestionsPageState::statusAt(int i) const {
  if (!review_ || i < 0 || i >= cases()) return GstReviewStatus::pending;
  const auto record = review_->recordOfCase(review_->bvp()->decisionCases[size_t(i)]);
  return record ? gstReviewStatusFromText(record->statusText).value_or(GstReviewStatus::pending) : GstReviewStatus::pending;
}

// With questions 0 and 1 answered this gives 2. With none open it gives cases(), which is the
// first data issue or, without issues, the finished page.
int GstPhoneQuestionsPageState::firstOpen() const {
  for (int i = 0; i < cases(); ++i)
    if (statusAt(i) == GstReviewStatus::pending) return i;
  return cases();
}

// With 3 questions and 2 issues, at_ 0 to 2 is a Case, 3 and 4 are an Issue, and 5 is Finished.
GstPhoneQuestionsPageState::Kind GstPhoneQuestionsPageState::kind() const {
  if (at_ < cases()) return Kind::Case;
  if (at_ < cases() + findings()) return Kind::Issue;
  return Kind::Finished;
}

QString GstPhoneQuestionsPageState::title() const {
  switch (kind()) {
    case Kind::Case:
      return QStringLiteral("Question %1 of %2").arg(at_ + 1).arg(cases());
    case Kind::Issue:
      return QStringLiteral("Data issue %1 of %2").arg(at_ - cases() + 1).arg(findings());
    case Kind::Finished:
      break;
  }
  return QStringLiteral("Questions");
}

// Questions and issues share one bar: the third of 3 + 2 pages gives 3 / 5 = 0.6. The test for n
// avoids a division by zero.
double GstPhoneQuestionsPageState::progress() const {
  const int n = cases() + findings();
  return n > 0 ? double(at_ + 1) / n : 0;
}

// The kind test also guards the pointers below: Case requires cases() above zero, which requires a
// review with its bvp.
GstPhoneQuestion GstPhoneQuestionsPageState::question() const {
  if (kind() != Kind::Case) return {};
  const GstDecisionCase& c = review_->bvp()->decisionCases[size_t(at_)];
  const GstReviewStatus st = statusAt(at_);
  const auto [yesWords, noWords] = wordsOf(c.kind);
  QVariantList facts;
  auto fact = [&](const QString& l, const QString& v) {
    facts.push_back(QVariantMap{{QStringLiteral("label"), l}, {QStringLiteral("value"), v}});
  };
  fact(QStringLiteral("Supplier"), c.portal.supplier);
  fact(QStringLiteral("GSTIN"), c.portal.gstin);
  fact(QStringLiteral("Document"), c.portal.invoiceNo);
  if (!c.portal.date.isEmpty()) fact(QStringLiteral("Date"), gstPrettyDate(c.portal.date));
  fact(QStringLiteral("Value"), gstPhoneMoney(c.portal.filedValue));
  fact(QStringLiteral("Tax"), gstPhoneMoney(c.portal.gst));
  QVariantList candidates;
  for (const auto& k : c.candidates) {
    QStringList under;
    if (!k.date.isEmpty()) under << gstPrettyDate(k.date);
    under << gstPhoneMoney(k.value);
    if (!k.party.isEmpty()) under << k.party;
    candidates.push_back(QVariantMap{{QStringLiteral("voucher"), (k.voucherType + QLatin1Char(' ') + k.voucherNumber).trimmed()},
                                     {QStringLiteral("line"), under.join(QStringLiteral(" · "))}});
  }
  QString onFile, stale;
  const auto record = review_->recordOfCase(c);
  // The line about an earlier answer appears only once there is one. The record is tested
  // separately for who gave it and for what has changed since.
  if (st != GstReviewStatus::pending) {
    onFile = QStringLiteral("Your answer: ") + (st == GstReviewStatus::accepted ? yesWords : noWords);
    if (record && !record->decidedBy.trimmed().isEmpty()) onFile += QStringLiteral(" · answered by ") + record->decidedBy;
    // Compares the record with the case as it is now: title, date, the first candidate's value (0
    // without candidates) and the filed value.
    if (record)
      stale = record->stalenessAgainst(c.title, c.portal.date, c.candidates.empty() ? 0 : c.candidates.front().value,
                                       c.portal.filedValue).note();
  }
  GstPhoneQuestion q;
  q.title = c.title;
  q.id = c.candidateId;
  q.facts = facts;
  if (c.amendedFrom > 0)
    q.amended = QStringLiteral("Filed at ") + gstPhoneMoney(c.amendedFrom) + QStringLiteral(", later restated to ") +
                gstPhoneMoney(c.portal.filedValue) + QStringLiteral(".");
  q.note = review_->noteOf(c).value_or(QString());
  q.candidates = candidates;
  q.why = c.refusal;
  q.yes = yesWords;
  q.no = noWords;
  q.yesTicked = st == GstReviewStatus::accepted;
  q.noTicked = st == GstReviewStatus::rejected;
  q.answered = st != GstReviewStatus::pending;
  q.onFile = onFile;
  q.stale = stale;
  return q;
}

GstPhoneIssue GstPhoneQuestionsPageState::issue() const {
  if (kind() != Kind::Issue) return {};
  const auto& f = review_->bvp()->view->dataQuality[size_t(at_ - cases())];
  // Shows five rows at most: 8 rows give five lines and "… and 3 more".
  QStringList rows = f.rows.mid(0, 5);
  for (QString& r : rows) r = QStringLiteral("· ") + r;
  if (f.rows.size() > 5) rows << QString::fromUtf8("… and %1 more").arg(f.rows.size() - 5);
  // A severity other than "high" gets the warning tone. With 3 questions and 2 issues, at_ 3 reads
  // "Next" (4 < 5) and at_ 4 reads "Done".
  return {f.severity.toUpper(), int(f.severity == QLatin1String("high") ? BvpTone::danger : BvpTone::warning), f.headline,
          f.why, rows, at_ + 1 < cases() + findings() ? QStringLiteral("Next") : QStringLiteral("Done")};
}

// Yes and no both count as answered. Without questions, 0 equals 0, so the page reports everything
// answered.
GstPhoneFinished GstPhoneQuestionsPageState::finished() const {
  int answered = 0;
  for (int i = 0; i < cases(); ++i)
    if (statusAt(i) != GstReviewStatus::pending) ++answered;
  const bool all = answered == cases();
  const int n = cases(), f = findings();
  return {all,
          n > 0 ? QStringLiteral("%1 of %2 question%3 answered").arg(answered).arg(n).arg(n == 1 ? "" : "s")
                : QStringLiteral("No questions to answer"),
          f > 0 ? QStringLiteral("%1 data issue%2 to fix in Tally").arg(f).arg(f == 1 ? "" : "s") : QString()};
}

// Moves on without storing an answer, so the question stays open and again() can return to it. The
// index stops at the finished page.
void GstPhoneQuestionsPageState::next() {
  refusal_.clear();
  at_ = std::min(at_ + 1, cases() + findings());
  Q_EMIT changed();
}

void GstPhoneQuestionsPageState::again() {
  refusal_.clear();
  at_ = firstOpen();
  Q_EMIT changed();
}

void GstPhoneQuestionsPageState::yes() { launchAndLog(answer(GstReviewStatus::accepted), kQuestionsLog); }
void GstPhoneQuestionsPageState::no() { launchAndLog(answer(GstReviewStatus::rejected), kQuestionsLog); }
void GstPhoneQuestionsPageState::clearAnswer() { launchAndLog(answer(GstReviewStatus::pending), kQuestionsLog); }

// Saves through the review and ignores a tap while an earlier answer is on its way. The outcome is
// the sentence to show, empty on success.
QCoro::Task<void> GstPhoneQuestionsPageState::answer(GstReviewStatus status) {
  if (busy_ || kind() != Kind::Case || !review_) co_return;
  QPointer<GstPhoneQuestionsPageState> self(this);
  busy_ = true;
  refusal_.clear();
  Q_EMIT changed();
  const QString outcome = co_await review_->answerCase(at_, status);
  // The page may be destroyed or hidden during the wait, so self is tested before a member is
  // touched.
  if (!self || !self->isShown()) co_return;
  busy_ = false;
  refusal_ = outcome;
  // A saved yes or no moves to the next page. A refusal stays on the question with its text, and a
  // cleared answer stays so that it can be given anew.
  if (outcome.isEmpty() && status != GstReviewStatus::pending) ++at_;
  Q_EMIT changed();
}
