// The page's reading rules as tables, and how the page reads a reply: the identity, inherited selections and
// the later of two reports with one id.
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "tests/customer_analysis/analysis_replies.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace analysis_reading_test {

namespace ca = customer_analysis;

// Each row sends one JSON value through text(), number() and ratio(), so a row states how the
// three readings of that value relate. The value goes in by pointer, which lets a null pointer
// stand for an absent key.
TEST(AnalysisReadingCases, TextMapsNumbersRatios) {
  const struct {
    Json v;
    // Text keeps what was sent: 5 and 5.0 stay different, the spaces around " 42 " survive, and a
    // list reads as its JSON. Only null turns into empty text.
    QString text;
    // Strings count as numbers once trimmed, so " 42 " gives 42. "12,5" gives no number rather
    // than 12 or 125, and true is not read as 1.
    std::optional<double> number;
    // The number held to the range 0 to 1, and 0 where there is no number: 5 gives 1, "-0.5" gives
    // 0 and "Apex" gives 0.
    double ratio;
  } cases[] = {
      {Json(nullptr), u""_qs, std::nullopt, 0},
      {Json("Apex"), u"Apex"_qs, std::nullopt, 0},
      {Json(5), u"5"_qs, 5, 1},
      {Json(5.0), u"5.0"_qs, 5, 1},
      {Json(0.25), u"0.25"_qs, 0.25, 0.25},
      {Json(" 42 "), u" 42 "_qs, 42, 1},
      {Json("-0.5"), u"-0.5"_qs, -0.5, 0},
      {Json("12,5"), u"12,5"_qs, std::nullopt, 0},
      {Json(true), u"true"_qs, std::nullopt, 0},
      {Json::array({1}), u"[1]"_qs, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.dump());
    EXPECT_EQ(ca::text(&c.v), c.text);
    EXPECT_EQ(ca::number(&c.v), c.number);
    EXPECT_DOUBLE_EQ(ca::ratio(&c.v), c.ratio);
  }
  // Qt compares a null QString equal to an empty one, so this holds for either; the point is that
  // a null pointer can be read at all.
  EXPECT_EQ(ca::text(nullptr), QString());
  // Ratios may arrive as strings, so "0.4" must place the day just as 0.4 would.
  EXPECT_DOUBLE_EQ(ca::dayX(Json{{"x_ratio", "0.4"}}), 0.4);

  const Json m{{"a", 1}}, notMap = Json::array();
  EXPECT_EQ(ca::map(&m), m);
  // A list where a map belongs reads as an empty map, so a caller can look up keys without
  // checking the kind first.
  EXPECT_TRUE(ca::map(&notMap).empty());
  EXPECT_TRUE(ca::map(nullptr).is_object());
  // A number in a list keeps its place as an empty map; nothing is dropped.
  const Json list = Json::array({Json{{"id", "S1"}}, 7, nullptr, Json{{"id", "S9"}}});
  const std::vector<Json> read = ca::maps(&list);
  // An assertion, because the lines below index up to 3. Were 7 and null dropped, S9 would sit at
  // index 1.
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[1], Json::object());
  EXPECT_EQ(read[2], Json::object());
  EXPECT_EQ(read[3]["id"], "S9");
  const Json text = "S1";
  // A lone string is not taken as a list of one; anything but a list gives no maps.
  EXPECT_TRUE(ca::maps(&text).empty());
}

// The unit picks the wording. Percentage points carry a sign except at 0, "%" keeps one decimal
// (12.345 gives 12.3%), rupees group the Indian way, and "INR/" with nothing after the slash reads
// as plain rupees. A missing value gives a dash, never 0.
TEST(AnalysisReadingCases, ValueTexts) {
  const struct {
    Json m;
    // True asks for the short form of a chart axis: 1250000 becomes ₹12.50 L instead of
    // ₹12,50,000.00, and an unavailable quantity becomes a dash instead of words.
    bool axis;
    const char16_t* text;
  } cases[] = {
      {{{"value", 3}, {"unit", "percentage_points"}}, false, u"+3 points"},
      {{{"value", -1.5}, {"unit", "percentage_points"}}, false, u"-1.5 points"},
      {{{"value", 0}, {"unit", "percentage_points"}}, false, u"0 points"},
      {{{"unit", "percentage_points"}}, false, u"—"},
      {{{"unit", "INR/"}}, false, u"—"},
      {{{"value", 1250}, {"unit", "INR/kg"}}, false, u"₹1,250.00 / kg"},
      {{{"value", 1250}, {"unit", "INR/"}}, false, u"₹1,250.00"},
      {{{"value", 1250000}, {"unit", "INR"}}, false, u"₹12,50,000.00"},
      {{{"value", "1250000"}, {"unit", "rupees"}}, true, u"₹12.50 L"},
      {{{"value", 12.345}, {"unit", "%"}}, false, u"12.3%"},
      {{{"value", 12}, {"unit", "days"}}, false, u"12 days"},
      {{{"value", 4}, {"unit", "bills"}}, false, u"4"},
      {{{"value", 2.5}, {"unit", "kg"}}, false, u"2.5 kg"},
      {{{"value", 2.5}, {"unit", ""}}, false, u"2.5"},
      {{{"value", 2}, {"unit", "kg"}, {"quantity_available", false}}, true, u"—"},
      {{{"value", 2}, {"unit", "kg"}, {"quantity_available", false}}, false, u"Not recorded"},
      {{{"quantity_available", false}, {"quantity_unavailable_reason", "unit_not_recorded"}}, false, u"Unit not recorded"},
      {{{"value", 2}, {"unit", "kg"}, {"quantity_available", "false"}}, false, u"2 kg"},
  };
  // Only a boolean false in quantity_available hides the quantity, even when a value of 2 is
  // present; the string "false" is ignored and 2 kg is shown.
  for (const auto& c : cases) EXPECT_EQ(ca::value(c.m, c.axis), QString::fromUtf16(c.text)) << c.m.dump();
  EXPECT_EQ(ca::reportIcon(u"bridge"_qs), u"waterfall_chart"_qs);
  // An unknown chart kind still gets an icon, the bar chart.
  EXPECT_EQ(ca::reportIcon(u"unknown"_qs), u"bar_chart"_qs);
}

