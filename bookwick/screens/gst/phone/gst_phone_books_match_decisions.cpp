// The phone books match: answering cases, undo, history and the Excel export.
#include "screens/gst/phone/gst_phone_books_match.h"
#include "screens/gst/phone/gst_phone_books_match_inner.h"

#include "core/async.h"
#include "core/log.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_money.h"
#include "kits/base/dialog_host.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "screens/gst/phone/bvp_phone_review.h"
#include "screens/gst/phone/gst_phone_bvp_summary.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "services/api/user_messages.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/workspaces/account_service.h"
#include "services/gst/gst_phone_excel_share.h"
#include "services/gst/gst_row_decision.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <algorithm>
#include <qcoro/qcorosignal.h>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::gstIndianMoney;
using namespace gst_phone_books_match_inner;

// ---- decisions ----

GstReviewDecision GstPhoneBooksMatchScreenState::decisionOf(const GstPhoneFilingEntry& e) const {
  GstReviewDecision d;
  d.key = gstRowDecisionKey(e.row);
  d.status = e.status;
  d.reason = e.reason;
  d.bucket = bvpPhoneGroupName(gstListedBucket(e.row));
  // When the books side of a row is blank, the portal's date or supplier is used, so the filed
  // decision still names its bill.
  d.docDate = e.row.date.isEmpty() ? e.row.portalDate : e.row.date;
  d.supplier = e.row.supplier.isEmpty() ? e.row.portalSupplier : e.row.supplier;
  d.booksValue = e.row.booksValue;
  d.portalValue = e.row.portalValue;
  return d;
}

void GstPhoneBooksMatchScreenState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

// The flag is tested again after each signal, because busyChanged also fires when work starts and
// another waiter may have taken the turn first. The guard is read before busy_, so a screen that
// is gone ends the loop.
QCoro::Task<void> GstPhoneBooksMatchScreenState::waitIdle() {
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  while (self && self->busy_) co_await qCoro(self.data(), &GstPhoneBooksMatchScreenState::busyChanged);
}

// Files the entries as one batch and reloads the year. The result is the text to show: empty after
// a filing with no failures, and also when the screen is busy or there is nothing to file, in
// which case nothing is written.
QCoro::Task<QString> GstPhoneBooksMatchScreenState::file(std::vector<GstPhoneFilingEntry> entries) {
  if (busy_ || entries.empty()) co_return QString();
  if (!in_.canReview) {
    lineMessage_ = kReadOnly;
    Q_EMIT listChanged();
    co_return kReadOnly;
  }
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  // Held by value because fy_ can change while the calls are out; the save, the reload and the
  // undo record use this copy.
  const QString year = fy_;
  std::vector<GstPhoneFilingEntry> keyed;
  QStringList failures;
  for (auto& e : entries) {
    const auto key = gstRowDecisionKey(e.row);
    if (key.key) keyed.push_back(e);
    else failures << key.reason;
  }
  // What is on file now must be read before the save, because decisions_ is replaced afterwards.
  // The year travels with it, so an undo writes to the year it came from.
  UndoRecord undo{{}, year};
  for (const auto& e : keyed) {
    const auto record = recordOf(e.row);
    undo.before.push_back({record ? record->reason : QString(), e.row, statusOf(e.row)});
  }
  const bool clearing = std::all_of(entries.begin(), entries.end(),
                                    [](const GstPhoneFilingEntry& e) { return e.status == GstReviewStatus::pending; });
  setBusy(true);
  int filed = 0;
  std::optional<GstReviewSnapshot> snapshot;
  QString broke;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstWorkingPapers* const papers = in_.papers;
  const QString company = in_.companyGuid;
  try {
    if (!keyed.empty()) {
      std::vector<GstReviewDecision> decisions;
      for (const auto& e : keyed) decisions.push_back(decisionOf(e));
      // The answer comes per decision, so a batch can be filed in part: the filed ones are counted
      // and the others add their reasons.
      const auto results = co_await papers->saveMany(company, std::move(decisions), year);
      for (const auto& r : results) {
        if (r.filed()) ++filed;
        else failures << r.reason;
      }
    }
    snapshot = co_await papers->load(company, year);
  } catch (...) {
    broke = QString::fromUtf8("The decision could not be confirmed — reopen the year to see what is on file. The error was: ") +
            failureOf(std::current_exception());
  }
  if (!self) co_return broke;
  if (!broke.isEmpty()) {
    setBusy(false);
    lineMessage_ = broke;
    Q_EMIT listChanged();
    co_return broke;
  }
  // The total counts rows without a key too, and their reasons come first. Five entries, one
  // without a key and one refused, give "2 of 5 could not be filed. " and the keyless row's
  // reason; a single entry gives its reason alone.
  QString outcome;
  if (!failures.isEmpty())
    outcome = entries.size() == 1 ? failures.first()
                                  : QStringLiteral("%1 of %2 could not be filed. ").arg(failures.size()).arg(entries.size()) +
                                        failures.first();
  if (!isShown()) co_return outcome;
  // Decisions of the year just filed must not land on another year's rows, so after a change of
  // year the snapshot is dropped and the selection kept.
  if (fy_ == year) {
    decisions_ = std::move(snapshot);
    ++revision_;
    selected_.clear();
  }
  lineMessage_ = outcome;
  rebuildFigures();
  setBusy(false);
  Q_EMIT revisionChanged();
  Q_EMIT headerChanged();
  Q_EMIT listChanged();
  // An undo is offered when at least one decision was filed. It replaces the one before, so just
  // the latest such filing can be taken back.
  if (filed > 0) {
    undo_ = std::move(undo);
    // The token ties a timer to its own filing. If filing 4 is followed by filing 5 before the
    // time is up, the timer of 4 finds 5 and leaves the newer undo alone.
    const quint64 mine = ++undoToken_;
    QString text = clearing ? QStringLiteral("Remark cleared") : QStringLiteral("Remark saved");
    if (filed > 1) text += QStringLiteral(" on %1 bills").arg(filed);
    notice(text, QStringLiteral("Undo"), kUndoMs);
    QTimer::singleShot(kUndoMs, this, [this, mine] {
      if (mine == undoToken_) undo_.reset();
    });
  }
  co_return outcome;
}

