#pragma once
// The hand-over between the voucher reader and the voucher uploader of a sync run, both coroutines on the
// one event loop: a queue of at most `capacity` batches, slices of a month (the reader waits for room), and
// a lock that lets one cloud operation run at a time. Waiters resume from the event loop, never inside the caller.
#include "models/data_model.h"

#include <QList>
#include <coroutine>
#include <deque>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace sync_pipeline {

// Parks a coroutine on a list until someone wakes it.
class WaitList {
 public:
  struct Awaiter {
    WaitList& list;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { list.waiting_.push_back(h); }
    void await_resume() const noexcept {}
  };
  Awaiter wait() { return Awaiter{*this}; }
  // Resumes the oldest waiter (from the event loop); false when none waits.
  bool wakeOne();
  void wakeAll();
  bool empty() const { return waiting_.empty(); }

 private:
  std::deque<std::coroutine_handle<>> waiting_;
};

// One slice of a month's vouchers.
struct VoucherBatch {
  QList<Voucher> vouchers;
};

class VoucherBatchQueue {
 public:
  explicit VoucherBatchQueue(int capacity = 3) : capacity_(capacity) {}
  // Completes once the batch is queued (waits while `capacity` batches are queued).
  QCoro::Task<void> add(VoucherBatch batch);
  // The oldest batch, or none once the queue is closed and empty.
  QCoro::Task<std::optional<VoucherBatch>> take();
  void close();
  int size() const { return int(items_.size()); }
  int capacity() const { return capacity_; }
  bool closed() const { return closed_; }

 private:
  int capacity_;
  std::deque<VoucherBatch> items_;
  WaitList takers_;
  WaitList adders_;
  bool closed_ = false;
};

// One action at a time, in the order asked.
class SerialLock {
 public:
  QCoro::Task<void> run(std::function<QCoro::Task<void>()> action);
  bool busy() const { return busy_; }

 private:
  bool busy_ = false;
  WaitList waiters_;
};

}  // namespace sync_pipeline
