#pragma once
// The client of the sales dashboard's seven calls: the whole dashboard, the period summary, the split by
// customer, item and Sales ledger, sales by place, the vouchers behind a figure (of the dashboard or of a
// place) and one recorded voucher. A reply is tested against the request before anyone sees it (the page,
// the company, the period, any comparison period and place echoed; every figure readable; rows with their
// identity; paging whole), and a reply that passes is returned as it arrived. The readers beside it take
// figures, maps and lists out of sales replies.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class CachedApiClient;

// A value of the wrong JSON kind where a sales reply needs a map, a list or a figure.
class SalesTypeError : public FormatError {
 public:
  using FormatError::FormatError;
};

class FinalSalesDashboardApi {
 public:
  static inline const QString kSummaryCall = QStringLiteral("getFinalSalesSummary");
  static inline const QString kSummaryPage = QStringLiteral("sales.dashboard.summary");
  static inline const QString kContributionCall = QStringLiteral("getFinalSalesContribution");
  static inline const QString kContributionPage = QStringLiteral("sales.dashboard.contribution");
  static inline const QString kDashboardCall = QStringLiteral("getFinalSalesDashboard");
  static inline const QString kDashboardPage = QStringLiteral("sales.dashboard");
  static inline const QString kGeographyCall = QStringLiteral("getFinalSalesGeography");
  static inline const QString kGeographyPage = QStringLiteral("sales.geography");
  static inline const QString kDrillCall = QStringLiteral("getFinalSalesDashboardDrill");
  static inline const QString kGeographyDrillCall = QStringLiteral("getFinalSalesGeographyDrill");
  static inline const QString kDrillPage = QStringLiteral("sales.dashboard.drill");
  static inline const QString kVoucherCall = QStringLiteral("getFinalSalesDashboardVoucher");
  static inline const QString kVoucherPage = QStringLiteral("sales.dashboard.voucher");
  // Sent with every request through the answer cache, so answers kept under another contract are not reused.
  static inline const char* const kContractKey = "__sales_contract";
  static inline const char* const kContract = "20261014-1";

  // With a route the request goes through it unmarked; without, through the answer cache (the given one,
  // else the process's) with the contract mark.
  explicit FinalSalesDashboardApi(CallRoutePtr rpc = nullptr, CachedApiClient* cached = nullptr)
      : rpc_(std::move(rpc)), cached_(cached) {}

  // The shared instance without a route.
  static const FinalSalesDashboardApi& standard();

  // The summary of the selection (companyGuid, fromDate, toDate, optional compareFromDate, compareToDate,
  // syncRevision), sent unchanged.
  QCoro::Task<Json> summary(Json selection) const;
  // The contribution of the selection: the selection plus `query` (trimmed) and `limit`.
  QCoro::Task<Json> contribution(Json selection, int limit, QString query = {}) const;
  // The whole dashboard (summary, contribution, month focus), asked as the contribution is.
  QCoro::Task<Json> dashboard(Json selection, int limit, QString query = {}) const;
  // Sales by place of the selection's `geoPath`, asked as the contribution is.
  QCoro::Task<Json> geography(Json selection, int limit, QString query = {}) const;
  // The vouchers behind a row (`kind`, `key`) of the dashboard, or of a place.
  QCoro::Task<Json> drill(Json selection, QString kind, QString key, QString query = {}, int limit = 10) const;
  QCoro::Task<Json> geographyDrill(Json selection, QString kind, QString key, QString query = {}, int limit = 10) const;
  // One voucher as recorded: only company, period, the voucher and the sync revision are sent.
  QCoro::Task<Json> voucher(const Json& selection, QString voucherGuid) const;

  // The tests of a reply against its page id and request (without the mark); FormatError with the fixed
  // sentences, SalesTypeError for a value of the wrong kind.
  static void validate(const Json& reply, const QString& pageId, const Json& request);

 private:
  QCoro::Task<Json> read(QString name, QString pageId, Json request) const;
  QCoro::Task<Json> drillOf(QString name, Json selection, QString kind, QString key, QString query, int limit) const;

  CallRoutePtr rpc_;
  CachedApiClient* cached_;
};

// Null stays none; a number as it is; a text read as a number ("NaN" and "Infinity" give non-finite
// numbers; other texts that are no number: FormatError); any other kind: SalesTypeError.
std::optional<double> salesNumber(const Json& value);
// The value as a map (SalesTypeError for anything else, null included).
const Json& salesMap(const Json& value);
// The elements of a list of maps (SalesTypeError for anything else).
std::vector<const Json*> salesMaps(const Json& value);
