#include "core/errors.h"
#include "utils/data_source_log.h"

#include <gtest/gtest.h>

namespace data_source_log_test {

using namespace std::chrono;
using D = DataSourceLog;

TEST(DataSourceLog, OnlyDataLinesPass) {
  EXPECT_TRUE(D::passes(QStringLiteral("[DATA]")));
  EXPECT_TRUE(D::passes(QStringLiteral("[DATA] sales")));
  EXPECT_FALSE(D::passes(QStringLiteral(" [DATA] sales")));
  EXPECT_FALSE(D::passes(QStringLiteral("[data] sales")));
  EXPECT_FALSE(D::passes(QStringLiteral("[TRAY] init failed: x")));
}

TEST(DataSourceLog, ConsoleFilterForwardsOnlyPresentPassingMessages) {
  const vlog::PrintFn original = vlog::printHook();
  QStringList console;
  std::optional<int> width;
  vlog::setPrintHook([&](const std::optional<QString>& m, std::optional<int> w) {
    console << m.value_or(QStringLiteral("<absent>"));
    width = w;
  });
  D::installConsoleFilter();
  vlog::print(QStringLiteral("[TLS] bundled AWS roots installed (0 bytes)"));
  vlog::print(QStringLiteral("[DATA] answer"));
  vlog::callPrintHook(std::nullopt, 80);
  vlog::callPrintHook(QStringLiteral("[DATA] wrapped"), 80);
  vlog::setPrintHook(original);
  EXPECT_EQ(console, (QStringList{QStringLiteral("[DATA] answer"), QStringLiteral("[DATA] wrapped")}));
  EXPECT_EQ(width, 80);

  QStringList guard;
  auto filter = dataSourcePrintFilter([&](const std::optional<QString>& m, std::optional<int>) { guard << *m; });
  filter(QStringLiteral("[GA] x"), std::nullopt);
  filter(QStringLiteral("[DATA] y"), std::nullopt);
  EXPECT_EQ(guard, QStringList{QStringLiteral("[DATA] y")});
}

TEST(DataSourceLog, DurationsSizesAndStatements) {
  EXPECT_EQ(D::ms(microseconds(999'999)), QStringLiteral("999ms"));
  EXPECT_EQ(D::ms(microseconds(1'000'000)), QStringLiteral("1.0s"));
  EXPECT_EQ(D::ms(microseconds(1'049'999)), QStringLiteral("1.0s"));
  EXPECT_EQ(D::ms(microseconds(12'345'678)), QStringLiteral("12.3s"));
  EXPECT_EQ(D::ms(microseconds(999)), QStringLiteral("0ms"));
  EXPECT_EQ(D::kb(1023), QStringLiteral("1023 B"));
  EXPECT_EQ(D::kb(1024), QStringLiteral("1 KB"));
  EXPECT_EQ(D::kb(1535), QStringLiteral("1 KB"));
  EXPECT_EQ(D::kb(1536), QStringLiteral("2 KB"));
  const QString longSql = QStringLiteral("x").repeated(501);
  EXPECT_EQ(D::sql(longSql), QStringLiteral("x").repeated(500) + QStringLiteral("… (501 chars)"));
  EXPECT_EQ(D::sql(QStringLiteral("select\n  1\t from  t ")), QStringLiteral("select 1 from t"));
}

TEST(DataSourceLog, RecordLayouts) {
  EXPECT_EQ(D::saved(QStringLiteral("getSales"), QStringLiteral("kept answer for books version 7")),
            QStringLiteral("SAVED       getSales  kept answer for books version 7, no request"));
  EXPECT_EQ(D::phoneCopy(QStringLiteral("getSales"), milliseconds(42)), QStringLiteral("PHONE COPY  getSales  42ms"));
  EXPECT_EQ(D::phoneCopyDeclined(QStringLiteral("getSales"), QStringLiteral("no\n  copy")),
            QStringLiteral("PHONE COPY  getSales  declined, asking Vevoru (no copy)"));
  EXPECT_EQ(D::vevoru(QStringLiteral("/v1/rpc/getSales"), 200, milliseconds(1500), 2048),
            QStringLiteral("VEVORU      getSales  200  1.5s  2 KB"));
  EXPECT_EQ(D::vevoru(QStringLiteral("/v1/ingest/vouchers"), 200, milliseconds(5)),
            QStringLiteral("VEVORU WRITE /v1/ingest/vouchers  200  5ms"));
  EXPECT_EQ(
      D::vevoru(QStringLiteral("/v1/rpc/getLocalRouteQueries"), 200, milliseconds(5), 10),
      QStringLiteral(
          "SERVER SQL  getLocalRouteQueries  200  5ms  10 B  (the query text for a phone answer — no books data)"));
  EXPECT_EQ(D::vevoruFailed(QStringLiteral("/v1/rpc/getSales"), QStringLiteral("Connection\nrefused"), milliseconds(3)),
            QStringLiteral("VEVORU      getSales  failed  3ms  Connection refused"));
  EXPECT_EQ(D::error(FormatError(QStringLiteral("bad\n\n reply "))), QStringLiteral("ERROR       bad reply"));
  EXPECT_EQ(D::phoneSql(QStringLiteral("Acme"), 3, milliseconds(7), QStringLiteral("select 1")),
            QStringLiteral("PHONE SQL   company Acme  3 rows  7ms  select 1"));
}

}  // namespace data_source_log_test
