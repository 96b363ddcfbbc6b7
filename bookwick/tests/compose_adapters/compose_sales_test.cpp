// The sales group's readers: the catalogue's item answers, the dashboard's item and Sales-ledger sections,
// the customer directory's pages, and one customer's whole months; and the group as the registry holds it.
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_sales_adapters.h"
#include "tests/compose_adapters/compose_read_cases.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace compose_sales_test {

using namespace compose;
using compose_read_cases::failure;
using compose_read_cases::named;
using compose_read_cases::request;
using V = std::optional<double>;

// The echo of what was asked. Its defaults match the default dates and company of request(), so a
// reply built on it passes the scope checks until a test changes one of the two sides.
Json window(const char* from = "20250401", const char* to = "20250630") {
  return Json{{"company_guid", "C1"}, {"from_date", from}, {"to_date", to}};
}

// A good reply that agrees with itself: 600 and "400.00" add up to the 1000 stated in both the
// hero and the total. The second row is irregular on purpose, with a blank item_key, no name and
// its value as text, so that each test built on this reply also passes through those fallbacks.
Json itemsAnswer(Json rows = Json::array({Json{{"item_key", "I1"}, {"name", "Rice"}, {"value", 600}},
                                          Json{{"item_key", " "}, {"key", "I2"}, {"value", "400.00"}}})) {
  return Json{{"selections", window()}, {"selected_measure", "value"}, {"hero", {{"measure", "value"}, {"value", 1000.0}}},
              {"total_item_sales", 1000.0}, {"data_state", "ready"}, {"rows", std::move(rows)}, {"basis", "Item value"}};
}

