// The home search call's request and reply rules as one table: from one good overview and one good page,
// each row changes one thing and names the sentence that refuses it (or that it still passes).
#include "core/errors.h"
#include "kits/home/final_home_search_examples_api.h"
#include "final_records/final_home_search.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace home_search_reply_rules_test {

using testing_support::run;
using namespace Qt::StringLiterals;

// Stands in for the network route: the test sets reply, hands the object to an api class, and
// afterwards reads sent to see what would have gone out. Nothing here checks a request by itself,
// so a test that cares about the parameters must compare them in reply or in sent.
struct Scripted : CallRoute {
  std::function<Json(const QString&, const Json&)> reply;
  // Mutable because call is const in the base class, yet each request has to be recorded. Entries
  // stay in call order, so sent.at(0) is the first request.
  mutable std::vector<std::pair<QString, Json>> sent;
  // Name and parameters are taken by value because a coroutine copies such parameters into its own
  // frame, where they stay valid however late the body runs.
  QCoro::Task<Json> call(QString name, Json params) const override {
    // Recorded before reply runs, so a request is still listed when the reply function throws.
    sent.push_back({name, params});
    co_return reply(name, params);
  }
};

// The company and period that every good reply has to echo: C1, and 1 April 2025 to 31 March 2026,
// which envelope writes as 20250401 and 20260331. Changing a value here without changing envelope
// turns the good replies into refused ones.
HomeSearchScope scope() { return {QStringLiteral("C1"), QStringLiteral("Acme Traders"), QDate(2025, 4, 1), QDate(2026, 3, 31)}; }

// The smallest identified row, with extra laid over it. A key in extra replaces the same key in
// the base row, and extra must be an object because update throws on anything else; hence the
// empty object as default.
Json row(const char* kind, const std::string& guid, Json extra = Json::object()) {
  Json r{{"company_guid", "C1"}, {"kind", kind}, {"entity_guid", guid}, {"label", "Label " + guid}, {"subtitle", ""}};
  r.update(extra);
  return r;
}

// GUIDs are the kind plus a running number, so rowsOf("ledger", 5, 3) yields ledger3 to ledger7
// and pages at different offsets share no identity. Starting from an explicit array keeps n = 0 an
// empty list instead of null.
Json rowsOf(const char* kind, int n, int first = 0) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(row(kind, std::string(kind) + std::to_string(first + i)));
  return rows;
}

// Derives the paging fields from the rows given, so a section is consistent until a case alters
// it. With 3 rows of 10 at offset 0, has_more is true, next_offset is 3, and next_count is 7
// clamped to 5. With 2 of 2, has_more is false, next_count is 0 and next_offset is null.
Json section(const char* key, Json rows, qint64 total, qint64 offset, qint64 pageSize) {
  // Counted before the rows are moved into the result, since the moved-from value no longer holds
  // them.
  const qint64 n = qint64(rows.size());
  const bool more = offset + n < total;
  (void)pageSize;
  return Json{{"key", key},
              {"rows", std::move(rows)},
              {"total", total},
              {"offset", offset},
              {"next_count", std::clamp<qint64>(total - offset - n, 0, 5)},
              {"has_more", more},
              {"next_offset", more ? Json(offset + n) : Json(nullptr)}};
}

// The outer reply that echoes the request. sectionKey is Json and not text so that an overview can
// carry an explicit null under "section"; a reply lacking the key altogether is a different case,
// and is refused in the table below.
Json envelope(Json sections, Json sectionKey, qint64 offset, qint64 pageSize) {
  return Json{{"company_guid", "C1"}, {"query", "acme tr"},         {"from_date", "20250401"}, {"to_date", "20260331"},
              {"view", "sections"},   {"section", sectionKey},      {"offset", offset},        {"page_size", pageSize},
              {"snapshot", "s1"},     {"period_hint", "1 Apr 2025 to 31 Mar 2026"}, {"sections", std::move(sections)}};
}

