// The overdue movement over a scripted route: the checked echo, the picker, the dates, the change and trend
// wording, the positions; the bills list and open exposure over what the reply holds; the trend geometry.
#include "final/customer_analysis/position/customer_overdue_movement_screen.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace overdue_movement_test {

namespace om = overdue_movement;

// The guid also goes into the reference, so a test can find a bill by its guid in a serialised
// list, as the page test does with "b2".
Json bill(const std::string& guid, double amount) {
  return Json{{"voucher_guid", guid}, {"reference", "S/" + guid}, {"origin_date", "20240405"}, {"amount", amount}};
}

// Copies the four selection fields out of the question, so the reply passes the echo check
// whatever was asked; all four must be in q, because reading an absent key through a const Json is
// undefined. The figures agree with each other: 100000 now less 225000 earlier gives the change of
// -125000, and the two listed bills match bill_count.
Json movementReply(const Json& q) {
  return Json{{"question_id", "customer.overdue_movement"},
              {"selections", {{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]},
                              {"from_date", q["from_date"]}, {"to_date", q["to_date"]}}},
              {"state", "available"},
              {"customer", "Apex Traders"},
              {"headline", "Overdue position fell by ₹1.25 L"},
              {"open_exposure_headline", "Open exposure ₹3 L now"},
              {"classification", "improved"},
              {"change", -125000},
              {"current_position", {{"state", "available"}, {"amount", 100000}, {"bills", {bill("b1", 100000)}}}},
              {"earlier_position", {{"state", "available"}, {"amount", 225000}, {"bills", {bill("b2", 225000)}}}},
              {"movement_bills", {{"bill_count", 2}, {"bills", {bill("b1", 100000), bill("b2", 225000)}}}},
              {"current_open_exposure", 300000},
              {"earlier_open_exposure", 400000}};
}

// Polls done about every 5 ms while a nested event loop lets timers and coroutines run. It gives
// up after 1000 rounds, roughly five seconds, and returns without reporting anything, so a caller
// has to check the outcome itself.
void waitFor(const std::function<bool()>& done) {
  QEventLoop loop;
  for (int i = 0; i < 1000 && !done(); ++i) {
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

struct Movement {
  std::function<Json(const Json&)> answer = movementReply;
  std::vector<Json> asked;
  std::vector<std::pair<QString, QVariantMap>> pages;
  std::vector<QString> notices, rules;
  // No value stands for a picker closed without a choice; set it before the call that shows the
  // picker.
  std::optional<QVariantMap> picked;
  int picks = 0;
  // Left empty, replies come at once; otherwise it gives the wait in milliseconds for each
  // question, which lets a test make an older reply arrive after a newer one.
  std::function<int(const Json&)> delayMs;
  // The question is recorded before any wait, so asked counts questions sent, not replies
  // received. q is taken by value because it must survive the suspension, and answer is read only
  // after the wait, so a test can swap it between calls.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    EXPECT_EQ(name, u"getFinalCustomerOverdueMovement"_qs);
    asked.push_back(q);
    // The check comes first because calling an empty std::function throws.
    if (delayMs)
      if (const int ms = delayMs(q); ms > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_return answer(q);
  });
  CustomerOverdueMovementScreenState state;
  using Body = CustomerOverdueMovementScreenState::Body;

  // Services go in before the state is opened and started, since start may show the picker
  // straight away. The final processEvents lets queued work run, so without a delay the tests can
  // check the result as soon as this returns. The earlier date is 20240401 and the main date
  // 20250331.
  void open(const QString& ledger = u"led-1"_qs) {
    // The picker gives `picked`; pages, notices and rules are recorded.
    struct Recorded : OverdueMovementServices {
      explicit Recorded(Movement* t) : t(t) {}
      QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString, QString, CallRoutePtr) override {
        ++t->picks;
        co_return t->picked;
      }
      void openPage(QString id, QVariantMap p) override { t->pages.emplace_back(id, p); }
      void notice(QObject*, QString text) override { t->notices.push_back(text); }
      QCoro::Task<void> rule(DialogHost*, QString text) override {
        t->rules.push_back(text);
        co_return;
      }
      Movement* t;
    };
    state.setServices(std::make_shared<Recorded>(this));
    state.open(u"co-1"_qs, u"Sahyadri"_qs, u"20240401"_qs, u"20250331"_qs, ledger, u"Apex"_qs, route);
    state.start();
    QCoreApplication::processEvents();
  }
  // Waits for any end of the read, success or failure, so it does not itself show that a report
  // was loaded.
  void settle() {
    waitFor([this] { return state.status() != ScreenState::Status::Loading; });
  }
};

