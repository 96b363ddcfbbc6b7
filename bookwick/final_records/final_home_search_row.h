#pragma once
// One master or voucher found by the home search or listed whole: the one form in which a chosen ledger,
// group, stock group, godown, item or voucher travels into a question or opens its screen. Its identity is
// the company, the kind and the entity id together. Every member past the first seven has a default, so
// makers that fill only the identity stay short.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The stock item a voucher hit matched.
struct FinalHomeSearchItem {
  QString stockItemGuid;
  QString label;
  bool operator==(const FinalHomeSearchItem&) const = default;
};

// A master that a voucher or narration hit matched, with the master's class flags.
struct FinalHomeSearchEntity {
  QString companyGuid;
  QString kind;  // one of the five master kinds
  QString entityGuid;
  QString label;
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
  bool isCustomer = false;
  bool isCashBank = false;
  bool isLoanLiability = false;
  bool isFixedAsset = false;
  bool isCapital = false;
  bool isExpense = false;
  bool isSupplier = false;
  bool operator==(const FinalHomeSearchEntity&) const = default;
};

struct FinalHomeSearchRow {
  QString companyGuid;
  QString kind;  // "ledger", "item", "group", "stock_group", "godown", "voucher" or "narration"
  QString entityGuid;
  QString label;
  QStringList aliases;
  std::optional<QString> voucherFamily;  // "Sales" and the like, for vouchers
  bool isCustomer = false;
  QString subtitle = {};
  std::optional<QDate> date = {};  // vouchers and narrations only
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
  std::optional<FinalHomeSearchItem> matchedItem = {};
  QList<FinalHomeSearchEntity> matchedEntities = {};
  bool operator==(const FinalHomeSearchRow&) const = default;
};

namespace home_search {

// One class flag: its reply key, the kind a true value needs (nullptr: read without checks) and where the
// row and the matched entity keep it.
struct FlagField {
  const char* key;
  const char* kind;
  bool FinalHomeSearchRow::*row;
  bool FinalHomeSearchEntity::*entity;
};

// The 24 flags in the row's order ("is_sales_ledger" ... "is_supplier", "is_cash_bank" ... "is_expense").
const std::array<FlagField, 24>& flagFields();
// The same flags in the matched entity's order, "is_supplier" last.
const std::array<FlagField, 24>& entityFlagFields();

bool anyFlag(const FinalHomeSearchEntity& entity);

}  // namespace home_search
