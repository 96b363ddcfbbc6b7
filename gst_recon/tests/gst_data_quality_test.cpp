// Data-quality findings: each finding's rows, severity and headline on the inputs that decide them, and the
// order of the list.
#include "gst_recon/gst_data_quality.h"
#include "gst_recon/gst_matcher.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace gst_data_quality_test {

using namespace gst_recon;

// A well-formed GSTIN of 15 characters, and the default in the builders below. Rows built without
// a GSTIN argument therefore belong to one registration, which is what lets two of them clash; the
// tests make other spellings of it with a leading space and toLower().
const QString G = QStringLiteral("27ABCDE1234F1Z5");

// Voucher number, date and value are the same for each row and the voucher counts as paired, so
// rows differ just by name, GSTIN and invoice number, the three inputs of the shared-GSTIN
// finding.
GstPartyRow party(const QString& name, const QString& gstin = G, const QString& invoiceNo = {}) {
  return {gstin, name, invoiceNo, QStringLiteral("Purchase"), QStringLiteral("1"), QStringLiteral("20240507"), 100, false};
}

// The party, type and date stay fixed, so two calls with the same number, value and GSTIN give the
// same voucher twice. The invoice number is blank, which keeps these rows from sharing a document
// number.
GstPartyRow voucher(const QString& number, double value, bool unpaired, const QString& gstin = G) {
  return {gstin, QStringLiteral("Acme"), QString(), QStringLiteral("Purchase"), number, QStringLiteral("20240507"), value,
          unpaired};
}

// A portal bill that is no amendment, with 180 of tax and blank cancellation and credit texts.
// Tests that need an amendment or a nameless supplier change the field afterwards.
GstPortalDoc doc(const QString& number, const QString& date, double value = 1180, const QString& gstin = G) {
  return {gstin, number, date, value, QStringLiteral("Acme"), false, 180, QString(), QString()};
}

// The tax goes in twice, once as the portal's and once as the books' figure; tests that need the
// two to differ overwrite booksTax or portalTax. The portal date is written day first and the
// voucher date year first, so a row shows which side a date came from.
GstPairedNumbers pair(const QString& books, const QString& portal, double tax = 100) {
  return {QStringLiteral("Acme"), books, portal, tax, QStringLiteral("matched by number"), G, QStringLiteral("07-05-2024"),
          QStringLiteral("1"), QStringLiteral("2024-05-07"), tax};
}

TEST(GstDataQuality, SharedTextsAndOrderKeys) {
  // After the last three digits the grouping goes by twos. Rounding comes before grouping, so
  // 999.999 becomes 1,000.00 with its comma, and negative zero loses its sign. 0.125 is exact in
  // binary, a true half, and goes up to 0.13.
  const std::vector<std::pair<double, QString>> money{{1234567.891, "₹12,34,567.89"}, {-500, "-₹500.00"},
                                                      {999.999, "₹1,000.00"},         {-0.0, "₹0.00"},
                                                      {0.125, "₹0.13"},               {1234, "₹1,234.00"},
                                                      {100000, "₹1,00,000.00"}};
  for (const auto& [x, want] : money) EXPECT_EQ(dq::rupees(x), want) << x;
  // Eight bare digits are turned to day-month-year; text that already has dashes comes back as it
  // is.
  EXPECT_EQ(dq::day("20240105"), "05-01-2024");
  EXPECT_EQ(dq::day("2024-01-05"), "2024-01-05");
  // Codes are ordered by the number after the letter, since as text D10 would come before D9. A
  // code with no number gets 2^30, which puts it behind the real ones.
  EXPECT_EQ(dq::codeOrder("D9"), 9);
  EXPECT_EQ(dq::codeOrder("D10"), 10);
  EXPECT_EQ(dq::codeOrder("DX"), 1073741824);
  // Lower ranks come first in the list. The match is case-sensitive: "High" is not a known
  // severity and falls behind "medium".
  EXPECT_EQ(dq::rank("high"), 0);
  EXPECT_EQ(dq::rank("medium"), 1);
  EXPECT_EQ(dq::rank("High"), 2);
  // With lengths three apart the answer is a flat 9, although three insertions turn AB into ABCDE.
  // A gap of two is still counted truly, so callers may rely on small results but must read 9 as
  // "far apart".
  EXPECT_EQ(dq::edits("kitten", "sitting"), 3);
  EXPECT_EQ(dq::edits("AB", "ABCDE"), 9);
  EXPECT_EQ(dq::edits("", "AB"), 2);
}

