/*
 * Runs the plans that need more than one plain set of reads: a table of names against periods, a
 * ratio of two questions, and a change split by rows. The grid resolves names and windows and
 * makes its reads itself. The ratio and the split build a simpler plan, hand it to the `again`
 * callback and rework the runs that come back; a refusal from that nested run is passed on under
 * the outer plan. Nothing is kept between calls, but the registry is taken by reference and must
 * outlive the awaited task.
 */
#include "ai_ask/compose/compose_runs.h"

#include "ai_ask/compose/compose_figures.h"
#include "ai_ask/compose/compose_notes.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace compose {

namespace {

// Upper limit on the reads one grid may make. Four names over three periods make 12 and pass; five
// names over three periods make 15 and are refused, unless pick mode brings them down to 3.
constexpr int kMaxCells = 12;

ComposedAnswer refuse(const ComposePlan& plan, QString text) { return ComposedAnswer::refused(plan, std::move(text)); }

QString cannotCombine(const QString& id) {
  return QStringLiteral("\"%1\" cannot be combined with other answers yet").arg(id);
}

// The step's resolved entities in the order the step named them.
QList<ComposeEntity> entitiesOf(const ComposeStep& step, const ComposeEntities& resolved) {
  // Kinds that did not resolve are left out, so the result can be shorter than step.names(), and
  // empty for a step that names nothing.
  QList<ComposeEntity> out;
  for (const auto& [kind, raw] : step.names()) {
    const auto it = resolved.constFind(kind);
    if (it != resolved.constEnd()) out.append(*it);
  }
  return out;
}

// A plan's fields with nothing but the shape, steps and the fields a nested run keeps.
ComposePlan::Fields bare(ComposeShape shape, QList<ComposeStep> steps) {
  // Everything but shape and steps starts at its default; callers add the fields they want to
  // keep, and what they leave out is lost to the nested run.
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = std::move(steps);
  return f;
}

// A grid row's key: the step's masters, or "__all__" for a step that names nothing.
QString gridKeyOf(const QList<ComposeEntity>& entities) {
  // The key depends on the step alone, not on the window, so one step has the same key in each
  // period's column and its figures meet on one row.
  if (entities.isEmpty()) return QStringLiteral("__all__");
  QStringList guids;
  for (const ComposeEntity& e : entities) guids.append(e->guid);
  return guids.join(QLatin1Char('|'));
}

// A grid row's label: the step's names, or the question's label for a step that names nothing.
QString gridWhoOf(const QList<ComposeEntity>& entities, const QString& label) {
  if (entities.isEmpty()) return label;
  QStringList names;
  for (const ComposeEntity& e : entities) names.append(e->name);
  return names.join(QStringLiteral(" / "));
}

// A figure held by an unavailable read is ignored, so it cannot enter a ratio or a split as if it
// were an answer.
std::optional<double> figureUnlessUnavailable(const ComposeRead& read) {
  return read->state == ComposeState::unavailable ? std::nullopt : read->figure;
}

}  // namespace

std::optional<QString> composeRowSibling(const QString& id) {
  if (id == QLatin1String("sales.dashboard.summary")) return QStringLiteral("sales.dashboard.customers");
  return std::nullopt;
}