// The reply is held by shared pointer, so inputs copied back from the page point at the same
// reply. An empty reportId asks for the whole analysis.
CustomerAnalysisPageInputs inputsFor(Json reply, std::optional<QString> reportId) {
  CustomerAnalysisPageInputs in;
  in.reply = std::make_shared<const Json>(std::move(reply));
  in.reportId = std::move(reportId);
  return in;
}

TEST(AnalysisReadingCases, IdentitySelectionsAndRepeatedIds) {
  Json reply = analysis_replies::analysis();
  // With a null identity, both header texts have to come from the customer map, here under its
  // "customer" key.
  reply["identity"] = nullptr;
  reply["customer"] = {{"customer", "Shree Ganesh Traders"}, {"party_scope_label", "Group of 2 ledgers"}};
  Json bare = analysis_replies::report("S3", "Buying rhythm, first");
  bare.erase("selections");
  Json emptySel = analysis_replies::report("S2", "Items");
  emptySel["selections"] = Json::object();
  Json later = analysis_replies::report("S3", "Buying rhythm, later");
  later["selections"] = Json::object();
  // Two reports share the id S3 and a number stands among them. One S3 has no selections key,
  // while S2 and the later S3 have an empty map; all of them must inherit the reply's selections.
  reply["reports"] = Json::array({bare, emptySel, 5, later});

  CustomerAnalysisPageState page;
  page.setInputs(inputsFor(reply, u"S3"_qs));
  EXPECT_EQ(page.header().customerName, u"Shree Ganesh Traders"_qs);
  EXPECT_EQ(page.header().partyScopeLabel, u"Group of 2 ledgers"_qs);
  const std::vector<Json> reports = page.reports();
  // Neither the repeated id nor the number is removed from the list. The choice between the two S3
  // reports is made only when one is shown.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0]["selections"], reply["selections"]);
  EXPECT_EQ(reports[1]["selections"], reply["selections"]);
  EXPECT_EQ(reports[2]["selections"], reply["selections"]) << "a non-map report still reads as one";
  ASSERT_TRUE(page.shownReport());
  EXPECT_EQ((*page.shownReport())["title"], "Buying rhythm, later");
  EXPECT_EQ(page.reportTitle(), u"Buying rhythm, later"_qs);

  // The host's rebuild with the same reply keeps everything and notifies nothing.
  int notified = 0;
  QObject::connect(&page, &CustomerAnalysisPageState::pageChanged, [&] { ++notified; });
  page.setInputs(page.inputs());
  EXPECT_EQ(notified, 0);
  // Changing just the loading flag is a real change, so it notifies once.
  CustomerAnalysisPageInputs loading = page.inputs();
  loading.loading = true;
  page.setInputs(loading);
  EXPECT_EQ(notified, 1);

  // A name found only in the reply's customer map.
  Json named = analysis_replies::analysis();
  // Here identity is absent rather than null, and the customer map names the customer under
  // "name".
  named.erase("identity");
  named["customer"] = {{"name", "Om Stores"}};
  page.setInputs(inputsFor(named, u"S1"_qs));
  EXPECT_EQ(page.header().customerName, u"Om Stores"_qs);
}

// Walks one page through its states. Each setInputs() replaces the whole input, so `in` is changed
// step by step and handed over again.
TEST(AnalysisReadingCases, ReadStatesOfTheFrame) {
  CustomerAnalysisPageState page;
  int reloads = 0;
  CustomerAnalysisPageInputs in;
  in.reload = [&] { ++reloads; };
  page.setInputs(in);
  EXPECT_EQ(page.body(), CustomerAnalysisPageState::Body::NoReply);
  EXPECT_EQ(page.readStateText(), u"Choose a customer to see their sales."_qs);
  // Trying again works with no reply at all; this is the first of the two reloads counted at the
  // end.
  page.tryAgain();
  in.loading = true;
  page.setInputs(in);
  EXPECT_EQ(page.body(), CustomerAnalysisPageState::Body::Loading);
  in.loading = false;
  in.error = u"Please retry this customer."_qs;
  // A good reply is passed along with the error, so Failed has to win over a reply that could be
  // shown.
  in.reply = std::make_shared<const Json>(analysis_replies::analysis());
  page.setInputs(in);
  EXPECT_EQ(page.body(), CustomerAnalysisPageState::Body::Failed);
  EXPECT_EQ(page.readStateText(), u"Customer sales could not be read."_qs) << "the host's own words are never shown";
  page.tryAgain();
  EXPECT_EQ(reloads, 2);
}

