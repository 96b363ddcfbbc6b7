// The bill journey, payment status, dues, payment timing and payment speed pages drawn offscreen over scripted routes: no QML warning, the
// texts a user reads found by their keys, the row a tap opens, "Try again", the contrast of every text, and
// screenshots for a person to look at.
#include "final/customer_analysis/bills/customer_bills_screens.h"
#include "final/customer_analysis/kit/customer_kit_screen_ids.h"
#include "final/stories/stories_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/view_shots.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_bills_view_test {

// Scripted server replies feed offscreen QML pages here, and the tests read back what those pages
// show. The free functions build JSON answers from fixed figures and, in places, from the request
// itself. The fixture's route picks one of them for each call, going by call name and report id,
// and by flags that a test may flip while a page is open. The property builders hand that route to
// a page, and a harness loads the page, lets it settle and collects QML warnings. Brightness and
// font scale are process-wide, so tests set them before loading a page and the fixture puts them
// back afterwards.
Json vreq(const std::string& guid) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240405"}, {"to_date", "20250331"},
              {"report_id", "B4"}, {"payment_status_fingerprint", "fp-1"}, {"voucher_guid", guid}};
}

// Bill number `i` of the script. The key, the guids built from it and `amount` follow `i`; dates,
// status, principals and event figures stay the same for each bill. With i = 0 the key is
// SB/24-25/0040. The key keeps its four-digit tail up to i = 59, and tests look rows up by that
// key.
Json journeyBill(int i) {
  // The money in the bill is tied together: original 1234567.5 less 500000 settled gives remaining
  // 734567.5, and the same original less the 600000 settlement gives that event's `balance_after`
  // of 634567.5. Change one figure and its partners need to change too, as does the hero text the
  // journey test expects.
  const std::string k = "SB/24-25/00" + std::to_string(40 + i);
  return Json{
      {"invoice_key", k}, {"label", k}, {"customer_name", "Apex & Co. (Pune) Wholesale Distributors"},
      {"invoice_date_ymd", "20240405"}, {"date_label", "05-Apr-2024"}, {"due_label", "Due 05-May-2024"},
      {"bill_age_label", "360 days old"}, {"amount", 1234567.5 * (i + 1)}, {"original_principal", 1234567.5},
      {"remaining_principal", 734567.5}, {"settled_or_adjusted_total", 500000}, {"status", "open"},
      {"chase", {{"band", "overdue"}, {"overdue_days", 12}, {"chase_basis", "ownHabit"}, {"chase_due_date", "20250319"}}},
      {"voucher_request", vreq("v-" + k)}, {"voucher_guid", "v-" + k},
      {"events",
       Json::array({{{"event_type", "settlement"}, {"date_ymd", "20240420"}, {"amount", 600000}, {"balance_effect", -600000},
                     {"balance_after", 634567.5}, {"named_the_invoice", false}, {"tally_tags", Json::array({"on_account"})},
                     {"source", {{"voucher_type", "Receipt"}, {"voucher_number", "RC/24-25/0112"}}},
                     {"voucher_request", vreq("r-" + k)}},
                    {{"event_type", "bounced_receipt"}, {"bounce_kind", "cheque_return"}, {"date_ymd", "20240425"},
                     {"amount", 100000}, {"whole_account", true}, {"returned_on_ymd", "20240425"}},
                    {{"event_type", "bounced_return"}, {"bounce_kind", "cheque_return"}, {"date_ymd", "20240425"},
                     {"amount", -100000}, {"source", {{"voucher_type", "Journal"}, {"voucher_number", "JV/3"}}},
                     {"voucher_request", vreq("j-" + k)}}})}};
}

// Answers the payment status page in one of two modes, bills or ledger, with the request's own
// selections echoed back. `q` is const, and nlohmann's const operator[] adds nothing for a missing
// key, so each key read here has to be present in the request.
Json b4Reply(const Json& q, bool ledger, bool failing) {
  // Failure is scripted as an answer with the wrong report id and nothing else, not as a thrown
  // error. The status test expects the page to reach its Failed phase from this.
  if (failing) return Json{{"report_id", "B5"}};
  // The single `status` of the request fills both `requested_status` and `status`, which stands
  // for a server that kept the status it was asked for.
  Json sel{{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]}, {"from_date", q["from_date"]},
           {"to_date", q["to_date"]}, {"as_on", q["as_on"]}, {"search", q["search"]}, {"requested_status", q["status"]},
           {"status", q["status"]}};
  // The summary adds up: 3500000 gross open, less 50000 unapplied credit, plus 6789.5 unlinked, is
  // the balance 3456789.5. `next_offset` is fixed at 5 whatever offset was asked, which suits a
  // first page; the test that loads further pages overwrites it.
  Json reply{{"report_id", "B4"}, {"selections", sel}, {"data_fingerprint", "fp-1"},
             {"customer_name", "Apex & Co. (Pune) Wholesale Distributors"},
             {"paging", {{"offset", q["offset"]}, {"limit", q["limit"]}, {"next_offset", 5}, {"load_more_label", "Load 10 more bills"}}},
             {"summary", {{"label", "Customer balance"}, {"amount", 3456789.5}, {"gross_open", 3500000}, {"unapplied_credit", 50000},
                          {"unlinked_balance", 6789.5}}},
             {"metadata", {{"information", {{"summary.amount", {{"info", "What the ledger says is owed."}}}}}}}};
  Json rows = Json::array();
  // Ledger rows carry a voucher each and no bill key, while bill rows are whole journey bills.
  // That is why the row loop sits inside each branch and only the final assignment is shared.
  if (ledger) {
    reply["mode"] = "ledger";
    for (int i = 0; i < 5; ++i)
      rows.push_back({{"label", "Sales SB/" + std::to_string(i)}, {"date_label", "0" + std::to_string(i + 1) + "-Apr-2024"},
                      {"amount", 25000.5 * (i + 1)}, {"voucher_guid", "m" + std::to_string(i)},
                      {"source", {{"voucher_type", "Sales"}, {"voucher_number", "SB/" + std::to_string(i)}}},
                      {"voucher_request", vreq("m" + std::to_string(i))}});
    // Opening 100000 plus debit 4000000 less credit 643210.5 closes at 3456789.5, the same figure
    // as the summary balance above.
    reply["movement"] = {{"opening_owes", 100000}, {"closing_owes", 3456789.5},
                         {"movement", {{"period_debit", 4000000}, {"period_credit", 643210.5}}}};
  } else {
    reply["mode"] = "bills";
    // The tab counts agree with each other: 12 open and 30 paid make 42 in all. They are labels
    // for the tabs and do not describe the five rows sent.
    reply["tabs"] = Json::array({{{"key", "open"}, {"label", "Open"}, {"count", 12}}, {{"key", "paid"}, {"label", "Paid"}, {"count", 30}},
                                 {{"key", "all"}, {"label", "All"}, {"count", 42}}});
    reply["credit_context"] = Json::object();
    for (int i = 0; i < 5; ++i) rows.push_back(journeyBill(i));
  }
  reply["rows"] = rows;
  return reply;
}

