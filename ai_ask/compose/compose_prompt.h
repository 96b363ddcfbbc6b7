#pragma once
// The compose lines of the model's user message: what may be combined, by month, explained, as a ratio
// or only as itself, the recipes, and the chat's last plan.
#include <QSet>
#include <QString>
#include <optional>

namespace compose {

// Each line ends with "\n"; the empty text when nothing can be combined. Id lists are sorted by code
// units, so "R12" comes before "customer...".
QString composeUserLines(const QSet<QString>& composableIds, const std::optional<QString>& explainLine,
                         const QSet<QString>& monthlyIds, const std::optional<QString>& previousPlan,
                         const std::optional<QString>& ratiosLine, const QSet<QString>& selfOnlyIds);

}  // namespace compose
