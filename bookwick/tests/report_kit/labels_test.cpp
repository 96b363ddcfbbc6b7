// Period labels, chart labels and the small layout and SQL-lab texts.
#include "kits/report/chart_time_axis.h"
#include "kits/final_shared/web_wide_layout.h"
#include "sql_lab/fmt.h"
#include "utils/chart_period_helper.h"
#include "utils/period_label.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace labels_test {

// Pins the exact text that period keys, chart months, SQL-lab dates and the wide layout produce,
// by comparing each result with a literal. The cases mix good keys with near misses, because most
// of the helpers hand unreadable input back unchanged instead of failing. Period labels, chart
// labels and axis text read the same kind of key but differ in detail, so one key can have a
// different expected text in each test. The tests share no state and can run in any order.
QString s(const char* t) { return QString::fromUtf8(t); }

TEST(PeriodLabel, KeysAndLabels) {
  const std::pair<const char*, const char*> labels[] = {
      {" 2024-04 ", "Apr-24"},   {"199912", "199912"},         {"19991231", "31-Dec-1999"},
      {"20241340", "20241340"},  {"2024/04/15", "15-Apr-2024"}, {"2024-04.15", "15-Apr-2024"},
      {"hello", "hello"},        {"202404\n", "Apr-24"},
      // The key reader takes any day up to 31; a day the month lacks would print an impossible date.
      {"2024-02-31", "2024-02-31"},
  };
  // Spaces and a newline around a key are ignored, and separators may be mixed. A 1999 month stays
  // raw while a full 1999 date is formatted, so the two lengths follow different year rules.
  for (const auto& [in, out] : labels) EXPECT_EQ(PeriodLabel::formatPeriodLabel(s(in)), s(out)) << in;
  // The second argument shortens the year to two digits.
  EXPECT_EQ(PeriodLabel::formatPeriodLabel(s("20240405"), true), s("05-Apr-24"));

  struct KeyCase {
    const char* text;
    bool key;
  };
  // Looking like a key is a weaker test than having a label: 2024-02-31 passes here, yet
  // formatPeriodLabel prints it raw.
  for (const auto& c : std::initializer_list<KeyCase>{{" 2024-04 ", true},
                                                      {"2024/04/15", true},
                                                      {"2024-04.15", true},
                                                      {"202413", false},
                                                      {"20240432", false},
                                                      {"2024-02-31", true},
                                                      {"1999-12", false},
                                                      {"1999-12-31", true},
                                                      {"", false},
                                                      {"2024--04", false},
                                                      {"2024-04-1", false}})
    EXPECT_EQ(PeriodLabel::looksLikePeriodKey(s(c.text)), c.key) << c.text;

  EXPECT_EQ(PeriodLabel::formatDisplayDate(QDate(2024, 4, 5)), s("05-Apr-2024"));
  EXPECT_EQ(PeriodLabel::formatDisplayDate(std::nullopt), s("—"));
  EXPECT_EQ(PeriodLabel::formatDisplayDateTime(QDateTime(QDate(2024, 4, 5), QTime(9, 7))), s("05-Apr-2024 09:07"));
  EXPECT_EQ(PeriodLabel::formatDisplayDateTime(std::nullopt), s("—"));

  EXPECT_EQ(formatChartLabel(s("202404")), s("Apr-24"));
  EXPECT_EQ(formatChartLabel(s("20240415")), s("15-Apr-24"));
  // Sixteen characters is the longest label kept whole. At seventeen, the first 14 stay and two
  // dots follow, which makes 16 again.
  EXPECT_EQ(formatChartLabel(s("Sixteen chars ok")), s("Sixteen chars ok"));
  EXPECT_EQ(formatChartLabel(s("Seventeen chars!!")), s("Seventeen char.."));
}

