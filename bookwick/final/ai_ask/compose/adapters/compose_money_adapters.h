#pragma once
// The money group of the compose registry: sixteen adapters over expenses (the catalogue's expense
// questions), income (the paged income question), bank balances, cash and bank movement and receipt
// sources, with the readers each reply goes through. Every reader is a pure function of its request and
// reply and throws FormatError at the first mismatch; a step without the name it needs throws ArgumentError.
// Where parts are added up against a stated total, the amounts are compared as the exact decimals they
// were written as, so a difference of exactly 0.01 passes.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"

#include <QList>
#include <vector>

namespace compose {

// rpc: the registry's route, which the bank, movement and receipt-source reads ask through. cloud: where
// the income and expense reads go; none is the cloud client.
QList<ComposeAdapter> composeMoneyAdapters(CallRoutePtr rpc, CallRoutePtr cloud = nullptr);
ComposeAdapter composeExpenseHeadByMonthAdapter(CallRoutePtr cloud = nullptr);

// Income: the pages of one question joined in order (taken by value: the rows are moved), then read.
Json composeMergeIncomePages(std::vector<Json> pages);
ComposeRead composeReadFromIncomeOverview(const ComposeRequest& request, const Json& merged);
ComposeRead composeReadFromIncomeHeads(const ComposeRequest& request, const Json& merged);
ComposeRead composeReadFromIncomeGroups(const ComposeRequest& request, const Json& merged);
ComposeRead composeReadFromIncomeTrend(const ComposeRequest& request, const Json& merged);

// Expenses: the answer map of the catalogue question.
ComposeRead composeReadFromExpenseMoneyWent(const ComposeRequest& request, const Json& answer);
ComposeRead composeReadFromExpenseTopHeads(const ComposeRequest& request, const Json& answer);
ComposeRead composeReadFromExpenseHeadsInMinus(const ComposeRequest& request, const Json& answer);
ComposeRead composeReadFromExpenseIncomeHeadsInDebit(const ComposeRequest& request, const Json& answer);
ComposeRead composeReadFromExpenseMonthly(const ComposeRequest& request, const Json& answer);
ComposeRead composeReadFromExpenseHeadByMonth(const ComposeRequest& request, const Json& answer);

// Cash and bank: the reply of "getFinalBusinessQuestion". The movement reader picks its question by the
// request's id.
ComposeRead composeReadFromBankAccounts(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromBankBalance(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCashBankMovement(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromReceiptSources(const ComposeRequest& request, const Json& reply);

}  // namespace compose