// The points sit 14 in from each side, so a width of 300 gives x = 14 and 286. y grows downwards
// and the larger amount sits at 18. The expected heights fit 58 - 40 * amount / larger: 200 gives
// 18, 100 gives 38, and two zeros both rest at 58 with no division by zero.
TEST(OverdueTrendGeometry, PointsByClassification) {
  struct Case {
    const char* name;
    double earlier, latest;
    double earlierY, latestY;
  };
  const Case cases[] = {{"improved", 200, 100, 18, 38}, {"worsened", 100, 200, 38, 18},
                        {"equal", 50, 50, 18, 18},      {"both zero", 0, 0, 58, 58}};
  for (const Case& c : cases) {
    const OverdueTrendGeometry g = OverdueTrendGeometry::of(true, c.earlier, c.latest, 300);
    EXPECT_EQ(g.earlier, QPointF(14, c.earlierY)) << c.name;
    EXPECT_EQ(g.latest, QPointF(286, c.latestY)) << c.name;
  }
  // Both amounts are usable here; the first argument alone stops the drawing.
  EXPECT_FALSE(OverdueTrendGeometry::of(false, 1, 2, 300).drawable);
}

TEST(OverdueMovementTexts, ChangeWordsAndLabels) {
  // The word carries the direction, so the amount is shown without its minus: 125000 / 100000 =
  // 1.25 lakh, "lower".
  EXPECT_EQ(om::changeText(u"improved"_qs, -125000), u"₹1.25 L lower"_qs);
  EXPECT_EQ(om::changeText(u"worsened"_qs, 5000), u"₹5 K higher"_qs);
  EXPECT_EQ(om::changeText(u"unchanged"_qs, 0), u"Unchanged"_qs);
  // With no change figure the text stays empty rather than claiming a direction.
  EXPECT_EQ(om::changeText(u"improved"_qs, std::nullopt), QString());
  // The classification wins over the number: a change of -125000 is given, yet no amount is shown.
  EXPECT_EQ(om::changeText(u"not_comparable"_qs, -125000), u"Not flagged"_qs);
  EXPECT_EQ(om::headline(u"Overdue position fell by ₹2 L"_qs), u"Overdue fell by ₹2 L"_qs);
  EXPECT_EQ(om::heroParts(125000).big, u"₹1.25"_qs);
  EXPECT_EQ(om::heroParts(125000).small, u"L"_qs);
  // Below a thousand there is no unit, so the small part is empty.
  EXPECT_EQ(om::heroParts(500).small, QString());
  // An "ENTRY:" reference is not shown to the user; the voucher number takes its place.
  EXPECT_EQ(om::billLabel(Json{{"reference", "ENTRY:123"}, {"voucher_number", "S-17"}}), u"Voucher S-17"_qs);
  // A reference of spaces counts as missing.
  EXPECT_EQ(om::billLabel(Json{{"reference", "  "}}), u"Bill reference not recorded"_qs);
  EXPECT_EQ(om::billLabel(Json{{"reference", "INV/9"}}), u"INV/9"_qs);
  // Amounts lose their sign here, numeric text such as "800" is accepted, and text that is not a
  // number gives no value instead of zero.
  EXPECT_EQ(*om::billAmount(Json{{"movement_amount", -5000}}), 5000);
  EXPECT_EQ(*om::billAmount(Json{{"earlier_amount", "800"}}), 800);
  EXPECT_FALSE(om::billAmount(Json{{"amount", "n/a"}}));
  EXPECT_EQ(om::evidenceText(u"Reduced by"_qs, Json{{"kind", "Receipt"}, {"voucher_number", "42"}, {"date", "20240405"}}),
            u"Reduced by Receipt 42 · 05-Apr-2024"_qs);
  // Without a kind the word "Voucher" is used, and the absent number and date leave no stray
  // separator.
  EXPECT_EQ(om::evidenceText(u"Added by"_qs, Json::object()), u"Added by Voucher"_qs);
  // Stricter than the amounts above: a count held as text is not parsed and reads as 0.
  EXPECT_EQ(om::movementBillCount(Json{{"movement_bills", {{"bill_count", "3"}}}}), 0);
  EXPECT_EQ(om::movementBillsText(0), u"0 bills behind this movement"_qs);
  EXPECT_EQ(om::movementBillsText(1), u"1 bill behind this movement"_qs);
  // 360 is the first width with two columns at a factor of 1.0; a factor of 1.7 forces one column
  // even at 720.
  EXPECT_TRUE(om::singleColumn(359, 1.0));
  EXPECT_FALSE(om::singleColumn(360, 1.0));
  EXPECT_TRUE(om::singleColumn(720, 1.7));
}

