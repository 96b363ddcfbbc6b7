// Where a home search hit leads, as one table: each row's flags to its opener, the screen and its arguments,
// or nothing; then the matched master lines.
#include "kits/home/home_search_destinations.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"

#include <gtest/gtest.h>

namespace home_search_destinations_test {

using namespace Qt::StringLiterals;
using home_search::Destination;

// The company and period the search runs in. period() writes the same values as text, with the
// dates as 20250401 and 20260331, so the two must change together.
HomeSearchScope books() { return {u"C1"_s, u"Acme Traders"_s, QDate(2025, 4, 1), QDate(2026, 3, 31)}; }

// Builds a row of company C1 with just the listed flags switched on, each given as a pointer to a
// bool member. The guid can be replaced to test a missing one or one with blanks.
FinalHomeSearchRow rowOf(const char* kind, std::initializer_list<bool FinalHomeSearchRow::*> flags, QString guid = u"G1"_s) {
  FinalHomeSearchRow r{u"C1"_s, QString::fromLatin1(kind), guid, u"Label"_s, {}, {}};
  for (auto f : flags) r.*f = true;
  return r;
}

// The four arguments that the company-and-period screens share, with the screen's own added. On an
// equal key the value in extra would win, as QMap's insert of a map replaces existing values.
QVariantMap period(QVariantMap extra) {
  QVariantMap m{{u"companyGuid"_s, u"C1"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"fromYmd"_s, u"20250401"_s}, {u"toYmd"_s, u"20260331"_s}};
  m.insert(extra);
  return m;
}
// Adds the guid and label that rowOf() gives by default, under the names ledgerGuid and
// ledgerName. The deposits, income and sales screens take the name under "label" instead, so their
// cases call period() directly.
QVariantMap ledger(QVariantMap extra = {}) {
  extra.insert(u"ledgerGuid"_s, u"G1"_s);
  extra.insert(u"ledgerName"_s, u"Label"_s);
  return period(extra);
}

TEST(HomeSearchDestinations, EveryRuleToItsScreenAndArguments) {
  using R = FinalHomeSearchRow;
  using O = HomeSearchOpener;
  // The opener and the destination are separate expectations because a row can have an opener and
  // still lead nowhere; an empty optional stands for that.
  struct Case {
    const char* name;
    FinalHomeSearchRow row;
    O opener;
    std::optional<Destination> to;
  };
  // An invalid QVariant stands for an argument that is passed without a value. The key must still
  // be in the map: an income group expects ledgerGuid present but empty beside groupGuid G1, and
  // leaving the key out would make the maps differ.
  const QVariant none;
  // Rows with several flags fix the order of choice: income before sales, supplier before
  // customer, customer before cash-bank, loan before capital. The chosen opener is final, even if
  // it then refuses the row: a ledger flagged as debtors group and customer gets DebtorsGroup and
  // opens nothing, rather than falling back to the customer screen. An expense that is also a
  // fixed asset ends the same way. The last two values of a Destination are keepsFocus, then
  // dialogRoute.
  const std::vector<Case> cases = {
      {"fixed asset group", rowOf("group", {&R::isFixedAssetGroup}), O::FixedAssetGroup,
       Destination{ScreenIds::fixedAssetGroupSnapshot, period({{u"apiClass"_s, u"FixedAssetGroupApi"_s}}), false, true}},
      {"debtors group keeps the focus", rowOf("group", {&R::isDebtorsGroup}), O::DebtorsGroup,
       Destination{ScreenIds::debtorsGroup, period({{u"ledgerGuid"_s, u"directory"_s}, {u"apiClass"_s, u"DebtorsGroupApi"_s}}), true, false}},
      {"debtors flag on a ledger opens nothing", rowOf("ledger", {&R::isDebtorsGroup, &R::isCustomer}), O::DebtorsGroup, std::nullopt},
      {"creditors group keeps the focus", rowOf("group", {&R::isCreditorsGroup}), O::CreditorsGroup,
       Destination{ScreenIds::creditorsGroupSnapshot, period({{u"apiClass"_s, u"CreditorsGroupApi"_s}}), true, false}},
      {"deposits ledger", rowOf("ledger", {&R::isDepositsLedger}), O::Deposits,
       Destination{ScreenIds::depositsSnapshot, period({{u"label"_s, u"Label"_s}, {u"ledgerGuid"_s, u"G1"_s}}), false, true}},
      {"investment group: the whole group", rowOf("group", {&R::isInvestmentGroup}), O::Investment,
       Destination{ScreenIds::investmentSnapshot, period({{u"label"_s, u"Label"_s}}), false, true}},
      {"duties and taxes group", rowOf("group", {&R::isDutiesTaxGroup}), O::DutiesTaxGroup,
       Destination{ScreenIds::dutiesTaxGroupSnapshot, period({{u"apiClass"_s, u"DutiesTaxGroupApi"_s}}), false, false}},
      {"duties and taxes ledger", rowOf("ledger", {&R::isDutiesTax}), O::DutiesTax,
       Destination{ScreenIds::dutiesTaxSnapshot, ledger({{u"apiClass"_s, u"DutiesTaxSnapshotApi"_s}}), false, false}},
      {"advances group: no ledger GUID", rowOf("group", {&R::isAdvancesGroup}), O::Advances,
       Destination{ScreenIds::advancesSnapshot, period({{u"label"_s, u"Label"_s}}), false, true}},
      {"income group", rowOf("group", {&R::isIncomeGroup}), O::Income,
       Destination{ScreenIds::incomeSnapshot, period({{u"label"_s, u"Label"_s}, {u"ledgerGuid"_s, none}, {u"groupGuid"_s, u"G1"_s},
                                                      {u"apiClass"_s, u"IncomeSnapshotApi"_s}}), false, true}},
      {"income ledger before sales", rowOf("ledger", {&R::isIncomeLedger, &R::isSalesLedger}), O::Income,
       Destination{ScreenIds::incomeSnapshot, period({{u"label"_s, u"Label"_s}, {u"ledgerGuid"_s, u"G1"_s}, {u"groupGuid"_s, none},
                                                      {u"apiClass"_s, u"IncomeSnapshotApi"_s}}), false, true}},
      {"purchase group", rowOf("group", {&R::isPurchaseGroup}), O::Purchase,
       Destination{ScreenIds::purchaseGroupSnapshot, period({{u"groupGuid"_s, u"G1"_s}, {u"label"_s, u"Label"_s},
                                                             {u"apiClass"_s, u"PurchaseLedgerApi"_s}}), false, true}},
      {"sales ledger", rowOf("ledger", {&R::isSalesLedger}), O::Sales,
       Destination{ScreenIds::salesLedgerSnapshot, period({{u"ledgerGuid"_s, u"G1"_s}, {u"label"_s, u"Label"_s},
                                                           {u"apiClass"_s, u"SalesLedgerApi"_s}}), false, true}},
      {"sales ledger without GUID", rowOf("ledger", {&R::isSalesLedger}, QString()), O::Sales, std::nullopt},
      {"voucher", rowOf("voucher", {}), O::Bill, std::nullopt},
      {"customer and supplier: the supplier", rowOf("ledger", {&R::isCustomer, &R::isSupplier}), O::Supplier,
       Destination{ScreenIds::supplierSnapshot, ledger(), false, false}},
      {"customer", rowOf("ledger", {&R::isCustomer}), O::Customer, Destination{ScreenIds::customerSnapshot, ledger(), false, true}},
      {"customer whose GUID has blanks: refused by its screen", rowOf("ledger", {&R::isCustomer}, u" G1"_s), O::Customer, std::nullopt},
      {"cash-bank and customer: the customer", rowOf("ledger", {&R::isCashBank, &R::isCustomer}), O::Customer,
       Destination{ScreenIds::customerSnapshot, ledger(), false, true}},
      {"cash-bank", rowOf("ledger", {&R::isCashBank}), O::CashBank,
       Destination{ScreenIds::cashBankLedgerSnapshot, ledger({{u"apiClass"_s, u"CashBankLedgerApi"_s}}), false, true}},
      {"loan", rowOf("ledger", {&R::isLoanLiability}), O::Loan, Destination{ScreenIds::loanLedger, ledger(), false, true}},
      {"loan also capital: the loan", rowOf("ledger", {&R::isLoanLiability, &R::isCapital}), O::Loan,
       Destination{ScreenIds::loanLedger, ledger(), false, true}},
      {"capital", rowOf("ledger", {&R::isCapital}), O::Capital, Destination{ScreenIds::capitalLedger, ledger(), false, true}},
      {"expense", rowOf("ledger", {&R::isExpense}), O::Expense,
       Destination{ScreenIds::expenseLedger, ledger({{u"apiClass"_s, u"ExpenseLedgerApi"_s}}), false, true}},
      {"expense without GUID", rowOf("ledger", {&R::isExpense}, QString()), O::Expense, std::nullopt},
      {"expense also fixed asset opens nothing", rowOf("ledger", {&R::isExpense, &R::isFixedAsset}), O::Expense, std::nullopt},
      {"fixed asset", rowOf("ledger", {&R::isFixedAsset}), O::FixedAsset,
       Destination{ScreenIds::fixedAssetLedger, ledger({{u"apiClass"_s, u"FixedAssetLedgerApi"_s}}), false, true}},
      {"item", rowOf("item", {}), O::Item,
       Destination{ScreenIds::stockSnapshot, {{u"companyGuid"_s, u"C1"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"itemGuid"_s, u"G1"_s},
                                              {u"asOnYmd"_s, none}}, false, false}},
      {"godown", rowOf("godown", {}), O::Godown,
       Destination{ScreenIds::godownSnapshot, {{u"companyGuid"_s, u"C1"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"godownGuid"_s, u"G1"_s},
                                               {u"asOnYmd"_s, none}}, false, false}},
      {"narration", rowOf("narration", {}), O::None, std::nullopt},
      {"stock group", rowOf("stock_group", {}), O::None, std::nullopt},
      {"unflagged ledger", rowOf("ledger", {}), O::None, std::nullopt},
      {"unflagged group", rowOf("group", {}), O::None, std::nullopt},
  };
  for (const Case& c : cases) {
    // Openers are compared by name, so a failure prints words that can be read.
    EXPECT_EQ(home_search::openerName(home_search::rowOpener(c.row)), home_search::openerName(c.opener)) << c.name;
    // The expected opener is passed on, not the one rowOpener returned, so a wrong choice above
    // does not also distort the destination check.
    const std::optional<Destination> got = home_search::destination(c.opener, c.row, books());
    EXPECT_EQ(got.has_value(), c.to.has_value()) << c.name;
    // The check above does not stop the test, so this guard keeps an empty optional from being
    // dereferenced when only one side has a value.
    if (got && c.to) {
      EXPECT_EQ(got->screenId, c.to->screenId) << c.name;
      // The whole map is compared, so an argument too many fails just as a missing one does.
      EXPECT_EQ(got->arguments, c.to->arguments) << c.name;
      EXPECT_EQ(got->keepsFocus, c.to->keepsFocus) << c.name;
      EXPECT_EQ(got->dialogRoute, c.to->dialogRoute) << c.name;
    }
  }
  // A row of another company opens nothing.
  FinalHomeSearchRow other = rowOf("item", {});
  // Only the company differs from the item row that opens in the table, so the refusal comes from
  // C2 not matching the C1 of books().
  other.companyGuid = u"C2"_s;
  EXPECT_FALSE(home_search::destination(HomeSearchOpener::Item, other, books()));
}

TEST(HomeSearchDestinations, MatchedMastersFollowTheirFlags) {
  // The counterpart of rowOf() for matched masters, with its own guid and name.
  const auto entity = [](const char* kind, std::initializer_list<bool FinalHomeSearchEntity::*> flags) {
    FinalHomeSearchEntity e{u"C1"_s, QString::fromLatin1(kind), u"E1"_s, u"Party"_s};
    for (auto f : flags) e.*f = true;
    return e;
  };
  using E = FinalHomeSearchEntity;
  using O = HomeSearchOpener;
  // An empty screen means that nothing opens. Without a flag the choice differs from that for
  // rows: rowOpener gives None for a plain ledger and Item for an item, while matchedOpener gives
  // FixedAsset for both, and destination then refuses it. Sales comes before customer when a
  // ledger has both flags.
  const std::vector<std::tuple<FinalHomeSearchEntity, O, QString>> cases = {
      {entity("ledger", {&E::isCustomer, &E::isSupplier}), O::Supplier, ScreenIds::supplierSnapshot},
      {entity("ledger", {&E::isCustomer, &E::isCashBank}), O::Customer, ScreenIds::customerSnapshot},
      {entity("ledger", {&E::isSalesLedger, &E::isCustomer}), O::Sales, ScreenIds::salesLedgerSnapshot},
      {entity("group", {&E::isDebtorsGroup}), O::DebtorsGroup, ScreenIds::debtorsGroup},
      {entity("ledger", {&E::isFixedAsset}), O::FixedAsset, ScreenIds::fixedAssetLedger},
      {entity("ledger", {}), O::FixedAsset, QString()},  // no flag: the fixed-asset check refuses it
      {entity("item", {}), O::FixedAsset, QString()},
  };
  for (const auto& [e, opener, screen] : cases) {
    EXPECT_EQ(home_search::openerName(home_search::matchedOpener(e)), home_search::openerName(opener)) << e.kind.toStdString();
    // The entity is turned into a row first, so the same destination rules serve matched masters
    // and search rows. The subtitle and date stay empty.
    const FinalHomeSearchRow row = home_search::rowOf(e);
    EXPECT_EQ(row.subtitle, QString());
    EXPECT_EQ(row.date, std::nullopt);
    const std::optional<Destination> d = home_search::destination(opener, row, books());
    // A missing destination is turned into an empty string, so one comparison covers both opening
    // the right screen and opening nothing.
    EXPECT_EQ(d ? d->screenId : QString(), screen) << home_search::openerName(opener).toStdString();
  }
  // Every flag reaches the row.
  FinalHomeSearchEntity all{u"C1"_s, u"ledger"_s, u"E1"_s, u"Party"_s};
  // Each entry of flagFields() pairs an entity member with its row member. Setting all the entity
  // sides and then checking the row sides finds a flag that rowOf() fails to carry over. A new
  // flag is covered here once it is in that list.
  for (const home_search::FlagField& f : home_search::flagFields()) all.*f.entity = true;
  const FinalHomeSearchRow row = home_search::rowOf(all);
  // The key names the flag that was lost, since the loop would otherwise not show which one
  // failed.
  for (const home_search::FlagField& f : home_search::flagFields()) EXPECT_TRUE(row.*f.row) << f.key;
}

}  // namespace home_search_destinations_test
