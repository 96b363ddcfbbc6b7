// The prompt's answers: each answer and edit with its round, undo, the rewritten sentence, the lines added and
// removed, and draft keeping.
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen_parts.h"
#include "screens/mobile/voucher_prompt/prompt_batch_page.h"
#include "screens/mobile/voucher_prompt/prompt_bill_settlement.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "platform/preferences_store.h"
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_question.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"
#include "services/voucher_understanding/voucher_understand_client.h"
#include "services/voucher_voice_input/voucher_voice_input.h"
#include <nlohmann/json.hpp>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

// A value that is not an object gives an empty map, and entries whose value is not a string are
// dropped. resumeDraft leans on this when a stored record lacks a key.
QMap<QString, QString> textMap(const Json& value) {
  QMap<QString, QString> out;
  if (!value.is_object()) return out;
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it->is_string()) out.insert(QString::fromStdString(it.key()), json::toQString(*it));
  return out;
}


}  // namespace

// Puts one answer back as it stood before a failed round. An empty optional means the id had no
// entry then, so the entry is removed rather than set to blank. A label that existed before keeps
// its place in labelOrder_, since answering again never moved it.
void VoucherPromptScreenState::restoreAnswer(const QString& id, const std::optional<QString>& value,
                                             const std::optional<QString>& context,
                                             const std::optional<QString>& label) {
  if (value) answers_.insert(id, *value); else answers_.remove(id);
  if (context) contexts_.insert(id, *context); else contexts_.remove(id);
  if (label) {
    labels_.insert(id, *label);
  } else {
    labels_.remove(id);
    labelOrder_.removeAll(id);
  }
}

// An empty label is passed on as no label, so answerFlow works out the text to show by itself.
void VoucherPromptScreenState::answer(const QString& id, const QString& value, bool allowAi, const QString& label) {
  launchAndLog(answerFlow(id, value, allowAi, label.isEmpty() ? std::nullopt : std::optional<QString>(label)), prompt_screen_parts::kPrefix);
}

// Writes the answer first so the screen shows it at once, then runs a round and takes the answer
// back if the round returns false. That covers a stopped round as well as a failed one, because
// stopReading makes understand return false.
QCoro::Task<void> VoucherPromptScreenState::answerFlow(QString id, QString value, bool allowAi,
                                                       std::optional<QString> label) {
  // The text shown comes from the first source that fits: a short date, the label given, the label
  // of the matching option in the open question, or the value up to its first bar. A value such as
  // abc|12 with no matching option shows as abc.
  QString shown;
  if (id == QLatin1String("date")) {
    shown = shortDate(value);
  } else if (label) {
    shown = *label;
  } else {
    bool found = false;
    if (understanding_)
      if (const auto q = understanding_->question(); q && q->id == id)
        for (const auto& o : q->options)
          if (o.value == value) {
            shown = o.label;
            found = true;
            break;
          }
    if (!found) shown = value.section(QLatin1Char('|'), 0, 0);
  }
  // Tells an absent key from an empty value, which restoreAnswer needs to choose between removing
  // and inserting.
  const auto old = [](const QMap<QString, QString>& m, const QString& k) {
    return m.contains(k) ? std::optional<QString>(m.value(k)) : std::nullopt;
  };
  const std::optional<QString> oldValue = old(answers_, id), oldContext = old(contexts_, id),
                               oldLabel = old(labels_, id);
  const QStringList oldAsked = asked_;
  answers_.insert(id, value);
  // The context records the reading this answer was given against. keptFor compares it with a
  // later reading to decide whether the answer still applies.
  contexts_.insert(id, contextFor(id, understanding_));
  // This test has to run before the insert below, which would make the id look already listed.
  if (!labels_.contains(id)) labelOrder_ << id;
  labels_.insert(id, shown);
  // Removing and adding again moves a repeated answer to the end, so undoLastAnswer takes back the
  // newest one first.
  asked_.removeOne(id);
  asked_ << id;
  keptNote_.reset();
  undo_ = nullptr;
  sending_ = value;
  refresh();
  QPointer<ScreenState> self(this);
  auto round = understand(allowAi);
  const bool ok = co_await std::move(round);
  // The screen may have closed during the wait, so members are touched again only after this
  // check, and through the guarded pointer.
  if (ok || !ScreenState::stillShown(self)) co_return;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  me->restoreAnswer(id, oldValue, oldContext, oldLabel);
  me->asked_ = oldAsked;
  me->refresh();
}

