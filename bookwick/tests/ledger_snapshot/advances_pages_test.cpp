// The advances, investment and deposits pages over scripted routes: ledger and group mode, the period picker,
// the sides' drills and members, the information sheet's notes by mode, the entries page (given rows and a
// full ledger, one voucher at a time), the deposits dropdowns, and the pages offscreen with screenshots.
#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/advances_snapshot_api.h"
#include "final/ledger_snapshot/screen/advances_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/investment_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace advances_pages_test {

using namespace ledger_page_looks;

using testing_support::run;

Json bal(const std::string& amount, const char* dir, const char* label = "Debit balance") {
  return Json{{"amount", amount}, {"display_amount", amount[0] == '-' ? amount.substr(1) : amount}, {"direction", dir ? Json(dir) : Json()},
              {"balance_label", label}};
}
Json entry(const std::string& id, const std::string& ledger, const std::string& date) {
  return Json{{"entry_id", id}, {"company_guid", "co-1"}, {"ledger_guid", ledger}, {"ledger_name", "Deposit " + ledger},
              {"voucher_guid", "v-" + id}, {"voucher_type", "Payment"}, {"voucher_number", "12"}, {"voucher_date", date},
              {"counter_ledger_names", Json::array({"Cash", "Bank"})}, {"side", "debit"}, {"amount", "1500.00"},
              {"signed_amount", "1500.00"}, {"amount_prefix", "+ "}};
}
Json member(int i, const char* dir) {
  const std::string g = "m" + std::to_string(i);
  return Json{{"ledger_guid", g}, {"ledger_name", "Deposit " + g},
              {"closing", dir ? bal(std::string(dir) == "Dr" ? "-100.00" : "100.00", dir) : bal("0.00", nullptr, "Nil balance")}};
}
// A reply for what was asked: the fingerprint names the period, so a drill shows which reply it came from.
Json reply(const Json& asked, const char* kind = "advances") {
  const bool group = asked["scope"] == "group";
  const std::string from = asked["from_date"];
  Json r{{"selections", asked},
         {"state", "available"},
         {"identity", {{"company_guid", "co-1"}, {"kind", kind}, {"scope", group ? "group" : "ledger"}}},
         {"balances", {{"opening", bal("-500.00", "Dr")}, {"closing", bal("-2000.00", "Dr")}, {"debit_closing", "2100.00"}, {"credit_closing", "100.00"}}},
         {"display_balances", {{"opening", bal("-500.00", "Dr")}, {"closing", bal("-2000.00", "Dr")}}},
         {"data_fingerprint", "fp-" + from},
         {"balance_position", group ? "Net receivable" : "Receivable"},
         {"movement", {{"additions", {{"amount", "1500.00"}, {"rows", Json::array({entry("e1", "m1", from)})},
                                      {"groups", Json::array()}}},
                       {"reductions", {{"amount", "0.00"}, {"rows", Json::array()}, {"groups", Json::array()}}}}},
         {"chart", {{"points", Json::array()}, {"daily_points", Json::array()}, {"ticks", Json::array()}}},
         {"show_balance_split", true},
         {"ledger_entries", Json::array({entry("e1", "m1", from)})},
         {"explanation", "Opening plus debits less credits."},
         {"field_info", {{"balance_position", "P"}, {"members", "M"}, {"member_count", "C"}, {"balances.debit_closing", "D"}, {"chart", "G"}}}};
  if (group) {
    r["identity"]["group_name"] = "Loans & Advances (Asset)";
    r["member_count"] = 3;  // as sent, though two rows follow
    r["members"] = Json::array({member(1, "Dr"), member(2, "Dr")});
    Json active = Json::array();
    for (int i = 1; i <= 12; ++i) active.push_back(member(i, "Dr"));
    active.push_back(member(20, "Cr"));
    r["active_members"] = std::move(active);
    r["nil_members"] = Json::array({member(30, nullptr)});
  } else {
    r["identity"]["ledger_guid"] = asked["ledger_guid"];
    r["identity"]["ledger_name"] = "Staff advance";
  }
  return r;
}

