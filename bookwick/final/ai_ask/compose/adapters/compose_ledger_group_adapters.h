#pragma once
// The ledger-group family of the compose registry: what customers owe (Sundry Debtors), what is owed to
// suppliers net (Sundry Creditors), the Duties & Taxes balance, and payments by purpose. Each read is one
// answer checked against the company and dates asked, a headline with one row per customer, supplier, tax
// category or purpose, refused when the rows do not add up to the headline within 0.01 (as the exact
// decimals written). A credit balance counts plus, a debit balance minus. Readers are pure functions of
// request and reply and throw FormatError at the first mismatch.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"

#include <QList>

namespace compose {

// rpc: the registry's route; the group snapshots are asked through their clients over it.
QList<ComposeAdapter> composeLedgerGroupAdapters(CallRoutePtr rpc);

ComposeRead composeReadFromDebtorsGroup(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCreditorsGroup(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromDutiesTaxGroup(const ComposeRequest& request, const Json& reply);
// The purpose question is the request's id.
ComposeRead composeReadFromPaymentPurpose(const ComposeRequest& request, const Json& reply);

}  // namespace compose
