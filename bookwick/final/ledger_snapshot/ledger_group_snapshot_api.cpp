#include "final/ledger_snapshot/ledger_group_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <nlohmann/json.hpp>

using ledger_checks::at;
using ledger_checks::refuse;

namespace {

bool isRealYmd(const QString& s) {
  static const QRegularExpression eight(QStringLiteral("^[0-9]{8}$"));
  return eight.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyyMMdd")).isValid();
}

// A zero written any way a figure may be: "0", "-0.00".
bool zeroFigure(const Json& v) {
  static const QRegularExpression zero(QStringLiteral("^-?0+(?:\\.0+)?$"));
  return v.is_string() && zero.match(json::text(v)).hasMatch();
}

bool nonEmptyText(const Json& v) { return ledger_checks::nonEmptyText(v); }

bool sameCount(const Json& count, std::size_t n) {
  return ledger_checks::wholeNumber(count) && count.get<std::int64_t>() == std::int64_t(n);
}

// A list of maps, else the sentence.
const Json& listOfMaps(const Json& v, const char* sentence) {
  if (!v.is_array()) refuse(sentence);
  for (const Json& e : v)
    if (!e.is_object()) refuse(sentence);
  return v;
}

}  // namespace

void FixedAssetGroupScope::validate() const {
  if (companyGuid.isEmpty() || companyGuid.trimmed() != companyGuid || !isRealYmd(fromDate) || !isRealYmd(toDate) ||
      fromDate > toDate)
    throw ArgumentError(QStringLiteral("Choose a company and valid dates."));
}

Json FixedAssetGroupScope::selections() const {
  return Json{{"company_guid", json::toStd(companyGuid)}, {"from_date", json::toStd(fromDate)}, {"to_date", json::toStd(toDate)}};
}

Json CreditorsGroupApi::rows(const Json& value) { return listOfMaps(value, "Creditor rows unavailable."); }

Json CreditorsGroupApi::map(const Json& value) { return value.is_object() ? value : Json::object(); }

void CreditorsGroupApi::validateScope(const Json& reply, const CreditorsGroupScope& scope) {
  if (!json::textIs(reply, "state", QStringLiteral("available")) || !ledger_checks::echoes(reply, scope.selections()))
    refuse("Company or dates changed.");
}

void CreditorsGroupApi::validate(const Json& reply, const CreditorsGroupScope& scope) {
  validateScope(reply, scope);
  const Json& identity = at(reply, "identity");
  if (!json::textIs(reply, "page_id", QStringLiteral("group.creditors.snapshot")) ||
      !json::textIs(identity, "root_group", QStringLiteral("Sundry Creditors")) ||
      !json::textIs(identity, "company_guid", scope.companyGuid))
    refuse("Creditor group identity changed.");
  CashBankLedgerApi::validateBalance(at(reply, "closing"));
  CashBankLedgerApi::checkDecimal(at(reply, "credit_balances"));
  CashBankLedgerApi::checkDecimal(at(reply, "debit_balances"));
  if (!json::oneOf(at(reply, "headline_label"), {"To pay", "Debit balance", "No balance"})) refuse("Balance meaning missing.");
  QSet<QString> keys, ledgers;
  for (const Json& section : listOfMaps(at(reply, "sections"), "Creditor rows unavailable.")) {
    const Json& key = at(section, "key");
    if (!json::oneOf(key, {"credit", "debit", "nil"}) || keys.contains(json::text(key))) refuse("Balance section changed.");
    keys.insert(json::text(key));
    const Json& rows = listOfMaps(at(section, "rows"), "Creditor rows unavailable.");
    if (!sameCount(at(section, "ledger_count"), rows.size())) refuse("Ledger count changed.");
    for (const Json& row : rows) {
      const Json& guid = at(row, "ledger_guid");
      if (!nonEmptyText(guid) || ledgers.contains(json::text(guid)) || !json::textIs(row, "company_guid", scope.companyGuid) ||
          !at(row, "ledger_name").is_string())
        refuse("Creditor identity changed.");
      ledgers.insert(json::text(guid));
      CashBankLedgerApi::validateBalance(at(row, "closing"));
    }
  }
  if (keys.size() != 3 || !sameCount(at(reply, "ledger_count"), std::size_t(ledgers.size())))
    refuse("Creditor population incomplete.");
}

QCoro::Task<Json> CreditorsGroupApi::load(CreditorsGroupScope scope) const {
  scope.validate();
  auto call = ledger_checks::send(rpc_, kCallName, scope.selections());
  Json reply = co_await std::move(call);
  validate(reply, scope);
  co_return reply;
}

