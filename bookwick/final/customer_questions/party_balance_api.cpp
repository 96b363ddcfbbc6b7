/*
 * Makes the two party-balance calls and turns their replies into checked JSON. load() and
 * evidence() build the parameters from the scope, go through read() for the call and its envelope,
 * then compare the echoed selections before looking at identities. A mismatch is thrown as
 * FormatError, so a caller gets a whole reply or none.
 */
#include "final/customer_questions/party_balance_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

bool nonEmptyText(const Json& map, const char* key) {
  // The type test must come first: get_ref throws when the value is not a string.
  const Json& v = json::member(map, key);
  return v.is_string() && !v.get_ref<const std::string&>().empty();
}

}  // namespace

Json PartyBalanceScope::request() const {
  Json r{{"company_guid", json::toStd(companyGuid)}, {"as_on", json::toStd(asOn)}, {"question_id", json::toStd(questionId)}};
  if (!debitCreditors()) r["side"] = json::toStd(side);
  return r;
}

Json PartyBalanceApi::map(const Json& value) { return value.is_object() ? value : Json::object(); }

std::vector<Json> PartyBalanceApi::rows(const Json& value) {
  std::vector<Json> out;
  if (!value.is_array()) return out;
  // Keeps length and places, so a count or an index taken from the result matches the reply's
  // list.
  for (const Json& v : value) out.push_back(v.is_object() ? v : Json::object());
  return out;
}

QCoro::Task<Json> PartyBalanceApi::read(QString name, Json params) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(std::move(name), std::move(params));
  const Json reply = co_await std::move(job);
  const Json& ok = json::member(reply, "ok");
  // An `ok` that is missing or not a boolean passes; a plain false fails.
  if (ok.is_boolean() && !ok.get<bool>()) throw FormatError(QStringLiteral("Balance unavailable"));
  const Json* result = json::present(reply, "result");
  co_return map(result ? *result : reply);
}

void PartyBalanceApi::checkScope(const Json& reply, const PartyBalanceScope& scope) {
  const Json s = map(json::member(reply, "selections"));
  if (!json::textIs(s, "company_guid", scope.companyGuid) || !json::textIs(s, "as_on", scope.asOn) ||
      !json::textIs(s, "question_id", scope.questionId) ||
      (!scope.debitCreditors() && !json::textIs(s, "side", scope.side)))
    throw FormatError(QStringLiteral("Balance selection changed"));
}

// The scope is a copy because the check runs after the wait, against what was asked and not what
// the screen has since moved on to.
QCoro::Task<Json> PartyBalanceApi::load(PartyBalanceScope scope) const {
  auto job = read(QStringLiteral("getFinalPartyBalanceQuestion"), scope.request());
  Json reply = co_await std::move(job);
  checkScope(reply, scope);
  const Json& list = json::member(reply, "rows");
  // A missing `rows` passes, but one row without its identity or amounts fails the whole reply.
  if (list.is_array())
    for (const Json& row : list)
      if (!row.is_object() || !json::textIs(row, "company_guid", scope.companyGuid) || !nonEmptyText(row, "ledger_guid") ||
          !nonEmptyText(row, "ledger_name") || !json::present(row, "display_amount") || !json::present(row, "amount"))
        throw FormatError(QStringLiteral("Balance identity is incomplete"));
  co_return reply;
}

QCoro::Task<Json> PartyBalanceApi::evidence(PartyBalanceScope scope, QString ledgerGuid) const {
  Json params = scope.request();
  params["ledger_guid"] = json::toStd(ledgerGuid);
  auto job = read(QStringLiteral("getFinalPartyBalanceEvidence"), std::move(params));
  Json reply = co_await std::move(job);
  checkScope(reply, scope);
  if (!json::textIs(map(json::member(reply, "selections")), "ledger_guid", ledgerGuid))
    throw FormatError(QStringLiteral("Balance evidence selection changed"));
  // An unavailable answer may come without a parent row, so its identity is not checked.
  if (!json::textIs(reply, "state", QStringLiteral("unavailable"))) {
    const Json parent = map(json::member(reply, "parent_row"));
    if (!json::textIs(parent, "company_guid", scope.companyGuid) || !json::textIs(parent, "ledger_guid", ledgerGuid))
      throw FormatError(QStringLiteral("Balance evidence identity changed"));
  }
  co_return reply;
}
