#pragma once
// The cloud client as a call route: what a screen or service calls through when it is given no route of
// its own. Each call goes to the client installed at that moment (ApiClient::instance()), so a test that
// installs its own client is followed without making new routes.
#include "core/call_route.h"

#include <functional>

class ApiClient;
class CachedApiClient;

// One route per kind, made once: a state can compare the route it holds with these.
CallRoutePtr cloudRoute();      // ApiClient::rpc
CallRoutePtr longCloudRoute();  // ApiClient::rpcLong, for calls that may run for minutes
// ApiClient::post to "/v1/rpc/<name>": the body goes out as given (an empty object for none), with none of
// the named calls' on-device answers or shared reads in between.
CallRoutePtr cloudPostRoute();

// `given`, or the cloud route when none is given.
CallRoutePtr orCloud(CallRoutePtr given);

// Named calls through one given client (ApiClient::rpc), which must outlive the route: for tests and
// adapters that hold their own client.
CallRoutePtr clientRoute(ApiClient& client);

// Posts whose call name is the request's path (ApiClient::post): through `client`, or through the client
// installed at each call when none is given.
CallRoutePtr postRoute(ApiClient* client = nullptr);

// `given`, or the client installed at this moment: for fronts that post bodies already written as text,
// which no route carries.
ApiClient& cloudClient(ApiClient* given);

// Reads kept in the answer cache (`cache`, else CachedApiClient::instance() at each call); a reply `validator`
// refuses is neither stored nor given (it throws). No validator keeps every reply.
CallRoutePtr cachedCloudRoute(std::function<void(const Json&)> validator = {}, CachedApiClient* cache = nullptr);
