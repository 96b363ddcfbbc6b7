#pragma once
// The keys every stock money answer carries whatever it ranks: the request's search and selection echoed as
// sent, offset 0, the view, the count of matching rows, the complete-reply flag, the reconciliation rows and
// the exact total; and the paged form cut from the whole list.
#include "core/json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cloud_standin {

struct ItemGodownOn;

// `answer` holds the whole list in `rows`, ranked; `view` is "godowns", "godown", "groups" or "group".
// Each row gets its rank, its share of the whole list's value and its rank bar (0 below zero), a ranking
// its concentration; then only the rows matching the search stay, and with a `pageSize` in the request
// they are cut to it and `has_more` says whether any were left out.
void completeStockMoneyAnswer(Json& answer, const Json& request, const char* view);
// The reply around an answer: {"answer": ..., "presentation": the texts of its view}.
Json stockMoneyReply(Json answer);
// The display texts of a godown ("godowns", "godown") or stock group ("groups", "group") answer.
Json stockMoneyPresentation(const std::string& view);
// One place of an item whose cost is not established, as the cost-checking sheet lists it.
Json stockCostPendingRow(const std::string& company, const ItemGodownOn& place);
// Only the rows whose name contains the request's search, in any case.
void keepSearchMatches(Json& rows, const Json& request);

// An item holding below zero stock in a ranked row: the row's key (under `rowKeyField` of the row), the
// item, and its value in paise (0 without a cost rate).
struct BelowZeroHolding {
  std::string rowKey, item;
  std::int64_t paise = 0;
};
// The answer's `negative_note` (how many items of the selection are below zero and their value: the net
// totals let shares pass 100%) and a `value_note` on every row holding such an item; nothing when none is.
// `itemRows`: the rows are the items themselves. Run before the rows are cut to the search or the page.
void putBelowZeroNotes(Json& answer, const std::vector<BelowZeroHolding>& held, const char* rowKeyField, bool itemRows);
// "₹1,23,456.78", the minus sign U+2212 before it for an amount below zero.
std::string indianRupees(std::int64_t paise);

}  // namespace cloud_standin
