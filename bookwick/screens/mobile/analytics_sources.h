#pragma once
// The reads behind the phone's metric and outstanding detail screens: one answer call per source, checked
// against the company and dates asked for and turned into the analytics records. No state: every call
// stands alone, nothing is cached or retried. Dates are yyyyMMdd texts.
#include "core/call_route.h"
#include "services/analytics/analytics_sources.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AnalyticsSources {
 public:
  // Every call goes through `rpc`; without one, through the cloud client.
  explicit AnalyticsSources(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<AnalyticsHeadline> stockHeadline(QString asOn, QString companyGuid) const;
  // getFinalStockMoneyItems with a page size; getFinalStockMoneyItemsExport (every item) without.
  QCoro::Task<std::vector<AnalyticsRow>> stockItems(QString asOn, QString companyGuid,
                                                    std::optional<int> pageSize) const;
  QCoro::Task<AnalyticsCashPeriod> cashPeriod(QString from, QString companyGuid, QString to) const;
  // Largest amount first; equal amounts by name, so two reads of one answer list alike.
  QCoro::Task<std::vector<AnalyticsRow>> cashParties(QString from, QString companyGuid, bool received,
                                                     QString to) const;
  QCoro::Task<AnalyticsHeadline> payables(QString asOn, QString companyGuid) const;
  QCoro::Task<AnalyticsHeadline> receivablesR1(QString asOn, QString companyGuid) const;
  QCoro::Task<AnalyticsAgeingAnswer> receivablesAgeingAnswer(QString to, QString from, QString companyGuid) const;
  static QString receivablesBandLabel(const QString& band);
  QCoro::Task<AnalyticsHeadline> purchase(QString from, QString companyGuid, QString to) const;
  QCoro::Task<std::optional<double>> purchaseChangePct(QString from, QString companyGuid, QString to) const;
  QCoro::Task<std::vector<AnalyticsRow>> purchaseItems(QString from, QString companyGuid, QString to,
                                                       bool exportAll = false) const;
  QCoro::Task<AnalyticsHeadline> sales(QString from, QString companyGuid, std::optional<QString> syncRevision,
                                       QString to) const;
  QCoro::Task<AnalyticsSalesCompared> salesCompared(QString from, QString companyGuid,
                                                    std::optional<QString> syncRevision, QString to) const;
  QCoro::Task<AnalyticsSalesItems> salesItems(QString from, QString companyGuid, std::optional<QString> syncRevision,
                                              QString to) const;
  // None when the profit answer is not "available".
  QCoro::Task<std::optional<std::vector<AnalyticsProfitHead>>> profitHeads(QString from, QString companyGuid,
                                                                          QString to) const;

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
