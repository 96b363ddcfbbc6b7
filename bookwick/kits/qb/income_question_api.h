#pragma once
// The income reads: "getFinalIncomeQuestion" (IncomeQuestionApi) and "getFinalSalesIncomeQuestion"
// (SalesIncomeQuestionApi), each checked strictly against the request it sent: the question, the scope and
// drill echoed, the tags declared, and in an available answer every amount a money text.
#include "core/call_route.h"
#include "core/json.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct IncomeQuestionScope {
  QString questionId;
  QString companyGuid;
  QString fromDate, toDate;  // yyyyMMdd
  std::optional<QString> rootGroupGuid, ledgerGuid, compareFromDate, compareToDate;
  std::shared_ptr<const Json> drill;  // handed out by a reply, sent back unchanged

  // question_id, company_guid, from_date, to_date, limit, offset, export (only for a whole export), then
  // the set optional keys.
  Json request(bool exportAll = false, qint64 limit = 10, qint64 offset = 0) const;
};

class IncomeQuestionApi {
 public:
  explicit IncomeQuestionApi(CallRoutePtr rpc = nullptr)
      : IncomeQuestionApi(std::move(rpc), QStringLiteral("getFinalIncomeQuestion"),
                          QStringLiteral("built_income_question")) {}
  virtual ~IncomeQuestionApi() = default;

  // The call function; none: the cloud route. The income page asks its periods through it too.
  const CallRoutePtr& rpc() const { return rpc_; }
  const QString& rpcName() const { return rpcName_; }
  const QString& destination() const { return destination_; }

  QCoro::Task<Json> load(IncomeQuestionScope scope, bool exportAll = false, qint64 limit = 10, qint64 offset = 0) const;
  // FormatError with the reader's fixed sentences.
  static void validate(const Json& reply, const IncomeQuestionScope& scope, const QString& destination,
                       bool exportAll = false);
  // One voucher of a voucher row: "getVoucherDetail", refused with "Voucher identity changed." unless the
  // reply's voucher is the one asked for, of the company asked for.
  QCoro::Task<std::optional<VoucherDetail>> loadVoucher(UniversalVoucherRequest request) const;

 protected:
  IncomeQuestionApi(CallRoutePtr rpc, QString rpcName, QString destination)
      : rpc_(std::move(rpc)), rpcName_(std::move(rpcName)), destination_(std::move(destination)) {}

 private:
  CallRoutePtr rpc_;
  QString rpcName_;
  QString destination_;
};

class SalesIncomeQuestionApi : public IncomeQuestionApi {
 public:
  explicit SalesIncomeQuestionApi(CallRoutePtr rpc = nullptr)
      : IncomeQuestionApi(std::move(rpc), QStringLiteral("getFinalSalesIncomeQuestion"),
                          QStringLiteral("built_sales_income_question")) {}
};
