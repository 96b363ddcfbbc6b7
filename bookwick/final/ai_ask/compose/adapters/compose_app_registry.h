#pragma once
// Every adapter family of the app, in one registry. Today the families hold the default sales pair;
// each adapters area adds its family at its place in composeHandAdapters.
#include "ai_ask/compose/compose_registry.h"
#include "core/call_route.h"

#include <QList>

namespace compose {

// The hand-made adapters, family by family. rpc: the call road the families read through.
QList<ComposeAdapter> composeHandAdapters(CallRoutePtr rpc);
ComposeRegistry composeAppRegistry(CallRoutePtr rpc);

}  // namespace compose
