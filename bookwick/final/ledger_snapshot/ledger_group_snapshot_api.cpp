#include "final/ledger_snapshot/ledger_group_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

bool isRealYmd(const QString& s) {
  static const QRegularExpression eight(QStringLiteral("^[0-9]{8}$"));
  return eight.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyyMMdd")).isValid();
}

bool isDecimalText(const Json* v) {
  static const QRegularExpression decimal(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  return v && v->is_string() && decimal.match(json::toQString(v->get_ref<const std::string&>())).hasMatch();
}

bool isZeroText(const Json& v) { return json::text(v).toDouble() == 0; }

// Every selection sent, as sent.
bool echoesEvery(const Json& reply, const Json& expected) {
  const Json* sel = json::object(reply, "selections");
  if (!sel) return false;
  for (const auto& [key, want] : expected.items())
    if (const Json* got = json::find(*sel, key); !got || *got != want) return false;
  return true;
}

// A balance: decimal amount and display amount, and a side of none, "Dr" or "Cr".
bool balanceFigures(const Json* b) {
  return b && b->is_object() && isDecimalText(json::find(*b, "amount")) && isDecimalText(json::find(*b, "display_amount"));
}
bool balanceSide(const Json& b) {
  const Json* d = json::present(b, "direction");
  return !d || json::oneOf(*d, {"Dr", "Cr"});
}
void checkBalance(const Json* b) {
  if (!balanceFigures(b)) refuse("Ledger figure unavailable.");
  if (!balanceSide(*b)) refuse("Ledger direction unavailable.");
}

bool nonBlankText(const Json* v) { return v && v->is_string() && !json::text(*v).trimmed().isEmpty(); }

}  // namespace

void FixedAssetGroupScope::validate() const {
  if (companyGuid.isEmpty() || companyGuid.trimmed() != companyGuid || !isRealYmd(fromDate) || !isRealYmd(toDate) ||
      fromDate > toDate)
    throw ArgumentError(QStringLiteral("Choose a company and valid dates."));
}

Json FixedAssetGroupScope::selections() const {
  return Json{{"company_guid", json::toStd(companyGuid)}, {"from_date", json::toStd(fromDate)}, {"to_date", json::toStd(toDate)}};
}

void CreditorsGroupApi::validate(const Json& reply, const CreditorsGroupScope& scope) {
  if (!json::textIs(reply, "state", QStringLiteral("available")) || !echoesEvery(reply, scope.selections()))
    refuse("Company or dates changed.");
  const Json* identity = json::object(reply, "identity");
  if (!json::textIs(reply, "page_id", QStringLiteral("group.creditors.snapshot")) || !identity ||
      !json::textIs(*identity, "root_group", QStringLiteral("Sundry Creditors")) ||
      !json::textIs(*identity, "company_guid", scope.companyGuid))
    refuse("Creditor group identity changed.");
  checkBalance(json::find(reply, "closing"));
  if (!isDecimalText(json::find(reply, "credit_balances")) || !isDecimalText(json::find(reply, "debit_balances")))
    refuse("Ledger figure unavailable.");
  if (!json::oneOf(json::member(reply, "headline_label"), {"To pay", "Debit balance", "No balance"}))
    refuse("Balance meaning missing.");
  const Json* sections = json::array(reply, "sections");
  if (!sections) refuse("Creditor rows unavailable.");
  QSet<QString> keys, ledgers;
  for (const Json& section : *sections) {
    if (!section.is_object()) refuse("Creditor rows unavailable.");
    const QString key = json::textAt(section, "key");
    if (!json::oneOf(json::member(section, "key"), {"credit", "debit", "nil"}) || keys.contains(key))
      refuse("Balance section changed.");
    keys.insert(key);
    const Json* rows = json::array(section, "rows");
    if (!rows) refuse("Creditor rows unavailable.");
    if (json::integer(section, "ledger_count") != qint64(rows->size())) refuse("Ledger count changed.");
    for (const Json& row : *rows) {
      if (!row.is_object()) refuse("Creditor identity changed.");
      const QString guid = json::textAt(row, "ledger_guid");
      if (!nonBlankText(json::find(row, "ledger_guid")) || ledgers.contains(guid) ||
          !json::textIs(row, "company_guid", scope.companyGuid) || !json::find(row, "ledger_name") ||
          !json::find(row, "ledger_name")->is_string())
        refuse("Creditor identity changed.");
      const Json* closing = json::find(row, "closing");
      if (!balanceFigures(closing) || !balanceSide(*closing)) refuse("Creditor identity changed.");
      ledgers.insert(guid);
    }
  }
  if (keys.size() != 3 || json::integer(reply, "ledger_count") != qint64(ledgers.size()))
    refuse("Creditor population incomplete.");
}

