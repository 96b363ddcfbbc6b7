// The drill pages against the cloud stand-in: a year of the medium books synced, a customer's drill lists
// exactly that customer's sales vouchers and opens their item lines and the voucher; an order's detail opens
// the order snapshot and a supplying bill; the assistant's row drill door finds its row and reports only once
// the drill is closed. Screenshots of each page (in the build's test output) at phone and desktop size, light
// and dark, text 1.0 and 1.3, measured for text contrast.
#include "kits/qb/answer_view.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/final_row_drill_door.h"
#include "kits/qb/qb_widgets.h"
#include "final/question_bank/question_bank_screens.h"
#include "final/sales_bill/sales_bill_screens.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "standins/cloud/ingest/question_answers.h"
#include "tests/question_bank/first_row_drill.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <set>

namespace drill_books_test {

using namespace sales_bill_cloud;
using testing_support::run;

// The reply is in (Loaded or Empty) and shown as the list, or as the order's detail.
bool replyShown(ScreenState::Status status, bool showsOrder, bool asOrder) {
  // Empty passes as well as Loaded, so a reply with no rows still counts as in. With any other
  // status the result is false, whichever layout the caller expected.
  return (status == ScreenState::Status::Loaded || status == ScreenState::Status::Empty) && showsOrder == asOrder;
}

// The directory macro and the file name are joined as adjacent string literals, so the build has
// to define the macro as a quoted string and not as a bare path.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_QUESTION_BANK_TEST_DIR "/DrillHost.qml"));

using qb_books::mediumBooks;
using qb_books::salesFamily;
using qb_books::underSales;

// Base fixture of the drill tests. It joins the cloud of the base class to a QML window, and its
// helpers read the page on top afresh at each call, because opening or closing a drill changes
// which page that is.
class DrillBooks : public SalesBillCloud {
 public:
  // The voucher, due-date journey and customer pages are placeholders here, so a test that lands
  // on one can check the screen id and the properties passed, not the real page's contents. The
  // drill and sales bill screens are the real ones.
  DrillBooks() {
    h.stepAnimations();
    cloud_standin::registerQuestionAnswerRoutes(standin, cloud, catalogue);
    registerQuestionBankScreens();
    registerSalesBillScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::universalVoucherDrilldown, QStringLiteral("Voucher"));
    ScreenRegistry::registerPlaceholder(ScreenIds::billDueDateJourney, QStringLiteral("Due-date journey"));
    ScreenRegistry::registerPlaceholder(ScreenIds::customerSnapshot, QStringLiteral("Customer snapshot"));
    OnbMotion::setAnimationsOff(true);
  }
  // Brightness, text scale and the animation switch are shared by the whole process, so they are
  // put back here. Otherwise a test that stopped halfway through its pictures would hand its dark
  // theme or larger text to the next one.
  ~DrillBooks() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
    OnbMotion::setAnimationsOff(false);
  }

  // A failed assertion leaves this helper but not the calling test. It has to return void, because
  // the fatal gtest assertions need a function without a result.
  void loadHost(QSize size = QSize(390, 844)) {
    root = h.load(kHost, {}, size);
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  }
  // Gives null when no page is open, when the page has no screenState, or when its state is of
  // another screen's type. Callers must check the result before using it.
  FinalQuestionDrillScreenState* top() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<FinalQuestionDrillScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // The check inside is the non-fatal kind because the function returns a value. A null result
  // goes back to the caller, which should assert on it before going further.
  FinalQuestionDrillScreenState* openDrill(const FinalQuestionDrillInputs& in) {
    Navigator::instance().open(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(in));
    FinalQuestionDrillScreenState* s = top();
    EXPECT_TRUE(s);
    if (s) waitLoaded(s);
    return s;
  }
  // The wait ends as soon as the status is no longer Loading, which includes a failed read or the
  // timeout running out. A test that needs rows has to check the status itself afterwards.
  void waitLoaded(FinalQuestionDrillScreenState* s, int ms = 15000) {
    h.settleUntil([&] { return s->status() != ScreenState::Status::Loading; }, ms);
    h.settleLayout();
  }
  // An item of the page on top (else of the window) by name, looked up through the visual tree.
  QQuickItem* item(const QString& name) {
    // Breadth-first search over childItems, so of several items with the same name the one nearest
    // the page's root wins. The visual tree is used because items made by a view or repeater need
    // not be QObject children of the page, and a findChild would miss them. Hidden items do not
    // match.
    QQuickItem* found = nullptr;
    auto* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
    // With neither a page nor a window the list holds one null entry, which the loop skips, and
    // the search ends with null.
    QList<QQuickItem*> todo{page ? page : (h.window() ? h.window()->contentItem() : nullptr)};
    while (!found && !todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i) continue;
      if (i->objectName() == name && i->isVisible()) found = i;
      todo.append(i->childItems());
    }
    return found;
  }
  QString text(const QString& name) {
    QQuickItem* i = item(name);
    return i ? i->property("text").toString() : QStringLiteral("<none>");
  }
  // Reads company, from and to as they stand at the call, so a test sets its books and period
  // first. The call blocks until the coroutine has its answer.
  FinalQuestionAnswer answer(const QString& id) {
    const FinalQuestionApi api;
    return run(api.answer({company, from, id, to, nullptr, false}));
  }
  void useFirstYear(const sb::Books& books) {
    company = qs(books.company.guid);
    from = qs(books.company.startingFrom);
    // The last day is inclusive: a start of 20240401 gives 20250401 and then 20250331. The year is
    // added before the day is taken off, because the other order can lose a leap day: 20230301
    // gives 20240229 this way, but 20240228 the other way round.
    to = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  }
  // Builds the inputs from an answer's row, with the ledger guid as identity and the fixture's
  // current period.
  FinalQuestionDrillInputs customerDrill(const Json& row, const QString& basis) {
    FinalQuestionDrillInputs in;
    in.questionId = QStringLiteral("sales.customers.net_sales");
    in.companyGuid = company;
    in.companyName = QStringLiteral("Sahyadri Trading & Co.");
    in.fromYmd = from;
    in.toYmd = to;
    in.identity = qs(row["ledger_guid"]);
    in.parentRow = row;
    // The answer's row holds the customer under customer_name, while the parent row of a drill is
    // read by name. The value is added to the copy, so the answer's own row stays as it was.
    in.parentRow["name"] = row["customer_name"];
    in.basisLine = basis;
    return in;
  }
  // Saves the window for each theme, size and text scale; `show` opens the page at the given size. A page
  // with a spinner is never still, so it gets a fixed time instead.
  void shots(const char* what, const std::function<void(QSize)>& show, bool spinning = false) {
    // Two themes, two sizes and two text scales make eight pictures per call. The checks inside
    // are non-fatal, so a fault in one combination does not keep the others from being taken.
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const double scale : {1.0, 1.3}) {
          // Theme and text scale are set before the page is opened, so the page is built and laid
          // out under them and not switched afterwards.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          show(size);
          if (spinning) {
            h.settle(200);
          } else {
            h.settleLayout();
            h.settleStill();
          }
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << what << "\n" << contrast.describe().join('\n').toStdString();
          // The text scale adds a suffix only above 1.0, so the names stay distinct:
          // drill_vouchers in dark at 390 by 844 gives qb_drill_vouchers_dark_390x844 and, for
          // larger text, qb_drill_vouchers_dark_390x844_x1.3.
          const QString name = QStringLiteral("qb_%1_%2_%3x%4%5")
                                   .arg(QLatin1String(what), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
          const QString path = h.savePng(name);
          EXPECT_FALSE(path.isEmpty());
          EXPECT_TRUE(h.warnings().isEmpty()) << what << ": " << h.warnings().join('\n').toStdString();
        }
    // Later steps of the same test go on in the light theme at normal text size, without waiting
    // for the destructor.
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }

  // Shared with the routes registered in the constructor. Tests edit this object after
  // registration, and the edits change what the cloud answers from then on.
  std::shared_ptr<cloud_standin::QuestionCatalogue> catalogue =
      std::make_shared<cloud_standin::QuestionCatalogue>(cloud_standin::sampleQuestionCatalogue());
  QmlHarness h;
  QObject* root = nullptr;
  // Both ends of the period as yyyyMMdd, inclusive. In this form text order is date order, which
  // the string comparisons with voucher dates rely on.
  QString from, to;
};

