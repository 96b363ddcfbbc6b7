/*
 * Passes report dates to the shared pickers and turns their answers back into report values. Both
 * choosers go through an opener when the caller gives one and straight to the shared selector
 * otherwise. A dismissed picker travels back as nullopt.
 */
#include "kits/final_shared/audit_dates.h"

#include "core/clock.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"

QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>> showAuditDateRangeDialog(DialogHost* host, QDateTime start,
                                                                                    QDateTime end, FinalDatePickerOpenerPtr open) {
  FinalDatePickerInputs inputs;
  // Only the date parts go in, so a start of 31 March 18:30 comes back as 31 March 00:00 even if
  // the user keeps that day.
  inputs.initial = FinalDateSelection::fromDateTimes(start.date(), end.date());
  std::optional<FinalDateSelection> chosen;
  if (open)
    chosen = co_await open->open(host, std::move(inputs));
  else
    chosen = co_await showFinalDateSelector(host, std::move(inputs));
  if (!chosen) co_return std::nullopt;
  // Each end is parsed on its own; nullopt as the whole result is kept for a dismissed picker.
  const std::optional<QDate> from = onbParseTypedDate(chosen->fromYmd), to = onbParseTypedDate(chosen->toYmd);
  co_return std::pair{QDateTime(from.value_or(QDate()), QTime(0, 0), Qt::LocalTime),
                      QDateTime(to.value_or(QDate()), QTime(0, 0), Qt::LocalTime)};
}

QCoro::Task<std::optional<QString>> chooseAuditAsOnDate(DialogHost* host, QString asOn, FinalDateApi* api,
                                                        std::optional<QString> earliest, AuditAsOnOpenerPtr open) {
  FinalAsOnOptions options;
  options.api = api;
  // The bound is handed over as yyyyMMdd: 2024-04-01 becomes 20240401.
  if (earliest) options.earliestYmd = QString(*earliest).remove(QLatin1Char('-'));
  options.latestYmd = QStringLiteral("21000101");
  asOn.remove(QLatin1Char('-'));
  if (open) co_return co_await open->open(host, std::move(asOn), std::move(options));
  co_return co_await showFinalAsOnDateSelector(host, std::move(asOn), std::move(options));
}

QCoro::Task<std::optional<QString>> AuditAsOnOpener::open(DialogHost* host, QString asOn, FinalAsOnOptions options) {
  return showFinalAsOnDateSelector(host, std::move(asOn), std::move(options));
}

QString auditAsOnLabel(const QString& asOn) {
  return QStringLiteral("As on ") + OnbFmt::fullDate(std::optional<QString>(QString(asOn).remove(QLatin1Char('-')))) +
         QStringLiteral(" · Change");
}
