// The prompt's state: stages and Back, the view signature with its tap guard, the understanding rounds,
// answers and undo, and draft keeping. The bar and the view groups live in their own files.
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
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

const QString kPrefix = QStringLiteral("[PROMPT] ");
const QChar kNbsp(0x00A0);

std::optional<QString> textAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key) || !map[key].is_string()) return std::nullopt;
  return json::toQString(map[key]);
}

QString nullable(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }

Json toJson(const QMap<QString, QString>& map) {
  Json out = Json::object();
  for (auto it = map.begin(); it != map.end(); ++it) out[it.key().toStdString()] = json::fromQString(it.value());
  return out;
}

QMap<QString, QString> textMap(const Json& value) {
  QMap<QString, QString> out;
  if (!value.is_object()) return out;
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it->is_string()) out.insert(QString::fromStdString(it.key()), json::toQString(*it));
  return out;
}

std::optional<QString> grossOf(const VoucherUnderstanding& r) {
  const Json totals = r.totals();
  if (totals.is_object() && totals.contains("gross")) {
    const Json& g = totals["gross"];
    if (g.is_string()) return json::toQString(g);
    if (g.is_number()) return QString::fromStdString(g.dump());
  }
  return std::nullopt;
}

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
  setVoice(new DeviceVoucherVoiceInput(this));
  sheets_->detail()->setLanguageChooser([this] { return chooseDictationLanguage(); });
}

VoucherPromptScreenState::~VoucherPromptScreenState() {
  if (voice_) {
    disconnect(voice_, nullptr, this, nullptr);
    voice_->dispose();
  }
}

void VoucherPromptScreenState::open(const QVariant& opening) {
  setOpening(opening.value<VoucherPromptOpeningPtr>());
}

void VoucherPromptScreenState::setOpening(VoucherPromptOpeningPtr opening) {
  opening_ = std::move(opening);
  openingError_.clear();
  if (!opening_ || opening_->companyGuid.isEmpty() || !opening_->client || !opening_->resolver)
    openingError_ = QStringLiteral("Open the prompt from Add voucher, with a company chosen.");
  refresh();
}

void VoucherPromptScreenState::setVoice(VoucherVoiceInput* voice) {
  if (voice_) disconnect(voice_, nullptr, this, nullptr);
  voice_ = voice;
  if (voice_) connect(voice_, &VoucherVoiceInput::changed, this, &VoucherPromptScreenState::voiceChanged);
}

void VoucherPromptScreenState::setLabelWidth(std::function<double(const QString&, double)> measure) {
  measure_ = std::move(measure);
  refresh();
}

void VoucherPromptScreenState::start() {
  setShown(true);
  loadDraft();
  refresh();
}

// ---- frame ----

QString VoucherPromptScreenState::companyName() const { return opening_ ? opening_->companyName : QString(); }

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

