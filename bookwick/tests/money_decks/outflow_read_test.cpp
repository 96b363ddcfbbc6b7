// The Outflow deck's reading: the tolerant wire readers, the reply read into lines, weeks and totals, the
// week windows, the money no line carries; the counts that must be numbers; and every figure that did not
// read recorded, so the deck can refuse to show it.
#include "kits/report/onb_runway_snapshot.h"
#include "kits/report/onb_wire.h"

#include "core/errors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace outflow_read_test {

using namespace Qt::StringLiterals;

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

TEST(OutflowReadCases, WireReaders) {
  EXPECT_EQ(onbNum(Json(12)), 12.0);
  EXPECT_EQ(onbNum(Json(" 12.5 ")), 12.5);
  for (const Json& zero : {Json("1,200"), Json(nullptr), Json(true), Json(""), Json::array({1}), Json::object()})
    EXPECT_EQ(onbNum(zero), 0) << zero.dump();
  EXPECT_TRUE(onbNums(Json(nullptr)).empty());
  EXPECT_EQ(onbNums(Json::array({1, "2", "x", nullptr})), (std::vector<double>{1, 2, 0, 0}));
  EXPECT_TRUE(onbList(Json::object()).empty());
  const auto objects = onbList(Json::array({Json{{"a", 1}}, 5, "x", Json{{"b", 2}}}));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1], (Json{{"b", 2}}));
  EXPECT_EQ(onbYmd(Json("20260105")), day(2026, 1, 5));
  EXPECT_EQ(onbYmd(Json(20260105)), day(2026, 1, 5));
  for (const Json& none : {Json("2026-01-05"), Json("20261305"), Json("20260100"), Json(nullptr), Json("2026O105")})
    EXPECT_FALSE(onbYmd(none)) << none.dump();
  EXPECT_EQ(onbYmd(Json("20260431")), day(2026, 5, 1));
  EXPECT_EQ(onbYmd(Json("20260230")), day(2026, 3, 2));
}

Json line(const char* name, double amount, const char* date, const char* cls) {
  return {{"name", name}, {"amount", amount}, {"date", date}, {"cls", cls}};
}

TEST(OutflowReadCases, TheReplyWeeksAndTotals) {
  // An empty reply: now, 28 days, nothing, empty; but asOf did not read.
  const OnbRunwaySnapshot empty = OnbRunwaySnapshot::fromJson(Json::object());
  EXPECT_EQ(empty.days, 28);
  EXPECT_TRUE(empty.items.empty());
  EXPECT_EQ(empty.total(), 0);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.unread, QStringList{u"asOf"_s});
  EXPECT_LE(qAbs(empty.asOf.secsTo(QDateTime::currentDateTime())), 5);
  EXPECT_FALSE(OnbRunwaySnapshot::fromJson(Json{{"asOf", "20260105"}, {"spread", 5}}).isEmpty());
  EXPECT_TRUE(OnbRunwaySnapshot::fromJson(Json{{"asOf", "20260105"}, {"spread", -1}}).isEmpty());

  const Json reply{{"asOf", 20260105},
                   {"booksEnd", "20260104"},
                   {"days", 27.9},
                   {"items", Json::array({line("EMI", 10000, "20260106", "locked"), line("Wages", 8000, "20260112", "people"),
                                          line("Steel Mart", 5000, "20260113", "Vendors"), line("GST", 3000, "20260202", "LOCKED"),
                                          line("Late", 700, "20260203", "vendors"), line("Early", 300, "20260105", "vendors"), 7})},
                   {"weekTotals", Json::array({20000, 4000, 1000, 6000})},
                   {"tradeParties", 3},
                   {"booksWrittenUp", false},
                   {"bankVouchersLast28", 3},
                   {"bankVouchersUsual28", "42"}};
  const OnbRunwaySnapshot s = OnbRunwaySnapshot::fromJson(reply);
  EXPECT_TRUE(s.readable()) << s.unread.join(u", "_s).toStdString();
  EXPECT_EQ(s.asOf, day(2026, 1, 5));
  EXPECT_EQ(s.booksEnd, day(2026, 1, 4));
  EXPECT_EQ(s.days, 27);
  ASSERT_EQ(s.items.size(), 6u) << "the element that is not an object skipped";
  EXPECT_EQ(s.items[2].cls, OnbRunwayClass::vendors) << "other letter case reads as vendors";
  EXPECT_EQ(s.items[3].cls, OnbRunwayClass::vendors);
  EXPECT_FALSE(s.booksWrittenUp);
  EXPECT_EQ(s.bankVouchersUsual28, 42);
  // Week windows: 6 and 12 January in week 0, 13 in week 1, 2 February in week 3; 3 February and 5 January
  // in none.
  EXPECT_EQ(s.itemsInWeek(0).size(), 2u);
  ASSERT_EQ(s.itemsInWeek(1).size(), 1u);
  EXPECT_EQ(s.itemsInWeek(1)[0].name, u"Steel Mart"_s);
  EXPECT_EQ(s.itemsInWeek(2).size(), 0u);
  EXPECT_EQ(s.itemsInWeek(3).size(), 1u);
  // Unnamed: 20,000 − 18,000 in week 0; week 1 named more than its total gives 0; week 4 does not exist.
  EXPECT_EQ(s.unnamedInWeek(0), 2000);
  EXPECT_EQ(s.unnamedInWeek(1), 0);
  EXPECT_EQ(s.unnamedInWeek(2), 1000);
  EXPECT_EQ(s.unnamedInWeek(4), 0);
  EXPECT_EQ(s.unnamedInWeek(-1), 0);
  EXPECT_EQ(s.total(), 31000);
  EXPECT_EQ(s.unnamed(), 31000 - 27000);
  EXPECT_EQ(s.totalFor(OnbRunwayClass::locked), 10000);
  EXPECT_EQ(s.totalFor(OnbRunwayClass::people), 8000);
  EXPECT_EQ(s.totalFor(OnbRunwayClass::vendors), 5000 + 3000 + 700 + 300 + 4000) << "suppliers add the unnamed money";
  EXPECT_EQ(onbRunwayClassLabel(OnbRunwayClass::people), u"Salary, wages, rent & regulars"_s);
  EXPECT_EQ(onbRunwayClassColour(OnbRunwayClass::vendors), 0xFF2D8BE0u);
}

