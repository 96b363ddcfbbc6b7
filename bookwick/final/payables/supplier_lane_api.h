#pragma once
// The supplier questions' calls: older bills, quiet suppliers, a supplier's rate change and parties on both
// sides through SupplierLaneApi, credit terms against paying habit through SupplierTermsPaymentApi. Each reply
// is checked against what was asked and handed back unchanged; nothing is kept between calls. Also the two
// sentences those pages word from a reply.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace supplier_lane {

inline const QString kOlderBillsCall = QStringLiteral("getFinalPayablesOlderBills");
inline const QString kQuietCall = QStringLiteral("getFinalQuietSuppliers");
inline const QString kRateCall = QStringLiteral("getFinalSupplierRateChange");
inline const QString kPartiesCall = QStringLiteral("getFinalPartiesBothSides");
inline const QString kTermsCall = QStringLiteral("getFinalSupplierTermsVsPayment");
inline const QString kOlderBillsQuestion = QStringLiteral("payables.bills_older_than");
inline const QString kQuietQuestion = QStringLiteral("purchase.suppliers_gone_quiet");
inline const QString kRateQuestion = QStringLiteral("purchase.supplier_rate_change");
inline const QString kPartiesQuestion = QStringLiteral("parties.customer_and_supplier");
inline const QString kTermsQuestion = QStringLiteral("purchase.supplier_terms_vs_payment");

// The requests, in their order.
Json olderBillsRequest(const QString& asOn, const QString& companyGuid, int days);
Json quietRequest(const QString& companyGuid, const QString& compareFrom, const QString& compareTo, const QString& mainFrom,
                  const QString& mainTo);
Json rateRequest(const QString& companyGuid, const QString& fromDate, const QString& supplierGuid, const QString& toDate);
Json partiesRequest(const QString& asOn, const QString& companyGuid);
Json termsRequest(const QString& companyGuid, const QString& fromDate, const QString& toDate);

// The checks; each throws FormatError with its sentence. The lane ones first test the question and company
// (top level, else the scope's), then the call's own echo and lists.
void checkLane(const Json& reply, const QString& questionId, const QString& companyGuid);
void checkOlderBills(const Json& reply, const QString& asOn, const QString& companyGuid, int days);
void checkQuiet(const Json& reply, const QString& companyGuid, const QString& compareFrom, const QString& compareTo,
                const QString& mainFrom, const QString& mainTo);
void checkRate(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& supplierGuid,
               const QString& toDate);
void checkParties(const Json& reply, const QString& asOn, const QString& companyGuid);
// The company must stand at the top level; a bill behind a payment time of another company is refused too.
void checkTerms(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& toDate);

}  // namespace supplier_lane

// The line of the earlier period's Purchase-type bills entered to other accounts; none without such bills.
std::optional<QString> quietSuppliersNotTestedLine(const Json& reply);
// Why there is no rate to compare.
QString supplierRateEmptySentence(const Json& reply);

class SupplierLaneApi {
 public:
  // Without a route the cloud client carries the call.
  explicit SupplierLaneApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> olderBills(QString asOn, QString companyGuid, int days) const;
  QCoro::Task<Json> quietSuppliers(QString companyGuid, QString compareFrom, QString compareTo, QString mainFrom, QString mainTo) const;
  QCoro::Task<Json> rateChange(QString companyGuid, QString fromDate, QString supplierGuid, QString toDate) const;
  QCoro::Task<Json> partiesBothSides(QString asOn, QString companyGuid) const;

 private:
  QCoro::Task<Json> _call(QString name, Json params, QString questionId, QString companyGuid) const;
  CallRoutePtr rpc_;
};

class SupplierTermsPaymentApi {
 public:
  explicit SupplierTermsPaymentApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(QString companyGuid, QString fromDate, QString toDate) const;

 private:
  CallRoutePtr rpc_;
};
