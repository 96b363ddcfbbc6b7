/*
 * Sends the two low-stock calls and refuses a reply that does not answer the request that was
 * sent. read and movement are coroutines that build the parameters, await the route and pass the
 * reply to validateList or validateMovement before returning it unaltered. Both validators begin
 * with scope for the echoed page, company and dates, and share row for the fields an item must
 * carry. Checks run from the outside in, so later steps may use at() and get() on what earlier
 * ones have proved; moving a check can turn a FormatError into an exception of the JSON library.
 */
#include "kits/qb/low_stock_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace {

[[noreturn]] void lowStockFail(const QString& sentence) { throw FormatError(sentence); }
// An empty text passes here; where emptiness matters, as for the guid in row, it is tested
// separately.
bool lowStockIsText(const Json& map, std::string_view key) { return json::member(map, key).is_string(); }
bool isMap(const Json& map, std::string_view key) { return json::member(map, key).is_object(); }
bool isList(const Json& map, std::string_view key) { return json::member(map, key).is_array(); }
// A date text within from..to (compared as text: eight digits compare in date order).
bool dateWithin(const Json& v, const std::string& from, const std::string& to) {
  // Both ends count: for 20240401 to 20240430, the text 20240430 passes and 20240501 fails.
  return v.is_string() && v.get_ref<const std::string&>() >= from && v.get_ref<const std::string&>() <= to;
}

// The page id keeps the reply of one call from passing as the other's. The item is compared only
// when given: validateList has no single item to ask for, validateMovement does.
void scope(const Json& reply, const char* pageId, const QString& company, const QString& from, const QString& to,
           const std::optional<QString>& item = std::nullopt) {
  if (!reply.is_object() || !json::textIs(reply, "page_id", QString::fromLatin1(pageId)) || !json::textIs(reply, "company_guid", company) ||
      !json::textIs(reply, "from_date", from) || !json::textIs(reply, "to_date", to) || !isMap(reply, "tags") ||
      (item && !json::textIs(reply, "item_guid", *item)))
    lowStockFail(LowStockApi::kScope);
}

// Expects an object, which both callers have tested. The two figures may be null, since isNumber
// lets null through, but the guid must be a text with content because validateList uses it as the
// key for finding duplicates.
void row(const Json& r, const QString& company) {
  const Json& guid = json::member(r, "guid");
  if (!json::textIs(r, "company_guid", company) || !guid.is_string() || guid.get_ref<const std::string&>().empty() || !lowStockIsText(r, "name") ||
      !lowStockIsText(r, "base_unit") || !lowStockIsText(r, "cover_label") || !LowStockApi::isNumber(json::member(r, "on_hand")) ||
      !LowStockApi::isNumber(json::member(r, "usage_per_day")))
    lowStockFail(LowStockApi::kIdentity);
}

}  // namespace

// As texts, "-12.50" passes while "+5", ".5", "1,200" and "1e3" fail. Null counts as a number
// here, so a caller that needs a real figure has to test for null itself.
bool LowStockApi::isNumber(const Json& v) {
  static const QRegularExpression decimal(QStringLiteral("\\A-?\\d+(\\.\\d+)?\\z"));
  if (v.is_null()) return true;
  if (v.is_number()) return std::isfinite(v.get<double>());
  return v.is_string() && decimal.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}

// The stock position must be that of the window's last day, hence as_on_date is compared with
// toDate. An empty row list passes.
void LowStockApi::validateList(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& toDate,
                               const QString& tab, const QString& sort) {
  scope(reply, "stock.low_stock", companyGuid, fromDate, toDate);
  if (!json::textIs(reply, "tab", tab) || !json::textIs(reply, "sort", sort) || !json::textIs(reply, "as_on_date", toDate) ||
      !isList(reply, "rows") || !isMap(reply, "counts") || !lowStockIsText(reply, "information"))
    lowStockFail(kView);
  const Json& counts = reply.at("counts");
  for (const char* key : {"low", "nil", "negative", "other", "total"}) {
    const Json& n = json::member(counts, key);
    // Zero is a valid count, but 3.0 is refused because it is stored as a floating value, not an
    // integer.
    if (!n.is_number_integer() || n.get<std::int64_t>() < 0) lowStockFail(kCounts);
  }
  std::set<std::string> seen;
  for (const Json& r : reply.at("rows")) {
    if (!r.is_object()) lowStockFail(kRow);
    row(r, companyGuid);
    // insert reports false when the guid is already in the set. row has just proved that the guid
    // is a text, so the get cannot fail.
    if (!seen.insert(r.at("guid").get<std::string>()).second) lowStockFail(kDuplicate);
  }
}

