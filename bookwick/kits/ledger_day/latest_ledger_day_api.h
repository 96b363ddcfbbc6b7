#pragma once
// The three answers that each end in one day (a ledger's last entry, a customer's last receipt, a
// supplier's last payment, on or before a day), checked strictly against what was asked; the suppliers to
// pick from; and one voucher of such a day through getVoucherDetail held to the voucher asked for. Every call
// goes through the call given, else the shared client.
#include "core/call_route.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

// In this order: their places pick the call, the question id and the screen's title.
enum class LatestLedgerDayKind { entry, receipt, payment };

struct LatestLedgerDayScope {
  QString companyGuid, ledgerGuid, asOn;  // asOn yyyyMMdd
  LatestLedgerDayScope withAsOn(QString day) const { return {companyGuid, ledgerGuid, std::move(day)}; }
  bool operator==(const LatestLedgerDayScope&) const = default;
};

class LatestLedgerDayApi {
 public:
  explicit LatestLedgerDayApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}

  static QString callOf(LatestLedgerDayKind kind);
  static QString questionOf(LatestLedgerDayKind kind);
  // The entry field holding the amount: "signed_amount" for entries, "party_amount" for the others.
  static const char* amountFieldOf(LatestLedgerDayKind kind);
  static Json request(const LatestLedgerDayScope& scope);

  // The kind's call with `request`; the reply must be a map (else FormatError) that passes `validate`.
  QCoro::Task<Json> load(LatestLedgerDayKind kind, LatestLedgerDayScope scope) const;
  // Returns for an acceptable reply; else FormatError with one of the fixed sentences, first failing step first.
  static void validate(const Json& reply, LatestLedgerDayKind kind, const LatestLedgerDayScope& scope);
  // The map rows of "getFinalSupplierChoices" in the reply's order (others dropped); FormatError
  // "Supplier list does not match." or "Supplier belongs to another company.".
  QCoro::Task<std::vector<Json>> suppliers(QString companyGuid) const;

  // FormatError "Voucher identity changed." unless the reply's "voucher" is a map echoing the request's
  // company and voucher GUIDs (an absent echo fails too); the call's own failures go to the caller.
  QCoro::Task<VoucherDetail> loadVoucher(UniversalVoucherRequest request) const;

 private:
  CallRoutePtr call_;
};