bool VoucherPromptScreenState::stopped(const VoucherUnderstanding& r) {
  const QString s = r.status();
  return !r.question() && (s == QLatin1String("unsupported") || s == QLatin1String("unavailable"));
}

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
      if (stopped(r) && r.data().contains("duplicate")) return QStringLiteral("Already in your books");
      if (!r.kind()) {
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
      return phase_ == PostPhase::Posted ? QStringLiteral("Done") : QStringLiteral("Voucher status");
  }
  return {};
}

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
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(int(stage_))
                          .arg(busy_ ? QStringLiteral("true") : QStringLiteral("false"), questionId, revision,
                               phase_ ? QString::number(int(*phase_)) : QString());
  if (key != viewKey_) {
    viewKey_ = key;
    if (!std::exchange(settling_, true)) Q_EMIT settlingChanged();
    settleTimer_.start(180ms, [this] {
      settling_ = false;
      Q_EMIT settlingChanged();
    });
  }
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
      if (phase_) phase = pairUpdates_.value(i, PostPhase::Saved);
      if (i == 0 && balance_ && balance_->before) {
        QString m = money(balance_->before->display);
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

void VoucherPromptScreenState::closeScreen() {
  if (stage_ == Stage::Review || stage_ == Stage::Tally) {
    back();
    return;
  }
  Q_EMIT closeRequested();
}

bool VoucherPromptScreenState::backGesture() {
  if (stage_ == Stage::Compose || stage_ == Stage::After) return true;
  back();
  return false;
}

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
        if (cancelBusy_) {
          cancelBusy_();
          return;
        }
        stopReading();
        stage_ = Stage::Compose;
        refresh();
        return;
      }
      const bool open = understanding_ && understanding_->question();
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
      stage_ = phase_ ? Stage::After : Stage::Review;
      refresh();
      return;
    case Stage::After:
      // The page pops itself when it can; a page that is the navigator's only one starts over.
      Q_EMIT closeRequested();
      return;
  }
}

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
  ++liveGen_;
  words_.clear();
  heardSpans_.clear();
  heardText_.reset();
  liveReading_.reset();
  liveText_.reset();
  understanding_.reset();
  readText_.reset();
  keptNote_.reset();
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

bool VoucherPromptScreenState::listensStatus(const QString& s) {
  return s == QLatin1String("listening") || s == QLatin1String("preparing") || s == QLatin1String("finishing");
}

bool VoucherPromptScreenState::listening() const { return dictating_ && voice_ && listensStatus(voice_->status()); }

void VoucherPromptScreenState::setWords(const QString& text) {
  const QString capped = text.left(VoucherUnderstandClient::kMaxTextLength);
  if (capped == words_) return;
  words_ = capped;
  Q_EMIT wordsChanged();
  wordsChangedListener();
}

void VoucherPromptScreenState::clearWords() { setWords(QString()); }

void VoucherPromptScreenState::setLocaleId(const QString& id) {
  localeId_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
  refresh();
}

QString VoucherPromptScreenState::dictationLanguageLabel(const VoucherVoiceInput* voice,
                                                         const std::optional<QString>& chosen) {
  const std::optional<QString> id = chosen ? chosen : (voice ? voice->localeId() : std::nullopt);
  if (voice && id)
    for (const auto& l : voice->locales())
      if (l.id == *id) return QStringLiteral("Speech language: ") + l.name;
  return QStringLiteral("Speech language");
}

QCoro::Task<std::optional<QString>> VoucherPromptScreenState::chooseDictationLanguage() {
  if (!voice_) co_return std::nullopt;
  QPointer<ScreenState> self(this);
  QPointer<VoucherVoiceInput> voice(voice_);
  auto prepare = voice_->prepare(false);
  const bool ready = co_await std::move(prepare);
  if (!ready || !stillShown(self) || !voice) co_return std::nullopt;
  if (voice->locales().empty()) {
    showToast({QStringLiteral("No speech languages were reported here. Use your keyboard mic, or type it."), nullptr,
               false, 4000});
    co_return std::nullopt;
  }
  std::vector<PromptFoundRow> rows;
  for (const VoucherVoiceLocale& l : voice->locales())
    rows.push_back({QStringLiteral("voice.locale.") + l.id, l.id, l.name, QString()});
  auto sheet = sheets_->openChoice(QStringLiteral("Speech language"), rows, QString());
  const std::optional<QString> picked = co_await std::move(sheet);
  if (!stillShown(self)) co_return std::nullopt;
  co_return picked;
}

void VoucherPromptScreenState::chooseLineLanguage() {
  if (listening()) return;
  QPointer<ScreenState> self(this);
  launchAndLog([](VoucherPromptScreenState* me, QPointer<ScreenState> self) -> QCoro::Task<void> {
    auto choose = me->chooseDictationLanguage();
    const std::optional<QString> id = co_await std::move(choose);
    if (!stillShown(self) || !id) co_return;
    me->setLocaleId(*id);
  }(this, self), kPrefix);
}

