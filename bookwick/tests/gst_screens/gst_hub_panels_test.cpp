// The hub's status column (credit and supplier panels), its action tiles and band, and where they lead:
// tables over the engine's own month, year and supplier records, on a fake clock.
#include "gst_hub_panels.h"
#include "gst_hub_tiles.h"

#include "core/clock.h"

#include <gtest/gtest.h>

namespace gst_hub_panels_test {

using namespace Qt::StringLiterals;
using namespace gst_screens;
using gst_engine::GstMonthStat;

// Local midnight, as the records read their dates.
QDateTime localAt(int y, int m, int d, int h = 0, int min = 0) {
  // The parts are read as wall-clock time in the machine's own zone and then turned into UTC, so
  // the fixture's 12:00 means local noon wherever the test runs.
  return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toUTC();
}

// The period text and the month and year numbers are passed separately, so a test can make them
// disagree. The defaults describe a quiet month: 10 documents, nothing blocked, nothing unfiled.
// The financial year stays "2024-25" unless given, even for a month outside it, so only tests that
// read the year need to set it.
GstMonthStat month(const QString& period, int m, int y, double tax, int docs = 10, int blocked = 0, int notFiled = 0,
                   const QString& fy = u"2024-25"_s) {
  return GstMonthStat(Json{{"period", period.toStdString()}, {"financialYear", fy.toStdString()}, {"month", m},
                           {"year", y}, {"documents", docs}, {"totalTax", tax}, {"taxAtRisk", 0},
                           {"itcBlocked", blocked}, {"gstr3bNotFiled", notFiled}});
}

// Going through the JSON reader lets a test leave keys out and see what the panel makes of a
// partial answer.
gst_engine::GstSupplierRanking ranking(const Json& j) { return gst_engine::GstSupplierRanking::fromJson(j); }

// The panels judge a month as settled or still filling by the current time, so these tests need a
// fixed one. On 10 June 2025 a March 2025 month counts as settled and June 2025 as provisional;
// moving the date can change the expected tails and footers.
class HubPanels : public ::testing::Test {
 protected:
  // Well after every month below has settled.
  FakeClock clock{localAt(2025, 6, 10, 12)};
  // Declared after the clock it refers to, so it is destroyed first and never outlives that clock.
  ScopedClock scoped{clock};
};

// A percentage appears only when the latest month is settled, the calendar month just before it is
// held, and that month's tax is not zero. Otherwise both the change and the "vs" text stay empty.
TEST_F(HubPanels, CreditPanelChangeTagAndFooterByTheMonths) {
  // The last field is compared only for rows whose tail is Change; in the others its false is a
  // filler, not an expectation.
  struct Case {
    const char* name;
    std::vector<GstMonthStat> stats;
    GstCreditPanel::Tail tail;
    QString change, versus;
    bool rising;
  };
  // The change is the difference over the size of the earlier month. 954 against 1000 is -46 /
  // 1000 = -4.6%, shown as -5%; 100 against -200 is 300 / 200 = +150%, where dividing by the
  // signed -200 would turn a rise into a fall. An earlier tax of 0 gives no percentage, as there
  // is nothing to divide by. Equal months read "+0%" and count as rising. The "down 4.6" row lists
  // March first to show that input order does not matter.
  const Case cases[] = {
      {"one settled month", {month(u"2025-03"_s, 3, 2025, 1000)}, GstCreditPanel::Tail::None, u""_s, u""_s, false},
      {"one provisional month", {month(u"2025-06"_s, 6, 2025, 1000)}, GstCreditPanel::Tail::StillFilling, u""_s, u""_s,
       false},
      {"previous tax 0", {month(u"2025-02"_s, 2, 2025, 0), month(u"2025-03"_s, 3, 2025, 500)},
       GstCreditPanel::Tail::None, u""_s, u""_s, false},
      {"no change", {month(u"2025-02"_s, 2, 2025, 800), month(u"2025-03"_s, 3, 2025, 800)},
       GstCreditPanel::Tail::Change, u"+0%"_s, u"vs Feb"_s, true},
      {"down 4.6", {month(u"2025-03"_s, 3, 2025, 954), month(u"2025-02"_s, 2, 2025, 1000)},
       GstCreditPanel::Tail::Change, u"-5%"_s, u"vs Feb"_s, false},
      {"against a negative month", {month(u"2025-02"_s, 2, 2025, -200), month(u"2025-03"_s, 3, 2025, 100)},
       GstCreditPanel::Tail::Change, u"+150%"_s, u"vs Feb"_s, true},
      // Months not held leave gaps: October is compared with September or with nothing, never with August.
      {"a month missing before the latest", {month(u"2024-08"_s, 8, 2024, 700), month(u"2024-10"_s, 10, 2024, 900)},
       GstCreditPanel::Tail::None, u""_s, u""_s, false},
      {"the month before after a gap", {month(u"2024-08"_s, 8, 2024, 700), month(u"2024-09"_s, 9, 2024, 800),
                                        month(u"2024-10"_s, 10, 2024, 1000)},
       GstCreditPanel::Tail::Change, u"+25%"_s, u"vs Sep"_s, true},
      {"January against December", {month(u"2024-12"_s, 12, 2024, 400), month(u"2025-01"_s, 1, 2025, 300)},
       GstCreditPanel::Tail::Change, u"-25%"_s, u"vs Dec"_s, false},
      {"the same month a year before", {month(u"2024-03"_s, 3, 2024, 400), month(u"2025-03"_s, 3, 2025, 300)},
       GstCreditPanel::Tail::None, u""_s, u""_s, false},
      // A provisional latest month has no change even with a month before it.
      {"provisional after a settled month", {month(u"2025-05"_s, 5, 2025, 900), month(u"2025-06"_s, 6, 2025, 100)},
       GstCreditPanel::Tail::StillFilling, u""_s, u""_s, false},
  };
  // The name is printed with a failed check, since the line number alone would not tell which row
  // broke.
  for (const Case& c : cases) {
    // The true says the months have arrived; with false an empty list would mean they are still
    // being read.
    const GstCreditPanel p = gstCreditPanel(c.stats, true);
    EXPECT_EQ(p.show, GstCreditPanel::Show::Card) << c.name;
    EXPECT_EQ(p.tail, c.tail) << c.name;
    EXPECT_EQ(p.change, c.change) << c.name;
    EXPECT_EQ(p.versus, c.versus) << c.name;
    if (c.tail == GstCreditPanel::Tail::Change) {
      EXPECT_EQ(p.rising, c.rising) << c.name;
    }
  }
}

// As text "A" < "A2" < "B", so "B" (January 2020) is the latest and "A2" (December 2019) the one
// before it, although "A" carries April 2030. The comparison is still allowed because December
// 2019 is the calendar month before January 2020: 2000 against 1000 gives +100%.
TEST_F(HubPanels, TheLatestMonthGoesByThePeriodTextNotByTheCalendar) {
  // "B" sorts after "A" and "A2" though its year is earlier than "A"'s.
  const GstCreditPanel p = gstCreditPanel(
      {month(u"B"_s, 1, 2020, 2000, 7), month(u"A"_s, 4, 2030, 5000, 3), month(u"A2"_s, 12, 2019, 1000, 3)}, true);
  EXPECT_EQ(p.latestLabel, u"Jan 2020"_s);
  EXPECT_EQ(p.tax, u"₹ 2.0 K"_s);
  EXPECT_EQ(p.documents, u"input tax  ·  7 documents"_s);
  EXPECT_EQ(p.change, u"+100%"_s);
  EXPECT_EQ(gstCreditPanel({month(u"2025-03"_s, 3, 2025, 100, 1)}, true).documents, u"input tax  ·  1 document"_s);
  EXPECT_EQ(p.versus, u"vs Dec"_s);
}

// The box colours follow the counts alone, while the footer also depends on whether the month has
// settled.
TEST_F(HubPanels, RiskBoxesAndFooters) {
  const GstCreditPanel clear = gstCreditPanel({month(u"2025-03"_s, 3, 2025, 100)}, true);
  EXPECT_EQ(clear.footer, GstCreditPanel::Footer::Clear);
  EXPECT_EQ(clear.footerText, u"Nothing flagged in Mar 2025."_s);
  EXPECT_EQ(clear.blocked, (GstRiskBox{u"0"_s, u"ITC not available"_s, {GstRole::NeutralFill}, {GstRole::MutedText}}));

  // The last three arguments are 10 documents, 2 blocked and 3 not filed. In a settled month
  // either count above zero rules out the "Nothing flagged" footer, and the late-filing hint no
  // longer applies, so no footer is left.
  const GstCreditPanel risky = gstCreditPanel({month(u"2025-03"_s, 3, 2025, 100, 10, 2, 3)}, true);
  EXPECT_EQ(risky.footer, GstCreditPanel::Footer::None);
  EXPECT_EQ(risky.blocked, (GstRiskBox{u"2"_s, u"ITC not available"_s, {GstRole::DangerFill}, {GstRole::Danger}}));
  EXPECT_EQ(risky.notFiled,
            (GstRiskBox{u"3"_s, u"Supplier 3B not filed"_s, {GstRole::WarningFill}, {GstRole::Warning}}));

  // Still filling: unfiled 3B may yet be filed; blocked credit alone gives no footer.
  const GstCreditPanel filling = gstCreditPanel({month(u"2025-06"_s, 6, 2025, 100, 10, 0, 4)}, true);
  EXPECT_EQ(filling.footerText, u"Suppliers can still file for this period — expect this to fall."_s);
  // June is still provisional here, yet with 0 unfiled returns there is no filing to wait for, and
  // with 2 blocked documents the month cannot be called clear.
  const GstCreditPanel blockedOnly = gstCreditPanel({month(u"2025-06"_s, 6, 2025, 100, 10, 2, 0)}, true);
  EXPECT_EQ(blockedOnly.footer, GstCreditPanel::Footer::None);
  EXPECT_EQ(blockedOnly.footerText, u""_s);
}

// An empty list has two meanings, told apart by the flag: not loaded yet shows the reading state,
// loaded but empty hides the panel.
TEST_F(HubPanels, BeforeTheMonthsArriveTheCreditPanelReadsOrStandsAside) {
  EXPECT_EQ(gstCreditPanel({}, false).show, GstCreditPanel::Show::Reading);
  EXPECT_EQ(gstCreditPanel({}, true).show, GstCreditPanel::Show::Nothing);
}

TEST_F(HubPanels, CompactMoney) {
  // The unit is chosen from the size of the amount before rounding: 99999 is under one lakh, so it
  // becomes 99.999 K and prints as 100.0 K, not 1.00 L. The sign plays no part in that choice, so
  // -150000 is still shown in lakhs. Crore and lakh keep two decimals, thousands one, smaller
  // amounts none.
  const std::pair<double, QString> cases[] = {{12345678, u"₹ 1.23 Cr"_s}, {250000, u"₹ 2.50 L"_s},
                                              {1500, u"₹ 1.5 K"_s},       {999.4, u"₹ 999"_s},
                                              {99999, u"₹ 100.0 K"_s},    {-150000, u"₹ -1.50 L"_s}};
  for (const auto& [amount, text] : cases) EXPECT_EQ(gstHubMoney(amount), text) << amount;
}

// No ranking at all hides the panel, whereas a ranking with an empty supplier list is an answer in
// itself and says that none is at risk, even with 4 suppliers in total.
TEST_F(HubPanels, SuppliersPanel) {
  EXPECT_EQ(gstSuppliersPanel(std::nullopt).show, GstSuppliersPanel::Show::Nothing);
  EXPECT_EQ(gstSuppliersPanel(ranking(Json{{"suppliers", Json::array()}, {"totalSuppliers", 4}})).show,
            GstSuppliersPanel::Show::NoneAtRisk);

  // The second name is a single space, not an empty string, to check that blank names are trimmed
  // before the GSTIN takes their place.
  const Json rows = Json::array(
      {Json{{"supplierGstin", "29AAAAA0000A1Z5"}, {"supplierName", "Asha Traders"}, {"taxAtRisk", 40000}, {"totalTax", 120000},
            {"gstr3bNotFiled", 2}, {"itcBlocked", 1}},
       Json{{"supplierGstin", "27BBBBB1111B1Z5"}, {"supplierName", " "}, {"taxAtRisk", 10000}, {"totalTax", 15000}}});
  const GstSuppliersPanel p = gstSuppliersPanel(ranking(
      Json{{"suppliers", rows}, {"totalSuppliers", 12}, {"riskySuppliers", 2}, {"totalTaxAtRisk", 50000},
           {"suppliersNotYetDue", 1}, {"totalTaxNotYetDue", 2500}}));
  ASSERT_EQ(p.show, GstSuppliersPanel::Show::Card);
  EXPECT_EQ(p.counts, u"2 of 12"_s);
  EXPECT_EQ(p.atRisk, u"₹ 50.0 K"_s);
  // The 2.5 K not yet due is reported apart from the 50.0 K at risk; adding the two would present
  // suppliers who are still on time as late.
  EXPECT_EQ(p.notYetDue, u"A further ₹ 2.5 K sits with 1 supplier whose GSTR-3B is not due yet — not late, and not "
                         u"counted above."_s);
  ASSERT_EQ(p.rows.size(), 2);
  // The final number is the bar's share, measured against the larger amount at risk, 40000: this
  // row gets 40000 / 40000 = 1.0 and the next 10000 / 40000 = 0.25. Measured against the 50000
  // total they would be 0.8 and 0.2.
  EXPECT_EQ(p.rows[0], (GstSupplierLine{u"Asha Traders"_s, u"29AAAAA0000A1Z5"_s, u"₹ 40.0 K"_s,
                                        u"2 without GSTR-3B  ·  1 ITC blocked"_s, u"of ₹ 1.20 L"_s, 1.0}));
  // Neither note: an empty left text, the total still at the right; a blank name shows the GSTIN.
  EXPECT_EQ(p.rows[1], (GstSupplierLine{u"27BBBBB1111B1Z5"_s, u"27BBBBB1111B1Z5"_s, u"₹ 10.0 K"_s, u""_s,
                                        u"of ₹ 15.0 K"_s, 0.25}));

  const GstSuppliersPanel three = gstSuppliersPanel(ranking(
      Json{{"suppliers", rows}, {"suppliersNotYetDue", 3}, {"totalTaxNotYetDue", 900}}));
  EXPECT_EQ(three.notYetDue, u"A further ₹ 900 sits with 3 suppliers whose GSTR-3B is not due yet — not late, and not "
                             u"counted above."_s);
  // With the not-yet-due keys absent the sentence is left out altogether, instead of speaking of 0
  // suppliers.
  EXPECT_EQ(gstSuppliersPanel(ranking(Json{{"suppliers", rows}})).notYetDue, u""_s);

  // Amounts at risk below one rupee are scaled against 1, not against themselves.
  const GstSuppliersPanel tiny = gstSuppliersPanel(ranking(Json{
      {"suppliers", Json::array({Json{{"gstin", "X"}, {"taxAtRisk", 0.5}}})}}));
  EXPECT_DOUBLE_EQ(tiny.rows[0].share, 0.5);
}

// The column is gated by the number of files held, summed over the years, and not by whether
// statistics happen to be present.
TEST_F(HubPanels, TheStatusColumnWaitsForFilesHeld) {
  const std::vector<GstMonthStat> stats{month(u"2025-03"_s, 3, 2025, 100)};
  // Years are listed here but their counts are 0, so a check for the mere presence of years would
  // wrongly open the column.
  const auto none = gst_engine::GstYears::fromJson(Json{{"financialYears", {"2024-25"}}, {"downloaded", {{"2024-25", 0}, {"2023-24", 0}}}});
  const auto some = gst_engine::GstYears::fromJson(Json{{"downloaded", {{"2024-25", 3}, {"2023-24", 5}}}});
  EXPECT_EQ(gstFilesHeld(std::nullopt), 0);
  EXPECT_EQ(gstFilesHeld(none), 0);
  // 3 + 5 over the two years.
  EXPECT_EQ(gstFilesHeld(some), 8);
  // All counts 0: the empty card, though month statistics exist.
  EXPECT_TRUE(gstStatusColumn(none, stats, true, std::nullopt).empty);
  EXPECT_TRUE(gstStatusColumn(std::nullopt, stats, true, std::nullopt).empty);
  const GstStatusColumn shown = gstStatusColumn(some, stats, true, std::nullopt);
  EXPECT_FALSE(shown.empty);
  EXPECT_EQ(shown.credit.show, GstCreditPanel::Show::Card);
  // The ranking is missing in this call, which hides its own panel only; the credit card beside it
  // is still shown.
  EXPECT_EQ(shown.suppliers.show, GstSuppliersPanel::Show::Nothing);

  // The true asks for the dark colours. The month has nothing blocked and nothing unfiled, so the
  // look must carry the muted ink and the icon colour of the clear footer.
  const GstHubStatusColumnLook v = gstStatusColumnLook(shown, true);
  EXPECT_EQ(v.credit.blocked.ink, QColor::fromRgba(0xFF8A8A9Au));
  EXPECT_EQ(v.credit.footerIconColor, QColor::fromRgba(0xFF86EFACu));
}

// No clock is installed: the labels, the tile and the band are worked out from a file count and
// names alone.
TEST(HubTiles, LabelsTileAndBand) {
  EXPECT_EQ(gstUnreadableFilesLabel(1), u"1 portal file"_s);
  EXPECT_EQ(gstUnreadableFilesLabel(3), u"3 portal files"_s);

  const GstFeatureTile open = gstFeatureTile(0);
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.subtitle, u"Match your Tally purchases against what suppliers reported"_s);
  EXPECT_EQ(open.icon, u"fact-check"_s);
  const GstFeatureTile closed = gstFeatureTile(1);
  EXPECT_FALSE(closed.open);
  EXPECT_EQ(closed.subtitle, u"Closed — 1 portal file could not be read, so the portal side is incomplete"_s);
  EXPECT_EQ(closed.icon, u"lock"_s);
  EXPECT_EQ(closed.trailing, u"block"_s);
  const GstHubTileLook light = gstFeatureTileLook(open, false);
  const QColor ground = light.ground;
  // Colour and opacity are checked apart because rgb() drops the alpha. The tolerance of 0.004 is
  // about one step of an 8-bit alpha channel (1 / 255), which leaves room for rounding when the
  // opacity is stored.
  EXPECT_EQ(ground.rgb(), QColor::fromRgba(0xFF1A6FD8u).rgb());
  EXPECT_NEAR(ground.alphaF(), 0.055, 0.004);
  EXPECT_EQ(gstFeatureTileLook(closed, true).ground, QColor::fromRgba(0xFF252535u));

