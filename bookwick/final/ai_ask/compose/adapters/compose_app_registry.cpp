#include "final/ai_ask/compose/adapters/compose_app_registry.h"

#include "final/ai_ask/compose/adapters/compose_default_adapters.h"

namespace compose {

QList<ComposeAdapter> composeHandAdapters(CallRoutePtr rpc) {
  (void)rpc;  // the default pair reads over the default cloud client; later families read through rpc
  return composeDefaultRegistryAdapters();
}

ComposeRegistry composeAppRegistry(CallRoutePtr rpc, const QList<FinalQuestionListing>& menu,
                                   ComposeGenericAnswer genericAnswer) {
  QList<ComposeAdapter> adapters = composeHandAdapters(rpc);
  if (!menu.isEmpty()) {
    QSet<QString> taken;
    for (const ComposeAdapter& a : adapters) taken.insert(a.id);
    if (!genericAnswer) genericAnswer = composeGenericAnswerOver(rpc);
    adapters += composeGenericAdapters(menu, std::move(genericAnswer), taken);
  }
  return ComposeRegistry(std::move(adapters));
}

}  // namespace compose
