// The snapshot page and its ledger page: a scripted loader for the page's own rules (freshness, periods, focus,
// folds, rows, sheets, share), and the program's own way in (the sales-bill page's customer, the stand-in
// answering) with its back keys.
#include "core/errors.h"
#include "final/customer_snapshot/screen/customer_snapshot_ledger_screen_state.h"
#include "final/customer_snapshot/screen/customer_snapshot_screen_ids.h"
#include "final/customer_snapshot/screen/customer_snapshot_screens.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "final/sales_bill/sales_bill_screens.h"
#include "final/customer_snapshot/snapshot_texts.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/ledger_story_sheet.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/screen_registry.h"
#include "standins/cloud/ingest/customer_snapshot_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/tooltip_probe.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QCoro/QCoroTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include <deque>

namespace customer_snapshot_page_test {

using namespace std::chrono_literals;
using testing_support::run;

QString u(const char* s) { return QString::fromUtf8(s); }

const CustomerSnapshotScope kScope{u("C1"), u("L9"), u("20240401"), u("20250331")};

// A reply for a scope: every section, with `change` applied.
Json replyFor(const CustomerSnapshotScope& scope, const std::function<void(Json&)>& change = {}) {
  const Json sel = scope.selections();
  Json reply{{"page_id", "customer.snapshot"},
             {"selections", sel},
             {"sections",
              {{"identity", {{"state", "available"}, {"customer", "Ravi Traders"}, {"location", {{"city", "Pune"}, {"state", "Maharashtra"}}},
                             {"actions", {{"call", {{"number", "98450 12345"}}}}}}},
               {"net_sales", {{"state", "available"}, {"amount", "104"},
                              {"vouchers", Json::array({{{"voucher_type", "Sales"}, {"voucher_number", "S1"}, {"net_sales", "104"}, {"date", "20240405"}, {"voucher_guid", "v1"}}})}}},
               {"receipts", {{"state", "available"}, {"amount", "-2"}}},
               {"closing", {{"state", "available"}, {"display_amount", "0"}, {"direction", ""}}},
               {"receivables", {{"overdue", {{"state", "available"}, {"amount", "-1500"}}},
                                {"payment_habit", {{"state", "available"}, {"totals", {{"selected_customer_habit", {{"habit_known", true}, {"habit_days", 20}}}}}}}}},
               {"top_items", {{"state", "available"}, {"value_rows", Json::array()}}},
               {"recent_activity", {{"state", "available"}, {"rows", Json::array()}}},
               {"balance_movement", {{"state", "not_loaded"}}},
               {"last_sale", {{"state", "available"}, {"voucher_guid", "v1"}, {"date", "20240405"}, {"voucher_number", "S1"},
                              {"bill", {{"invoice_value", "122.72"}}}}}}}};
  if (change) change(reply);
  return reply;
}

Json rowsOf(int n, const char* prefix) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"name", std::string(prefix) + std::to_string(i)}, {"item_key", std::string(prefix) + std::to_string(i)},
                    {"value", 100 - i}, {"share_pct", 10}, {"quantity", 1}, {"primary_unit", "Nos"},
                    {"voucher_guid", "g" + std::to_string(i)}, {"debit", 5000}, {"credit", 0}, {"date", "20250101"},
                    {"voucher_details", {{"voucher_type", "Sales"}, {"voucher_number", std::to_string(i)}}}});
  return rows;
}

// A scripted loader: records each call, waits its delay, answers from `answer` (or throws `fail`).
struct Script {
  struct Call {
    CustomerSnapshotScope scope;
    int activity, items;
    bool movement;
  };
  std::vector<Call> calls;
  std::deque<std::chrono::milliseconds> delays;
  std::function<Json(const CustomerSnapshotScope&, int)> answer = [](const CustomerSnapshotScope& s, int) { return replyFor(s); };
  bool fail = false;
  std::optional<CustomerSnapshotScope> answerScope;  // the scope the reply claims, when not the asked one

  // The scripted replies as the page's loader.
  class Load : public CustomerSnapshotLoad {
   public:
    explicit Load(Script* script) : script_(script) {}
    QCoro::Task<CustomerSnapshotData> run(CustomerSnapshotScope scope, int activity, int items,
                                          bool movement) const override {
      co_return co_await script_->answerFor(std::move(scope), activity, items, movement);
    }

   private:
    Script* script_;
  };
  CustomerSnapshotLoader loader() { return std::make_shared<Load>(this); }
  QCoro::Task<CustomerSnapshotData> answerFor(CustomerSnapshotScope scope, int activity, int items, bool movement) {
    calls.push_back({scope, activity, items, movement});
    const int n = int(calls.size());
    std::chrono::milliseconds wait = 0ms;
    if (!delays.empty()) {
      wait = delays.front();
      delays.pop_front();
    }
    if (wait > 0ms) co_await QCoro::sleepFor(wait);
    if (fail) throw TransportError(TransportError::Kind::Other, u("offline"));
    const CustomerSnapshotScope claimed = answerScope.value_or(scope);
    co_return CustomerSnapshotData::fromJson(answer(claimed, n), claimed);
  }
};

struct Opened {
  std::vector<QString> vouchers;
  std::vector<CustomerSnapshotScope> ledgers, chase;
  std::vector<QString> shared;
  std::vector<std::pair<QByteArray, QString>> saved;
  std::vector<QUrl> links;
  std::vector<std::pair<QString, QVariantMap>> screens;
  std::optional<QString> asOn;
  std::optional<QString> typed;
  std::function<void()> duringAsk;
  bool linkTaken = true;
};

// Records what the snapshot opens, shares and saves instead of doing it.
class OpenedServices : public CustomerSnapshotServices {
 public:
  OpenedServices(Opened& o, CallRoutePtr ledgerRoute) : CustomerSnapshotServices(std::move(ledgerRoute)), o_(o) {}
  void openVoucher(QString, QString, QString g) override { o_.vouchers.push_back(g); }
  void openSalesBill(QString, QString, QString g, QString) override { o_.vouchers.push_back(u("bill:") + g); }
  void openLedger(CustomerSnapshotScope sc, QString, QString) override { o_.ledgers.push_back(sc); }
  void openChaseList(CustomerSnapshotScope sc, QString, CallRoutePtr) override { o_.chase.push_back(sc); }
  void openScreen(QString id, QVariantMap p) override { o_.screens.push_back({id, p}); }
  QCoro::Task<std::optional<QString>> pickAsOn(DialogHost*, QString, QString) override { co_return o_.asOn; }
  void share(QString t) override { o_.shared.push_back(t); }
  void save(QByteArray b, QString n, ExportSaver::Context c) override {
    o_.saved.push_back({b, n});
    if (c.mounted()) c.show({u("Saved · /home/me/") + n});
  }
  QCoro::Task<bool> openLink(QUrl l) override {
    o_.links.push_back(l);
    co_return o_.linkTaken;
  }
  QCoro::Task<std::optional<QString>> askNumber(DialogHost*, QString) override {
    if (o_.duringAsk) o_.duringAsk();
    co_return o_.typed;
  }

