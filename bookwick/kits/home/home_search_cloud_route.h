#pragma once
// The home search's default road: the shared cloud client's rpc, looked up at each call.
#include "core/call_route.h"

CallRoutePtr homeSearchCloudRoute();
// The given route, or the cloud client's when none is given.
inline CallRoutePtr homeSearchRouteOr(CallRoutePtr route) { return route ? std::move(route) : homeSearchCloudRoute(); }
