// The sales search card, the name sheet, the recent sales card and the sale bill page over a scripted sales
// cloud: the 280 ms pause on a fake clock, a late bill reply dropped, names grouped by kind with the states
// of every country read together, paging of bills and activity, the bill summary's words and one PDF for a
// double tap on share.
#include "core/clock.h"
#include "core/errors.h"
#include "kits/report/onb_fmt.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/recent_sales.h"
#include "screens/mobile/sales_entity_sheet.h"
#include "screens/mobile/sales_search.h"
#include "screens/mobile/phone_sales_pages.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace sales_search_test {

using namespace std::chrono_literals;
using testing_support::pumpUntil;

std::string ymdText(const Json& request, const char* key) {
  return request.contains(key) && request.at(key).is_string() ? request.at(key).get<std::string>() : std::string();
}

// A reply's echo of its request, as the sales calls check it.
Json selectionEcho(const Json& request) {
  // A key the request lacks is echoed as an empty string, because value() returns its default
  // instead of throwing.
  Json s{{"company_guid", request.value("companyGuid", "")},
         {"from_date", request.value("fromDate", "")},
         {"to_date", request.value("toDate", "")}};
  // The comparison dates and the place path are echoed only when the request carries them. The
  // recent sales read sends no comparison dates, so its echo has no previous_from_date either.
  if (request.contains("compareFromDate")) s["previous_from_date"] = request["compareFromDate"];
  if (request.contains("compareToDate")) s["previous_to_date"] = request["compareToDate"];
  if (request.contains("geoPath")) s["geo_path"] = request["geoPath"];
  return s;
}

// The voucher number comes from the guid, so "v1" becomes "INV/v1", while the party and date are
// the same in every row. Tests tell bills apart by voucher_guid.
Json billRow(const std::string& guid, double amount, bool canOpen = true) {
  return Json{{"voucher_guid", guid}, {"can_open", canOpen},         {"amount", amount}, {"customer", "Sharma Traders"},
              {"label", "Sharma Traders"}, {"voucher_type", "Sales"}, {"voucher_number", "INV/" + guid},
              {"date", "20250310"}};
}

// The reply repeats the request's kind and key beside the selection. The request is const, so both
// keys must be present in it: the const operator[] of the Json library cannot add a missing one.
Json drillReply(const Json& request, std::vector<Json> rows, bool more = false, int next = 0) {
  Json r{{"page_id", "sales.dashboard.drill"}, {"selection", selectionEcho(request)}, {"kind", request["kind"]},
         {"key", request["key"]}, {"has_more", more}, {"rows", rows}};
  // The last page carries no next_limit at all, so a limit for more is there to read only when
  // has_more is true.
  if (more) r["next_limit"] = next;
  return r;
}

// Label and ledger guid are built from the key: "c0" gives "c0 name" and "lg-c0". The tests rely
// on that prefix when they check which ledger was opened.
Json nameRow(const char* kind, const std::string& key, double amount, Json extra = Json::object()) {
  Json r{{"kind", kind}, {"label", key + " name"}, {"key", key}, {"ledger_guid", std::string("lg-") + key},
         {"can_open", true}, {"amount", amount}, {"bills", 2}, {"share_pct", nullptr}};
  // The merge runs last, so a field in extra replaces the default of the same name and a new one,
  // such as info, is added.
  r.update(extra);
  return r;
}

// The path is the full way down from the country, for example ["India", "India East"], while key
// and label hold just the last name.
Json placeRow(const std::string& label, Json path, const char* level = "state", bool canOpen = true) {
  return Json{{"key", label}, {"label", label}, {"level", level}, {"path", path}, {"can_open", canOpen}, {"amount", 100.0}, {"bills", 3}};
}

// The path is repeated from the request, so the handler answers for the place that was asked. The
// node figures are fixed at 1, and tabs stay empty unless a test wants rankings.
Json geographyReply(const Json& request, Json places, Json tabs = Json::array()) {
  return Json{{"page_id", "sales.geography"}, {"selection", selectionEcho(request)}, {"path", request["geoPath"]},
              {"node", {{"amount", 1.0}, {"bills", 1}}}, {"breadcrumbs", Json::array()}, {"places", places}, {"tabs", tabs}};
}

// The scripted cloud: each call answered by a handler, after a pause on the installed clock when one is set.
struct ScriptedSales {
  struct Call {
    QString name;
    Json request;
  };
  // Calls are kept in the order they started and are not cleared during a test, so a count covers
  // the whole test and loops compare it with an earlier one.
  std::vector<Call> calls;
  // There is no default here: calling an empty std::function throws, so a test must set its
  // handler before anything reads.
  std::function<Json(const QString&, const Json&)> answer;
  std::function<std::chrono::milliseconds(const QString&, const Json&)> delay = [](const QString&, const Json&) { return 0ms; };
  // inFlight is the number of calls started and not yet answered; mostInFlight keeps its peak. A
  // peak of 2 proves that two reads overlapped, which a plain call count cannot show.
  int inFlight = 0, mostInFlight = 0;

  // The lambda holds a pointer to this object, so the object must stay where it is for as long as
  // a route made here can be called. Name and request are taken by value because the coroutine
  // still needs them after it has been suspended.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json request) -> QCoro::Task<Json> {
      // The call is recorded before the pause, so count() and last() already see a read whose
      // reply is still on its way.
      calls.push_back({name, request});
      ++inFlight;
      mostInFlight = std::max(mostInFlight, inFlight);
      // The pause is chosen when the call starts, but the answer is made after it. A flag that a
      // test flips in between therefore affects the reply of a read already running.
      const auto wait = delay(name, request);
      // With no pause the coroutine does not touch the clock, so the reply comes even though a
      // test has not advanced time.
      if (wait > 0ms) {
        auto pause = Clock::instance().sleep(wait);
        co_await std::move(pause);
      }
      // Lowered before answer() runs, so a handler that throws to play a failed read does not
      // leave the count one too high.
      --inFlight;
      co_return answer(name, request);
    });
  }
  int count(const char* name) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == QLatin1String(name); }));
  }
  // The result points into calls and becomes invalid when a later call makes the vector grow, so
  // check it before starting another read. If the name was not called at all, the result is a null
  // Json, on which the const operator[] throws and the test fails.
  const Json& last(const char* name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == QLatin1String(name)) return it->request;
    // Static, so that the reference returned for a call that was not made does not dangle.
    static const Json none;
    return none;
  }
};

// One request to show a page or a sheet, as the fixture's services received it. The order in the
// list is the order of opening.
struct Opened {
  QString id;
  QVariantMap properties;
};

