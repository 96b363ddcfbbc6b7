/*
 * Keeps a fixed table of recipes and turns one of them into a several plan that fits what can be
 * read. The table's steps carry no period. composeRecipePlan filters the parts by composableIds,
 * fills the caller's period into those it keeps through composeWithPeriod, and puts labels for the
 * others into the plan's reason. composeRecipesLine writes the same table as text, so the ids it
 * gives out are the ones composeRecipePlan accepts.
 */
#include "ai_ask/compose/compose_recipes.h"

#include <nlohmann/json.hpp>

namespace compose {

namespace {

// The step gets no period and no names, which is what lets composeWithPeriod fill a period in
// later. Fields not set here keep the defaults of ComposePlan::Fields, such as the "month" bucket.
ComposePlan part(ComposeShape shape, const char* view, const char* id, std::optional<QString> compare,
                 std::optional<qint64> rows) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = {ComposeStep(QLatin1String(id), std::nullopt, {})};
  f.compare = std::move(compare);
  f.rows = rows;
  f.view = QLatin1String(view);
  return ComposePlan(std::move(f));
}

// How a part left out is named to the person.
QString stepLabel(const QString& id) {
  static const QList<QPair<QString, QString>> kLabels = {
      {QStringLiteral("sales.dashboard.summary"), QStringLiteral("Sales")},
      {QStringLiteral("R12"), QStringLiteral("Money received from customers")},
      {QStringLiteral("R1"), QStringLiteral("What customers owe")},
      {QStringLiteral("R2"), QStringLiteral("What customers owe, by age")},
      {QStringLiteral("bank.balance_position.v1"), QStringLiteral("Bank balances")},
      {QStringLiteral("stock.traded_margin_total"), QStringLiteral("Traded margin")},
  };
  for (const auto& [key, label] : kLabels)
    if (key == id) return label;
  // A recipe id without a label above reaches the reason as this vague text, so a new recipe step
  // needs an entry in kLabels too.
  return QStringLiteral("one more answer");
}

}  // namespace

const QList<ComposeRecipe>& composeRecipes() {
  // Built once, on first use, and never changed, so the pointer composeRecipePlan takes into it
  // stays valid. The order of the parts here is their order in the finished plan.
  static const QList<ComposeRecipe> kRecipes = {
      {QStringLiteral("business_overview"),
       QStringLiteral("How the business is doing"),
       QStringLiteral("\"how is my business doing\", \"how is business\", \"overview\", \"summary\", \"status\", "
                      "\"kaisa chal raha hai\", \"dhandho kevo chale chhe\""),
       {
           part(ComposeShape::comparePeriods, "auto", "sales.dashboard.summary", QStringLiteral("previous_equal_period"),
                std::nullopt),
           part(ComposeShape::rank, "table", "R12", std::nullopt, 5),
           part(ComposeShape::rank, "table", "R1", std::nullopt, 5),
           part(ComposeShape::rank, "table", "R2", std::nullopt, std::nullopt),
           part(ComposeShape::rank, "table", "bank.balance_position.v1", std::nullopt, std::nullopt),
           part(ComposeShape::rank, "auto", "stock.traded_margin_total", std::nullopt, std::nullopt),
       }},
  };
  return kRecipes;
}

ComposePlan composeWithPeriod(const ComposePlan& plan, const Json& period) {
  ComposePlan::Fields f = plan.fields();
  QList<ComposeStep> steps;
  // A step's own period wins over the given one. ComposeStep has no setters, so the list is built
  // anew.
  for (const ComposeStep& s : plan.steps()) steps.append(ComposeStep(s.id(), s.period() ? *s.period() : period, s.names()));
  f.steps = std::move(steps);
  return ComposePlan(std::move(f));
}

std::optional<ComposePlan> composeRecipePlan(const QString& recipeId, const QSet<QString>& composableIds,
                                             const std::optional<Json>& period) {
  const ComposeRecipe* recipe = nullptr;
  for (const ComposeRecipe& r : composeRecipes())
    if (r.id == recipeId) {
      recipe = &r;
      break;
    }
  if (!recipe) return std::nullopt;
  std::vector<ComposePlan> taken;
  // With only R12 and R1 composable, two parts are taken and the reason names Sales; What
  // customers owe, by age; Bank balances; and Traded margin.
  QStringList leftOut;
  for (const ComposePlan& p : recipe->parts) {
    bool readable = true;
    // One step that cannot be read drops its whole part.
    for (const ComposeStep& s : p.steps()) readable = readable && composableIds.contains(s.id());
    if (readable) {
      taken.push_back(period ? composeWithPeriod(p, *period) : p);
    } else {
      for (const ComposeStep& s : p.steps()) leftOut.append(stepLabel(s.id()));
    }
  }
  // Without this check a recipe with nothing readable would become a several plan with no parts,
  // holding only a reason.
  if (taken.empty()) return std::nullopt;
  ComposePlan::Fields f;
  f.shape = ComposeShape::several;
  f.parts = std::move(taken);
  f.title = recipe->title;
  if (!leftOut.isEmpty())
    f.reason = QStringLiteral("Not shown, because this app cannot read it yet: ") + leftOut.join(QStringLiteral(", ")) +
               QLatin1Char('.');
  return ComposePlan(std::move(f));
}

QString composeRecipesLine() {
  QStringList entries;
  for (const ComposeRecipe& r : composeRecipes()) entries.append(r.id + QStringLiteral(" (") + r.phrases + QLatin1Char(')'));
  return entries.join(QStringLiteral("; "));
}

}  // namespace compose
