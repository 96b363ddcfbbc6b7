/*
 * Drives one speech recogniser on behalf of several voice inputs, of which at most one owns it
 * through the shared active_. A run goes from listen through prepare to the result callback, which
 * stores the words and releases ownership; stop asks for the final words, cancel throws them away.
 * Because the input can be deleted, disposed or restarted during any co_await, each continuation
 * first checks its QPointer and, in listen, its serial number before touching state.
 */
#include "services/voucher_voice_input/voucher_voice_input.h"

#include "core/async.h"
#include "platform/speech_recogniser.h"

#include <exception>
#include <functional>

DeviceVoucherVoiceInput::DeviceVoucherVoiceInput(QObject* parent)
    : DeviceVoucherVoiceInput(SpeechRecogniser::shared(), parent) {}

DeviceVoucherVoiceInput::DeviceVoucherVoiceInput(SpeechRecogniser* recogniser, QObject* parent)
    : VoucherVoiceInput(parent), recogniser_(recogniser) {}

// Ownership is released only if this input holds it, so destroying an idle input does not disturb
// another one's run.
DeviceVoucherVoiceInput::~DeviceVoucherVoiceInput() {
  if (active_ == this) active_ = nullptr;
}

void DeviceVoucherVoiceInput::notify() {
  if (!disposed_) Q_EMIT changed();
}

bool DeviceVoucherVoiceInput::busy() const {
  return status_ == QLatin1String("listening") || status_ == QLatin1String("preparing") ||
         status_ == QLatin1String("finishing");
}

QCoro::Task<bool> DeviceVoucherVoiceInput::prepare(bool forListening) {
  Q_UNUSED(forListening);
  if (disposed_) co_return false;
  if (!recogniser_) {
    status_ = QStringLiteral("unavailable");
    error_ = kUnavailable;
    notify();
    co_return false;
  }
  QPointer<DeviceVoucherVoiceInput> self(this);
  status_ = QStringLiteral("preparing");
  notify();
  bool ready = false;
  try {
    auto job = recogniser_->initialise();
    ready = co_await std::move(job);
  } catch (...) {
    ready = false;
  }
  // From here on members are reached through self, since the object may have been deleted while
  // the recogniser was starting.
  if (!self || self->disposed_) co_return false;
  if (!ready) {
    self->status_ = QStringLiteral("unavailable");
    self->error_ = kUnavailable;
    self->notify();
    co_return false;
  }
  self->locales_.clear();
  for (const SpeechLocale& l : self->recogniser_->locales()) self->locales_.push_back({l.id, l.name});
  // The system language is only a default; a language already chosen is kept.
  if (!self->localeId_) self->localeId_ = self->recogniser_->systemLocale();
  // Only a listening run moves on from "preparing"; a language look-up leaves the input idle again.
  if (self->status_ == QLatin1String("preparing")) self->status_ = QStringLiteral("idle");
  co_return true;
}

QCoro::Task<void> DeviceVoucherVoiceInput::listen(std::optional<QString> localeId) {
  if (disposed_ || busy()) co_return;
  QPointer<DeviceVoucherVoiceInput> self(this);
  // busy() does not cover the wait for another owner's cancel below, so a second listen can get
  // in. If the first run holds 3, the second takes 4, and the first finds 4 on resuming and gives
  // up.
  const int serial = ++listenSerial_;
  if (active_ && active_ != this) {
    QPointer<DeviceVoucherVoiceInput> owner = active_;
    auto job = owner->cancel();
    // The earlier owner's cancel is awaited before this input claims the recogniser, so that the
    // cancel cannot hit the new run.
    co_await std::move(job);
  }
  if (!self || self->disposed_ || self->listenSerial_ != serial) co_return;
  active_ = self.data();
  self->partialWords_.clear();
  self->finalWords_.reset();
  self->error_.reset();
  auto prepared = self->prepare(true);
  const bool ready = co_await std::move(prepared);
  if (!ready || !self || self->disposed_ || self->listenSerial_ != serial) co_return;
  // Set only after the check above, so an abandoned run does not change the language. The choice
  // stays for later runs that name none.
  if (localeId) self->localeId_ = localeId;
  self->status_ = QStringLiteral("listening");
  self->notify();

  SpeechListenOptions options;
  options.localeId = self->localeId_;
  std::function<void(SpeechResult)> onResult = [self, serial](SpeechResult result) {
    // Late results from a cancelled or replaced run are dropped here.
    if (!self || self->disposed_ || active_ != self.data() || self->listenSerial_ != serial) return;
    const QString words = result.alternatives.isEmpty() ? QString() : result.alternatives.first();
    if (result.final) {
      self->finalWords_ = words;
      self->partialWords_.clear();
      self->status_ = QStringLiteral("idle");
    } else {
      self->partialWords_ = words;
    }
    self->notify();
    // notify() can run code that deletes this input, so self is tested again before ownership is
    // given up.
    if (result.final && self && active_ == self.data()) active_ = nullptr;
  };
  try {
    auto job = self->recogniser_->listen(options, std::move(onResult));
    co_await std::move(job);
  } catch (...) {
    if (!self || self->disposed_ || self->listenSerial_ != serial) co_return;
    self->status_ = QStringLiteral("error");
    self->error_ = kDidNotStart;
    self->notify();
  }
}

// While preparing there are no words to wait for, so stopping is a cancel. Otherwise the serial
// number and ownership stay as they are, which lets the final result still arrive and move the
// status from "finishing" to "idle".
QCoro::Task<void> DeviceVoucherVoiceInput::stop() {
  if (status_ == QLatin1String("preparing")) {
    auto job = cancel();
    co_await std::move(job);
    co_return;
  }
  if (active_ != this || disposed_ || status_ == QLatin1String("finishing")) co_return;
  QPointer<DeviceVoucherVoiceInput> self(this);
  status_ = QStringLiteral("finishing");
  notify();
  try {
    auto job = recogniser_->stop();
    co_await std::move(job);
  } catch (...) {
    if (!self || self->disposed_ || active_ != self.data()) co_return;
    self->status_ = QStringLiteral("error");
    self->error_ = kDidNotStop;
    active_ = nullptr;
    self->notify();
  }
}

QCoro::Task<void> DeviceVoucherVoiceInput::cancel() {
  // The new number comes before any suspension, so a listen still waiting in prepare stops when it
  // resumes.
  ++listenSerial_;
  QPointer<DeviceVoucherVoiceInput> self(this);
  if (active_ == this) {
    // Ownership goes before the recogniser is asked to cancel, so results delivered during the
    // wait are already ignored.
    active_ = nullptr;
    if (recogniser_) {
      try {
        auto job = recogniser_->cancel();
        co_await std::move(job);
      } catch (...) {
        // A recogniser that cannot cancel has nothing more to give us.
      }
    }
  }
  if (!self) co_return;
  self->partialWords_.clear();
  self->finalWords_.reset();
  self->status_ = QStringLiteral("idle");
  self->notify();
}

void DeviceVoucherVoiceInput::dispose() {
  if (disposed_) return;
  // The flag is set before cancel() runs, which keeps its closing notify() silent. The cancel is
  // launched without being awaited.
  disposed_ = true;
  launchAndLog(cancel(), QStringLiteral("[VOICE] "));
}