QCoro::Task<Json> CreditorsGroupApi::load(CreditorsGroupScope scope) const {
  scope.validate();
  const CallRoutePtr route = orCloud(rpc_);
  Json body = scope.selections();
  const Json reply = co_await route->call(kCallName, std::move(body));
  validate(reply, scope);
  co_return reply;
}

void DutiesTaxGroupApi::validate(const Json& reply, const DutiesTaxGroupScope& scope) {
  if (!echoesEvery(reply, scope.selections()) || !json::oneOf(json::member(reply, "state"), {"available", "unavailable"}))
    refuse("The company or dates changed.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json* identity = json::object(reply, "identity");
  if (!json::textIs(reply, "page_id", QStringLiteral("group.duties_tax.snapshot")) || !identity ||
      !json::textIs(*identity, "company_guid", scope.companyGuid) ||
      !json::textIs(*identity, "kind", QStringLiteral("duties_tax_group")) ||
      !json::textIs(*identity, "root_group", QStringLiteral("Duties & Taxes")) ||
      !nonBlankText(json::find(*identity, "data_fingerprint")))
    refuse("Duties & Taxes identity changed.");
  const Json* balances = json::object(reply, "balances");
  checkBalance(balances ? json::find(*balances, "opening") : nullptr);
  checkBalance(balances ? json::find(*balances, "closing") : nullptr);
  const Json* movement = json::object(reply, "movement");
  if (!isDecimalText(json::find(reply, "gross_debit_balances")) || !isDecimalText(json::find(reply, "gross_credit_balances")) ||
      !movement || !isDecimalText(json::find(*movement, "credits")) || !isDecimalText(json::find(*movement, "debits")))
    refuse("Ledger figure unavailable.");
  const Json* categories = json::array(reply, "categories");
  if (!categories) refuse("Tax categories changed.");
  QSet<QString> names, ledgers;
  for (const Json& category : *categories) {
    const QString name = category.is_object() ? json::textAt(category, "name") : QString();
    if (!category.is_object() || !json::oneOf(json::member(category, "name"), {"GST", "TDS", "TCS", "Others"}) ||
        names.contains(name))
      refuse("Tax categories changed.");
    names.insert(name);
    if (!isDecimalText(json::find(category, "gross_debit_balances")) ||
        !isDecimalText(json::find(category, "gross_credit_balances")))
      refuse("Ledger figure unavailable.");
    const Json* rows = json::array(category, "ledgers");
    if (!rows || json::integer(category, "ledger_count") != qint64(rows->size())) refuse("Ledger count changed.");
    for (const Json& l : *rows) {
      const QString guid = l.is_object() ? json::textAt(l, "ledger_guid") : QString();
      const Json* nil = l.is_object() ? json::find(l, "is_nil_closing") : nullptr;
      if (!l.is_object() || !nonBlankText(json::find(l, "ledger_guid")) || ledgers.contains(guid) ||
          !json::textIs(l, "company_guid", scope.companyGuid) || !nonBlankText(json::find(l, "ledger_name")) ||
          !json::textIs(l, "category", name) || !nil || !nil->is_boolean())
        refuse("Tax ledger identity changed.");
      ledgers.insert(guid);
      const Json* closing = json::find(l, "closing");
      checkBalance(closing);
      if (nil->get<bool>() != isZeroText(json::member(*closing, "display_amount")))
        refuse("Nil balance classification changed.");
    }
  }
  if (json::integer(reply, "ledger_count") != qint64(ledgers.size())) refuse("Ledger population changed.");
}

QCoro::Task<Json> DutiesTaxGroupApi::load(DutiesTaxGroupScope scope) const {
  scope.validate();
  const CallRoutePtr route = orCloud(rpc_);
  Json body = scope.selections();
  const Json reply = co_await route->call(kCallName, std::move(body));
  validate(reply, scope);
  co_return reply;
}
