#include "final/question_bank/traded_margin/traded_margin_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/stock_movement_api.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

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
  const Json reply = co_await route->call(kCallName, ask.request());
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
  const Json reply = co_await route->call(ask.callName(), ask.request());
  validate(reply, ask);
  co_return reply;
}

QCoro::Task<Json> TradedMarginApi::read(QString companyGuid, QString fromDate, QString itemGuid, QString toDate, bool trend,
                                        bool yearToDate) const {
  TradedMarginAsk ask{std::move(companyGuid), std::move(fromDate), std::move(itemGuid), std::move(toDate), trend, yearToDate};
  auto job = read(std::move(ask));
  co_return co_await std::move(job);
}

QCoro::Task<Json> TradedMarginApi::items(QString companyGuid, QString fromDate, QString toDate) const {
  const StockMovementApi movement(rpc_);  // no call stays no call: the reader's own default carries it
  auto job = movement.read(std::move(companyGuid), std::move(fromDate), std::move(toDate));
  co_return co_await std::move(job);
}

Json TradedMarginApi::voucherRequest(const QString& companyGuid, const QString& fromDate, const QString& itemGuid,
                                     const QString& toDate, const QString& voucherGuid) {
  return Json{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}, {"voucherGuid", json::toStd(voucherGuid)}};
}

void TradedMarginApi::validateVoucher(const Json& reply, const Json& request) {
  const auto same = [&](const char* got, const char* sent) {
    const Json* v = json::find(reply, got);
    return v && *v == request.at(sent);
  };
  if (!reply.is_object() || !same("company_guid", "companyGuid") || !same("item_guid", "itemGuid") ||
      !same("from_date", "fromDate") || !same("to_date", "toDate"))
    throw FormatError(QStringLiteral("Margin voucher scope does not match."));
  const Json* voucher = json::find(reply, "voucher");
  if (!isMap(voucher) || json::member(*voucher, "voucher_guid") != request.at("voucherGuid") ||
      json::member(*voucher, "company_guid") != request.at("companyGuid"))
    throw FormatError(QStringLiteral("Margin voucher scope does not match."));
}

QCoro::Task<Json> TradedMarginApi::voucher(QString companyGuid, QString fromDate, QString itemGuid, QString toDate,
                                           QString voucherGuid) const {
  const CallRoutePtr route = orCloud(rpc_);
  const Json request = voucherRequest(companyGuid, fromDate, itemGuid, toDate, voucherGuid);
  const Json reply = co_await route->call(kVoucherCallName, request);
  validateVoucher(reply, request);
  co_return reply;
}

QCoro::Task<std::optional<VoucherDetail>> TradedMarginApi::voucherDetail(UniversalVoucherRequest request) const {
  if (!rpc_) {
    auto job = VoucherDetailService::instance().fromDb(std::move(request));
    co_return co_await std::move(job);
  }
  const CallRoutePtr route = rpc_;
  const Json reply = co_await route->call(QStringLiteral("getVoucherDetail"), VoucherDetailService::params(request));
  co_return VoucherDetailService::fromPayload(reply, request);
}
