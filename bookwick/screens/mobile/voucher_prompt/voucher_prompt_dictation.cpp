// The prompt's dictation: listening, the words heard, the dictation language and the voice read back.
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

// Preparing and finishing count as listening, so a tap on Speak in those moments stops the voice
// instead of starting a second session.
bool VoucherPromptScreenState::listensStatus(const QString& s) {
  return s == QLatin1String("listening") || s == QLatin1String("preparing") || s == QLatin1String("finishing");
}

// Requires dictating_ too, so a voice that is busy for something other than the sentence does not
// count.
bool VoucherPromptScreenState::listening() const { return dictating_ && voice_ && listensStatus(voice_->status()); }

// The cap is applied before the comparison, so text that differs only beyond the limit changes
// nothing and sends no signal.
void VoucherPromptScreenState::setWords(const QString& text) {
  const QString capped = text.left(VoucherUnderstandClient::kMaxTextLength);
  if (capped == words_) return;
  words_ = capped;
  Q_EMIT wordsChanged();
  wordsChangedListener();
}

void VoucherPromptScreenState::clearWords() { setWords(QString()); }

void VoucherPromptScreenState::setLocaleId(const QString& id) {
  // An empty id clears the choice, and the label then falls back to the voice's own language.
  localeId_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
  refresh();
}

// The user's choice comes before the voice's own language. An id missing from the voice's list
// gives the plain label without a name.
QString VoucherPromptScreenState::dictationLanguageLabel(const VoucherVoiceInput* voice,
                                                         const std::optional<QString>& chosen) {
  const std::optional<QString> id = chosen ? chosen : (voice ? voice->localeId() : std::nullopt);
  if (voice && id)
    for (const auto& l : voice->locales())
      if (l.id == *id) return QStringLiteral("Speech language: ") + l.name;
  return QStringLiteral("Speech language");
}

// Prepares the voice, then offers its languages in a sheet. Nothing is returned when there is no
// voice, it is not ready, it lists no languages, or the screen has closed.
QCoro::Task<std::optional<QString>> VoucherPromptScreenState::chooseDictationLanguage() {
  if (!voice_) co_return std::nullopt;
  QPointer<ScreenState> self(this);
  // The voice can be replaced or destroyed while prepare is awaited, so it is watched separately
  // from the screen.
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
  }(this, self), prompt_screen_parts::kPrefix);
}

// Runs after setWords has changed the sentence. During dictation it checks whether the user typed
// over the voice; otherwise it decides whether the new text deserves a live reading.
void VoucherPromptScreenState::wordsChangedListener() {
  if (dictating_) {
    liveTimer_.cancel();
    if (words_ != voiceText_) {
      // The flag is cleared before cancel, so a change signal raised by the cancel passes
      // voiceChanged without writing words.
      dictating_ = false;
      if (voice_) launchAndLog(voice_->cancel(), prompt_screen_parts::kPrefix);
      saveDraftSoon();
    }
    refresh();
    return;
  }
  const QString t = words_.trimmed();
  // The text has already been read, for instance when just a trailing space was added.
  if (liveText_ && t == *liveText_) {
    refresh();
    return;
  }
  liveTimer_.cancel();
  // Fewer than 8 characters are not read live. An emptied sentence also drops the last reading and
  // its marks, while a short one leaves them.
  if (t.size() < 8 || stage_ != Stage::Compose) {
    if (t.isEmpty()) {
      liveReading_.reset();
      liveText_.reset();
      heardSpans_.clear();
    }
    refresh();
    return;
  }
  liveTimer_.start(650ms, [this, t] { launchAndLog(readLive(t), prompt_screen_parts::kPrefix); });
  saveDraftSoon();
  refresh();
}

// Reads the sentence while it is being typed and keeps the result apart from understanding_, so a
// live reading never moves the stage.
QCoro::Task<void> VoucherPromptScreenState::readLive(QString text) {
  if (!opening_ || !opening_->client) co_return;
  QPointer<ScreenState> self(this);
  const int gen = ++liveGen_;
  try {
    auto job = opening_->client->understand(opening_->companyGuid, text);
    VoucherUnderstanding reply = co_await std::move(job);
    if (!ScreenState::stillShown(self)) co_return;
    auto* me = static_cast<VoucherPromptScreenState*>(self.data());
    // The reply is dropped if a newer live read, a full round or a new entry raised liveGen_, or
    // if the words changed meanwhile.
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

void VoucherPromptScreenState::speak() { launchAndLog(speakFlow(), prompt_screen_parts::kPrefix); }

// One action both starts and stops dictation, depending on listening().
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
  // beforeVoice_ is the fixed text that heard words are added to; voiceText_ is what the sentence
  // should equal while nobody types.
  beforeVoice_ = words_;
  voiceText_ = words_;
  dictating_ = true;
  refresh();
  auto job = voice_->listen(localeId_);
  co_await std::move(job);
}

// Takes final words when there are any and partial ones otherwise. While a sheet uses the voice,
// or no dictation runs, it just refreshes.
void VoucherPromptScreenState::voiceChanged() {
  if (!voice_) return;
  const QString w = voice_->finalWords() ? *voice_->finalWords() : voice_->partialWords();
  if (sheetVoice_ || !dictating_) {
    refresh();
    return;
  }
  // The sentence no longer matches what the voice wrote, so the user has typed. Their text wins
  // and the dictation is cancelled.
  if (words_ != voiceText_) {
    dictating_ = false;
    launchAndLog(voice_->cancel(), prompt_screen_parts::kPrefix);
    saveDraftSoon();
    return;
  }
  if (!w.isEmpty()) {
    const bool bare = beforeVoice_.isEmpty() || beforeVoice_.back().isSpace();
    // The sentence is rebuilt from beforeVoice_ each time, not appended to. With "2 pens" before,
    // hearing "40" and then "40 each" gives "2 pens 40" and then "2 pens 40 each".
    const QString next = beforeVoice_ + (bare ? QString() : QStringLiteral(" ")) + w;
    voiceText_ = next;
    if (next != words_) {
      words_ = next.left(VoucherUnderstandClient::kMaxTextLength);
      // voiceText_ has to take the capped text too, or the next call would mistake the cut for
      // typing and cancel.
      voiceText_ = words_;
      Q_EMIT wordsChanged();
    }
  }
  // Read before dictating_ is cleared below, because listening() depends on it.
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
