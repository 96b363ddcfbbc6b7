// The concentration position over a scripted route: the request's dates, the checked echo, the period chip and
// sales period, the share and fill texts, the amount lines and the short customer name.
#include "final/customer_analysis/position/customer_concentration_position_screen.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace concentration_test {

namespace cc = concentration;

// The scope is copied from the request, so this answer passes the screen's echo check for whatever
// dates it asks; tests then spoil one part at a time. The fill ratios lie outside 0 to 1, and
// amounts come as text, number and null, to reach the screen's edge rules.
Json reply(const Json& q) {
  return Json{{"question_id", "customer.concentration_position"},
              {"selections", {{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]},
                              {"from_date", q["from_date"]}, {"to_date", q["to_date"]},
                              {"history_from_date", "20230401"}, {"history_to_date", "20250331"}}},
              {"financial_year", {{"from_date", "20240401"}}},
              {"sales", {{"share_pct", 12.345}, {"fill_ratio", 1.4}, {"customer_amount", "1250000.00"},
                         {"company_amount", "32000000.00"}}},
              {"outstanding", {{"share_pct", 40}, {"fill_ratio", -0.2}, {"customer_amount", 1250000},
                               {"company_amount", nullptr}}},
              {"explanation", "How it is worked out."}};
}

// Scripted and the route both hold a pointer to this object, so it must stay where it was built.
// `state` is declared last and is therefore destroyed first, while the route and the recorded
// requests still exist.
struct Concentration {
  std::function<Json(const Json&)> answer = reply;
  std::vector<Json> asked;
  std::optional<QString> chosen;
  FinalAsOnOptions offered;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    EXPECT_EQ(name, u"getFinalCustomerConcentrationPosition"_qs);
    asked.push_back(q);
    co_return answer(q);
  });
  CustomerConcentrationPositionScreenState state;
  // Set `answer` before calling this: the request goes out and is answered within the call, since
  // the events are run before it returns.
  void open(const QString& name = u"M/s. Apex Traders"_qs) {
    // The picker keeps what it was offered and gives `chosen`.
    struct Scripted : ConcentrationServices {
      explicit Scripted(Concentration* t) : t(t) {}
      QCoro::Task<std::optional<QString>> chooseDate(DialogHost*, QString, FinalAsOnOptions o) override {
        t->offered = o;
        co_return t->chosen;
      }
      Concentration* t;
    };
    // The services go in before the screen opens, so the scripted picker is in place for a later
    // chooseDate.
    state.setServices(std::make_shared<Scripted>(this));
    state.open(u"co-1"_qs, u"led-1"_qs, u"Sahyadri"_qs, name, u"20240401"_qs, u"20250331"_qs, route);
    QCoreApplication::processEvents();
  }
};

TEST(ConcentrationTexts, NamesDatesAndAmounts) {
  // The leading "M/s." and the trailing "Traders" are dropped. When what remains has two letters,
  // as with AK or Om below, the text falls back to "This customer"; the three letters of ABC are
  // enough.
  EXPECT_EQ(cc::shortCustomer(u"M/s. Apex Traders"_qs), u"Apex"_qs);
  EXPECT_EQ(cc::shortCustomer(u"The ABC Company"_qs), u"ABC"_qs);
  EXPECT_EQ(cc::shortCustomer(u"M/S. THE Agencies"_qs), u"Agencies"_qs);
  EXPECT_EQ(cc::shortCustomer(u"M/S AK Stores"_qs), u"This customer"_qs);
  EXPECT_EQ(cc::shortCustomer(u"Om Traders"_qs), u"This customer"_qs);
  EXPECT_EQ(cc::shortCustomer(QString()), u"This customer"_qs);
  EXPECT_EQ(cc::periodChip(u"20240401"_qs, u"20250331"_qs), u"FY 2024–25 · through 31 Mar 2025"_qs);
  // The dashed from date is not read as a yyyyMMdd date, so the chip falls back to the to date
  // alone, and salesPeriod to "FY to date".
  EXPECT_EQ(cc::periodChip(u"2024-04-01"_qs, u"20250331"_qs), u"As at 31 March 2025"_qs);
  EXPECT_EQ(cc::salesPeriod(u"2024-04-01"_qs, u"20250331"_qs), u"FY to date"_qs);
  // Within one calendar year the year is written once; across two, as on the next line, both ends
  // carry theirs.
  EXPECT_EQ(cc::salesPeriod(u"20240401"_qs, u"20241130"_qs), u"1 Apr–30 Nov 2024"_qs);
  EXPECT_EQ(cc::salesPeriod(u"20240401"_qs, u"20250331"_qs), u"1 Apr 2024–31 Mar 2025"_qs);
  // A day that does not exist is no date, not the next month's.
  EXPECT_EQ(cc::salesPeriod(u"20240401"_qs, u"20250230"_qs), u"FY to date"_qs);
  EXPECT_EQ(cc::shortDate(u"20250230"_qs), u"—"_qs);
  // Text amounts lose a zero paise part and keep a real one, while a JSON number is written with
  // two decimals even when whole.
  const Json whole = "1250000.00", paise = "1250000.50", number = 1250000;
  EXPECT_EQ(cc::exact(&whole), u"₹12,50,000"_qs);
  EXPECT_EQ(cc::exact(&paise), u"₹12,50,000.50"_qs);
  EXPECT_EQ(cc::exact(&number), u"₹12,50,000.00"_qs);
}

