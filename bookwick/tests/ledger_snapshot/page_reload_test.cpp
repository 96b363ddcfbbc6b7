// The reload rules of the balance-sheet snapshot pages, one row per page state: what it declares, what it reads
// at start, on an equal rebuild and on one that differs (scope, reader), over a route that counts its calls;
// then the rows whose point is what a rebuild keeps (a picked period, open sections, folds).
#include "core/async.h"
#include "core/errors.h"
#include "final/ledger_snapshot/screen/advances_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/creditors_group_screen_state.h"
#include "final/ledger_snapshot/screen/duties_tax_group_screen_state.h"
#include "final/ledger_snapshot/screen/duties_tax_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_group_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/investment_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/bank_cc_snapshot_view_state.h"
#include "final/ledger_snapshot/screen/loan_ledger_screen_state.h"
#include "platform/preferences_store.h"
#include "tests/support/test_support.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace page_reload_test {

using namespace page_reload;
using testing_support::run;

// A route that counts its calls and refuses each: what a rebuild reads, not what it shows, is at stake here.
struct CountingRoute {
  int calls = 0;
  CallRoutePtr route = makeCallRoute([this](QString, Json) -> QCoro::Task<Json> {
    ++calls;
    throw FormatError(QStringLiteral("refused"));
    co_return Json();
  });
};

