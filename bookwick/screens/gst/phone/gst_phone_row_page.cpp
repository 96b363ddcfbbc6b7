/*
 * Shows one row of the books-against-portal review at a time, with its chips, suggested remark,
 * reasons and history, and files the user's remark on it. The page holds only indexes; the rows,
 * statuses and records belong to the review screen, and row() looks the current one up on each
 * use. Moving to another row or a new revision of the review runs rowMoved() and readHistory(),
 * which refill the list models and signal QML. Each way of choosing a remark ends in fileRemark(),
 * which passes it to the review and shows what comes back. open() must run before start(), or
 * there is no row to read history for.
 */
#include "screens/gst/phone/gst_phone_row_page.h"

#include "core/async.h"
#include "gst_recon/gst_bvp_row.h"
#include "kits/base/dialog_host.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "screens/gst/phone/bvp_phone_review.h"
#include "screens/gst/phone/gst_phone_books_match.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_review_repository.h"
#include "services/gst/gst_row_decision.h"

#include <QPointer>
#include <QUrl>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;

namespace {
const QString kRowLog = QStringLiteral("[GST] ");

// The remark sheet: (clear, remark) once chosen; none when dismissed.
// The host is watched: the first sheet's answer may arrive after its page and host went.
QCoro::Task<std::optional<std::pair<bool, std::optional<GstRemark>>>> showBvpRemarkSheet(QPointer<DialogHost> host,
                                                                                       GstBucket list,
                                                                                       QString current,
                                                                                       bool canClear) {
  const auto& remarks = bvpPhoneRemarks(list);
  BvpPhoneChoices choices;
  QString currentKey;
  bool currentIsReason = false;
  // Each reason's id is "r" plus its position, which the end of this function parses back; "own"
  // and "clear" are handled before that.
  for (size_t i = 0; i < remarks.reasons.size(); ++i) {
    choices.emplace_back(QStringLiteral("r%1").arg(i), remarks.reasons[i].title);
    if (!current.isEmpty() && remarks.reasons[i].title == current) {
      currentKey = choices.back().first;
      currentIsReason = true;
    }
  }
  choices.emplace_back(QStringLiteral("own"), QStringLiteral("Something else, write it"));
  if (canClear) choices.emplace_back(QStringLiteral("clear"), QStringLiteral("Clear the remark"));
  const auto chosen = co_await showBvpPhoneChoice(host, currentKey, choices, remarks.question);
  if (!chosen) co_return std::nullopt;
  if (*chosen == QLatin1String("clear")) co_return std::pair<bool, std::optional<GstRemark>>{true, std::nullopt};
  if (*chosen == QLatin1String("own")) {
    // The first sheet was awaited, so the host may have been destroyed since.
    if (!host) co_return std::nullopt;
    ModalRequest request;
    request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneOwnRemark.qml"));
    // A remark the user wrote earlier is offered for editing; one picked from the list is not, so
    // the field starts empty.
    request.properties = {{QStringLiteral("initial"), currentIsReason ? QString() : current}};
    const auto answer = co_await host->open(std::move(request));
    if (!answer || !answer->isValid()) co_return std::nullopt;
    const QVariantMap m = answer->toMap();
    const QString title = m.value(QStringLiteral("title")).toString().trimmed();
    const int kind = m.value(QStringLiteral("kind"), -1).toInt();
    // The kind is cast to an enum below, so only 0 to 2 pass; a missing kind reads as -1 and is
    // refused along with a blank title.
    if (title.isEmpty() || kind < 0 || kind > 2) co_return std::nullopt;
    co_return std::pair<bool, std::optional<GstRemark>>{false, GstRemark{title, GstRemarkKind(kind), {}}};
  }
  // "r2" gives 2, the position in the same reasons list the ids were made from.
  const int i = chosen->mid(1).toInt();
  co_return std::pair<bool, std::optional<GstRemark>>{false, remarks.reasons.at(size_t(i))};
}
}  // namespace

