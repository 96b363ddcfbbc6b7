// The prompt's state: stages and Back, the view signature with its tap guard, the understanding rounds,
// answers and undo, and draft keeping. The bar and the view groups live in their own files.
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

// A no-break space, which stops a line from breaking between a day and its month.
const QChar kNbsp(0x00A0);

// An absent value is written as the word null, so a context string keeps the same number of
// fields.
QString nullable(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }

}  // namespace

namespace {
// The detail sheet's language sheet is the screen's own; the screen owns the sheet, so outlives it.
class PromptScreenLanguageChooser final : public PromptDetailSheet::LanguageChooser {
 public:
  explicit PromptScreenLanguageChooser(VoucherPromptScreenState* screen) : screen_(screen) {}
  QCoro::Task<std::optional<QString>> choose() override { return screen_->chooseDictationLanguage(); }

 private:
  VoucherPromptScreenState* screen_;
};
}  // namespace

VoucherPromptScreenState::VoucherPromptScreenState(QObject* parent)
    : ScreenState(parent),
      barModel_(new KeyedListModel<PromptBarButton>(
          {{"key", &PromptBarButton::key},
           {"label", &PromptBarButton::label},
           {"primary", &PromptBarButton::primary},
           {"enabled", &PromptBarButton::enabled},
           {"icon", &PromptBarButton::icon},
           {"arrow", &PromptBarButton::arrow},
           {"spinning", &PromptBarButton::spinning},
           {"expand", &PromptBarButton::expand}},
          [](const PromptBarButton& b) { return b.key; }, this)),
      compose_(new PromptCompose(this)),
      question_(new PromptQuestion(this)),
      entry_(new PromptEntry(this)),
      sheets_(new PromptSheets(this)),
      tally_(new TallyVoucherViewState(this)),
      after_(new PromptAfter(this)),
      settlement_(new PromptBillSettlement(this)),
      batchPage_(new PromptBatchPage(this)) {
  // Goes through setVoice so the change signal is connected the same way as for a voice supplied
  // later.
  setVoice(new DeviceVoucherVoiceInput(this));
  sheets_->detail()->setLanguageChooser(std::make_shared<PromptScreenLanguageChooser>(this));
}

VoucherPromptScreenState::~VoucherPromptScreenState() {
  if (voice_) {
    // Signals are cut before dispose, so a change raised while the voice shuts down cannot call
    // into an object being destroyed.
    disconnect(voice_, nullptr, this, nullptr);
    voice_->dispose();
  }
}

void VoucherPromptScreenState::open(const QVariant& opening) {
  setOpening(opening.value<VoucherPromptOpeningPtr>());
}

// A missing company, client or resolver is not thrown but kept as a message in openingError_.
void VoucherPromptScreenState::setOpening(VoucherPromptOpeningPtr opening) {
  opening_ = std::move(opening);
  openingError_.clear();
  if (!opening_ || opening_->companyGuid.isEmpty() || !opening_->client || !opening_->resolver)
    openingError_ = QStringLiteral("Open the prompt from Add voucher, with a company chosen.");
  refresh();
}

// The old voice is disconnected first, so voiceChanged hears from the current one alone.
void VoucherPromptScreenState::setVoice(VoucherVoiceInput* voice) {
  if (voice_) disconnect(voice_, nullptr, this, nullptr);
  voice_ = voice;
  if (voice_) connect(voice_, &VoucherVoiceInput::changed, this, &VoucherPromptScreenState::voiceChanged);
}

void VoucherPromptScreenState::setLabelWidth(std::function<double(const QString&, double)> measure) {
  measure_ = std::move(measure);
  refresh();
}

// setOpening has to come earlier, since loadDraft does nothing without a company.
void VoucherPromptScreenState::start() {
  setShown(true);
  loadDraft();
  refresh();
}

// ---- frame ----

QString VoucherPromptScreenState::companyName() const { return opening_ ? opening_->companyName : QString(); }

