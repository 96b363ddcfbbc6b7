// Sales by place from the cloud stand-in over the medium books synced into it, against the books: the
// dashboard's card opens on India with the year's net sales; a state's and a town's figures are those of the
// customers whose address was there on the day; a drill lists exactly that customer's vouchers there; walking
// into a district and back reads nothing. Then a customer abroad and a town the map has no point for.
#include "final/home/sales/final_sales_geography.h"
#include "final/home/sales/final_sales_screen.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/sales_place_towns.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace sales_places_books_test {

using namespace home_books_cloud;

sb::Paise paiseOf(const Json& v) { return std::llround(salesNumber(v).value_or(0) * 100.0); }

// A voucher's place as the books hold it: the party's mailing address in force that day.
struct BookPlace {
  std::string country, state, town;
};
BookPlace placeOf(const sb::Books& b, const sb::Voucher& v) {
  for (const sb::Ledger& l : b.ledgers) {
    if (l.name != v.partyLedgerName) continue;
    const sb::MailingDetail* in = nullptr;
    for (const sb::MailingDetail& m : l.mailingDetails)
      if (m.applicableFrom <= v.date) in = &m;
    if (!in) return {};
    std::string town;
    for (const std::string& line : in->addressLines)
      if (!line.empty()) town = line;
    return {in->country.empty() ? "India" : in->country, in->state, town};
  }
  return {};
}

struct Sold {
  const sb::Voucher* v;
  BookPlace place;
  sb::Paise sales;
  bool credit;
};

class SalesPlacesBooks : public HomeBooksCloud {
 protected:
  CallRoutePtr route = clientRoute(*client);
  std::string fy2, fy2End;

  // The year's counting sales and credit notes with their Sales Accounts amounts and places.
  std::vector<Sold> soldIn(const sb::Books& b) {
    fy2 = ymd(day(b.company.startingFrom).addYears(1));
    fy2End = ymd(day(fy2).addYears(1).addDays(-1));
    const std::map<std::string, std::string> roots = rootsOf(b);
    std::vector<Sold> out;
    for (const sb::Voucher& v : b.vouchers) {
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy2 || v.date > fy2End) continue;
      if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
      sb::Paise sales = 0;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName != v.partyLedgerName && roots.count(l.ledgerName) && roots.at(l.ledgerName) == kSalesRoot) sales += l.amount;
      out.push_back({&v, placeOf(b, v), sales, v.kind == sb::VoucherKind::CreditNote});
    }
    return out;
  }
  int geographyReads() const { return standin.countFor("/v1/rpc/getFinalSalesGeography"); }
  bool settled(FinalSalesGeographyState& s) { return QTest::qWaitFor([&] { return !s.reading(); }, 30000); }
  const Json& section(const Json& reply, const char* tab) {
    for (const Json& t : reply["tabs"])
      if (t["id"] == tab) return t["sections"][0];
    static const Json none;
    ADD_FAILURE() << "no tab " << tab;
    return none;
  }
};

