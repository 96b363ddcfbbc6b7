/*
 * Fills the screen registry with this area's pages, tying each screen id to a QML file, a title
 * and, for most, a function that gives the page's state its services. Ids whose input must be
 * worked out first are registered as doors: a door runs an opener, which then pushes a page
 * registered here under a separate id. The ids are declared first, then the pages follow, grouped
 * by the services they share: the cash and bank services also serve the loan, asset, tax,
 * advances, investment and creditor pages, and the income services also serve sales and purchases.
 */
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"

#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/advances_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/creditors_group_screen_state.h"
#include "final/ledger_snapshot/screen/duties_tax_group_screen_state.h"
#include "final/ledger_snapshot/screen/duties_tax_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_group_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_movement_state.h"
#include "final/ledger_snapshot/screen/investment_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_openers.h"
#include "final/ledger_snapshot/screen/loan_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/revenue_group_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/revenue_snapshot_openers.h"
#include "final/ledger_snapshot/screen/revenue_snapshot_screen_state.h"
#include "kits/base/screen_registry.h"

#include <QUrl>
#include <tuple>

namespace {
// Holds no state: what was passed to the id goes straight to the income opener, which handles a
// refused scope itself.
class IncomeSnapshotScreenDoor final : public ScreenRegistry::Door {
 public:
  QCoro::Task<QVariant> open(QVariantMap p) override { return openIncomeSnapshotDoor(std::move(p)); }
};

// One class serves four ids; the side and the group flag chosen at registration tell its opener
// which of them was opened.
class RevenueSnapshotScreenDoor final : public ScreenRegistry::Door {
 public:
  RevenueSnapshotScreenDoor(const RevenueSide& side, bool group) : side_(side), group_(group) {}
  QCoro::Task<QVariant> open(QVariantMap p) override { return openRevenueSnapshotDoor(side_, group_, std::move(p)); }

 private:
  // Kept by reference, so the side must outlive the registered door. The registration below passes
  // kSalesSide and kPurchaseSide themselves, not copies.
  const RevenueSide& side_;
  bool group_;
};
}  // namespace

