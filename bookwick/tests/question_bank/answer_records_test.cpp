// The generic answer as it arrives: the whole reply checked once, the active measure, the row fields, the
// row-count choices and both searches.
#include "core/errors.h"
#include "final_records/final_question_answer.h"
#include "final_records/qb_row_choices.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <nlohmann/json.hpp>

namespace answer_records_test {

// A small answer: two customers of one company, money rows, a drill per row.
Json reply() {
  // Each call parses a fresh value, so a test may spoil its own copy. The parts agree with each
  // other: both rows carry the listed fields, the dotted path "totals.net" leads to 300.5, and the
  // answer's state has no entry under "states" because "ready" needs none. "ledger_guid" is left
  // out of "row_fields" on purpose of the search test, which expects "L1" to find nothing.
  return Json::parse(R"({
    "question": {
      "id": "sales.customers.top", "family": "Sales by customer", "wording": "Who buys the most?",
      "basis_line": "Net sales", "answer_state_field": "state",
      "states": {"unavailable": "No answer yet", "zero": "Nothing sold", "partial": "Part of the books"},
      "caveats": ["Returns are netted"],
      "list": {"row_fields": ["name", "value", "town"], "initial_rows": 5, "row_choices": [10, 25],
               "visible_value_field": "value", "visible_share_field": "contribution_pct"},
      "hero": {"value_field": "totals.net", "metadata_templates": ["{count} customers"], "exact_value_metadata": true},
      "search": {"returned_rows_search": true, "all_master_items_search": false},
      "drill": {"parent_identity_field": "ledger_guid"}
    },
    "answer": {
      "state": "ready", "totals": {"net": 300.5},
      "rows": [{"name": "Asha Traders", "value": 200, "town": "Pune", "ledger_guid": "L1", "rank": 1},
               {"name": "Bharat Stores", "value": 100.5, "town": "Nashik", "ledger_guid": "L2", "rank": 2}]
    }
  })");
}

