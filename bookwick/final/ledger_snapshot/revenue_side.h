#pragma once
// What tells the sales side from the purchase side: call names, page ids, identity kinds, the root group and
// the first word of every refusal. The sales and purchase readers, scopes and pages are one implementation
// each, handed one of these two tables.
#include <QString>

struct RevenueSide {
  bool purchase;
  const char* word;           // "Sales" or "Purchase": the refusals' first word
  const char* lower;          // "sales" or "purchase": ledger identity kind, page id and key prefix
  const char* rootGroup;      // "Sales Accounts" or "Purchase Accounts"
  const char* netKey;         // "net_sales" or "net_purchase"
  const char* ledgerCall;     // getFinal<Side>LedgerSnapshot
  const char* groupCall;      // getFinal<Side>GroupSnapshot
  const char* directoryCall;  // getFinal<Side>LedgerDirectory
  const char* groupLedgerCall;
  const char* groupLedgerVoucherCall;

  // The word, a space and the rest: "Sales figure unavailable.".
  QString sentence(const char* rest) const { return QString::fromLatin1(word) + u' ' + QString::fromUtf8(rest); }
  QString groupKind() const { return QString::fromLatin1(lower) + QStringLiteral("_group"); }
};

inline constexpr RevenueSide kSalesSide{false,
                                        "Sales",
                                        "sales",
                                        "Sales Accounts",
                                        "net_sales",
                                        "getFinalSalesLedgerSnapshot",
                                        "getFinalSalesGroupSnapshot",
                                        "getFinalSalesLedgerDirectory",
                                        "getFinalSalesGroupLedger",
                                        "getFinalSalesGroupLedgerVoucher"};
inline constexpr RevenueSide kPurchaseSide{true,
                                           "Purchase",
                                           "purchase",
                                           "Purchase Accounts",
                                           "net_purchase",
                                           "getFinalPurchaseLedgerSnapshot",
                                           "getFinalPurchaseGroupSnapshot",
                                           "getFinalPurchaseLedgerDirectory",
                                           "getFinalPurchaseGroupLedger",
                                           "getFinalPurchaseGroupLedgerVoucher"};