 private:
  Opened& o_;
};

CustomerSnapshotServicesPtr servicesFor(Opened& o, CallRoutePtr ledgerRoute = nullptr) {
  return std::make_shared<OpenedServices>(o, std::move(ledgerRoute));
}

class SnapshotPage : public ::testing::Test {
 protected:
  CustomerSnapshotScreenState state;
  Script script;
  Opened opened;
  void SetUp() override { state.setServices(servicesFor(opened)); }
  void openWith(const QString& focus = {}, const QString& title = {}, const CustomerSnapshotScope& scope = kScope) {
    state.setShown(true);
    state.setInputs(scope, u("Acme"), u("Ravi"), script.loader(), focus, title);
    settle();
  }
  void settle(int ms = 3000) {
    for (int i = 0; i < ms / 5 && state.busy(); ++i) QTest::qWait(5);
    QTest::qWait(5);
  }
};

TEST_F(SnapshotPage, FreshnessAndFailures) {
  // An invalid scope pushes nothing.
  const int depth = Navigator::instance().depth();
  EXPECT_THROW(run(openFinalCustomerSnapshot(u("Acme"), u("Ravi"), {u("C1"), u("L9"), u("20250402"), u("20250401")})), FormatError);
  EXPECT_EQ(Navigator::instance().depth(), depth);

  // Identity unavailable without a reason.
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) { j["sections"]["identity"] = {{"state", "error"}, {"reason", ""}}; });
  };
  openWith();
  EXPECT_EQ(state.body(), CustomerSnapshotScreenState::Body::Unavailable);
  EXPECT_EQ(state.unavailableText(), u("This customer is not available in the selected books."));

  // A reply claiming another scope: "Customer selection changed." shown as the failed read.
  CustomerSnapshotScreenState other;
  Script wrong;
  wrong.answerScope = CustomerSnapshotScope{u("C1"), u("L8"), kScope.fromDate, kScope.toDate};
  other.setServices(servicesFor(opened));
  other.setShown(true);
  other.setInputs(kScope, u("Acme"), u("Ravi"), wrong.loader());
  for (int i = 0; i < 200 && other.busy(); ++i) QTest::qWait(5);
  EXPECT_EQ(other.body(), CustomerSnapshotScreenState::Body::Failed);
  EXPECT_EQ(other.unavailableText(), u("Could not read this customer. Please try again."));

  // A failed refresh keeps the reply; voucher taps wait for a good reload.
  script.answer = [](const CustomerSnapshotScope& s, int) { return replyFor(s); };
  state.retry();
  settle();
  ASSERT_EQ(state.body(), CustomerSnapshotScreenState::Body::Snapshot);
  script.fail = true;
  state.retry();
  settle();
  EXPECT_EQ(state.body(), CustomerSnapshotScreenState::Body::Snapshot);
  EXPECT_TRUE(state.refreshFailed());
  EXPECT_FALSE(state.actionsEnabled());
  state.openRow(u("v1"));
  state.openLastSale();
  state.shareSummary();
  EXPECT_TRUE(opened.vouchers.empty());
  EXPECT_TRUE(opened.shared.empty());
  script.fail = false;
  state.retry();
  settle();
  EXPECT_FALSE(state.refreshFailed());
  state.openRow(u("v1"));
  state.openLastSale();
  EXPECT_EQ(opened.vouchers, (std::vector<QString>{u("v1"), u("bill:v1")}));
}

TEST_F(SnapshotPage, PeriodsAndComparisons) {
  // The server's comparison shows on the control.
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [&](Json& j) {
      Json sel = s.selections();
      sel["compare_from_date"] = json::toStd(s.compareFromDate.value_or(QStringLiteral("20230401")));
      sel["compare_to_date"] = json::toStd(s.compareToDate.value_or(QStringLiteral("20240331")));
      j["sections"]["sales_comparison"] = {{"state", "available"}, {"selections", sel}, {"headline", "Up"}};
    });
  };
  openWith();
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(state.comparisonSelection().fromYmd, u("20230401"));
  // The same dates under another label: no call.
  state.applyPeriod({{u("fromYmd"), kScope.fromDate}, {u("toYmd"), kScope.toDate}, {u("label"), u("This FY")}, {u("key"), u("this_fy")}});
  settle();
  EXPECT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(state.periodSelection().label, u("This FY"));
  // Two quick changes: the second's reply stands though the first comes last; the chosen comparison is sent.
  script.delays = {60ms, 5ms};
  state.applyPeriod({{u("fromYmd"), u("20240401")}, {u("toYmd"), u("20240930")}});
  state.applyPeriod({{u("fromYmd"), u("20241001")}, {u("toYmd"), u("20250331")}});
  settle();
  QTest::qWait(100);
  ASSERT_EQ(script.calls.size(), 3u);
  EXPECT_EQ(script.calls[2].scope.compareFromDate, std::optional<QString>(u("20230401")));
  EXPECT_EQ(state.scope().fromDate, u("20241001"));
  EXPECT_TRUE(state.data()->scope.sameAs(script.calls[2].scope));
  EXPECT_EQ(state.body(), CustomerSnapshotScreenState::Body::Snapshot);
  // A new comparison keeps the reply under the progress bar.
  script.delays = {30ms};
  state.applyComparison({{u("fromYmd"), u("20220401")}, {u("toYmd"), u("20230331")}});
  EXPECT_TRUE(state.refreshing());
  settle();
  EXPECT_EQ(script.calls.back().scope.compareToDate, std::optional<QString>(u("20230331")));
}

TEST_F(SnapshotPage, FocusChoosesBlocksAndTheFirstRequest) {
  openWith(u("balance_movement"));
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_TRUE(script.calls[0].movement);
  EXPECT_TRUE(state.folds().movementOpen);

  CustomerSnapshotScreenState habit;
  habit.setServices(servicesFor(opened));
  habit.setShown(true);
  habit.setInputs(kScope, u("Acme"), u("Ravi"), script.loader(), u("payment_habit"));
  for (int i = 0; i < 200 && habit.busy(); ++i) QTest::qWait(5);
  const SnapshotBlocks b = habit.blocks();
  EXPECT_TRUE(b.habitCard);
  for (const auto& [off, shown] : {std::pair{"metrics", b.metrics}, {"items", b.items}, {"activity", b.activity},
                                   {"folds", b.folds}, {"share", b.share}})
    EXPECT_FALSE(shown) << off;
  EXPECT_EQ(habit.habit().headline, u("Usually pays in 20 days"));

  // Closing focus: its tile alone, and its tap opens the movement (which loads) and closes it again.
  CustomerSnapshotScreenState closing;
  closing.setServices(servicesFor(opened));
  closing.setShown(true);
  Script s2;
  closing.setInputs(kScope, u("Acme"), u("Ravi"), s2.loader(), u("closing"), u("What is the closing?"));
  for (int i = 0; i < 200 && closing.busy(); ++i) QTest::qWait(5);
  ASSERT_EQ(closing.tileList().size(), 1u);
  EXPECT_EQ(closing.tileList()[0].label, u("Closing balance"));
  EXPECT_EQ(closing.body(), CustomerSnapshotScreenState::Body::Focused);
  closing.tileTapped(u("closing"));
  for (int i = 0; i < 200 && closing.busy(); ++i) QTest::qWait(5);
  EXPECT_EQ(s2.calls.size(), 2u);
  EXPECT_TRUE(s2.calls.back().movement);
}

