#pragma once
// A sheet's awaited answer, held by the flow that waits for it and only watched by the sheet. A sheet that
// goes while a flow waits on it (the screen left with the sheet open, or in the turn the sheet answered)
// lets the flow go on at once with no answer, `gone` set: the flow's frames are freed, and since every flow
// takes "no answer" as the sheet closed and leaves, nothing of the going screen is touched.
#include <QMetaObject>
#include <QObject>
#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class SheetWait : public std::enable_shared_from_this<SheetWait<T>> {
 public:
  bool done() const { return done_; }
  bool gone() const { return gone_; }
  // The answer; empty once the sheet has gone.
  const T& value() const { return value_; }

  // The flow goes on at the loop's next turn, as after a queued signal.
  void answer(T value) {
    if (done_) return;
    done_ = true;
    value_ = std::move(value);
    QMetaObject::invokeMethod(
        &host(),
        [weak = this->weak_from_this()] {
          if (const auto self = weak.lock()) self->resume();
        },
        Qt::QueuedConnection);
  }
  // The sheet is going: a flow that has not taken its answer goes on now, without the one it may have been
  // given.
  void drop() {
    if (taken_) return;
    done_ = gone_ = true;
    value_ = T{};
    resume();
  }

  auto operator co_await() {
    struct Awaiter {
      SheetWait* wait;
      bool await_ready() const noexcept { return wait->done_; }
      void await_suspend(std::coroutine_handle<> flow) noexcept { wait->waiting_ = flow; }
      void await_resume() const noexcept { wait->taken_ = true; }
    };
    return Awaiter{this};
  }

 private:
  void resume() {
    if (auto flow = std::exchange(waiting_, {})) flow.resume();
  }
  // The posted call's receiver: it outlives every sheet, so an answer given just before its sheet went still
  // has a turn to land on (where drop() has already let the flow go, it finds nothing waiting).
  static QObject& host() {
    thread_local QObject h;
    return h;
  }

  bool done_ = false, gone_ = false, taken_ = false;
  T value_{};
  std::coroutine_handle<> waiting_;
};

// The waits one sheet handed out. Declared last in the sheet, so it goes first: every flow still waiting is
// let go while the rest of the sheet is still there, though the flows touch none of it.
template <typename T>
class SheetWaits {
 public:
  SheetWaits() = default;
  SheetWaits(const SheetWaits&) = delete;
  SheetWaits& operator=(const SheetWaits&) = delete;
  ~SheetWaits() {
    // A flow let go here may end and free its wait; each is held for its own drop.
    for (const auto& weak : std::exchange(waits_, {}))
      if (const auto wait = weak.lock()) wait->drop();
  }
  std::shared_ptr<SheetWait<T>> make() {
    std::erase_if(waits_, [](const auto& weak) { return weak.expired(); });
    auto wait = std::make_shared<SheetWait<T>>();
    waits_.push_back(wait);
    return wait;
  }

 private:
  std::vector<std::weak_ptr<SheetWait<T>>> waits_;
};
