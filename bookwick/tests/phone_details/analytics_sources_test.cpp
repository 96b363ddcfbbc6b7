// The phone analytics sources over scripted replies: each echo check with its sentence, the readings of
// values as sent, the payables states and bands, R1's company filter and the requests sent.
#include "screens/mobile/analytics_sources.h"
#include "tests/phone_details/metric_fixtures.h"
#include "tests/support/test_support.h"

#include "core/errors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using metric_fixtures::ScriptedRoute;
using testing_support::run;

namespace {

// The selection the cases ask for, with dates as yyyymmdd text. kTo serves as both the period's
// end and the as-on date.
const char* kCo = "co-1";
const char* kFrom = "20240401";
const char* kTo = "20250331";

// A null exact value reads as empty text; the payables case checks both the text and the pointer
// to tell the two apart.
QString sentText(const AnalyticsSent& v) { return analytics_read::sentText(v); }

// The reply builders copy the selection out of the request, so an unspoiled reply passes the echo
// check whatever was asked. The second row has no usable number and no guid, for the checks on
// missing values.
Json stockItemsReply(const Json& q) {
  return Json{{"company_guid", q["companyGuid"]},
              {"as_on_date", q["asOnDate"]},
              {"rows", Json::array({Json{{"name", "Widget"}, {"item_guid", "i1"}, {"exact_decimal", {{"value", "1200.50"}}}},
                                    Json{{"name", "Odd"}, {"item_guid", nullptr}, {"exact_decimal", {{"value", "n/a"}}}}})}};
}

// The request comes back as selections, less its report_id, which returns as question_id instead.
// Amounts mix text and numbers, since both must be read.
Json cashReply(const Json& q) {
  Json sel = q;
  sel.erase("report_id");
  Json r{{"question_id", q["report_id"]}, {"selections", sel}, {"state", "available"},
         {"money_in", "500.00"}, {"money_out", 300},
         {"field_info", {{"money_in", "Money received"}}},
         {"months", Json::array({Json{{"month", "2024-04"}, {"money_in", "200"}, {"money_out", 100}},
                                 Json{{"month", "2024-05"}, {"state", "unavailable"}}})}};
  // Out of order, with a tie between 100 and "100.00", a negative amount and a missing one, so
  // that sorting has each of these to settle.
  r["rows"] = Json::array({Json{{"ledger_name", "Zed"}, {"ledger_guid", "l1"}, {"amount", "100"}},
                           Json{{"ledger_name", "Minus"}, {"ledger_guid", "l2"}, {"amount", "-5"}},
                           Json{{"ledger_name", "None"}, {"ledger_guid", "l3"}},
                           Json{{"ledger_name", "Able"}, {"ledger_guid", "l4"}, {"amount", "100.00"}},
                           Json{{"ledger_name", "Big"}, {"ledger_guid", "l5"}, {"amount", 900}}});
  return r;
}

// The middle row belongs to another company and has to be filtered out. The company total of
// 4500.25 is not the sum of the rows, which shows where the headline's value comes from.
Json r1Reply(const Json& q) {
  return Json{{"answer",
               {{"report_id", "R1"},
                {"state", "available"},
                {"scope", {{"company_guid", q["companyGuid"]}, {"as_on", q["asOnDate"]}}},
                {"company_totals", {{"net_receivable", "4500.25"}}},
                {"export_rows", Json::array({Json{{"company_guid", q["companyGuid"]}, {"customer", "B Co"}, {"amount", "300"},
                                                  {"habit_days", 12.5}, {"open_bill_count", 2}, {"oldest_bill_date", nullptr}},
                                             Json{{"company_guid", "other"}, {"customer", "Elsewhere"}, {"amount", "999"}},
                                             Json{{"company_guid", q["companyGuid"]}, {"customer", "A Co"}, {"amount", "700"}}})}}}};
}

Json r2Reply(const Json& q, Json totals) {
  return Json{{"page_id", "receivables.ageing"}, {"company_guid", q["company_guid"]}, {"to_date", q["to_date"]},
              {"answer", {{"report_id", "R2"}, {"totals", std::move(totals)}}}};
}

// Only the available state carries ageing and supplier rows. Its band amounts add up to the net:
// 700.50 + 400 + 100 = 1200.50.
Json payablesReply(const Json& q, const std::string& state) {
  Json r{{"question_id", "payables.position"},
         {"scope", {{"company_guid", q["company_guid"]}, {"as_on", q["as_on"]}, {"view", "summary"},
                    {"ageing_edges", q["ageing_edges"]}}},
         {"state", state}};
  if (state == "available") {
    r["position"] = {{"totals", {{"total_owed", "1200.50"}, {"supplier_overpaid_total", "10"}}}};
    r["ageing"] = {{"totals", {{"bands", Json::array({"0-30", "31-60", "Date not recorded"})},
                               {"band_amounts", {{"0-30", "700.50"}, {"31-60", 400}, {"Date not recorded", "100"}}},
                               {"gross_open_bills", "1300.50"}, {"unapplied_payments", "-100"}, {"amount", "1200.50"},
                               {"difference", "0.00"}, {"parties_that_do_not_tie", 1}}}};
    r["owed_rows"] = Json::array({Json{{"supplier", "A/B Traders"}, {"company_guid", kCo}, {"amount", "1200.50"}, {"ledger_guid", "s1"},
                                       {"oldest_bill_date", "20240415"}, {"open_bill_count", 3}}});
  } else {
    // A figure that none of the other states may show: zero must give 0, and error or unavailable
    // no value at all.
    r["position"] = {{"totals", {{"total_owed", "55"}}}};
  }
  return r;
}

// When not available the value is null rather than 0, so the reader has to keep a missing figure
// apart from a zero one.
Json stockHeadlineReply(const Json& q, bool available) {
  return Json{{"calculation_id", "stock.headline.v1"}, {"company_guid", q["companyGuid"]}, {"as_on_date", q["asOnDate"]},
              {"basis", available ? "inventory" : "unavailable"}, {"state", available ? "ready" : "unavailable"},
              {"value_available", available}, {"tags", Json::object()}, {"information", "Closing stock at cost."},
              {"exact_decimal", {{"value", available ? Json("1200.50") : Json(nullptr)}}}};
}

// Callers name T, because it cannot be deduced from a lambda through std::function. The sources
// object stays in this frame until run() returns, so the coroutine may hold a reference to it
// across its waits.
template <typename T>
T read(ScriptedRoute& r, std::function<QCoro::Task<T>(const AnalyticsSources&)> call) {
  const AnalyticsSources sources(r.route());
  return run(call(sources));
}

// Catches FormatError alone; another exception type escapes and fails the case. The bracketed text
// matches no expected sentence, so a reply wrongly accepted shows up plainly in the comparison.
QString failureOf(ScriptedRoute& r, const std::function<QCoro::Task<int>(const AnalyticsSources&)>& call) {
  try {
    read<int>(r, call);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("(no failure)");
}

}  // namespace

// A reply for other selections fails with its source's own sentence; the same reply for the right ones reads.
TEST(AnalyticsSourceReplyChecks, EachSourceRefusesAnAnswerForAnotherSelection) {
  // One source, a reply it accepts and one change that must make it refuse. call reduces each
  // source's own result type to a count, so that all fit one table.
  struct Case {
    const char* name;
    std::function<Json(const Json&)> good;
    std::function<void(Json&)> spoil;
    std::function<QCoro::Task<int>(const AnalyticsSources&)> call;
    const char* sentence;
  };
  const auto stock = [](const AnalyticsSources& s) -> QCoro::Task<int> {
    co_return int((co_await s.stockItems(kTo, kCo, 10)).size());
  };
  const auto period = [](const AnalyticsSources& s) -> QCoro::Task<int> {
    co_return int((co_await s.cashPeriod(kFrom, kCo, kTo)).months.size());
  };
  const auto parties = [](const AnalyticsSources& s) -> QCoro::Task<int> {
    co_return int((co_await s.cashParties(kFrom, kCo, true, kTo)).size());
  };
  const auto r1 = [](const AnalyticsSources& s) -> QCoro::Task<int> {
    co_return int((co_await s.receivablesR1(kTo, kCo)).rows.size());
  };
  const auto r2 = [](const AnalyticsSources& s) -> QCoro::Task<int> {
    co_return int((co_await s.receivablesAgeingAnswer(kTo, kFrom, kCo)).bands.size());
  };
  // One band is enough to make the count in r2 greater than 0, as the accepting half of the loop
  // requires.
  const auto r2Good = [](const Json& q) { return r2Reply(q, Json{{"bands", Json::array({"Not due"})}}); };
  // The spoiled fields cover the echoed company, dates and report as well as the shape of the
  // lists. The two cash sources share a reply builder but must fail with different sentences, so a
  // mix-up between their checks shows.
  const Case cases[] = {
      {"stock company", stockItemsReply, [](Json& r) { r["company_guid"] = "co-2"; }, stock, "Stock answer changed selection"},
      {"stock date", stockItemsReply, [](Json& r) { r["as_on_date"] = "20250330"; }, stock, "Stock answer changed selection"},
      {"stock rows", stockItemsReply, [](Json& r) { r["rows"] = Json::object(); }, stock, "Stock answer changed selection"},
      {"period question", cashReply, [](Json& r) { r["question_id"] = "cash_bank.paid.all.v1"; }, period,
       "Cash and bank summary changed scope"},
      {"period to", cashReply, [](Json& r) { r["selections"]["to_date"] = "20250330"; }, period,
       "Cash and bank summary changed scope"},
      {"period months", cashReply, [](Json& r) { r.erase("months"); }, period, "Cash and bank summary changed scope"},
      {"parties from", cashReply, [](Json& r) { r["selections"]["from_date"] = "20240402"; }, parties,
       "Cash and bank answer changed its scope"},
      {"parties rows", cashReply, [](Json& r) { r["rows"] = "none"; }, parties, "Cash and bank answer changed its scope"},
      {"r1 report", r1Reply, [](Json& r) { r["answer"]["report_id"] = "R2"; }, r1, "Receivables answer differs"},
      {"r1 as on", r1Reply, [](Json& r) { r["answer"]["scope"]["as_on"] = "20250101"; }, r1, "Receivables answer differs"},
      {"r1 unavailable", r1Reply, [](Json& r) { r["answer"]["state"] = "unavailable"; }, r1, "Receivables answer differs"},
      {"r2 page", r2Good, [](Json& r) { r["page_id"] = "receivables.dashboard"; }, r2, "Ageing answer differs"},
      {"r2 company", r2Good, [](Json& r) { r["company_guid"] = "co-2"; }, r2, "Ageing answer differs"},
      {"r2 report", r2Good, [](Json& r) { r["answer"]["report_id"] = "R1"; }, r2, "Ageing answer differs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoute ok{[&](const QString&, const Json& q) { return c.good(q); }};
    // The unspoiled reply is read first, which ties the later failure to the one field that spoil
    // changes.
    EXPECT_GT(read<int>(ok, c.call), 0);
    ScriptedRoute bad{[&](const QString&, const Json& q) {
      Json r = c.good(q);
      c.spoil(r);
      return r;
    }};
    EXPECT_EQ(failureOf(bad, c.call), QString::fromUtf8(c.sentence));
  }
}

TEST(AnalyticsSourceReplyChecks, StockItemsSendThePageSizeOnlyWhenGivenAndKeepValuesAsSent) {
  ScriptedRoute r{[](const QString&, const Json& q) { return stockItemsReply(q); }};
  // Without a page size the request goes to the export name and has no pageSize key; with 10 it
  // goes to the paged one.
  const auto rows = read<std::vector<AnalyticsRow>>(
      r, [](const AnalyticsSources& s) { return s.stockItems(kTo, kCo, std::nullopt); });
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].first, u"getFinalStockMoneyItemsExport");
  EXPECT_EQ(json::dump(r.calls[0].second),
            R"({"companyGuid":"co-1","asOnDate":"20250331","search":"","offset":0,"sort":"high_value"})");
  ASSERT_EQ(rows.size(), 2u);
  // The text "1200.50" is parsed to 1200.5 for reckoning, while the exact text keeps its last
  // zero.
  EXPECT_EQ(rows[0].amount, 1200.5);
  EXPECT_EQ(sentText(rows[0].exactAmount), u"1200.50");
  EXPECT_EQ(rows[0].id, u"i1");
  // "n/a" parses to no amount instead of failing the read or turning into 0, and is still kept as
  // text.
  EXPECT_EQ(rows[1].amount, std::nullopt);
  EXPECT_EQ(sentText(rows[1].exactAmount), u"n/a");
  EXPECT_EQ(rows[1].id, std::nullopt);

