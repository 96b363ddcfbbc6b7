/*
 * Holds the one date range the process shares and announces its changes through a notifier. The
 * range is filled in on first read with the financial year to date, and follows today's date on
 * refresh until the user chooses a range. restore drops that choice.
 */
#include "screens/main/app_date_range.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "platform/preferences_store.h"

#include <optional>

namespace {

struct RangeState {
  std::optional<DateRange> value;
  bool userChosen = false;
};

RangeState& rangeState() {
  static RangeState s;
  return s;
}

QDate rangeToday() { return Clock::instance().nowUtc().toLocalTime().date(); }

void publish(const DateRange& range) {
  RangeState& s = rangeState();
  if (s.value && *s.value == range) return;
  s.value = range;
  Q_EMIT AppDateRange::notifier().changed();
}

}  // namespace

// The year starts on 1 April, so 15 Feb 2025 gives 1 Apr 2024 and 1 Apr 2025 gives itself.
QDate financialYearStart(const QDate& date) { return QDate(date.month() >= 4 ? date.year() : date.year() - 1, 4, 1); }

AppDateRangeNotifier& AppDateRange::notifier() {
  static AppDateRangeNotifier n;
  return n;
}

DateRange AppDateRange::defaultRange() {
  const QDate t = rangeToday();
  return {financialYearStart(t), t};
}

DateRange AppDateRange::value() {
  RangeState& s = rangeState();
  if (!s.value) s.value = defaultRange();
  return *s.value;
}

bool AppDateRange::isUserChosen() { return rangeState().userChosen; }

void AppDateRange::set(QDate from, QDate to) {
  if (from > to) std::swap(from, to);
  rangeState().userChosen = true;
  // Fills in the default before comparing, so choosing a range equal to it emits no change even
  // when nothing has read the range yet.
  value();
  publish({from, to});
}

void AppDateRange::setRange(const DateRange& range) { set(range.start, range.end); }

void AppDateRange::refreshIfDefault() {
  if (rangeState().userChosen) return;
  value();
  publish(defaultRange());
}

QCoro::Task<void> AppDateRange::restore() {
  rangeState().userChosen = false;
  value();
  publish(defaultRange());
  try {
    PreferencesStore::instance().remove(QStringLiteral("app_date_range_from_ymd"));
    PreferencesStore::instance().remove(QStringLiteral("app_date_range_to_ymd"));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AppDateRange · could not clear the old saved window · ") + errorText(e));
  }
  co_return;
}
