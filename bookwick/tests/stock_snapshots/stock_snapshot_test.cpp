// The item snapshot's reader (its echo checks as one table), the tolerant readers, the cut test, and the
// page's reads over a scripted call on the fake clock: whole or section, merges, the batch-search wait.
#include "core/clock.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "final/stock_snapshot/stock_snapshot_reads.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_snapshot_test {
using namespace std::chrono_literals;

namespace {

// Turns the validator's verdict into text, so one table can hold refusals and acceptances alike.
// Only a FormatError is caught; any other exception escapes and fails the test instead of passing
// for a refusal.
QString failure(const Json& reply, const Json& request) {
  try {
    StockSnapshotApi::validate(reply, request);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("accepted");
}

// Extras are assigned key by key over the three base keys, so a test may replace a base value as
// well as add one. A null extra stays in the request as a null.
Json ask(Json extra = Json::object()) {
  Json r{{"companyGuid", "c"}, {"itemGuid", "i"}, {"asOnDate", "20250331"}};
  for (auto& [k, v] : extra.items()) r[k] = v;
  return r;
}
Json context(const char* synced = "2025-04-01T10:00:00Z") {
  return {{"company_guid", "c"}, {"item_guid", "i"}, {"as_on_date", "20250331"}, {"synced_at_utc", synced}};
}
// A whole reply, told apart from a section reply by having no "section" key. It has no
// "production" either, which is what the "production asked" row relies on. The echoed values here
// (godown g1, pages of 8 and 3, quarter, anchor a, month 202503) are the ones the table's requests
// agree or disagree with.
Json whole() {
  return Json{{"context", context()},
              {"movement", {{"months", Json::array()}}},
              {"locations", {{"batches", {{"godown_guid", "g1"}, {"requested_offset", 0}, {"page_size", 8}, {"search", ""}}},
                             {"godowns", {{"page_size", 3}}}}},
              {"rates", {{"period", {{"from_date", "20250101"}, {"to_date", "20250331"}, {"kind", "quarter"}, {"anchor", "a"}}}}},
              {"material_selection", {{"month", "202503"}}}};
}

}  // namespace

TEST(StockSnapshotReplyChecks, EchoesByReadKind) {
  // The base comes in by value, so an edit for one row cannot leak into the rows that reuse the
  // same section reply.
  const auto with = [](Json base, const std::function<void(Json&)>& edit) {
    edit(base);
    return base;
  };
  // The section replies borrow their parts from whole(), so a section's echo and the whole's echo
  // cannot drift apart.
  const Json locations{{"context", context()}, {"section", "locations"}, {"locations", whole()["locations"]}};
  const Json rates{{"context", context()}, {"section", "rates"}, {"rates", whole()["rates"]}};
  const Json month{{"context", context()}, {"section", "month"}, {"material_selection", {{"month", "202503"}}},
                   {"production_materials", Json::object()}, {"production_usage", Json::object()}};
  struct Case {
    const char* name;
    Json reply, request;
    const char* want;
  };
  // A request key is checked only when it was sent and the kind of read carries its echo: godown
  // "zz" passes on a rates read, which has no batches, and a year passes on a locations read.
  // Numbers compare by value, so a page size asked as 8.0 matches the echoed 8. A to-date without
  // its from-date is not compared, hence 20991231 passes against 20250331.
  const std::vector<Case> cases = {
      {"whole accepted", whole(), ask({{"godownGuid", "g1"}, {"batchOffset", 0}, {"batchPageSize", 8.0}, {"godownPageSize", 3}}), "accepted"},
      {"no asOnDate takes any day", with(whole(), [](Json& r) { r["context"]["as_on_date"] = "20240101"; }),
       Json{{"companyGuid", "c"}, {"itemGuid", "i"}}, "accepted"},
      {"another day", with(whole(), [](Json& r) { r["context"]["as_on_date"] = "20240101"; }), ask(), "Snapshot scope does not match its request."},
      {"another item", with(whole(), [](Json& r) { r["context"]["item_guid"] = "x"; }), ask(), "Snapshot scope does not match its request."},
      {"context a list", with(whole(), [](Json& r) { r["context"] = Json::array(); }), ask(), "Snapshot scope does not match its request."},
      {"batch godown", whole(), ask({{"godownGuid", "g2"}}), "Snapshot batch selection does not match its request."},
      {"empty batchSearch needs the empty echo", with(whole(), [](Json& r) { r["locations"]["batches"].erase("search"); }),
       ask({{"batchSearch", ""}}), "Snapshot batch selection does not match its request."},
      {"godown page", whole(), ask({{"godownPageSize", 6}}), "Snapshot godown page does not match its request."},
      {"production asked", whole(), ask({{"withProduction", true}}), "Snapshot production answer is missing."},
      {"whole with a section", with(whole(), [](Json& r) { r["section"] = "month"; }), ask(), "Snapshot section does not match its request."},
      {"section without echo", with(locations, [](Json& r) { r.erase("section"); }), ask({{"section", "locations"}}),
       "Snapshot section does not match its request."},
      {"unknown section", with(locations, [](Json& r) { r["section"] = "bins"; }), ask({{"section", "bins"}}), "Unknown snapshot section."},
      {"locations with rates", with(locations, [](Json& r) { r["rates"] = Json::object(); }), ask({{"section", "locations"}}),
       "Incomplete or unexpected snapshot section."},
      {"month without usage", with(month, [](Json& r) { r.erase("production_usage"); }), ask({{"section", "month"}}),
       "Incomplete or unexpected snapshot section."},
      {"month selection a list", with(month, [](Json& r) { r["material_selection"] = Json::array(); }), ask({{"section", "month"}}),
       "Incomplete or unexpected snapshot section."},
      {"rates skips batches", rates, ask({{"section", "rates"}, {"godownGuid", "zz"}}), "accepted"},
      {"locations skips the period", locations, ask({{"section", "locations"}, {"periodKind", "year"}}), "accepted"},
      {"rates period dates", rates, ask({{"section", "rates"}, {"periodFromDate", "20250201"}, {"periodToDate", "20250331"}}),
       "Snapshot period does not match its request."},
      {"rates kind", rates, ask({{"section", "rates"}, {"periodKind", "year"}}), "Snapshot period does not match its request."},
      {"rates anchor", rates, ask({{"section", "rates"}, {"periodAnchor", "b"}}), "Snapshot period does not match its request."},
      {"whole month", whole(), ask({{"month", "202502"}}), "Snapshot period does not match its request."},
      {"month section month", month, ask({{"section", "month"}, {"month", "202502"}}), "Snapshot period does not match its request."},
      {"month section ignores the period", month, ask({{"section", "month"}, {"periodKind", "year"}}), "accepted"},
      {"toDate alone not checked", whole(), ask({{"periodToDate", "20991231"}}), "accepted"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.reply, c.request), QString::fromUtf8(c.want)) << c.name;

  // Through the call: the reply itself comes back; one that is not a map fails.
  Json reply = whole();
  // The route holds the reply by reference, so the later assignment to it changes what the next
  // call answers without a new route.
  const CallRoutePtr route = makeCallRoute([&reply](QString name, Json) -> QCoro::Task<Json> {
    EXPECT_EQ(name, QStringLiteral("getFinalStockSnapshot"));
    co_return Json(reply);
  });
  EXPECT_EQ(testing_support::run(StockSnapshotApi(route).read(ask())), whole());
  // An empty list, where a map is expected, has to end in the same FormatError that a wrong echo
  // gives.
  reply = Json::array();
  EXPECT_THROW(testing_support::run(StockSnapshotApi(route).read(ask())), FormatError);
}

TEST(StockSnapshotReplyChecks, ReadersAndTheCut) {
  // Rows that are not maps turn into empty maps instead of being dropped, so the count and the
  // positions of the rows stay as sent.
  const Json rows = snapshotRows(Json::array({Json{{"a", 1}}, 5, nullptr}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Json{{"a", 1}}));
  EXPECT_EQ(rows[1], Json::object());
  EXPECT_EQ(rows[2], Json::object());
  // A value of the wrong type reads as empty, without throwing: text gives no rows, and a list
  // gives an empty map.
  EXPECT_EQ(snapshotRows(Json("abc")), Json::array());
  EXPECT_EQ(snapshotMap(Json::array()), Json::object());

  struct Case {
    const char* name;
    Json row;
    std::optional<const char*> want;
  };
  // The exact text is taken before the plain value: "abc" there hides a readable 5, while a null
  // there lets the 5 through. Places are kept as written, so 12.50 does not shrink to 12.5. An
  // exponent is worked into plain digits: 1.25e2 moves the point two places right to 125, and
  // 25e-3 moves it three left to 0.025.
  const std::vector<Case> cases = {
      {"exact text wins even when it does not read", {{"q", 5}, {"exact_decimal", {{"q", "abc"}}}}, std::nullopt},
      {"exact text", {{"q", 5}, {"exact_decimal", {{"q", "1234567.89"}}}}, "1234567.89"},
      {"exact null falls back", {{"q", 5}, {"exact_decimal", {{"q", nullptr}}}}, "5"},
      {"text 12.50", {{"q", "12.50"}}, "12.50"},
      {"spaces and sign", {{"q", "  -3.5 "}}, "-3.5"},
      {"NaN", {{"q", "NaN"}}, std::nullopt},
      {"truth", {{"q", true}}, std::nullopt},
      {"underflow", {{"q", "1e-400"}}, std::nullopt},
      {"beyond range", {{"q", "1e400"}}, std::nullopt},
      {"zero with places", {{"q", "0.000"}}, "0.000"},
      {"exponent", {{"q", "1.25e2"}}, "125"},
      {"small exponent", {{"q", "25e-3"}}, "0.025"},
      {"grouping comma", {{"q", "1,000"}}, std::nullopt},
      {"missing", Json::object(), std::nullopt},
      {"real", {{"q", 2.5}}, "2.5"},
  };
  for (const Case& c : cases) {
    const auto got = snapshotNumber(c.row, "q");
    // The message reads through got, which is sound because gtest builds the streamed text only
    // when the expectation fails, and here that means got holds a number. The other branch can
    // fail with got empty, so its message tests for that first.
    if (!c.want)
      EXPECT_FALSE(got) << c.name << " gave " << got->toString().toStdString();
    else
      EXPECT_TRUE(got && *got == LedgerMovementDecimal(*c.want) && got->toString() == QString::fromUtf8(*c.want))
          << c.name << " gave " << (got ? got->toString().toStdString() : "none");
  }
  // 12.5 has an exact binary form, so plain equality on the double is enough here.
  EXPECT_EQ(snapshotFigure(Json{{"q", "12.50"}}, "q"), 12.5);

  Json a = whole(), b = whole();
  EXPECT_TRUE(sameStockSnapshotCut(a, b));
  b["context"]["synced_at_utc"] = "2025-04-02T10:00:00Z";
  EXPECT_FALSE(sameStockSnapshotCut(a, b));
  // Both sides get the same empty text, then the same null, so a bare comparison of the two times
  // would call them equal. The cut test must refuse a missing time before it compares.
  for (const Json& synced : {Json(""), Json()}) {
    Json x = whole(), y = whole();
    x["context"]["synced_at_utc"] = synced;
    y["context"]["synced_at_utc"] = synced;
    EXPECT_FALSE(sameStockSnapshotCut(x, y)) << "without a sync time cuts never merge";
  }
}

namespace {

// The page's call: answers every read as the server would, remembering each request; waits per call.
struct Script {
  // Holds requests in the order they were sent, including those that later fail or whose replies
  // are dropped.
  std::vector<Json> sent;
  // Indexed by call number from zero, counting the read that opens the page. Calls past the end of
  // the list do not wait.
  std::vector<std::chrono::milliseconds> waits;
  std::string synced = "2025-04-01T10:00:00Z";
  // Zero-based number of the call that throws; -1 matches no call. The opening read is call 0, so
  // 1 fails the first change after it.
  int failAt = -1;
  // The coroutine keeps a pointer to this Script, so the Script must stay in place for as long as
  // a call may be running.
  CallRoutePtr route() {
    return makeCallRoute([this](QString, Json r) -> QCoro::Task<Json> {
      // Taken before the request is stored, so it is this call's own index, and it stays fixed
      // while later calls add to the list during the wait.
      const std::size_t n = sent.size();
      sent.push_back(r);
      // Copied before the wait, so a slow reply carries the sync time from when it was asked, even
      // if the test changes it meanwhile.
      const std::string syncedNow = synced;
      // Sleeps on the installed clock; with the fake one the reply is held until the test advances
      // the time.
      if (n < waits.size() && waits[n] > 0ms) co_await Clock::instance().sleep(waits[n]);
      if (int(n) == failAt) throw TransportError(TransportError::Kind::Other, QStringLiteral("offline"));
      // A request without a day is answered for 20250331, standing for the server's own choice.
      // Other selections are echoed in the same way: the asked value if present, otherwise a fixed
      // default.
      Json ctx{{"company_guid", r["companyGuid"]}, {"item_guid", r["itemGuid"]}, {"as_on_date", r.value("asOnDate", Json("20250331"))},
               {"synced_at_utc", syncedNow}};
      // The extra "read" entry records which call produced these batches.
      Json batches{{"godown_guid", r.value("godownGuid", Json())}, {"requested_offset", r.value("batchOffset", Json(0))},
                   {"page_size", r.value("batchPageSize", Json(8))}, {"search", r.value("batchSearch", Json(""))}, {"read", n}};
      Json locations{{"batches", batches}, {"godowns", {{"page_size", r.value("godownPageSize", Json(3))}}}};
      Json rates{{"period", {{"from_date", r.value("periodFromDate", Json("20250101"))}, {"to_date", r.value("periodToDate", Json("20250331"))},
                             {"kind", r.value("periodKind", Json("quarter"))}, {"anchor", r.value("periodAnchor", Json())}}}};
      Json selection{{"month", r.value("month", Json("202503"))}};
      const std::string section = r.value("section", Json("")).get<std::string>();
      // A section reply carries the context, its name and its own parts and nothing else, since
      // the validator refuses both missing and unexpected keys.
      if (section == "locations") co_return Json{{"context", ctx}, {"section", "locations"}, {"locations", locations}};
      if (section == "rates") co_return Json{{"context", ctx}, {"section", "rates"}, {"rates", rates}};
      if (section == "month")
        co_return Json{{"context", ctx}, {"section", "month"}, {"material_selection", selection},
                       {"production_materials", {{"read", n}}}, {"production_usage", Json::object()}};
      Json out{{"context", ctx}, {"movement", {{"months", Json::array()}}}, {"locations", locations}, {"rates", rates},
               {"material_selection", selection}, {"character", {{"character", {{"kind", "Traded"}}}}}};
      // Added only on request, so a test can tell from the snapshot shown whether production was
      // asked for.
      if (r.value("withProduction", false)) out["production"] = Json::object();
      co_return out;
    });
  }
};

// One resumed step may queue the next, so a single pass could stop halfway through a read. The
// passes run queued events but do not move the fake clock.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class StockSnapshotStateCases : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this a sleep could finish by itself, and the tests could not hold a reply in flight
    // or stop one millisecond short of a wait.
    clock.setAutoAdvance(false);
    Clock::setInstance(&clock);
  }
  // The reads are closed while the fake clock is still installed. The global pointer is then
  // cleared, because the clock is a member and dies with the fixture.
  void TearDown() override {
    reads.close();
    Clock::setInstance(nullptr);
  }
  // Passing no day leaves asOnDate out of the request; the default sends 20250331.
  void open(std::optional<QString> asOn = QStringLiteral("20250331"), QString focus = {}) {
    reads.setPage({QStringLiteral("c"), QStringLiteral("i"), asOn, focus, StockSnapshotApi(route)});
    settle();
  }
  // Runs the change to its end before returning. Tests that need a read still in flight call
  // select on the reads directly.
  void read(Json change) {
    testing_support::run(reads.read(std::move(change)));
    settle();
  }
  // Copies, so a missing key reads as null rather than failing an assertion.
  Json last() const { return script.sent.back(); }
  Json d() const { return reads.data() ? *reads.data() : Json(); }
  // The order of these members matters: the reads come last and so are destroyed first, while the
  // clock, the script, the route and the list their callback writes to still exist.
  FakeClock clock;
  Script script;
  CallRoutePtr route = script.route();
  std::vector<std::tuple<QString, QString, QString>> opened;
  StockSnapshotReads reads{{}, [this](QString a, QString b, QString c) { opened.emplace_back(a, b, c); }};
};

}  // namespace

