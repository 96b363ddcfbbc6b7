/*
 * Asks for one item's closing stock and one page of its godown split, and passes the reply on only
 * if it fits the request. The check works from the outside in: the scope of the whole reply, the
 * closing and godown page, the closing's decimals, then the single rows. Each stage throws its own
 * sentence and relies on the shapes proved by the one before. The reading coroutine gives the same
 * four values to the request and to the check, so the two cannot drift apart.
 */
#include "kits/qb/stock_item_closing_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// The type is tested first, so a number that happens to print like the expected text does not
// match.
bool sameText(const Json& v, const QString& expected) { return v.is_string() && json::text(v) == expected; }

// An exact decimal text: digits with an optional minus and fraction, finite; no plus, exponent or grouping.
bool exactDecimal(const Json& v) {
  if (!v.is_string()) return false;
  static const QRegularExpression decimal(QStringLiteral("\\A-?\\d+(\\.\\d+)?\\z"));
  const QString text = json::text(v);
  bool ok = false;
  const double n = text.toDouble(&ok);
  return decimal.match(text).hasMatch() && ok && std::isfinite(n);
}

bool absentOrNull(const Json& object, const char* key) { return !object.contains(key) || object.at(key).is_null(); }

}  // namespace

Json StockItemClosingApi::request(const QString& asOnYmd, const QString& companyGuid, const QString& itemGuid, qint64 godownOffset) {
  Json args{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"asOnDate", json::toStd(asOnYmd)}};
  // With offset 0 the key is left out, yet the check still expects the returned page to state
  // offset 0.
  if (godownOffset != 0) args["godownOffset"] = godownOffset;
  return args;
}

void StockItemClosingApi::validate(const Json& reply, const QString& asOnYmd, const QString& companyGuid, const QString& itemGuid,
                                   qint64 godownOffset) {
  // Company, item and day are compared in three places: the reply itself, its context and the
  // godown page.
  const auto scopeOf = [&](const Json& o) {
    return sameText(json::member(o, "company_guid"), companyGuid) && sameText(json::member(o, "item_guid"), itemGuid) &&
           sameText(json::member(o, "as_on_date"), asOnYmd);
  };
  // Scope: the question, the echoes, the context and the integration flag.
  if (!reply.is_object()) throw FormatError(kScopeIncomplete);
  const Json& context = json::member(reply, "context");
  // The flag may be null or a boolean; a text or a number there fails the scope test.
  const Json& integrated = json::member(reply, "integrated_inventory");
  if (!sameText(json::member(reply, "question_id"), QStringLiteral("stock.item_closing.v1")) || !scopeOf(reply) ||
      !json::member(reply, "presentation").is_object() || !context.is_object() || !scopeOf(context) ||
      !json::member(context, "item_name").is_string() || !json::member(context, "display_unit").is_string() ||
      !json::member(reply, "locations").is_object() || !(integrated.is_null() || integrated.is_boolean()))
    throw FormatError(kScopeIncomplete);

  // The closing and the godown page.
  const Json& locations = reply.at("locations");
  const Json& closing = json::member(locations, "closing");
  // A null closing is accepted, and the decimal tests further down are then skipped; the godown
  // page is still required.
  if (!closing.is_null()) {
    if (!closing.is_object() || !sameText(json::member(closing, "item_guid"), itemGuid) ||
        !json::member(closing, "exact_decimal").is_object() || !json::member(closing, "value_available").is_boolean())
      throw FormatError(kValuesIncomplete);
  }
  const Json& godowns = json::member(locations, "godowns");
  const std::optional<qint64> offset = godowns.is_object() ? json::asInteger(json::member(godowns, "offset")) : std::nullopt;
  const std::optional<qint64> pageSize = godowns.is_object() ? json::asInteger(json::member(godowns, "page_size")) : std::nullopt;
  // A missing or non-integer offset leaves an empty optional, which never equals the number asked
  // for, so it is refused like a wrong page. For a request at 20, only a page stating 20 passes.
  // The page size has to be at least 1.
  if (!godowns.is_object() || !scopeOf(godowns) || offset != godownOffset || !pageSize || *pageSize < 1 ||
      !json::member(godowns, "rows").is_array() || !json::member(godowns, "reconciliation_rows").is_array() ||
      !json::member(godowns, "has_more").is_boolean())
    throw FormatError(kValuesIncomplete);

  // The closing's decimals: quantity, then value.
  if (closing.is_object()) {
    const Json& exact = closing.at("exact_decimal");
    // A quantity or value may be missing or null, but one that is given must be exact decimal
    // text.
    for (const char* key : {"quantity", "value"})
      if (!absentOrNull(exact, key) && !exactDecimal(exact.at(key))) throw FormatError(kDecimalIncomplete);
    // A closing that calls its value available must also carry it; the quantity has no such flag
    // to answer to here.
    if (closing.at("value_available").get<bool>() && absentOrNull(exact, "value")) throw FormatError(kDecimalIncomplete);
  }

  // Every row of the three lists names this company and item.
  const Json& excluded = json::member(godowns, "excluded_rows");
  // Only this list is optional: null is let through here and skipped in the loop, while the other
  // two were proved to be arrays above.
  if (!excluded.is_null() && !excluded.is_array()) throw FormatError(kValuesIncomplete);
  for (const Json* list : {&godowns.at("rows"), &godowns.at("reconciliation_rows"), &excluded}) {
    if (!list->is_array()) continue;
    // One foreign row refuses the whole reply. Rows are held to company and item, not to the day,
    // and an empty list passes.
    for (const Json& row : *list)
      if (!row.is_object() || !sameText(json::member(row, "company_guid"), companyGuid) ||
          !sameText(json::member(row, "item_guid"), itemGuid) || !json::member(row, "exact_decimal").is_object())
        throw FormatError(kRowChangedScope);
  }
}

// The texts are taken by value so that they live in the coroutine until the check after the await.
QCoro::Task<Json> StockItemClosingApi::read(QString asOnYmd, QString companyGuid, QString itemGuid, qint64 godownOffset) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  Json reply = co_await route->call(QStringLiteral("getFinalStockItemClosing"), request(asOnYmd, companyGuid, itemGuid, godownOffset));
  validate(reply, asOnYmd, companyGuid, itemGuid, godownOffset);
  co_return reply;
}