// Builds the dues answer, with the whole request echoed as `selections`. One list of seven bills
// serves both Due now and Upcoming, while Recently overdue is in its zero state with no rows.
Json duesReply(const Json& q) {
  Json rows = Json::array();
  // Seven rows are enough to leave a remainder: the dues test expects "Show 2 more bills", so five
  // are listed at first. The due date is built with a single digit for the day, 20250401 to
  // 20250407, and would stop being a date beyond nine rows. Odd rows take the customer's terms and
  // even rows the bill's own.
  for (int i = 0; i < 7; ++i)
    rows.push_back({{"due_date", "2025040" + std::to_string(i + 1)}, {"bill_date", "20250301"}, {"amount", 123456.5 * (i + 1)},
                    {"voucher_guid", "v" + std::to_string(i)}, {"reference", "SB/24-25/00" + std::to_string(60 + i)},
                    {"due_basis", i % 2 ? "customerTerms" : "billTerms"},
                    {"due_date_journey", {{"as_on", "20250331"}, {"status", "upcoming"}}}});
  // The range matches the first and last due date of the rows. Its amount, 3456789.5, differs from
  // `due_now_amount`, so a page on the Upcoming tab that showed the Due now figure would fail the
  // dues test.
  const Json totals{{"amount", 3456789.5}, {"from", "20250401"}, {"to", "20250407"}, {"unassessed_amount", 25000}};
  return Json{{"page_id", "customer.dues"}, {"selections", q},
              {"recently_overdue", {{"state", "zero"}, {"rows", Json::array()}, {"totals", totals}}},
              {"due_now", {{"state", "available"}, {"rows", rows}, {"due_now_amount", 987654.25}}},
              {"upcoming", {{"state", "available"}, {"rows", rows}, {"totals", totals}}},
              {"overlap_notice", "A bill due within a week can show in both Due now and Upcoming."}};
}

// Answers the payment timing page for both its grouped view and its drill into one group; the
// reply has the same shape for either, with the requested group echoed in `selections`.
Json timingReply(const Json& q) {
  const std::string asOn = q["as_on"];
  Json sel = Json::object();
  // Copies just these keys, and each must be in the request because `q` is const. A new selection
  // that the reply should echo has to be added to this list.
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "group", "search"}) sel[k] = q[k];
  Json rows = Json::array();
  for (int i = 0; i < 5; ++i) {
    const std::string k = "SB/24-25/00" + std::to_string(40 + i);
    // Built by hand and not through `vreq`: this request carries no payment status fingerprint,
    // and its `to_date` follows the date asked for instead of a fixed one.
    Json req{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240405"}, {"to_date", asOn},
             {"report_id", "B4"}, {"voucher_guid", "v-" + k}};
    // The row's `remaining_principal` grows with `i`, while the one inside `journey_row` stays at
    // 734567.5. Only the first row has a note, so rows with and without that text are both drawn.
    rows.push_back({{"date_label", "05-Apr-2024"}, {"label", k}, {"remaining_principal", 734567.5 * (i + 1)},
                    {"timing_basis_label", "This party's payment habit"}, {"timing_date", "20250319"},
                    {"timing_date_label", "Expected payment"}, {"timing_group", "overdue"},
                    {"timing_note", i == 0 ? "Paid in part by an On Account receipt" : ""}, {"voucher_request", req},
                    {"journey_row", journeyBill(i)}});
  }
  // Paging has no end in this script: `has_more` is true for any offset and the next offset is
  // five further on. In the summary, 7 overdue, 3 not yet due and 2 unassessed bills make 12, and
  // 2345678.5 + 1154321.1 + 0.4 makes 3500000.
  const std::int64_t offset = q["offset"];
  return Json{{"report_id", "customer.payment_timing"}, {"state", "available"}, {"mode", "bills"}, {"selections", sel},
              {"customer_name", "Apex & Co. (Pune) Wholesale Distributors"}, {"data_fingerprint", "fp-1"},
              {"books_end_ymd", "20250331"}, {"timing_evidence", {{"state", "current"}}},
              {"summary", {{"overdue_label", "Overdue"}, {"overdue_count", 7}, {"overdue_amount", 2345678.5},
                           {"unassessed_count", 2}, {"unassessed_amount", 0.4}, {"total_count", 12}, {"total_amount", 3500000}}},
              {"groups", Json::array({{{"id", "overdue"}, {"label", "Overdue"}, {"subtitle", "7 bills"}, {"amount", 2345678.5},
                                       {"count", 7}, {"doubtful_count", 1}, {"doubtful_amount", 50000}},
                                      {{"id", "not_due"}, {"label", "Not yet due"}, {"subtitle", "3 bills"}, {"amount", 1154321.1},
                                       {"count", 3}},
                                      {{"id", "unassessed"}, {"label", "No payment timing"}, {"subtitle", "0 bills"},
                                       {"amount", 0}, {"count", 0}}})},
              {"rows", rows},
              {"paging", {{"offset", offset}, {"limit", q["limit"]}, {"has_more", true}, {"next_offset", offset + 5}}},
              {"book_summary", {{"label", "Customer balance"}, {"amount", 3456789.5}, {"unapplied_credit", 50000},
                                {"unlinked_balance", 6789.5}}},
              {"last_payment", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"as_on", asOn}, {"state", "available"},
                                {"date", "20250301"}}},
              {"ledger_scope", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", asOn}}}};
}

