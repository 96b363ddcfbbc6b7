#pragma once
// The supplier billing page as rows: the period, what suppliers billed with the returns and the net, what was
// billed by category and what needs checking; then every supplier's net, or one supplier's entries. Taps:
// "retry", "info", "find", "supplier" (its index in `supplier_rows`); an entry opens its voucher, its journey
// link the due-date journey.
#include "final/payables/payables_ageing_pages.h"

#include <optional>

namespace supplier_billing {

// The id the page is opened by (the Question Bank and the page itself).
inline const QString kScreenId = QStringLiteral("supplierBilling");

struct PageInputs {
  QString companyGuid, companyName, fromYmd, toYmd;
  std::optional<QString> ledgerGuid, supplierName;
};

// The page's title line: the question for all suppliers; for one the reply's name, else the one given, else
// "Supplier", in display case.
QString heading(const PageInputs& in, const Json* reply);
// An entry's row label: its label (else voucher type), " · " and its number.
QString entryLabel(const Json& entry);

payables_view::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const payables_view::Layout& layout);

}  // namespace supplier_billing
