// Companies, the picture code, a download's progress and the period labels.
#include "services/gst_engine/gst_engine_records.h"
#include "tests/gst_engine/record_reads.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <functional>

namespace gst_engine_records_test {

using namespace gst_engine;

using namespace gst_record_reads;
QString s(const char* t) { return QString::fromUtf8(t); }

TEST(GstCompany, DefaultsAndLabel) {
  const GstCompany bare = GstCompany::fromJson(j(R"({"id":"ACME"})"));
  EXPECT_EQ(bare.label(), "ACME");
  EXPECT_EQ(bare.authMode, "portal");
  EXPECT_FALSE(bare.usesOtp());
  EXPECT_TRUE(bare.configured);
  EXPECT_FALSE(bare.hasPassword);
  const GstCompany full = GstCompany::fromJson(
      j(R"({"id":"ACME","gstin":"27AAPFU0939F1ZV","authMode":"otp","configured":false,"hasUsername":true,
            "hasPassword":"true"})"));
  EXPECT_EQ(full.label(), s("ACME \u00B7 27AAPFU0939F1ZV"));
  EXPECT_TRUE(full.usesOtp());
  EXPECT_FALSE(full.configured);
  EXPECT_TRUE(full.hasUsername);
  EXPECT_FALSE(full.hasPassword);  // only the boolean true
  EXPECT_EQ(GstCompany::fromJson(j(R"({"id":42,"configured":"no"})")).id, "42");
  EXPECT_TRUE(GstCompany::fromJson(j(R"({"configured":"no"})")).configured);
}

TEST(GstCaptcha, Bytes) {
  const GstCaptcha c = GstCaptcha::fromJson(j(R"({"dataUrl":"data:image/png;base64,iVBORw0KGgo="})"));
  ASSERT_TRUE(c.bytes());
  EXPECT_EQ(*c.bytes(), QByteArray("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(GstCaptcha::fromJson(j(R"({"dataUrl":"aGk="})")).bytes(), QByteArray("hi"));
  EXPECT_FALSE(GstCaptcha::fromJson(j(R"({"alreadyLoggedIn":true})")).bytes());
  EXPECT_TRUE(GstCaptcha::fromJson(j(R"({"alreadyLoggedIn":true})")).alreadyLoggedIn);
  EXPECT_TRUE(fails([] { GstCaptcha::fromJson(j(R"({"dataUrl":12})")); }));
}

TEST(GstProgress, ReadsAReply) {
  const GstProgress p = GstProgress::fromJson(j(R"({"running":true,"state":"session_lost","percent":40,
    "total":24,"done":10,"building":1,"nothing":2,"files":9,"error":"x","failed":3.7,"activity":"ignored",
    "failures":[{"fy":"2024-25","month":"Apr","form":"GSTR2B","reason":"No records"}],
    "months":[{"fy":"2024-25","month":"Apr","forms":{"GSTR1":"done","GSTR2B":"failed"},"reasons":{"GSTR2B":5}}],
    "scope":{"financialYears":["2024-25"],"forms":["GSTR2A","GSTR2B"],"periods":"all"}})"));
  EXPECT_TRUE(p.running);
  EXPECT_TRUE(p.sessionLost());
  EXPECT_EQ(p.percent, 40);
  EXPECT_EQ(p.files, 9);
  EXPECT_EQ(p.failed, 3);
  ASSERT_EQ(p.failures.size(), 1u);
  EXPECT_EQ(p.failures[0].reason, "No records");
  ASSERT_EQ(p.months.size(), 1u);
  EXPECT_EQ(p.months[0].forms.value("GSTR2B"), "failed");
  EXPECT_EQ(p.months[0].reasons.value("GSTR2B"), "5");
  EXPECT_TRUE(p.periods.isEmpty());  // not a list: taken as none
  EXPECT_EQ(p.scopeLabel(), s("2024-25 \u00B7 GSTR-2A, GSTR-2B"));

  const GstProgress empty = GstProgress::fromJson(j("{}"));
  EXPECT_FALSE(empty.running);
  EXPECT_EQ(empty.failed, 0);
  EXPECT_EQ(empty.scopeLabel(), s("All years \u00B7 all returns"));
}

TEST(GstProgress, BrokenRepliesFail) {
  const char* bad[] = {
      R"({"percent":40.5})",        R"({"done":"3"})",          R"({"failed":"3"})",
      R"({"failures":{}})",         R"({"failures":[3]})",      R"({"months":[{"forms":[]}]})",
      R"({"months":"x"})",          R"({"scope":[]})",          R"({"scope":{"financialYears":"2024-25"}})",
      R"({"months":[{"reasons":"x"}]})", R"([])",
  };
  for (const char* text : bad) EXPECT_TRUE(fails([&] { GstProgress::fromJson(j(text)); })) << text;
}

TEST(GstProgress, ScopeLabels) {
  const struct {
    const char* scope;
    const char* label;
  } cases[] = {
      {R"({"financialYears":["2023-24","2024-25"]})", "2 years \u00B7 all returns"},
      {R"({"financialYears":["2023-24"],"periods":["032025","042024"],"forms":["GSTR1"]})",
       "Apr 2024, Mar 2025 \u00B7 GSTR-1"},
      {R"({"forms":["GSTR3B","X"]})", "All years \u00B7 GSTR-3B, X"},
  };
  for (const auto& c : cases) {
    Json reply = Json::object();
    reply["scope"] = j(c.scope);
    EXPECT_EQ(GstProgress::fromJson(reply).scopeLabel(), s(c.label)) << c.scope;
  }
}

TEST(GstPeriodLabels, OneAndMany) {
  const struct {
    const char* in;
    const char* out;
  } one[] = {{"042024", "Apr 2024"}, {"012025", "Jan 2025"}, {"122024", "Dec 2024"}, {"132024", "132024"},
             {"ab2024", "ab2024"},   {"42024", "42024"},     {"002024", "002024"},  {"", ""}};
  for (const auto& c : one) EXPECT_EQ(gstPeriodLabel(s(c.in)), s(c.out)) << c.in;
  EXPECT_EQ(gstPeriodsLabel({"032025", "042024", "122024"}), "Apr 2024, Dec 2024, Mar 2025");
  EXPECT_EQ(gstPeriodsLabel({"032025", "042024", "122024", "012024"}), "4 months");
  EXPECT_EQ(gstPeriodsLabel({}), "");
  EXPECT_EQ(gstPeriodsLabel({"2024", "042024"}), "Apr 2024, 2024");  // plain text order for mixed forms
}

}  // namespace gst_engine_records_test
