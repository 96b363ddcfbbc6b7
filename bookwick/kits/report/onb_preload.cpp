#include "kits/report/onb_preload.h"

#include "services/api/cloud_session.h"

#include <QSet>

OnbPreload::State& OnbPreload::state() {
  static State s;
  return s;
}

void OnbPreload::bumpRefresh() {
  ++state().refreshCounter;
  // The cloud client keys its shared reads by this counter, so nothing asked after a refresh joins a
  // request from before it.
  CloudSession::instance().notePreloadRefreshed();
}

qint64 OnbPreload::refreshCounter() { return state().refreshCounter; }
std::optional<QString> OnbPreload::visibleKey() { return state().visibleKey; }
void OnbPreload::setVisibleKey(std::optional<QString> key) { state().visibleKey = std::move(key); }
std::optional<QString> OnbPreload::currentCompany() { return state().currentCompany; }
void OnbPreload::setVisibleWaitLimit(std::chrono::milliseconds limit) { state().visibleWaitLimit = limit; }

std::optional<SharedOutcome<std::any>> OnbPreload::futureFor(const QString& key) {
  const auto it = state().warm.constFind(key);
  if (it == state().warm.constEnd()) return std::nullopt;
  return it->future;
}

void OnbPreload::forget(const QString& key) {
  State& s = state();
  bumpRefresh();
  ++s.generations[key];
  s.warm.remove(key);
}

void OnbPreload::forgetPrefix(const QString& prefix) {
  State& s = state();
  bumpRefresh();
  QSet<QString> keys;
  for (auto it = s.warm.constBegin(); it != s.warm.constEnd(); ++it)
    if (it.key().startsWith(prefix)) keys.insert(it.key());
  for (auto it = s.generations.constBegin(); it != s.generations.constEnd(); ++it)
    if (it.key().startsWith(prefix)) keys.insert(it.key());
  for (const QString& k : keys) {
    ++s.generations[k];
    s.warm.remove(k);
  }
}

void OnbPreload::reset() {
  State& s = state();
  bumpRefresh();
  ++s.companyEpoch;
  s.warm.clear();
  s.generations.clear();
  s.visibleKey.reset();
  s.currentCompany.reset();
}

void OnbPreload::enterCompany(const QString& guid) {
  State& s = state();
  if (s.currentCompany == guid) return;
  if (s.currentCompany) reset();
  s.currentCompany = guid;
}

QCoro::Task<std::any> OnbPreload::onceAny(QString key, AnyLoader loader) {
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
        auto start = [](AnyLoader l) -> QCoro::Task<std::any> { co_return co_await l(); };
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
