// The cash-on-hand, stock and money-flow cards drawn offscreen over their states: the full cards (an OD
// row, the stock note, a crossing), their loading, error and empty states, the "Try again" link that reads
// again, and pictures at phone and desktop sizes, both themes and text scales 1.0 and 1.3.
#include "core/errors.h"
#include "final/home/home_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/home_cash_bank/cash_bank_fixtures.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <memory>

namespace money_card_views_test {

using namespace cash_bank_fixtures;

// Runs five passes of the event loop because work posted during one pass, such as a resumed
// coroutine or a queued signal, may only run in the next. It does not wait for time to pass, so it
// suits answers that are ready at once, as the routes here give.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Three accounts, drawn in list order as rows 0 to 2. The second carries direction "Cr", which
// makes row 1 the overdrawn one that the full-card test looks for. The third gives its amount as
// text where the others give numbers, so both JSON forms pass through the card.
Json bankOk() {
  Json a = balanceAnswer("bank.accounts_od_balances.v1", "bank_accounts_od");
  a.erase("groups");
  a["account_count"] = 3;
  a["accounts"] = Json::array({Json{{"ledger_name", "HDFC Bank A/c 50100012345"}, {"display_amount", 106749.75}},
                               Json{{"ledger_name", "State Bank of India CC"}, {"display_amount", 250000}, {"direction", "Cr"}},
                               Json{{"ledger_name", "Axis Bank Current"}, {"display_amount", "18500.25"}}});
  return a;
}
// The non-zero credit_amount sits beside a positive balance, so one answer feeds both the plain
// cash row and the separate cash-in-credit row.
Json cashOk() {
  Json a = balanceAnswer("cash.balances.v1", "cash");
  a.erase("groups");
  a["account_count"] = 2;
  a["balance_amount"] = 18250.75;
  a["credit_amount"] = 1200;
  return a;
}
Json headlineOk() {
  return Json{{"calculation_id", "stock.headline.v1"}, {"company_guid", kCompany}, {"as_on_date", kTo}, {"basis", "inventory"},
              {"state", "ready"}, {"value_available", true}, {"tags", Json::object()}, {"information", ""},
              {"exact_decimal", {{"value", "868621.00"}}}};
}
// Twelve items are counted but only three are listed. The share percent is a fixed input, not
// worked out from the rows.
Json itemsOk() {
  return Json{{"company_guid", kCompany}, {"as_on_date", kTo}, {"total_item_count", 12},
              {"concentration", {{"state", "ready"}, {"share_percent", 52.4}, {"top_count", 2}}},
              {"rows", Json::array({Json{{"name", "Basmati Rice 25 kg"}, {"exact_decimal", {{"value", "222000.00"}}}, {"quantity", 120}, {"unit", "bag"}},
                                    Json{{"name", "Sunflower Oil 15 L"}, {"exact_decimal", {{"value", "168000.00"}}}, {"quantity", 80}, {"unit", "tin"}},
                                    Json{{"name", "Toor Dal 30 kg"}, {"exact_decimal", {{"value", "136000.00"}}}, {"quantity", 40}, {"unit", "bag"}}})}};
}
// Money in and money out change places several times: April is 20000 ahead, May 4000 behind, June
// 23000 ahead, July 30000 behind and August 7000 ahead. With `moving` false the six months stay in
// the answer, still marked available, but each holds zero both ways, so the empty card has to come
// from the amounts rather than from missing months.
Json flowOk(bool moving = true) {
  Json months = Json::array();
  const double in[] = {120000, 95000, 143000, 30000, 87000, 156000};
  const double out[] = {100000, 99000, 120000, 60000, 80000, 120000};
  const char* labels[] = {"2024-04", "2024-05", "2024-06", "2024-07", "2024-08", "2024-09"};
  for (int i = 0; i < 6; ++i)
    months.push_back({{"month", labels[i]}, {"state", "available"}, {"money_in", moving ? in[i] : 0}, {"money_out", moving ? out[i] : 0}});
  return Json{{"question_id", "cash_bank.period_summary.v1"}, {"selections", {{"company_guid", kCompany}, {"from_date", kFrom}, {"to_date", kTo}}},
              {"state", "available"}, {"net", 101000}, {"months", std::move(months)}};
}

// Full and empty differ in the answer given, error comes from a route that throws, and loading
// comes from a blank company.
enum class Kind { full, error, empty, loading };

// A route answering by call name and report id; `fails` throws a transport-like error instead.
CallRoutePtr routeOf(std::function<Json(const QString&, const Json&)> answer, bool fails, int* calls) {
  // Name and params are taken by value so the coroutine frame holds its own copies. The captures
  // live in the lambda instead, which is fine as the body has no suspension point and QCoro tasks
  // start at once. The co_return below makes this a coroutine, so the exception is kept in the
  // task and reaches whoever awaits it.
  return makeCallRoute([answer, fails, calls](QString name, Json params) -> QCoro::Task<Json> {
    // Counted before the throw, so failed calls are included; the retry test depends on that.
    ++*calls;
    if (fails) throw FormatError(QStringLiteral("Answer changed"));
    co_return answer(name, params);
  });
}

class MoneyCardViews : public ::testing::Test {
 protected:
  // Builds a state, puts it in the wanted condition and lets its reads finish before returning.
  // The fixture keeps ownership, so the returned pointer is good until the test ends.
  template <typename State>
  State* make(Kind kind) {
    auto s = std::make_unique<State>();
    State* raw = s.get();
    s->setShown(true);
    owned.push_back(std::move(s));
    // The setters differ between the state types, so each branch must compile for its own type
    // alone. The last branch takes every type not named above it; a new card state needs a branch
    // of its own.
    if constexpr (std::is_same_v<State, CashOnHandCardState>) {
      raw->setOpen({});
      raw->setRpc(routeOf([kind](const QString&, const Json& p) {
        Json bank = bankOk();
        if (kind == Kind::empty) bank["account_count"] = 0;
        Json cash = cashOk();
        if (kind == Kind::empty) cash["account_count"] = 0;
        // Both reads use the same route and are told apart by report id; anything other than the
        // cash report gets the bank answer.
        return json::textOf(p, "report_id") == u"cash.balances.v1" ? cash : bank;
      }, kind == Kind::error, &calls));
      // The inputs go in last, when the route is already set. A null company stands for one that
      // is not yet known, which leaves the card loading.
      raw->setInputs(kind == Kind::loading ? QString() : QString::fromLatin1(kCompany), "Sahyadri", kTo, 0);
    } else if constexpr (std::is_same_v<State, StockMoneyCardState>) {
      raw->setOpen({});
      raw->setRpc(routeOf([kind](const QString& name, const Json&) {
        // The headline and the item list are separate calls. The empty case changes both, so that
        // neither a value nor a row is left to draw.
        if (name == u"getFinalStockHeadline") {
          Json h = headlineOk();
          if (kind == Kind::empty) {
            h["state"] = "unavailable";
            h["basis"] = "unavailable";
            h["value_available"] = false;
            h["exact_decimal"]["value"] = nullptr;
          }
          return h;
        }
        Json i = itemsOk();
        if (kind == Kind::empty) i["rows"] = Json::array();
        return i;
      }, kind == Kind::error, &calls));
      raw->setInputs(kind == Kind::loading ? QString() : QString::fromLatin1(kCompany), kTo, "Sahyadri", kFrom, kTo, 0);
    } else {
      raw->setRpc(routeOf([kind](const QString&, const Json&) { return flowOk(kind != Kind::empty); }, kind == Kind::error, &calls));
      raw->setInputs(kind == Kind::loading ? QString() : QString::fromLatin1(kCompany), kFrom, kTo, 0);
    }
    settle();
    return raw;
  }