QCoro::Task<ComposedAnswer> composeRunGrid(ComposePlan plan, QString companyGuid, SqlLabCtx sqlLabCtx,
                                           std::optional<ComposePeriodMemory> periodMemory,
                                           const ComposeRegistry& registry, ComposeResolver resolver,
                                           QString screenFrom, QString screenTo) {
  // `steps`, `entities` and `resolved.names` are parallel lists: index i means the same grid row
  // in all of them until the table is built.
  const QList<ComposeStep> steps = plan.steps();
  const QString firstId = steps.isEmpty() ? QString() : steps.first().id();
  const ComposeAdapter* adapter = registry.adapter(firstId);
  if (!adapter || steps.isEmpty()) co_return refuse(plan, cannotCombine(firstId));
  if (!adapter->acrossPeriods) co_return refuse(plan, adapter->label + QStringLiteral(" cannot be compared across periods yet"));

  // Pick mode: each row names one thing the adapter lists but cannot be narrowed by, so one read of its
  // whole list per period serves every row.
  const bool pick = adapter->lists && !adapter->nameKinds.contains(*adapter->lists) &&
                    std::all_of(steps.begin(), steps.end(), [&](const ComposeStep& s) {
                      // Every step must fit, as one that needs a narrowed read of its own would
                      // break the single shared read. If any does not, the whole grid reads step
                      // by step and the name kinds are checked below.
                      return s.names().size() == 1 && s.names().first().first == *adapter->lists;
                    });
  if (!pick)
    for (const ComposeStep& s : steps)
      for (const auto& [kind, raw] : s.names())
        if (!adapter->nameKinds.contains(kind))
          co_return refuse(plan, adapter->label + QStringLiteral(" cannot be asked about one ") + detail::kindWords(kind));

  const ComposeNamesResult resolved = co_await detail::resolveNames(steps, resolver);
  if (resolved.error) co_return refuse(plan, *resolved.error);
  QList<QList<ComposeEntity>> entities;
  for (qsizetype i = 0; i < steps.size(); ++i)
    entities.append(entitiesOf(steps[i], i < resolved.names.size() ? resolved.names[i] : ComposeEntities{}));

  // Compares resolved masters, so two spellings of one name are caught. Left in, they would give
  // two rows with the same key.
  QSet<QString> masters;
  for (const QList<ComposeEntity>& es : entities) {
    QStringList pieces;
    for (const ComposeEntity& e : es) pieces.append(e->key + QLatin1Char(':') + e->guid);
    const QString text = pieces.join(QLatin1Char('|'));
    if (masters.contains(text)) co_return refuse(plan, QStringLiteral("two of those names are the same master"));
    masters.insert(text);
  }

  QList<ComposeWindow> windows;
  for (const std::optional<Json>& period : plan.periods()) {
    const ComposeWindowResult w = resolveComposeWindow(sqlLabCtx, periodMemory, period, screenFrom, screenTo);
    if (w.error) co_return refuse(plan, *w.error);
    if (std::find(windows.begin(), windows.end(), *w.window) != windows.end())
      co_return refuse(plan, QStringLiteral("two of those periods are the same dates"));
    windows.append(*w.window);
  }
  // Latest end first, and for equal ends the later start first: June alone comes before April to
  // June. The columns keep this order, so the first title is the newest period and the last the
  // oldest, which the note on change relies on.
  std::stable_sort(windows.begin(), windows.end(), [](const ComposeWindow& a, const ComposeWindow& b) {
    if (a->to != b->to) return a->to > b->to;
    return a->from > b->from;
  });

  // Counts reads, not table cells: in pick mode one read per period serves all the rows.
  const qsizetype cells = pick ? windows.size() : steps.size() * windows.size();
  if (cells > kMaxCells)
    co_return refuse(plan, QStringLiteral("that is %1 answers to fetch; at most %2 at once — narrow the names or the periods")
                     .arg(cells)
                     .arg(kMaxCells));

  // Queued window by window, and step by step within a window. The loop that fills the columns
  // walks the runs in exactly this order, so the two loops must change together.
  QList<std::function<QCoro::Task<ComposeStepRun>()>> tasks;
  for (const ComposeWindow& window : windows) {
    const qsizetype readSteps = pick ? 1 : steps.size();
    for (qsizetype i = 0; i < readSteps; ++i) {
      // Pick mode passes no names, because the question cannot be narrowed by them; the wanted
      // rows are picked out of the full list afterwards.
      const ComposeEntities names = pick || i >= resolved.names.size() ? ComposeEntities{} : resolved.names[i];
      tasks.append([adapter, step = steps[i], names, window, plan, companyGuid]() {
        return detail::readStep(adapter, step, names, window, plan, companyGuid);
      });
    }
  }
  const QList<ComposeStepRun> runs = co_await composeRunLimited<ComposeStepRun>(std::move(tasks));

  QList<QList<ComposeRow>> columns;
  QStringList titles;
  // Position in `runs`, moved on once per read: one step per window in pick mode, otherwise one
  // per grid row.
  qsizetype next = 0;
  for (const ComposeWindow& window : windows) {
    QList<ComposeRow> column;
    if (pick) {
      const ComposeStepRun& run = runs[next++];
      // Stays empty when the read failed. The lookup below then gives an empty optional for each
      // name, so the column shows blanks and not zeros; a name that is missing from the list gets
      // the same blank.
      QHash<QString, std::optional<double>> byKey;
      if (run.ok())
        for (const ComposeRow& r : (*run->read)->rows) byKey.insert(r->key, r->value);
      for (qsizetype i = 0; i < steps.size(); ++i) {
        if (entities[i].isEmpty()) continue;
        const ComposeEntity& e = entities[i].first();
        column.append(ComposeRow({e->guid, e->name, byKey.value(e->guid)}));
      }
    } else {
      for (qsizetype i = 0; i < steps.size(); ++i) {
        const ComposeStepRun& run = runs[next++];
        // A failed or unavailable read still adds its row, without a value, so each column has the
        // same rows.
        std::optional<double> value;
        if (run.ok() && (*run->read)->state != ComposeState::unavailable) value = (*run->read)->figure;
        column.append(ComposeRow({gridKeyOf(entities[i]), gridWhoOf(entities[i], adapter->label), value}));
      }
    }
    columns.append(column);
    titles.append(composeSeriesLabel(window, adapter->asOn));
  }

  const bool descending = plan.order() != QStringLiteral("lowest");
  // One empty headline per column, since the chosen names need not make up a total. The limit
  // equals the number of steps, so no requested row is cut.
  ComposedTable table = composeRowTable(QList<std::optional<double>>(windows.size()), descending, columns, titles,
                                        steps.size());
  std::optional<ComposedFilterSummary> summary;
  if (!plan.where().isEmpty()) {
    // A grid's columns have no headline to tie to, so the filter does not ask for complete columns.
    ComposeWhereApplied applied = composeApplyWhere(plan, table, false);
    if (applied.refusal) co_return refuse(plan, *applied.refusal);
    table = std::move(*applied.table);
    summary = std::move(applied.summary);
  }

  QStringList notes = detail::commonNotes(plan, runs);
  if (windows.size() >= 2)
    notes.append(QStringLiteral("Change on each row is %1 against %2.").arg(titles.first(), titles.last()));

  QStringList rowNames;
  bool named = false;
  for (qsizetype i = 0; i < steps.size(); ++i) {
    // A grid whose steps name nothing has just the question's label as row name; `named` stays
    // false then and keeps the plan line from repeating that label after "for".
    named = named || !entities[i].isEmpty();
    if (pick) {
      if (!entities[i].isEmpty()) rowNames.append(entities[i].first()->name);
    } else {
      rowNames.append(gridWhoOf(entities[i], adapter->label));
    }
  }
  const QString forPart = named ? QStringLiteral(" for ") + rowNames.join(QStringLiteral(", ")) : QString();

  ComposedAnswerFields a{plan};
  a.runs = runs;
  a.planLine = QStringLiteral("Ran %1%2 across %3 periods: %4.")
                   .arg(adapter->label, forPart, QString::number(windows.size()), titles.join(QStringLiteral("; ")));
  a.table = std::move(table);
  a.notes = std::move(notes);
  a.filterSummary = std::move(summary);
  co_return ComposedAnswer(std::move(a));
}

