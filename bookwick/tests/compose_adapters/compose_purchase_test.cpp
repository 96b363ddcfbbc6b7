// The purchase group's reader over tables of pages, its paging, and the group as the registry holds it.
#include "ai_ask/compose/compose_period.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_purchase_adapters.h"
#include "kits/report/onb_fmt.h"
#include "core/service_code_error.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/compose_adapters/compose_read_cases.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace compose_purchase_test {

using namespace compose;
using compose_read_cases::failure;
using compose_read_cases::named;
using testing_support::run;

// Throws on an id that composePurchaseAsks does not hold, so a mistyped id in a case shows up as
// an error and not as a read made with some other question's settings.
const ComposePurchaseAsk& ask(const char* id) {
  for (const ComposePurchaseAsk& s : composePurchaseAsks())
    if (std::string_view(s.id) == id) return s;
  throw std::logic_error(id);
}

// The window ends with May.
ComposeRequest request(const char* id, ComposeEntities names = {}) {
  // These dates and the company C1 are what page() echoes by default. The reader compares the echo
  // with the request, so changing the window here without changing page() makes the read cases
  // fail as replies for a different selection.
  return compose_read_cases::request(id, std::move(names), "20250401", "20250531");
}

// One page as the purchase client accepts it: the question, the echoed selection, a rupee headline.
Json page(const char* id, Json rows = Json::array({Json{{"key", "S1"}, {"label", "Asha Traders"}, {"value", "1000.00"}, {"kind", "money"}},
                                                   Json{{"key", "S2"}, {"label", " "}, {"value", 500}, {"kind", nullptr}}}),
          Json selection = Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"search", ""}}) {
  // Counted before the rows are moved into the page below; afterwards rows would be a moved-from
  // value and both counts would be wrong.
  const std::size_t n = rows.size();
  // The default page agrees with itself: rows of 1000.00 and 500 make the 1500.00 headline, and so
  // does the split of 1600.00 less 100.00. A case can then spoil one field and know that field
  // caused the outcome.
  return Json{{"question_id", id},
              {"question",
               {{"id", id},
                {"wording", "Purchases"},
                {"destination", "built_purchase_question"},
                {"basis_line", "From the question"},
                {"tags", {{"entity", {"purchase"}}, {"variable", {"net_purchase"}}, {"answer", {"total"}}, {"date_basis", {"voucher_date"}}}}}},
              {"selection", std::move(selection)},
              {"state", "available"},
              {"basis", "Net debit to Purchase Accounts"},
              {"coverage", {{"books_end_ymd", "20250520"}}},
              {"hero", {{"label", "Net purchase"}, {"value", "1500.00"}, {"kind", "money"}}},
              {"list_revision", "r1"},
              {"voucher_components", Json::array({Json{{"key", "bills"}, {"label", "Purchase bills"}, {"kind", "money"}, {"value", "1600.00"}},
                                                  Json{{"key", "debit_notes"}, {"label", "Debit notes"}, {"kind", "money"}, {"value", "-100.00"}}})},
              {"rows", std::move(rows)},
              {"row_count", n},
              {"shown_count", n},
              {"has_more", false},
              {"field_info", Json::object()},
              {"export", {{"columns", Json::array()}}}};
}

// One reader case: start from a good page, let change spoil or extend it, then compare the
// outcome. The outcome is the exact failure sentence, so rewording a message in the reader means
// editing the cases too.
struct Case {
  const char* name;
  const char* id;
  // Takes the whole list of pages and not one page, so a case can append a second page as well as
  // edit the first.
  std::function<void(std::vector<Json>&)> change;
  QString outcome;  // "read" or the failure
  // Runs only after a successful read; a case that expects a failure leaves it empty.
  std::function<void(const ComposeRead&)> check = {};
  // The choices sent with the request, such as ledger S9. runCases also writes them into the first
  // page's echo.
  ComposeEntities names = {};
};

// Runs each case on its own fresh page. The steps are ordered: build the page, echo the chosen
// names, apply the change, read, then check. A failed expectation does not stop the cases after
// it, and the trace names the case.
void runCases(const QList<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Json> pages{page(c.id)};
    // Echoed before change runs, so a case can still overwrite or erase it: with S9 chosen,
    // "another supplier" puts S8 here and must be refused. Pages that change appends do not get
    // this echo.
    if (c.names.contains(QStringLiteral("ledger"))) pages[0]["selection"]["supplier_guid"] = "S9";
    if (c.names.contains(QStringLiteral("item"))) pages[0]["selection"]["item_guid"] = "I9";
    c.change(pages);
    // Stays empty when the reader throws, which keeps check from looking at a read that was never
    // made.
    std::optional<ComposeRead> got;
    EXPECT_EQ(failure([&] { got = composeReadFromPurchasePages(request(c.id, c.names), ask(c.id), pages); }), c.outcome);
    if (got && c.check) c.check(*got);
  }
}

const auto none = [](std::vector<Json>&) {};
// Both helpers return references into the first page, so assigning through them edits the page the
// reader will see. They rely on the first page having at least one row.
Json& row0(std::vector<Json>& p) { return p[0]["rows"][0]; }
Json& value0(std::vector<Json>& p) { return row0(p)["value"]; }

