/*
 * Builds the two starter reads, example entries and net receivable, as coroutines over one call
 * route, and passes them with the scope to the loader that takes such reads.
 */
#include "final/ai_ask/starters/ai_ask_book_facts.h"

#include "kits/home/final_home_receivables_api.h"
#include "kits/home/final_home_search_examples_api.h"

namespace ai_ask {

AiAskBookFactReads aiAskBookFactReads(CallRoutePtr rpc) {
  AiAskBookFactReads reads;
  // The captured route belongs to the closure, not to the coroutine, so it is used before the
  // first co_await; the api object built from it lives in the coroutine.
  reads.examples = [rpc](HomeSearchScope scope) -> QCoro::Task<QList<AiAskStarterExample>> {
    const FinalHomeSearchExamplesApi api(rpc);
    auto job = api.loadEntries(std::move(scope));
    const QList<FinalHomeSearchExample> entries = co_await std::move(job);
    QList<AiAskStarterExample> out;
    for (const FinalHomeSearchExample& e : entries) out.append({e.kind, e.label});
    co_return out;
  };
  reads.netReceivable = [rpc](QString asOnYmd, QString companyGuid) -> QCoro::Task<double> {
    const FinalHomeReceivablesApi api(rpc);
    auto job = api.netClosing(std::move(asOnYmd), std::move(companyGuid));
    const double net = co_await std::move(job);
    co_return net;
  };
  return reads;
}

QCoro::Task<AiAskBookFacts> loadAiAskBookFacts(CallRoutePtr rpc, HomeSearchScope scope) {
  auto job = loadAiAskBookFacts(aiAskBookFactReads(std::move(rpc)), std::move(scope));
  const AiAskBookFacts facts = co_await std::move(job);
  co_return facts;
}

}  // namespace ai_ask
