/*
 * Derives the named days and ranges around a reference day, each computed afresh from the stored
 * text on every call. Day, week and month methods work from refYmd, the previous-year methods from
 * fyStartYmd, so the two fields must agree; forRef makes them agree.
 */
#include "period/catalog.h"

#include "period/ask_period.h"
#include "period/date_utils.h"

namespace {

QDate refDate(const SqlLabCtx& c) { return DateUtils::stringToDate(c.refYmd).value_or(QDate()); }
QString ctxYmd(const QDate& d) { return DateUtils::dateToString(d); }

}  // namespace

SqlLabCtx SqlLabCtx::forRef(QString companyGuid, QString companyName, QString refYmd) {
  SqlLabCtx c{std::move(companyGuid), std::move(companyName), askFyStartOfYmd(refYmd), refYmd};
  return c;
}

int SqlLabCtx::fyYear() const {
  bool ok = false;
  const int y = fyStartYmd.left(4).toInt(&ok);
  return ok ? y : 0;
}

QString SqlLabCtx::yesterdayYmd() const { return ctxYmd(refDate(*this).addDays(-1)); }
QString SqlLabCtx::thisWeekStartYmd() const {
  const QDate r = refDate(*this);
  // dayOfWeek is 1 for Monday to 7 for Sunday. Thursday 15 August 2024 is 4, so this goes back 3
  // days to Monday the 12th; last week then runs from 10 days back, the 5th, to 4 days back, the
  // 11th.
  return ctxYmd(r.addDays(-(r.dayOfWeek() - 1)));
}
QString SqlLabCtx::lastWeekStartYmd() const {
  const QDate r = refDate(*this);
  return ctxYmd(r.addDays(-(r.dayOfWeek() + 6)));
}
QString SqlLabCtx::lastWeekEndYmd() const {
  const QDate r = refDate(*this);
  return ctxYmd(r.addDays(-r.dayOfWeek()));
}
QString SqlLabCtx::thisMonthStartYmd() const { return refYmd.left(6) + QStringLiteral("01"); }
QString SqlLabCtx::lastMonthStartYmd() const {
  const QDate r = refDate(*this);
  return ctxYmd(QDate(r.year(), r.month(), 1).addMonths(-1));
}
QString SqlLabCtx::lastMonthEndYmd() const {
  const QDate r = refDate(*this);
  // The day before the 1st has the right month length built in: from March 2024 it is 29 February.
  return ctxYmd(QDate(r.year(), r.month(), 1).addDays(-1));
}
QString SqlLabCtx::prevFyStartYmd() const { return QString::number(fyYear() - 1) + QStringLiteral("0401"); }
QString SqlLabCtx::prevFyEndYmd() const { return QString::number(fyYear()) + QStringLiteral("0331"); }