class SalesSearchCard : public ::testing::Test {
 protected:
  SalesSearchCard() {
    // With automatic advance off, time stands still until pass() moves it, which lets a test stop
    // 1 ms short of a deadline. Tests that don't care about exact times switch it on and wait with
    // pumpUntil.
    clock.setAutoAdvance(false);
    services.api = std::make_shared<const FinalSalesDashboardApi>(cloud.route());
    services.open = [this](QString id, QVariantMap p) { opened.push_back({id, p}); };
    // Sheets go through the same callback as pages, so both land in one list and a test sees their
    // order.
    services.openSheet = services.open;
    services.notice = [this](QString t) { notices << t; };
    card.setServices(services);
    card.setShown(true);
    card.setInputs(QStringLiteral("co-1"), QStringLiteral("Sample Co"), QStringLiteral("20240401"),
                   QStringLiteral("20250331"), QStringLiteral("This FY"));
  }
  // Moves the clock, then runs the event loop twice: a coroutine resumed in the first round may
  // post further events, which the second delivers. pass(0ms) moves no time and just delivers what
  // is waiting.
  void pass(std::chrono::milliseconds d) {
    clock.advance(d);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // The order of these members matters. They are destroyed from the last to the first, so the
  // clock outlives the scope that installed it, and the cloud outlives the services and the card
  // whose route points into it.
  FakeClock clock;
  ScopedClock scoped{clock};
  ScriptedSales cloud;
  SalesSearchServices services;
  SalesSearchSectionState card;
  std::vector<Opened> opened;
  QStringList notices;
};

// Checks the edge of the pause and how typed text becomes a query, case after case on the same
// card, so the state left by one case is the start of the next.
TEST_F(SalesSearchCard, ReadsBillsOnlyAfterAPauseAndSendsWhatTheQueryMeans) {
  cloud.answer = [](const QString&, const Json& r) { return drillReply(r, {billRow("v1", 1200.5)}); };
  // A word for a bill is stripped: "inv no 12" sends 12. A day and month take the year from the
  // period 1 April 2024 to 31 March 2025, so "5/4" sends 20240405, but "31/2" is no real day and
  // goes out as typed. A plain 5000 is still a bill query, while a rupee sign or the unit in "2.5
  // l" marks an amount, for which no read is made.
  const struct {
    const char* typed;
    const char* sent;  // empty: no read at all
  } cases[] = {
      {"inv no 12", "12"},       {"bill#45", "45"},       {"invoice: A/12", "A/12"},
      {"5000", "5000"},          {"5/4", "20240405"},     {"31/2", "31/2"},
      {"A-12", "A-12"},          {"\u20B9 1,50,000", ""}, {"2.5 l", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The cloud keeps the calls of earlier cases, so each case measures its own against this
    // starting count.
    const int before = cloud.count("getFinalSalesDashboardDrill");
    card.setText(QString::fromUtf8(c.typed));
    // 279 ms and then 1 ms pin the pause from both sides: a read at 279 ms is too early, and one
    // missing at 280 ms is too late.
    pass(279ms);
    EXPECT_EQ(cloud.count("getFinalSalesDashboardDrill"), before);
    pass(1ms);
    // For an amount the count is checked again after the full pause, since the check at 279 ms
    // would pass even if a read were merely waiting to start.
    if (*c.sent == 0) {
      EXPECT_EQ(cloud.count("getFinalSalesDashboardDrill"), before);
      EXPECT_EQ(card.results(), SalesSearchSectionState::Results::AmountNa);
      EXPECT_EQ(card.emptyText(), "Bills by amount");
      continue;
    }
    // This has to be an ASSERT: without a new read, last() would return the request of the
    // previous case and the checks below would judge the wrong one.
    ASSERT_EQ(cloud.count("getFinalSalesDashboardDrill"), before + 1);
    const Json& sent = cloud.last("getFinalSalesDashboardDrill");
    EXPECT_EQ(sent["query"], c.sent);
    EXPECT_EQ(sent["limit"], 10);
    EXPECT_EQ(sent["kind"], "all");
    EXPECT_EQ(sent["key"], "invoice_value");
    // The comparison period starts one year before the card's own: 1 April 2023 for a period from
    // 1 April 2024.
    EXPECT_EQ(sent["compareFromDate"], "20230401");
    EXPECT_EQ(card.results(), SalesSearchSectionState::Results::Bills);
  }
  // A date query heads its bills by the day.
  card.setText(QStringLiteral("5/4"));
  pass(280ms);
  EXPECT_EQ(card.billHeading(), "Sale bills on this date");
}

// The times are 0 ms for the first text, 200 ms for the second text and the search action, and 480
// ms for the read. The action pressed at 200 ms must be forgotten; had it been kept, the bill
// would open once by itself and again on the later submit, making two entries.
TEST_F(SalesSearchCard, KeepsTypingFromReadingAndSubmitBeforeThePauseOpensNothing) {
  cloud.answer = [](const QString&, const Json& r) { return drillReply(r, {billRow("v1", 10)}); };
  card.setText(QStringLiteral("inv 1"));
  pass(200ms);
  card.setText(QStringLiteral("inv 12"));
  card.submit();
  // This reaches 400 ms, past the 280 ms at which the first text would have been read. A count of
  // zero shows that the second text restarted the pause.
  pass(200ms);
  EXPECT_EQ(cloud.count("getFinalSalesDashboardDrill"), 0);
  EXPECT_TRUE(opened.empty());
  // 200 + 80 = 280 ms since the second text, so its read starts now, and the first text is not
  // sent at all.
  pass(80ms);
  ASSERT_EQ(cloud.count("getFinalSalesDashboardDrill"), 1);
  EXPECT_EQ(cloud.last("getFinalSalesDashboardDrill")["query"], "12");
  // One bill that can be opened: the search action opens it.
  card.submit();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::recentSaleBill);
  EXPECT_EQ(opened[0].properties.value("voucherGuid"), "v1");
  EXPECT_EQ(opened[0].properties.value("fromYmd"), "20240401");
}

TEST_F(SalesSearchCard, DropsTheLateReplyOfAnEarlierQuery) {
  cloud.answer = [](const QString&, const Json& r) {
    return drillReply(r, {billRow(r["query"] == "1" ? "old" : "new", 10)});
  };
  // Query 1 is read at 280 ms and answered at 1180 ms; query 2 is read at 560 ms and answered at
  // 660 ms. The replies thus arrive in the opposite order to the reads, and the card must go by
  // the current query, not by the latest arrival.
  cloud.delay = [](const QString&, const Json& r) { return r["query"] == "1" ? 900ms : 100ms; };
  card.setText(QStringLiteral("bill 1"));
  pass(280ms);
  card.setText(QStringLiteral("bill 2"));
  pass(280ms);
  pass(100ms);
  ASSERT_EQ(card.billRows().size(), 1u);
  EXPECT_EQ(card.billRows()[0]["voucher_guid"], "new");
  pass(900ms);  // the first read's reply arrives now, and changes nothing
  ASSERT_EQ(card.billRows().size(), 1u);
  EXPECT_EQ(card.billRows()[0]["voucher_guid"], "new");
  // Cleared while a read runs: its reply is dropped too.
  card.setText(QStringLiteral("bill 1"));
  // The pause must run out before clear(), so that a read really is on its way. Clearing earlier
  // would merely cancel the pause and leave the dropping of a reply untested.
  pass(280ms);
  card.clear();
  pass(900ms);
  EXPECT_TRUE(card.billRows().empty());
  EXPECT_EQ(card.results(), SalesSearchSectionState::Results::Nothing);
}

TEST_F(SalesSearchCard, PagesBillsByTheServersNextLimitAndKeepsRowsWhenMoreFails) {
  bool fail = false;
  // The handler captures by reference, so flipping fail later in the test changes how the next
  // reads end without setting a new handler.
  cloud.answer = [&](const QString&, const Json& r) {
    if (fail) throw FormatError(QStringLiteral("down"));
    std::vector<Json> rows;
    // Fourteen bills exist. Limit 10 returns 10 of them with next_limit 20, and limit 20 returns
    // 14 with nothing more to come.
    for (int i = 0; i < r["limit"].get<int>() && i < 14; ++i) rows.push_back(billRow("v" + std::to_string(i), i));
    return drillReply(r, rows, r["limit"] == 10, 20);
  };
  card.setText(QStringLiteral("Mar"));
  card.setText(QStringLiteral("bill A"));
  pass(280ms);
  EXPECT_EQ(card.billRows().size(), 10u);
  EXPECT_TRUE(card.hasMore());
  card.loadMore();
  // Reading more does not wait for the typing pause: with no time passed, running the event loop
  // is enough for the reply to arrive.
  pass(0ms);
  EXPECT_EQ(cloud.last("getFinalSalesDashboardDrill")["limit"], 20);
  // The larger limit reads the list again from its start, so the new rows replace the old ones.
  // Adding them on would give 10 + 14 = 24 rows with the first ten doubled.
  EXPECT_EQ(card.billRows().size(), 14u);
  EXPECT_FALSE(card.hasMore());
  card.loadMore();  // nothing more to read
  EXPECT_EQ(cloud.count("getFinalSalesDashboardDrill"), 2);

  // A failed first read says so; with rows shown a failed read for more keeps them and stops loading.
  fail = true;
  card.setText(QStringLiteral("bill B"));
  pass(280ms);
  EXPECT_EQ(card.emptyText(), "Sale bills could not be read.");
  // A good first page is needed here, because the next check is about rows that are already shown
  // when the read for more fails.
  fail = false;
  card.setText(QStringLiteral("bill C"));
  pass(280ms);
  fail = true;
  card.loadMore();
  pass(0ms);
  EXPECT_EQ(card.billRows().size(), 10u);
  EXPECT_FALSE(card.loadingMore());
  // An unavailable reply gives no rows and the period's sentence.
  fail = false;
  cloud.answer = [](const QString&, const Json& r) {
    Json out = drillReply(r, {});
    out["state"] = "unavailable";
    return out;
  };
  card.setText(QStringLiteral("bill D"));
  pass(280ms);
  // The expected sentence takes its dates from the program's own formatter, so the test pins the
  // words around the period and not how a date is written.
  EXPECT_EQ(card.emptyText(), "No Sales voucher in " + OnbFmt::window(QStringLiteral("20240401"), QStringLiteral("20250331")) + " matches.");
}

// The names read: customers, items and states, 4 of each, states read for every country that opens.
Json namesCloud(const QString& name, const Json& r) {
  if (name == u"getFinalSalesDashboard") {
    Json customers = Json::array(), items = Json::array();
    // Five customers are sent although 4 are asked for, so the card itself has to cut c4. Their
    // amounts rise from 1000 to 5000 while the test expects c0 to c3, which shows that the order
    // of the reply is kept and not sorted by amount.
    for (int i = 0; i < 5; ++i) customers.push_back(nameRow("customer", "c" + std::to_string(i), 1000.0 * (i + 1)));
    // The row says can_open, yet it also names an identity, and the identity must win. The next
    // item has none and stays open, so the two can be compared.
    items.push_back(nameRow("item", "i0", 50, {{"info", {{"identity", "x"}}}}));
    items.push_back(nameRow("item", "i1", 60));
    const auto section = [](const char* id, Json rows) {
      return Json{{"id", id}, {"has_more", false}, {"total", nullptr}, {"matched_count", rows.size()}, {"rows", rows}};
    };
    Json tabs = Json::array({Json{{"id", "customers"}, {"label", "Customers"}, {"sections", Json::array({section("customer", customers)})}},
                             Json{{"id", "items_ledgers"}, {"label", "Items"}, {"sections", Json::array({section("item", items)})}}});
    Json summary = Json::object();
    // The figures are present but null, so the reply has its full shape while giving the card no
    // numbers for the summary.
    for (const char* k : {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills",
                          "previous_net_sales", "change", "change_pct"})
      summary[k] = nullptr;
    summary["chart"] = Json::array();
    return Json{{"page_id", "sales.dashboard"}, {"selection", selectionEcho(r)}, {"summary", summary},
                {"contribution", {{"query", r["query"]}, {"sales_without_items_amount", nullptr}, {"residual_amount", nullptr},
                                  {"tabs", tabs}}}};
  }
  // An empty path asks for the top level, which lists the countries. Elsewhere is marked as not
  // openable, so no read for its states should follow.
  if (r["geoPath"].empty())
    return geographyReply(r, Json::array({placeRow("India", {"India"}, "country"), placeRow("Nepal", {"Nepal"}, "country"),
                                          placeRow("Elsewhere", {"Elsewhere"}, "country", false)}));
  // The country asked for is the first step of the path and gives its states their names: India
  // yields "India East" and "India West", so a result shows which read it came from.
  const std::string country = r["geoPath"][0];
  return geographyReply(r, Json::array({placeRow(country + " East", {country, country + " East"}),
                                        placeRow(country + " West", {country, country + " West"})}));
}

TEST_F(SalesSearchCard, FindsNamesByKindWithTheStatesOfEveryCountryReadTogether) {
  cloud.answer = namesCloud;
  // Only the reads for states are slow. The names and the countries arrive without a wait, which
  // leaves a 50 ms window in which the card must still say that it is finding names.
  cloud.delay = [](const QString& n, const Json& r) { return n == u"getFinalSalesGeography" && !r["geoPath"].empty() ? 50ms : 0ms; };
  card.setText(QStringLiteral("sharma"));
  pass(280ms);
  EXPECT_EQ(card.results(), SalesSearchSectionState::Results::FindingNames);
  // 50 ms is enough only if both states' reads run side by side; one after the other they would
  // need 100 ms and the next check would fail.
  pass(50ms);
  ASSERT_EQ(card.results(), SalesSearchSectionState::Results::Names);
  // The two countries that open were asked together, with the query and 4; the one that does not, not at all.
  EXPECT_EQ(cloud.count("getFinalSalesGeography"), 3);
  // Of the reads here only those for states take time, so without an overlap between them the peak
  // would stay at 1.
  EXPECT_GE(cloud.mostInFlight, 2);
  EXPECT_EQ(cloud.last("getFinalSalesGeography")["limit"], 4);
  EXPECT_EQ(cloud.last("getFinalSalesGeography")["query"], "sharma");
  EXPECT_EQ(cloud.last("getFinalSalesDashboard")["limit"], 4);
  QStringList keys;
  for (const auto& e : card.entities()) keys << e.key;
  // The positions used below follow from this list: customers are 0 to 3, items 4 and 5, states 6
  // to 9. Changing the number of rows in any group shifts the indexes of the groups after it.
  EXPECT_EQ(keys, (QStringList{"c0", "c1", "c2", "c3", "i0", "i1", "India East", "India West", "Nepal East", "Nepal West"}))
      << "4 of each kind at most, states in the countries' order";
  // An item whose row names an identity cannot be opened; a place keeps its path.
  EXPECT_FALSE(card.entities()[4].canOpen);
  EXPECT_TRUE(card.entities()[5].canOpen);
  EXPECT_EQ(card.entities()[6].path, (QStringList{"India", "India East"}));
  // Groups in order with their headers.
  auto* rows = qobject_cast<KeyedListModelBase*>(card.names());
  // Must hold before the rows are read below, since a failed cast gives null. Headers are checked
  // at 0, 4 and 6, the first row of each group.
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->get(0).value("header"), "Customers");
  EXPECT_EQ(rows->get(4).value("header"), "Items");
  EXPECT_EQ(rows->get(6).value("header"), "States");
  EXPECT_EQ(rows->get(6).value("rowKey"), "sales-search-entity-place-India East");
  // The divider separates a group from the one above it, so the first row of the whole list has
  // none and the first item row has one.
  EXPECT_FALSE(rows->get(0).value("divider").toBool());
  EXPECT_TRUE(rows->get(4).value("divider").toBool());

