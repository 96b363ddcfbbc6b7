// The metric tile's figure line and basis line, and the information sheet's texts, as tables.
#include "kits/dashboard_cards/metric_card.h"

#include <gtest/gtest.h>

namespace metric_card_texts_test {

// Reads the tables' literals as UTF-8, so the dash and the middle dot compare as single
// characters. With a parenthesis after it, u8 is this function and not the prefix of a string
// literal.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Leaves includes, excludes and caveats empty, so a test sees just the lists it adds itself.
MetricMeta meta(GstBasis gst, TimeBasis time) {
  MetricMeta m;
  m.label = QStringLiteral("Sales");
  m.info = QStringLiteral("What you sold.");
  m.gstBasis = gst;
  m.timeBasis = time;
  m.basis = QStringLiteral("Sales vouchers less credit notes.");
  return m;
}

TEST(MetricCardFigure, FailedBeatsNotAvailableAndNeitherHasAUnit) {
  using K = MetricFigure::Kind;
  // Each case passes the same "12.34" and "L", so the first three rows also prove that a figure
  // handed in is dropped once a flag is set. With both flags on, failed wins.
  const struct {
    bool failed, na;
    K kind;
    const char* text;
    const char* unit;
  } cases[] = {{true, false, K::failed, "—", ""},
               {true, true, K::failed, "—", ""},
               {false, true, K::notAvailable, "NA", ""},
               {false, false, K::value, "12.34", "L"}};
  for (const auto& c : cases) {
    const MetricFigure f = MetricCard::figureOf(c.failed, c.na, QStringLiteral("12.34"), QStringLiteral("L"));
    EXPECT_EQ(f.kind, c.kind) << c.failed << c.na;
    EXPECT_EQ(f.text, u8(c.text)) << c.failed << c.na;
    EXPECT_EQ(f.unit, u8(c.unit)) << c.failed << c.na;
  }
  // A value without a unit is still a value, as with 950, which needs no scale letter.
  EXPECT_EQ(MetricCard::figureOf(false, false, QStringLiteral("950"), {}).unit, QString());
}

TEST(MetricCardBasis, FirstMatchWins) {
  const MetricMeta flowEx = meta(GstBasis::excludes, TimeBasis::periodFlow);
  const MetricMeta flowIn = meta(GstBasis::includes, TimeBasis::periodFlow);
  const MetricMeta flowNa = meta(GstBasis::notApplicable, TimeBasis::periodFlow);
  const MetricMeta balance = meta(GstBasis::notApplicable, TimeBasis::asOn);
  const MetricMeta balanceEx = meta(GstBasis::excludes, TimeBasis::asOn);
  // The order the rows pin down: a failure is said first, then the tile's own basis text, then the
  // line built from the meta. With neither meta nor basis text there is nothing to explain, so
  // even a failed tile gets an empty line. A null meta stands for a tile that has none.
  const struct {
    const MetricMeta* meta;
    const char* start;
    bool failed;
    const char* basisText;
    const char* want;
  } cases[] = {{nullptr, "01-04-2025", false, "", ""},
               {nullptr, "01-04-2025", true, "", ""},
               {nullptr, "01-04-2025", true, "Cash only", "could not be loaded"},
               {nullptr, "01-04-2025", false, "Cash only", "Cash only"},
               {&flowEx, "01-04-2025", true, "", "could not be loaded"},
               {&flowEx, "01-04-2025", true, "Cash only", "could not be loaded"},
               {&flowEx, "01-04-2025", false, "Cash only", "Cash only"},
               {&flowEx, "01-04-2025", false, "", "01-04-2025 to 30-06-2025 · before GST"},
               {&flowIn, "01-04-2025", false, "", "01-04-2025 to 30-06-2025 · incl. GST"},
               {&flowNa, "01-04-2025", false, "", "01-04-2025 to 30-06-2025"},
               {&balance, "01-04-2025", false, "", "as on 30-06-2025"},
               // A balance ignores the start.
               {&balance, "01-05-2025", false, "", "as on 30-06-2025"},
               {&balanceEx, "", false, "", "as on 30-06-2025 · before GST"}};
  for (const auto& c : cases)
    EXPECT_EQ(MetricCard::basisLine(c.meta, u8(c.start), QStringLiteral("30-06-2025"), c.failed, u8(c.basisText)), u8(c.want))
        << (c.meta ? "meta " : "none ") << c.start << " " << c.failed << " " << c.basisText;
}

TEST(MetricInfoBody, FactsListsAndTheClosingBox) {
  MetricMeta m = meta(GstBasis::includes, TimeBasis::asOn);
  m.includes = QStringList{QStringLiteral("Sales vouchers")};
  m.caveats = QStringList{QStringLiteral("Dates are voucher dates"), QStringLiteral("Optional vouchers are out")};
  // The start date is passed although this metric is a balance; the expected time fact below names
  // the end date alone.
  const MetricInfoBody b = metricInfoBody(m, QStringLiteral("01-04-2025"), QStringLiteral("30-06-2025"));
  EXPECT_EQ(b.label, QStringLiteral("Sales"));
  EXPECT_TRUE(b.gstIncluded);
  // rgba() gives 0xAARRGGBB, so the leading FF says the colour is opaque.
  EXPECT_EQ(b.gstColour.rgba(), 0xFFF59E0Bu);
  EXPECT_EQ(b.gstFact, m.basis);
  EXPECT_TRUE(b.asOn);
  EXPECT_EQ(b.timeFact, u8("as on 30-06-2025. A balance as on the end date. Changing the period START does not change it — "
                           "only the end date does."));
  // Order matters as well as the count: what is counted comes first and the caveats last. A list
  // without entries gets no heading.
  ASSERT_EQ(b.lists.size(), 2) << "the empty list of exclusions is left out";
  EXPECT_EQ(b.lists[0].title, QStringLiteral("WHAT IS COUNTED"));
  EXPECT_EQ(b.lists[0].colour.rgba(), 0xFF16A34Au);
  EXPECT_EQ(b.lists[1].title, QStringLiteral("WORTH KNOWING"));
  EXPECT_EQ(b.lists[1].entries, m.caveats);
  EXPECT_EQ(b.lists[1].colour.rgba(), 0xFFF59E0Bu);
  // The basis sentence appears twice in the sheet, as the GST fact and again under this heading.
  EXPECT_EQ(b.closing, QStringLiteral("Where it comes from\nSales vouchers less credit notes."));

  // A fresh meta drops the lists set above, so exclusions are the one list left. It also turns to
  // a period flow, whose time fact needs both dates.
  m = meta(GstBasis::notApplicable, TimeBasis::periodFlow);
  m.excludes = QStringList{QStringLiteral("Credit notes")};
  const MetricInfoBody flow = metricInfoBody(m, QStringLiteral("01-04-2025"), QStringLiteral("30-06-2025"));
  EXPECT_FALSE(flow.gstIncluded);
  EXPECT_EQ(flow.gstColour.rgba(), 0xFF2D8BE0u);
  EXPECT_EQ(flow.timeFact, QStringLiteral("01-04-2025 to 30-06-2025. Adds up everything in the selected period."));
  ASSERT_EQ(flow.lists.size(), 1);
  EXPECT_EQ(flow.lists[0].title, QStringLiteral("WHAT IS NOT"));
  EXPECT_EQ(flow.lists[0].colour.rgba(), 0xFFEF4444u);
}

}  // namespace metric_card_texts_test
