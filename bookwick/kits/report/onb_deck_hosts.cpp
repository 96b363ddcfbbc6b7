/*
 * Hands removal callbacks from one wiring to another so that a callback has a single holder and
 * runs once, and keeps the chase opener's slot in a static built on first use.
 */
#include "kits/report/onb_deck_hosts.h"

OnbHostWiring::OnbHostWiring(std::function<void()> remove) {
  if (remove) removers_.push_back(std::move(remove));
}

OnbHostWiring::OnbHostWiring(OnbHostWiring&& other) noexcept : removers_(std::move(other.removers_)) {
  other.removers_.clear();
}

OnbHostWiring& OnbHostWiring::operator=(OnbHostWiring&& other) noexcept {
  if (this != &other) {
    release();
    removers_ = std::move(other.removers_);
    other.removers_.clear();
  }
  return *this;
}

void OnbHostWiring::join(OnbHostWiring&& other) {
  for (auto& r : other.removers_) removers_.push_back(std::move(r));
  other.removers_.clear();
}

void OnbHostWiring::release() {
  // Emptied before the callbacks run, so one that comes back to this wiring finds nothing to
  // remove twice.
  auto removers = std::move(removers_);
  removers_.clear();
  for (auto& r : removers) r();
}

OnbHostSlot<OnbChaseOpener>& OnbChaseHost::slot() {
  static OnbHostSlot<OnbChaseOpener> s;
  return s;
}