// First the good reply is read, then a table of replies with one change each, then the zero and
// unavailable states.
TEST(SalesReaderCases, ItemsByValue) {
  const ComposeRead r = composeReadFromItemsTopByValue(request("sales.items.top_by_value"), itemsAnswer());
  EXPECT_EQ(r->state, ComposeState::ready);
  EXPECT_EQ(r->figure, V{1000});
  ASSERT_EQ(r->rows.size(), 2);
  // With no name in the row, the label falls back to the same key, and the text "400.00" is read
  // as the number 400.
  EXPECT_EQ(r->rows[1], ComposeRow({QStringLiteral("I2"), QStringLiteral("I2"), 400.0}));  // a blank item_key, keyed by key
  EXPECT_EQ(r->basisLine, QStringLiteral("Item value"));

  // One edit to the good reply and what it must lead to. The basis is compared just when the reply
  // is read, so refused cases leave it at its default.
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    QString outcome;
    QString basis = QStringLiteral("Item value");
  };
  // The hero may differ from the total of 1000 by 0.01 but not by 0.02. The note on bills needs a
  // number: the text "3" is read without one. A null bucket counts as not sent, while "2025-06-30"
  // is refused although it means the same day as 20250630. The repeated item is made by changing
  // key, because that row's item_key is blank and key is what identifies it.
  const QList<Case> cases = {
      {"hero 1000.01", [](Json& a) { a["hero"]["value"] = 1000.01; }, QStringLiteral("read")},
      {"hero 1000.02", [](Json& a) { a["hero"]["value"] = 1000.02; }, QStringLiteral("headline and hero disagree")},
      {"one bill without items", [](Json& a) { a["without_items_bills"] = 1; }, QStringLiteral("read"),
       QStringLiteral("Item value · leaves out 1 sales bill with no item lines")},
      {"three bills without items", [](Json& a) { a["without_items_bills"] = 3; }, QStringLiteral("read"),
       QStringLiteral("Item value · leaves out 3 sales bills with no item lines")},
      {"bills as a text", [](Json& a) { a["without_items_bills"] = "3"; }, QStringLiteral("read")},
      {"an unsent bucket echoed", [](Json& a) { a["selections"]["bucket"] = "month"; }, QStringLiteral("reply is for a different scope")},
      {"a null bucket echoed", [](Json& a) { a["selections"]["bucket"] = nullptr; }, QStringLiteral("read")},
      {"another window", [](Json& a) { a["selections"]["to_date"] = "2025-06-30"; }, QStringLiteral("reply is for a different selection")},
      {"a quantity answer", [](Json& a) { a["selected_measure"] = "quantity"; }, QStringLiteral("not a value answer")},
      {"a rate hero", [](Json& a) { a["hero"]["measure"] = "rate"; }, QStringLiteral("answer is not a value answer")},
      {"a repeated item", [](Json& a) { a["rows"][1]["key"] = "I1"; }, QStringLiteral("item row repeated")},
      {"a row without figure", [](Json& a) { a["rows"][0]["value"] = "1,200"; }, QStringLiteral("item row has no figure")},
      {"ready without a figure",
       [](Json& a) {
         // The hero still says 1000 here, so this shows that the hero does not stand in for a
         // missing total.
         a.erase("total_item_sales");
       },
       QStringLiteral("answer states no figure")},
  };
  for (const Case& c : cases) {
    // A fresh reply for each case, so that one case's edit cannot leak into the next.
    Json a = itemsAnswer();
    c.change(a);
    // Stays empty when the reader throws, because the assignment inside the lambda is then never
    // reached. That is how the basis check below tells a read from a refusal.
    std::optional<ComposeRead> read;
    EXPECT_EQ(failure([&] { read = composeReadFromItemsTopByValue(request("sales.items.top_by_value"), a); }), c.outcome) << c.name;
    if (read) EXPECT_EQ(read.value()->basisLine, c.basis) << c.name;
  }

  // Zero: a figure below a paisa and no rows; 5, or a row, is no zero.
  for (const auto& [figure, rows, outcome] : std::vector<std::tuple<double, bool, const char*>>{
           {0.004, false, "read"}, {5, false, "a zero answer that is not a zero"}, {0, true, "a zero answer that is not a zero"}}) {
    // The row that makes a zero answer invalid has a value of 0 itself, so it is the presence of a
    // row that is refused and not its amount.
    Json a = itemsAnswer(rows ? Json::array({Json{{"item_key", "I1"}, {"value", 0}}}) : Json::array());
    a["data_state"] = "zero";
    // Total and hero are moved together; otherwise the check that the two agree could answer
    // before the zero check does.
    a["total_item_sales"] = figure;
    a["hero"]["value"] = figure;
    std::optional<ComposeRead> read;
    EXPECT_EQ(failure([&] { read = composeReadFromItemsTopByValue(request("sales.items.top_by_value"), a); }),
              QLatin1String(outcome)) << figure;
    if (read) {
      EXPECT_EQ(read.value()->state, ComposeState::zero);
      // The figure becomes exactly 0, and the 0.004 that was sent is not carried through.
      EXPECT_EQ(read.value()->figure, V{0});
    }
  }
  // The server's "unavailable" gives this question's own reason.
  Json gone = itemsAnswer();
  // The rows and the total of 1000 are left in place, so the stated data_state has to win over
  // figures that would otherwise be readable.
  gone["data_state"] = "unavailable";
  const ComposeRead u = composeReadFromItemsTopByValue(request("sales.items.top_by_value"), gone);
  EXPECT_EQ(u->unavailableReason, QStringLiteral("Item sales are not available for this period"));
}

