#pragma once
// Suggestions from the company's own books for the home search bar ("getFinalHomeSearchExamples"): at most
// two ledgers and one item, each checked against the books asked for before any is shown.
#include "core/call_route.h"
#include "final_records/final_home_search.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

struct FinalHomeSearchExample {
  QString kind;  // "ledger" or "item"
  QString label;
  bool operator==(const FinalHomeSearchExample&) const = default;
};

class FinalHomeSearchExamplesApi {
 public:
  // Without a route the shared cloud client is used, looked up at each call.
  explicit FinalHomeSearchExamplesApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<QList<FinalHomeSearchExample>> loadEntries(HomeSearchScope scope) const;
  // The labels alone, in reply order.
  QCoro::Task<QStringList> load(HomeSearchScope scope) const;

  static Json params(const HomeSearchScope& scope);
  // The reply checked against the request; FormatError with the first broken rule's sentence.
  static QList<FinalHomeSearchExample> read(const HomeSearchScope& scope, const Json& reply);

 private:
  CallRoutePtr rpc_;
};