TEST(OverdueMovementCases, ReadsAndChecksTheEcho) {
  Movement m;
  m.open();
  // An ASSERT, because indexing asked[0] after a failed count would read outside the vector.
  ASSERT_EQ(m.asked.size(), 1u);
  EXPECT_EQ(m.asked[0], (Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"},
                              {"to_date", "20250331"}}));
  EXPECT_EQ(m.state.body(), Movement::Body::Report);
  EXPECT_EQ(m.state.customerName(), u"Apex Traders"_qs);
  EXPECT_EQ(m.state.headline(), u"Overdue fell by ₹1.25 L"_qs);
  EXPECT_EQ(m.state.changeText(), u"₹1.25 L lower"_qs);
  EXPECT_EQ(m.state.trendLabel(), u"Overdue reduced"_qs);
  EXPECT_EQ(m.state.movementText(), u"2 bills behind this movement"_qs);
  // The bar is measured against the larger of the two positions: 100000 / 225000, about 0.44.
  EXPECT_DOUBLE_EQ(m.state.latest().barFraction, 100000.0 / 225000.0);
  EXPECT_EQ(m.state.latest().exact, u"₹1,00,000"_qs);
  // Each echo that differs fails the read; the figures of another date are never shown.
  for (const char* key : {"to_date", "from_date", "ledger_guid", "company_guid"}) {
    Movement other;
    other.answer = [key](const Json& q) {
      Json r = movementReply(q);
      // The value differs from all four things asked ("co-1", "led-1", 20240401 and 20250331), so
      // each pass breaks exactly one field of the echo.
      r["selections"][key] = "20250401";
      return r;
    };
    other.open();
    EXPECT_EQ(other.state.body(), Movement::Body::Failed) << key;
    EXPECT_FALSE(other.state.held()) << key;
  }
  Movement missing;
  missing.answer = [](const Json& q) {
    Json r = movementReply(q);
    // The echo still matches here, so the failure comes from the absent section alone: an
    // available reply must carry its movement bills.
    r.erase("movement_bills");
    return r;
  };
  missing.open();
  EXPECT_EQ(missing.state.body(), Movement::Body::Failed);
  // "Try again" asks again with the same customer and dates.
  missing.answer = movementReply;
  missing.state.retry();
  QCoreApplication::processEvents();
  EXPECT_EQ(missing.state.body(), Movement::Body::Report);
  EXPECT_EQ(missing.asked.back(), missing.asked.front());
}

