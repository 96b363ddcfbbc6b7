// The pending sales orders over a scripted route: order headers, paging of lines and checks, the value
// headings, the checked echo, the period, and the vouchers opened over the chain's route.
#include "final/customer_analysis/ledger/customer_sales_orders_screen.h"
#include "tests/support/answering_period_picker.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_sales_orders_test {

using testing_support::run;

// The values mix numbers and decimal strings, as pending_value and pending_quantity show. The line
// count is fixed at 2 whatever number of rows a test sends, so a header that shows it must have
// taken it from the reply and not from counting rows.
Json line(const std::string& order, int n, bool uniform = false) {
  return Json{{"order_voucher_guid", order}, {"voucher_number", "SO/" + order}, {"customer_name", "Apex"},
              {"voucher_date", "20240410"}, {"order_item_line_count", 2}, {"order_due_uniform", uniform},
              {"due_date", "20240430"}, {"source_line_key", order + "-" + std::to_string(n)},
              {"stock_item_name", "Item " + std::to_string(n)}, {"pending_value", 1500.5}, {"pending_quantity", "4"},
              {"unit", "Nos"}};
}

// The route and the recording services keep this object's address, so it must stay in place while
// the state is in use. The route is declared before the state and so is destroyed after it.
struct Orders {
  Json reply = Json::object();
  std::vector<Json> asked;
  std::vector<UniversalVoucherRequest> opened;
  std::vector<VoucherDrilldownOptions> options;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    EXPECT_EQ(name, u"getFinalBusinessQuestion"_qs);
    asked.push_back(q);
    co_return Json(reply);
  });
  CustomerSalesOrdersState state;
  std::optional<FinalDateSelection> period;
  // A blank ledger asks for the orders of every customer; a ledger GUID narrows the request to
  // one.
  void open(const QString& ledger = {}) {
    // Vouchers are recorded; the lines page opens nowhere.
    struct Recorded : CustomerSalesOrdersServices {
      explicit Recorded(Orders* t) : t(t) {}
      QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
        t->opened.push_back(r);
        t->options.push_back(std::move(o));
        co_return;
      }
      void openLines(QVariantMap) override {}
      Orders* t;
    };
    const auto s = std::make_shared<Recorded>(this);
    // The picker is made here, yet it sees what is assigned to period afterwards, so a test can
    // open first and choose its period later.
    s->periods = std::make_shared<AnsweringPeriodPicker>(period);
    state.setServices(s);
    state.open(u"co-1"_qs, u"Sahyadri"_qs, u"Apex"_qs, ledger, u"20240401"_qs, u"20250331"_qs, route);
    QCoreApplication::processEvents();
  }
  // Headers and lines share one flat list, told apart by the header flag.
  QStringList headers() const {
    QStringList out;
    for (const SalesOrderItem& i : state.itemList())
      if (i.header) out << i.title;
    return out;
  }
};

TEST(CustomerSalesOrdersCases, InterleavedRowsOpenNewHeaders) {
  Orders o;
  // A header opens whenever the order differs from the row before it. A, A, B, A gives three
  // headers and four lines, and order A is headed twice because its rows are not gathered
  // together.
  o.reply["rows"] = {line("A", 1), line("A", 2), line("B", 3), line("A", 4)};
  o.open();
  EXPECT_EQ(o.headers(), (QStringList{u"Order SO/A →"_qs, u"Order SO/B →"_qs, u"Order SO/A →"_qs}));
  EXPECT_EQ(o.state.itemList()[0].customer, u"Apex"_qs) << "every customer: the name in the header";
  // Order A has three rows here, but the header says 2, the order_item_line_count of the reply.
  EXPECT_EQ(o.state.itemList()[0].meta, u"10 April 2024 · 2 item lines"_qs);
  EXPECT_EQ(o.state.itemList()[1].value, u"₹1,500.50"_qs);
  EXPECT_EQ(o.state.itemList()[1].meta, u"4 Nos still to supply"_qs);
  EXPECT_EQ(o.state.itemList()[1].due, u"Recorded due 30 April 2024"_qs);
  // as_on repeats the end date, and ledger_guid is absent when no customer is chosen.
  EXPECT_EQ(o.asked[0], (Json{{"report_id", "sales.pending_orders"}, {"company_guid", "co-1"}, {"from_date", "20240401"},
                              {"to_date", "20250331"}, {"as_on", "20250331"}}));
  // One customer: no name in the headers; a uniform due date stands once, in the header.
  Orders one;
  // With order_due_uniform set, the due date moves from the line to the header, and a count of 1
  // takes the singular "item line".
  Json r = line("A", 1, true);
  r["order_item_line_count"] = 1;
  one.reply["rows"] = {r};
  one.open(u"led-1"_qs);
  EXPECT_TRUE(one.state.itemList()[0].customer.isEmpty());
  EXPECT_EQ(one.state.itemList()[0].meta, u"10 April 2024 · 1 item line"_qs);
  EXPECT_EQ(one.state.itemList()[0].due, u"Recorded due 30 April 2024"_qs);
  EXPECT_TRUE(one.state.itemList()[1].due.isEmpty());
  EXPECT_EQ(one.asked[0]["ledger_guid"], "led-1");
}

