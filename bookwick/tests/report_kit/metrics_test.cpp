// Metric definitions, the KPI tiles and the company archetype.
#include "models/company_archetype.h"
#include "models/kpi_metric.h"
#include "models/metric_meta.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace metrics_test {

// Checks the lookup tables behind the report figures and the two decisions made from a company's
// books. Metric definitions and KPI tiles are separate tables with their own ids: "net_sales" is a
// definition, "sales" is a tile, and neither lookup accepts the other's id where the tests try it.
// The id lists are compared in order, so moving an entry fails as surely as removing one. The
// archetype tests then cover the threshold for a meaningful amount and the choice of top-seller
// lens.
TEST(MetricMeta, TableAndPeriodLines) {
  EXPECT_EQ(metricMetaIds(), (QStringList{"net_sales", "net_purchase", "gross_profit", "net_profit", "revenue",
                                          "material_direct_cost", "operating_cost", "receivables", "payables",
                                          "receipts", "payments", "stock", "closing_stock", "gst"}));
  EXPECT_FALSE(metricMetaById(QStringLiteral("sales")));
  const auto closing = metricMetaById(QStringLiteral("closing_stock"));
  // Stops the test here if the lookup fails, since the following lines dereference the result.
  ASSERT_TRUE(closing);
  EXPECT_EQ(closing->timeBasis, TimeBasis::asOn);
  EXPECT_EQ(closing->caveats.size(), 1);
  EXPECT_EQ(closing->info, metricMetaById(QStringLiteral("stock"))->info);
  // An as-on metric shows the end date only; the start date is dropped.
  EXPECT_EQ(closing->periodLine(QStringLiteral("01-Apr-2024"), QStringLiteral("31-Mar-2025")),
            QStringLiteral("as on 31-Mar-2025"));
  const auto sales = metricMetaById(QStringLiteral("net_sales"));
  EXPECT_EQ(sales->label, QStringLiteral("Sales"));
  EXPECT_EQ(sales->gstBasis, GstBasis::excludes);
  EXPECT_EQ(sales->excludes.size(), 3);
  // The two texts are joined as given, with no date parsing.
  EXPECT_EQ(sales->periodLine(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a to b"));
  EXPECT_EQ(metricMetaById(QStringLiteral("receivables"))->gstBasis, GstBasis::includes);
  EXPECT_EQ(metricMetaById(QStringLiteral("gst"))->gstBasis, GstBasis::notApplicable);
}

TEST(KpiMetric, TilesInOrder) {
  QStringList ids;
  for (const KpiMetric& m : allKpiMetrics()) ids << m.id;
  EXPECT_EQ(ids, (QStringList{"sales", "purchase", "receivable", "receipts", "payments", "stock"}));
  EXPECT_EQ(getMetricById(QStringLiteral("stock"))->label, QStringLiteral("Stock Value"));
  EXPECT_EQ(getMetricById(QStringLiteral("stock"))->tint, 0xFFF5F3FFu);
  EXPECT_TRUE(getMetricById(QStringLiteral("stock"))->icon.contains(QStringLiteral("stroke=\"#8B5CF6\"")));
  // A metric definition exists for "gst", but no tile does.
  EXPECT_FALSE(getMetricById(QStringLiteral("gst")));
}

TEST(CompanyArchetype, FromBooksAndTopSellerLens) {
  // Only amounts above 0.01 count, so 0.005 is ignored and 0.02 decides.
  EXPECT_EQ(archetypeFromBooks(0.005, 0, 0, 0.02), CompanyArchetype::goods);
  EXPECT_EQ(archetypeFromBooks(0, 0, 0, 0), std::nullopt);
  EXPECT_EQ(archetypeFromBooks(0, 0, 5, 0), CompanyArchetype::services);
  // A negative first amount does not stop the second from deciding.
  EXPECT_EQ(archetypeFromBooks(-5, 10, 0, 0), CompanyArchetype::making);
  EXPECT_EQ(archetypeFromBooks(0, 0.01, 0, 0), std::nullopt) << "0.01 is not above 0.01";

  using L = TopSellerLens;
  // In these cases the lens is items only when the first argument is true; false and unset both
  // give clients. The last flag is set when the company type is unknown, and the middle one when
  // clients is chosen for a trading or manufacturing company.
  EXPECT_EQ(resolveTopSellerLens(true, std::nullopt), (TopSellerChoice{L::items, false, true}));
  EXPECT_EQ(resolveTopSellerLens(std::nullopt, std::nullopt), (TopSellerChoice{L::clients, false, true}));
  EXPECT_EQ(resolveTopSellerLens(false, CompanyType::trading), (TopSellerChoice{L::clients, true, false}));
  EXPECT_EQ(resolveTopSellerLens(std::nullopt, CompanyType::manufacturing), (TopSellerChoice{L::clients, true, false}));
  EXPECT_EQ(resolveTopSellerLens(false, CompanyType::services), (TopSellerChoice{L::clients, false, false}));
  EXPECT_EQ(resolveTopSellerLens(true, CompanyType::trading), (TopSellerChoice{L::items, false, false}));
  EXPECT_EQ(toString(CompanyArchetype::making), QStringLiteral("CompanyArchetype.making"));
}

}  // namespace metrics_test
