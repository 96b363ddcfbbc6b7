// The ledger, vouchers and picker pages drawn offscreen over scripted routes: no QML warning, the texts a
// user reads found by their keys, the contrast of every text, and screenshots for a person to look at.
#include "final/customer_analysis/ledger/customer_ledger_screens.h"
#include "final/customer_analysis/ledger/customer_picker.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/view_shots.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_ledger_view_test {

// Builds one voucher row from its index. Index 2 of every three is a Receipt with credit 50000 and
// no debit; the others are Sales with a growing debit. Row 1 holds both sides, 246913.5 debit and
// 50000 credit, so a row with two amounts is drawn too. The date is 10 + i put behind 202404,
// which gives a real April day for i from 0 to 20.
Json lrow(int i) {
  const bool both = i == 1;
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v-" + std::to_string(i)},
              {"date", "202404" + std::to_string(10 + i)}, {"debit", i % 3 == 2 ? 0.0 : 123456.75 * (i + 1)},
              {"credit", i % 3 == 2 || both ? 50000.0 : 0.0}, {"running_balance_raw", -98765.5 * (i + 1)},
              {"voucher_details", {{"voucher_number", "SB/24-25/04" + std::to_string(i)},
                                   {"voucher_type", i % 3 == 2 ? "Receipt" : "Sales"}}}};
}

// Answers a ledger read with the same five rows whatever the search, kind or sort, so a filter
// changes the request but not the rows. A failing reply is well-formed JSON under another page_id,
// which the screen state takes as a failed read.
Json ledgerReply(const Json& q, bool failing) {
  if (failing) return Json{{"page_id", "something.else"}};
  Json rows = Json::array();
  for (int i = 0; i < 5; ++i) rows.push_back(lrow(i));
  Json sel = Json::object();
  // The selections and controls are copied from the request, so the reply names the period and
  // filters that were asked for. The request is const here, so each key must be present: reading a
  // missing one from a const object is undefined in nlohmann::json.
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"}) sel[k] = q[k];
  // The tests read these numbers back as text: loaded_count 5 and total_vouchers 42 as "5 of 42
  // vouchers", next_page_count 10 as "Load 10 more", and the negative closing balance under "To
  // receive". Change them together with the expected texts.
  return Json{{"page_id", "customer.vouchers.ledger"},
              {"selections", sel},
              {"controls", {{"query", q["query"]}, {"kind", q["kind"]}, {"sort", q["sort"]}, {"month", q["month"]}}},
              {"sections",
               {{"identity", {{"state", "available"}, {"customer", "Apex & Co. (Pune) Wholesale Distributors"}}},
                {"ledger", {{"state", "available"}, {"opening_raw", -1234567.5}, {"closing_raw", -123456789.25},
                            {"synced_at", "20250331"}, {"months", Json::array()}}},
                {"entries", {{"state", "available"}, {"rows", rows}, {"continuation", "c5"}, {"next_page_count", 10},
                             {"loaded_count", 5}, {"total_vouchers", 42}, {"data_fingerprint", "fp"}}}}}};
}

// The vouchers page gets the same rows and the same echo of its request, but no ledger section, no
// month control and no page counts. It has no failing form.
Json vouchersReply(const Json& q) {
  Json rows = Json::array();
  for (int i = 0; i < 5; ++i) rows.push_back(lrow(i));
  Json sel = Json::object();
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"}) sel[k] = q[k];
  return Json{{"page_id", "customer.vouchers"},
              {"selections", sel},
              {"controls", {{"query", q["query"]}, {"kind", q["kind"]}, {"sort", q["sort"]}}},
              {"sections",
               {{"identity", {{"state", "available"}, {"customer", "Apex & Co. (Pune) Wholesale Distributors"}}},
                {"entries", {{"state", "available"}, {"rows", rows}, {"continuation", "5"}, {"total_vouchers", 42},
                             {"data_fingerprint", "fp"}}}}}};
}

Json ordersReply() {
  Json rows = Json::array();
  for (int i = 0; i < 7; ++i)
    rows.push_back({{"order_voucher_guid", i < 3 ? "o-1" : "o-2"}, {"voucher_number", i < 3 ? "SO/24-25/0007" : "SO/24-25/0011"},
                    {"customer_name", "Apex & Co. (Pune) Wholesale Distributors"}, {"voucher_date", "20240410"},
                    {"order_item_line_count", 3}, {"order_due_uniform", i < 3}, {"due_date", "20240430"},
                    {"source_line_key", "k" + std::to_string(i)}, {"stock_item_name", "Stainless steel sheet 2 mm grade 304"},
                    {"pending_value", 123456.5 * (i + 1)}, {"pending_quantity", "40"}, {"unit", "Nos"},
                    {"ordered_quantity", "100"}, {"delivered_quantity", "60"},
                    {"unlinked_sale_warning", i == 4 ? "A later Sales bill for this item names no order." : ""},
                    {"possible_unlinked_sale", i == 4 ? Json::array({"Sales", "s-1"}) : Json()}});
  // The total is a fixed text, not computed from the rows, so it stays as it is when rows are
  // added. The one unavailable line belongs to a third order that has no row above.
  return Json{{"rows", rows}, {"pending_value", "3456789.50"},
              {"unavailable_order_lines", {{{"voucher_number", "SO/24-25/0003"}, {"reason", "No rate recorded"}, {"voucher_guid", "o-3"}}}}};
}