QCoro::Task<ComposedAnswer> composeRunRatio(ComposePlan plan, const ComposeRegistry& registry, ComposeAgain again) {
  // Without a ratio id of its own the plan may carry the ratio's id as its first step's id. That
  // step also supplies the period and names for both reads.
  const QString id = plan.ratioId().value_or(plan.steps().isEmpty() ? QString() : plan.steps().first().id());
  const std::optional<ComposeRatio> ratio = registry.ratioById(id);
  if (!ratio || plan.steps().isEmpty()) co_return refuse(plan, QStringLiteral("that ratio is not available"));
  const ComposeStep& step = plan.steps().first();

  // Chooses the scope. A named customer uses the oneCustomer pair and nothing else; without a name
  // the perCustomer pair is preferred and wholeCompany is the fallback. `perCustomer` records that
  // choice, and rows, filter and notes all depend on it.
  std::optional<ComposeRatioPair> pair;
  bool perCustomer = false;
  if (!step.names().isEmpty()) {
    for (const auto& [kind, raw] : step.names())
      if (kind != QLatin1String("customer"))
        co_return refuse(plan, ratio->label + QStringLiteral(" is worked out for a customer, not another kind of name"));
    pair = ratio->oneCustomer;
    if (!pair) co_return refuse(plan, ratio->label + QStringLiteral(" is not available for one named customer"));
  } else {
    pair = ratio->perCustomer;
    perCustomer = pair.has_value();
    if (!pair) pair = ratio->wholeCompany;
  }
  if (!pair) co_return refuse(plan, ratio->label + QStringLiteral(" is not available here"));
  if (plan.filter() && !perCustomer)
    co_return refuse(plan, QStringLiteral("a filter needs a list of customers, and %1 is not available customer by customer")
                     .arg(ratio->label));

  // Both questions get the same period and the same names, so top and bottom cover the same
  // ground. The order is fixed: runs[0] is the top and runs[1] the bottom from here on.
  const ComposePlan reads(bare(ComposeShape::pairMeasures, {ComposeStep(pair->top, step.period(), step.names()),
                                                            ComposeStep(pair->bottom, step.period(), step.names())}));
  const ComposedAnswer paired = co_await again(reads);
  if (paired->refusal) co_return refuse(plan, *paired->refusal);
  const QList<ComposeStepRun>& runs = paired->runs;

  QStringList notes = detail::commonNotes(plan, runs);
  std::optional<ComposedRatio> table;
  // If either read failed no ratio is worked out; the answer still goes back with its runs and
  // notes.
  if (runs.size() == 2 && runs[0].ok() && runs[1].ok()) {
    const ComposeRead top = ratio->negateFirst ? composeNegated(*runs[0]->read) : *runs[0]->read;
    const ComposeRead& bottom = *runs[1]->read;
    // The top is complete when it is available, each of its rows has a value, and the rows add up
    // to its figure within 0.01. Rows of 60 and 40 against 100 pass; against 120 they are 20 short
    // and fail. The figure is dereferenced only after has_value() has been tested.
    bool topComplete = top->state != ComposeState::unavailable && top->figure.has_value();
    double sum = 0;
    for (const ComposeRow& r : top->rows) {
      if (!r->value) topComplete = false;
      sum += r->value.value_or(0);
    }
    topComplete = topComplete && std::abs(sum - *top->figure) <= 0.01;

    ComposeRatioTableInput in;
    in.bottomLabel = runs[1]->label;
    // Rows are handed over only customer by customer; for one customer or the whole company the
    // two figures alone make the ratio.
    if (perCustomer) in.bottomRows = bottom->rows;
    in.bottomFigure = figureUnlessUnavailable(bottom);
    if (plan.filter()) {
      const ComposeFilter filter = *plan.filter();
      in.filterLine = composeRatioFilterLine(filter);
      in.keep = [filter](double percent) { return filter.keeps(percent); };
    }
    in.descending = plan.order() != QStringLiteral("lowest");
    in.label = ratio->label;
    in.topComplete = topComplete;
    in.topLabel = runs[0]->label;
    if (perCustomer) in.topRows = top->rows;
    in.topFigure = figureUnlessUnavailable(top);
    in.rowsLimit = plan.rows().value_or(10);
    table = composeRatioTable(in);

    // A customer absent from a complete top list can be taken as 0, but absent from an incomplete
    // one it is unknown, and the note says why its ratio is blank.
    if (perCustomer && !topComplete)
      notes.append(runs[0]->label + QStringLiteral(" does not list every customer, so a customer missing from it shows "
                                                   "no ratio rather than 0%."));
    if (perCustomer && (*table)->noBottom > 0)
      notes.append(QStringLiteral("%1 customer(s) had no %2 in this period, so they have no ratio and are not listed.")
                       .arg(QString::number((*table)->noBottom), runs[1]->label.toLower()));
  }
  notes.append(ratio->note);

  QString planLine;
  if (runs.size() >= 2) {
    const QString who = runs[0].who();
    const QString scope = !who.isEmpty()      ? QStringLiteral(" for ") + who
                          : perCustomer       ? QStringLiteral(" customer by customer")
                                              : QString();
    // The window of runs[0] speaks for both, because a pairMeasures run reads all its steps over
    // one window.
    planLine = QStringLiteral("Worked out %1%2 — %3 ÷ %4, %5.")
                   .arg(ratio->label.toLower(), scope, runs[0]->label, runs[1]->label,
                        composeRangeLabel(runs[0]->window->from, runs[0]->window->to));
  }

  ComposedAnswerFields a{plan};
  a.runs = runs;
  a.planLine = planLine;
  a.notes = std::move(notes);
  a.ratio = std::move(table);
  co_return ComposedAnswer(std::move(a));
}