// Ledgers 10, items 2, groups 7, stock groups and godowns 0, one voucher with its matches, one narration.
Json goodOverview() {
  // One voucher with every optional part filled: a ledger participant that is both customer and
  // supplier, an item participant without flags, and a matched item with the same GUID as that
  // participant. The participant cases below break these by position, 0 for the ledger and 1 for
  // the item.
  Json voucher = row("voucher", "v1",
                     {{"date", "20250815"},
                      {"voucher_family", "Sales"},
                      {"narration", "Sent by road"},
                      {"matched_entities", Json::array({Json{{"company_guid", "C1"}, {"kind", "ledger"}, {"entity_guid", "L1"},
                                                             {"label", "Acme Traders"}, {"is_customer", true}, {"is_supplier", true}},
                                                        Json{{"company_guid", "C1"}, {"kind", "item"}, {"entity_guid", "I1"},
                                                             {"label", "Tea"}}})},
                      {"matched_item", {{"company_guid", "C1"}, {"stock_item_guid", "I1"}, {"label", "Tea"}}}});
  // Shares the GUID v1 with the voucher above, which shows that one record may appear in two
  // categories. Its date is the last day of the period, so the end date counts as inside.
  Json narration = row("narration", "v1", {{"date", "20260331"}, {"narration", "Acme tr paid"}, {"text_matches", {"Acme", "tr"}}});
  Json ledgers = rowsOf("ledger", 3);
  ledgers[0]["is_customer"] = true;
  ledgers[0]["aliases"] = Json::array({"Acme"});
  ledgers[1]["is_debtors_group"] = "yes";  // an unchecked flag: read, never refused
  Json groups = rowsOf("group", 3);
  groups[0]["is_debtors_group"] = true;
  // All seven categories are listed, even the two with no rows, because leaving one out is
  // refused. The totals reach different paging results: 10 leaves 7 and is capped at 5, 7 leaves
  // 4, and 2, 1 and 0 leave nothing. Later checks read sections by index, so the order matters as
  // well.
  return envelope(Json::array({section("ledger", ledgers, 10, 0, 3), section("item", rowsOf("item", 2), 2, 0, 3),
                               section("group", groups, 7, 0, 3), section("stock_group", Json::array(), 0, 0, 3),
                               section("godown", Json::array(), 0, 0, 3), section("voucher", Json::array({voucher}), 1, 0, 3),
                               section("narration", Json::array({narration}), 1, 0, 3)}),
                  nullptr, 0, 3);
}

// One category page of at most 5 out of 10 ledgers. Offset 3 gives min(7, 5) = 5 rows, ledger3 to
// ledger7; offset 8 gives min(2, 5) = 2 rows, ledger8 and ledger9.
Json goodPage(qint64 offset = 3) {
  const qint64 n = std::min<qint64>(10 - offset, 5);
  return envelope(Json::array({section("ledger", rowsOf("ledger", int(n), int(offset)), 10, offset, 5)}), "ledger", offset, 5);
}

// Either sections is set and sentence is empty, or the reply was refused and just the sentence is
// set.
struct Outcome {
  std::optional<FinalHomeSearchSections> sections;
  QString sentence;
};

// Runs one search against a fixed reply. The query is typed with blanks around it while the good
// replies echo "acme tr", so a passing case also shows that the echo is compared with the trimmed
// query. Exceptions other than FormatError are not turned into an Outcome and fail the test that
// called it.
Outcome ask(const Json& reply, std::optional<QString> sectionKey = std::nullopt, qint64 offset = 0,
            std::optional<QString> snapshot = std::nullopt, bool pick = false) {
  auto script = std::make_shared<Scripted>();
  // Capturing the reply by reference is enough because run delivers the result before ask returns.
  script->reply = [&](const QString&, const Json&) { return reply; };
  try {
    return {run(FinalHomeSearchSectionsApi(script).search(scope(), QStringLiteral("  acme tr "), sectionKey, offset, snapshot, pick)), {}};
  } catch (const FormatError& e) {
    return {std::nullopt, e.userMessage()};
  }
}

