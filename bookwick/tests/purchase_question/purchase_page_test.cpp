// The purchase question page over a scripted server: the limits each question asks for, the search wait on the
// clock, late replies dropped, levels kept and restored, paging under a moving book, vouchers after their proof,
// the period rules, the choices and the export; then the page drawn offscreen, light in the dark app.
#include "core/call_route.h"
#include "core/clock.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "final/purchase/screen/purchase_screens.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"
#include "tests/support/item_depth_first.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace purchase_page_test {

// Answers like the cloud: ledgers (or suppliers) at the top, a drill's bills below; `hero` and `rowCount` let
// a test move the books between pages.
struct Server {
  std::string hero = "2500.00";
  // Length of the top-level list. With 25 rows and a limit of 10 the pages run 0 to 9, 10 to 19
  // and 20 to 24; a drill has 3 bills whatever this says.
  int rows = 25;
  int rowCountShift = 0;  // added to row_count from the second page on
  // fail makes a read throw, refuseProof answers a voucher drill with no_activity, and noChoices
  // empties the supplier list while the rest of the reply stays whole.
  bool fail = false, refuseProof = false, noChoices = false;
  // Real milliseconds, slept on the event loop. A FakeClock neither shortens nor holds them, so a
  // test can freeze the page's search wait and still let a reply land.
  int delayMs = 0;
  // Parameters of the question reads in the order sent, logged before the delay or failure, so a
  // read that throws is counted too. Date period requests are left out.
  std::vector<Json> calls;

  static Json periods() {
    const auto sel = [](const char* from, const char* to, const char* label, const char* key) {
      return Json{{"from_date", from}, {"to_date", to}, {"label", label}, {"key", key}};
    };
    return Json{{"reference_date", "20250115"}, {"unit", "months"}, {"mode", "complete"}, {"year_basis", "financial"},
                {"options", Json::array({sel("20240401", "20250331", "FY 2024-25", "fy")})},
                {"quick_periods", Json::array({sel("20240401", "20250331", "This FY", "fy")})},
                {"selection", sel("20240401", "20250331", "FY 2024-25", "fy")}};
  }