TEST(OverdueMovementCases, UnavailableNeedsNoSupport) {
  Movement m;
  m.answer = [](const Json& q) {
    Json r = movementReply(q);
    // Only the question id, the selections and the state remain. The right side is built in full
    // before the assignment, so reading r there is sound. The echo has to stay, while the
    // customer, positions and bills may be absent once the state is "unavailable".
    r = Json{{"question_id", r["question_id"]}, {"selections", r["selections"]}, {"state", "unavailable"}};
    return r;
  };
  m.open();
  EXPECT_EQ(m.state.body(), Movement::Body::Unavailable);
  EXPECT_EQ(m.state.unavailableText(), u"This comparison is unavailable."_qs);
}

TEST(OverdueMovementCases, PositionsAndTrendEdges) {
  Movement zero;
  zero.answer = [](const Json& q) {
    Json r = movementReply(q);
    // Zero is a real figure, not a missing one: the trend is still drawn and the bar shown, with a
    // fraction of 0.0 although both amounts are zero.
    r["current_position"]["amount"] = 0;
    r["earlier_position"]["amount"] = 0;
    r["classification"] = "unchanged";
    r["change"] = 0;
    return r;
  };
  zero.open();
  EXPECT_TRUE(zero.state.trendDrawable());
  EXPECT_EQ(zero.state.trendLabel(), u"Overdue unchanged"_qs);
  EXPECT_EQ(zero.state.changeText(), u"Unchanged"_qs);
  EXPECT_TRUE(zero.state.latest().barShown);
  EXPECT_EQ(zero.state.latest().barFraction, 0.0);

  Movement negative;
  negative.answer = [](const Json& q) {
    Json r = movementReply(q);
    // One negative position is enough to hide its bar and the trend. The label then reads as
    // incomplete even though the classification still says "improved".
    r["current_position"]["amount"] = -10;
    return r;
  };
  negative.open();
  EXPECT_FALSE(negative.state.latest().barShown);
  EXPECT_FALSE(negative.state.trendDrawable());
  EXPECT_EQ(negative.state.trendLabel(), u"Overdue comparison incomplete"_qs);

  Movement text;
  text.answer = [](const Json& q) {
    Json r = movementReply(q);
    // Three separate edges in one reply: a count held as text, a classification that cannot be
    // compared, and an earlier position without history.
    r["movement_bills"]["bill_count"] = "3";
    r["classification"] = "not_comparable";
    r["earlier_position"]["state"] = "no_history";
    return r;
  };
  text.open();
  EXPECT_EQ(text.state.movementText(), u"0 bills behind this movement"_qs);
  EXPECT_FALSE(text.state.movementEnabled());
  // Called directly although the row is disabled, to show that the state itself refuses and does
  // not depend on the view.
  text.state.openMovementBills();
  EXPECT_TRUE(text.pages.empty());
  EXPECT_EQ(text.state.changeText(), u"Not flagged"_qs);
  EXPECT_EQ(text.state.trendLabel(), u"Earlier history unavailable"_qs);
  EXPECT_EQ(text.state.headlineCaption(), u"The earlier date is not comparable."_qs);
  // The reply does carry an open exposure headline; it is held back because the dates are not
  // comparable.
  EXPECT_TRUE(text.state.exposureHeadline().isEmpty());
  EXPECT_FALSE(text.state.earlier().history);
  text.state.openEarlier();
  EXPECT_TRUE(text.pages.empty()) << "no history: the card opens nothing";
}