TEST(GstDataQuality, SharedGstin) {
  EXPECT_TRUE(gstDataQuality({}, {}, {}).empty());
  struct Case {
    std::vector<GstPartyRow> rows;
    bool finding;
  };
  // Names that differ just in case and punctuation are one supplier, CASH disagrees with nobody,
  // and a blank name is not a name. A GSTIN that is not 15 characters long is left out, while one
  // differing in case and spaces still joins its group.
  for (const Case& c : std::vector<Case>{
           {{party("ABC Traders"), party("A.B.C. TRADERS")}, false},
           {{party("ABC Traders"), party("CASH")}, false},
           {{party("Alpha Steel", "27ABCDE1234F1Z"), party("Beta Paper", "27ABCDE1234F1Z")}, false},  // 14 characters
           {{party("Alpha Steel"), party("  ")}, false},
           {{party("Alpha Steel"), party("Beta Paper", " " + G.toLower())}, true}})
    EXPECT_EQ(gstSharedGstinFinding(c.rows).has_value(), c.finding);

  // Three rows give two names, because a repeated ledger counts once, and the names come out
  // sorted whatever the input order. No invoice numbers are set, so no bill is shared and the
  // severity stays medium.
  const auto medium = gstSharedGstinFinding({party("Beta Paper"), party("Alpha Steel"), party("Alpha Steel")});
  ASSERT_TRUE(medium);
  EXPECT_EQ(medium->severity, "medium");
  EXPECT_EQ(medium->headline, "1 GSTIN is shared by unrelated suppliers");
  EXPECT_EQ(medium->rows, QStringList{G + " — one GSTIN on 2 unrelated supplier ledgers: Alpha Steel, Beta Paper"});

  // Hotel Plastics goes in first but is missing from the row: the names are sorted before the list
  // is cut to six, while the count in the text still says 8.
  std::vector<GstPartyRow> eight;
  for (const char* n : {"Hotel Plastics", "Alpha Mills", "Bravo Works", "Charlie Foods", "Delta Paints", "Echo Metals",
                        "Foxtrot Glass", "Golf Tyres"})
    eight.push_back(party(n));
  const auto many = gstSharedGstinFinding(eight);
  ASSERT_TRUE(many);
  EXPECT_EQ(many->rows.first(), G + " — one GSTIN on 8 unrelated supplier ledgers: Alpha Mills, Bravo Works, Charlie "
                                    "Foods, Delta Paints, Echo Metals, Foxtrot Glass");

  // One GSTIN with a shared document number is enough to make the whole finding high. "inv-1" and
  // " INV-1 " are the same number after trimming and upper-casing; the second GSTIN has no numbers
  // and keeps the milder row text.
  const QString H = QStringLiteral("29PQRST6789K1Z2");
  const auto shared = gstSharedGstinFinding({party("Alpha Steel", G, "inv-1"), party("Beta Paper", G, " INV-1 "),
                                             party("Gamma Oils", H), party("Zeta Fuels", H)});
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->severity, "high");
  EXPECT_EQ(shared->headline, "2 GSTINs are shared by unrelated suppliers");
  EXPECT_EQ(shared->rows[0], G + " — 2 unrelated suppliers, and two of them share a document number, so a bill can be "
                                 "matched to the wrong supplier: Alpha Steel, Beta Paper");
  EXPECT_TRUE(shared->rows[1].startsWith(H + " — one GSTIN on 2"));
}

// The shared-GSTIN finding against its plain reading, over random small books where GSTINs, numbers and names
// repeat in every spelling: each GSTIN's names, and whether any one number of it carries names that disagree.
std::optional<GstDataQualityFinding> plainSharedGstin(const std::vector<GstPartyRow>& parties) {
  // Each name is compared with the first in sorted order, not with each other name, so a set
  // counts as one supplier when all of it agrees with that first name. An empty set or a single
  // name that agrees with itself gives false.
  auto disagree = [](const std::set<QString>& names) {
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return !gstNamesAgree(*names.begin(), n); });
  };
  // Both maps are ordered by key, so walking byGstin yields the rows in GSTIN order, the order the
  // finding is expected to use.
  std::map<QString, std::set<QString>> byGstin;
  std::map<std::pair<QString, QString>, std::set<QString>> byNumber;
  for (const auto& p : parties) {
    const QString g = p.gstin.trimmed().toUpper(), name = p.supplier.trimmed(), number = p.invoiceNo.trimmed().toUpper();
    // This test comes before either map is touched, so a short GSTIN or a nameless row can neither
    // add a name nor mark a number as shared.
    if (g.size() != 15 || name.isEmpty()) continue;
    byGstin[g].insert(name);
    // A row without a number still counts towards the GSTIN's names above; it just cannot prove
    // that two suppliers share a bill.
    if (!number.isEmpty()) byNumber[{g, number}].insert(name);
  }
  QStringList rows;
  bool high = false;
  for (const auto& [g, names] : byGstin) {
    if (!disagree(names)) continue;
    // Two different names on one GSTIN are not enough here: the names must disagree within a
    // single number. Steel on INV-1 and Paper on INV-2 give false, both on INV-1 give true. The
    // binding g is captured through an initialiser because C++17 lambdas cannot capture a
    // structured binding directly.
    const bool sharing = std::any_of(byNumber.begin(), byNumber.end(),
                                     [&, &g = g](const auto& e) { return e.first.first == g && disagree(e.second); });
    const QStringList sorted(names.begin(), names.end());
    const QString listed = sorted.mid(0, 6).join(QStringLiteral(", "));
    // The flag builds up over all GSTINs, so one sharing row sets the severity of the finding
    // while the other rows keep their own text.
    high = high || sharing;
    rows << (sharing ? g + " — " + QString::number(sorted.size()) +
                           " unrelated suppliers, and two of them share a document number, so a bill can be matched to "
                           "the wrong supplier: " + listed
                     : g + " — one GSTIN on " + QString::number(sorted.size()) + " unrelated supplier ledgers: " + listed);
  }
  if (rows.isEmpty()) return std::nullopt;
  // As the explanation is copied from the result under test, the comparison checks code, severity,
  // headline and rows but can say nothing about that text. If the finding is missing where rows
  // exist, the optional values still differ and the test fails.
  const auto found = gstSharedGstinFinding(parties);  // the fixed texts are read from the finding itself
  return GstDataQualityFinding{QStringLiteral("D9"), high ? QStringLiteral("high") : QStringLiteral("medium"),
                               rows.size() == 1 ? QStringLiteral("1 GSTIN is shared by unrelated suppliers")
                                                : QString::number(rows.size()) + " GSTINs are shared by unrelated suppliers",
                               found ? found->why : QString(), rows};
}

