/*
 * Decides which screen a tapped search result opens, in two steps that share no state. rowOpener
 * or matchedOpener first picks an opener from the flags and the kind; destination then tests
 * whether the row fits that opener, builds the arguments and names the screen. A matched entity
 * has to be turned into a row by rowOf before destination can take it. A picked opener is no
 * promise, since destination may still answer with nothing. The check functions throw a
 * FormatError, which destination turns into that same empty answer.
 */
#include "kits/home/home_search_destinations.h"

#include "core/errors.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"

namespace home_search {

namespace {

using R = FinalHomeSearchRow;

bool isLedger(const R& r) { return r.kind == u"ledger"; }
bool isGroup(const R& r) { return r.kind == u"group"; }

// Rules 1 to 11: the class flags, on a row or a matched master alike.
template <typename T>
HomeSearchOpener byClass(const T& r) {
  // The first true flag wins, so the order of these lines is itself the rule: a row flagged both
  // isDepositsLedger and isSalesLedger opens Deposits. The kind is not looked at here. If it does
  // not suit the flag, accepts refuses the row later and no other rule is tried.
  if (r.isFixedAssetGroup) return HomeSearchOpener::FixedAssetGroup;
  if (r.isDebtorsGroup) return HomeSearchOpener::DebtorsGroup;
  if (r.isCreditorsGroup) return HomeSearchOpener::CreditorsGroup;
  if (r.isDepositsLedger || r.isDepositsGroup) return HomeSearchOpener::Deposits;
  if (r.isInvestmentLedger || r.isInvestmentGroup) return HomeSearchOpener::Investment;
  if (r.isDutiesTaxGroup) return HomeSearchOpener::DutiesTaxGroup;
  if (r.isDutiesTax) return HomeSearchOpener::DutiesTax;
  if (r.isAdvancesLedger || r.isAdvancesGroup) return HomeSearchOpener::Advances;
  if (r.isIncomeLedger || r.isIncomeGroup) return HomeSearchOpener::Income;
  if (r.isPurchaseLedger || r.isPurchaseGroup) return HomeSearchOpener::Purchase;
  if (r.isSalesLedger || r.isSalesGroup) return HomeSearchOpener::Sales;
  return HomeSearchOpener::None;
}

// The loop admits the digits 0 to 9 only, and the date must then exist and print back as the same
// text: "20260230" has eight digits but is no day and fails.
bool eightDigitDay(const QString& ymd) {
  if (ymd.size() != 8) return false;
  for (const QChar c : ymd)
    if (c < u'0' || c > u'9') return false;
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() && d.toString(QStringLiteral("yyyyMMdd")) == ymd;
}

// A GUID with blanks around it is refused, not trimmed, so the text that was tested is the text
// that is sent on.
bool cleanGuid(const QString& g) { return !g.trimmed().isEmpty() && g.trimmed() == g; }

// Whether the opener takes this row (its kind and flags), and whether it needs a GUID.
bool accepts(HomeSearchOpener o, const R& r, bool& needsGuid) {
  // needsGuid governs only destination's own test for an empty GUID. Customer and Supplier switch
  // it off, yet an empty ledger GUID is still refused for them by their check functions.
  needsGuid = true;
  switch (o) {
    case HomeSearchOpener::Customer: needsGuid = false; return isLedger(r) && r.isCustomer;
    case HomeSearchOpener::Supplier: needsGuid = false; return isLedger(r) && r.isSupplier;
    // The negated flags in CashBank, Loan and Capital follow the order in which rowOpener tries
    // them, so the result holds even when an opener is named directly: a ledger that is both
    // customer and cash or bank is taken by Customer and refused by CashBank.
    case HomeSearchOpener::CashBank: needsGuid = false; return isLedger(r) && r.isCashBank && !r.isCustomer;
    case HomeSearchOpener::Loan:
      needsGuid = false;
      return isLedger(r) && r.isLoanLiability && !r.isCustomer && !r.isCashBank;
    case HomeSearchOpener::Capital:
      needsGuid = false;
      return isLedger(r) && r.isCapital && !r.isLoanLiability && !r.isCustomer && !r.isCashBank;
    case HomeSearchOpener::Expense:
      return isLedger(r) && r.isExpense && !r.isLoanLiability && !r.isCapital && !r.isFixedAsset && !r.isCustomer && !r.isCashBank;
    case HomeSearchOpener::FixedAsset:
      needsGuid = false;
      return isLedger(r) && r.isFixedAsset && !r.isLoanLiability && !r.isCustomer && !r.isCashBank;
    // From here to DebtorsGroup a flag counts only together with its own kind; a group row
    // carrying isSalesLedger alone is refused.
    case HomeSearchOpener::Sales: return (isLedger(r) && r.isSalesLedger) || (isGroup(r) && r.isSalesGroup);
    case HomeSearchOpener::Purchase: return (isLedger(r) && r.isPurchaseLedger) || (isGroup(r) && r.isPurchaseGroup);
    case HomeSearchOpener::Income: return (isLedger(r) && r.isIncomeLedger) || (isGroup(r) && r.isIncomeGroup);
    case HomeSearchOpener::Advances: return (isLedger(r) && r.isAdvancesLedger) || (isGroup(r) && r.isAdvancesGroup);
    case HomeSearchOpener::Investment: return (isLedger(r) && r.isInvestmentLedger) || (isGroup(r) && r.isInvestmentGroup);
    case HomeSearchOpener::Deposits: return (isLedger(r) && r.isDepositsLedger) || (isGroup(r) && r.isDepositsGroup);
    case HomeSearchOpener::FixedAssetGroup: return isGroup(r) && r.isFixedAssetGroup;
    case HomeSearchOpener::DutiesTax: return isLedger(r) && r.isDutiesTax;
    case HomeSearchOpener::DutiesTaxGroup: return isGroup(r) && r.isDutiesTaxGroup;
    case HomeSearchOpener::CreditorsGroup: return isGroup(r) && r.isCreditorsGroup;
    case HomeSearchOpener::DebtorsGroup: return isGroup(r) && r.isDebtorsGroup;
    case HomeSearchOpener::Godown: needsGuid = false; return r.kind == u"godown";
    case HomeSearchOpener::Item: needsGuid = false; return r.kind == u"item";
    // destination turns Bill away before it calls accepts, so this answer does not lead to a
    // screen there.
    case HomeSearchOpener::Bill: return r.kind == u"voucher";
    case HomeSearchOpener::None: return false;
  }
  return false;
}

}  // namespace

// Class flags come before the kind, so even a voucher row would follow a class flag if it had one.
// Among the ledger flags the order decides again: a ledger that is both supplier and customer
// opens Supplier. A ledger or group without a matching flag gives None.
HomeSearchOpener rowOpener(const FinalHomeSearchRow& r) {
  if (const HomeSearchOpener o = byClass(r); o != HomeSearchOpener::None) return o;
  if (r.kind == u"voucher") return HomeSearchOpener::Bill;
  if (isLedger(r)) {
    if (r.isSupplier) return HomeSearchOpener::Supplier;
    if (r.isCustomer) return HomeSearchOpener::Customer;
    if (r.isCashBank) return HomeSearchOpener::CashBank;
    if (r.isLoanLiability) return HomeSearchOpener::Loan;
    if (r.isCapital) return HomeSearchOpener::Capital;
    if (r.isExpense) return HomeSearchOpener::Expense;
    if (r.isFixedAsset) return HomeSearchOpener::FixedAsset;
  }
  if (r.kind == u"item") return HomeSearchOpener::Item;
  if (r.kind == u"godown") return HomeSearchOpener::Godown;
  return HomeSearchOpener::None;
}

// Unlike rowOpener this does not look at the kind and never gives None. An entity without flags
// comes out as FixedAsset, which accepts then refuses, so the tap opens nothing.
HomeSearchOpener matchedOpener(const FinalHomeSearchEntity& e) {
  if (const HomeSearchOpener o = byClass(e); o != HomeSearchOpener::None) return o;
  if (e.isSupplier) return HomeSearchOpener::Supplier;
  if (e.isCustomer) return HomeSearchOpener::Customer;
  if (e.isCashBank) return HomeSearchOpener::CashBank;
  if (e.isLoanLiability) return HomeSearchOpener::Loan;
  if (e.isCapital) return HomeSearchOpener::Capital;
  if (e.isExpense) return HomeSearchOpener::Expense;
  return HomeSearchOpener::FixedAsset;  // whose own check then asks for isFixedAsset
}

FinalHomeSearchRow rowOf(const FinalHomeSearchEntity& e) {
  FinalHomeSearchRow r{e.companyGuid, e.kind, e.entityGuid, e.label, {}, {}};
  // Each entry pairs a member of the row with the same flag of the entity. A flag absent from
  // flagFields would keep its default in the row, and accepts would judge the row without it.
  for (const FlagField& f : flagFields()) r.*f.row = e.*f.entity;
  return r;
}

QString openerName(HomeSearchOpener o) {
  // The enum's number is the index, so the names must stand in the enum's order with None at 0. An
  // opener added at the end without a name here would read past the array.
  static const char* const names[] = {"none",         "openFixedAssetGroup", "openDebtorsGroup", "openCreditorsGroup",
                                      "openDeposits", "openInvestment",      "openDutiesTaxGroup", "openDutiesTax",
                                      "openAdvances", "openIncome",          "openPurchase",     "openSales",
                                      "openBill",     "openSupplier",        "openCustomer",     "openCashBank",
                                      "openLoan",     "openCapital",         "openExpense",      "openFixedAsset",
                                      "openItem",     "openGodown"};
  return QString::fromLatin1(names[int(o)]);
}

void checkCustomerScope(const QString& company, const QString& ledger, const QString& from, const QString& to) {
  // The dates are compared as texts, which is sound because the tests before it have proved eight
  // digits in both. A period of one day, with from equal to to, passes.
  if (!cleanGuid(company) || !cleanGuid(ledger) || !eightDigitDay(from) || !eightDigitDay(to) || from > to)
    throw FormatError(QStringLiteral("Select a customer and a valid period."));
}

// The same rules as for a customer; only the sentence differs.
void checkSupplierScope(const QString& company, const QString& ledger, const QString& from, const QString& to) {
  if (!cleanGuid(company) || !cleanGuid(ledger) || !eightDigitDay(from) || !eightDigitDay(to) || from > to)
    throw FormatError(QStringLiteral("Choose a supplier and a valid period."));
}

void checkIncomeScope(const QString& company, const std::optional<QString>& ledger, const std::optional<QString>& group,
                      const QString& from, const QString& to) {
  // Exactly one of the two may be present, and it must not be empty. Presence alone counts against
  // the other: ledger "L1" with a group that holds an empty text is refused.
  const bool one = (ledger && !ledger->isEmpty() && !group) || (group && !group->isEmpty() && !ledger);
  if (company.isEmpty() || !one || !eightDigitDay(from) || !eightDigitDay(to) || from > to)
    throw FormatError(QStringLiteral("Choose one income ledger or group and its period."));
}

// In destination the row has already met the same kind and flag rule in accepts, with a GUID; what
// this adds there is the refusal of an empty company GUID, which the comparison with an equally
// empty scope lets through.
void checkSalesRow(const FinalHomeSearchRow& r, bool purchase) {
  const bool fits = purchase ? ((isLedger(r) && r.isPurchaseLedger) || (isGroup(r) && r.isPurchaseGroup))
                             : ((isLedger(r) && r.isSalesLedger) || (isGroup(r) && r.isSalesGroup));
  if (r.companyGuid.isEmpty() || r.entityGuid.isEmpty() || !fits)
    throw FormatError(purchase ? QStringLiteral("Choose a purchase ledger or the Purchase Accounts group.")
                               : QStringLiteral("Choose a sales ledger or the Sales Accounts group."));
}

std::optional<Destination> destination(HomeSearchOpener o, const FinalHomeSearchRow& r, const HomeSearchScope& scope) {
  bool needsGuid = true;
  // accepts must run before needsGuid is read, because it sets it. The company comparison stops a
  // row found under one company from opening with the name of another.
  if (o == HomeSearchOpener::Bill || !accepts(o, r, needsGuid) || r.companyGuid != scope.companyGuid ||
      (needsGuid && r.entityGuid.isEmpty()))
    return std::nullopt;
  // An invalid date becomes an empty text here, which eightDigitDay refuses for its length.
  const QString from = scope.fromDate.toString(QStringLiteral("yyyyMMdd")), to = scope.toDate.toString(QStringLiteral("yyyyMMdd"));
  QVariantMap a{{QStringLiteral("companyGuid"), r.companyGuid}, {QStringLiteral("companyName"), scope.companyName}};
  const auto period = [&] {
    a.insert(QStringLiteral("fromYmd"), from);
    a.insert(QStringLiteral("toYmd"), to);
  };
  const auto ledgerScope = [&] {
    period();
    a.insert(QStringLiteral("ledgerGuid"), r.entityGuid);
    a.insert(QStringLiteral("ledgerName"), r.label);
  };
  const auto api = [&](const char* name) { a.insert(QStringLiteral("apiClass"), QString::fromLatin1(name)); };
  // A group row of these opens the whole group: no ledger GUID.
  const auto wholeGroupOrLedger = [&] {
    period();
    a.insert(QStringLiteral("label"), r.label);
    if (isLedger(r)) a.insert(QStringLiteral("ledgerGuid"), r.entityGuid);
  };
  // Only FormatError is caught; any other exception goes on to the caller.
  try {
    switch (o) {
      case HomeSearchOpener::Customer:
        // The check comes before the arguments are filled in, and its throw leaves the switch at
        // once, so no destination with a refused scope is returned.
        checkCustomerScope(r.companyGuid, r.entityGuid, from, to);
        ledgerScope();
        return Destination{ScreenIds::customerSnapshot, a, false, true};
      case HomeSearchOpener::Supplier:
        checkSupplierScope(r.companyGuid, r.entityGuid, from, to);
        ledgerScope();
        return Destination{ScreenIds::supplierSnapshot, a, false, false};
      case HomeSearchOpener::CashBank:
        ledgerScope();
        api("CashBankLedgerApi");
        return Destination{ScreenIds::cashBankLedgerSnapshot, a, false, true};
      case HomeSearchOpener::Loan: ledgerScope(); return Destination{ScreenIds::loanLedger, a, false, true};
      case HomeSearchOpener::Capital: ledgerScope(); return Destination{ScreenIds::capitalLedger, a, false, true};
      case HomeSearchOpener::Expense:
        ledgerScope();
        api("ExpenseLedgerApi");
        return Destination{ScreenIds::expenseLedger, a, false, true};
      case HomeSearchOpener::FixedAsset:
        ledgerScope();
        api("FixedAssetLedgerApi");
        return Destination{ScreenIds::fixedAssetLedger, a, false, true};
      case HomeSearchOpener::Sales:
      case HomeSearchOpener::Purchase: {
        const bool purchase = o == HomeSearchOpener::Purchase;
        checkSalesRow(r, purchase);
        period();
        // The key tells the screen what the GUID is: a ledger row "L1" gives ledgerGuid "L1", a
        // group row "G1" gives groupGuid "G1". The screen id below is chosen by the same test, so
        // the two must change together.
        a.insert(isLedger(r) ? QStringLiteral("ledgerGuid") : QStringLiteral("groupGuid"), r.entityGuid);
        a.insert(QStringLiteral("label"), r.label);
        api(purchase ? "PurchaseLedgerApi" : "SalesLedgerApi");
        const QString id = purchase ? (isLedger(r) ? ScreenIds::purchaseLedgerSnapshot : ScreenIds::purchaseGroupSnapshot)
                                    : (isLedger(r) ? ScreenIds::salesLedgerSnapshot : ScreenIds::salesGroupSnapshot);
        return Destination{id, a, false, true};
      }
      case HomeSearchOpener::Income: {
        // accepts lets only a ledger or a group row come this far, so exactly one of these two is
        // set, as checkIncomeScope demands.
        const std::optional<QString> ledger = isLedger(r) ? std::optional(r.entityGuid) : std::nullopt;
        const std::optional<QString> group = isGroup(r) ? std::optional(r.entityGuid) : std::nullopt;
        checkIncomeScope(r.companyGuid, ledger, group, from, to);
        period();
        a.insert(QStringLiteral("label"), r.label);
        // Both keys are always present here, the unused one with a null value; the sales and
        // purchase arguments carry only the key that applies.
        a.insert(QStringLiteral("ledgerGuid"), ledger ? QVariant(*ledger) : QVariant());
        a.insert(QStringLiteral("groupGuid"), group ? QVariant(*group) : QVariant());
        api("IncomeSnapshotApi");
        return Destination{ScreenIds::incomeSnapshot, a, false, true};
      }
      case HomeSearchOpener::Advances: wholeGroupOrLedger(); return Destination{ScreenIds::advancesSnapshot, a, false, true};
      case HomeSearchOpener::Investment: wholeGroupOrLedger(); return Destination{ScreenIds::investmentSnapshot, a, false, true};
      case HomeSearchOpener::Deposits: wholeGroupOrLedger(); return Destination{ScreenIds::depositsSnapshot, a, false, true};
      // The four group snapshots are known by the company alone.
      case HomeSearchOpener::FixedAssetGroup:
        period();
        api("FixedAssetGroupApi");
        return Destination{ScreenIds::fixedAssetGroupSnapshot, a, false, true};
      case HomeSearchOpener::DutiesTax:
        ledgerScope();
        api("DutiesTaxSnapshotApi");
        return Destination{ScreenIds::dutiesTaxSnapshot, a, false, false};
      case HomeSearchOpener::DutiesTaxGroup:
        period();
        api("DutiesTaxGroupApi");
        return Destination{ScreenIds::dutiesTaxGroupSnapshot, a, false, false};
      case HomeSearchOpener::CreditorsGroup:
        period();
        api("CreditorsGroupApi");
        return Destination{ScreenIds::creditorsGroupSnapshot, a, true, false};
      case HomeSearchOpener::DebtorsGroup:
        period();
        // A fixed word stands where other screens get a ledger GUID; the row's own GUID is not
        // sent.
        a.insert(QStringLiteral("ledgerGuid"), QStringLiteral("directory"));
        api("DebtorsGroupApi");
        return Destination{ScreenIds::debtorsGroup, a, true, false};
      // Godown and Item take no period from the scope. Their asOnYmd is present but null, so no
      // day is chosen here.
      case HomeSearchOpener::Godown:
        a.insert(QStringLiteral("godownGuid"), r.entityGuid);
        a.insert(QStringLiteral("asOnYmd"), QVariant());
        return Destination{ScreenIds::godownSnapshot, a, false, false};
      case HomeSearchOpener::Item:
        a.insert(QStringLiteral("itemGuid"), r.entityGuid);
        a.insert(QStringLiteral("asOnYmd"), QVariant());
        return Destination{ScreenIds::stockSnapshot, a, false, false};
      // Both were turned away before the switch, Bill by name and None by accepts.
      case HomeSearchOpener::Bill:
      case HomeSearchOpener::None: break;
    }
  } catch (const FormatError&) {
    // The receiving screen refused its scope: the tap ends without a word.
  }
  return std::nullopt;
}

}  // namespace home_search
