#pragma once
// Where a sync's own work goes, summed over the process: the reading of Tally's replies into records and
// the building of the rows sent to the cloud. A steady-clock read at each end of a synchronous stretch,
// so it stays on; the full-sync benchmark prints it beside the time spent waiting on Tally and the cloud.
// Only synchronous work is measured: a span across an await would also count whatever ran meanwhile.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace stage_clock {

enum Stage {
  TallyReplyReading,  // a reply's bytes checked and read into records (masters, vouchers, closings)
  UploadRows,         // records turned into the rows of an upload
  kStageCount
};

inline std::array<std::atomic<std::int64_t>, kStageCount>& totals() {
  static std::array<std::atomic<std::int64_t>, kStageCount> nanos{};
  return nanos;
}

inline double seconds(Stage s) { return double(totals()[s].load(std::memory_order_relaxed)) / 1e9; }
inline void reset() {
  for (auto& n : totals()) n.store(0, std::memory_order_relaxed);
}

// Adds the time from construction to destruction to its stage.
class Scope {
 public:
  explicit Scope(Stage stage) : stage_(stage), start_(std::chrono::steady_clock::now()) {}
  ~Scope() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_);
    totals()[stage_].fetch_add(ns.count(), std::memory_order_relaxed);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Stage stage_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace stage_clock
