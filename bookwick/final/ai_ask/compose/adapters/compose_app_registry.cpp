#include "final/ai_ask/compose/adapters/compose_app_registry.h"

#include "final/ai_ask/compose/adapters/compose_default_adapters.h"

namespace compose {

QList<ComposeAdapter> composeHandAdapters(CallRoutePtr rpc) {
  (void)rpc;  // the default pair reads over the default cloud client; later families read through rpc
  return composeDefaultRegistryAdapters();
}

ComposeRegistry composeAppRegistry(CallRoutePtr rpc) { return ComposeRegistry(composeHandAdapters(std::move(rpc))); }

}  // namespace compose