TEST(GstDataQuality, SharedGstinMatchesThePlainReading) {
  // The seed is fixed, so a failing year comes up again on the next run of the same build. pick(n)
  // returns 0 to n - 1 and needs n above zero.
  std::mt19937 rng(20240403);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  // The first two entries are one GSTIN in two spellings and the last is a character short, so
  // random rows both merge and drop out. The names likewise mix spellings of one supplier,
  // strangers and a blank.
  const QString gstins[] = {G, " " + G.toLower(), QStringLiteral("29PQRST6789K1Z2"), QStringLiteral("27ABCDE1234F1Z")};
  const QString names[] = {"Alpha Steel", "ALPHA STEEL ", "Beta Paper", "Gamma Oils", "  ", "Alpha Steels"};
  const QString numbers[] = {"inv-1", " INV-1 ", "INV-2", "", "7"};
  for (int year = 0; year < 400; ++year) {
    std::vector<GstPartyRow> parties;
    // A year has 0 to 11 rows. An empty book is a real case here: both sides must then return no
    // finding.
    for (int i = pick(12); i > 0; --i) parties.push_back(party(names[pick(6)], gstins[pick(4)], numbers[pick(5)]));
    ASSERT_EQ(gstSharedGstinFinding(parties), plainSharedGstin(parties)) << "year " << year;
  }
}

TEST(GstDataQuality, DoubleEntry) {
  // Values are compared as written to two decimals, so 100.004 joins the two at 100 and makes
  // three. The two vouchers without a number are alike in everything yet are not reported, and
  // being unpaired they do not raise the severity either.
  const auto three = gstDoubleEntryFinding({voucher("7", 100, false), voucher("7", 100.004, false), voucher("7", 100, false),
                                            voucher("", 100, true), voucher("", 100, true)});
  ASSERT_TRUE(three);
  EXPECT_EQ(three->severity, "medium");
  EXPECT_EQ(three->headline, "1 voucher appears twice in the books");
  EXPECT_EQ(three->rows, QStringList{"Acme · Purchase 7 · 20240507 · 3 identical vouchers, both matched"});

  // A blank supplier does not exclude a voucher from this check; the row prints "(no party)"
  // instead.
  auto blankParty = voucher("9", 5, true);
  blankParty.supplier = " ";
  // One unpaired voucher in a repeated group makes the finding high. The voucher at 50.01 is a
  // different one at two decimals, so the count for number 8 stays at 2.
  const auto two = gstDoubleEntryFinding({voucher("8", 50, false), voucher("8", 50, true), blankParty, blankParty,
                                          voucher("8", 50.01, true)});
  ASSERT_TRUE(two);
  EXPECT_EQ(two->severity, "high");
  EXPECT_EQ(two->headline, "2 vouchers appear twice in the books");
  // Keys sort by their text: the blank party's key starts "|", after "ACME|".
  EXPECT_EQ(two->rows, (QStringList{"Acme · Purchase 8 · 20240507 · 2 identical vouchers, 1 of them on an exception list",
                                    "(no party) · Purchase 9 · 20240507 · 2 identical vouchers, 2 of them on an exception list"}));
  EXPECT_FALSE(gstDoubleEntryFinding({voucher("8", 50, false), voucher("8", 51, false)}));
}