// Turns reading a reply into one comparable text: the sentence for the user when it is refused,
// "read" when it is accepted. Only FormatError is caught, so an exception of another type escapes
// and fails the test instead of passing for a refusal.
QString failure(const Json& r) {
  try {
    // The answer itself is dropped; only whether reading throws matters here.
    FinalQuestionAnswer::fromReply(r);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("read");
}

TEST(FinalQuestionAnswer, ReadsASoundReply) {
  const auto a = FinalQuestionAnswer::fromReply(reply());
  const auto& p = a.presentation();
  EXPECT_EQ(p.id(), u"sales.customers.top");
  EXPECT_EQ(p.rowLabelField(), u"name");
  EXPECT_EQ(p.rowValueField(), u"value");
  // The reply gives its list no "title", so this is the fallback. The flags below are likewise
  // read from absent members: no "row_value_display", "hero_drill", "exports" or "selections".
  EXPECT_EQ(p.listTitle(), u"Items");
  EXPECT_EQ(p.initialRows(), 5);
  EXPECT_TRUE(p.heroExactMetadata());
  EXPECT_FALSE(p.rowValueExact());
  EXPECT_FALSE(p.hasHeroDrill());
  EXPECT_FALSE(p.canExport());
  EXPECT_FALSE(p.requiresComparisonDates());
  EXPECT_EQ(p.stateWords(QStringLiteral("zero")), u"Nothing sold");
  ASSERT_TRUE(p.drill());
  EXPECT_EQ(p.drill()->parentIdentityField(), u"ledger_guid");
  EXPECT_EQ(a.state(), u"ready");
  EXPECT_EQ(a.mode(), nullptr);
  ASSERT_EQ(a.rows().size(), 2u);
  // rowNumber() may have no number to give, hence the dereference. 100.5 is exact in binary, so
  // plain equality holds.
  EXPECT_EQ(*a.rowNumber(*a.rows()[1]), 100.5);
  // The reply echoes no selections, and the reader hands back an empty map, not null, so callers
  // can look up keys without a check.
  EXPECT_TRUE(a.selections().is_object());
  EXPECT_TRUE(a.selections().empty());

  // A null answer is still a sound reply as long as the question words the "unavailable" state.
  // The reason sits beside "answer", at the top level, and the rows read as an empty list.
  Json unavailable = reply();
  unavailable["answer"] = nullptr;
  unavailable["unavailable_reason"] = "The books end in March.";
  const auto u = FinalQuestionAnswer::fromReply(unavailable);
  EXPECT_EQ(u.answer(), nullptr);
  EXPECT_EQ(u.unavailableReason(), u"The books end in March.");
  EXPECT_TRUE(u.rows().empty());
}

// A reply the screens could not draw is refused when it arrives, with the reason.
TEST(FinalQuestionAnswer, RefusesAReplyTheScreensCouldNotDraw) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* sentence;
  } cases[] = {
      {"no question", [](Json& r) { r.erase("question"); }, "\"question\" must be a map"},
      {"3.0 rows", [](Json& r) { r["question"]["list"]["initial_rows"] = 3.0; }, "\"initial_rows\" must be a whole number"},
      {"rank 2.0", [](Json& r) { r["answer"]["rows"][1]["rank"] = 2.0; }, "a row's \"rank\" must be a whole number"},
      {"value as text", [](Json& r) { r["answer"]["rows"][0]["value"] = "200"; }, "a row's number must be a number"},
      {"headline as text", [](Json& r) { r["answer"]["totals"]["net"] = "300"; }, "the headline figure must be a number"},
      {"row not a map", [](Json& r) { r["answer"]["rows"][0] = "Asha"; }, "\"rows\" must hold only maps"},
      {"no rows", [](Json& r) { r["answer"].erase("rows"); }, "\"rows\" must be a list"},
      {"state not worded", [](Json& r) { r["answer"]["state"] = "stale"; }, "no words for the state \"stale\""},
      {"no zero words", [](Json& r) {
         // The state stays "ready" here. It is the empty row list that calls for the "zero" words,
         // so both changes are needed to reach this refusal.
         r["answer"]["rows"] = Json::array();
         r["question"]["states"].erase("zero");
       }, "no words for the state \"zero\""},
      {"no unavailable words", [](Json& r) {
         // With no answer there is no state to read, so the words looked for are those of
         // "unavailable".
         r["answer"] = nullptr;
         r["question"]["states"].erase("unavailable");
       }, "no words for the state \"unavailable\""},
      {"drillable rows, no drill", [](Json& r) { r["question"].erase("drill"); },
       "\"drill\" must be a map when rows or the headline open a drill"},
      {"drill without identity", [](Json& r) { r["question"]["drill"].erase("parent_identity_field"); },
       "\"parent_identity_field\" must be text"},
      {"returns exceeded, no note", [](Json& r) { r["answer"]["rows"][0]["value_state"] = "returns_exceeded_sales"; },
       "\"negative_state\" must be text"},
      {"search flag as text", [](Json& r) { r["question"]["search"]["returned_rows_search"] = "true"; },
       "\"returned_rows_search\" must be true or false"},
      {"caveat not text", [](Json& r) { r["question"]["caveats"].push_back(5); }, "\"caveats\" must hold only texts"},
      {"half a lookup", [](Json& r) { r["question"]["search"]["directory_lookup"] = {{"company_field", "company_guid"}}; },
       "\"directory_identity_field\" must be text"},
      {"visible field missing", [](Json& r) { r["question"]["list"].erase("visible_value_field"); },
       "\"visible_value_field\" must be text"},
  };
  // Each case spoils its own fresh reply, so changes never add up. The table holds only the
  // reason; the sentence around it is put on here, and the whole text must match to the full stop.
  for (const Case& c : cases) {
    Json r = reply();
    c.change(r);
    EXPECT_EQ(failure(r), QStringLiteral("The answer could not be read: %1.").arg(QLatin1String(c.sentence))) << c.what;
  }
  // Rows that open no drill need no drill block.
  Json closed = reply();
  // Without the drill block both rows must be closed, or the reply is refused as in the table
  // above. The two rows use different marks, a false "drill_available" and a "sales_state" without
  // sales, so each mark is shown to be enough for its row.
  closed["question"].erase("drill");
  closed["answer"]["rows"][0]["drill_available"] = false;
  closed["answer"]["rows"][1]["sales_state"] = "no_sales_in_period";
  EXPECT_EQ(failure(closed), u"read");
}

