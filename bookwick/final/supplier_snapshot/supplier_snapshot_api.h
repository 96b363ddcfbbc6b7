#pragma once
// One supplier ledger of one company over one period: the snapshot ("getFinalSupplierSnapshot": identity,
// purchases, payments, closing, recent entries, the ledger summary and the balance history) and the whole
// ledger ("getFinalSupplierSnapshotLedger"). A reply is accepted only when it answers exactly the company,
// ledger and period asked, every part is present or explained, every figure is a finite number and every
// entry is this supplier's, this company's and (recent entries aside) this period's. Keeps no state and no
// cache; an accepted reply is frozen.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/customer_snapshot_section.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

struct SupplierSnapshotScope {
  QString companyGuid;
  QString ledgerGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd, the day the closing is struck on

  // FormatError "Choose a supplier and a valid period." for a blank or space-padded GUID, a date that is not
  // a real eight-digit day, or a first day after the last.
  void validate() const;
  // company_guid, ledger_guid, from_date, to_date, in this order.
  Json selections() const;
  bool sameAs(const SupplierSnapshotScope& other) const;
};

struct SupplierSnapshotData {
  SupplierSnapshotScope scope;
  std::shared_ptr<const Json> reply;  // never changed once checked

  // The reply checked against the scope, frozen; FormatError with the reader's sentence otherwise.
  static SupplierSnapshotData fromJson(Json reply, SupplierSnapshotScope scope);
  // The named entry of `sections`, the ledger summary (empty sections when missing or not maps) and the
  // balance chart (an empty map when not one).
  CustomerSnapshotSection section(const QString& name) const;
  CustomerSnapshotSection ledgerSummary() const;
  const Json& chart() const;
};

class SupplierSnapshotApi {
 public:
  static inline const QString kSnapshotCall = QStringLiteral("getFinalSupplierSnapshot");
  static inline const QString kLedgerCall = QStringLiteral("getFinalSupplierSnapshotLedger");
  static constexpr int kActivityLimit = 3;

  // Without a route the cloud client carries the calls.
  explicit SupplierSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // The scope is checked before anything is sent.
  QCoro::Task<SupplierSnapshotData> load(SupplierSnapshotScope scope) const;
  // The ledger's `entries`, checked and frozen.
  QCoro::Task<CustomerSnapshotSection> ledger(SupplierSnapshotScope scope) const;

  // The bodies the calls send: the selections with `activity_limit` 3, and the selections alone.
  static Json snapshotRequest(const SupplierSnapshotScope& scope);
  static Json ledgerRequest(const SupplierSnapshotScope& scope) { return scope.selections(); }
  // The checks of each reply (the scope is checked first).
  static void validate(const Json& reply, const SupplierSnapshotScope& scope);
  static CustomerSnapshotSection validateLedger(Json reply, const SupplierSnapshotScope& scope);

 private:
  CallRoutePtr rpc_;
};