  // Builds the reply from the request and the fields above, in one of three shapes: the proof of
  // one voucher, a page of rows, or the full export.
  Json answer(const Json& p) {
    const std::string id = p["question_id"];
    Json sel = p;
    // The echo carries the scope without the question id, paging and export flag. Left in, they
    // would make the selection differ from the one the page asked about, and the reader refuses a
    // changed scope.
    for (const char* k : {"question_id", "offset", "limit", "export"}) sel.erase(k);
    Json r{{"question_id", id},
           {"question", {{"id", id}, {"wording", "How much did we purchase?"}, {"destination", "built_purchase_question"},
                         {"tags", {{"entity", {"purchase"}}, {"variable", {"net"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
           {"state", "available"}, {"selection", sel}, {"field_info", {{"value", "Net debit to the Purchase ledgers."}}},
           {"basis", "Before GST"}, {"list_revision", "rev-1"},
           {"hero", {{"label", "Net purchase"}, {"value", hero}, {"kind", "money"}}},
           {"metrics", Json::array({Json{{"label", "Bills"}, {"value", 25}, {"kind", "count"}}})},
           {"supplier_choices", Json::array({Json{{"supplier_guid", "s-1"}, {"label", "STEEL TRADERS"}},
                                             Json{{"supplier_guid", "s-2"}, {"label", "Ram Metals"}}})},
           {"unit_choices", Json::array({Json{{"unit", "kg"}}, Json{{"unit", "nos"}}})},
           {"trend", {{"rows", Json::array({Json{{"key", "202404"}, {"month", "202404"}, {"value", "100"}, {"from_date", "20240401"},
                                                 {"to_date", "20240430"}, {"label", "Apr 2024"}, {"drill", {{"kind", "months"}, {"month", "202404"}}}}})}}}};
    if (p.value("supplier_guid", "") == "s-9" || noChoices) r["supplier_choices"] = Json::array();
    const Json drill = p.value("drill", Json());
    if (drill.is_object() && drill.value("kind", "") == "voucher") {
      // rfind with position 0 is a prefix test: v-0 is inside, l-0 is not. The guid is echoed only
      // when inside, since the proof needs both an available state and the same guid.
      const bool inside = !refuseProof && drill.value("voucher_guid", "").rfind("v-", 0) == 0;
      r["state"] = inside ? "available" : "no_activity";
      if (inside) r["voucher_guid"] = drill["voucher_guid"];
      r["rows"] = Json::array();
      r["row_count"] = 0;
      r["shown_count"] = 0;
      r["has_more"] = false;
      r["export"] = {{"columns", Json::array()}};
      return r;
    }
    const bool bills = drill.is_object();
    const int count = bills ? 3 : rows;
    const int offset = p["offset"].get<int>(), limit = p["limit"].get<int>();
    const bool all = p.contains("export");
    // A page stops at the shorter of the list and the asked range: offset 20 with limit 10 ends at
    // 25, not 30. An export ignores both numbers and takes the whole list.
    const int end = all ? count : std::min(count, offset + limit);
    Json list = Json::array();
    // Keys carry the absolute index, so page two begins at l-10 and not at l-0 again. Row 1 of a
    // plain list is labelled 202405 to give the page a label it must show as a month. A bill's
    // date follows the drill's side, because the reader refuses a booking date outside the period:
    // 20240510 for the main one, 20230510 for the comparison.
    for (int i = all ? 0 : offset; i < end; ++i) {
      const std::string n = std::to_string(i);
      if (bills)
        list.push_back({{"key", "v-" + n}, {"label", n}, {"value", "10.00"}, {"voucher_guid", "v-" + n}, {"booking_date", drill.value("side", "") == "comparison" ? "20230510" : "20240510"},
                        {"voucher_type", "Purchase"}, {"voucher_number", "P/" + n}, {"supplier_label", "STEEL TRADERS"}});
      else if (id == "purchase.comparison")
        list.push_back({{"key", "c-" + n}, {"label", "SUPPLIER " + n}, {"value", "-40.00"}, {"current_value", "60.00"},
                        {"comparison_value", "100.00"}, {"bar_start_fraction", 0.3}, {"bar_height_fraction", 0.2},
                        {"drills", {{"current", {{"kind", "ledger"}, {"ledger_guid", "l-" + n}}},
                                    {"comparison", {{"kind", "ledger"}, {"ledger_guid", "l-" + n}, {"side", "comparison"}}}}}});
      else
        list.push_back({{"key", "l-" + n}, {"label", i == 1 ? "202405" : "LEDGER " + n}, {"value", "100.00"}, {"bar_fraction", 0.5},
                        {"drill", {{"kind", "ledger"}, {"ledger_guid", "l-" + n}}}});
    }
    r["rows"] = all ? Json::array() : list;
    // With a shift of 1 the first page reports 25 and the next one 26, which is how books that
    // change between two reads look to the page.
    r["row_count"] = count + (offset > 0 ? rowCountShift : 0);
    r["shown_count"] = end - (all ? 0 : offset);
    r["displayed_count"] = end;
    r["has_more"] = !all && end < count;
    if (!all && end < count) r["next_offset"] = end;
    if (id == "purchase.comparison") {
      r["chart"] = {{"zero_fraction", 0.5}};
      r["metrics"] = Json::array({Json{{"label", "Main period"}, {"value", "2500.00"}, {"kind", "money"}, {"role", "current"}},
                                  Json{{"label", "Compare with"}, {"value", "1900.00"}, {"kind", "money"}, {"role", "comparison"}}});
    }
    // The reply offers voucher_guid as a column, but the export test expects a header of Name and
    // Value alone.
    r["export"] = {{"columns", Json::array({Json{{"key", "label"}, {"label", "Name"}}, Json{{"key", "voucher_guid"}, {"label", "Voucher"}},
                                            Json{{"key", "value"}, {"label", "Value"}}})},
                   {"complete", all}, {"rows", all ? list : Json::array()}};
    if (drill.is_object() && drill.contains("month")) r["coverage"] = {{"drill_period", {{"from_date", "20240501"}, {"to_date", "20240531"}}}};
    return r;
  }

  // The handler keeps a pointer to this server, so the server must stay at the same address and
  // outlive the route. The fixture declares server before route for that reason.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      if (name == u"getFinalDatePeriods"_s) co_return periods();
      calls.push_back(params);
      // Both switches are copied before the wait, so changing them does not touch a read already
      // on its way. The books are different: answer() runs after the wait and uses the rows and
      // hero of that later moment.
      const bool failNow = fail;
      const int delay = delayMs;
      if (delay) co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
      if (failNow) throw std::runtime_error("server down");
      co_return answer(params);
    });
  }
};

class PurchasePage : public ::testing::Test {
 protected:
  // Opens a page on the common company and financial year and runs the event loop until its first
  // read ends, with an answer or a failure. Tests that need an answer check available()
  // afterwards.
  void open(PurchaseQuestionScreenState& s, const char* id, QVariantMap extra = {}) {
    // Records the vouchers, sheets and pages opened.
    struct Recorded : PurchaseQuestionServices {
      explicit Recorded(PurchasePage* t) : t(t) {}
      QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
        // The page must hand over a loader with the request. The recorder does not call it, so no
        // voucher detail read shows up in the server's log.
        EXPECT_TRUE(o.load);
        t->vouchers.push_back(r.voucherGuid);
        co_return;
      }
      QCoro::Task<void> showExport(DialogHost*, QString csv, QString title) override {
        t->shared.emplace_back(csv, title);
        co_return;
      }
      QCoro::Task<QVariant> push(QString screen, QVariantMap p) override {
        t->pushed.emplace_back(screen, p);
        co_return QVariant();
      }
      PurchasePage* t;
    };
    s.setServices(std::make_shared<Recorded>(this));
    QVariantMap p{{u"listingId"_s, QString::fromLatin1(id)}, {u"wording"_s, u"How much did we purchase?"_s},
                  {u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                  {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}};
    // insert() replaces an existing key, so extra wins over the defaults. That lets a test pass
    // the parameters of a recorded push whole.
    for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
    s.open(p);
    settle(s);
  }
  static bool settle(PurchaseQuestionScreenState& s) {
    // All four kinds of work must be over. It gives up after 5 real seconds and returns false;
    // under a frozen clock it cannot finish while a typed search is still waiting, so the clock
    // must be advanced first.
    return QTest::qWaitFor([&] { return !s.reading() && !s.loadingMore() && !s.exporting() && !s.openingVoucher(); }, 5000);
  }
  Server server;
  CallRoutePtr route = server.route();
  std::vector<QString> vouchers;
  std::vector<std::pair<QString, QString>> shared;
  std::vector<std::pair<QString, QVariantMap>> pushed;
};

TEST_F(PurchasePage, PurchasePageFlowLimitsAndTopN) {
  struct Case {
    const char* id;
    qint64 limit;
    bool topN;
  };
  for (const Case& c : {Case{"purchase.overview", 500, false}, Case{"purchase.top_suppliers", 5, true},
                        Case{"purchase.recent_bills", 5, false}, Case{"purchase.returns", 5, false}, Case{"purchase.ledgers", 10, false}}) {
    server.calls.clear();
    PurchaseQuestionScreenState s;
    open(s, c.id);
    ASSERT_FALSE(server.calls.empty()) << c.id;
    EXPECT_EQ(server.calls[0]["limit"], c.limit) << c.id;
    EXPECT_EQ(server.calls[0].contains("top_n"), c.topN) << c.id;
    if (c.topN) EXPECT_EQ(server.calls[0]["top_n"], 3);
  }
  // An overview row opens a new page at its drill, which asks for 12.
  PurchaseQuestionScreenState top;
  open(top, "purchase.overview");
  ASSERT_TRUE(top.available());
  EXPECT_EQ(top.mainBlock(), PurchaseQuestionScreenState::MainBlock::Summary);
  top.openBreakup(0);
  QTest::qWait(0);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::purchaseQuestion);
  EXPECT_EQ(pushed[0].second.value(u"drillLabel"_s).toString(), u"LEDGER 0"_s);
  server.calls.clear();
  PurchaseQuestionScreenState drilled;
  open(drilled, "purchase.overview", pushed[0].second);
  ASSERT_TRUE(drilled.available());
  EXPECT_EQ(server.calls[0]["limit"], 12);
  EXPECT_EQ(server.calls[0]["drill"], (Json{{"kind", "ledger"}, {"ledger_guid", "l-0"}}));
  EXPECT_EQ(drilled.title(), u"Purchase bills"_s);
  EXPECT_TRUE(drilled.list().value(u"billList"_s).toBool());
  EXPECT_EQ(drilled.list().value(u"countLine"_s).toString(), u"3 of 3 bills"_s);
  // A concentration question inside a months drill asks for 3.
  server.calls.clear();
  PurchaseQuestionScreenState months;
  open(months, "purchase.top_suppliers", {{u"drillJson"_s, u"{\"kind\":\"months\"}"_s}});
  EXPECT_EQ(server.calls[0]["limit"], 3);
}

TEST_F(PurchasePage, PurchasePageFlowSearchWaitsAndLateRepliesAreDropped) {
  FakeClock clock;
  // Time on this clock moves only through advance(), so the search waits below are exact and do
  // not depend on how fast the machine is. It is installed before the page is opened.
  clock.setAutoAdvance(false);
  ScopedClock installed(clock);
  PurchaseQuestionScreenState s;
  open(s, "purchase.ledgers");
  ASSERT_TRUE(s.available());
  EXPECT_TRUE(s.showSearch());
  const size_t before = server.calls.size();
  // The keys come at 0, 100 and 200 ms and the loop ends at 300. Had the first key's 280 ms wait
  // not been restarted, a read would have gone out by now; the count below shows that none has.
  for (const char* typed : {"r", "ra", "ram"}) {
    s.searchChanged(QString::fromLatin1(typed));
    EXPECT_TRUE(s.reading());  // each keystroke clears the answer at once
    EXPECT_FALSE(s.hasAnswer());
    clock.advance(std::chrono::milliseconds(100));
    QTest::qWait(0);
  }
  EXPECT_EQ(server.calls.size(), before);
  // The last key was at 200 ms and 100 have passed since; these 180 complete its 280 ms wait.
  clock.advance(std::chrono::milliseconds(180));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == before + 1; }, 2000));
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(server.calls.back()["search"], "ram");
  QTest::qWait(20);
  EXPECT_EQ(server.calls.size(), before + 1);  // three keystrokes, one read

  // A slow reply that lands after typing changes nothing.
  server.delayMs = 80;
  s.read();
  QTest::qWait(10);
  s.searchChanged(u"rams"_s);
  QTest::qWait(150);
  EXPECT_TRUE(s.reading());
  EXPECT_FALSE(s.hasAnswer());
  // Nor one that lands after the page closed.
  clock.advance(std::chrono::milliseconds(280));
  QTest::qWait(10);
  s.close();
  QTest::qWait(150);
  EXPECT_FALSE(s.hasAnswer());
}