// The record is moved out before the work starts, so a second press finds nothing, and the new
// token turns the pending timer into a no-op.
void GstPhoneBooksMatchScreenState::pressUndo() {
  if (!undo_) return;
  UndoRecord record = std::move(*undo_);
  undo_.reset();
  ++undoToken_;
  MessageHelper::instance().hideCurrent();
  launchAndLog(undo(std::move(record)), kBooksMatchLog);
}

QCoro::Task<void> GstPhoneBooksMatchScreenState::undo(UndoRecord record) {
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  // One write at a time per screen: an undo waits for a filing under way, and holds the buttons meanwhile.
  co_await waitIdle();
  if (!self) co_return;
  // Nothing is awaited between the idle check and this line, so no other filing can slip in.
  setBusy(true);
  QString message;
  std::optional<GstReviewSnapshot> snapshot;
  bool broke = false;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstWorkingPapers* const papers = in_.papers;
  const QString company = in_.companyGuid;
  try {
    std::vector<GstReviewDecision> decisions;
    // The earlier status and reason are sent like a fresh decision. A row that had no reason gets
    // "undone", so one never remarked on goes back to pending with that text.
    for (const auto& e : record.before) {
      if (!gstRowDecisionKey(e.row).key) continue;
      GstPhoneFilingEntry back{e.reason.trimmed().isEmpty() ? QStringLiteral("undone") : e.reason, e.row, e.status};
      decisions.push_back(decisionOf(back));
    }
    if (!decisions.empty()) {
      // Counted before the move, since the vector's size cannot be relied on afterwards.
      const int sent = int(decisions.size());
      const auto results = co_await papers->saveMany(company, std::move(decisions), record.fy);
      QStringList failures;
      for (const auto& r : results)
        if (!r.filed()) failures << r.reason;
      if (!failures.isEmpty())
        message = QStringLiteral("%1 of %2 could not be put back. ").arg(failures.size()).arg(sent) + failures.first();
    }
    snapshot = co_await papers->load(company, record.fy);
  } catch (...) {
    broke = true;
    message = QStringLiteral("The undo did not go through: ") + failureOf(std::current_exception());
  }
  if (!self) co_return;
  setBusy(false);
  if (!isShown()) co_return;
  if (!broke && fy_ == record.fy) {
    decisions_ = std::move(snapshot);
    ++revision_;
    rebuildFigures();
    Q_EMIT revisionChanged();
  }
  lineMessage_ = message;
  Q_EMIT headerChanged();
  Q_EMIT listChanged();
}

// No remark means clear: the entry gets an empty reason and pending. The index list is taken by
// value because callers pass selected_, which file() empties along the way.
QCoro::Task<QString> GstPhoneBooksMatchScreenState::decide(std::vector<int> rows, std::optional<GstRemark> remark) {
  std::vector<GstPhoneFilingEntry> entries;
  if (!bvp_) co_return QString();
  for (int i : rows) {
    if (i < 0 || size_t(i) >= bvp_->rows.size()) continue;
    entries.push_back({remark ? remark->title : QString(), bvp_->rows[size_t(i)],
                       remark ? bvpPhoneStatusOfKind(remark->kind) : GstReviewStatus::pending});
  }
  co_return co_await file(std::move(entries));
}

