/*
 * Translates texts through a cache of masked templates and decides when a view may show the
 * result. translate masks the text, and templateOf answers from the cache or waits on an entry
 * shared by everyone wanting the same template. The first template queued for a language starts a
 * timed batch; flush then sends the queue in pieces, fills the cache and wakes the waiting
 * callers. AiAskTranslatedText sits on top: it asks once per setting while visible and checks its
 * own state again when the result arrives.
 */
#include "ai_ask/ai_ask_translate.h"

#include "ai_ask/ai_ask_mask.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/latch.h"

#include <QHash>
#include <QSet>
#include <QTimer>
#include <exception>

namespace ai_ask {
namespace {

// One entry per key, shared by all callers waiting for it. The answer must be set before the latch
// fires, because callers read it as soon as they resume.
struct WaitingTemplate {
  std::shared_ptr<Latch> latch = std::make_shared<Latch>();
  std::optional<QString> answer;
};

// Answers after the current step of the event loop, as a cached answer should.
QCoro::Task<void> nextLoopStep() {
  auto latch = std::make_shared<Latch>();
  QTimer::singleShot(0, [latch] { latch->fire(); });
  co_await waitFor(latch);
}

// The null character keeps the two parts apart: without it, "h" with "ix" and "hi" with "x" would
// both give "hix".
QString translatorKey(const QString& language, const QString& templ) { return language + QChar(0) + templ; }

}  // namespace

struct AiAskTranslator::State {
  AiAskTranslateSend send;
  // A stored empty optional means the reply had no translation for that template, and it is not
  // asked again; a missing key means no reply has come yet.
  QHash<QString, std::optional<QString>> cache;
  QHash<QString, std::shared_ptr<WaitingTemplate>> waiting;
  QHash<QString, QStringList> queues;
  QSet<QString> timers;
  // Cleared with the translator: batches still waiting are not sent for a screen that is gone.
  bool open = true;
};

AiAskTranslator::AiAskTranslator(AiAskTranslateSend send, QObject* parent)
    : QObject(parent), s_(std::make_shared<State>()) {
  s_->send = std::move(send);
}

AiAskTranslator::~AiAskTranslator() { s_->open = false; }

QCoro::Task<QString> AiAskTranslator::translate(QString text, QString language, QStringList names) {
  if (language == QLatin1String("en") || text.trimmed().isEmpty()) co_return text;
  if (text.contains(QChar(0x27E6)) || text.contains(QChar(0x27E7))) co_return text;
  const AiAskMasked masked = aiAskMask(text, names);
  if (!masked.hasWords() || !masked.sendable()) co_return text;
  // The state is passed as a shared pointer and nothing after this await touches the translator,
  // so it may be destroyed meanwhile. An answer rejected below stays cached, so later calls also
  // fall back to the original text.
  const std::optional<QString> translated = co_await templateOf(s_, language, masked.templateText);
  if (!translated || aiAskScriptProblem(language, *translated)) co_return text;
  co_return aiAskUnmask(masked, *translated).value_or(text);
}

QCoro::Task<std::optional<QString>> AiAskTranslator::templateOf(std::shared_ptr<State> s, QString language,
                                                                QString templ) {
  const QString key = translatorKey(language, templ);
  if (const auto it = s->cache.constFind(key); it != s->cache.constEnd()) {
    // Copied before suspending, since an insert made during the wait could invalidate the
    // iterator.
    const std::optional<QString> answer = *it;
    co_await nextLoopStep();
    co_return answer;
  }
  std::shared_ptr<WaitingTemplate> waiting = s->waiting.value(key);
  if (!waiting) {
    waiting = std::make_shared<WaitingTemplate>();
    s->waiting.insert(key, waiting);
    s->queues[language].append(templ);
    if (!s->timers.contains(language)) {
      s->timers.insert(language);
      // The lambda captures nothing and takes its values as parameters, which are copied into the
      // coroutine frame; captures would be gone with the temporary lambda at the first suspension.
      launchAndLog(
          [](std::shared_ptr<State> st, QString lang) -> QCoro::Task<void> {
            co_await Clock::instance().sleep(AiAskTranslator::kWindow);
            co_await flush(st, lang);
          }(s, language),
          QStringLiteral("[AI-ASK] translation batch failed: "));
    }
  }
  co_await waitFor(waiting->latch);
  co_return std::optional<QString>(waiting->answer);
}

QCoro::Task<void> AiAskTranslator::flush(std::shared_ptr<State> s, QString language) {
  // Timer mark and queue are both cleared before the first await, so a template arriving during a
  // send opens a new batch with its own window.
  s->timers.remove(language);
  const QStringList queue = s->queues.take(language);
  // A queue of 95 templates goes out as pieces of 40, 40 and 15.
  for (qsizetype at = 0; at < queue.size(); at += kPieceSize) {
    const QStringList piece = queue.mid(at, kPieceSize);
    std::optional<QList<std::optional<QString>>> reply;
    if (s->open) {
      try {
        QList<std::optional<QString>> got = co_await s->send(language, piece);
        // Answers are matched to templates by position, so a reply of another size counts as no
        // reply.
        if (got.size() == piece.size()) reply = std::move(got);
      } catch (const std::exception&) {
        // No reply: the piece stays English and is asked again next time.
      }
    }
    for (qsizetype i = 0; i < piece.size(); ++i) {
      const QString key = translatorKey(language, piece.at(i));
      const std::optional<QString> answer = reply ? reply->at(i) : std::nullopt;
      if (reply) s->cache.insert(key, answer);
      // Runs also when the send failed or the translator is closed; otherwise the callers would
      // wait forever.
      if (const auto waiting = s->waiting.take(key)) {
        waiting->answer = answer;
        waiting->latch->fire();
      }
    }
  }
}

// Names are compared in order, so the same names rearranged count as a change.
bool AiAskLanguageScopeValue::updateShouldNotify(const AiAskLanguageScopeValue& old) const {
  return language != old.language || translator.data() != old.translator.data() ||
         names.join(QChar(0)) != old.names.join(QChar(0));
}

bool aiAskUsesTranslatedView(const std::optional<AiAskLanguageScopeValue>& scope, const QString& text, bool fromModel) {
  if (!scope || scope->language == QLatin1String("en") || text.trimmed().isEmpty()) return false;
  // Text from the model gets the plain view for "hi" and "gu"; other text is translated for these
  // too.
  return !fromModel || (scope->language != QLatin1String("hi") && scope->language != QLatin1String("gu"));
}

AiAskTranslatedText::AiAskTranslatedText(QObject* parent) : QObject(parent) {}

AiAskTranslatedText::~AiAskTranslatedText() { *alive_ = false; }

void AiAskTranslatedText::update(const QString& text, const AiAskLanguageScopeValue& scope) {
  const bool same = scope_ && text == text_ && !scope.updateShouldNotify(*scope_);
  const QString before = shown();
  text_ = text;
  scope_ = scope;
  // A hidden view only clears asked_ here; setVisible then sends the request when it is shown.
  if (!same) {
    translated_.reset();
    asked_ = false;
    if (visible_) ask();
  }
  if (shown() != before) Q_EMIT shownChanged();
}

void AiAskTranslatedText::setVisible(bool shown) {
  visible_ = shown;
  if (visible_ && !asked_ && scope_) ask();
}

void AiAskTranslatedText::ask() {
  // Set even when there is no translator, so showing the view again does not retry; a changed text
  // or scope resets it.
  asked_ = true;
  notedText_ = text_;
  notedLanguage_ = scope_->language;
  if (!scope_->translator) return;
  launchAndLog(run(scope_->translator, text_, scope_->language, scope_->names),
               QStringLiteral("[AI-ASK] translation not shown: "));
}

QCoro::Task<void> AiAskTranslatedText::run(QPointer<AiAskTranslator> translator, QString text, QString language,
                                           QStringList names) {
  // Own copy of the flag, as this object may be destroyed during the await. It has to be tested
  // first below, before any member is read.
  const std::shared_ptr<bool> alive = alive_;
  const QString result = co_await translator->translate(text, language, names);
  // A late result for a view that is gone, hidden, or now shows another text or language is dropped.
  if (!*alive || !visible_ || !scope_ || text_ != notedText_ || notedText_ != text ||
      scope_->language != notedLanguage_ || notedLanguage_ != language)
    co_return;
  const QString before = shown();
  translated_ = result;
  if (shown() != before) Q_EMIT shownChanged();
}

}  // namespace ai_ask