TEST_F(PurchasePage, PurchasePageFlowLevelsBackAndPaging) {
  PurchaseQuestionScreenState s;
  open(s, "purchase.ledgers");
  ASSERT_TRUE(s.available());
  ASSERT_EQ(s.rows()->rowCount(), 10);
  s.more();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(server.calls.back()["offset"], 10);
  EXPECT_EQ(s.rows()->rowCount(), 20);
  // The second reply counts its own 10 rows; 20 shows that the page adds the counts up when it
  // appends them.
  EXPECT_EQ(s.answer()->at("shown_count"), 20);
  // A drill in place into a six-digit label shows the month; back without a call restores the offset.
  s.setOffset(320);
  const size_t calls = server.calls.size();
  s.openRow(1);
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.drillLabel().value_or(QString()), OnbFmt::month(u"202405"_s));
  EXPECT_EQ(s.frames().size(), 1u);
  EXPECT_EQ(s.title(), u"Purchase bills"_s);
  EXPECT_EQ(server.calls.back()["limit"], 10);
  std::vector<double> jumps;
  QObject::connect(&s, &PurchaseQuestionScreenState::scrollRequested, [&](double y) { jumps.push_back(y); });
  EXPECT_TRUE(s.back());
  // The one extra call is the drill's own read. back() sent none and still shows both loaded
  // pages, 20 rows.
  EXPECT_EQ(server.calls.size(), calls + 1);
  EXPECT_TRUE(s.available());
  EXPECT_EQ(s.rows()->rowCount(), 20);
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0], 320);
  EXPECT_FALSE(s.back());
  // After a period change at the deeper level, back reads again.
  s.openRow(2);
  ASSERT_TRUE(settle(s));
  QVariantMap period = finalSelectionToMap(s.period());
  period[u"fromYmd"_s] = u"20240501"_s;
  s.dateChanged(period);
  ASSERT_TRUE(settle(s));
  const size_t beforeBack = server.calls.size();
  // The stored rows belong to the old period, so back() returns to the level but reads it afresh
  // with the new dates and without the drill.
  EXPECT_TRUE(s.back());
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(server.calls.size(), beforeBack + 1);
  EXPECT_EQ(server.calls.back()["from_date"], "20240501");
  EXPECT_FALSE(server.calls.back().contains("drill"));
  // Page 2 under another row count keeps the rows under the note.
  server.rowCountShift = 1;
  s.more();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.rows()->rowCount(), 10);
  EXPECT_EQ(s.pagingError(), u"More bills could not load. Retry or refresh this answer."_s);
}

