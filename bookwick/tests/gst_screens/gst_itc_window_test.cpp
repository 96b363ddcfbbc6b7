// The ITC window: which years show as rows, in the denied strip or in the cannot-compare note, the days
// left around the 30 November edge, and every sentence, over the engine's own year records on a fake clock.
#include "gst_itc_window.h"

#include "core/clock.h"
#include "gst_roles.h"

#include <gtest/gtest.h>

namespace gst_itc_window_test {

using namespace Qt::StringLiterals;
using gst_engine::GstItcYear;

// Takes a local wall-clock time and returns it in UTC. The cases can thus name local days, such as
// midnight on 29 November, whatever time zone the machine runs in.
QDateTime localAt(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toUTC();
}

// Builds a comparable year with 100000 available. Keys in extra replace these defaults or are
// added to them: {{"comparable", false}} keeps the 100000 but turns the year non-comparable.
GstItcYear year(const char* fy, Json extra = Json::object()) {
  Json j{{"financialYear", fy}, {"available", 100000}, {"comparable", true}};
  for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
  return GstItcYear(j);
}

// Keeps the row order, so a comparison checks both which years were chosen and how they are
// sorted.
QStringList shownYears(const GstItcWindowView& v) {
  QStringList out;
  for (const GstItcRow& r : v.rows) out << r.financialYear;
  return out;
}

// At noon on 10 June 2025 the window for 2023-24 has closed (30 November 2024) and the one for
// 2024-25 is open until 30 November 2025. The clock is declared before the ScopedClock that refers
// to it and so outlives it.
class ItcWindow : public ::testing::Test {
 protected:
  FakeClock clock{localAt(2025, 6, 10, 12)};
  ScopedClock scoped{clock};
};

// Days are whole days up to local midnight at the start of 30 November, with the fraction dropped
// toward zero. At 00:00 on the 29th that is 1; a minute later it is 0; at noon on the 30th minus a
// half still gives 0; on 1 December it is -1.
TEST_F(ItcWindow, TheDaysAroundTheOuterDate) {
  struct Case {
    QDateTime at;
    qint64 days;
    QString text, date;
  };
  const Case cases[] = {
      {localAt(2025, 11, 29), 1, u"1 days left"_s, u"closes 30 Nov 2025"_s},
      {localAt(2025, 11, 29, 0, 1), 0, u"window closed"_s, u"30 Nov 2025"_s},
      {localAt(2025, 11, 30, 12), 0, u"window closed"_s, u"30 Nov 2025"_s},
      {localAt(2025, 12, 1), -1, u"window closed"_s, u"30 Nov 2025"_s},
  };
  for (const Case& c : cases) {
    // The clock is moved before the year is built and viewed, as the day count depends on the
    // current time.
    clock.setNow(c.at);
    const GstItcYear y = year("2024-25");
    EXPECT_EQ(y.daysLeft(), c.days) << c.at.toString().toStdString();
    const GstItcWindowView v = GstItcWindow::view({y}, true);
    ASSERT_EQ(v.rows.size(), 1);
    EXPECT_EQ(v.rows[0].days, c.text);
    EXPECT_EQ(v.rows[0].dateLine, c.date);
    // A count of 0 already reads as closed; only a positive count keeps the row open.
    EXPECT_EQ(v.rows[0].open, c.days > 0);
  }
  // From 1 August at 12:00 to 30 November at 00:00 is 120 and a half days, shown as 120. That is
  // already near enough for the closing-soon mark and the warning colour.
  clock.setNow(localAt(2025, 8, 1, 12));
  const GstItcRow soon = GstItcWindow::view({year("2024-25")}, true).rows[0];
  EXPECT_EQ(soon.days, u"120 days left"_s);
  EXPECT_TRUE(soon.closingSoon);
  EXPECT_EQ(soon.daysRole, GstRole::Warning);
}

// On 10 January 2025 all five years are closed. 2022-23 and 2021-22 are rows for being the most
// recent, 2019-20 for its cancelled tax, while 2020-21 and 2018-19 have neither claim. The years
// go in unsorted and come out newest first.
TEST_F(ItcWindow, FiveClosedYearsShowTheTwoRecentAndAnOlderOneWithCancelledTax) {
  clock.setNow(localAt(2025, 1, 10));
  std::vector<GstItcYear> years;
  for (const char* fy : {"2018-19", "2020-21", "2022-23", "2021-22"}) years.push_back(year(fy));
  years.push_back(year("2019-20", {{"cancelledTax", 4200}, {"cancelledDocs", 1}}));
  const GstItcWindowView v = GstItcWindow::view(years, true);
  EXPECT_EQ(v.show, GstItcWindowView::Show::Full);
  EXPECT_EQ(shownYears(v), (QStringList{u"2022-23"_s, u"2021-22"_s, u"2019-20"_s}));
  // One row with cancelled tax is enough to add the third figure to every row; the column then
  // needs more room, so wideFrom is 770 here against 600 without it.
  EXPECT_TRUE(v.deregisteredColumn);
  EXPECT_EQ(v.wideFrom, 770);
  for (const GstItcRow& r : v.rows) ASSERT_EQ(r.figures.size(), 3) << r.financialYear.toStdString();
  EXPECT_EQ(v.rows[2].figures[2].value, u"₹ 4.2 K"_s);
  EXPECT_EQ(v.rows[2].figures[2].caption, u"supplier deregistered · 1 bill"_s);
  EXPECT_EQ(v.rows[2].figures[2].role, GstRole::Danger);
  // A year without cancelled tax still fills the third column, with a dash, "0 bills" and the
  // muted colour, so that the columns stay aligned.
  EXPECT_EQ(v.rows[0].figures[2].value, u"—"_s);
  EXPECT_EQ(v.rows[0].figures[2].caption, u"supplier deregistered · 0 bills"_s);
  EXPECT_EQ(v.rows[0].figures[2].role, GstRole::MutedText);
  // Shown as a row, 2019-20 is never in the denied strip.
  EXPECT_EQ(v.denied, u""_s);
}

// Of the older closed years with cancelled tax, at most two more are rows (the most recent); the rest are
// denied-strip years.
TEST_F(ItcWindow, AtMostTwoOlderClosedYearsWithCancelledTax) {
  clock.setNow(localAt(2025, 1, 10));
  const Json cancelled{{"cancelledTax", 1500}, {"cancelledDocs", 2}};
  // Two recent closed years plus two older ones with cancelled tax: the older pair just fits the
  // limit, so there are four rows and nothing is left for the strip.
  std::vector<GstItcYear> years{year("2022-23"), year("2021-22"), year("2020-21", cancelled), year("2019-20", cancelled)};
  const GstItcWindowView two = GstItcWindow::view(years, true);
  EXPECT_EQ(shownYears(two), (QStringList{u"2022-23"_s, u"2021-22"_s, u"2020-21"_s, u"2019-20"_s}));
  EXPECT_EQ(two.denied, u""_s);

  // 2017-18 is added before 2018-19, yet the strip lists 2018-19 first: its order comes from the
  // years and not from the list.
  years.push_back(year("2017-18", cancelled));
  years.push_back(year("2018-19", cancelled));
  const GstItcWindowView four = GstItcWindow::view(years, true);
  EXPECT_EQ(shownYears(four), (QStringList{u"2022-23"_s, u"2021-22"_s, u"2020-21"_s, u"2019-20"_s}));
  EXPECT_EQ(four.denied, u"Credit denied outright — the supplier's registration was already cancelled when the bill was "
                         u"issued: FY 2018-19 ₹ 1.5 K on 2 bills  ·  FY 2017-18 ₹ 1.5 K on 2 bills."_s);
}

// Runs on the fixture's date, 10 June 2025, when 2024-25 and 2025-26 are open. The years are
// passed unsorted, and the final argument, false, is what turns reviewEnabled off.
TEST_F(ItcWindow, OpenYearsFiguresAndTheirColours) {
  const GstItcWindowView v = GstItcWindow::view(
      {year("2023-24", {{"difference", -5}}),
       year("2024-25", {{"difference", 150000}, {"atRisk", 2500}, {"claimed", 90000}}),
       year("2025-26", {{"difference", 0}}), year("2022-23", {{"difference", 800}, {"atRisk", 10}}),
       year("2021-22"), year("2020-21")},
      false);
  // The two open years, then the two most recent closed ones; older closed years without cancelled tax stay out.
  EXPECT_EQ(shownYears(v), (QStringList{u"2025-26"_s, u"2024-25"_s, u"2023-24"_s, u"2022-23"_s}));
  EXPECT_FALSE(v.deregisteredColumn);
  EXPECT_EQ(v.wideFrom, 600);
  EXPECT_FALSE(v.reviewEnabled);
  const GstItcRow& open = v.rows[1];
  EXPECT_EQ(open.yearLabel, u"FY 2024-25"_s);
  // From 100000 up amounts are written in lakh, so 150000 becomes 1.50 L; 2500 below becomes 2.5
  // K.
  EXPECT_EQ(open.figures[0].value, u"₹ 1.50 L"_s);
  EXPECT_EQ(open.figures[0].caption, u"not yet in GSTR-3B"_s);
  EXPECT_EQ(open.figures[0].role, GstRole::StrongText);
  EXPECT_EQ(open.figures[1].value, u"₹ 2.5 K"_s);
  EXPECT_EQ(open.figures[1].role, GstRole::Warning);
  // The offered amount is the 100000 default of year(); the claimed part appears because this year
  // sets "claimed".
  EXPECT_EQ(open.detail, u"GSTR-2B offered ₹ 1.00 L  ·  GSTR-3B took up ₹ 90.0 K"_s);
  EXPECT_EQ(v.rows[2].figures[0].value, u"—"_s);  // a negative gap is no gap
  // A difference of exactly 0 gives the same dash as a negative one.
  EXPECT_EQ(v.rows[0].figures[0].value, u"—"_s);
  // Closed: figures muted even with a gap and credit at risk.
  EXPECT_EQ(v.rows[3].figures[0].value, u"₹ 800"_s);
  EXPECT_EQ(v.rows[3].figures[0].role, GstRole::MutedText);
  EXPECT_EQ(v.rows[3].figures[1].role, GstRole::MutedText);
  EXPECT_EQ(v.rows[3].days, u"window closed"_s);
  EXPECT_EQ(GstItcWindow::view({year("2024-25")}, true).reviewEnabled, true);
}

TEST_F(ItcWindow, DeniedStripAndCannotCompareCard) {
  // A non-comparable year with cancelled tax is named in the denied strip; a comparable row never is.
  const GstItcWindowView mixed = GstItcWindow::view(
      {year("2024-25", {{"cancelledTax", 3000}, {"cancelledDocs", 2}}),
       year("2023-24", {{"comparable", false}, {"cancelledTax", 1500}, {"cancelledDocs", 1}})},
      true);
  // The cancelled tax of 2024-25 does not reach the strip, since that year already has a row of
  // its own.
  EXPECT_EQ(shownYears(mixed), QStringList{u"2024-25"_s});
  EXPECT_EQ(mixed.denied, u"Credit denied outright — the supplier's registration was already cancelled when the bill "
                          u"was issued: FY 2023-24 ₹ 1.5 K on 1 bill."_s);
  EXPECT_EQ(mixed.cannotCompare, u""_s);

  // Only non-comparable years: the card with the strip and the note.
  const GstItcWindowView card = GstItcWindow::view(
      {year("2021-22", {{"comparable", false}, {"notComparableReason", "partial2b"}, {"availableMonths", 4},
                        {"claimedMonths", 12}}),
       year("2019-20", {{"comparable", false}, {"cancelledTax", 250000}, {"cancelledDocs", 3}}),
       year("2018-19", {{"comparable", false}, {"cancelledTax", 999.4}, {"cancelledDocs", 1}})},
      true);
  // With no comparable year there are no rows at all, and the view switches from Full to the card.
  EXPECT_EQ(card.show, GstItcWindowView::Show::CannotCompareCard);
  EXPECT_TRUE(card.rows.isEmpty());
  // 2021-22 has no cancelled tax and is left out of the strip; the other two run newest first.
  // 999.4 is rounded to 999, and "bill" is singular for one document.
  EXPECT_EQ(card.denied, u"Credit denied outright — the supplier's registration was already cancelled when the bill "
                         u"was issued: FY 2019-20 ₹ 2.50 L on 3 bills  ·  FY 2018-19 ₹ 999 on 1 bill."_s);
  EXPECT_TRUE(card.cannotCompare.startsWith(u"GSTR-2B covers only 4 of the 12 months"_s));

  // Not comparable for no stated reason, and nothing cancelled: shown nowhere.
  EXPECT_EQ(GstItcWindow::view({year("2024-25", {{"comparable", false}, {"notComparableReason", ""}})}, true).show,
            GstItcWindowView::Show::Nothing);
  // No years at all gives the same Nothing as years with nothing to tell.
  EXPECT_EQ(GstItcWindow::view({}, true).show, GstItcWindowView::Show::Nothing);
}

TEST_F(ItcWindow, CannotCompareSentences) {
  const auto partial2b = [](const char* fy, int avail, int claimed) {
    return year(fy, {{"comparable", false}, {"notComparableReason", "partial2b"}, {"availableMonths", avail},
                     {"claimedMonths", claimed}});
  };
  // Two "partial2b" years: both named, oldest first, with the month counts of the more recent.
  const GstItcWindowView two = GstItcWindow::view({partial2b("2019-20", 2, 12), partial2b("2020-21", 5, 12)}, true);
  // The month count comes from 2020-21 (5 of 12) and not from 2019-20 (2 of 12), while both years
  // are named.
  EXPECT_EQ(two.cannotCompare,
            u"GSTR-2B covers only 5 of the 12 months GSTR-3B was filed for in 2019-20, 2020-21, so credit available "
            u"cannot be set against credit claimed and no gap is shown. GSTR-2B did not exist before August 2020; for "
            u"later years, download the missing months."_s);

  const GstItcYear p3b = year("2023-24", {{"notComparableReason", "partial3b"}, {"availableMonths", 12},
                                          {"claimedMonths", 7}, {"comparable", false}});
  const GstItcYear no3b = year("2024-25", {{"notComparableReason", "no3b"}, {"comparable", false}});
  // The two years go in with no3b first, but the partial3b sentence leads, so the order is not
  // taken from the list. "7 of 12" is claimedMonths out of availableMonths. The closing sentence
  // about 2A/2B comes once, after both reasons.
  EXPECT_EQ(GstItcWindow::cannotCompareSentence({no3b, p3b}),
            u"GSTR-3B is incomplete for 2023-24 — 7 of 12 months were downloaded. Credit claimed cannot be set against "
            u"credit available until the rest arrive, so no gap is shown. GSTR-3B is not available over this "
            u"connection, so credit claimed cannot be set against credit available for 2024-25. The 2A/2B "
            u"reconciliation below is unaffected."_s);
  // None of the three reasons: the plain sentence over the whole list.
  EXPECT_EQ(GstItcWindow::cannotCompareSentence({year("2024-25"), year("2022-23")}),
            u"Credit claimed cannot be set against credit available for 2022-23, 2024-25, so no gap is shown."_s);
  EXPECT_EQ(GstItcWindow::cannotCompareSentence({}), u""_s);
}

// Each optional part is appended after the offered amount only when its field calls for it, so the
// cases mostly set one field at a time and compare the whole line.
TEST_F(ItcWindow, DetailLine) {
  struct Case {
    Json extra;
    QString detail;
  };
  const QString offered = u"GSTR-2B offered ₹ 1.00 L"_s;
  // "reversed" is left out when absent, 0 or a string, but a negative number is shown; it is
  // written in full with two decimals, unlike the shortened amounts. "claimed" is shown even at 0,
  // because a present 0 differs from a missing value. Of the types outside 2B only those with an
  // amount are named, so with just {"ISD", 0} the brackets disappear, and ISRC 5 with ISD 10 reads
  // "ISD, reverse charge" whatever the order given.
  const Case cases[] = {
      {Json::object(), offered},
      {{{"reversed", 0}}, offered},
      {{{"reversed", "1200"}}, offered},
      {{{"reversed", 1234.5}}, offered + u"  ·  ₹ 1,234.50 reversed in 3B table 4(B)"_s},
      {{{"reversed", -20}}, offered + u"  ·  ₹ -20.00 reversed in 3B table 4(B)"_s},
      {{{"claimed", 0}}, offered + u"  ·  GSTR-3B took up ₹ 0"_s},
      {{{"claimedOutside2B", 1500}, {"claimedOutside2BByType", {{"IMPS", 1200}, {"ISRC", 300}, {"ISD", 0}}}},
       offered + u"  ·  ₹ 1.5 K more claimed in 3B from outside 2B (imported services, reverse charge)"_s},
      {{{"claimedOutside2B", 15}, {"claimedOutside2BByType", {{"ISRC", 5}, {"ISD", 10}}}},
       offered + u"  ·  ₹ 15 more claimed in 3B from outside 2B (ISD, reverse charge)"_s},
      {{{"claimedOutside2B", 15}, {"claimedOutside2BByType", {{"ISD", 0}}}},
       offered + u"  ·  ₹ 15 more claimed in 3B from outside 2B"_s},
      {{{"atRiskNotYetDue", 4000}, {"claimed", 80000}},
       offered + u"  ·  GSTR-3B took up ₹ 80.0 K  ·  ₹ 4.0 K on returns not due yet"_s},
  };
  // The dumped JSON in the message tells which case failed, as the cases carry no names.
  for (const Case& c : cases) EXPECT_EQ(GstItcWindow::detailLine(year("2024-25", c.extra)), c.detail) << c.extra.dump();
}

}  // namespace gst_itc_window_test
