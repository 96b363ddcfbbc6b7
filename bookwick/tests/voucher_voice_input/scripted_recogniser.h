#pragma once
// A recogniser a test drives: it answers `initialise` when told (or at once), records what it was asked,
// and hands results to the last listener when the test says.
#include "platform/speech_recogniser.h"

#include <QObject>
#include <QStringList>
#include <coroutine>
#include <functional>
#include <optional>

class ScriptedRecogniser final : public SpeechRecogniser {
 public:
  bool ready = true;
  bool holdInitialise = false;  // initialise waits until release()
  bool refuseListen = false;
  bool failStop = false;
  std::vector<SpeechLocale> offered{{QStringLiteral("en_IN"), QStringLiteral("English (India)")},
                                    {QStringLiteral("hi_IN"), QStringLiteral("Hindi (India)")}};
  QStringList calls;
  std::optional<SpeechListenOptions> lastOptions;

  QCoro::Task<bool> initialise() override {
    calls << QStringLiteral("initialise");
    if (holdInitialise) {
      struct Gate {
        ScriptedRecogniser* r;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { r->held_ = h; }
        void await_resume() const noexcept {}
      };
      co_await Gate{this};
    }
    co_return ready;
  }
  void release() {
    if (auto h = std::exchange(held_, {})) h.resume();
  }
  std::vector<SpeechLocale> locales() const override { return offered; }
  std::optional<QString> systemLocale() const override { return QStringLiteral("en_IN"); }
  QCoro::Task<void> listen(SpeechListenOptions options, std::function<void(SpeechResult)> onResult) override {
    calls << QStringLiteral("listen");
    lastOptions = options;
    if (refuseListen) throw std::runtime_error("no microphone");
    listener_ = std::move(onResult);
    co_return;
  }
  QCoro::Task<void> stop() override {
    calls << QStringLiteral("stop");
    if (failStop) throw std::runtime_error("stuck");
    co_return;
  }
  QCoro::Task<void> cancel() override {
    calls << QStringLiteral("cancel");
    co_return;
  }
  // Hands a result to the listener of the latest run, as the platform would.
  void say(const QString& words, bool final) {
    if (listener_) listener_(SpeechResult{words.isEmpty() ? QStringList() : QStringList{words}, final});
  }
  std::function<void(SpeechResult)> takeListener() { return std::exchange(listener_, {}); }

 private:
  std::function<void(SpeechResult)> listener_;
  std::coroutine_handle<> held_;
};