// A missing or unlisted kind gets the general title.
QString VoucherPromptScreenState::kindTitle(const std::optional<QString>& kind) {
  static const QHash<QString, QString> titles{
      {QStringLiteral("Sales"), QStringLiteral("Sales bill")},
      {QStringLiteral("Purchase"), QStringLiteral("Purchase bill")},
      {QStringLiteral("Payment"), QStringLiteral("Payment")},
      {QStringLiteral("Receipt"), QStringLiteral("Receipt")},
      {QStringLiteral("Credit Note"), QStringLiteral("Sales return (Credit Note)")},
      {QStringLiteral("Debit Note"), QStringLiteral("Purchase return (Debit Note)")},
      {QStringLiteral("Contra"), QStringLiteral("Contra (bank and cash transfer)")},
      {QStringLiteral("Journal"), QStringLiteral("Journal")}};
  return kind ? titles.value(*kind, QStringLiteral("New entry")) : QStringLiteral("New entry");
}

// A reading with an open question is not stopped, whatever its status, because an answer may still
// move it on.
bool VoucherPromptScreenState::stopped(const VoucherUnderstanding& r) {
  const QString s = r.status();
  return !r.question() && (s == QLatin1String("unsupported") || s == QLatin1String("unavailable"));
}

// Tells whether an unsupported reading still holds enough to show as an entry: a kind, plus a
// party, an amount, items or ledger lines. Duplicates, cancellations and changes that belong in
// Tally are ruled out first.
bool VoucherPromptScreenState::hasDraft(const VoucherUnderstanding& r) {
  if (r.status() != QLatin1String("unsupported") || !r.kind() || r.data().contains("duplicate")) return false;
  for (const QString& note : r.notes())
    if (note.startsWith(QLatin1String("Cancelling")) || note.contains(QLatin1String("Change it in Tally")))
      return false;
  return r.party() || r.amount() || !r.items().empty() || !r.ledgerLines().empty();
}

QString VoucherPromptScreenState::title() const {
  switch (stage_) {
    case Stage::Compose:
      return QStringLiteral("New entry");
    case Stage::Reading:
      return QStringLiteral("Reading your line");
    case Stage::Review: {
      if (!understanding_) return {};
      const VoucherUnderstanding& r = *understanding_;
      // Tested before the kind, so a duplicate gets this title even when its kind is known.
      if (stopped(r) && r.data().contains("duplicate")) return QStringLiteral("Already in your books");
      if (!r.kind()) {
        // While the kind is still being asked and Credit Note is among the options, the title can
        // already say that goods came back.
        if (const auto q = r.question(); q && q->id == QLatin1String("kind"))
          for (const auto& o : q->options)
            if (o.value == QLatin1String("Credit Note")) return QStringLiteral("Goods returned");
      }
      return kindTitle(r.kind());
    }
    case Stage::Tally:
      if (!phase_) return QStringLiteral("Tally preview");
      return *phase_ == PostPhase::Posted ? QStringLiteral("In Tally") : QStringLiteral("Queued voucher");
    case Stage::After:
      // An empty phase_ does not equal Posted, so it falls to the status title.
      return phase_ == PostPhase::Posted ? QStringLiteral("Done") : QStringLiteral("Voucher status");
  }
  return {};
}