TEST(SalesReaderCases, MonthsRatesAndACustomersItems) {
  // The window starts on 15 April and ends on 10 June, so the first and last months are cut and
  // must still be accepted as inside it. The rows come out of order, and their 10, 20 and 30 add
  // up to the hero's 60.
  Json months{{"selections", {{"company_guid", "C1"}, {"from_date", "20250415"}, {"to_date", "20250610"}, {"grain", "month"}}},
              {"selected_measure", "value"}, {"hero", {{"measure", "value"}, {"value", 60}}}, {"data_state", "ready"},
              {"rows", Json::array({Json{{"period", "202506"}, {"value", 30}}, Json{{"period", "202504"}, {"value", 10}},
                                    Json{{"period", "202505"}, {"value", 20}}})}};
  const ComposeRequest window = request("sales.items.over_time", {}, "20250415", "20250610");
  const ComposeRead r = composeReadFromItemsOverTime(window, months);
  ASSERT_EQ(r->rows.size(), 3);
  EXPECT_EQ(r->rows[0]->key, QStringLiteral("202504"));  // sorted oldest first
  EXPECT_EQ(r->rows[0]->label, QStringLiteral("Apr 2025"));
  EXPECT_TRUE(r->basisLine.endsWith(QStringLiteral(" · months with no item sales are not listed")));
  // March lies before the window's first month, April. This row stays in the reply for the grain
  // check that follows.
  months["rows"].push_back(Json{{"period", "202503"}, {"value", 1}});
  EXPECT_EQ(failure([&] { composeReadFromItemsOverTime(window, months); }), QStringLiteral("a month outside the period asked"));
  // The reply now has two faults, the March row and the wrong grain. The expected text is the one
  // about the grain, so the grain has to be checked before the rows are read.
  months["selections"]["grain"] = "quarter";
  EXPECT_EQ(failure([&] { composeReadFromItemsOverTime(window, months); }), QStringLiteral("reply is for a different grain"));

  // The average rate: the label names the unit; without a rate, the reason follows the missing reason.
  const ComposeEntities rice = named("item", "I1");
  // The rate and its unit stand in the hero; the row carries just the item's key and no figure.
  // The item is echoed in the selections as item_key and has to match the entity in the request.
  Json rate{{"selections", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"item_key", "I1"}}},
            {"selected_measure", "rate"}, {"hero", {{"measure", "rate"}, {"value", 42.5}, {"unit", "kg"}}},
            {"data_state", "ready"}, {"rows", Json::array({Json{{"item_key", "I1"}}})}};
  const ComposeRead rr = composeReadFromItemsAverageRate(request("sales.items.average_selling_rate", rice), rate);
  EXPECT_EQ(rr->label, QStringLiteral("Average selling rate per kg"));
  EXPECT_EQ(rr->figure, V{42.5});
  struct Reason {
    const char* missing;
    const char* reason;
  };
  // Two different missing reasons share one sentence, since both mean that no single unit applies.
  // The last entry, "other", stands for a reason the reader does not know and gets the general
  // sentence.
  for (const Reason& c : QList<Reason>{{"no_sales_in_period", "This item had no sales in this period"},
                                       {"select_one_unit", "This item was sold in more than one unit, so it has no single rate"},
                                       {"mixed_recorded_units", "This item was sold in more than one unit, so it has no single rate"},
                                       {"quantity_not_recorded_or_zero", "The quantity sold was not recorded, so no rate can be worked out"},
                                       {"other", "The average selling rate is not available for this period"}}) {
    Json z = rate;
    z["data_state"] = "zero";
    // The whole hero is replaced, which removes the value of 42.5. Without that the reply would be
    // the contradiction tested after this loop.
    z["hero"] = {{"measure", "rate"}, {"missing_reason", c.missing}};
    const ComposeRead zr = composeReadFromItemsAverageRate(request("sales.items.average_selling_rate", rice), z);
    // A "zero" reply to the rate question becomes unavailable and not zero, because having no rate
    // is not the same as a rate of 0.
    EXPECT_EQ(zr->state, ComposeState::unavailable) << c.missing;
    EXPECT_EQ(zr->unavailableReason, QString::fromUtf8(c.reason)) << c.missing;
  }
  // Keeps the hero's 42.5 while claiming there is no answer; the reader refuses the reply and does
  // not pick one of the two.
  Json stated = rate;
  stated["data_state"] = "zero";
  EXPECT_EQ(failure([&] { composeReadFromItemsAverageRate(request("sales.items.average_selling_rate", rice), stated); }),
            QStringLiteral("a rate stated beside \"no answer\""));
  // The reply is a good one, so the failure comes from the request alone. It is an argument error,
  // which failure() marks with its prefix.
  EXPECT_EQ(failure([&] { composeReadFromItemsAverageRate(request("sales.items.average_selling_rate"), rate); }),
            QStringLiteral("argument: this question needs one chosen item"));

  // A customer's items: the counterparty named back.
  Json mine = itemsAnswer();
  // The customer is named three times in the reply: as "customer:L7" in the selections and at the
  // top level, and as the bare "L7" in ledger_guid.
  mine["selections"]["counterparty_key"] = "customer:L7";
  mine["value_rows"] = mine["rows"];
  mine["counterparty_key"] = "customer:L7";
  mine["ledger_guid"] = "L7";
  EXPECT_EQ(composeReadFromItemsTopForCustomer(request("sales.items.top_for_customer", named("customer", "L7")), mine)->rows.size(), 2);
  // Both counterparty keys still name L7, so the refusal shows that ledger_guid is checked in its
  // own right.
  mine["ledger_guid"] = "L8";
  EXPECT_EQ(failure([&] { composeReadFromItemsTopForCustomer(request("sales.items.top_for_customer", named("customer", "L7")), mine); }),
            QStringLiteral("reply is for a different customer"));
}