// The reply must echo the question, company, dates and chosen names that were asked for, and on
// later pages too. Dates are matched as written: 2025-05-31 is refused against 20250531. A null
// item counts as no item, while a supplier that was never sent is refused.
TEST(PurchaseReaderCases, Echoes) {
  const ComposeEntities supplier = named("ledger", "S9");
  runCases({
      {"a whole answer", "purchase.suppliers", none, QStringLiteral("read"),
       [](const ComposeRead& r) {
         EXPECT_EQ(r->state, ComposeState::ready);
         // The headline arrives as the string "1500.00" and is read as a number.
         EXPECT_EQ(r->figure, 1500.0);
         EXPECT_EQ(r->basisLine, QStringLiteral("Net debit to Purchase Accounts"));
         EXPECT_EQ(r->booksEndYmd, QStringLiteral("20250520"));
         ASSERT_EQ(r->rows.size(), 2);
         // The second default row has a blank label, so its key S2 stands in for it. Its value is
         // the JSON number 500 and its kind is null, and both are accepted.
         EXPECT_EQ(r->rows[1], ComposeRow({QStringLiteral("S2"), QStringLiteral("S2"), 500.0}));
         EXPECT_FALSE(r->asOn);
         EXPECT_TRUE(r->notes.isEmpty());
       }},
      {"basis from the question", "purchase.suppliers", [](auto& p) { p[0]["basis"] = "  "; }, QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_EQ(r->basisLine, QStringLiteral("From the question")); }},
      {"basis by default", "purchase.suppliers", [](auto& p) { p[0].erase("basis"); p[0]["question"].erase("basis_line"); },
       QStringLiteral("read"), [](const ComposeRead& r) { EXPECT_EQ(r->basisLine, QStringLiteral("Purchase Accounts before GST")); }},
      {"another question", "purchase.suppliers", [](auto& p) { p[0]["question_id"] = "purchase.ledgers"; },
       QStringLiteral("reply is for a different selection")},
      {"a dashed date", "purchase.suppliers", [](auto& p) { p[0]["selection"]["to_date"] = "2025-05-31"; },
       QStringLiteral("reply is for a different selection")},
      {"no selection", "purchase.suppliers", [](auto& p) { p[0].erase("selection"); }, QStringLiteral("reply is for a different selection")},
      {"an unsent supplier", "purchase.overview", [](auto& p) { p[0]["selection"]["supplier_guid"] = "S1"; },
       QStringLiteral("reply is for a different scope")},
      {"a null item is as none", "purchase.overview", [](auto& p) { p[0]["selection"]["item_guid"] = nullptr; }, QStringLiteral("read")},
      {"another supplier", "purchase.supplier_total", [](auto& p) { p[0]["selection"]["supplier_guid"] = "S8"; },
       QStringLiteral("reply is for a different scope"), {}, supplier},
      {"the chosen supplier missing", "purchase.supplier_total", [](auto& p) { p[0]["selection"].erase("supplier_guid"); },
       QStringLiteral("reply is for a different scope"), {}, supplier},
      {"a later page for another company", "purchase.suppliers",
       [](auto& p) { p.push_back(page("purchase.suppliers", Json::array())); p[1]["selection"]["company_guid"] = "C2"; },
       QStringLiteral("reply is for a different selection")},
  });
  // An empty list of pages is a failure and not a zero read. It is tested apart because runCases
  // starts with one page.
  EXPECT_EQ(failure([] { composeReadFromPurchasePages(request("purchase.suppliers"), ask("purchase.suppliers"), {}); }),
            QStringLiteral("no Purchase reply"));
}

