#pragma once
// The assistant's starter facts read through one server call (the Question Bank's customer call): up to two
// example ledgers and one item of the screen's period, and the net receivable on its last day.
#include "ai_ask/ai_ask_starters.h"
#include "core/call_route.h"

namespace ai_ask {

AiAskBookFactReads aiAskBookFactReads(CallRoutePtr rpc);
QCoro::Task<AiAskBookFacts> loadAiAskBookFacts(CallRoutePtr rpc, HomeSearchScope scope);

}  // namespace ai_ask
