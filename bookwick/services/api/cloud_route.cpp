/*
 * Wraps the cloud clients as CallRoute objects, so callers can make a call without knowing which
 * client or method serves it. The classes differ in the client they pick, the method they use and
 * how they treat null parameters; the functions at the end hand them out. Routes bound to no
 * client look one up inside call(), which lets a client installed later take effect on routes
 * already held.
 */
#include "services/api/cloud_route.h"

#include "services/api/api_client.h"
#include "services/api/cached_api_client.h"

#include <nlohmann/json.hpp>

namespace {

// Null parameters are no parameters: the call goes out with an empty body either way.
std::optional<Json> argsOf(Json params) {
  if (params.is_null()) return std::nullopt;
  return std::optional<Json>(std::move(params));
}

class CloudRoute final : public CallRoute {
 public:
  explicit CloudRoute(bool longCall) : long_(longCall) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    if (long_) return ApiClient::instance().rpcLong(std::move(name), argsOf(std::move(params)));
    return ApiClient::instance().rpc(std::move(name), argsOf(std::move(params)));
  }

 private:
  bool long_;
};

class ClientRoute final : public CallRoute {
 public:
  explicit ClientRoute(ApiClient& client) : client_(client) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    return client_.rpc(std::move(name), argsOf(std::move(params)));
  }

 private:
  ApiClient& client_;
};

// The call name is used as the path as it stands, and the body is passed on even when null, unlike
// in CloudPostRoute.
class PostRoute final : public CallRoute {
 public:
  explicit PostRoute(ApiClient* client) : client_(client) {}
  QCoro::Task<Json> call(QString path, Json body) const override {
    return cloudClient(client_).post(std::move(path), std::move(body));
  }

 private:
  ApiClient* client_;
};

class CloudPostRoute final : public CallRoute {
 public:
  QCoro::Task<Json> call(QString name, Json params) const override {
    // Null becomes {} here, so the call "x" without parameters posts an empty object to /v1/rpc/x.
    if (params.is_null()) params = Json::object();
    return ApiClient::instance().post(QStringLiteral("/v1/rpc/") + name, std::move(params));
  }
};

class CachedCloudRoute final : public CallRoute {
 public:
  CachedCloudRoute(CachedApiClient::Validator validator, CachedApiClient* cache)
      : validator_(std::move(validator)), cache_(cache) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    CachedApiClient& cache = cache_ ? *cache_ : CachedApiClient::instance();
    // The validator stays with the route and is copied into each read, so one route can serve
    // several reads in progress.
    return cache.rpc(std::move(name), std::move(params), validator_);
  }

 private:
  CachedApiClient::Validator validator_;
  CachedApiClient* cache_;
};

}  // namespace

CallRoutePtr cloudRoute() {
  static const CallRoutePtr route = std::make_shared<const CloudRoute>(false);
  return route;
}

CallRoutePtr longCloudRoute() {
  static const CallRoutePtr route = std::make_shared<const CloudRoute>(true);
  return route;
}

CallRoutePtr cloudPostRoute() {
  static const CallRoutePtr route = std::make_shared<const CloudPostRoute>();
  return route;
}

CallRoutePtr orCloud(CallRoutePtr given) { return given ? std::move(given) : cloudRoute(); }

CallRoutePtr clientRoute(ApiClient& client) { return std::make_shared<const ClientRoute>(client); }

CallRoutePtr postRoute(ApiClient* client) {
  if (client) return std::make_shared<const PostRoute>(client);
  // Made once, so routes without a client compare equal by pointer; the branch above makes a new
  // route each time, and two of those differ even for the same client.
  static const CallRoutePtr route = std::make_shared<const PostRoute>(nullptr);
  return route;
}

ApiClient& cloudClient(ApiClient* given) { return given ? *given : ApiClient::instance(); }

CallRoutePtr cachedCloudRoute(std::function<void(const Json&)> validator, CachedApiClient* cache) {
  return std::make_shared<const CachedCloudRoute>(std::move(validator), cache);
}