// A year of the medium books: the customers answer's headline is the year's net sales of the books, and the
// top customer's drill lists exactly that customer's sales vouchers of the year; a voucher opens its item
// lines, which open the exact voucher.
TEST_F(DrillBooks, ACustomersDrillListsExactlyItsVouchersOfTheYear) {
  const sb::Books& books = mediumBooks();
  useFirstYear(books);
  uploadMasters(books);
  uploadVouchers(books);

  // The expected total is worked out from the books alone, without the cloud: first the names of
  // the ledgers that sit under the sales groups, then the sum of their lines on sales vouchers of
  // the period. Lines on other ledgers, such as the customer's own, stay out of the sum.
  std::set<std::string> salesLedgers;
  for (const sb::Ledger& l : books.ledgers)
    if (underSales(books, l.parent)) salesLedgers.insert(l.name);
  std::int64_t netSales = 0;
  for (const sb::Voucher& v : books.vouchers)
    if (salesFamily(v) && v.date >= json::toStd(from) && v.date <= json::toStd(to))
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (salesLedgers.count(l.ledgerName)) netSales += l.amount;
  // A zero total would make the headline check weak, since an answer that counted nothing could
  // match it.
  ASSERT_NE(netSales, 0);
  const FinalQuestionAnswer a = answer(QStringLiteral("sales.customers.net_sales"));
  ASSERT_TRUE(a.answer());
  const AnswerView view(a, 0);
  // The books hold amounts as whole hundredths, so a sum of 123456 is compared as 1234.56. Adding
  // in integers keeps rounding out until this last step.
  EXPECT_EQ(view.heroExact().value_or("<none>"), QbMoney::exact(double(netSales) / 100.0));

  // The row is a reference into the answer, so the answer has to outlive it. The expected vouchers
  // are then picked by party name, while the drill asks by ledger guid, so the two sides reach the
  // list by different keys.
  const Json& row = *a.rows().front();
  std::set<QString> want;
  for (const sb::Voucher& v : books.vouchers)
    if (salesFamily(v) && v.partyLedgerName == row["customer_name"] && v.date >= json::toStd(from) && v.date <= json::toStd(to))
      want.insert(qs(v.guid));
  // Without this, a drill that lists nothing would equal an empty expectation and pass.
  ASSERT_FALSE(want.empty());

  loadHost();
  FinalQuestionDrillScreenState* s = openDrill(customerDrill(row, a.presentation().basisLine()));
  ASSERT_TRUE(s);
  ASSERT_TRUE(replyShown(s->status(), s->showsOrder(), false));
  EXPECT_EQ(text("qbDrillTitle"), "Bills");
  std::set<QString> got;
  for (const auto& r : s->reply()->rows()) got.insert(qs((*r)["voucher_guid"]));
  EXPECT_EQ(got, want);
  // A set hides repeats: a voucher listed twice would leave got equal to want. Comparing the
  // number of rows with the number of distinct guids catches that.
  EXPECT_EQ(s->rowViews().size(), want.size());
  EXPECT_EQ(s->heroView().facts.last(), QString::number(want.size()) + (want.size() == 1 ? " bill" : " bills"));
  EXPECT_EQ(text("qbDrillRowNumber-0"), s->rowViews()[0].number);

  // The first voucher's item lines: titled "Item lines", its list "Recorded item lines", and the exact voucher.
  const QString firstGuid = qs((*s->reply()->rows()[0])["voucher_guid"]);
  // This puts a second drill page over the first, with the same state type. Hence top() is read
  // again, and the comparison with s proves that a new page opened.
  s->openItemLines(0);
  FinalQuestionDrillScreenState* lines = top();
  ASSERT_TRUE(lines && lines != s);
  waitLoaded(lines);
  EXPECT_EQ(text("qbDrillTitle"), "Item lines");
  EXPECT_EQ(text("qbDrillListTitle"), "Recorded item lines");
  EXPECT_GT(lines->rowViews().size(), 0u);
  EXPECT_TRUE(item(QStringLiteral("qbDrillOpenVoucher")));
  // The button is first found on the page and then its action is called by the same name, so the
  // check covers that it is visible and what it does, but not the click itself.
  lines->action(QStringLiteral("qbDrillOpenVoucher"));
  h.settle(50);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::universalVoucherDrilldown);
  // The guid was taken from the list's first row two pages earlier, so this shows that the
  // identity survives the way through the item lines.
  EXPECT_EQ(Navigator::instance().currentProperties().value("voucherGuid").toString(), firstGuid);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();

  const FinalQuestionDrillInputs vouchers = customerDrill(row, a.presentation().basisLine());
  shots("drill_vouchers", [&](QSize size) {
    loadHost(size);
    openDrill(vouchers);
  });
  shots("drill_loading", [&](QSize size) {
    loadHost(size);
    // The delay is queued before the page opens, so that the page's own request meets it. The
    // navigator is called directly because openDrill would wait until loading was over, and there
    // would be no spinner left to picture.
    standin.queueFault(QStringLiteral("getFinalQuestionDrill"), {cloud_standin::Fault::Slow, 1500});
    Navigator::instance().open(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(vouchers));
    h.settle(300);
    EXPECT_EQ(top()->status(), ScreenState::Status::Loading);
  }, true);
  // The last slow reply lands before the next pictures.
  EXPECT_TRUE(h.settleUntil([&] { return top() && top()->status() != ScreenState::Status::Loading; }, 15000));
  shots("drill_item_lines", [&](QSize size) {
    loadHost(size);
    FinalQuestionDrillScreenState* v = openDrill(vouchers);
    v->openItemLines(0);
    waitLoaded(top());
  });
}