TEST_F(PurchasePage, PurchasePageFlowVouchersAfterTheirProof) {
  PurchaseQuestionScreenState s;
  open(s, "purchase.ledgers");
  s.openRow(0);  // in place: a ledger's bills
  ASSERT_TRUE(settle(s));
  ASSERT_TRUE(s.available());
  // On a bill, openRow first sends the bill as a voucher drill and opens it only when the reply
  // confirms it. The drill below keeps the ledger, so the proof is about this list and not just
  // about the guid.
  s.openRow(0);
  ASSERT_TRUE(settle(s));
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(vouchers[0], u"v-0"_s);
  EXPECT_EQ(server.calls.back()["drill"], (Json{{"kind", "voucher"}, {"ledger_guid", "l-0"}, {"voucher_guid", "v-0"}}));
  EXPECT_FALSE(s.openingVoucher());
  server.refuseProof = true;
  s.openRow(1);
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(s.voucherError(), u"This purchase voucher could not open. Please retry."_s);
  // On the recent-bills list a bill drills to its detail instead.
  PurchaseQuestionScreenState recent;
  EXPECT_EQ(purchase_rules::classify(u"purchase.recent_bills"_s, nullptr, nullptr).recent, true);
}

TEST_F(PurchasePage, PurchasePageFlowPeriodRulesAndChoices) {
  // Before the first answer: a button only for a kind already chosen.
  server.fail = true;
  PurchaseQuestionScreenState s;
  open(s, "purchase.ledgers", {{u"supplierGuid"_s, u"s-1"_s}});
  ASSERT_TRUE(s.failed());
  QVariantList controls = s.controls();
  ASSERT_EQ(controls.size(), 1);
  EXPECT_EQ(controls[0].toMap().value(u"label"_s).toString(), u"Selected supplier"_s);
  server.fail = false;
  s.retry();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.selectedLabel(u"supplier"_s), u"STEEL TRADERS"_s);
  EXPECT_EQ(s.controls().size(), 2);  // supplier and unit
  // A later answer that no longer lists the supplier keeps its learned name.
  server.noChoices = true;
  s.read();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.selectedLabel(u"supplier"_s), u"STEEL TRADERS"_s);
  server.noChoices = false;
  s.read();
  ASSERT_TRUE(settle(s));
  // The sheet filters any case anywhere; an empty result says so.
  s.choose(u"supplier"_s);
  EXPECT_EQ(s.choiceTitle(), u"Choose supplier"_s);
  EXPECT_EQ(s.choiceFirstTile(), u"All suppliers"_s);
  s.setChoiceQuery(u"METAL"_s);
  ASSERT_EQ(s.choiceEntries().size(), 1);
  EXPECT_EQ(s.choiceEntries()[0].toMap().value(u"key"_s).toString(), u"purchase-choice-s-2"_s);
  s.setChoiceQuery(u"zz"_s);
  EXPECT_TRUE(s.choiceEntries().isEmpty());
  EXPECT_EQ(s.choiceEmpty(), u"No matching supplier names."_s);
  // The same supplier does nothing; the first tile clears to the top level and reads.
  s.setChoiceQuery(QString());
  const size_t calls = server.calls.size();
  s.pickChoice(0);
  EXPECT_EQ(server.calls.size(), calls);
  // Goes one level down first, so that clearing the supplier has a drill and a frame to remove.
  // Index -1 is the first tile, the one for all suppliers.
  s.openRow(0);
  ASSERT_TRUE(settle(s));
  ASSERT_TRUE(s.inDrill());
  s.choose(u"supplier"_s);
  s.pickChoice(-1);
  ASSERT_TRUE(settle(s));
  EXPECT_FALSE(s.inDrill());
  EXPECT_TRUE(s.frames().empty());
  EXPECT_FALSE(server.calls.back().contains("supplier_guid"));
  // A unit picked while drilled keeps the level and rewrites the drill's unit only when it has one.
  s.openRow(0);
  ASSERT_TRUE(settle(s));
  s.choose(u"unit"_s);
  s.pickChoice(0);
  ASSERT_TRUE(settle(s));
  EXPECT_TRUE(s.inDrill());
  EXPECT_FALSE(s.drill()->contains("unit"));
  EXPECT_EQ(server.calls.back()["unit"], "kg");

  // A learned name outlives an answer that no longer lists it; a name never seen is "unavailable".
  PurchaseQuestionScreenState named;
  open(named, "purchase.ledgers", {{u"supplierGuid"_s, u"s-9"_s}});
  EXPECT_EQ(named.selectedLabel(u"supplier"_s), u"Selected supplier · name unavailable"_s);
  // A drill's supplier comes before the page's filter.
  PurchaseQuestionScreenState drilled;
  open(drilled, "purchase.ledgers", {{u"supplierGuid"_s, u"s-1"_s}, {u"drillJson"_s, u"{\"kind\":\"ledger\",\"supplier_guid\":\"s-2\"}"_s}});
  EXPECT_EQ(drilled.selectedValue(u"supplier"_s).value_or(QString()), u"s-2"_s);
  EXPECT_EQ(drilled.selectedLabel(u"supplier"_s), u"Ram Metals"_s);
  // A new concentration basis clears every filter and the names; a new count keeps them.
  PurchaseQuestionScreenState top;
  open(top, "purchase.top_suppliers", {{u"supplierGuid"_s, u"s-1"_s}});
  top.changeTop(5, QString());
  ASSERT_TRUE(settle(top));
  EXPECT_EQ(server.calls.back()["top_n"], 5);
  EXPECT_EQ(server.calls.back()["supplier_guid"], "s-1");
  top.changeTop(QVariant(), u"purchase.items.top_suppliers"_s);
  ASSERT_TRUE(settle(top));
  EXPECT_EQ(server.calls.back()["question_id"], "purchase.items.top_suppliers");
  EXPECT_FALSE(server.calls.back().contains("supplier_guid"));

  // A month drill loses its month when the main period moves, not when the comparison does.
  PurchaseQuestionScreenState month;
  // The month 202405 belongs to the main period, so moving the comparison's start leaves it alone.
  // Moving the main start to 20240501 drops it, even though May 2024 still lies inside the new
  // range.
  open(month, "purchase.comparison", {{u"compareFromYmd"_s, u"20230401"_s}, {u"compareToYmd"_s, u"20240331"_s},
                                      {u"drillJson"_s, u"{\"kind\":\"bills\",\"month\":\"202405\"}"_s}});
  QVariantMap cmp = finalSelectionToMap(month.comparison());
  cmp[u"fromYmd"_s] = u"20230501"_s;
  month.dateChanged(cmp, true);
  ASSERT_TRUE(settle(month));
  EXPECT_TRUE(month.drill()->contains("month"));
  QVariantMap main = finalSelectionToMap(month.period());
  main[u"fromYmd"_s] = u"20240501"_s;
  month.dateChanged(main, false);
  ASSERT_TRUE(settle(month));
  EXPECT_FALSE(month.drill()->contains("month"));
}

