/*
 * Asks for a ledger's closing or one figure of a period, and refuses a reply that does not fit the
 * question. load() validates the scope, makes the call and then runs check(), so a bad scope never
 * reaches the route. request() serves twice, as what is sent and as what the reply's selections
 * must repeat; a field added to it must therefore be echoed too.
 */
#include "final/customer_questions/ledger_closing_question.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final_records/customer_snapshot_scope.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

QString LedgerClosingAsk::callName() const {
  return period() ? QStringLiteral("getFinalLedgerPeriodQuestion") : QStringLiteral("getFinalLedgerClosingQuestion");
}

Json LedgerClosingAsk::request() const {
  Json r{{"company_guid", json::toStd(companyGuid)}, {"ledger_guid", json::toStd(ledgerGuid)}};
  // period() tests measure alone, which is why *measure can be read below; a missing start day is
  // sent as empty text.
  if (period()) {
    r["from_date"] = json::toStd(fromDate.value_or(QString()));
    r["to_date"] = json::toStd(date);
    r["measure"] = json::toStd(*measure);
  } else {
    r["as_on"] = json::toStd(date);
  }
  return r;
}

namespace ledger_closing {

namespace {

[[noreturn]] void ledgerClosingRefuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

void validateScope(const QString& company, const QString& ledger, const QString& from, const QString& to) {
  CustomerSnapshotScope scope;
  scope.companyGuid = company;
  scope.ledgerGuid = ledger;
  scope.fromDate = from;
  scope.toDate = to;
  scope.validate();
}

bool balanceText(const Json& v) {
  // Takes "0", "-1200" and "1200.50", but not "1,200", "+5", ".5" or "12.". A JSON number is
  // refused as well, since the figure must be text.
  static const QRegularExpression pattern(QStringLiteral("^-?\\d+(?:\\.\\d+)?$"));
  return v.is_string() && pattern.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}

}  // namespace

QCoro::Task<Json> load(CallRoutePtr route, LedgerClosingAsk ask) {
  // A closing question has no start day, so its date serves as both ends and a one-day range is
  // validated.
  validateScope(ask.companyGuid, ask.ledgerGuid, ask.period() ? ask.fromDate.value_or(QString()) : ask.date, ask.date);
  const CallRoutePtr call = orCloud(std::move(route));
  auto job = call->call(ask.callName(), ask.request());
  Json reply = co_await std::move(job);
  check(reply, ask);
  co_return reply;
}

void check(const Json& reply, const LedgerClosingAsk& ask) {
  using json::member;
  using json::textIs;
  const Json request = ask.request();
  const Json& s = member(reply, "selections");
  // The echo must equal the request value for value, and the loop stops at the first difference.
  // Extra keys in the selections are not looked at.
  bool echoed = textIs(reply, "question_id", ask.questionId);
  for (auto it = request.begin(); echoed && it != request.end(); ++it)
    echoed = s.is_object() && s.contains(it.key()) && s[it.key()] == it.value();
  const bool available = textIs(reply, "state", QStringLiteral("available"));
  if (!echoed || !(available || textIs(reply, "state", QStringLiteral("unavailable"))))
    ledgerClosingRefuse("The ledger answer changed its selection.");
  if (!available) return;
  // The cash and bank ledger's balance rules.
  if (!balanceText(member(reply, "amount")) || !balanceText(member(reply, "display_amount")))
    ledgerClosingRefuse("Ledger figure unavailable.");
  // A missing direction is accepted; one that is there must be Dr or Cr. sideWord() on the screen
  // relies on this.
  const Json* direction = json::present(reply, "direction");
  if (direction && !json::oneOf(*direction, {"Dr", "Cr"})) ledgerClosingRefuse("Ledger direction unavailable.");
  const Json& identity = member(reply, "identity");
  if (!textIs(identity, "company_guid", ask.companyGuid) || !textIs(identity, "ledger_guid", ask.ledgerGuid) ||
      !member(identity, "ledger_name").is_string() ||
      !json::oneOf(member(identity, "kind"), {"customer", "supplier", "cash_bank", "ledger"}) ||
      !member(reply, "basis_line").is_string() || !member(reply, "balance_label").is_string())
    ledgerClosingRefuse("The ledger answer is incomplete.");
  for (const char* door : {"snapshot", "full_ledger"}) {
    const Json& d = member(reply, door);
    const Json& on = member(d, "available");
    // A door that is not open is skipped, so its kind and start day need not be valid.
    if (!on.is_boolean() || !on.get<bool>()) continue;
    // An open door must match the ledger's own kind, so a supplier or plain ledger with an open
    // door is refused.
    if (!json::oneOf(member(d, "kind"), {"customer", "cash_bank"}) || member(d, "kind") != identity["kind"])
      ledgerClosingRefuse("The ledger snapshot changed its kind.");
    const Json& from = member(reply, "detail_from");
    if (!from.is_string()) ledgerClosingRefuse("Select a customer and a valid period.");
    // The detail pages open from detail_from to the asked date, so that range must pass the same
    // validation as the question.
    validateScope(ask.companyGuid, ask.ledgerGuid, json::toQString(from.get_ref<const std::string&>()), ask.date);
  }
}

}  // namespace ledger_closing