  // Writes a small QML page with one card per state and loads it. State 0 becomes property s0 and
  // a card line with "state: s0", and so on down the column. The column is the window width less
  // 24, at most 480: a 390 wide window gives cards of 366. Returns null if the page cannot be
  // written.
  QObject* load(const QString& card, const QList<QObject*>& states, QSize size) {
    QString body;
    for (int i = 0; i < states.size(); ++i)
      body += QStringLiteral("  %1 { width: parent.width; state: s%2 }\n").arg(card).arg(i);
    QString props;
    QVariantMap initial;
    for (int i = 0; i < states.size(); ++i) {
      // Each property is declared null and then filled through the initial values, under the same
      // name.
      props += QStringLiteral(" property var s%1: null\n").arg(i);
      initial[QStringLiteral("s%1").arg(i)] = QVariant::fromValue(states[i]);
    }
    // A new file name for each load, since the QML engine caches components by URL and could
    // otherwise show an earlier page.
    QFile f(dir.filePath(QStringLiteral("Cards%1.qml").arg(++count)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.DashboardCards\n"
             "Rectangle { id: host; color: AppColors.background\n" + props +
             " Column { x: 12; y: 12; width: Math.min(host.width - 24, 480); spacing: 12\n" + body + " }\n}\n")
                .toUtf8());
    // Closing flushes the text to disk before the engine reads the file.
    f.close();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), initial, size);
    harness.settleLayout();
    return root;
  }
  // Finds the visible items with this object name. Items are taken from the front and children
  // added at the back, so the walk goes level by level and keeps sibling order; the overlap check
  // relies on getting the cards from top to bottom. An item under a hidden parent counts as hidden
  // too.
  QList<QQuickItem*> named(const QString& name) const {
    QList<QQuickItem*> out, stack{harness.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeFirst();
      if (item->objectName() == name && item->isVisible()) out << item;
      stack << item->childItems();
    }
    return out;
  }

  // Members are destroyed in reverse order, so the harness and its window go first, then the
  // folder, and the states last. Keep `owned` above `harness`, or QML bindings could outlive the
  // states they read.
  std::vector<std::unique_ptr<QObject>> owned;
  // Shared by the routes of all states made in one test, so compare it before and after an action.
  int calls = 0;
  QTemporaryDir dir;
  int count = 0;
  QmlHarness harness;
};

