/*
 * Checks the rules that decide what a voucher PDF says: cleaned text, GSTIN and address, title and
 * tag, letterhead, and sample marking. The first two tests feed tables of cases to static
 * functions and need no setup. The last two use DocumentTest because they depend on the database,
 * the recorded cloud or the marking source it installs. The letterhead steps run in order, each on
 * the row left by the one before.
 */
#include "services/documents/demo_export_marker.h"
#include "services/documents/voucher_ledger_pdf.h"
#include "sql_lab/sql_lab_db.h"
#include "tests/documents/document_fixture.h"

namespace document_rules_test {
using document_fixture::DocumentTest;
using testing_support::run;

TEST(DocumentRuleCases, SafeGstinAndAddress) {
  // The rupee sign becomes "Rs " with a space, while curly quotes, long dashes and the middle dot
  // turn into their plain ASCII forms.
  EXPECT_EQ(VoucherLedgerPdf::safe(QStringLiteral("₹5 — “Sharma’s” · A–B ‘x’")),
            QStringLiteral("Rs 5 - \"Sharma's\" - A-B 'x'"));
  // A padded, lower-case number is trimmed and put in upper case. One with 14 characters instead
  // of 15, or with a letter in its first two places, gives an empty text, as do null and a bare
  // number; none of them is an error.
  const std::vector<std::pair<Json, const char*>> gstins{
      {" 27aapfu0939f1zv ", "27AAPFU0939F1ZV"}, {"27AAPFU0939F1Z", ""}, {"A7AAPFU0939F1ZV", ""},
      {nullptr, ""},  {27, ""}};
  for (const auto& [in, out] : gstins) EXPECT_EQ(VoucherLedgerPdf::validGstin(in), QString::fromUtf8(out)) << in.dump();
  // Parts of an array are trimmed, blank ones dropped and the rest joined with a comma. Text that
  // does not parse, or parses to something other than an array, comes back as written apart from
  // outer spaces.
  const std::vector<std::pair<Json, const char*>> addresses{
      {R"(["12 MG Road", "", " Pune "])", "12 MG Road, Pune"}, {"[]", ""}, {"  Shop 4, Main Road, Pune  ", "Shop 4, Main Road, Pune"},
      {"[\"unclosed", "[\"unclosed"}, {R"({"a":1})", R"({"a":1})"}, {nullptr, ""}};
  for (const auto& [in, out] : addresses) EXPECT_EQ(VoucherLedgerPdf::parseAddress(in), QString::fromUtf8(out)) << in.dump();
}

TEST(DocumentRuleCases, DocTitleByStateAndKind) {
  struct Case {
    const char* name;
    VoucherDetail detail;
    const char* tag;
    const char* title;
    bool weIssue;
  };
  VoucherDetail cancelled = document_fixture::salesInvoice();
  cancelled.reason = VoucherReasonCallout{QStringLiteral("Cancelled"), QStringLiteral("Tally marks it cancelled.")};
  cancelled.chips = {{QStringLiteral("Cancelled"), VoucherTone::danger}};
  VoucherDetail future = document_fixture::salesInvoice();
  // The deciding chip comes second, so a rule that looked only at the first chip would miss it.
  future.chips = {{QStringLiteral("Synced"), VoucherTone::positive}, {QStringLiteral("Dated in the future"), VoucherTone::danger}};
  VoucherDetail notInvoice = document_fixture::salesInvoice();
  notInvoice.isInvoice = false;
  VoucherDetail collection = document_fixture::receipt();
  collection.typeAndCompany = QStringLiteral("Cash Collection · Velmora Traders");
  // The cancelled and future-dated copies keep `isInvoice` true, so their state has to win over
  // the flag. Of the receipts, "Cash Collection" is added to the title because it says more than
  // the kind does, while "Bank Receipt" is not.
  const std::vector<Case> cases{
      {"cancelled", cancelled, "Not part of the accounts", "Voucher record — not a valid tax invoice", false},
      {"future-dated", future, "Dated in the future", "Voucher record — not yet a tax invoice", false},
      {"invoice flag false", notInvoice, "Voucher record", "Sales Invoice", false},
      {"a GST sales invoice", document_fixture::salesInvoice(), "Original for recipient", "Tax Invoice", true},
      {"Bank Receipt adds nothing", document_fixture::receipt(), "Voucher record", "Receipt", false},
      {"Cash Collection", collection, "Voucher record", "Receipt · Cash Collection", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [tag, title] = VoucherLedgerPdf::docTitle(c.detail);
    EXPECT_EQ(tag, QString::fromUtf8(c.tag));
    EXPECT_EQ(title, QString::fromUtf8(c.title));
    EXPECT_EQ(VoucherLedgerPdf::weIssueThis(c.detail), c.weIssue);
  }
}

TEST_F(DocumentTest, DocumentRuleCasesLetterheadFromTheAppDatabase) {
  VoucherLedgerPdf pdf(SqlLabDb::instance(), meta);
  // no row: empty, and the cloud is not asked
  VlCompanyIdentity id = run(pdf.companyIdentity(QStringLiteral("C1")));
  EXPECT_TRUE(id.companyName.isEmpty() && id.addressLine.isEmpty());
  EXPECT_TRUE(cloud.calls.isEmpty());

  // a row without an address: the cloud's address under the local name and phone
  companyRow(Json{{"phone_number", " 98200 00000 "}, {"gsttin", " 27aapfu0939f1zv "}, {"income_tax_number", "AAPFU0939F"}});
  // The cloud's name and GSTIN differ from the local ones on purpose, so the checks below show
  // which side each field came from: the local value wins where there is one, and the email is
  // filled from the cloud.
  cloud.reply = Json{{"company_name", "Cloud Name"}, {"address", "Plot 9"}, {"city", "Pune"}, {"pincode", "411001"},
                     {"state", "Maharashtra"}, {"email", "a@b.in"}, {"gstin", "29AAPFU0939F1ZV"}};
  id = run(pdf.companyIdentity(QStringLiteral("C1")));
  EXPECT_EQ(cloud.calls, QStringList{QStringLiteral("getCompanyMeta")});
  EXPECT_EQ(id.companyName, QStringLiteral("Velmora Traders"));
  EXPECT_EQ(id.addressLine, QStringLiteral("Plot 9, Pune, 411001, Maharashtra"));
  EXPECT_EQ(id.phone, QStringLiteral("98200 00000"));
  EXPECT_EQ(id.email, QStringLiteral("a@b.in"));
  EXPECT_EQ(id.gstin, QStringLiteral("27AAPFU0939F1ZV"));
  EXPECT_EQ(id.pan, QStringLiteral("AAPFU0939F"));

  // a local address: the cloud is never asked, even with other fields empty
  cloud.calls.clear();
  // `cloud.reply` still holds an email, so the empty email below shows that nothing was merged
  // from it. The empty city is left out of the address line without leaving a doubled comma.
  companyRow(Json{{"address", "12 MG Road"}, {"city", ""}, {"pincode", "411001"}, {"state", "Maharashtra"}, {"email", nullptr}});
  id = run(pdf.companyIdentity(QStringLiteral("C1")));
  EXPECT_TRUE(cloud.calls.isEmpty());
  EXPECT_EQ(id.addressLine, QStringLiteral("12 MG Road, 411001, Maharashtra"));
  EXPECT_EQ(id.state, QStringLiteral("Maharashtra"));
  EXPECT_TRUE(id.email.isEmpty());
  // the app database keeps no ledgers: the party is empty, without error
  const VlPartyIdentity party = run(pdf.partyIdentity(QStringLiteral("C1"), QStringLiteral("Sharma Stores")));
  EXPECT_TRUE(party.mailingAddress.isEmpty() && party.pincode.isEmpty());
}

TEST_F(DocumentTest, DocumentRuleCasesSampleMarking) {
  const QList<pdf_kit::NodePtr> parts{pdf_kit::text(QStringLiteral("x"))};
  EXPECT_EQ(DemoExportMarker::filePrefix(), QString());
  EXPECT_FALSE(DemoExportMarker::pageTheme().background);
  EXPECT_FALSE(DemoExportMarker::headerBanner());
  EXPECT_FALSE(DemoExportMarker::footerLine());
  const QList<pdf_kit::NodePtr> same = DemoExportMarker::withBanner(parts);
  ASSERT_EQ(same.size(), 1);
  // Without a sample the very same node comes back, compared by pointer, so unmarked documents are
  // not rebuilt or wrapped.
  EXPECT_EQ(same.first().get(), parts.first().get());
  EXPECT_DOUBLE_EQ(DemoExportMarker::pageTheme().margins.left(), 56.69291338582677);
  // Margins given by the caller are kept; the value checked above applies when none are given.
  EXPECT_DOUBLE_EQ(DemoExportMarker::pageTheme(QMarginsF(34, 30, 34, 24)).margins.bottom(), 24);

  markSample();
  EXPECT_EQ(DemoExportMarker::filePrefix(), QStringLiteral("SAMPLE_"));
  EXPECT_TRUE(DemoExportMarker::pageTheme().background);
  EXPECT_TRUE(DemoExportMarker::footerLine());
  const QList<pdf_kit::NodePtr> marked = DemoExportMarker::withBanner(parts);
  // The banner goes in front as one extra node and the original node follows it unchanged.
  ASSERT_EQ(marked.size(), 2);
  EXPECT_EQ(marked.last().get(), parts.first().get());
  QStringList texts;
  // The banner holds two texts, a fixed heading and a sentence built from all three fields of the
  // sample set by markSample().
  marked.first()->collectText(texts);
  EXPECT_EQ(texts, (QStringList{QStringLiteral("SAMPLE DATA — NOT A CLIENT RECORD"),
                                QStringLiteral("Generated from the built-in sample company \"Aarav Electronics\" "
                                               "(Electronics retail), FY 2023-24 and FY 2024-25. Figures are fictional.")}));
}

}  // namespace document_rules_test