TEST(GstDataQuality, PortalCollapse) {
  struct Case {
    std::vector<GstPortalDoc> docs;
    bool finding;
  };
  auto amended = doc("INV/0012", "06-05-2024", 2000);
  amended.isAmendment = true;
  // INV/0012 and inv12 fold to one number. A finding needs differing dates and also differing
  // values, and 1000.004 equals 1000 at two decimals. An amendment in the group or a different
  // supplier GSTIN rules it out too.
  for (const Case& c : std::vector<Case>{
           {{doc("INV/0012", "05-05-2024", 1000), doc("inv12", "05-05-2024", 2000)}, false},  // one date
           {{doc("INV/0012", "05-05-2024", 1000), doc("inv12", "06-05-2024", 1000.004)}, false},  // one value
           {{doc("INV/0012", "05-05-2024", 1000), amended}, false},
           {{doc("INV/0012", "05-05-2024", 1000), doc("INV12", "06-05-2024", 1000, "29PQRST6789K1Z2")}, false},
           {{doc("INV/0012", "05-05-2024", 1000), doc("inv12", "06-05-2024", 2000)}, true}})
    EXPECT_EQ(gstPortalCollapseFinding(c.docs).has_value(), c.finding);

  // Values written with two decimals from the double's exact value, halves up.
  const auto texts = gstPortalCollapseFinding({doc("Z", "01-05-2024", 1.005), doc("Z", "02-05-2024", 0.125),
                                               doc("Z", "03-05-2024", 2.675), doc("Z", "04-05-2024", 1000000000.125)});
  ASSERT_TRUE(texts);
  // 1.005 and 2.675 have no exact double and are stored slightly below, so they print as 1.00 and
  // 2.67. 0.125 and 1000000000.125 are exact halves and go up.
  EXPECT_TRUE(texts->rows[0].endsWith(": 01-05-2024 1.00, 02-05-2024 0.13, 03-05-2024 2.67, 04-05-2024 1000000000.13"))
      << texts->rows[0].toStdString();

  // Five documents pass the limit of four printed ones, so the row ends in dots while its count
  // says 5. The values are 100.5 times i, and the fifth, 502.50, is the one left out.
  std::vector<GstPortalDoc> five;
  for (int i = 1; i <= 5; ++i) five.push_back(doc(" INV-7 ", QStringLiteral("0%1-05-2024").arg(i), 100.5 * i));
  // The row takes its name from the first document of the group, so a blank there prints "(no
  // name)" although the other four say Acme.
  five[0].supplierName = " ";
  const auto f = gstPortalCollapseFinding(five);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->severity, "high");
  EXPECT_EQ(f->headline, "1 portal bill number covers more than one document");
  EXPECT_EQ(f->rows, QStringList{"(no name) · bill no INV-7 · 5 documents merged into one: 01-05-2024 100.50, "
                                 "02-05-2024 201.00, 03-05-2024 301.50, 04-05-2024 402.00 ..."});
}

// The collapse finding against its plain reading, over random small registers where numbers repeat in every
// spelling: each key's documents in register order, kept where they differ in both date and value and none
// is an amendment. The values are ones two decimals write apart.
TEST(GstDataQuality, PortalCollapseMatchesThePlainReading) {
  std::mt19937 rng(20240404);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  // The last entry is blank. Documents with a blank GSTIN or number have no key and must stay out
  // of each group, or unrelated bills would merge under it.
  const QString gstins[] = {G, " " + G.toLower(), QStringLiteral("29PQRST6789K1Z2"), QStringLiteral("  ")};
  const QString numbers[] = {"INV/0012", "inv12", " INV-7 ", "7", "", "INV-07"};
  const QString dates[] = {"05-05-2024", "06-05-2024", "07-05-2024"};
  const double values[] = {100, 250.5, 1000};
  // The last years hold hundreds of documents, numbered from a wide range, so repeats fall far apart.
  for (int year = 0; year < 420; ++year) {
    const bool large = year >= 400;
    std::vector<GstPortalDoc> docs;
    // Small years hold 0 to 13 documents, large ones 200 to 599. With up to 600 different numbers,
    // a large year's repeats lie far apart in the register, which tests grouping that must not
    // depend on neighbours.
    for (int i = large ? 200 + pick(400) : pick(14); i > 0; --i) {
      const QString number = large ? QStringLiteral("INV-%1").arg(pick(600)) : numbers[pick(6)];
      docs.push_back(doc(number, dates[pick(3)], values[pick(3)], gstins[pick(4)]));
      docs.back().isAmendment = pick(8) == 0;
      if (pick(4) == 0) docs.back().supplierName = QStringLiteral(" ");
    }
    // The groups hold pointers into docs, so docs must not grow or be reordered after this point.
    // The pointers are added in register order, and that order decides which document gives the
    // name and which four are printed.
    std::map<QString, std::vector<const GstPortalDoc*>> byKey;
    for (const auto& d : docs)
      if (!d.supplierGstin.trimmed().isEmpty() && !d.docNo.trimmed().isEmpty())
        byKey[normalizeDocKey(d.supplierGstin, d.docNo)].push_back(&d);
    QStringList rows;
    for (const auto& [key, group] : byKey) {
      std::set<QString> ds;
      std::set<double> vs;
      bool amended = false;
      for (const auto* d : group) ds.insert(d->docDate), vs.insert(d->value), amended = amended || d->isAmendment;
      // Dates are compared as text and values as exact doubles. That equals the finding's
      // two-decimal comparison just because the chosen values already differ at two decimals;
      // adding values such as 100 and 100.004 would break the match.
      if (group.size() < 2 || amended || ds.size() < 2 || vs.size() < 2) continue;
      QStringList shown;
      for (size_t i = 0; i < group.size() && i < 4; ++i) shown << group[i]->docDate + u' ' + QString::number(group[i]->value, 'f', 2);
      const QString name = group[0]->supplierName.trimmed().isEmpty() ? QStringLiteral("(no name)") : group[0]->supplierName.trimmed();
      rows << name + " · bill no " + group[0]->docNo.trimmed() + " · " + QString::number(group.size()) +
                  " documents merged into one: " + shown.join(", ") + (group.size() >= 5 ? " ..." : "");
    }
    const auto found = gstPortalCollapseFinding(docs);
    // Presence is asserted first because the lines below dereference the optional; when both sides
    // have nothing, the year is done.
    ASSERT_EQ(found.has_value(), !rows.isEmpty()) << "year " << year;
    if (!found) continue;
    EXPECT_EQ(found->rows, rows) << "year " << year;
    EXPECT_EQ(found->headline, rows.size() == 1 ? QStringLiteral("1 portal bill number covers more than one document")
                                                : QString::number(rows.size()) + " portal bill numbers cover more than one document");
  }
}