// How the page's state and headline together decide the read's state. A headline must be in rupees
// and a plain figure; whether it may be missing, or must be nothing, depends on the state.
TEST(PurchaseReaderCases, StatesAndHeadline) {
  // Captures the pointer s by value because the returned function runs after this helper has
  // returned. The states passed are string literals, so the pointer stays good.
  const auto state = [](const char* s) { return [s](std::vector<Json>& p) { p[0]["state"] = s; }; };
  runCases({
      {"unavailable", "purchase.suppliers", state("unavailable"), QStringLiteral("read"),
       [](const ComposeRead& r) {
         // The page still carries two rows and a 1500.00 headline here. An unavailable read drops
         // both but keeps the date the books end, so the reader must take that date whatever the
         // state.
         EXPECT_EQ(r->state, ComposeState::unavailable);
         EXPECT_EQ(r->unavailableReason, QStringLiteral("Purchases are not available for this period"));
         EXPECT_TRUE(r->rows.isEmpty());
         EXPECT_FALSE(r->figure);
         EXPECT_EQ(r->booksEndYmd, QStringLiteral("20250520"));
       }},
      {"needs a unit", "purchase.suppliers", state("needs_unit"), QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_EQ(r->unavailableReason, QStringLiteral("Purchases could not be read for this choice")); }},
      {"an unknown state", "purchase.suppliers", state("error"), QStringLiteral("Purchase answer has no usable state")},
      {"a quantity headline", "purchase.suppliers", [](auto& p) { p[0]["hero"]["kind"] = "quantity"; },
       QStringLiteral("not a rupee Purchase answer")},
      {"a grouped headline", "purchase.suppliers", [](auto& p) { p[0]["hero"]["value"] = "1,500"; },
       QStringLiteral("Purchase headline is not a figure")},
      {"gap without a headline", "purchase.suppliers", [](auto& p) { p[0]["state"] = "available_with_gap"; p[0]["hero"]["value"] = nullptr; },
       QStringLiteral("read"), [](const ComposeRead& r) {
         // A page with a gap may lack a headline: the read is partial, has no figure and keeps its
         // rows. The next case shows that a plain available page may not.
         EXPECT_EQ(r->state, ComposeState::partial);
         EXPECT_FALSE(r->figure);
         EXPECT_EQ(r->rows.size(), 2);
       }},
      {"available without a headline", "purchase.suppliers", [](auto& p) { p[0]["hero"]["value"] = nullptr; },
       QStringLiteral("Purchase answer has no headline")},
      {"empty with 0.004", "purchase.suppliers", [](auto& p) { p[0]["state"] = "empty"; p[0]["hero"]["value"] = 0.004; },
       QStringLiteral("read"), [](const ComposeRead& r) {
         // 0.004 is less than half a paisa, so it does not contradict an empty state, and the
         // figure comes out as exactly 0. In the next case 5.00 does contradict it and the whole
         // answer is refused.
         EXPECT_EQ(r->state, ComposeState::zero);
         EXPECT_EQ(r->figure, 0.0);
       }},
      {"empty with 5.00", "purchase.suppliers", [](auto& p) { p[0]["state"] = "empty"; p[0]["hero"]["value"] = "5.00"; },
       QStringLiteral("an empty Purchase answer states a total")},
      {"a total read once though more remain", "purchase.supplier_total", [](auto& p) { p[0]["has_more"] = true; },
       QStringLiteral("read"), [](const ComposeRead& r) {
         // A total lists no rows, so has_more does not make it partial and the page's two rows are
         // left out. For a question that lists rows, the same flag on the last page gives a
         // partial read.
         EXPECT_EQ(r->state, ComposeState::ready);
         EXPECT_TRUE(r->rows.isEmpty());
       }, named("ledger", "S9")},
      {"a total with a gap", "purchase.supplier_total", state("available_with_gap"), QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_EQ(r->state, ComposeState::partial); }, named("ledger", "S9")},
  });
}

TEST(PurchaseReaderCases, RowsAndSplit) {
  // Row figures may be JSON numbers or plain decimal strings; grouping commas, plus signs and
  // exponents are refused. A null value is kept as no value, not as 0. The "-0.00" check falls
  // back to -1, whose sign bit is set, so a missing value would fail there too. One bad row fails
  // the whole read: it is not skipped.
  runCases({
      {"1234.5 as a number", "purchase.suppliers", [](auto& p) { value0(p) = 1234.5; }, QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_EQ(r->rows[0]->value, 1234.5); }},
      {"-0.00 as 0", "purchase.suppliers", [](auto& p) { value0(p) = "-0.00"; }, QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_FALSE(std::signbit(r->rows[0]->value.value_or(-1))); }},
      {"a null value is none", "purchase.suppliers", [](auto& p) { value0(p) = nullptr; }, QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_FALSE(r->rows[0]->value); }},
      {"a grouping comma", "purchase.suppliers", [](auto& p) { value0(p) = "1,234"; }, QStringLiteral("Purchase row figure unreadable")},
      {"a plus sign", "purchase.suppliers", [](auto& p) { value0(p) = "+5"; }, QStringLiteral("Purchase row figure unreadable")},
      {"an exponent", "purchase.suppliers", [](auto& p) { value0(p) = "1e3"; }, QStringLiteral("Purchase row figure unreadable")},
      {"a count row", "purchase.suppliers", [](auto& p) { row0(p)["kind"] = "count"; }, QStringLiteral("Purchase row is not rupees")},
      {"a blank key", "purchase.suppliers", [](auto& p) { row0(p)["key"] = " "; }, QStringLiteral("Purchase row has no key")},
      {"a row not an object", "purchase.suppliers", [](auto& p) { p[0]["rows"][0] = "S1"; }, QStringLiteral("Purchase row unreadable")},
      {"rows not a list", "purchase.suppliers", [](auto& p) { p[0]["rows"] = nullptr; }, QStringLiteral("no Purchase rows")},
      {"a key again on the next page", "purchase.suppliers",
       [](auto& p) { p[0]["has_more"] = true; p.push_back(page("purchase.suppliers", Json::array({p[0]["rows"][1]}))); },
       QStringLiteral("Purchase row repeated")},
      {"a dashed month", "purchase.trend", [](auto& p) { row0(p)["key"] = "2025-04"; }, QStringLiteral("Purchase month row has no month")},
      {"months", "purchase.trend", [](auto& p) { row0(p)["key"] = "202504"; p[0]["rows"][1]["key"] = "202505"; }, QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_EQ(r->rows[1]->key, QStringLiteral("202505")); }},
      {"the split", "purchase.overview", none, QStringLiteral("read"),
       [](const ComposeRead& r) {
         // The overview takes its rows from voucher_components, not from the page's rows, so S1
         // and S2 do not appear. Split keys are compared after trimming: " bills " counts as a
         // second "bills" and is refused.
         ASSERT_EQ(r->rows.size(), 2);
         EXPECT_EQ(r->rows[1], ComposeRow({QStringLiteral("debit_notes"), QStringLiteral("Debit notes"), -100.0}));
       }},
      {"no split", "purchase.overview", [](auto& p) { p[0].erase("voucher_components"); }, QStringLiteral("no Purchase split")},
      {"a split key twice", "purchase.overview", [](auto& p) { p[0]["voucher_components"][1]["key"] = " bills "; },
       QStringLiteral("Purchase split unreadable")},
      {"a split in units", "purchase.overview", [](auto& p) { p[0]["voucher_components"][0]["kind"] = "quantity"; },
       QStringLiteral("Purchase split is not rupees")},
      {"a split figure in words", "purchase.overview", [](auto& p) { p[0]["voucher_components"][0]["value"] = "lots"; },
       QStringLiteral("Purchase split figure unreadable")},
  });
}

