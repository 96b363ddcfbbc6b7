/*
 * Works on return periods as mmyyyy texts, which ym splits into numbers wherever a calendar rule
 * is needed. gstPlanMonthsOf lists a year's months, gstPlanMonthOver decides which are complete,
 * and the missing months are what remains after the held ones are taken out. That difference
 * becomes the default pick, which gstPlanRequest flattens into the periods and years of a start
 * request. Nothing is stored between calls, and the current date always comes in as an argument.
 */
#include "services/gst/gst_phone_download_plan.h"

#include "services/gst/gst_phone_download_model.h"

#include <algorithm>
#include <array>

namespace gst_phone_plan_rows {

// The first month of GST, July 2017. Earlier months never count as over, so they are neither
// missing nor picked by default.
constexpr int kGstStartYear = 2017;
constexpr int kGstStartMonth = 7;

const std::array<const char*, 12> kShort{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char*, 12> kLong{"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// Reads "2024-25" as 2024; a text that does not start with four digits gives 0.
int fyStart(const QString& fy) { return fy.left(4).toInt(); }

struct Ym {
  int month;
  int year;
};
// Splits without checking: "042024" gives 4 and 2024, while an empty text gives 0 and 0, which
// beforeGst then rejects.
Ym ym(const QString& period) { return {period.left(2).toInt(), period.mid(2).toInt()}; }

bool beforeGst(const Ym& p) { return p.year < kGstStartYear || (p.year == kGstStartYear && p.month < kGstStartMonth); }

// The end year is cut to two digits and padded with a zero, so 2024 gives "2024-25" and 2008 gives
// "2008-09".
QString fyText(int start) {
  return QString::number(start) + QLatin1Char('-') + QStringLiteral("%1").arg((start + 1) % 100, 2, 10, QLatin1Char('0'));
}

QString name(const std::array<const char*, 12>& names, int month) {
  return month >= 1 && month <= 12 ? QLatin1String(names[size_t(month - 1)]) : QString::number(month);
}

// Duplicates go and the rest is sorted first, because each month is compared only with the last
// one of the newest run. "112024", "122024", "012025", "032025" make two runs: the first three,
// then March alone.
std::vector<QStringList> runs(const QStringList& periods) {
  QStringList distinct;
  for (const QString& p : periods)
    if (!distinct.contains(p)) distinct.push_back(p);
  std::sort(distinct.begin(), distinct.end(),
            [](const QString& a, const QString& b) { return gstPlanComparePeriods(a, b) < 0; });
  std::vector<QStringList> out;
  for (const QString& p : distinct) {
    if (!out.empty()) {
      const Ym last = ym(out.back().last());
      // December is followed by January of the next year, so a run can cross the year end.
      const Ym next = last.month == 12 ? Ym{1, last.year + 1} : Ym{last.month + 1, last.year};
      const Ym here = ym(p);
      if (here.month == next.month && here.year == next.year) {
        out.back().push_back(p);
        continue;
      }
    }
    out.push_back({p});
  }
  return out;
}

}  // namespace gst_phone_plan_rows

using namespace gst_phone_plan_rows;

// The financial year starts in April: February 2025 belongs to 2024-25, April 2025 to 2025-26.
QString gstPlanFyOf(const QDate& date) { return fyText(date.month() >= 4 ? date.year() : date.year() - 1); }

QString gstPlanFyOfPeriod(const QString& period) {
  const Ym p = ym(period);
  return gstPlanFyOf(QDate(p.year, p.month, 1));
}

QStringList gstPlanYears(const QDate& now) {
  QStringList out;
  for (int y = fyStart(gstPlanFyOf(now)); y >= kGstStartYear; --y) out.push_back(fyText(y));
  return out;
}

// A year that does not read gives twelve empty texts; gstPlanMonthOver answers false for these, so
// they drop out later.
QStringList gstPlanMonthsOf(const QString& fy) {
  QStringList out;
  for (int m : {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}) out.push_back(gstPhoneRtnprd(fy, m));
  return out;
}

// The running month is not over, whatever the day: in June 2025 "052025" is over and "062025" is
// not.
bool gstPlanMonthOver(const QString& period, const QDate& now) {
  const Ym p = ym(period);
  if (beforeGst(p)) return false;
  if (p.year != now.year()) return p.year < now.year();
  return p.month < now.month();
}

QStringList gstPlanMonthsOver(const QString& fy, const QDate& now) {
  QStringList out;
  for (const QString& p : gstPlanMonthsOf(fy))
    if (gstPlanMonthOver(p, now)) out.push_back(p);
  return out;
}

QStringList gstPlanMissing(const QString& fy, const QStringList& held, const QDate& now) {
  QStringList out;
  for (const QString& p : gstPlanMonthsOver(fy, now))
    if (!held.contains(p)) out.push_back(p);
  return out;
}

std::optional<QString> gstPlanFirstNotOver(const QString& fy, const QDate& now) {
  for (const QString& p : gstPlanMonthsOf(fy)) {
    // Months before GST are also "not over", so without this skip 2017-18 would answer "042017".
    if (beforeGst(ym(p))) continue;
    if (!gstPlanMonthOver(p, now)) return p;
  }
  return std::nullopt;
}

// An empty return counts as held just like a downloaded one, so its month is not listed as missing
// again. Failed, pending and unknown outcomes do not count.
QStringList gstPlanHeld(const QList<GstPhoneOutcome>& outcomes, const QStringList& heldMonths) {
  QStringList held;
  const auto add = [&held](const QString& p) {
    if (!held.contains(p)) held.push_back(p);
  };
  for (const QString& m : heldMonths)
    if (m.size() == 6 && std::all_of(m.begin(), m.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) add(m);
  for (const GstPhoneOutcome& o : outcomes)
    if ((o.form == QLatin1String("GSTR2A") || o.form == QLatin1String("GSTR2B")) && o.period.size() == 6 &&
        (o.cell == GstPhoneCell::downloaded || o.cell == GstPhoneCell::nothing))
      add(o.period);
  return held;
}

// Puts the year first to make text order calendar order: "122024" becomes "202412" and sorts
// before "012025", which becomes "202501".
int gstPlanComparePeriods(const QString& a, const QString& b) {
  const QString ka = a.mid(2) + a.left(2), kb = b.mid(2) + b.left(2);
  const int c = QString::compare(ka, kb, Qt::CaseSensitive);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QString gstPlanMonthShort(const QString& period) {
  const Ym p = ym(period);
  return name(kShort, p.month) + QLatin1Char(' ') + QString::number(p.year);
}

QString gstPlanMonthLong(const QString& period) {
  const Ym p = ym(period);
  return name(kLong, p.month) + QLatin1Char(' ') + QString::number(p.year);
}

QString gstPlanRangeLabel(const QStringList& periods) {
  QStringList parts;
  for (const QStringList& run : runs(periods)) {
    const Ym first = ym(run.first()), last = ym(run.last());
    if (run.size() == 1)
      parts.push_back(gstPlanMonthShort(run.first()));
    else if (first.year == last.year)
      parts.push_back(name(kShort, first.month) + QStringLiteral(" – ") + gstPlanMonthShort(run.last()));
    else
      parts.push_back(gstPlanMonthShort(run.first()) + QStringLiteral(" – ") + gstPlanMonthShort(run.last()));
  }
  return parts.join(QStringLiteral(", "));
}

// Leaves out the years, so November 2024 to January 2025 reads "Nov – Jan"; the caller has to make
// the year clear.
QString gstPlanRangeShort(const QStringList& periods) {
  QStringList parts;
  for (const QStringList& run : runs(periods)) {
    const QString first = name(kShort, ym(run.first()).month);
    parts.push_back(run.size() == 1 ? first : first + QStringLiteral(" – ") + name(kShort, ym(run.last()).month));
  }
  return parts.join(QStringLiteral(", "));
}

std::pair<int, int> gstPlanSummary(const GstPlanPick& pick, const QStringList& held, const QDate& now) {
  int toDownload = 0, alreadyHeld = 0;
  for (const auto& [fy, months] : pick) {
    toDownload += int(months.size());
    // A year with no picked month is untouched, and its held months stay out of the count.
    if (months.isEmpty()) continue;
    for (const QString& p : gstPlanMonthsOver(fy, now))
      if (held.contains(p)) ++alreadyHeld;
  }
  return {alreadyHeld, toDownload};
}

std::pair<QStringList, QStringList> gstPlanRequest(const GstPlanPick& pick) {
  QStringList periods;
  for (const auto& entry : pick) periods += entry.second;
  std::sort(periods.begin(), periods.end(),
            [](const QString& a, const QString& b) { return gstPlanComparePeriods(a, b) < 0; });
  QStringList years;
  for (const QString& p : periods) {
    // The years come from the periods themselves, not from the pick's keys, so the two lists
    // agree.
    const QString fy = gstPlanFyOfPeriod(p);
    if (!years.contains(fy)) years.push_back(fy);
  }
  std::sort(years.begin(), years.end());
  return {periods, years};
}

GstPlanPick gstPlanDefaultPick(const QStringList& held, const QDate& now) {
  for (const QString& fy : gstPlanYears(now)) {
    // In April the new year has no month over yet, so on 10 April 2025 the pick comes from
    // 2024-25.
    if (gstPlanMonthsOver(fy, now).isEmpty()) continue;
    const QStringList missing = gstPlanMissing(fy, held, now);
    // A complete year ends the search; gaps in older years are not picked by default.
    if (missing.isEmpty()) return {};
    return {{fy, missing}};
  }
  return {};
}
