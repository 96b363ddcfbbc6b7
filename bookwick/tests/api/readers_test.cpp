// Pure readers: the sales search intent and the typed call wrappers' reading of replies.
#include "services/api/cloud_route.h"
#include "services/api/sales_search_intent.h"
#include "services/api/typed_apis.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>

namespace readers_test {

using namespace api_test;
using K = SalesSearchIntentKind;

// Each row fixes one boundary between the kinds. A bill word counts as a prefix only when a number
// follows: "bill#45" is invoice 45, while "bill" alone and "Billoo Stores" stay entities. Digits
// inside a name, as in "Shop 24 Mart", do not make it an invoice either.
TEST(SalesSearchIntent, ReadsWhatTheUserIsLookingFor) {
  const QDate march10(2025, 3, 10);
  const struct {
    const char* query;
    // A day and month without a year take the latest such date not after this one: against 10
    // March 2025, "5/3" is 5 March 2025 but "5 apr" is 5 April 2024. The search goes back one year
    // at most, so "29/2" gives 2024 from March 2025, yet from January 2026 neither 2026 nor 2025
    // has that day and it reads as an invoice.
    QDate reference;
    K kind;
    // Only an invoice prefix is cut off, so "invoice: A/12" leaves "A/12"; dates and amounts keep
    // the whole query, "dated" or the rupee sign included.
    const char* text;
    // Year, month and day as eight digits, empty for the other kinds. A two-digit year is read as
    // 20xx, and an impossible day such as 31/4/2025 falls back to an invoice.
    const char* ymd;
    // In whole rupees with the unit applied: "1.5 cr" is 1.5 x 10,000,000 = 15,000,000. A bare
    // "2500" is an invoice and leaves 0 here; it takes a currency mark or a separate unit word to
    // make an amount.
    double amount;
  } cases[] = {
      {"   ", march10, K::entity, "", "", 0},
      {"inv: 1234", march10, K::invoice, "1234", "", 0},
      {"invoice no. 55", march10, K::invoice, "55", "", 0},
      {"bill #7/24", march10, K::invoice, "7/24", "", 0},
      {"bill", march10, K::entity, "bill", "", 0},
      {"Billoo Stores", march10, K::entity, "Billoo Stores", "", 0},
      {"billu traders", march10, K::entity, "billu traders", "", 0},
      {"inventory 4", march10, K::entity, "inventory 4", "", 0},
      {"bill#45", march10, K::invoice, "45", "", 0},
      {"inv no 12", march10, K::invoice, "12", "", 0},
      {"invoice: A/12", march10, K::invoice, "A/12", "", 0},
      {"Voucher-9", march10, K::invoice, "9", "", 0},
      {"5/4", QDate(2025, 3, 31), K::date, "5/4", "20240405", 0},
      {"31/2", QDate(2025, 3, 31), K::invoice, "31/2", "", 0},
      {"\u20B9 1,50,000", march10, K::amount, "\u20B9 1,50,000", "", 150000},
      {"Sharma 2", march10, K::entity, "Sharma 2", "", 0},
      {"12/3/2024x", march10, K::invoice, "12/3/2024x", "", 0},
      {"2 lakh", march10, K::amount, "2 lakh", "", 200000},
      {"1.5 cr", march10, K::amount, "1.5 cr", "", 15000000},
      {"1.5cr", march10, K::invoice, "1.5cr", "", 0},
      {"\u20B92500", march10, K::amount, "\u20B92500", "", 2500},
      {"rs. 1,200", march10, K::amount, "rs. 1,200", "", 1200},
      {"2500", march10, K::invoice, "2500", "", 0},
      {"5 apr", march10, K::date, "5 apr", "20240405", 0},
      {"5/3", march10, K::date, "5/3", "20250305", 0},
      {"29/2", march10, K::date, "29/2", "20240229", 0},
      {"29/2", QDate(2026, 1, 10), K::invoice, "29/2", "", 0},
      {"31/4/2025", march10, K::invoice, "31/4/2025", "", 0},
      {"dated 2024-12-01", march10, K::date, "dated 2024-12-01", "20241201", 0},
      {"on 7 january 24", march10, K::date, "on 7 january 24", "20240107", 0},
      {"A-12-B", march10, K::invoice, "A-12-B", "", 0},
      {"Shop 24 Mart", march10, K::entity, "Shop 24 Mart", "", 0},
      {"Gupta Stores", march10, K::entity, "Gupta Stores", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const SalesSearchIntent i = SalesSearchIntent::parse(QString::fromUtf8(c.query), c.reference);
    EXPECT_EQ(i.kind, c.kind);
    EXPECT_EQ(i.text, QString::fromUtf8(c.text));
    EXPECT_EQ(i.dateYmd, QString::fromLatin1(c.ymd));
    EXPECT_DOUBLE_EQ(i.amount, c.amount);
  }
}

// The typed wrappers take no client as an argument, so the constructor installs one over the
// scripted transport, and sentBody can then read what they sent.
class TypedApiTest : public ApiFixture {
 protected:
  TypedApiTest() {
    client = makeClient();
    ApiClient::setInstance(client.get());
  }
  // The index counts requests since the test began: giving the transport new steps does not clear
  // sent.
  Json sentBody(int i = 0) const { return Json::parse(transport->sent[i].body.toStdString()); }
  std::unique_ptr<ApiClient> client;
};

TEST_F(TypedApiTest, CloudRouteCallsTheInstalledClient) {
  const CallRoutePtr given = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json{{"from", "given"}}; });
  EXPECT_EQ(orCloud(given), given);
  // Compares pointers, not behaviour: asking twice must give the very same route object.
  EXPECT_EQ(orCloud(nullptr), cloudRoute()) << "one cloud route, so a state can tell it from another";
  EXPECT_NE(cloudRoute(), longCloudRoute());