// Every change of state ends here. It works out the page of questions, starts the tap guard when
// the view has changed, rebuilds the bar and the Tally view, then lets the other parts follow.
// viewChanged goes out last, so listeners find all of it up to date.
void VoucherPromptScreenState::refresh() {
  // The page of optional questions is chosen before the bar and the option rows read it.
  QSet<QString> page;
  if (stage_ == Stage::Review && understanding_)
    for (const auto& q : PromptQuestion::batch(*understanding_)) page.insert(q.id);
  pageIds_ = std::move(page);
  QString questionId, revision;
  if (understanding_) {
    if (const auto q = understanding_->question()) questionId = q->id;
    if (understanding_->data().contains("revision")) {
      const Json& rev = understanding_->data()["revision"];
      revision = rev.is_string() ? json::toQString(rev) : QString::fromStdString(rev.dump());
    }
  }
  // Stage, busy flag, question, revision and phase together identify the view. A difference in any
  // one of them, such as a new question on the same stage, starts the guard; a refresh that alters
  // none of them does not.
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(int(stage_))
                          .arg(busy_ ? QStringLiteral("true") : QStringLiteral("false"), questionId, revision,
                               phase_ ? QString::number(int(*phase_)) : QString());
  if (key != viewKey_) {
    viewKey_ = key;
    // The exchange sends the signal only when settling begins. A second view change within the 180
    // ms sends no further one.
    if (!std::exchange(settling_, true)) Q_EMIT settlingChanged();
    settleTimer_.start(180ms, [this] {
      settling_ = false;
      Q_EMIT settlingChanged();
    });
  }
  // The values are copied before buildBar so the signal goes out only if it changed one of them.
  const QStringList settleBefore{barToBills_, barOnAccount_, barSettleError_};
  buildBar();
  if (settleBefore != QStringList{barToBills_, barOnAccount_, barSettleError_}) Q_EMIT settleBarChanged();
  // The Tally preview is laid out only while it is shown.
  if (stage_ == Stage::Tally || stage_ == Stage::After) {
    // A pair shows the chosen voucher with its own stamp; the party's balance before stands on the first only.
    const auto pair = tallyPair();
    std::optional<PostPhase> phase = phase_;
    std::optional<QString> before;
    if (pair.size() >= 2) {
      const int i = pairIndex();
      // A voucher of the pair without an update of its own counts as Saved.
      if (phase_) phase = pairUpdates_.value(i, PostPhase::Saved);
      if (i == 0 && balance_ && balance_->before) {
        QString m = money(balance_->before->display);
        // The rupee sign is taken out and the direction is added, so ₹500.00 with the direction Dr
        // becomes "500.00 Dr".
        if (const qsizetype at = m.indexOf(QChar(0x20B9)); at >= 0) m.remove(at, 1);
        before = (m + QLatin1Char(' ') + balance_->before->direction.value_or(QString())).trimmed();
      }
    }
    tally_->setReading(shownReading(), companyName(), tallyStamp(phase), before);
  }
  after_->tell();
  settlement_->update();
  updateBatchEditor();
  batchPage_->update();
  groups_.tell(this);
  Q_EMIT viewChanged();
}

// Review and Tally step back one stage, while the others ask to close, Reading included.
void VoucherPromptScreenState::closeScreen() {
  if (stage_ == Stage::Review || stage_ == Stage::Tally) {
    back();
    return;
  }
  Q_EMIT closeRequested();
}

// True means the gesture was not handled here and may close the page; false means back() has used
// it.
bool VoucherPromptScreenState::backGesture() {
  if (stage_ == Stage::Compose || stage_ == Stage::After) return true;
  back();
  return false;
}

// Open edits of bills and stock batches are cancelled before any stage is left, so none stays open
// behind another view.
void VoucherPromptScreenState::back() {
  hideToast();
  cancelBillEdits();
  cancelStockBatchEdits();
  switch (stage_) {
    case Stage::Compose:
      Q_EMIT closeRequested();
      return;
    case Stage::Reading:
      stopReading();
      return;
    case Stage::Review: {
      if (busy_) {
        // Work that supplied its own cancel is stopped through that, and the stage stays.
        if (cancelBusy_) {
          cancelBusy_();
          return;
        }
        // From Review, stopReading leaves the stage alone, so the move to Compose is made here.
        stopReading();
        stage_ = Stage::Compose;
        refresh();
        return;
      }
      const bool open = understanding_ && understanding_->question();
      // editMany and rewrite leave undo_ set only when their round ended in a question. The latest
      // edit is therefore undone before any earlier answer, and Compose is reached when neither is
      // left.
      if (open && undo_) {
        runUndo();
      } else if (open && !asked_.isEmpty()) {
        undoLastAnswer();
      } else {
        stage_ = Stage::Compose;
        refresh();
      }
      return;
    }
    case Stage::Tally:
      // Once a phase is set the preview was opened from a sent voucher, so Back returns to its
      // status and not to the editable entry.
      stage_ = phase_ ? Stage::After : Stage::Review;
      refresh();
      return;
    case Stage::After:
      // The page pops itself when it can; a page that is the navigator's only one starts over.
      Q_EMIT closeRequested();
      return;
  }
}