QString GstPhoneBooksMatchScreenState::bulkText() const {
  return QString::number(selected_.size()) + (selected_.size() == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills")) +
         QString::fromUtf8(" selected — one remark for each");
}

// Counts by the same two tests as bulkSuggested(), so the number offered is the number it will try
// to file; change both together.
int GstPhoneBooksMatchScreenState::bulkSuggestions() const {
  if (!bvp_) return 0;
  int n = 0;
  for (int i : selected_) {
    const auto& r = bvp_->rows[size_t(i)];
    if (statusOf(r) == GstReviewStatus::pending && gstSuggestedRemark(r)) ++n;
  }
  return n;
}

bool GstPhoneBooksMatchScreenState::bulkCanClear() const {
  if (!bvp_) return false;
  for (int i : selected_)
    if (statusOf(bvp_->rows[size_t(i)]) != GstReviewStatus::pending) return true;
  return false;
}

void GstPhoneBooksMatchScreenState::bulkRemark() {
  if (busy_ || selected_.empty()) return;
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  // self is a parameter, not a capture: the lambda object dies at the end of this statement, while
  // parameters live on in the coroutine's frame.
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    const auto& list = bvpPhoneRemarks(self->bucket_);
    BvpPhoneChoices choices;
    // The key of a choice is its position as text, so "2" comes back as the third reason.
    for (size_t i = 0; i < list.reasons.size(); ++i) choices.emplace_back(QString::number(i), list.reasons[i].title);
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), QString(), choices, list.question);
    if (!chosen || !self || !self->isShown()) co_return;
    const GstRemark remark = bvpPhoneRemarks(self->bucket_).reasons.at(size_t(chosen->toInt()));
    co_await self->decide(self->selected_, remark);
  }(self), kBooksMatchLog);
}

// Rows that already have a decision are skipped, so a suggestion does not overwrite an answer.
// With no entries left, file() returns at once.
void GstPhoneBooksMatchScreenState::bulkSuggested() {
  if (busy_ || !bvp_) return;
  std::vector<GstPhoneFilingEntry> entries;
  for (int i : selected_) {
    const auto& r = bvp_->rows[size_t(i)];
    if (statusOf(r) != GstReviewStatus::pending) continue;
    if (const auto s = gstSuggestedRemark(r)) entries.push_back({s->title, r, bvpPhoneStatusOfKind(s->kind)});
  }
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, std::vector<GstPhoneFilingEntry> e) -> QCoro::Task<void> {
    if (self) co_await self->file(std::move(e));
  }(QPointer<GstPhoneBooksMatchScreenState>(this), std::move(entries)), kBooksMatchLog);
}

void GstPhoneBooksMatchScreenState::bulkClear() {
  if (busy_) return;
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    if (self) co_await self->decide(self->selected_, std::nullopt);
  }(QPointer<GstPhoneBooksMatchScreenState>(this)), kBooksMatchLog);
}

QCoro::Task<QString> GstPhoneBooksMatchScreenState::answerCase(int index, GstReviewStatus status) {
  if (!bvp_ || index < 0 || size_t(index) >= bvp_->decisionCases.size()) co_return QString();
  if (!in_.canReview) co_return kReadOnly;
  // A copy, because bvp_ may be replaced while the calls are out.
  const GstDecisionCase c = bvp_->decisionCases[size_t(index)];
  const auto key = c.reviewKey();
  if (!key.key)
    co_return QStringLiteral("This question has nothing stable to file an answer against, so it cannot be answered: ") +
        key.reason;
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  const QString year = fy_;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstWorkingPapers* const papers = in_.papers;
  const QString company = in_.companyGuid;
  try {
    // The books value comes from the first candidate, or is 0 when there is none.
    const auto result = co_await papers->save(gstCaseKindText(c.kind), company, c.portal.date, year, key,
                                              c.candidates.empty() ? 0 : c.candidates.front().value,
                                              c.portal.filedValue, status, c.portal.supplier, QString());
    auto snapshot = co_await papers->load(company, year);
    if (self && self->isShown() && self->fy_ == year) {
      self->decisions_ = std::move(snapshot);
      ++self->revision_;
      self->rebuildFigures();
      Q_EMIT self->revisionChanged();
    }
    co_return result.filed() ? QString() : result.reason;
  } catch (...) {
  }
  co_return QStringLiteral("Your answer could not be saved. Please try again.");
}

// The key is made before the wait and row is not read after it, so the caller's row need not last
// until the history arrives.
QCoro::Task<std::vector<Json>> GstPhoneBooksMatchScreenState::historyOf(const GstBvpRow& row) {
  if (!in_.papers) co_return {};
  const auto key = gstRowDecisionKey(row);
  co_return co_await in_.papers->history(in_.companyGuid, fy_, key);
}
