/*
 * Sends one usage request and checks the reply in five stages, from the echoed selection down to
 * the figures of each row. The order matters: later stages read counts, units and rows directly
 * because the first has proved that they exist with the right type. The same Ask builds the
 * request and judges the reply. The first failure throws its stage's sentence, so no partly
 * checked reply gets through.
 */
#include "kits/qb/stock_usage_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// Marked noreturn because the checks are written as guards: the code after a failed test must not
// run, as it reads values by the type just tested.
[[noreturn]] void stockUsageFail(const QString& sentence) { throw FormatError(sentence); }

// hasMatch also accepts a match inside a longer text, so a pattern passed here must carry its own
// anchors.
bool matches(const Json& v, const QRegularExpression& pattern) {
  return v.is_string() && pattern.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}
bool stockUsageIsText(const Json& map, std::string_view key) { return json::member(map, key).is_string(); }
bool stockUsageIsInteger(const Json& map, std::string_view key) { return json::member(map, key).is_number_integer(); }

}  // namespace

Json StockUsageApi::request(const Ask& ask) {
  Json r = Json::object();
  r["companyGuid"] = json::toStd(ask.companyGuid);
  r["fromDate"] = json::toStd(ask.fromDate);
  r["toDate"] = json::toStd(ask.toDate);
  r["mode"] = json::toStd(ask.mode);
  // With no unit the key is left out, and the validator then expects a null unit in the reply.
  if (ask.unit) r["unit"] = json::toStd(*ask.unit);
  return r;
}

void StockUsageApi::validate(const Json& reply, const Ask& ask) {
  // The end anchor is \z because $ would also match before a final line feed and let "12\n"
  // through. The patterns are static, so they are built once.
  static const QRegularExpression decimal(QStringLiteral("\\A-?\\d+(?:\\.\\d+)?\\z"));
  static const QRegularExpression numerator(QStringLiteral("\\A\\d+\\z"));
  // The first digit cannot be 0, which rules out a zero divisor and leading zeros: "10" passes,
  // "0" and "07" do not. The numerator may be 0 but has no sign.
  static const QRegularExpression denominator(QStringLiteral("\\A[1-9]\\d*\\z"));
  // 1: the selection echoed.
  const Json& unit = json::member(reply, "unit");
  const bool unitEchoed = ask.unit ? json::textIs(unit, *ask.unit) : unit.is_null();
  // Must be the opposite of having sent a unit: true when none was chosen, false when one was.
  const Json& required = json::member(reply, "selection_required");
  if (!reply.is_object() || !json::textIs(reply, "page_id", QStringLiteral("stock.usage_ranking")) ||
      !json::textIs(reply, "company_guid", ask.companyGuid) || !json::textIs(reply, "from_date", ask.fromDate) ||
      !json::textIs(reply, "to_date", ask.toDate) || !json::textIs(reply, "as_on_date", ask.toDate) || !unitEchoed ||
      !json::textIs(reply, "mode", ask.mode) || !json::member(reply, "tags").is_object() || !json::member(reply, "rows").is_array() ||
      !json::member(reply, "units").is_array() || !json::member(reply, "counts").is_object() || !required.is_boolean() ||
      required.get<bool>() != !ask.unit.has_value() || !stockUsageIsText(reply, "ranking_label") || !stockUsageIsText(reply, "information") ||
      !stockUsageIsInteger(reply, "missing_unit_count"))
    stockUsageFail(kSelection);
  // 2: the counts.
  const Json& counts = reply.at("counts");
  for (const char* key : {"moving", "none", "unavailable", "shown"})
    if (!stockUsageIsInteger(counts, key) || counts.at(key).get<std::int64_t>() < 0) stockUsageFail(kCounts);
  // 3: the units that can be compared.
  std::set<std::string> units;
  for (const Json& u : reply.at("units")) {
    const Json& name = json::member(u, "unit");
    // The insert both records the unit and detects a repeat. Blank names are found by trimming,
    // but the name is stored as received, so the later lookup of the chosen unit is exact.
    if (!u.is_object() || !name.is_string() || json::toQString(name.get_ref<const std::string&>()).trimmed().isEmpty() ||
        !units.insert(name.get<std::string>()).second || !stockUsageIsInteger(u, "item_count"))
      stockUsageFail(kUnits);
  }
  // 4: the rows of this view.
  const Json& rows = reply.at("rows");
  // Three rows need a shown count of 3. Without a unit there may be no rows at all, since ranking
  // happens within one unit; a chosen unit must be among the listed ones even when its view is
  // empty.
  if (!json::equals(counts.at("shown"), Json(std::int64_t(rows.size())))) stockUsageFail(kPopulation);
  if (!ask.unit && !rows.empty()) stockUsageFail(kPopulation);
  if (ask.unit && !units.count(json::toStd(*ask.unit))) stockUsageFail(kPopulation);
  // 5: each row.
  std::set<std::string> guids;
  for (const Json& row : rows) {
    const Json& guid = json::member(row, "guid");
    // The test for a unit comes before it is dereferenced. Each row must belong to the asked
    // company and unit and have a guid not seen before.
    if (!row.is_object() || !json::textIs(row, "company_guid", ask.companyGuid) || !ask.unit || !json::textIs(row, "base_unit", *ask.unit) ||
        !guid.is_string() || guid.get_ref<const std::string&>().empty() || !guids.insert(guid.get<std::string>()).second ||
        !stockUsageIsText(row, "name") || !stockUsageIsInteger(row, "rank") || !json::oneOf(json::member(row, "state"), {"observed", "unavailable"}) ||
        !stockUsageIsText(row, "cover_label"))
      stockUsageFail(kRowScope);
    // An unavailable row needs no figures, so code that reads accepted rows must look at the state
    // before reaching for quantities or rates.
    if (json::textIs(row, "state", QStringLiteral("unavailable"))) continue;
    const Json& exact = json::member(row, "exact_decimal");
    const Json& perDay = json::member(row, "positive_usage_per_day");
    if (!exact.is_object() || !stockUsageIsInteger(row, "active_days") || !stockUsageIsInteger(row, "active_months") || !stockUsageIsInteger(row, "window_days") ||
        !perDay.is_object())
      stockUsageFail(kObservations);
    for (const char* key : {"positive_usage_quantity", "reversal_quantity", "signed_usage_quantity"})
      if (!matches(json::member(exact, key), decimal)) stockUsageFail(kQuantity);
    const Json& fraction = json::member(perDay, "exact_fraction");
    const Json& value = json::member(perDay, "value");
    // The exact fraction is required, while the plain value may be null: numerator "10" over
    // denominator "3" passes without one. A value that is present must be a finite number; a text
    // is refused.
    if (!fraction.is_object() || !matches(json::member(fraction, "numerator"), numerator) ||
        !matches(json::member(fraction, "denominator"), denominator) ||
        !(value.is_null() || (value.is_number() && std::isfinite(value.get<double>()))))
      stockUsageFail(kRate);
  }
}

QCoro::Task<Json> StockUsageApi::read(Ask ask) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  // The Ask is held by value in the coroutine frame, so it is still there to judge the reply after
  // the await.
  Json reply = co_await route->call(QStringLiteral("getFinalStockUsage"), request(ask));
  validate(reply, ask);
  co_return reply;
}