TEST(CustomerSalesOrdersCases, TwelveLinesAndSevenChecksPageByFive) {
  Orders o;
  Json rows = Json::array();
  // Every row has its own order, so twelve headers come with the twelve lines. Paging is by lines,
  // which is why the counter below skips headers.
  for (int i = 0; i < 12; ++i) rows.push_back(line("O" + std::to_string(i), i));
  o.reply["rows"] = rows;
  Json checks = Json::array();
  for (int i = 0; i < 7; ++i) checks.push_back({{"voucher_number", "SO/" + std::to_string(i)}, {"voucher_guid", "g" + std::to_string(i)}});
  // Without a voucher number the check's title falls back to the plain word "Order".
  checks[0].erase("voucher_number");
  o.reply["unavailable_order_lines"] = checks;
  o.open();
  const auto lines = [&] {
    int n = 0;
    for (const SalesOrderItem& i : o.state.itemList()) n += i.header ? 0 : 1;
    return n;
  };
  EXPECT_EQ(lines(), 5);
  // The label offers the smaller of five and what is left: 12 − 5 = 7 gives 5, then 12 − 10 = 2
  // gives 2, and nothing left gives a blank label.
  EXPECT_EQ(o.state.linesMoreLabel(), u"Load 5 more"_qs);
  o.state.moreLines();
  EXPECT_EQ(lines(), 10);
  EXPECT_EQ(o.state.linesMoreLabel(), u"Load 2 more"_qs);
  o.state.moreLines();
  EXPECT_EQ(lines(), 12);
  EXPECT_TRUE(o.state.linesMoreLabel().isEmpty());
  // The heading counts all the checks in the reply, while the list below it starts with five,
  // leaving 7 − 5 = 2 for its own label.
  EXPECT_EQ(o.state.checksHeading(), u"7 order checks"_qs);
  EXPECT_EQ(o.state.checkList().size(), 5u);
  EXPECT_EQ(o.state.checkList()[0].title, u"Order · Recorded evidence needs checking"_qs);
  EXPECT_EQ(o.state.checksMoreLabel(), u"Load 2 more to check"_qs);
}

TEST(CustomerSalesOrdersCases, TheThreeValueHeadings) {
  Orders pending;
  // A pending_value names the figure as the whole pending amount. With known_pending_value alone
  // the heading claims only the assessed lines, and with neither the heading stays but the amount
  // reads as unavailable.
  pending.reply = {{"rows", Json::array()}, {"pending_value", "2500.50"}};
  pending.open();
  EXPECT_EQ(pending.state.valueHeading(), u"Pending order value"_qs);
  EXPECT_EQ(pending.state.valueExact(), u"₹2,500.50"_qs);
  Orders known;
  known.reply = {{"rows", Json::array()}, {"known_pending_value", 1200}};
  known.open();
  EXPECT_EQ(known.state.valueHeading(), u"Confirmed amount on assessed lines"_qs);
  EXPECT_EQ(known.state.valueExact(), u"₹1,200.00"_qs);
  Orders none;
  none.reply = {{"rows", Json::array()}, {"state", "unavailable"}};
  none.open();
  EXPECT_EQ(none.state.valueHeading(), u"Confirmed amount on assessed lines"_qs);
  EXPECT_EQ(none.state.valueCompact(), u"Amount unavailable"_qs);
  EXPECT_EQ(none.state.emptyText(), u"Order evidence is unavailable."_qs);
}