// Rows are keyed by their own text: reasons by title, side lines and chips by label, and timeline
// lines by time and main text together. Two reasons with one title would therefore share a key.
GstPhoneRowPageState::GstPhoneRowPageState(QObject* parent)
    : ScreenState(parent),
      reasons_({{"title", &GstPhoneReasonRow::title}, {"tone", &GstPhoneReasonRow::tone}},
               [](const GstPhoneReasonRow& r) { return r.title; }, this),
      sideLines_({{"label", &BvpPhoneSideLine::label},
                  {"books", &BvpPhoneSideLine::books},
                  {"portal", &BvpPhoneSideLine::portal},
                  {"differs", &BvpPhoneSideLine::differs}},
                 [](const BvpPhoneSideLine& r) { return r.label; }, this),
      moreChips_({{"label", &GstPhoneChipRow::label},
                  {"tone", &GstPhoneChipRow::tone},
                  {"meaning", &GstPhoneChipRow::meaning}},
                 [](const GstPhoneChipRow& r) { return r.label; }, this),
      timeline_({{"main", &BvpPhoneTimelineLine::main},
                 {"sub", &BvpPhoneTimelineLine::sub},
                 {"when", &BvpPhoneTimelineLine::when},
                 {"tone", &BvpPhoneTimelineLine::tone}},
                [](const BvpPhoneTimelineLine& r) { return r.when + QLatin1Char('|') + r.main; }, this) {}

// The models are refilled before the signals, so bindings that run on them find lists of the same
// row.
void GstPhoneRowPageState::rowMoved() {
  reasons_.setRows(reasons());
  sideLines_.setRows(sideLines());
  moreChips_.setRows(moreChips());
  Q_EMIT rowChanged();
  Q_EMIT remarkChanged();
}

void GstPhoneRowPageState::historyMoved() {
  timeline_.setRows(timeline());
  Q_EMIT historyChanged();
}

void GstPhoneRowPageState::open(QObject* review, const QVariantList& rows, int initial) {
  // An object of another type gives null here; row() is then null and the page shows empty texts.
  review_ = qobject_cast<GstPhoneBooksMatchScreenState*>(review);
  rows_.clear();
  for (const QVariant& v : rows) rows_.push_back(v.toInt());
  // Three rows with an initial index of 7 open on 2. With no rows the upper bound is held at 0,
  // and row() checks for the empty list itself.
  at_ = std::clamp(initial, 0, std::max(0, int(rows_.size()) - 1));
  // Filing a remark can change statuses, reasons and history alike, so a new revision reloads both
  // halves of the page. With this page as context, the connection ends when the page is destroyed.
  if (review_)
    connect(review_, &GstPhoneBooksMatchScreenState::revisionChanged, this, [this] {
      rowMoved();
      launchAndLog(readHistory(), kRowLog);
    });
  rowMoved();
}

void GstPhoneRowPageState::start() {
  setShown(true);
  launchAndLog(readHistory(), kRowLog);
}

// Points into the review's own vector, so the result must not be kept across an await. A non-null
// result also proves that review_ is set, which is why the getters below use review_ after testing
// only the row. An index outside the current result gives null.
const GstBvpRow* GstPhoneRowPageState::row() const {
  if (!review_ || !review_->bvp() || rows_.empty()) return nullptr;
  const int i = rows_[size_t(at_)];
  const auto& all = review_->bvp()->rows;
  return i >= 0 && size_t(i) < all.size() ? &all[size_t(i)] : nullptr;
}

QString GstPhoneRowPageState::title() const {
  const GstBvpRow* r = row();
  if (!r) return {};
  // The position is counted from one: at_ 2 of 12 rows reads "3 of 12".
  return bvpPhoneGroupName(bvpPhoneRowList(*r)) + QStringLiteral(" · %1 of %2").arg(at_ + 1).arg(total());
}

QString GstPhoneRowPageState::supplier() const {
  const GstBvpRow* r = row();
  if (!r) return {};
  // The books' supplier name comes first, and the portal's stands in when that is blank.
  return r->supplier.trimmed().isEmpty() ? r->portalSupplier : r->supplier;
}

QString GstPhoneRowPageState::gstin() const {
  const GstBvpRow* r = row();
  return r ? (r->gstin.isEmpty() ? r->portalGstin : r->gstin) : QString();
}

QString GstPhoneRowPageState::stateWords() const {
  const GstBvpRow* r = row();
  return r ? bvpPhoneStateWords(review_->statusOf(*r)) : QString();
}

int GstPhoneRowPageState::stateTone() const {
  const GstBvpRow* r = row();
  return r ? int(bvpPhoneStatusTone(review_->statusOf(*r))) : int(BvpTone::neutral);
}