  read<std::vector<AnalyticsRow>>(r, [](const AnalyticsSources& s) { return s.stockItems(kTo, kCo, 10); });
  // calls keeps growing across reads of the same route, so the second request is at index 1.
  EXPECT_EQ(r.calls[1].first, u"getFinalStockMoneyItems");
  EXPECT_EQ(r.calls[1].second["pageSize"], 10);
}

TEST(AnalyticsSourceReplyChecks, CashPartiesSortByAmountThenNameAndMonthsKeepTheirState) {
  ScriptedRoute r{[](const QString&, const Json& q) { return cashReply(q); }};
  // false asks for money paid out, which decides both the report_id and the side sent.
  const auto rows = read<std::vector<AnalyticsRow>>(
      r, [](const AnalyticsSources& s) { return s.cashParties(kFrom, kCo, false, kTo); });
  const Json& q = r.calls[0].second;
  EXPECT_EQ(q["report_id"], "cash_bank.paid.all.v1");
  EXPECT_EQ(q["side"], "out");
  EXPECT_EQ(q["movement"], "external");
  EXPECT_EQ(q["group_view"], false);
  QStringList names;
  for (const auto& row : rows) names << row.name;
  // Equal amounts (100 and "100.00") go by name; a row without an amount counts as 0.
  EXPECT_EQ(names, (QStringList{"Big", "Able", "Zed", "None", "Minus"}));

  const auto p = read<AnalyticsCashPeriod>(r, [](const AnalyticsSources& s) { return s.cashPeriod(kFrom, kCo, kTo); });
  EXPECT_EQ(sentText(p.moneyIn), u"500.00");
  EXPECT_EQ(sentText(p.moneyOut), u"300");
  EXPECT_EQ(p.moneyInInfo, u"Money received");
  EXPECT_EQ(p.moneyOutInfo, std::nullopt);
  ASSERT_EQ(p.months.size(), 2u);
  // The first month has no state at all and counts as available; the second says unavailable and
  // has no amounts.
  EXPECT_TRUE(p.months[0].available);
  EXPECT_EQ(p.months[0].moneyIn, 200.0);
  EXPECT_FALSE(p.months[1].available);
  EXPECT_FALSE(p.unavailable);
}