// Orders and the bills that supply them (the same as the stand-in's own test): the order's detail, its
// snapshot, a supplying bill read through the question API, and the ledger entries of a document.
class DrillOrders : public DrillBooks {
 public:
  // One order for 10 and two bills of 5 against it, dated two and six days after the order. The
  // order is filled by the second bill, on billDay itself, which gives the "6 days" the test
  // expects.
  void uploadOrders() {
    uploadBills();
    orderDay = billDay.addDays(-6);
    // Adds the party line, the sales line and one item line to a voucher. The customer's side is
    // negative and the sales side positive. The order number on the item line ties a bill to its
    // order, so it must equal the order's voucher number; the order itself passes an empty one.
    auto entries = [&](Voucher& v, double party, double sales, double qty, const QString& orderNumber) {
      LedgerEntry p;
      p.ledgerName = customer;
      p.amount = party;
      p.isPartyLedger = true;
      LedgerEntry s;
      s.ledgerName = salesLedger;
      s.amount = sales;
      v.ledgerEntries << p << s;
      InventoryEntry e;
      e.stockItemName = QStringLiteral("Widget");
      e.amount = sales;
      e.actualQty = QStringLiteral("%1 Nos").arg(qty);
      e.billedQty = e.actualQty;
      e.orderNumber = orderNumber;
      v.inventoryEntries << e;
    };
    auto voucher = [&](const char* tail, const QDate& day, const QString& type, const QString& number) {
      Voucher v;
      v.voucherGuid = guid(tail);
      v.date = day.toString(QStringLiteral("yyyyMMdd"));
      v.voucherType = type;
      v.voucherNumber = number;
      v.partyLedgerName = customer;
      return v;
    };
    Voucher order = voucher("c0000001", orderDay, QStringLiteral("Sales Order"), QStringLiteral("SO-1"));
    entries(order, -1180, 1000, 10, QString());
    Voucher first = voucher("c0000003", orderDay.addDays(2), QStringLiteral("Sales"), QStringLiteral("INV-3"));
    entries(first, -590, 500, 5, QStringLiteral("SO-1"));
    Voucher second = voucher("c0000004", orderDay.addDays(6), QStringLiteral("Sales"), QStringLiteral("INV-4"));
    entries(second, -590, 500, 5, QStringLiteral("SO-1"));
    run(service->syncVoucherModels({order, first, second}, company));
    run(service->resolveForeignKeys(company));
    // The period starts a day before the order and ends ten days after the last bill, so all three
    // vouchers fall inside it.
    from = orderDay.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    to = billDay.addDays(10).toString(QStringLiteral("yyyyMMdd"));
  }
  FinalQuestionDrillInputs orderDrill() {
    // The books hold a single order, so one row is expected, and its order_voucher_guid becomes
    // the identity of the drill.
    const FinalQuestionAnswer a = answer(QStringLiteral("sales.order_service_time"));
    EXPECT_EQ(a.rows().size(), 1u);
    return firstRowDrill(a, QStringLiteral("sales.order_service_time"), company, from, to, "order_voucher_guid");
  }
  QDate orderDay;
};

