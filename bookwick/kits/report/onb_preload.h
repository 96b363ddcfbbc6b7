#pragma once
// The process-wide cache of the decks' reads: one read per key, shared by everyone who asks while it
// runs or after it succeeded. Reads that fail or find nothing are not kept; a read that ends after its
// company was left or its key forgotten is handed to nobody. While the read under the visible key is
// kept, other reads wait for it to end before they start, so the deck on screen goes first.
// Touched from the UI thread only.
#include "core/shared_outcome.h"

#include <QHash>
#include <QString>
#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class OnbPreload {
 public:
  OnbPreload() = delete;

  // The value kept under the key, or the value of a read started with `loader()` (a task of an optional T).
  // None when the read found nothing; the read's error when it failed.
  template <typename T, typename Load>
  static QCoro::Task<std::optional<T>> once(QString key, Load loader) {
    auto task = onceShared<T>(std::move(key), std::move(loader));
    const std::shared_ptr<const T> v = co_await std::move(task);
    if (!v) co_return std::nullopt;
    co_return std::optional<T>(*v);
  }

  // As once, without a copy of the value: every caller shares the one kept value (null when the read
  // found nothing). Large snapshots go through here.
  template <typename T, typename Load>
  static QCoro::Task<std::shared_ptr<const T>> onceShared(QString key, Load loader) {
    auto erased = [loader]() -> QCoro::Task<std::any> {
      auto read = loader();
      std::optional<T> v = co_await std::move(read);
      co_return v ? std::any(std::shared_ptr<const T>(std::make_shared<T>(std::move(*v)))) : std::any();
    };
    auto task = onceAny(std::move(key), std::move(erased));
    const std::any v = co_await std::move(task);
    if (!v.has_value()) co_return std::shared_ptr<const T>();
    co_return std::any_cast<std::shared_ptr<const T>>(v);
  }

  // The read kept under the key (running or succeeded), or none. Starts and waits for nothing.
  static std::optional<SharedOutcome<std::any>> futureFor(const QString& key);
  static void forget(const QString& key);
  static void forgetPrefix(const QString& prefix);
  static void reset();
  static void enterCompany(const QString& guid);

  static qint64 refreshCounter();
  static std::optional<QString> visibleKey();
  static void setVisibleKey(std::optional<QString> key);
  static std::optional<QString> currentCompany();
  // How long a read waits for the visible read before it starts anyway (20 s unless changed).
  static void setVisibleWaitLimit(std::chrono::milliseconds limit);

 private:
  struct WarmRead {
    qint64 epoch = 0;
    qint64 generation = 0;
    SharedOutcome<std::any> future;
  };
  struct State {
    QHash<QString, WarmRead> warm;
    QHash<QString, qint64> generations;
    qint64 companyEpoch = 0;
    qint64 refreshCounter = 0;
    std::optional<QString> visibleKey;
    std::optional<QString> currentCompany;
    std::chrono::milliseconds visibleWaitLimit{20'000};
  };
  static State& state();
  static void bumpRefresh();
  // `start()` gives the read's task of the value as an any (empty: nothing found).
  template <typename Start>
  static QCoro::Task<std::any> onceAny(QString key, Start start);
};

template <typename Start>
QCoro::Task<std::any> OnbPreload::onceAny(QString key, Start loader) {
  State& s = state();
  for (;;) {
    auto it = s.warm.find(key);
    if (it == s.warm.end()) {
      const auto visible = s.visibleKey;
      if (visible && *visible != key) {
        if (auto v = s.warm.find(*visible); v != s.warm.end()) {
          // Its outcome (a failure included) belongs to its own callers; a visible read that hangs
          // holds the others back for the wait limit only.
          const std::shared_ptr<Latch> ended = v->future.latch();
          if (!ended->set) co_await ended->wake.wait(s.visibleWaitLimit);
        }
      }
      it = s.warm.find(key);
      if (it == s.warm.end()) {
        auto start = [](Start l) -> QCoro::Task<std::any> { co_return co_await l(); };
        WarmRead r{s.companyEpoch, s.generations.value(key, 0), SharedOutcome<std::any>::start(start(loader))};
        it = s.warm.insert(key, r);
      }
    }
    const WarmRead r = *it;
    auto isKept = [&] {
      const auto now = s.warm.constFind(key);
      return now != s.warm.constEnd() && now->future == r.future;
    };
    std::any value;
    std::exception_ptr error;
    try {
      value = co_await r.future.get();
    } catch (...) {
      error = std::current_exception();
    }
    // Current: no reset and no forget since it started, and no newer read under the key. A read that
    // another waiter already dropped because it failed or found nothing is still current, so every
    // waiter of one read gets its outcome.
    const auto now = s.warm.constFind(key);
    const bool replaced = now != s.warm.constEnd() && !(now->future == r.future);
    const bool current = r.epoch == s.companyEpoch && r.generation == s.generations.value(key, 0) && !replaced;
    if (!error) {
      if (!current) continue;
      if (!value.has_value()) s.warm.remove(key);
      co_return value;
    }
    if (isKept()) s.warm.remove(key);
    if (current) std::rethrow_exception(error);
  }
}
