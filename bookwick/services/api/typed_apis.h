#pragma once
// Small typed fronts over named cloud calls, so screens and services never build request maps or pick
// reply keys themselves. Every call goes through the shared client's rpc.
#include "core/call_route.h"
#include "core/json.h"
#include "models/report_model.h"
#include "services/api/vl_company_identity.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>


struct StockItemInfo {
  QString itemName;
  QString unit;
  QString parentName;
  double closingRate = 0;
  double closingQty = 0;
  double closingValue = 0;
};

struct PurchaseVoucher {
  QString date;
  QString voucherType;
  QString voucherNumber;
  std::optional<QString> partyLedgerName;
  std::optional<QString> partyGstin;
  double amount = 0;
  double totalAmount = 0;
  std::optional<QString> reference;
  static PurchaseVoucher fromJson(const Json& obj);
};

struct PurchasesList {
  QList<PurchaseVoucher> vouchers;
  static PurchasesList fromJson(const Json& reply);
};

struct CustomerSupplierActivity {
  QString label;  // never empty
  QString information;
  static std::optional<CustomerSupplierActivity> fromApi(const Json& obj);
};

class CompaniesApi {
 public:
  static CompaniesApi& instance();
  QCoro::Task<QList<Json>> listMyCompanies();
  QCoro::Task<void> setSyncProcess(QString companyGuid, QString state);
};

class PnlApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit PnlApi(CallRoutePtr route = {});
  static PnlApi& instance();
  QCoro::Task<Json> getProfitLossDetailed(QString companyGuid, QString fromDate, QString toDate);

 private:
  CallRoutePtr route_;
};

class LedgerApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit LedgerApi(CallRoutePtr route = {});
  static LedgerApi& instance();
  QCoro::Task<QList<Json>> getLedgerVouchers(QString companyGuid, QString ledgerName, QString fromDate, QString toDate);
  QCoro::Task<double> getOpeningBalance(QString companyGuid, QString ledgerName, QString fromDate);

 private:
  CallRoutePtr route_;
};

class MetricsApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit MetricsApi(CallRoutePtr route = {});
  static MetricsApi& instance();
  QCoro::Task<QList<Json>> getLedgersForGroup(QString companyGuid, QString fromDate, QString groupName, QString toDate);

 private:
  CallRoutePtr route_;
};

class ReportsApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit ReportsApi(CallRoutePtr route = {});
  static ReportsApi& instance();
  QCoro::Task<QList<Report>> getReportLines(QString companyGuid, QString type, QString startDate, QString endDate);
  QCoro::Task<QList<Json>> getReportPeriods(QString companyGuid, QString type);

 private:
  CallRoutePtr route_;
};

class StockApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit StockApi(CallRoutePtr route = {});
  static StockApi& instance();
  QCoro::Task<QList<StockItemInfo>> fetchAllClosingStock(QString companyGuid, std::optional<QString> closingDate);
  QCoro::Task<QList<QMap<QString, QString>>> fetchStockGroups(QString companyGuid);
  QCoro::Task<QStringList> getAvailableStockMonths(QString companyGuid);

 private:
  CallRoutePtr route_;
};

class VoucherApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit VoucherApi(CallRoutePtr route = {});
  static VoucherApi& instance();
  QCoro::Task<QList<Json>> fetchVouchersOfType(QString companyGuid, QString voucherType, QString fromDate,
                                               QString toDate, QString partySide);

 private:
  CallRoutePtr route_;
};

class PurchasesApi {
 public:
  static PurchasesApi& instance();
  QCoro::Task<PurchasesList> getPurchasesList(QString companyGuid, QString fromDate, int offset, QString toDate);
};

class CompanyMetaApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit CompanyMetaApi(CallRoutePtr route = {});
  static CompanyMetaApi& instance();
  // No letterhead (nullopt) on any failure; the failure is logged.
  QCoro::Task<std::optional<VlCompanyIdentity>> fetch(QString companyGuid);
  static std::optional<VlCompanyIdentity> identityFrom(const Json& reply);

 private:
  CallRoutePtr route_;
};