TEST_F(SalesPlacesBooks, SalesByPlaceMatchesBooks) {
  sync();
  const std::vector<Sold> sold = soldIn(books());
  sb::Paise net = 0, maharashtra = 0;
  std::int64_t maharashtraBills = 0;
  std::set<std::string> states;
  for (const Sold& s : sold) {
    net += s.sales;
    states.insert(s.place.state);
    if (s.place.state == "Maharashtra") maharashtra += s.sales, maharashtraBills += s.credit ? 0 : 1;
  }
  ASSERT_GT(net, 0);
  ASSERT_EQ(states.size(), 5u) << "customers in five states";

  // The dashboard's card: the dashboard's pending root read handed over, for the financial year.
  FinalSalesScreenState dashboard;
  dashboard.setShown(true);
  dashboard.open(QVariantMap{{"companyGuid", company}, {"companyName", "Sahyadri"}, {"fromDate", qs(fy2)}, {"toDate", qs(fy2End)},
                             {"call", QVariant::fromValue(route)}});
  ASSERT_TRUE(dashboard.hasGeographyRead());
  FinalSalesGeographyState card;
  card.open({{"companyGuid", company}, {"companyName", "Sahyadri"}, {"fromDate", qs(fy2)}, {"toDate", qs(fy2End)},
             {"call", QVariant::fromValue(route)}, {"prepared", dashboard.geographyRead()}, {"embedded", true}});
  ASSERT_TRUE(settled(card));
  ASSERT_FALSE(card.failed());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard.summary().has_value(); }, 30000));
  EXPECT_EQ(geographyReads(), 1) << "the card read nothing of its own";
  EXPECT_TRUE(card.singleCountry());
  const Json& root = *card.reply();
  ASSERT_TRUE(root.contains("node")) << root.dump().substr(0, 600);
  EXPECT_EQ(paiseOf(root["node"]["amount"]), net);
  ASSERT_TRUE(dashboard.summary()->contains("net_sales")) << dashboard.summary()->dump().substr(0, 300);
  EXPECT_EQ(paiseOf(root["node"]["amount"]), paiseOf((*dashboard.summary())["net_sales"])) << "the root is the dashboard's net";
  const Json* shown = card.displayReply();
  ASSERT_TRUE(shown);
  EXPECT_EQ((*shown)["node"]["label"], "India") << "the single country at the root";
  EXPECT_EQ(paiseOf((*shown)["node"]["amount"]), net);
  EXPECT_FALSE(card.map()->showWorld());

  // Maharashtra: the sales to customers whose address was there.
  const int before = geographyReads();
  card.navigate(QVariantList{"India"});
  EXPECT_EQ(geographyReads(), before) << "India came prepared";
  card.navigate(QVariantList{"India", "Maharashtra"});
  ASSERT_TRUE(settled(card));
  const Json state = *card.reply();
  EXPECT_EQ(paiseOf(state["node"]["amount"]), maharashtra);
  EXPECT_EQ(state["node"]["bills"], maharashtraBills);
  sb::Paise districts = 0;
  for (const Json& p : state["places"]) districts += paiseOf(p["amount"]);
  EXPECT_EQ(districts, maharashtra) << "its districts add up to it";

  // Into a district and back: no read.
  const int walked = geographyReads();
  const Json district = state["places"][0]["path"];
  card.navigate(district);
  EXPECT_FALSE(card.reading());
  card.back();
  EXPECT_FALSE(card.reading());
  EXPECT_EQ(card.path(), Json::array({"India", "Maharashtra"}));
  EXPECT_EQ(geographyReads(), walked);

  // A town: its customer rows add up to it, each the books' sales to that customer there.
  card.navigate(district);
  const Json townPath = card.reply()->at("places")[0]["path"];
  card.navigate(townPath);
  ASSERT_TRUE(settled(card));
  card.setTab(QStringLiteral("customers"));
  const Json& customers = section(*card.reply(), "customers");
  if (customers.value("has_more", false)) {
    card.viewAll(0);
    ASSERT_TRUE(settled(card));
  }
  const Json town = *card.reply();
  const std::string townName = townPath.back();
  sb::Paise townSales = 0;
  std::map<std::string, sb::Paise> byCustomer;
  std::map<std::string, std::set<std::string>> vouchersOf;
  for (const Sold& s : sold)
    if (s.place.state == "Maharashtra" && s.place.town == townName) {
      townSales += s.sales;
      byCustomer[s.v->partyLedgerName] += s.sales;
      vouchersOf[s.v->partyLedgerName].insert(s.v->guid);
    }
  EXPECT_EQ(paiseOf(town["node"]["amount"]), townSales) << townPath.dump() << " " << town["node"].dump();
  sb::Paise rows = 0;
  const Json& all = section(town, "customers");
  ASSERT_FALSE(all["rows"].empty());
  EXPECT_EQ(all["has_more"], false);
  for (const Json& r : all["rows"]) {
    rows += paiseOf(r["amount"]);
    EXPECT_EQ(paiseOf(r["amount"]), byCustomer[r["label"].get<std::string>()]) << r["label"];
  }
  EXPECT_EQ(rows, townSales);
  EXPECT_EQ(town["node"]["map_point"]["lat"].is_number(), true) << "a known town carries its point";

  // One customer's drill in that town: exactly its sales and credit notes of the year there.
  const Json& top = all["rows"][0];
  Json sel = card.selection();
  const FinalSalesDashboardApi api(route);
  const Json drill = run(api.geographyDrill(sel, QStringLiteral("customer"), qs(top["key"].get<std::string>()), QString(), 5000));
  EXPECT_EQ(drill["selection"]["geo_path"], townPath);
  std::set<std::string> listed;
  sb::Paise drilled = 0;
  for (const Json& r : drill["rows"]) listed.insert(r["voucher_guid"]), drilled += paiseOf(r["amount"]);
  EXPECT_EQ(listed, vouchersOf[top["label"].get<std::string>()]);
  EXPECT_EQ(drilled, paiseOf(top["amount"]));
}