TEST_F(MoneyCardViews, FullCardsShowTheirRows) {
  auto* cash = make<CashOnHandCardState>(Kind::full);
  auto* stock = make<StockMoneyCardState>(Kind::full);
  auto* flow = make<MoneyFlowTrendCardState>(Kind::full);
  ASSERT_NE(load("CashOnHandCard", {cash}, QSize(390, 844)), nullptr);
  EXPECT_EQ(named("cash-on-hand-account-1").size(), 1);  // the OD row
  EXPECT_EQ(named("cash-on-hand-cash-credit").size(), 1);
  // The rows draw as their kind: money owed (the OD account, cash in credit) has its note in red, money held not.
  for (const auto& [row, red] : std::vector<std::pair<QString, bool>>{{"cash-on-hand-account-1", true},
                                                                      {"cash-on-hand-cash-credit", true},
                                                                      {"cash-on-hand-account-0", false},
                                                                      {"cash-on-hand-cash", false}}) {
    // Stops before front() is called on an empty list.
    ASSERT_EQ(named(row).size(), 1) << row.toStdString();
    EXPECT_EQ(named(row).front()->property("noteRed").toBool(), red) << row.toStdString();
  }
  EXPECT_EQ(named("cash-position-skyline").size(), 1);
  ASSERT_NE(load("StockMoneyCard", {stock}, QSize(390, 844)), nullptr);
  EXPECT_EQ(named("stock-money-note").size(), 1);
  EXPECT_EQ(named("stock-money-row-2").size(), 1);
  ASSERT_NE(load("MoneyFlowTrendCard", {flow}, QSize(390, 844)), nullptr);
  EXPECT_EQ(named("money-flow-trend-chart").size(), 1);
  EXPECT_EQ(named("money-flow-message").size(), 0);
}

TEST_F(MoneyCardViews, TryAgainReadsAgain) {
  auto* stock = make<StockMoneyCardState>(Kind::error);
  ASSERT_NE(load("StockMoneyCard", {stock}, QSize(390, 844)), nullptr);
  const auto retry = named("dash-message-retry");
  ASSERT_EQ(retry.size(), 1);
  const int before = calls;
  const int requests = stock->requests();
  // The retry is invoked on the state by name, after the link itself has been found on the card.
  // The route still throws, so the second read fails as well.
  QMetaObject::invokeMethod(stock, "retry");
  settle();
  // The stock route serves two call names, so the number of calls is left open, while the request
  // count must rise by exactly one.
  EXPECT_GT(calls, before);
  EXPECT_EQ(stock->requests(), requests + 1);
}

