#pragma once
// The assistant's periods: a period named by kind in the model's JSON ("last_month", "as_on" with a
// date, ...) resolved to concrete dates against the context's reference day, with an error text for
// every kind of bad input.
#include "core/json.h"
#include "period/catalog.h"

#include <QString>
#include <optional>

enum class AskPeriodKind {
  today,
  yesterday,
  thisWeek,
  lastWeek,
  thisMonth,
  lastMonth,
  thisQuarter,
  lastQuarter,
  thisFy,
  lastFy,
  month,
  lastNDays,
  asOn,
  custom
};

QString toString(AskPeriodKind kind);  // "AskPeriodKind.lastNDays"
QString wireKey(AskPeriodKind kind);   // "last_n_days"
std::optional<AskPeriodKind> askPeriodKindFromWire(const QString& key);

struct AskPeriod {
  QString fromYmd;
  QString toYmd;
  std::optional<QString> error;
  bool ok() const { return !error; }
};

AskPeriod resolveAskPeriod(const Json& period, const SqlLabCtx& ctx);
// Text of exactly eight ASCII digits that names a real date (read and written back unchanged).
bool askIsRealYmd(const Json& value);
// The financial-year start of a yyyyMMdd text as year + "0401".
QString askFyStartOfYmd(const QString& ymd);
