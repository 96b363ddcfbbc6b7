#pragma once
// The ledger and party drills behind a profit line ("getFinalProfitLedgerDrill", "getFinalProfitPartyVouchers"
// when a party key is given) and the full voucher of a drilled entry ("getVoucherDetail"). Every drill names
// the contract it was written for and refuses a reply that does not echo everything it sent.
#include "core/call_route.h"
#include "core/json.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ProfitDrillApi {
 public:
  static inline const QString kLedgerDrill = QStringLiteral("getFinalProfitLedgerDrill");
  static inline const QString kPartyVouchers = QStringLiteral("getFinalProfitPartyVouchers");
  static inline const QString kVoucherDetail = QStringLiteral("getVoucherDetail");
  static inline const char* const kContract = "20261014-1";

  // Empty texts are not given: their keys are left out.
  struct Scope {
    QString companyGuid{}, fromDate{}, toDate{}, ledgerGuid{};
    QString previousFrom{}, previousTo{}, partyKey{}, sourceFingerprint{}, voucherGuid{};
  };

  explicit ProfitDrillApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(Scope scope) const;
  // The voucher's detail; FormatError "The original voucher does not match this company and entry." before
  // anything of it is read when the reply names another company or voucher.
  QCoro::Task<std::optional<VoucherDetail>> loadVoucher(UniversalVoucherRequest request) const;

  static QString callName(const Scope& scope);
  static Json request(const Scope& scope);
  // FormatError "Profit evidence does not match the selected scope.".
  static void validate(const Json& reply, const Json& request);
  static void validateVoucher(const Json& reply, const UniversalVoucherRequest& request);

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