// The props a focused question of the Question Bank pushes: the focused answer under the question's wording.
TEST_F(SnapshotPage, AFocusedQuestionOpensItsFocusedAnswer) {
  state.open({{u("companyGuid"), kScope.companyGuid}, {u("ledgerGuid"), kScope.ledgerGuid}, {u("customer"), u("Ravi")},
              {u("fromYmd"), kScope.fromDate}, {u("toYmd"), kScope.toDate}, {u("wording"), u("How much did Ravi pay?")},
              {u("focus"), u("receipts")}, {u("focusKey"), u("receipts")}, {u("title"), u("How much did Ravi pay?")},
              {u("loader"), QVariant::fromValue(script.loader())}});
  settle();
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(state.body(), CustomerSnapshotScreenState::Body::Focused);
  EXPECT_EQ(state.title(), u("How much did Ravi pay?"));
  ASSERT_EQ(state.tileList().size(), 1u);
  EXPECT_EQ(state.tileList()[0].key, u("receipts"));
  EXPECT_FALSE(state.blocks().share);

  // The closing and overdue answers carry the day they are worked out to (a balance with no side, no separator).
  const std::map<QString, QString> captions{{u("closing"), u("As on 31 March 2025")},
                                            {u("overdue"), u("Overdue · As on 31 March 2025")}};
  for (const auto& [focus, caption] : captions) {
    CustomerSnapshotScreenState one;
    one.setServices(servicesFor(opened));
    one.setShown(true);
    one.setInputs(kScope, u("Acme"), u("Ravi"), script.loader(), focus, u("Asked"));
    for (int i = 0; i < 200 && one.busy(); ++i) QTest::qWait(5);
    ASSERT_EQ(one.tileList().size(), 1u) << focus.toStdString();
    EXPECT_EQ(one.tileList()[0].caption, caption);
  }
}

TEST_F(SnapshotPage, TilesRowsAndSheets) {
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) {
      j["sections"]["net_sales"]["amount"] = 0.4;
      j["sections"]["top_items"]["value_rows"] = rowsOf(5, "item");
      j["sections"]["recent_activity"]["rows"] = rowsOf(2, "a");
      j["sections"]["recent_activity"]["continuation"] = {{"next", 7}};
      j["sections"]["receivables"]["overdue"]["unassessed_amount"] = 0.5;
    });
  };
  openWith();
  const std::vector<SnapshotTile>& t = state.tileList();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].value, u("₹0.40"));
  EXPECT_EQ(t[2].value, u("₹0"));
  EXPECT_EQ(t[3].value, u("-₹1.50 K"));
  EXPECT_EQ(t[3].label, u("Known overdue"));
  // Items: two, then five in hand without a call, then a request for 7.
  EXPECT_EQ(state.itemList().size(), 2u);
  state.loadMoreItems();
  EXPECT_EQ(state.itemList().size(), 5u);
  EXPECT_EQ(script.calls.size(), 1u);
  // Activity: Dr rows, and a continuation reloads with 7.
  EXPECT_EQ(state.activityList().at(0).value, u("₹5 K Dr"));
  state.loadMoreActivity();
  settle();
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(script.calls[1].activity, 7);
  EXPECT_EQ(script.calls[1].items, 7);
  // The net-sales sheet lists its vouchers; a tap opens one.
  state.tileTapped(u("sales"));
  EXPECT_EQ(state.sheet().title, u("Net sales"));
  ASSERT_EQ(state.sheetList().size(), 1u);
  EXPECT_EQ(state.sheetList()[0].title, u("Sales S1"));
  // The overdue tile opens the chase list on this customer.
  state.tileTapped(u("overdue"));
  ASSERT_EQ(opened.chase.size(), 1u);
  EXPECT_EQ(opened.chase[0].ledgerGuid, u("L9"));
  // Narrow: one tile a row.
  state.setLayoutWidth(284);
  EXPECT_FALSE(state.tilesInPairs());
  state.setLayoutWidth(300);
  state.setTextScale(1.6);
  EXPECT_FALSE(state.tilesInPairs());

  // An unreadable figure: the retry body, never a half-built one.
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) { j["sections"]["closing"]["display_amount"] = "lots"; });
  };
  state.retry();
  settle();
  EXPECT_EQ(state.body(), CustomerSnapshotScreenState::Body::ReadFailed);
  EXPECT_EQ(state.unavailableText(), u("Some figures could not be read. Try again."));
}