TEST(ChartTimeAxis, MonthLabelsAndTimeSeries) {
  EXPECT_EQ(chartMonthLabel(s("202404")), s("Apr 24"));
  EXPECT_EQ(chartMonthLabel(s("2024-04")), s("Apr 24"));
  EXPECT_EQ(chartMonthLabel(s("202413")), s("202413"));
  EXPECT_EQ(chartMonthLabel(s("202413"), s("fb")), s("fb"));
  // A full date gives the month without its year here, while chartMonthLabelOfYmd keeps the year.
  EXPECT_EQ(chartMonthLabel(s("20240415")), s("Apr"));
  EXPECT_EQ(chartMonthLabel(std::nullopt), s("—"));
  EXPECT_EQ(chartMonthLabelOfYmd(s("2024-04-15")), s("Apr 24"));
  // The month comes from the key and the suffix after it from the label, so "partial" survives the
  // shortening.
  EXPECT_EQ(chartPointLabel(Json{{"key", "202404"}, {"label", "April 2024 · partial"}}), s("Apr 24 · partial"));
  EXPECT_EQ(chartPointLabel(Json{{"key", "Q1"}, {"label", "Q1"}}), s("Q1"));

  EXPECT_FALSE(chartIsTimeSeries({}));
  EXPECT_TRUE(chartIsTimeSeries({Json{{"key", "202404"}}, Json{{"key", "FY2024Q4"}}, Json{{"key", "W20240401"}},
                                 Json{{"key", "2024-04-15"}}, Json{{"key", "FY2024"}}}));
  // One key that is not a period, or one point without a key, is enough to refuse the whole list.
  EXPECT_FALSE(chartIsTimeSeries({Json{{"key", "202404"}}, Json{{"key", "Q4"}}}));
  EXPECT_FALSE(chartIsTimeSeries({Json{{"key", "202404"}}, Json{{"label", "x"}}}));
  // Stricter than formatPeriodLabel, which accepts the same trailing newline.
  EXPECT_FALSE(chartIsTimeSeries({Json{{"key", "202404\n"}}}));
  EXPECT_FALSE(chartIsTimeSeries({Json{{"key", "FY2024Q5"}}}));
  EXPECT_EQ(chartDrawOrder(3), (std::vector<int>{0, 1, 2}));
}

TEST(ChartTimeAxis, MonthLabelUnderANarrowColumn) {
  auto width = [](const QString& t) { return 10.0 * t.size(); };  // ten pixels a character
  // "Apr 24" is six characters, so it needs exactly 60 pixels. At 59 it breaks at the space, and
  // at 29 even "Apr" (30 pixels) is too wide and shrinks to its first letter.
  EXPECT_EQ(chartMonthAxisText(s("202404"), 60, width), s("Apr 24"));
  EXPECT_EQ(chartMonthAxisText(s("202404"), 59, width), s("Apr\n24"));
  EXPECT_EQ(chartMonthAxisText(s("2024-04"), 29, width), s("A\n24"));
  EXPECT_EQ(chartMonthAxisText(s("20240415"), 1, width), s("Apr")) << "one word is never broken";
  EXPECT_EQ(chartMonthAxisText(std::nullopt, 1, width), s("—"));
}

TEST(SqlFmt, DatesFromDigits) {
  EXPECT_EQ(SqlFmt::date(s("2024-04-15")), s("15-Apr-2024"));
  // Without leading zeros only six digits remain, too few for a full date.
  EXPECT_EQ(SqlFmt::date(s("2024-4-5")), s("2024-4-5"));
  EXPECT_EQ(SqlFmt::date(s("20241315")), s("20241315"));
  // An impossible day keeps the input instead of printing 31-Feb-2024.
  EXPECT_EQ(SqlFmt::date(s("20240231")), s("20240231"));
}

TEST(WebWideLayout, SideMargins) {
  // Margins of 200 at 1600 and 24 at 1248 both leave 1200 for the content. The medium layout keeps
  // 24 even at 1600.
  EXPECT_EQ(WebWideLayout::side(WebLayout::large, 1600), 200);
  EXPECT_EQ(WebWideLayout::side(WebLayout::medium, 1600), 24);
  EXPECT_EQ(WebWideLayout::side(WebLayout::large, 1248), 24);
  EXPECT_EQ(toString(WebLayout::large), s("WebLayout.large"));
}

}  // namespace labels_test