QString GstPhoneRowPageState::why() const {
  const GstBvpRow* r = row();
  return r ? gstRowWhy(*r) : QString();
}

GstPhoneLeadChip GstPhoneRowPageState::lead() const {
  const GstBvpRow* r = row();
  if (!r) return {};
  // The lead is the first chip that has a meaning to explain; chips without one are passed over
  // here but still appear in moreChips().
  for (const auto& c : gstRowChips(*r)) {
    const QString meaning = bvpChipMeaning(c.rank, *r);
    if (!meaning.isEmpty())
      return {true, c.label, int(bvpPhoneChipTone(c.rank)), meaning};
  }
  return {};
}

std::vector<GstPhoneChipRow> GstPhoneRowPageState::moreChips() const {
  const GstBvpRow* r = row();
  std::vector<GstPhoneChipRow> out;
  if (!r) return out;
  const QString leadLabel = lead().label;
  // Starts true when there is no lead, so that no chip is dropped. Otherwise one chip with the
  // lead's label is left out: with chips A, B and C where only B has a meaning, B leads and A and
  // C are listed.
  bool leadSkipped = leadLabel.isEmpty();
  for (const auto& c : gstRowChips(*r)) {
    if (!leadSkipped && c.label == leadLabel) {
      leadSkipped = true;
      continue;
    }
    out.push_back({c.label, bvpChipMeaning(c.rank, *r), int(bvpPhoneChipTone(c.rank))});
  }
  return out;
}

QString GstPhoneRowPageState::keyReason() const {
  const GstBvpRow* r = row();
  if (!r) return {};
  // Read-only comes first because it holds for the whole review, whatever this row's key says.
  if (review_->readOnly()) return GstPhoneBooksMatchScreenState::kReadOnly;
  const auto key = gstRowDecisionKey(*r);
  return key.key ? QString() : key.reason;
}

GstPhoneRowPageState::Face GstPhoneRowPageState::face() const {
  const GstBvpRow* r = row();
  // The order matters. A row without a decision key can hold no remark, so it shows no face; a
  // read-only review still shows decisions already made; and a decided row shows its decision even
  // if it is matched or has a suggestion. Only undecided rows reach the last two lines.
  if (!r || !gstRowDecisionKey(*r).key) return Face::None;
  if (review_->readOnly()) return review_->statusOf(*r) != GstReviewStatus::pending ? Face::Decided : Face::None;
  if (review_->statusOf(*r) != GstReviewStatus::pending) return Face::Decided;
  if (bvpPhoneRowList(*r) == GstBucket::matched) return Face::Flag;
  return gstSuggestedRemark(*r) ? Face::Suggested : Face::Pick;
}

QString GstPhoneRowPageState::remarkText() const {
  const GstBvpRow* r = row();
  if (!r) return {};
  const auto record = review_->recordOf(*r);
  return bvpRemarkText(review_->statusOf(*r), record ? record->reason : QString());
}

QString GstPhoneRowPageState::remarkSub() const {
  const GstBvpRow* r = row();
  if (!r) return {};
  const auto record = review_->recordOf(*r);
  QStringList parts{bvpPhoneStateWords(review_->statusOf(*r))};
  if (record) {
    const QString who = bvpPhoneWho(record->decidedBy);
    if (!who.isEmpty()) parts << QStringLiteral("by ") + who;
    parts << bvpPhoneWhen(record->decidedAt, now_ ? now_() : QDateTime::currentDateTime());
  }
  // Dropping empty parts avoids a stray separator, for example when the state has no words.
  parts.removeAll(QString());
  return parts.join(QStringLiteral(" · "));
}

int GstPhoneRowPageState::remarkTone() const {
  const GstBvpRow* r = row();
  if (!r) return int(BvpTone::neutral);
  if (face() == Face::Suggested)
    return int(bvpPhoneStatusTone(bvpPhoneStatusOfKind(gstSuggestedRemark(*r)->kind)));
  return int(bvpPhoneStatusTone(review_->statusOf(*r)));
}

QString GstPhoneRowPageState::suggestedTitle() const {
  const GstBvpRow* r = row();
  const auto s = r ? gstSuggestedRemark(*r) : std::nullopt;
  return s ? s->title : QString();
}