  const GstIncompleteBand one = gstIncompleteBand(1, {u"2024-25/04/GSTR2B.json"_s});
  EXPECT_EQ(one.title, u"1 portal file on this computer could not be read"_s);
  EXPECT_EQ(one.names, QStringList{u"2024-25/04/GSTR2B.json"_s});
  EXPECT_EQ(one.more, u""_s);

  // The count and the names are separate inputs. With 3 files and no names the title still says 3,
  // and there is no "and 3 more", since that would follow an empty list.
  const GstIncompleteBand unnamed = gstIncompleteBand(3, {});
  EXPECT_EQ(unnamed.title, u"3 portal files on this computer could not be read"_s);
  EXPECT_TRUE(unnamed.body.startsWith(u"Every document in an unreadable file is missing from the portal side."_s));
  EXPECT_TRUE(unnamed.names.isEmpty());
  EXPECT_EQ(unnamed.more, u""_s);

  QStringList eight;
  for (int i = 1; i <= 8; ++i) eight << u"file%1.json"_s.arg(i);
  // At most six names are listed, and the rest are counted: 8 - 6 = 2. Exactly six, checked last,
  // must leave no "and 0 more".
  const GstIncompleteBand many = gstIncompleteBand(8, eight);
  EXPECT_EQ(many.names, eight.mid(0, 6));
  EXPECT_EQ(many.more, u"and 2 more"_s);
  EXPECT_EQ(gstIncompleteBand(6, eight.mid(0, 6)).more, u""_s);
}