// The item stands between the two dates in the parameter list; all are QString, so swapped
// arguments would still compile.
void LowStockApi::validateMovement(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& itemGuid,
                                   const QString& toDate) {
  scope(reply, "stock.low_stock.movement", companyGuid, fromDate, toDate, itemGuid);
  const Json& movement = json::member(reply, "movement");
  const Json& cover = json::member(reply, "cover");
  const Json& customer = json::member(reply, "customer");
  const Json& orders = json::member(reply, "orders");
  // Movement and cover each name the item again and must agree with the request, so parts
  // belonging to different items cannot be shown together.
  if (!movement.is_object() || !json::textIs(movement, "company_guid", companyGuid) || !json::textIs(movement, "item_guid", itemGuid) ||
      !json::textIs(movement, "from_date", fromDate) || !json::textIs(movement, "to_date", toDate) || !isList(movement, "months") ||
      !lowStockIsText(movement, "unit") || !cover.is_object() || !json::textIs(cover, "guid", itemGuid) || !customer.is_object() ||
      !isList(customer, "bills") || !orders.is_object() || !isMap(orders, "sales") || !isMap(orders, "purchase"))
    lowStockFail(kMovement);
  row(cover, companyGuid);
  const Json& top = json::member(customer, "top");
  // A null top customer is allowed, but then the bill list must be empty, because the loop below
  // refuses a bill that has no top customer.
  if (!top.is_null() && (!top.is_object() || !lowStockIsText(top, "customer_key") || !lowStockIsText(top, "customer") || !isNumber(json::member(top, "value"))))
    lowStockFail(kCustomer);
  const std::string from = json::toStd(fromDate), to = json::toStd(toDate);
  for (const Json& bill : customer.at("bills")) {
    // The null test on top comes before the customer keys are compared. value_exact must be a text
    // as well as a decimal, which shuts out the null and the bare number that isNumber alone would
    // accept.
    if (!bill.is_object() || !json::textIs(bill, "company_guid", companyGuid) || top.is_null() ||
        !json::equals(json::member(bill, "customer_key"), json::member(top, "customer_key")) || !lowStockIsText(bill, "voucher_guid") ||
        !dateWithin(json::member(bill, "date"), from, to) || !lowStockIsText(bill, "value_exact") || !isNumber(bill.at("value_exact")))
      lowStockFail(kBill);
  }
  const Json& sales = orders.at("sales");
  if (!isList(sales, "rows") || !isList(sales, "unavailable_rows") || !lowStockIsText(sales, "coverage_note") ||
      !lowStockIsText(orders.at("purchase"), "reason"))
    lowStockFail(kOrders);
  for (const char* list : {"rows", "unavailable_rows"})
    for (const Json& r : sales.at(list))
      if (!r.is_object() || !json::textIs(r, "company_guid", companyGuid) || !json::textIs(r, "stock_item_guid", itemGuid) ||
          !lowStockIsText(r, "voucher_guid"))
        lowStockFail(kOrderScope);
  for (const Json& month : movement.at("months")) {
    if (!month.is_object() || !lowStockIsText(month, "month") || !lowStockIsText(month, "from_date") || !lowStockIsText(month, "to_date") ||
        !isMap(month, "exact_decimal") || !json::member(month, "quantities_available").is_boolean())
      lowStockFail(kMonth);
    const std::string mFrom = month.at("from_date").get<std::string>(), mTo = month.at("to_date").get<std::string>();
    // A month may be cut short by the window: for a window from 20240415, a month of 20240415 to
    // 20240430 passes, while one starting at 20240401 fails.
    if (mFrom < from || mTo > to) lowStockFail(kMonthScope);
    const bool available = month.at("quantities_available").get<bool>();
    const Json& exact = month.at("exact_decimal");
    // The four keys must be present even when no quantities are available; null is accepted only
    // in that case.
    for (const char* key : {"opening_quantity", "inward_quantity", "outward_quantity", "closing_quantity"})
      if (!exact.contains(key) || !isNumber(exact.at(key)) || (available && exact.at(key).is_null())) lowStockFail(kQuantity);
    for (const char* list : {"inward_rows", "outward_rows", "closing_rows"}) {
      if (!isList(month, list)) lowStockFail(kEvidence);
      // A row is held to its own month, not just to the window: a voucher dated 20240502 under an
      // April month is refused. line_id may have any type except null.
      for (const Json& e : month.at(list))
        if (!e.is_object() || !json::textIs(e, "company_guid", companyGuid) || !json::textIs(e, "item_guid", itemGuid) ||
            !lowStockIsText(e, "voucher_guid") || !e.contains("line_id") || e.at("line_id").is_null() ||
            !dateWithin(json::member(e, "date"), mFrom, mTo))
          lowStockFail(kEvidenceScope);
    }
  }
}

// The parameters are taken by value because the reply is checked against them after the await,
// when a caller's references might be gone.
QCoro::Task<Json> LowStockApi::read(QString companyGuid, QString fromDate, QString toDate, QString tab, QString sort) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  Json params{{"companyGuid", json::toStd(companyGuid)}, {"fromDate", json::toStd(fromDate)}, {"toDate", json::toStd(toDate)},
              {"tab", json::toStd(tab)}, {"sort", json::toStd(sort)}};
  Json reply = co_await route->call(QStringLiteral("getFinalLowStock"), std::move(params));
  validateList(reply, companyGuid, fromDate, toDate, tab, sort);
  co_return reply;
}

QCoro::Task<Json> LowStockApi::movement(QString companyGuid, QString fromDate, QString itemGuid, QString toDate) const {
  const CallRoutePtr route = orCloud(rpc_);
  Json params{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}};
  Json reply = co_await route->call(QStringLiteral("getFinalLowStockMovement"), std::move(params));
  validateMovement(reply, companyGuid, fromDate, itemGuid, toDate);
  co_return reply;
}
