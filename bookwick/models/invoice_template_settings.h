#pragma once
// The tax invoice's template. Every document is built with the default one; the fields are those a template
// may one day change (terms, bank details, a logo, which columns and blocks show).
#include "core/json.h"

#include <QString>
#include <cstddef>
#include <optional>

struct InvoiceTemplateSettings {
  QString title = QStringLiteral("TAX INVOICE");
  QString declaration = QStringLiteral(
      "We declare that this invoice shows the actual price of the goods described and that all particulars are "
      "true and correct");
  QString terms;
  QString bankName;
  QString bankAccountNumber;
  QString bankIfsc;
  QString bankBranch;
  std::optional<QString> logo;  // an image in Base64
  std::optional<QString> signature;
  bool includeConsignee = true;
  bool includeLogo = true;
  bool includeHsn = true;
  bool includeItemDescription = true;
  bool includeBatchDetails = true;
  bool includeDiscount = true;
  bool includeGstPercentColumn = false;
  bool includeActualQuantity = false;
  bool includeTaxTable = true;
  bool includeNarration = false;
  bool includeTerms = false;
  bool includeBankDetails = false;
  bool includeSignature = false;

  Json toJson() const;
  bool operator==(const InvoiceTemplateSettings&) const = default;
};

std::size_t qHash(const InvoiceTemplateSettings& s, std::size_t seed = 0);