TEST_F(SnapshotPage, ShareDownloadAndContact) {
  openWith();
  state.shareSummary();
  state.downloadSummary();
  ASSERT_EQ(opened.shared.size(), 1u);
  ASSERT_EQ(opened.saved.size(), 1u);
  EXPECT_EQ(opened.saved[0].second, u("customer-snapshot.txt"));
  EXPECT_EQ(QString::fromUtf8(opened.saved[0].first), opened.shared[0]);
  EXPECT_FALSE(opened.saved[0].first.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(opened.shared[0].split(u'\n').size(), 8);
  EXPECT_EQ(state.snack(), u("Saved · /home/me/customer-snapshot.txt"));

  run(state.contactFlow(u("call")));
  ASSERT_EQ(opened.links.size(), 1u);
  EXPECT_EQ(opened.links[0].toString(), u("tel:9845012345"));
  // WhatsApp without a code asks and uses the typed number as it is.
  opened.typed = u("+91 98450 12345");
  run(state.contactFlow(u("whatsapp")));
  ASSERT_EQ(opened.links.size(), 2u);
  EXPECT_EQ(opened.links[1].toString(), u("https://wa.me/919845012345"));
  // A number typed while the scope changed is dropped.
  opened.duringAsk = [&] { state.applyPeriod({{u("fromYmd"), u("20240401")}, {u("toYmd"), u("20240930")}}); };
  run(state.contactFlow(u("whatsapp")));
  EXPECT_EQ(opened.links.size(), 2u);
  opened.duringAsk = nullptr;
  settle();
  // A refused link says so.
  opened.linkTaken = false;
  run(state.contactFlow(u("call")));
  EXPECT_EQ(state.snack(), u("Could not open the app. Please try again."));
  // The details sheet: seven rows, "Not recorded" for what is not text.
  state.showDetails();
  ASSERT_EQ(state.sheetList().size(), 7u);
  EXPECT_EQ(state.sheetList()[0].value, u("Not recorded"));
}

TEST_F(SnapshotPage, ItemsInHandSharesAndTheItemDrill) {
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) {
      Json rows = rowsOf(5, "item");
      rows[0]["share_pct"] = 104;
      rows[1]["share_pct"] = -2;
      rows[2]["share_pct"] = 0;
      rows[3]["quantity_state"] = "mixed_recorded_units";
      rows[3]["quantity_units"] = Json::array({{{"quantity", 12}, {"unit", "Box"}}, {{"quantity", 3.5}, {"unit", ""}}});
      rows[4].erase("item_key");
      j["sections"]["top_items"]["value_rows"] = rows;
      j["sections"]["top_items"]["counterparty_key"] = "Ravi Traders";
      j["sections"]["recent_activity"]["rows"] = rowsOf(5, "a");
    });
  };
  openWith();
  ASSERT_EQ(state.itemList().size(), 2u);
  EXPECT_TRUE(state.moreItems());
  EXPECT_EQ(state.itemsCaption(), u("Item value · excluding GST"));
  EXPECT_EQ(state.itemList()[0].share, u("104.0% of item sales"));
  EXPECT_LT(state.itemList()[0].bar, 0) << "a share above 100 draws no bar";
  EXPECT_LT(state.itemList()[1].bar, 0);
  EXPECT_EQ(state.itemList()[1].subtitle, u("1 Nos"));
  state.loadMoreItems();
  ASSERT_EQ(state.itemList().size(), 5u);
  EXPECT_FALSE(state.moreItems());
  EXPECT_EQ(state.itemList()[2].bar, 0.0);
  EXPECT_EQ(state.itemList()[3].subtitle, u("12 Box · 3.5"));
  // Activity: five held, two shown; one tap shows all five with no request, and the button goes.
  ASSERT_EQ(state.activityList().size(), 2u);
  EXPECT_TRUE(state.moreActivity());
  state.loadMoreActivity();
  EXPECT_EQ(state.activityList().size(), 5u);
  EXPECT_FALSE(state.moreActivity());
  EXPECT_EQ(script.calls.size(), 1u) << "rows in hand are shown without asking";
  state.retry();
  settle();
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(script.calls[1].items, 7);
  EXPECT_EQ(script.calls[1].activity, 7);

  // The item's bills; an item without a key shows its chevron but opens nothing.
  state.openItem(u("item0"));
  ASSERT_EQ(opened.screens.size(), 1u);
  EXPECT_EQ(opened.screens[0].first, ScreenIds::finalQuestionDrill);
  const QVariantMap& p = opened.screens[0].second;
  EXPECT_EQ(p.value(u("questionId")).toString(), u("sales.items.top_for_customer"));
  EXPECT_EQ(p.value(u("identity")).toString(), u("item0"));
  EXPECT_EQ(p.value(u("rowNoun")).toString(), u("bill"));
  EXPECT_EQ(p.value(u("drillKind")).toString(), u("row"));
  EXPECT_EQ(Json::parse(p.value(u("selections")).toString().toStdString()), (Json{{"counterparty_key", "Ravi Traders"}}));
  EXPECT_EQ(Json::parse(p.value(u("parentRow")).toString().toStdString())["name"], "item0");
  EXPECT_EQ(p.value(u("basisLine")).toString(), u("Recorded item value · net of credit notes · excluding GST"));
  EXPECT_TRUE(state.itemList()[4].tappable);
  state.openItem(state.itemList()[4].guid);
  EXPECT_EQ(opened.screens.size(), 1u);
  // Taps wait out a reload.
  script.delays = {200ms};
  state.retry();
  state.openItem(u("item0"));
  EXPECT_EQ(opened.screens.size(), 1u);
  settle();
}

TEST_F(SnapshotPage, ReceiptsLeftOutTheirPayingEntriesAndTheMonthDrill) {
  // No receipt left out: the tile opens the month drill at once, over the groups of the reply shown.
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) {
      j["sections"]["receipts"]["groups"] = Json::array({{{"label", "Cash"}, {"children", Json::array()}}});
    });
  };
  openWith();
  state.tileTapped(u("receipts"));
  ASSERT_EQ(opened.screens.size(), 1u);
  EXPECT_EQ(opened.screens[0].first, ScreenIds::ledgerPartyMonthDrill);
  const auto inputs = opened.screens[0].second.value(u("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>();
  ASSERT_TRUE(inputs);
  EXPECT_EQ(inputs->movementLabel, u("Amount received"));
  EXPECT_EQ(inputs->ledgerName, u("Ravi Traders"));
  EXPECT_EQ(run(inputs->source->rows()), (Json::array({{{"label", "Cash"}, {"children", Json::array()}}})));
  run(inputs->source->openVoucher(Json{{"voucher_guid", "r9"}}));
  EXPECT_EQ(opened.vouchers, std::vector<QString>{u("r9")});

  // Groups that do not read fail the drill's own load.
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) { j["sections"]["receipts"]["groups"] = Json::array({1}); });
  };
  state.retry();
  settle();
  state.tileTapped(u("receipts"));
  ASSERT_EQ(opened.screens.size(), 2u);
  const auto bad = opened.screens[1].second.value(u("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>();
  try {
    run(bad->source->rows());
    ADD_FAILURE() << "groups that are not maps read";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), u("Receipt details unavailable."));
  }

  // Receipts left out: the sheet with the month button and one row each; the paying entries by their count.
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) {
      const auto entry = [](const char* guid, Json payments) {
        return Json{{"receipt_number", "R1"}, {"receipt_date", "20240410"}, {"amount", "1000"}, {"voucher_guid", guid},
                    {"kind", "cheque_return"}, {"payment_label", ""}, {"payment_type", ""}, {"payment_number", "J9"},
                    {"payment_date", "20240412"}, {"payment_narration", "   "}, {"payment_guid", std::string("pg-") + guid},
                    {"payments", std::move(payments)}};
      };
      j["sections"]["receipts"]["not_counted"] = {
          {"amount", 3000}, {"count", 3},
          {"entries", Json::array({entry("e0", Json::array()),
                                   entry("e1", Json::array({{{"type", "Journal"}, {"number", "J1"}, {"date", "20240412"}, {"guid", "p1"}}})),
                                   entry("e2", Json::array({{{"type", "Journal"}, {"number", "J1"}, {"date", "20240412"}, {"guid", "p1"}},
                                                            {{"number", 7}, {"guid", "p2"}}}))})}};
    });
  };
  state.retry();
  settle();
  EXPECT_EQ(state.tileList()[1].caption, u("Cash and bank · ₹3 K not counted · 3 paid back"));
  state.tileTapped(u("receipts"));
  EXPECT_EQ(opened.screens.size(), 2u) << "the sheet comes first";
  EXPECT_EQ(state.sheet().title, u("Amount received"));
  EXPECT_TRUE(state.sheet().monthButton);
  EXPECT_EQ(state.sheet().heading, u("Not counted"));
  ASSERT_EQ(state.sheetList().size(), 3u);
  const SnapshotRow& first = state.sheetList()[0];
  EXPECT_EQ(first.subtitle, u("Cheque came back · Payment J9 · 12-Apr-2024"));
  EXPECT_EQ(first.secondKey, u("not-counted-payment-e0"));
  EXPECT_TRUE(first.note.isEmpty()) << "a narration of spaces adds no line";
  state.openPayments(u("e0"));
  state.openPayments(u("e1"));
  EXPECT_EQ(opened.vouchers, (std::vector<QString>{u("r9"), u("pg-e0"), u("p1")}));
  state.openPayments(u("e2"));
  EXPECT_EQ(state.sheet().title, u("Entries that paid it back"));
  ASSERT_EQ(state.sheetList().size(), 2u);
  EXPECT_EQ(state.sheetList()[0].title, u("Journal J1 · 12-Apr-2024"));
  EXPECT_EQ(state.sheetList()[1].title, u("Payment  · ") + OnbFmt::date(QString()));
  // The sheet's button opens the month drill.
  state.openReceiptMonths();
  EXPECT_EQ(opened.screens.size(), 3u);
  EXPECT_FALSE(state.sheet().shown);
}

