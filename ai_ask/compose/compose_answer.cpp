/*
 * Builds the records of a compose run and answers questions about them. The factories fix which
 * fields go together: a step run gets either a read or an error, and a refused answer gets its
 * plan and refusal alone. The queries then lean on that, as anyFailed does by asking ok() of the
 * runs it visits. Nothing here changes a record in place; withStats copies the fields, edits the
 * copy and wraps it anew.
 */
#include "ai_ask/compose/compose_answer.h"

#include <cmath>

namespace compose {

QString toString(ComposePeriodSource source) {
  switch (source) {
    case ComposePeriodSource::window: return QStringLiteral("window");
    case ComposePeriodSource::chat: return QStringLiteral("chat");
    case ComposePeriodSource::sentence: return QStringLiteral("sentence");
    case ComposePeriodSource::comparison: return QStringLiteral("comparison");
  }
  return {};
}

QString ComposeWindow::toString() const {
  // The namespace must be spelled out, because inside this member the name toString finds the
  // member itself.
  return fields().from + QStringLiteral("..") + fields().to + QStringLiteral(" (") + compose::toString(fields().source) +
         QLatin1Char(')');
}

ComposeStepRun ComposeStepRun::succeeded(ComposeStep step, ComposeWindow window, QString label, ComposeRead read,
                                         ComposeEntities names) {
  return ComposeStepRun({std::move(step), std::move(window), std::move(label), std::move(read), std::move(names),
                         std::nullopt});
}

ComposeStepRun ComposeStepRun::failed(ComposeStep step, ComposeWindow window, QString label, QString error,
                                      ComposeEntities names) {
  return ComposeStepRun({std::move(step), std::move(window), std::move(label), std::nullopt, std::move(names),
                         std::move(error)});
}

QString ComposeStepRun::who() const {
  const auto& f = fields();
  QStringList parts;
  if (!f.names.isEmpty()) {
    // The step's own order; a resolved kind the step did not name comes after, by kind.
    QStringList used;
    for (const auto& [kind, raw] : f.step.names()) {
      const auto it = f.names.constFind(kind);
      // A kind the step names but the map lacks is left out, without falling back to its raw text.
      // Raw names are used just when the map is empty.
      if (it == f.names.constEnd()) continue;
      parts.append((*it)->name);
      used.append(kind);
    }
    for (auto it = f.names.constBegin(); it != f.names.constEnd(); ++it)
      if (!used.contains(it.key())) parts.append(it.value()->name);
  } else {
    for (const auto& [kind, raw] : f.step.names()) parts.append(raw);
  }
  return parts.join(QStringLiteral(" / "));
}

bool ComposedTable::tiesToHeadline() const {
  for (const auto& tie : fields().ties)
    if (tie.has_value() && !*tie) return false;
  return true;
}

ComposedAnswer ComposedAnswer::refused(ComposePlan plan, QString refusal) {
  ComposedAnswerFields f{std::move(plan)};
  f.refusal = std::move(refusal);
  return ComposedAnswer(std::move(f));
}

bool ComposedAnswer::anyFailed() const {
  // Parts nest one level only (a part cannot itself hold parts), but walk without recursion all the same.
  std::vector<const ComposedAnswer*> todo{this};
  while (!todo.empty()) {
    const ComposedAnswer* a = todo.back();
    todo.pop_back();
    for (const ComposeStepRun& run : (*a)->runs)
      if (!run.ok()) return true;
    for (const ComposedAnswer& part : (*a)->parts) todo.push_back(&part);
  }
  return false;
}

ComposedAnswer ComposedAnswer::withStats(QList<ComposedStat> stats, std::optional<ComposedPairRatio> pairRatio) const {
  if (fields().refusal) return *this;
  ComposedAnswerFields f = fields();
  f.stats = std::move(stats);
  f.pairRatio = std::move(pairRatio);
  return ComposedAnswer(std::move(f));
}

ComposedChange composeChange(std::optional<double> current, std::optional<double> earlier) {
  // With one side missing, the known figure is still carried while difference and percent stay
  // empty.
  if (!current || !earlier) return ComposedChange({current, earlier, std::nullopt, std::nullopt});
  double difference = *current - *earlier;
  // Runs before the percentage so that both agree: 100.004 against 100 gives a difference of 0 and
  // 0 percent.
  if (std::abs(difference) < 0.01) difference = 0;
  std::optional<double> percent;
  // 1200 against 1000 gives 200 and 20 percent. From -500 to 100 the difference is 600 with no
  // percentage, as a zero or negative base is skipped.
  if (*earlier > 0.01) percent = difference / *earlier * 100;
  return ComposedChange({current, earlier, difference, percent});
}

}  // namespace compose
