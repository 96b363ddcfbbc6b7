#pragma once
// The payment priority page as rows: which creditors to pay now, in the order asked for, narrowed to one
// timing band and a search, with the side groups below; the compact form is the dashboard's "Due now" card.
// Taps: "date", "retry", "info", "order", "status" (the status), "more", "fold" (the group's key), "full"
// and "row" (its argument "section/index": "main", a group's key, with the row's place in that section).
#include "final/payables/payables_ageing_pages.h"

#include <QSet>
#include <optional>

namespace supplier_due_now {

struct PageInputs {
  QString companyGuid, companyName, asOn;
  std::optional<QString> ledgerGuid;
  bool compact = false;
};
struct PageView {
  QString order = QStringLiteral("regular");
  QString search;  // as typed
  QString status = QStringLiteral("all");
  int visible = 5;
  QSet<QString> openGroups;
};

// The section the status reads: the reply itself for "all", else its timing view (empty when absent).
const Json& sourceSection(const Json& reply, const QString& status);
// The rows of a section that pass the search, in the reply's order.
std::vector<const Json*> passing(const Json& section, const QString& search);
// The row a "row" tap names; null when there is none.
const Json* rowAt(const Json& reply, const PageView& view, const QString& place);
QString orderWords(const QString& order);
// The information sheet's text for the status.
QString infoText(const Json& reply, const QString& status);

payables_view::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const PageView& view,
                          const payables_view::Layout& layout);

}  // namespace supplier_due_now