TEST(OverdueMovementCases, PickerFirstWithoutACustomer) {
  Movement m;
  // A ledger of spaces counts as no customer, so starting goes to the picker. It returns nothing
  // here, and no question is sent.
  m.open(u"  "_qs);
  EXPECT_EQ(m.picks, 1);
  EXPECT_EQ(m.state.body(), Movement::Body::NoCustomer);
  EXPECT_TRUE(m.asked.empty());
  // A pick with a blank guid is treated like no pick, even though it has a name.
  m.picked = QVariantMap{{u"ledger_guid"_qs, u"  "_qs}, {u"customer"_qs, u"Blank"_qs}};
  m.state.chooseCustomer();
  QCoreApplication::processEvents();
  EXPECT_EQ(m.state.body(), Movement::Body::NoCustomer);
  EXPECT_TRUE(m.asked.empty());
  // The spaces around the guid must be gone before it is sent: " led-9 " is asked as "led-9".
  m.picked = QVariantMap{{u"ledger_guid"_qs, u" led-9 "_qs}, {u"customer"_qs, u" Metro "_qs}};
  m.state.chooseCustomer();
  QCoreApplication::processEvents();
  ASSERT_EQ(m.asked.size(), 1u);
  EXPECT_EQ(m.asked[0]["ledger_guid"], "led-9");
  EXPECT_EQ(m.asked[0]["from_date"], "20240401") << "the dates stay";
}

TEST(OverdueMovementCases, DatesAreCheckedAndOnlyTheNewestCounts) {
  Movement m;
  m.open();
  // The second argument picks the date to change: true for the earlier comparison date, false for
  // the main date. Both are now 20250331, which the following checks start from.
  m.state.applyDate(u"20250331"_qs, true);  // equal to the main date: accepted
  ASSERT_EQ(m.asked.size(), 2u);
  EXPECT_EQ(m.asked[1]["from_date"], "20250331");
  m.state.applyDate(u"20250331"_qs, true);  // the same again: nothing
  EXPECT_EQ(m.asked.size(), 2u);
  m.state.applyDate(u"20250401"_qs, true);  // a day after the main date: refused
  EXPECT_EQ(m.asked.size(), 2u);
  ASSERT_EQ(m.notices.size(), 1u);
  EXPECT_EQ(m.notices[0], u"The comparison date must be earlier than the main date."_qs);
  // A refused date leaves the old one in place, so the screen and its figures still agree.
  EXPECT_EQ(m.state.earlierYmd(), u"20250331"_qs);
  m.state.applyDate(u"20250330"_qs, false);  // main before comparison: refused
  EXPECT_EQ(m.notices.size(), 2u);
  EXPECT_EQ(m.state.latestYmd(), u"20250331"_qs);

  // Two quick changes: the first reply comes late and is dropped.
  Movement quick;
  quick.open();
  // Set after open, so the first read is not delayed. Of the two changes below, only the one for
  // 20250630 waits; the one for 20250731 overtakes it.
  quick.delayMs = [](const Json& q) { return q["to_date"] == "20250630" ? 150 : 0; };
  quick.state.applyDate(u"20250630"_qs, false);
  quick.state.applyDate(u"20250731"_qs, false);
  // Three questions: the one from open and one for each change. The older question is sent too; it
  // is its reply that is ignored.
  waitFor([&] { return quick.asked.size() == 3 && quick.state.held(); });
  QEventLoop loop;
  // Runs on for 300 ms, longer than the 150 ms delay, so the late reply has had time to land.
  // Checking straight away could pass before it arrives.
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_TRUE(quick.state.held());
  EXPECT_EQ((*quick.state.held())["selections"]["to_date"], "20250731");
  EXPECT_EQ(quick.state.body(), Movement::Body::Report);
}