  // A customer opens its snapshot; a state the sheet, for the card's period.
  card.openName(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::customerSnapshot);
  EXPECT_EQ(opened[0].properties.value("ledgerGuid"), "lg-c0");
  // The index runs on through the groups, so 6 is the first state, India East, not the sixth entry
  // of some group.
  card.openName(6);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].id, ScreenIds::salesEntitySnapshot);
  // The entity travels as a map among the page's properties. Reading it back shows that the path
  // survives the conversion, which the sheet needs to ask for the right place.
  EXPECT_EQ(SalesSearchEntity::fromMap(opened[1].properties.value("entity").toMap()).path, (QStringList{"India", "India East"}));
}

// Two rules are checked: names are shown complete or not at all, and a search action pressed
// during the read is remembered until the names arrive.
TEST_F(SalesSearchCard, NamesFailWholeWhenAnyReadFailsAndSubmitOpensTheOnlyName) {
  cloud.answer = [](const QString& n, const Json& r) -> Json {
    // The customers, items and countries are read without trouble, and just the states fail. The
    // card still shows no names, so a partial list cannot pass for a full answer.
    if (n == u"getFinalSalesGeography" && !r["geoPath"].empty()) throw FormatError(QStringLiteral("down"));
    return namesCloud(n, r);
  };
  card.setText(QStringLiteral("sharma"));
  pass(280ms);
  EXPECT_EQ(card.emptyText(), "Sales names could not be read.");

  // One customer only, no countries: the search action, pressed while it reads, opens it once it is in.
  cloud.answer = [](const QString& n, const Json& r) -> Json {
    if (n == u"getFinalSalesGeography") return geographyReply(r, Json::array());
    Json reply = namesCloud(n, r);
    // A reference, so the edits below change the reply that is returned. Erasing index 1 removes
    // the items tab and leaves the customers tab at index 0.
    auto& tabs = reply["contribution"]["tabs"];
    tabs.erase(1);
    tabs[0]["sections"][0]["rows"] = Json::array({nameRow("customer", "only", 5)});
    return reply;
  };
  // The names reply is held back 100 ms, so the submit that comes right after the pause falls
  // within the read.
  cloud.delay = [](const QString& n, const Json&) { return n == u"getFinalSalesDashboard" ? 100ms : 0ms; };
  card.setText(QStringLiteral("gupta"));
  pass(280ms);
  // The typing pause is over and the read is running, so this press is kept and opens the single
  // customer when the reply comes. A press before the pause has ended is forgotten, as another
  // test checks.
  card.submit();
  EXPECT_TRUE(opened.empty());
  pass(100ms);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].properties.value("ledgerGuid"), "lg-only");
}