// Tapping "Stock summary" on the full card opens the stock dashboard.
TEST_F(MoneyCardViews, StockSummaryLinkOpensTheStockDashboard) {
  auto* stock = make<StockMoneyCardState>(Kind::full);
  QStringList opened;
  // Replaces the empty handler that make() installed. It writes to a local list, so it may only
  // run while this test body does.
  stock->setOpen([&opened](const QString& id, const QVariantMap&) { opened << id; });
  ASSERT_NE(load("StockMoneyCard", {stock}, QSize(390, 844)), nullptr);
  const auto link = named("dash-card-footer");
  ASSERT_EQ(link.size(), 1);
  // The click needs window coordinates, so the centre of the link is mapped from its own space to
  // the scene.
  QTest::mouseClick(harness.window(), Qt::LeftButton, {},
                    link[0]->mapToScene(QPointF(link[0]->width() / 2, link[0]->height() / 2)).toPoint());
  settle();
  // Comparing the whole list also fails if one tap opens the screen twice.
  EXPECT_EQ(opened, QStringList{ScreenIds::stockDashboard});
}

TEST_F(MoneyCardViews, Pictures) {
  harness.stepAnimations();
  for (const auto& [size, scale, dark] : lookGrid()) {
    // Brightness and font scale belong to the whole process, not to this fixture, so they carry
    // over from look to look and are put back after the loop.
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    // Keeps picture names apart: a 390 by 844 light look at scale 1.0 ends in "390x844_1.0_light".
    // Any scale other than 1.0 is labelled 1.3, so another scale in the grid would need its own
    // label.
    const QString suffix = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height())
                               .arg(scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.3"))
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    // Each look shows every state's own part (the body, the placeholder, the message with or without
    // "Try again"), the cards stacked inside the window without overlapping, and no QML warning.
    const auto shoot = [&](const QString& card, const QString& prefix, const QList<QObject*>& states,
                           bool full, const QString& name) {
      SCOPED_TRACE((name + QStringLiteral(" ") + suffix).toStdString());
      harness.clearWarnings();
      ASSERT_NE(load(card, states, size), nullptr);
      // With `full` the list holds one full state. Otherwise it must hold loading, error and
      // empty, once each: that gives one skeleton, two messages and one retry link.
      EXPECT_EQ(named(prefix + QStringLiteral("-body")).size(), full ? 1 : 0);
      EXPECT_EQ(named(QStringLiteral("dash-skeleton")).size(), full ? 0 : 1);
      EXPECT_EQ(named(prefix + QStringLiteral("-message")).size(), full ? 0 : 2) << "the error and the empty card";
      EXPECT_EQ(named(QStringLiteral("dash-message-retry")).size(), full ? 0 : 1) << "only the error retries";
      const QList<QQuickItem*> cards = named(prefix + QStringLiteral("-card"));
      ASSERT_EQ(cards.size(), states.size());
      // Bottom edge of the card before. Starting at 0 also holds the first card below the top of
      // the window; after that, a card ending at 200 requires the next to start at 200 or lower.
      qreal below = 0;
      for (QQuickItem* c : cards) {
        const QRectF r = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
        // Catches a card that loaded but collapsed to almost no height.
        EXPECT_GT(r.height(), 40);
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), size.width());
        EXPECT_GE(r.top(), below) << "cards do not overlap";
        below = r.bottom();
      }
      EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
      EXPECT_FALSE(harness.savePng(name + QStringLiteral("_") + suffix).isEmpty());
    };
    // States are made afresh for each look, after its theme and scale are set, and stay owned
    // until the test ends.
    shoot("CashOnHandCard", "cash-on-hand", {make<CashOnHandCardState>(Kind::full)}, true, "cash_on_hand");
    shoot("CashOnHandCard", "cash-on-hand", {make<CashOnHandCardState>(Kind::loading), make<CashOnHandCardState>(Kind::error),
                                             make<CashOnHandCardState>(Kind::empty)}, false, "cash_on_hand_states");
    shoot("StockMoneyCard", "stock-money", {make<StockMoneyCardState>(Kind::full)}, true, "stock_money");
    shoot("StockMoneyCard", "stock-money", {make<StockMoneyCardState>(Kind::loading), make<StockMoneyCardState>(Kind::error),
                                            make<StockMoneyCardState>(Kind::empty)}, false, "stock_money_states");
    shoot("MoneyFlowTrendCard", "money-flow", {make<MoneyFlowTrendCardState>(Kind::full)}, true, "money_flow");
    shoot("MoneyFlowTrendCard", "money-flow", {make<MoneyFlowTrendCardState>(Kind::loading), make<MoneyFlowTrendCardState>(Kind::error),
                                               make<MoneyFlowTrendCardState>(Kind::empty)}, false, "money_flow_states");
  }
  // Tests run later in the same process would otherwise start with the last look of the grid.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace money_card_views_test