// The voucher scope shared by payment speed replies and their bills. The start date is fixed and
// only the end date follows the request.
Json speedScope(const std::string& to) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", to}};
}

// One paid bill of the payment speed page. Passing `journey` as false leaves an empty object in
// place of the journey, the case of a bill that has no journey to open.
Json speedBill(int i, const std::string& to, bool journey = true) {
  // The bill date is day i + 1 of January 2025, with a zero put in front below the tenth: i = 8
  // gives 20250109 and i = 9 gives 20250110. It is a real date up to i = 30.
  const std::string guid = "v-sp" + std::to_string(i), date = "202501" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
  Json j = journeyBill(i);
  // The journey starts as a plain journey bill, and its identity is then overwritten so that guid,
  // date and scope agree with the bill that wraps it. Fields not overwritten, such as
  // `invoice_key`, keep the values from `journeyBill`.
  j["company_guid"] = "co-1";
  j["ledger_guid"] = "led-1";
  j["voucher_guid"] = guid;
  j["invoice_date_ymd"] = date;
  j["voucher_scope"] = speedScope(to);
  return Json{{"voucher_guid", guid}, {"reference", "SB/24-25/01" + std::to_string(10 + i)}, {"bill_date", date},
              {"weighted_days", 10.5 + 3 * i}, {"original_amount", 123456.5 * (i + 1)}, {"voucher_scope", speedScope(to)},
              {"journey", journey ? j : Json::object()}};
}

// Builds the payment speed answer from just `from_date` and `to_date` of the request, which is why
// `speedOverdueProps` can call it with those two keys alone.
Json speedReply(const Json& q, bool unavailable) {
  const std::string to = q["to_date"];
  Json earlier = Json::array(), recent = Json::array();
  // Guids do not overlap between the lists: earlier holds v-sp0 to v-sp4, recent holds v-sp5 to
  // v-sp9, and the overdue bill is v-sp12. A test can therefore tell from one guid which list is
  // on screen. Earlier bill 2 is the one without a journey.
  for (int i = 0; i < 5; ++i) {
    earlier.push_back(speedBill(i, to, i != 2));
    recent.push_back(speedBill(5 + i, to));
  }
  Json overdueBill = speedBill(12, to);
  // `update` adds the voucher and due date fields over the plain speed bill and replaces keys of
  // the same name. The `date` given here, 20250113, has to stay equal to the bill date that index
  // 12 yields. Overdue starts the day after the due date: 20250310, then 20250311.
  overdueBill.update(Json{{"kind", "Sales bill"}, {"voucher_number", "SB/24-25/0122"}, {"date", "20250113"},
                          {"amount", 734567.5}, {"customer_name", "Apex & Co. (Pune) Wholesale Distributors"},
                          {"basis", "ownHabit"}, {"basis_label", "This customer's payment habit"},
                          {"effective_due_date", "20250310"}, {"overdue_from_date", "20250311"},
                          {"due_now_allowance_days", 7}, {"named_the_bill", false},
                          {"due_date_journey", {{"as_on", to}, {"status", "overdue"}}}});
  // The card's figures fit the medians: 14.5 over 26 is about 0.56, the recent side fills the
  // whole axis at 1, and the middle label of 13 days is half of 26. The difference is 11.5 days,
  // worded as 12 in the headline. The axis labels mix a number with strings on purpose of the
  // script's shape.
  Json r{{"page_id", "customer.payment_speed"}, {"question_id", "customer.payment_speed"},
         {"selections", speedScope(to)}, {"request_selections", {{"from_date", q["from_date"]}, {"to_date", to}}},
         {"as_on", to}, {"as_on_note", "End of the day, all synced vouchers"}, {"state", unavailable ? "unavailable" : "available"},
         {"customer", "Apex & Co. (Pune) Wholesale Distributors"}, {"sample_size", 5}, {"sample_min", 3}, {"sample_max", 9},
         {"threshold_days", 3}, {"field_info", {{"median_days", "The middle bill's payment days."}}},
         {"earlier", {{"median_days", 14.5}, {"from_date", "20241105"}, {"to_date", "20241220"}, {"invoices", earlier}}},
         {"recent", {{"median_days", 26}, {"from_date", "20241221"}, {"to_date", "20250320"}, {"invoices", recent}}},
         {"closing_balance", 3456789.5},
         {"velmora", {{"headline", "Paying 12 days slower than before"}, {"earlier_fraction", 0.56}, {"recent_fraction", 1},
                      {"axis_labels", Json::array({0, "13 days", "26 days"})}}},
         {"overdue", {{"state", "partial"}, {"amount", 734567.5}, {"unassessed_amount", 25000},
                      {"bills", Json::array({overdueBill})}, {"field_info", {{"amount", "Past due or past habit."}}}}}};
  // An unavailable answer differs in its state and this reason alone; the medians, bills and
  // overdue part are still in it. The page therefore has to decide by `state`, not by whether
  // figures are there.
  if (unavailable) r["reason"] = "Fewer than 6 bills were paid in full by this date, so there is nothing to compare.";
  return r;
}

