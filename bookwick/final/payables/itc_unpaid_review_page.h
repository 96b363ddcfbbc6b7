#pragma once
// The ITC review page as rows: the question, the date button, then the bills unpaid more than 180 days after
// their book date, the separate checks and what still needs checking. It never gives a reversal amount: the
// card reads "Not verified". Taps: "date", "retry", "bill" (its index in `rows`).
#include "final/payables/payables_ageing_pages.h"

#include <optional>

namespace itc_unpaid_review {

// The id the Question Bank opens the page by.
inline const QString kScreenId = QStringLiteral("itcUnpaidReview");

struct PageInputs {
  QString companyGuid, companyName, date;
  std::optional<QString> ledgerGuid;
};

inline const QString kQuestion = QStringLiteral("Which bills are unpaid for more than 180 days, so I need to reverse ITC?");

payables_view::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const payables_view::Layout& layout);

}  // namespace itc_unpaid_review
