#pragma once
// The payments-due page as rows: the window of payment dates and what falls in it, the sections outside it
// (already overdue, past an estimated date, cannot be estimated) and the supplier-wise dues of the open tab.
// Taps: "info", "window", "retry", "tab" (the section key), "section" (its key) and "party" (its index in
// the open tab's section).
#include "final/payables/payables_ageing_pages.h"

#include <optional>

namespace payments_due {

// The id the page is opened by (the Question Bank and the dashboard).
inline const QString kScreenId = QStringLiteral("paymentsDue");

struct PageInputs {
  QString companyGuid, companyName, asOn;
  std::optional<QString> ledgerGuid;
};
struct PageView {
  QString tab = QStringLiteral("selected");  // "selected" or "earlier"
};

// A section's fixed label.
QString sectionLabel(const QString& key);
// The window the reply says the server used: its from and to (either may be empty).
std::pair<QString, QString> replyWindow(const Json& reply);
// The window card's "Change" beside the dates: a card of 328 or more and 14-point text at most 18.
bool windowOneLine(double width, double textScale);

payables_view::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const PageView& view,
                          const payables_view::Layout& layout);

}  // namespace payments_due