// Pages of one list are joined only if they describe the same answer. A difference in revision,
// state or headline refuses the read, since rows from two versions of a list would not add up to
// either.
TEST(PurchaseReaderCases, PagesMustAgree) {
  // Builds a change that adds a second page. The inner change is captured by value because the
  // function returned here outlives the argument.
  const auto second = [](std::function<void(Json&)> change) {
    return [change](std::vector<Json>& p) {
      p[0]["has_more"] = true;
      // S3 is not among the first page's keys, so the check for repeated rows cannot fire before
      // the disagreement under test. The rest of the page matches the first until change touches
      // it.
      Json next = page("purchase.suppliers", Json::array({Json{{"key", "S3"}, {"label", "Third"}, {"value", "1.00"}}}));
      change(next);
      p.push_back(std::move(next));
    };
  };
  runCases({
      {"two pages in order", "purchase.suppliers", second([](Json&) {}), QStringLiteral("read"),
       [](const ComposeRead& r) {
         // The first page's rows come before the second's. The first page said more remain, yet
         // the read is ready, because a further page did follow and the last one says nothing is
         // left.
         ASSERT_EQ(r->rows.size(), 3);
         EXPECT_EQ(r->rows[2]->key, QStringLiteral("S3"));
         EXPECT_EQ(r->state, ComposeState::ready);
       }},
      {"the last page says more", "purchase.suppliers", second([](Json& n) { n["has_more"] = true; }), QStringLiteral("read"),
       [](const ComposeRead& r) {
         // The last page still has more, so the rows are incomplete and the read is partial. The
         // headline covers the whole list and is kept.
         EXPECT_EQ(r->state, ComposeState::partial);
         EXPECT_EQ(r->figure, 1500.0);
       }},
      {"another revision", "purchase.suppliers", second([](Json& n) { n["list_revision"] = "r2"; }), QStringLiteral("Purchase pages disagree")},
      {"no revision", "purchase.suppliers", second([](Json& n) { n.erase("list_revision"); }), QStringLiteral("Purchase pages disagree")},
      {"0.50 against 0.5", "purchase.suppliers",
       [second](auto& p) {
         // Set before second() appends its page, so the two pages hold 0.5 and 0.50. They are
         // equal as numbers but are refused, so the headline must match as it is written.
         p[0]["hero"]["value"] = "0.5";
         second([](Json& n) { n["hero"]["value"] = "0.50"; })(p);
       },
       QStringLiteral("Purchase pages disagree")},
      {"another state", "purchase.suppliers", second([](Json& n) { n["state"] = "available_with_gap"; }), QStringLiteral("Purchase pages disagree")},
  });
}

// The bridge is the amount on bills without item lines, which an item list cannot show as rows.
// The reader turns it into a note, so the list and the total purchases can be reconciled.
TEST(PurchaseReaderCases, ItemBridgeNotes) {
  // Both arguments are captured by value because the function returned here is run later by
  // runCases.
  const auto bridge = [](Json v, const char* state = "available") {
    return [v, state](std::vector<Json>& p) {
      p[0]["item_bridge"] = {{"purchase_without_items", v}};
      p[0]["state"] = state;
      // The default 1500.00 headline is removed for any other state, since an answer with nothing
      // in it must not state a total.
      if (std::string_view(state) != "available") p[0]["hero"]["value"] = nullptr;
    };
  };
  const QString tail = QStringLiteral(" of purchases is on bills with no item lines and is not in this item list.");
  const QString range = composeFriendlyRange(QStringLiteral("20250401"), QStringLiteral("20250531"));
  // The sentences are built with the same date and money formatters the app uses, so these cases
  // hold the wording and order of the note without fixing how a date or an amount looks. A bridge
  // of 0.009, less than one paisa, gives no note.
  runCases({
      {"a minus bridge", "purchase.items.value", bridge(-2500), QStringLiteral("read"),
       [&](const ComposeRead& r) {
         ASSERT_EQ(r->notes.size(), 1);
         // A negative bridge is written as its size followed by the word: -2500 becomes the money
         // text for 2500 and then "(minus)".
         EXPECT_EQ(r->notes[0], range + QStringLiteral(": ") + OnbFmt::money(2500.0) + QStringLiteral(" (minus)") + tail);
       }},
      {"0.009 is no bridge", "purchase.items.value", bridge("0.009"), QStringLiteral("read"),
       [](const ComposeRead& r) { EXPECT_TRUE(r->notes.isEmpty()); }},
      {"nothing item by item", "purchase.items.value", bridge(1200, "no_activity"), QStringLiteral("read"),
       [&](const ComposeRead& r) {
         // With no item rows but 1200 on bills without item lines, a zero read would wrongly say
         // nothing was bought. The read is unavailable instead, gives the reason, and still
         // carries the note with the amount.
         EXPECT_EQ(r->state, ComposeState::unavailable);
         EXPECT_EQ(r->unavailableReason, QStringLiteral("every purchase in this period is on bills with no item lines, so there is "
                                                        "nothing to list item by item"));
         ASSERT_EQ(r->notes.size(), 1);
         EXPECT_EQ(r->notes[0], range + QStringLiteral(": ") + OnbFmt::money(1200.0) + tail);
       }},
      {"a supplier list never reads the bridge", "purchase.suppliers", bridge(1200, "no_activity"), QStringLiteral("read"),
       [](const ComposeRead& r) {
         // The same page under a question that is not by item: the bridge is ignored and no
         // activity is a plain zero.
         EXPECT_EQ(r->state, ComposeState::zero);
         EXPECT_TRUE(r->notes.isEmpty());
       }},
  });
}

