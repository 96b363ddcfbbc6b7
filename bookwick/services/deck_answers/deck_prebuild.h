#pragma once
// At the end of a full sync, the desktop builds the synced company's phone decks out of sight so that each
// makes its reads once; receivables dashboards and read queries go out as prebuildDeckAnswer, so the cloud
// keeps those answers for the phone. A mounted host (the app shell's) builds the decks while a job is
// published; without one the run is skipped.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/report/onb_sales_repository.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct DeckPrebuildResult {
  bool ok = false;
  QString note;
  int calls = 0;
  int failed = 0;
  bool timedOut = false;
  std::chrono::milliseconds elapsed{0};

  static DeckPrebuildResult skipped(QString note) { return {false, std::move(note), 0, 0, false, {}}; }
  // "skipped (note)", or "calls=12 failed=2 timedOut=false ms=7000".
  QString toString() const;
};

struct DeckPrebuildJob {
  QString companyGuid;
  std::shared_ptr<OnbSalesRepository> sales;
};

class DeckPrebuild : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPoll{250};
  static constexpr std::chrono::milliseconds kFrameTick{500};
  static constexpr std::chrono::seconds kQuiet{3};
  static constexpr std::chrono::seconds kNothingStarted{10};
  static constexpr std::chrono::seconds kCap{90};

  static DeckPrebuild& instance();

  // Never fails: skips and failures come back as results. Waits on the installed clock.
  static QCoro::Task<DeckPrebuildResult> run(QString companyGuid);

  // The running job (none when idle); `jobChanged` tells the hosts.
  static const std::optional<DeckPrebuildJob>& job();
  static int hostCount();
  static void hostMounted();
  static void hostUnmounted();
  // Asked every 500 ms while a job runs, so a hidden window still builds and rebuilds the decks.
  static void setFrameRequest(std::function<void()> request);
  // The route the prebuild's reads go through (the cloud route unless a test sets one).
  static void setRpc(CallRoutePtr rpc);

 Q_SIGNALS:
  void jobChanged();

 private:
  DeckPrebuild() = default;
  std::optional<DeckPrebuildJob> job_;
  int hosts_ = 0;
  std::function<void()> frameRequest_;
  CallRoutePtr rpc_;
};
