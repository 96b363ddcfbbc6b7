#include "screens/mobile/voucher_prompt/prompt_timer.h"

#include "core/async.h"
#include "core/clock.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct PromptTimer::Shared {
  quint64 generation = 0;
  bool armed = false;
  bool alive = true;
};

namespace {

QCoro::Task<void> fireLater(std::shared_ptr<PromptTimer::Shared> shared, quint64 generation,
                            std::chrono::milliseconds delay, std::function<void()> action);

}  // namespace

PromptTimer::PromptTimer() : shared_(std::make_shared<Shared>()) {}

PromptTimer::~PromptTimer() {
  shared_->alive = false;
  ++shared_->generation;
}

void PromptTimer::start(std::chrono::milliseconds delay, std::function<void()> action) {
  const quint64 generation = ++shared_->generation;
  shared_->armed = true;
  launchAndLog(fireLater(shared_, generation, delay, std::move(action)), QStringLiteral("[PROMPT] "));
}

void PromptTimer::cancel() {
  ++shared_->generation;
  shared_->armed = false;
}

bool PromptTimer::active() const { return shared_->armed; }

namespace {

QCoro::Task<void> fireLater(std::shared_ptr<PromptTimer::Shared> shared, quint64 generation,
                            std::chrono::milliseconds delay, std::function<void()> action) {
  auto sleep = Clock::instance().sleep(delay);
  co_await std::move(sleep);
  if (!shared->alive || shared->generation != generation) co_return;
  shared->armed = false;
  action();
}

}  // namespace
