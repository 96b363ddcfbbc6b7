#pragma once
// The supplier closing page as rows: what makes up one supplier's closing balance on a day, section by
// section, the adjustments that bridge the entries to the closing, and the closing itself; or why it is not
// there. Taps: "date", "retry", "info" and "entry" (its argument the entry's place, "section/entry").
#include "final/payables/payables_ageing_pages.h"

namespace supplier_closing {

struct PageInputs {
  QString companyGuid, companyName, ledgerGuid, supplier, date;
};
payables_view::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply,
                          const payables_view::Layout& layout);
// The entry at "section/entry" of a checked reply; null when there is none.
const Json* entryAt(const Json& reply, const QString& place);

}  // namespace supplier_closing
