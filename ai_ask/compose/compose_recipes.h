#pragma once
// Ready-made plans the model may ask for by id instead of writing them out ("how is my business doing").
#include "ai_ask/compose/compose_plan.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace compose {

struct ComposeRecipe {
  QString id;
  QString title;
  QString phrases;  // example phrasings, each quoted, joined with ", "
  QList<ComposePlan> parts;
};

const QList<ComposeRecipe>& composeRecipes();

// The recipe as a several plan of the parts that can be read, with period on every step that has none;
// the parts left out are named in its reason. None for an unknown id or when no part can be read.
std::optional<ComposePlan> composeRecipePlan(const QString& recipeId, const QSet<QString>& composableIds,
                                             const std::optional<Json>& period);
// A copy whose steps without a period take period; parts are not touched.
ComposePlan composeWithPeriod(const ComposePlan& plan, const Json& period);
// id (phrases); ... for every recipe.
QString composeRecipesLine();

}  // namespace compose
