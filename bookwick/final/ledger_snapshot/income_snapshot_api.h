#pragma once
// One income ledger, or every ledger under an income group, over a period: `getFinalIncomeSnapshot` read
// for a scope and refused (FormatError with a fixed sentence) unless it answers exactly that scope and
// carries every figure the page computes with. The reply is handed back unchanged.
#include "core/call_route.h"
#include "core/json.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct IncomeSnapshotScope {
  QString companyGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd
  std::optional<QString> ledgerGuid;
  std::optional<QString> rootGroupGuid;

  bool isGroup() const { return rootGroupGuid.has_value(); }
  // "Choose one income ledger or group and its period." unless the company is given, exactly one of ledger
  // and group is given and not empty, and the dates are real days in order. GUIDs are sent as given.
  void validate() const;
  // company_guid, from_date, to_date, then ledger_guid or root_group_guid.
  Json selections() const;
  IncomeSnapshotScope withDates(const QString& from, const QString& to) const;
};

class IncomeSnapshotApi {
 public:
  explicit IncomeSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  const CallRoutePtr& rpc() const { return rpc_; }

  QCoro::Task<Json> load(IncomeSnapshotScope scope) const;
  static void validate(const Json& reply, const IncomeSnapshotScope& scope);
  // A finite number, or a text reading as one; "Income amount unavailable." otherwise.
  static double number(const Json& value);
  static bool isNumber(const Json& value);

 private:
  CallRoutePtr rpc_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const IncomeSnapshotApi>)