// The sound reply with two measures. "value" names no "rows_field" and so uses "rows" with its 2
// rows; "quantity" has its own list of 1. The differing counts let a test tell which list was
// taken, since the first name is the same in both.
Json withModes() {
  Json r = reply();
  r["question"]["modes"] = Json::parse(R"J([
    {"key": "value", "label": "Value", "row_value_field": "value", "row_metadata_fields": ["town"]},
    {"key": "quantity", "label": "Quantity", "rows_field": "quantity_rows", "row_value_field": "qty",
     "hero_value_field": "totals.qty", "row_metadata_fields": []}
  ])J");
  r["answer"]["quantity_rows"] = Json::parse(R"J([{"name": "Asha Traders", "qty": 12, "ledger_guid": "L1"}])J");
  r["answer"]["totals"]["qty"] = 12;
  return r;
}

TEST(FinalQuestionAnswer, TheActiveMeasure) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* mode;  // nullptr: none
    size_t rows;
    const char* firstName;
  } cases[] = {
      {"no modes: the rows", [](Json& r) { r["question"].erase("modes"); }, nullptr, 2, "Asha Traders"},
      {"first mode by default", [](Json&) {}, "value", 2, "Asha Traders"},
      {"the measure the server used", [](Json& r) { r["answer"]["selected_measure"] = "quantity"; }, "quantity", 1,
       "Asha Traders"},
      {"the echoed measure wins", [](Json& r) {
         // The two places disagree on purpose: "value" would give 2 rows, the echoed "quantity"
         // gives 1.
         r["answer"]["selected_measure"] = "value";
         r["answer"]["selections"] = {{"measure", "quantity"}};
       }, "quantity", 1, "Asha Traders"},
      // Not the first mode's rows: "rows" itself.
      {"a measure naming no mode", [](Json& r) { r["answer"]["selections"] = {{"measure", "margin"}}; }, nullptr, 2,
       "Asha Traders"},
  };
  for (const Case& c : cases) {
    Json r = withModes();
    c.change(r);
    const auto a = FinalQuestionAnswer::fromReply(r);
    if (c.mode) {
      // A fatal check, because the next line dereferences the mode. The size check below guards
      // the first row in the same way.
      ASSERT_NE(a.mode(), nullptr) << c.what;
      EXPECT_EQ((*a.mode())["key"], c.mode) << c.what;
    } else {
      EXPECT_EQ(a.mode(), nullptr) << c.what;
    }
    ASSERT_EQ(a.rows().size(), c.rows) << c.what;
    EXPECT_EQ((*a.rows()[0])["name"], c.firstName) << c.what;
  }
  // Under the quantity mode a row's number is its "qty"; under none, the list's value field.
  Json r = withModes();
  // The quantity row has no "value" member, so the 12 can only come from the mode's
  // "row_value_field".
  r["answer"]["selected_measure"] = "quantity";
  const auto q = FinalQuestionAnswer::fromReply(r);
  EXPECT_EQ(*q.rowNumber(*q.rows()[0]), 12);
  // A mode's own headline field is checked, not the hero block's.
  r["answer"]["totals"]["qty"] = "twelve";
  // "totals.net" is still the number 300.5, so this refusal can only come from the quantity mode's
  // "totals.qty".
  EXPECT_EQ(failure(r), u"The answer could not be read: the headline figure must be a number.");
}