// Takes one services pointer for each family of pages. They are passed on by copy to one
// registration after another, so the pages of a family are given the same services.
void registerLedgerSnapshotScreens(CashBankLedgerServicesPtr services, ExpenseLedgerServicesPtr expense,
                                   IncomeSnapshotServicesPtr income) {
  // Declaring comes before the first registration, because every call below uses one of these ids
  // as its key.
  declareCashBankScreenIds();
  declareHomeScreenIds();
  declareLedgerSnapshotScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::cashBankLedgerSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/CashBankLedgerScreen.qml")),
                                 QStringLiteral("Cash and bank ledger"),
                                 ScreenRegistry::givingServices<CashBankLedgerScreenState>(services));
  // The common folder of the QML files named below; it ends in a slash, so a bare file name can be
  // appended.
  const QString base = QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/");
  ScreenRegistry::registerScreen(ScreenIds::expenseLedger, QUrl(base + QStringLiteral("ExpenseLedgerScreen.qml")),
                                 QStringLiteral("Expense snapshot"),
                                 ScreenRegistry::givingServices<ExpenseLedgerScreenState>(expense));
  ScreenRegistry::registerScreen(ScreenIds::loanLedger, QUrl(base + QStringLiteral("LoanLedgerScreen.qml")),
                                 QStringLiteral("Loan snapshot"),
                                 ScreenRegistry::givingServices<LoanLedgerScreenState>(services));
  // Capital ledgers read through the same page, with capital's reader.
  ScreenRegistry::registerScreen(ScreenIds::fixedAssetLedger, QUrl(base + QStringLiteral("FixedAssetLedgerScreen.qml")),
                                 QStringLiteral("Fixed asset snapshot"),
                                 ScreenRegistry::givingServices<FixedAssetLedgerScreenState>(services));
  // The same state class as the fixed asset page with a different QML file and title, so a change
  // to FixedAssetLedgerScreenState affects both pages.
  ScreenRegistry::registerScreen(ScreenIds::capitalLedger, QUrl(base + QStringLiteral("CapitalLedgerScreen.qml")),
                                 QStringLiteral("Capital snapshot"),
                                 ScreenRegistry::givingServices<FixedAssetLedgerScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::fixedAssetGroupSnapshot,
                                 QUrl(base + QStringLiteral("FixedAssetGroupSnapshotScreen.qml")), QStringLiteral("Fixed Assets"),
                                 ScreenRegistry::givingServices<FixedAssetGroupScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::dutiesTaxGroupSnapshot,
                                 QUrl(base + QStringLiteral("DutiesTaxGroupSnapshotScreen.qml")), QStringLiteral("Duties & Taxes"),
                                 ScreenRegistry::givingServices<DutiesTaxGroupScreenState>(services));
  // Loans and advances on their own page; investments and deposits on the investment page, the variant from the
  // reader's class.
  ScreenRegistry::registerScreen(ScreenIds::advancesSnapshot, QUrl(base + QStringLiteral("AdvancesSnapshotScreen.qml")),
                                 QStringLiteral("Loans & advances"), ScreenRegistry::givingServices<AdvancesSnapshotScreenState>(services));
  // Both ids share one state class and differ only in file and title. The literals decay to const
  // char* inside std::tuple, which gives the two entries one type although the texts differ in
  // length; the braced list needs that to compile.
  for (const auto& [id, file, title] : {std::tuple{ScreenIds::investmentSnapshot, "InvestmentSnapshotScreen.qml", "Investments"},
                                        std::tuple{ScreenIds::depositsSnapshot, "DepositsSnapshotScreen.qml", "Deposits"}})
    ScreenRegistry::registerScreen(id, QUrl(base + QString::fromLatin1(file)), QString::fromUtf8(title),
                                   ScreenRegistry::givingServices<InvestmentSnapshotScreenState>(services));
  // The entries page behind the advances pages has its own state class but is given the same
  // services as they are.
  ScreenRegistry::registerScreen(ScreenIds::advancesSnapshotEntries, QUrl(base + QStringLiteral("AdvancesSnapshotEntries.qml")),
                                 QStringLiteral("Ledger entries"), ScreenRegistry::givingServices<AdvancesSnapshotEntriesState>(services));
  ScreenRegistry::registerScreen(ScreenIds::dutiesTaxSnapshot, QUrl(base + QStringLiteral("DutiesTaxSnapshotScreen.qml")),
                                 QStringLiteral("Tax ledger"), ScreenRegistry::givingServices<DutiesTaxSnapshotScreenState>(services));
  // The drill levels of a tax ledger are all this one id, apart from the tax ledger's own page
  // above.
  ScreenRegistry::registerScreen(ScreenIds::dutiesTaxSnapshotDrill, QUrl(base + QStringLiteral("DutiesTaxSnapshotDrill.qml")),
                                 QStringLiteral("Parties & ledgers"), ScreenRegistry::givingServices<DutiesTaxSnapshotDrillState>(services));
  ScreenRegistry::registerScreen(ScreenIds::creditorsGroupSnapshot,
                                 QUrl(base + QStringLiteral("CreditorsGroupSnapshotScreen.qml")), QStringLiteral("Sundry Creditors"),
                                 ScreenRegistry::givingServices<CreditorsGroupScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::creditorMonths, QUrl(base + QStringLiteral("CreditorMonthsScreen.qml")),
                                 QStringLiteral("Month by month"), ScreenRegistry::givingServices<CreditorMonthsScreenState>(services));
  // The last use of the cash and bank services, so the pointer is moved instead of copied. A new
  // registration that needs them must go above this one, or it would be handed a pointer that has
  // been moved from.
  ScreenRegistry::registerScreen(ScreenIds::fixedAssetFullLedger, QUrl(base + QStringLiteral("FixedAssetFullLedgerScreen.qml")),
                                 QStringLiteral("Fixed asset ledger"),
                                 ScreenRegistry::givingServices<FixedAssetFullLedgerState>(std::move(services)));
  // Registered without a services function, so this page has to get what it needs from the
  // properties it is opened with or from its own QML.
  ScreenRegistry::registerScreen(ScreenIds::fixedAssetGroupMovement, QUrl(base + QStringLiteral("FixedAssetMovementScreen.qml")),
                                 QStringLiteral("Fixed asset movement"));
  // The month list is given no services either, unlike the expense entries page after it.
  ScreenRegistry::registerScreen(ScreenIds::expenseLedgerMonths, QUrl(base + QStringLiteral("ExpenseMonthsPage.qml")),
                                 QStringLiteral("Monthly expense"));
  ScreenRegistry::registerScreen(ScreenIds::expenseLedgerEntries, QUrl(base + QStringLiteral("ExpenseLedgerEntriesScreen.qml")),
                                 QStringLiteral("Expense entries"),
                                 ScreenRegistry::givingServices<ExpenseLedgerEntriesScreenState>(expense));
  // The income snapshot: its id checks the scope before its page opens.
  ScreenRegistry::registerDoor(ScreenIds::incomeSnapshot, QStringLiteral("Income"), std::make_shared<IncomeSnapshotScreenDoor>());
  // The page has an id of its own, apart from the door's. The opener pushes this id once the scope
  // has passed; pushing the door's id there would lead back into the door.
  ScreenRegistry::registerScreen(ScreenIds::incomeSnapshotPage, QUrl(base + QStringLiteral("IncomeSnapshotScreen.qml")),
                                 QStringLiteral("Income snapshot"),
                                 ScreenRegistry::givingServices<IncomeSnapshotScreenState>(income));
  ScreenRegistry::registerScreen(ScreenIds::incomeSnapshotEntries, QUrl(base + QStringLiteral("IncomeSnapshotEntriesScreen.qml")),
                                 QStringLiteral("Income ledger"),
                                 ScreenRegistry::givingServices<IncomeSnapshotEntriesScreenState>(income));
  // The sales and purchase snapshots: the four ids are doors (a picked ledger or group, or the root group looked
  // up); the pages and the groups' ledger pages behind them.
  for (const RevenueSide* side : {&kSalesSide, &kPurchaseSide})
    for (const bool group : {false, true}) {
      // The two flags pick one of four ids. For example, the purchase side with group true gives
      // purchaseGroupSnapshot, and the sales side with group false gives salesLedgerSnapshot. The
      // loops visit each pair once, so no id is registered twice here.
      const QString id = side->purchase ? (group ? ScreenIds::purchaseGroupSnapshot : ScreenIds::purchaseLedgerSnapshot)
                                        : (group ? ScreenIds::salesGroupSnapshot : ScreenIds::salesLedgerSnapshot);
      // A group door is titled with the side's root group, a ledger door with the side's own
      // wording for "ledger".
      const QString title = group ? QString::fromLatin1(side->rootGroup) : side->sentence("ledger");
      // Each id gets a door object of its own, holding its pair of side and flag.
      ScreenRegistry::registerDoor(id, title, std::make_shared<RevenueSnapshotScreenDoor>(*side, group));
    }
  // Sales and purchase pages share RevenueSnapshotScreenState and the income services; only the
  // id, QML file and title differ between the two registrations.
  ScreenRegistry::registerScreen(ScreenIds::salesSnapshotPage, QUrl(base + QStringLiteral("SalesSnapshotScreen.qml")),
                                 QStringLiteral("Sales snapshot"),
                                 ScreenRegistry::givingServices<RevenueSnapshotScreenState>(income));
  ScreenRegistry::registerScreen(ScreenIds::purchaseSnapshotPage, QUrl(base + QStringLiteral("PurchaseSnapshotScreen.qml")),
                                 QStringLiteral("Purchase snapshot"),
                                 ScreenRegistry::givingServices<RevenueSnapshotScreenState>(income));
  // The group ledger pages follow the same pattern with one state class for both sides, so a
  // change made for sales must also hold for purchases.
  ScreenRegistry::registerScreen(ScreenIds::salesGroupLedger, QUrl(base + QStringLiteral("SalesGroupLedgerScreen.qml")),
                                 QStringLiteral("Sales Accounts ledger"),
                                 ScreenRegistry::givingServices<RevenueGroupLedgerScreenState>(income));
  ScreenRegistry::registerScreen(ScreenIds::purchaseGroupLedger, QUrl(base + QStringLiteral("PurchaseGroupLedgerScreen.qml")),
                                 QStringLiteral("Purchase ledger"),
                                 ScreenRegistry::givingServices<RevenueGroupLedgerScreenState>(income));
}