TEST_F(PurchasePage, PurchaseExportCasesTheSheetGetsTheCheckedCsv) {
  PurchaseQuestionScreenState s;
  open(s, "purchase.ledgers");
  ASSERT_TRUE(s.canExport());
  // Export sends a new read for the whole list instead of writing out the rows on screen: the page
  // holds 10 and the file gets 25.
  s.exportAnswer();
  ASSERT_TRUE(settle(s));
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].second, u"How much did we purchase?"_s);
  EXPECT_TRUE(server.calls.back()["export"] == true);
  const QStringList lines = shared[0].first.split(u"\r\n"_s);
  EXPECT_EQ(lines.size(), 3 + 3 + 1 + 25);  // head, context (status, hero, one metric), header, rows
  EXPECT_TRUE(lines.contains(u"\"Name\",\"Value\""_s));
  // The books moved: the note, no sheet.
  server.rows = 26;
  s.exportAnswer();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(shared.size(), 1u);
  EXPECT_EQ(s.exportError(), u"The complete purchase export could not load. Tap Export to retry."_s);
  // An answer not available cannot be exported; the info stays.
  PurchaseQuestionScreenState needs;
  open(needs, "purchase.ledgers");
  server.fail = true;
  needs.read();
  ASSERT_TRUE(settle(needs));
  EXPECT_FALSE(needs.canExport());
}

