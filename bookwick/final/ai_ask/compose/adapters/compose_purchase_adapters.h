#pragma once
// The purchase group of the compose registry: eleven adapters over the purchase question, one table of
// asks read through one purchase client. A read fetches up to 20 pages of 500 rows, checks each page's
// echo and that the pages agree, and turns them into one read. The reader is a pure function of its
// request, ask and pages and throws FormatError at the first mismatch; a step without the supplier or item
// it needs throws ArgumentError before anything is sent.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"
#include "final/purchase/purchase_question_api.h"

#include <QList>
#include <optional>
#include <vector>


namespace compose {

// Where an ask's rows come from: the first page's voucher split, or the rows of every page in order.
enum class ComposePurchaseRows { components, answer };

struct ComposePurchaseAsk {
  ComposePurchaseRows rows;
  bool itemLevel;
  bool reducesPurchases;
  const char* id;
  const char* label;
  bool listsRows;
  bool monthly;
  const char* needs;  // "ledger", "item" or none
};

// The eleven, in the registry's order.
const std::vector<ComposePurchaseAsk>& composePurchaseAsks();
// The kind of name a question's rows are, or none.
std::optional<QString> composePurchaseRowKind(const QString& id);

// rpc: the registry's route; none is the cloud client.
QList<ComposeAdapter> composePurchaseAdapters(CallRoutePtr rpc);

QCoro::Task<ComposeRead> composeReadPurchase(PurchaseQuestionApi api, ComposeRequest request, ComposePurchaseAsk ask);
ComposeRead composeReadFromPurchasePages(const ComposeRequest& request, const ComposePurchaseAsk& ask,
                                         const std::vector<Json>& pages);

}  // namespace compose
