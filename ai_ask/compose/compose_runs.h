#pragma once
// The runners of three shapes the plan run hands over: a grid of names by two to four periods, a declared
// ratio, and a change between two periods split by row. Each gives one answer; a plan that cannot be run
// as asked is a refusal answer, a failed read a note.
#include "ai_ask/compose/compose_answer.h"
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/compose_period.h"
#include "ai_ask/compose/compose_plan.h"
#include "ai_ask/compose/compose_registry.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace compose {

// A grid: one question for each step's names in each of the plan's periods, newest period first. The
// registry must outlive the run.
QCoro::Task<ComposedAnswer> composeRunGrid(ComposePlan plan, QString companyGuid, SqlLabCtx sqlLabCtx,
                                           std::optional<ComposePeriodMemory> periodMemory,
                                           const ComposeRegistry& registry, ComposeResolver resolver,
                                           QString screenFrom, QString screenTo);

// A declared ratio for one named customer, customer by customer, or the whole company.
QCoro::Task<ComposedAnswer> composeRunRatio(ComposePlan plan, const ComposeRegistry& registry, ComposeAgain again);

// Why a figure changed: the question compared across two periods and the change split into its rows.
QCoro::Task<ComposedAnswer> composeRunExplain(ComposePlan plan, const ComposeRegistry& registry, ComposeAgain again);

// The question read in place of one that has no rows of its own when a change is split, or none.
std::optional<QString> composeRowSibling(const QString& id);

}  // namespace compose
