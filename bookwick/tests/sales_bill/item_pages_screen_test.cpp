// The item answer pages through the navigator over a scripted call: each page's wording of its reply, the
// reads its controls start (or do not), what its taps open, and screenshots of every page available,
// unavailable and failed in both settings, both themes and both text scales.
#include "final/sales_bill/item_last_purchase_screen.h"
#include "final/sales_bill/item_last_sale_screen.h"
#include "final/sales_bill/item_rate_range_screen.h"
#include "final/sales_bill/item_sales_summary_screen.h"
#include "final/sales_bill/latest_sales_bill_screen.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "final/sales_bill/sales_bill_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/question_entity_pick.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace item_pages_screen_test {

// The folder macro has to expand to a plain string literal, since it is joined to the file name at
// compile time. The slash comes with the file name, so the folder is given without one.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_BILL_TEST_DIR "/SalesBillHost.qml"));
// Most scripted replies carry this block as their tags; the item sales summary replies send an
// empty object there. The inner pairs all begin with a string, which is what makes the Json
// library build an object and not an array of arrays.
const Json kTags = {{"entity", "item"}, {"variable", "x"}, {"answer", "y"}, {"date_basis", "bill_date"}};

// One page opening as a screen asked for it. The props are kept whole, so a test can check which
// voucher and which days a tap would open without that page being loaded.
struct Pushed {
  QString id;
  QVariantMap props;
};

// Answers each call by name from the test's handlers, keeping every request.
struct Script {
  // The tests store lambdas that capture their own locals by reference, so setting a local changes
  // the next reply without storing the handler again. For the same reason no read may start once
  // the test body has ended.
  std::map<QString, std::function<Json(const Json&)>> answers;
  // Filled before the handler is looked up, so a call with no handler, or one whose handler
  // throws, is counted too. The entries stay in call order, which last() relies on.
  std::vector<std::pair<QString, Json>> calls;
  int count(const QString& name) const {
    int n = 0;
    for (const auto& c : calls) n += c.first == name;
    return n;
  }
  // Searches from the newest call back, so it gives the latest request of that name. The reference
  // points into calls and holds only until the next call is recorded. When the name was never
  // called the result is a null Json, whose contains() is false and which throws when indexed by
  // key, so first make sure that a read took place.
  const Json& last(const QString& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->first == name) return it->second;
    // Static because the function returns a reference, which a plain local would leave dangling.
    static const Json none;
    return none;
  }
};

// Builds the period service's reply. "This FY" is present in every reply, while "lastfy" and "c12"
// can be left out to show what a page does when a ready period it wants is not offered. Unit, mode
// and year basis repeat the request's values and fall back to months, complete and financial when
// it names none.
Json periods(const Json& p, bool withTwelve, bool withLastFy) {
  const auto sel = [](const char* from, const char* to, const char* label, const char* key) {
    return Json{{"from_date", from}, {"to_date", to}, {"label", label}, {"key", key}};
  };
  Json quick = Json::array({sel("20240401", "20250331", "This FY", "fy")});
  if (withLastFy) quick.push_back(sel("20230401", "20240331", "Last FY", "lastfy"));
  // The twelve whole months before the reference date: from 15 January 2025 that is 1 January to
  // 31 December 2024. These dates differ from both financial years above, so a request shows which
  // period was used.
  if (withTwelve) quick.push_back(sel("20240101", "20241231", "Last 12 months", "c12"));
  return Json{{"reference_date", "20250115"}, {"unit", p.value("p_unit", "months")}, {"mode", p.value("p_mode", "complete")},
              {"year_basis", p.value("p_year_basis", "financial")},
              {"options", Json::array({sel("20240401", "20250331", "FY 2024-25", "fy")})},
              {"quick_periods", quick}};
}

// Fixture for pages opened through the real navigator, with every outside effect replaced. Reads
// go through route into script, pickers take their answers from the days and parties queues, and
// what the pages try to open lands in pushed and vouchers. A test fills the queues, calls a method
// of the screen state, settles, and then compares both the shown text and the requests.
class ItemPages : public ::testing::Test {
 protected:
  // The picker gives the scripted days and parties; pushes are recorded and the item pages opened for real.
  class Scripted : public ItemAnswerServices {
   public:
    explicit Scripted(ItemPages* t) : t_(t) {}
    // One queued day is used up per opening, in order. An empty queue gives no day, so a test that
    // expects a date change must queue the day before calling changeDate().
    QCoro::Task<std::optional<QString>> pickAsOn(DialogHost*, QString, QString title, CallRoutePtr) override {
      t_->pickerTitles << title;
      std::optional<QString> day;
      if (!t_->days.empty()) {
        day = t_->days.front();
        t_->days.pop_front();
      }
      co_return day;
    }
    // The id and props are taken by value because a coroutine may go on after its caller's
    // arguments are gone. Every push is recorded first, whether or not the page is then opened.
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      t_->pushed.push_back({id, props});
      // These two pages are opened for real because the summary test goes on to read their state
      // through current(). Any other id, such as the bill snapshot, returns an empty value at
      // once, so the page under test stays the current one.
      if (id == ScreenIds::itemSalesBills || id == ScreenIds::itemLastSale) {
        auto job = Navigator::instance().push(id, props);
        co_return co_await std::move(job);
      }
      co_return QVariant();
    }
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      t_->vouchers.push_back(r);
      // The drill-down has to be given the route the page was opened with; otherwise a voucher
      // opened from the page would read through another one than the page itself.
      EXPECT_EQ(o.snapshotRpc, t_->route);
      co_return;
    }
    QCoro::Task<std::optional<FinalHomeSearchRow>> pickEntity(QuestionEntityPickerInputs in) override {
      // Records the kind together with the filter the page asked for, for example
      // "ledger/customers", so a test can tell a customer picker from a supplier picker.
      t_->pickerKinds << in.kind + (in.flags.customersOnly ? "/customers" : in.flags.suppliersOnly ? "/suppliers" : "");
      // The queued row is handed back without applying the filter flags. That lets a test return a
      // supplier to a customer picker and check that the page itself turns it down.
      std::optional<FinalHomeSearchRow> row;
      if (!t_->parties.empty()) {
        row = t_->parties.front();
        t_->parties.pop_front();
      }
      co_return row;
    }

   private:
    ItemPages* t_;
  };

  void SetUp() override {
    // Animations are off and stepped: a settle runs until the pages are idle, not for its wall time.
    h.stepAnimations();
    OnbMotion::setAnimationsOff(true);
    // All reads of a page end here. The request is recorded first, then the handler found by name
    // builds the reply, and whatever the handler throws comes out of the awaited call as a failed
    // read.
    route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      script.calls.emplace_back(name, params);
      const auto it = script.answers.find(name);
      // A read that nobody scripted fails with the same exception type that the failed screenshots
      // throw, so a forgotten handler shows up as a failed answer on the page and not as a crash.
      if (it == script.answers.end()) throw FormatError(QStringLiteral("no answer scripted"));
      co_return it->second(params);
    });
    // The two flags are read when the call comes, not here, so a test may change them up to the
    // moment it opens the page whose periods it wants to alter.
    script.answers[QStringLiteral("getFinalDatePeriods")] = [this](const Json& p) {
      return periods(p, withTwelve, withLastFy);
    };
    // Registered again in every SetUp because the services hold a bare pointer to the fixture, and
    // each test has its own. Services left from an earlier test would point at a destroyed object.
    registerSalesBillScreens(SalesBillSnapshotServices::defaults(), std::make_shared<Scripted>(this));
  }
  // Brightness, text scale and the animation switch are reached through shared instances or static
  // calls and outlive the fixture. Without this reset, a test ending in dark mode or at scale 1.3
  // would change the layout and pictures of the next one.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
    OnbMotion::setAnimationsOff(false);
  }

  // Opens a page with the scripted route in its props and returns its screen state once the first
  // read is over. The result is null when there is no page or its state is not of the type asked
  // for. The checks here do not stop the test, so the caller has to assert the pointer before
  // using it.
  template <typename State>
  State* open(const QString& id, QVariantMap props, QSize size = QSize(390, 844)) {
    // The host window is kept between openings and loaded again only for another size. In the
    // screenshot runs, where one size is used throughout, it is therefore loaded once.
    if (!root || h.window()->size() != size) root = h.load(kHost, {}, size);
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    props.insert(QStringLiteral("call"), QVariant::fromValue(route));
    Navigator::instance().open(id, props);
    auto* page = Navigator::instance().currentPage();
    EXPECT_TRUE(page);
    auto* s = page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
    EXPECT_TRUE(s) << id.toStdString();
    if (s) settle(s);
    return s;
  }
  // For pages reached by a push or by going back, where open() was not the one to return the
  // state. It does not wait, so settle first; null means that another kind of page is on top.
  template <typename State>
  State* current() {
    auto* page = Navigator::instance().currentPage();
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // Idle is waited out as well as Loading, so a page whose read has not begun is not taken for
  // finished. Where a test expects no read there is no change of status to wait for, and it uses
  // h.settle with a fixed time instead.
  void settle(ScreenState* s) {
    h.settleUntil([s] { return s->status() != ScreenState::Status::Loading && s->status() != ScreenState::Status::Idle; }, 4000);
    EXPECT_TRUE(h.settleLayout());  // animations are off: laid out is drawn
  }
  static QQuickItem* itemIn(QQuickItem* under, const QString& name) {
    return firstShownNamed(under, name);
  }
  // A visible item of the current page by name.
  QQuickItem* item(const QString& name) {
    // The search starts at the current page and not at the window, so an item of the same name on
    // a page underneath is not found by mistake.
    auto* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
    return page ? itemIn(page, name) : nullptr;
  }
  bool shown(const QString& name) { return item(name) != nullptr; }
  QString text(const QString& name) {
    QQuickItem* i = item(name);
    return i ? i->property("text").toString() : QStringLiteral("<none>");
  }
  QString label(const QString& name) {
    QQuickItem* i = item(name);
    return i ? i->property("label").toString() : QStringLiteral("<none>");
  }
  // Each picture is also a check: the contrast of the text is measured on the same settled window
  // that is saved. The expectations do not stop the run, so one page with faults still leaves the
  // pictures of the pages after it.
  void shoot(const QString& name) {
    EXPECT_TRUE(h.settleLayout());
    const auto contrast = text_contrast::measure(h.window());
    EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
    EXPECT_FALSE(h.savePng(name).isEmpty());
  }

  QmlHarness h;
  QObject* root = nullptr;
  CallRoutePtr route;
  Script script;
  // Both ready periods are offered unless a test says otherwise. A change counts for the period
  // reads made after it.
  bool withTwelve = true, withLastFy = true;
  std::deque<QString> days;
  std::deque<FinalHomeSearchRow> parties;
  QStringList pickerTitles, pickerKinds;
  std::vector<Pushed> pushed;
  std::vector<UniversalVoucherRequest> vouchers;
};

