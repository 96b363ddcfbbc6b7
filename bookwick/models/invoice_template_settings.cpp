#include "models/invoice_template_settings.h"

#include <QHash>
#include <nlohmann/json.hpp>

Json InvoiceTemplateSettings::toJson() const {
  auto opt = [](const std::optional<QString>& v) { return v ? json::fromQString(*v) : Json(nullptr); };
  Json flags = Json::object();
  flags["includeConsignee"] = includeConsignee;
  flags["includeLogo"] = includeLogo;
  flags["includeHsn"] = includeHsn;
  flags["includeItemDescription"] = includeItemDescription;
  flags["includeBatchDetails"] = includeBatchDetails;
  flags["includeDiscount"] = includeDiscount;
  flags["includeGstPercentColumn"] = includeGstPercentColumn;
  flags["includeActualQuantity"] = includeActualQuantity;
  flags["includeTaxTable"] = includeTaxTable;
  flags["includeNarration"] = includeNarration;
  flags["includeTerms"] = includeTerms;
  flags["includeBankDetails"] = includeBankDetails;
  flags["includeSignature"] = includeSignature;
  Json out = Json::object();
  out["title"] = json::fromQString(title);
  out["declaration"] = json::fromQString(declaration);
  out["terms"] = json::fromQString(terms);
  out["bank"] = Json{{"name", json::toStd(bankName)},
                     {"accountNumber", json::toStd(bankAccountNumber)},
                     {"ifsc", json::toStd(bankIfsc)},
                     {"branch", json::toStd(bankBranch)}};
  out["logo"] = opt(logo);
  out["signature"] = opt(signature);
  out["flags"] = flags;
  return out;
}

std::size_t qHash(const InvoiceTemplateSettings& s, std::size_t seed) {
  return qHashMulti(seed, s.title, s.declaration, s.terms, s.bankName, s.bankAccountNumber, s.bankIfsc, s.bankBranch,
                    s.logo.value_or(QStringLiteral("\x01")), s.signature.value_or(QStringLiteral("\x01")),
                    s.includeConsignee, s.includeLogo, s.includeHsn, s.includeItemDescription, s.includeBatchDetails,
                    s.includeDiscount, s.includeGstPercentColumn, s.includeActualQuantity, s.includeTaxTable,
                    s.includeNarration, s.includeTerms, s.includeBankDetails, s.includeSignature);
}