// Clears everything that belongs to one entry, on the screen and in the stored draft. A new
// per-entry field needs resetting here too, or its value leaks into the next entry.
void VoucherPromptScreenState::newEntry() {
  ++entrySerial_;
  wasNotes_.clear();
  cancelBillEdits();
  cancelStockBatchEdits();
  autoPicked_.clear();
  noAutoPick_.clear();
  pairIndex_ = 0;
  pairPosted_.clear();
  stage_ = Stage::Compose;
  liveTimer_.cancel();
  // Raising the number makes a live reading still on its way drop its reply.
  ++liveGen_;
  words_.clear();
  heardSpans_.clear();
  heardText_.reset();
  liveReading_.reset();
  liveText_.reset();
  understanding_.reset();
  readText_.reset();
  keptNote_.reset();
  // The next round then makes a new id, so two entries do not share one.
  remoteId_.reset();
  phase_.reset();
  posted_.reset();
  pairUpdates_.clear();
  postedAt_.reset();
  postMessage_.reset();
  posting_ = false;
  balance_.reset();
  balanceKey_.reset();
  balanceLoading_ = false;
  undo_ = nullptr;
  error_.reset();
  notice_.reset();
  toast_.reset();
  toastTimer_.cancel();
  wasTotal_.reset();
  picked_.reset();
  pickedFor_.reset();
  suggestion_.reset();
  flashKey_.reset();
  savedDraft_.reset();
  notInListFor_.reset();
  answers_.clear();
  contexts_.clear();
  labels_.clear();
  labelOrder_.clear();
  asked_.clear();
  answerGroups_.clear();
  passedDetails_.clear();
  changeLines_.clear();
  itemNotes_.clear();
  picks_.clear();
  detailDrafts_.clear();
  lateDetails_.clear();
  detailsOpen_ = false;
  stillToDoOpen_ = false;
  quoteOpen_ = false;
  freeText_.clear();
  Q_EMIT wordsChanged();
  clearDraft();
  refresh();
}

// Picks the reading to display: the chosen voucher of a pair first, then the one that was posted,
// then the current one. Edits to understanding_ after posting therefore do not alter the posted
// view.
std::optional<VoucherUnderstanding> VoucherPromptScreenState::shownReading() const {
  if (const auto pair = tallyPair(); pair.size() >= 2) return pair[size_t(pairIndex())];
  if (phase_ && posted_) return posted_;
  return understanding_;
}

void VoucherPromptScreenState::goToTally() {
  hideToast();
  stage_ = Stage::Tally;
  refresh();
}

// ---- the line and dictation ----

// ---- rounds ----

QCoro::Task<VoucherUnderstanding> VoucherPromptScreenState::ask(QString text, QMap<QString, QString> answers,
                                                                 bool allowAi) const {
  // The text and answers are taken by value, so they live in the coroutine's frame even when the
  // caller passed a temporary. The client is not checked here; understand has done so before
  // calling. The same remoteId_ goes with every round of an entry.
  auto job = opening_->client->understand(opening_->companyGuid, text, prompt_screen_parts::toJson(answers), remoteId_, allowAi);
  co_return co_await std::move(job);
}

// Starts a fresh round that is not in place, so the stage moves to Reading and an earlier undo is
// dropped.
void VoucherPromptScreenState::prepareEntry() { launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand(true, std::nullopt, true, false);
    co_await std::move(job);
  }(this), prompt_screen_parts::kPrefix); }

void VoucherPromptScreenState::tryAgain() {
  launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand();
    co_await std::move(job);
  }(this), prompt_screen_parts::kPrefix);
}

