// The register reply: defaults for absent keys, counts that must be whole numbers and are checked when the
// records are made, and the lenient readings of amounts, lists and the diagnostics.
#include "core/errors.h"
#include "gst_recon/gst_register.h"
#include "gst_recon/gst_register_summary.h"

#include <gtest/gtest.h>
#include <functional>

namespace gst_register_test {

using namespace gst_recon;

Json j(const char* text) { return Json::parse(text); }

// True only for a FormatError. A call that doesn't throw gives false, and any other exception
// passes through to GoogleTest and fails the test, so an unrelated error can't be taken for the
// expected refusal.
bool fails(const std::function<void()>& f) {
  try {
    f();
  } catch (const FormatError&) {
    return true;
  }
  return false;
}

TEST(GstRegister, EmptyReplyReadsDefaults) {
  const GstRegister r = GstRegister::fromJson(j("{}"));
  EXPECT_TRUE(r.rows.empty());
  EXPECT_TRUE(r.financialYears.isEmpty());
  EXPECT_EQ(r.totalRecords, 0);
  EXPECT_EQ(r.matched, 0);
  EXPECT_EQ(r.offset, 0);
  const GstRegisterSummary& s = r.summary;
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.totalTax(), 0);
  EXPECT_EQ(s.suppliers(), 0);
  EXPECT_EQ(s.superseded(), 0);
  EXPECT_EQ(s.supersededTax(), 0);
  // A count of -1 means the reply gave none, which keeps it apart from a reported 0. The tax
  // beside it has no such marker and reads 0 either way.
  EXPECT_EQ(s.collapsedDuplicates(), -1);
  EXPECT_EQ(s.collapsedDuplicatesTax(), 0);
  // The two flags tell different cases apart: with no files at all only nothingDownloaded is set,
  // while missing2A2B needs files that include neither form.
  EXPECT_TRUE(r.diagnostics.nothingDownloaded());
  EXPECT_FALSE(r.diagnostics.missing2A2B());
  EXPECT_FALSE(r.diagnostics.ownersUncertain());
}

TEST(GstRegister, ReadsAPage) {
  const GstRegister r = GstRegister::fromJson(j(R"({
    "rows":[{"docNo":"A1","taxableValue":100},{"docNo":"A2"}],
    "financialYears":["2024-25",2023,null], "totalRecords":9000000000, "matched":41, "offset":40, "limit":2,
    "summary":{"total":{"count":41,"taxableValue":1000.5,"totalTax":"12"},"collapsedDuplicates":0},
    "diagnostics":{"totalJsonFiles":3,"filesByForm":{"GSTR2B":3}}})"));
  // ASSERT rather than EXPECT, because the next lines index into rows and must not run on a
  // shorter list.
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0]->docNo(), "A1");
  EXPECT_DOUBLE_EQ(r.rows[0]->taxableValue(), 100);
  // Inside the list, entries that are not strings are kept as their text, so 2023 becomes "2023"
  // and null becomes "null". A value that is not a list at all is refused, as the next test shows.
  EXPECT_EQ(r.financialYears, (QStringList{"2024-25", "2023", "null"}));
  EXPECT_EQ(r.totalRecords, 9000000000LL);  // 64 bits all the way
  EXPECT_EQ(r.matched, 41);
  EXPECT_EQ(r.offset, 40);
  EXPECT_EQ(r.summary.count(), 41);
  EXPECT_DOUBLE_EQ(r.summary.taxableValue(), 1000.5);
  EXPECT_EQ(r.summary.totalTax(), 0);  // an amount that is not a number reads 0
  EXPECT_EQ(r.summary.collapsedDuplicates(), 0);
  EXPECT_EQ(r.diagnostics.files2B(), 3);
  // Three 2B files are enough to clear the flag, even though there is no entry for 2A.
  EXPECT_FALSE(r.diagnostics.missing2A2B());
}

