/*
 * Fetches one company's masters with a single call through the held route and parses the reply;
 * nothing is cached here, so each fetch goes to the route again.
 */
#include "services/api/voucher_masters_api.h"

#include "services/api/cloud_route.h"

VoucherMastersApi::VoucherMastersApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

VoucherMastersApi& VoucherMastersApi::instance() {
  static VoucherMastersApi api;
  return api;
}

QCoro::Task<VoucherMasters> VoucherMastersApi::fetch(QString companyGuid) const {
  Json params = Json::object();
  params["companyGuid"] = json::toStd(companyGuid);
  const Json reply = co_await route_->call(QStringLiteral("getVoucherMasters"), std::move(params));
  co_return VoucherMasters::fromJson(reply);
}
