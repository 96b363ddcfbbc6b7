/*
 * Declares the scope that picks one Journal voucher and the class that loads and checks it; load
 * needs a call route, while validate and money are static and work without one.
 */
#pragma once
// One journal voucher's reply: the call and its strict check.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct JournalVoucherScope {
  QString companyGuid, voucherGuid;
  // Both GUIDs must match exactly, letter case included.
  bool sameAs(const JournalVoucherScope& o) const { return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid; }
};

class JournalVoucherApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalJournalVoucherSnapshot");
  static inline const QString kPageId = QStringLiteral("journal.voucher_snapshot");
  explicit JournalVoucherApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  QCoro::Task<Json> load(JournalVoucherScope scope) const;
  static void validate(const Json& reply, const JournalVoucherScope& scope);
  static void money(const Json& value);

 private:
  CallRoutePtr call_;
};
