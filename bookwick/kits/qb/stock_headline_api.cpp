/*
 * Fetches the stock-in-hand figure for one company and day and refuses a reply that does not fit
 * the request. The check is static and takes the request's values as arguments, so the dashboard
 * can run it on a headline nested in its own reply. It covers scope and state first, then the
 * figure, then the two optional dates.
 */
#include "kits/qb/stock_headline_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

void StockHeadlineApi::validate(const Json& reply, const QString& asOnYmd, const QString& companyGuid) {
  const auto incomplete = [] { throw FormatError(QStringLiteral("Stock headline scope or value is incomplete")); };
  if (!reply.is_object()) incomplete();
  const Json& state = json::member(reply, "state");
  const Json& available = json::member(reply, "value_available");
  const Json& exact = json::member(reply, "exact_decimal");
  // value_available must agree with state: true goes with "ready" and false with "unavailable".
  // The state is read as a string only after oneOf has matched it to one of those two texts.
  if (!json::textIs(json::member(reply, "calculation_id"), QStringLiteral("stock.headline.v1")) ||
      !json::textIs(json::member(reply, "company_guid"), companyGuid) || !json::textIs(json::member(reply, "as_on_date"), asOnYmd) ||
      !json::oneOf(json::member(reply, "basis"), {"inventory", "typed", "unavailable"}) || !json::oneOf(state, {"ready", "unavailable"}) ||
      !available.is_boolean() || available.get<bool>() != (state.get_ref<const std::string&>() == "ready") ||
      !json::member(reply, "tags").is_object() || !json::member(reply, "information").is_string() || !exact.is_object() ||
      !exact.contains("value"))
    incomplete();
  const Json& value = exact.at("value");
  if (available.get<bool>()) {
    static const QRegularExpression decimal(QStringLiteral("\\A-?\\d+(\\.\\d+)?\\z"));
    // An available figure cannot rest on the basis "unavailable", and it must be text, never a
    // JSON number.
    if (json::textIs(json::member(reply, "basis"), QStringLiteral("unavailable")) || !value.is_string()) incomplete();
    const QString text = json::toQString(value.get_ref<const std::string&>());
    bool ok = false;
    const double n = text.toDouble(&ok);
    // The pattern sets the notation; the conversion also refuses a run of digits too long for a
    // double.
    if (!decimal.match(text).hasMatch() || !ok || !std::isfinite(n)) incomplete();
  } else if (!value.is_null()) {
    // A figure sent along with value_available false is refused too.
    incomplete();
  }
  for (const char* key : {"stated_at", "last_changed_at"}) {
    if (!reply.contains(key) || reply.at(key).is_null()) continue;
    const Json& d = reply.at(key);
    static const QRegularExpression eightDigits(QStringLiteral("\\A\\d{8}\\z"));
    // Eight-digit yyyyMMdd texts sort like the days they name, so a plain text comparison finds a
    // later day: for the as-on date "20240331", "20240401" is refused and "20240331" itself
    // passes.
    if (!d.is_string() || !eightDigits.match(json::toQString(d.get_ref<const std::string&>())).hasMatch() ||
        json::toQString(d.get_ref<const std::string&>()) > asOnYmd)
      throw FormatError(QStringLiteral("Stock statement date is invalid"));
  }
}

QCoro::Task<Json> StockHeadlineApi::read(QString asOnYmd, QString companyGuid) const {
  Json args{{"companyGuid", json::toStd(companyGuid)}, {"asOnDate", json::toStd(asOnYmd)}};
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  Json reply = co_await route->call(QStringLiteral("getFinalStockHeadline"), std::move(args));
  validate(reply, asOnYmd, companyGuid);
  co_return reply;
}