// Runs one reading round, from the sentence and answers to a stored understanding_. It returns
// true only once the new reading is in place. False covers a round that was refused, stopped,
// overtaken or failed, and callers use it to roll back their own changes. With fresh the sentence
// itself may be new; inPlace keeps the stage and the undo.
QCoro::Task<bool> VoucherPromptScreenState::understand(bool allowAi, std::optional<QString> busyLabel, bool fresh,
                                                       bool inPlace) {
  const QString t = words_.trimmed();
  // busy_ allows one round at a time; a second call returns false without touching the first.
  if (t.isEmpty() || busy_ || !opening_ || !opening_->client) co_return false;
  cancelBillEdits();
  cancelStockBatchEdits();
  // The id is made on the first round and kept until newEntry. Without a maker it becomes an empty
  // string, which still counts as set.
  if (!remoteId_) remoteId_ = opening_->makeRemoteId ? opening_->makeRemoteId() : QString();
  // Compared trimmed, so adding a space at the end does not make the sentence new.
  const bool changed = fresh && (!readText_ || t != *readText_);
  if (fresh && !inPlace) undo_ = nullptr;
  if (fresh && !changed) keptNote_ = answers_.isEmpty() ? std::nullopt : std::optional<QString>(keptAnswersNote());
  liveTimer_.cancel();
  // A live reading still on its way must not land on top of the full one.
  ++liveGen_;
  QPointer<ScreenState> self(this);
  if (listening()) {
    auto stop = voice_->stop();
    co_await std::move(stop);
    if (!self) co_return false;
  }
  // This number marks the round. After each wait below, stillCurrent compares it with readGen_ and
  // the round ends if they differ.
  const int gen = ++readGen_;
  slowTimer_.start(6s, [this, gen] {
    // The timer acts only for its own round, and only while that round is still running.
    if (readGen_ == gen && busy_) {
      slow_ = true;
      refresh();
    }
  });
  busy_ = true;
  slow_ = false;
  busyLabel_ = busyLabel;
  error_.reset();
  notice_.reset();
  if (fresh && !inPlace) stage_ = Stage::Reading;
  refresh();

  QStringList used;
  try {
    // A changed sentence is first read without answers, because which of them still fit can be
    // judged only against the new reading.
    auto first = ask(t, changed ? QMap<QString, QString>() : answers_, allowAi);
    VoucherUnderstanding r = co_await std::move(first);
    auto* me = stillCurrent(self, gen);
    if (!me) co_return false;
    if (changed) {
      const QMap<QString, QString> kept = me->keptFor(r);
      me->answers_ = kept;
      // keys() returns a copy, so entries can be removed while looping over it.
      for (const QString& id : me->contexts_.keys())
        if (!kept.contains(id)) me->contexts_.remove(id);
      for (const QString& id : me->labels_.keys())
        if (!kept.contains(id)) me->labels_.remove(id);
      me->labelOrder_.removeIf([&](const QString& id) { return !kept.contains(id); });
      me->asked_.removeIf([&](const QString& id) { return !kept.contains(id); });
      me->keptNote_ = kept.isEmpty() || inPlace ? std::nullopt : std::optional<QString>(me->keptAnswersNote());
      // When some answers survive, the sentence is read again with them. When none do, the first
      // reply stands.
      if (!kept.isEmpty()) {
        auto again = me->ask(t, me->answers_, allowAi);
        r = co_await std::move(again);
        me = stillCurrent(self, gen);
        if (!me) co_return false;
      }
    }
    // Answering a usual choice can bring up a further question with a usual choice of its own, so
    // this repeats, for at most four extra readings. It ends as soon as autoPicks finds nothing.
    for (int loop = 0; loop < 4; ++loop) {
      const auto picks = me->autoPicks(r);
      if (picks.empty()) break;
      QStringList ids;
      for (const auto& p : picks) ids << p.first;
      for (const auto& [id, pick] : picks) {
        me->answers_.insert(id, pick.first);
        // The context is taken from r, since understanding_ still holds the reading from before
        // this round.
        me->contexts_.insert(id, me->contextFor(id, r));
        if (!me->labels_.contains(id)) me->labelOrder_ << id;
        me->labels_.insert(id, pick.second);
        me->asked_.removeOne(id);
        me->asked_ << id;
        // Picks made in the same pass form a group, so one Back removes them together.
        me->answerGroups_.insert(id, ids);
        me->autoPicked_.insert(id);
        // A picked voucher type is not named in the message at the end.
        if (id != QLatin1String("voucherType")) used << pick.second;
      }
      auto again = me->ask(t, me->answers_, allowAi);
      r = co_await std::move(again);
      me = stillCurrent(self, gen);
      if (!me) co_return false;
    }
    // Set only on success. After a failure the sentence still counts as changed, and the next
    // fresh try sorts the answers again.
    me->readText_ = t;
    me->slowTimer_.cancel();
    if (fresh && !inPlace) me->changeLines_.clear();
    if (changed && !inPlace) {
      me->itemNotes_.clear();
      me->wasTotal_.reset();
      me->passedDetails_.clear();
      me->suggestion_.reset();
      me->detailDrafts_.clear();
    }
    // The spans are offsets into t, so they are used only if the words on screen are still exactly
    // that text.
    if (me->words_ == t) {
      me->heardSpans_.clear();
      for (const VoucherHeardSpan& s : r.heard()) me->heardSpans_.append({s.start, s.end});
      me->heardText_ = t;
    }
    // An entry changed from the Tally preview stays there while it is ready. If the new reading
    // needs anything more, the user is taken to Review.
    const bool stayTally = me->stage_ == Stage::Tally && r.status() == QLatin1String("ready");
    me->understanding_ = r;
    me->stage_ = stayTally ? Stage::Tally : Stage::Review;
    me->busy_ = false;
    me->slow_ = false;
    me->busyLabel_.reset();
    me->sending_.reset();
    me->allOptions_ = false;
    if (changed) {
      me->picked_.reset();
      me->pickedFor_.reset();
      me->picks_.clear();
    }
    me->freeText_.clear();
    me->notInListFor_.reset();
    me->question_->clearFound();
    me->refresh();
    me->saveDraft();
    // The balance is fetched on its own, so the round ends without waiting for it.
    launchAndLog(me->fetchBalance(r), prompt_screen_parts::kPrefix);
    if (!used.isEmpty())
      me->showToast({QStringLiteral("Used your usual: ") + used.join(QStringLiteral(" · ")) +
                         QStringLiteral(". You can change it on the entry."),
                     nullptr, false});
    co_return true;
  } catch (...) {
    // The exception is kept so that errorFor can throw it again and choose a message by its type.
    const std::exception_ptr failure = std::current_exception();
    auto* me = stillCurrent(self, gen);
    // A failure of a stopped or overtaken round is dropped, so it cannot put an error over newer
    // state.
    if (!me) co_return false;
    me->slowTimer_.cancel();
    me->busy_ = false;
    me->slow_ = false;
    me->busyLabel_.reset();
    me->sending_.reset();
    // A round that began in place leaves the user where they were; only Reading goes back to
    // Compose.
    if (me->stage_ == Stage::Reading) me->stage_ = Stage::Compose;
    me->error_ = me->errorFor(failure);
    me->refresh();
    co_return false;
  }
}

