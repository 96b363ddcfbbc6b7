// The register read and view, and the 2A-versus-2B cross-check, over small registers that show each rule.
#include "core/errors.h"
#include "services/api/api_client.h"
#include "services/gst/gst_cross_check.h"
#include "services/gst/gst_phone_register_data.h"
#include "services/gst/gst_register_view.h"
#include "gst_recon/gst_register.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_register_test {

using gst_recon::GstDoc;
using gst_recon::GstDocPtr;
using testing_support::run;

GstDocPtr doc(Json map) { return GstDoc::make(std::move(map)); }

// The defaults keep the money fields in step: igst is also the total tax, and the invoice value is
// the sum, so 100 and 18 give totalTax 18 and invoiceValue 118. A test that needs the fields to
// disagree passes the odd one in extra.
Json inv(const char* source, const char* section, const char* gstin, const char* no, double taxable, double igst,
         Json extra = Json::object()) {
  Json d{{"source", source},   {"section", section},         {"supplierGstin", gstin}, {"docNo", no},
         {"docType", "INV"},   {"taxableValue", taxable},     {"igst", igst},           {"totalTax", igst},
         {"invoiceValue", taxable + igst}, {"financialYear", "2024-25"}, {"docDateIso", "2024-05-01"}};
  // Copied in last so that extra wins over the defaults. Nothing is worked out again afterwards:
  // overriding invoiceValue leaves taxableValue and igst as they were.
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

// The route ignores the path and the body it is called with. An answer that throws does so inside
// the coroutine, so the reader meets it as a failed call when it awaits the task.
CallRoutePtr answering(std::function<Json()> answer) {
  return makeCallRoute([answer](QString, Json) -> QCoro::Task<Json> { co_return answer(); });
}

TEST(GstPhoneRegisterRead, ReplyShapesAndFailures) {
  struct C {
    const char* name;
    std::function<Json()> answer;
    // Two flags, because a reply has three outcomes: a register, a year with none built yet, and a
    // failure, where both are false and only the message speaks.
    bool loaded, notLoaded;
    const char* message;
    size_t docs;
  };
  // The first case puts a bare 5 among the documents: it is dropped and the one real document
  // still loads. The second wraps the reply in "data", which is opened. "loaded" must be a real
  // boolean, so the text "true" is refused like a reply without documents. A refusal of blanks
  // gets a general sentence, while one with words is shown as it came.
  const std::vector<C> cases = {
      {"loaded", [] { return Json{{"loaded", true}, {"documents", Json::array({inv("2A", "b2b", "G", "1", 1, 1), 5})}, {"registerBuiltAt", "2025-04-02 10:00"}}; },
       true, false, "", 1},
      {"nested", [] { return Json{{"data", {{"loaded", true}, {"documents", Json::array()}}}}; }, true, false, "", 0},
      {"loaded as text", [] { return Json{{"loaded", "true"}, {"documents", Json::array()}}; }, false, false,
       "The server answered, but not with a register. Nothing is shown rather than a guess.", 0},
      {"documents missing", [] { return Json{{"loaded", true}}; }, false, false,
       "The server answered, but not with a register. Nothing is shown rather than a guess.", 0},
      {"not loaded", [] { return Json{{"loaded", false}, {"documents", Json::array()}}; }, false, true,
       "No register has been loaded for FY 2024-25 yet. Download the year first; its register is built when the download finishes.", 0},
      {"blank refusal", []() -> Json { throw ApiException(400, "x", "  "); }, false, false,
       "The register could not be read. Nothing is shown rather than a guess. Please try again.", 0},
      {"set refusal", []() -> Json { throw ApiException(409, "portal_register_empty", "Nothing downloaded yet."); },
       false, false, "Nothing downloaded yet.", 0},
  };
  for (const auto& c : cases) {
    // The year passed here is the one the "not loaded" message must name.
    const GstPhoneRegister r = run(gstFetchPhoneRegister("c-1", "2024-25", "27AAACP1234A1Z5", answering(c.answer)));
    EXPECT_EQ(r.loaded, c.loaded) << c.name;
    EXPECT_EQ(r.notLoaded, c.notLoaded) << c.name;
    EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(r.documents.size(), c.docs) << c.name;
  }
  // A transport failure is a different exception from a refusal by the server and gets its own
  // sentence. Only its opening is compared, which leaves the reason in the brackets free to vary.
  const GstPhoneRegister lost = run(gstFetchPhoneRegister("c", "2024-25", "G", answering([]() -> Json {
    throw TransportError(TransportError::Kind::ConnectionReset, QStringLiteral("socket reset by peer 0x1f"));
  })));
  EXPECT_TRUE(lost.message.startsWith("The register could not be fetched (")) << lost.message.toStdString();
  EXPECT_FALSE(lost.message.contains("0x1f")) << "the raw detail belongs in the log";
}

TEST(GstPhoneRegisterView, FiltersOrderAndDuplicates) {
  // One bill in both statements (collapsed under ALL), one 2A-only credit-barred bill, one undated 2B note.
  const std::vector<GstDocPtr> docs = {
      doc(inv("2A", "b2b", "27AAA", "INV-1", 1000, 180, {{"supplierName", "Zeta Traders"}, {"returnPeriod", "052024"}})),
      doc(inv("2B", "b2b", "27AAA", "INV-1", 1000, 180, {{"supplierName", "Zeta Traders"}, {"returnPeriod", "052024"}, {"itcAvailable", "Yes"}})),
      doc(inv("2A", "b2b", "29BBB", "77", 500, 90, {{"supplierName", "alpha mills"}, {"docDateIso", "2024-06-01"}, {"itcAvailable", "No"}})),
      doc(inv("2B", "cdnr", "29BBB", "CN-4", 100, 18, {{"docType", "CN"}, {"docDateIso", ""}, {"financialYear", ""}})),
  };
  const GstRegisterQuery all;
  const auto v = gstRegisterView(docs, all);
  // Four documents less one: the two copies of INV-1 count once while no source is chosen.
  EXPECT_EQ(v.totalCount, 3);
  ASSERT_EQ(v.documents.size(), 3u);
  // Newest first: 1 June comes before 1 May.
  EXPECT_EQ(v.documents[0]->docNo(), "77");
  EXPECT_EQ(v.documents[1]->docNo(), "INV-1");
  // Of the two copies the 2B one is kept, whichever order they arrive in being no part of this
  // check.
  EXPECT_EQ(v.documents[1]->source(), "2B");
  EXPECT_EQ(v.documents[2]->docNo(), "CN-4");  // undated last
  // The dropped copy is still reported with its tax of 180, apart from the summary's own count of
  // 3.
  EXPECT_EQ((*v.summary)["collapsedDuplicates"].get<qint64>(), 1);
  EXPECT_DOUBLE_EQ((*v.summary)["collapsedDuplicatesTotal"]["totalTax"].get<double>(), 180);
  EXPECT_EQ(gst_recon::GstRegisterSummary(*v.summary).count(), 3);

  const auto only2B = gstRegisterView(docs, all.copyWith({.source = QStringLiteral("2B")}));
  // With one statement chosen nothing is collapsed, so the count before the filters is all four
  // documents, and the two 2B ones are listed.
  EXPECT_EQ(only2B.totalCount, 4);
  EXPECT_EQ(only2B.documents.size(), 2u);
  EXPECT_FALSE(only2B.summary->contains("collapsedDuplicates"));
  // -1 stands for a summary without the key, which keeps "not collapsed at all" distinct from zero
  // duplicates found.
  EXPECT_EQ(gst_recon::GstRegisterSummary(*only2B.summary).collapsedDuplicates(), -1);

  // The year filter cannot show the undated note; the view says how many there are.
  const auto year = gstRegisterView(docs, all.copyWith({.fy = QStringLiteral("2024-25")}));
  EXPECT_EQ(year.documents.size(), 2u);
  EXPECT_EQ(year.withoutYear, 1);

  struct F {
    GstRegisterQuery::Change change;
    QStringList docNos;
  };
  // The search trims its text, ignores case and looks at both the supplier's name and GSTIN:
  // "ALPHA" finds the bill of alpha mills, and "29bbb" finds that bill and the note, which has no
  // name. The credit filter "No" wants an explicit No, so CN-4, which says nothing about credit,
  // stays out. The supplier filter trims too.
  const std::vector<F> filters = {
      {{.search = QStringLiteral("  ALPHA ")}, {"77"}},
      {{.search = QStringLiteral("29bbb")}, {"77", "CN-4"}},
      {{.search = QStringLiteral("nothing like this")}, {}},
      {{.itc = QStringLiteral("No")}, {"77"}},
      {{.docType = QStringLiteral("CN")}, {"CN-4"}},
      {{.supplier = QStringLiteral(" 27AAA ")}, {"INV-1"}},
  };
  for (const auto& f : filters) {
    const auto fv = gstRegisterView(docs, all.copyWith(f.change));
    QStringList got;
    for (const auto& d : fv.documents) got.push_back(d->docNo());
    EXPECT_EQ(got, f.docNos);
    EXPECT_EQ(fv.totalCount, 3) << "the count before the filters does not move while typing";
  }
  // A field left out of the change keeps its value, whereas an empty string given for it clears
  // the filter. Without that difference a supplier once picked could not be unpicked.
  const auto cleared = all.copyWith({.supplier = QStringLiteral("X")}).copyWith({.supplier = QString()});
  EXPECT_EQ(cleared, all);
}

// 56.108's pairing table.
TEST(GstPhoneCrossCheck, CrossCheckPairingCases) {
  struct C {
    const char* name;
    std::vector<Json> docs;
    std::vector<std::pair<const char*, const char*>> rows;  // status, remark
    // Documents that lost their place to a larger one with the same key on the same side.
    qint64 sharedKey = 0;
  };
  // Where a case changes the taxable value by a rupee or so, it pins invoiceValue at 118.
  // Otherwise 101.01 + 18 would make it 119.01, and the remark would have a second difference to
  // report. In the shared-key case "5" and "005" are one key; had the 100 document stood instead
  // of the 300 one, the row would be a mismatch. In the credit-barred case the 2A side also says
  // 3B is not filed, which shows that the barred credit takes the remark.
  const std::vector<C> cases = {
      {"INV-001 / inv001 pair", {inv("2A", "b2b", "27AAA", "INV-001", 100, 18), inv("2B", "b2b", "27AAA", "inv001", 100, 18)},
       {{"MATCHED", "Matched"}}},
      {"0012 / 12 pair", {inv("2A", "b2b", "27AAA", "0012", 100, 18), inv("2B", "b2b", "27AAA", "12", 100, 18)},
       {{"MATCHED", "Matched"}}},
      {"INV-001 / INV-0001 apart",
       {inv("2A", "b2b", "27AAA", "INV-001", 100, 18), inv("2B", "b2b", "27AAA", "INV-0001", 100, 18)},
       {{"ONLY_2A", "In GSTR-2A only — ITC not available in 2B yet"},
        {"ONLY_2B", "In GSTR-2B only — likely an amendment or late filing"}}},
      {"GSTIN case", {inv("2A", "b2b", "27aaa", "5", 100, 18), inv("2B", "b2b", "27AAA", "5", 100, 18)},
       {{"MATCHED", "Matched"}}},
      {"₹1.00 is no difference", {inv("2A", "b2b", "G", "5", 100, 18), inv("2B", "b2b", "G", "5", 101, 18, {{"invoiceValue", 118}})},
       {{"MATCHED", "Matched"}}},
      {"₹1.01 is", {inv("2A", "b2b", "G", "5", 100, 18), inv("2B", "b2b", "G", "5", 101.01, 18, {{"invoiceValue", 118}})},
       {{"MISMATCH", "Values differ (2B − 2A): taxable +1.01"}}},
      {"invoice value only", {inv("2A", "b2b", "G", "5", 100, 18), inv("2B", "b2b", "G", "5", 100, 18, {{"invoiceValue", 200}})},
       {{"MISMATCH", "Values differ (2B − 2A): invValue +82"}}},
      {"two 2A documents on one key: the larger stands, the other counted",
       {inv("2A", "b2b", "G", "5", 100, 18), inv("2A", "b2b", "G", "005", 300, 54), inv("2B", "b2b", "G", "5", 300, 54)},
       {{"MATCHED", "Matched"}}, 1},
      {"a credit note and an invoice numbered alike keep apart",
       {inv("2A", "b2b", "G", "7", 100, 18), inv("2A", "cdn", "G", "7", 20, 3.6, {{"docType", "CN"}}),
        inv("2B", "cdnr", "G", "7", 20, 3.6, {{"docType", "CN"}})},
       {{"ONLY_2A", "In GSTR-2A only — ITC not available in 2B yet"}, {"MATCHED", "Matched"}}},
      {"2B note in cdn ignored", {inv("2A", "cdn", "G", "7", 20, 3.6, {{"docType", "CN"}}), inv("2B", "cdn", "G", "7", 20, 3.6, {{"docType", "CN"}})},
       {{"ONLY_2A", "In GSTR-2A only — ITC not available in 2B yet"}}},
      {"credit barred with reason",
       {inv("2A", "b2b", "G", "8", 100, 18, {{"supplierFiledGstr3B", "Not filed"}}),
        inv("2B", "b2b", "G", "8", 100, 18, {{"itcAvailable", "No"}, {"itcNotAvailableReason", "POS rule"}})},
       {{"MATCHED", "Matched, but ITC not available (POS rule)"}}},
      {"3B not filed", {inv("2A", "b2b", "G", "8", 100, 18, {{"supplierFiledGstr3B", "Not filed"}}), inv("2B", "b2b", "G", "8", 100, 18)},
       {{"MATCHED", "Matched, but supplier has not filed GSTR-3B"}}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<GstDocPtr> docs;
    for (const auto& d : c.docs) docs.push_back(doc(d));
    const GstCrossCheck x = gstCrossCheck(docs);
    ASSERT_EQ(x.rows.size(), c.rows.size()) << c.name;
    // Rows share supplier and date here, so they come in key order.
    std::vector<std::pair<QString, QString>> got, want;
    for (const auto& r : x.rows) got.emplace_back(r.status, r.remark());
    for (const auto& [s, r] : c.rows) want.emplace_back(QString::fromUtf8(s), QString::fromUtf8(r));
    // Both lists are sorted, so a case may list its rows in any order. Repeated rows still count,
    // since the lists are compared element by element.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.name;
    EXPECT_EQ(x.sharedKey, c.sharedKey) << c.name;
    // Each status has its entry even when no row falls under it, as the empty case shows.
    ASSERT_EQ(x.byStatus.size(), 4u);
  }
  // Counts and the credit at risk.
  const GstCrossCheck x = gstCrossCheck({doc(inv("2A", "b2b", "G1", "1", 100, 18, {{"supplierFiledGstr3B", "Not filed"}})),
                                         doc(inv("2B", "b2b", "G1", "1", 100, 18, {{"itcAvailable", "No"}})),
                                         doc(inv("2A", "b2b", "G2", "2", 50, 9)),
                                         doc(inv("2A", "b2b", "G3", "3", 100, 18)),
                                         doc(inv("2B", "b2b", "G3", "3", 200, 36, {{"supplierName", "Gamma"}})),
                                         doc(inv("2B", "b2b", "", "4", 10, 1.8))});
  // Four rows from six documents: G1 matched, G2 only in 2A, G3 differing, and the bill without a
  // GSTIN only in 2B.
  EXPECT_EQ(x.totals.count, 4);
  // The blank GSTIN is not counted as a supplier.
  EXPECT_EQ(x.suppliers, 3);
  // The G1 row counts here and under 3B not filed as well, though a remark names just one of the
  // two.
  EXPECT_EQ(x.itcBlocked, 1);
  EXPECT_EQ(x.notFiled3B, 1);
  // The 2A-only bill brings 9 and the mismatch brings 36, its full 2B tax and not the difference
  // of 18. The matched row's 18 and the 2B-only 1.8 stay out, even though G1's credit is barred.
  EXPECT_DOUBLE_EQ(x.atRiskTax, 9 + 36);
  EXPECT_EQ(x.of(kCrossMismatch).count, 1);
  // Rows are ordered by supplier name with blanks first. The name "Gamma" is given on the 2B
  // document alone, so the row takes it from whichever side has it.
  EXPECT_EQ(x.rows.back().supplier, "Gamma");
  EXPECT_TRUE(x.rows.front().supplier.isEmpty());
}

TEST(GstPhoneCrossCheck, RoundingNumbersAndNames) {
  GstCrossCheckTotals t;
  // 0.125 is exact in binary, so this is a true half. Halves go upwards, not away from zero: 12.5
  // becomes 13 and -12.5 becomes -12, where std::round would give -13.
  t.taxable = 0.125;
  t.igst = -0.125;
  t.round();
  EXPECT_DOUBLE_EQ(t.taxable, 0.13);
  EXPECT_DOUBLE_EQ(t.igst, -0.12);
  EXPECT_EQ(gstCrossCheckNumber(1500), "1500");
  EXPECT_EQ(gstCrossCheckNumber(-2.5), "-2.5");
  EXPECT_EQ(gstCrossCheckNumber(1e15), "1e+15");
  // Separators go and letters become capitals, then leading zeros are dropped only while a digit
  // follows. So "000" keeps its last zero, "00A1" loses one zero and keeps the one before the A,
  // and zeros after a letter stay.
  for (const auto& [in, out] : std::vector<std::pair<const char*, const char*>>{
           {"inv/0012", "INV0012"}, {"0012", "12"}, {"000", "0"}, {"00A1", "0A1"}, {"A-001", "A001"}})
    EXPECT_EQ(gstCrossCheckDocNo(in), out) << in;
  EXPECT_EQ(gstCrossCheckStatusLabel("ONLY_2B"), "Only in 2B");
  // A status without a label is shown as it is.
  EXPECT_EQ(gstCrossCheckStatusLabel("X"), "X");
  const GstCrossCheckSide side{doc(inv("2A", "b2b", "G", "1", 1, 1))};
  // An unknown money field throws, so a mistyped name cannot pass for a zero amount.
  EXPECT_THROW(side.money("tax"), ArgumentError);
}

}  // namespace gst_phone_register_test