TEST_F(DrillOrders, AnOrdersDetailOpensItsSnapshotAndASupplyingBill) {
  uploadOrders();
  const FinalQuestionDrillInputs in = orderDrill();
  loadHost();
  FinalQuestionDrillScreenState* s = openDrill(in);
  ASSERT_TRUE(s);
  ASSERT_TRUE(replyShown(s->status(), s->showsOrder(), true));
  EXPECT_EQ(text("qbDrillServiceTime"), "6 days");
  EXPECT_EQ(text("qbDrillOrderFieldValue-0-0"), "10 Nos");
  // Documents are numbered with the order as 0 and its bills after it by index, so 1 is INV-3,
  // dated two days after the order.
  EXPECT_EQ(text("qbDrillDocumentKind-1"), "Sales invoice · " + OnbFmt::date(orderDay.addDays(2).toString("yyyyMMdd")));

  s->tapDocument(0);
  // The wait covers the total as well as the screen id, because the page is on show before its
  // figures have been read. The checks after it repeat both, so a timeout reports which one was
  // missing.
  h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::salesOrderSnapshot && text("salesOrderTotal") == "₹1,180.00"; });
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesOrderSnapshot);
  EXPECT_EQ(text("salesOrderTotal"), "₹1,180.00");
  EXPECT_EQ(text("salesOrderNumber"), "SO-1 · " + OnbFmt::date(orderDay.toString("yyyyMMdd")));
  // The drill page stays under the snapshot, so s is still valid after going back and is used
  // again for the bill.
  Navigator::instance().back();
  h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::finalQuestionDrill; });
  h.settleLayout();

  // The bill reads through the question API's road: the drill screen was given none, so the shared one.
  const qsizetype before = standin.requests().size();
  s->tapDocument(1);
  h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::salesBillSnapshot; });
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesBillSnapshot);
  EXPECT_EQ(Navigator::instance().currentProperties().value("voucherGuid").toString(), guid("c0000003"));
  h.settleUntil([&] { return text("salesBillNumber") == "INV-3"; }, 4000);
  EXPECT_EQ(text("salesBillNumber"), "INV-3");
  bool asked = false;
  // Looks only at requests made since the tap, so an earlier read of a bill cannot satisfy the
  // check.
  for (qsizetype i = before; i < standin.requests().size(); ++i)
    asked = asked || standin.requests()[i].path.endsWith("getFinalSalesBillSnapshot");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();

  // Without the order's own map the order document shows its ledger entries in a sheet.
  catalogue->questions["sales.order_service_time"]["order_snapshot"] = false;
  // The host and the drill are loaded again so that the detail is read with the changed catalogue.
  // The old s belongs to the previous host and is replaced on the next line.
  loadHost();
  s = openDrill(in);
  ASSERT_TRUE(s);
  s->tapDocument(0);
  h.settle(300);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::finalQuestionDrill);
  QObject* sheetTitle = h.find(QStringLiteral("drillLedgerEntriesTitle"));
  // A sheet can hang from the window and not from the loaded page, so the window's objects are
  // searched when the first lookup finds nothing.
  if (!sheetTitle && h.window())
    for (QObject* o : h.window()->findChildren<QObject*>(QStringLiteral("drillLedgerEntriesTitle"))) sheetTitle = o;
  ASSERT_TRUE(sheetTitle);
  EXPECT_EQ(sheetTitle->property("text").toString(), "Sales Order SO-1");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  // Removing the key brings back the state the question had before. The snapshot pictures below
  // need it, since with the value false the same tap would stay on the drill.
  catalogue->questions["sales.order_service_time"].erase("order_snapshot");

  shots("drill_order_detail", [&](QSize size) {
    loadHost(size);
    openDrill(in);
  });
  shots("sales_order_snapshot", [&](QSize size) {
    loadHost(size);
    openDrill(in)->tapDocument(0);
    h.settle(100);
    // Opens the fold so that the ledger entries are in the picture and their contrast is measured
    // too. If the page has no such fold, the picture is taken as it is.
    if (QQuickItem* fold = item(QStringLiteral("salesOrderLedgerEntries"))) fold->setProperty("open", true);
  });
}