TEST(SalesSearchWords, CaptionsAndMovementSentences) {
  // The rows sit at the edges of the rules. A previous amount of 0.004 counts as zero, so 500 is
  // new in this period; a change of -0.2 counts as none. Two zero amounts still read as no sale
  // although a bill exists. Figures for a comparison are ignored when comparison_available is
  // false or missing.
  const struct {
    Json row;
    // nullptr means that the caption is the compact amount, a dot and the movement sentence, which
    // the loop builds itself.
    const char* caption;
    // nullptr marks the row whose amounts come partly as text: "150000" against 200000 must read
    // as a decrease of 50000 and 25 percent, with both figures printed without their minus sign.
    const char* movement;
  } cases[] = {
      {Json{{"bills", 3}}, "NA", "Change vs comparison period: NA"},
      {Json{{"amount", 0}, {"bills", 0}}, "No sale in the selected period", "Change vs comparison period: NA"},
      {Json{{"amount", 0}, {"previous_amount", 0}, {"change", 0}, {"comparison_available", true}, {"bills", 1}}, nullptr,
       "No sale in these dates"},
      {Json{{"amount", 500}, {"previous_amount", 0.004}, {"change", 500}, {"comparison_available", true}}, nullptr,
       "New in this period"},
      {Json{{"amount", 500}, {"previous_amount", 500.2}, {"change", -0.2}, {"comparison_available", true}}, nullptr,
       "Sales were unchanged"},
      {Json{{"amount", "150000"}, {"previous_amount", 200000}, {"change", "-50000"}, {"change_pct", -25},
            {"comparison_available", true}},
       nullptr, nullptr},
      {Json{{"amount", 500}, {"previous_amount", 100}, {"change", 400}, {"comparison_available", false}}, nullptr,
       "Change vs comparison period: NA"},
  };
  for (const auto& c : cases) {
    // Prints the row of a failing case, since the cases have no names of their own.
    SCOPED_TRACE(c.row.dump());
    const SalesSearchEntity e = SalesSearchEntity::fromDashboardRow(OnbSalesFinderKind::customer, c.row);
    const QString movement = salesSearchMovementWords(e);
    if (c.movement) EXPECT_EQ(movement, QString::fromUtf8(c.movement));
    else EXPECT_EQ(movement, "Sales decreased by " + OnbFmt::compact(50000) + " (" + OnbFmt::pct(25) + ")");
    if (c.caption) EXPECT_EQ(salesSearchRowWords(e), QString::fromUtf8(c.caption));
    else EXPECT_EQ(salesSearchRowWords(e), OnbFmt::compact(e.amount()) + " · " + movement);
  }
  // An entity handed without a row (a dashboard row tapped) has no figures.
  SalesSearchEntity bare;
  EXPECT_EQ(salesSearchMovementWords(bare), "Change vs comparison period: NA");
  EXPECT_EQ(salesSearchRowWords(bare), "NA");
}

// ---- the name sheet ----

class SalesNameSheet : public SalesSearchCard {
 protected:
  // Runs the first read to its end before returning. A caller whose cloud pauses on the fake clock
  // must have automatic advance on, otherwise the reload would wait for a time that does not come.
  void openSheet(const SalesSearchEntity& e) {
    sheet.setServices(services);
    sheet.setShown(true);
    sheet.setInputs(QStringLiteral("co-1"), QStringLiteral("Sample Co"), e.toMap(), QStringLiteral("20240401"),
                    QStringLiteral("20250331"), QStringLiteral("This FY"));
    testing_support::run(sheet.reload());
  }
  // Built by hand and without amounts, as when the sheet is opened from a place that has no row of
  // figures at hand.
  static SalesSearchEntity item(bool openable = true) {
    SalesSearchEntity e;
    e.kind = OnbSalesFinderKind::item;
    e.name = QStringLiteral("BLUE PEN");
    e.key = QStringLiteral("item-1");
    e.canOpen = openable;
    return e;
  }
  // Counts the rows on display, not those read: after a read of ten bills it is 3 until more are
  // asked for.
  int shownRows() { return qobject_cast<KeyedListModelBase*>(sheet.activity())->count(); }
  // As a member of the derived fixture, the sheet is destroyed before the cloud and the clock in
  // the base class, which its reads use.
  SalesEntitySheetState sheet;
};