// A value of the wrong kind refuses the whole reply, never a later getter.
TEST(GstRegister, WrongKindsRefuseTheReply) {
  // Each text carries one fault. A count of 3.0 is refused just like 2.5, so what matters is that
  // the number is written as an integer, not that its value is whole. The summary's
  // collapsedDuplicates is read leniently instead and has its own test below.
  const char* bad[] = {
      R"({"rows":[{"docNo":"A1"},3]})",
      R"({"rows":{"docNo":"A1"}})",
      R"({"financialYears":"2024-25"})",
      R"({"totalRecords":"12"})",
      R"({"matched":2.5})",
      R"({"offset":true})",
      R"({"limit":1.5})",
      R"({"summary":[]})",
      R"({"diagnostics":"none"})",
      R"({"summary":{"total":{"count":2.5}}})",
      R"({"summary":{"total":{"count":3.0}}})",
      R"({"summary":{"total":"all"}})",
      R"({"summary":{"supersededTotal":5}})",
      R"({"summary":{"collapsedDuplicatesTotal":[]}})",
      R"({"summary":{"itcBlocked":"4"}})",
      R"({"summary":{"superseded":1.5}})",
      R"({"diagnostics":{"totalJsonFiles":"3"}})",
      R"({"diagnostics":{"unreadableFiles":0.5}})",
      R"({"diagnostics":{"recordsWithUnknownRecipient":false}})",
      R"({"diagnostics":{"unparsedSections":[{"section":"B2B","records":"4"}]}})",
      R"([])",
  };
  // Parsing and building are all that runs here; no getter is called, so the refusal has to come
  // from fromJson itself.
  for (const char* text : bad) EXPECT_TRUE(fails([&] { GstRegister::fromJson(j(text)); })) << text;
  // Null stands for absent.
  EXPECT_FALSE(fails([] { GstRegister::fromJson(j(R"({"rows":null,"matched":null,"summary":null})")); }));
}

TEST(GstRegisterSummary, CollapsedDuplicatesTellsAbsentFromZero) {
  const struct {
    const char* map;
    qint64 collapsed;
    double tax;
  } cases[] = {
      {R"({"collapsedDuplicates":0})", 0, 0},
      {R"({"collapsedDuplicates":3.0,"collapsedDuplicatesTotal":{"totalTax":54.5}})", 3, 54.5},
      {R"({"collapsedDuplicates":3.9})", 3, 0},
      {R"({"collapsedDuplicates":-2.5})", -2, 0},
      {R"({"collapsedDuplicates":"3","collapsedDuplicatesTotal":{"totalTax":"54"}})", -1, 0},
      {R"({"collapsedDuplicates":null})", -1, 0},
      {R"({"collapsedDuplicates":1e30})", std::numeric_limits<qint64>::max(), 0},
      {R"({})", -1, 0},
  };
  for (const auto& c : cases) {
    const GstRegisterSummary s(j(c.map));
    EXPECT_EQ(s.collapsedDuplicates(), c.collapsed) << c.map;
    EXPECT_DOUBLE_EQ(s.collapsedDuplicatesTax(), c.tax) << c.map;
  }
}

// The phone wraps its own summary of the documents it lists; the same getters read it.
TEST(GstRegisterSummary, ReadsTheMapSummarisedFromDocuments) {
  const std::vector<GstDocPtr> docs{
      GstDoc::make(j(R"({"supplierGstin":"27AAPFU0939F1ZV","taxableValue":100.25,"igst":18,"totalTax":18})")),
      GstDoc::make(j(R"({"supplierGstin":"22AAAAA0000A1ZC","taxableValue":50,"cgst":4.5,"sgst":4.5,"totalTax":9,
        "reverseCharge":true})")),
      GstDoc::make(j(R"({"supplierGstin":"22AAAAA0000A1ZC","taxableValue":70,"totalTax":7,"isSuperseded":true})")),
  };
  const GstRegisterSummary s(gstSummariseRegister(docs));
  // The superseded document is counted but its amounts stay out of the totals: 100.25 + 50 =
  // 150.25 taxable and 18 + 9 = 27 tax, while its own 7 goes to supersededTax.
  EXPECT_EQ(s.count(), 3);
  EXPECT_DOUBLE_EQ(s.taxableValue(), 150.25);
  EXPECT_DOUBLE_EQ(s.igst(), 18);
  EXPECT_DOUBLE_EQ(s.cgst(), 4.5);
  EXPECT_DOUBLE_EQ(s.totalTax(), 27);
  // Three documents but two suppliers, since the last two share a GSTIN.
  EXPECT_EQ(s.suppliers(), 2);
  EXPECT_EQ(s.reverseCharge(), 1);
  EXPECT_EQ(s.superseded(), 1);
  EXPECT_DOUBLE_EQ(s.supersededTax(), 7);
  // A summary made from documents reports no collapsed duplicates, so the getter says absent, not
  // zero.
  EXPECT_EQ(s.collapsedDuplicates(), -1);
}

