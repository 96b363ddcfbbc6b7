#pragma once
// Short labels of period keys (a month 202404 or a day 20240415, with optional "-", "/" or "."), of
// dates and of date-times.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class PeriodLabel {
 public:
  PeriodLabel() = delete;

  struct Key {
    int year = 0;
    int month = 0;
    std::optional<int> day;
  };
  // A day key (years 1900-2099, day 1-31 in any month) or a month key (years 2000-2099), or none.
  static std::optional<Key> parse(const QString& trimmed);

  // Mon-yy for a month key; dd-Mon-yyyy (dd-Mon-yy compact) for a day key; other text trimmed.
  static QString formatPeriodLabel(const QString& text, bool compact = false);
  static QString formatDisplayDate(const std::optional<QDate>& d);
  static QString formatDisplayDateTime(const std::optional<QDateTime>& t);
  static bool looksLikePeriodKey(const QString& text);
};