TEST_F(SalesNameSheet, ShowsBillsThreeAtATimeThenAsksAtTheNextLimit) {
  clock.setAutoAdvance(true);
  cloud.answer = [](const QString&, const Json& r) {
    std::vector<Json> rows;
    const int limit = r["limit"];
    // Twelve bills exist: limit 10 gives ten with next_limit 20, and limit 20 gives twelve with no
    // more to follow.
    for (int i = 0; i < std::min(limit, 12); ++i) rows.push_back(billRow("b" + std::to_string(i), 100 + i));
    return drillReply(r, rows, limit < 12, 20);
  };
  openSheet(item());
  const Json& asked = cloud.last("getFinalSalesDashboardDrill");
  EXPECT_EQ(asked["kind"], "item");
  EXPECT_EQ(asked["key"], "item-1");
  EXPECT_EQ(asked["limit"], 10);
  EXPECT_EQ(asked["compareFromDate"], "20230401");
  // Each tap reveals up to three more of the ten bills already read, so the last step goes from 9
  // to 10 with the single bill left.
  std::vector<int> shown{shownRows()};
  for (int tap = 0; tap < 3; ++tap) {
    sheet.loadNextActivity();
    shown.push_back(shownRows());
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 6, 9, 10}));
  EXPECT_EQ(cloud.count("getFinalSalesDashboardDrill"), 1) << "the first ten are shown before asking again";
  // All ten read bills are on display, but the server has more, so the button must remain; the
  // next tap is the one that reads.
  ASSERT_TRUE(sheet.activityMore());
  sheet.loadNextActivity();
  // The status alone would not do, because it can still be Loaded from the first read; the row
  // count shows that the new reply is in.
  pumpUntil([&] { return sheet.status() == ScreenState::Status::Loaded && shownRows() > 10; }, 5s);
  EXPECT_EQ(cloud.last("getFinalSalesDashboardDrill")["limit"], 20);
  // The next step of three would reach 13, but the list ends at 12.
  EXPECT_EQ(shownRows(), 12);
  EXPECT_FALSE(sheet.activityMore());
  // A bill opens its page over the sheet; the questions carry the item's key.
  sheet.openActivity(0);
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().id, ScreenIds::recentSaleBill);
  sheet.openQuestion(2);
  EXPECT_EQ(opened.back().id, ScreenIds::finalQuestionAnswer);
  // The selections travel as JSON text inside one property, so they are parsed before comparing
  // and the order of the keys does not matter. The exact match also rules out extra keys.
  const Json selections = json::parse(opened.back().properties.value("selections").toString().toUtf8());
  EXPECT_EQ(selections, (Json{{"item_key", "item-1"}, {"previous_from_date", "20230401"}, {"previous_to_date", "20240331"},
                              {"measure", "quantity"}}));
  EXPECT_EQ(opened.back().properties.value("title"), "Quantity sold · vs comparison period · BLUE PEN");
}

// An item whose row names an identity must be inert in both directions: no read when the sheet
// opens and no page from its buttons.
TEST_F(SalesNameSheet, AnItemWithAnIdentityReadsNothingAndOpensNothing) {
  clock.setAutoAdvance(true);
  // The cloud would answer with a bill if asked, so an empty list below means that the sheet did
  // not ask, not that nothing was found.
  cloud.answer = [](const QString&, const Json& r) { return drillReply(r, {billRow("b", 1)}); };
  const SalesSearchEntity e = SalesSearchEntity::fromDashboardRow(
      OnbSalesFinderKind::item, nameRow("item", "i9", 10, {{"info", {{"identity", "stock-9"}}}}));
  ASSERT_FALSE(e.canOpen);
  openSheet(e);
  // Counts calls of every name, so a read by some other route than the bill drill would fail the
  // test too.
  EXPECT_EQ(cloud.calls.size(), 0u);
  EXPECT_EQ(shownRows(), 0);
  EXPECT_FALSE(sheet.openItemShown());
  sheet.openQuestion(0);
  sheet.analyse();
  sheet.openItem();
  EXPECT_TRUE(opened.empty());
}

TEST_F(SalesNameSheet, AStateReadsItsPlaceAndBillsTogetherAndRanksThreeAtATime) {
  cloud.answer = [](const QString& n, const Json& r) -> Json {
    // The state's bills come back empty, which leaves the other reply, the place itself, as the
    // source of the rankings checked here.
    if (n == u"getFinalSalesGeographyDrill") return drillReply(r, {});
    Json five = Json::array(), ten = Json::array();
    for (int i = 0; i < 5; ++i) five.push_back(nameRow("customer", "c" + std::to_string(i), 10.0 - i));
    for (int i = 0; i < 10; ++i) ten.push_back(nameRow("item", "i" + std::to_string(i), 10.0 - i));
    // The places tab has no sections, so it must give no heading. The expected labels below name
    // just customers and items.
    return geographyReply(r, Json::array(),
                          Json::array({Json{{"id", "places"}, {"label", "Places"}, {"sections", Json::array()}},
                                       Json{{"id", "customers"}, {"label", "Customers"},
                                            {"sections", Json::array({Json{{"has_more", false}, {"total", nullptr}, {"matched_count", 5}, {"rows", five}}})}},
                                       Json{{"id", "items"}, {"label", "Items"},
                                            {"sections", Json::array({Json{{"has_more", false}, {"total", nullptr}, {"matched_count", 10}, {"rows", ten}}})}}}));
  };
  // Both reads take 10 ms, so the single pass(10ms) below completes the sheet only when they start
  // together.
  cloud.delay = [](const QString&, const Json&) { return 10ms; };
  SalesSearchEntity state;
  state.kind = OnbSalesFinderKind::place;
  state.name = QStringLiteral("Maharashtra");
  state.key = QStringLiteral("mh");
  state.path = {QStringLiteral("India"), QStringLiteral("Maharashtra")};
  state.canOpen = true;
  // Set up by hand and not through openSheet(), whose reload runs to its end at once. Here the
  // clock stands still, so the reads are started and then released by moving time.
  sheet.setServices(services);
  sheet.setShown(true);
  sheet.setInputs(QStringLiteral("co-1"), QStringLiteral("Sample Co"), state.toMap(), QStringLiteral("20240401"),
                  QStringLiteral("20250331"), QStringLiteral("This FY"));
  sheet.start();
  pass(10ms);
  ASSERT_EQ(sheet.status(), ScreenState::Status::Loaded) << sheet.errorText().toStdString();
  // Exactly two: the place and its bills. A third read at the same time would fail here as well.
  EXPECT_EQ(cloud.mostInFlight, 2);
  EXPECT_EQ(cloud.last("getFinalSalesGeographyDrill")["geoPath"], (Json{"India", "Maharashtra"}));
  EXPECT_EQ(cloud.last("getFinalSalesGeography")["limit"], 10);
  // Handed without a row: NA figures, the label alone.
  EXPECT_EQ(sheet.netSales(), "");
  EXPECT_EQ(sheet.netLine(), "This FY");
  EXPECT_EQ(sheet.secondValue(), "");
  EXPECT_EQ(sheet.secondLine(), "NA");
  auto* ranks = qobject_cast<KeyedListModelBase*>(sheet.rankings());
  // Leaves out rows of type 1, so the list holds the headings and the load-next labels without the
  // ranked names between them.
  const auto buttons = [&] {
    QStringList out;
    for (int i = 0; i < ranks->count(); ++i)
      if (ranks->get(i).value("type").toInt() != 1) out << ranks->get(i).value("label").toString();
    return out;
  };
  // Three rows of each ranking are on display first. Of 5 customers 2 remain, so the label offers
  // 2; of 10 items 7 remain, and the step is capped at 3.
  EXPECT_EQ(buttons(), (QStringList{"Top customers", "Load next 2", "Top items sold", "Load next 3"}));
  // Looks the button up by key on each tap, because the rows added by the previous tap shift the
  // indexes. It returns right after the tap and so does not walk on through a list that has just
  // changed.
  const auto tapMore = [&](const QString& title) {
    for (int i = 0; i < ranks->count(); ++i)
      if (ranks->get(i).value("rowKey") == "sales-search-rank-more-" + title) return sheet.tapRanking(i);
  };
  tapMore(QStringLiteral("Top customers"));
  tapMore(QStringLiteral("Top items sold"));
  tapMore(QStringLiteral("Top items sold"));
  // One tap brings the customers to 3 + 2 = 5 and removes their button. Two taps bring the items
  // from 3 to 6 to 9, leaving 1.
  EXPECT_EQ(buttons(), (QStringList{"Top customers", "Top items sold", "Load next 1"}));
  // A ranked customer opens its snapshot; analysing a state opens the markets page for the period.
  for (int i = 0; i < ranks->count(); ++i)
    if (ranks->get(i).value("rowKey") == "sales-search-rank-Top customers-c1") sheet.tapRanking(i);
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().id, ScreenIds::customerSnapshot);
  EXPECT_EQ(opened.back().properties.value("ledgerGuid"), "lg-c1");
  sheet.analyse();
  EXPECT_EQ(opened.back().id, ScreenIds::phoneSalesExplore);
  EXPECT_EQ(opened.back().properties.value("page"), "markets");
  EXPECT_EQ(opened.back().properties.value("toYmd"), "20250331");
}