// The label is a listed field that can name a row, such as "voucher_number" or "period", and
// "name" when the list has none. The number is "value" only if "row_fields" lists it, unless
// "row_value_field" is present and decides instead.
TEST(FinalQuestionPresentation, LabelAndValueFields) {
  struct Case {
    Json rowFields;
    Json list;  // extra list members
    const char* label;
    std::optional<QString> value;
  } cases[] = {
      {{"voucher_number", "name", "value"}, Json::object(), "voucher_number", QStringLiteral("value")},
      {{"amount", "town"}, Json::object(), "name", std::nullopt},
      {{"period", "customer"}, Json::object(), "period", std::nullopt},
      // A null "row_value_field" says there is no number, even with a "value" field.
      {{"name", "value"}, {{"row_value_field", nullptr}}, "name", std::nullopt},
      {{"name", "value"}, {{"row_value_field", "totals.net"}}, "name", QStringLiteral("totals.net")},
  };
  for (const Case& c : cases) {
    Json r = reply();
    // Rows are not at issue here, and an empty list keeps their fields from being checked against
    // the changed presentation. The reply stays sound because it words the "zero" state.
    r["answer"]["rows"] = Json::array();
    r["question"]["list"]["row_fields"] = c.rowFields;
    // Members are copied one by one to keep the rest of the list block. A null member is stored as
    // null, which is not the same as leaving it out.
    for (auto it = c.list.begin(); it != c.list.end(); ++it) r["question"]["list"][it.key()] = it.value();
    // Held by value: the answer it is taken from is a temporary that is gone after this statement,
    // so a reference into it could dangle.
    const auto p = FinalQuestionAnswer::fromReply(r).presentation();
    EXPECT_EQ(p.rowLabelField(), QString::fromLatin1(c.label)) << c.rowFields.dump();
    EXPECT_EQ(p.rowValueField(), c.value) << c.rowFields.dump() << c.list.dump();
  }
  Json r = reply();
  r["question"]["list"]["title"] = "Customers";
  r["question"]["list"]["row_value_display"] = "exact";
  r["question"]["selections"] = {{"previous_from_date", {{"required", true}}}};
  r["question"]["hero_drill"] = false;
  // An empty map is enough to offer the export; its contents are not asked for.
  r["question"]["exports"] = Json::object();
  const auto p = FinalQuestionAnswer::fromReply(r).presentation();
  EXPECT_EQ(p.listTitle(), u"Customers");
  EXPECT_TRUE(p.rowValueExact());
  EXPECT_TRUE(p.requiresComparisonDates());
  EXPECT_TRUE(p.hasHeroDrill()) << "any value but null offers the headline drill";
  EXPECT_TRUE(p.canExport());
}