// One short name, one long enough to strain the row's width, one with the shared word in second
// place, and Cash, the only row of kind cash_bank.
Json pickerReply() {
  Json rows = Json::array();
  // The name is a char pointer, so it is wrapped in std::string before the comparison below;
  // comparing the pointers would test addresses, not letters.
  for (const char* n : {"Apex Traders", "Bharat Steel Company Private Limited of Greater Mumbai", "Metro Apex", "Cash"})
    rows.push_back({{"customer", n}, {"ledger_guid", std::string("l-") + n}, {"company_guid", "co-1"},
                    {"customer_kind", std::string(n) == "Cash" ? "cash_bank" : "customer"}});
  return Json{{"rows", rows}};
}

// A delegate has a visual parent but no QObject one: found through the item tree.
const QVariantMap kProps{{u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs}, {u"fromYmd"_qs, u"20240401"_qs},
                         {u"toYmd"_qs, u"20250331"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs},
                         {u"customerName"_qs, u"Apex"_qs}};

// Fixture shared by the tests: it holds the scripted route, the switch that makes ledger reads
// fail, and the log of ledger requests. GoogleTest builds a new one for each test, so the switch
// and the log start fresh there, but not between loops inside one test.
class CustomerLedgerViews : public ::testing::Test {
 protected:
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    registerCustomerLedgerScreens();
  }
  // Brightness and font scale live in process-wide instances, so a test that changed them would
  // otherwise pass its look on to the next one.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Copies the shared properties and adds this fixture's route, leaving the constant map
  // untouched.
  QVariantMap props() const {
    QVariantMap p = kProps;
    p.insert(u"rpc"_qs, QVariant::fromValue(route));
    return p;
  }
  // Loads a page by its file name and lets it settle before returning, so callers can read texts
  // and row counts straight away. The root may be null, so callers assert it before using it.
  QObject* load(QmlHarness& h, const char* view, QSize size) {
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerLedger/") + QLatin1String(view)), props(), size);
    h.settleLayout();
    h.settle(80);
    return root;
  }
  void shoot(QmlHarness& h, const QString& name) {
    h.settle(120);
    expectReadableShot(h, name);
  }

  // Read at the time of each ledger call: flipping it leaves the page already shown alone and
  // takes effect at the next read. The other routes ignore it.
  bool failing = false;
  // Ledger requests in the order they came, failing ones included, since the request is stored
  // before the reply is chosen.
  std::vector<Json> ledgerAsks;
  // The lambda captures the fixture, so a page must not call the route after the fixture is gone;
  // the harnesses are locals of the test bodies and go first. Name and request are taken by value,
  // so the coroutine owns its copies.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    if (name == u"getFinalCustomerVouchersLedger") {
      ledgerAsks.push_back(q);
      co_return ledgerReply(q, failing);
    }
    if (name == u"getFinalCustomerVouchers") co_return vouchersReply(q);
    if (name == u"getFinalBusinessQuestion") co_return ordersReply();
    if (name == u"getFinalBusinessQuestionDrill") co_return ordersReply();
    // Every name not matched above gets the picker's rows, so a page that starts using another
    // route needs its own line before this one.
    co_return pickerReply();
  });
};

TEST_F(CustomerLedgerViews, TheLedgerPageShowsItsHeroRowsAndRetryLine) {
  QmlHarness h;
  QObject* root = load(h, "CustomerLedgerScreen.qml", QSize(390, 844));
  ASSERT_TRUE(root);
  EXPECT_EQ(textOfNamed(h, "ledger-status"), u"To receive · as on 31 March 2025"_qs);
  EXPECT_EQ(textOfNamed(h, "ledger-customer"), u"Apex & Co. (Pune) Wholesale Distributors"_qs);
  EXPECT_EQ(textOfNamed(h, "ledger-count"), u"5 of 42 vouchers"_qs);
  // The rows stand under the page's head: scrolled into sight, they are made.
  h.find(u"ledger-list"_qs)->setProperty("userScrolled", true);
  h.find(u"ledger-list"_qs)->setProperty("contentY", 700);
  h.settleLayout();
  // The row is looked up through the visual item tree, because a delegate has no QObject parent
  // for a search by object children to follow.
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"ledger-voucher-v-0"_qs));
  QObject* more = h.find(u"ledger-load-more"_qs);
  ASSERT_TRUE(more);
  EXPECT_EQ(more->property("text").toString(), u"Load 10 more"_qs);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  // Switched only after a good read, so the retry fails on a page that already holds rows.
  failing = true;
  auto* state = qobject_cast<CustomerLedgerScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  state->retry();
  // The failure is waited for, not assumed, before the retry line's visibility is read.
  h.settleUntil([&] { return state->failed(); });
  EXPECT_TRUE(h.find(u"ledger-retry"_qs)->property("visible").toBool());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A keystroke empties the list in one removal and the view keeps its model, so its delegates are pooled
