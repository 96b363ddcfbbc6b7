#include "services/deck_answers/deck_prebuild.h"

#include "core/clock.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QTimer>
#include <exception>
#include <typeinfo>

namespace {

using namespace std::chrono;

// One run's count of the reads its decks made.
struct Watch {
  int calls = 0;
  int failed = 0;
  int inFlight = 0;
  nanoseconds lastActivity = Clock::instance().monotonic();

  QCoro::Task<Json> track(QCoro::Task<Json> read) {
    ++calls;
    ++inFlight;
    lastActivity = Clock::instance().monotonic();
    std::exception_ptr error;
    Json out;
    try {
      out = co_await std::move(read);
    } catch (...) {
      error = std::current_exception();
      ++failed;
    }
    --inFlight;
    lastActivity = Clock::instance().monotonic();
    if (error) std::rethrow_exception(error);
    co_return out;
  }

  // True when the 90 s cap ended the wait.
  QCoro::Task<bool> untilQuiet() {
    Clock& clock = Clock::instance();
    const nanoseconds start = clock.monotonic();
    for (;;) {
      auto nap = clock.sleep(DeckPrebuild::kPoll);
      co_await std::move(nap);
      const nanoseconds now = clock.monotonic();
      if (now - start >= DeckPrebuild::kCap) co_return true;
      if (calls == 0) {
        if (now - start < DeckPrebuild::kNothingStarted) continue;
        co_return false;
      }
      if (inFlight > 0 || now - lastActivity < DeckPrebuild::kQuiet) continue;
      co_return false;
    }
  }
};

// The reads the phone's decks take from the prepared set: the money decks' positions, ages and chase list.
bool goesAsPrebuild(const QString& method) {
  static const QStringList prepared{QStringLiteral("getFinalReceivablesDashboard"), QStringLiteral("runReadQuery"),
                                    QStringLiteral("getFinalReceivablesAgeing"), QStringLiteral("getFinalPayablesDashboard"),
                                    QStringLiteral("getFinalBusinessQuestionExport"), QStringLiteral("getFinalBusinessQuestion"),
                                    QStringLiteral("getOnbOutflow")};
  return prepared.contains(method);
}

}  // namespace

QString DeckPrebuildResult::toString() const {
  if (!ok) return QStringLiteral("skipped (") + note + QLatin1Char(')');
  return QStringLiteral("calls=%1 failed=%2 timedOut=%3 ms=%4")
      .arg(calls)
      .arg(failed)
      .arg(timedOut ? QStringLiteral("true") : QStringLiteral("false"))
      .arg(qint64(elapsed.count()));
}

DeckPrebuild& DeckPrebuild::instance() {
  static DeckPrebuild* p = new DeckPrebuild();  // lives as long as the process
  return *p;
}

const std::optional<DeckPrebuildJob>& DeckPrebuild::job() { return instance().job_; }
int DeckPrebuild::hostCount() { return instance().hosts_; }
void DeckPrebuild::hostMounted() { ++instance().hosts_; }
void DeckPrebuild::hostUnmounted() { --instance().hosts_; }
void DeckPrebuild::setFrameRequest(std::function<void()> request) { instance().frameRequest_ = std::move(request); }
void DeckPrebuild::setRpc(CallRoutePtr rpc) { instance().rpc_ = std::move(rpc); }

QCoro::Task<DeckPrebuildResult> DeckPrebuild::run(QString companyGuid) {
  DeckPrebuild& self = instance();
  if (companyGuid.isEmpty()) co_return DeckPrebuildResult::skipped(QStringLiteral("no company"));
  if (self.hosts_ <= 0) co_return DeckPrebuildResult::skipped(QStringLiteral("no host mounted"));
  if (self.job_) co_return DeckPrebuildResult::skipped(QStringLiteral("already running"));

  auto watch = std::make_shared<Watch>();
  const CallRoutePtr cloud = orCloud(self.rpc_);
  // Null parameters are none: an empty map as the prebuilt call's body.
  const CallRoutePtr prebuild = makeCallRoute([watch, cloud, companyGuid](QString method, Json body) -> QCoro::Task<Json> {
    QCoro::Task<Json> read = [](CallRoutePtr cloud, QString companyGuid, QString method, Json body) -> QCoro::Task<Json> {
      if (goesAsPrebuild(method)) {
        Json args = Json::object();
        args["companyGuid"] = companyGuid.toStdString();
        args["method"] = method.toStdString();
        args["body"] = body.is_null() ? Json::object() : std::move(body);
        auto call = cloud->call(QStringLiteral("prebuildDeckAnswer"), std::move(args));
        co_return co_await std::move(call);
      }
      auto call = cloud->call(std::move(method), std::move(body));
      co_return co_await std::move(call);
    }(cloud, companyGuid, std::move(method), std::move(body));
    auto tracked = watch->track(std::move(read));
    co_return co_await std::move(tracked);
  });

  std::unique_ptr<QTimer> frames;
  // The run's own wiring: released at the end, it takes away only itself, whatever was wired meanwhile.
  OnbHostWiring wiring;
  DeckPrebuildResult result;
  // The job is published, so cleaning up is owed whatever happens from here.
  self.job_.reset();
  try {
    const nanoseconds started = Clock::instance().monotonic();
    wiring = wireOnbRunway(prebuild);
    OnbPreload::reset();
    OnbPreload::enterCompany(companyGuid);
    auto db = std::make_shared<OnbRemoteDb>(companyGuid, prebuild, prebuild);
    self.job_ = DeckPrebuildJob{companyGuid, std::make_shared<OnbSalesRepository>(db)};
    Q_EMIT self.jobChanged();
    frames = std::make_unique<QTimer>();
    frames->setInterval(kFrameTick);
    QObject::connect(frames.get(), &QTimer::timeout, [] {
      if (instance().frameRequest_) instance().frameRequest_();
    });
    frames->start();
    auto quiet = watch->untilQuiet();
    const bool timedOut = co_await std::move(quiet);
    result = {true, QString(), watch->calls, watch->failed, timedOut,
              duration_cast<milliseconds>(Clock::instance().monotonic() - started)};
  } catch (const std::exception& e) {
    result = DeckPrebuildResult::skipped(QString::fromLatin1(typeid(e).name()));
  } catch (...) {
    result = DeckPrebuildResult::skipped(QStringLiteral("unknown"));
  }
  frames.reset();
  const bool hadJob = self.job_.has_value();
  self.job_.reset();
  if (hadJob) Q_EMIT self.jobChanged();
  wiring.release();
  OnbPreload::reset();
  co_return result;
}
