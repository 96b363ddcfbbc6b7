#include "screens/mobile/voucher_prompt/prompt_timer.h"

#include "core/clock.h"

#include <QObject>

struct PromptTimer::Shared {
  quint64 generation = 0;
  bool armed = false;
  // The waits are this object's (afterSleep): they go with the timer, whatever the clock.
  QObject owner;
};

PromptTimer::PromptTimer() : shared_(std::make_shared<Shared>()) {}

PromptTimer::~PromptTimer() { ++shared_->generation; }

void PromptTimer::start(std::chrono::milliseconds delay, std::function<void()> action) {
  const quint64 generation = ++shared_->generation;
  shared_->armed = true;
  Shared* shared = shared_.get();
  afterSleep(delay, &shared->owner, [shared, generation, action = std::move(action)] {
    if (shared->generation != generation) return;
    shared->armed = false;
    action();  // may end the timer
  });
}

void PromptTimer::cancel() {
  ++shared_->generation;
  shared_->armed = false;
}

bool PromptTimer::active() const { return shared_->armed; }