// Answers a whole page of questions in one round. It copies the full maps beforehand instead of
// single entries, so a false result can put the page back in one step. An empty page starts no
// round.
QCoro::Task<void> VoucherPromptScreenState::answerMany(QMap<QString, QString> values, QMap<QString, QString> labels) {
  if (values.isEmpty()) co_return;
  const auto answers = answers_;
  const auto contexts = contexts_;
  const auto labelsBefore = labels_;
  const auto order = labelOrder_;
  const auto asked = asked_;
  const auto groups = answerGroups_;
  const QStringList ids = values.keys();
  for (const QString& id : ids) {
    answers_.insert(id, values.value(id));
    contexts_.insert(id, contextFor(id, understanding_));
    if (!labels_.contains(id)) labelOrder_ << id;
    // An id without a label of its own shows its raw value.
    labels_.insert(id, labels.value(id, values.value(id)));
    asked_.removeOne(id);
    asked_ << id;
    // Each id points to the full list of ids on the page. With a and b answered together,
    // undoLastAnswer takes b from the end, finds the group a, b and removes both.
    answerGroups_.insert(id, ids);
  }
  keptNote_.reset();
  undo_ = nullptr;
  sending_ = QStringLiteral("__page");
  refresh();
  QPointer<ScreenState> self(this);
  auto round = understand();
  const bool ok = co_await std::move(round);
  if (ok || !ScreenState::stillShown(self)) co_return;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  me->answers_ = answers;
  me->contexts_ = contexts;
  me->labels_ = labelsBefore;
  me->labelOrder_ = order;
  me->asked_ = asked;
  me->answerGroups_ = groups;
  me->refresh();
}

// The one-key form of editMany, with the same result: true means the round succeeded and neither
// check turned the edit down.
QCoro::Task<bool> VoucherPromptScreenState::edit(QString key, QString value, QString message, QString rowKey,
                                                 ReadCheck read, VerifyCheck verify) {
  QMap<QString, QString> values;
  values.insert(key, value);
  auto job = editMany(std::move(values), std::move(message), std::move(rowKey), std::move(read), std::move(verify));
  co_return co_await std::move(job);
}

