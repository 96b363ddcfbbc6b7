/*
 * Builds one registry out of the hand-made adapter families plus generic adapters made from a menu
 * of questions. The hand-made list comes first because its ids decide which ids are already taken
 * when the generic ones are built. One route is shared by the families and by the fallback generic
 * answer call.
 */
#include "final/ai_ask/compose/adapters/compose_app_registry.h"

#include "final/ai_ask/compose/adapters/compose_customer_adapters.h"
#include "final/ai_ask/compose/adapters/compose_default_adapters.h"
#include "final/ai_ask/compose/adapters/compose_ledger_group_adapters.h"
#include "final/ai_ask/compose/adapters/compose_money_adapters.h"
#include "final/ai_ask/compose/adapters/compose_purchase_adapters.h"
#include "final/ai_ask/compose/adapters/compose_receivables_adapters.h"
#include "final/ai_ask/compose/adapters/compose_sales_adapters.h"
#include "final/ai_ask/compose/adapters/compose_stock_adapters.h"

namespace compose {

QList<ComposeAdapter> composeHandAdapters(CallRoutePtr rpc) {
  // The default pair reads over the default cloud client; the families after it read through rpc, each at
  // its place: customer, receivables, stock and margin, money, sales, ledger groups, purchases.
  QList<ComposeAdapter> adapters = composeDefaultRegistryAdapters();
  // Each family gets its own copy of the route pointer, so rpc must not be moved from before the
  // last call.
  adapters += composeCustomerAdapters(rpc);
  adapters += composeReceivablesAdapters(rpc);
  adapters += composeStockAdapters(rpc);
  adapters += composeMoneyAdapters(rpc);
  adapters += composeSalesAdapters(rpc);
  adapters += composeLedgerGroupAdapters(rpc);
  adapters += composePurchaseAdapters(rpc);
  return adapters;
}

ComposeRegistry composeAppRegistry(CallRoutePtr rpc, const QList<FinalQuestionListing>& menu,
                                   ComposeGenericAnswersPtr genericAnswer) {
  QList<ComposeAdapter> adapters = composeHandAdapters(rpc);
  // With an empty menu genericAnswer is ignored, even when one was passed.
  if (!menu.isEmpty()) {
    QSet<QString> taken;
    for (const ComposeAdapter& a : adapters) taken.insert(a.id);
    // Still needs rpc here, which is why it was copied rather than moved into the hand-made list
    // above.
    if (!genericAnswer) genericAnswer = std::make_shared<const ComposeGenericAnswers>(rpc);
    adapters += composeGenericAdapters(menu, std::move(genericAnswer), taken);
  }
  return ComposeRegistry(std::move(adapters));
}

}  // namespace compose