// Puts one section into a single tab, at the depth where the dashboard readers look for it. The
// echo sits under "selection" here, where the item answers use "selections".
Json contribution(Json section) {
  return Json{{"page_id", "sales.dashboard.contribution"}, {"selection", window()},
              {"contribution", {{"tabs", Json::array({Json{{"id", "items_ledgers"}, {"sections", Json::array({std::move(section)})}}})}}}};
}

// The table puts one section at a time through the items reader; the checks after it cover a
// doubled section and a missing Sales-ledger one.
TEST(SalesReaderCases, DashboardSections) {
  const Json rows = Json::array({Json{{"key", "I1"}, {"label", "Rice"}, {"kind", "item"}, {"amount", 70}}});
  // State and figure are what a successful read must give. The figure defaults to none, so a case
  // that leaves it out asserts that no figure is stated.
  struct Case {
    const char* name;
    Json section;
    QString outcome;
    ComposeState state = ComposeState::ready;
    V figure = std::nullopt;
  };
  // Without has_more the reader cannot tell whether the list is whole, so the read is partial and
  // the total of 70 is not given as its figure. A lone customer section is a valid reply that
  // makes the items question unavailable. In an empty section 0.004 counts as zero, but 12 or a
  // listed row contradicts the state.
  const QList<Case> cases = {
      {"ready", {{"id", "item"}, {"state", "available"}, {"total", 70}, {"has_more", false}, {"rows", rows}}, QStringLiteral("read"),
       ComposeState::ready, 70.0},
      {"no has_more", {{"id", "item"}, {"state", "available"}, {"total", 70}, {"rows", rows}}, QStringLiteral("read"),
       ComposeState::partial},
      {"a customer section", {{"id", "customer"}, {"state", "available"}}, QStringLiteral("read"), ComposeState::unavailable},
      {"zero of 0.004", {{"id", "item"}, {"state", "no_activity"}, {"total", 0.004}, {"rows", Json::array()}}, QStringLiteral("read"),
       ComposeState::zero, 0.0},
      {"zero of 12", {{"id", "item"}, {"state", "no_activity"}, {"total", 12}, {"rows", Json::array()}},
       QStringLiteral("empty section states a total")},
      {"zero with a row", {{"id", "item"}, {"state", "no_activity"}, {"total", 0}, {"rows", rows}}, QStringLiteral("empty section lists rows")},
      {"a ledger row", {{"id", "item"}, {"state", "available"}, {"total", 1}, {"rows", Json::array({Json{{"key", "S"}, {"kind", "sales_ledger"}, {"amount", 1}}})}},
       QStringLiteral("row belongs to another section")},
  };
  for (const Case& c : cases) {
    std::optional<ComposeRead> read;
    EXPECT_EQ(failure([&] { read = composeReadFromSalesDashboardItems(request("sales.dashboard.items"), contribution(c.section)); }),
              c.outcome) << c.name;
    if (read) {
      EXPECT_EQ(read.value()->state, c.state) << c.name;
      EXPECT_EQ(read.value()->figure, c.figure) << c.name;
    }
  }
  // Two sections with the same id are refused with the text for a missing one, so the reader does
  // not choose between them.
  Json two = contribution({{"id", "item"}});
  two["contribution"]["tabs"][0]["sections"].push_back(Json{{"id", "item"}});
  EXPECT_EQ(failure([&] { composeReadFromSalesDashboardItems(request("sales.dashboard.items"), two); }), QStringLiteral("no items section"));
  EXPECT_EQ(failure([&] { composeReadFromSalesDashboardLedgers(request("sales.dashboard.ledgers"), contribution({})); }),
            QStringLiteral("no Sales ledger tab"));
}