// Returns the state only if the screen is still shown and no later round or stop has raised
// readGen_. A round numbered 3 gets null once stopReading has made it 4.
VoucherPromptScreenState* VoucherPromptScreenState::stillCurrent(const QPointer<ScreenState>& self, int gen) {
  if (!ScreenState::stillShown(self)) return nullptr;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  return me->readGen_ == gen ? me : nullptr;
}

// Throws the exception again to sort it by type. A FormatError brings its own message, and any
// type not listed falls through to the general one.
QString VoucherPromptScreenState::errorFor(std::exception_ptr failure) const {
  try {
    std::rethrow_exception(failure);
  } catch (const FormatError& e) {
    return e.userMessage();
  } catch (const TimeoutError&) {
    return companyName() + QStringLiteral("'s books took too long to answer. Your line is kept. Tap Try again.");
  } catch (const TransportError&) {
    return QStringLiteral(
        "No internet, so your books could not be read. Your line is kept. Check the internet, then tap Try again.");
  } catch (...) {
  }
  return QStringLiteral(
      "Something went wrong on our side while reading your line. Your line is kept. Try again in a minute.");
}

void VoucherPromptScreenState::stopReading() {
  // The request itself is not cancelled here. The waiting round finds a different number when it
  // resumes and returns false without changing anything, which is why the busy flags have to be
  // cleared here.
  ++readGen_;
  slowTimer_.cancel();
  busy_ = false;
  slow_ = false;
  busyLabel_.reset();
  sending_.reset();
  if (stage_ == Stage::Reading) {
    stage_ = Stage::Compose;
    notice_ = QStringLiteral("Stopped. Your words are kept.");
  } else {
    notice_ = QStringLiteral("Stopped. Nothing was changed.");
  }
  refresh();
}