TEST(GstRegisterDiagnostics, ListsMapsAndFlags) {
  const GstRegisterDiagnostics d(j(R"({
    "recipientGstins":[" 27aapfu0939f1zv ","",22,"  "],
    "mixedRecipientGstins":true, "recordsWithUnknownRecipient":2,
    "unparsedSections":[{"section":"TDS","records":4},7,{"section":"B2BA","records":2},{"records":1}],
    "unreadableFiles":1, "unreadableFileList":["a.json",5],
    "filesByForm":{"GSTR1":12,"GSTR3B":"x","GSTR2A":2.7},
    "totalJsonFiles":12, "companiesWithData":[".cache","Acme",".tmp","Zed"]})"));
  // Entries are trimmed and upper-cased, the number 22 is kept as text, and blank ones are
  // dropped.
  EXPECT_EQ(d.recipientGstins(), (QStringList{"27AAPFU0939F1ZV", "22"}));
  EXPECT_TRUE(d.ownersUncertain());
  const auto sections = d.unparsedSections();
  // Four entries give three sections: the bare 7 is not an object and is skipped, while the one
  // without a name stays with an empty section and still counts as credit.
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].section(), "TDS");
  EXPECT_EQ(sections[0].records(), 4);
  EXPECT_FALSE(sections[0].isCreditThatBelongsHere());
  EXPECT_EQ(sections[1].section(), "B2BA");
  EXPECT_TRUE(sections[1].isCreditThatBelongsHere());
  EXPECT_EQ(sections[2].section(), "");
  EXPECT_TRUE(sections[2].isCreditThatBelongsHere());
  EXPECT_EQ(d.unreadableFiles(), 1);
  EXPECT_EQ(d.unreadableFileList(), (QStringList{"a.json", "5"}));
  // An unreadable count keeps its form with 0 instead of dropping the key, and 2.7 is cut to 2.
  const QMap<QString, qint64> forms{{"GSTR1", 12}, {"GSTR3B", 0}, {"GSTR2A", 2}};
  EXPECT_EQ(d.filesByForm(), forms);
  EXPECT_EQ(d.files2A(), 2);
  // Names starting with a dot are left out, and the rest keep their order.
  EXPECT_EQ(d.companiesWithData(), (QStringList{"Acme", "Zed"}));

  const GstRegisterDiagnostics only1(j(R"({"filesByForm":{"GSTR1":12,"GSTR3B":"x"},"totalJsonFiles":12,
    "mixedRecipientGstins":"true","recordsWithUnknownRecipient":3})"));
  EXPECT_EQ(only1.files2A(), 0);
  EXPECT_EQ(only1.files2B(), 0);
  // Twelve files were read, but none under 2A or 2B, so this is missing2A2B and not
  // nothingDownloaded.
  EXPECT_TRUE(only1.missing2A2B());
  EXPECT_FALSE(only1.nothingDownloaded());
  EXPECT_FALSE(only1.mixedRecipientGstins());  // only the boolean true counts
  // Three records with an unknown recipient are not enough alone: the mixed flag reads false here,
  // so the owners are not uncertain.
  EXPECT_FALSE(only1.ownersUncertain());
}

TEST(GstUnparsedSection, SourceSectionsAreNotPurchaseCredit) {
  for (const char* section : {"tds", "TDSA", "Tcs"})
    EXPECT_FALSE(GstUnparsedSection(Json{{"section", section}}).isCreditThatBelongsHere()) << section;
  // The name is compared whole, ignoring case, so a longer name that merely begins with TDS is
  // still credit.
  EXPECT_TRUE(GstUnparsedSection(Json{{"section", "TDS2"}}).isCreditThatBelongsHere());
  // The constructor does the checking, so a bad count or a non-object throws before any getter is
  // called.
  EXPECT_TRUE(fails([] { GstUnparsedSection(Json{{"records", 1.5}}); }));
  EXPECT_TRUE(fails([] { GstUnparsedSection(Json::array()); }));
}

}  // namespace gst_register_test