TEST(AnalyticsSourceReplyChecks, PayablesStatesGiveZeroOrNoFigure) {
  struct Case {
    const char* state;
    std::optional<double> value;
    QString exact;
    bool isZero;
  };
  // zero gives 0 and "0" although the reply still carries a total of 55, so the state wins over
  // the figure. error and unavailable give no value, which is not the same as zero.
  const Case cases[] = {{"zero", 0.0, "0", true}, {"error", std::nullopt, "", false},
                        {"unavailable", std::nullopt, "", false}, {"available", 1200.5, "1200.50", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ScriptedRoute r{[&](const QString&, const Json& q) { return payablesReply(q, c.state); }};
    const auto h = read<AnalyticsHeadline>(r, [](const AnalyticsSources& s) { return s.payables(kTo, kCo); });
    EXPECT_EQ(h.value, c.value);
    EXPECT_EQ(sentText(h.exactValue), c.exact);
    EXPECT_EQ(h.exactValue == nullptr, c.exact.isEmpty());
    EXPECT_EQ(h.isZero, c.isZero);
  }
}

TEST(AnalyticsSourceReplyChecks, PayablesBandsRowsAndTie) {
  ScriptedRoute r{[](const QString&, const Json& q) { return payablesReply(q, "available"); }};
  const auto h = read<AnalyticsHeadline>(r, [](const AnalyticsSources& s) { return s.payables(kTo, kCo); });
  // These edges are the source's own choice, since the caller passes only a date and a company.
  EXPECT_EQ(r.calls[0].second["ageing_edges"], Json::array({30, 60, 90, 180}));
  ASSERT_EQ(h.bands.size(), 3u);
  // Day ranges gain the word days and the band for undated bills gets its own label. The
  // receivables case below words its bands differently.
  EXPECT_EQ(h.bands[0].label, u"0-30 days");
  EXPECT_EQ(h.bands[0].amount, 700.5);
  EXPECT_EQ(h.bands[1].label, u"31-60 days");
  EXPECT_EQ(h.bands[2].label, u"Not aged");
  ASSERT_EQ(h.rows.size(), 1u);
  EXPECT_EQ(h.rows[0].name, u"A/B Traders");
  EXPECT_EQ(h.rows[0].oldestBillDate, u"20240415");
  EXPECT_EQ(h.rows[0].count, 3.0);
  // The tie sets open bills against unapplied payments: 1300.50 - 100 = 1200.50, the net. The
  // overpaid total and the total owed come from position instead of ageing, so the tie joins two
  // parts of the reply.
  ASSERT_TRUE(h.tie);
  EXPECT_EQ(sentText(h.tie->grossOpenBills), u"1300.50");
  EXPECT_EQ(sentText(h.tie->unapplied), u"-100");
  EXPECT_EQ(sentText(h.tie->net), u"1200.50");
  EXPECT_EQ(h.tie->partiesNotTied, 1.0);
  EXPECT_EQ(sentText(h.tie->supplierOverpaidTotal), u"10");
  EXPECT_EQ(sentText(h.tie->totalOwed), u"1200.50");

  // Without ageing totals there is no tie at all.
  ScriptedRoute zero{[](const QString&, const Json& q) { return payablesReply(q, "zero"); }};
  EXPECT_FALSE(read<AnalyticsHeadline>(zero, [](const AnalyticsSources& s) { return s.payables(kTo, kCo); }).tie);
}

TEST(AnalyticsSourceReplyChecks, ReceivablesRowsOfAnotherCompanyAreLeftOutAndBandsRelabelled) {
  ScriptedRoute r{[](const QString&, const Json& q) { return r1Reply(q); }};
  const auto h = read<AnalyticsHeadline>(r, [](const AnalyticsSources& s) { return s.receivablesR1(kTo, kCo); });
  EXPECT_EQ(r.calls[0].second["order"], "amount_descending");
  // Three rows were sent; the one with company_guid "other" is gone, and the 300 row still
  // precedes the 700 one though the request asked for descending amounts.
  ASSERT_EQ(h.rows.size(), 2u);
  EXPECT_EQ(h.rows[0].name, u"B Co");  // reply order kept
  EXPECT_EQ(h.rows[0].habitDays, 12.5);
  EXPECT_EQ(h.rows[0].oldestBillDate, std::nullopt);
  EXPECT_EQ(h.rows[1].name, u"A Co");
  EXPECT_EQ(h.value, 4500.25);
  EXPECT_EQ(sentText(h.exactValue), u"4500.25");

  ScriptedRoute ageing{[](const QString&, const Json& q) {
    // Five bands but two band_amounts: 0-30 reads as 10.5, "x" as no amount.
    return r2Reply(q, Json{{"bands", Json::array({"Not due", "0-30", "31-60", "181+", "Date not recorded"})},
                           {"band_amounts", {{"0-30", "10.5"}, {"31-60", "x"}}}});
  }};
  const auto a = read<AnalyticsAgeingAnswer>(
      ageing, [](const AnalyticsSources& s) { return s.receivablesAgeingAnswer(kTo, kFrom, kCo); });
  const Json& q = ageing.calls[0].second;
  EXPECT_EQ(q["method"], "fifo_adjusted");
  EXPECT_EQ(q["clock"], "due_date");
  QStringList labels;
  for (const auto& b : a.bands) labels << b.label;
  // 0-30 becomes 1–30 days and the hyphens become en dashes, while labels that are not ranges pass
  // through unchanged.
  EXPECT_EQ(labels, (QStringList{"Not due", "1–30 days", "31–60 days", "181+ days", "Date not recorded"}));
  EXPECT_EQ(a.bands[1].amount, 10.5);
  EXPECT_EQ(a.bands[2].amount, std::nullopt);
  // Empty totals still make a tie, with nothing in it.
  EXPECT_EQ(a.tie.net, nullptr);
  EXPECT_EQ(a.tie.partiesNotTied, std::nullopt);
}

TEST(AnalyticsSourceReplyChecks, MistypedTextsAndBandsFailTheRead) {
  ScriptedRoute r{[](const QString&, const Json& q) {
    Json reply = r1Reply(q);
    // A number where text is expected fails the read, although null in this same field is accepted
    // as no date.
    reply["answer"]["export_rows"][0]["oldest_bill_date"] = 20240415;
    return reply;
  }};
  EXPECT_THROW(read<AnalyticsHeadline>(r, [](const AnalyticsSources& s) { return s.receivablesR1(kTo, kCo); }),
               FormatError);
  // bands must be a list; the text "0-30" is refused instead of being treated as a single band.
  ScriptedRoute bands{[](const QString&, const Json& q) { return r2Reply(q, Json{{"bands", "0-30"}}); }};
  EXPECT_THROW(read<AnalyticsAgeingAnswer>(
                   bands, [](const AnalyticsSources& s) { return s.receivablesAgeingAnswer(kTo, kFrom, kCo); }),
               FormatError);
}

TEST(AnalyticsSourceReplyChecks, StockHeadlineAndProfitHeadsWhenNotAvailable) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available);
    ScriptedRoute r{[&](const QString&, const Json& q) { return stockHeadlineReply(q, available); }};
    const auto h = read<AnalyticsHeadline>(r, [](const AnalyticsSources& s) { return s.stockHeadline(kTo, kCo); });
    EXPECT_EQ(h.value, available ? std::optional<double>(1200.5) : std::nullopt);
    EXPECT_EQ(sentText(h.exactValue), available ? u"1200.50" : u"");
    // Stays false in both passes: a missing value is not a zero stock.
    EXPECT_FALSE(h.isZero);
    EXPECT_EQ(h.info, u"Closing stock at cost.");
  }
  // The selection is echoed correctly, so what yields nullopt is the unavailable state, even with
  // a head present in common_size. The read does not fail; it reports that there are no heads.
  ScriptedRoute profit{[](const QString&, const Json& q) {
    return Json{{"company_guid", q["company_guid"]}, {"from_date", q["from_date"]}, {"to_date", q["to_date"]},
                {"state", "unavailable"}, {"common_size", Json::array({Json{{"head", "gross_profit"}}})}};
  }};
  const auto heads = read<std::optional<std::vector<AnalyticsProfitHead>>>(
      profit, [](const AnalyticsSources& s) { return s.profitHeads(kFrom, kCo, kTo); });
  EXPECT_FALSE(heads.has_value());
}