// --- The group ------------------------------------------------------------------------------------

TEST(AdapterTables, PurchaseGroupInOrderWithItsFlags) {
  // The expected settings of one adapter. needs is the kind of name that must be chosen before
  // asking, and lists is the kind of name its rows stand for; null means none in both.
  struct Row {
    const char* id;
    const char* label;
    bool listsRows, monthly, magnitude;
    const char* needs;
    const char* lists;
  };
  // The order is part of what is tested. The reads below pick purchase[7] and purchase[10] by
  // position, and the registry must give the ids in this same order, so a new row has to go in at
  // the adapter's own place.
  const Row table[] = {
      {"purchase.overview", "Net purchases", true, false, false, nullptr, nullptr},
      {"purchase.suppliers", "Purchases by supplier", true, false, false, nullptr, "ledger"},
      {"purchase.ledgers", "Purchases by Purchase ledger", true, false, false, nullptr, nullptr},
      {"purchase.trend", "Net purchases by month", true, true, false, nullptr, nullptr},
      {"purchase.returns", "Purchase Debit Notes by supplier (reduce purchases)", true, false, true, nullptr, "ledger"},
      {"purchase.items.value", "Recorded item value (bills with item lines)", true, false, false, nullptr, "item"},
      {"purchase.items.returns", "Purchase Debit Notes by item (reduce purchases)", true, false, true, nullptr, "item"},
      {"purchase.supplier_total", "Purchases from this supplier", false, false, false, "ledger", nullptr},
      {"purchase.supplier_trend", "Purchases from this supplier by month", true, true, false, "ledger", nullptr},
      {"purchase.items.supplier_items", "Items bought from this supplier", true, false, false, "ledger", "item"},
      {"purchase.items.suppliers", "Suppliers of this item", true, false, false, "item", "ledger"},
  };
  QList<Json> sent;
  // Stands in for the service: it records what was sent and answers with a total for S9. It has no
  // co_await, so it never suspends between recording and answering.
  const CallRoutePtr route = makeCallRoute([&sent](QString name, Json params) -> QCoro::Task<Json> {
    // EXPECT and not ASSERT, because a failed ASSERT does a plain return, which a coroutine may
    // not contain.
    EXPECT_EQ(name, QStringLiteral("getFinalPurchaseQuestion"));
    sent.append(params);
    Json p = page("purchase.supplier_total", Json::array());
    // Without this echo the reader would refuse the reply as one for a different scope.
    p["selection"]["supplier_guid"] = "S9";
    p["has_more"] = true;
    // Together with has_more this is a valid offer of a second page, so the later count of one
    // call shows that a total really declines to page.
    p["next_offset"] = 500;
    co_return p;
  });
  const QList<ComposeAdapter> purchase = composePurchaseAdapters(route);
  // Stops the test on a wrong count, since the loop indexes table by the adapter's position.
  ASSERT_EQ(purchase.size(), qsizetype(std::size(table)));
  for (qsizetype i = 0; i < purchase.size(); ++i) {
    const ComposeAdapter& a = purchase[i];
    SCOPED_TRACE(table[i].id);
    EXPECT_EQ(a.id, QString::fromLatin1(table[i].id));
    EXPECT_EQ(a.label, QString::fromUtf8(table[i].label));
    EXPECT_TRUE(a.acrossPeriods);
    EXPECT_EQ(a.listsRows, table[i].listsRows);
    EXPECT_EQ(a.monthlySeries, table[i].monthly);
    EXPECT_EQ(a.magnitude, table[i].magnitude);
    // These three flags are off for the whole group, so they have no columns in the table.
    EXPECT_FALSE(a.asOn || a.generic || a.keepOrder);
    EXPECT_EQ(a.nameKinds, table[i].needs ? QSet<QString>{QString::fromLatin1(table[i].needs)} : QSet<QString>{});
    EXPECT_EQ(a.lists, table[i].lists ? std::optional<QString>(QString::fromLatin1(table[i].lists)) : std::nullopt);
  }

  // A missing choice fails before anything is sent, a supplier's as an item's.
  EXPECT_EQ(failure([&] { run(purchase[7].read(request("purchase.supplier_total"))); }),
            QStringLiteral("argument: this question needs one chosen ledger"));
  // A ledger is chosen here, but the question needs an item: a name of another kind does not stand
  // in for it.
  EXPECT_EQ(failure([&] { run(purchase[10].read(request("purchase.items.suppliers", named("ledger", "S9")))); }),
            QStringLiteral("argument: this question needs one chosen item"));
  // Checked before the first good read, while an empty list still proves that neither refusal
  // reached the route.
  EXPECT_TRUE(sent.isEmpty());

  // A total asks once, with the supplier, though the page says more remain.
  const ComposeRead total = run(purchase[7].read(request("purchase.supplier_total", named("ledger", "S9"))));
  EXPECT_EQ(total->state, ComposeState::ready);
  ASSERT_EQ(sent.size(), 1);
  // The full set of parameters, compared exactly, so an added or dropped one fails. An unused
  // search is sent as an empty string, the chosen ledger goes out as supplier_guid, and 500 is the
  // page size.
  EXPECT_EQ(sent[0], (Json{{"question_id", "purchase.supplier_total"}, {"company_guid", "C1"}, {"from_date", "20250401"},
                           {"to_date", "20250531"}, {"supplier_guid", "S9"}, {"search", ""}, {"offset", 0}, {"limit", 500}}));

  // The purchase group is the registry's last hand group, before the generic adapters.
  const QList<QString> ids = composeAppRegistry(nullptr).ids();
  const qsizetype at = ids.indexOf(QStringLiteral("purchase.overview"));
  // indexOf gives -1 for an absent id, and at is used below as a start position. Zero is refused
  // too, as other groups come first.
  ASSERT_GT(at, 0);
  // Compares everything from the first purchase id to the end of ids(), so an id slipped in among
  // the group or added after it fails here.
  EXPECT_EQ(ids.mid(at), [&] {
    QList<QString> want;
    for (const Row& r : table) want << QString::fromLatin1(r.id);
    return want;
  }());
  EXPECT_LT(ids.indexOf(QStringLiteral("sales.dashboard.items")), at);
}

