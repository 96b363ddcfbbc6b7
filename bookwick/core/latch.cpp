/*
 * Funnels the wakes of several latches into one local Wake to await.
 */
#include "core/latch.h"

QCoro::Task<void> waitAny(std::vector<std::shared_ptr<Latch>> latches) {
  // A latch pokes only once, so one that has already fired must be caught here.
  for (const auto& l : latches)
    if (l->set) co_return;
  Wake relay;
  for (const auto& l : latches) QObject::connect(&l->wake, &Wake::woke, &relay, &Wake::poke);
  co_await relay.wait(std::chrono::milliseconds(-1));
}

QCoro::Task<void> waitFor(std::shared_ptr<Latch> latch) {
  std::vector<std::shared_ptr<Latch>> one{std::move(latch)};
  co_await waitAny(std::move(one));
}