QCoro::Task<ComposedAnswer> composeRunExplain(ComposePlan plan, const ComposeRegistry& registry, ComposeAgain again) {
  const QString id = plan.steps().isEmpty() ? QString() : plan.steps().first().id();
  const ComposeAdapter* adapter = registry.adapter(id);

  // A question without rows of its own is split through its sibling that lists them; a sibling has no
  // sibling, so this goes one level at most.
  const std::optional<QString> sibling = composeRowSibling(id);
  // Tried before the refusals below, so a question without rows gets its chance through the
  // sibling. The sibling must itself be in the registry; if it is not, the question is refused for
  // having no rows.
  if (adapter && !adapter->listsRows && sibling && registry.adapter(*sibling)) {
    QList<ComposeStep> steps;
    for (const ComposeStep& s : plan.steps()) steps.append(ComposeStep(*sibling, s.period(), s.names()));
    // This plan becomes the plan of the final answer, so view and title are carried over as well.
    // The comparison plan further down leaves them out, as only its results are used.
    ComposePlan::Fields f = bare(plan.shape(), std::move(steps));
    f.compare = plan.compare();
    f.order = plan.order();
    f.rows = plan.rows();
    f.reason = plan.reason();
    f.view = plan.view();
    f.title = plan.title();
    ComposePlan throughSibling(std::move(f));
    co_return co_await composeRunExplain(std::move(throughSibling), registry, std::move(again));
  }
  if (!adapter) co_return refuse(plan, cannotCombine(id));
  if (!adapter->listsRows)
    co_return refuse(plan, adapter->label + QStringLiteral(" has no rows (customers, items or heads) to split the change by"));

  // The comparison does the reading and checking: it resolves the windows, compares them and works
  // out the change. Its runs come back with the main period first and the earlier one second.
  ComposePlan::Fields f = bare(ComposeShape::comparePeriods, plan.steps());
  f.compare = plan.compare();
  f.order = plan.order();
  f.rows = plan.rows();
  f.reason = plan.reason();
  const ComposePlan comparison(std::move(f));
  const ComposedAnswer compared = co_await again(comparison);
  if (compared->refusal) co_return refuse(plan, *compared->refusal);

  QStringList notes = compared->notes;
  std::optional<ComposedBridge> bridge;
  const QList<ComposeStepRun>& runs = compared->runs;
  if (!compared.anyFailed() && runs.size() >= 2) {
    const ComposeRead& main = *runs[0]->read;
    const ComposeRead& earlier = *runs[1]->read;
    // The split exists only when the rows add up to the total in both periods; otherwise the
    // result is empty and the note says so. Five steps are shown unless the plan asks for another
    // number.
    bridge = composeBridge(main->rows, figureUnlessUnavailable(main), earlier->rows, figureUnlessUnavailable(earlier),
                           plan.rows().value_or(5));
    notes.append(bridge ? QStringLiteral("Each step is one row's change between the two periods. This shows WHERE "
                                         "the total moved, not the reason behind it.")
                        : QStringLiteral("The rows of this answer do not add up to its total in both periods, so the "
                                         "change is not split by row. The totals above are still the answer."));
  }

  // Rewords the comparison's own plan line by replacing the four characters of its first "Ran ". A
  // line without them is kept unchanged.
  QString planLine = compared->planLine;
  if (const qsizetype at = planLine.indexOf(QStringLiteral("Ran ")); at >= 0)
    planLine.replace(at, 4, QStringLiteral("Split the change in "));

  ComposedAnswerFields a{plan};
  a.runs = runs;
  a.planLine = planLine;
  a.change = compared->change;
  // The comparison table is the fallback: the answer carries the split or the table, not both.
  if (!bridge) a.table = compared->table;
  a.notes = std::move(notes);
  a.bridge = std::move(bridge);
  co_return ComposedAnswer(std::move(a));
}

}  // namespace compose
