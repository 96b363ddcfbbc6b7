#pragma once
// Whether a customer stopped buying and paying: the last sale, the last receipt, the ledger closing and the
// unpaid bills ten at a time, as on one day. The reply must stay in the customer's scope and the page asked.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CustomerBuyingPaymentsApi {
 public:
  static constexpr int kPage = 10;
  explicit CustomerBuyingPaymentsApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}

  // The request: company, customer, offset and, when given, the as-on day.
  static Json request(const std::optional<QString>& asOn, const QString& companyGuid, const QString& ledgerGuid,
                      qint64 offset);
  // "getFinalCustomerBuyingPaymentActivity", then `check`.
  QCoro::Task<Json> load(std::optional<QString> asOn, QString companyGuid, QString ledgerGuid, qint64 offset) const;
  // FormatError with the first failing step's sentence.
  static void check(const Json& reply, const std::optional<QString>& asOn, const QString& companyGuid,
                    const QString& ledgerGuid, qint64 offset);
  // Whether another page of bills follows: `paging.has_more` when it is a flag, else a present `next_offset`.
  static bool hasMore(const Json& reply);

 private:
  CallRoutePtr call_;
};