void CreditorsGroupApi::validateMonths(const Json& reply, const CreditorsGroupScope& scope, const QString& ledgerGuid) {
  validateScope(reply, scope);
  if (!json::textIs(at(reply, "selections"), "ledger_guid", ledgerGuid) ||
      !json::textIs(reply, "root_group", QStringLiteral("Sundry Creditors")))
    refuse("Creditor identity changed.");
  CashBankLedgerApi::validateBalance(at(reply, "closing"));
  for (const Json& month : listOfMaps(at(reply, "months"), "Creditor rows unavailable.")) {
    CashBankLedgerApi::checkDecimal(at(month, "credit"));
    CashBankLedgerApi::checkDecimal(at(month, "debit"));
    const QString key = json::textForm(at(month, "key"));
    for (const Json& v : listOfMaps(at(month, "rows"), "Creditor rows unavailable.")) {
      const Json& date = at(v, "voucher_date");
      if (!json::textIs(v, "company_guid", scope.companyGuid) || !json::textIs(v, "ledger_guid", ledgerGuid) ||
          !nonEmptyText(at(v, "voucher_guid")) || !date.is_string() || json::text(date) < scope.fromDate ||
          json::text(date) > scope.toDate || !json::text(date).startsWith(key))
        refuse("Voucher scope changed.");
      CashBankLedgerApi::checkDecimal(at(v, "signed_amount"));
    }
  }
}

QCoro::Task<Json> CreditorsGroupApi::months(CreditorsGroupScope scope, QString ledgerGuid) const {
  scope.validate();
  Json body = scope.selections();
  body["ledger_guid"] = json::toStd(ledgerGuid);
  auto call = ledger_checks::send(rpc_, kMonthsCall, std::move(body));
  Json reply = co_await std::move(call);
  validateMonths(reply, scope, ledgerGuid);
  co_return reply;
}

void DutiesTaxGroupApi::validate(const Json& reply, const DutiesTaxGroupScope& scope) {
  if (!ledger_checks::echoes(reply, scope.selections()) || !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    refuse("The company or dates changed.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json& identity = at(reply, "identity");
  if (!json::textIs(reply, "page_id", QStringLiteral("group.duties_tax.snapshot")) ||
      !json::textIs(identity, "company_guid", scope.companyGuid) ||
      !json::textIs(identity, "kind", QStringLiteral("duties_tax_group")) ||
      !json::textIs(identity, "root_group", QStringLiteral("Duties & Taxes")) || !nonEmptyText(at(reply, "data_fingerprint")))
    refuse("Duties & Taxes identity changed.");
  const Json& balances = at(reply, "balances");
  CashBankLedgerApi::validateBalance(at(balances, "opening"));
  CashBankLedgerApi::validateBalance(at(balances, "closing"));
  CashBankLedgerApi::checkDecimal(at(reply, "gross_debit_balances"));
  CashBankLedgerApi::checkDecimal(at(reply, "gross_credit_balances"));
  const Json& movement = at(reply, "movement");
  CashBankLedgerApi::checkDecimal(at(movement, "credits"));
  CashBankLedgerApi::checkDecimal(at(movement, "debits"));
  QSet<QString> names, ledgers;
  for (const Json& category : listOfMaps(at(reply, "categories"), "Ledger details unavailable.")) {
    const Json& name = at(category, "name");
    if (!json::oneOf(name, {"GST", "TDS", "TCS", "Others"}) || names.contains(json::text(name))) refuse("Tax categories changed.");
    names.insert(json::text(name));
    CashBankLedgerApi::checkDecimal(at(category, "gross_debit_balances"));
    CashBankLedgerApi::checkDecimal(at(category, "gross_credit_balances"));
    const Json& rows = listOfMaps(at(category, "ledgers"), "Ledger details unavailable.");
    if (!sameCount(at(category, "ledger_count"), rows.size())) refuse("Ledger count changed.");
    for (const Json& l : rows) {
      const Json& guid = at(l, "ledger_guid");
      const Json& nil = at(l, "is_nil_closing");
      if (!json::textIs(l, "company_guid", scope.companyGuid) || !nonEmptyText(guid) || ledgers.contains(json::text(guid)) ||
          !at(l, "ledger_name").is_string() || !json::textIs(l, "category", json::text(name)) || !nil.is_boolean())
        refuse("Tax ledger identity changed.");
      ledgers.insert(json::text(guid));
      CashBankLedgerApi::validateBalance(at(l, "opening"));
      CashBankLedgerApi::validateBalance(at(l, "closing"));
      const Json& shown = at(at(l, "closing"), "display_amount");
      CashBankLedgerApi::checkDecimal(shown);
      if (nil.get<bool>() != zeroFigure(shown)) refuse("Nil balance classification changed.");
    }
  }
  if (!sameCount(at(reply, "ledger_count"), std::size_t(ledgers.size()))) refuse("Ledger population changed.");
}

QCoro::Task<Json> DutiesTaxGroupApi::load(DutiesTaxGroupScope scope) const {
  scope.validate();
  auto call = ledger_checks::send(rpc_, kCallName, scope.selections());
  Json reply = co_await std::move(call);
  validate(reply, scope);
  co_return reply;
}