// Changes answers on an entry that has already been read. After the round, verify may refuse the
// new reading with a message, and read may show that the value did not move; either way the old
// answers return and the result is false. A change that stands gets a row flash, a change line and
// an undo.
QCoro::Task<bool> VoucherPromptScreenState::editMany(QMap<QString, QString> values, QString message, QString rowKey,
                                                     ReadCheck read, VerifyCheck verify) {
  // The old reading is copied because a successful round replaces understanding_, and the checks
  // below need both.
  const std::optional<VoucherUnderstanding> before = understanding_;
  const auto answers = answers_;
  const auto contexts = contexts_;
  const auto labels = labels_;
  const auto order = labelOrder_;
  for (auto it = values.begin(); it != values.end(); ++it) {
    answers_.insert(it.key(), it.value());
    contexts_.insert(it.key(), contextFor(it.key(), before));
  }
  // Matches keys such as detail.narration.x, with or without a leading then.
  static const QRegularExpression narration(QStringLiteral("^(?:then\\.)?detail\\.narration\\."));
  static const QRegularExpression amount(QStringLiteral("^acct\\.\\d+\\.amount$"));
  bool allNarration = true, allAmounts = true;
  for (const QString& k : values.keys()) {
    if (!narration.match(k).hasMatch()) allNarration = false;
    if (k != QLatin1String("roundOff") && !amount.match(k).hasMatch()) allAmounts = false;
  }
  // AI reading is left out when the keys are all narration, or all account amounts and round-off.
  // So acct.0.amount with roundOff goes without it, while acct.0.amount with a narration key fits
  // neither group and allows it. An empty map also goes without.
  const bool allowAi = !(values.isEmpty() || allNarration || allAmounts);
  QPointer<ScreenState> self(this);
  auto round = understand(allowAi, QStringLiteral("Updating the entry"));
  const bool ok = co_await std::move(round);
  if (!ScreenState::stillShown(self)) co_return false;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  if (!ok) {
    me->answers_ = answers;
    me->refresh();
    co_return false;
  }
  // understand returns true only after storing a reading, so there is a value to copy here.
  const VoucherUnderstanding after = *me->understanding_;
  const std::optional<QString> refused = verify ? verify(after) : std::nullopt;
  // By now the round has stored the refused reading and saved a draft of it. The reading is put
  // back along with the answers, and the draft is saved again so that it matches them.
  if (refused) {
    me->answers_ = answers;
    me->contexts_ = contexts;
    me->understanding_ = before;
    me->error_.reset();
    me->refresh();
    me->saveDraft();
    me->showToast({*refused, nullptr, true});
    co_return false;
  }
  // read picks out the value the edit was meant to change. The same value before and after means
  // the books' reply ignored the edit, so it is reported as not done.
  if (read && before && read(*before) == read(after)) {
    me->answers_ = answers;
    me->contexts_ = contexts;
    me->showToast({QStringLiteral("That change did not go through. Tap Change my line and change it there."), nullptr,
                   true});
    co_return false;
  }
  me->flashRow(rowKey);
  // The earlier total is kept only if it moved: 1180 becoming 1298 keeps 1180, while 1180 staying
  // 1180 keeps nothing.
  const std::optional<QString> wasGross = before ? prompt_screen_parts::grossOf(*before) : std::nullopt;
  me->wasTotal_ = wasGross && wasGross != prompt_screen_parts::grossOf(after) ? wasGross : std::nullopt;
  // Removing the message first means a repeated change is listed once, at the end.
  me->changeLines_.removeAll(message);
  me->changeLines_ << message;
  // Undo restores the maps copied before the edit and then asks for a new reading from them, with
  // the same AI choice as the edit itself.
  const std::function<void()> undo = [me, message, answers, contexts, labels, order, allowAi] {
    me->changeLines_.removeAll(message);
    me->itemNotes_.clear();
    me->wasTotal_.reset();
    me->answers_ = answers;
    me->contexts_ = contexts;
    me->labels_ = labels;
    me->labelOrder_ = order;
    me->undo_ = nullptr;
    me->hideToast();
    // The pointer is handed over as a parameter, not a capture. Parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone once this
    // statement ends.
    launchAndLog([](QPointer<VoucherPromptScreenState> s, bool ai) -> QCoro::Task<void> {
      if (!s) co_return;
      auto job = s->understand(ai, QStringLiteral("Putting it back"));
      co_await std::move(job);
    }(me, allowAi), prompt_screen_parts::kPrefix);
  };
  // With a question still open, the undo waits in undo_, where back() finds it. Otherwise it is
  // offered on the toast and undo_ stays empty.
  if (after.question()) {
    me->undo_ = undo;
    me->hideToast();
  } else {
    me->undo_ = nullptr;
    me->showToast({message, undo, false});
  }
  me->refresh();
  co_return true;
}

void VoucherPromptScreenState::runUndo() {
  if (!undo_) return;
  // The function is copied before the call because it sets undo_ to null while running, which
  // would destroy the very closure being executed.
  const auto undo = undo_;
  undo();
}

// Takes back the newest answer together with any answered in the same group, then reads again
// without them. With nothing left to take back, it returns to the compose stage.
void VoucherPromptScreenState::undoLastAnswer() {
  if (asked_.isEmpty()) {
    stage_ = Stage::Compose;
    refresh();
    return;
  }
  const QString last = asked_.takeLast();
  // An id that was answered alone has no group entry and forms a group of one.
  const QStringList group = answerGroups_.contains(last) ? answerGroups_.value(last) : QStringList{last};
  for (const QString& id : group) {
    asked_.removeAll(id);
    answers_.remove(id);
    contexts_.remove(id);
    labels_.remove(id);
    labelOrder_.removeAll(id);
    answerGroups_.remove(id);
    // An option the prompt picked by itself is barred from being picked again. Without this, the
    // round below would choose it once more and the question would never reach the user.
    if (autoPicked_.remove(id)) noAutoPick_.insert(id);
  }
  launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand(true, QStringLiteral("Going back"));
    co_await std::move(job);
  }(this), prompt_screen_parts::kPrefix);
}