// The answer for Books vs Portal has three forms: nothing to do, a refusal sentence, or a page to
// open. The other destinations either give a page or no value.
TEST(HubTiles, WhereTheTilesAndRowsLead) {
  const std::optional<QString> none;
  const std::optional<QString> company = u"acme"_s;

  // Books vs Portal: nothing without a company; refused, the same sentence each time, while a file is unreadable.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(gstOpenBooksMatch(none, 0)));
  // The missing company is tested before the unreadable files, so no refusal is shown when there
  // is nothing to compare.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(gstOpenBooksMatch(none, 2)));
  const auto refused = gstOpenBooksMatch(company, 2);
  // Stops the test here if the form is wrong; std::get on the next line would throw instead.
  ASSERT_TRUE(std::holds_alternative<QString>(refused));
  EXPECT_EQ(std::get<QString>(refused),
            u"Books vs Portal is not available while 2 portal files could not be read. Every document in an "
            u"unreadable file is missing from the portal side, and the comparison would report the bills that match "
            u"them as bills you never recorded. Download those months again, then try once more."_s);
  EXPECT_EQ(std::get<QString>(gstOpenBooksMatch(company, 2)), std::get<QString>(refused));
  const auto opened = gstOpenBooksMatch(company, 0);
  ASSERT_TRUE(std::holds_alternative<GstPageOpen>(opened));
  EXPECT_EQ(std::get<GstPageOpen>(opened), (GstPageOpen{GstHubPage::BooksMatch, {{u"companyId"_s, u"acme"_s}}}));

  // This page takes no count of unreadable files, so they do not close it as they close Books vs
  // Portal.
  EXPECT_EQ(gstOpenReconciliation(none), std::nullopt);
  EXPECT_EQ(gstOpenReconciliation(company), (GstPageOpen{GstHubPage::Reconciliation, {{u"companyId"_s, u"acme"_s}}}));

  // A year keeps the supplier empty; a supplier keeps every year.
  const QVariantMap forYear{{u"companyId"_s, u"acme"_s}, {u"financialYear"_s, u"2023-24"_s}, {u"supplierGstin"_s, u""_s}};
  // The maps are compared whole, so the supplier key has to be present with an empty value;
  // leaving it out would fail.
  EXPECT_EQ(gstOpenRegisterForYear(company, u"2023-24"_s), (GstPageOpen{GstHubPage::Register, forYear}));
  // An empty year is refused on this path, although the supplier path below passes an empty year
  // on purpose to mean all of them.
  EXPECT_EQ(gstOpenRegisterForYear(company, u""_s), std::nullopt);
  EXPECT_EQ(gstOpenRegisterForYear(none, u"2023-24"_s), std::nullopt);
  const QVariantMap forSupplier{{u"companyId"_s, u"acme"_s}, {u"financialYear"_s, u""_s},
                                {u"supplierGstin"_s, u"29AAAAA0000A1Z5"_s}};
  EXPECT_EQ(gstOpenRegisterForSupplier(company, u"29AAAAA0000A1Z5"_s), (GstPageOpen{GstHubPage::Register, forSupplier}));
  EXPECT_EQ(gstOpenRegisterForSupplier(none, u"29AAAAA0000A1Z5"_s), std::nullopt);

  // A month opens its whole year; a month without a year opens nothing.
  EXPECT_EQ(gstOpenRegisterForMonth(company, month(u"2024-05"_s, 5, 2024, 10, 1, 0, 0, u"2024-25"_s))->properties,
            (QVariantMap{{u"companyId"_s, u"acme"_s}, {u"financialYear"_s, u"2024-25"_s}, {u"supplierGstin"_s, u""_s}}));
  // The period, month and year number are all filled in, yet no financial year is worked out from
  // them: only the record's own text counts.
  EXPECT_EQ(gstOpenRegisterForMonth(company, month(u"2024-05"_s, 5, 2024, 10, 1, 0, 0, u""_s)), std::nullopt);
}

}  // namespace gst_hub_panels_test
