#pragma once
// The outcome of one running task that any number of callers can await.
#include "core/latch.h"

#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

template <typename T>
class SharedOutcome {
 public:
  SharedOutcome() = default;

  // Starts the task at once; its outcome is kept for every later get().
  static SharedOutcome start(QCoro::Task<T> task) {
    SharedOutcome out;
    out.s_ = std::make_shared<State>();
    [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<void> {
      try {
        s->value.emplace(co_await std::move(t));
      } catch (...) {
        s->error = std::current_exception();
      }
      s->latch->fire();
    }(std::move(task), out.s_);
    return out;
  }

  bool valid() const { return bool(s_); }
  bool done() const { return s_ && s_->latch->set; }
  std::shared_ptr<Latch> latch() const { return s_->latch; }
  bool operator==(const SharedOutcome& o) const { return s_ == o.s_; }

  // A copy of the value, or the task's failure.
  QCoro::Task<T> get() const {
    auto s = s_;
    if (!s->latch->set) {
      std::vector<std::shared_ptr<Latch>> latches{s->latch};
      co_await waitAny(std::move(latches));
    }
    if (s->error) std::rethrow_exception(s->error);
    // A copy: this QCoro moves from any lvalue given to co_return, which would empty the value for
    // the next waiter.
    co_return T(*s->value);
  }

 private:
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    std::shared_ptr<Latch> latch = std::make_shared<Latch>();
  };
  std::shared_ptr<State> s_;
};