QString GstPhoneRowPageState::suggestedWhy() const {
  const GstBvpRow* r = row();
  const auto s = r ? gstSuggestedRemark(*r) : std::nullopt;
  return s && !s->text.isEmpty() ? QStringLiteral("Why: ") + s->text : QString();
}

QString GstPhoneRowPageState::question() const {
  const GstBvpRow* r = row();
  return r ? bvpPhoneRemarks(bvpPhoneRowList(*r)).question : QString();
}

std::vector<GstPhoneReasonRow> GstPhoneRowPageState::reasons() const {
  const GstBvpRow* r = row();
  std::vector<GstPhoneReasonRow> out;
  if (!r) return out;
  // Kept in the list's own order, because pickReason() takes the index of the tapped row and looks
  // it up in the same list.
  for (const auto& m : bvpPhoneRemarks(bvpPhoneRowList(*r)).reasons)
    out.push_back({m.title, int(bvpPhoneStatusTone(bvpPhoneStatusOfKind(m.kind)))});
  return out;
}

QString GstPhoneRowPageState::provisionalTitle() const {
  const GstBvpRow* r = row();
  const auto m = r ? review_->provisionalMonthOf(*r) : std::nullopt;
  return m ? *m + QStringLiteral(" not synced") : QString();
}

QString GstPhoneRowPageState::provisionalBody() const {
  const GstBvpRow* r = row();
  const auto m = r ? review_->provisionalMonthOf(*r) : std::nullopt;
  if (!m) return {};
  return QStringLiteral("Your books have not synced ") + *m +
         QString::fromUtf8(
             " yet. The portal states this bill and Tally has nothing to state back — so it is most likely IN Tally "
             "and simply not synced, not missing. The ~ in front of the figures means the same thing: they can still "
             "change. Sync Tally and run this again before treating this row as a finding.");
}

QString GstPhoneRowPageState::settled() const {
  const GstBvpRow* r = row();
  return r ? gstSettledBecause(*r) : QString();
}

std::vector<BvpPhoneSideLine> GstPhoneRowPageState::sideLines() const {
  const GstBvpRow* r = row();
  return r ? bvpPhoneSideLines(*r) : std::vector<BvpPhoneSideLine>{};
}

QString GstPhoneRowPageState::narration() const {
  const GstBvpRow* r = row();
  return r ? r->narration.trimmed() : QString();
}

std::vector<BvpPhoneTimelineLine> GstPhoneRowPageState::timeline() const {
  return bvpPhoneTimeline(entries_, expanded_, now_ ? now_() : QDateTime::currentDateTime()).lines;
}

QString GstPhoneRowPageState::timelineButton() const { return bvpPhoneTimeline(entries_, expanded_, QDateTime()).button; }

QString GstPhoneRowPageState::allBy() const { return bvpPhoneTimeline(entries_, expanded_, QDateTime()).allBy; }

void GstPhoneRowPageState::goTo(int index) {
  if (index < 0 || index >= total() || index == at_) return;
  at_ = index;
  // The refusal belongs to the row being left and would otherwise appear under the next one.
  refusal_.clear();
  rowMoved();
  launchAndLog(readHistory(), kRowLog);
}

void GstPhoneRowPageState::toggleTimeline() {
  expanded_ = !expanded_;
  historyMoved();
}

QCoro::Task<void> GstPhoneRowPageState::readHistory() {
  const GstBvpRow* r = row();
  // Each read takes a new number, even when there is no row. If row A's read is 4 and the user
  // moves on to B as 5, A's late answer no longer matches and is dropped.
  const quint64 mine = ++historyToken_;
  history_ = History::Reading;
  // Emptied and shown at once, so the previous row's history is not on screen under this one.
  entries_.clear();
  expanded_ = false;
  historyMoved();
  if (!r) co_return;
  QPointer<GstPhoneRowPageState> self(this);
  // A copy, because the review may replace its rows during the await and leave the pointer
  // dangling.
  const GstBvpRow copy = *r;
  std::vector<Json> list;
  bool failed = false;
  try {
    list = co_await review_->historyOf(copy);
  } catch (...) {
    // Only noted here, so a failure passes the same staleness check as an answer before it changes
    // the page.
    failed = true;
  }
  if (!self || mine != historyToken_) co_return;
  entries_ = std::move(list);
  history_ = failed ? History::Failed : entries_.empty() ? History::Empty : History::Shown;
  historyMoved();
}

