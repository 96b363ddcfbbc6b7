#include "final/question_bank/traded_margin/traded_margin_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

bool isMap(const Json* v) { return v && v->is_object(); }
bool isList(const Json* v) { return v && v->is_array(); }
bool absentOrNull(const Json* v) { return !v || v->is_null(); }

// The reply's member is the sent text; with nothing sent it is absent or null.
bool echoes(const Json& reply, const char* key, const std::optional<QString>& sent) {
  const Json* got = json::find(reply, key);
  if (!sent) return absentOrNull(got);
  return got && json::textIs(*got, *sent);
}

}  // namespace

Json CustomerTradedMarginAsk::request() const {
  Json r{{"companyGuid", json::toStd(companyGuid)}, {"questionId", json::toStd(questionId)},
         {"fromDate", json::toStd(fromDate)},       {"toDate", json::toStd(toDate)}};
  if (customerGuid) r["customerGuid"] = json::toStd(*customerGuid);
  if (itemGuid) r["itemGuid"] = json::toStd(*itemGuid);
  if (previousFromDate) r["previousFromDate"] = json::toStd(*previousFromDate);
  if (previousToDate) r["previousToDate"] = json::toStd(*previousToDate);
  if (dimension) r["dimension"] = json::toStd(*dimension);
  if (limit) r["limit"] = *limit;
  return r;
}

bool CustomerTradedMarginApi::isRanking(const QString& id) {
  static const QStringList rankings{QStringLiteral("stock.margin_highest_profit"), QStringLiteral("stock.margin_lowest_profit"),
                                    QStringLiteral("stock.margin_highest_rate"),   QStringLiteral("stock.margin_lowest_rate"),
                                    QStringLiteral("stock.margin_losses"),         QStringLiteral("stock.margin_contribution"),
                                    QStringLiteral("stock.margin_concentration")};
  return rankings.contains(id);
}

void CustomerTradedMarginApi::validate(const Json& reply, const CustomerTradedMarginAsk& ask) {
  const auto fail = [] { throw FormatError(QStringLiteral("Margin selection does not match.")); };
  if (!reply.is_object() || !echoes(reply, "company_guid", ask.companyGuid) || !echoes(reply, "question_id", ask.questionId) ||
      !echoes(reply, "from_date", ask.fromDate) || !echoes(reply, "to_date", ask.toDate) ||
      !echoes(reply, "customer_guid", ask.customerGuid) || !echoes(reply, "item_guid", ask.itemGuid))
    fail();
  if ((ask.previousFromDate && !echoes(reply, "previous_from_date", ask.previousFromDate)) ||
      (ask.previousToDate && !echoes(reply, "previous_to_date", ask.previousToDate)) ||
      (ask.dimension && !echoes(reply, "dimension", ask.dimension)))
    fail();
  if (ask.questionId == QLatin1String("stock.margin_monthly_trend")) {
    if (!isMap(json::find(reply, "selected")) || !isList(json::find(reply, "periods")) || !isMap(json::find(reply, "charts"))) fail();
  } else if (isRanking(ask.questionId)) {
    if (!isMap(json::find(reply, "summary")) || !isList(json::find(reply, "rows"))) fail();
  } else if (!isMap(json::find(reply, "summary"))) {
    fail();
  }
}

QCoro::Task<Json> CustomerTradedMarginApi::read(CustomerTradedMarginAsk ask) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  Json reply = co_await route->call(kCallName, ask.request());
  validate(reply, ask);
  co_return reply;
}

QString TradedMarginAsk::callName() const { return trend ? TradedMarginApi::kTrendCallName : TradedMarginApi::kCallName; }

Json TradedMarginAsk::request() const {
  return Json{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}, {"periodMode", yearToDate ? "year_to_date" : "selected"}};
}

void TradedMarginApi::validate(const Json& reply, const TradedMarginAsk& ask) {
  const auto fail = [] { throw FormatError(QStringLiteral("Margin answer scope does not match.")); };
  if (!reply.is_object() || !echoes(reply, "company_guid", ask.companyGuid) || !echoes(reply, "item_guid", ask.itemGuid) ||
      !echoes(reply, "to_date", ask.toDate))
    fail();
  if (!ask.yearToDate && !echoes(reply, "from_date", ask.fromDate)) fail();
  const Json* from = json::find(reply, "from_date");
  if (!from || !from->is_string()) fail();
  if (ask.trend ? !isList(json::find(reply, "periods")) : !(json::find(reply, "state") && json::find(reply, "state")->is_string()))
    fail();
}

QCoro::Task<Json> TradedMarginApi::read(TradedMarginAsk ask) const {
  const CallRoutePtr route = orCloud(rpc_);
  Json reply = co_await route->call(ask.callName(), ask.request());
  validate(reply, ask);
  co_return reply;
}