TEST(SalesNameOpening, ACustomerWithoutALedgerGivesTheNotice) {
  QStringList notices;
  std::vector<QString> opened;
  SalesSearchServices s;
  s.open = [&](QString id, QVariantMap) { opened.push_back(id); };
  s.notice = [&](QString t) { notices << t; };
  SalesSearchEntity e;
  e.kind = OnbSalesFinderKind::customer;
  // A guid made of spaces must count as missing; a plain check for emptiness would let it through
  // and open a customer page without a ledger.
  e.ledgerGuid = QStringLiteral("  ");
  showSalesEntitySnapshot(s, QStringLiteral("co"), QStringLiteral("Co"), e, OnbPeriod::custom(QDate(2024, 4, 1), QDate(2025, 3, 31)));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(notices, QStringList{"This customer link is unavailable. Refresh Sales and try again."});
}

// ---- the recent sales card and the bill page ----

TEST_F(SalesSearchCard, RecentSalesReadThreeThenMoreAndSayWhenTheyCannot) {
  // Time runs by itself here, as the test is about states and not about moments. The 5 s given to
  // pumpUntil limits how long a missing state can hold up the test.
  clock.setAutoAdvance(true);
  bool fail = true;
  cloud.answer = [&](const QString&, const Json& r) {
    if (fail) throw FormatError(QStringLiteral("down"));
    const int limit = r["limit"];
    std::vector<Json> rows;
    // Five bills exist, and r1 is the one that cannot be opened. Limit 3 gives three rows with
    // next_limit 10, and limit 10 gives all five with no more to come.
    for (int i = 0; i < limit && i < 5; ++i) rows.push_back(billRow("r" + std::to_string(i), 10, i != 1));
    return drillReply(r, rows, limit < 5, 10);
  };
  RecentSalesCardState recent;
  recent.setServices(services);
  recent.setShown(true);
  // This starts the first read without a further call, so the services and the shown state have to
  // be set before it.
  recent.setInputs(QStringLiteral("co-1"), QStringLiteral("Sample Co"), QStringLiteral("20240401"), QStringLiteral("20250331"));
  pumpUntil([&] { return recent.body() != RecentSalesCardState::Body::Reading; }, 5s);
  EXPECT_EQ(recent.body(), RecentSalesCardState::Body::Failed);
  EXPECT_EQ(recent.emptyText(), "Recent Sales could not be read.");
  // This reference is used before retry(), since the next recorded call may move the list that it
  // points into.
  const Json& asked = cloud.last("getFinalSalesDashboardDrill");
  EXPECT_EQ(asked["limit"], 3);
  EXPECT_FALSE(asked.contains("compareFromDate"));
  fail = false;
  recent.retry();
  pumpUntil([&] { return recent.body() == RecentSalesCardState::Body::Rows; }, 5s);
  EXPECT_EQ(recent.rows().size(), 3u);
  // A row that cannot be opened does nothing.
  recent.openRow(1);
  EXPECT_TRUE(opened.empty());
  recent.openRow(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].properties.value("voucherGuid"), "r0");
  fail = true;
  recent.loadMore();
  pumpUntil([&] { return !recent.loadingMore(); }, 5s);
  EXPECT_EQ(notices, QStringList{"Could not load the next Sales bills."});
  // The rows already on display survive the failure, which is told through a notice instead of
  // replacing them with the failed state.
  EXPECT_EQ(recent.rows().size(), 3u);
  fail = false;
  recent.loadMore();
  pumpUntil([&] { return recent.rows().size() == 5; }, 5s);
  EXPECT_EQ(cloud.last("getFinalSalesDashboardDrill")["limit"], 10);
  EXPECT_FALSE(recent.hasMore());
}

Json billReply(Json summary, Json items, Json bill = Json::object()) {
  Json b{{"voucher_type", "Tax Invoice"}, {"voucher_number", "A/7"}, {"ymd", "20250310"},
         {"billing", {{"name", "Gupta Stores"}}}, {"bill_summary", summary}};
  // The merge is shallow: a test that passes its own billing object replaces the default one
  // whole, not just the fields that it names.
  b.update(bill);
  return Json{{"state", "available"}, {"sections", {{"bill", b}, {"items", items}}}};
}

TEST(SaleBillWords, SummaryItemsAndLines) {
  // Without an effect the sign decides: -1234.5 is shown in brackets. An effect overrides the
  // sign, so 0.2 with "less" is bracketed too. An amount of -0.004 rounds to zero and gets no
  // brackets. The TCS amount is sent as text and therefore reads as NA.
  const Json summary{{"final_total", 10240.5},
                     {"lines", Json::array({Json{{"ledger", "Sales 18%"}, {"amount", 10000}},
                                            Json{{"ledger", "Round Off"}, {"amount", -0.004}},
                                            Json{{"ledger", "Discount"}, {"amount", -1234.5}},
                                            Json{{"ledger", "Round Off Down"}, {"amount", 0.2}, {"effect", "less"}},
                                            Json{{"ledger", "Freight"}, {"amount", 50}, {"effect", "add"}}})},
                     {"show_before_tds_tcs", true},
                     {"total_before_tds_tcs", 10360.5},
                     {"withholding_lines", Json::array({Json{{"ledger", "TDS Receivable"}, {"amount", -120}, {"effect", "less"},
                                                             {"withholding", {{"kind", "TDS"}}}},
                                                        Json{{"ledger", "TCS Payable"}, {"amount", "12"},
                                                             {"withholding", {{"kind", "TCS"}}}}})}};
  // The billed quantity is empty, so the caption falls back to the actual one, 10 Nos. The second
  // row is plain text and must still take a place in the list with empty fields.
  const Json items{{"has_inventory", true}, {"total_count", 1}, {"shown_count", 1}, {"has_more", false},
                   {"rows", Json::array({Json{{"stock_item_name", "Blue Pen"}, {"billed_qty", ""}, {"actual_qty", "10 Nos"},
                                              {"rate", "12.50/Nos"}, {"item_amount", 125}},
                                         "not an object"})}};
  const SaleBillView v = saleBillView(billReply(summary, items), 3);
  EXPECT_EQ(v.kicker, "Tax Invoice");
  EXPECT_EQ(v.party, "Gupta Stores");
  EXPECT_EQ(v.invoiceValue, OnbFmt::money(10240.5));
  EXPECT_EQ(v.line, "A/7 · " + OnbFmt::date(QStringLiteral("20250310")));
  EXPECT_EQ(v.itemsLine, "1 of 1 item");
  ASSERT_EQ(v.items.size(), 2u);
  EXPECT_EQ(v.items[0].caption, "10 Nos · Rate 12.50/Nos");
  EXPECT_EQ(v.items[1].amount, "") << "a row that is not an object reads as an empty one";
  QStringList lines;
  // Folds each line into one text: NA stands for an empty figure and a trailing ! for a strong
  // line, so a single comparison covers order, label, figure and emphasis.
  for (const SaleBillLine& l : v.summary) lines << l.label + "=" + (l.figure.isEmpty() ? "NA" : l.figure) + (l.strong ? "!" : "");
  // Net sales and GST are not in the summary sent, yet both lines must appear, with no figure. The
  // withholding lines come after the total before TDS/TCS, and the invoice value closes the list.
  EXPECT_EQ(lines, (QStringList{"Sales 18%=" + OnbFmt::money(10000), "Round Off=" + OnbFmt::money(-0.004),
                                "Discount=(" + OnbFmt::money(1234.5) + ")", "Round Off Down=(" + OnbFmt::money(0.2) + ")",
                                "Freight=" + OnbFmt::money(50), "Net sales=NA!", "GST=NA",
                                "Total before TDS/TCS=" + OnbFmt::money(10360.5) + "!",
                                "Less TDS · TDS Receivable=(" + OnbFmt::money(120) + ")", "Add TCS · TCS Payable=NA",
                                "Invoice value=" + OnbFmt::money(10240.5) + "!"}));
  // The five ledger lines take 0 to 4, so 5 is Net sales. A line without a figure has a key of its
  // own, which the drawn test uses to find it.
  EXPECT_EQ(v.summary[5].key, "recent-sale-na-Net sales");
  EXPECT_TRUE(v.itemsButton.isEmpty());

  // No inventory says so even with rows; an empty number keeps the separator; more items, then back to 3.
  const SaleBillView bare = saleBillView(
      billReply(Json{{"final_total", "10"}}, Json{{"has_inventory", false}, {"total_count", 4}, {"has_more", true}, {"next_limit", 12},
                                                  {"rows", Json::array({Json{{"stock_item_name", "X"}}})}},
                Json{{"voucher_number", ""}, {"voucher_type", ""}, {"billing", {{"name", ""}}}, {"counterparty_label", "Cash"}}),
      3);
  EXPECT_EQ(bare.itemsLine, "No item lines were recorded in Tally.");
  EXPECT_EQ(bare.line, " · " + OnbFmt::date(QStringLiteral("20250310")));
  // Empty texts count as missing: the voucher type falls back to a general title, and the party to
  // the counterparty label.
  EXPECT_EQ(bare.kicker, "Sales invoice");
  EXPECT_EQ(bare.party, "Cash");
  EXPECT_EQ(bare.invoiceValue, "") << "an amount sent as text is not a number";
  EXPECT_EQ(bare.itemsButton, "Show more items");
  // The next limit is the server's own number, not the current 3 plus a step.
  EXPECT_EQ(bare.itemsButtonLimit, 12);
  const SaleBillView all = saleBillView(billReply(summary, Json{{"has_inventory", true}, {"total_count", 12}, {"shown_count", 12},
                                                                {"has_more", false}}),
                                        12);
  EXPECT_EQ(all.itemsLine, "12 of 12 items");
  // With the limit at 12 and nothing more to read, the button turns round and leads back to 3. The
  // first bill had the limit at 3 already and so has no button at all.
  EXPECT_EQ(all.itemsButton, "Show top 3 items");
  EXPECT_EQ(all.itemsButtonLimit, 3);
}

