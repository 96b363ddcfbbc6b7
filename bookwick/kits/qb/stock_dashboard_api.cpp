/*
 * Builds the argument map for one dashboard call, sends it, and tests the reply against the same
 * Ask before returning it. The tests run in a fixed order and stop at the first failure, so that
 * order decides which sentence the caller receives. The headline goes first, through the headline
 * API's own check, then the scope, the stock block and, for the selling sorts, the sales block.
 * Later tests read members with at and get that earlier ones have proved present and of the right
 * type, so moving a test can break those reads.
 */
#include "kits/qb/stock_dashboard_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/stock_headline_api.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace {

[[noreturn]] void fail(const QString& sentence) { throw FormatError(sentence); }

// Amounts must arrive as text, so the JSON number 12.5 is refused while "-12.50" passes; "+1",
// ".5" and "1e3" fail. The \A and \z anchors also refuse a trailing line break.
bool isDecimalText(const Json& v) {
  static const QRegularExpression decimal(QStringLiteral("\\A-?\\d+(\\.\\d+)?\\z"));
  return v.is_string() && decimal.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}
bool stockDashboardIsText(const Json& map, std::string_view key) { return json::member(map, key).is_string(); }
// A JSON integer (2.0 is none) equal to `n`, or any integer when `n` is none.
bool isInteger(const Json& v) { return v.is_number_integer(); }

}  // namespace

Json StockDashboardApi::request(const Ask& ask) {
  Json r = Json::object();
  r["companyGuid"] = json::toStd(ask.companyGuid);
  r["fromDate"] = json::toStd(ask.fromDate);
  r["toDate"] = json::toStd(ask.toDate);
  r["sort"] = json::toStd(ask.sort);
  r["all"] = ask.all;
  if (ask.unit) r["unit"] = json::toStd(*ask.unit);
  r["asOnDate"] = json::toStd(ask.asOnDate);
  return r;
}