TEST_F(SnapshotPage, HabitSheetLastSaleAndTheStory) {
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) {
      j["sections"]["receivables"]["payment_habit"] = {
          {"state", "available"},
          {"totals", {{"book_sample_count", 1250}, {"selected_customer_habit", {{"habit_known", true}, {"habit_source", "bookMedian"}, {"habit_days", 42}}}}}};
      j["sections"]["last_sale"] = {{"state", "available"}, {"voucher_guid", "v1"}, {"date", "20240415"}, {"voucher_number", "S-104"},
                                    {"item_voucher", {{"voucher_type", "Sales"}}}, {"item_summary", {{"items", 1}, {"units", Json::array({{{"net_quantity", 2}, {"unit", "Nos"}}})}}},
                                    {"item_lines", Json::array({{{"stock_item_name", "Bolt"}, {"item_amount", 200}, {"actual_qty", "2 Nos"}, {"rate", "100/Nos"}}})},
                                    {"sales_accounts_less_items", -250}, {"bill", {{"net_sales", "-50"}, {"invoice_value", "122.72"}}},
                                    {"caveats", Json::array({"Rounded off", 3})}};
    });
  };
  openWith();
  state.openHabitSheet();
  EXPECT_EQ(state.sheet().title, u("Payment habit"));
  EXPECT_EQ(state.sheet().lines, QStringList{u("This customer’s own payment habit is not established.")});
  ASSERT_EQ(state.sheetList().size(), 1u);
  EXPECT_EQ(state.sheetList()[0].title, u("Company payment reference"));
  EXPECT_EQ(state.sheetList()[0].value, u("42 days"));
  EXPECT_EQ(state.sheet().after,
            QStringList{u("Based on 1,250 company samples. This is not this customer’s observed payment habit.")});

  const SnapshotLastSale sale = state.lastSale();
  EXPECT_EQ(sale.summary, u("Bill S-104 · 15 April 2024"));
  EXPECT_EQ(sale.caption, u("Sales · 1 item"));
  EXPECT_EQ(sale.units, QStringList{u("2 Nos")});
  EXPECT_EQ(sale.adjustments, u("-₹250.00"));
  EXPECT_EQ(sale.caveats, (QStringList{u("Rounded off"), u("3")}));
  EXPECT_EQ(sale.openBill, u("Open bill S-104"));
  ASSERT_EQ(state.lastSaleList().size(), 1u);
  EXPECT_EQ(state.lastSaleList()[0].subtitle, u("2 Nos · Recorded rate 100/Nos"));
  EXPECT_FALSE(state.lastSaleList()[0].tappable);
  state.openLastSale();
  EXPECT_EQ(opened.vouchers, std::vector<QString>{u("bill:v1")});

  // The movement: none until the fold opens, then the story with its words over the reply's views.
  EXPECT_FALSE(state.storyInputs().isValid());
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) {
      j["sections"]["balance_movement"] = {{"state", "available"}, {"opening_owes", "100"}, {"closing_owes", -20},
                                           {"snapshot_views", {{"ledger", {{"rows", Json::array()}}}}}};
    });
  };
  state.toggleFold(u("balance_movement"));
  settle();
  EXPECT_TRUE(script.calls.back().movement);
  const auto story = state.storyInputs().value<std::shared_ptr<const LedgerStorySheetInputs>>();
  ASSERT_TRUE(story && story->story);
  EXPECT_EQ(story->story->storyId, u("C1/L9/20240401/20250331"));
  EXPECT_EQ(story->story->aboveZeroLabel, u("Dr · Customer owes us"));
  EXPECT_EQ(story->story->signNote, u("+ adds to receivable · − reduces receivable"));
  EXPECT_EQ(*story->story->openingBalance, Json("100"));
  EXPECT_EQ(story->story->groupings.at("ledger"), (Json{{"rows", Json::array()}}));
  // A sale with its day opens the bill; without the day, the voucher.
  story->story->onVoucher(Json{{"voucher_guid", "s1"}, {"voucher_root", "Sales"}, {"voucher_date", "20240415"}});
  story->story->onVoucher(Json{{"voucher_guid", "s2"}, {"voucher_root", "Sales"}});
  story->story->onVoucher(Json{{"voucher_root", "Sales"}});
  EXPECT_EQ(opened.vouchers, (std::vector<QString>{u("bill:v1"), u("bill:s1"), u("s2")}));
}