// A delegate has a visual parent but no QObject one: found through the item tree.
class CustomerBillsViews : public ::testing::Test {
 protected:
  // Runs before each test, so both register calls are repeated within one process and must
  // tolerate that. Animations are turned off before any page is loaded.
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    registerStoriesScreens();
    registerCustomerBillsScreens();
  }
  // Brightness and font scale live in singletons that outlast the test. Without this reset a dark
  // or enlarged test would change the colours and layout of whichever test runs next. GoogleTest
  // calls it after a fatal assertion as well.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Reads `route` at the moment of the call. A test that replaces the route must do so before
  // asking for these properties, or the page keeps the earlier script.
  QVariantMap statusProps() const {
    return {{u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs}, {u"fromYmd"_qs, u"20240401"_qs},
            {u"toYmd"_qs, u"20250331"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"status"_qs, u"open"_qs},
            {u"rpc"_qs, QVariant::fromValue(route)}};
  }
  // The journey page takes its bill as JSON text and gets no route, so all it shows comes from
  // these properties.
  QVariantMap journeyProps() const {
    return {{u"bill"_qs, json::toQString(journeyBill(0).dump())}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs},
            {u"asOn"_qs, u"20250331"_qs}};
  }
  // Loads a page and lets its layout settle before anything is read. It may hand back null when
  // loading fails, which is why most callers assert on the result. A page that fetches data can
  // still be waiting for its phase, so tests follow this with `settleUntil`.
  QObject* load(QmlHarness& h, const QString& url, const QVariantMap& props, QSize size) {
    h.stepAnimations();
    QObject* root = h.load(QUrl(url), props, size);
    h.settleLayout();
    h.settle(80);
    return root;
  }
  // Looks among the harness's objects first and then in the item tree, which is where list
  // delegates are found. A missing item gives a null string, so a wrong name shows up as a failed
  // text comparison and not as a crash.
  QString textOf(QmlHarness& h, const char* name) {
    QObject* o = h.find(QString::fromLatin1(name));
    if (!o) o = firstNamedDepthFirst(h.window()->contentItem(), QString::fromLatin1(name));
    return o ? o->property("text").toString() : QString();
  }
  // Pass `listMoved` after setting `contentY`. The first settle lets the list notice the move, the
  // sleep outlasts the pause, and the second settle lets the new rows be made and drawn.
  void shoot(QmlHarness& h, const QString& name, bool listMoved = false) {
    h.settle(120);
    // A list that moved makes its rows after a pause Qt times on the real clock, not on animation time:
    // that pause is over before the picture.
    if (listMoved) QThread::msleep(40);
    h.settle(120);
    expectReadableShot(h, name);
  }

  // The named button, in sight, drawn in the dark theme: a dark box with a light label, never the style's
  // white box.
  void expectDarkBox(QmlHarness& h, const char* name) {
    SCOPED_TRACE(name);
    auto* button = qobject_cast<QQuickItem*>(firstNamedDepthFirst(h.window()->contentItem(), QString::fromLatin1(name)));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisible());
    const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    // The whole box must lie within the window, because the samples below are taken from the
    // window's picture and would otherwise fall outside it.
    ASSERT_TRUE(QRectF(QPointF(0, 0), QSizeF(h.window()->size())).contains(box)) << "in sight";
    const QImage shot = h.window()->grabWindow();
    // Item positions are in logical pixels and the picture is in device pixels, so each point is
    // multiplied by the ratio. At ratio 2, a box with left edge 20 and centre height 100 is
    // sampled at (24, 100), which is pixel (48, 200).
    const qreal ratio = shot.devicePixelRatio();
    // The box just inside its left edge, and the lightest point of the label.
    const QColor fill = shot.pixelColor(QPointF(box.left() + 4, box.center().y()).toPoint() * ratio);
    EXPECT_LT(fill.lightnessF(), 0.35) << fill.name().toStdString();
    // Walks the middle line of the box, two pixels in from either side so that the border is not
    // counted, and keeps the lightest pixel. One stroke of the label above 0.6 is enough. The type
    // is float because Qt 6 returns lightness as float and std::max needs both arguments alike.
    float lightest = 0;
    for (int x = int(box.left()) + 2; x < int(box.right()) - 2; ++x)
      lightest = std::max(lightest, shot.pixelColor(QPoint(x, int(box.center().y())) * ratio).lightnessF());
    EXPECT_GT(lightest, 0.6);
  }

  // The route reads these at each call, so flipping one affects the next request of a page already
  // open. GoogleTest makes a new fixture for each test, so all three start as false every time.
  bool ledgerMode = false, failing = false, speedUnavailable = false;
  // The lambda holds a bare `this`, so pages that use the route must be gone before the fixture
  // is; harnesses are locals of the test body, which ends first. `name` and `q` are taken by
  // value, which keeps them in the coroutine's own frame. Failing dues and speed calls answer an
  // empty object.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    if (name == u"getFinalCustomerDues") co_return failing ? Json::object() : duesReply(q);
    if (name == u"getFinalCustomerPaymentSpeed") co_return failing ? Json::object() : speedReply(q, speedUnavailable);
    // Timing and payment status requests are told apart by report id, not by call name. `value`
    // with a default lets a request without that key pass on to `b4Reply`. When failing, timing
    // answers with the other report's id.
    if (q.value("report_id", std::string()) == "customer.payment_timing") {
      if (failing) co_return Json{{"report_id", "B4"}};
      co_return timingReply(q);
    }
    co_return b4Reply(q, ledgerMode, failing);
  });
};

// Resource addresses of the pages. The overdue list and the bill detail are loaded directly by
// address, without going through the speed page. The retry test keeps references to some of these,
// so they need to stay named objects.
const QString kJourney = u"qrc:/Velmora/Final/CustomerKit/BillJourneyScreen.qml"_qs;
const QString kStatus = u"qrc:/Velmora/Final/CustomerBills/CustomerPaymentStatusScreen.qml"_qs;
const QString kDues = u"qrc:/Velmora/Final/CustomerBills/CustomerDuesScreen.qml"_qs;
const QString kTiming = u"qrc:/Velmora/Final/CustomerBills/CustomerPaymentTimingScreen.qml"_qs;
const QString kSpeed = u"qrc:/Velmora/Final/CustomerBills/CustomerPaymentSpeedScreen.qml"_qs;
const QString kSpeedOverdue = u"qrc:/Velmora/Final/CustomerBills/PaymentSpeedVoucherList.qml"_qs;
const QString kSpeedBill = u"qrc:/Velmora/Final/CustomerBills/PaymentSpeedBillDetail.qml"_qs;

// `change` picks between the two faces of the one speed page: the summary card when false, the
// list of bills by group when true.
QVariantMap speedProps(CallRoutePtr route, bool change) {
  return {{u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs}, {u"fromDate"_qs, u"20240401"_qs},
          {u"toDate"_qs, u"20250331"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"customer"_qs, u"Apex"_qs},
          {u"rpc"_qs, QVariant::fromValue(route)}, {u"changeView"_qs, change}};
}