TEST(AnalysisReadingCases, AboutSheetWalksExplanationsBounded) {
  Json reply = analysis_replies::analysis();
  // A reference into `reply`, so the edits below must be made before inputsFor() copies it. Index
  // 2 is S3.
  Json& s3 = reply["reports"][2];
  s3["summary"] = {{"meaning", "Only the meaning"}};
  // When a map has both keys, "info" is used and "meaning" is left out.
  s3["info"] = {{"info", "The info"}, {"meaning", "not this"}};
  s3["field_info"] = {{"a", "First"}, {"b", Json::array({"Second", {{"meaning", "Third"}}})}};
  // Deeper than the sheet shows: the walk stops, nothing overflows.
  Json deep = "bottom";
  for (int i = 0; i < 5000; ++i) deep = Json::array({deep});
  s3["chart"]["info"] = deep;
  CustomerAnalysisPageState page;
  page.setInputs(inputsFor(reply, u"S3"_qs));
  QStringList texts;
  for (const QVariant& p : page.aboutParagraphs()) texts << p.toMap().value(u"text"_qs).toString();
  // The order is part of the check: title, summary, report info, then the metric's label, full
  // amount and explanation, then field_info through its nested list. "bottom" must not appear.
  EXPECT_EQ(texts, (QStringList{u"Buying rhythm"_qs, u"Only the meaning"_qs, u"The info"_qs, u"Net sales"_qs,
                                u"₹12,50,000.00"_qs, u"Sales less credit notes."_qs, u"First"_qs, u"Second"_qs,
                                u"Third"_qs}));
  EXPECT_EQ(page.aboutTooltip(), u"About Buying rhythm"_qs);
  const QVariantMap metric = page.metrics().value(0).toMap();
  // The tile shows the short amount while the accessible text spells out the full one, both from
  // the same 1250000.
  EXPECT_EQ(metric.value(u"figure"_qs).toString(), u"₹12.50 L"_qs);
  EXPECT_EQ(metric.value(u"accessible"_qs).toString(), u"Net sales, ₹12,50,000.00"_qs);
}

TEST(AnalysisReadingCases, AllReportsSearchAndOpening) {
  Json reply = analysis_replies::analysis();
  // With a null title, the label is what the list can show and search.
  reply["reports"].push_back({{"id", "S8"}, {"title", nullptr}, {"label", "Contribution"}});
  reply["routine_reports"].push_back({{"id", "customer.dues"}, {"label", "Dues now"}});
  std::vector<std::pair<QString, Json>> opened;
  std::vector<Json> routines;
  CustomerAnalysisPageInputs in = inputsFor(reply, std::nullopt);
  in.openReport = [&](QString id, Json sel) { opened.emplace_back(id, sel); };
  in.openRoutine = [&](Json r) { routines.push_back(r); };
  CustomerAnalysisPageState page;
  page.setInputs(std::move(in));
  EXPECT_EQ(page.body(), CustomerAnalysisPageState::Body::Hub);
  page.showAllReports(true);
  EXPECT_EQ(page.body(), CustomerAnalysisPageState::Body::AllReports);
  // Six scripted reports, the added S8 and two routines make nine.
  EXPECT_EQ(page.allReports().size(), 9);
  // The search ignores case and outer spaces, and hits keep the list's order. S3 and S5 have no
  // "sales" in their titles and drop out.
  page.setSearch(u"  SALES "_qs);
  QStringList keys;
  for (const QVariant& r : page.allReports()) keys << r.toMap().value(u"key"_qs).toString();
  EXPECT_EQ(keys, (QStringList{u"all-report-S1"_qs, u"all-report-S7"_qs, u"all-report-S9"_qs, u"all-report-I1"_qs}));
  page.setSearch(u"contrib"_qs);
  ASSERT_EQ(page.allReports().size(), 1);
  page.openListed(u"all-report-S8"_qs);  // a null title still opens as a report
  page.setSearch(u"DUES"_qs);
  ASSERT_EQ(page.allReports().size(), 1);
  // Routines share the "all-report-" key prefix but go to openRoutine with their whole map, while
  // a report goes to openReport by id. The counts below show that neither reached the other's
  // callback.
  page.openListed(u"all-report-customer.dues"_qs);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, u"S8"_qs);
  ASSERT_EQ(routines.size(), 1u);
  EXPECT_EQ(routines[0]["label"], "Dues now");
  page.setSearch(u"nothing like it"_qs);
  EXPECT_TRUE(page.allReports().isEmpty());
}

}  // namespace analysis_reading_test