// and reused rather than torn down with a model swap; the next read's rows come back by an insert.
TEST_F(CustomerLedgerViews, AKeystrokeRemovesTheRowsWithoutReplacingTheModel) {
  QmlHarness h;
  QObject* root = load(h, "CustomerLedgerScreen.qml", QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<CustomerLedgerScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  QObject* list = h.find(u"ledger-list"_qs);
  ASSERT_TRUE(list);
  ASSERT_EQ(state->rows()->count(), 5);
  ASSERT_EQ(list->property("model").value<QObject*>(), state->rows());
  std::vector<std::pair<int, int>> removed;
  int inserted = 0, resets = 0;
  // The page's root is the context object, so these connections end when the page does.
  QObject::connect(state->rows(), &QAbstractItemModel::rowsRemoved, root,
                   [&](const QModelIndex&, int first, int last) { removed.emplace_back(first, last); });
  // Counts rows, not signals: first and last are inclusive, so an insert of 0 to 4 adds 5, and the
  // rows may come in one insert or several.
  QObject::connect(state->rows(), &QAbstractItemModel::rowsInserted, root,
                   [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
  QObject::connect(state->rows(), &QAbstractItemModel::modelReset, root, [&] { ++resets; });
  state->searchEdited(u"sal"_qs);
  // Checked with no settling in between, so the removal must happen inside searchEdited itself.
  // One pair {0, 4} means all five rows went at once; row-by-row removal would leave five pairs.
  EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{0, 4}}));
  EXPECT_EQ(state->rows()->count(), 0);
  EXPECT_TRUE(state->heldRows().empty());
  EXPECT_EQ(list->property("model").value<QObject*>(), state->rows()) << "the keystroke replaced the list's model";
  h.settleUntil([&] { return state->hasReply(); });
  EXPECT_EQ(inserted, 5);
  // A reset would also end with five rows, yet make the view drop its delegates, so the count
  // alone would not show it.
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(list->property("model").value<QObject*>(), state->rows());
  EXPECT_EQ(list->property("count").toInt(), 5);
  EXPECT_EQ(textOfNamed(h, "ledger-count"), u"5 of 42 vouchers"_qs);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The page's openers name the period either way: the customer details page and the phone's receivables pages
// hand a customer scope's fromDate/toDate, the customer analysis pages fromYmd/toYmd. Both read that period.
TEST_F(CustomerLedgerViews, ThePageReadsThePeriodByEitherName) {
  for (const auto& [from, to] : {std::pair{"fromYmd", "toYmd"}, std::pair{"fromDate", "toDate"}}) {
    SCOPED_TRACE(from);
    // Both rounds share the fixture's log, and the check below expects exactly one request per
    // load.
    ledgerAsks.clear();
    // Built by hand instead of from props(), which already holds fromYmd and toYmd and would hide
    // whether fromDate and toDate are read.
    QVariantMap p{{u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs}, {QString::fromLatin1(from), u"20240401"_qs},
                  {QString::fromLatin1(to), u"20250331"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs},
                  {u"customerName"_qs, u"Apex"_qs}, {u"rpc"_qs, QVariant::fromValue(route)}};
    QmlHarness h;
    QObject* root = h.load(QUrl(u"qrc:/Velmora/Final/CustomerLedger/CustomerLedgerScreen.qml"_qs), p, QSize(390, 844));
    ASSERT_TRUE(root);
    auto* state = qobject_cast<CustomerLedgerScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_TRUE(state);
    // Waits for either outcome, so a failed read ends the wait and is reported by the next check.
    h.settleUntil([&] { return state->hasReply() || state->failed(); });
    EXPECT_FALSE(state->failed());
    ASSERT_EQ(ledgerAsks.size(), 1u);
    EXPECT_EQ(ledgerAsks[0]["from_date"], "20240401");
    EXPECT_EQ(ledgerAsks[0]["to_date"], "20250331");
    EXPECT_EQ(textOfNamed(h, "ledger-status"), u"To receive · as on 31 March 2025"_qs);
  }
}

// The drop-downs of both pages are drawn in the app's theme and at its text scale: the platform style's box is
// light and its text small whatever the theme and scale.
TEST_F(CustomerLedgerViews, TheChoicesFollowTheThemeAndTheTextScale) {
  struct Page {
    const char* view;
    std::vector<const char*> choices;
  };
  const std::vector<Page> pages = {{"CustomerLedgerScreen.qml", {"Ledger voucher type", "Ledger sort"}},
                                   {"CustomerVouchersScreen.qml", {"Voucher type", "Sort vouchers"}}};
  for (const Page& page : pages)
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        // Theme and scale are set before the page is loaded, so it is drawn in them from the
        // start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        ASSERT_TRUE(load(h, page.view, QSize(390, 844)));
        // One grab serves both drop-downs; their colours are read from the drawn pixels, not from
        // properties.
        const QImage shot = h.window()->grabWindow();
        for (const char* name : page.choices) {
          const std::string where = std::string(page.view) + " " + name + (dark ? " dark" : " light") + " x" + std::to_string(scale);
          QQuickItem* box = firstNamedDepthFirst(h.window()->contentItem(), QString::fromLatin1(name));
          ASSERT_TRUE(box && box->isVisible()) << where;
          // Inside the box's edge, above its text.
          const QPointF inside = box->mapToScene(QPointF(box->width() * 0.6, 5));
          // The grabbed image is in device pixels while the item's position is in logical ones: at
          // a ratio of 2, point (90, 5) is read at (180, 10).
          const int lightness = shot.pixelColor(inside.toPoint() * shot.devicePixelRatio()).lightness();
          // Lightness runs from 0 to 255. The gap between 80 and 200 means a mid-grey box fails in
          // both themes.
          if (dark) EXPECT_LT(lightness, 80) << where;
          else EXPECT_GT(lightness, 200) << where;
          auto* label = box->property("contentItem").value<QQuickItem*>();
          ASSERT_TRUE(label) << where;
          // The floor is cut to a whole pixel: 12 at scale 1.0, and 15 at 1.3 from 15.6. A font
          // sized in points reports -1 here and fails.
          EXPECT_GE(label->property("font").value<QFont>().pixelSize(), int(12 * scale)) << where;
          // The text must be light exactly when the theme is dark, the reverse of its box.
          EXPECT_EQ(label->property("color").value<QColor>().lightness() > 128, dark) << where;
        }
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
}

TEST_F(CustomerLedgerViews, Screenshots) {
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    // Gives each look its own file name: dark at width 390 and scale 1.3 becomes "_dark_390_x1.3",
    // and at scale 1.0 the last part is empty.
    const QString tail = QStringLiteral("_%1_%2%3").arg(dark ? u"dark"_qs : u"light"_qs).arg(size.width())
                             .arg(scale > 1 ? u"_x1.3"_qs : QString());
    // The round before left this true after its failed shot; without the reset, the rows shot of
    // the next look would show a failed page.
    failing = false;
    {
      // Each page has its own harness in its own block, so the window is gone before the next one
      // opens and the warnings checked belong to that page alone.
      QmlHarness h;
      h.stepAnimations();
      QObject* root = load(h, "CustomerLedgerScreen.qml", size);
      ASSERT_TRUE(root);
      shoot(h, u"customer_ledger_rows"_qs + tail);
      auto* state = qobject_cast<CustomerLedgerScreenState*>(root->property("screenState").value<QObject*>());
      state->toggleRunning();
      if (QObject* list = h.find(u"ledger-list"_qs)) {
        list->setProperty("userScrolled", true);
        list->setProperty("contentY", 500);
      }
      shoot(h, u"customer_ledger_running"_qs + tail);
      failing = true;
      state->retry();
      h.settleUntil([&] { return state->failed(); });
      // Back to the top for the failed shot. A list's content need not start at 0, so its originY
      // is used.
      if (QObject* list = h.find(u"ledger-list"_qs)) list->setProperty("contentY", list->property("originY"));
      shoot(h, u"customer_ledger_failed"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      ASSERT_TRUE(load(h, "CustomerVouchersScreen.qml", size));
      // Only narrow windows are scrolled down to the rows; at 400 and wider the page is shot from
      // its top.
      if (QObject* list = h.find(u"customer-vouchers-list"_qs); list && size.width() < 400) {
        list->setProperty("userScrolled", true);
        list->setProperty("contentY", 420);
      }
      shoot(h, u"customer_vouchers"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      ASSERT_TRUE(load(h, "CustomerSalesOrdersScreen.qml", size));
      shoot(h, u"customer_sales_orders"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      ASSERT_TRUE(load(h, "SalesOrderLinesScreen.qml", size));
      shoot(h, u"customer_sales_order_lines"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      ASSERT_TRUE(load(h, "CustomerPicker.qml", size));
      shoot(h, u"customer_picker"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace customer_ledger_view_test