TEST(OutflowReadCases, CountsMustBeNumbersAndUnreadFiguresAreRecorded) {
  // Counts that are not numbers fail the read.
  for (const char* key : {"days", "tradeParties", "bankVouchersLast28"})
    EXPECT_THROW(OnbRunwaySnapshot::fromJson(Json{{"asOf", "20260105"}, {key, "28"}}), FormatError) << key;
  EXPECT_THROW(OnbRunwaySnapshot::fromJson(Json{{"items", Json::array({Json{{"habitDays", "30"}}})}}), FormatError);
  EXPECT_THROW(OnbRunwaySnapshot::fromJson(Json::array()), FormatError);
  EXPECT_EQ(OnbRunwayItem::fromJson(Json{{"habitDays", 12.7}}).habitDays, 12);
  EXPECT_FALSE(OnbRunwayItem::fromJson(Json{{"habitDays", nullptr}}).habitDays);

  // Each figure that did not read is named, so the deck never shows an invented 0 or today.
  const struct {
    Json reply;
    QStringList unread;
  } cases[] = {
      {Json{{"asOf", "2026-01-05"}}, {u"asOf"_s}},
      {Json{{"asOf", "20260105"}, {"weekTotals", Json::array({"1,200", "x", nullptr, 300})}},
       {u"weekTotals[0]"_s, u"weekTotals[1]"_s, u"weekTotals[2]"_s}},
      {Json{{"asOf", "20260105"}, {"booksWrittenUp", "false"}}, {u"booksWrittenUp"_s}},
      {Json{{"asOf", "20260105"}, {"items", Json::array({Json{{"amount", "lots"}, {"date", "20260110"}}})}}, {u"items[0].amount"_s}},
      {Json{{"asOf", "20260105"}, {"items", Json::array({Json{{"amount", 5}, {"date", "soon"}}})}}, {u"items[0].date"_s}},
      {Json{{"asOf", "20260105"}, {"items", Json::array({Json{{"date", "20260110"}, {"askOwner", true}}})}}, {}},
      {Json{{"asOf", "20260105"}, {"items", Json::array({Json{{"amount", 0}, {"date", "20260110"}, {"askOwner", true}}})}}, {}},
  };
  for (const auto& c : cases) {
    const OnbRunwaySnapshot s = OnbRunwaySnapshot::fromJson(c.reply);
    EXPECT_EQ(s.unread, c.unread) << c.reply.dump();
    EXPECT_EQ(s.readable(), c.unread.isEmpty());
  }
  // A booksWrittenUp given as a text still reads true (and is recorded above).
  EXPECT_TRUE(OnbRunwaySnapshot::fromJson(Json{{"booksWrittenUp", "false"}}).booksWrittenUp);
}

}  // namespace outflow_read_test
