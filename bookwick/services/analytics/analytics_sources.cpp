/*
 * Turns reply values into the two forms the records carry, an untouched copy and an optional
 * number, and fills the ageing tie from them.
 */
#include "services/analytics/analytics_sources.h"

#include "core/reply_check.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace analytics_read {

// A missing value gives a null pointer, while a JSON null that was sent gives a pointer to a null
// value. The copy lets the record outlive the reply.
AnalyticsSent sent(const Json* value) {
  if (!value) return nullptr;
  return std::make_shared<const Json>(*value);
}

QString sentText(const AnalyticsSent& value) { return value ? json::valueText(*value) : QString(); }

std::optional<double> num(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (!value->is_string()) return std::nullopt;
  static const QRegularExpression plain(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
  const QString t = json::text(*value);
  if (!plain.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double d = t.trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

}  // namespace analytics_read

AnalyticsAgeingTie AnalyticsAgeingTie::of(const Json& totals, const char* unappliedKey, const char* netKey) {
  AnalyticsAgeingTie t;
  t.grossOpenBills = analytics_read::sent(json::find(totals, "gross_open_bills"));
  t.unapplied = analytics_read::sent(json::find(totals, unappliedKey));
  t.net = analytics_read::sent(json::find(totals, netKey));
  t.difference = analytics_read::sent(json::find(totals, "difference"));
  // A count rather than money, so it is kept only as a number.
  t.partiesNotTied = analytics_read::num(json::find(totals, "parties_that_do_not_tie"));
  return t;
}

AnalyticsAgeingTie AnalyticsAgeingTie::withBridge(AnalyticsSent supplierOverpaid, AnalyticsSent owed) const {
  // The copy shares the sent values by pointer and leaves the original tie unchanged.
  AnalyticsAgeingTie t = *this;
  t.supplierOverpaidTotal = std::move(supplierOverpaid);
  t.totalOwed = std::move(owed);
  return t;
}