class AdvancesPages : public ::testing::Test {
 protected:
  QList<QPair<QString, QVariantMap>> opened;
  QStringList vouchers;
  QList<QPair<QString, Json>> asked;
  std::string kind = "advances";
  std::function<Json(QString, Json)> answer = [this](QString, Json p) { return reply(p, kind.c_str()); };
  CallRoutePtr route = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    asked << qMakePair(name, p);
    co_return answer(name, p);
  });
  std::shared_ptr<async_detail::Signal> hold = std::make_shared<async_detail::Signal>();
  bool holdVoucher = false;
  std::shared_ptr<ledger_fixtures::ScriptedLedgerServices> services() {
    auto s = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
    s->onOpenVoucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
      vouchers << r.voucherGuid;
      if (holdVoucher) co_await waitForSignal(hold.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    };
    s->onOpen = [this](QString id, QVariantMap p) { opened << qMakePair(id, p); };
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  QVariantMap props(bool group, const char* apiClass = "AdvancesSnapshotApi") {
    QVariantMap p{{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                  {QStringLiteral("toYmd"), QStringLiteral("20250331")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                  {QStringLiteral("label"), QStringLiteral("Loans & Advances (Asset)")}, {QStringLiteral("apiClass"), QString::fromLatin1(apiClass)},
                  {QStringLiteral("rpc"), QVariant::fromValue(route)}};
    if (!group) p.insert(QStringLiteral("ledgerGuid"), QStringLiteral("m1"));
    return p;
  }
  template <class State = AdvancesSnapshotScreenState>
  std::unique_ptr<State> page(bool group, const char* apiClass = "AdvancesSnapshotApi") {
    auto s = std::make_unique<State>();
    s->setServices(services());
    s->open(props(group, apiClass));
    return s;
  }
  std::shared_ptr<const AdvancesEntriesInputs> entriesOpened(qsizetype i) {
    return opened.value(i).second.value(QStringLiteral("inputs")).value<std::shared_ptr<const AdvancesEntriesInputs>>();
  }
};

TEST_F(AdvancesPages, LedgerAndGroupModes) {
  auto l = page(false);
  ASSERT_TRUE(l->available());
  EXPECT_EQ(l->title(), QStringLiteral("Loans & advances"));
  EXPECT_EQ(l->subtitle(), QStringLiteral("Loans & Advances (Asset)"));
  EXPECT_EQ(l->balanceHeading(), QStringLiteral("Balance in books"));
  EXPECT_EQ(l->shownName(), QStringLiteral("Staff advance"));
  EXPECT_EQ(l->positionTag(), QStringLiteral("Receivable"));
  EXPECT_FALSE(l->showSplit());  // the split is a group's alone
  EXPECT_EQ(l->movementList()[2].prefix, QStringLiteral("\u2212 "));
  // The sheet of a ledger page never shows the members' notes.
  EXPECT_EQ(l->infoLines(), (QStringList{"Opening plus debits less credits.", "P", "G"}));

  auto g = page(true);
  ASSERT_TRUE(g->available());
  EXPECT_EQ(g->subtitle(), QStringLiteral("Full group \u00B7 includes subgroups"));
  EXPECT_EQ(g->balanceHeading(), QStringLiteral("Net balance in books"));
  EXPECT_TRUE(g->showSplit());
  EXPECT_EQ(g->debitClosing(), QStringLiteral("2100.00"));
  EXPECT_EQ(g->memberCountText(), QStringLiteral("3 ledgers"));
  EXPECT_TRUE(g->memberList().empty());  // closed: no rows made
  g->toggleMembers();
  EXPECT_EQ(g->memberList().size(), 2u);
  EXPECT_EQ(g->infoLines(), (QStringList{"Opening plus debits less credits.", "P", "M", "C", "D", "G"}));
  EXPECT_FALSE(g->scope().ledgerGuid);
  EXPECT_FALSE(asked.last().second.contains("ledger_guid"));

  // A member opens as a ledger page of the same family over the same reader.
  g->openMember(1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::advancesSnapshot);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("m2"));
  auto m = std::make_unique<AdvancesSnapshotScreenState>();
  m->setServices(services());
  m->open(opened[0].second);
  EXPECT_EQ(m->api(), g->api());
  EXPECT_FALSE(m->groupMode());
  EXPECT_EQ(m->subtitle(), QStringLiteral("Loans & Advances (Asset)"));
}

TEST_F(AdvancesPages, AdditionsAfterAPeriodChangeCarryTheNewFingerprint) {
  auto g = page(true);
  std::optional<FinalDateSelection> pick = FinalDateSelection{};
  pick->fromYmd = QStringLiteral("20240501");
  pick->toYmd = QStringLiteral("20240531");
  g->setPeriodPicker(ledger_fixtures::periodPicker([&](DialogHost*, FinalDateSelection current) -> QCoro::Task<std::optional<FinalDateSelection>> {
    EXPECT_EQ(current.label, QStringLiteral("Custom range"));
    co_return std::optional<FinalDateSelection>(pick);  // a copy: the task library moves from a plain lvalue
  }));
  run(g->pickPeriod());
  ASSERT_TRUE(g->available());
  g->openSide(QStringLiteral("additions"));
  const auto in = entriesOpened(0);
  ASSERT_TRUE(in);
  EXPECT_EQ(opened[0].first, ScreenIds::advancesSnapshotEntries);
  EXPECT_EQ(in->fingerprint, QStringLiteral("fp-20240501"));
  EXPECT_EQ(in->scope.fromDate, QStringLiteral("20240501"));
  EXPECT_EQ(in->title, QStringLiteral("Additions"));
  EXPECT_FALSE(in->fullLedger);
  // No pick changes nothing.
  pick.reset();
  const qsizetype reads = asked.size();
  run(g->pickPeriod());
  EXPECT_EQ(asked.size(), reads);
  // In ledger mode a side opens the month drill, whose loader fails on groups that are not rows.
  auto l = page(false);
  answer = [this](QString, Json p) {
    Json r = reply(p, kind.c_str());
    r["movement"]["reductions"]["groups"] = "none";
    return r;
  };
  l->retry();
  opened.clear();
  l->openSide(QStringLiteral("reductions"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::ledgerPartyMonthDrill);
  const auto drill = opened[0].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>();
  ASSERT_TRUE(drill);
  EXPECT_EQ(drill->movementLabel, QStringLiteral("Reductions"));
  EXPECT_THROW(run(drill->source->rows()), FormatError);
  // A failed read shows the retry; an unavailable one its reason or the page's sentence.
  answer = [](QString, Json) { return Json{{"state", "available"}}; };
  l->retry();
  EXPECT_EQ(l->status(), ScreenState::Status::Failed);
  answer = [](QString, Json p) { return Json{{"selections", p}, {"state", "unavailable"}}; };
  l->retry();
  EXPECT_EQ(l->unavailableText(), QStringLiteral("Ledger figures unavailable."));
  EXPECT_EQ(l->shownName(), QStringLiteral("Loans & Advances (Asset)"));  // the opener's name without a reply's
}

TEST_F(AdvancesPages, EntriesGivenOrReadOneVoucherAtATime) {
  auto g = page(true);
  g->openSide(QStringLiteral("additions"));
  AdvancesSnapshotEntriesState given;
  given.setServices(services());
  given.openWith(entriesOpened(0));
  const qsizetype reads = asked.size();
  ASSERT_EQ(given.entryList().size(), 1u);
  EXPECT_EQ(asked.size(), reads);  // given rows: nothing read
  EXPECT_EQ(given.entryList()[0].key, QStringLiteral("advances-entry-e1"));
  EXPECT_EQ(given.entryList()[0].title, QStringLiteral("Cash \u00B7 Bank"));
  EXPECT_EQ(given.entryList()[0].caption, QStringLiteral("Deposit m1"));
  EXPECT_EQ(given.subtitle(), QStringLiteral("Full group \u00B7 includes subgroups"));
  holdVoucher = true;
  given.openEntry(0);
  EXPECT_TRUE(given.opening());
  given.openEntry(0);
  EXPECT_EQ(vouchers.size(), 1);
  Q_EMIT hold->fired();
  QCoreApplication::processEvents();
  EXPECT_FALSE(given.opening());
  holdVoucher = false;

  // A full ledger with no entries: the opening row, "No entries in this period", the closing row.
  answer = [this](QString, Json p) {
    Json r = reply(p, kind.c_str());
    r["ledger_entries"] = Json::array();
    return r;
  };
  auto l = page(false);
  opened.clear();
  l->openLedger();
  const auto in = entriesOpened(0);
  ASSERT_TRUE(in);
  EXPECT_TRUE(in->fullLedger);
  EXPECT_EQ(in->title, QStringLiteral("Ledger entries"));
  AdvancesSnapshotEntriesState full;
  full.setServices(services());
  full.openWith(in);
  EXPECT_EQ(asked.last().first, QStringLiteral("getFinalAdvancesLedger"));
  EXPECT_TRUE(full.shownRows());
  EXPECT_TRUE(full.entryList().empty());
  EXPECT_EQ(full.openingAmount(), QStringLiteral("500.00"));
  EXPECT_EQ(full.closingLabel(), QStringLiteral("Debit balance"));
  answer = [](QString, Json p) { return Json{{"selections", p}, {"state", "unavailable"}}; };
  full.retry();
  EXPECT_EQ(full.unavailableText(), QStringLiteral("Ledger entries unavailable."));
  answer = [](QString, Json) { return Json{{"state", "nope"}}; };
  full.retry();
  EXPECT_EQ(full.status(), ScreenState::Status::Failed);
  EXPECT_EQ(full.errorText(), QStringLiteral("These entries could not be read."));
}

// An entry's prefix carries its sign once: the figure after it is the amount's magnitude.
TEST_F(AdvancesPages, AnEntrysSignShowsOnce) {
  struct Case {
    const char* prefix;
    const char* signedAmount;
    const char* shown;
  };
  const std::vector<Case> cases = {{"+ ", "1500.00", "+ ₹1,500.00"},
                                   {"− ", "-40000.00", "− ₹40,000.00"},
                                   {"", "0.00", "₹0.00"}};
  answer = [this, &cases](QString, Json p) {
    Json r = reply(p, kind.c_str());
    r["ledger_entries"] = Json::array();
    int i = 0;
    for (const Case& c : cases) {
      Json e = entry("e" + std::to_string(++i), "m1", "20240410");
      e["amount_prefix"] = c.prefix;
      e["signed_amount"] = c.signedAmount;
      r["ledger_entries"].push_back(e);
    }
    return r;
  };
  auto l = page(false);
  l->openLedger();
  AdvancesSnapshotEntriesState full;
  full.setServices(services());
  full.openWith(entriesOpened(0));
  ASSERT_EQ(full.entryList().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(full.entryList()[i].amountText, QString::fromUtf8(cases[i].shown)) << i;
}

TEST_F(AdvancesPages, DepositsDropdownsFiveThenTenThenTwelve) {
  kind = "deposits";
  auto d = page<InvestmentSnapshotScreenState>(true, "DepositsSnapshotApi");
  ASSERT_TRUE(d->available());
  EXPECT_EQ(d->title(), QStringLiteral("Deposits"));
  EXPECT_TRUE(d->depositsKind());
  DepositsLedgerDropdownState* debit = d->debitLedgers();
  EXPECT_TRUE(debit->rowList().empty());  // closed
  debit->toggle();
  EXPECT_EQ(debit->rowList().size(), 5u);
  EXPECT_TRUE(debit->hasMore());
  debit->loadMore();
  EXPECT_EQ(debit->rowList().size(), 10u);
  debit->loadMore();
  EXPECT_EQ(debit->rowList().size(), 12u);
  EXPECT_FALSE(debit->hasMore());
  d->creditLedgers()->toggle();
  EXPECT_EQ(d->creditLedgers()->rowList().size(), 1u);
  EXPECT_TRUE(d->hasNilMembers());
  debit->openRow(11);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::depositsSnapshot);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("m12"));
  // Every read (a retry too) puts the progress bar in place of the lists: they come back closed with 5 rows.
  d->retry();
  EXPECT_FALSE(debit->open());
  EXPECT_EQ(debit->shown(), 5);
  debit->toggle();
  debit->loadMore();
  d->setPeriodPicker(ledger_fixtures::periodPicker([](DialogHost*, FinalDateSelection) -> QCoro::Task<std::optional<FinalDateSelection>> {
    FinalDateSelection s;
    s.fromYmd = QStringLiteral("20240401");
    s.toYmd = QStringLiteral("20240930");
    co_return s;
  }));
  run(d->pickPeriod());
  EXPECT_FALSE(debit->open());
  EXPECT_EQ(debit->shown(), 5);
  // An empty one says so when opened.
  answer = [this](QString, Json p) {
    Json r = reply(p, kind.c_str());
    r["active_members"] = Json::array();
    return r;
  };
  d->retry();
  d->creditLedgers()->toggle();
  EXPECT_TRUE(d->creditLedgers()->empty());
  // The investment page reads "Book value" unless told.
  kind = "investment";
  auto inv = page<InvestmentSnapshotScreenState>(false, "InvestmentSnapshotApi");
  EXPECT_EQ(inv->balanceHeading(), QStringLiteral("Book value"));
  EXPECT_EQ(asked.last().first, QStringLiteral("getFinalInvestmentSnapshot"));
}

TEST(AdvancesPageRules, PeriodPanelAndTitles) {
  EXPECT_TRUE(advances_page::periodSideBySide(1.3, 280));
  EXPECT_FALSE(advances_page::periodSideBySide(1.4, 600));
  EXPECT_FALSE(advances_page::periodSideBySide(1.0, 279));
  EXPECT_EQ(advances_page::entryTitle(Json{{"counter_ledger_names", Json::array()}, {"ledger_name", "Own"}}), QStringLiteral("Own"));
  EXPECT_EQ(advances_page::entriesSubtitle(InvestmentSnapshotApi(), false), QStringLiteral("Investments"));
  EXPECT_EQ(advances_page::entriesSubtitle(DepositsSnapshotApi(), false), QStringLiteral("Deposits (Asset)"));
}

class AdvancesView : public DrawnPages<AdvancesPages> {};

TEST_F(AdvancesView, PagesEntriesAndDropdownsWithScreenshots) {
  declareHomeScreenIds();
  declareLedgerSnapshotScreenIds();
  for (const auto& [dark, size, scale] : pageLooks()) {
    applyLook(dark, scale);
    const QString tail = lookTail(dark, size, scale);
    for (const auto& [id, cls, group, name] : {std::tuple{ScreenIds::advancesSnapshot, "AdvancesSnapshotApi", false, "advances_ledger"},
                                               std::tuple{ScreenIds::advancesSnapshot, "AdvancesSnapshotApi", true, "advances_group"},
                                               std::tuple{ScreenIds::depositsSnapshot, "DepositsSnapshotApi", true, "deposits_group"}}) {
      kind = std::string(cls) == "DepositsSnapshotApi" ? "deposits" : "advances";
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(*ScreenRegistry::viewFor(id), props(group, cls), size, ScreenRegistry::setupFor(id));
      ASSERT_TRUE(root);
      auto* state = qobject_cast<AdvancesSnapshotScreenState*>(root->property("screenState").value<QObject*>());
      ASSERT_TRUE(state);
      h.settleUntil([&] { return state->available(); });
      if (group && kind == "advances") state->toggleMembers();
      if (kind == "deposits") qobject_cast<InvestmentSnapshotScreenState*>(state)->debitLedgers()->toggle();
      h.settleLayout();
      QQuickItem* content = h.window()->contentItem();
      const QString page = kind == "deposits" ? QStringLiteral("investment") : QStringLiteral("advances");
      EXPECT_TRUE(visibleItemNamed(content, page + QStringLiteral("-closing")));
      EXPECT_TRUE(visibleItemNamed(content, page + QStringLiteral("-position-tag")));
      if (group && kind == "advances") {
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("advances-member-m2")));
      }
      if (kind == "deposits") {
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("deposits-dr-m5")));
        EXPECT_FALSE(visibleItemNamed(content, QStringLiteral("deposits-dr-m6")));
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("deposits-more")));
      }
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << name << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QString::fromLatin1(name) + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      if (!group) {
        opened.clear();
        state->openLedger();
      }
    }
    auto in = entriesOpened(0);
    ASSERT_TRUE(in);
    kind = "advances";
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::advancesSnapshotEntries), {{QStringLiteral("inputs"), QVariant::fromValue(in)}},
                           size, ScreenRegistry::setupFor(ScreenIds::advancesSnapshotEntries));
    ASSERT_TRUE(root);
    auto* state = qobject_cast<AdvancesSnapshotEntriesState*>(root->property("screenState").value<QObject*>());
    ASSERT_TRUE(state);
    h.settleUntil([&] { return state->shownRows(); });
    ASSERT_TRUE(state->shownRows()) << int(state->status()) << qPrintable(state->errorText());
    h.settleLayout();
    EXPECT_TRUE(visibleItemNamed(h.window()->contentItem(), QStringLiteral("advances-entries-opening")));
    const auto contrast = text_contrast::measure(h.window());
    EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
    EXPECT_FALSE(h.savePng(QStringLiteral("advances_entries") + tail).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace advances_pages_test
