/*
 * Builds the compose block of the user message as NAME=value lines. composableIds is the gate:
 * when it is empty nothing is written, and the monthly and self-only ids are cut down to it. The
 * explain, ratio and previous-plan texts go in exactly as given, so the caller has to pass each as
 * a single line.
 */
#include "ai_ask/compose/compose_prompt.h"

#include "ai_ask/compose/compose_recipes.h"

#include <QStringList>
#include <algorithm>

namespace compose {

namespace {

// The ids of ids that are also in within, sorted by code units and joined with ", ".
QString sortedIds(const QSet<QString>& ids, const QSet<QString>& within) {
  QStringList list;
  for (const QString& id : ids)
    if (within.contains(id)) list.append(id);
  // A QSet has no fixed iteration order, so without the sort the same ids could give different
  // text from one run to the next.
  std::sort(list.begin(), list.end());
  return list.join(QStringLiteral(", "));
}

}  // namespace

QString composeUserLines(const QSet<QString>& composableIds, const std::optional<QString>& explainLine,
                         const QSet<QString>& monthlyIds, const std::optional<QString>& previousPlan,
                         const std::optional<QString>& ratiosLine, const QSet<QString>& selfOnlyIds) {
  if (composableIds.isEmpty()) return {};
  QString out = QStringLiteral("COMPOSABLE=") + sortedIds(composableIds, composableIds) + QLatin1Char('\n');
  if (const QString monthly = sortedIds(monthlyIds, composableIds); !monthly.isEmpty())
    out += QStringLiteral("MONTHLY=") + monthly + QLatin1Char('\n');
  if (explainLine && !explainLine->isEmpty()) out += QStringLiteral("EXPLAIN=") + *explainLine + QLatin1Char('\n');
  if (ratiosLine && !ratiosLine->isEmpty()) out += QStringLiteral("RATIOS=") + *ratiosLine + QLatin1Char('\n');
  if (const QString selfOnly = sortedIds(selfOnlyIds, composableIds); !selfOnly.isEmpty())
    out += QStringLiteral("SELF_ONLY=") + selfOnly + QLatin1Char('\n');
  // Not filtered by composableIds: a recipe is listed even if some of its parts cannot be read,
  // and composeRecipePlan makes that check.
  out += QStringLiteral("RECIPES=") + composeRecipesLine() + QLatin1Char('\n');
  if (previousPlan && !previousPlan->isEmpty()) out += QStringLiteral("PREVIOUS_PLAN=") + *previousPlan + QLatin1Char('\n');
  return out;
}

}  // namespace compose
