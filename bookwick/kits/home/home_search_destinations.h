#pragma once
// Where a home search hit leads: which opener a result row or a matched master gets, each opener's checks
// (kind and flags, the company, a GUID where one is needed, the receiving screen's own scope check), and the
// screen it opens with its arguments. Pure functions; the state runs what they choose.
#include "final_records/final_home_search.h"

#include <QString>
#include <QVariantMap>
#include <optional>

enum class HomeSearchOpener {
  None,
  FixedAssetGroup,
  DebtorsGroup,
  CreditorsGroup,
  Deposits,
  Investment,
  DutiesTaxGroup,
  DutiesTax,
  Advances,
  Income,
  Purchase,
  Sales,
  Bill,
  Supplier,
  Customer,
  CashBank,
  Loan,
  Capital,
  Expense,
  FixedAsset,
  Item,
  Godown,
};

namespace home_search {

// The opener of a result row: the first rule that applies; None for narrations, stock groups and unflagged masters.
HomeSearchOpener rowOpener(const FinalHomeSearchRow& row);
// The opener of a matched master line inside a voucher or narration row.
HomeSearchOpener matchedOpener(const FinalHomeSearchEntity& entity);
// A row for a matched master: its identity and flags, an empty subtitle and the defaults for the rest.
FinalHomeSearchRow rowOf(const FinalHomeSearchEntity& entity);
QString openerName(HomeSearchOpener opener);

struct Destination {
  QString screenId;
  QVariantMap arguments;
  bool keepsFocus = false;    // the creditors and debtors groups open without touching the field's focus
  bool dialogRoute = false;   // a full-screen dialog route, else a plain page
  bool operator==(const Destination&) const = default;
};

// The screen an opener opens for the row, after its checks; none when a check fails (nothing opens and
// nothing is said). The voucher opener is not here: it reads the bill first.
std::optional<Destination> destination(HomeSearchOpener opener, const FinalHomeSearchRow& row, const HomeSearchScope& scope);

// The receiving screens' scope checks, each a FormatError with its sentence.
void checkCustomerScope(const QString& companyGuid, const QString& ledgerGuid, const QString& fromYmd, const QString& toYmd);
void checkSupplierScope(const QString& companyGuid, const QString& ledgerGuid, const QString& fromYmd, const QString& toYmd);
void checkIncomeScope(const QString& companyGuid, const std::optional<QString>& ledgerGuid,
                      const std::optional<QString>& groupGuid, const QString& fromYmd, const QString& toYmd);
void checkSalesRow(const FinalHomeSearchRow& row, bool purchase);

}  // namespace home_search
