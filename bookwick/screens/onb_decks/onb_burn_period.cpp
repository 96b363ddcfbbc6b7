/*
 * Works out the Burn Report's default window and keeps the user's period, compare switch and
 * notice. A quick period passes its date limits before joining the path of a picked one; the
 * compare picker has a path of its own. The choices are judged against the period now shown, which
 * the caller passes in, and a true result means the deck has to read again.
 */
#include "screens/onb_decks/onb_burn_period.h"

#include "core/errors.h"
#include "kits/report/onb_fmt.h"

namespace {

// Dates are compared as text here, which gives calendar order because they are eight digits with
// the year first. The earliest date itself is accepted.
const QString kBurnPeriodEarliest = QStringLiteral("20000101");

QString ymd(const QDate& d) {
  return QStringLiteral("%1%2%3").arg(d.year(), 4, 10, QChar(u'0')).arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0'));
}

}  // namespace

OnbPeriod onbBurnWindowFor(const QDateTime& now, const std::optional<QString>& latestYmd) {
  QDate anchor = now.date();
  // A latest date of another length, or eight digits that form no real day such as 20250231,
  // leaves now as the anchor.
  if (latestYmd && latestYmd->size() == 8) {
    for (const QChar c : *latestYmd)
      if (!c.isDigit()) throw FormatError(QStringLiteral("The books' latest date could not be read."));
    const QDate latest(latestYmd->left(4).toInt(), latestYmd->mid(4, 2).toInt(), latestYmd->right(2).toInt());
    if (latest.isValid() && latest < anchor) anchor = latest;
  }
  const QDate monthStart(anchor.year(), anchor.month(), 1);
  // On 15 May 2025 the window is 1 to 30 April against 1 to 31 March. On 31 May, May itself is
  // complete, so it becomes the window and April the comparison.
  const bool lastDay = anchor.day() == anchor.daysInMonth();
  const QDate from = lastDay ? monthStart : monthStart.addMonths(-1);
  const QDate to = from.addMonths(1).addDays(-1);
  const QDate compareFrom = from.addMonths(-1);
  const QDate compareTo = from.addDays(-1);
  return {OnbPeriodKind::custom, ymd(from), ymd(to), QStringLiteral("Last month"), ymd(compareFrom), ymd(compareTo),
          OnbFmt::month(ymd(compareFrom)), OnbBucket::day};
}

// A refused period leaves the chosen period and the compare switch alone and changes only the
// notice.
bool OnbBurnPeriodChoice::quickPick(const FinalDateSelection& selection, const OnbPeriod& shown, const QString& ceilingYmd) {
  if (selection.fromYmd < kBurnPeriodEarliest) {
    notice_ = QStringLiteral("That period starts before ") + OnbFmt::date(kBurnPeriodEarliest) + QStringLiteral(". Tap the dates above to choose.");
    return false;
  }
  if (selection.toYmd > ceilingYmd) {
    notice_ = QStringLiteral("That period runs past ") + OnbFmt::date(ceilingYmd) + QStringLiteral(". Tap the dates above to choose.");
    return false;
  }
  return pick(selection, shown);
}

bool OnbBurnPeriodChoice::pick(const FinalDateSelection& selection, const OnbPeriod& shown) {
  // The same dates under another label need no new figures, so the label is stored and the answer
  // is still false.
  if (selection.fromYmd == shown.from && selection.toYmd == shown.to) {
    notice_.reset();
    if (selection.label != shown.label) {
      OnbPeriod relabelled = shown;
      relabelled.label = selection.label;
      period_ = relabelled;
    }
    return false;
  }
  return applySelectedDates(selection, shown);
}

bool OnbBurnPeriodChoice::applySelectedDates(const FinalDateSelection& selection, const OnbPeriod& shown) {
  QString compareFrom = shown.compareFrom, compareTo = shown.compareTo;
  // With Compare off the comparison dates are derived anew from the chosen range. With it on, the
  // shown comparison is kept and a range that overlaps it is refused.
  if (!compare_) {
    const std::optional<QDate> from = onbParseTypedDate(selection.fromYmd), to = onbParseTypedDate(selection.toYmd);
    if (!from || !to) return false;
    const OnbPeriod yearEarlier = OnbPeriod::custom(*from, *to);
    compareFrom = yearEarlier.compareFrom;
    compareTo = yearEarlier.compareTo;
  } else if (finalDatesOverlap(selection.fromYmd, selection.toYmd, compareFrom, compareTo)) {
    return false;
  }
  if (selection.fromYmd == shown.from && selection.toYmd == shown.to && compareFrom == shown.compareFrom &&
      compareTo == shown.compareTo)
    return false;
  // The bucket is carried over from the shown period, not chosen again for the new length.
  period_ = OnbPeriod{OnbPeriodKind::custom, selection.fromYmd, selection.toYmd, selection.label, compareFrom, compareTo,
                      OnbFmt::window(compareFrom, compareTo), shown.bucket};
  notice_.reset();
  return true;
}

// Rebuilds each standard comparison window for the main range and looks for an exact match of both
// dates. Before is tried first, so it wins if both would fit.
FinalCompareRelation OnbBurnPeriodChoice::relationOf(const OnbPeriod& shown) {
  FinalDateSelection main;
  main.fromYmd = shown.from;
  main.toYmd = shown.to;
  for (const FinalCompareRelation r : {FinalCompareRelation::before, FinalCompareRelation::lastYear}) {
    const std::optional<FinalDateSelection> w = finalCompareWindow(r, main);
    if (w && w->fromYmd == shown.compareFrom && w->toYmd == shown.compareTo) return r;
  }
  return FinalCompareRelation::custom;
}

bool OnbBurnPeriodChoice::applyCompareChoice(const FinalDateSelection& main, const FinalDateSelection& comparison,
                                             const OnbPeriod& shown) {
  if (finalDatesOverlap(main.fromYmd, main.toYmd, comparison.fromYmd, comparison.toYmd)) return false;
  const bool sameMain = main.fromYmd == shown.from && main.toYmd == shown.to;
  // Choosing what is already shown changes no dates; it only turns Compare on if it was off, and
  // asks for no reading if it was on.
  if (sameMain && comparison.fromYmd == shown.compareFrom && comparison.toYmd == shown.compareTo)
    return compare_ ? false : toggleCompare();
  // An unchanged main range keeps its shown label, so picking a comparison does not rename the
  // period.
  period_ = OnbPeriod{OnbPeriodKind::custom, main.fromYmd, main.toYmd, sameMain ? shown.label : main.label, comparison.fromYmd,
                      comparison.toYmd, OnbFmt::window(comparison.fromYmd, comparison.toYmd), shown.bucket};
  notice_.reset();
  compare_ = true;
  return true;
}

bool OnbBurnPeriodChoice::toggleCompare() {
  compare_ = !compare_;
  notice_.reset();
  return true;
}