// Builds a text from the parts of the reading that an answer depends on. If the same id gives the
// same text for a later reading, the answer is still good.
QString VoucherPromptScreenState::contextFor(const QString& id, const std::optional<VoucherUnderstanding>& r) const {
  if (id == QLatin1String("amount") || id == QLatin1String("bill") || id.startsWith(QLatin1String("bill."))) {
    std::optional<QString> party;
    if (r) {
      // The party's guid is preferred, and the words used for the party stand in when there is
      // none.
      if (const auto p = r->party()) party = prompt_screen_parts::textAt(*p, "guid");
      if (!party) party = r->partyText();
    }
    std::optional<QString> amount = r ? r->amount() : std::nullopt;
    if (!amount && r) amount = prompt_screen_parts::grossOf(*r);
    // A sale with no party, the amount 500 and no reference gives Sales|null|500|null. A change in
    // any of the four lets the stored answer go.
    return nullable(r ? r->kind() : std::nullopt) + QLatin1Char('|') + nullable(party) + QLatin1Char('|') +
           nullable(amount) + QLatin1Char('|') + nullable(r ? r->reference() : std::nullopt);
  }
  static const QRegularExpression item(QStringLiteral("^item\\.(\\d+)"));
  // An answer about an item depends on that item's own words, so item.1.unit survives a change to
  // another line as long as item 1 keeps its place and text.
  if (const auto m = item.match(id); m.hasMatch()) {
    const int n = m.captured(1).toInt();
    if (!r) return {};
    const std::vector<Json> items = r->items();
    if (n >= int(items.size())) return {};
    return nullable(prompt_screen_parts::textAt(items[size_t(n)], "sourceText"));
  }
  const std::optional<QString> party = r ? r->partyText() : std::nullopt;
  return QStringLiteral("party:") + party.value_or(QString());
}

// Chooses which answers survive a changed sentence. A date stays unless the new sentence states
// one, details stay in any case, and other answers stay only if their stored context equals the
// new one. An answer without a stored context is dropped.
QMap<QString, QString> VoucherPromptScreenState::keptFor(const VoucherUnderstanding& r) const {
  QMap<QString, QString> kept;
  for (auto it = answers_.begin(); it != answers_.end(); ++it) {
    const QString& id = it.key();
    bool keep;
    if (id == QLatin1String("date"))
      keep = r.dateSource() != QLatin1String("said");
    else if (id.startsWith(QLatin1String("detail.")))
      keep = true;
    else
      keep = contexts_.contains(id) && contexts_.value(id) == contextFor(id, r);
    if (keep) kept.insert(id, it.value());
  }
  return kept;
}

// Lists the labels in the order the answers were first given and skips blank ones. If no label is
// left to show, a general sentence is used.
QString VoucherPromptScreenState::keptAnswersNote() const {
  QStringList shown;
  for (const QString& id : labelOrder_) {
    const QString label = labels_.value(id).trimmed();
    if (labels_.contains(id) && !label.isEmpty()) shown << labels_.value(id);
  }
  if (shown.isEmpty()) return QStringLiteral("Your added details are kept.");
  return QStringLiteral("Your answers are kept: ") + shown.join(QStringLiteral(" · "));
}

// A flag counts only if its outer object exists and the inner value is a real boolean true; the
// text "true" does not.
bool VoucherPromptScreenState::needsReadingCheck(const VoucherUnderstanding& r) {
  const Json& d = r.data();
  const auto flag = [&](const char* outer, const char* inner) {
    return d.contains(outer) && d[outer].is_object() && d[outer].contains(inner) && d[outer][inner].is_boolean() &&
           d[outer][inner].get<bool>();
  };
  return flag("aiReading", "stagedDraft") || flag("fieldReview", "required");
}