// A customer abroad and one in a town the table does not know: two countries at the root, the town under
// "District not recorded" without a point; a path naming no place is unavailable.
TEST_F(SalesPlacesBooks, AbroadAndUnknownTowns) {
  sb::Books b = books();
  // Two customers with sales in the year: one moves abroad, one to a town the table does not know.
  std::string abroad, unknown;
  for (const Sold& s : soldIn(b)) {
    if (abroad.empty()) abroad = s.v->partyLedgerName;
    else if (unknown.empty() && s.v->partyLedgerName != abroad) unknown = s.v->partyLedgerName;
  }
  for (sb::Ledger& l : b.ledgers) {
    if (l.name == abroad)
      for (sb::MailingDetail& m : l.mailingDetails) m.country = "United States of America", m.state = "California", m.addressLines = {"1 Market St", "San Jose"};
    if (l.name == unknown)
      for (sb::MailingDetail& m : l.mailingDetails) m.addressLines = {"Near the station", "Lonavala"};
  }
  ASSERT_FALSE(abroad.empty());
  syncBooks(b);
  const std::vector<Sold> sold = soldIn(b);
  const FinalSalesDashboardApi api(route);
  const Json sel{{"companyGuid", company.toStdString()}, {"fromDate", fy2}, {"toDate", fy2End}, {"geoPath", Json::array()}};
  const Json root = run(api.geography(sel, 3));
  std::set<std::string> countries;
  for (const Json& p : root["places"]) countries.insert(p["label"]);
  EXPECT_EQ(countries, (std::set<std::string>{"India", "United States of America"}));
  sb::Paise abroadSales = 0, unknownSales = 0;
  std::string unknownState;
  for (const Sold& s : sold) {
    if (s.v->partyLedgerName == abroad) abroadSales += s.sales;
    if (s.v->partyLedgerName == unknown) unknownSales += s.sales, unknownState = s.place.state;
  }
  for (const Json& p : root["places"])
    if (p["label"] == "United States of America") EXPECT_EQ(paiseOf(p["amount"]), abroadSales);
  // The unknown town, below its state's "District not recorded", has no point.
  Json path = Json::array({"India", unknownState, sales_places::kDistrictNotRecorded, "Lonavala"});
  Json at = sel;
  at["geoPath"] = path;
  const Json town = run(api.geography(at, 3));
  ASSERT_TRUE(town.contains("node")) << town.dump();
  EXPECT_FALSE(town["node"].contains("map_point"));
  EXPECT_EQ(paiseOf(town["node"]["amount"]), unknownSales);
  // The place view walks there too, and a path naming no place is unavailable with its reason.
  FinalSalesGeographyState view;
  view.open({{"companyGuid", company}, {"fromDate", qs(fy2)}, {"toDate", qs(fy2End)}, {"call", QVariant::fromValue(route)}});
  ASSERT_TRUE(settled(view));
  EXPECT_FALSE(view.singleCountry());
  EXPECT_TRUE(view.map()->showWorld());
  view.navigate(QVariantList{"India", "Atlantis"});
  ASSERT_TRUE(settled(view));
  EXPECT_TRUE(view.unavailable());
  EXPECT_EQ(view.unavailableText(), QStringLiteral("No sales were recorded in this place for this period."));
}

// The stand-in's switches, each caught by the read contract.
TEST_F(SalesPlacesBooks, SwitchesAreCaught) {
  sync();
  soldIn(books());
  const FinalSalesDashboardApi api(route);
  const Json sel{{"companyGuid", company.toStdString()}, {"fromDate", fy2}, {"toDate", fy2End}, {"geoPath", Json::array()}};
  auto& sw = *routes.finalSales;
  const auto failure = [&]() -> std::string {
    try {
      run(api.geography(sel, 3));
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  };
  sw.otherGeoPath = true;
  EXPECT_NE(failure(), "");
  sw.otherGeoPath = false;
  sw.repeatedNavigation = true;
  EXPECT_EQ(failure(), "Prepared Sales navigation is invalid");
  sw.repeatedNavigation = false;
  sw.nestedNavigation = true;
  EXPECT_EQ(failure(), "Prepared Sales navigation is invalid");
  sw.nestedNavigation = false;
  // A place row without its path is read, but cannot be opened.
  sw.placeWithoutPath = true;
  const Json reply = run(api.geography(sel, 3));
  const Json& tab = reply["navigation"][0]["tabs"][0];
  ASSERT_EQ(tab["id"], "places");
  EXPECT_FALSE(sales_places::lines(tab)[1].canOpen);
  sw.placeWithoutPath = false;
}

}  // namespace sales_places_books_test