// A drill opened through the navigator with the opener's own API (as the answer screen opens it) reads
// through that API, and a bill's due-date journey opens the registry's page with what the link was given.
TEST_F(DrillBooks, TheOpenersApiCarriesTheReadAndTheJourneyOpensWithItsValues) {
  // The counter is shared because the route keeps its own copy of the capture, while the test
  // reads the count afterwards.
  auto calls = std::make_shared<int>(0);
  // The drill block names the fields the page reads from the rest of the reply: hero_value_field
  // is "total", so the headline value is answer.total, 354, and the row's amount comes from
  // "value".
  const Json reply = Json::parse(R"({"drill": {"parent_identity_field": "ledger_guid", "voucher_value_field": "value",
      "hero_value_field": "total", "hero_share_field": "share_pct", "voucher_count_field": "voucher_count",
      "voucher_tap": "exact_voucher"},
    "rows": [{"voucher_guid": "v-1", "voucher_number": "SB/9", "date": "20240409", "customer": "Mehta", "value": 354,
              "reference": "R-9", "amount": 354, "due_date_journey": {"as_on": "20240430", "days": 21}}],
    "answer": {"total": 354, "share_pct": 1.5, "voucher_count": 1}})");
  FinalQuestionDrillInputs in;
  in.questionId = QStringLiteral("sales.customers.net_sales");
  in.companyGuid = QStringLiteral("co-1");
  in.companyName = QStringLiteral("Sahyadri Trading & Co.");
  in.fromYmd = QStringLiteral("20240401");
  in.toYmd = QStringLiteral("20250331");
  in.identity = QStringLiteral("led-1");
  in.parentRow = Json{{"name", "Mehta Hardware"}, {"value", 354}, {"bills", 1}};
  in.api = std::make_shared<const FinalQuestionApi>(makeCallRoute([calls, reply](QString, Json) -> QCoro::Task<Json> {
    ++*calls;
    co_return reply;
  }));
  loadHost();
  FinalQuestionDrillScreenState* s = openDrill(in);
  ASSERT_TRUE(s);
  // Exactly one call shows both that the page read through the opener's route and that opening it
  // did not read twice.
  EXPECT_EQ(*calls, 1);
  ASSERT_TRUE(replyShown(s->status(), s->showsOrder(), false));
  EXPECT_EQ(s->inputs().api, in.api);
  ASSERT_TRUE(item(QStringLiteral("qbDrillRowJourney-0")));
  s->openJourney(0);
  h.settle(50);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::billDueDateJourney);
  const QVariantMap p = Navigator::instance().currentProperties();
  EXPECT_EQ(p.value("reference").toString(), "R-9");
  EXPECT_EQ(p.value("party").toString(), "Mehta");
  EXPECT_EQ(p.value("asOn").toString(), "20240430");
  EXPECT_EQ(p.value("amount").toString(), "354");
  EXPECT_EQ(p.value("voucherGuid").toString(), "v-1");
  // The journey travels as JSON text inside the properties. It is parsed before the comparison, so
  // spacing and key order make no difference.
  EXPECT_EQ(json::parse(p.value("journey").toString().toUtf8()), reply["rows"][0]["due_date_journey"]);
  EXPECT_TRUE(item(QStringLiteral("notBuiltText")));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// ---- the row drill door ------------------------------------------------------------------------------------