// One page of the directory. Leaving next out drops next_offset, which marks the last page;
// matches is the count for the whole directory and must be the same on all pages that are merged.
Json page(Json rows, std::optional<int> next, int matches) {
  Json p{{"question_id", "S6"}, {"measure", "credit_note_effect"}, {"direction", "highest"}, {"match_count", matches},
         {"selections", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"ledger_guid", "directory"}}},
         {"rows", std::move(rows)}, {"state", "available"}};
  if (next) p["next_offset"] = *next;
  return p;
}
// A ranked row states its value twice, in rank_value and in the metric. Without a value the row
// has neither and carries a reason instead.
Json customer(const char* guid, std::optional<double> value) {
  Json row{{"ledger_guid", guid}, {"customer", guid}};
  if (value) {
    row["rank_value"] = *value;
    row["metric"] = {{"key", "credit_note_effect"}, {"unit", "INR"}, {"value", *value}};
  } else {
    // The spaces around the reason are deliberate: the test below expects it trimmed.
    row["rank_reason"] = " no credit notes ";
  }
  return row;
}

TEST(SalesReaderCases, CustomerDirectory) {
  const ComposeRequest r = request("S6");
  // Follows the order the pages need: they are merged into one reply first, and that reply is then
  // read. A failure from either step reaches the caller.
  auto read = [&](const std::vector<Json>& pages) {
    return composeReadFromCustomerSalesDirectory(r, composeMergeCustomerDirectoryPages(pages), QStringLiteral("credit_note_effect"),
                                                 QStringLiteral("Credit-note effect by customer"), QStringLiteral("S6"), false);
  };
  // Customer B counts towards the 3 matches but has no figure, so two rows are listed, the read is
  // partial and the basis line says that one is left out.
  const ComposeRead one = read({page(Json::array({customer("A", 30), customer("B", std::nullopt), customer("C", 10)}), std::nullopt, 3)});
  EXPECT_EQ(one->state, ComposeState::partial);
  EXPECT_EQ(one->rows.size(), 2);
  EXPECT_TRUE(one->basisLine.endsWith(QStringLiteral(" · 1 customer with no figure not listed"))) << one->basisLine.toStdString();
  EXPECT_FALSE(one->figure.has_value());
  // With no figures at all there is nothing to list, so the read is unavailable and takes the
  // reason the rows share.
  const ComposeRead none = read({page(Json::array({customer("A", std::nullopt), customer("B", std::nullopt)}), std::nullopt, 2)});
  EXPECT_EQ(none->state, ComposeState::unavailable);
  EXPECT_EQ(none->unavailableReason, QStringLiteral("no credit notes"));

  // Pages merged in order; one of another count, or a different key order in the echo, does not belong.
  const ComposeRead two = read({page(Json::array({customer("A", 30)}), 100, 2), page(Json::array({customer("B", 5)}), std::nullopt, 2)});
  EXPECT_EQ(two->state, ComposeState::ready);
  ASSERT_EQ(two->rows.size(), 2);
  EXPECT_EQ(two->rows[1]->key, QStringLiteral("B"));
  EXPECT_EQ(failure([&] { read({page(Json::array({customer("A", 30)}), 100, 2), page(Json::array({customer("B", 5)}), std::nullopt, 3)}); }),
            QStringLiteral("directory pages do not belong together"));
  Json reordered = page(Json::array({customer("B", 5)}), std::nullopt, 2);
  // The same four pairs with the first two swapped. The test relies on Json keeping the order in
  // which keys were written; with sorted keys the two echoes would be equal and the pages would
  // merge.
  reordered["selections"] = {{"from_date", "20250401"}, {"company_guid", "C1"}, {"to_date", "20250630"}, {"ledger_guid", "directory"}};
  EXPECT_EQ(failure([&] { read({page(Json::array({customer("A", 30)}), 100, 2), reordered}); }),
            QStringLiteral("directory pages do not belong together"));
  // The page says it is the last, yet it holds one row against a count of 2.
  EXPECT_EQ(failure([&] { read({page(Json::array({customer("A", 30)}), std::nullopt, 2)}); }),
            QStringLiteral("directory rows do not add up to its count"));

  // Through the adapter: 60 pages still naming a further one give a partial read of 6,000 rows; a page
  // naming its own offset does not advance.
  int calls = 0;
  // The route below holds this and calls by reference, so setting it later changes the replies of
  // the adapter already built.
  bool stuck = false;
  const CallRoutePtr route = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    EXPECT_EQ(name, QStringLiteral("getFinalCustomerSalesDirectory"));
    ++calls;
    const std::int64_t offset = params["offset"].get<std::int64_t>();
    Json rows = Json::array();
    // Keys run on from the offset, so no customer repeats across pages. The temporary string lives
    // until the end of the statement, and customer() has copied it into the row by then.
    for (int i = 0; i < 100; ++i) rows.push_back(customer(std::to_string(offset + i).c_str(), 1.0 + i));
    // When stuck, the first page still leads on to 100 and the page at 100 then names 100 again,
    // which is why the refusal comes on the second call. The count of 9000 is more than 60 pages
    // of 100 can fill.
    co_return page(std::move(rows), stuck && offset > 0 ? int(offset) : int(offset + 100), 9000);
  });
  const QList<ComposeAdapter> group = composeSalesAdapters(route);
  // Points into group, which therefore has to stay alive and unchanged while s6 is used.
  const ComposeAdapter* s6 = nullptr;
  for (const ComposeAdapter& a : group)
    if (a.id == QLatin1String("S6")) s6 = &a;
  ASSERT_NE(s6, nullptr);
  const ComposeRead many = testing_support::run(s6->read(r));
  // The adapter stops by itself after 60 calls, although the last page still names a next offset;
  // 60 times 100 gives the 6,000 rows.
  EXPECT_EQ(calls, 60);
  EXPECT_EQ(many->rows.size(), 6000);
  EXPECT_EQ(many->state, ComposeState::partial);
  stuck = true;
  calls = 0;
  EXPECT_EQ(failure([&] { testing_support::run(s6->read(r)); }), QStringLiteral("directory paging does not advance"));
  EXPECT_EQ(calls, 2);
}

