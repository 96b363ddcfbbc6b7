#pragma once
// The party-balance answers on one day: which party holds the biggest payable or receivable balance, and
// which creditors stand in debit; and the story of one party's balance. Each reply is unwrapped once and
// must echo the scope asked before anything of it is read.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

struct PartyBalanceScope {
  QString companyGuid, asOn, questionId, side;  // asOn yyyyMMdd; side "payable" or "receivable"
  bool debitCreditors() const { return questionId == QLatin1String("creditor.debit_balances"); }
  // company_guid, as_on, question_id and, unless debit creditors, side, in that order.
  Json request() const;
  bool operator==(const PartyBalanceScope&) const = default;
};

class PartyBalanceApi {
 public:
  explicit PartyBalanceApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  const CallRoutePtr& route() const { return call_; }

  // "getFinalPartyBalanceQuestion": the echo, then every row's identity ("Balance identity is incomplete").
  QCoro::Task<Json> load(PartyBalanceScope scope) const;
  // "getFinalPartyBalanceEvidence" for one party of the scope.
  QCoro::Task<Json> evidence(PartyBalanceScope scope, QString ledgerGuid) const;

  // FormatError "Balance selection changed" unless the reply's selections echo the scope.
  static void checkScope(const Json& reply, const PartyBalanceScope& scope);
  // Lenient readers: a map (else an empty one) and a list of maps (non-maps as empty maps; else empty).
  static Json map(const Json& value);
  static std::vector<Json> rows(const Json& value);

 private:
  // One call and the envelope: `ok` false fails "Balance unavailable"; `result` when present and not null.
  QCoro::Task<Json> read(QString name, Json params) const;
  CallRoutePtr call_;
};
