/*
 * Sends a named call with its JSON parameters through the shared ApiClient, using one stateless
 * route built on first use and handed to each caller.
 */
#include "final/home/home_search_cloud_route.h"

#include "services/api/api_client.h"

#include <nlohmann/json.hpp>

namespace {

class CloudRoute final : public CallRoute {
 public:
  QCoro::Task<Json> call(QString name, Json params) const override {
    auto job = ApiClient::instance().rpc(std::move(name), std::move(params));
    co_return co_await std::move(job);
  }
};

}  // namespace

CallRoutePtr homeSearchCloudRoute() {
  static const CallRoutePtr route = std::make_shared<CloudRoute>();
  return route;
}
