// A register document's card and detail: what each portal field makes of the title, the marks, the
// banners and the blocks, for plain documents and for a 2B copy carrying its 2A twin's flags.
#include "gst_recon/gst_portal_collapse.h"
#include "gst_register_card.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <functional>

namespace gst_register_card_test {

using namespace gst_screens;
using gst_recon::GstDoc;
using gst_recon::GstDocPtr;

// Every case starts from this one invoice: IGST of 18000 on 100000 taxable, reported in 2B and
// seen in both returns. It has no itcAvailable, supplierFiledGstr3B, taxRates, portCode or
// originalDocNo, so an unchanged document also tests what the card and the detail do when those
// keys are absent.
Json base() {
  return Json::parse(R"({"supplierName":"Shree Traders","supplierGstin":"27AAACS1234A1Z5","docNo":"INV/7","docDate":"05/04/2024",
    "docType":"INV","returnPeriod":"042024","returnPeriodLabel":"Apr 2024","financialYear":"2024-25","source":"2B",
    "taxableValue":100000,"igst":18000,"cgst":0,"sgst":0,"cess":0,"totalTax":18000,"invoiceValue":118000,
    "seenIn2A":true,"seenIn2B":true,"seenInBoth":true})");
}

// The base is parsed anew on each call, so one case's change cannot leak into the next. The change
// is applied before GstDoc::make, so the document is built from the altered fields.
GstDocPtr doc(const std::function<void(Json&)>& change = {}) {
  Json j = base();
  // A default-made std::function throws when called, so the plain cases, written as {} in the
  // tables, must skip the call.
  if (change) change(j);
  return GstDoc::make(std::move(j));
}

// The texts keep the card's own order, so comparing the list checks the order of the marks as well
// as which are there.
QStringList marks(const GstRegisterCard& c) {
  QStringList out;
  for (const GstMark& m : c.marks) out << m.text;
  return out;
}

// The entry `label` of block `title`; null when absent.
const GstDetailEntry* entry(const GstRegisterDetail& d, const QString& title, const QString& label) {
  // The result points into d, so d must be a named detail that outlives it; a temporary would
  // leave the pointer dangling. A block of the right title without the label does not end the
  // search.
  for (const GstDetailBlock& b : d.blocks)
    if (b.title == title)
      for (const GstDetailEntry& e : b.entries)
        if (e.label == label) return &e;
  return nullptr;
}

// The texts are copied out, so a temporary detail may be passed here, as the banner checks further
// down do.
QStringList banners(const GstRegisterDetail& d) {
  QStringList out;
  for (const GstDetailBanner& b : d.banners) out << b.text;
  return out;
}

TEST(GstRegisterCard, TitleLinesAndMarks) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    QString sourceFilter;
    QString title;
    // In order: type, return, then Amended, RCM, ITC not available and 3B not filed, with the
    // marks that do not apply left out and the rest moving up.
    QStringList marks;
    // Set by unavailable credit alone: the case with an unfiled 3B carries a warning mark and
    // still expects false.
    bool barred;
  };
  const QString both = QStringLiteral("ALL");
  const Case cases[] = {
      {"plain invoice in both returns", {}, both, QStringLiteral("Shree Traders"), {QStringLiteral("Invoice"), QStringLiteral("2A + 2B")}, false},
      {"only 2B shown: seen in both still says 2B", {}, QStringLiteral("2B"), QStringLiteral("Shree Traders"),
       {QStringLiteral("Invoice"), QStringLiteral("2B")}, false},
      {"a 2A copy not seen in both", [](Json& j) { j["source"] = "2A"; j["seenInBoth"] = false; }, both, QStringLiteral("Shree Traders"),
       {QStringLiteral("Invoice"), QStringLiteral("2A")}, false},
      {"blank name: the GSTIN", [](Json& j) { j["supplierName"] = "   "; }, both, QStringLiteral("27AAACS1234A1Z5"),
       {QStringLiteral("Invoice"), QStringLiteral("2A + 2B")}, false},
      {"name shown untrimmed", [](Json& j) { j["supplierName"] = " Shree "; }, both, QStringLiteral(" Shree "),
       {QStringLiteral("Invoice"), QStringLiteral("2A + 2B")}, false},
      {"N without reason, amended, reverse charge",
       [](Json& j) { j["itcAvailable"] = "N"; j["isAmendment"] = true; j["reverseCharge"] = true; }, both, QStringLiteral("Shree Traders"),
       {QStringLiteral("Invoice"), QStringLiteral("2A + 2B"), QStringLiteral("Amended"), QStringLiteral("RCM"), QStringLiteral("ITC not available")}, true},
      {"not filed in any case with spaces", [](Json& j) { j["supplierFiledGstr3B"] = "  NOT Filed "; }, both, QStringLiteral("Shree Traders"),
       {QStringLiteral("Invoice"), QStringLiteral("2A + 2B"), QStringLiteral("3B not filed")}, false},
      {"bill of entry without GSTIN or name",
       [](Json& j) { j["docType"] = "BOE"; j["supplierName"] = ""; j["supplierGstin"] = ""; j["portCode"] = "INNSA1"; }, both, QString(),
       {QStringLiteral("Import (BoE)"), QStringLiteral("2A + 2B")}, false},
  };
  for (const Case& c : cases) {
    // The pointer from doc() is a temporary that ends with this statement, so the checks below
    // read what the card itself holds.
    const GstRegisterCard card = gstRegisterCard(*doc(c.change), c.sourceFilter);
    EXPECT_EQ(card.title, c.title) << c.name;
    EXPECT_EQ(marks(card), c.marks) << c.name;
    EXPECT_EQ(card.barred, c.barred) << c.name;
  }
  const GstRegisterCard card = gstRegisterCard(*doc(), QStringLiteral("ALL"));
  // Amounts are grouped the Indian way, the last three digits and then pairs: 100000 becomes
  // 1,00,000.00.
  EXPECT_EQ(card.taxable, QStringLiteral("₹ 1,00,000.00"));
  EXPECT_EQ(card.tax, QStringLiteral("tax ₹ 18,000.00"));
  // The line begins with a separator, then gives number, date and period label. The type is not
  // repeated here, since it is the first mark.
  EXPECT_EQ(card.reference, QStringLiteral("·  INV/7  ·  05/04/2024  ·  Apr 2024"));
  // Invoices are marked in the accent at 55 %, other types in the muted colour; credit and 3B by role.
  EXPECT_EQ(card.bar, (GstTone{GstRole::Accent, 0.55}));
  EXPECT_EQ(gstRegisterDocTone(QStringLiteral("CN")), (GstTone{GstRole::MutedText, 1.0}));
  // Without an amendment or reverse charge the marks are Invoice, 2A + 2B, credit, 3B, which puts
  // the two flags at 2 and 3. The table above bars credit with N, this one with No: both spellings
  // count.
  const GstRegisterCard flagged = gstRegisterCard(*doc([](Json& j) { j["itcAvailable"] = "No"; j["supplierFiledGstr3B"] = "Not filed"; }), QStringLiteral("ALL"));
  EXPECT_EQ(flagged.marks[2].tone.role, GstRole::Danger);
  EXPECT_EQ(flagged.marks[3].tone.role, GstRole::Warning);
}