// The limit on paging: 20 pages of 500 rows make 10000, and the list claims 12000. Reaching the
// limit is not an error; the rows read so far are returned as a partial read.
TEST(AdapterTables, PurchaseReadStopsAtTwentyPagesWithAPartialRead) {
  int calls = 0;
  // The route captures this and calls by reference, so the test can change the route's behaviour
  // after the adapters are built.
  bool advance = true;
  const CallRoutePtr route = makeCallRoute([&](QString, Json params) -> QCoro::Task<Json> {
    const qint64 offset = params["offset"].get<qint64>();
    ++calls;
    Json rows = Json::array();
    // Fills the page to the requested limit and numbers keys from the offset: offset 500 gives
    // S500 to S999. Keys must differ across pages or the reader would stop at a repeated row.
    for (qint64 i = 0; i < params["limit"].get<qint64>(); ++i)
      rows.push_back({{"key", "S" + std::to_string(offset + i)}, {"label", "Supplier"}, {"value", "1.00"}, {"kind", "money"}});
    Json p = page("purchase.suppliers", std::move(rows));
    p["row_count"] = 12000;
    p["has_more"] = true;
    // When advance is off, the next offset equals the current one, and following it would fetch
    // the same page again and again.
    p["next_offset"] = advance ? offset + 500 : offset;
    co_return p;
  });
  const QList<ComposeAdapter> purchase = composePurchaseAdapters(route);
  const ComposeRead r = run(purchase[1].read(request("purchase.suppliers")));
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(r->state, ComposeState::partial);
  // The figure is the page's headline, not the sum of the rows, which would be 10000.
  EXPECT_EQ(r->figure, 1500.0);
  EXPECT_EQ(r->rows.size(), 10000);

  // A page naming its own offset as the next is refused by the purchase client, its sentence unchanged.
  advance = false;
  calls = 0;
  EXPECT_EQ(failure([&] { run(purchase[1].read(request("purchase.suppliers"))); }),
            QStringLiteral("Purchase paging is incomplete."));
  // Refused on the first page, before a second request goes out.
  EXPECT_EQ(calls, 1);
}

// --- Against the synced books ---------------------------------------------------------------------

namespace sb = sample_books;

// The medium books synced into the stand-in, read through the process's cloud client.
class PurchaseCloud : public home_books_cloud::HomeBooksCloud {
 protected:
  // Builds the adapters without a route of their own, so the read goes through the cloud client,
  // and picks one by id. Moving names inside the loop is sound because the matching pass returns
  // at once.
  ComposeRead read(const char* id, const std::string& from, const std::string& to, ComposeEntities names = {}) {
    for (const ComposeAdapter& a : composePurchaseAdapters(nullptr))
      if (a.id == QLatin1String(id))
        return run(a.read(ComposeRequest({std::move(names), a.id, company, QString::fromStdString(from), QString::fromStdString(to)})));
    // Marks the test as failed and returns an empty read, as ASSERT cannot be used in a function
    // that returns a value.
    ADD_FAILURE() << "no adapter " << id;
    return ComposeRead(ComposeReadFields{});
  }
};