// Takes its rows out of the scripted speed reply, so the list shows the same bill v-sp12 that the
// summary's overdue card counts. Rows and scope are passed as JSON text.
QVariantMap speedOverdueProps(CallRoutePtr route) {
  const Json q{{"from_date", "20240401"}, {"to_date", "20250331"}};
  return {{u"title"_qs, u"Overdue bills"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs},
          {u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs},
          {u"emptyText"_qs, u"No overdue bills at this date."_qs},
          {u"rows"_qs, json::toQString(speedReply(q, false)["overdue"]["bills"].dump())},
          {u"scope"_qs, json::toQString(speedScope("20250331").dump())}, {u"rpc"_qs, QVariant::fromValue(route)}};
}

// Without `drill` the page opens on its groups for `toDate`. With it, a date and a group are added
// and the page opens on that group's bills. The group id must be one that `timingReply` sends,
// here overdue.
QVariantMap timingProps(CallRoutePtr route, bool drill) {
  QVariantMap p{{u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs}, {u"toDate"_qs, u"20250331"_qs},
                {u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"customerName"_qs, u"Apex"_qs},
                {u"rpc"_qs, QVariant::fromValue(route)}};
  if (drill) {
    p.insert(u"date"_qs, u"20250331"_qs);
    p.insert(u"group"_qs, u"{\"id\":\"overdue\",\"label\":\"Overdue\"}"_qs);
  }
  return p;
}

// Goes through answer, failure and recovery on one open page. The "all" group looked up here is
// not among the groups of the reply, so the page itself has to add it.
TEST_F(CustomerBillsViews, PaymentTimingShowsItsGroupsAndTryAgainReadsAgain) {
  QmlHarness h;
  QObject* root = load(h, kTiming, timingProps(route, false), QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<CustomerPaymentTimingState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  h.settleUntil([&] { return state->phase() == CustomerPaymentTimingState::Phase::Answered; });
  EXPECT_EQ(textOf(h, "payment-timing-date-line"), u"As on 31 Mar 2025"_qs);
  EXPECT_EQ(textOf(h, "payment-timing-heading"), u"Overdue"_qs);
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"timing-group-overdue"_qs));
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"timing-group-all"_qs));
  EXPECT_TRUE(textOf(h, "payment-timing-unassessed").startsWith(u"No payment timing for "_qs));
  EXPECT_TRUE(h.find(u"payment-timing-ledger"_qs)->property("visible").toBool());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  // The flag has to be set before `retry`, since the route reads it when the new request arrives.
  // Warnings were checked just before, so any found at the end come from the failure or the
  // recovery.
  failing = true;
  state->retry();
  h.settleUntil([&] { return state->phase() == CustomerPaymentTimingState::Phase::Failed; });
  QObject* retry = h.find(u"payment-timing-retry"_qs);
  ASSERT_TRUE(retry);
  EXPECT_TRUE(retry->property("visible").toBool());
  failing = false;
  // Emits the button's signal directly, with no mouse event or hit test; that is why its
  // visibility is checked separately. This button signals `tapped`, while the speed and status
  // pages are sent `retried`.
  QMetaObject::invokeMethod(retry, "tapped");
  h.settleUntil([&] { return state->phase() == CustomerPaymentTimingState::Phase::Answered; });
  EXPECT_EQ(state->phase(), CustomerPaymentTimingState::Phase::Answered);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(CustomerBillsViews, PaymentTimingDrillListsTheGroupsBills) {
  QmlHarness h;
  QObject* root = load(h, kTiming, timingProps(route, true), QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<CustomerPaymentTimingState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  h.settleUntil([&] { return state->phase() == CustomerPaymentTimingState::Phase::Answered; });
  EXPECT_TRUE(state->drill());
  EXPECT_TRUE(h.find(u"payment-timing-search"_qs)->property("visible").toBool());
  // The drill's amount is that of the overdue group, 2345678.5, written with Indian digit
  // grouping. The sum of the five listed rows is a different figure, so the two cannot be
  // confused.
  EXPECT_EQ(textOf(h, "payment-timing-drill-amount"), u"₹23,45,678.50"_qs);
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"timing-row-4"_qs));
  EXPECT_EQ(textOf(h, "payment-timing-load-more"), u"Load more"_qs);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(CustomerBillsViews, PaymentSpeedSummaryShowsTheCardAndTheOverdueCard) {
  QmlHarness h;
  QObject* root = load(h, kSpeed, speedProps(route, false), QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<CustomerPaymentSpeedState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  h.settleUntil([&] { return state->phase() == CustomerPaymentSpeedState::Phase::Available; });
  // The phase changes in the state object first; this further settle gives the card's items time
  // to be made and laid out before their texts are read.
  h.settle(80);
  EXPECT_EQ(textOf(h, "paymentSpeedTitle"), u"Payment speed & habit"_qs);
  EXPECT_EQ(textOf(h, "payment-speed-headline"), u"Paying 12 days slower than before"_qs);
  EXPECT_EQ(textOf(h, "payment-concern-label-earlier"), u"Earlier 5 bills"_qs);
  EXPECT_EQ(textOf(h, "payment-concern-figure-recent"), u"26 days"_qs);
  EXPECT_EQ(textOf(h, "payment-speed-closing-exact"), u"₹34,56,789.50"_qs);
  EXPECT_EQ(textOf(h, "payment-speed-date"), u"31 Mar 2025"_qs);
  // Both sides of the sample come from `sample_size` 5 in the reply, and the overdue card's count
  // of one comes from the single bill in its list.
  EXPECT_EQ(textOf(h, "payment-speed-sample"), u"5 + 5 bills"_qs);
  QQuickItem* support = firstNamedDepthFirst(h.window()->contentItem(), u"payment-speed-overdue-support"_qs);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->property("label").toString(), u"Show 1 overdue bill"_qs);
  EXPECT_TRUE(support->isVisible());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  failing = true;
  state->retry();
  h.settleUntil([&] { return state->phase() == CustomerPaymentSpeedState::Phase::Failed; });
  EXPECT_TRUE(h.find(u"payment-speed-retry"_qs)->property("visible").toBool());
  failing = false;
  QMetaObject::invokeMethod(h.find(u"payment-speed-retry"_qs), "retried");
  h.settleUntil([&] { return state->phase() == CustomerPaymentSpeedState::Phase::Available; });
  EXPECT_EQ(state->phase(), CustomerPaymentSpeedState::Phase::Available);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The page opens on the recent group, so v-sp5 and the median of 26 days are expected before any
// choice is made. After choosing earlier, the test also checks that v-sp5 is gone, which catches a
// list that adds rows instead of replacing them.
TEST_F(CustomerBillsViews, PaymentSpeedChangeViewListsTheChosenGroupsBills) {
  QmlHarness h;
  QObject* root = load(h, kSpeed, speedProps(route, true), QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<CustomerPaymentSpeedState*>(root->property("screenState").value<QObject*>());
  h.settleUntil([&] { return state->phase() == CustomerPaymentSpeedState::Phase::Available; });
  h.settle(80);
  EXPECT_EQ(textOf(h, "paymentSpeedTitle"), u"How their payments changed"_qs);
  EXPECT_EQ(textOf(h, "payment-speed-typical"), u"26 days"_qs);
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"payment-speed-bill-v-sp5"_qs));
  state->chooseGroup(u"earlier"_qs);
  h.settle(80);
  EXPECT_EQ(textOf(h, "payment-speed-typical"), u"14.5 days"_qs);
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"payment-speed-bill-v-sp0"_qs));
  EXPECT_FALSE(firstNamedDepthFirst(h.window()->contentItem(), u"payment-speed-bill-v-sp5"_qs));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(CustomerBillsViews, PaymentSpeedCardFiguresMoveUnderTheLabelsAbove1_3) {
  // Tests both sides of the limit: at exactly 1.3 the figure still stands at the top of its
  // parent, and at 1.31 it starts below the label. The scale is set before the harness loads the
  // page. One pixel of slack covers rounding of the label's height.
  for (const double scale : {1.3, 1.31}) {
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    QmlHarness h;
    QObject* root = load(h, kSpeed, speedProps(route, false), QSize(390, 844));
    auto* state = qobject_cast<CustomerPaymentSpeedState*>(root->property("screenState").value<QObject*>());
    h.settleUntil([&] { return state->phase() == CustomerPaymentSpeedState::Phase::Available; });
    h.settle(80);
    QQuickItem* label = firstNamedDepthFirst(h.window()->contentItem(), u"payment-concern-label-earlier"_qs);
    QQuickItem* figure = firstNamedDepthFirst(h.window()->contentItem(), u"payment-concern-figure-earlier"_qs);
    ASSERT_TRUE(label && figure);
    if (scale > 1.3) EXPECT_GE(figure->y(), label->height() - 1) << scale;
    else EXPECT_EQ(figure->y(), 0) << scale;
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(CustomerBillsViews, PaymentSpeedOverdueBillsAndTheBillDetail) {
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, kSpeedOverdue, speedOverdueProps(route), QSize(390, 844)));
    QQuickItem* journey = firstNamedDepthFirst(h.window()->contentItem(), u"payment-speed-open-journey-payment-speed-overdue-v-sp12"_qs);
    ASSERT_TRUE(journey);
    EXPECT_TRUE(journey->isVisible());
    EXPECT_FALSE(h.find(u"payment-speed-overdue-empty"_qs)->property("visible").toBool());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    QmlHarness h;
    // Index 2 gives 10.5 + 3 × 2 = 16.5 days, shown as 16.50. With no journey in the row, the date
    // 31 Mar 2025 can come only from the bill's voucher scope, so this also covers a bill that has
    // none to open.
    ASSERT_TRUE(load(h, kSpeedBill, {{u"row"_qs, json::toQString(speedBill(2, "20250331", false).dump())}}, QSize(390, 844)));
    EXPECT_EQ(textOf(h, "payment-speed-bill-days"), u"16.50 days to pay"_qs);
    EXPECT_EQ(textOf(h, "payment-speed-bill-as-on"), u"As on 31 Mar 2025"_qs);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(CustomerBillsViews, DuesPageShowsItsWindowsAndBills) {
  QmlHarness h;
  QVariantMap p = statusProps();
  p.insert(u"tab"_qs, u"upcoming"_qs);
  p.insert(u"asOnYmd"_qs, u"20250331"_qs);
  ASSERT_TRUE(load(h, kDues, p, QSize(390, 844)));
  EXPECT_EQ(textOf(h, "dues-exact-amount"), u"₹34,56,789.50"_qs);
  EXPECT_EQ(textOf(h, "dues-load-more"), u"Show 2 more bills"_qs);
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"dues-window-14"_qs));
  EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"dues-bill-v0"_qs));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// On the dark theme the dues page's buttons are drawn in the theme: a dark box with a light label, never the