TEST_F(SnapshotPage, FocusedAnswers) {
  script.answer = [](const CustomerSnapshotScope& s, int) {
    return replyFor(s, [](Json& j) {
      Json vouchers = Json::array();
      for (int i = 0; i < 45; ++i) vouchers.push_back({{"voucher_number", std::to_string(i)}, {"net_sales", 10}, {"ymd", "20240405"},
                                                       {"voucher_guid", "v" + std::to_string(i)}, {"is_return", i == 0}});
      j["sections"]["net_sales"]["vouchers"] = vouchers;
      j["sections"]["supplier_activity"] = {{"state", "internal"}, {"information", "A branch of this firm."}};
      j["sections"]["receivables"]["overdue"] = {{"state", "unavailable"}, {"reason", "Bills are not tracked."}};
    });
  };
  openWith(u("sales"), u("How much did Ravi buy?"));
  EXPECT_EQ(state.body(), CustomerSnapshotScreenState::Body::Focused);
  EXPECT_EQ(state.title(), u("How much did Ravi buy?"));
  EXPECT_EQ(state.loadingMessage(), u("Preparing this answer…"));
  EXPECT_EQ(state.periodForm(), CustomerSnapshotScreenState::PeriodForm::DateControl);
  EXPECT_EQ(state.answer(), CustomerSnapshotScreenState::Answer::Money);
  EXPECT_EQ(state.focused().label, u("Net sales"));
  EXPECT_EQ(state.focused().caption, u("01-Apr-2024 to 31-Mar-2025 · Excluding GST · net of Credit Notes"));
  ASSERT_EQ(state.focusedList().size(), 20u);
  EXPECT_EQ(state.focusedList()[0].title, u("Credit Note 0"));
  EXPECT_EQ(state.focusedList()[1].title, u("Sales voucher 1"));
  EXPECT_TRUE(state.focused().moreVouchers);
  state.loadMoreVouchers();
  EXPECT_EQ(state.focusedList().size(), 40u);
  state.loadMoreVouchers();
  EXPECT_EQ(state.focusedList().size(), 45u);
  EXPECT_FALSE(state.focused().moreVouchers);
  EXPECT_EQ(script.calls.size(), 1u) << "more vouchers make no request";
  state.openRow(state.focusedList()[44].guid);
  EXPECT_EQ(opened.vouchers, std::vector<QString>{u("v44")});

  // The overdue answer without its section: dashes, the caption, the reason and no button; the as-on line
  // changes the period's end.
  openWith(u("overdue"), u("What is overdue?"));
  EXPECT_EQ(state.periodForm(), CustomerSnapshotScreenState::PeriodForm::AsOnLine);
  EXPECT_EQ(state.focused().hero, u("—"));
  EXPECT_EQ(state.focused().exact, u("—"));
  EXPECT_EQ(state.focused().caption, u("Overdue · As on 31 March 2025"));
  EXPECT_EQ(state.focused().unavailable, u("Bills are not tracked."));
  EXPECT_FALSE(state.focused().openBills);
  EXPECT_EQ(state.header().asOnLine, u("Main date · As on 31 March 2025"));
  opened.asOn = u("20250331");
  run(state.asOnFlow());
  EXPECT_EQ(script.calls.size(), 2u) << "the same day changes nothing";
  opened.asOn = u("20241231");
  run(state.asOnFlow());
  settle();
  ASSERT_EQ(script.calls.size(), 3u);
  EXPECT_EQ(script.calls.back().scope.fromDate, u("20240401"));
  EXPECT_EQ(script.calls.back().scope.toDate, u("20241231"));
  EXPECT_EQ(state.periodSelection().label, u("Custom range"));

  // The supplier answer; a focus outside the table.
  openWith(u("supplier_activity"), u("Does he supply us?"));
  EXPECT_EQ(state.periodForm(), CustomerSnapshotScreenState::PeriodForm::DateControlAsOn);
  EXPECT_EQ(state.focused().stateLine, u("Own branch"));
  EXPECT_EQ(state.focused().information, u("A branch of this firm."));
  EXPECT_TRUE(state.focusedList().empty());
  openWith(u("gst"), u("What about GST?"));
  EXPECT_EQ(state.answer(), CustomerSnapshotScreenState::Answer::NotAvailable);
  EXPECT_EQ(state.focused().notAvailable, u("This question is not available."));

  // Receipts: "View entries" opens the counted receipts by month.
  openWith(u("receipts"), u("How much did he pay?"));
  EXPECT_TRUE(state.focused().viewEntries);
  EXPECT_TRUE(state.notCountedList().empty());
  state.openReceiptMonths();
  ASSERT_EQ(opened.screens.size(), 1u);
  EXPECT_EQ(opened.screens[0].first, ScreenIds::ledgerPartyMonthDrill);

  // The analysis door: the scope's selections, no report chosen.
  state.openAnalysis();
  ASSERT_EQ(opened.screens.size(), 2u);
  EXPECT_EQ(opened.screens[1].first, ScreenIds::customerAnalysis);
  const QVariantMap sel = opened.screens[1].second.value(u("selections")).toMap();
  EXPECT_EQ(sel.value(u("ledger_guid")).toString(), u("L9"));
  EXPECT_EQ(sel.value(u("from_date")).toString(), u("20240401"));
  EXPECT_FALSE(opened.screens[1].second.contains(u("reportId")));
  EXPECT_FALSE(opened.screens[1].second.contains(u("rpc"))) << "no client of its own: the default one";
}

// The ledger page against a scripted route.
struct LedgerRoute {
  std::vector<Json> sent;
  std::function<Json(const Json&)> answer;
  CallRoutePtr route() {
    return makeCallRoute([this](QString, Json p) -> QCoro::Task<Json> {
      sent.push_back(p);
      co_return answer(p);
    });
  }
};

Json ledgerReply(const Json& body, bool more) {
  Json rows = Json::array({{{"voucher_guid", "v1"}, {"company_guid", "C1"}, {"date", "20240405"}, {"debit", "100"}, {"credit", "-5"}},
                           {{"voucher_guid", "v2"}, {"company_guid", "C2"}, {"date", "20240406"}, {"credit", "5"}}});
  Json entries{{"state", "available"}, {"debit_total", "100"}, {"credit_total", "0"}, {"rows", rows}};
  if (more) entries["continuation"] = {{"n", 1}};
  Json sel = body;
  sel.erase("activity_limit");
  return Json{{"page_id", "customer.ledger"}, {"selections", sel},
              {"sections", {{"balance_movement", {{"opening_raw", "250"}, {"closing_raw", "-40"}}}, {"entries", entries}}}};
}

TEST(SnapshotLedgerPage, LimitsBalancesAndRefusals) {
  LedgerRoute r;
  r.answer = [](const Json& b) { return ledgerReply(b, b["activity_limit"] == 25); };
  Opened opened;
  CustomerSnapshotLedgerScreenState page;
  page.setServices(servicesFor(opened, r.route()));
  page.setShown(true);
  page.setInputs(kScope, u("Acme"), u("Ravi"));
  for (int i = 0; i < 200 && page.busy(); ++i) QTest::qWait(5);
  ASSERT_EQ(r.sent.size(), 1u);
  EXPECT_EQ(r.sent[0]["activity_limit"], 25);
  EXPECT_TRUE(page.moreEntries());
  EXPECT_EQ(page.summary().opening, u("₹250.00 Cr"));
  EXPECT_EQ(page.summary().closing, u("₹40.00 Dr"));
  EXPECT_EQ(page.entryList()[0].credit, u("-₹5.00"));
  EXPECT_EQ(page.entryList()[1].debit, u("—"));
  page.openEntry(1);  // another company's
  EXPECT_TRUE(opened.vouchers.empty());
  page.openEntry(0);
  EXPECT_EQ(opened.vouchers, std::vector<QString>{u("v1")});
  page.loadMore();
  for (int i = 0; i < 200 && page.busy(); ++i) QTest::qWait(5);
  EXPECT_EQ(r.sent.back()["activity_limit"], 50);
  EXPECT_FALSE(page.moreEntries());
  // The snapshot's page id is refused; the last good reply stays.
  r.answer = [](const Json& b) {
    Json j = ledgerReply(b, false);
    j["page_id"] = "customer.snapshot";
    return j;
  };
  page.retry();
  for (int i = 0; i < 200 && page.busy(); ++i) QTest::qWait(5);
  EXPECT_TRUE(page.failed());
  EXPECT_TRUE(page.hasReply());
  EXPECT_EQ(CustomerSnapshotLedgerScreenState::balanceText(0), u("₹0.00"));
}