// The bill page's outside calls as a test sets them; the program's own where it sets none.
class ScriptedSaleBillServices final : public SaleBillServices {
 public:
  using SaleBillServices::SaleBillServices;
  // Uses the test's function if one is set and the program's own call otherwise, so a test
  // replaces just the calls that it is about.
  QCoro::Task<std::optional<VoucherDetail>> detail(UniversalVoucherRequest r) override {
    return detailIs ? detailIs(std::move(r)) : SaleBillServices::detail(std::move(r));
  }
  QCoro::Task<std::optional<VlPdfDoc>> pdf(QString guid, QString name, VoucherDetail d) override {
    return pdfIs ? pdfIs(std::move(guid), std::move(name), std::move(d))
                 : SaleBillServices::pdf(std::move(guid), std::move(name), std::move(d));
  }
  QCoro::Task<std::optional<QString>> share(QByteArray bytes, QString name) override {
    return shareIs ? shareIs(std::move(bytes), std::move(name)) : SaleBillServices::share(std::move(bytes), std::move(name));
  }
  void open(QString id, QVariantMap p) override { openIs ? openIs(std::move(id), std::move(p)) : SaleBillServices::open(id, p); }
  void notice(QString text) override { noticeIs ? noticeIs(std::move(text)) : SaleBillServices::notice(text); }

  // A coroutine made from a lambda reads its captures through the lambda object. Don't replace one
  // of these functions while a call to it is suspended; change a captured variable instead, as the
  // share test does with found.
  std::function<QCoro::Task<std::optional<VoucherDetail>>(UniversalVoucherRequest)> detailIs;
  std::function<QCoro::Task<std::optional<VlPdfDoc>>(QString, QString, VoucherDetail)> pdfIs;
  std::function<QCoro::Task<std::optional<QString>>(QByteArray, QString)> shareIs;
  std::function<void(QString, QVariantMap)> openIs;
  std::function<void(QString)> noticeIs;
};

TEST(SaleBillShare, ADoubleTapMakesOnePdfAndFailuresGiveOneNotice) {
  int details = 0, pdfs = 0;
  std::vector<QString> shared;
  QStringList notices;
  FakeClock clock;
  // The clock stands still, so the 100 ms pause in the detail read keeps the first share
  // unfinished while the second tap comes in.
  clock.setAutoAdvance(false);
  ScopedClock scoped(clock);
  const auto s = std::make_shared<ScriptedSaleBillServices>();
  bool found = true;
  s->detailIs = [&](UniversalVoucherRequest r) -> QCoro::Task<std::optional<VoucherDetail>> {
    ++details;
    auto pause = Clock::instance().sleep(100ms);
    co_await std::move(pause);
    // Read after the pause, so the value at the time of the reply decides whether the voucher
    // exists.
    if (!found) co_return std::nullopt;
    VoucherDetail d;
    d.voucherGuid = r.voucherGuid;
    co_return d;
  };
  s->pdfIs = [&](QString, QString, VoucherDetail) -> QCoro::Task<std::optional<VlPdfDoc>> {
    ++pdfs;
    co_return VlPdfDoc{QByteArray("%PDF-1.4"), QStringLiteral("Sales_A7.pdf")};
  };
  s->shareIs = [&](QByteArray, QString name) -> QCoro::Task<std::optional<QString>> {
    shared.push_back(name);
    // An empty result from share counts as success, since no notice may follow. An empty result
    // from detail means the opposite: the voucher was not found and a notice is due.
    co_return std::nullopt;
  };
  s->noticeIs = [&](QString t) { notices << t; };
  RecentSaleBillScreenState page;
  page.setServices(s);
  page.setShown(true);
  page.setInputs(QStringLiteral("co"), QStringLiteral("Co"), QStringLiteral("v1"), QStringLiteral("20240401"), QStringLiteral("20250331"));
  page.share();
  // sharing() must be true as soon as share() returns, because that flag is what a second tap in
  // the same moment can be held back by.
  EXPECT_TRUE(page.sharing());
  page.share();
  clock.advance(100ms);
  pumpUntil([&] { return !page.sharing(); }, 5s);
  // One detail read shows that the second tap was dropped at the very start, not just before the
  // PDF was made.
  EXPECT_EQ(details, 1);
  EXPECT_EQ(pdfs, 1);
  EXPECT_EQ(shared, std::vector<QString>{"Sales_A7.pdf"});
  EXPECT_TRUE(notices.isEmpty());
  // A voucher the cloud does not have: no PDF, the notice, the button back.
  found = false;
  page.share();
  clock.advance(100ms);
  pumpUntil([&] { return !page.sharing(); }, 5s);
  // Still 1, from the first share: without a voucher the work stops before the PDF.
  EXPECT_EQ(pdfs, 1);
  EXPECT_EQ(notices, QStringList{"Could not prepare this sale bill."});
}