QCoro::Task<void> GstPhoneRowPageState::fileRemark(std::optional<GstRemark> remark) {
  const GstBvpRow* r = row();
  // The busy check refuses a second remark while one is being filed, including one from a sheet
  // opened before filing began.
  if (busy_ || !r || !review_) co_return;
  QPointer<GstPhoneRowPageState> self(this);
  busy_ = true;
  refusal_.clear();
  Q_EMIT busyChanged();
  Q_EMIT remarkChanged();
  // No remark means clearing: the entry goes out as pending with an empty title. The row is copied
  // into the entry, so the await does not depend on the pointer.
  GstPhoneFilingEntry entry{remark ? remark->title : QString(), *r,
                            remark ? bvpPhoneStatusOfKind(remark->kind) : GstReviewStatus::pending};
  std::vector<GstPhoneFilingEntry> entries;
  entries.push_back(std::move(entry));
  const QString said = co_await review_->file(std::move(entries));
  // The page may have closed while the remark was being filed; its members are then gone.
  if (!self) co_return;
  busy_ = false;
  // Whatever text the review returns is shown as the refusal.
  refusal_ = said;
  Q_EMIT busyChanged();
  Q_EMIT remarkChanged();
}

void GstPhoneRowPageState::acceptSuggestion() {
  const GstBvpRow* r = row();
  if (!r) return;
  // Worked out again at the tap, so a row that no longer has a suggestion files nothing.
  if (const auto s = gstSuggestedRemark(*r)) launchAndLog(fileRemark(*s), kRowLog);
}

void GstPhoneRowPageState::pickReason(int index) {
  const GstBvpRow* r = row();
  if (!r || busy_) return;
  const auto& reasons = bvpPhoneRemarks(bvpPhoneRowList(*r)).reasons;
  // The list depends on the row in view, so an index from a longer list of another row is refused.
  if (index < 0 || size_t(index) >= reasons.size()) return;
  launchAndLog(fileRemark(reasons[size_t(index)]), kRowLog);
}

void GstPhoneRowPageState::writeOwn() {
  if (busy_) return;
  launchAndLog([](QPointer<GstPhoneRowPageState> self) -> QCoro::Task<void> {
    DialogHost* host = self->dialogs();
    if (!host) co_return;
    ModalRequest request;
    request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneOwnRemark.qml"));
    request.properties = {{QStringLiteral("initial"), QString()}};
    const auto answer = co_await host->open(std::move(request));
    if (!self || !answer || !answer->isValid()) co_return;
    const QVariantMap m = answer->toMap();
    const QString title = m.value(QStringLiteral("title")).toString().trimmed();
    const int kind = m.value(QStringLiteral("kind"), -1).toInt();
    // Same limits as in the remark sheet: a blank title, or a kind outside 0 to 2, files nothing.
    if (title.isEmpty() || kind < 0 || kind > 2) co_return;
    std::optional<GstRemark> remark = GstRemark{title, GstRemarkKind(kind), {}};
    co_await self->fileRemark(std::move(remark));
  }(QPointer<GstPhoneRowPageState>(this)), kRowLog);
}

void GstPhoneRowPageState::change() {
  const GstBvpRow* r = row();
  if (busy_ || !r) return;
  // Only a decided row has something to clear or mark as current; a pending one opens the sheet
  // with no choice marked and no clear option.
  const bool decided = review_->statusOf(*r) != GstReviewStatus::pending;
  const auto record = review_->recordOf(*r);
  const QString current = decided && record ? record->reason.trimmed() : QString();
  launchAndLog([](QPointer<GstPhoneRowPageState> self, GstBucket list, QString current, bool canClear) -> QCoro::Task<void> {
    DialogHost* host = self->dialogs();
    if (!host) co_return;
    const auto chosen = co_await showBvpRemarkSheet(host, list, current, canClear);
    if (!self || !chosen) co_return;
    // Clearing and choosing meet here: an empty remark makes fileRemark() set the row back to
    // pending.
    std::optional<GstRemark> remark = chosen->first ? std::nullopt : chosen->second;
    co_await self->fileRemark(std::move(remark));
  }(QPointer<GstPhoneRowPageState>(this), bvpPhoneRowList(*r), current, decided), kRowLog);
}
