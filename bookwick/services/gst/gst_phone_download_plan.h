#pragma once
// The calendar behind the phone's GST downloads: the financial years offered, the months of a year, which
// are over, held or missing, their labels, and the pick the start request is made from. Pure functions of
// their arguments; "now" counts only by its month and year.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

struct GstPhoneOutcome;

// FY text -> the months picked in it, both in the order they were added.
using GstPlanPick = std::vector<std::pair<QString, QStringList>>;

QString gstPlanFyOf(const QDate& date);
QString gstPlanFyOfPeriod(const QString& period);
// Newest first, down to 2017-18.
QStringList gstPlanYears(const QDate& now);
// April..March of the year.
QStringList gstPlanMonthsOf(const QString& fy);
bool gstPlanMonthOver(const QString& period, const QDate& now);
QStringList gstPlanMonthsOver(const QString& fy, const QDate& now);
QStringList gstPlanMissing(const QString& fy, const QStringList& held, const QDate& now);
std::optional<QString> gstPlanFirstNotOver(const QString& fy, const QDate& now);
// Six-digit held months first, then the months of downloaded or empty GSTR-2A/2B outcomes; each once.
QStringList gstPlanHeld(const QList<GstPhoneOutcome>& outcomes, const QStringList& heldMonths);
int gstPlanComparePeriods(const QString& a, const QString& b);
QString gstPlanMonthShort(const QString& period);
QString gstPlanMonthLong(const QString& period);
// Runs of consecutive months: "Apr – Jun 2024", "Nov 2024 – Jan 2025", "Apr 2024, Jun 2024".
QString gstPlanRangeLabel(const QStringList& periods);
QString gstPlanRangeShort(const QStringList& periods);
// (months already held in the touched years, months to download)
std::pair<int, int> gstPlanSummary(const GstPlanPick& pick, const QStringList& held, const QDate& now);
// (periods in calendar order, their financial years in text order)
std::pair<QStringList, QStringList> gstPlanRequest(const GstPlanPick& pick);
// The missing months of the newest year with a month over; nothing when that year is whole.
GstPlanPick gstPlanDefaultPick(const QStringList& held, const QDate& now);
