/*
 * Answers questions about ledgers and the company record for the wizard. Group names and ledger
 * fields are normalised before they are compared, and the search for a single ledger builds on
 * that membership test. The GSTIN lookup takes raw JSON, turns the first value present into text
 * and leaves the cleaning to the shared voucher code.
 */
#include "screens/home/add_voucher_wizard/wizard_classification.h"

#include <nlohmann/json.hpp>


namespace add_voucher_wizard {

using voucher_draft::LedgerRow;
using voucher_draft::normaliseMaster;

bool ledgerInAnyReservedGroup(const LedgerRow& ledger, const QStringList& groups) {
  QStringList keys;
  for (const QString& g : groups) keys.append(normaliseMaster(g));
  if (keys.contains(normaliseMaster(ledger.rootGroup)) || keys.contains(normaliseMaster(ledger.parent))) return true;
  const QString path = normaliseMaster(ledger.groupPath);
  // An empty key must be skipped, since every path contains the empty string and any ledger would
  // then match.
  for (const QString& k : keys)
    if (!k.isEmpty() && path.contains(k)) return true;
  return false;
}

std::optional<LedgerRow> onlyLedgerUnder(const QList<LedgerRow>& ledgers, const QString& group) {
  std::optional<LedgerRow> found;
  for (const auto& l : ledgers) {
    if (!ledgerInAnyReservedGroup(l, {group})) continue;
    // A second match ends the search with nothing, so a ledger is never picked out of several by
    // list order.
    if (found) return std::nullopt;
    found = l;
  }
  return found;
}

namespace {

QString textForm(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  // Other JSON kinds keep their serialised form: the number 27 becomes "27" and an empty list
  // "[]".
  return QString::fromStdString(value.dump());
}

}  // namespace

// One reading of list-held addresses for both wizards.
std::optional<QString> cleanAddressString(const std::optional<QString>& text) {
  return voucher_draft::cleanAddressString(text);
}

std::optional<QString> companyGstinFrom(const Json& cloudCompany, const std::optional<Json>& localRow) {
  const char* keys[] = {"gsttin", "gstin", "company_gstin"};
  auto firstIn = [&keys](const Json& row) -> std::optional<QString> {
    if (!row.is_object()) return std::nullopt;
    for (const char* key : keys) {
      const auto it = row.find(key);
      if (it != row.end() && !it->is_null()) return textForm(*it);
    }
    return std::nullopt;
  };
  auto value = firstIn(cloudCompany);
  if (!value && localRow) value = firstIn(*localRow);
  return voucher_draft::cleanString(value);
}

}  // namespace add_voucher_wizard