TEST(ConcentrationCases, ReadsChecksAndShows) {
  Concentration c;
  c.open();
  ASSERT_EQ(c.asked.size(), 1u);
  EXPECT_EQ(c.asked[0], (Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"},
                              {"to_date", "20250331"}}));
  ASSERT_TRUE(c.state.loadedShown());
  EXPECT_EQ(c.state.periodChip(), u"FY 2024–25 · through 31 Mar 2025"_qs);
  EXPECT_EQ(c.state.salesHeadline(), u"Apex accounts for 12.3% of FY Sales."_qs);
  EXPECT_EQ(c.state.outstandingHeadline(), u"40.0% of customer outstanding is with them."_qs);
  const ConcentrationSection sales = c.state.sales(), out = c.state.outstanding();
  EXPECT_EQ(sales.share, u"12.3%"_qs);
  // The reply's 1.4 is cut to a full bar and its -0.2 raised to an empty one.
  EXPECT_EQ(sales.fill, 1.0);
  EXPECT_EQ(out.fill, 0.0);
  // 1250000 / 100000 gives 12.50 lakh and 32000000 / 10000000 gives 3.20 crore.
  EXPECT_EQ(sales.compactLine, u"₹12.50 L of ₹3.20 Cr company Sales"_qs);
  EXPECT_EQ(sales.customerExact, u"₹12,50,000"_qs);
  EXPECT_EQ(sales.companyExact, u"₹3,20,00,000"_qs);
  EXPECT_FALSE(out.amountsShown) << "a null company amount shows neither line";

  // A date before the caller's from date goes as both dates; the picker is bounded by the books' days.
  c.chosen = u"20240301"_qs;
  c.state.chooseDate();
  QCoreApplication::processEvents();
  EXPECT_EQ(c.offered.title, u"Choose position date"_qs);
  // The lower bound is the reply's history_from_date, not the from date the screen was opened
  // with.
  EXPECT_EQ(*c.offered.earliestYmd, u"20230401"_qs);
  ASSERT_EQ(c.asked.size(), 2u);
  EXPECT_EQ(c.asked[1]["from_date"], "20240301");
  EXPECT_EQ(c.asked[1]["to_date"], "20240301");
  c.state.chooseDate();  // the same date: nothing
  QCoreApplication::processEvents();
  EXPECT_EQ(c.asked.size(), 2u);
}

TEST(ConcentrationCases, AReplyOfAnotherScopeFails) {
  // Each entry breaks one thing in an otherwise good reply: the end date by a day, a missing part,
  // the ledger, the question, or the type of a section. One fault must be enough to fail the whole
  // screen.
  const std::vector<std::function<void(Json&)>> spoil = {
      [](Json& r) { r["selections"]["to_date"] = "20250401"; },
      [](Json& r) { r.erase("financial_year"); },
      [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; },
      [](Json& r) { r["question_id"] = "customer.other"; },
      [](Json& r) { r["sales"] = "12%"; }};
  for (size_t i = 0; i < spoil.size(); ++i) {
    Concentration c;
    // `i` is copied and `spoil` is referenced; the list outlives each `c`, which ends with its
    // turn of the loop.
    c.answer = [&spoil, i](const Json& q) {
      Json r = reply(q);
      spoil[i](r);
      return r;
    };
    c.open();
    EXPECT_EQ(c.state.status(), ScreenState::Status::Failed) << i;
    EXPECT_EQ(c.state.errorText(), u"Customer concentration could not be read."_qs) << i;
    EXPECT_FALSE(c.state.loadedShown()) << i;
  }
  // A null share with a reason is a valid answer: the section shows a dash and the reason, and the
  // headline says the share is unavailable.
  Concentration none;
  none.answer = [](const Json& q) {
    Json r = reply(q);
    r["sales"] = {{"share_pct", nullptr}, {"reason", "No sales yet."}};
    return r;
  };
  none.open();
  EXPECT_EQ(none.state.salesHeadline(), u"FY Sales share is unavailable."_qs);
  EXPECT_EQ(none.state.sales().share, u"—"_qs);
  EXPECT_TRUE(none.state.sales().reasonShown);
}

}  // namespace concentration_test