// The program's own way in: the sales-bill page names the customer, the snapshot opens over it, its Ledger
// button opens the entries, and the back keys walk back.
class SnapshotFromSalesBill : public sales_bill_cloud::SalesBillCloud {
 protected:
  void SetUp() override {
    h.stepAnimations();
    cloud_standin::wireRoutes(standin, routes, {"customer_snapshot"});
    uploadBills();
    registerSalesBillScreens();
    registerCustomerSnapshotScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::universalVoucherDrilldown, u("Voucher"));
    ScreenRegistry::registerPlaceholder(ScreenIds::customerAnalysis, u("Customer analysis"));
  }
  QmlHarness h;
};

TEST_F(SnapshotFromSalesBill, OpenedFromTheBillWithBackKeys) {
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_CUSTOMER_SNAPSHOT_TEST_DIR "/SnapshotHost.qml")), {}, QSize(390, 844));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  Navigator::instance().open(ScreenIds::salesBillSnapshot,
                             {{u("companyGuid"), company}, {u("voucherGuid"), kTdsBill()},
                              {u("fromDate"), billDay.toString(u("yyyyMMdd"))}, {u("toDate"), billDay.toString(u("yyyyMMdd"))},
                              {u("companyName"), u("Sahyadri Trading & Co.")}});
  auto* bill = Navigator::instance().currentPage();
  ASSERT_TRUE(bill);
  auto* billState = qobject_cast<SalesBillSnapshotScreenState*>(bill->property("screenState").value<QObject*>());
  ASSERT_TRUE(billState);
  ASSERT_TRUE(h.settleUntil([&] { return !billState->busy(); }, 15000));
  const int depth = Navigator::instance().depth();
  billState->openCustomer();
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::customerSnapshot; }));
  auto* snap = qobject_cast<CustomerSnapshotScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(snap);
  ASSERT_TRUE(h.settleUntil([&] { return !snap->busy(); }, 15000));
  EXPECT_EQ(snap->body(), CustomerSnapshotScreenState::Body::Snapshot) << snap->unavailableText().toStdString();
  EXPECT_EQ(snap->header().customer, customer);
  EXPECT_EQ(snap->tileList().size(), 4u);
  h.settleLayout();
  h.savePng(u("customer-snapshot-390"));
  // A full-screen dialog page: its bar closes ("✕", "Close"), with no back arrow.
  {
    auto* closeButton = Navigator::instance().currentPage()->findChild<QQuickItem*>(u("backButton"));
    ASSERT_TRUE(closeButton);
    QStringList shown;
    for (QQuickItem* t : closeButton->findChildren<QQuickItem*>())
      if (t->inherits("QQuickText") && t->isVisible()) shown << t->property("text").toString();
    EXPECT_EQ(shown, QStringList{u("✕")});
  }

  // Ledger, then Alt+Left back to the snapshot, Escape back to the bill.
  snap->openLedger();
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::customerSnapshotLedger; }));
  auto* ledger = qobject_cast<CustomerSnapshotLedgerScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(ledger);
  ASSERT_TRUE(h.settleUntil([&] { return !ledger->busy(); }, 15000));
  EXPECT_TRUE(ledger->hasReply());
  EXPECT_FALSE(ledger->entryList().empty());
  h.settleLayout();
  h.savePng(u("customer-ledger-390"));
  QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::customerSnapshot; }));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == depth; }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesBillSnapshot);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Receipts a later voucher undid: a returned cheque and a refund are left out of the amount and listed.