TEST(GstRegisterCard, DetailBannersAndLines) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    QString block, label;
    // Optional rather than an empty string, so a line that is missing and a line with a blank
    // value stay different expectations.
    std::optional<QString> value;  // none: the line is absent
  };
  // Zero is not treated alike: an IGST of 0 keeps its line with a dash, a cess of 0 loses its
  // line, and a cess of -12.5 is shown because it is not zero. Rates keep the form of the JSON
  // number, so 18 gives 18% and 18.0 gives 18.0%.
  const Case cases[] = {
      {"IGST of 0", [](Json& j) { j["igst"] = 0; }, "Tax breakdown", "IGST", QStringLiteral("₹ —")},
      {"CGST shown grouped", [](Json& j) { j["cgst"] = 123456.5; }, "Tax breakdown", "CGST", QStringLiteral("₹ 1,23,456.50")},
      {"cess 0 left out", {}, "Tax breakdown", "Cess", std::nullopt},
      {"negative cess shown", [](Json& j) { j["cess"] = -12.5; }, "Tax breakdown", "Cess", QStringLiteral("₹ -12.50")},
      {"rates as written", [](Json& j) { j["taxRates"] = Json::parse("[18, 2.5]"); }, "Tax breakdown", "Rate", QStringLiteral("18%, 2.5%")},
      {"a real 18.0", [](Json& j) { j["taxRates"] = Json::parse("[18.0]"); }, "Tax breakdown", "Rate", QStringLiteral("18.0%")},
      {"no rates, no line", [](Json& j) { j["taxRates"] = Json::array(); }, "Tax breakdown", "Rate", std::nullopt},
      {"blank name", [](Json& j) { j["supplierName"] = " "; }, "Supplier", "Name", QStringLiteral("—")},
      {"3B as the portal gave it", [](Json& j) { j["supplierFiledGstr3B"] = "  NOT Filed "; }, "Supplier", "GSTR-3B", QStringLiteral("  NOT Filed ")},
      {"no state, no line", {}, "Supplier", "State", std::nullopt},
      {"port of a bill of entry", [](Json& j) { j["docType"] = "BOE"; j["portCode"] = "INNSA1"; }, "Document", "Port", QStringLiteral("INNSA1")},
      {"reverse charge no", {}, "Document", "Reverse charge", QStringLiteral("No")},
      {"source 2A", [](Json& j) { j["source"] = "2A"; }, "Source", "Return", QStringLiteral("GSTR-2A")},
      {"source 2B", {}, "Source", "Return", QStringLiteral("GSTR-2B")},
      {"in 2A", [](Json& j) { j["seenIn2A"] = false; }, "Source", "In GSTR-2A", QStringLiteral("No")},
      {"name from", [](Json& j) { j["supplierNameSource"] = "2b"; }, "Source", "Name from", QStringLiteral("GSTR-2B")},
      {"amends with its number", [](Json& j) { j["originalDocNo"] = "INV/3"; j["originalDocDate"] = "01/03/2024"; }, "Amends",
       "Original date", QStringLiteral("01/03/2024")},
      {"no original number, no block", [](Json& j) { j["originalDocDate"] = "01/03/2024"; }, "Amends", "Original date", std::nullopt},
  };
  for (const Case& c : cases) {
    // Held in a variable because the entry found next points into it.
    const GstRegisterDetail d = gstRegisterDetail(*doc(c.change));
    const GstDetailEntry* e = entry(d, c.block, c.label);
    if (!c.value) {
      EXPECT_EQ(e, nullptr) << c.name;
      // Nothing below may run for an absent line: both e and c.value would be dereferenced while
      // empty.
      continue;
    }
    // A missing line stops the whole test here, before the null entry would be read; the cases
    // after it are then not tried.
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->value, *c.value) << c.name;
  }
  // The copyable lines, and the block order.
  const GstRegisterDetail full = gstRegisterDetail(*doc([](Json& j) { j["originalDocNo"] = "INV/3"; }));
  QStringList titles;
  for (const GstDetailBlock& b : full.blocks) titles << b.title;
  // The Amends block comes last and is there because originalDocNo was set; the base alone would
  // give the first four.
  EXPECT_EQ(titles, (QStringList{"Tax breakdown", "Supplier", "Document", "Source", "Amends"}));
  EXPECT_TRUE(entry(full, "Supplier", "GSTIN")->copy);
  EXPECT_TRUE(entry(full, "Document", "Number")->copy);
  EXPECT_TRUE(entry(full, "Amends", "Original number")->copy);
  EXPECT_FALSE(entry(full, "Document", "Date")->copy);

  // Banners: barred credit with and without a reason, then the 3B warning.
  EXPECT_EQ(banners(gstRegisterDetail(*doc([](Json& j) { j["itcAvailable"] = "N"; }))),
            QStringList{QStringLiteral("Input credit is not available on this document.")});
  // A given reason replaces the general sentence instead of adding a second banner, so the two
  // faults give two banners, with the credit before the 3B.
  EXPECT_EQ(banners(gstRegisterDetail(*doc([](Json& j) {
              j["itcAvailable"] = "No";
              j["itcNotAvailableReason"] = "POS rule";
              j["supplierFiledGstr3B"] = "not filed";
            }))),
            (QStringList{QStringLiteral("ITC not available — POS rule"),
                         QStringLiteral("Supplier has not filed GSTR-3B for this period. Your credit may be questioned.")}));
  EXPECT_TRUE(banners(gstRegisterDetail(*doc())).isEmpty());
}