TEST(CustomerSalesOrdersCases, AnEchoOfAnotherSelectionIsRefused) {
  for (const char* key : {"company_guid", "from_date", "to_date", "ledger_guid"}) {
    SCOPED_TRACE(key);
    Orders o;
    o.reply = {{"rows", {line("A", 1)}},
               {"selections", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}}}};
    // The echo matches the request until this one key is overwritten, so the refusal can only come
    // from that key.
    o.reply["selections"][key] = "other";
    o.open(u"led-1"_qs);
    EXPECT_EQ(o.state.status(), ScreenState::Status::Failed);
    EXPECT_TRUE(o.state.itemList().empty());
  }
  Orders ok;
  // No customer was asked for, so the echo may leave ledger_guid out. The replies of the other
  // cases carry no selections at all and still load.
  ok.reply = {{"rows", {line("A", 1)}}, {"selections", {{"company_guid", "co-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}}}};
  ok.open();
  EXPECT_EQ(ok.state.status(), ScreenState::Status::Loaded);
}

TEST(CustomerSalesOrdersCases, VouchersOpenOverTheChainsRouteAndAOneItemSaleOpensNothing) {
  Orders o;
  Json single = line("A", 1);
  // The sale's GUID is the second item of this list. With only the first item present there is
  // nothing to open.
  single["possible_unlinked_sale"] = Json::array({"Sales"});
  Json pair = line("A", 2);
  pair["possible_unlinked_sale"] = Json::array({"Sales", "sale-9"});
  o.reply = {{"rows", {single, pair}}, {"unavailable_order_lines", {{{"order_voucher_guid", "ord-1"}}}}};
  o.open();
  ASSERT_TRUE(o.state.itemList()[1].saleButton) << "a one-item list still shows the button";
  o.state.openPossibleSale(0);
  // The opening runs as a coroutine, so events are processed before checking that nothing was
  // opened; otherwise a late opening could go unseen.
  QCoreApplication::processEvents();
  EXPECT_TRUE(o.opened.empty());
  o.state.openPossibleSale(1);
  o.state.openCheck(0);
  QCoreApplication::processEvents();
  ASSERT_EQ(o.opened.size(), 2u);
  EXPECT_EQ(o.opened[0], (UniversalVoucherRequest{u"co-1"_qs, u"Sahyadri"_qs, u"sale-9"_qs}));
  EXPECT_EQ(o.opened[1].voucherGuid, u"ord-1"_qs);
  // The comparison is of pointers: the voucher must read through the very route the list was
  // given.
  EXPECT_EQ(o.options[0].snapshotRpc, o.route) << "not the drilldown's own reads";
  ASSERT_TRUE(o.options[0].canPresent);
  EXPECT_TRUE(o.options[0].canPresent());
  // canPresent is tied to the read that was current when the voucher was opened. Retrying starts
  // another, so a voucher that arrives late cannot appear over a newer list.
  o.state.retry();
  QCoreApplication::processEvents();
  EXPECT_FALSE(o.options[0].canPresent()) << "a newer read makes the opening void";
}

TEST(CustomerSalesOrdersCases, TheSamePeriodReadsNothing) {
  Orders o;
  o.reply["rows"] = {line("A", 1)};
  o.open();
  FinalDateSelection same;
  same.fromYmd = u"20240401"_qs;
  same.toYmd = u"20250331"_qs;
  o.period = same;
  // The chosen dates equal those already shown, so the count of requests stays at the one made by
  // open().
  run(o.state.choosePeriodFlow());
  EXPECT_EQ(o.asked.size(), 1u);
  FinalDateSelection q1 = same;
  q1.toYmd = u"20240630"_qs;
  o.period = q1;
  run(o.state.choosePeriodFlow());
  ASSERT_EQ(o.asked.size(), 2u);
  // Moving only the end date moves as_on with it, since the pending position is taken at the end
  // of the period.
  EXPECT_EQ(o.asked[1]["as_on"], "20240630");
  EXPECT_EQ(o.asked[1]["to_date"], "20240630");
}

}  // namespace customer_sales_orders_test