TEST_F(StockSnapshotStateCases, SectionOfAChange) {
  struct Case {
    Json change;
    std::optional<const char*> want;
  };
  // A change maps to a section only if all its keys belong to that one group. A key counts even
  // when its value is null, as in the rates row. An empty change, keys from two groups or an
  // unknown key give no section, which means a whole read.
  const std::vector<Case> cases = {
      {Json::object(), std::nullopt},
      {{{"godownGuid", "g"}, {"batchSearch", ""}, {"batchOffset", 0}}, "locations"},
      {{{"godownPageSize", 6}}, "locations"},
      {{{"periodKind", nullptr}, {"periodAnchor", nullptr}, {"periodFromDate", "a"}, {"periodToDate", "b"}}, "rates"},
      {{{"month", "202502"}}, "month"},
      {{{"batchOffset", 8}, {"periodFromDate", "a"}}, std::nullopt},
      {{{"other", 1}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = StockSnapshotReads::sectionFor(c.change);
    EXPECT_EQ(got, c.want ? std::optional<QString>(QString::fromUtf8(*c.want)) : std::nullopt) << c.change.dump();
  }
}

TEST_F(StockSnapshotStateCases, FirstReadWholeThenSectionsMergeKeepingEveryOtherKey) {
  open(std::nullopt);
  ASSERT_EQ(script.sent.size(), 1u);
  EXPECT_FALSE(script.sent[0].contains("asOnDate")) << "the server chooses the first day";
  EXPECT_FALSE(script.sent[0].contains("section"));
  ASSERT_TRUE(reads.data());
  // A copy, because the next read changes the snapshot that data() points to.
  const Json before = *reads.data();
  read({{"month", "202502"}});
  EXPECT_EQ(last()["section"], "month");
  EXPECT_EQ(last()["asOnDate"], "20250331") << "later reads send the shown snapshot's day";
  Json shown = d();
  // The section name belongs to the reply and must not be merged in, or the snapshot shown would
  // look like a partial one.
  EXPECT_FALSE(shown.contains("section"));
  EXPECT_EQ(shown["material_selection"]["month"], "202502");
  for (const char* kept : {"movement", "rates", "locations", "character"}) EXPECT_EQ(shown[kept], before.at(kept)) << kept;
  // A rates period drops kind and anchor; the earlier month travels along.
  read({{"periodKind", nullptr}, {"periodAnchor", nullptr}, {"periodFromDate", "20250201"}, {"periodToDate", "20250228"}});
  EXPECT_EQ(last()["section"], "rates");
  // A null in a change removes the key from the selection, so the request leaves it out instead of
  // sending a null.
  EXPECT_FALSE(last().contains("periodKind"));
  EXPECT_FALSE(last().contains("periodAnchor"));
  EXPECT_EQ(last()["month"], "202502");
  EXPECT_FALSE(reads.selection().contains("periodKind"));
  // Keys of two groups read the whole snapshot.
  read({{"batchOffset", 8}, {"periodFromDate", "20250101"}, {"periodToDate", "20250331"}});
  EXPECT_FALSE(last().contains("section"));
  EXPECT_FALSE(reads.failed());
}

TEST_F(StockSnapshotStateCases, AFailureKeepsTheChangeAndTheNextReadIsWhole) {
  open();
  // Call 0 was the opening read, so the next one fails.
  script.failAt = 1;
  read({{"godownPageSize", 6}});
  EXPECT_TRUE(reads.failed());
  EXPECT_FALSE(reads.busy());
  EXPECT_EQ(reads.selection()["godownPageSize"], 6);
  ASSERT_TRUE(reads.data()) << "the snapshot shown stays";
  read({{"month", "202502"}});
  // The month alone would need just a month section, but the godown page of 6 was never answered.
  // A section read would leave the old page of 3 on show beside a selection that says 6.
  EXPECT_FALSE(last().contains("section")) << "a read after a failure is whole";
  EXPECT_EQ(last()["godownPageSize"], 6);
  EXPECT_FALSE(reads.failed());
}

TEST_F(StockSnapshotStateCases, AMonthDuringAWholeReadIsWholeDuringAMonthReadAMonthRead) {
  open();
  // Call 0 is already done; call 1 waits 500 ms and call 2 answers at once, so the later request
  // is answered first.
  script.waits = {0ms, 500ms, 0ms};
  reads.select({{"batchOffset", 8}, {"periodFromDate", "20250101"}, {"periodToDate", "20250331"}});  // whole, in flight
  settle();
  ASSERT_TRUE(reads.busy());
  settle();
  reads.select({{"month", "202502"}});
  settle();
  ASSERT_EQ(script.sent.size(), 3u);
  // The month replaces a whole read whose batch offset and period have not been shown yet. A month
  // section would lose them, so the replacement is whole too.
  EXPECT_FALSE(script.sent[2].contains("section"));
  // Lets the replaced read's reply arrive; it must not turn the newer result into a failure.
  clock.advance(500ms);
  settle();
  ASSERT_FALSE(reads.failed());

  // Zeros fill the places of calls already made, so the 500 ms falls on the next one: with three
  // sent, the list is 0, 0, 0, 500 and call 3 waits.
  script.waits = std::vector<std::chrono::milliseconds>(script.sent.size(), 0ms);
  script.waits.push_back(500ms);
  reads.select({{"month", "202501"}});  // a month read in flight
  settle();
  reads.select({{"month", "202412"}});
  settle();
  // Here the replaced read was for a month as well, so a new month section covers all that was
  // pending.
  EXPECT_EQ(last()["section"], "month");
  EXPECT_EQ(last()["month"], "202412");
  clock.advance(500ms);
  settle();
  EXPECT_EQ(d()["material_selection"]["month"], "202412") << "the earlier month's late reply is dropped";
}

TEST_F(StockSnapshotStateCases, ANewSyncTimeRereadsWholeWithProductionForMaterials) {
  open(QStringLiteral("20250331"), QStringLiteral("materials"));
  EXPECT_EQ(script.sent[0]["withProduction"], true);
  // Changed after the page opened, so the next reply comes from a later sync than the snapshot
  // shown.
  script.synced = "2025-04-02T09:00:00Z";
  read({{"month", "202502"}});
  // One change leads to two requests: the month section, whose sync time cannot be merged with the
  // one shown, and then the whole read that replaces everything.
  ASSERT_EQ(script.sent.size(), 3u);
  EXPECT_EQ(script.sent[1]["section"], "month");
  EXPECT_FALSE(script.sent[1].contains("withProduction")) << "a section read never asks for production";
  EXPECT_FALSE(script.sent[2].contains("section"));
  EXPECT_EQ(script.sent[2]["withProduction"], true);
  EXPECT_EQ(d()["context"]["synced_at_utc"], "2025-04-02T09:00:00Z");
  EXPECT_TRUE(reads.data()->contains("production"));
}

TEST_F(StockSnapshotStateCases, BatchSearchReadsOnce300msAfterTheLastKeyAndAMonthMeanwhileReadsWhole) {
  open();
  reads.select({{"godownGuid", "g1"}, {"batchSearch", "a"}, {"batchOffset", 0}});
  clock.advance(200ms);
  settle();
  // The second key starts the wait again. Counting from the first key, nothing is sent at 499 ms,
  // although 300 ms have passed since then; the read goes out at 500 ms, 300 after the second.
  reads.select({{"godownGuid", "g1"}, {"batchSearch", "ab"}, {"batchOffset", 0}});
  clock.advance(299ms);
  settle();
  // The one request so far is the opening read.
  EXPECT_EQ(script.sent.size(), 1u);
  clock.advance(1ms);
  settle();
  ASSERT_EQ(script.sent.size(), 2u);
  EXPECT_EQ(last()["section"], "locations");
  EXPECT_EQ(last()["batchSearch"], "ab");
  EXPECT_EQ(d()["locations"]["batches"]["search"], "ab");

  // A month tapped while a search waits: the search's read is dropped, and the read is whole so the batches
  // shown answer the text in the box.
  reads.select({{"godownGuid", "g1"}, {"batchSearch", "abc"}, {"batchOffset", 0}});
  // Still inside the 300 ms wait, so the search text is in the selection but has not been sent.
  clock.advance(100ms);
  settle();
  reads.select({{"month", "202502"}});
  settle();
  ASSERT_EQ(script.sent.size(), 3u);
  EXPECT_FALSE(last().contains("section"));
  EXPECT_EQ(last()["batchSearch"], "abc");
  EXPECT_EQ(d()["locations"]["batches"]["search"], "abc");
  clock.advance(1000ms);
  settle();
  EXPECT_EQ(script.sent.size(), 3u) << "the dropped search never reads";
}

TEST_F(StockSnapshotStateCases, PageReplacedClosedAndVouchers) {
  open();
  read({{"godownPageSize", 6}});
  // The same page again does nothing; another day empties the selection and reads whole.
  reads.setPage({QStringLiteral("c"), QStringLiteral("i"), QStringLiteral("20250331"), {}, StockSnapshotApi(route)});
  settle();
  // Two requests are the opening read and the godown page; setting an equal page adds none.
  EXPECT_EQ(script.sent.size(), 2u);
  reads.setPage({QStringLiteral("c"), QStringLiteral("i"), QStringLiteral("20250228"), {}, StockSnapshotApi(route)});
  settle();
  ASSERT_EQ(script.sent.size(), 3u);
  EXPECT_EQ(last()["asOnDate"], "20250228");
  EXPECT_FALSE(last().contains("godownPageSize"));
  // A voucher from a snapshot without a company name passes the empty text.
  reads.voucher(QStringLiteral("v-1"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::make_tuple(QStringLiteral("c"), QString(), QStringLiteral("v-1")));
  // Closed: a late reply changes nothing.
  script.waits = std::vector<std::chrono::milliseconds>(script.sent.size(), 0ms);
  // Three requests have been sent, so this wait falls on call 3, the month read that is still
  // running when the page closes.
  script.waits.push_back(300ms);
  reads.select({{"month", "202501"}});
  settle();
  reads.close();
  clock.advance(300ms);
  settle();
  // 202503 is the script's default month, left from the read for the new day; had the late reply
  // been merged, this would be 202501.
  EXPECT_EQ(d()["material_selection"]["month"], "202503");
  // The as-on chooser: the same day reads nothing, another reads whole for it.
  StockSnapshotReads again;
  Script s2;
  CallRoutePtr r2 = s2.route();
  // No day is asked for, so the script answers for 20250331.
  again.setPage({QStringLiteral("c"), QStringLiteral("i"), std::nullopt, {}, StockSnapshotApi(r2)});
  settle();
  // The chosen day is held against the day of the snapshot shown: the page itself was given none,
  // yet 20250331 counts as unchanged.
  again.chooseAsOn(QStringLiteral("20250331"));
  settle();
  EXPECT_EQ(s2.sent.size(), 1u);
  again.chooseAsOn(QStringLiteral("20250131"));
  settle();
  ASSERT_EQ(s2.sent.size(), 2u);
  EXPECT_EQ(s2.sent[1]["asOnDate"], "20250131");
}

}  // namespace stock_snapshot_test
