#pragma once
// A single-shot timer on the injectable clock: start() cancels the pending shot and arms a new one; the
// action runs only while the timer is alive and not re-armed or cancelled since.
#include <chrono>
#include <functional>
#include <memory>

class PromptTimer {
 public:
  PromptTimer();
  ~PromptTimer();
  PromptTimer(const PromptTimer&) = delete;
  PromptTimer& operator=(const PromptTimer&) = delete;

  void start(std::chrono::milliseconds delay, std::function<void()> action);
  void cancel();
  bool active() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};