// The page drawn as the program draws it, in both settings, both text scales and both app themes, with a
// bill list, the comparison and the three sheets.
TEST_F(PurchasePage, PurchasePageFlowThePageFollowsTheTheme) {
  registerPurchaseScreens();
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const char* question : {"purchase.overview", "purchase.items.value", "purchase.comparison"}) {
          // The tag names the pictures: the overview at 390 by 844, scale 1.0 and light gives
          // purchase_overview_390x844_10_light. mid(9) cuts the leading "purchase." and the
          // remaining dots become underscores.
          const QString tag = u"purchase_%1_%2x%3_%4_%5"_s.arg(QString::fromLatin1(question).mid(9).replace(u'.', u'_'))
                                  .arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s);
          SCOPED_TRACE(tag.toStdString());
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          QmlHarness h;
          h.stepAnimations();
          QVariantMap props{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                            {u"toYmd"_s, u"20250331"_s}, {u"listingId"_s, QString::fromLatin1(question)},
                            {u"wording"_s, u"How much did we purchase?"_s}, {u"call"_s, QVariant::fromValue(route)}};
          if (std::string_view(question) == "purchase.comparison") {
            props.insert(u"compareFromYmd"_s, u"20230401"_s);
            props.insert(u"compareToYmd"_s, u"20240331"_s);
          }
          ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml"_s), props, size, [](QObject*) {}))
              << h.warnings().join('\n').toStdString();
          auto find = [&](const QString& name) { return firstNamedDepthFirst(h.window()->contentItem(), name); };
          auto* page = qobject_cast<QQuickItem*>(h.find(u"purchaseQuestionScreen"_s));
          ASSERT_TRUE(page);
          auto* st = qobject_cast<PurchaseQuestionScreenState*>(page->property("screenState").value<QObject*>());
          ASSERT_TRUE(st);
          ASSERT_TRUE(h.settleUntil([&] { return st->available(); }));
          h.settleStill();
          // The OR with 0xff000000 sets the alpha byte to full, so the comparison holds for a
          // theme value stored with or without alpha.
          EXPECT_EQ(page->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page | 0xff000000u));
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join(u'\n').toStdString();
          EXPECT_TRUE(find(u"purchase-company"_s));
          h.savePng(tag);
          // The overview's rows open a new page instead of drilling in place, so it has no bill
          // list to draw here.
          if (std::string_view(question) == "purchase.overview") continue;
          // A bill list at a drill in place (the comparison's through a line's "View bills").
          if (std::string_view(question) == "purchase.comparison") {
            EXPECT_TRUE(find(u"purchase-comparison-c-0"_s));
            EXPECT_TRUE(find(u"purchase-change-bar-c-0"_s));
            st->openComparison(0, true);
          } else {
            st->openRow(0);
          }
          // The state may be available before its rows are drawn, so the wait also looks for the
          // first bill on the page.
          ASSERT_TRUE(h.settleUntil([&] { return st->available() && find(u"purchase-row-v-0"_s); }));
          h.settleStill();
          h.savePng(tag + u"_bills"_s);
          ASSERT_TRUE(st->back());
          if (std::string_view(question) != "purchase.items.value" || size.width() != 390) continue;
          st->choose(u"supplier"_s);
          ASSERT_TRUE(h.settleUntil([&] { QQuickItem* i = find(u"purchase-choice-list"_s); return i && i->isVisible(); }));
          h.settleStill();
          h.savePng(tag + u"_choice"_s);
          QMetaObject::invokeMethod(find(u"purchase-choice-cancel"_s), "tapped");
          st->openInfo();
          ASSERT_TRUE(h.settleUntil([&] { return find(u"purchase-info-close"_s) != nullptr; }));
          h.settleStill();
          h.savePng(tag + u"_info"_s);
          QMetaObject::invokeMethod(find(u"purchase-info-close"_s), "tapped");
          // The export sheet the page shares its CSV through.
          st->exportAnswer();
          // No recorder is set in this test, so the page's own services show the sheet, and
          // lastCsv() gives the test the text to check.
          ASSERT_TRUE(h.settleUntil([&] { return !st->exporting(); }));
          h.settleStill();
          EXPECT_FALSE(st->lastCsv().isEmpty());
          h.savePng(tag + u"_export"_s);
        }
  // Both settings live in shared instances and would carry over into later tests in the same
  // process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace purchase_page_test
