#pragma once
// The app-wide date range the report screens start from: the current financial year to date until a
// screen chooses another, which then lasts until the next start.
#include <QDate>
#include <QObject>
#include <qcoro/qcorotask.h>

struct DateRange {
  QDate start;
  QDate end;
  bool operator==(const DateRange&) const = default;
};

class AppDateRangeNotifier : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void changed();
};

class AppDateRange {
 public:
  AppDateRange() = delete;

  static AppDateRangeNotifier& notifier();
  static DateRange value();
  // 1 April of the current financial year to today (local calendar, injectable clock).
  static DateRange defaultRange();
  static bool isUserChosen();
  // Swaps reversed ends and marks the range chosen (also when it does not change).
  static void set(QDate from, QDate to);
  static void setRange(const DateRange& range);
  // Follows the calendar while no screen chose a range.
  static void refreshIfDefault();
  // Back to the default range, and forgets the window an older version saved. Never fails.
  static QCoro::Task<void> restore();
};
