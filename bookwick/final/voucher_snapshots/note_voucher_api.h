#pragma once
// One credit or debit note's reply: the call its note type picks and the strict check.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct NoteVoucherScope {
  QString companyGuid, voucherGuid, noteType;
  QString pageId() const {
    return noteType == QStringLiteral("Credit Note") ? QStringLiteral("credit_note.voucher_snapshot")
                                                     : QStringLiteral("debit_note.voucher_snapshot");
  }
  bool sameAs(const NoteVoucherScope& o) const {
    return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid && noteType == o.noteType;
  }
};

class NoteVoucherApi {
 public:
  explicit NoteVoucherApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  static QString callName(const NoteVoucherScope& scope);
  // Checks the scope first: a bad one fails before any call.
  QCoro::Task<Json> load(NoteVoucherScope scope) const;
  // Throws "Choose an exact note." for another note type or a blank GUID.
  static void checkScope(const NoteVoucherScope& scope);
  static void validate(const Json& reply, const NoteVoucherScope& scope);
  static void money(const Json& value);

 private:
  CallRoutePtr call_;
};
