// The client's own small reply records: sessions on the fake clock, the picture code of a download
// request, years, the supplier ranking's strict counts, a deletion and the key's state.
#include "core/clock.h"
#include "services/gst_engine/gst_scraper_records.h"
#include "tests/gst_engine/record_reads.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <functional>
#include <nlohmann/json.hpp>

namespace gst_scraper_records_test {

using namespace gst_engine;

using namespace gst_record_reads;

TEST(GstOtpSession, MinutesLeftOnTheInstalledClock) {
  const QDateTime now(QDate(2025, 8, 1), QTime(12, 0), Qt::UTC);
  FakeClock clock(now);
  ScopedClock scoped(clock);
  const qint64 ms = now.toMSecsSinceEpoch();
  const struct {
    std::string reply;
    std::optional<qint64> minutes;
  } cases[] = {
      {R"({"active":true,"expiresAt":)" + std::to_string(ms + 90'000) + "}", 1},
      {R"({"active":true,"expiresAt":)" + std::to_string(ms + 3'599'999) + "}", 59},
      {R"({"active":true,"expiresAt":)" + std::to_string(ms - 30'000) + "}", 0},
      {R"({"active":true,"expiresAt":)" + std::to_string(ms + 600'000) + ".7}", 10},
      {R"({"active":false,"expiresAt":)" + std::to_string(ms + 600'000) + "}", std::nullopt},
      {R"({"active":true})", std::nullopt},
      {R"({"active":true,"expiresAt":"soon"})", std::nullopt},
      {R"({"active":"yes","expiresAt":)" + std::to_string(ms + 600'000) + "}", std::nullopt},
      {R"({"active":true,"expiresAt":1e300})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GstOtpSession::fromJson(Json::parse(c.reply)).minutesLeft(), c.minutes) << c.reply;
  EXPECT_TRUE(fails([] { GstOtpSession::fromJson(j("[]")); }));
}

TEST(GstStartResult, PictureCodeAndFlags) {
  const QByteArray png("\x89PNG\r\n\x1a\n-picture", 17);
  const std::string b64 = png.toBase64().toStdString();
  const GstStartResult captcha = GstStartResult::fromJson(
      Json{{"needsCaptcha", true}, {"dataUrl", "data:image/png;base64," + b64}, {"reason", "captcha"}});
  EXPECT_TRUE(captcha.needsCaptcha);
  EXPECT_FALSE(captcha.started);
  EXPECT_EQ(captcha.reason, "captcha");
  EXPECT_EQ(captcha.captchaBytes(), png);
  // Without a comma the whole text is the picture; an empty one gives none.
  EXPECT_EQ(GstStartResult::fromJson(Json{{"dataUrl", b64}}).captchaBytes(), png);
  EXPECT_EQ(GstStartResult::fromJson(Json{{"dataUrl", ""}}).captchaBytes(), std::nullopt);
  EXPECT_EQ(GstStartResult::fromJson(j("{}")).captchaBytes(), std::nullopt);
  const GstStartResult flags = GstStartResult::fromJson(j(R"({"started":true,"needsOtp":true,"upToDate":1})"));
  EXPECT_TRUE(flags.started);
  EXPECT_TRUE(flags.needsOtp);
  EXPECT_FALSE(flags.upToDate) << "only true is true";
}

TEST(GstYears, YearsAndFileCounts) {
  const GstYears y = GstYears::fromJson(
      j(R"({"financialYears":["2024-25",2023],"downloaded":{"2024-25":14,"2023-24":3.9,"2022-23":"7"}})"));
  EXPECT_EQ(y.financialYears, QStringList({"2024-25", "2023"}));
  EXPECT_EQ(y.filesFor(QStringLiteral("2024-25")), 14);
  EXPECT_EQ(y.filesFor(QStringLiteral("2023-24")), 3);
  EXPECT_EQ(y.filesFor(QStringLiteral("2022-23")), 0);
  EXPECT_EQ(y.filesFor(QStringLiteral("2019-20")), 0);
  EXPECT_TRUE(GstYears::fromJson(j(R"({"downloaded":[1,2]})")).downloaded.isEmpty());
}

TEST(GstSupplierRanking, CountsMustBeWholeNumbers) {
  const GstSupplierRanking r = GstSupplierRanking::fromJson(j(R"({
    "suppliers":[{"supplierGstin":"27AAACR5055K1Z5","supplierName":"  ","taxAtRisk":1200.5,"itcBlocked":2},
                 {"supplierGstin":"29AAACR5055K1Z1","supplierName":"Ravi Steels","gstr3bNotFiled":1,"totalTax":"9"}],
    "totalSuppliers":40,"riskySuppliers":2,"totalTaxAtRisk":1200.5,"suppliersNotYetDue":null,"totalTaxNotYetDue":"x"})"));
  ASSERT_EQ(r.suppliers.size(), 2u);
  EXPECT_EQ(r.suppliers[0].label(), "27AAACR5055K1Z5");
  EXPECT_EQ(r.suppliers[0].itcBlocked(), 2);
  EXPECT_EQ(r.suppliers[0].gstr3bNotFiled(), 0);
  EXPECT_DOUBLE_EQ(r.suppliers[0].taxAtRisk(), 1200.5);
  EXPECT_EQ(r.suppliers[1].label(), "Ravi Steels");
  EXPECT_DOUBLE_EQ(r.suppliers[1].totalTax(), 0);
  EXPECT_EQ(r.totalSuppliers, 40);
  EXPECT_EQ(r.suppliersNotYetDue, 0);
  EXPECT_DOUBLE_EQ(r.totalTaxNotYetDue, 0);
  EXPECT_EQ(GstSupplier(j(R"({"supplierGstin":"27AAACR5055K1Z5"})")).label(), "27AAACR5055K1Z5");

  const char* const refused[] = {
      R"({"totalSuppliers":40.0})",
      R"({"riskySuppliers":"2"})",
      R"({"suppliersNotYetDue":1.5})",
      R"({"suppliers":[{"itcBlocked":2.5}]})",
      R"({"suppliers":[{"gstr3bNotFiled":true}]})",
      R"({"suppliers":["27AAACR5055K1Z5"]})",
      R"({"suppliers":{"a":1}})",
  };
  for (const char* reply : refused) EXPECT_TRUE(fails([&] { GstSupplierRanking::fromJson(j(reply)); })) << reply;
}

TEST(GstCompanyDeletionAndKey, Defaults) {
  EXPECT_EQ(GstCompanyDeletion::fromJson(j(R"({"deleted":{"files":7.8}})")).files, 7);
  EXPECT_EQ(GstCompanyDeletion::fromJson(j(R"({"deleted":{"files":"7"}})")).files, 0);
  EXPECT_EQ(GstCompanyDeletion::fromJson(j(R"({"deleted":true})")).files, 0);
  EXPECT_EQ(GstCompanyDeletion::fromJson(j("{}")).files, 0);
  const GstApiKeyStatus key = GstApiKeyStatus::fromJson(j(R"({"configured":true,"hint":"…9f2c","source":"env"})"));
  EXPECT_TRUE(key.configured);
  EXPECT_EQ(key.hint, QString::fromUtf8("…9f2c"));
  EXPECT_EQ(key.source, "env");
  const GstApiKeyStatus none = GstApiKeyStatus::fromJson(j("{}"));
  EXPECT_FALSE(none.configured);
  EXPECT_TRUE(none.hint.isEmpty());
}

}  // namespace gst_scraper_records_test
