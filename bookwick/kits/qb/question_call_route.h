#pragma once
// The route one opener value names, for pages opened with a "call": a question API or a call route.
#include "core/call_route.h"

#include <QVariant>

// A question API (then its customerRpc), else a call route; null for anything else, a null API included.
CallRoutePtr routeOfCall(const QVariant& call);
