// Small pieces the page benches over the large books share: medians, timings, verdicts, waiting on the event
// loop, and the cloud's route with the moment each reply left it.
#pragma once

#include <nlohmann/json.hpp>

#include "core/call_route.h"
#include "core/json.h"
#include "services/api/cloud_route.h"
#include "standins/sample_books/sample_books.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench_kit {

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

inline double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Microseconds of the best of `n` runs of `f`.
template <typename F>
double bestMicrosOf(int n, F&& f) {
  double best = 1e18;
  for (int i = 0; i < n; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, double(t.nsecsElapsed()) / 1e3);
  }
  return best;
}

// The median of `runs` timings of `f(i)`, in milliseconds.
template <typename F>
double medianMsOf(F&& f, int runs = 7) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer e;
    e.start();
    f(i);
    t.push_back(double(e.nsecsElapsed()) / 1e6);
  }
  return median(t);
}

// `runs` timings of `f()`, in nanoseconds, in the order run.
template <typename F>
std::vector<double> nsOfRuns(int runs, F&& f) {
  std::vector<double> ns;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    ns.push_back(double(t.nsecsElapsed()));
  }
  return ns;
}

// The least and the median of `runs` timings of `f()`, in nanoseconds.
struct MinMedianNs {
  double min = 0;
  double median = 0;
};

template <typename F>
MinMedianNs minMedianNsOf(int runs, F&& f) {
  std::vector<double> per = nsOfRuns(runs, f);
  std::sort(per.begin(), per.end());
  return {per.front(), per[per.size() / 2]};
}

// The least, the median and the most of some timings (at least one), in milliseconds.
struct MinMedianMaxMs {
  double min = 0, median = 0, max = 0;
};
inline MinMedianMaxMs minMedianMaxOf(const std::vector<double>& ms) {
  return {*std::min_element(ms.begin(), ms.end()), bench_kit::median(ms), *std::max_element(ms.begin(), ms.end())};
}

// The same of `runs` timings of `f()`.
template <typename F>
MinMedianMaxMs msOfRuns(int runs, F&& f) {
  std::vector<double> ms = nsOfRuns(runs, f);
  for (double& t : ms) t /= 1e6;
  return minMedianMaxOf(ms);
}

inline const char* verdict(bool met) { return met ? "met" : "NOT met"; }

// Pages are drawn offscreen whatever platform the run names.
inline void drawOffscreen() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

// Pages are drawn offscreen unless the run names a platform of its own.
inline void offscreenUnlessSet() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// How many runs a figure takes: VELMORA_BENCH_RUNS, else the bench's own number.
inline int runsAsked(int fallback) {
  return std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : fallback);
}

// The size of books a bench generates: VELMORA_BENCH_BOOKS, large unless it names another.
inline sample_books::Size booksAsked() {
  return sample_books::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", QStringLiteral("large")).toStdString())
      .value_or(sample_books::Size::Large);
}

// What a run asks for: its runs per figure and its size of books.
struct Asked {
  int runs;
  sample_books::Size size;
};
inline Asked asked(int runs) { return {runsAsked(runs), booksAsked()}; }

// Spins the event loop until `done` or the time-out (a large books' read can take a minute on a busy machine).
inline void spinUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Spins the event loop until `done`, false if `ms` pass first.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// Runs `act`, then the event loop until `done` (a minute at most), giving the longest time the UI thread stayed
// away from its event loop while `answered`, from the later of its last turn and `repliedAt` (ns on `clock`).
inline double longestStallMs(const QElapsedTimer& clock, const bool& answered, const qint64& repliedAt,
                             const std::function<void()>& act, const std::function<bool()>& done) {
  double stall = 0;
  qint64 lastTick = clock.nsecsElapsed();
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (answered) stall = std::max(stall, double(now - std::max(lastTick, repliedAt)) / 1e6);
    lastTick = now;
  });
  ticker.start();
  act();
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  ticker.stop();
  return stall;
}

// A timer already running: a bench's clock from the moment it is made.
inline QElapsedTimer startedTimer() {
  QElapsedTimer t;
  t.start();
  return t;
}

// The cloud's route, noting when each reply leaves it (the page's checks, rows and frame follow).
struct TimedRoute {
  QElapsedTimer arrived;
  CallRoutePtr route;
  TimedRoute() {
    const CallRoutePtr cloud = cloudRoute();
    route = makeCallRoute([this, cloud](QString name, Json params) -> QCoro::Task<Json> {
      Json reply = co_await cloud->call(std::move(name), std::move(params));
      arrived.start();
      co_return reply;
    });
  }
};

// A route answering one fixed reply, noting when it leaves. With `hold`, the reply waits for `release` (the
// page made and drawn first) and `arrived` starts once it is made, as a reply comes over the network after the
// page is up.
struct FixedReply {
  Json reply;
  QElapsedTimer arrived;
  bool hold = false;
  QTimer release;
  CallRoutePtr route = makeCallRoute([this](QString, Json) -> QCoro::Task<Json> {
    arrived.start();
    if (hold) co_await qCoro(&release, &QTimer::timeout);
    Json copy(reply);
    if (hold) arrived.start();
    co_return copy;
  });
};

// A route answering `reply` after `delay`, as one comes over the network once the page is up: `answered` and
// `replied` (started as the reply leaves) are what frameAfterReply waits on. The copy the page takes is made
// as it leaves, inside the figure, as a reply is taken off the wire.
struct LateReply {
  bool answered = false;
  QElapsedTimer replied;
  CallRoutePtr route;
  LateReply(const Json& reply, std::chrono::milliseconds delay)
      : route(makeCallRoute([this, &reply, delay](QString, Json) -> QCoro::Task<Json> {
          co_await QCoro::sleepFor(delay);
          answered = true;
          replied.start();
          co_return Json(reply);
        })) {}
  LateReply(const LateReply&) = delete;
  LateReply& operator=(const LateReply&) = delete;
};

}  // namespace bench_kit