class DrillDoor : public DrillBooks {
 public:
  // Prepares two questions with written rows and opens the assistant's page, so each door test
  // starts with that page on top and a caller that is shown.
  DrillDoor() {
    uploadBills();
    from = billDay.addDays(-10).toString(QStringLiteral("yyyyMMdd"));
    to = billDay.addDays(10).toString(QStringLiteral("yyyyMMdd"));
    // A parent whose rows the test writes: identities that are numbers, empty, repeated.
    Json q = catalogue->questions["sales.customers.net_sales"]["question"];
    q["id"] = "door.fixed";
    q["drill"]["parent_identity_field"] = "code";
    // The codes cover a number (5), a row with no code, and A-1 twice. The values 50, 20, 20 and
    // 10 add up to the net_sales of 100 in the answer.
    Json rows = Json::parse(R"([
      {"code": 5, "name": "Five", "customer_name": "Five", "value": 50, "contribution_pct": 50, "rank": 1, "bills": 1},
      {"name": "No code", "customer_name": "No code", "value": 20, "contribution_pct": 20, "rank": 2, "bills": 1},
      {"code": "A-1", "name": "First A", "customer_name": "First A", "value": 20, "contribution_pct": 20, "rank": 3, "bills": 1},
      {"code": "A-1", "name": "Second A", "customer_name": "Second A", "value": 10, "contribution_pct": 10, "rank": 4, "bills": 1}])");
    catalogue->questions["door.fixed"] = {
        {"compute", "fixed"},
        {"question", q},
        {"answer", {{"state", "ready"}, {"net_sales", 100}, {"customer_count", 4}, {"hero", {{"measure", "value"}}}, {"rows", rows}}}};
    // The same rows under a mode that names its own list.
    Json moded = q;
    moded["id"] = "door.moded";
    moded["modes"] = Json::parse(R"([{"key": "value", "label": "Value", "rows_field": "value_rows", "row_value_field": "value",
                                      "hero_value_field": "net_sales", "row_metadata_fields": ["bills"]}])");
    // Here rows is empty and the one row, First A, is in value_rows. A door that ignored the
    // mode's rows_field would find nothing for A-1, and identity 5, present in door.fixed, has no
    // row here.
    catalogue->questions["door.moded"] = {
        {"compute", "fixed"},
        {"question", moded},
        {"answer", {{"state", "ready"}, {"net_sales", 100}, {"customer_count", 1}, {"hero", {{"measure", "value"}}},
                    {"rows", Json::array()}, {"value_rows", Json::array({rows[2]})}}}};
    loadHost();
    // The assistant's page stands under the drill.
    ScreenRegistry::registerPlaceholder(ScreenIds::assistant, QStringLiteral("Ask Velmora"));
    Navigator::instance().open(ScreenIds::assistant);
    caller = std::make_unique<FinalQuestionDrillScreenState>();
    caller->setShown(true);
  }
  // Starts the door and gives where its outcome lands, once it completes or its drill is on show.
  std::shared_ptr<std::optional<FinalRowDrillOutcome>> start(const QString& parent, const QString& identity,
                                           const QString& field = QStringLiteral("code")) {
    // The result is held by a shared pointer because the coroutine outlives this function: while
    // the drill is open it is still waiting, and it writes the outcome after start has returned.
    auto outcome = std::make_shared<std::optional<FinalRowDrillOutcome>>();
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would live in the temporary lambda object and be gone by the
    // time the coroutine resumes.
    [](QCoro::Task<FinalRowDrillOutcome> t, std::shared_ptr<std::optional<FinalRowDrillOutcome>> out) -> QCoro::Task<void> {
      *out = co_await std::move(t);
    }(openFinalRowDrill(QPointer<ScreenState>(caller.get()),
                        {company, QStringLiteral("Sahyadri Trading & Co."), from, identity, field, parent, to}),
      outcome);
    h.settleUntil([&] { return *outcome || drillOpen(); }, 6000);
    return outcome;
  }
  // For refusals, where the outcome is already there when start returns. If a drill opened, this
  // gives an empty optional, since the door is still waiting for it to close.
  std::optional<FinalRowDrillOutcome> door(const QString& parent, const QString& identity,
                                           const QString& field = QStringLiteral("code")) {
    return *start(parent, identity, field);
  }
  bool drillOpen() { return Navigator::instance().currentId() == ScreenIds::finalQuestionDrill; }
  std::unique_ptr<FinalQuestionDrillScreenState> caller;
};