// Replaces the sentence and reads it in place, so the stage does not switch to Reading. If the
// round fails, the old words return. Answers that still fit the new sentence survive through
// keptFor.
QCoro::Task<bool> VoucherPromptScreenState::rewrite(QString line, QString busyLabel, QString doneMessage,
                                                    QString rowKey) {
  const QString old = words_.trimmed();
  // The words are set directly instead of through setWords, so wordsChangedListener does not start
  // a live reading beside the full round below.
  words_ = line;
  Q_EMIT wordsChanged();
  QPointer<ScreenState> self(this);
  auto round = understand(true, busyLabel, true, true);
  const bool ok = co_await std::move(round);
  if (!ScreenState::stillShown(self)) co_return false;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  if (!ok) {
    me->words_ = old;
    Q_EMIT me->wordsChanged();
    me->refresh();
    co_return false;
  }
  me->flashRow(rowKey);
  me->itemNotes_.clear();
  me->wasTotal_.reset();
  // Undoing a rewrite reads the old sentence again as a fresh text, so answers are weighed against
  // it in the same way.
  const std::function<void()> undo = [me, old] {
    me->words_ = old;
    Q_EMIT me->wordsChanged();
    me->undo_ = nullptr;
    me->hideToast();
    launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
      if (!s) co_return;
      auto job = s->understand(true, QStringLiteral("Putting it back"), true, true);
      co_await std::move(job);
    }(me), prompt_screen_parts::kPrefix);
  };
  if (me->understanding_ && me->understanding_->question()) {
    me->undo_ = undo;
    me->hideToast();
  } else {
    me->undo_ = nullptr;
    me->showToast({doneMessage, undo, false});
  }
  me->refresh();
  co_return true;
}

// Finds where an item's source text sits in the sentence, ignoring spaces and letter case. The
// result is a start and an end just past the last character, or nothing when the index is out of
// range or the text is not found.
std::optional<std::pair<qint64, qint64>> VoucherPromptScreenState::lineSpan(int index) const {
  if (!understanding_ || index < 0) return std::nullopt;
  const std::vector<Json> items = understanding_->items();
  if (index >= int(items.size())) return std::nullopt;
  QString needle;
  for (const QChar c : prompt_screen_parts::textAt(items[size_t(index)], "sourceText").value_or(QString()))
    if (!c.isSpace()) needle += c.toLower();
  // An empty needle would match at 0 and make the last index below -1.
  if (needle.isEmpty()) return std::nullopt;
  QString compact;
  // Holds, for each character of the compact text, its position in words_. For the words "2 Pens,
  // ink" and the source "2 pens", the needle is 2pens, at begins 0, 2, 3, 4, 5, and the span is 0
  // to 6.
  QList<qint64> at;
  for (qint64 i = 0; i < words_.size(); ++i) {
    if (words_[i].isSpace()) continue;
    at << i;
    compact += words_[i].toLower();
  }
  const qsizetype found = compact.indexOf(needle);
  if (found < 0) return std::nullopt;
  return std::pair<qint64, qint64>{at[found], at[found + needle.size() - 1] + 1};
}

