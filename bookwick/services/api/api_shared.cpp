/*
 * Lets a coroutine sleep until one of several latches is set, checking for one already set before
 * it listens for their wake signals.
 */
#include "services/api/api_shared.h"

QCoro::Task<void> waitAny(std::vector<std::shared_ptr<ApiLatch>> latches) {
  for (const auto& l : latches)
    if (l->set) co_return;
  ApiWake relay;
  for (const auto& l : latches) QObject::connect(&l->wake, &ApiWake::woke, &relay, &ApiWake::poke);
  co_await relay.wait(std::chrono::milliseconds(-1));
}

QCoro::Task<void> waitFor(std::shared_ptr<ApiLatch> latch) {
  std::vector<std::shared_ptr<ApiLatch>> one{std::move(latch)};
  co_await waitAny(std::move(one));
}