// ---- drawn: typed into the field and tapped as a user would ----

QQuickItem* itemIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

// Clicks the middle of the item in window coordinates, so the item must lie within the visible
// part of the window. A failed ASSERT leaves just this function, and the calling test goes on.
void tap(QmlHarness& h, QQuickItem* item) {
  ASSERT_TRUE(item);
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

TEST_F(SalesSearchCard, OnScreenTheTypedNumberFindsABillAndItsRowOpensIt) {
  cloud.answer = [](const QString&, const Json& r) { return drillReply(r, {billRow("v7", 1234.5), billRow("v8", 10, false)}); };
  // Declared before the harness and so destroyed after it: the loaded QML points to this state for
  // as long as the window exists.
  PhoneSalesDashboardState page;
  // Starts from the program's own services and replaces those of the search, so the section reads
  // from the scripted cloud and reports its openings to the fixture.
  PhoneSalesServices ps = PhoneSalesServices::defaults();
  ps.search = services;
  page.setServices(ps);
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Mobile/SalesSearchSection.qml")),
                         {{"pageState", QVariant::fromValue(static_cast<QObject*>(&page))}, {"companyGuid", "co-1"},
                          {"companyName", "Sample Co"}, {"fromYmd", "20240401"}, {"toYmd", "20250331"}, {"width", 390}},
                         QSize(390, 700));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  QQuickItem* content = h.window()->contentItem();
  QQuickItem* field = itemIn(content, "sales-universal-search-field");
  ASSERT_TRUE(field);
  // Key events go to the item that has the focus, so without this line the typed text would not
  // reach the field.
  field->forceActiveFocus();
  for (const QChar c : QStringLiteral("bill#7")) QTest::keyClick(h.window(), c.toLatin1());
  EXPECT_TRUE(itemIn(content, "sales-universal-search-clear")->isVisible());
  pass(280ms);
  // The fake clock has released the reply by now; this gives the scene time to build and place the
  // new rows before they are looked up.
  h.settle(50);
  // Six key presses make one read, with the finished text: each press restarts the pause.
  ASSERT_EQ(cloud.count("getFinalSalesDashboardDrill"), 1);
  EXPECT_EQ(cloud.last("getFinalSalesDashboardDrill")["query"], "7");
  QQuickItem* row = itemIn(content, "sales-search-bill-v7");
  ASSERT_TRUE(row && row->isVisible());
  // The row that cannot be opened does nothing; the other opens the bill page.
  tap(h, itemIn(content, "sales-search-bill-v8"));
  EXPECT_TRUE(opened.empty());
  tap(h, row);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::recentSaleBill);
  EXPECT_EQ(opened[0].properties.value("voucherGuid"), "v7");
  // The clear button empties the field and the results.
  tap(h, itemIn(content, "sales-universal-search-clear"));
  h.settle(30);
  EXPECT_EQ(field->property("text").toString(), "");
  // The list of bills stays in the scene and is merely hidden, so its visibility is checked and
  // not its absence.
  EXPECT_FALSE(itemIn(content, "sales-search-bills")->isVisible());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Repeats the request's company, voucher and dates in selections, and the company and voucher once
// more in the bill. It gives no net sales figure, which is why the page shows the NA line that the
// test looks for.
Json billSnapshot(const Json& r) {
  const Json sel{{"company_guid", r["companyGuid"]}, {"voucher_guid", r["voucherGuid"]}, {"from_date", r["fromDate"]},
                 {"to_date", r["toDate"]}};
  return Json{{"page_id", "sales.bill_snapshot"}, {"selections", sel}, {"state", "available"},
              {"sections",
               {{"bill", {{"company_guid", r["companyGuid"]}, {"voucher_guid", r["voucherGuid"]}, {"voucher_type", "Sales"},
                          {"voucher_number", "A/7"}, {"ymd", "20250310"}, {"billing", {{"name", "Gupta Stores"}}},
                          {"bill_summary", {{"final_total", 1234.5}, {"lines", Json::array({Json{{"ledger", "Sales"}, {"amount", 1234.5}}})}}},
                          {"recorded_voucher", {{"narration", "Diwali order"}}}}},
                {"items", {{"rows", Json::array()}, {"has_inventory", false}, {"has_more", false}, {"total_count", 0}, {"shown_count", 0}}}}}};
}

TEST(SaleBillOnScreen, TheBillShowsItsValueAndItsButtonsShareAndOpenTheVoucher) {
  int shares = 0;
  std::vector<QString> opened;
  // The bill itself is read by the base class through this route; the functions set below replace
  // the calls for sharing and opening.
  const auto s = std::make_shared<ScriptedSaleBillServices>(
      makeCallRoute([](QString, Json r) -> QCoro::Task<Json> { co_return billSnapshot(r); }));
  s->detailIs = [](UniversalVoucherRequest r) -> QCoro::Task<std::optional<VoucherDetail>> {
    VoucherDetail d;
    d.voucherGuid = r.voucherGuid;
    co_return d;
  };
  s->pdfIs = [](QString, QString, VoucherDetail) -> QCoro::Task<std::optional<VlPdfDoc>> {
    co_return VlPdfDoc{QByteArray("%PDF"), QStringLiteral("A_7.pdf")};
  };
  s->shareIs = [&](QByteArray, QString) -> QCoro::Task<std::optional<QString>> {
    ++shares;
    co_return std::nullopt;
  };
  s->openIs = [&](QString id, QVariantMap) { opened.push_back(id); };
  s->noticeIs = [](QString) {};
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Mobile/RecentSaleBillScreen.qml")),
                         {{"companyGuid", "co"}, {"companyName", "Co"}, {"voucherGuid", "v7"}, {"fromYmd", "20240401"},
                          {"toYmd", "20250331"}},
                         QSize(390, 844), [&](QObject* state) {
                           // The screen's state object is handed to this hook, so the scripted
                           // services get in here. The cast skips an object of another type.
                           if (auto* b = qobject_cast<RecentSaleBillScreenState*>(state)) b->setServices(s);
                         });
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  QQuickItem* content = h.window()->contentItem();
  // The item is looked up anew on each round and checked for null first, since it may not exist
  // until the bill has been read.
  ASSERT_TRUE(h.settleUntil([&] { return itemIn(content, "recent-sale-scroll") && itemIn(content, "recent-sale-scroll")->isVisible(); }));
  EXPECT_EQ(itemIn(content, "recent-sale-invoice-value")->property("text").toString(), OnbFmt::money(1234.5));
  EXPECT_TRUE(itemIn(content, "recent-sale-narration")->isVisible());
  EXPECT_EQ(itemIn(content, "recent-sale-items-line")->property("text").toString(), "No item lines were recorded in Tally.");
  EXPECT_TRUE(itemIn(content, "recent-sale-na-Net sales"));
  EXPECT_FALSE(itemIn(content, "recent-sale-show-all-items")->isVisible());
  auto* scroll = itemIn(content, "recent-sale-scroll");
  // Scrolls to the end so that the buttons lie inside the window, where a click can reach them.
  // The lower bound of 0 covers a bill shorter than the view.
  scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
  h.settle(50);
  tap(h, itemIn(content, "recent-sale-share"));
  // Waits for the share to finish before the next button is tapped, so the two actions do not
  // overlap.
  ASSERT_TRUE(h.settleUntil([&] { return shares == 1; }));
  tap(h, itemIn(content, "recent-sale-open-voucher"));
  // The exact list shows that sharing opened no page and that the voucher button opened one.
  EXPECT_EQ(opened, std::vector<QString>{ScreenIds::salesBillSnapshot});
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace sales_search_test