void VoucherPromptScreenState::wordsChangedListener() {
  if (dictating_) {
    liveTimer_.cancel();
    if (words_ != voiceText_) {
      dictating_ = false;
      if (voice_) launchAndLog(voice_->cancel(), kPrefix);
      saveDraftSoon();
    }
    refresh();
    return;
  }
  const QString t = words_.trimmed();
  if (liveText_ && t == *liveText_) {
    refresh();
    return;
  }
  liveTimer_.cancel();
  if (t.size() < 8 || stage_ != Stage::Compose) {
    if (t.isEmpty()) {
      liveReading_.reset();
      liveText_.reset();
      heardSpans_.clear();
    }
    refresh();
    return;
  }
  liveTimer_.start(650ms, [this, t] { launchAndLog(readLive(t), kPrefix); });
  saveDraftSoon();
  refresh();
}

QCoro::Task<void> VoucherPromptScreenState::readLive(QString text) {
  if (!opening_ || !opening_->client) co_return;
  QPointer<ScreenState> self(this);
  const int gen = ++liveGen_;
  try {
    auto job = opening_->client->understand(opening_->companyGuid, text);
    VoucherUnderstanding reply = co_await std::move(job);
    if (!ScreenState::stillShown(self)) co_return;
    auto* me = static_cast<VoucherPromptScreenState*>(self.data());
    if (me->liveGen_ != gen || me->words_.trimmed() != text) co_return;
    me->liveReading_ = reply;
    me->liveText_ = text;
    me->heardSpans_.clear();
    for (const VoucherHeardSpan& s : reply.heard())
      if (s.end <= me->words_.size()) me->heardSpans_.append({s.start, s.end});
    me->heardText_ = me->words_;
    me->refresh();
  } catch (...) {
    // A live read that fails shows nothing; the full read says what went wrong.
  }
}

void VoucherPromptScreenState::speak() { launchAndLog(speakFlow(), kPrefix); }

QCoro::Task<void> VoucherPromptScreenState::speakFlow() {
  if (!voice_) co_return;
  if (listening()) {
    auto job = voice_->stop();
    co_await std::move(job);
    co_return;
  }
  error_.reset();
  notice_.reset();
  liveTimer_.cancel();
  beforeVoice_ = words_;
  voiceText_ = words_;
  dictating_ = true;
  refresh();
  auto job = voice_->listen(localeId_);
  co_await std::move(job);
}

void VoucherPromptScreenState::voiceChanged() {
  if (!voice_) return;
  const QString w = voice_->finalWords() ? *voice_->finalWords() : voice_->partialWords();
  if (sheetVoice_ || !dictating_) {
    refresh();
    return;
  }
  if (words_ != voiceText_) {
    dictating_ = false;
    launchAndLog(voice_->cancel(), kPrefix);
    saveDraftSoon();
    return;
  }
  if (!w.isEmpty()) {
    const bool bare = beforeVoice_.isEmpty() || beforeVoice_.back().isSpace();
    const QString next = beforeVoice_ + (bare ? QString() : QStringLiteral(" ")) + w;
    voiceText_ = next;
    if (next != words_) {
      words_ = next.left(VoucherUnderstandClient::kMaxTextLength);
      voiceText_ = words_;
      Q_EMIT wordsChanged();
    }
  }
  const bool now = listening();
  if (wasListening_ && !now && w.trimmed().isEmpty() && !voice_->error())
    notice_ = QStringLiteral("Nothing was heard. Tap Speak and say it again, or type it.");
  wasListening_ = now;
  if (!now) {
    dictating_ = false;
    saveDraftSoon();
  }
  refresh();
}

// ---- rounds ----

QCoro::Task<VoucherUnderstanding> VoucherPromptScreenState::ask(QString text, QMap<QString, QString> answers,
                                                                 bool allowAi) const {
  auto job = opening_->client->understand(opening_->companyGuid, text, toJson(answers), remoteId_, allowAi);
  co_return co_await std::move(job);
}