TEST(GstDataQuality, UnreadableDates) {
  // Only bill A is reported: its month is 13. A blank date counts as absent rather than
  // unreadable, and C parses.
  std::vector<GstPortalDoc> docs{doc("A", "2024-13-01"), doc("B", "  "), doc("C", "07-05-2024")};
  const auto one = gstUnreadableDateFinding(docs);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->headline, "1 portal date the engine could not read");
  EXPECT_EQ(one->rows, QStringList{"Acme · bill A · '2024-13-01' — not a date this engine understands"});

  // The bills go in from day 7 down to day 1 and come out with day 1 first. Bill 3 has no number
  // and still lands third, where its date text puts it; its number would not.
  std::vector<GstPortalDoc> seven;
  for (int i = 7; i >= 1; --i) seven.push_back(doc(i == 3 ? QString() : QString::number(i), QStringLiteral("day %1").arg(i)));
  const auto capped = gstUnreadableDateFinding(seven);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->severity, "high");
  EXPECT_EQ(capped->headline, "7 portal dates the engine could not read");
  ASSERT_EQ(capped->rows.size(), 7);
  EXPECT_EQ(capped->rows[0], "Acme · bill 1 · 'day 1' — not a date this engine understands");
  EXPECT_EQ(capped->rows[2], "Acme · bill (no number) · 'day 3' — not a date this engine understands");
  // The cap leaves six bills and adds one closing line, so seven rows appear for seven bills by
  // coincidence. The headline counts them all, listed or not.
  EXPECT_EQ(capped->rows[6], "... and 1 more, not listed here — this list is capped at 6");
}

TEST(GstDataQuality, OrderOfFindings) {
  // A medium D9, a high D10, a high D11 and a high D13: high by code number, then the medium.
  const auto all = gstDataQuality({party("Alpha Steel"), party("Beta Paper"), voucher("8", 50, false), voucher("8", 50, true)},
                                  {},
                                  {doc("X1", "05-05-2024", 1000), doc("X1", "06-05-2024", 2000), doc("Y", "2024-13-01")});
  QStringList order;
  for (const auto& f : all) order << f.code + u':' + f.severity;
  // Severity outranks the code: D9 has the smallest number but is medium, as its ledgers share no
  // document number, so it comes last.
  EXPECT_EQ(order, (QStringList{"D10:high", "D11:high", "D13:high", "D9:medium"}));
}

TEST(GstDataQuality, CancellationDay) {
  // Month names are read in either case and with dashes, slashes or spaces, and a two-digit year
  // 24 becomes 2024. Impossible days, unknown or four-letter months, three-digit years and
  // trailing characters give an empty string, not a guess.
  const std::vector<std::pair<QString, QString>> cases{
      {"5-Mar-24", "20240305"}, {"05/mar/2024", "20240305"}, {" 5 MAR 2024 ", "20240305"}, {"31-Feb-2024", ""},
      {"2024-03-05", "20240305"}, {"05-03-2024", "20240305"}, {"5-SEPT-2024", ""},      {"5-Xyz-24", ""},
      {"", ""},                   {"5-Mar-224", ""},          {"05-Mar-24T", ""}};
  for (const auto& [in, want] : cases) EXPECT_EQ(gstPortalCancellationDay(in), want) << in.toStdString();
}

// The arguments after the date are the portal's cancellation text and its credit-available text. A
// blank cancellation does not clear one that another bill of the same GSTIN carries.
GstPortalDoc cancelledBill(const QString& number, const QString& date, const QString& cancelled, double tax = 18,
                           const QString& itc = {}) {
  return {G, number, date, 118, QStringLiteral("Acme"), false, tax, cancelled, itc};
}