// The dates are the echo of the window and must be given the same as in the request, or the reply
// is for another selection.
Json monthly(Json points, const char* from = "20250401", const char* to = "20250630") {
  return Json{{"page_id", "customer.analysis"}, {"state", "available"},
              {"selections", {{"company_guid", "C1"}, {"from_date", from}, {"to_date", to}, {"ledger_guid", "L7"}}},
              {"reports", Json::array({Json{{"id", "S9"}, {"state", "available"}, {"data_state", "ready"},
                                            {"chart", {{"points", std::move(points)}}}}})}};
}
// The value is Json so that a test can send a number or a text. The to_date is the 28th even for
// April, so whether a month is whole rests here on complete_period and not on the dates.
Json point(const char* key, Json value, bool complete = true) {
  const std::string k(key);
  return Json{{"key", k}, {"unit", "INR"}, {"value", std::move(value)}, {"from_date", k + "01"}, {"to_date", k + "28"},
              {"complete_period", complete}};
}

TEST(SalesReaderCases, OneCustomersWholeMonths) {
  // A month counts when both its first and last day lie in the window. Starting on 2 April drops
  // April, and 1 to 15 April leaves no month.
  EXPECT_EQ(composeWholeMonthsIn(QStringLiteral("20250401"), QStringLiteral("20250630")),
            (QStringList{QStringLiteral("202504"), QStringLiteral("202505"), QStringLiteral("202506")}));
  EXPECT_EQ(composeWholeMonthsIn(QStringLiteral("20250402"), QStringLiteral("20250630")),
            (QStringList{QStringLiteral("202505"), QStringLiteral("202506")}));
  EXPECT_TRUE(composeWholeMonthsIn(QStringLiteral("20250401"), QStringLiteral("20250415")).isEmpty());

  const ComposeEntities l7 = named("customer", "L7");
  // 0.125 + 0.25 over two whole months: 0.38, halves away from zero in exact decimals.
  const ComposeRead two = composeReadFromCustomerMonthly(request("S9", l7, "20250401", "20250531"),
                                                         monthly(Json::array({point("202504", 0.125), point("202505", "0.25")}),
                                                                 "20250401", "20250531"));
  EXPECT_EQ(two->state, ComposeState::ready);
  EXPECT_EQ(two->figure, V{0.38});
  EXPECT_EQ(two->rows[0]->label, QStringLiteral("Apr 2025"));
  // 1.005 is a half of a paisa: up to 1.01, where a double's sum rounds down.
  const ComposeRead half = composeReadFromCustomerMonthly(request("S9", l7, "20250401", "20250430"),
                                                          monthly(Json::array({point("202504", 1.005)}), "20250401", "20250430"));
  // This case also settles how halves are rounded: rounding to the even digit would give 1.00.
  EXPECT_EQ(half->figure, V{1.01});

  // From the 2nd of April: May and June only, partial, with the edge note.
  const ComposeRead edge = composeReadFromCustomerMonthly(request("S9", l7, "20250402", "20250630"),
                                                          monthly(Json::array({point("202505", 1), point("202506", 2)}),
                                                                  "20250402", "20250630"));
  // Both whole months in the window have their point, yet the read stays partial because most of
  // April is left out.
  EXPECT_EQ(edge->state, ComposeState::partial);
  EXPECT_TRUE(edge->basisLine.endsWith(QStringLiteral(" · whole months only; part-months at the edges are not included")));
  // A month missing, or cut by the window: the count of months not available.
  const ComposeRead gap = composeReadFromCustomerMonthly(request("S9", l7),
                                                         monthly(Json::array({point("202504", 1), point("202505", 2, false)})));
  // April is read, May is there but marked incomplete, and June has no point, which gives one row
  // and "2 of 3".
  EXPECT_EQ(gap->rows.size(), 1);
  EXPECT_TRUE(gap->basisLine.endsWith(QStringLiteral(" · 2 of 3 months not available"))) << gap->basisLine.toStdString();
  // The server says "zero", but a window without a whole month cannot show a zero, so the expected
  // answer is unavailable with its reason.
  Json zero = monthly(Json::array(), "20250401", "20250415");
  zero["reports"][0]["data_state"] = "zero";
  EXPECT_EQ(composeReadFromCustomerMonthly(request("S9", l7, "20250401", "20250415"), zero)->unavailableReason,
            QStringLiteral("The period holds no whole calendar month"));
  Json other = monthly(Json::array());
  other["selections"]["ledger_guid"] = "L8";
  EXPECT_EQ(failure([&] { composeReadFromCustomerMonthly(request("S9", l7), other); }), QStringLiteral("reply is for a different customer"));
  EXPECT_EQ(failure([&] { composeReadFromCustomerMonthly(request("S9", l7), monthly(Json::array({point("202504", 1), point("202504", 2)}))); }),
            QStringLiteral("month repeated"));
}

