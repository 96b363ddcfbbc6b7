#pragma once
// Every adapter of the app in one registry: the hand-made families in their fixed order, then a generic
// adapter for each eligible menu question no family covers.
#include "ai_ask/compose/compose_registry.h"
#include "core/call_route.h"
#include "final/ai_ask/compose/adapters/compose_generic_adapters.h"
#include "final_records/final_question_listing.h"

#include <QList>

namespace compose {

// The hand-made adapters, family by family. rpc: the call road the families read through.
QList<ComposeAdapter> composeHandAdapters(CallRoutePtr rpc);
// Without a menu the registry holds no generic adapters; without a generic answer call they ask
// "getFinalQuestionAnswer" through rpc.
ComposeRegistry composeAppRegistry(CallRoutePtr rpc, const QList<FinalQuestionListing>& menu = {},
                                   ComposeGenericAnswersPtr genericAnswer = nullptr);

}  // namespace compose
