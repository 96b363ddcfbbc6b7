/*
 * Keeps the state that onceAny works on and the calls that invalidate it. Forgetting cancels no
 * running read: it drops the entry and moves a counter on, and onceAny, finding the mismatch when
 * the read ends, loops and asks again.
 */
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
  // An absent key counts as 0, so the first forget makes it 1 and a read started at 0 no longer
  // matches.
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
  // Gathered first, since this loop changes both hashes.
  for (const QString& k : keys) {
    ++s.generations[k];
    s.warm.remove(k);
  }
}

void OnbPreload::reset() {
  State& s = state();
  bumpRefresh();
  // Clearing generations returns keys to 0, where an old read could match again; the epoch still
  // rejects it.
  ++s.companyEpoch;
  s.warm.clear();
  s.generations.clear();
  s.visibleKey.reset();
  s.currentCompany.reset();
}

void OnbPreload::enterCompany(const QString& guid) {
  State& s = state();
  if (s.currentCompany == guid) return;
  // Entering a first company keeps reads already warmed. The guid is set afterwards because reset
  // clears it.
  if (s.currentCompany) reset();
  s.currentCompany = guid;
}