// Finds questions the prompt may answer by itself and returns each id with the value and label to
// use. Readings that are stopped or need checking get no picks.
std::vector<std::pair<QString, std::pair<QString, QString>>> VoucherPromptScreenState::autoPicks(
    const VoucherUnderstanding& r) const {
  std::vector<std::pair<QString, std::pair<QString, QString>>> out;
  if (stopped(r) || needsReadingCheck(r)) return out;
  for (const VoucherQuestion& q : r.questions()) {
    const QString base = q.baseId();
    if (base != QLatin1String("voucherType") && !base.startsWith(QLatin1String("ledger.tax:"))) continue;
    // Skips questions whose pick the user took back, and those already answered. The second test
    // also stops understand from picking the same id on each pass.
    if (noAutoPick_.contains(q.id) || answers_.contains(q.id)) continue;
    const VoucherQuestionOption* only = nullptr;
    int count = 0;
    for (size_t i = 0; i < q.options.size(); ++i) {
      const auto& o = q.options[i];
      // An option is usual if the books mark it. For the voucher type, the first option also
      // counts when its detail begins with "last used for".
      const bool usual = o.books || (base == QLatin1String("voucherType") && i == 0 && o.detail &&
                                     o.detail->startsWith(QLatin1String("last used for")));
      if (usual) {
        ++count;
        only = &o;
      }
    }
    // Two usual options leave the choice to the user, as does none.
    if (count == 1) out.push_back({q.id, {only->value, only->label}});
  }
  return out;
}

// ---- dates ----

QString VoucherPromptScreenState::keepDates(const QString& text) {
  // Matches a day and a short month with an optional year. The spaces inside each match, and the
  // one after "Today," or "Yesterday,", become no-break spaces, while the text between matches is
  // copied unchanged.
  static const QRegularExpression date(
      QStringLiteral("(\\d{1,2}) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)( \\d{4})?"));
  QString out;
  qsizetype at = 0;
  for (auto it = date.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out += text.mid(at, m.capturedStart() - at);
    out += m.captured(1) + kNbsp + m.captured(2);
    // The third group starts with an ordinary space, which mid(1) drops in favour of the no-break
    // one.
    if (m.capturedLength(3) > 0) out += kNbsp + m.captured(3).mid(1);
    at = m.capturedEnd();
  }
  out += text.mid(at);
  out.replace(QStringLiteral("Today, "), QStringLiteral("Today,") + kNbsp);
  out.replace(QStringLiteral("Yesterday, "), QStringLiteral("Yesterday,") + kNbsp);
  return out;
}

QString VoucherPromptScreenState::dateText(const std::optional<QString>& iso, bool weekday, bool year) {
  if (!iso) return QStringLiteral("Choose a date");
  // The first ten characters are the date part, so a full timestamp is accepted as well.
  const QDate d = QDate::fromString(iso->left(10), Qt::ISODate);
  if (!d.isValid()) return QStringLiteral("Choose a date");
  // Today is taken in local time, so the Today and Yesterday prefixes follow the user's own
  // calendar day.
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  QString prefix;
  if (d == today)
    prefix = QStringLiteral("Today, ");
  else if (d == today.addDays(-1))
    prefix = QStringLiteral("Yesterday, ");
  // The year is shown when asked for, and also whenever it is not the current one.
  const QString yearPart = year || d.year() != today.year() ? QStringLiteral(" ") + QString::number(d.year()) : QString();
  static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const QString weekdayPart =
      weekday && prefix.isEmpty() ? QStringLiteral(" · ") + QLatin1String(days[d.dayOfWeek() - 1]) : QString();
  return keepDates(prefix + QString::number(d.day()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(d.month()) + yearPart +
                   weekdayPart);
}

// Gives the day and month without a year. Text that is not a date comes back unchanged, so the
// label is never blanked by it.
QString VoucherPromptScreenState::shortDate(const QString& iso) {
  const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
  if (!d.isValid()) return iso;
  return QString::number(d.day()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(d.month());
}

// ---- answers, edits and undo ----

// ---- draft keeping ----

