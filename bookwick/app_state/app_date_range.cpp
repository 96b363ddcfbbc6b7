/*
 * Holds one date range and a chosen flag for the whole process, and signals a change only when a
 * new range differs from the held one. The range is stored before the signal goes out, so a
 * listener that reads it back gets the new value. Once a range is chosen, refreshing does nothing
 * until a restore clears the flag.
 */
#include "app_state/app_date_range.h"

#include "core/errors.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "period/date_utils.h"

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

void publish(const DateRange& range) {
  RangeState& s = rangeState();
  if (s.value && *s.value == range) return;
  s.value = range;
  Q_EMIT AppDateRange::notifier().changed();
}

}  // namespace

AppDateRangeNotifier& AppDateRange::notifier() {
  static AppDateRangeNotifier n;
  return n;
}

DateRange AppDateRange::defaultRange() {
  const QDate t = DateUtils::today();
  return {DateUtils::getFyStartDate(t), t};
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
  // Fills in the default if nothing has read the range yet, so publish has something to compare
  // with: choosing exactly the default range first thing then signals no change.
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