// Cuts the item's span out of the sentence and hands the rest to rewrite. If nothing would be
// left, understand refuses the empty text and rewrite puts the old words back.
QCoro::Task<void> VoucherPromptScreenState::removeLine(int index) {
  const auto span = lineSpan(index);
  if (!span) co_return;
  wasNotes_.clear();
  const QString line = words_;
  static const QRegularExpression joiner(QStringLiteral("(\\s*(,|and|&|\\+)\\s*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString head = line.left(span->first);
  const auto m = joiner.match(head);
  // The joining word or sign before the item goes with it. Taking "3 ink" from "2 pens, 3 ink"
  // leaves the head "2 pens, ", where the joiner starts at 6, so the result is "2 pens".
  const qsizetype cut = m.hasMatch() ? m.capturedStart(1) : span->first;
  static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
  QString joined = line.left(cut) + line.mid(span->second);
  const QString next = joined.replace(runs, QStringLiteral(" ")).trimmed();
  QString name = QStringLiteral("The item");
  // understanding_ is set and the index is in range here, since lineSpan gave a span.
  const std::vector<Json> items = understanding_->items();
  if (const Json& it = items[size_t(index)]; it.contains("item") && it["item"].is_object())
    if (const auto n = prompt_screen_parts::textAt(it["item"], "name")) name = *n;
  auto job = rewrite(next, QStringLiteral("Taking it out"), name + QStringLiteral(" taken out."),
                     QStringLiteral("totals"));
  co_await std::move(job);
}

QCoro::Task<void> VoucherPromptScreenState::addLine(QString addedWords) {
  const QString added = addedWords.trimmed();
  if (added.isEmpty()) co_return;
  wasNotes_.clear();
  const QString line = words_.trimmed();
  // Items are numbered from 0, so the current count is the row number the added item gets when it
  // is read last. With two items, the row to flash is item.2.
  const int count = understanding_ ? int(understanding_->items().size()) : 0;
  auto job = rewrite(line + QStringLiteral(", ") + added, QStringLiteral("Adding it"),
                     QStringLiteral("Line added."), QStringLiteral("item.%1").arg(count));
  co_await std::move(job);
}

// Each company has a draft of its own. The callers check for a company first, so the bare prefix
// is not used as a key.
QString VoucherPromptScreenState::draftKey() const {
  return QStringLiteral("voucher_prompt.draft.") + (opening_ ? opening_->companyGuid : QString());
}

std::optional<QString> VoucherPromptScreenState::requestedTotal() const {
  if (!detailDrafts_.contains(QStringLiteral("billTotal"))) return std::nullopt;
  return detailDrafts_.value(QStringLiteral("billTotal")).value(QStringLiteral("value"));
}

// Stores the sentence with its answers, labels, contexts and order of answering, under the names
// resumeDraft reads. An empty sentence removes the stored draft instead of writing a blank one.
void VoucherPromptScreenState::saveDraft() {
  if (!opening_ || opening_->companyGuid.isEmpty()) return;
  try {
    const QString line = words_.trimmed();
    if (line.isEmpty()) {
      PreferencesStore::instance().remove(draftKey());
      return;
    }
    Json record = Json::object();
    record["text"] = json::fromQString(line);
    record["answers"] = prompt_screen_parts::toJson(answers_);
    record["labels"] = prompt_screen_parts::toJson(labels_);
    record["context"] = prompt_screen_parts::toJson(contexts_);
    Json asked = Json::array();
    for (const QString& id : asked_) asked.push_back(json::fromQString(id));
    record["asked"] = asked;
    if (const auto total = requestedTotal()) record["billTotalDraft"] = json::fromQString(*total);
    record["at"] = json::fromQString(Clock::instance().nowUtc().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    PreferencesStore::instance().setValue(draftKey(), QString::fromStdString(record.dump()));
  } catch (...) {
    // A draft that cannot be written is simply not kept.
  }
}

void VoucherPromptScreenState::saveDraftSoon() {
  draftTimer_.start(800ms, [this] { saveDraft(); });
}

// Only sets the stored record aside in savedDraft_ for the user to accept; nothing is applied
// until resumeDraft. A record without text is ignored.
void VoucherPromptScreenState::loadDraft() {
  if (!opening_ || opening_->companyGuid.isEmpty()) return;
  try {
    const std::optional<QString> stored = PreferencesStore::instance().text(draftKey());
    if (!stored) return;
    const Json record = Json::parse(stored->toStdString());
    if (!record.is_object()) return;
    const auto text = prompt_screen_parts::textAt(record, "text");
    if (!text || text->trimmed().isEmpty()) return;
    // Words already on the screen win over a stored draft.
    if (!words_.isEmpty()) return;
    savedDraft_ = record;
    refresh();
  } catch (...) {
    // A draft that cannot be read is not offered.
  }
}

void VoucherPromptScreenState::resumeDraft() {
  if (!savedDraft_) return;
  // The record is copied because the reset on the following line destroys the stored one.
  const Json record = *savedDraft_;
  savedDraft_.reset();
  words_ = prompt_screen_parts::textAt(record, "text").value_or(QString());
  Q_EMIT wordsChanged();
  answers_ = textMap(record.value("answers", Json()));
  labels_ = textMap(record.value("labels", Json()));
  // The draft holds labels as a map without their order, so they are listed by sorted id.
  labelOrder_ = labels_.keys();
  contexts_ = textMap(record.value("context", Json()));
  asked_.clear();
  if (record.contains("asked") && record["asked"].is_array())
    for (const Json& id : record["asked"])
      if (id.is_string()) asked_ << json::toQString(id);
  if (const auto total = prompt_screen_parts::textAt(record, "billTotalDraft"))
    detailDrafts_.insert(QStringLiteral("billTotal"), {{QStringLiteral("value"), *total}});
  // Marking the restored words as already read makes a fresh round treat them as unchanged, so the
  // restored answers are sent whole instead of being filtered by keptFor.
  readText_ = words_.trimmed();
  refresh();
  launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand(true, QStringLiteral("Opening your last entry"));
    co_await std::move(job);
  }(this), prompt_screen_parts::kPrefix);
}

void VoucherPromptScreenState::discardDraft() {
  savedDraft_.reset();
  clearDraft();
  refresh();
}

void VoucherPromptScreenState::clearDraft() {
  // A delayed save still waiting could write the draft back after it was removed, so it is
  // cancelled first.
  draftTimer_.cancel();
  if (!opening_ || opening_->companyGuid.isEmpty()) return;
  try {
    PreferencesStore::instance().remove(draftKey());
  } catch (...) {
  }
}
