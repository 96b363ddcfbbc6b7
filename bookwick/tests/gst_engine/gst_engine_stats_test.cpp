// Month statistics and credit years on the fake clock, and the 2A-versus-2B comparison.
#include "core/clock.h"
#include "services/gst_engine/gst_engine_stats.h"
#include "tests/gst_engine/record_reads.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <functional>

namespace gst_engine_stats_test {

using namespace gst_engine;

using namespace gst_record_reads;

// Feeds small JSON records to the month, credit-year and comparison readers and checks the figures
// and verdicts they give back. The tests that depend on the date install a FakeClock through
// ScopedClock first, so moving the clock changes the answers of a record that was read once. The
// instants are built in local time, as the expected closing dates are. The readers share one
// split: an amount that is not a number is read leniently, while a malformed whole number or
// structure must fail.
QDateTime local(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

TEST(GstMonthStat, ProvisionalUntilTheFourteenthOfNextMonth) {
  FakeClock clock;
  ScopedClock scoped(clock);
  // 200 at risk out of 1000 is a share of 0.2, enough to be material, so in this test only the
  // provisional state can hold materialRisk back.
  const GstMonthStat march(j(R"({"month":3,"year":2025,"totalTax":1000,"taxAtRisk":200})"));
  // December has to roll into the next year: it settles at 00:00 on 14 January 2025. The rows one
  // minute before midnight and at midnight pin the edge for both months.
  const GstMonthStat december(j(R"({"month":12,"year":2024})"));
  const struct {
    QDateTime now;
    bool march, december;
  } cases[] = {
      {local(2025, 4, 13, 23, 59), true, false},
      {local(2025, 4, 14), false, false},
      {local(2025, 1, 13, 23, 59), true, true},
      {local(2025, 1, 14), true, false},
  };
  for (const auto& c : cases) {
    clock.setNow(c.now);
    EXPECT_EQ(march.isProvisional(), c.march) << c.now.toString().toStdString();
    EXPECT_EQ(december.isProvisional(), c.december) << c.now.toString().toStdString();
    // Material only once the month has settled.
    EXPECT_EQ(march.materialRisk(), !c.march);
  }
  EXPECT_EQ(march.label(), "Mar 2025");
  EXPECT_EQ(december.monthName(), "Dec");
}

TEST(GstMonthStat, FiguresAndShares) {
  // By 2030 March 2025 has settled, so material depends on the figures alone. The share is
  // taxAtRisk over the absolute totalTax, held between 0 and 1: 250 over -1000 gives 0.25, 5000
  // gives 1 and -5 gives 0. A total that is zero or text gives 0 as well.
  FakeClock clock(local(2030, 1, 1));
  ScopedClock scoped(clock);
  const struct {
    const char* map;
    double share;
    bool material;
  } cases[] = {
      {R"({"month":3,"year":2025,"totalTax":-1000,"taxAtRisk":250})", 0.25, true},
      {R"({"month":3,"year":2025,"totalTax":-1000,"taxAtRisk":5000})", 1, true},
      {R"({"month":3,"year":2025,"totalTax":1000,"taxAtRisk":99.9})", 0.0999, false},
      {R"({"month":3,"year":2025,"totalTax":1000,"taxAtRisk":-5})", 0, false},
      {R"({"month":3,"year":2025,"totalTax":0,"taxAtRisk":5})", 0, false},
      {R"({"month":3,"year":2025,"totalTax":"1000","taxAtRisk":5})", 0, false},
  };
  for (const auto& c : cases) {
    const GstMonthStat m(j(c.map));
    EXPECT_NEAR(m.atRiskShare(), c.share, 1e-12) << c.map;
    EXPECT_EQ(m.materialRisk(), c.material) << c.map;
  }
  const GstMonthStat m(j(R"({"period":"032025","financialYear":"2024-25","documents":12,"itcBlocked":2,
    "gstr3bNotFiled":1,"month":null})"));
  EXPECT_EQ(m.period(), "032025");
  EXPECT_EQ(m.documents(), 12);
  // itcBlocked 2 plus gstr3bNotFiled 1.
  EXPECT_EQ(m.riskCount(), 3);
  EXPECT_TRUE(m.hasRisk());
  // A null month is read as absent: 0, with an empty name, rather than a failure.
  EXPECT_EQ(m.month(), 0);
  EXPECT_EQ(m.monthName(), "");
  // Null passes, but a fraction, a numeric text or a boolean in a whole-number field must fail,
  // and so must a record that is an array.
  for (const char* bad : {R"({"month":3.5})", R"({"documents":"12"})", R"({"itcBlocked":true})", "[]"})
    EXPECT_TRUE(fails([&] { GstMonthStat(j(bad)); })) << bad;
}

TEST(GstItcYear, DaysLeftToTheOuterDate) {
  FakeClock clock;
  ScopedClock scoped(clock);
  const GstItcYear year(j(R"({"financialYear":"2024-25"})"));
  EXPECT_EQ(year.outerDate(), local(2025, 11, 30));
  // Days are whole 24-hour spans to the midnight that starts 30 November, with the remainder
  // dropped. Midnight on 1 August is 121 days away; noon is 120.5, read as 120, and there
  // closingSoon turns true. One minute into 29 November leaves 23 hours 59 minutes, so the count
  // is 0 and both flags are false.
  const struct {
    QDateTime now;
    qint64 days;
    bool open, soon;
  } cases[] = {
      {local(2025, 8, 1, 12), 120, true, true},
      {local(2025, 8, 1), 121, true, false},
      {local(2025, 11, 28, 23, 59), 1, true, true},
      {local(2025, 11, 29), 1, true, true},
      {local(2025, 11, 29, 0, 1), 0, false, false},
      {local(2025, 11, 30), 0, false, false},
      {local(2025, 12, 2), -2, false, false},
  };
  for (const auto& c : cases) {
    clock.setNow(c.now);
    EXPECT_EQ(year.daysLeft(), c.days) << c.now.toString().toStdString();
    EXPECT_EQ(year.isOpen(), c.open) << c.now.toString().toStdString();
    EXPECT_EQ(year.closingSoon(), c.soon) << c.now.toString().toStdString();
  }
  // No readable year: this calendar year's.
  clock.setNow(local(2027, 3, 1));
  // 2027 is taken as the starting year, which puts the outer date in November 2028, just as
  // 2024-25 gave November 2025.
  EXPECT_EQ(GstItcYear(j(R"({"financialYear":"FY-x"})")).outerDate(), local(2028, 11, 30));
  EXPECT_EQ(GstItcYear(j("{}")).outerDate(), local(2028, 11, 30));
}

TEST(GstItcYear, Figures) {
  const GstItcYear y(j(R"({"available":100,"claimed":90.5,"reversed":"3","availableMonths":12,
    "comparable":"true","notComparableReason":"partial3b","cancelledDocs":2,
    "claimedOutside2BByType":{"ISRC":10,"IMPS":"x","ISD":2.5}})"));
  EXPECT_DOUBLE_EQ(y.available(), 100);
  EXPECT_EQ(y.claimedOrNull(), 90.5);
  // The text "3" and the missing difference both come back as no value, so an unknown figure can
  // be told from a real zero.
  EXPECT_EQ(y.reversedOrNull(), std::nullopt);
  EXPECT_EQ(y.differenceOrNull(), std::nullopt);
  EXPECT_EQ(y.availableMonths(), 12);
  // The text "true" is not a JSON boolean and reads as false.
  EXPECT_FALSE(y.comparable());
  EXPECT_EQ(y.notComparableReason(), "partial3b");
  EXPECT_EQ(y.cancelledDocs(), 2);
  // The unreadable IMPS entry is dropped, unlike in the diff map of GstReconRow, where such a key
  // stays with 0.
  EXPECT_EQ(y.claimedOutside2BByType(), (QMap<QString, double>{{"ISRC", 10}, {"ISD", 2.5}}));
  EXPECT_TRUE(fails([] { GstItcYear(j(R"({"claimedMonths":1.5})")); }));
}

TEST(GstRecon, ReadsTheComparison) {
  const GstRecon r = GstRecon::fromJson(j(R"({
    "rows":[{"supplier":"Anandi","ctin":"24AAGCA7315M1Z5","docType":"INV","docNo":"7","invValue":118,
             "taxable":"100","tax":18,"status":"MISMATCH","in2A":true,"in2B":"true","diff":{"taxable":-2,"igst":"x"},
             "a2":{"taxable":100}},
            {"status":"MATCHED","r1Date":null}],
    "financialYears":["2024-25"],
    "summary":{"byStatus":{"MATCHED":{"count":1,"tax":9},"ONLY_2A":null},"total":{"count":2,"tax":27},
               "suppliers":2,"notFiled3B":1,"itcBlocked":0,"atRiskTax":4.5},
    "unreadableFiles":1,"unreadableFileList":["x.json"]})"));
  ASSERT_EQ(r.rows.size(), 2u);
  const GstReconRow& a = r.rows[0];
  EXPECT_EQ(a.supplier, "Anandi");
  EXPECT_DOUBLE_EQ(a.invValue, 118);
  EXPECT_EQ(a.taxable, 0);  // a numeric text is no amount
  EXPECT_TRUE(a.in2A);
  EXPECT_FALSE(a.in2B);
  EXPECT_TRUE(a.isProblem());
  EXPECT_EQ(a.diff, (QMap<QString, double>{{"taxable", -2}, {"igst", 0}}));
  ASSERT_TRUE(a.a2);
  EXPECT_EQ(a.a2->value("taxable"), 100);
  EXPECT_FALSE(a.b2);
  EXPECT_FALSE(r.rows[1].isProblem());
  EXPECT_EQ(r.rows[1].r1Date, "");
  EXPECT_EQ(r.byStatus.value("MATCHED").count, 1);
  EXPECT_EQ(r.byStatus.value("ONLY_2A").count, 0);
  // value() also gives a default entry for a missing key, so the count of 0 alone proves little;
  // this shows that the null status was kept.
  EXPECT_TRUE(r.byStatus.contains("ONLY_2A"));
  EXPECT_EQ(r.total.count, 2);
  EXPECT_DOUBLE_EQ(r.total.tax, 27);
  EXPECT_EQ(r.suppliers, 2);
  EXPECT_DOUBLE_EQ(r.atRiskTax, 4.5);
  EXPECT_EQ(r.unreadableFileList, QStringList{"x.json"});

  const GstRecon bare = GstRecon::fromJson(j("{}"));
  EXPECT_TRUE(bare.byStatus.isEmpty());
  EXPECT_EQ(bare.total.count, 0);
  EXPECT_EQ(bare.total.tax, 0);
  EXPECT_EQ(bare.suppliers + bare.notFiled3B + bare.itcBlocked + bare.unreadableFiles, 0);

  // A missing section gives zeros, as the bare record shows, but one that is present in the wrong
  // shape must fail.
  for (const char* bad : {R"({"summary":{"suppliers":1.5}})", R"({"summary":{"total":{"count":"2"}}})",
                          R"({"rows":[1]})", R"({"summary":[]})", R"({"unreadableFiles":"1"})",
                          R"({"summary":{"byStatus":{"MATCHED":3}}})"})
    EXPECT_TRUE(fails([&] { GstRecon::fromJson(j(bad)); })) << bad;
}

}  // namespace gst_engine_stats_test
