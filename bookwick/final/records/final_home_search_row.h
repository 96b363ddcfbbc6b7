#pragma once
// One master or voucher found by the home search or listed whole: the one form in which a chosen ledger,
// group, stock group, godown, item or voucher travels into a question. Its identity is the company, the kind
// and the entity id together. Every member past the first seven has a default, so makers that fill only the
// identity stay short.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

struct FinalHomeSearchRow {
  QString companyGuid;
  QString kind;  // "ledger", "item", "group", "stock_group", "godown", "voucher" or "narration"
  QString entityGuid;
  QString label;
  QStringList aliases;
  std::optional<QString> voucherFamily;  // "Sales" and the like, for vouchers
  bool isCustomer = false;
  QString subtitle = {};
  std::optional<QDate> date = {};  // vouchers only
  // The master's class, as the reply's is_* keys name it.
  bool isSalesLedger = false;
  bool isSalesGroup = false;
  bool isPurchaseLedger = false;
  bool isPurchaseGroup = false;
  bool isFixedAssetGroup = false;
  bool isDebtorsGroup = false;
  bool isCreditorsGroup = false;
  bool isDutiesTax = false;
  bool isDutiesTaxGroup = false;
  bool isAdvancesLedger = false;
  bool isAdvancesGroup = false;
  bool isInvestmentLedger = false;
  bool isInvestmentGroup = false;
  bool isDepositsLedger = false;
  bool isDepositsGroup = false;
  bool isIncomeLedger = false;
  bool isIncomeGroup = false;
  bool isSupplier = false;
  bool isCashBank = false;
  bool isLoanLiability = false;
  bool isFixedAsset = false;
  bool isCapital = false;
  bool isExpense = false;
  std::optional<QString> narration = {};
};
