#pragma once
// The readers of traded margin: the customer-wise call ("getFinalCustomerTradedMargin"), which answers the
// business's, a customer's or an item's margin, by item, customer or month and the item rankings; and one
// item's margin for a period or month by month ("getFinalTradedMargin", "getFinalTradedMarginTrend"). Each
// hands back the reply only when it echoes what was asked and carries the members its question needs.
#include "core/call_route.h"
#include "core/json.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class TradedMarginApi;

struct CustomerTradedMarginAsk {
  QString companyGuid;
  std::optional<QString> customerGuid;
  QString fromDate;  // yyyyMMdd
  std::optional<QString> itemGuid;
  QString questionId;
  QString toDate;
  std::optional<QString> dimension;
  std::optional<qint64> limit;
  std::optional<QString> previousFromDate, previousToDate;

  Json request() const;
};

class CustomerTradedMarginApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalCustomerTradedMargin");
  // Without a route the cloud client carries the call.
  explicit CustomerTradedMarginApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  static inline const QString kVoucherCallName = QStringLiteral("getFinalCustomerTradedMarginVoucher");

  QCoro::Task<Json> read(CustomerTradedMarginAsk ask) const;
  // FormatError "Margin selection does not match." for a reply that is not the answer asked for.
  static void validate(const Json& reply, const CustomerTradedMarginAsk& ask);
  // The questions whose answers are a ranked list.
  static bool isRanking(const QString& questionId);
  // The two-period questions, answered with `previous_summary` and `current_summary`.
  static bool isComparison(const QString& questionId);

  // Admits one bill's voucher before it opens; FormatError "Voucher selection does not match.".
  static Json voucherRequest(const QString& companyGuid, const std::optional<QString>& customerGuid, const QString& fromDate,
                             const QString& itemGuid, const QString& toDate, const QString& voucherGuid);
  static void validateVoucher(const Json& reply, const Json& request);
  QCoro::Task<void> admitVoucher(QString companyGuid, std::optional<QString> customerGuid, QString fromDate, QString itemGuid,
                                 QString toDate, QString voucherGuid) const;
  // The item reader over the same call, for the item choices and a voucher's detail.
  TradedMarginApi shared() const;
  const CallRoutePtr& rpc() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};

struct TradedMarginAsk {
  QString companyGuid;
  QString fromDate;
  QString itemGuid;
  QString toDate;
  bool trend = false;
  bool yearToDate = false;

  QString callName() const;
  Json request() const;
};

class TradedMarginApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalTradedMargin");
  static inline const QString kTrendCallName = QStringLiteral("getFinalTradedMarginTrend");
  static inline const QString kVoucherCallName = QStringLiteral("getFinalTradedMarginVoucher");
  explicit TradedMarginApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> read(TradedMarginAsk ask) const;
  // The start date comes before the item, as every caller passes them.
  QCoro::Task<Json> read(QString companyGuid, QString fromDate, QString itemGuid, QString toDate, bool trend = false,
                         bool yearToDate = false) const;
  // FormatError "Margin answer scope does not match.".
  static void validate(const Json& reply, const TradedMarginAsk& ask);

  // The company's stock items for the pickers: the stock movement of the period without an item, over the
  // same call.
  QCoro::Task<Json> items(QString companyGuid, QString fromDate, QString toDate) const;

  // Admits one voucher into the item's margin answer; nothing of the reply is shown.
  static Json voucherRequest(const QString& companyGuid, const QString& fromDate, const QString& itemGuid,
                             const QString& toDate, const QString& voucherGuid);
  QCoro::Task<Json> voucher(QString companyGuid, QString fromDate, QString itemGuid, QString toDate, QString voucherGuid) const;
  // FormatError "Margin voucher scope does not match.".
  static void validateVoucher(const Json& reply, const Json& request);

  // The voucher view's load: the shared voucher service without a call, else "getVoucherDetail" over it.
  QCoro::Task<std::optional<VoucherDetail>> voucherDetail(UniversalVoucherRequest request) const;

  const CallRoutePtr& rpc() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
