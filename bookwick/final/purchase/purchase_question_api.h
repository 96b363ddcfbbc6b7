#pragma once
// The reader of every purchase answer ("getFinalPurchaseQuestion"): the request scope, and the strict check
// that accepts a reply only when it answers exactly the question, company, period, filters, search, top
// count and drill asked, with every figure readable. Keeps no state and no cache.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct UniversalVoucherRequest;
struct VoucherDetail;

struct PurchaseQuestionScope {
  QString questionId;
  QString companyGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd
  QString search;    // sent trimmed
  std::optional<qint64> topN;
  std::optional<QString> supplierGuid, ledgerGuid, itemGuid, unit, compareFromDate, compareToDate;
  std::shared_ptr<const Json> drill;  // a map handed out by a reply, sent back unchanged

  // company_guid, from_date, to_date, the set filters, top_n, search, drill, in that order.
  Json selection() const;
  // question_id, the selection, offset, limit, and export only when a whole export is asked for.
  Json request(bool exportAll = false, qint64 limit = 10, qint64 offset = 0) const;
  // A copy with every field kept and the drill replaced (none clears it).
  PurchaseQuestionScope withDrill(std::shared_ptr<const Json> drill) const;
};

class PurchaseQuestionApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalPurchaseQuestion");

  // Without a route the cloud client carries the call.
  explicit PurchaseQuestionApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(PurchaseQuestionScope scope, bool exportAll = false, qint64 limit = 10,
                         qint64 offset = 0) const;

  // FormatError with the reader's fixed sentences for a reply that is not for the scope or not readable.
  static void validate(const Json& reply, const PurchaseQuestionScope& scope, qint64 offset = 0,
                       bool requireCompleteExport = false);
  static void validateSelection(const Json& selection, const Json& expected);
  static void validateTags(const Json& tags);
  // A figure's kind, checked; `inheritedKind` for a figure without its own.
  static QString figure(const Json& figure, const QString& inheritedKind = QString());

  // Completes when the server places the voucher inside the scope's evidence; "Purchase voucher is outside
  // this evidence." otherwise.
  QCoro::Task<void> proveVoucher(PurchaseQuestionScope scope, QString voucherGuid) const;
  // getVoucherDetail for the request, refused unless the voucher is the one asked, in the company asked.
  QCoro::Task<std::optional<VoucherDetail>> loadVoucher(UniversalVoucherRequest request) const;
  // The dashboard's read: the parameters sent as they are.
  QCoro::Task<Json> readDashboard(Json parameters) const;

  const CallRoutePtr& rpc() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};

// "available" or "available_with_gap".
bool purchaseAvailable(const Json* reply);
// Objects alike key for key, lists position by position, numbers by value, texts exactly, null to null.
bool purchaseSame(const Json& a, const Json& b);
// A copy of an object; an empty map for anything else.
Json purchaseMap(const Json& value);
// One copy per element of a list (an empty map for an element that is not an object); [] for a non-list.
Json purchaseMaps(const Json& value);
// A number, or a text that reads as one; none for anything else.
std::optional<double> purchaseNumber(const Json& value);
