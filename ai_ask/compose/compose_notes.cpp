/*
 * Turns finished step runs into the words shown with an answer: one sentence saying what ran, for
 * whom and over which dates, and a list of plain notes. composePlanLine picks its sentence by the
 * plan's shape, while commonNotes gathers the notes and calls composeBooksEndNote and
 * composeEmptyPeriodNotes on the way. The functions share no state and only read the runs. A run
 * may have failed, so its read is opened only after ok() or a test of the read itself.
 */
#include "ai_ask/compose/compose_notes.h"

#include "ai_ask/compose/compose_period.h"

namespace compose {

namespace {

QString range(const ComposeWindow& w) {
  QString out = composeRangeLabel(w->from, w->to);
  if (w->source == ComposePeriodSource::chat) out += QStringLiteral(" (the period of your earlier question)");
  return out;
}

// A read marked asOn is dated by the end of its window alone, as in "as on 31-03-2025"; a run
// without a read gets the range wording.
QString when(const ComposeStepRun& run) {
  if (run->read && (*run->read)->asOn) return QStringLiteral("as on ") + composeShownDate(run->window->to);
  return QStringLiteral("for ") + range(run->window);
}

QString labelSuffix(const ComposeWindow& w) {
  return w->label ? QStringLiteral(" (") + *w->label + QLatin1Char(')') : QString();
}

void addOnce(QStringList& notes, const QString& note) {
  if (!notes.contains(note)) notes.append(note);
}

}  // namespace

QString composeShownDate(const QString& ymd) {
  if (ymd.size() != 8) return ymd;
  return ymd.mid(6, 2) + QLatin1Char('-') + ymd.mid(4, 2) + QLatin1Char('-') + ymd.left(4);
}

QString composePlanLine(const ComposePlan& plan, const QList<ComposeStepRun>& runs,
                        const std::optional<QStringList>& names) {
  if (runs.isEmpty()) return {};
  const ComposeStepRun& r1 = runs[0];
  // Kept as a pointer because the second run may be absent; the two-sided shapes test it and fall
  // back to a one-run sentence.
  const ComposeStepRun* r2 = runs.size() > 1 ? &runs[1] : nullptr;
  switch (plan.shape()) {
    case ComposeShape::explain:
    case ComposeShape::several:
    case ComposeShape::grid:
    case ComposeShape::ratio:
      return {};
    case ComposeShape::comparePeriods:
      if (!r2) return QStringLiteral("Ran %1 for %2.").arg(r1->label, range(r1->window));
      return QStringLiteral("Ran %1 for %2, compared with %3%4.")
          .arg(r1->label, range(r1->window), range((*r2)->window), labelSuffix((*r2)->window));
    case ComposeShape::compareEntities: {
      QStringList who;
      // A list passed by the caller replaces the names held in the runs, even when that list is
      // empty.
      if (names) {
        who = *names;
      } else {
        for (const ComposeStepRun& run : runs) who.append(run.who());
      }
      return QStringLiteral("Ran %1 for %2, %3.").arg(r1->label, who.join(QStringLiteral(", ")), range(r1->window));
    }
    case ComposeShape::pairMeasures: {
      if (!r2) return QStringLiteral("Ran %1 for %2.").arg(r1->label, range(r1->window));
      // Each measure gets its own dates only when both reads exist and just one of them is as-on.
      // Otherwise the first run's range speaks for both.
      if (r1->read && (*r2)->read && (*r1->read)->asOn != (*(*r2)->read)->asOn) {
        const QString who = r1.who();
        const QString of = who.isEmpty() ? QString() : QStringLiteral(" of ") + who;
        return QStringLiteral("Ran %1%2 %3 and %4 %5.").arg(r1->label, of, when(r1), (*r2)->label, when(*r2));
      }
      return QStringLiteral("Ran %1 and %2 for %3.").arg(r1->label, (*r2)->label, range(r1->window));
    }
    case ComposeShape::trend: {
      const QString forWho = r1->names.isEmpty() ? QString() : QStringLiteral(" for ") + r1.who();
      const QString rhythm = plan.bucket() == QStringLiteral("quarter") ? QStringLiteral("quarter by quarter")
                                                                        : QStringLiteral("month by month");
      if (!r2) return QStringLiteral("Ran %1%2 %3 for %4.").arg(r1->label, forWho, rhythm, range(r1->window));
      return QStringLiteral("Ran %1%2 %3 for %4, against %5%6.")
          .arg(r1->label, forWho, rhythm, range(r1->window), range((*r2)->window), labelSuffix((*r2)->window));
    }
    case ComposeShape::rank:
      if (r1->read && (*r1->read)->asOn)
        return QStringLiteral("Ran %1 as on %2.").arg(r1->label, composeShownDate(r1->window->to));
      return QStringLiteral("Ran %1 for %2.").arg(r1->label, range(r1->window));
  }
  return {};
}

std::optional<QString> composeBooksEndNote(const QList<ComposeStepRun>& runs) {
  std::optional<QString> booksEnd;
  bool needed = false;
  for (const ComposeStepRun& run : runs) {
    if (!run.ok() || !(*run->read)->booksEndYmd) continue;
    booksEnd = *(*run->read)->booksEndYmd;
    // Eight-digit yyyyMMdd texts sort in date order, so a plain text compare is enough. With books
    // ending 20250315, a window to 20250331 sets the flag and one to 20250315 does not.
    if (run->window->to > *booksEnd) needed = true;
  }
  // The flag is set only after booksEnd has a value, so booksEnd can be dereferenced below.
  if (!needed) return std::nullopt;
  return QStringLiteral(
             "Recorded books end on %1. Dates after that are not in the books yet, so a figure there is not zero "
             "business.")
      .arg(composeShownDate(*booksEnd));
}

QStringList composeEmptyPeriodNotes(const QList<ComposeStepRun>& runs) {
  QStringList notes;
  for (const ComposeStepRun& run : runs) {
    if (!run.ok()) continue;
    const ComposeRead& read = *run->read;
    if (read->state != ComposeState::zero) continue;
    // A window that starts after the books end is left to the books-end note: books to 20250331
    // and a window from 20250401 give no line here. A window starting on the last recorded day is
    // still reported.
    if (read->booksEndYmd && *read->booksEndYmd < run->window->from) continue;
    const QString forWho = run->step.names().isEmpty() ? QString() : QStringLiteral(" for ") + run.who();
    addOnce(notes, QStringLiteral("%1%2: nothing was recorded in %3.")
                       .arg(run->label, forWho, composeFriendlyRange(run->window->from, run->window->to)));
  }
  return notes;
}

namespace detail {

QStringList commonNotes(const ComposePlan& plan, const QList<ComposeStepRun>& runs) {
  QStringList notes;
  // Failures take a pass of their own, so they stand before the notes of every read whatever the
  // order of the steps.
  for (const ComposeStepRun& run : runs)
    if (!run.ok()) notes.append(run->label + QStringLiteral(": ") + run->error.value_or(QString()));
  for (const ComposeStepRun& run : runs) {
    if (!run.ok()) continue;
    const ComposeRead& read = *run->read;
    // Two reads that carry the same note show it once; the partial and unavailable lines are
    // appended without that test.
    for (const QString& own : read->notes) addOnce(notes, own);
    if (read->state == ComposeState::partial) notes.append(run->label + QStringLiteral(" is partial for this period."));
    if (read->state == ComposeState::unavailable)
      notes.append(run->label + QStringLiteral(": ") +
                   read->unavailableReason.value_or(QStringLiteral("no answer for this period")));
  }
  if (const auto end = composeBooksEndNote(runs)) notes.append(*end);
  notes.append(composeEmptyPeriodNotes(runs));
  if (plan.reason()) notes.append(*plan.reason());
  return notes;
}

}  // namespace detail

}  // namespace compose