TEST(GstDataQuality, SupplierCancelled) {
  EXPECT_FALSE(gstSupplierCancelledFinding({doc("1", "05-05-2024")}));

  // The latest cancellation of a GSTIN holds for all its bills; a bill dated on that day is not after it; a
  // bill with no readable date stands with the earlier ones.
  const auto before = gstSupplierCancelledFinding({cancelledBill("1", "10-03-2024", "5-Mar-24"),
                                                   cancelledBill("2", "10-04-2024", "10-Apr-2024"),
                                                   cancelledBill("3", "someday", "")});
  ASSERT_TRUE(before);
  EXPECT_EQ(before->severity, "medium");
  EXPECT_EQ(before->headline, "3 bills from a supplier whose GST registration was cancelled — ₹54.00 of input tax");
  EXPECT_TRUE(before->why.startsWith("The portal's own supplier record says these registrations were cancelled. Every one"));
  // Bill 1 is dated after its own 5 March cancellation but before 10 April, the latest for this
  // GSTIN, so it is not "after". The undated bill sorts first, then the rest by date, and the tax
  // is 3 × 18 = 54.
  EXPECT_EQ(before->rows,
            (QStringList{"Acme · " + G + " · bill 3 of (no date) · ₹18.00 of tax — registration cancelled 10-04-2024; "
                                         "this bill is not dated after it, so the credit may be perfectly good",
                         "Acme · " + G + " · bill 1 of 10-03-2024 · ₹18.00 of tax — registration cancelled 10-04-2024; "
                                         "this bill is not dated after it, so the credit may be perfectly good",
                         "Acme · " + G + " · bill 2 of 10-04-2024 · ₹18.00 of tax — registration cancelled 10-04-2024; "
                                         "this bill is not dated after it, so the credit may be perfectly good"}));

  // Two copies of one bill: the one whose credit the portal shows is kept.
  const auto copies = gstSupplierCancelledFinding({cancelledBill("INV/01", "10-05-2024", "1-Apr-2024", 18, "No"),
                                                   cancelledBill("inv1", "10-05-2024", "", 18, " yes ")});
  ASSERT_TRUE(copies);
  // The kept copy has no cancellation date of its own and takes 1 April from the dropped one, so
  // cancellations must be gathered before copies are removed. " yes " is read without case or
  // spaces, and the tax is counted once, ₹18.00.
  EXPECT_EQ(copies->rows, QStringList{"Acme · " + G + " · bill inv1 of 10-05-2024 · ₹18.00 of tax — invoiced AFTER "
                                                      "cancelling on 01-04-2024, and the portal still says the credit is "
                                                      "available"});
  EXPECT_EQ(copies->headline, "1 bill from a supplier whose GST registration was cancelled — ₹18.00 of input tax, 1 of "
                              "them invoiced afterwards");
  EXPECT_EQ(copies->why,
            "The portal's own supplier record says these registrations were cancelled. On 1 of these bills the supplier "
            "went on invoicing AFTER that date: credit on those was never available, and anything already claimed has to "
            "be reversed with interest — while on 1 of them the portal ALSO reports the credit as available, so nothing "
            "on the return tells the client to look. The rest are dated before the cancellation and may be perfectly "
            "good. A cancellation can be revoked, so establish which is true before claiming or reversing.");

  // The dates run from 11 to 23 June, all after 1 June, so each bill was invoiced after
  // cancellation. Tax is 13 × 18 = 234 over all bills, although twelve are listed and the
  // thirteenth is only counted.
  std::vector<GstPortalDoc> thirteen;
  for (int i = 1; i <= 13; ++i) thirteen.push_back(cancelledBill(QString::number(i), QStringLiteral("%1-06-2024").arg(i + 10), "1-Jun-2024"));
  const auto capped = gstSupplierCancelledFinding(thirteen);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->severity, "high");
  EXPECT_EQ(capped->headline, "13 bills from a supplier whose GST registration was cancelled — ₹234.00 of input tax, 13 "
                              "of them invoiced afterwards");
  ASSERT_EQ(capped->rows.size(), 13);
  EXPECT_EQ(capped->rows[12], "... and 1 more invoiced after cancellation, not listed here — this list is capped at 12");
  // The credit text is blank on these bills, so the clause about the portal also reporting the
  // credit must be absent; it appears only when some bill says yes.
  EXPECT_TRUE(capped->why.contains("On 13 of these bills") && !capped->why.contains("ALSO"));
}

