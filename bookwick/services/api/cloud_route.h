#pragma once
// The cloud client as a call route: what a screen or service calls through when it is given no route of
// its own. Each call goes to the client installed at that moment (ApiClient::instance()), so a test that
// installs its own client is followed without making new routes.
#include "core/call_route.h"

#include <functional>

// One route per kind, made once: a state can compare the route it holds with these.
CallRoutePtr cloudRoute();      // ApiClient::rpc
CallRoutePtr longCloudRoute();  // ApiClient::rpcLong, for calls that may run for minutes
// ApiClient::post to "/v1/rpc/<name>": the body goes out as given (an empty object for none), with none of
// the named calls' on-device answers or shared reads in between.
CallRoutePtr cloudPostRoute();

// `given`, or the cloud route when none is given.
CallRoutePtr orCloud(CallRoutePtr given);

// Reads kept in the answer cache (CachedApiClient::instance()); a reply `validator` refuses is neither
// stored nor given (it throws). No validator keeps every reply.
CallRoutePtr cachedCloudRoute(std::function<void(const Json&)> validator = {});
