/*
 * Parks coroutines on wait lists and wakes them as room, batches or the lock come free; each
 * waiter rechecks its condition in a loop, because a wake only posts a resume and another
 * coroutine may act first.
 */
#include "services/sync/voucher_batch_queue.h"

#include <QCoreApplication>
#include <QTimer>

namespace sync_pipeline {

bool WaitList::wakeOne() {
  if (waiting_.empty()) return false;
  const std::coroutine_handle<> h = waiting_.front();
  waiting_.pop_front();
  QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
  return true;
}

void WaitList::wakeAll() {
  while (wakeOne()) {
  }
}

QCoro::Task<void> VoucherBatchQueue::add(VoucherBatch batch) {
  while (int(items_.size()) >= capacity_ && !closed_) co_await adders_.wait();
  items_.push_back(std::move(batch));
  takers_.wakeOne();
}

QCoro::Task<std::optional<VoucherBatch>> VoucherBatchQueue::take() {
  while (items_.empty() && !closed_) co_await takers_.wait();
  // Empty at this point means closed as well, so batches queued before the close are still handed
  // out.
  if (items_.empty()) co_return std::nullopt;
  VoucherBatch batch = std::move(items_.front());
  items_.pop_front();
  adders_.wakeOne();
  co_return batch;
}

void VoucherBatchQueue::close() {
  closed_ = true;
  takers_.wakeAll();
  adders_.wakeAll();
}

QCoro::Task<void> SerialLock::run(std::function<QCoro::Task<void>()> action) {
  while (busy_) co_await waiters_.wait();
  busy_ = true;
  // Frees the lock on an exception too; otherwise one failed save would block later cloud work.
  struct Release {
    SerialLock* lock;
    ~Release() {
      lock->busy_ = false;
      lock->waiters_.wakeOne();
    }
  } release{this};
  auto job = action();
  co_await std::move(job);
}

}  // namespace sync_pipeline