TEST(OverdueMovementCases, RowsOpenTheirPages) {
  Movement m;
  m.open();
  m.state.openLatest();
  m.state.openMovementBills();
  m.state.openExposure();
  m.state.openAgeing();
  // Pages are recorded in call order, so the indexes below follow the four calls above.
  ASSERT_EQ(m.pages.size(), 4u);
  EXPECT_EQ(m.pages[0].second.value(u"title"_qs).toString(), u"Latest overdue"_qs);
  EXPECT_EQ(m.pages[0].second.value(u"asOnYmd"_qs).toString(), u"20250331"_qs);
  EXPECT_EQ(m.pages[1].second.value(u"title"_qs).toString(), u"Bills behind this movement"_qs);
  EXPECT_EQ(m.pages[2].first, u"customerOpenExposure"_qs);
  EXPECT_EQ(m.pages[3].first, u"receivablesAgeing"_qs);
  EXPECT_EQ(m.pages[3].second.value(u"method"_qs).toString(), u"fifo_adjusted"_qs);
  EXPECT_EQ(m.pages[3].second.value(u"backLabel"_qs).toString(), u"Back to customer analysis"_qs);
  // The pages read through the chain's own route.
  EXPECT_EQ(m.pages[0].second.value(u"rpc"_qs).value<CallRoutePtr>(), m.route);
  m.state.openEarlier();
  ASSERT_EQ(m.pages.size(), 5u);
  EXPECT_EQ(m.pages[4].first, u"customerOverdueBills"_qs);
  EXPECT_EQ(m.pages[4].second.value(u"title"_qs).toString(), u"Earlier overdue"_qs);
  // The earlier card uses the comparison date, while the latest card above uses the main date
  // 20250331.
  EXPECT_EQ(m.pages[4].second.value(u"asOnYmd"_qs).toString(), u"20240401"_qs);
  // The bills travel as text inside the page's parameters; "b2" occurs only in the earlier
  // position's bill, so finding it shows that the right list was passed.
  EXPECT_NE(m.pages[4].second.value(u"bills"_qs).toString().indexOf(u"b2"_qs), -1);

  // The overdue rule's sheet: the reply's small-balance text, else the pointer to Open exposure.
  m.state.showRule();
  Movement told;
  told.answer = [](const Json& q) {
    Json r = movementReply(q);
    r["field_info"] = {{"small_balances", "Bills under ₹100 are small balances."}};
    return r;
  };
  told.open();
  // The rule text comes from the reply, so the read must have ended before the rule is shown.
  told.settle();
  told.state.showRule();
  ASSERT_EQ(m.rules.size(), 1u);
  EXPECT_EQ(m.rules[0], u"Small-balance details are available in Open exposure."_qs);
  ASSERT_EQ(told.rules.size(), 1u);
  EXPECT_EQ(told.rules[0], u"Bills under ₹100 are small balances."_qs);
}

// ---- the bills list and open exposure ----

struct Bills {
  std::vector<UniversalVoucherRequest> opened;
  std::vector<VoucherDrilldownOptions> options;
  // Set before openVoucher to keep an opening in progress; released then lets it finish.
  bool hold = false;
  bool released = false;
  // Answers with an empty object; these tests use the route to check that the same one is handed
  // on.
  CallRoutePtr route = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json::object(); });
  OverdueBillsScreenState state;
  void open(const Json& bills) {
    // Records each opening, held while `hold` until `released`.
    struct Held : OverdueBillsServices {
      explicit Held(Bills* t) : t(t) {}
      QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
        // Recorded before the wait, so opened also counts an opening that is still held.
        t->opened.push_back(r);
        t->options.push_back(o);
        while (t->hold && !t->released) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return;
      }
      Bills* t;
    };
    state.setServices(std::make_shared<Held>(this));
    state.open(u"Latest overdue"_qs, u"20250331"_qs, u"co-1"_qs, u"Sahyadri"_qs, u"Apex"_qs, bills, route);
  }
  // Turns the rows into a short list of kind numbers, so one comparison checks both their order
  // and their count. In the test below, 0 is a bill, 1 its due-date journey link and 3 a line of
  // settlement evidence.
  QStringList kinds() const {
    QStringList out;
    for (const OverdueBillItem& i : state.itemList()) out << QString::number(i.kind);
    return out;
  }
};

