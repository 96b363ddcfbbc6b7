#include "models/date_range_filter.h"

#include "core/clock.h"

QString dateRangeTypeText(DateRangeType type) {
  switch (type) {
    case DateRangeType::ytd: return QStringLiteral("DateRangeType.ytd");
    case DateRangeType::mtd: return QStringLiteral("DateRangeType.mtd");
    case DateRangeType::qtd: return QStringLiteral("DateRangeType.qtd");
    case DateRangeType::custom: break;
  }
  return QStringLiteral("DateRangeType.custom");
}

DateRangeFilter DateRangeFilter::of(DateRangeType type, QDateTime start, QDateTime end) {
  return DateRangeFilter(type, std::move(start), std::move(end));
}

DateRangeFilter DateRangeFilter::ytd() {
  const QDateTime now = Clock::instance().nowUtc().toLocalTime();
  const QDate today = Clock::instance().indiaToday();
  const int year = today.month() >= 4 ? today.year() : today.year() - 1;
  return DateRangeFilter(DateRangeType::ytd, QDateTime(QDate(year, 4, 1), QTime(0, 0), Qt::LocalTime), now);
}

DateRangeFilter DateRangeFilter::custom(QDateTime start, QDateTime end) {
  return DateRangeFilter(DateRangeType::custom, std::move(start), std::move(end));
}

QString DateRangeFilter::displayText() const {
  if (type_ == DateRangeType::ytd) return QStringLiteral("Year to Date");
  if (type_ == DateRangeType::mtd) return QStringLiteral("Month to Date");
  if (type_ == DateRangeType::qtd) return QStringLiteral("Quarter to Date");
  const auto dmy = [](const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year()); };
  return dmy(start_.date()) + QStringLiteral(" - ") + dmy(end_.date());
}