TEST(GstDataQuality, GstinFaults) {
  // The order of the checks decides the message. Short texts such as "2" read as document numbers,
  // and 9917USA0000ABC is reported for its 14 characters before its 99 prefix is looked at. The
  // input is trimmed and upper-cased first, so a lower-case x is reported as 'X'. The PAN is
  // characters 3 to 12.
  const std::vector<std::pair<QString, QString>> cases{
      {"  ", "empty"},
      {"INV-1234", "looks like a document number, not a GSTIN"},
      {"2", "looks like a document number, not a GSTIN"},
      {"27ABCDE1234F1Z", "14 characters, a GSTIN has 15"},
      {"9917USA0000ABC", "14 characters, a GSTIN has 15"},
      {"99ABCDE1234F1Z5", "a 99-series GSTIN, but not in the shape the portal issues"},
      {"27ABCD01234F1Z5", "the PAN inside it (ABCD01234F) is not a PAN — a PAN is five letters, four digits, then one letter"},
      {"47ABCDE1234F1Z5", "15 characters, but not in the shape a GSTIN takes"},
      {"27abcde1234f1x5", "the 14th character is 'X', and a GSTIN always has Z there"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(gstinFault(in), want) << in.toStdString();
}

TEST(GstDataQuality, MalformedGstins) {
  const QString shortGstin = QStringLiteral("27ABCDE1234F1Z");
  const QString letters = QStringLiteral("ABC123");
  // The row is taken by value, so the caller's voucher keeps its name and the changed copy is
  // returned.
  auto named = [](GstPartyRow r, const QString& name) {
    r.supplier = name;
    return r;
  };
  // The first group adds up to 100 + 200 + 300 + 400 = 1000 over four vouchers, one unpaired; its
  // first name is blank, so a later one is shown. The second adds 50 + 70, both paired. The last
  // three vouchers are unpaired yet unreported: a valid GSTIN, an accepted 99-series one and a
  // blank.
  const auto found = gstMalformedGstinFindings({
      named(voucher("1", 100, false, shortGstin), " "), named(voucher("2", 200, false, shortGstin), "Acme"),
      voucher("3", 300, false, shortGstin), voucher("4", 400, true, shortGstin),
      voucher("5", 50, false, letters), voucher("6", 70, false, letters),
      voucher("7", 10, true, G), voucher("8", 10, true, QStringLiteral("9917USA00000ABC")), voucher("9", 10, true, "  "),
  });
  // Ledgers with at least one unpaired voucher form the high finding and those fully paired a
  // separate medium one, so one input can give none, one or two findings.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].severity, "high");
  EXPECT_EQ(found[0].headline, "1 supplier ledger whose GSTIN is not a GSTIN, with bills that did not pair");
  EXPECT_EQ(found[0].rows, QStringList{"Acme · '27ABCDE1234F1Z' — 14 characters, a GSTIN has 15 · 4 voucher(s), ₹1,000.00 "
                                       "— 1 of them did NOT pair and are printed at the client as an exception"});
  EXPECT_EQ(found[1].severity, "medium");
  EXPECT_EQ(found[1].rows, QStringList{"Acme · 'ABC123' — looks like a document number, not a GSTIN · 2 voucher(s), "
                                       "₹120.00 — all 2 paired anyway, on the engine's 'wrong GSTIN in Tally' tier"});
  EXPECT_TRUE(gstMalformedGstinFindings({voucher("7", 10, true, G)}).empty());

  // Sorted by value, largest first, then GSTIN.
  const auto sorted = gstMalformedGstinFindings(
      {voucher("1", 10, true, "2"), voucher("2", 90, true, "1"), voucher("3", 10, true, "0")});
  ASSERT_EQ(sorted.size(), 1u);
  EXPECT_EQ(sorted[0].headline, "3 supplier ledgers whose GSTIN is not a GSTIN, with bills that did not pair");
  // 90 comes first by value. The two ledgers at 10 tie and fall back to GSTIN order, "0" before
  // "2", although "2" was entered first.
  EXPECT_TRUE(sorted[0].rows[0].contains("'1'") && sorted[0].rows[1].contains("'0'") && sorted[0].rows[2].contains("'2'"));
}

TEST(GstDataQuality, DifferentDocumentNumbers) {
  // Three of the eight pairs are kept. Differences in prefix letters or leading zeros alone (123
  // and INV123, A-12 and B-12, INV001 and INV0001), in case alone, or against a blank number are
  // not reported. The kept pairs add up to 50 + 30 + 20 = 100 and are listed by tax, largest
  // first.
  const auto f = gstDifferentDocNumberFinding({pair("AB-15", "AB16", 50), pair("123", "INV123"), pair("A-12", "B-12"),
                                               pair("INV001", "INV0001"), pair("INV-12", "INV-132", 30),
                                               pair("ABC", "XYZ9", 20), pair("x", "X"), pair("", "7")});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->severity, "high");
  EXPECT_EQ(f->headline, "3 matched pairs join two DIFFERENT document numbers - ₹100.00 of input tax");
  EXPECT_EQ(f->rows, (QStringList{
                         "Acme - books AB-15 vs portal AB16 - ₹50.00 of tax - matched by number - SAME LENGTH, one "
                         "character apart - check this is not the supplier's next bill",
                         "Acme - books INV-12 vs portal INV-132 - ₹30.00 of tax - matched by number - one character "
                         "inserted or dropped - reads like a typo",
                         "Acme - books ABC vs portal XYZ9 - ₹20.00 of tax - matched by number - the two numbers share no "
                         "core - the pair rests on the value and the date alone"}));

  std::vector<GstPairedNumbers> eleven;
  // Pair i is XAA against XAB, XBA against XBB and so on up to XKA, with tax i, so the last pair
  // has the most tax until the first is changed below.
  for (int i = 0; i < 11; ++i) eleven.push_back(pair(QStringLiteral("X%1A").arg(QChar(u'A' + i)), QStringLiteral("X%1B").arg(QChar(u'A' + i)), i));
  eleven[0].supplier = QString(40, u'S');
  eleven[0].tier.clear();
  // Only the portal's tax is raised; booksTax stays 0. The pair still moves to the top and prints
  // ₹1,000.00, which shows that both the order and the amount use the portal figure.
  eleven[0].portalTax = 1000;
  const auto capped = gstDifferentDocNumberFinding(eleven);
  ASSERT_TRUE(capped);
  EXPECT_TRUE(capped->headline.startsWith("11 matched pairs"));
  // The list stops at ten rows and adds no "more" line, unlike the date and cancellation findings;
  // the headline still counts all eleven.
  ASSERT_EQ(capped->rows.size(), 10);
  EXPECT_TRUE(capped->rows[0].startsWith(QString(34, u'S') + " - books XAA vs portal XAB - ₹1,000.00 of tax - tier not stated"));
  EXPECT_TRUE(capped->rows[1].contains("XKA"));  // next largest tax

  // The total is the same ₹100.00 as in the first list, which was high, so the amount does not set
  // the severity by itself.
  const auto medium = gstDifferentDocNumberFinding({pair("INV-12", "INV-132")});
  ASSERT_TRUE(medium);
  EXPECT_EQ(medium->severity, "medium");
  EXPECT_EQ(medium->headline, "1 matched pair join two DIFFERENT document numbers - ₹100.00 of input tax");
  EXPECT_FALSE(gstDifferentDocNumberFinding({pair("123", "INV123")}));

  // One number written two ways is no finding, whatever the case, punctuation or letters outside ASCII (sharp
  // s upper-cases to SS); numbers apart by a letter, or by one that upper-cases to two, are.
  const std::vector<std::pair<QString, QString>> same{
      {"inv-0012", "INV0012"}, {"a/b 7", "AB7"}, {"--", "/"}, {"7-", "7"}, {"", "-"}, {QString::fromUtf8("ß-1"), "SS1"}};
  const std::vector<std::pair<QString, QString>> apart{{"AB7", "AB8"}, {QString::fromUtf8("Aß-B"), "AB"}};
  // The pairs that must be ignored go in first with ₹100.00 each, so counting even one of them
  // would change both the number of pairs and the ₹200.00 in the headline.
  std::vector<GstPairedNumbers> mixed;
  for (const auto& [books, portal] : same) mixed.push_back(pair(books, portal));
  for (const auto& [books, portal] : apart) mixed.push_back(pair(books, portal));
  const auto told = gstDifferentDocNumberFinding(mixed);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->headline, "2 matched pairs join two DIFFERENT document numbers - ₹200.00 of input tax");
  ASSERT_EQ(told->rows.size(), 2);
  EXPECT_TRUE(told->rows[0].contains("books AB7 vs portal AB8")) << told->rows[0].toStdString();
  EXPECT_TRUE(told->rows[1].contains(QString::fromUtf8("books Aß-B vs portal AB"))) << told->rows[1].toStdString();
}