TEST(QbRowChoices, ChoicesSettleAndNext) {
  // The expected lists hold only counts below the total: 40 rows drop 50 and 100, 8 rows drop 10,
  // and 3 rows leave nothing to choose. The standard 5 and 10 fill up a short list, while the list
  // of five choices gets no 5.
  struct Case {
    Json choices;
    qint64 total;
    std::vector<qint64> expected;
  } cases[] = {
      {{25}, 100, {5, 10, 25}},
      {{10, 15, 25, 50, 100}, 40, {10, 15, 25}},
      {{10}, 8, {5}},
      {{0, -3, "7", 7, 7}, 3, {}},
      {{7.0, 20}, 100, {5, 10, 20}},  // 7.0 is no whole count
      {{5}, 100, {5, 10}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QbRowChoices::of(c.choices, c.total).choices(), c.expected) << c.choices.dump() << " of " << c.total;

  // settle() moves a count up to the nearest choice and leaves it alone if it already is one, so 7
  // gives 10 and 10 stays 10. next() goes strictly further: 10 gives 25, and 25, past which no
  // choice is left, gives the total of 40. A count of 1000 is kept by settle(), but next() brings
  // it back to 40.
  const auto r = QbRowChoices::of(Json{5, 10, 25}, 40);
  struct Step {
    qint64 count, settled, next;
  } steps[] = {{7, 10, 10}, {10, 10, 25}, {40, 40, 40}, {0, 5, 5}, {25, 25, 40}, {1000, 1000, 40}};
  for (const Step& s : steps) {
    EXPECT_EQ(r.settle(s.count), s.settled) << s.count;
    EXPECT_EQ(r.next(s.count), s.next) << s.count;
  }
  // The first argument is the choice, the second the count now shown. No number as the choice
  // means the whole list, which is selected once the count reaches the total of 40 or is kAllRows;
  // 39 falls one short.
  EXPECT_TRUE(r.isSelected(10, 10));
  EXPECT_FALSE(r.isSelected(10, 25));
  EXPECT_FALSE(r.isSelected(40, 40)) << "a numbered choice is never the whole list";
  EXPECT_TRUE(r.isSelected(std::nullopt, 40));
  EXPECT_TRUE(r.isSelected(std::nullopt, QbRowChoices::kAllRows));
  EXPECT_FALSE(r.isSelected(std::nullopt, 39));
}

// Keeps the order of the rows, so comparing these lists checks the order of a search result as
// well as its content.
QStringList names(const FinalAnswerRows& rows) {
  QStringList out;
  for (const auto& r : rows) out.append(json::textOf(*r, "name"));
  return out;
}

TEST(FinalQuestionAnswer, SearchesTheReturnedRows) {
  Json r = reply();
  // The null value gives the query "null" something to miss, and the upper-case town must be found
  // by a lower-case query.
  r["answer"]["rows"].push_back({{"name", "Chetan & Co"}, {"value", nullptr}, {"town", "PUNE CAMP"}, {"ledger_guid", "L3"}});
  const auto a = FinalQuestionAnswer::fromReply(r);
  struct Case {
    const char* query;
    QStringList found;
  } cases[] = {
      {"", {"Asha Traders", "Bharat Stores", "Chetan & Co"}},
      {"pune", {"Asha Traders", "Chetan & Co"}},         // a town, either case
      {"100.5", {"Bharat Stores"}},                       // a number's text form
      {"null", {}},                                       // null reads as empty
      {"L1", {}},                                         // not a row field
      {"traders\x1fpune", {}},                            // never across two fields
      {"ASHA", {"Asha Traders"}},
  };
  for (const Case& c : cases) {
    // This question has no directory lookup, so the company takes no part: the rows carry no
    // company field and are found all the same.
    EXPECT_EQ(names(a.searchRows(QString::fromLatin1(c.query), a.rows(), QStringLiteral("C1"))), c.found) << c.query;
    // The same maps, not copies.
  }
  const auto found = a.searchRows(QStringLiteral("bharat"), a.rows(), QStringLiteral("C1"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].get(), a.rows()[1].get());
  // Rows the caller made itself are searched too.
  FinalAnswerRows own = {std::make_shared<const Json>(Json{{"name", "Devi Agencies"}, {"town", "Satara"}})};
  // This row is not one of the answer's, so its fields must be read at the time of the search. It
  // has no "value" either, and a missing field must not stop the match on the town.
  EXPECT_EQ(names(a.searchRows(QStringLiteral("sat"), own, QStringLiteral("C1"))), QStringList{"Devi Agencies"});
}

// The kept texts against reading every field: random rows, the answer's own rows whole, in part, out of
// order, repeated and mixed with rows the caller made, and random queries.
TEST(FinalQuestionAnswer, SearchOfKeptTextsMatchesReadingTheFields) {
  // A fixed seed gives the same sequence on each run, so a failure can be repeated from the round
  // printed with it.
  std::mt19937 random(161);
  // Gives 0 to n - 1. n must be above zero, as it is the divisor.
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  // Each entry is a whole character, also where it takes several bytes, so joined entries stay
  // valid UTF-8. Digits, signs, the point and "e" let queries hit the text of numbers; "T", "u"
  // and "e" can hit that of a flag.
  const std::vector<std::string> letters = {"a", "B", "c", " ", "1", ".", "\xc3\x89", "\xc3\xa9", "\xe0\xa4\x95",
                                           "e", "+", "-", "0", "9", "T", "u"};
  auto word = [&] {
    std::string w;
    // Counts down to 0 inclusive, so a word has 1 to 5 entries and is never empty.
    for (int i = pick(5); i >= 0; --i) w += letters[size_t(pick(int(letters.size())))];
    return w;
  };
  auto someRow = [&] {
    Json row = Json::object();
    if (pick(6)) row["name"] = word();
    // Every kind of number a field can hold, written by its text form: whole, unsigned past the signed
    // range, reals plain and with an exponent either way; a flag where a text may stand.
    switch (pick(9)) {
      case 0: row["value"] = pick(300) - 100; break;
      case 1: row["value"] = double(pick(3000)) / 8.0; break;
      case 2: row["value"] = nullptr; break;
      case 3: row["value"] = std::numeric_limits<std::uint64_t>::max() - std::uint64_t(pick(9)); break;
      case 4: row["value"] = -double(pick(90) + 1) * 1e-8; break;
      case 5: row["value"] = double(pick(90) + 1) * 1e21; break;
      case 6: row["value"] = -0.0; break;
      // Cases 7 and 8 come here and leave "value" out altogether, which must search like the null
      // of case 2.
      default: break;
    }
    // Four rows in five have a text for the town. The rest are split evenly between a flag and no
    // town at all.
    if (pick(5)) row["town"] = word();
    else if (pick(2)) row["town"] = pick(2) == 0;
    return row;
  };
  // The yardstick: reads each field afresh and keeps nothing. Its three keys repeat the
  // "row_fields" of reply() and must change with them. Fields are tested one at a time, so no
  // match can run from one into the next.
  auto plainMatch = [](const Json& row, const QString& query) {
    const QString lowered = query.toLower();
    for (const char* key : {"name", "value", "town"}) {
      const auto it = row.find(key);
      const QString text = it == row.end() || it->is_null() ? QString() : json::textForm(*it);
      if (text.toLower().contains(lowered)) return true;
    }
    return false;
  };
  for (int round = 0; round < 40; ++round) {
    Json r = reply();
    r["answer"]["rows"] = Json::array();
    // Makes 1 to 30 rows, never none; picking a random row further down needs at least one.
    for (int i = pick(30); i >= 0; --i) r["answer"]["rows"].push_back(someRow());
    const auto a = FinalQuestionAnswer::fromReply(r);
    // Several searches on one answer, so that whatever it keeps from one search is used again by
    // the next with other rows and another query.
    for (int search = 0; search < 12; ++search) {
      FinalAnswerRows searched;
      // 0 searches the answer's rows as they are, 1 a random part of them in order. 2 and 3 draw
      // up to 39 rows at random, with repeats, about one in four made by the caller; 3 also ends a
      // non-empty draw with a caller's row.
      const int shape = pick(4);
      if (shape == 0) searched = a.rows();
      for (const auto& row : a.rows())
        if (shape == 1 && pick(2)) searched.push_back(row);
      if (shape >= 2)
        for (int i = pick(40); i > 0; --i)
          searched.push_back(pick(4) || a.rows().empty() ? a.rows()[size_t(pick(int(a.rows().size())))]
                                                         : std::make_shared<const Json>(someRow()));
      if (shape == 3 && !searched.empty()) searched.push_back(std::make_shared<const Json>(someRow()));
      std::string typed;
      for (int i = pick(3); i >= 0; --i) typed += letters[size_t(pick(int(letters.size())))];
      // No generated field holds this character, so a query with it must find nothing, even if the
      // search joins the fields of a row with a separator.
      if (!pick(10)) typed += "\x1f";
      const QString query = QString::fromStdString(typed);
      FinalAnswerRows expected;
      for (const auto& row : searched)
        if (plainMatch(*row, query)) expected.push_back(row);
      // The rows are shared pointers, so equality means the very same maps in the same order,
      // repeats included, and not merely equal contents.
      EXPECT_EQ(a.searchRows(query, searched, QStringLiteral("C1")), expected)
          << "round " << round << " query \"" << typed << "\" shape " << shape;
    }
  }
}

// With a directory the query is matched against the directory's names, not the answer's. Each
// match of the asked company then brings its answer rows, joined by identity, or else a row made
// from the directory entry alone.
TEST(FinalQuestionAnswer, SearchesTheDirectoryOfEveryItem) {
  Json r = reply();
  r["question"]["search"] = Json::parse(R"({"returned_rows_search": true, "all_master_items_search": true,
    "directory_lookup": {"company_field": "company_guid", "directory_identity_field": "guid",
      "answer_identity_field": "item_guid", "unresolved_identity_field": "item_name",
      "no_answer_row_state": "Not sold in this period"}})");
  // The first two names differ from the directory's "Bolt M8", so the result shows which name was
  // used. The third has an empty identity and can be joined only through "item_name"; the fourth
  // shares I1 but belongs to C2.
  r["answer"]["rows"] = Json::parse(R"J([
    {"name": "bolt m8 (books)", "value": 50, "company_guid": "C1", "item_guid": "I1", "item_name": "Bolt M8"},
    {"name": "bolt m8 second", "value": 20, "company_guid": "C1", "item_guid": "I1", "item_name": "Bolt M8"},
    {"name": "Nut M8", "value": 30, "company_guid": "C1", "item_guid": "", "item_name": "Nut M8"},
    {"name": "Bolt M8", "value": 99, "company_guid": "C2", "item_guid": "I1", "item_name": "Bolt M8"},
    {"name": "Washer", "value": 5, "company_guid": "C1", "item_guid": "I9", "item_name": "Washer"}
  ])J");
  // "Nut M10" has an identity that no answer row carries, "Washer" has neither kind of identity,
  // and the last entry matches "nut" but belongs to the other company.
  r["search_directory"] = Json::parse(R"J([
    {"name": "Bolt M8", "guid": "I1", "company_guid": "C1"},
    {"name": "Nut M8", "guid": "", "item_name": "Nut M8", "company_guid": "C1"},
    {"name": "Washer", "company_guid": "C1"},
    {"name": "Nut M10", "guid": "I7", "company_guid": "C1"},
    {"name": "Nut M8", "guid": "I8", "company_guid": "C2"}
  ])J");
  const auto a = FinalQuestionAnswer::fromReply(r);
  const auto bolts = a.searchRows(QStringLiteral("bolt"), a.rows(), QStringLiteral("C1"));
  // Both answer rows of the item, named after the directory; the other company's row takes no part.
  ASSERT_EQ(bolts.size(), 2u);
  // The answer calls this row "bolt m8 (books)". Only the name is replaced; the values 50 and 20
  // stay, in the answer's order.
  EXPECT_EQ((*bolts[0])["name"], "Bolt M8");
  EXPECT_EQ((*bolts[0])["value"], 50);
  EXPECT_EQ((*bolts[1])["value"], 20);

  const auto nuts = a.searchRows(QStringLiteral("NUT"), a.rows(), QStringLiteral("C1"));
  ASSERT_EQ(nuts.size(), 2u);
  EXPECT_EQ((*nuts[0])["value"], 30) << "matched by the unresolved identity";
  // I7 has no answer row, so this row is built from the directory: nothing to drill into, and the
  // note is the lookup's "no_answer_row_state".
  EXPECT_EQ((*nuts[1])["name"], "Nut M10");
  EXPECT_EQ((*nuts[1])["drill_available"], false);
  EXPECT_EQ((*nuts[1])["lookup_note"], "Not sold in this period");

  // A directory row with neither identity stands alone, even beside an answer row of its name.
  const auto washers = a.searchRows(QStringLiteral("wash"), a.rows(), QStringLiteral("C1"));
  ASSERT_EQ(washers.size(), 1u);
  EXPECT_EQ((*washers[0])["lookup_note"], "Not sold in this period");
  // The member is absent, not null or zero, so the 5 of the answer's own "Washer" row, which has
  // identity I9, was not borrowed by name.
  EXPECT_FALSE(washers[0]->contains("value"));
  // No directory entry belongs to C9, so the result is empty although the answer's rows contain
  // "bolt".
  EXPECT_TRUE(a.searchRows(QStringLiteral("bolt"), a.rows(), QStringLiteral("C9")).empty());
}

}  // namespace answer_records_test
