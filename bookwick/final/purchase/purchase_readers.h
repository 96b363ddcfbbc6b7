#pragma once
// The three readers beside the purchase question reader, each as strict: the dashboard (five purchase answers
// and the question directory), one level of purchases by place, and an item's monthly purchase rate with the
// bills behind each month. A reply that does not echo its request or lacks a required part is refused with
// the reader's fixed sentence; an accepted reply is returned unchanged.
#include "core/call_route.h"
#include "core/json.h"
#include "final/purchase/purchase_question_api.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class FinalPurchaseDashboardApi {
 public:
  explicit FinalPurchaseDashboardApi(PurchaseQuestionApi questions = PurchaseQuestionApi()) : questions_(std::move(questions)) {}

  QCoro::Task<Json> load(PurchaseQuestionScope scope, qint64 limit) const;
  static void validate(const Json& reply, const PurchaseQuestionScope& scope);

  const PurchaseQuestionApi& questions() const { return questions_; }

 private:
  PurchaseQuestionApi questions_;
};

class PurchasePlacesApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalPurchasePlaces");
  // Without a route the cloud client carries the call.
  explicit PurchasePlacesApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(PurchaseQuestionScope scope, qint64 limit, QStringList path, QString search) const;
  // The selection with `path`, `limit` and the trimmed `search` put in.
  static Json request(const PurchaseQuestionScope& scope, qint64 limit, const QStringList& path, const QString& search);
  static void validate(const Json& reply, const PurchaseQuestionScope& scope, qint64 limit, const QStringList& path);

 private:
  CallRoutePtr rpc_;
};

struct PurchaseRateTrendScope {
  QString companyGuid;
  QString itemGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd

  PurchaseRateTrendScope withDates(const QString& from, const QString& to) const { return {companyGuid, itemGuid, from, to}; }
  // companyGuid, itemGuid, fromDate, toDate.
  Json request() const;
  bool operator==(const PurchaseRateTrendScope&) const = default;
};

class PurchaseRateTrendApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalPurchaseRateTrend");
  explicit PurchaseRateTrendApi(CallRoutePtr rpc) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(PurchaseRateTrendScope scope) const;
  static void validate(const Json& reply, const PurchaseRateTrendScope& scope);

 private:
  CallRoutePtr rpc_;
};