TEST_F(DrillDoor, FindsItsRowAndSaysOpenedOnlyOnceTheDrillIsClosed) {
  struct Case {
    const char* parent;
    const char* identity;
    const char* drilled;  // the parent name of the drill opened, "" for none
    FinalRowDrillOutcome outcome;
  } cases[] = {
      {"door.fixed", "5", "Five", FinalRowDrillOutcome::opened},
      {"door.fixed", "", "No code", FinalRowDrillOutcome::opened},
      {"door.fixed", "A-1", "First A", FinalRowDrillOutcome::opened},
      {"door.fixed", "5.0", "", FinalRowDrillOutcome::noRow},
      {"door.moded", "A-1", "First A", FinalRowDrillOutcome::opened},
      {"door.moded", "5", "", FinalRowDrillOutcome::noRow},
  };
  // The cases share one navigator, so each opened drill is closed before the next case starts.
  // Identities are matched as text: "5" finds the number 5 but "5.0" does not, an empty identity
  // finds the row without a code, and A-1 finds the first of its two rows.
  for (const Case& c : cases) {
    const auto outcome = start(QString::fromLatin1(c.parent), QString::fromLatin1(c.identity));
    // A reference and not a copy, so the later checks see the value the coroutine writes once the
    // drill is closed.
    const std::optional<FinalRowDrillOutcome>& out = *outcome;
    if (c.outcome != FinalRowDrillOutcome::opened) {
      EXPECT_EQ(out, c.outcome) << c.parent << " " << c.identity;
      EXPECT_FALSE(drillOpen());
      continue;
    }
    ASSERT_TRUE(drillOpen()) << c.parent << " " << c.identity;
    EXPECT_FALSE(out) << "the door answered while its drill is open";
    FinalQuestionDrillScreenState* s = top();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->inputs().parentRow["name"], c.drilled);
    EXPECT_EQ(s->inputs().identity, c.identity);
    EXPECT_EQ(s->inputs().selections["from_date"], json::toStd(from));
    // The door passes no API of its own, so the drill falls back to the shared one.
    EXPECT_FALSE(s->inputs().api);
    // Gives the event loop time to deliver an outcome that came too early, before checking again
    // that there is none.
    h.settle(50);
    EXPECT_FALSE(out);
    EXPECT_TRUE(Navigator::instance().back()) << Navigator::instance().depth();
    h.settleUntil([&] { return out.has_value(); }, 1000);
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::assistant);
    ASSERT_TRUE(out);
    EXPECT_EQ(finalRowDrillOutcomeText(*out), "FinalRowDrillOutcome.opened");
  }
  h.clearWarnings();  // the drills of made-up identities log the stand-in's refusals
}

