#pragma once
// The snapshot, full ledger and voucher presentation of one ledger, or the whole group with its subgroups,
// of three balance-sheet families: loans and advances on the asset side, investments, and deposits. The
// Api's own class is the family: it alone names the calls and the identity kind a reply must carry. Every
// reply is checked in a fixed order and handed on unchanged; the first failed check is a FormatError with
// its sentence. Keeps nothing but its route.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// A company, a period and one ledger, or no ledger for the whole group.
struct AdvancesSnapshotScope {
  QString companyGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd
  std::optional<QString> ledgerGuid;

  bool groupMode() const { return !ledgerGuid; }
  // FormatError "Select a customer and a valid period.": the single-ledger check, "group" standing in for
  // the ledger in group mode.
  void validate() const;
  // company_guid, scope ("ledger" or "group"), ledger_guid (ledger mode only), from_date, to_date.
  Json selections() const;
  bool sameAs(const AdvancesSnapshotScope& other) const;
};

class AdvancesSnapshotApi {
 public:
  explicit AdvancesSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  virtual ~AdvancesSnapshotApi() = default;
  const CallRoutePtr& rpc() const { return rpc_; }

  // "Advances", "Investment" or "Deposits", by the object's run-time class.
  QString familyWord() const;
  // "advances", "investment" or "deposits".
  QString kind() const;
  // "getFinal" + the family word + "Snapshot", "Ledger" or "Voucher".
  QString callName(const char* read) const;

  QCoro::Task<Json> load(AdvancesSnapshotScope scope, bool fullLedger = false) const;
  void validate(const Json& reply, const AdvancesSnapshotScope& scope, bool fullLedger) const;
  // The voucher_presentation of the tapped entry's voucher, once checked against the entry.
  QCoro::Task<Json> voucherPresentation(AdvancesSnapshotScope scope, Json entry, QString parentDataFingerprint) const;
  static void validatePresentation(const Json& reply, const AdvancesSnapshotScope& scope, const Json& entry);
  // A list of maps, each read as a map; else FormatError "The ledger details could not be read.".
  static Json rows(const Json& value);
  // One entry row against the scope.
  static void checkEntry(const Json& entry, const AdvancesSnapshotScope& scope);

 private:
  CallRoutePtr rpc_;
};

class InvestmentSnapshotApi : public AdvancesSnapshotApi {
 public:
  using AdvancesSnapshotApi::AdvancesSnapshotApi;
};

class DepositsSnapshotApi : public AdvancesSnapshotApi {
 public:
  using AdvancesSnapshotApi::AdvancesSnapshotApi;
};
