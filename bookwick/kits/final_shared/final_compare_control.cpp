/*
 * Works out the period a main report period is compared with, using calendar arithmetic and no
 * state beyond one constant table. finalCompareWindow moves both ends back a year for lastYear;
 * for before it tries a month shift tied to the period's key, then whole months, then a plain
 * count of days. The relation names here also serve as stored keys, so they must survive a round
 * trip through finalRelationName and finalRelationFromName.
 */
#include "kits/final_shared/final_compare_control.h"

namespace {

// Clamps to the month's length: 29 Feb 2024 gives 28 Feb 2023, not 1 March.
QDate yearBefore(const QDate& d) {
  const QDate first(d.year() - 1, d.month(), 1);
  return QDate(first.year(), first.month(), std::min(d.day(), first.daysInMonth()));
}

QDate monthsBack(const QDate& d, int n) {
  const QDate first = QDate(d.year(), d.month(), 1).addMonths(-n);
  return QDate(first.year(), first.month(), std::min(d.day(), first.daysInMonth()));
}

// The date with `day` in the month `months` after d's month; a day past the month's end carries over.
QDate dayInMonthAfter(const QDate& d, int months, int day) {
  const QDate first = QDate(d.year(), d.month(), 1).addMonths(months);
  return first.addDays(day - 1);
}

// Months to step back for periods that may still be running. Both ends move by this amount, so 1
// Apr to 10 May under "thisq" is compared with 1 Jan to 10 Feb, not with the 40 days before April.
std::optional<int> shiftOfKey(const QString& key) {
  if (key == QStringLiteral("fy") || key == QStringLiteral("thiscy")) return 12;
  if (key == QStringLiteral("thish")) return 6;
  if (key == QStringLiteral("thisq")) return 3;
  if (key == QStringLiteral("thism")) return 1;
  return std::nullopt;
}

FinalDateSelection window(const QDate& from, const QDate& to, const char* label, const char* key) {
  FinalDateSelection s = FinalDateSelection::fromDateTimes(from, to);
  s.label = QString::fromUtf8(label);
  s.key = QString::fromUtf8(key);
  return s;
}

}  // namespace

QString toString(FinalCompareRelation r) {
  switch (r) {
    case FinalCompareRelation::off:
      return QStringLiteral("FinalCompareRelation.off");
    case FinalCompareRelation::lastYear:
      return QStringLiteral("FinalCompareRelation.lastYear");
    case FinalCompareRelation::before:
      return QStringLiteral("FinalCompareRelation.before");
    case FinalCompareRelation::custom:
      return QStringLiteral("FinalCompareRelation.custom");
  }
  return {};
}

QString finalRelationName(FinalCompareRelation r) { return toString(r).mid(QStringLiteral("FinalCompareRelation.").size()); }

std::optional<FinalCompareRelation> finalRelationFromName(const QString& name) {
  // A relation added to the enum must be added to this list too, or its name will not read back.
  for (FinalCompareRelation r : {FinalCompareRelation::off, FinalCompareRelation::lastYear,
                                 FinalCompareRelation::before, FinalCompareRelation::custom})
    if (finalRelationName(r) == name) return r;
  return std::nullopt;
}

const std::vector<FinalComparePair>& finalComparePairs() {
  using R = FinalCompareRelation;
  // Callers address pairs by index, so the order here decides which pair a row number means.
  static const std::vector<FinalComparePair> pairs = {
      {QStringLiteral("This FY vs last FY (same dates)"), QStringLiteral("fy"), R::lastYear},
      {QStringLiteral("Last FY vs FY before"), QStringLiteral("lastfy"), R::lastYear},
      {QStringLiteral("Last quarter vs quarter before"), QStringLiteral("lastq"), R::before},
      {QStringLiteral("Last quarter vs same quarter last year"), QStringLiteral("lastq"), R::lastYear},
      {QStringLiteral("Last 3 full months vs the 3 before"), QStringLiteral("c3"), R::before},
      {QStringLiteral("Last 6 full months vs the 6 before"), QStringLiteral("c6"), R::before},
      {QStringLiteral("Last 12 full months vs the 12 before"), QStringLiteral("c12"), R::before},
  };
  return pairs;
}

std::optional<FinalDateSelection> finalCompareWindow(FinalCompareRelation relation, const FinalDateSelection& main) {
  const QDate from = main.fromDate(), to = main.toDate();
  if (!from.isValid() || !to.isValid()) return std::nullopt;
  switch (relation) {
    case FinalCompareRelation::off:
    case FinalCompareRelation::custom:
      return std::nullopt;
    case FinalCompareRelation::lastYear:
      return window(yearBefore(from), yearBefore(to), "Same period last year", "compare_last_year");
    case FinalCompareRelation::before:
      break;
  }
  const bool yearStart = ((from.month() == 4 || from.month() == 1) && from.day() == 1) && to < from.addYears(1);
  const QDate dayAfter = to.addDays(1);
  const int months = (dayAfter.year() - from.year()) * 12 + dayAfter.month() - from.month();
  // The day carries over instead of clamping, so 31 Jan to 27 Feb is not taken for a whole month,
  // while 15 Jan to 14 Mar counts as two.
  const bool wholeMonths = months >= 1 && dayInMonthAfter(from, months, from.day()) == dayAfter;
  std::optional<int> shift = shiftOfKey(main.key);
  // 1 Apr to 10 Aug without a known key is treated as a year to date and compared with the same
  // dates a year earlier.
  if (!shift && !wholeMonths && yearStart) shift = 12;
  const char* label = "Previous period";
  const char* key = "compare_before";
  if (shift) return window(monthsBack(from, *shift), monthsBack(to, *shift), label, key);
  // Ending on the day before from keeps the periods adjacent: 1 Apr to 30 Jun gives 1 Jan to 31
  // Mar, where moving 30 Jun back three months would lose 31 March.
  if (wholeMonths) return window(monthsBack(from, months), from.addDays(-1), label, key);
  // daysTo leaves out one end, hence the extra day: 10 to 16 March gives 6, and the result is 3 to
  // 9 March.
  const qint64 days = from.daysTo(to);
  return window(from.addDays(-(days + 1)), from.addDays(-1), label, key);
}