// style's white box.
TEST_F(CustomerBillsViews, DuesButtonsAreDrawnInTheDarkTheme) {
  // Set before the page is loaded, so that it is drawn dark from its first frame. `TearDown`
  // restores the light theme.
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  QmlHarness h;
  QVariantMap p = statusProps();
  p.insert(u"tab"_qs, u"upcoming"_qs);
  p.insert(u"asOnYmd"_qs, u"20250331"_qs);
  ASSERT_TRUE(load(h, kDues, p, QSize(390, 844)));
  h.settle(120);
  const auto drawnInTheTheme = [&](const char* name) { expectDarkBox(h, name); };
  drawnInTheTheme("dues-change-date");
  drawnInTheTheme("dues-window-30");
  // The load more button lies below the first screenful, and `expectDarkBox` demands the whole
  // button within the window. The sleep gives the moved list its real-time pause, as in `shoot`.
  if (QObject* list = h.find(u"dues-list"_qs)) list->setProperty("contentY", 500);
  QThread::msleep(40);
  h.settle(120);
  drawnInTheTheme("dues-load-more");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A failed page's "Try again" is boxed as the buttons beside it are: on the dark theme a dark box, not the
// light push button of the style.
TEST_F(CustomerBillsViews, RetryButtonsAreDrawnInTheDarkTheme) {
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  QVariantMap dues = statusProps();
  dues.insert(u"asOnYmd"_qs, u"20250331"_qs);
  const struct {
    const QString& view;
    QVariantMap props;
    const char* retry;
  } pages[] = {{kDues, dues, "dues-retry"},
               {kStatus, statusProps(), "payment-status-retry"},
               {kSpeed, speedProps(route, false), "payment-speed-retry"}};
  // Set before loading, so the very first request of each page fails and the button appears
  // without an earlier answer.
  failing = true;
  for (const auto& page : pages) {
    QmlHarness h;
    ASSERT_TRUE(load(h, page.view, page.props, QSize(390, 844)));
    // Searches again on each pass, because the button may not exist until the failure has been
    // shown. A pointer taken before the wait could be null.
    h.settleUntil([&] {
      auto* retry = firstNamedDepthFirst(h.window()->contentItem(), QString::fromLatin1(page.retry));
      return retry && retry->isVisible();
    });
    h.settle(120);
    expectDarkBox(h, page.retry);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(CustomerBillsViews, TheJourneyPageShowsTheBillItsStatusAndEvents) {
  QmlHarness h;
  ASSERT_TRUE(load(h, kJourney, journeyProps(), QSize(390, 844)));
  EXPECT_EQ(textOf(h, "bill-journey-bill-title"), u"SB/24-25/0040"_qs);
  EXPECT_EQ(textOf(h, "bill-journey-hero"), u"₹7,34,567.50"_qs);
  EXPECT_EQ(textOf(h, "bill-journey-state"), u"12 days past expected payment"_qs);
  EXPECT_EQ(textOf(h, "bill-journey-basis"), u"Expected from customer payment history"_qs);
  // The whole-account bounce is the second event of the script, at index 1, and its text is looked
  // up under the number 2. The first event, the settlement, is likewise looked up as voucher 1.
  EXPECT_EQ(textOf(h, "bill-journey-bounce-2"), u"For the customer's whole account, not against this bill."_qs);
  QQuickItem* voucher = firstNamedDepthFirst(h.window()->contentItem(), u"bill-journey-voucher-1"_qs);
  ASSERT_TRUE(voucher);
  EXPECT_TRUE(voucher->isVisible());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(CustomerBillsViews, PaymentStatusRowsOpenTheirJourneyAndFailureOffersTryAgain) {
  QmlHarness h;
  QObject* root = load(h, kStatus, statusProps(), QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<CustomerPaymentStatusState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  h.settleUntil([&] { return state->phase() == CustomerPaymentStatusState::Phase::Bills; });
  EXPECT_EQ(textOf(h, "payment-status-date-basis"), u"All recorded bills up to 31-Mar-2025"_qs);
  EXPECT_EQ(textOf(h, "payment-status-load-more"), u"Load 10 more bills"_qs);
  QQuickItem* row = firstNamedDepthFirst(h.window()->contentItem(), u"bill-SB/24-25/0040"_qs);
  ASSERT_TRUE(row);
  // The row's tap pushes the kit's journey page with the bill as the server sent it.
  auto* rowState = row->property("rowState").value<QObject*>();
  ASSERT_TRUE(rowState);
  // Reads the properties the row would pass on, without tapping or opening a page. The bill is
  // compared as parsed JSON, so spacing and key order in the text do not matter, but a field
  // dropped or altered on the way does.
  const QVariantMap p = qobject_cast<CustomerBillJourneyState*>(rowState)->journeyProperties();
  EXPECT_EQ(Json::parse(p.value(u"bill"_qs).toString().toStdString()), journeyBill(0));
  EXPECT_EQ(p.value(u"asOn"_qs).toString(), u"20250331"_qs);
  EXPECT_TRUE(p.value(u"voucherOpener"_qs).value<BillVoucherOpener>());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  failing = true;
  state->retry();
  h.settleUntil([&] { return state->phase() == CustomerPaymentStatusState::Phase::Failed; });
  EXPECT_TRUE(h.find(u"payment-status-retry"_qs)->property("visible").toBool());
  failing = false;
  QMetaObject::invokeMethod(h.find(u"payment-status-retry"_qs), "retried");
  h.settleUntil([&] { return state->phase() == CustomerPaymentStatusState::Phase::Bills; });
  EXPECT_EQ(state->phase(), CustomerPaymentStatusState::Phase::Bills);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The items under `at` whose object name starts with `prefix` (shown or not).
int itemsNamed(QQuickItem* at, const QString& prefix, bool shownOnly) {
  if (!at) return 0;
  int n = at->objectName().startsWith(prefix) && (!shownOnly || at->isVisible()) ? 1 : 0;
  for (QQuickItem* c : at->childItems()) n += itemsNamed(c, prefix, shownOnly);
  return n;
}

// Of the bills held after four continuations, only the rows in sight are made, and a further page leaves the
// rows made before it in place.
TEST_F(CustomerBillsViews, PaymentStatusMakesOnlyTheBillRowsInSight) {
  // Replaced before `statusProps` is called, since that is when the page's route is taken. This
  // script honours offset and limit, so each page brings new bills; the usual one would send the
  // same five keys again.
  route = makeCallRoute([](QString, Json q) -> QCoro::Task<Json> {
    Json reply = b4Reply(q, false, false);
    const int offset = q["offset"].get<int>(), limit = q["limit"].get<int>();
    Json rows = Json::array();
    for (int i = 0; i < limit; ++i) rows.push_back(journeyBill(offset + i));
    reply["rows"] = rows;
    reply["paging"]["next_offset"] = offset + limit;
    co_return reply;
  });
  QmlHarness h;
  QObject* root = load(h, kStatus, statusProps(), QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<CustomerPaymentStatusState*>(root->property("screenState").value<QObject*>());
  h.settleUntil([&] { return state->phase() == CustomerPaymentStatusState::Phase::Bills; });
  QQuickItem* first = firstNamedDepthFirst(h.window()->contentItem(), u"bill-SB/24-25/0040"_qs);
  ASSERT_TRUE(first);
  // Each continuation must finish before the next is asked for, since its offset comes from the
  // reply before it. A first page of 5 and four of 10 make the 45 bills asserted below.
  for (int page = 0; page < 4; ++page) {
    state->loadMore();
    h.settleUntil([&] { return !state->loadingMore(); });
    ASSERT_EQ(state->phase(), CustomerPaymentStatusState::Phase::Bills);
  }
  h.settle(50);
  ASSERT_EQ(state->billList().size(), 45u);
  // The lower bound guards against a misspelt prefix, which would count zero and satisfy the upper
  // bound by itself.
  const int made = itemsNamed(h.window()->contentItem(), u"bill-SB/"_qs, true);
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 15);
  // Compares addresses: the first bill's row must be the very same item as before the four
  // continuations. A list rebuilt on each page would show the same text in a new item and fail
  // here. The old pointer is compared only, not read.
  EXPECT_EQ(firstNamedDepthFirst(h.window()->contentItem(), u"bill-SB/24-25/0040"_qs), first);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A bill with a hundred events makes only the event rows in sight.
TEST_F(CustomerBillsViews, TheJourneyMakesOnlyTheEventRowsInSight) {
  // Pads the three scripted events to a hundred with copies of the first, the settlement. The
  // bounced pair stays at indexes 1 and 2.
  Json bill = journeyBill(0);
  Json events = bill["events"];
  while (events.size() < 100) events.push_back(bill["events"][0]);
  bill["events"] = events;
  QVariantMap props = journeyProps();
  props.insert(u"bill"_qs, json::toQString(bill.dump()));
  QmlHarness h;
  ASSERT_TRUE(load(h, kJourney, props, QSize(390, 844)));
  // Hidden items are counted too, because the question is how many were made, not how many show.
  // Nearly all the events are settlements, so counting only visible bounce texts would say little.
  const int made = itemsNamed(h.window()->contentItem(), u"bill-journey-bounce-"_qs, false);
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 30);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// One look a test (theme, window, text size), so the shards share the eight of them.
class CustomerBillsLooks : public CustomerBillsViews, public ::testing::WithParamInterface<int> {};

TEST_P(CustomerBillsLooks, Screenshots) {
  // The parameter is three bits: 4 for dark, 2 for the wide window, 1 for large text. Look 5 is
  // therefore dark, 390 × 844, at scale 1.3.
  const bool dark = GetParam() & 4;
  const QSize size = GetParam() & 2 ? QSize(1280, 800) : QSize(390, 844);
  const double scale = GetParam() & 1 ? 1.3 : 1.0;
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
  // Goes on the end of every picture name and differs for each of the eight looks, so none
  // overwrites another. Look 5 gives _dark_390_x1.3 and look 0 gives _light_390.
  const QString tail = QStringLiteral("_%1_%2%3").arg(dark ? u"dark"_qs : u"light"_qs).arg(size.width())
                           .arg(scale > 1 ? u"_x1.3"_qs : QString());
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, kJourney, journeyProps(), size));
    shoot(h, u"bill_journey"_qs + tail);
    // Moves the list without a gesture. Should the list not be found, the step is skipped and the
    // picture shows the top of the page again.
    if (QObject* list = h.find(u"bill-journey-list"_qs)) list->setProperty("contentY", 700);
    shoot(h, u"bill_journey_events"_qs + tail, true);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  for (const bool ledger : {false, true}) {
    // Set before the page loads, as the mode is decided when its request is answered. It is put
    // back to false after the loop.
    ledgerMode = ledger;
    QmlHarness h;
    ASSERT_TRUE(load(h, kStatus, statusProps(), size));
    shoot(h, (ledger ? u"payment_status_ledger"_qs : u"payment_status_bills"_qs) + tail);
    if (QObject* list = h.find(u"payment-status-list"_qs)) list->setProperty("contentY", 600);
    shoot(h, (ledger ? u"payment_status_ledger_rows"_qs : u"payment_status_bills_rows"_qs) + tail, true);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  ledgerMode = false;
  for (const bool drill : {false, true}) {
    QmlHarness h;
    ASSERT_TRUE(load(h, kTiming, timingProps(route, drill), size));
    shoot(h, (drill ? u"payment_timing_drill"_qs : u"payment_timing"_qs) + tail);
    if (QObject* list = h.find(u"payment-timing-list"_qs)) list->setProperty("contentY", 600);
    shoot(h, (drill ? u"payment_timing_drill_rows"_qs : u"payment_timing_rows"_qs) + tail, true);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  for (const bool change : {false, true}) {
    QmlHarness h;
    QObject* root = load(h, kSpeed, speedProps(route, change), size);
    ASSERT_TRUE(root);
    const QString name = change ? u"payment_speed_change"_qs : u"payment_speed_summary"_qs;
    shoot(h, name + tail);
    if (QObject* list = h.find(u"payment-speed-report"_qs)) list->setProperty("contentY", 700);
    shoot(h, name + u"_overdue"_qs + tail, true);
    // Only the summary face is pictured with its sheet. It is opened last, after the scrolled
    // picture, because it would cover the report in the others.
    if (!change) {
      QObject* sheet = h.find(u"payment-speed-sample-sheet"_qs);
      ASSERT_TRUE(sheet);
      auto* state = qobject_cast<CustomerPaymentSpeedState*>(root->property("screenState").value<QObject*>());
      // The argument is wrapped as a QVariant because an untyped parameter of a QML function has
      // that type in the meta-object, and the call is matched on it.
      QMetaObject::invokeMethod(sheet, "openWith", Q_ARG(QVariant, QVariant::fromValue(state->sampleSheet())));
      shoot(h, u"payment_speed_sample_sheet"_qs + tail);
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    // Must be true before the page sends its request. It is cleared once the picture is taken, so
    // later requests get the available answer again.
    speedUnavailable = true;
    QmlHarness h;
    ASSERT_TRUE(load(h, kSpeed, speedProps(route, false), size));
    shoot(h, u"payment_speed_unavailable"_qs + tail);
    speedUnavailable = false;
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, kSpeedOverdue, speedOverdueProps(route), size));
    shoot(h, u"payment_speed_overdue_bills"_qs + tail);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    QmlHarness h;
    QVariantMap p = statusProps();
    p.insert(u"tab"_qs, u"upcoming"_qs);
    p.insert(u"asOnYmd"_qs, u"20250331"_qs);
    QObject* root = load(h, kDues, p, size);
    ASSERT_TRUE(root);
    shoot(h, u"customer_dues"_qs + tail);
    if (QObject* list = h.find(u"dues-list"_qs)) list->setProperty("contentY", 500);
    shoot(h, u"customer_dues_rows"_qs + tail, true);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}
// The range excludes its end, giving 0 to 7, which is each combination of the three bits once. A
// further bit for a new look would need this end doubled.
INSTANTIATE_TEST_SUITE_P(ThemeSizeScale, CustomerBillsLooks, ::testing::Range(0, 8));

}  // namespace customer_bills_view_test