TEST_F(DrillDoor, FailsWithoutItsDrillBlockAnotherIdentityFieldOrACallerThatLeft) {
  EXPECT_EQ(door(QStringLiteral("door.fixed"), QStringLiteral("5"), QStringLiteral("ledger_guid")), FinalRowDrillOutcome::failed);
  // The edits build on each other: first the block loses its identity field, then the whole block
  // goes. Both touch door.fixed alone, since door.moded was made from a copy.
  catalogue->questions["door.fixed"]["question"]["drill"].erase("parent_identity_field");
  EXPECT_EQ(door(QStringLiteral("door.fixed"), QStringLiteral("5")), FinalRowDrillOutcome::failed);
  catalogue->questions["door.fixed"]["question"].erase("drill");
  EXPECT_EQ(door(QStringLiteral("door.fixed"), QStringLiteral("5")), FinalRowDrillOutcome::failed);
  EXPECT_EQ(door(QStringLiteral("sales.customers.unavailable"), QStringLiteral("5")), FinalRowDrillOutcome::failed);
  EXPECT_EQ(door(QStringLiteral("no.such.question"), QStringLiteral("5")), FinalRowDrillOutcome::failed);
  // A-1 in door.moded would open a drill for a shown caller, as the test above proves, so the
  // failure here comes from the caller being hidden and from nothing else.
  caller->setShown(false);
  EXPECT_EQ(door(QStringLiteral("door.moded"), QStringLiteral("A-1")), FinalRowDrillOutcome::failed);
  EXPECT_FALSE(drillOpen());
  h.clearWarnings();
}

}  // namespace drill_books_test
