#pragma once
// The customer summary's row maker its files share: an evidence row with its amount's exact texts.
#include "final/customer_analysis/customer_summary_screen.h"
#include "final/customer_analysis/kit/customer_ledger_money.h"
#include <QVariantMap>
#include <optional>

namespace summary_parts {

inline QVariant amountValue(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// An evidence row's amount with its exact texts made once here (the main part, the paise drawn smaller, the
// spoken form), so a row of the view is plain texts.
inline QVariantMap withMoney(QVariantMap row, const std::optional<double>& a) {
  const CustomerMoneyParts p = CustomerLedgerMoney::parts(a, QString(), QString(), false, true);
  row.insert(u"amount"_qs, amountValue(a));
  row.insert(u"main"_qs, p.main);
  row.insert(u"paise"_qs, p.paise);
  row.insert(u"spoken"_qs, p.spoken);
  return row;
}

}  // namespace summary_parts