  // Steps are served in order, so the short route gets n = 1 and the long one n = 2, which shows
  // that both reach the installed client.
  transport->steps = {ok(Json{{"n", 1}}), ok(Json{{"n", 2}})};
  EXPECT_EQ(run(orCloud(nullptr)->call(QStringLiteral("getThing"), Json{{"companyGuid", "C1"}})), (Json{{"n", 1}}));
  EXPECT_EQ(run(longCloudRoute()->call(QStringLiteral("getLongThing"), Json())), (Json{{"n", 2}}));
  ASSERT_EQ(transport->sent.size(), 2);
  EXPECT_TRUE(transport->sent[0].url.toString().endsWith(QStringLiteral("/v1/rpc/getThing")));
  EXPECT_EQ(sentBody(0), (Json{{"companyGuid", "C1"}}));
  EXPECT_EQ(transport->sent[1].body, QByteArray("{}")) << "no parameters go out as an empty map";
}

TEST_F(TypedApiTest, RequestsAndLenientOrStrictReading) {
  // An answer without the opening field reads as a zero balance, not as an error.
  transport->steps = {ok(Json::object())};
  EXPECT_EQ(run(LedgerApi::instance().getOpeningBalance(QStringLiteral("C1"), QStringLiteral("Cash"),
                                                        QStringLiteral("20250401"))),
            0.0);
  EXPECT_EQ(sentBody(), (Json{{"companyGuid", "C1"}, {"ledgerName", "Cash"}, {"fromDate", "20250401"}}));

  // A field that is present with the wrong type is refused, even though the text "12" could be
  // read as a number.
  transport->steps = {ok(Json{{"opening", "12"}})};
  EXPECT_THROW(run(LedgerApi::instance().getOpeningBalance(QStringLiteral("C1"), QStringLiteral("Cash"), QString())),
               FormatError);

  transport->steps = {
      ok(Json{{"items", Json::array({Json{{"item_name", "Rod"}, {"closing_balance", 4}, {"closing_value", 400.5}}})}})};
  const auto stock = run(StockApi::instance().fetchAllClosingStock(QStringLiteral("C1"), std::nullopt));
  // Index 2, since the two opening balance calls came first. A missing closing date still goes
  // out, as an empty string.
  EXPECT_EQ(sentBody(2), (Json{{"companyGuid", "C1"}, {"closingDate", ""}}));
  ASSERT_EQ(stock.size(), 1);
  EXPECT_EQ(stock[0].itemName, QStringLiteral("Rod"));
  // The reply has no unit, and the row is kept with an empty one.
  EXPECT_EQ(stock[0].unit, QString());
  EXPECT_DOUBLE_EQ(stock[0].closingValue, 400.5);

  // Amounts arrive as text here. The bare 7 is not a map and is dropped, so three entries give two
  // vouchers, while an amount that cannot be read keeps its voucher with 0.
  transport->steps = {ok(Json{{"vouchers", Json::array({Json{{"amount", "1,200.00"}},
                                                        Json{{"amount", "99.5"}, {"party_gstin", nullptr}}, 7})}})};
  const PurchasesList list = run(PurchasesApi::instance().getPurchasesList(
      QStringLiteral("C1"), QStringLiteral("20250401"), 500, QStringLiteral("20260331")));
  // The call passes 500 once, but the body must carry both limit and offset.
  EXPECT_EQ(
      sentBody(3),
      (Json{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20260331"}, {"limit", 500}, {"offset", 500}}));
  ASSERT_EQ(list.vouchers.size(), 2);
  EXPECT_EQ(list.vouchers[0].amount, 0.0) << "a thousands comma does not read";
  EXPECT_EQ(list.vouchers[1].amount, 99.5);
  EXPECT_FALSE(list.vouchers[1].partyGstin.has_value());

  // Unlike the voucher list, a ledger entry of the wrong type fails the whole call instead of
  // being skipped.
  transport->steps = {ok(Json{{"ledgers", Json::array({1})}})};
  EXPECT_THROW(
      run(MetricsApi::instance().getLedgersForGroup(QStringLiteral("C1"), QString(), QStringLiteral("G"), QString())),
      FormatError);
  // Months are lenient again: the number 202505 becomes text and keeps its place after "202504".
  transport->steps = {ok(Json{{"months", Json::array({"202504", 202505})}})};
  EXPECT_EQ(run(StockApi::instance().getAvailableStockMonths(QStringLiteral("C1"))),
            (QStringList{QStringLiteral("202504"), QStringLiteral("202505")}));
}

TEST_F(TypedApiTest, SyncProcessCarriesTheDeviceAndReportLinesAreRecords) {
  // No step is queued, so the transport's fallback answers with an empty map. The device id is not
  // an argument; the expected value is the one the fixture put in the session.
  run(CompaniesApi::instance().setSyncProcess(QStringLiteral("C1"), QStringLiteral("in_progress")));
  EXPECT_EQ(
      sentBody(),
      (Json{{"companyGuid", "C1"}, {"state", "in_progress"}, {"deviceId", "gen-00112233445566778899aabbccddeeff"}}));

  // Whole numbers stand beside fractions in the amount fields, and is_sub comes as 1 rather than
  // true; the line must still read, with isSub set.
  transport->steps = {ok(Json{{"lines", Json::array({Json{{"company_guid", "C1"},
                                                          {"start_date", "20250401"},
                                                          {"end_date", "20260331"},
                                                          {"type", "TrialBalance"},
                                                          {"name", "Capital"},
                                                          {"amount", 10.5},
                                                          {"debit", 0},
                                                          {"credit", 10.5},
                                                          {"is_sub", 1}}})}})};
  const QList<Report> lines = run(ReportsApi::instance().getReportLines(
      QStringLiteral("C1"), QStringLiteral("TrialBalance"), QStringLiteral("20250401"), QStringLiteral("20260331")));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].name, QStringLiteral("Capital"));
  EXPECT_TRUE(lines[0].isSub);
}

// Both conditions are needed: the "none" row fails on its state despite having a label, and the
// last row fails on its empty label alone. Empty information does not stop the first row from
// being read.
TEST(CustomerSupplierActivity, OnlyObservedActivityWithALabel) {
  EXPECT_TRUE(
      CustomerSupplierActivity::fromApi(Json{{"state", "observed"}, {"label", "Buys monthly"}, {"information", ""}}));
  EXPECT_FALSE(CustomerSupplierActivity::fromApi(Json{{"state", "none"}, {"label", "x"}, {"information", ""}}));
  EXPECT_FALSE(CustomerSupplierActivity::fromApi(Json{{"state", "observed"}, {"label", ""}, {"information", ""}}));
}

}  // namespace readers_test
