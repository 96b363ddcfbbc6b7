#pragma once
// The line under a composed answer that says what was run, for which names and dates, and the plain
// notes: where the recorded books end and which periods recorded nothing.
#include "ai_ask/compose/compose_answer.h"
#include "ai_ask/compose/compose_plan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace compose {

// yyyyMMdd as dd-mm-yyyy; a text of another length as it is.
QString composeShownDate(const QString& ymd);

// The empty text for the shapes whose runners write their own line, and when there are no runs.
QString composePlanLine(const ComposePlan& plan, const QList<ComposeStepRun>& runs,
                        const std::optional<QStringList>& names = std::nullopt);
std::optional<QString> composeBooksEndNote(const QList<ComposeStepRun>& runs);
QStringList composeEmptyPeriodNotes(const QList<ComposeStepRun>& runs);

namespace detail {
// The notes of a grid or ratio run: failures, the reads' own notes, partial and unavailable reads, the
// books end, empty periods and the plan's reason. A read is named by its run's label.
QStringList commonNotes(const ComposePlan& plan, const QList<ComposeStepRun>& runs);
}  // namespace detail

}  // namespace compose
