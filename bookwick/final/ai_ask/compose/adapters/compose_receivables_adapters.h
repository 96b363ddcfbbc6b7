#pragma once
// The receivables family of the compose registry: collections over a period, who owes and who is in credit
// (R1), open bills by age for the firm or one customer (R2), one customer's dues now and the customers to
// follow up first. Every read is strict: an echo that differs from what was sent, a customer listed twice,
// a count that does not match the rows or a state word it does not know fails the step (FormatError)
// rather than giving a partial figure. Readers are pure functions of request and reply. The books changing
// while a prepared answer loads (409 "receivables_changed") passes through for the engine to read again.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"

#include <QList>

namespace compose {

// rpc: the registry's route; none is the cloud client. Nothing is sent while the list is built.
QList<ComposeAdapter> composeReceivablesAdapters(CallRoutePtr rpc);

ComposeRead composeReadFromCollections(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromReceivablesOwing(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCreditBalances(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromAgeing(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCustomerAgeing(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCustomerDues(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCollectionPriority(const ComposeRequest& request, const Json& reply);

}  // namespace compose
