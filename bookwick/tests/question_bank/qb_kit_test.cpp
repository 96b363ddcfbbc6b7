// The Qb kit's texts as tables: money, quantities, field reading, report values, the ranked row's bar and
// the views' layout decisions.
#include "core/errors.h"
#include "kits/qb/final_question_open.h"
#include "kits/qb/qb_widgets.h"
#include "tests/support/test_support.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace qb_kit_test {

using Num = std::optional<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Json parse(const char* text) { return Json::parse(text); }

QStringList texts(const std::vector<const Json*>& values) {
  QStringList out;
  for (const Json* v : values) out << (v ? QbFields::text(v) : u"<none>"_s);
  return out;
}

TEST(QbMoney, SignBeforeTheMagnitudeAndTheDashForNothing) {
  struct Case {
    QString got;
    const char* want;
  };
  // compact() picks its unit from the size: -250000 / 1,00,000 gives -₹2.50 L, while 999.6 stays
  // in rupees and rounds to ₹1,000, not ₹1 K. Negative zero, and -0.004 once rounded, lose their
  // sign. exactText() takes plain decimal text only, so an exponent or a grouping comma gives the
  // dash. In summary(), 100 rupees is 0.00001 crore, too small for two decimals, and shows as "<
  // ₹0.01 Cr" instead of zero.
  const Case cases[] = {
      {QbMoney::compact(-250000), "-₹2.50 L"},
      {QbMoney::compact(1000), "₹1 K"},
      {QbMoney::compact(999.6), "₹1,000"},
      {QbMoney::compact(0), "₹0"},
      {QbMoney::compact(-0.0), "₹0"},
      {QbMoney::compact(-123456789), "-₹12.35 Cr"},
      {QbMoney::compact(std::nullopt), "—"},
      {QbMoney::compact(kNaN), "—"},
      {QbMoney::exact(-0.0), "₹0.00"},
      {QbMoney::exact(-1234567.891), "-₹12,34,567.89"},
      {QbMoney::exact(std::numeric_limits<double>::infinity()), "—"},
      {QbMoney::exact(std::nullopt), "—"},
      {QbMoney::exactText(u"-0.004"_s), "₹0.00"},
      {QbMoney::exactText(u"1234567.895"_s), "₹12,34,567.90"},
      {QbMoney::exactText(u"-1234567.894"_s), "-₹12,34,567.89"},
      {QbMoney::exactText(u"1e5"_s), "—"},
      {QbMoney::exactText(u"1,234.00"_s), "—"},
      {QbMoney::exactText(Json(-12.5)), "-₹12.50"},
      {QbMoney::exactText(Json(nullptr)), "—"},
      {QbMoney::share(12.345), "12.3%"},
      {QbMoney::share(-4.0), "-4.0%"},
      {QbMoney::share(std::nullopt), "—"},
      {QbMoney::summary(-250000, OnbUnit::lakh), "-₹2.50 L"},
      {QbMoney::summary(1234.4, OnbUnit::rupee), "₹1,234"},
      {QbMoney::summary(100, OnbUnit::crore), "< ₹0.01 Cr"},
      {QbMoney::summary(-250000, std::nullopt), "-₹2.50 L"},
      {QbMoney::summary(std::nullopt, OnbUnit::lakh), "—"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

TEST(QbQty, IndianGroupingUpToThreeDecimals) {
  // Trailing zeros go and the third decimal is rounded: 12.3456 gives 12.346, and 0.0004 gives a
  // bare 0.
  const std::pair<Num, const char*> formats[] = {
      {-1234567.5, "-12,34,567.5"}, {2.50, "2.5"},  {0.0004, "0"},      {-0.0, "0"},
      {1000, "1,000"},              {12.3456, "12.346"}, {100000, "1,00,000"}, {std::nullopt, "—"},
      {kNaN, "—"}};
  for (const auto& [x, want] : formats) EXPECT_EQ(QbQty::format(x), QString::fromUtf8(want)) << (x ? *x : -1);
  EXPECT_EQ(QbQty::withUnit(5, u"kg"_s), u"5 kg"_s);
  EXPECT_EQ(QbQty::withUnit(5, u""_s), u"5"_s);
  EXPECT_EQ(QbQty::withUnit(5, std::nullopt), u"5"_s);
  // A missing quantity still shows its unit after the dash, whereas a missing or empty unit leaves
  // no trailing space.
  EXPECT_EQ(QbQty::withUnit(std::nullopt, u"kg"_s), u"— kg"_s);
}

TEST(QbFields, IdentityKeysAreHidden) {
  // The bool says whether the key is shown. Matching goes by whole words between underscores and
  // dots, so "idle", "ideal_rate" and "keyword" stay although they begin like hidden ones. A
  // hidden word in any part is enough: "party_id.name" goes because of its parent.
  const std::pair<const char*, bool> cases[] = {
      {"voucher_guid", false}, {"party_key", false},      {"id", false},          {"rows[].ledger_id", false},
      {"sort_label_order", false}, {"supplier_guids", false}, {"customer_guid", false}, {"ledger.key", false},
      {"party_id.name", false}, {"identity", false},      {"lines[].id", false},   {"guid\n", true},
      {"ideal_rate", true},    {"keyword", true},         {"idle", true},          {"party_name", true},
      {"paid", true},          {"keys", true},            {"net_value", true},     {"", true}};
  for (const auto& [key, shown] : cases) EXPECT_EQ(QbFields::visible(QString::fromUtf8(key)), shown) << key;
}

TEST(QbFields, NumbersFromNumbersAndPlainTexts) {
  EXPECT_EQ(QbFields::number(Json(5)), 5);
  EXPECT_EQ(QbFields::number(Json(-2.5)), -2.5);
  EXPECT_EQ(QbFields::number(Json("12")), 12);
  // Spaces around the number are dropped, and the next line's exponent is accepted, unlike in
  // QbMoney::exactText().
  EXPECT_EQ(QbFields::number(Json(" -1234.5 ")), -1234.5);
  EXPECT_EQ(QbFields::number(Json("1e3")), 1000);
  // A text has to be a number as a whole: "12a" does not give 12. Booleans are not read as 1 or 0,
  // and the text "NaN" is refused so that it cannot enter later sums.
  for (const Json& none : {Json("12a"), Json(""), Json("."), Json("1,000"), Json("e5"), Json(true), Json(nullptr),
                           Json::array({1}), Json("NaN")})
    EXPECT_EQ(QbFields::number(none), std::nullopt) << none.dump();
}

TEST(QbFields, ReadFollowsMapsOnly) {
  const Json v = parse(R"({"a": {"b": {"c": 7}, "n": null}, "l": [1]})");
  EXPECT_EQ(*QbFields::read(v, u"a.b.c"_s), 7);
  // A key that is present with null gives a pointer to that null, while an absent key gives
  // nullptr. Callers can therefore tell "no value" from "no such field".
  EXPECT_TRUE(QbFields::read(v, u"a.n"_s)->is_null());
  EXPECT_EQ(QbFields::read(v, u"a.x"_s), nullptr);
  // A list is not entered by index, and the next line shows that a path running on past a plain
  // number also ends in nullptr.
  EXPECT_EQ(QbFields::read(v, u"l.0"_s), nullptr);
  EXPECT_EQ(QbFields::read(v, u"a.b.c.d"_s), nullptr);
}

TEST(QbFields, ValuesFanOutOverLists) {
  const Json v = parse(R"({"lines": [{"amount": 10}, {"amount": -2.5}, {"other": 1}, {"amount": null}],
                           "name": "x", "nothing": null, "deep": [[{"a": 1}], [{"a": 2}, {"a": 3}]]})");
  struct Case {
    const char* path;
    QStringList want;
  };
  // Four lines give three amounts, since the entry without the key is dropped but the one holding
  // null stays as the dash. Lists fan out with or without "[]" when a key follows, through nested
  // lists too, so "deep.a" and "deep[].a" agree. "deep[]" alone opens one level, leaving two inner
  // lists to be written as text.
  const Case cases[] = {
      {"lines[].amount", {u"10"_s, u"-2.5"_s, u"—"_s}},
      {"name[].amount", {}},
      {"missing", {}},
      {"nothing", {u"—"_s}},
      {"name", {u"x"_s}},
      {"deep.a", {u"1"_s, u"2"_s, u"3"_s}},
      {"deep[].a", {u"1"_s, u"2"_s, u"3"_s}},
      {"deep[]", {u"a: 1"_s, u"a: 2; a: 3"_s}},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(QbFields::values(v, QString::fromUtf8(c.path))), c.want) << c.path;
  // An empty path gives the value itself; a list at the top fans out whatever the path.
  const auto self = QbFields::values(v, QString());
  ASSERT_EQ(self.size(), 1u);
  // The address is compared, not the content: values() hands back pointers into its argument and
  // copies nothing.
  EXPECT_EQ(self[0], &v);
  EXPECT_EQ(texts(QbFields::values(parse(R"([{"a": 1}, [{"a": 2}]])"), u"a"_s)), (QStringList{u"1"_s, u"2"_s}));
}

TEST(QbFields, ValuesWalkAVeryDeepListWithoutRecursing) {
  Json v = Json::array();
  v.push_back(Json{{"a", 1}});
  // Wraps the first list 100,000 more times. A walk that used a call for each level could run out
  // of stack here.
  for (int i = 0; i < 100000; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(v));
    // Moved both ways, so each round costs the same; copying would duplicate the whole nest every
    // time.
    v = std::move(outer);
  }
  EXPECT_EQ(texts(QbFields::values(v, u"a"_s)), QStringList{u"1"_s});
  // Text stops at the depth a reply may nest to.
  EXPECT_EQ(QbFields::text(v).size(), 1);
}

TEST(QbFields, TextAndLabels) {
  EXPECT_EQ(QbFields::label(u"net_value"_s), u"net value"_s);
  // Fields join with " · " and list entries with "; ". The party_guid is left out as an identity
  // key, and 6.0 keeps its decimal because the parser holds it as a floating-point number, unlike
  // 5.
  EXPECT_EQ(QbFields::text(parse(R"([{"name": "A", "party_guid": "g", "amount": 5}, {"name": "B", "amount": 6.0}])")),
            u"name: A · amount: 5; name: B · amount: 6.0"_s);
  EXPECT_EQ(QbFields::text(nullptr), u"—"_s);
  EXPECT_EQ(QbFields::text(Json(true)), u"true"_s);
  EXPECT_EQ(QbFields::text(Json(1234.5)), u"1234.5"_s);
  // Some report keys have words of their own, such as "Credit Notes" for return_bills. The last
  // pair has none and falls back to the key with spaces for underscores.
  const std::pair<const char*, const char*> labels[] = {{"bills", "Bills"},         {"return_bills", "Credit Notes"},
                                                        {"net_value", "Net Sales"}, {"share_pct", "Share"},
                                                        {"last_sale_date", "last sale date"}};
  for (const auto& [key, want] : labels) EXPECT_EQ(QbFields::reportLabel(QString::fromUtf8(key)), QString::fromUtf8(want));
}

TEST(QbFields, ReportValuesByTheLastPartOfTheKey) {
  struct Case {
    const char* key;
    const char* value;
    const char* want;
  };
  // The last part of the key chooses the format, so "item.units" reads as units and "totals.value"
  // as money. In the first case the counted line gives 5 kg with its rate, and the two entries
  // without a quantity follow with their trimmed unit. Eight digits make a date, but the seven of
  // "2024041" do not and are grouped as a number instead. For a map, each field is formatted by
  // its own key: 10 as money, 3 as a count, and ledger_id is dropped.
  const Case cases[] = {
      // A counted line comes before a line without quantity, whatever the order given.
      {"units",
       R"([{"quantity": null, "unit": " box ", "missing_quantity_lines": 2},
           {"quantity": 5, "unit": "kg", "rate": 12}])",
       "5 kg @ ₹12.00 · 2 entries without quantity (box)"},
      {"item.units", R"({"return_quantity": 3, "unit": "pcs"})", "Returned 3 pcs"},
      {"units", R"({"recorded_quantity": 1.5, "unit": "", "missing_quantity_lines": 1})",
       "1.5 · 1 entry without quantity"},
      {"units", R"({"quantity": null, "missing_quantity_lines": "3"})", "3 entries without quantity"},
      {"last_sale_date", R"("20240401")", "01-Apr-2024"},
      {"last_sale_date", R"("2024041")", "20,24,041"},
      {"period", R"("202404")", "Apr 2024"},
      {"period", R"("FY 2024")", "FY 2024"},
      {"net_value", "1234.5", "₹1,234.50"},
      {"totals.value", R"("-5")", "-₹5.00"},
      {"share_pct", "12.5", "12.5%"},
      {"bills", "1234567", "12,34,567"},
      {"note", "true", "true"},
      {"note", "null", "—"},
      {"tags", R"(["a", 2])", "a; 2"},
      {"totals", R"({"value": 10, "ledger_id": 4, "bills": 3})", "value: ₹10.00 · bills: 3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QbFields::reportValue(QString::fromUtf8(c.key), parse(c.value)), QString::fromUtf8(c.want)) << c.key;
}

TEST(QbRankedRow, BarFractionAgainstTheLargestMagnitude) {
  EXPECT_EQ(QbRankedRow::fraction(std::nullopt, {100.0}), 0);
  // A list with no magnitude above zero gives 0, which keeps the division from running against
  // zero.
  EXPECT_EQ(QbRankedRow::fraction(5, {0.0, std::nullopt}), 0);
  EXPECT_EQ(QbRankedRow::fraction(5, {}), 0);
  // Signs are ignored on both sides: 50 / 200 = 0.25, and the missing entry is skipped.
  EXPECT_DOUBLE_EQ(QbRankedRow::fraction(-50, {100.0, -200.0, std::nullopt}), 0.25);
  // The value need not be in the list, so 300 / 200 passes 1 and is not cut here. The cut comes in
  // thousandths(), which holds its result between 0 and 1000.
  EXPECT_DOUBLE_EQ(QbRankedRow::fraction(300, {100.0, -200.0}), 1.5);
  // Rounded to the nearest thousandth: 0.3333 gives 333, and 0.0005 gives 1. NaN counts as an
  // empty bar.
  const std::pair<double, int> filled[] = {{1, 1000}, {0, 0}, {1.7, 1000}, {0.3333, 333}, {0.0005, 1}, {-0.2, 0}, {kNaN, 0}};
  for (const auto& [f, want] : filled) EXPECT_EQ(QbRankedRow::thousandths(f), want) << f;
}

TEST(QbLayout, ThresholdsOfTheViews) {
  EXPECT_EQ(qb_layout::heroSize(360), 34);
  EXPECT_EQ(qb_layout::heroSize(359), 27);
  EXPECT_FALSE(qb_layout::largeText(1.0));
  // The limit itself is not large text; only a scale above 1.3 is.
  EXPECT_FALSE(qb_layout::largeText(1.3));
  EXPECT_TRUE(qb_layout::largeText(1.31));
  EXPECT_TRUE(qb_layout::stackTitle(419, 1.0));
  EXPECT_FALSE(qb_layout::stackTitle(420, 1.0));
  EXPECT_FALSE(qb_layout::stackTitle(800, 1.25));
  // At a scale of exactly 1.3 the title already stacks, whatever the width, although largeText()
  // is still false there. The two limits differ at that point and must not be merged.
  EXPECT_TRUE(qb_layout::stackTitle(800, 1.3));
}

TEST(QbLayout, ExactAmountDrawsItsPaiseSmaller) {
  // The paise are drawn at 70% of the given size: 20 gives 14px here, and 10 gives 7px below.
  EXPECT_EQ(qb_layout::exactMarkup(u"₹12,34,567.89"_s, false, 20),
            u"₹12,34,567<span style=\"font-size:14px\">.89</span>"_s);
  // With wrapping on, a zero-width space follows each comma, so a long amount can break between
  // its groups without showing a gap.
  EXPECT_EQ(qb_layout::exactMarkup(u"₹12,34,567.89"_s, true, 20),
            u"₹12,\u200B34,\u200B567<span style=\"font-size:14px\">.89</span>"_s);
  // Without a decimal part there is nothing to shrink, so the text comes back with no span.
  EXPECT_EQ(qb_layout::exactMarkup(u"₹1,000"_s, false, 20), u"₹1,000"_s);
  EXPECT_EQ(qb_layout::exactMarkup(u"—"_s, false, 20), u"—"_s);
  // Text from outside is escaped, never markup.
  EXPECT_EQ(qb_layout::exactMarkup(u"<b>Cash</b> 1.50"_s, false, 10),
            u"&lt;b&gt;Cash&lt;/b&gt; 1<span style=\"font-size:7px\">.50</span>"_s);
}

// Whatever the amount holds goes into the markup escaped, wrapped or not: tags, entities and quotes alike.
TEST(QbLayout, ExactMarkupEscapesWhatItEmbeds) {
  struct Case {
    QString text;
    bool wrap;
    QString want;
  };
  // Text that already holds entities is escaped again, so it shows as written and is not decoded
  // into tags. Single quotes stay as they are. In the last case the span in the input becomes
  // plain text, and only the closing ".99" gets a real one.
  const Case cases[] = {
      {u"<img src=\"http://127.0.0.1:1/x.png\"> 1.50"_s, false,
       u"&lt;img src=&quot;http://127.0.0.1:1/x.png&quot;&gt; 1<span style=\"font-size:7px\">.50</span>"_s},
      {u"&lt;b&gt; &amp; ₹1,000"_s, false, u"&amp;lt;b&amp;gt; &amp;amp; ₹1,000"_s},
      {u"<a href='x'>₹1,000</a>"_s, true, u"&lt;a href='x'&gt;₹1,\u200B000&lt;/a&gt;"_s},
      {u"<span style=\"font-size:99px\">.99"_s, false,
       u"&lt;span style=&quot;font-size:99px&quot;&gt;<span style=\"font-size:7px\">.99</span>"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(qb_layout::exactMarkup(c.text, c.wrap, 10), c.want) << c.text.toStdString();
}

TEST(QbFields, InformationParagraphsFollowTheFieldMap) {
  const Json answer = parse(R"({"net_value": 1200.5, "lines": [{"amount": 1}, {"amount": 2}], "party_guid": "g"})");
  // Paths are the keys here, with "[]" fanning out as in values(). The party_guid entry has proper
  // text but a hidden key, and "skipped" is no map, so neither may give a paragraph.
  const Json info = parse(R"({
      "net_value": {"info": "Sales less returns.", "scope": "Only sales vouchers.", "availability": 3},
      "lines[].amount": {"info": "Each line."},
      "party_guid": {"info": "hidden"},
      "skipped": "not a map"})");
  // The question's own text and period come first. Each field then gives one paragraph: its info,
  // the values found in the answer, its scope and its availability, with absent parts leaving no
  // blank line.
  EXPECT_EQ(QbFields::informationParagraphs(u"Counts bills"_s, u"01-Apr-2024 to 31-Mar-2025"_s, answer, info),
            (QStringList{u"Counts bills\n01-Apr-2024 to 31-Mar-2025"_s,
                         u"Sales less returns.\n1200.5\nOnly sales vouchers.\n3"_s, u"Each line.\n1\n2"_s}));
}

// An area opens a question through the kit's door: none set fails the call with the words the bank's
// snack bar shows; a set door is handed the open whole, and its failure reaches the caller.
class QbKitSeeingDoor final : public FinalQuestionDoor {
 public:
  QCoro::Task<void> open(FinalQuestionOpen o) override {
    // Recorded before the refusal below, so a refused open is counted as well.
    seen.push_back(o);
    // Thrown inside a coroutine, so the error is kept in the task and comes out where the task is
    // awaited.
    if (o.companyGuid == u"bad") throw VelmoraError(u"refused"_s);
    co_return;
  }
  std::vector<FinalQuestionOpen> seen;
};

TEST(QbQuestionDoor, OpensThroughTheDoorTheBankSets) {
  // The door is shared by the whole process, so it is cleared first to make the no-door case
  // independent of what ran before.
  setFinalQuestionDoor(nullptr);
  FinalQuestionOpen open{nullptr, nullptr, u"c1"_s, u"Acme"_s, u"2024-04-01"_s, u"2025-03-31"_s,
                         FinalQuestionListing(u"cash_bank.cash_spent.v1"_s, u"Where did our cash go?"_s, u"cash"_s, {})};
  // Set apart from the main fields to show that the door receives this part of the open too.
  open.pre.ledgerGuid = u"l1"_s;
  try {
    testing_support::run(openFinalQuestionThroughDoor(open));
    ADD_FAILURE() << "opened with no door";
  } catch (const VelmoraError& e) {
    EXPECT_EQ(e.userMessage(), kQuestionNotOpened);
  }

  auto door = std::make_shared<QbKitSeeingDoor>();
  // A reference to the door's own list, so later opens show up in it; the local door pointer keeps
  // that list alive even after the door is unset.
  const std::vector<FinalQuestionOpen>& seen = door->seen;
  setFinalQuestionDoor(door);
  testing_support::run(openFinalQuestionThroughDoor(open));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].listing.id(), u"cash_bank.cash_spent.v1"_s);
  EXPECT_EQ(seen[0].companyGuid, u"c1"_s);
  EXPECT_EQ(seen[0].toYmd, u"2025-03-31"_s);
  EXPECT_EQ(seen[0].pre.ledgerGuid, u"l1"_s);
  open.companyGuid = u"bad"_s;
  EXPECT_THROW(testing_support::run(openFinalQuestionThroughDoor(open)), VelmoraError);
  // Two opens seen: the refusal came from the door itself, not from a check made before reaching
  // it.
  EXPECT_EQ(seen.size(), 2u);
  // Unset again, so that later tests in the same process do not open questions through this one's
  // door.
  setFinalQuestionDoor(nullptr);
}

}  // namespace qb_kit_test