TEST(GstDataQuality, OneDocumentTwoVouchers) {
  // Only the books' tax varies; the portal's filed tax stays at 180 from pair(). The portal number
  // defaults to lower case, and its spelling is what the grouping has to see through.
  auto claim = [](const QString& voucherNo, double tax, const QString& portalNo = QStringLiteral("inv-9")) {
    GstPairedNumbers p = pair("INV-9", portalNo, 180);
    p.voucherNumber = voucherNo;
    p.booksTax = tax;
    return p;
  };
  // All three vouchers fall on document INV-9, since " INV-9 " and "inv-9" are one number. 0.005
  // prints as ₹0.01 and -0.004 as -₹0.00, yet neither counts as claiming tax, so just the first
  // voucher claims and the finding stays medium.
  const auto one = gstOneDocTwoVouchersFinding({claim("1", 180), claim("", 0.005, " INV-9 "), claim("3", -0.004)});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->severity, "medium");
  EXPECT_EQ(one->headline, "1 portal document backing more than one voucher");
  EXPECT_EQ(one->rows, QStringList{"Acme " + G + " - document INV-9 of 07-05-2024, ₹180.00 of tax filed ONCE, is matched "
                                                 "by 3 vouchers: 1 on 2024-05-07 claiming ₹180.00, (no number) on "
                                                 "2024-05-07 claiming ₹0.01, 3 on 2024-05-07 claiming -₹0.00. Only one "
                                                 "claims input tax."});
  const auto none = gstOneDocTwoVouchersFinding({claim("1", 0), claim("2", 0)});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->rows[0].endsWith(" Only one claims input tax."));
  // Two vouchers claiming 180 each make it high. The third is on another document, where it stands
  // alone, so it adds no row.
  const auto both = gstOneDocTwoVouchersFinding({claim("1", 180), claim("2", 180), claim("3", 1, "other")});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->severity, "high");
  EXPECT_TRUE(both->rows[0].endsWith(
      " Both claim input tax, so this reads as the same credit taken twice unless one reference is mistyped."));
  EXPECT_EQ(both->rows.size(), 1);
}

}  // namespace gst_data_quality_test