TEST(OverdueBillsCases, BlocksOfABill) {
  Bills empty;
  empty.open(Json::array());
  EXPECT_TRUE(empty.state.noBills());
  EXPECT_EQ(empty.state.asOnLine(), u"As on 31-Mar-2025"_qs);
  EXPECT_TRUE(empty.state.itemList().empty());

  Bills b;
  // Fills nearly every optional block. Only the earlier journey has content, the later one being
  // an empty object, and the second evidence entry lacks a guid, kind and date to exercise the
  // fallbacks.
  Json one{{"voucher_guid", "v1"}, {"reference", "ENTRY:123"}, {"voucher_number", "S-17"}, {"origin_date", "20240405"},
           {"basis_label", "Bill terms"}, {"movement_amount", -5000},
           {"earlier_due_date_journey", {{"as_on", "20240401"}, {"status", "overdue"}}},
           {"due_date_journey", Json::object()}, {"earlier_amount", 5000},
           {"movement_reason", "Paid after the earlier date."},
           {"settlement_evidence", {{{"voucher_guid", "r1"}, {"kind", "Receipt"}, {"voucher_number", "42"}, {"date", "20240405"}, {"amount", 3000}},
                                    {{"voucher_number", "43"}, {"amount", 2000}}}}};
  // No voucher guid, which is what turns the subtitle into an opening balance.
  Json opening{{"reference", "OB-1"}, {"earlier_amount", 800}};
  b.open(Json::array({one, opening, "not a map"}));
  const auto& items = b.state.itemList();
  // The first bill gives five rows, 0 1 2 3 3. The opening balance and the entry that is not an
  // object give one bare row each, so a malformed entry still shows instead of vanishing.
  ASSERT_EQ(b.kinds(), (QStringList{"0", "1", "2", "3", "3", "0", "0"}));
  EXPECT_EQ(items[0].title, u"Voucher S-17"_qs);
  EXPECT_EQ(items[0].subtitle, u"05-Apr-2024 · Bill terms"_qs);
  EXPECT_EQ(items[0].amount, u"₹5,000.00"_qs);
  EXPECT_EQ(items[1].linkText, u"Due-date journey · 1 April 2024"_qs) << "only the earlier journey";
  EXPECT_EQ(items[1].journeyAmount, u"5000"_qs);
  EXPECT_EQ(items[1].party, u"Apex"_qs);
  EXPECT_EQ(items[3].title, u"Reduced by Receipt 42 · 05-Apr-2024"_qs);
  EXPECT_EQ(items[3].viewKey, u"overdue-evidence-r1"_qs);
  EXPECT_EQ(items[4].title, u"Reduced by Voucher 43"_qs);
  // Without a guid the key is built from the wording, the number and the date; the date is absent,
  // hence the trailing dash.
  EXPECT_EQ(items[4].viewKey, u"overdue-evidence-Reduced by-43-"_qs);
  EXPECT_FALSE(items[3].gapAfter);
  EXPECT_TRUE(items[4].gapAfter) << "a gap after the bill's evidence";
  EXPECT_EQ(items[5].title, u"OB-1"_qs);
  EXPECT_EQ(items[5].subtitle, u"Opening balance · no voucher"_qs);
  EXPECT_EQ(items[5].amount, u"₹800.00"_qs);
  EXPECT_FALSE(items[5].gapAfter) << "no evidence, no gap";
  EXPECT_EQ(items[6].title, u"Bill reference not recorded"_qs);
  EXPECT_EQ(items[6].amount, u"—"_qs);
}

TEST(OverdueBillsCases, OneVoucherOpensAtATimeOverTheChainsRoute) {
  Bills b;
  b.hold = true;
  b.open(Json::array({Json{{"voucher_guid", "v1"}, {"reference", "S/1"}, {"amount", 10}}}));
  b.state.openVoucher(u"v1"_qs);
  QCoreApplication::processEvents();
  ASSERT_EQ(b.opened.size(), 1u);
  EXPECT_TRUE(b.state.busy());
  // The second tap is dropped, not queued: the count is still one at the end of the test, long
  // after the first opening finished.
  b.state.openVoucher(u"v2"_qs);  // a second tap while one opens
  QCoreApplication::processEvents();
  EXPECT_EQ(b.opened.size(), 1u);
  EXPECT_EQ(b.opened[0], (UniversalVoucherRequest{u"co-1"_qs, u"Sahyadri"_qs, u"v1"_qs}));
  EXPECT_EQ(b.options[0].snapshotRpc, b.route);
  // Checked before the call because an empty function would throw.
  ASSERT_TRUE(b.options[0].canPresent);
  EXPECT_TRUE(b.options[0].canPresent());
  EXPECT_TRUE(b.options[0].load);
  b.released = true;
  waitFor([&] { return !b.state.busy(); });
  EXPECT_FALSE(b.state.busy());
  // The callback follows the opening it was made for: true while that is in progress, false once
  // it has ended, so a late result is not presented.
  EXPECT_FALSE(b.options[0].canPresent()) << "the list's own opening is over";
  // The list is idle by now, so it is the empty guid that stops this call.
  b.state.openVoucher(QString());
  EXPECT_EQ(b.opened.size(), 1u);
}