void StockDashboardApi::validate(const Json& reply, const Ask& ask) {
  // 1, 2: the headline of the as-on date.
  const Json& headline = json::member(reply, "stock_headline");
  if (!headline.is_object()) fail(kHeadlineMissing);
  StockHeadlineApi::validate(headline, ask.asOnDate, ask.companyGuid);
  // 3: the scope.
  if (!json::textIs(reply, "page_id", QStringLiteral("stock.dashboard")) || !json::textIs(reply, "company_guid", ask.companyGuid) ||
      !json::textIs(reply, "from_date", ask.fromDate) || !json::textIs(reply, "to_date", ask.toDate) ||
      !json::member(reply, "tags").is_object() || !json::textIs(reply, "sort", ask.sort) ||
      !json::member(reply, "all").is_boolean() || json::member(reply, "all").get<bool>() != ask.all)
    fail(kScope);
  // The suffix of the sort picks the extra tests: "_qty" brings the unit tests, "_selling" the
  // sales block, and another sort neither.
  const bool quantity = isQuantitySort(ask.sort), selling = isSellingSort(ask.sort);
  // A null stock block can end the check early as an accepted reply, but not for a selling sort:
  // there it falls through to test 6, which demands an object and throws kScope.
  const Json& stock = json::member(reply, "stock");
  // 4: no stock to rank, said in a sentence of its own.
  if (stock.is_null() && !json::textIs(headline, "basis", QStringLiteral("inventory")) && stockDashboardIsText(reply, "stock_unavailable") && !selling)
    return;
  // 5: the unit asked is the unit answered.
  if (quantity && ask.unit && stock.is_object() && !json::textIs(stock, "selected_unit", *ask.unit)) fail(kScope);
  // 6: the stock block's scope.
  if (!stock.is_object() || !json::textIs(stock, "company_guid", ask.companyGuid) || !json::textIs(stock, "as_on_date", ask.asOnDate) ||
      !json::textIs(stock, "search", QString()) || !json::equals(json::member(stock, "offset"), Json(0)) ||
      !isInteger(json::member(stock, "total_item_count")) || !json::member(stock, "rows").is_array() ||
      !json::member(stock, "exact_decimal").is_object() || !json::member(stock, "metadata").is_object() || !stockDashboardIsText(stock, "value_state"))
    fail(kScope);
  // 7: the totals.
  const Json& totals = stock.at("exact_decimal");
  // Both keys must be present, but null is accepted for an amount that is not stated. A
  // total_value of null beside a known_value_subtotal of "120.50" passes; leaving either key out
  // does not.
  for (const char* key : {"total_value", "known_value_subtotal"}) {
    if (!totals.contains(key)) fail(kValue);
    const Json& v = totals.at(key);
    if (!v.is_null() && !isDecimalText(v)) fail(kValue);
  }
  // 8: the item rows.
  const Json& rows = stock.at("rows");
  std::set<std::string> seen;
  for (const Json& row : rows) {
    const Json& guid = json::member(row, "item_guid");
    // The order inside this condition matters: the guid is proved to be a non-empty text before it
    // is inserted, and insert reports false for a guid already seen, so a repeated item refuses
    // the whole reply.
    if (!row.is_object() || !guid.is_string() || guid.get_ref<const std::string&>().empty() || !seen.insert(guid.get<std::string>()).second ||
        !stockDashboardIsText(row, "name") || !stockDashboardIsText(row, "unit"))
      fail(kItem);
    const Json& exact = json::member(row, "exact_decimal");
    // A row may have a null value, but the key itself has to be there.
    if (!exact.is_object() || !exact.contains("value") || (!exact.at("value").is_null() && !isDecimalText(exact.at("value")))) fail(kItem);
  }
  // 9: the full list.
  if (ask.all && (json::member(stock, "export_mode") != Json(true) ||
                  !json::equals(json::member(stock, "matched_item_count"), Json(std::int64_t(rows.size())))))
    fail(kFullList);
  // 10: the units of a quantity sort.
  if (quantity) {
    const Json& units = json::member(stock, "available_units");
    const Json& selected = json::member(stock, "selected_unit");
    if (!units.is_array()) fail(kUnits);
    // With units "Nos" and "Kg", a selected "Kg" passes and "Box" throws. A null selection passes
    // here; when the ask named a unit, test 5 has already compared the two.
    if (!selected.is_null() && std::find(units.begin(), units.end(), selected) == units.end()) fail(kUnits);
  }
  // 11.
  if (!selling) return;
  // 12: the sales block.
  const Json& sales = json::member(reply, "sales");
  const Json& selections = json::member(sales, "selections");
  const Json& salesRows = json::member(sales, "rows");
  const Json& initial = json::member(sales, "initial_rows");
  // Only "low_selling" expects the order "lowest"; the other selling sorts expect "highest".
  // initial_rows may run from 0 to the number of rows: with 12 rows, 12 passes and 13 is refused,
  // so it never reaches past the list.
  if (!sales.is_object() || !json::textIs(sales, "question_id", QStringLiteral("sales.items.top_by_value")) || !stockDashboardIsText(sales, "basis_line") ||
      !salesRows.is_array() || !json::member(sales, "tags").is_object() || !selections.is_object() ||
      !json::textIs(selections, "company_guid", ask.companyGuid) || !json::textIs(selections, "from_date", ask.fromDate) ||
      !json::textIs(selections, "to_date", ask.toDate) ||
      !json::textIs(selections, "order", ask.sort == u"low_selling" ? QStringLiteral("lowest") : QStringLiteral("highest")) ||
      !isInteger(initial) || initial.get<std::int64_t>() < 0 || initial.get<std::int64_t>() > std::int64_t(salesRows.size()))
    fail(kSalesScope);
  // 13: the sales rows.
  std::set<std::string> keys;
  for (const Json& row : salesRows) {
    const Json& key = json::member(row, "item_key");
    const Json& value = json::member(row, "value");
    // Unlike the stock amounts, a sales value is a JSON number, and it must be finite. The
    // item_key plays the part of the guid above: non-empty and unique within the list.
    if (!row.is_object() || !key.is_string() || key.get_ref<const std::string&>().empty() || !keys.insert(key.get<std::string>()).second ||
        !stockDashboardIsText(row, "name") || !value.is_number() || !std::isfinite(value.get<double>()))
      fail(kSalesRow);
  }
}

// The ask is taken by value so that the coroutine owns it across the await, and the reply is
// checked against the very values that were sent. A failed check leaves as an exception from the
// awaited task.
QCoro::Task<Json> StockDashboardApi::read(Ask ask) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  Json reply = co_await route->call(QStringLiteral("getFinalStockDashboard"), request(ask));
  validate(reply, ask);
  co_return reply;
}