// Net debit to the Purchase ledgers, worked out from the generated vouchers.
struct BookPurchases {
  // Amounts in paise, keyed the way the service keys its rows: suppliers and items by guid, months
  // as six digits such as 202504.
  std::map<std::string, sb::Paise> bySupplier, byMonth, byItem, debitNotesBySupplier;
  // total takes in every voucher that counts. bills and the debit notes are parts of it by voucher
  // kind, while withoutItems cuts across the kinds.
  sb::Paise total = 0, bills = 0, withoutItems = 0;
};

// Works out the expected figures straight from the vouchers, without the reader or the service, so
// an error in either shows as a difference. Dates are compared as strings, which is right for
// YYYYMMDD text since it sorts in date order.
BookPurchases bookPurchases(const std::string& from, const std::string& to) {
  const sb::Books& b = home_books_cloud::books();
  static const std::map<std::string, std::string> roots = home_books_cloud::rootsOf(b);
  std::map<std::string, std::string> guidOf, itemGuid;
  // Vouchers name their ledgers and items, while the service's rows are keyed by guid, so both
  // names are translated.
  for (const sb::Ledger& l : b.ledgers) guidOf[l.name] = l.guid;
  for (const sb::StockItem& i : b.stockItems) itemGuid[i.name] = i.guid;
  BookPurchases out;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    sb::Paise value = 0;
    bool touches = false;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const auto it = roots.find(l.ledgerName);
      if (it == roots.end() || it->second != "Purchase Accounts") continue;
      // Debits are negative in the books, so subtracting turns them positive: a purchase line of
      // -100000 paise adds 1000.00 rupees, and a debit note's credit takes away from the total.
      value -= l.amount;
      touches = true;
    }
    // Tests whether a Purchase ledger was touched, not whether value is zero. A voucher whose
    // purchase lines cancel out still gives its supplier an entry, of 0.
    if (!touches) continue;
    // A voucher with no party is gathered under the fixed key no_party. A party missing from the
    // ledgers makes at() throw, so it is not lost from the sums unnoticed.
    const std::string party = v.partyLedgerName.empty() ? "no_party" : guidOf.at(v.partyLedgerName);
    out.total += value;
    out.bySupplier[party] += value;
    out.byMonth[v.date.substr(0, 6)] += value;
    if (v.kind == sb::VoucherKind::Purchase) out.bills += value;
    if (v.kind == sb::VoucherKind::DebitNote) out.debitNotesBySupplier[party] += value;
    if (v.stockLines.empty()) out.withoutItems += value;
    // Reached only for vouchers that touch a Purchase ledger, so stock lines on other vouchers do
    // not count. The sign is turned as for ledger lines.
    for (const sb::StockLine& s : v.stockLines) out.byItem[itemGuid.at(s.itemName)] -= s.amount;
  }
  return out;
}

// A row without a value becomes 0 here, so this comparison cannot tell the two apart.
std::map<std::string, double> valuesOf(const ComposeRead& r) {
  std::map<std::string, double> out;
  for (const ComposeRow& row : r->rows) out[row->key.toStdString()] = row->value.value_or(0);
  return out;
}

// Equal sizes plus every wanted key found means the two sets of keys are the same, so an extra row
// fails as well as a missing one. The ASSERT leaves only this helper; the calling test goes on.
void expectSame(const std::map<std::string, double>& got, const std::map<std::string, sb::Paise>& want) {
  EXPECT_EQ(got.size(), want.size());
  for (const auto& [key, paise] : want) {
    const auto it = got.find(key);
    ASSERT_NE(it, got.end()) << key;
    // Paise become rupees: 12345 is compared as 123.45. The margin is half a paisa, enough for
    // floating point but not for a wrong paisa.
    EXPECT_NEAR(it->second, double(paise) / 100.0, 0.005) << key;
  }
}