TEST_F(SnapshotFromSalesBill, ReceiptsUndoneLaterAreNotCounted) {
  const auto entry = [](const QString& ledger, double amount, bool party) {
    LedgerEntry e;
    e.ledgerName = ledger;
    e.amount = amount;
    e.isPartyLedger = party;
    e.isDeemedPositive = amount < 0;
    return e;
  };
  const auto voucher = [&](const char* tail, int day, const char* type, const char* number, const char* narration) {
    Voucher v;
    v.voucherGuid = guid(tail);
    v.date = billDay.addDays(day).toString(u("yyyyMMdd"));
    v.voucherType = u(type);
    v.voucherNumber = u(number);
    v.partyLedgerName = customer;
    v.narration = u(narration);
    return v;
  };
  Voucher bounced = voucher("b1110005", 2, "Journal", "J/9", "Cheque returned unpaid by the bank");
  bounced.ledgerEntries << entry(customer, -1000, true) << entry(u("Cash"), 1000, false);
  Voucher paid = voucher("b1110006", 3, "Receipt", "R/2", "");
  paid.ledgerEntries << entry(customer, 500, true) << entry(u("Cash"), -500, false);
  Voucher refund = voucher("b1110007", 4, "Payment", "P/3", "Paid back");
  refund.ledgerEntries << entry(customer, -500, true) << entry(u("Cash"), 500, false);
  run(service->syncVoucherModels({bounced, paid, refund}, company));
  run(service->resolveForeignKeys(company));

  const CustomerSnapshotScope scope{company, customerGuid, billDay.toString(u("yyyyMMdd")), billDay.addDays(10).toString(u("yyyyMMdd"))};
  const CustomerSnapshotData data = run(CustomerSnapshotApi(cloudRoute()).load(scope));
  const CustomerSnapshotSection receipts = data.section(u("receipts"));
  EXPECT_EQ(receipts.number(u("amount")), 0.0) << "R/1 came back and R/2 was paid back";
  EXPECT_EQ(receipts.number(u("not_counted.count")), 2.0);
  EXPECT_EQ(snapshot_texts::notCountedCaption(receipts.section(u("not_counted"))),
            std::optional<QString>(u("₹1.50 K not counted · 1 cheque bounced, 1 refunded")));
  const std::vector<CustomerSnapshotSection> entries = receipts.rows(u("not_counted.entries"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text(u("receipt_number")), u("R/1"));
  EXPECT_EQ(entries[0].text(u("payment_number")), u("J/9"));
  EXPECT_EQ(entries[1].text(u("kind")), u("refund"));
}

// A question's answer opened as the Question Bank opens it, the analysis door tapped from it, and back.
TEST_F(SnapshotFromSalesBill, FocusedAnswerAndTheAnalysisDoor) {
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_CUSTOMER_SNAPSHOT_TEST_DIR "/SnapshotHost.qml")), {}, QSize(390, 844));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  const CustomerSnapshotScope scope{company, customerGuid, sales_bill_cloud::qs(sales_bill_cloud::smallBooks().company.startingFrom),
                                    billDay.addDays(60).toString(u("yyyyMMdd"))};
  QVariantMap p = customerSnapshotProperties(u("Sahyadri Trading & Co."), customer, scope);
  p.insert(u("focusKey"), u("sales"));
  p.insert(u("title"), u("How much did this customer buy?"));
  Navigator::instance().open(ScreenIds::customerSnapshot, p);
  auto* snap = qobject_cast<CustomerSnapshotScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(snap);
  ASSERT_TRUE(h.settleUntil([&] { return !snap->busy(); }, 15000));
  ASSERT_EQ(snap->body(), CustomerSnapshotScreenState::Body::Focused) << snap->unavailableText().toStdString();
  h.settleLayout();
  auto* answer = h.find(u("customer-question-content"));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->property("visible").toBool());
  EXPECT_FALSE(snap->focusedList().empty()) << "the vouchers behind the net sales";
  h.savePng(u("customer-snapshot-focused-sales-390"));
  const int focusedDepth = Navigator::instance().depth();

  // The full snapshot's header carries the door; a tap opens the analysis on the same customer and period.
  Navigator::instance().open(ScreenIds::customerSnapshot, customerSnapshotProperties(u("Sahyadri Trading & Co."), customer, scope));
  auto* full = qobject_cast<CustomerSnapshotScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(full);
  ASSERT_TRUE(h.settleUntil([&] { return !full->busy(); }, 15000));
  h.settleLayout();
  QQuickItem* door = nullptr;
  for (QQuickItem* item : Navigator::instance().currentPage()->findChildren<QQuickItem*>(u("customer-analysis-door")))
    if (item->isVisible()) door = item;
  ASSERT_TRUE(door);
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, door->mapToScene(QPointF(door->width() / 2, door->height() / 2)).toPoint());
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::customerAnalysis; }));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::customerSnapshot; }));
  // Escape again: back to the focused answer under it.
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == focusedDepth; }));
  EXPECT_EQ(Navigator::instance().currentPage()->property("screenState").value<QObject*>(), snap);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SnapshotFromSalesBill, Screenshots) {
  OnbMotion::setAnimationsOff(true);
  CustomerSnapshotScope scope{company, customerGuid, sales_bill_cloud::qs(sales_bill_cloud::smallBooks().company.startingFrom),
                              billDay.addDays(60).toString(u("yyyyMMdd"))};
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    ASSERT_NE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_CUSTOMER_SNAPSHOT_TEST_DIR "/SnapshotHost.qml")), {}, size), nullptr);
    const QString tag = QStringLiteral("%1-%2x%3-%4").arg(dark ? u("dark") : u("light")).arg(size.width()).arg(size.height()).arg(scale);
    const auto save = [&](const QString& what) {
      h.settleLayout();
      h.settle(100);
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << what.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(u("customer-snapshot-") + what + u("-") + tag).isEmpty());
    };
    Navigator::instance().open(ScreenIds::customerSnapshot, customerSnapshotProperties(u("Sahyadri Trading & Co."), customer, scope));
    auto* snap = qobject_cast<CustomerSnapshotScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
    ASSERT_TRUE(snap);
    ASSERT_TRUE(h.settleUntil([&] { return !snap->busy(); }, 15000));
    save(u("top"));
    // The bar's close control names itself in the house tooltip: plain text, measured in both themes.
    {
      auto* closeButton = Navigator::instance().currentPage()->findChild<QQuickItem*>(u("backButton"));
      ASSERT_TRUE(closeButton);
      ASSERT_TRUE(hoverUntilShown(closeButton, u("Close"))) << tag.toStdString();
      const std::vector<PopupText> tips = popupTexts(h.window(), u("Close"));
      ASSERT_EQ(tips.size(), 1u);
      EXPECT_EQ(tips[0].text, u("Close"));
      EXPECT_EQ(tips[0].format, int(Qt::PlainText));
      save(u("close-tip"));
      QTest::mouseMove(h.window(), QPoint(size.width() / 2, size.height() - 4));
      ASSERT_TRUE(h.settleUntil([&] { return popupTexts(h.window(), u("Close")).empty(); }));
    }
    auto* body = h.find(u("customer-snapshot-content"));
    ASSERT_TRUE(body);
    body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toDouble() - body->property("height").toDouble()));
    save(u("end"));
    snap->tileTapped(u("sales"));
    save(u("sheet"));
    // The sheet's title row is the house one; its close button closes the sheet, not the page.
    {
      QQuickItem* header = Navigator::instance().currentPage()->findChild<QQuickItem*>(u("customerSnapshotSheetHeader"));
      ASSERT_TRUE(header);
      EXPECT_TRUE(header->isVisible());
      QQuickItem* close = header->findChild<QQuickItem*>(u("info-sheet-close"));
      ASSERT_TRUE(close);
      const int depth = Navigator::instance().depth();
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
      ASSERT_TRUE(h.settleUntil([&] { return !snap->sheet().shown; }));
      EXPECT_EQ(Navigator::instance().depth(), depth);
      snap->tileTapped(u("sales"));
      h.settleLayout();
    }
    snap->closeSheet();
    snap->openHabitSheet();
    save(u("habit"));
    snap->closeSheet();
    snap->toggleFold(u("balance_movement"));
    ASSERT_TRUE(h.settleUntil([&] { return !snap->busy(); }, 15000));
    save(u("movement"));
    // The focused answers, each as a question opens it.
    for (const char* focus : {"sales", "receipts", "overdue", "supplier_activity"}) {
      QVariantMap p = customerSnapshotProperties(u("Sahyadri Trading & Co."), customer, scope);
      p.insert(u("focusKey"), u(focus));
      p.insert(u("title"), u("A question about this customer"));
      Navigator::instance().open(ScreenIds::customerSnapshot, p);
      auto* focused = qobject_cast<CustomerSnapshotScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
      ASSERT_TRUE(focused);
      ASSERT_TRUE(h.settleUntil([&] { return !focused->busy(); }, 15000));
      save(u("focused-") + u(focus));
      Navigator::instance().back();
      h.settle(50);
    }
    snap->openLedger();
    ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::customerSnapshotLedger; }));
    auto* ledger = qobject_cast<CustomerSnapshotLedgerScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(h.settleUntil([&] { return !ledger->busy(); }, 15000));
    save(u("ledger"));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  OnbMotion::setAnimationsOff(false);
}

}  // namespace customer_snapshot_page_test
