// The plan run: two named periods put in time order, the checks that the questions can be combined as
// asked, names, windows and reads, then the figures, the row conditions and the notes of one answer.
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/compose_figures.h"
#include "ai_ask/compose/compose_notes.h"
#include "ai_ask/compose/compose_runs.h"
#include "ai_ask/compose/compose_series.h"
#include "ai_ask/compose/compose_stats.h"

#include <QHash>
#include <stdexcept>

namespace compose {

// Everything the figures need from the first half of the run (named, since a coroutine frame holds it).
namespace run_detail {
// Shared state of one run, filled in stages: adapters, names, windows, runs. `plan` and `registry`
// are references and `adapters` points into the registry, so both must outlive this;
// runComposePlanCore holds them by value in its own coroutine frame. `adapters` and `names` have
// one entry per step, while `windows` and `runs` have one per read. The two counts differ when one
// step is read over two periods, or when `pick` reads one list for several steps.
struct Runs {
  const ComposePlan& plan;
  const ComposeRegistry& registry;
  QList<const ComposeAdapter*> adapters{};
  bool pick = false;
  QList<ComposeEntities> names{};
  QList<ComposeWindow> windows{};
  QList<ComposeStepRun> runs{};
  qint64 rowLimit = 10;
};
}  // namespace run_detail

namespace {

using run_detail::Runs;

ComposeWindowResult stepWindow(const ComposeRunArgs& args, const ComposeStep& step) {
  return resolveComposeWindow(args.sqlLabCtx, args.periodMemory, step.period(), args.screenFrom, args.screenTo);
}

// No practical limit: a plan with row conditions shows every row that passes.
constexpr qint64 kNoRowLimit = 1073741824;

// Gives no value unless the read reports a figure, so a missing figure stays blank in tables,
// changes and facts instead of turning into 0.
std::optional<double> figureIf(const ComposeRead& read) { return read.hasFigure() ? read->figure : std::nullopt; }

// Dereferences the read, so the run must be ok(); the callers test that first, either run by run
// or through `allOk`.
ComposedFact factOf(const ComposeStepRun& run) {
  const ComposeRead& read = *run->read;
  return ComposedFact({run->label, run.who(), figureIf(read), read->asOn, run->window->from, run->window->to});
}

// The plan with its two steps swapped; its where conditions on series 0 and 1 swap with them.
ComposePlan swappedPlan(const ComposePlan& plan) {
  // Indexes both steps, so the caller must have checked that there are two. Fields not set here
  // fall back to their defaults in the swapped plan, so a new plan field that matters to
  // comparePeriods or explain has to be copied here too.
  const ComposePlan::Fields& p = plan.fields();
  ComposePlan::Fields f;
  f.shape = p.shape;
  f.steps = {p.steps[1], p.steps[0]};
  f.compare = p.compare;
  f.order = p.order;
  f.rows = p.rows;
  f.reason = p.reason;
  f.view = p.view;
  f.title = p.title;
  f.bucket = QStringLiteral("month");
  for (ComposeCondition c : p.where) {
    // A condition follows its period. With April as step 0 and May as step 1, a condition on
    // series 0 is about April; after the swap April is step 1, so the condition must point at
    // series 1. Other series values are left as they are.
    if (c.series == 0)
      c.series = 1;
    else if (c.series == 1)
      c.series = 0;
    f.where.append(c);
  }
  return ComposePlan(std::move(f));
}

// The first entity of a step, in the step's own name order.
std::optional<ComposeEntity> firstEntity(const ComposeStep& step, const ComposeEntities& names) {
  // The order comes from step.names(); `names` is just looked up by kind. A kind with no resolved
  // entity is passed over, and no match at all gives nullopt, which the callers skip.
  for (const auto& [kind, raw] : step.names()) {
    const auto it = names.constFind(kind);
    if (it != names.constEnd()) return *it;
  }
  return std::nullopt;
}

// What an answer's shape makes of the runs, before the filter and the notes every shape shares.
struct ComposeParts {
  // What stays unset matters as much as what is set: buildAnswer falls back to plain facts when
  // change, table, series and facts are all empty, and row conditions can be applied to a table
  // only.
  QStringList notes;
  std::optional<ComposedChange> change;
  std::optional<ComposedTable> table;
  std::optional<ComposedSeries> series;
  std::optional<QList<ComposedFact>> facts;
};

// Each shape's reading of the runs: a refusal's text when the answer cannot be given.
std::optional<QString> composeComparePeriodsShape(const Runs& r, bool allOk, const QList<ComposeRead>&,
                                                  ComposeParts& parts) {
  const ComposeAdapter& first = *r.adapters[0];
  const bool descending = r.plan.order() != QStringLiteral("lowest");
  auto& notes = parts.notes;
  auto& change = parts.change;
  auto& table = parts.table;
  // Length matters for totals, not for a balance as on a date, so asOn questions skip the note. It
  // is added before the reads are checked and therefore stands even when one of them failed.
  const int a = composeMonthSpan(r.windows[0]), b = composeMonthSpan(r.windows[1]);
  if (!first.asOn && a != b)
    notes.append(QStringLiteral("The two periods are not the same length (%1 against %2 months), so the change "
                                "compares unequal stretches of time.")
                     .arg(a)
                     .arg(b));
  // With either read missing, no change or table is set here, and buildAnswer shows the read that
  // did succeed as a plain fact.
  if (allOk) {
    const ComposeRead& now = *r.runs[0]->read;
    const ComposeRead& then = *r.runs[1]->read;
    if (const auto text = composeIncompatibility(now, then)) return *text;
    change = composeChange(figureIf(now), figureIf(then));
    if (first.listsRows && (!now->rows.isEmpty() || !then->rows.isEmpty())) {
      QList<QList<ComposeRow>> seriesRows = {now->rows, then->rows};
      // Month rows of two different periods have to be matched up before they can share a table
      // row, so the aligned lists replace the raw ones.
      if (first.monthlySeries) {
        auto [x, y] = composeAlignMonths(now->rows, then->rows);
        seriesRows = {std::move(x), std::move(y)};
      }
      // Series 0 is runs[0], the later period when two were named, and series 1 is the one it is
      // set against. Headlines, rows and column titles must all keep that same order.
      table =
          composeRowTable({figureIf(now), figureIf(then)}, descending, seriesRows,
                          {composeSeriesLabel(r.windows[0], first.asOn), composeSeriesLabel(r.windows[1], first.asOn)},
                          r.rowLimit, {ComposeRankBasis::largerSide, false, first.magnitude});
    }
  }
  return std::nullopt;
}

std::optional<QString> composeRankShape(const Runs& r, bool, const QList<ComposeRead>&, ComposeParts& parts) {
  const ComposeAdapter& first = *r.adapters[0];
  const bool descending = r.plan.order() != QStringLiteral("lowest");
  auto& table = parts.table;
  auto& facts = parts.facts;
  const ComposeStepRun& run = r.runs[0];
  if (!run.ok()) return std::nullopt;
  const ComposeRead& read = *run->read;
  // A question can answer with a figure and no rows. It is then shown as one fact, since there is
  // nothing to rank.
  if (read->rows.isEmpty()) {
    facts = QList<ComposedFact>{factOf(run)};
  } else {
    // With keepOrder the limit is the row count itself, so nothing is cut: 37 rows get a limit of
    // 37 even where the plan's limit is 10. Other adapters are ranked on their one series and take
    // the run's limit.
    table = composeRowTable({figureIf(read)}, descending, {read->rows}, {composeSeriesLabel(run->window, first.asOn)},
                            first.keepOrder ? qint64(read->rows.size()) : r.rowLimit,
                            {ComposeRankBasis::firstSeries, first.keepOrder, first.magnitude});
  }
  return std::nullopt;
}

std::optional<QString> composePairMeasuresShape(const Runs& r, bool allOk, const QList<ComposeRead>& reads,
                                                ComposeParts& parts) {
  const bool descending = r.plan.order() != QStringLiteral("lowest");
  auto& notes = parts.notes;
  auto& table = parts.table;
  auto& facts = parts.facts;
  if (!allOk) return std::nullopt;
  bool mixed = false;
  // One read whose asOn differs from the first makes the whole set mixed. The reads are then given
  // as separate facts with no table, because a balance less a period total means nothing. reads[0]
  // exists because `allOk` holds and a run has at least one read.
  for (const ComposeRead& read : reads) mixed = mixed || read->asOn != reads[0]->asOn;
  if (mixed) {
    facts = QList<ComposedFact>{};
    for (const ComposeStepRun& run : r.runs) facts->append(factOf(run));
    notes.append(
        QStringLiteral("These are not subtracted: one is a balance as on a date, the other is a total over a period."));
    return std::nullopt;
  }
  QList<std::optional<double>> headlines;
  QList<QList<ComposeRow>> seriesRows;
  QStringList columns;
  for (const ComposeStepRun& run : r.runs) {
    const ComposeRead& read = *run->read;
    headlines.append(figureIf(read));
    // A read without rows joins the table as a single row keyed "__all__" that carries its
    // headline figure. Two questions that both give just a figure thus share a key and land side
    // by side.
    if (!read->rows.isEmpty()) {
      seriesRows.append(read->rows);
    } else {
      QStringList who;
      for (const auto& [kind, raw] : run->step.names())
        if (const auto it = run->names.constFind(kind); it != run->names.constEnd()) who.append((*it)->name);
      seriesRows.append(
          {ComposeRow({QStringLiteral("__all__"),
                       who.isEmpty() ? QStringLiteral("All") : who.join(QStringLiteral(" / ")), figureIf(read)})});
    }
    columns.append(run->label);
  }
  table = composeRowTable(headlines, descending, seriesRows, columns, r.rowLimit, {ComposeRankBasis::largerSide});
  // The basis is spelled out only when it differs. Two reads with the same line leave one entry
  // and no note; two different lines leave two entries, and then each run's basis is listed under
  // its label.
  QStringList basisLines;
  for (const ComposeRead& read : reads)
    if (!basisLines.contains(read->basisLine)) basisLines.append(read->basisLine);
  if (basisLines.size() > 1)
    for (const ComposeStepRun& run : r.runs) notes.append(run->label + QStringLiteral(": ") + (*run->read)->basisLine);
  // Takes each pair of runs once, with j above i: three questions give 0-1, 0-2 and 1-2. The order
  // within a pair does not matter, as pairNote accepts either.
  for (qsizetype i = 0; i < r.runs.size(); ++i)
    for (qsizetype j = i + 1; j < r.runs.size(); ++j) {
      const auto note = r.registry.pairNote(r.runs[i]->step.id(), r.runs[j]->step.id());
      if (note && !notes.contains(*note)) notes.append(*note);
    }
  return std::nullopt;
}

std::optional<QString> composeCompareEntitiesShape(const Runs& r, bool allOk, const QList<ComposeRead>&,
                                                   ComposeParts& parts) {
  const ComposePlan& plan = r.plan;
  auto& notes = parts.notes;
  auto& table = parts.table;
  QList<ComposeRow> rows;
  if (r.pick) {
    const ComposeStepRun& run = r.runs[0];
    if (!run.ok()) return std::nullopt;
    const ComposeRead& read = *run->read;
    // Pick mode has one read of the whole list, so its rows are indexed by key and each step's
    // entity is found by guid. If a key came twice, the later row would win.
    QHash<QString, std::optional<double>> byKey;
    for (const ComposeRow& row : read->rows) byKey.insert(row->key, row->value);
    for (qsizetype i = 0; i < plan.steps().size(); ++i) {
      const std::optional<ComposeEntity> e = firstEntity(plan.steps()[i], r.names[i]);
      if (!e) continue;
      const auto it = byKey.constFind((*e)->guid);
      // A name that is not found still gets its row, with no value. The note separates two cases:
      // after a partial read the name may lie in the part that was not read, so saying that it has
      // no figure would claim too much.
      if (it == byKey.constEnd())
        notes.append(read->state == ComposeState::partial
                         ? QStringLiteral("%1 is not in the part of the list that was read.").arg((*e)->name)
                         : QStringLiteral("%1 has no %2 in this period.").arg((*e)->name, run->label.toLower()));
      rows.append(ComposeRow({(*e)->guid, (*e)->name, it == byKey.constEnd() ? std::nullopt : *it}));
    }
  } else {
    if (!allOk) return std::nullopt;
    for (const ComposeStepRun& run : r.runs) {
      // The key joins the resolved guids in step order, such as "g1|g2" for a step with two names.
      // Where none resolved, the lower-cased text of the names is used, so that a step with names
      // still has a key.
      QStringList key;
      for (const auto& [kind, raw] : run->step.names())
        if (const auto it = run->names.constFind(kind); it != run->names.constEnd()) key.append((*it)->guid);
      if (key.isEmpty())
        for (const auto& [kind, raw] : run->step.names()) key.append(raw.toLower());
      rows.append(ComposeRow({key.join(QLatin1Char('|')), run.who(), figureIf(*run->read)}));
    }
  }
  // Names set side by side have no common total, so the headline is empty. Order and limit are
  // fixed values here: descending and six rows at most, independent of plan.order() and
  // r.rowLimit.
  table = composeRowTable({std::nullopt}, true, {rows}, {r.runs[0]->label}, 6);
  return std::nullopt;
}

std::optional<QString> composeTrendShape(const Runs& r, bool allOk, const QList<ComposeRead>&, ComposeParts& parts) {
  const ComposePlan& plan = r.plan;
  auto& series = parts.series;
  if (!allOk) return std::nullopt;
  const ComposeRead& now = *r.runs[0]->read;
  // A second run exists only when the plan asks for a comparison; the two reads must then be
  // compatible before their months are drawn together.
  if (r.runs.size() > 1)
    if (const auto text = composeIncompatibility(now, *r.runs[1]->read)) return *text;
  QList<ComposeRow> firstRows = now->rows;
  std::optional<QList<ComposeRow>> compared;
  if (r.runs.size() > 1) compared = (*r.runs[1]->read)->rows;
  if (plan.bucket() == QStringLiteral("quarter")) {
    const auto q = composeQuarters(firstRows);
    // Without a comparison an empty list stands in for its quarters, so a missing `qc` can only
    // mean that real months failed to convert. Refusing when either side fails keeps quarters from
    // being drawn against months.
    const auto qc = compared ? composeQuarters(*compared) : std::optional<QList<ComposeRow>>(QList<ComposeRow>{});
    if (!q || !qc) return QStringLiteral("the months in this answer could not be put into quarters");
    firstRows = *q;
    if (compared) compared = *qc;
  }
  series = composeSeries(firstRows, compared);
  return std::nullopt;
}

// The order of the steps matters. The shape's reading comes first, because the fallback, the row
// conditions and the notes depend on which parts it filled. A failed read becomes a note, while a
// refusal drops everything gathered so far and returns just its text.
ComposedAnswer buildAnswer(const Runs& r) {
  const ComposePlan& plan = r.plan;
  const ComposeAdapter& first = *r.adapters[0];
  auto no = [&plan](const QString& text) { return ComposedAnswer::refused(plan, text); };
  bool allOk = true, anyOk = false;
  for (const ComposeStepRun& run : r.runs) {
    allOk = allOk && run.ok();
    anyOk = anyOk || run.ok();
  }
  QList<ComposeRead> reads;
  for (const ComposeStepRun& run : r.runs)
    if (run.ok()) reads.append(*run->read);

  ComposeParts parts;
  // These names are references into `parts`: what a shape's function fills in is seen through
  // them, and the moves at the end empty `parts` itself.
  QStringList& notes = parts.notes;
  std::optional<ComposedChange>& change = parts.change;
  std::optional<ComposedTable>& table = parts.table;
  std::optional<ComposedSeries>& series = parts.series;
  std::optional<QList<ComposedFact>>& facts = parts.facts;
  std::optional<ComposedFilterSummary> filterSummary;

  std::optional<QString> refusal;
  switch (plan.shape()) {
    case ComposeShape::comparePeriods:
      refusal = composeComparePeriodsShape(r, allOk, reads, parts);
      break;
    case ComposeShape::rank:
      refusal = composeRankShape(r, allOk, reads, parts);
      break;
    case ComposeShape::pairMeasures:
      refusal = composePairMeasuresShape(r, allOk, reads, parts);
      break;
    case ComposeShape::compareEntities:
      refusal = composeCompareEntitiesShape(r, allOk, reads, parts);
      break;
    case ComposeShape::trend:
      refusal = composeTrendShape(r, allOk, reads, parts);
      break;
    default:
      break;
  }
  if (refusal) return no(*refusal);

  // When one of two reads fails, shapes that need both leave their parts empty. The surviving read
  // is then shown as a fact and the failed one gets a note below. If every read failed there is no
  // fact, just the notes.
  if (!allOk && anyOk && !table && !change && !series && !facts) {
    facts = QList<ComposedFact>{};
    for (const ComposeStepRun& run : r.runs)
      if (run.ok()) facts->append(factOf(run));
  }

  if (!plan.where().isEmpty()) {
    // Conditions are not tested on an incomplete answer. They are skipped with a note rather than
    // a refusal, so the reader still gets the loaded part and knows that it is unfiltered.
    if (!allOk) {
      notes.append(QStringLiteral("The filter was not applied because part of the answer could not be loaded."));
    } else if (!table) {
      if (!facts || facts->isEmpty()) return no(first.label + QStringLiteral(" has no rows to filter"));
      return no(QStringLiteral("a balance as on a date and a total over a period cannot be filtered together"));
    } else {
      // `true` asks for complete columns; composeRunGrid passes false because its columns have no
      // headline to tie to. The table is replaced only if a filtered one comes back.
      const ComposeWhereApplied applied = composeApplyWhere(plan, *table, true);
      if (applied.refusal) return no(*applied.refusal);
      filterSummary = applied.summary;
      if (applied.table) table = applied.table;
    }
  }

  for (const ComposeStepRun& run : r.runs)
    if (!run.ok()) notes.append(run->label + QStringLiteral(": ") + run->error.value_or(QString()));
  // The reads' own notes are added once even when several reads carry the same text. A run that is
  // ok() can still hold a partial or unavailable answer, so the state is reported here, apart from
  // the failures above.
  for (const ComposeRead& read : reads) {
    for (const QString& own : read->notes)
      if (!notes.contains(own)) notes.append(own);
    if (read->state == ComposeState::partial)
      notes.append(read->label + QStringLiteral(" is partial for this period."));
    if (read->state == ComposeState::unavailable)
      notes.append(read->label + QStringLiteral(": ") +
                   read->unavailableReason.value_or(QStringLiteral("no answer for this period")));
  }
  if (table && !table->tiesToHeadline())
    notes.append(QStringLiteral("The rows shown do not add to the headline figure; use the headline."));
  if (const auto end = composeBooksEndNote(r.runs)) notes.append(*end);
  notes.append(composeEmptyPeriodNotes(r.runs));
  if (plan.reason()) notes.append(*plan.reason());

  std::optional<QStringList> shownNames;
  // In pick mode one run serves several names, so the plan line cannot take them from the runs and
  // is handed them separately, in step order.
  if (r.pick) {
    shownNames = QStringList{};
    for (qsizetype i = 0; i < plan.steps().size(); ++i)
      if (const auto e = firstEntity(plan.steps()[i], r.names[i])) shownNames->append((*e)->name);
  }
  ComposedAnswerFields f{plan};
  f.runs = r.runs;
  f.planLine = composePlanLine(plan, r.runs, shownNames);
  f.change = std::move(change);
  f.table = std::move(table);
  f.series = std::move(series);
  f.facts = std::move(facts);
  f.filterSummary = std::move(filterSummary);
  f.notes = std::move(notes);
  return ComposedAnswer(std::move(f));
}

// A pairing sets different questions side by side: refused when one of them can only be set against itself, or
// when they list different things.
std::optional<QString> composePairingRefusal(const Runs& r) {
  for (const ComposeAdapter* a : r.adapters)
    if (a->generic)
      return QStringLiteral(
                 "%1 can only be compared with itself \u2014 across periods or names \u2014 not set "
                 "beside another question")
          .arg(a->label);
  QStringList kinds;
  // Counts only questions that list rows and say what they list. Customers beside items gives two
  // kinds and a refusal. Customers beside a question without rows gives one kind and passes, as
  // that question joins the table through its headline figure.
  for (const ComposeAdapter* a : r.adapters)
    if (a->listsRows && a->lists && !kinds.contains(*a->lists)) kinds.append(*a->lists);
  if (kinds.size() > 1) {
    QStringList labels;
    for (const ComposeAdapter* a : r.adapters) labels.append(a->label);
    return QStringLiteral("%1 list different things, so they cannot be set side by side; ask for each one on its own")
        .arg(labels.join(QStringLiteral(" and ")));
  }
  return std::nullopt;
}

// Compared names must be different masters.
std::optional<QString> composeSameNamesRefusal(const Runs& r, const QList<ComposeStep>& steps) {
  // Compares what the names resolved to, not what was typed: two spellings that lead to one guid
  // give the same "kind:guid" text. A step with no resolved name is skipped. `firstKind` is set
  // whenever `parts` is not empty, which is why it can be dereferenced below.
  QStringList seen;
  for (qsizetype i = 0; i < steps.size(); ++i) {
    QStringList parts;
    std::optional<QString> firstKind;
    for (const auto& [kind, raw] : steps[i].names())
      if (const auto it = r.names[i].constFind(kind); it != r.names[i].constEnd()) {
        parts.append(kind + QLatin1Char(':') + (*it)->guid);
        if (!firstKind) firstKind = kind;
      }
    if (parts.isEmpty()) continue;
    const QString joined = parts.join(QLatin1Char('|'));
    if (seen.contains(joined)) return QStringLiteral("those names are the same %1").arg(detail::kindWords(*firstKind));
    seen.append(joined);
  }
  return std::nullopt;
}

// The windows the steps are read over, or why they cannot be.
std::optional<QString> composeRunWindows(Runs& r, const ComposePlan& plan, const ComposeRunArgs& args) {
  // Fills r.windows, and its size decides how many reads are made: two for comparePeriods, one or
  // two for a trend, one in pick mode and otherwise one per step. `r.pick` must therefore be
  // settled before this is called.
  const QList<ComposeStep>& steps = plan.steps();
  const ComposeShape shape = plan.shape();
  const ComposeAdapter& first = *r.adapters[0];
  if (shape == ComposeShape::comparePeriods) {
    if (!first.acrossPeriods)
      return QStringLiteral(
                 "%1 is worked out for one date or period only, so two periods cannot be set against "
                 "each other")
          .arg(first.label);
    const ComposeWindowResult a = stepWindow(args, steps[0]);
    if (!a.window) return a.error.value_or(QString());
    // Two steps each bring a period of their own; a single step is set against the window that
    // plan.compare() gives relative to the first one.
    ComposeWindowResult b = steps.size() >= 2 ? stepWindow(args, steps[1])
                                              : resolveComparisonWindow(plan.compare().value_or(QString()), *a.window);
    if (!b.window) return b.error.value_or(QString());
    if (steps.size() >= 2) b.window = ComposeWindow((*b.window)->from, (*b.window)->to, ComposePeriodSource::sentence);
    // Tested on the resolved windows, since two different wordings can lead to the same dates.
    if (*b.window == *a.window)
      return QStringLiteral("both periods are the same dates, so there is nothing to compare");
    r.windows = {*a.window, *b.window};
  } else if (shape == ComposeShape::trend) {
    if (!first.monthlySeries)
      return QStringLiteral(
                 "%1 gives one total for the whole period, not a figure for each month, so it cannot be "
                 "drawn %2")
          .arg(first.label, plan.bucket() == QStringLiteral("quarter") ? QStringLiteral("quarter by quarter")
                                                                       : QStringLiteral("month by month"));
    const ComposeWindowResult a = stepWindow(args, steps[0]);
    if (!a.window) return a.error.value_or(QString());
    r.windows = {*a.window};
    if (plan.compare()) {
      const ComposeWindowResult b = resolveComparisonWindow(*plan.compare(), *a.window);
      if (!b.window) return b.error.value_or(QString());
      r.windows.append(*b.window);
    }
  } else {
    // The remaining shapes read all their steps over the first step's period, and periods on later
    // steps are not looked at. Figures set side by side thus cover the same dates.
    const ComposeWindowResult w = stepWindow(args, steps[0]);
    if (!w.window) return w.error.value_or(QString());
    const qsizetype count = r.pick ? 1 : steps.size();
    for (qsizetype i = 0; i < count; ++i) r.windows.append(*w.window);
  }

  return std::nullopt;
}

}  // namespace

QCoro::Task<ComposedAnswer> runComposePlan(ComposePlan plan, ComposeRunArgs args) {
  // Must be taken before the next line moves `args` away, because the stats and the pair ratio
  // need the ratios after the core run is over.
  const QList<ComposeRatio> ratios = args.registry.ratios();
  const ComposedAnswer answer = co_await detail::runComposePlanCore(std::move(plan), std::move(args));
  // A refusal has no figures to work stats from, so it goes back as it is.
  if (answer->refusal) co_return answer;
  const QList<ComposedStat> stats = composeKeyStats(answer, ratios);
  std::optional<ComposedPairRatio> pair;
  if (answer->table) pair = composePairRatio(answer, ratios);
  co_return answer.withStats(stats, pair);
}

QCoro::Task<ComposedAnswer> runComposePlan(ComposePlan plan, QString companyGuid, SqlLabCtx sqlLabCtx,
                                           std::optional<ComposePeriodMemory> periodMemory, ComposeRegistry registry,
                                           ComposeResolver resolver, QString screenFrom, QString screenTo) {
  // A named value, not a temporary inside the co_await: GCC 12 destroys such a temporary twice.
  ComposeRunArgs args{std::move(companyGuid), std::move(sqlLabCtx),  std::move(periodMemory), std::move(registry),
                      std::move(resolver),    std::move(screenFrom), std::move(screenTo)};
  co_return co_await runComposePlan(std::move(plan), std::move(args));
}

namespace detail {

// Parts run one after another in plan order, each awaited before the next starts. A refused part
// is kept as an answer of its own and does not stop the others.
QCoro::Task<ComposedAnswer> runSeveral(ComposePlan plan, ComposeAgain again) {
  std::vector<ComposedAnswer> parts;
  for (const ComposePlan& part : plan.parts()) parts.push_back(co_await again(part));
  ComposedAnswerFields f{plan};
  f.planLine =
      QStringLiteral("Answered %1 questions, one below the other. Nothing is added or subtracted between them.")
          .arg(plan.parts().size());
  if (plan.reason()) f.notes = {*plan.reason()};
  f.parts = std::move(parts);
  co_return ComposedAnswer(std::move(f));
}

QCoro::Task<ComposedAnswer> runComposePlanCore(ComposePlan plan, ComposeRunArgs args) {
  // Sends a nested plan through the full runComposePlan, so it meets the same checks and gets its
  // own stats. `args` is captured by copy and copied again on each call, because a run takes its
  // arguments by value and moves from them.
  const ComposeAgain again = [args](ComposePlan p) { return runComposePlan(std::move(p), args); };
  const QList<ComposeStep>& steps = plan.steps();
  const ComposeShape shape = plan.shape();

  // 1. Two named periods: the later one first.
  if ((shape == ComposeShape::comparePeriods || shape == ComposeShape::explain) && steps.size() == 2 &&
      steps[0].period() && steps[1].period()) {
    const ComposeWindowResult a =
        resolveComposeWindow(args.sqlLabCtx, args.periodMemory, steps[0].period(), args.screenFrom, args.screenTo);
    const ComposeWindowResult b =
        resolveComposeWindow(args.sqlLabCtx, args.periodMemory, steps[1].period(), args.screenFrom, args.screenTo);
    // Swaps only when the second period ends strictly later: April then May becomes May then
    // April. The strict test also ends the recursion, since after the swap the first window ends
    // later, and equal ends are not swapped. A period that fails to resolve is left for the window
    // checks to refuse.
    if (a.window && b.window && (*b.window)->to > (*a.window)->to) co_return co_await again(swappedPlan(plan));
  }

  // 2. Shapes with runners of their own.
  switch (shape) {
    case ComposeShape::several:
      co_return co_await runSeveral(plan, again);
    case ComposeShape::grid:
      co_return co_await composeRunGrid(plan, args.companyGuid, args.sqlLabCtx, args.periodMemory, args.registry,
                                        args.resolver, args.screenFrom, args.screenTo);
    case ComposeShape::ratio:
      co_return co_await composeRunRatio(plan, args.registry, again);
    case ComposeShape::explain:
      co_return co_await composeRunExplain(plan, args.registry, again);
    default:
      break;
  }

  // 3. Adapters.
  Runs r{plan, args.registry};
  for (const ComposeStep& step : steps) {
    const ComposeAdapter* adapter = args.registry.adapter(step.id());
    if (!adapter)
      co_return ComposedAnswer::refused(
          plan, QStringLiteral("\"%1\" cannot be combined with other answers yet").arg(step.id()));
    r.adapters.append(adapter);
  }
  // A plan without steps is a programming error and not something a user can ask for, so it throws
  // instead of refusing. The next line relies on adapters[0].
  if (r.adapters.isEmpty()) throw std::logic_error("a checked plan has at least one step");
  const ComposeAdapter& first = *r.adapters[0];

  // 4. A pairing sets different questions side by side.
  if (shape == ComposeShape::pairMeasures)
    if (const auto text = composePairingRefusal(r)) co_return ComposedAnswer::refused(plan, *text);
  // 5. Pick mode: one read of the whole list, each step's one name picked from its rows.
  if (shape == ComposeShape::compareEntities && first.lists) {
    // Starts as true and is cleared by any step that does not fit. A step fits when it has exactly
    // one name, of the kind the question lists but cannot be narrowed by. Two customers named
    // against such a customer list then cost one read for both.
    r.pick = true;
    for (const ComposeStep& step : steps) {
      if (step.names().size() != 1)
        r.pick = false;
      else {
        const QString& kind = step.names()[0].first;
        if (first.nameKinds.contains(kind) || kind != *first.lists) r.pick = false;
      }
    }
  }

  // 6. Every name must be one the step's question can be narrowed by.
  if (!r.pick)
    for (qsizetype i = 0; i < steps.size(); ++i)
      for (const auto& [kind, raw] : steps[i].names())
        if (!r.adapters[i]->nameKinds.contains(kind))
          co_return ComposedAnswer::refused(
              plan, QStringLiteral("%1 cannot be asked about one %2").arg(r.adapters[i]->label, kindWords(kind)));

  // 7. Names, one lookup at a time.
  ComposeNamesResult resolved = co_await resolveNames(steps, args.resolver);
  // Names are settled before windows and reads, so a name that cannot be resolved ends the run
  // before any figure is fetched.
  if (resolved.error) co_return ComposedAnswer::refused(plan, *resolved.error);
  r.names = std::move(resolved.names);

  // 8. Compared names must be different masters.
  if (shape == ComposeShape::compareEntities)
    if (const auto text = composeSameNamesRefusal(r, steps)) co_return ComposedAnswer::refused(plan, *text);
  // 9. Windows.
  if (const auto text = composeRunWindows(r, plan, args)) co_return ComposedAnswer::refused(plan, *text);
  // 10. Reads, at most three at once, back in window order.
  QList<std::function<QCoro::Task<ComposeStepRun>()>> tasks;
  // One step over two windows comes from a comparison given in plan.compare(). Both reads then use
  // step 0: for i = 1, s is 0, where steps[1] would be out of range. Otherwise window i belongs to
  // step i.
  const bool oneQuestionTwice = steps.size() == 1 && r.windows.size() == 2;
  for (qsizetype i = 0; i < r.windows.size(); ++i) {
    const qsizetype s = oneQuestionTwice ? 0 : i;
    // The tasks start later, so each holds its own copy of step, names, window and plan. The
    // adapter is a plain pointer into args.registry, which stays alive in this frame while the
    // tasks are awaited.
    tasks.append([adapter = r.adapters[s], step = steps[s], names = r.names[s], window = r.windows[i], plan,
                  company = args.companyGuid]() { return readStep(adapter, step, names, window, plan, company); });
  }
  r.runs = co_await composeRunLimited(std::move(tasks));
  // Tables are cut to this limit when they are built, before the conditions are tested. With the
  // usual 10, a passing row in eleventh place would be lost, so a plan with conditions lifts the
  // limit.
  r.rowLimit = !plan.where().isEmpty() ? kNoRowLimit : plan.rows().value_or(10);

  // 11. Figures, conditions and notes.
  co_return buildAnswer(r);
}

}  // namespace detail

}  // namespace compose