// Each question is read through the service and compared with sums made from the same vouchers.
// The order matters at both ends: the sync must come before any read, and the change of account
// must come last.
TEST_F(PurchaseCloud, EveryFamilyMatchesBooksPurchases) {
  sync();
  const sb::Books& b = home_books_cloud::books();
  const std::string from = b.company.startingFrom;
  // One year less a day, so a start of 20250401 gives an end of 20260331, both days included.
  const std::string to = home_books_cloud::ymd(home_books_cloud::day(from).addYears(1).addDays(-1));
  const BookPurchases want = bookPurchases(from, to);
  // Guards against an empty comparison: with no purchases, or no debit notes, much of what follows
  // would match without proving anything. It also means bySupplier has an entry for top to point
  // at.
  ASSERT_GT(want.total, 0);
  ASSERT_FALSE(want.debitNotesBySupplier.empty());

  // Purchases by supplier, each the books' own, under the year's net purchases.
  const ComposeRead suppliers = read("purchase.suppliers", from, to);
  ASSERT_EQ(suppliers->state, ComposeState::ready);
  EXPECT_NEAR(suppliers->figure.value_or(0), double(want.total) / 100.0, 0.005);
  expectSame(valuesOf(suppliers), want.bySupplier);
  // Takes the last voucher in the list as the latest, so it depends on the generated vouchers
  // being in date order.
  EXPECT_EQ(suppliers->booksEndYmd, QString::fromStdString(b.vouchers.back().date) ) << "the last voucher's day";

  // The split of net purchases adds up to it; the bills part is the purchase vouchers'.
  const ComposeRead overview = read("purchase.overview", from, to);
  EXPECT_NEAR(overview->figure.value_or(0), double(want.total) / 100.0, 0.005);
  const std::map<std::string, double> parts = valuesOf(overview);
  // Stops here if a part is missing, since at() below would throw. The third part, "other", holds
  // purchases booked by vouchers that are neither purchases nor debit notes.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_NEAR(parts.at("bills"), double(want.bills) / 100.0, 0.005);
  // A wider margin than for a single figure, because three separately rounded parts are added.
  EXPECT_NEAR(parts.at("bills") + parts.at("debit_notes") + parts.at("other"), double(want.total) / 100.0, 0.01);

  // Twelve months, and Debit Notes by supplier.
  const ComposeRead trend = read("purchase.trend", from, to);
  ASSERT_EQ(trend->rows.size(), 12);
  for (const ComposeRow& m : trend->rows) {
    // The service returns a row for each of the twelve months, but byMonth has only months with a
    // purchase voucher, so an absent month is expected to be 0.
    const auto it = want.byMonth.find(m->key.toStdString());
    EXPECT_NEAR(m->value.value_or(0), it == want.byMonth.end() ? 0.0 : double(it->second) / 100.0, 0.005) << m->key.toStdString();
  }
  expectSame(valuesOf(read("purchase.returns", from, to)), want.debitNotesBySupplier);

  // Item lines by item, with the purchases on bills without them noted.
  const ComposeRead items = read("purchase.items.value", from, to);
  ASSERT_EQ(items->state, ComposeState::ready);
  expectSame(valuesOf(items), want.byItem);
  // The note appears only when some purchases are on bills without item lines, so the expected
  // count follows the generated books.
  EXPECT_EQ(items->notes.size(), want.withoutItems == 0 ? 0 : 1);

  // One supplier: the total, its months, its items; and that supplier among one of its items' suppliers.
  const auto top = std::max_element(want.bySupplier.begin(), want.bySupplier.end(),
                                    [](const auto& a, const auto& c) { return a.second < c.second; });
  const ComposeEntities supplier = named("ledger", top->first.c_str());
  const ComposeRead one = read("purchase.supplier_total", from, to, supplier);
  EXPECT_EQ(one->state, ComposeState::ready);
  EXPECT_TRUE(one->rows.isEmpty());
  EXPECT_NEAR(one->figure.value_or(0), double(top->second) / 100.0, 0.005);
  // Added up from the monthly rows, to show that the supplier's months and the supplier's total
  // agree.
  double months = 0;
  const ComposeRead supplierTrend = read("purchase.supplier_trend", from, to, supplier);
  for (const ComposeRow& m : supplierTrend->rows) months += m->value.value_or(0);
  EXPECT_NEAR(months, double(top->second) / 100.0, 0.01);
  const ComposeRead bought = read("purchase.items.supplier_items", from, to, supplier);
  ASSERT_FALSE(bought->rows.isEmpty());
  // The temporary byte array behind constData() lasts until the end of this statement, so the
  // pointer is good for the whole call.
  const ComposeRead sellers = read("purchase.items.suppliers", from, to, named("item", bought->rows[0]->key.toUtf8().constData()));
  // The same pair seen from both sides: what this supplier sold of the item must equal the item's
  // value under the supplier. If the supplier is absent, [] gives 0 and the comparison shows it.
  EXPECT_NEAR(valuesOf(sellers)[top->first], bought->rows[0]->value.value_or(0), 0.005);

  // Two months through the app's registry.
  const std::string second = home_books_cloud::ymd(home_books_cloud::day(from).addMonths(2).addDays(-1));
  // Held in a local because adapter() returns a pointer, which is used until the read below is
  // done.
  const ComposeRegistry registry = composeAppRegistry(nullptr);
  const ComposeAdapter* a = registry.adapter(QStringLiteral("purchase.suppliers"));
  ASSERT_NE(a, nullptr);
  const ComposeRead twoMonths = run(a->read(ComposeRequest({{}, a->id, company, QString::fromStdString(from), QString::fromStdString(second)})));
  EXPECT_NEAR(twoMonths->figure.value_or(0), double(bookPurchases(from, second).total) / 100.0, 0.005);

  // Nothing booked: a zero read.
  EXPECT_EQ(read("purchase.suppliers", "20400101", "20400131")->state, ComposeState::zero);

  // Another workspace reads none of it.
  session.accountId = QStringLiteral("ws-2");
  // Written out instead of using EXPECT_THROW so that the status can be checked too. An error of
  // another type is not caught here and fails the test.
  try {
    read("purchase.suppliers", from, to);
    ADD_FAILURE() << "another workspace read the books";
  } catch (const ServiceCodeError& err) {
    EXPECT_EQ(err.statusCode(), 403);
  }
}

}  // namespace compose_purchase_test