TEST(ExposureComparisonCases, CardRules) {
  std::vector<std::pair<QString, QVariantMap>> pages;
  // Records the pages opened; nothing else reaches out.
  struct Pages : OverdueMovementServices {
    explicit Pages(std::vector<std::pair<QString, QVariantMap>>& pages) : pages(pages) {}
    void openPage(QString id, QVariantMap p) override { pages.emplace_back(id, p); }
    void notice(QObject*, QString) override {}
    QCoro::Task<void> rule(DialogHost*, QString) override { co_return; }
    QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString, QString, CallRoutePtr) override {
      co_return std::nullopt;
    }
    // A reference to the test's own vector, which is declared before the state and so outlives the
    // services it holds.
    std::vector<std::pair<QString, QVariantMap>>& pages;
  };
  ExposureComparisonState e;
  e.setServices(std::make_shared<Pages>(pages));
  // The two sides are deliberately uneven. Due now is 0 on the latest side and -200 on the earlier
  // one, small balances are 0 and 90, and unassessed is absent and 50: a row is hidden for zero or
  // a missing figure but shown for a negative one.
  Json reply{{"classification", "improved"}, {"current_as_on", "20250331"}, {"current_open_exposure", 300000},
             {"current_overdue", 100000}, {"current_not_yet_due", 200000}, {"current_due_now", 0},
             {"earlier_due_now", -200}, {"earlier_unassessed", 50},
             {"small_balances", {{"current_amount", 0}, {"earlier_amount", 90}, {"earlier_bills", {bill("s1", 90)}}}}};
  // The route may be null here because the cards are built from the reply alone.
  e.open(reply, u"Apex"_qs, u"co-1"_qs, u"Sahyadri"_qs, nullptr);
  const ExposureCardView latest = e.latestCard(), earlier = e.earlierCard();
  EXPECT_EQ(latest.title, u"Latest · 31-Mar-2025"_qs);
  EXPECT_EQ(latest.compact, u"₹3 L"_qs);
  EXPECT_FALSE(latest.dueNowShown);
  EXPECT_FALSE(latest.smallShown);
  EXPECT_FALSE(latest.unassessedShown);
  EXPECT_TRUE(earlier.dueNowShown);
  EXPECT_TRUE(earlier.smallShown);
  EXPECT_TRUE(earlier.unassessedShown);
  EXPECT_EQ(latest.overdue, u"₹1,00,000.00"_qs);
  // The reply has no earlier_overdue, and a missing figure shows as a dash, never as zero rupees.
  EXPECT_EQ(earlier.overdue, u"—"_qs);
  EXPECT_TRUE(e.comparable());
  // true asks for the latest side, whose small balance is 0, so nothing opens; false asks for the
  // earlier side, which has 90 and one bill.
  e.openSmallBalances(true);
  EXPECT_TRUE(pages.empty());
  e.openSmallBalances(false);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].second.value(u"title"_qs).toString(), u"Earlier small balances"_qs);
  reply["classification"] = "not_comparable";
  // Opening the same state again must replace the earlier reply, including whether the dates can
  // be compared.
  e.open(reply, u"Apex"_qs, u"co-1"_qs, u"Sahyadri"_qs, nullptr);
  EXPECT_FALSE(e.comparable());
}

}  // namespace overdue_movement_test