// ---- latest sales bill

Json billReply(const Json& p, double other, double invoice = -1) {
  // The parts foot by default: 1000 net sales + 180 GST + other, so other = -0.5 gives an invoice
  // value of 1179.50. A value of zero or more for invoice replaces that sum, as with 1180.01 and
  // other = 0, which is one paisa too much. The company, customer and as-on date repeat the
  // request, because a reply that echoes another scope is refused.
  Json r{{"page_id", "sales.latest_bill"}, {"question_id", "customer.last_sale"}, {"company_guid", p["companyGuid"]},
         {"customer_ledger_guid", p["customerLedgerGuid"]}, {"as_on", p["asOnDate"]}, {"state", "available"}, {"tags", kTags}};
  r["bill"] = {{"company_guid", p["companyGuid"]}, {"ledger_guid", p["customerLedgerGuid"]}, {"voucher_guid", "v-9"},
               {"voucher_number", "SB/9"}, {"ymd", "20250310"}, {"customer", "Asha Traders"},
               {"invoice_value", invoice >= 0 ? invoice : 1180.0 + other}, {"net_sales", 1000.0}, {"gst", 180.0},
               {"other_invoice_adjustments", other}};
  return r;
}

// The as-on date is 31 March 2025 while the scripted bill is dated 10 March. A page that opened
// the bill on the as-on date and not on its own day would therefore be noticed.
QVariantMap billProps() {
  return {{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
          {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},  {QStringLiteral("customer"), QStringLiteral("Asha Traders")},
          {QStringLiteral("asOnYmd"), QStringLiteral("20250331")},  {QStringLiteral("wording"), QStringLiteral("When did Asha last buy?")}};
}

TEST_F(ItemPages, LatestSalesBillWordsTheBillAndReadsOnlyForANewDate) {
  // Less than half a paisa, so it rounds to nothing and the adjustment line has to be left out:
  // the first reading shows two lines, not three.
  double other = 0.004;
  bool unavailable = false;
  script.answers[QStringLiteral("getFinalLatestSalesBill")] = [&](const Json& p) {
    // Both flags are captured by reference, so this one handler serves the whole first part of the
    // test. An unavailable reply drops the bill and gives a reason, which the page shows word for
    // word.
    if (!unavailable) return billReply(p, other);
    Json r = billReply(p, 0);
    r["state"] = "unavailable";
    r.erase("bill");
    r["reason"] = "No posted Sales bill for Asha Traders on or before 31 Mar 2025.";
    return r;
  };
  auto* s = open<LatestSalesBillScreenState>(ScreenIds::latestSalesBill, billProps());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->answer(), LatestSalesBillScreenState::Answer::Available);
  // Joins each line's label and amount as the page shows them, so one comparison covers the order,
  // the wording and the rounding.
  const auto labels = [&] {
    QStringList out;
    for (const AnswerMoneyLine& l : s->lineRows()) out << l.label + " " + l.amount;
    return out;
  };
  EXPECT_EQ(labels(), (QStringList{"Net Sales ₹1,000.00", "GST ₹180.00"}));
  EXPECT_EQ(text("latestSalesBillNumber"), "SB/9");
  EXPECT_EQ(text("latestSalesBillClosing"), "Latest posted Sales bill on or before 31-Mar-2025.");
  // One row at 390 wide and scale 1; the amount under its label at 1.3.
  ASSERT_TRUE(item("latest-sales-bill-line-net"));
  EXPECT_TRUE(item("latest-sales-bill-line-net")->property("inline").toBool());
  testing_support::run(FontScaleNotifier::instance().setScale(1.3));
  h.settle(60);
  EXPECT_FALSE(item("latest-sales-bill-line-net")->property("inline").toBool());
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  h.settle(60);

  // The same date reads nothing; another one reads again for the same customer.
  days = {QStringLiteral("20250331"), QStringLiteral("20250301")};
  // The first queued day equals the one shown and starts no read, so this figure reaches the page
  // only with the second day. At 0.005 the amount rounds up to a paisa and brings the third line,
  // ₹0.01, where 0.004 brought none.
  other = 0.005;
  s->changeDate();
  // A fixed wait, since the expected result is that nothing happens and there is no status to wait
  // for.
  h.settle(100);
  EXPECT_EQ(script.count(QStringLiteral("getFinalLatestSalesBill")), 1);
  s->changeDate();
  settle(s);
  EXPECT_EQ(pickerTitles.last(), "Choose bill date");
  EXPECT_EQ(script.count(QStringLiteral("getFinalLatestSalesBill")), 2);
  EXPECT_EQ(script.last(QStringLiteral("getFinalLatestSalesBill"))["asOnDate"], "20250301");
  EXPECT_EQ(script.last(QStringLiteral("getFinalLatestSalesBill"))["customerLedgerGuid"], "led-1");
  EXPECT_EQ(labels().size(), 3);
  EXPECT_EQ(labels().last(), "Other invoice adjustments ₹0.01");
  // An adjustment below zero still has its line, with the minus in front of the rupee sign. The
  // invoice value drops to 1179.50 with it, so the reply still foots.
  other = -0.50;
  s->retry();
  settle(s);
  EXPECT_EQ(labels().last(), "Other invoice adjustments -₹0.50");

  // The bill opens on its own day.
  s->openSnapshot();
  h.settle(30);
  ASSERT_FALSE(pushed.empty());
  EXPECT_EQ(pushed.back().id, ScreenIds::salesBillSnapshot);
  EXPECT_EQ(pushed.back().props.value("voucherGuid").toString(), "v-9");
  EXPECT_EQ(pushed.back().props.value("fromDate").toString(), "20250310");
  EXPECT_EQ(pushed.back().props.value("toDate").toString(), "20250310");

  // "Try again" after "unavailable" reads the same scope.
  unavailable = true;
  s->retry();
  settle(s);
  EXPECT_EQ(s->answer(), LatestSalesBillScreenState::Answer::Unavailable);
  EXPECT_EQ(text("latest-sales-bill-unavailable"), "No posted Sales bill for Asha Traders on or before 31 Mar 2025.");
  // Taken as a difference, so that reads added earlier in the test do not upset this check.
  const int before = script.count(QStringLiteral("getFinalLatestSalesBill"));
  s->retry();
  settle(s);
  EXPECT_EQ(script.count(QStringLiteral("getFinalLatestSalesBill")), before + 1);
  // Compares the whole request with the one built from the page's present scope, so a retry that
  // lost the customer or fell back to the opening date would fail here.
  EXPECT_EQ(script.last(QStringLiteral("getFinalLatestSalesBill")), LatestSalesBillApi::request(s->scope()));
  // A bill that does not foot is a failed read, said plainly.
  unavailable = false;
  // The parts add up to 1180.00 and the invoice says 1180.01, so the reply is refused when it is
  // read. The page then shows its general sentence and not the check's own wording about figures
  // that do not foot.
  script.answers[QStringLiteral("getFinalLatestSalesBill")] = [&](const Json& p) { return billReply(p, 0, 1180.01); };
  s->retry();
  settle(s);
  EXPECT_EQ(s->answer(), LatestSalesBillScreenState::Answer::Failed);
  EXPECT_EQ(text("latest-sales-bill-unavailable"), "This answer could not be read. Please try again.");
  // The harness collects warnings for the whole test, so a fault in a page's QML fails the test
  // even when every text was right.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// ---- item last sale and last purchase

Json saleRow(const char* guid, const char* number, Json value, const char* unit) {
  // The value is a Json and not a number so that a row can carry null, which the page words as
  // "Rate unavailable".
  return Json{{"company_guid", "co-1"}, {"voucher_guid", guid}, {"voucher_number", number}, {"date", "20250320"},
              {"customer", "Asha Traders"}, {"item_amount", 500.0}, {"value", value}, {"unit", unit}, {"latest_candidate", true}};
}
// The customer is echoed only when the request named one, as the reply has to repeat the scope it
// was asked for. An unavailable reply keeps the last_sale block but with no rows and a bill count
// of 0; otherwise the count is taken from the rows, so the two agree.
Json saleReply(const Json& p, Json rows, bool unavailable = false) {
  Json r{{"page_id", "sales.item_last_sale"}, {"question_id", "item.last_sale"}, {"company_guid", p["companyGuid"]},
         {"item_guid", p["itemGuid"]}, {"as_on", p["asOnDate"]}, {"state", unavailable ? "unavailable" : "available"},
         {"tags", kTags}};
  if (p.contains("customerGuid")) r["customer_guid"] = p["customerGuid"];
  if (unavailable) r["reason"] = "No Sales bill of Cotton Shirting on or before 31-Mar-2025.";
  r["last_sale"] = {{"rows", unavailable ? Json::array() : rows}, {"selected_bill_count", unavailable ? 0 : int(rows.size())},
                    {"latest_sale_date", "20250320"}, {"hero", Json::object()},
                    {"same_day_other_bills", {{"bills", 1}, {"lowest_rate", 10.0}, {"highest_rate", 10.0}, {"unit", "Nos"}}},
                    {"newer_own_branch_bills", 1}};
  return r;
}
// One set of props serves all the item pages: the last sale and last purchase use the as-on date,
// the summary and the rate range use the two period dates. Tests add the switches of a single
// page, such as chooseCustomer or purchases, to their own copy.
QVariantMap itemProps() {
  return {{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
          {QStringLiteral("itemGuid"), QStringLiteral("item-1")},   {QStringLiteral("itemLabel"), QStringLiteral("Cotton Shirting")},
          {QStringLiteral("asOnYmd"), QStringLiteral("20250331")},  {QStringLiteral("wording"), QStringLiteral("Last sale of this item?")},
          {QStringLiteral("fromYmd"), QStringLiteral("20240401")},  {QStringLiteral("toYmd"), QStringLiteral("20250331")}};
}
// A row is either a customer or a supplier, never both, so a picker's answer can be of the wrong
// kind on purpose.
FinalHomeSearchRow party(const char* guid, const char* name, bool customer) {
  FinalHomeSearchRow r;
  r.companyGuid = QStringLiteral("co-1");
  r.kind = QStringLiteral("ledger");
  r.entityGuid = QString::fromLatin1(guid);
  r.label = QString::fromLatin1(name);
  r.isCustomer = customer;
  r.isSupplier = !customer;
  return r;
}

// Goes through the three ways to scope the page: any customer, a customer picked on the page, and
// a customer given when it is opened. After each step the last request is checked as well as the
// text, because a page can show one scope and read another.
TEST_F(ItemPages, ItemLastSaleCardsCustomerAndDate) {
  bool none = false;
  script.answers[QStringLiteral("getFinalItemLastSale")] = [&](const Json& p) {
    // The first row has no rate but does have a unit. The second has a rate while its number and
    // unit are only spaces, so it needs the wording for an unnumbered voucher and shows ₹50.00
    // with no "/unit" after it.
    return saleReply(p, Json::array({saleRow("v-1", "S/1", nullptr, "Nos"), saleRow("v-2", "  ", 50.0, "  ")}), none);
  };
  QVariantMap props = itemProps();
  props.insert(QStringLiteral("chooseCustomer"), true);
  auto* s = open<ItemLastSaleScreenState>(ScreenIds::itemLastSale, props);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->cardRows().size(), 2u);
  EXPECT_EQ(text("item-last-sale-more"), "More than one latest Sales bill is recorded on 20-Mar-2025.");
  EXPECT_EQ(s->cardRows()[0].rate, "Rate unavailable");
  EXPECT_EQ(s->cardRows()[1].rate, "₹50.00");
  EXPECT_EQ(s->cardRows()[1].number, "Unnumbered Sales voucher");
  // The lowest and highest rate in the reply are both 10, so the sentence gives one rate and not a
  // range.
  EXPECT_EQ(text("item-last-sale-same-day"), "Same day: 1 more bill at ₹10.00 /Nos.");
  EXPECT_EQ(text("item-last-sale-own-branch"), "1 later transfer to your own branch is not counted as a sale price.");
  EXPECT_EQ(text("item-last-sale-customer"), "To any customer");
  EXPECT_FALSE(shown("item-last-sale-any-customer"));

  // A customer picked reads for him; the date change keeps him; clearing him reads for any on the same date.
  parties = {party("led-7", "Bharat Cloth", true)};
  s->chooseCustomer();
  settle(s);
  EXPECT_EQ(pickerKinds.last(), "ledger/customers");
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemLastSale"))["customerGuid"], "led-7");
  EXPECT_EQ(text("item-last-sale-customer"), "To Bharat Cloth");
  EXPECT_EQ(label("item-last-sale-choose-customer"), "Change");
  EXPECT_TRUE(shown("item-last-sale-any-customer"));
  days = {QStringLiteral("20250315")};
  s->changeDate();
  settle(s);
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemLastSale"))["customerGuid"], "led-7");
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemLastSale"))["asOnDate"], "20250315");
  // A supplier row from the picker is no customer: nothing changes.
  const int reads = script.count(QStringLiteral("getFinalItemLastSale"));
  // The scripted picker does not apply the customers-only filter, so the page has to refuse this
  // row itself. The read count was taken just before to show that no read follows.
  parties = {party("sup-1", "Mill", false)};
  s->chooseCustomer();
  h.settle(80);
  EXPECT_EQ(script.count(QStringLiteral("getFinalItemLastSale")), reads);
  s->anyCustomer();
  settle(s);
  EXPECT_FALSE(script.last(QStringLiteral("getFinalItemLastSale")).contains("customerGuid"));
  // The day picked earlier outlasts the customer: dropping him takes only customerGuid out of the
  // request.
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemLastSale"))["asOnDate"], "20250315");

  // Opened from a buyer's list: no customer control; "unavailable" offers the way back to any customer.
  none = true;
  QVariantMap buyer = itemProps();
  buyer.insert(QStringLiteral("customerGuid"), QStringLiteral("led-7"));
  buyer.insert(QStringLiteral("customerName"), QStringLiteral("Bharat Cloth"));
  auto* b = open<ItemLastSaleScreenState>(ScreenIds::itemLastSale, buyer);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->hasChooser());
  EXPECT_FALSE(shown("item-last-sale-customer"));
  // With a customer in the scope the page builds this sentence itself from the item, the customer
  // and the date. The reply's own reason names no customer and is shown only after he is cleared,
  // as the last check of this test has it.
  EXPECT_EQ(text("item-last-sale-unavailable"), "Cotton Shirting has no Sales bill to Bharat Cloth on or before 31-Mar-2025.");
  EXPECT_EQ(label("item-last-sale-show-any-customer"), "Show the latest sale to any customer");
  // The button under the note would not repeat the same read here; noteAction() clears the
  // customer and reads again for any.
  EXPECT_FALSE(b->noteRetries());
  b->noteAction();
  settle(b);
  EXPECT_FALSE(script.last(QStringLiteral("getFinalItemLastSale")).contains("customerGuid"));
  EXPECT_FALSE(shown("item-last-sale-customer"));
  EXPECT_EQ(text("item-last-sale-unavailable"), "No Sales bill of Cotton Shirting on or before 31-Mar-2025.");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

Json buyRow(const char* guid, const char* date, Json rate, const char* unit) {
  // The voucher type is null, and the card then says "Purchase". The default figures belong
  // together: 10 of quantity at 1,250.00 is the amount of 12,500.00.
  return Json{{"company_guid", "co-1"}, {"voucher_guid", guid}, {"voucher_number", "P/1"}, {"voucher_type", nullptr},
              {"date", date}, {"supplier", "Mill Co"}, {"quantity", 10.0}, {"unit", unit}, {"amount", 12500.0}, {"rate", rate}};
}

// The hero has three forms, all taken from the latest bills of the reply: the rate of a single
// bill, "No rate" when that bill has none, and a count of bills when one day has several. The
// locals latest, previous and zero steer the one handler through them.
TEST_F(ItemPages, ItemLastPurchaseHeroBeforeLineAndBills) {
  Json latest = Json::array({buyRow("p-2", "20250320", 1250.0, "kg")});
  Json previous = Json::array({buyRow("p-1", "20250301", 1250.0, "kg")});
  bool zero = false;
  script.answers[QStringLiteral("getFinalItemLastPurchase")] = [&](const Json& p) {
    Json r{{"page_id", "purchase.item_last_purchase"}, {"question_id", "item.last_purchase"}, {"company_guid", p["companyGuid"]},
           {"item_guid", p["itemGuid"]}, {"as_on", p["asOnDate"]}, {"data_state", zero ? "zero" : "available"},
           {"tags", kTags}, {"latest", zero ? Json::array() : latest}, {"latest_date", "20250320"},
           {"previous", zero ? Json::array() : previous}, {"previous_date", "20250301"},
           {"change_from_previous", {{"direction", "same"}, {"amount", 0.0}, {"unit", "kg"}}}, {"newer_own_branch_bills", 2}};
    if (p.contains("supplierGuid")) r["supplier_guid"] = p["supplierGuid"];
    if (zero) r["reason"] = "No Purchase bill of Cotton Shirting on or before 31-Mar-2025.";
    return r;
  };
  auto* s = open<ItemLastPurchaseScreenState>(ScreenIds::itemLastPurchase, itemProps());
  ASSERT_TRUE(s);
  EXPECT_EQ(text("item-last-purchase-hero"), "₹1,250.00 /kg");
  EXPECT_TRUE(s->heroLarge());
  EXPECT_EQ(text("item-last-purchase-before"), "Before that: ₹1,250.00 /kg on 01-Mar-2025 from Mill Co. Same rate now.");
  EXPECT_EQ(text("item-last-purchase-own-branch"), "2 later transfers from your own branches are not counted as purchases.");
  ASSERT_EQ(s->cardRows().size(), 1u);
  EXPECT_EQ(s->cardRows()[0].dateLine, "20-Mar-2025 · Purchase");
  EXPECT_EQ(s->cardRows()[0].figures, "10 kg · item amount ₹12,500.00 · ₹1,250.00 /kg");
  // A purchase opens through the voucher drill-down, so it is looked for in vouchers and not in
  // pushed.
  s->openBill(QStringLiteral("p-2"));
  h.settle(30);
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(vouchers[0].voucherGuid, "p-2");

  // No rate, then three bills of one day.
  latest = Json::array({buyRow("p-2", "20250320", nullptr, "kg")});
  s->retry();
  settle(s);
  EXPECT_EQ(text("item-last-purchase-hero"), "No rate");
  EXPECT_FALSE(s->heroLarge());
  latest = Json::array({buyRow("p-2", "20250320", 1.0, "kg"), buyRow("p-3", "20250320", 2.0, "kg"), buyRow("p-4", "20250320", 3.0, "kg")});
  s->retry();
  settle(s);
  EXPECT_EQ(text("item-last-purchase-hero"), "3 bills on 20-Mar-2025");
  EXPECT_EQ(text("item-last-purchase-under-hero"),
            "More than one Purchase bill of this item is recorded on 20-Mar-2025; each is shown below.");
  EXPECT_EQ(s->cardRows().size(), 3u);

  // A supplier with no bill: the supplier sentence and the way back; clearing keeps the date.
  zero = true;
  parties = {party("sup-1", "Mill Co", false)};
  s->chooseSupplier();
  settle(s);
  EXPECT_EQ(pickerKinds.last(), "ledger/suppliers");
  EXPECT_EQ(text("item-last-purchase-note"), "Cotton Shirting has no Purchase bill from Mill Co on or before 31-Mar-2025.");
  s->noteAction();
  settle(s);
  EXPECT_FALSE(script.last(QStringLiteral("getFinalItemLastPurchase")).contains("supplierGuid"));
  EXPECT_EQ(text("item-last-purchase-note"), "No Purchase bill of Cotton Shirting on or before 31-Mar-2025.");
  EXPECT_FALSE(shown("item-last-purchase-any-supplier"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// ---- item sales summary and its bills

Json billRowOf(const char* guid, const char* root, const char* date, double value) {
  // A Credit Note's row is given a negative value by the callers, which the bills page then shows
  // as "-₹200.00". The number follows from the guid: "cn-1" gives CN/1, any other S/1.
  return Json{{"voucher_guid", guid}, {"voucher_number", std::string(guid) == "cn-1" ? "CN/1" : "S/1"}, {"voucher_root", root},
              {"date", date}, {"customer", "Asha Traders"}, {"units", {{{"quantity", 2.0}, {"unit", "Nos"}}}}, {"value", value}};
}

// Takes 0 to 3 months, as the two tables below have three entries. The figures hang together with
// three months and one return: 1000 + 0 + 0.01 makes the net value 1000.01, the gross value
// 1200.01 less 200 returned is the same, and 10 units sold less 2 returned leaves 8. One customer
// is listed while customer_count is 5, which gives the title "top 1 of 5".
Json summaryReply(const Json& p, int months, int returns) {
  Json monthRows = Json::array();
  const char* periods[] = {"202404", "202405", "202406"};
  const double values[] = {1000.0, 0.0, 0.01};
  for (int i = 0; i < months; ++i)
    monthRows.push_back({{"period", periods[i]}, {"value", values[i]}, {"entered_from", nullptr}, {"entered_to", nullptr},
                         {"bill_rows", Json::array({billRowOf("s-1", "Sales", "20240410", 1000.0)})}});
  return Json{{"page_id", "sales.item_sales_summary"}, {"question_id", "item.sales_summary"}, {"company_guid", p["companyGuid"]},
              {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}, {"data_state", "available"},
              {"tags", Json::object()},
              {"summary", {{"net_value", 1000.01}, {"gross_value", 1200.01}, {"sale_bills", 3}, {"return_bills", returns},
                           {"missing_quantity_lines", 0}, {"units", {{{"unit", "Nos"}, {"net_quantity", 8.0}, {"gross_quantity", 10.0},
                                                                      {"return_quantity", 2.0}}}}}},
              {"months", monthRows},
              {"customers", {{{"customer", "Asha Traders"}, {"customer_key", "led-1"}, {"quantity", 8.0}, {"primary_unit", "Nos"},
                              {"bills", 3}, {"value", 1000.01},
                              {"bill_rows", Json::array({billRowOf("s-1", "Sales", "20240410", 1000.0),
                                                         billRowOf("cn-1", "Credit Note", "20240420", -200.0)})}}}},
              {"return_parties", returns ? Json::array({{{"party", "Asha Traders"}, {"ledger_guid", "led-1"},
                                                         {"units", {{{"unit", "Nos"}, {"return_quantity", 2.0}}}},
                                                         {"return_bills", 1}, {"return_value", 200.0},
                                                         {"bill_rows", Json::array({billRowOf("cn-1", "Credit Note", "20240420", -200.0)})}}})
                                         : Json::array()},
              {"customer_count", 5}, {"own_branch_value", 0},
              {"goods_back", {{"notes", returns}, {"value", 200.0}, {"bill_rows", Json::array({billRowOf("cn-1", "Credit Note", "20240420", -200.0)})}}},
              {"no_quantity_notes", nullptr}, {"coverage_note", nullptr}};
}

TEST_F(ItemPages, ItemSalesSummaryCardsPeriodsAndBills) {
  // With one month there is nothing to compare, so the months card stays hidden, and with no
  // returns the sentence ends in "nothing came back". The same page is read again below with both
  // raised.
  int months = 1, returns = 0;
  bool zero = false;
  script.answers[QStringLiteral("getFinalItemSalesSummary")] = [&](const Json& p) {
    if (!zero) return summaryReply(p, months, returns);
    return Json{{"page_id", "sales.item_sales_summary"}, {"question_id", "item.sales_summary"}, {"company_guid", p["companyGuid"]},
                {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}, {"data_state", "zero"},
                {"tags", Json::object()}};
  };
  // Needed twice: by the last-sale page opened from a buyer's bills, and by the extra read the
  // summary makes when the period has no sales.
  script.answers[QStringLiteral("getFinalItemLastSale")] = [&](const Json& p) {
    return saleReply(p, Json::array({saleRow("v-1", "S/1", 50.0, "Nos")}));
  };
  auto* s = open<ItemSalesSummaryScreenState>(ScreenIds::itemSalesSummary, itemProps());
  ASSERT_TRUE(s);
  EXPECT_EQ(text("item-sales-summary-net"), "₹1,000.01");
  EXPECT_EQ(text("item-sales-summary-bills"), "3 Sales bills to 5 customers; nothing came back.");
  EXPECT_FALSE(shown("itemSalesSummaryMonths"));
  EXPECT_FALSE(shown("item-sales-summary-returns"));
  EXPECT_EQ(s->buyersTitle(), "Who bought most (top 1 of 5)");

  // Three months (one of no value, one tiny), a Credit Note: the month card, the split rows.
  months = 3;
  returns = 1;
  s->retry();
  settle(s);
  EXPECT_TRUE(shown("itemSalesSummaryMonths"));
  EXPECT_EQ(text("item-sales-summary-bills"), "3 Sales bills to 5 customers.");
  EXPECT_TRUE(shown("item-sales-summary-returns"));
  // Bars are measured against the best month, 1000, which fills all 200. A share of 0.01 would be
  // only 0.002 wide and could not be seen, so any value above zero gets at least 2, while a month
  // of no value gets no bar.
  EXPECT_EQ(s->barLength(200, 0), 0);
  EXPECT_EQ(s->barLength(200, 0.01), 2);
  EXPECT_EQ(s->barLength(200, 1000), 200);
  EXPECT_FALSE(shown("item-sales-summary-bar-202405"));
  ASSERT_TRUE(item("item-sales-summary-bar-202406"));
  EXPECT_EQ(item("item-sales-summary-bar-202406")->width(), 2);

  // A buyer's bills: the latest-sale button, a Credit Note through the drill-down, a sale on its own day.
  s->openBuyer(QStringLiteral("led-1"));
  h.settle(200);
  auto* bills = current<ItemSalesBillsScreenState>();
  ASSERT_TRUE(bills);
  EXPECT_EQ(text("itemSalesBillsSubtitle"), "Cotton Shirting · 2 bills");
  EXPECT_TRUE(shown("item-sales-bills-latest"));
  ASSERT_EQ(bills->billList().size(), 2u);
  EXPECT_EQ(bills->billList()[1].caption, "20-Apr-2024 · Asha Traders · Credit Note · 2 Nos");
  EXPECT_EQ(bills->billList()[1].amount, "-₹200.00");
  // The two kinds of bill leave by different ways: the Credit Note goes to the voucher drill-down
  // and is found in vouchers, the sale goes to the bill snapshot and is found in pushed.
  bills->openBill(bills->billList()[1].key);
  h.settle(30);
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(vouchers[0].voucherGuid, "cn-1");
  bills->openBill(bills->billList()[0].key);
  h.settle(30);
  EXPECT_EQ(pushed.back().id, ScreenIds::salesBillSnapshot);
  EXPECT_EQ(pushed.back().props.value("fromDate").toString(), "20240410");
  // The latest sale is asked for this buyer as on the last day of the summary's period, 31 March
  // 2025. As the customer is given from outside, the page opened has no customer chooser.
  bills->latestSale();
  h.settle(200);
  auto* last = current<ItemLastSaleScreenState>();
  ASSERT_TRUE(last);
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemLastSale"))["customerGuid"], "led-1");
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemLastSale"))["asOnDate"], "20250331");
  EXPECT_FALSE(last->hasChooser());
  // Two steps back, one from the last-sale page and one from the bills page, to have the summary
  // on top again before the next list is opened.
  Navigator::instance().back();
  h.settle(100);
  Navigator::instance().back();
  h.settle(100);
  // A month's list has no latest-sale button; nor a party's.
  s->openMonth(QStringLiteral("202404"));
  h.settle(200);
  ASSERT_TRUE(current<ItemSalesBillsScreenState>());
  EXPECT_FALSE(shown("item-sales-bills-latest"));
  EXPECT_EQ(text("itemSalesBillsSubtitle"), "Cotton Shirting · 1 bill");
  Navigator::instance().back();
  h.settle(100);
  s->openReturner(QStringLiteral("led-1"));
  h.settle(200);
  EXPECT_FALSE(shown("item-sales-bills-latest"));
  EXPECT_EQ(text("itemSalesBillsSubtitle"), "Credit Notes for Cotton Shirting · 1 bill");
  Navigator::instance().back();
  h.settle(100);

  // The same dates under another name do not read; a ready period does, and hides its own button.
  const int reads = script.count(QStringLiteral("getFinalItemSalesSummary"));
  // The page was opened on these very dates as a custom range. Only the name and key differ, so
  // the period must change to "fy" while the answer already read stays.
  FinalDateSelection same;
  same.fromYmd = QStringLiteral("20240401");
  same.toYmd = QStringLiteral("20250331");
  same.label = QStringLiteral("This FY");
  same.key = QStringLiteral("fy");
  s->choosePeriod(same);
  h.settle(50);
  EXPECT_EQ(script.count(QStringLiteral("getFinalItemSalesSummary")), reads);
  EXPECT_EQ(s->period().key, "fy");
  zero = true;
  s->retry();
  settle(s);
  // settle(s) waits for the summary alone. The "last sold" sentence comes from a second read that
  // starts when the summary has no sales, so that one has to be waited for as well.
  h.settleUntil([&] { return !s->lastSaleReading(); });
  EXPECT_EQ(text("item-sales-summary-none"), "No sales of Cotton Shirting from 1 April 2024 to 31 March 2025.");
  EXPECT_EQ(text("item-sales-summary-last-sale"), "Last sold on 20 March 2025 to Asha Traders at ₹50.00 /Nos.");
  EXPECT_TRUE(shown("item-sales-summary-last-fy"));
  EXPECT_TRUE(shown("item-sales-summary-last-12"));
  s->openQuick(QStringLiteral("lastfy"));
  settle(s);
  h.settle(100);
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemSalesSummary"))["fromDate"], "20230401");
  EXPECT_FALSE(shown("item-sales-summary-last-fy"));
  EXPECT_TRUE(shown("item-sales-summary-last-12"));
  // Without a "lastfy" period "See last FY" changes nothing.
  s->openQuick(QStringLiteral("c12"));
  settle(s);
  h.settle(100);
  EXPECT_TRUE(shown("item-sales-summary-last-fy"));
  // A page whose period service has no "lastfy" period: "See last FY" changes nothing.
  withLastFy = false;
  auto* fresh = open<ItemSalesSummaryScreenState>(ScreenIds::itemSalesSummary, itemProps());
  ASSERT_TRUE(fresh);
  const int before = script.count(QStringLiteral("getFinalItemSalesSummary"));
  fresh->openQuick(QStringLiteral("lastfy"));
  h.settle(200);
  EXPECT_EQ(script.count(QStringLiteral("getFinalItemSalesSummary")), before);
  EXPECT_EQ(fresh->period().key, "custom");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// ---- rate range

Json rateRow(int i, double rate, const char* party = "Asha Traders") {
  // Turns the row number into a date that exists for any count: the month runs from 04 to 12 and
  // the day from 01 to 28. Row 22 gives month 4 + 4 = 08 and day 1 + 22 = 23, so 20240823. All
  // dates lie inside the financial year 2024-25, which the tests open with.
  char date[16];
  std::snprintf(date, sizeof date, "2024%02d%02d", 4 + (i % 9), 1 + (i % 28));
  return Json{{"voucher_guid", "r-" + std::to_string(i)}, {"voucher_number", "S/" + std::to_string(i)}, {"date", date},
              {"rate", rate}, {"amount", rate * 2}, {"quantity", 2.0}, {"customer", party}, {"own_branch", false},
              {"discount", 0}, {"recorded_rate_text", ""}};
}

// The first highRows bills are at the high rate and the rest at the low one; the last bill stands
// as the lowest, so there must be at least one bill, and highRows may not exceed bills. The
// average is the middle of the two rates, 50 for 60 and 40, and not weighted by the rows. The band
// starts as "too_few", and tests that want a usual rate set its fields themselves.
Json unitBlock(const char* unit, int bills, double high, double low, int highRows) {
  Json rows = Json::array(), highs = Json::array();
  for (int i = 0; i < bills; ++i) rows.push_back(rateRow(i, i < highRows ? high : low));
  for (int i = 0; i < highRows; ++i) highs.push_back(rateRow(i, high));
  return Json{{"unit", unit}, {"rows", rows}, {"highest", {{"rate", high}, {"rows", highs}}},
              {"lowest", {{"rate", low}, {"rows", Json::array({rateRow(bills - 1, low)})}}}, {"band_state", "too_few"},
              {"weighted_rate", (high + low) / 2}, {"outside_bills", bills}, {"outside_customers", 1},
              {"latest", {{"rate", nullptr}, {"rates", {low, high}}, {"date", "20250301"}}}};
}

// Selling and buying share one form and differ in the page and question ids. Only the selling
// reply counts the credit note lines left out.
Json rangeReply(const Json& p, bool buying, Json units) {
  Json r{{"page_id", buying ? "purchase.item_rate_range" : "sales.item_rate_range"},
         {"question_id", buying ? "purchase.item_rate_range" : "item.rate_range"},
         {"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]},
         {"data_state", "available"}, {"tags", kTags}, {"units", units}};
  if (!buying) r["left_out"] = {{"credit_note_lines", 2}};
  return r;
}

TEST_F(ItemPages, ItemRateRangeCardsChartAndPeriod) {
  Json units = Json::array({unitBlock("Nos", 23, 60, 40, 6)});
  script.answers[QStringLiteral("getFinalItemRateRange")] = [&](const Json& p) {
    // Moves each bill into the requested period, since a page may ask for other dates than the
    // rows were made with. Comparing the dates as text is right because yyyymmdd sorts by day. The
    // rows are changed in place, so the moved dates stay for later reads.
    for (Json& u : units)
      for (Json& r : u["rows"]) r["date"] = std::max(p["fromDate"].get<std::string>(), std::min(p["toDate"].get<std::string>(), r["date"].get<std::string>()));
    return rangeReply(p, false, units);
  };
  // No "c12" period: the opening dates, still under "Custom range".
  withTwelve = false;
  QVariantMap props = itemProps();
  props.insert(QStringLiteral("lastTwelveMonths"), true);
  auto* s = open<ItemRateRangeScreenState>(ScreenIds::itemRateRange, props, QSize(1280, 800));
  ASSERT_TRUE(s);
  EXPECT_EQ(script.last(QStringLiteral("getFinalItemRateRange"))["fromDate"], "20240401");
  EXPECT_EQ(s->period().label, "Custom range");
  ASSERT_EQ(s->unitList().size(), 1u);
  // Used up to the next retry only; after that the units are fetched again from unitList(), as a
  // new reply brings new blocks.
  const RateUnitBlock& b = s->unitList()[0];
  EXPECT_EQ(b.heading, "");
  EXPECT_EQ(b.kicker, "SELLING RATES");
  // The page goes by the reply's band_state and does not count for itself: 23 bills are more than
  // the 5 it names, and the sentence still says too few because the reply does.
  EXPECT_EQ(b.sentence,
            "Only 23 bills in these dates, too few to show a usual rate (it needs 5). Average ₹50.00 /Nos. Pick a longer period to see one.");
  // The reply gives no single latest rate but a list of two, so the line speaks of bills and names
  // both rates.
  EXPECT_EQ(b.latestLine, "Latest bills, on 1 March 2025: ₹40.00 and ₹60.00 /Nos.");
  EXPECT_TRUE(b.showStrip);
  EXPECT_TRUE(b.hasChart);
  EXPECT_EQ(s->leftOut().last(), "2 credit note lines in these dates are not counted as selling rates.");
  // Six rows at the highest rate: five and "Show all 6"; 23 bills: 10, 20, 23.
  QQuickItem* highest = item(QStringLiteral("item-rate-highest-all"));
  ASSERT_TRUE(highest);
  EXPECT_EQ(highest->property("text").toString(), "Show all 6");
  // The label takes the total and the number already shown, and offers ten more or what is left:
  // 23 less 20 is 3. Nothing is left at 30, so the label is empty and the button goes away. Five
  // rows are shown without asking, so a list of five needs no "Show all".
  EXPECT_EQ(s->moreLabel(23, 10), "Show 10 more");
  EXPECT_EQ(s->moreLabel(23, 20), "Show 3 more");
  EXPECT_EQ(s->moreLabel(23, 30), "");
  EXPECT_EQ(s->allLabel(5, false), "");
  QQuickItem* more = item(QStringLiteral("item-rate-every-more"));
  ASSERT_TRUE(more);
  EXPECT_EQ(more->property("text").toString(), "Show 10 more");
  s->showMore(b.key);
  h.settle(30);
  EXPECT_EQ(more->property("text").toString(), "Show 3 more");
  // Bill cards are named by guid and position, counted from 0: with 20 cards shown the last is
  // number 19, and after the next step number 22 is the last of 23.
  EXPECT_TRUE(shown(QStringLiteral("item-rate-bill-r-19#19")));
  s->showMore(b.key);
  h.settle(30);
  EXPECT_TRUE(shown(QStringLiteral("item-rate-bill-r-22#22")));
  EXPECT_FALSE(shown("item-rate-every-more"));

  // A tap on the scatter picks the nearest bill; its panel opens that bill on its own day.
  RateScatterSource* chart = s->chartOf(b.key);
  ASSERT_TRUE(chart);
  QQuickItem* plot = item(QStringLiteral("rate-scatter-plot"));
  ASSERT_TRUE(plot);
  const double w = plot->width();
  // This first tap passes the width of the plot to the chart before the points are read, as the
  // place of a point depends on that width.
  chart->tap(0, 0, w);
  const QPointF dot = chart->picker().points()[0];
  // A tap 23 above a point still has to pick a bill, though another one may be nearer there. Only
  // the tap right on the point must give bill 0; the earlier pick is printed if it does not.
  chart->tap(dot.x(), dot.y() - 23, w);
  EXPECT_GE(chart->picked(), 0);
  const int far = chart->picked();
  chart->tap(dot.x(), dot.y(), w);
  EXPECT_EQ(chart->picked(), 0) << far;
  s->openPicked(chart);
  h.settle(30);
  EXPECT_EQ(pushed.back().id, ScreenIds::salesBillSnapshot);
  EXPECT_EQ(pushed.back().props.value("voucherGuid").toString(), "r-0");

  // Two units: a heading before each; one rate and one bill: no strip, no chart.
  units = Json::array({unitBlock("Nos", 3, 60, 40, 1), unitBlock("Box", 1, 50, 50, 1)});
  // The two fields belong together: 55.56 less 10% is 50.00, the rate of this one bill. The units
  // without a typed rate keep an empty line.
  units[1]["rows"][0]["discount"] = "10";
  units[1]["rows"][0]["recorded_rate_text"] = "55.56/Box";
  s->retry();
  settle(s);
  ASSERT_EQ(s->unitList().size(), 2u);
  EXPECT_EQ(s->unitList()[0].heading, "Sold in Nos");
  EXPECT_EQ(s->unitList()[1].heading, "Sold in Box");
  EXPECT_EQ(s->unitList()[1].kicker, "SOLD AT ONE RATE");
  EXPECT_FALSE(s->unitList()[1].showStrip);
  EXPECT_FALSE(s->unitList()[1].hasChart);
  EXPECT_EQ(s->unitList()[1].everyRows[0].toMap().value("typedLine").toString(), "Typed 55.56/Box less 10% line discount");
  EXPECT_EQ(s->unitList()[0].everyRows[0].toMap().value("typedLine").toString(), "");

  // A band with bills far from the usual rate: four lines on three bills.
  units = Json::array({unitBlock("Nos", 6, 60, 40, 1)});
  // Setting the state to "available" makes the page leave the "too few" sentence and use the usual
  // rates given here. The two counts come from different fields: four rows make four lines, while
  // unusual_bills says they lie on three bills.
  units[0]["band_state"] = "available";
  units[0]["band_single_rate"] = false;
  units[0]["usual_rate"] = 45.0;
  units[0]["usual_low"] = 42.0;
  units[0]["usual_high"] = 48.0;
  units[0]["unusual_above"] = 56.25;
  units[0]["unusual_bills"] = 3;
  units[0]["unusual_rows"] = Json::array({rateRow(0, 60), rateRow(1, 60), rateRow(2, 60), rateRow(3, 60)});
  s->retry();
  settle(s);
  EXPECT_EQ(s->unitList()[0].unusualCount, "4 lines on 3 bills");
  EXPECT_EQ(s->unitList()[0].unusualFirst, "Above ₹56.25. A typing slip or a special price: open the bill to check.");
  EXPECT_EQ(s->unitList()[0].sentence,
            "Half the Nos you sold went between ₹42.00 and ₹48.00 /Nos. Average ₹50.00. 6 bills to 1 customer.");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The purchases switch makes the same screen read getFinalItemPurchaseRange. Twelve transfers go
// in: the list stops at ten, numbered 0 to 9, while the line below it counts all twelve, so
// nothing is dropped without a word.
TEST_F(ItemPages, BuyingRangeListsTenKeptOutBillsAndTheInAllLine) {
  script.answers[QStringLiteral("getFinalItemPurchaseRange")] = [&](const Json& p) {
    // The selling block is the base, and the buying page's own fields are added to it: the
    // suppliers, the bill count and the average rate.
    Json block = unitBlock("kg", 2, 60, 40, 1);
    block["suppliers"] = {{{"supplier", "Mill Co"}, {"bills", 2}, {"average_rate", 50.0}, {"amount", 200.0}}};
    block["bills"] = 2;
    block["average_rate"] = 50.0;
    Json r = rangeReply(p, true, Json::array({block}));
    Json own = Json::array();
    for (int i = 0; i < 12; ++i)
      own.push_back({{"supplier", "Our Pune branch"}, {"voucher_number", "T/" + std::to_string(i)}, {"date", "20240501"},
                     {"voucher_guid", "t-" + std::to_string(i)}, {"rate", 45.0}});
    r["own_branch_bills"] = own;
    r["unrated_bills"] = Json::array();
    return r;
  };
  QVariantMap props = itemProps();
  props.insert(QStringLiteral("purchases"), true);
  auto* s = open<ItemRateRangeScreenState>(ScreenIds::itemRateRange, props);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->title(), "Buying range");
  ASSERT_EQ(s->keptOutList().size(), 10u);
  EXPECT_EQ(s->keptOutList()[0].reason, "From your own branch at ₹45.00. A transfer is not a buying price.");
  EXPECT_TRUE(shown("item-rate-kept-out-9"));
  EXPECT_EQ(text("item-rate-kept-out-all"), "12 own-branch and 0 unrated bills in all.");
  EXPECT_EQ(s->keptOutAll(), "12 own-branch and 0 unrated bills in all.");
  EXPECT_EQ(s->unitList()[0].sentence,
            "Only 2 bills in these dates, too few to show a usual rate (it needs 5). Average ₹50.00 /kg. Pick a longer period to see one.");
  EXPECT_TRUE(shown("item-rate-suppliers"));
  // On the buying side a bill opens through the voucher drill-down, even with the day given; the
  // selling side opens the bill snapshot.
  s->openBill(QStringLiteral("t-0"), QStringLiteral("20240501"));
  h.settle(30);
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(vouchers[0].voucherGuid, "t-0");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Ten units: the reply's first frame makes the first unit's cards alone, the rest follow a frame at a time;
// settled, the page is the picture of every unit made at once.
TEST_F(ItemPages, ItemRateRangeUnitsMadeAfterFirstFrame) {
  Json units = Json::array();
  for (int u = 0; u < 10; ++u) units.push_back(unitBlock(("U" + std::to_string(u)).c_str(), 23, 60, 40, 6));
  script.answers[QStringLiteral("getFinalItemRateRange")] = [&](const Json& p) { return rangeReply(p, false, units); };
  // Walks the whole item tree of the current page and counts by name, whether an item is visible
  // or not. item() would not do here, as it stops at the first shown one.
  const auto count = [](const char* name) {
    int n = 0;
    QList<QQuickItem*> todo{qobject_cast<QQuickItem*>(Navigator::instance().currentPage())};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i) continue;
      n += i->objectName() == QLatin1String(name);
      todo.append(i->childItems());
    }
    return n;
  };
  const auto cards = [&] { return count("item-rate-range-card"); };
  // The page is opened by hand because open() settles it, and by then the frames this test wants
  // to look at would have passed.
  if (!root || h.window()->size() != QSize(390, 844)) root = h.load(kHost, {}, QSize(390, 844));
  ASSERT_TRUE(root);
  QVariantMap props = itemProps();
  props.insert(QStringLiteral("call"), QVariant::fromValue(route));
  Navigator::instance().open(ScreenIds::itemRateRange, props);
  auto* page = Navigator::instance().currentPage();
  ASSERT_TRUE(page);
  auto* s = qobject_cast<ItemRateRangeScreenState*>(page->property("screenState").value<QObject*>());
  ASSERT_TRUE(s);
  // Stops as soon as the answer is there, which is before the remaining units have had their
  // frames. The counts that follow must come right after it, with no settling in between.
  ASSERT_TRUE(h.settleUntil([s] { return s->answer() == ItemRateRangeScreenState::Answer::Available; }, 4000));
  EXPECT_LT(cards(), 10);
  // The newest unit's bill cards below the view wait a step: its every-bill card is not made yet.
  EXPECT_EQ(count("item-rate-every"), cards() - 1);
  settle(s);
  ASSERT_TRUE(h.settleUntil([&] { return cards() == 10; }, 4000)) << cards();
  ASSERT_TRUE(h.settleUntil([&] { return count("item-rate-every") == 10; }, 4000)) << count("item-rate-every");
  // The top of the page and its end.
  const auto pictures = [this] {
    EXPECT_TRUE(h.settleLayout());
    auto* body = qobject_cast<QQuickItem*>(h.find(QStringLiteral("itemRateRangeBody")));
    EXPECT_TRUE(body);
    std::vector<QImage> out;
    for (bool end : {false, true}) {
      // The end is the content height less the height of the view, the furthest the page can
      // scroll. The top is set again before returning, so the second round starts from the same
      // place.
      if (body) body->setProperty("contentY", end ? body->property("contentHeight").toReal() - body->height() : 0.0);
      EXPECT_TRUE(h.settleLayout());
      out.push_back(h.window()->grabWindow());
    }
    if (body) body->setProperty("contentY", 0.0);
    return out;
  };
  const std::vector<QImage> madeByFrames = pictures();
  // The same reply made at once.
  s->retry();
  ASSERT_TRUE(h.settleUntil([s] { return s->answer() == ItemRateRangeScreenState::Answer::Available; }, 4000));
  // Raising the count on the page itself makes all ten units at once, with no frames in between,
  // which gives the picture to compare with.
  page->setProperty("unitsMade", 10);
  EXPECT_EQ(cards(), 10);
  settle(s);
  const std::vector<QImage> madeAtOnce = pictures();
  EXPECT_TRUE(madeAtOnce[0] == madeByFrames[0]);
  EXPECT_TRUE(madeAtOnce[1] == madeByFrames[1]);
  // Guards the two checks above: if the scrolling had no effect, both pictures would show the top
  // and the end of the page would never be compared.
  EXPECT_FALSE(madeAtOnce[0] == madeAtOnce[1]);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// ---- screenshots

class ItemPageShots : public ItemPages {
 protected:
  // Takes theme and size as arguments so that each pair is a test of its own, with a new fixture
  // and window, and can be run alone.
  void shots(bool dark, QSize size);
};

// Takes every page in three states at two text scales: 6 pages x 3 states make 18 pictures, and 5
// more of the available pages, picked or scrolled to the end, make 23 per scale and 46 per run.
void ItemPageShots::shots(bool dark, QSize size) {
  // All handlers capture this by reference and look at it when a read comes, so the loop below
  // switches every page's reply by stepping this one number.
  int mode = 0;  // 0 available, 1 unavailable, 2 failed
  // The last step of each page's handler: the reply is built first and then thrown away in mode 2,
  // so the page sees a failed read and not a reply of the wrong form.
  const auto failOr = [&](Json r) {
    if (mode == 2) throw FormatError(QStringLiteral("scripted failure"));
    return r;
  };
  script.answers[QStringLiteral("getFinalLatestSalesBill")] = [&](const Json& p) {
    Json r = billReply(p, -0.5);
    if (mode == 1) {
      r["state"] = "unavailable";
      r.erase("bill");
      r["reason"] = "No posted Sales bill for Asha Traders on or before 31 Mar 2025.";
    }
    return failOr(r);
  };
  script.answers[QStringLiteral("getFinalItemLastSale")] = [&](const Json& p) {
    return failOr(saleReply(p, Json::array({saleRow("v-1", "SB/24-25/0412", 1250.0, "Nos"), saleRow("v-2", "SB/24-25/0413", nullptr, "Nos")}),
                            mode == 1));
  };
  script.answers[QStringLiteral("getFinalItemLastPurchase")] = [&](const Json& p) {
    Json r{{"page_id", "purchase.item_last_purchase"}, {"question_id", "item.last_purchase"}, {"company_guid", p["companyGuid"]},
           {"item_guid", p["itemGuid"]}, {"as_on", p["asOnDate"]}, {"data_state", mode == 1 ? "zero" : "available"}, {"tags", kTags},
           {"latest", mode == 1 ? Json::array() : Json::array({buyRow("p-2", "20250320", 1250.0, "kg")})}, {"latest_date", "20250320"},
           {"previous", Json::array({buyRow("p-1", "20250301", 1200.0, "kg")})}, {"previous_date", "20250301"},
           {"change_from_previous", {{"direction", "up"}, {"amount", 50.0}, {"unit", "kg"}}}};
    if (mode == 1) r["reason"] = "No Purchase bill of Cotton Shirting on or before 31-Mar-2025.";
    return failOr(r);
  };
  script.answers[QStringLiteral("getFinalItemSalesSummary")] = [&](const Json& p) {
    Json r = summaryReply(p, 3, 1);
    if (mode == 1) r = Json{{"page_id", "sales.item_sales_summary"}, {"question_id", "item.sales_summary"}, {"company_guid", p["companyGuid"]},
                            {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}, {"data_state", "zero"},
                            {"tags", Json::object()}};
    return failOr(r);
  };
  // Shared by the selling and the buying handler, so both pages show the same rates. The
  // supplier's amount follows from the rest: 12 bills of 2 kg at 47.00 make 1,128.00.
  const auto range = [&](const Json& p, bool buying) {
    Json block = unitBlock(buying ? "kg" : "Nos", 12, 60, 40, 2);
    block["band_state"] = "available";
    block["band_single_rate"] = false;
    block["usual_rate"] = 45.0;
    block["usual_low"] = 42.0;
    block["usual_high"] = 48.0;
    block["average_rate"] = 47.0;
    block["bills"] = 12;
    block["suppliers"] = {{{"supplier", "Mill Co"}, {"bills", 12}, {"average_rate", 47.0}, {"amount", 1128.0}}};
    Json r = rangeReply(p, buying, Json::array({block}));
    if (buying) {
      Json own = Json::array();
      for (int i = 0; i < 3; ++i)
        own.push_back({{"supplier", "Our Pune branch"}, {"voucher_number", "T/" + std::to_string(i)}, {"date", "20240501"},
                       {"voucher_guid", "t-" + std::to_string(i)}, {"rate", 45.0}});
      r["own_branch_bills"] = own;
      r["unrated_bills"] = Json::array({{{"supplier", "Mill Co"}, {"voucher_number", "P/77"}, {"date", "20240601"},
                                         {"voucher_guid", "u-1"}, {"rate_state", "zero_value"}}});
    }
    // An empty period keeps the reply's scope but has no units and gives a reason. The last
    // purchase lies in 2023, before the period, so the page has something to name outside it.
    if (mode == 1) {
      r["data_state"] = "zero";
      r["units"] = Json::array();
      r["reason"] = "No sale in these dates.";
      r["last_purchase"] = {{"supplier", "Mill Co"}, {"rate", 1200.0}, {"unit", "kg"}, {"date", "20230301"}, {"voucher_number", "P/9"},
                            {"voucher_guid", "p-9"}};
    }
    return failOr(r);
  };
  script.answers[QStringLiteral("getFinalItemRateRange")] = [&](const Json& p) { return range(p, false); };
  script.answers[QStringLiteral("getFinalItemPurchaseRange")] = [&](const Json& p) { return range(p, true); };

  const char* states[] = {"available", "unavailable", "failed"};
  {
      for (const double scale : {1.0, 1.3}) {
        // Theme and scale are set before the pages are opened, so every page is laid out with them
        // from its first frame.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        // Makes each file name tell its run: the failed summary on a dark phone at the larger
        // scale ends in "_dark_390_x1.3". At scale 1.0 nothing is added.
        const QString tail = QStringLiteral("_%1_%2%3").arg(dark ? "dark" : "light").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");
        for (mode = 0; mode < 3; ++mode) {
          const QString st = QString::fromLatin1(states[mode]);
          QVariantMap buying = itemProps();
          buying.insert(QStringLiteral("purchases"), true);
          const std::vector<std::tuple<const char*, QString, QVariantMap>> pages = {
              {"latest_bill", ScreenIds::latestSalesBill, billProps()},
              {"last_sale", ScreenIds::itemLastSale, [] { QVariantMap p = itemProps(); p.insert("chooseCustomer", true); return p; }()},
              {"last_purchase", ScreenIds::itemLastPurchase, itemProps()},
              {"summary", ScreenIds::itemSalesSummary, itemProps()},
              {"rate_range", ScreenIds::itemRateRange, itemProps()},
              {"buying_range", ScreenIds::itemRateRange, buying}};
          for (const auto& [name, id, props] : pages) {
            // The six pages have different state classes, so the common base is asked for here,
            // and the checks below cast to the one they need. A cast that does not fit gives null
            // and skips that check.
            auto* s = open<ItemAnswerState>(id, props, size);
            ASSERT_TRUE(s) << name;
            shoot(QStringLiteral("item_pages_%1_%2").arg(QLatin1String(name), st) + tail);
            // A failed read's note offers the retry, whatever else the page could offer.
            if (auto* ls = qobject_cast<ItemLastSaleScreenState*>(s)) EXPECT_TRUE(ls->noteRetries()) << name;  // no customer chosen
            // Unlike the last-sale page, this one offers a retry only after a failed read; in the
            // other two states there is nothing to try again.
            if (auto* lp = qobject_cast<ItemLastPurchaseScreenState*>(s)) EXPECT_EQ(lp->noteRetries(), mode == 2) << name;
            if (mode == 0 && (QLatin1String(name) == QLatin1String("rate_range") || QLatin1String(name) == QLatin1String("buying_range"))) {
              auto* r = qobject_cast<ItemRateRangeScreenState*>(s);
              ASSERT_TRUE(r && !r->unitList().empty());
              RateScatterSource* chart = r->chartOf(r->unitList()[0].key);
              QQuickItem* plot = item(QStringLiteral("rate-scatter-plot"));
              ASSERT_TRUE(chart && plot);
              // As in the chart test, the first tap hands over the width, and the second goes
              // right on the first point, so every run has the same bill picked.
              chart->tap(0, 0, plot->width());
              const QPointF dot = chart->picker().points()[0];
              chart->tap(dot.x(), dot.y(), plot->width());
              // Scrolls until the panel of the picked bill is 300 below the top of the view. Its
              // mapped position counts from the view and not from the content, so the present
              // contentY is added back, and the result is held at 0 or more.
              QQuickItem* body = item(QStringLiteral("itemRateRangeBody"));
              if (body && item(QStringLiteral("rate-scatter-pick")))
                body->setProperty("contentY", std::max(0.0, item(QStringLiteral("rate-scatter-pick"))->mapToItem(body, QPointF()).y() - 300 +
                                                                 body->property("contentY").toDouble()));
              shoot(QStringLiteral("item_pages_%1_pick").arg(QLatin1String(name)) + tail);
              // Held at 0 for a page shorter than the view, where the difference would be negative
              // and push the content down.
              if (body) body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toDouble() - body->property("height").toDouble()));
              shoot(QStringLiteral("item_pages_%1_end").arg(QLatin1String(name)) + tail);
            }
            if (mode == 0 && QLatin1String(name) == QLatin1String("summary")) {
              QQuickItem* body = item(QStringLiteral("itemSalesSummaryBody"));
              if (body) body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toDouble() - body->property("height").toDouble()));
              shoot(QStringLiteral("item_pages_summary_end") + tail);
            }
          }
        }
        // Checked after each scale, so a warning that belongs to the larger text alone is found in
        // that half of the run.
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  }
}

// Every page available, unavailable and failed, the rate pages with a pick and at their end, per setting and
// theme at text scale 1.0 and 1.3.
TEST_F(ItemPageShots, PhoneLight) { shots(false, QSize(390, 844)); }
TEST_F(ItemPageShots, PhoneDark) { shots(true, QSize(390, 844)); }
TEST_F(ItemPageShots, DesktopLight) { shots(false, QSize(1280, 800)); }
TEST_F(ItemPageShots, DesktopDark) { shots(true, QSize(1280, 800)); }

}  // namespace item_pages_screen_test