void settle() {
  QEventLoop loop;
  for (int i = 0; i < 20; ++i) {
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

QVariantMap inputs(CallRoutePtr route, const QString& to = QStringLiteral("20250331"), bool ledger = true) {
  QVariantMap p{{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                {QStringLiteral("toYmd"), to}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                {QStringLiteral("ledgerName"), QStringLiteral("A ledger")}, {QStringLiteral("rpc"), QVariant::fromValue(route)}};
  if (ledger) p.insert(QStringLiteral("ledgerGuid"), QStringLiteral("led-1"));
  return p;
}

std::shared_ptr<ledger_fixtures::ScriptedLedgerServices> services(MemoryPreferencesStore& prefs) {
  auto s = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
  s->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, ledger_fixtures::fixedIdentity(QStringLiteral("someone"), QStringLiteral("someone")));
  s->onOpenVoucher = [](QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) -> QCoro::Task<void> { co_return; };
  s->onOpen = [](QString, QVariantMap) {};
  s->onTopmost = [](const QObject*) { return true; };
  return s;
}

// One page state opened by its inputs: `open` as its QML calls it, `end` as its view's destruction does.
struct Page {
  std::function<std::unique_ptr<QObject>(CashBankLedgerServicesPtr)> make;
  std::function<void(QObject*, const QVariantMap&)> open;
  std::function<void(QObject*)> end;
};
template <class State>
Page page() {
  return {[](CashBankLedgerServicesPtr s) {
            auto st = std::make_unique<State>();
            st->setServices(std::move(s));
            return std::unique_ptr<QObject>(std::move(st));
          },
          [](QObject* o, const QVariantMap& p) { static_cast<State*>(o)->open(p); },
          [](QObject* o) { static_cast<State*>(o)->end(); }};
}

struct Row {
  const char* name;
  Page page;
  Rule declared, table;
  bool ledger;            // the inputs name a ledger
  bool readsAgainOnEqual; // an equal rebuild reads (scope by identity)
  bool readsOnChange;     // a differing scope or reader reads
};

TEST(ReloadRuleCases, EachPageStateByItsRowOfTheTable) {
  MemoryPreferencesStore prefs;
  PreferencesStore::setInstance(&prefs);
  const Rule sameAsReader{ScopeRule::SameAs, true, false, false};
  const std::vector<Row> rows = {
      {"investment, a ledger", page<InvestmentSnapshotScreenState>(), InvestmentSnapshotScreenState::kReloadRule, sameAsReader, true, false, true},
      {"investment, the group", page<InvestmentSnapshotScreenState>(), InvestmentSnapshotScreenState::kReloadRule, sameAsReader, false, false, true},
      {"advances, a ledger", page<AdvancesSnapshotScreenState>(), AdvancesSnapshotScreenState::kReloadRule, sameAsReader, true, false, true},
      {"advances, the group", page<AdvancesSnapshotScreenState>(), AdvancesSnapshotScreenState::kReloadRule, sameAsReader, false, false, true},
      {"cash and bank", page<CashBankLedgerScreenState>(), CashBankLedgerScreenState::kReloadRule,
       {ScopeRule::SameAs, true, true, true}, true, false, true},
      {"creditors group", page<CreditorsGroupScreenState>(), CreditorsGroupScreenState::kReloadRule,
       {ScopeRule::Identity, true, false, false}, false, true, true},
      {"a creditor's months", page<CreditorMonthsScreenState>(), CreditorMonthsScreenState::kReloadRule, {}, true, false, false},
      {"duties and taxes group", page<DutiesTaxGroupScreenState>(), DutiesTaxGroupScreenState::kReloadRule,
       {ScopeRule::Selections, true, false, false}, false, false, true},
      {"duties and taxes ledger", page<DutiesTaxSnapshotScreenState>(), DutiesTaxSnapshotScreenState::kReloadRule, sameAsReader, true, false, true},
      {"fixed assets group", page<FixedAssetGroupScreenState>(), FixedAssetGroupScreenState::kReloadRule, {}, false, false, false},
      {"loan ledger", page<LoanLedgerScreenState>(), LoanLedgerScreenState::kReloadRule, {ScopeRule::SameAs, true, false, true}, true, false, true},
      {"fixed asset ledger", page<FixedAssetLedgerScreenState>(), FixedAssetPageState::kSnapshotReloadRule,
       {ScopeRule::SameAs, true, false, true}, true, false, true},
      {"fixed asset full ledger", page<FixedAssetFullLedgerState>(), FixedAssetPageState::kFullLedgerReloadRule, sameAsReader, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.declared, row.table) << describe(row.declared).toStdString();
    CountingRoute counting, other;
    auto state = row.page.make(services(prefs));
    row.page.open(state.get(), inputs(counting.route, QStringLiteral("20250331"), row.ledger));
    settle();
    const int start = counting.calls;
    EXPECT_GE(start, 1) << "every page reads at its start";
    // The same values in a new page object, the same reader.
    row.page.open(state.get(), inputs(counting.route, QStringLiteral("20250331"), row.ledger));
    settle();
    EXPECT_EQ(counting.calls, row.readsAgainOnEqual ? 2 * start : start);
    const int before = counting.calls;
    row.page.open(state.get(), inputs(counting.route, QStringLiteral("20250228"), row.ledger));
    settle();
    EXPECT_EQ(counting.calls - before, row.readsOnChange ? start : 0) << "another to date";
    row.page.open(state.get(), inputs(other.route, QStringLiteral("20250228"), row.ledger));
    settle();
    EXPECT_EQ(other.calls, row.readsOnChange && row.table.readerByIdentity ? start : 0) << "another reader";
    row.page.end(state.get());
  }
  PreferencesStore::setInstance(nullptr);
}

TEST(ReloadRuleCases, ScopesCompareAsTheirRulesSay) {
  const AdvancesSnapshotScope group{QStringLiteral("co-1"), QStringLiteral("20240401"), QStringLiteral("20250331"), std::nullopt};
  EXPECT_TRUE(group.sameAs(AdvancesSnapshotScope{group}));
  EXPECT_FALSE(group.sameAs(AdvancesSnapshotScope{group.companyGuid, group.fromDate, group.toDate, QStringLiteral("led-1")}));
  const DutiesTaxSnapshotScope duties{QStringLiteral("co-1"), QStringLiteral("led-1"), QStringLiteral("20240401"), QStringLiteral("20250331")};
  EXPECT_FALSE(duties.sameAs(DutiesTaxSnapshotScope{duties.companyGuid, duties.ledgerGuid, duties.fromDate, QStringLiteral("20250330")}));
  // The rule's own comparison: `sameAs`, or the old selections held under the same keys by the new scope.
  PageReload bySameAs(AdvancesSnapshotScreenState::kReloadRule), bySelections(DutiesTaxGroupScreenState::kReloadRule);
  EXPECT_TRUE(bySameAs.sameScope(group, group));
  DutiesTaxGroupScope a, b;
  a.companyGuid = b.companyGuid = QStringLiteral("co-1");
  a.fromDate = b.fromDate = QStringLiteral("20240401");
  a.toDate = QStringLiteral("20250331");
  b.toDate = QStringLiteral("20250331");
  EXPECT_TRUE(bySelections.sameScope(a, b));
  b.toDate = QStringLiteral("20241231");
  EXPECT_FALSE(bySelections.sameScope(a, b));
  // The first page object is always taken; a page without a rule never takes another.
  PageReload none(Rule{});
  EXPECT_TRUE(none.takes(false, false, false));
  EXPECT_FALSE(none.takes(false, false, false));
}

// What a rebuild keeps and what it resets: a creditors page given a new equal scope reads and keeps its open
// sections; a duties and taxes group page given a new period closes every category and reads.
TEST(ReloadRuleCases, CreditorsKeepTheirSectionsAndDutiesCloseTheirFolds) {
  CountingRoute counting;
  auto none = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
  none->onOpen = [](QString, QVariantMap) {};
  CreditorsGroupScreenState creditors;
  creditors.setServices(none);
  creditors.open(inputs(counting.route, QStringLiteral("20250331"), false));
  settle();
  creditors.toggleSection(QStringLiteral("debit"));
  const QSet<QString> sections = creditors.openSections();
  ASSERT_TRUE(sections.contains(QStringLiteral("debit")));
  const int reads = counting.calls;
  creditors.open(inputs(counting.route, QStringLiteral("20250331"), false));
  settle();
  EXPECT_GT(counting.calls, reads);
  EXPECT_EQ(creditors.openSections(), sections);

  DutiesTaxGroupScreenState duties;
  duties.setServices(none);
  duties.open(inputs(counting.route, QStringLiteral("20250331"), false));
  settle();
  duties.toggleFold(QStringLiteral("GST"));
  duties.toggleFold(QStringLiteral("GST:nil"));
  ASSERT_EQ(duties.openFolds().size(), 2);
  duties.open(inputs(counting.route, QStringLiteral("20250331"), false));
  EXPECT_EQ(duties.openFolds().size(), 2) << "an equal rebuild keeps them";
  const int before = counting.calls;
  duties.open(inputs(counting.route, QStringLiteral("20241231"), false));
  settle();
  EXPECT_TRUE(duties.openFolds().isEmpty());
  EXPECT_GT(counting.calls, before);
}

// The CC/OD view takes a new reply by identity: the same object changes nothing, an equal copy starts it again.
TEST(ReloadRuleCases, TheCcViewTakesANewReplyObjectOnly) {
  BankCcSnapshotViewState view;
  int changes = 0;
  QObject::connect(&view, &BankCcSnapshotViewState::changed, [&] { ++changes; });
  auto reply = std::make_shared<const Json>(Json{{"bank_cc", Json::object()}});
  view.setReply(reply);
  const int first = changes;
  EXPECT_GE(first, 1);
  view.setReply(reply);
  EXPECT_EQ(changes, first) << "the same reply object";
  view.setReply(std::make_shared<const Json>(*reply));
  EXPECT_GT(changes, first) << "an equal reply in a new object";
  EXPECT_EQ(BankCcSnapshotViewState::kReloadRule.scope, ScopeRule::Identity);
}

}  // namespace page_reload_test
