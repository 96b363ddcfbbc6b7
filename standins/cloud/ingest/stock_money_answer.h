#pragma once
// The keys every stock money answer carries whatever it ranks: the request's search and selection echoed as
// sent, offset 0, the view, the count of matching rows, the complete-reply flag, the reconciliation rows and
// the exact total; and the paged form cut from the whole list.
#include "core/json.h"

namespace cloud_standin {

// `answer` holds the whole matching list in `rows`; `view` is "godowns", "godown", "groups" or "group".
// With a `pageSize` in the request the rows are cut to it and `has_more` says whether any were left out.
void completeStockMoneyAnswer(Json& answer, const Json& request, const char* view);
// The reply around an answer: {"answer": ..., "presentation": {...}}.
Json stockMoneyReply(Json answer);
// Only the rows whose name contains the request's search, in any case.
void keepSearchMatches(Json& rows, const Json& request);

}  // namespace cloud_standin