TEST(HomeSearchReplyRules, EachBrokenRuleGivesItsSentence) {
  struct Case {
    const char* name;
    // Chooses both the starting reply and the matching request: an overview without a section, or
    // the ledger page at offset 3 with snapshot s1.
    bool page;
    std::function<void(Json&)> change;
    const char* sentence;  // nullptr: passes
  };
  // Returns a reference into the reply, so a case edits the section in place. The reference must
  // not be kept across a change to the sections array, which may move its elements.
  const auto sec = [](Json& r, const char* key) -> Json& {
    for (Json& s : r["sections"])
      if (s["key"] == key) return s;
    // A mistyped key stops the test here; otherwise a case could change nothing and seem to prove
    // its rule.
    throw std::logic_error(key);
  };
  // Neighbouring rows mark where a rule begins. "pick" as null passes but "ledger" does not when
  // no pick was asked for. An offset of 3.0 equals 3 as a number, so its refusal rests on the JSON
  // type. 30 February has eight digits and gets the period sentence, while a date with dashes
  // counts as no recorded date at all.
  const std::vector<Case> cases = {
      {"good overview", false, [](Json&) {}, nullptr},
      {"good page", true, [](Json&) {}, nullptr},
      {"no section key", false, [](Json& r) { r.erase("section"); }, "Search categories changed their scope"},
      {"pick unasked", false, [](Json& r) { r["pick"] = "ledger"; }, "Search categories changed their scope"},
      {"pick null passes", false, [](Json& r) { r["pick"] = nullptr; }, nullptr},
      {"blank snapshot", false, [](Json& r) { r["snapshot"] = "   "; }, "Search categories changed their scope"},
      {"another snapshot on a page", true, [](Json& r) { r["snapshot"] = "s2"; }, "Search categories changed their scope"},
      {"offset as a real", true, [](Json& r) { r["offset"] = 3.0; }, "Search categories changed their scope"},
      {"hint of a number", false, [](Json& r) { r["text_hint"] = 5; }, "Search categories changed their scope"},
      {"voucher twice", false, [&](Json& r) { r["sections"].push_back(sec(r, "voucher")); }, "Search category has no valid identity"},
      {"second category on a page", true, [](Json& r) { Json s = r["sections"][0]; s["key"] = "group"; s["rows"] = Json::array();
         // Counts are made to agree with each other: total 3 at offset 3 with no rows leaves 3 - 3
         // - 0 = 0, hence no more rows and no next offset. The extra category is then the one
         // thing left to refuse.
         s["total"] = 3; s["has_more"] = false; s["next_count"] = 0; s["next_offset"] = nullptr; r["sections"].push_back(s); },
       "Search category has no valid identity"},
      {"narration omitted", false, [](Json& r) { r["sections"].erase(r["sections"].end() - 1); }, "Search reply omitted a category"},
      {"blank-only unavailable reason", false, [&](Json& r) { Json& s = sec(r, "godown"); s["unavailable_reason"] = "  ";
         // The total is null here as in the passing case that follows, so the two differ just in
         // the reason: blanks alone are not a reason, " Off " is.
         s["total"] = nullptr; },
       "Search category has no valid identity"},
      {"unavailable passes", false, [&](Json& r) { Json& s = sec(r, "godown"); s["unavailable_reason"] = " Off "; s["total"] = nullptr; },
       nullptr},
      {"reason with total 0", false, [&](Json& r) { sec(r, "godown")["unavailable_reason"] = "Off"; },
       "Unavailable category claims complete results"},
      {"row of another category", false, [&](Json& r) { sec(r, "item")["rows"][0]["kind"] = "godown"; }, "Search row changed its category"},
      {"next count past five", false, [&](Json& r) { sec(r, "ledger")["next_count"] = 7; }, "Search category has an incomplete page"},
      {"rows short of the page", false, [&](Json& r) { sec(r, "group")["rows"].erase(sec(r, "group")["rows"].begin());
         // With one of three group rows gone, 7 - 0 - 2 = 5 rows remain and the next offset would
         // be 2. Both fields are set to those values, so what is refused is a page of 2 rows where
         // 3 fit and more exist.
         sec(r, "group")["next_count"] = 5; sec(r, "group")["next_offset"] = 2; },
       "Search category has an incomplete page"},
      {"next offset while complete", false, [&](Json& r) { sec(r, "item")["next_offset"] = 2; }, "Search category has an incomplete page"},
      {"customer on a group", false, [&](Json& r) { sec(r, "group")["rows"][1]["is_customer"] = true; }, "Search customer identity is invalid"},
      {"customer as text", false, [&](Json& r) { sec(r, "ledger")["rows"][2]["is_customer"] = "yes"; }, "Search customer identity is invalid"},
      {"blank alias", false, [&](Json& r) { sec(r, "ledger")["rows"][0]["aliases"] = {"Acme", " "}; }, "Search result has invalid master wordings"},
      {"family on a ledger", false, [&](Json& r) { sec(r, "ledger")["rows"][0]["voucher_family"] = "Sales"; }, "Invalid voucher family metadata."},
      {"blank narration", false, [&](Json& r) { sec(r, "narration")["rows"][0]["narration"] = " "; }, "Narration result has no recorded text"},
      {"narration on an item", false, [&](Json& r) { sec(r, "item")["rows"][0]["narration"] = "x"; }, "Narration result has no recorded text"},
      {"repeated text matches", false, [&](Json& r) { sec(r, "narration")["rows"][0]["text_matches"] = {"Acme", "Acme"}; },
       "Narration has no distinct text witnesses"},
      {"empty text matches on a ledger", false, [&](Json& r) { sec(r, "ledger")["rows"][0]["text_matches"] = Json::array(); },
       "Narration has no distinct text witnesses"},
      {"no text matches on a narration", false, [&](Json& r) { sec(r, "narration")["rows"][0].erase("text_matches"); },
       "Narration has no distinct text witnesses"},
      {"matches on a ledger", false, [&](Json& r) { sec(r, "ledger")["rows"][0]["matched_entities"] = Json::array(); },
       "Matched participants have no identities"},
      {"matched participant twice", false, [&](Json& r) { Json& m = sec(r, "voucher")["rows"][0]["matched_entities"];
         // The copy keeps kind ledger and GUID L1 but gets another label, which shows that a
         // participant is told apart by its identity and not by its wording.
         m.push_back(m[0]); m[2]["label"] = "Other"; },
       "Matched participant has no scoped identity"},
      {"participant of another company", false, [&](Json& r) { sec(r, "voucher")["rows"][0]["matched_entities"][1]["company_guid"] = "C2"; },
       "Matched participant has no scoped identity"},
      {"participant of kind voucher", false, [&](Json& r) { sec(r, "voucher")["rows"][0]["matched_entities"][1]["kind"] = "voucher"; },
       "Matched participant has no scoped identity"},
      {"customer participant on an item", false, [&](Json& r) { sec(r, "voucher")["rows"][0]["matched_entities"][1]["is_customer"] = true; },
       "Matched customer identity is invalid"},
      {"matched item without label", false, [&](Json& r) { sec(r, "voucher")["rows"][0]["matched_item"].erase("label"); },
       "Matched item has no scoped identity"},
      {"matched item on a narration", false, [&](Json& r) { sec(r, "narration")["rows"][0]["matched_item"] =
         sec(r, "voucher")["rows"][0]["matched_item"]; },
       "Matched item has no scoped identity"},
      {"30 February", false, [&](Json& r) { sec(r, "voucher")["rows"][0]["date"] = "20260230"; }, "Voucher date does not match the Home period"},
      {"a day after the period", false, [&](Json& r) { sec(r, "narration")["rows"][0]["date"] = "20260401"; },
       "Voucher date does not match the Home period"},
      {"date with dashes", false, [&](Json& r) { sec(r, "voucher")["rows"][0]["date"] = "2025-8-15"; }, "Voucher result has no recorded date"},
      {"repeated identity", true, [](Json& r) { r["sections"][0]["rows"][4]["entity_guid"] = "ledger3"; }, "Search reply repeats an identity"},
      {"unidentified row", true, [](Json& r) { r["sections"][0]["rows"][1].erase("subtitle"); }, "Search reply has an unidentified result"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so a change made by one row can't reach the next.
    Json reply = c.page ? goodPage() : goodOverview();
    c.change(reply);
    // The arguments repeat goodPage's default offset and envelope's snapshot; a different value
    // here would make page cases fail on scope before reaching their own rule.
    const Outcome o = c.page ? ask(reply, QStringLiteral("ledger"), 3, QStringLiteral("s1")) : ask(reply);
    // A passing case expects an empty sentence. EXPECT lets the loop go on after a mismatch, and
    // the case name tells which row failed.
    EXPECT_EQ(o.sentence, c.sentence ? QString::fromUtf8(c.sentence) : QString()) << c.name;
  }
}

TEST(HomeSearchReplyRules, AGoodOverviewAndItsPagesReadAsSent) {
  auto script = std::make_shared<Scripted>();
  script->reply = [](const QString&, const Json&) { return goodOverview(); };
  const FinalHomeSearchSections s = run(FinalHomeSearchSectionsApi(script).search(scope(), QStringLiteral("  acme tr ")));
  EXPECT_EQ(script->sent.at(0).first, u"searchFinalHome"_s);
  // Equality with the whole object also proves what is left out: an overview sends no section,
  // snapshot or pick key, not even as null. Its page size is 3, whereas a category page asks for
  // 5.
  EXPECT_EQ(script->sent.at(0).second, (Json{{"companyGuid", "C1"}, {"query", "acme tr"}, {"fromDate", "20250401"},
                                              {"toDate", "20260331"}, {"view", "sections"}, {"pageSize", 3}, {"offset", 0}}));
  // ASSERT, because the checks below index up to section 6.
  ASSERT_EQ(s.sections.size(), 7);
  EXPECT_EQ(s.snapshot, u"s1"_s);
  EXPECT_EQ(s.periodHint, u"1 Apr 2025 to 31 Mar 2026"_s);
  EXPECT_EQ(s.textHint, std::nullopt);
  // Totals 10, 2, 7 and 0 as the overview gives them.
  const FinalHomeSearchSection& ledgers = s.sections[0];
  EXPECT_EQ(ledgers.rows.size(), 3);
  EXPECT_EQ(ledgers.total, 10);
  EXPECT_TRUE(ledgers.hasMore);
  EXPECT_EQ(ledgers.nextOffset, 3);
  // 7 ledgers remain after the first 3, but the next page holds at most 5.
  EXPECT_EQ(ledgers.nextCount, 5);
  EXPECT_EQ(s.sections[1].rows.size(), 2);
  EXPECT_FALSE(s.sections[1].hasMore);
  EXPECT_EQ(s.sections[1].nextCount, 0);
  EXPECT_EQ(s.sections[1].nextOffset, std::nullopt);
  // Groups: 7 - 3 = 4, below the cap of 5, so the exact remainder is reported.
  EXPECT_EQ(s.sections[2].nextCount, 4);
  EXPECT_EQ(s.sections[3].rows.size(), 0);
  EXPECT_EQ(s.sections[3].total, 0);
  // Flags: a checked one read, an unchecked text read as false; matched masters in reply order.
  EXPECT_TRUE(ledgers.rows[0].isCustomer);
  EXPECT_EQ(ledgers.rows[0].aliases, QStringList{u"Acme"_s});
  EXPECT_FALSE(ledgers.rows[1].isDebtorsGroup);
  EXPECT_TRUE(s.sections[2].rows[0].isDebtorsGroup);
  const FinalHomeSearchRow& v = s.sections[5].rows[0];
  EXPECT_EQ(v.date, QDate(2025, 8, 15));
  EXPECT_EQ(v.voucherFamily, u"Sales"_s);
  EXPECT_EQ(v.narration, u"Sent by road"_s);
  ASSERT_EQ(v.matchedEntities.size(), 2);
  EXPECT_TRUE(v.matchedEntities[0].isCustomer && v.matchedEntities[0].isSupplier);
  EXPECT_EQ(v.matchedEntities[0].companyGuid, u"C1"_s);
  EXPECT_EQ(v.matchedEntities[1].kind, u"item"_s);
  EXPECT_FALSE(home_search::anyFlag(v.matchedEntities[1]));
  EXPECT_EQ(v.matchedItem, (FinalHomeSearchItem{u"I1"_s, u"Tea"_s}));
  EXPECT_EQ(s.sections[6].rows[0].date, QDate(2026, 3, 31));

  // Pages at 3 and 8 of 10.
  for (const auto& [offset, rows, more, nextCount] : std::vector<std::tuple<qint64, qsizetype, bool, qint64>>{{3, 5, true, 2}, {8, 2, false, 0}}) {
    // At offset 3, five rows reach 8 and two are left for the next page. At offset 8, two rows
    // reach the total of 10, so there is no next offset.
    const Outcome o = ask(goodPage(offset), QStringLiteral("ledger"), offset, QStringLiteral("s1"));
    ASSERT_TRUE(o.sections) << offset << o.sentence.toStdString();
    const FinalHomeSearchSection& p = o.sections->sections.at(0);
    EXPECT_EQ(p.rows.size(), rows);
    EXPECT_EQ(p.hasMore, more);
    EXPECT_EQ(p.nextCount, nextCount);
    EXPECT_EQ(p.nextOffset, more ? std::optional<qint64>(offset + rows) : std::nullopt);
    EXPECT_EQ(p.offset, offset);
  }
}

// Requests that break a rule must fail before the route is used. One script serves all the
// attempts, so the single check that sent is empty covers them together.
TEST(HomeSearchReplyRules, RequestsThatAreNeverSent) {
  auto script = std::make_shared<Scripted>();
  script->reply = [](const QString&, const Json&) { return Json::object(); };
  const FinalHomeSearchSectionsApi api(script);
  // In order: a later page without a snapshot, a blank snapshot, an unknown category, a negative
  // offset, and an offset without a category. The second is refused even at offset 0, so a
  // snapshot that is given must hold text.
  for (const auto& [sectionKey, offset, snapshot] : std::vector<std::tuple<std::optional<QString>, qint64, std::optional<QString>>>{
           {u"ledger"_s, 3, std::nullopt}, {u"ledger"_s, 0, u"  "_s}, {u"ledgers"_s, 0, std::nullopt},
           {u"ledger"_s, -1, std::nullopt}, {std::nullopt, 3, u"s1"_s}}) {
    try {
      run(api.search(scope(), u"acme"_s, sectionKey, offset, snapshot));
      // Reached just when search returned without throwing, which would otherwise let the test
      // pass in silence.
      ADD_FAILURE() << "sent";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Choose a valid search category page"_s);
    }
  }
  try {
    // Vouchers are a search category but not a master kind, so the master list refuses a key that
    // search itself accepts.
    run(loadFinalMasterList(script, scope(), u"voucher"_s));
    ADD_FAILURE() << "listed vouchers";
  } catch (const MasterKindError& e) {
    EXPECT_EQ(e.userMessage(), u"Not a listable master kind"_s);
  }
  EXPECT_TRUE(script->sent.empty());
  // Pick with a voucher section sends no "pick"; with a master kind it sends the kind's text.
  EXPECT_FALSE(FinalHomeSearchSectionsApi::params(scope(), u"a"_s, u"voucher"_s, 0, std::nullopt, true).contains("pick"));
  const Json picked = FinalHomeSearchSectionsApi::params(scope(), u"a"_s, u"godown"_s, 5, u"s1"_s, true);
  // Comparing the dumped text fixes the order of the keys as well as their values.
  EXPECT_EQ(picked.dump(), R"({"companyGuid":"C1","query":"a","fromDate":"20250401","toDate":"20260331","view":"sections","pageSize":5,"offset":5,"section":"godown","pick":"godown","snapshot":"s1"})");
}

// Search examples: at most two ledgers and one item, each a searchable label, none twice.
TEST(HomeSearchReplyRules, ExamplesReplies) {
  const auto example = [](const char* kind, const char* guid, QString label) {
    return Json{{"company_guid", "C1"}, {"kind", kind}, {"guid", guid}, {"label", json::toStd(label)}};
  };
  // Runs one examples reply and gives back the refusal sentence, or an empty string when it is
  // accepted. The company and dates around the list are correct each time, so the outcome depends
  // on the examples alone. When read is given, it receives the accepted entries.
  const auto sentenceOf = [&](Json examples, std::vector<FinalHomeSearchExample>* read = nullptr) {
    auto script = std::make_shared<Scripted>();
    script->reply = [&](const QString& name, const Json& p) {
      EXPECT_EQ(name, u"getFinalHomeSearchExamples"_s);
      // Checked inside the reply, so each call in this test also verifies the request.
      EXPECT_EQ(p.dump(), R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20260331"})");
      return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}, {"examples", examples}};
    };
    try {
      const QList<FinalHomeSearchExample> got = run(FinalHomeSearchExamplesApi(script).loadEntries(scope()));
      if (read) read->assign(got.begin(), got.end());
      return QString();
    } catch (const FormatError& e) {
      return e.userMessage();
    }
  };
  const Json a = example("ledger", "L1", u" Acme Traders"_s), b = example("ledger", "L2", u"Bharat Steel"_s),
             tea = example("item", "I1", u"Tea"_s);
  std::vector<FinalHomeSearchExample> read;
  EXPECT_EQ(sentenceOf({a, tea, b}, &read), QString());
  // The blank before "Acme Traders" survives and the item stays between the ledgers: an accepted
  // label is handed on unchanged, in the order of the reply.
  EXPECT_EQ(read, (std::vector<FinalHomeSearchExample>{{u"ledger"_s, u" Acme Traders"_s}, {u"item"_s, u"Tea"_s}, {u"ledger"_s, u"Bharat Steel"_s}}));
  // Four entries are over the limit of three, and that is answered with the company or period
  // sentence. The two items would break the category rule too, so the count is judged first.
  EXPECT_EQ(sentenceOf({a, b, tea, example("item", "I2", u"Rice"_s)}), u"Search examples changed company or period"_s);
  // Three entries are within the count, so here it is the third ledger that is refused; the next
  // check does the same with a second item.
  EXPECT_EQ(sentenceOf({a, b, example("ledger", "L3", u"Chola"_s)}), u"Invalid example categories"_s);
  EXPECT_EQ(sentenceOf({tea, example("item", "I2", u"Rice"_s)}), u"Invalid example categories"_s);
  EXPECT_EQ(sentenceOf({a, a}), u"Invalid search example"_s);
  EXPECT_EQ(sentenceOf({example("ledger", "L1", u"L1"_s), example("item", "L1", u"I1"_s)}), QString());  // same GUID, two kinds
  // A label of punctuation and blanks holds nothing to search for.
  EXPECT_EQ(sentenceOf({example("ledger", "L9", u"-- & --"_s)}), u"Invalid search example"_s);
  EXPECT_EQ(sentenceOf({example("ledger", "L9", QString(121, u'a'))}), u"Invalid search example"_s);
  // 122 characters with the outer blanks, 120 without them: the limit applies to the trimmed
  // label, and 120 itself is allowed.
  EXPECT_EQ(sentenceOf({example("ledger", "L9", u" "_s + QString(120, u'a') + u" "_s)}), QString());
  // 120 letters outside the basic plane are 240 UTF-16 units and still pass.
  QString wide;
  for (int i = 0; i < 120; ++i) wide += QString::fromUcs4(U"\U0001D400", 1);
  EXPECT_EQ(sentenceOf({example("ledger", "L9", wide)}), QString());
  EXPECT_EQ(sentenceOf({example("godown", "G1", u"Main"_s)}), u"Invalid search example"_s);
  Json other = example("ledger", "L9", u"X"_s);
  // The label and kind are fine and the outer company is still C1, so the company is checked on
  // each example too.
  other["company_guid"] = "C2";
  EXPECT_EQ(sentenceOf({other}), u"Invalid search example"_s);
  // Labels alone, in reply order; an empty list is an empty list.
  auto script = std::make_shared<Scripted>();
  script->reply = [&](const QString&, const Json&) {
    return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}, {"examples", {tea, a}}};
  };
  EXPECT_EQ(run(FinalHomeSearchExamplesApi(script).load(scope())), (QStringList{u"Tea"_s, u" Acme Traders"_s}));
  // The reply ends on 30 March while the scope ends on 31 March. With no examples in the list, no
  // single entry can be the cause of the refusal.
  script->reply = [&](const QString&, const Json&) {
    return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260330"}, {"examples", Json::array()}};
  };
  EXPECT_THROW(run(FinalHomeSearchExamplesApi(script).load(scope())), FormatError);
}

}  // namespace home_search_reply_rules_test