void VoucherPromptScreenState::prepareEntry() { launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand(true, std::nullopt, true, false);
    co_await std::move(job);
  }(this), kPrefix); }

void VoucherPromptScreenState::tryAgain() {
  launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand();
    co_await std::move(job);
  }(this), kPrefix);
}

QCoro::Task<bool> VoucherPromptScreenState::understand(bool allowAi, std::optional<QString> busyLabel, bool fresh,
                                                       bool inPlace) {
  const QString t = words_.trimmed();
  if (t.isEmpty() || busy_ || !opening_ || !opening_->client) co_return false;
  cancelBillEdits();
  cancelStockBatchEdits();
  if (!remoteId_) remoteId_ = opening_->makeRemoteId ? opening_->makeRemoteId() : QString();
  const bool changed = fresh && (!readText_ || t != *readText_);
  if (fresh && !inPlace) undo_ = nullptr;
  if (fresh && !changed) keptNote_ = answers_.isEmpty() ? std::nullopt : std::optional<QString>(keptAnswersNote());
  liveTimer_.cancel();
  ++liveGen_;
  QPointer<ScreenState> self(this);
  if (listening()) {
    auto stop = voice_->stop();
    co_await std::move(stop);
    if (!self) co_return false;
  }
  const int gen = ++readGen_;
  slowTimer_.start(6s, [this, gen] {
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
    auto first = ask(t, changed ? QMap<QString, QString>() : answers_, allowAi);
    VoucherUnderstanding r = co_await std::move(first);
    auto* me = stillCurrent(self, gen);
    if (!me) co_return false;
    if (changed) {
      const QMap<QString, QString> kept = me->keptFor(r);
      me->answers_ = kept;
      for (const QString& id : me->contexts_.keys())
        if (!kept.contains(id)) me->contexts_.remove(id);
      for (const QString& id : me->labels_.keys())
        if (!kept.contains(id)) me->labels_.remove(id);
      me->labelOrder_.removeIf([&](const QString& id) { return !kept.contains(id); });
      me->asked_.removeIf([&](const QString& id) { return !kept.contains(id); });
      me->keptNote_ = kept.isEmpty() || inPlace ? std::nullopt : std::optional<QString>(me->keptAnswersNote());
      if (!kept.isEmpty()) {
        auto again = me->ask(t, me->answers_, allowAi);
        r = co_await std::move(again);
        me = stillCurrent(self, gen);
        if (!me) co_return false;
      }
    }
    for (int loop = 0; loop < 4; ++loop) {
      const auto picks = me->autoPicks(r);
      if (picks.empty()) break;
      QStringList ids;
      for (const auto& p : picks) ids << p.first;
      for (const auto& [id, pick] : picks) {
        me->answers_.insert(id, pick.first);
        me->contexts_.insert(id, me->contextFor(id, r));
        if (!me->labels_.contains(id)) me->labelOrder_ << id;
        me->labels_.insert(id, pick.second);
        me->asked_.removeOne(id);
        me->asked_ << id;
        me->answerGroups_.insert(id, ids);
        me->autoPicked_.insert(id);
        if (id != QLatin1String("voucherType")) used << pick.second;
      }
      auto again = me->ask(t, me->answers_, allowAi);
      r = co_await std::move(again);
      me = stillCurrent(self, gen);
      if (!me) co_return false;
    }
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
    if (me->words_ == t) {
      me->heardSpans_.clear();
      for (const VoucherHeardSpan& s : r.heard()) me->heardSpans_.append({s.start, s.end});
      me->heardText_ = t;
    }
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
    launchAndLog(me->fetchBalance(r), kPrefix);
    if (!used.isEmpty())
      me->showToast({QStringLiteral("Used your usual: ") + used.join(QStringLiteral(" · ")) +
                         QStringLiteral(". You can change it on the entry."),
                     nullptr, false});
    co_return true;
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    auto* me = stillCurrent(self, gen);
    if (!me) co_return false;
    me->slowTimer_.cancel();
    me->busy_ = false;
    me->slow_ = false;
    me->busyLabel_.reset();
    me->sending_.reset();
    if (me->stage_ == Stage::Reading) me->stage_ = Stage::Compose;
    me->error_ = me->errorFor(failure);
    me->refresh();
    co_return false;
  }
}

VoucherPromptScreenState* VoucherPromptScreenState::stillCurrent(const QPointer<ScreenState>& self, int gen) {
  if (!ScreenState::stillShown(self)) return nullptr;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  return me->readGen_ == gen ? me : nullptr;
}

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

QString VoucherPromptScreenState::contextFor(const QString& id, const std::optional<VoucherUnderstanding>& r) const {
  if (id == QLatin1String("amount") || id == QLatin1String("bill") || id.startsWith(QLatin1String("bill."))) {
    std::optional<QString> party;
    if (r) {
      if (const auto p = r->party()) party = textAt(*p, "guid");
      if (!party) party = r->partyText();
    }
    std::optional<QString> amount = r ? r->amount() : std::nullopt;
    if (!amount && r) amount = grossOf(*r);
    return nullable(r ? r->kind() : std::nullopt) + QLatin1Char('|') + nullable(party) + QLatin1Char('|') +
           nullable(amount) + QLatin1Char('|') + nullable(r ? r->reference() : std::nullopt);
  }
  static const QRegularExpression item(QStringLiteral("^item\\.(\\d+)"));
  if (const auto m = item.match(id); m.hasMatch()) {
    const int n = m.captured(1).toInt();
    if (!r) return {};
    const std::vector<Json> items = r->items();
    if (n >= int(items.size())) return {};
    return nullable(textAt(items[size_t(n)], "sourceText"));
  }
  const std::optional<QString> party = r ? r->partyText() : std::nullopt;
  return QStringLiteral("party:") + party.value_or(QString());
}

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

QString VoucherPromptScreenState::keptAnswersNote() const {
  QStringList shown;
  for (const QString& id : labelOrder_) {
    const QString label = labels_.value(id).trimmed();
    if (labels_.contains(id) && !label.isEmpty()) shown << labels_.value(id);
  }
  if (shown.isEmpty()) return QStringLiteral("Your added details are kept.");
  return QStringLiteral("Your answers are kept: ") + shown.join(QStringLiteral(" · "));
}

bool VoucherPromptScreenState::needsReadingCheck(const VoucherUnderstanding& r) {
  const Json& d = r.data();
  const auto flag = [&](const char* outer, const char* inner) {
    return d.contains(outer) && d[outer].is_object() && d[outer].contains(inner) && d[outer][inner].is_boolean() &&
           d[outer][inner].get<bool>();
  };
  return flag("aiReading", "stagedDraft") || flag("fieldReview", "required");
}

std::vector<std::pair<QString, std::pair<QString, QString>>> VoucherPromptScreenState::autoPicks(
    const VoucherUnderstanding& r) const {
  std::vector<std::pair<QString, std::pair<QString, QString>>> out;
  if (stopped(r) || needsReadingCheck(r)) return out;
  for (const VoucherQuestion& q : r.questions()) {
    const QString base = q.baseId();
    if (base != QLatin1String("voucherType") && !base.startsWith(QLatin1String("ledger.tax:"))) continue;
    if (noAutoPick_.contains(q.id) || answers_.contains(q.id)) continue;
    const VoucherQuestionOption* only = nullptr;
    int count = 0;
    for (size_t i = 0; i < q.options.size(); ++i) {
      const auto& o = q.options[i];
      const bool usual = o.books || (base == QLatin1String("voucherType") && i == 0 && o.detail &&
                                     o.detail->startsWith(QLatin1String("last used for")));
      if (usual) {
        ++count;
        only = &o;
      }
    }
    if (count == 1) out.push_back({q.id, {only->value, only->label}});
  }
  return out;
}

// ---- dates ----

QString VoucherPromptScreenState::keepDates(const QString& text) {
  static const QRegularExpression date(
      QStringLiteral("(\\d{1,2}) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)( \\d{4})?"));
  QString out;
  qsizetype at = 0;
  for (auto it = date.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out += text.mid(at, m.capturedStart() - at);
    out += m.captured(1) + kNbsp + m.captured(2);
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
  const QDate d = QDate::fromString(iso->left(10), Qt::ISODate);
  if (!d.isValid()) return QStringLiteral("Choose a date");
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  QString prefix;
  if (d == today)
    prefix = QStringLiteral("Today, ");
  else if (d == today.addDays(-1))
    prefix = QStringLiteral("Yesterday, ");
  const QString yearPart = year || d.year() != today.year() ? QStringLiteral(" ") + QString::number(d.year()) : QString();
  static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const QString weekdayPart =
      weekday && prefix.isEmpty() ? QStringLiteral(" · ") + QLatin1String(days[d.dayOfWeek() - 1]) : QString();
  return keepDates(prefix + QString::number(d.day()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(d.month()) + yearPart +
                   weekdayPart);
}

QString VoucherPromptScreenState::shortDate(const QString& iso) {
  const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
  if (!d.isValid()) return iso;
  return QString::number(d.day()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(d.month());
}

// ---- answers, edits and undo ----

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

void VoucherPromptScreenState::answer(const QString& id, const QString& value, bool allowAi, const QString& label) {
  launchAndLog(answerFlow(id, value, allowAi, label.isEmpty() ? std::nullopt : std::optional<QString>(label)), kPrefix);
}

QCoro::Task<void> VoucherPromptScreenState::answerFlow(QString id, QString value, bool allowAi,
                                                       std::optional<QString> label) {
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
  const auto old = [](const QMap<QString, QString>& m, const QString& k) {
    return m.contains(k) ? std::optional<QString>(m.value(k)) : std::nullopt;
  };
  const std::optional<QString> oldValue = old(answers_, id), oldContext = old(contexts_, id),
                               oldLabel = old(labels_, id);
  const QStringList oldAsked = asked_;
  answers_.insert(id, value);
  contexts_.insert(id, contextFor(id, understanding_));
  if (!labels_.contains(id)) labelOrder_ << id;
  labels_.insert(id, shown);
  asked_.removeOne(id);
  asked_ << id;
  keptNote_.reset();
  undo_ = nullptr;
  sending_ = value;
  refresh();
  QPointer<ScreenState> self(this);
  auto round = understand(allowAi);
  const bool ok = co_await std::move(round);
  if (ok || !ScreenState::stillShown(self)) co_return;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  me->restoreAnswer(id, oldValue, oldContext, oldLabel);
  me->asked_ = oldAsked;
  me->refresh();
}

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
    labels_.insert(id, labels.value(id, values.value(id)));
    asked_.removeOne(id);
    asked_ << id;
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

QCoro::Task<bool> VoucherPromptScreenState::edit(QString key, QString value, QString message, QString rowKey,
                                                 ReadCheck read, VerifyCheck verify) {
  QMap<QString, QString> values;
  values.insert(key, value);
  auto job = editMany(std::move(values), std::move(message), std::move(rowKey), std::move(read), std::move(verify));
  co_return co_await std::move(job);
}

QCoro::Task<bool> VoucherPromptScreenState::editMany(QMap<QString, QString> values, QString message, QString rowKey,
                                                     ReadCheck read, VerifyCheck verify) {
  const std::optional<VoucherUnderstanding> before = understanding_;
  const auto answers = answers_;
  const auto contexts = contexts_;
  const auto labels = labels_;
  const auto order = labelOrder_;
  for (auto it = values.begin(); it != values.end(); ++it) {
    answers_.insert(it.key(), it.value());
    contexts_.insert(it.key(), contextFor(it.key(), before));
  }
  static const QRegularExpression narration(QStringLiteral("^(?:then\\.)?detail\\.narration\\."));
  static const QRegularExpression amount(QStringLiteral("^acct\\.\\d+\\.amount$"));
  bool allNarration = true, allAmounts = true;
  for (const QString& k : values.keys()) {
    if (!narration.match(k).hasMatch()) allNarration = false;
    if (k != QLatin1String("roundOff") && !amount.match(k).hasMatch()) allAmounts = false;
  }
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
  const VoucherUnderstanding after = *me->understanding_;
  const std::optional<QString> refused = verify ? verify(after) : std::nullopt;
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
  if (read && before && read(*before) == read(after)) {
    me->answers_ = answers;
    me->contexts_ = contexts;
    me->showToast({QStringLiteral("That change did not go through. Tap Change my line and change it there."), nullptr,
                   true});
    co_return false;
  }
  me->flashRow(rowKey);
  const std::optional<QString> wasGross = before ? grossOf(*before) : std::nullopt;
  me->wasTotal_ = wasGross && wasGross != grossOf(after) ? wasGross : std::nullopt;
  me->changeLines_.removeAll(message);
  me->changeLines_ << message;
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
    launchAndLog([](QPointer<VoucherPromptScreenState> s, bool ai) -> QCoro::Task<void> {
      if (!s) co_return;
      auto job = s->understand(ai, QStringLiteral("Putting it back"));
      co_await std::move(job);
    }(me, allowAi), kPrefix);
  };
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
  const auto undo = undo_;
  undo();
}

void VoucherPromptScreenState::undoLastAnswer() {
  if (asked_.isEmpty()) {
    stage_ = Stage::Compose;
    refresh();
    return;
  }
  const QString last = asked_.takeLast();
  const QStringList group = answerGroups_.contains(last) ? answerGroups_.value(last) : QStringList{last};
  for (const QString& id : group) {
    asked_.removeAll(id);
    answers_.remove(id);
    contexts_.remove(id);
    labels_.remove(id);
    labelOrder_.removeAll(id);
    answerGroups_.remove(id);
    if (autoPicked_.remove(id)) noAutoPick_.insert(id);
  }
  launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand(true, QStringLiteral("Going back"));
    co_await std::move(job);
  }(this), kPrefix);
}

QCoro::Task<bool> VoucherPromptScreenState::rewrite(QString line, QString busyLabel, QString doneMessage,
                                                    QString rowKey) {
  const QString old = words_.trimmed();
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
  const std::function<void()> undo = [me, old] {
    me->words_ = old;
    Q_EMIT me->wordsChanged();
    me->undo_ = nullptr;
    me->hideToast();
    launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
      if (!s) co_return;
      auto job = s->understand(true, QStringLiteral("Putting it back"), true, true);
      co_await std::move(job);
    }(me), kPrefix);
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

std::optional<std::pair<qint64, qint64>> VoucherPromptScreenState::lineSpan(int index) const {
  if (!understanding_ || index < 0) return std::nullopt;
  const std::vector<Json> items = understanding_->items();
  if (index >= int(items.size())) return std::nullopt;
  QString needle;
  for (const QChar c : textAt(items[size_t(index)], "sourceText").value_or(QString()))
    if (!c.isSpace()) needle += c.toLower();
  if (needle.isEmpty()) return std::nullopt;
  QString compact;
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

QCoro::Task<void> VoucherPromptScreenState::removeLine(int index) {
  const auto span = lineSpan(index);
  if (!span) co_return;
  wasNotes_.clear();
  const QString line = words_;
  static const QRegularExpression joiner(QStringLiteral("(\\s*(,|and|&|\\+)\\s*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString head = line.left(span->first);
  const auto m = joiner.match(head);
  const qsizetype cut = m.hasMatch() ? m.capturedStart(1) : span->first;
  static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
  QString joined = line.left(cut) + line.mid(span->second);
  const QString next = joined.replace(runs, QStringLiteral(" ")).trimmed();
  QString name = QStringLiteral("The item");
  const std::vector<Json> items = understanding_->items();
  if (const Json& it = items[size_t(index)]; it.contains("item") && it["item"].is_object())
    if (const auto n = textAt(it["item"], "name")) name = *n;
  auto job = rewrite(next, QStringLiteral("Taking it out"), name + QStringLiteral(" taken out."),
                     QStringLiteral("totals"));
  co_await std::move(job);
}

QCoro::Task<void> VoucherPromptScreenState::addLine(QString addedWords) {
  const QString added = addedWords.trimmed();
  if (added.isEmpty()) co_return;
  wasNotes_.clear();
  const QString line = words_.trimmed();
  const int count = understanding_ ? int(understanding_->items().size()) : 0;
  auto job = rewrite(line + QStringLiteral(", ") + added, QStringLiteral("Adding it"),
                     QStringLiteral("Line added."), QStringLiteral("item.%1").arg(count));
  co_await std::move(job);
}

// ---- draft keeping ----

QString VoucherPromptScreenState::draftKey() const {
  return QStringLiteral("voucher_prompt.draft.") + (opening_ ? opening_->companyGuid : QString());
}

std::optional<QString> VoucherPromptScreenState::requestedTotal() const {
  if (!detailDrafts_.contains(QStringLiteral("billTotal"))) return std::nullopt;
  return detailDrafts_.value(QStringLiteral("billTotal")).value(QStringLiteral("value"));
}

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
    record["answers"] = toJson(answers_);
    record["labels"] = toJson(labels_);
    record["context"] = toJson(contexts_);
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

void VoucherPromptScreenState::loadDraft() {
  if (!opening_ || opening_->companyGuid.isEmpty()) return;
  try {
    const std::optional<QString> stored = PreferencesStore::instance().text(draftKey());
    if (!stored) return;
    const Json record = Json::parse(stored->toStdString());
    if (!record.is_object()) return;
    const auto text = textAt(record, "text");
    if (!text || text->trimmed().isEmpty()) return;
    if (!words_.isEmpty()) return;
    savedDraft_ = record;
    refresh();
  } catch (...) {
    // A draft that cannot be read is not offered.
  }
}

void VoucherPromptScreenState::resumeDraft() {
  if (!savedDraft_) return;
  const Json record = *savedDraft_;
  savedDraft_.reset();
  words_ = textAt(record, "text").value_or(QString());
  Q_EMIT wordsChanged();
  answers_ = textMap(record.value("answers", Json()));
  labels_ = textMap(record.value("labels", Json()));
  labelOrder_ = labels_.keys();
  contexts_ = textMap(record.value("context", Json()));
  asked_.clear();
  if (record.contains("asked") && record["asked"].is_array())
    for (const Json& id : record["asked"])
      if (id.is_string()) asked_ << json::toQString(id);
  if (const auto total = textAt(record, "billTotalDraft"))
    detailDrafts_.insert(QStringLiteral("billTotal"), {{QStringLiteral("value"), *total}});
  readText_ = words_.trimmed();
  refresh();
  launchAndLog([](QPointer<VoucherPromptScreenState> s) -> QCoro::Task<void> {
    if (!s) co_return;
    auto job = s->understand(true, QStringLiteral("Opening your last entry"));
    co_await std::move(job);
  }(this), kPrefix);
}

void VoucherPromptScreenState::discardDraft() {
  savedDraft_.reset();
  clearDraft();
  refresh();
}

void VoucherPromptScreenState::clearDraft() {
  draftTimer_.cancel();
  if (!opening_ || opening_->companyGuid.isEmpty()) return;
  try {
    PreferencesStore::instance().remove(draftKey());
  } catch (...) {
  }
}