TEST(SalesReaderCases, TheGroupInTheRegistry) {
  // No route is needed to list and look up adapters, so none is given.
  const ComposeRegistry registry = composeAppRegistry(nullptr);
  const QList<QString> ids = registry.ids();
  // After the money group, this group's twelve together.
  const qsizetype at = ids.indexOf(QStringLiteral("sales.dashboard.items"));
  // indexOf gives -1 for an id that is not there, and this assertion then stops the test before
  // mid() is called with it.
  ASSERT_GT(at, ids.indexOf(QStringLiteral("cash_bank.receipt_sources.v1")));
  EXPECT_EQ(ids.mid(at, 12), (QList<QString>{"sales.dashboard.items", "sales.dashboard.ledgers", "sales.items.top_by_value",
                                             "sales.items.returns", "sales.items.average_selling_rate", "sales.items.over_time",
                                             "sales.items.by_state", "sales.items.top_for_customer", "S1", "S6", "S8", "S9"}));
  // This list covers the whole registry, so a monthly question added to another group changes it
  // too.
  EXPECT_EQ(registry.monthlyIds(), (QList<QString>{"stock.margin_monthly_trend", "stock.traded_margin_trend", "expenses.monthly", "expenses.head_by_month", "income.trend",
                                                   "sales.items.over_time", "S9", "purchase.trend",
                                                   "purchase.supplier_trend"}));
  const ComposeAdapter* s9 = registry.adapter(QStringLiteral("S9"));
  ASSERT_NE(s9, nullptr);
  EXPECT_EQ(s9->nameKinds, QSet<QString>{QStringLiteral("customer")});
  EXPECT_FALSE(s9->acrossPeriods);
  EXPECT_EQ(registry.adapter(QStringLiteral("S6"))->lists, QStringLiteral("customer"));
  // A catalogue reply that names no question is read as the one asked; one naming another is refused.
  Json named = Json::object();
  const CallRoutePtr route = makeCallRoute([&named](QString, Json) -> QCoro::Task<Json> {
    Json answer = itemsAnswer();
    co_return Json{{"question", named}, {"answer", answer}};
  });
  // Copied out of a temporary list, so it stays valid afterwards. The index follows the group
  // order checked above, and the next line guards against a change in that order.
  const ComposeAdapter byValue = composeSalesAdapters(route)[2];
  ASSERT_EQ(byValue.id, QStringLiteral("sales.items.top_by_value"));
  // There is no id to compare, so the reply is accepted, and this basis line takes the place of
  // the answer's own "Item value".
  named = Json{{"basis_line", "Item value before GST"}};
  const ComposeRead unnamed = testing_support::run(byValue.read(request("sales.items.top_by_value")));
  EXPECT_EQ(unnamed->figure, V{1000});
  EXPECT_EQ(unnamed->basisLine, QStringLiteral("Item value before GST"));
  named = Json{{"id", "sales.items.returns"}};
  EXPECT_EQ(failure([&] { testing_support::run(byValue.read(request("sales.items.top_by_value"))); }),
            QStringLiteral("reply is for a different question"));

  // A missing name fails before any call is made.
  EXPECT_EQ(failure([&] { testing_support::run(s9->read(request("S9"))); }), QStringLiteral("argument: this question needs one chosen customer"));
}

}  // namespace compose_sales_test
