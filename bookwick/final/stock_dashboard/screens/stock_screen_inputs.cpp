/*
 * Turns the loose property map an opener passes into clean inputs, and holds the small texts and
 * rules the stock pages share. openingOf reads the texts by key, takes the route and then lets
 * defaultPeriod fill whichever date is still empty.
 */
#include "final/stock_dashboard/screens/stock_screen_inputs.h"

#include "core/clock.h"
#include "core/service_code_error.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QDate>

namespace stock_screens {

CallRoutePtr routeOf(const QVariantMap& p) { return passedRouteOf(p); }

QString text(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const QVariant v = p.value(QString::fromLatin1(k));
    // A QDate's own toString gives the ISO form with dashes, so a valid one is written as yyyyMMdd
    // here, the form the period code parses.
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    if (const QString t = v.toString(); !t.isEmpty()) return t;
  }
  return {};
}

QString shortDay(const QString& ymd) {
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  if (ymd.size() != 8 || !d.isValid()) return ymd;
  return QStringLiteral("%1 %2 %3").arg(d.day()).arg(OnbFmt::monthShort(ymd), ymd.left(4));
}

// A scale of 1.42 gives 19.88 and is not large; 1.43 gives 20.02 and is.
bool largeText(double textScale) { return 14 * textScale > 20; }

QString failureText(const std::exception& error) {
  if (const auto* coded = dynamic_cast<const ServiceCodeError*>(&error))
    if (coded->code() == QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS") || coded->code() == QStringLiteral("STOCK_DATE_COVERAGE_UNAVAILABLE")) return coded->userMessage();
  return kFailure;
}

QString itemCount(double count, const QString& gap) {
  return QbQty::format(count) + gap + (count == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

void defaultPeriod(QString& fromYmd, QString& toYmd) {
  const QDate today = Clock::instance().indiaToday();
  // The last day is settled first because the start is derived from it.
  if (toYmd.isEmpty()) toYmd = today.toString(QStringLiteral("yyyyMMdd"));
  if (fromYmd.isEmpty()) {
    const QDate given = QDate::fromString(toYmd, QStringLiteral("yyyyMMdd"));
    const QDate to = given.isValid() ? given : today;
    // A last day of 20250315 starts the year at 20240401, one of 20250405 at 20250401. A last day
    // that is no date leaves its text alone and takes the start from today.
    fromYmd = QDate(to.month() >= 4 ? to.year() : to.year() - 1, 4, 1).toString(QStringLiteral("yyyyMMdd"));
  }
}

FinalDateSelection customRange(const QString& fromYmd, const QString& toYmd) {
  FinalDateSelection s;
  s.fromYmd = fromYmd;
  s.toYmd = toYmd;
  return s;
}

Opening openingOf(const QVariantMap& p) {
  Opening in{text(p, {"companyGuid"}), text(p, {"companyName"}), text(p, {"fromYmd", "fromDate"}),
             text(p, {"toYmd", "toDate"}), routeOf(p)};
  defaultPeriod(in.fromYmd, in.toYmd);
  return in;
}

}  // namespace stock_screens
