#pragma once
// Reading a plan's steps and running a plan: every step read for its window through its adapter with one
// retry when the books changed while loading, at most three reads in flight, names resolved one at a time
// before any read. A failed read is a failed run with a plain sentence, never a thrown error.
#include "ai_ask/compose/compose_adapter.h"
#include "ai_ask/compose/compose_answer.h"
#include "ai_ask/compose/compose_period.h"
#include "ai_ask/compose/compose_plan.h"
#include "ai_ask/compose/compose_registry.h"
#include "core/service_code_error.h"
#include "core/shared_outcome.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace compose {

// The name lookup the screen supplies: a name kind and a raw name in, the master chosen (the user may be
// asked to pick) or none out; it may throw when the lookup fails.
using ComposeResolver = std::function<QCoro::Task<std::optional<ComposeEntity>>(QString kind, QString rawName)>;

// True for the cloud's answer when the books changed while an answer was loading (409, "receivables_changed").
bool composeIsBooksChangedWhileLoading(const std::exception_ptr& error);

inline constexpr int kComposeReadsInFlight = 3;

// Runs the tasks with at most three in flight and gives their results in task order. A failing task
// fails the whole call.
template <typename T>
QCoro::Task<QList<T>> composeRunLimited(QList<std::function<QCoro::Task<T>()>> tasks) {
  struct State {
    QList<std::function<QCoro::Task<T>()>> tasks;
    std::vector<std::optional<T>> results;
    qsizetype next = 0;
  };
  auto state = std::make_shared<State>();
  state->results.resize(tasks.size());
  state->tasks = std::move(tasks);
  const qsizetype workers = std::min<qsizetype>(state->tasks.size(), kComposeReadsInFlight);
  std::vector<SharedOutcome<bool>> running;
  running.reserve(workers);
  for (qsizetype w = 0; w < workers; ++w) {
    running.push_back(SharedOutcome<bool>::start([](std::shared_ptr<State> s) -> QCoro::Task<bool> {
      while (s->next < s->tasks.size()) {
        const qsizetype index = s->next++;
        s->results[index].emplace(co_await s->tasks[index]());
      }
      co_return true;
    }(state)));
  }
  for (const SharedOutcome<bool>& worker : running) co_await worker.get();
  QList<T> out;
  out.reserve(state->tasks.size());
  for (std::optional<T>& result : state->results) out.append(std::move(*result));
  co_return out;
}

struct ComposeNamesResult {
  std::optional<QString> error;
  QList<ComposeEntities> names;  // one map per step finished
};

// What every run of a plan is given besides the plan; nested runs (a swapped plan, the parts of a several
// plan, a ratio's or an explanation's reads) get the same.
struct ComposeRunArgs {
  QString companyGuid;
  SqlLabCtx sqlLabCtx;
  std::optional<ComposePeriodMemory> periodMemory;
  ComposeRegistry registry;
  ComposeResolver resolver;
  QString screenFrom;  // the screen's period, yyyyMMdd
  QString screenTo;
};

// Runs another plan with the same arguments.
using ComposeAgain = std::function<QCoro::Task<ComposedAnswer>(ComposePlan plan)>;

// Runs a checked plan to one answer with its key statistics and pair ratio. A plan that cannot be run as
// asked gives a refusal answer; only a programming error throws.
QCoro::Task<ComposedAnswer> runComposePlan(ComposePlan plan, ComposeRunArgs args);
QCoro::Task<ComposedAnswer> runComposePlan(ComposePlan plan, QString companyGuid, SqlLabCtx sqlLabCtx,
                                           std::optional<ComposePeriodMemory> periodMemory, ComposeRegistry registry,
                                           ComposeResolver resolver, QString screenFrom, QString screenTo);

// The engine's inner steps, reached from the plan run and the grid, ratio and explain runners.
namespace detail {

// The sentence a failed read shows; writes the "[AI-ASK] composed read failed" line.
QString plainError(const std::exception_ptr& error);

// One step for one window; never fails.
QCoro::Task<ComposeStepRun> readStep(const ComposeAdapter* adapter, ComposeStep step, ComposeEntities names,
                                     ComposeWindow window, ComposePlan plan, QString companyGuid);

// Every step's names through the resolver, one call per distinct kind and trimmed lower-cased name.
QCoro::Task<ComposeNamesResult> resolveNames(QList<ComposeStep> steps, ComposeResolver resolver);

// A name kind as the user reads it: "stock_group" is "stock group".
QString kindWords(const QString& kind);

// The plan run before key statistics (call it only through runComposePlan).
QCoro::Task<ComposedAnswer> runComposePlanCore(ComposePlan plan, ComposeRunArgs args);
// The parts of a several plan, one after the other, in one answer.
QCoro::Task<ComposedAnswer> runSeveral(ComposePlan plan, ComposeAgain again);

}  // namespace detail

}  // namespace compose