TEST(GstRegisterCard, CarriedCopyShowsItsTwinsFlagsWithItsOwnAmounts) {
  // The 2A copy alone knew the credit was barred; the 2B copy stands and carries it.
  const GstDocPtr b2 = doc([](Json& j) { j["taxRates"] = Json::parse("[18.0]"); });
  // Same supplier, number and date as b2, but another return period, which must not keep the two
  // apart. The IGST of 99 and the rate of 5 differ from b2's on purpose: if either showed up
  // below, the amounts would have come from the wrong copy.
  const GstDocPtr a2 = doc([](Json& j) {
    j["source"] = "2A";
    j["returnPeriod"] = "032024";
    j["itcAvailable"] = "No";
    j["supplierFiledGstr3B"] = "Not Filed";
    j["igst"] = 99;
    j["taxRates"] = Json::parse("[5]");
  });
  // The 2A copy is passed first, so the 2B copy has to be kept for its return and not for its
  // place in the list.
  const gst_recon::GstCollapseResult c = gst_recon::collapsePortalDuplicates({a2, b2});
  ASSERT_EQ(c.kept.size(), 1u);
  const GstDoc& kept = *c.kept.front();
  // The type shows that the kept document carries its twin's flags; a plain GstDoc would mean they
  // were dropped with the 2A copy.
  ASSERT_TRUE(dynamic_cast<const gst_recon::CarriedGstDoc*>(&kept));
  const GstRegisterCard card = gstRegisterCard(kept, QStringLiteral("ALL"));
  EXPECT_TRUE(card.barred);
  EXPECT_TRUE(marks(card).contains(QStringLiteral("3B not filed")));
  const GstRegisterDetail d = gstRegisterDetail(kept);
  // One banner for the barred credit and one for the unfiled 3B, neither of which b2 has by
  // itself.
  EXPECT_EQ(d.banners.size(), 2);
  EXPECT_EQ(entry(d, "Tax breakdown", "IGST")->value, QStringLiteral("₹ 18,000.00"));
  EXPECT_EQ(entry(d, "Tax breakdown", "Rate")->value, QStringLiteral("18.0%"));
  EXPECT_EQ(entry(d, "Source", "Return")->value, QStringLiteral("GSTR-2B"));
}

}  // namespace gst_register_card_test
