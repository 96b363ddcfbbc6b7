// The company's bills answer over stored rows a sync of the sample books never leaves: a voucher with a very
// long number and an item line whose name is too long to keep beside their rows (so each is read from its
// jsonb), one voucher cancelled by a number, an amount sent as text. Each counts as its jsonb says.
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/pg/pg_cluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace margin_rows_test {

const std::string kCompany = "company-rows";
const std::string kParty = "Asha \"Star\" Traders\\Pune\t";  // each written escaped in the bills' text

class MarginRows : public ::testing::Test {
 protected:
  MarginRows() {
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
  }
  void put(const char* tbl, const std::string& scope, const std::string& key, const Json& row) {
    const std::string text = row.dump();
    const char* values[] = {kCompany.c_str(), tbl, scope.empty() ? nullptr : scope.c_str(), key.empty() ? nullptr : key.c_str(),
                            text.c_str()};
    PGresult* r = PQexecParams(pg.connection(),
                               "INSERT INTO ingest_rows (company_guid, tbl, scope, key, row) VALUES ($1, $2, $3, $4, $5::jsonb)", 5,
                               nullptr, values, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(pg.connection());
    PQclear(r);
  }
  void voucher(const std::string& guid, const std::string& day, const std::string& number, const char* type, Json flags) {
    Json row{{"date", day}, {"voucher_guid", guid}, {"voucher_number", number}, {"voucher_type", type},
             {"party_ledger_guid", "party-1"}, {"party_ledger_name", kParty}};
    row.update(flags);
    put("vouchers", {}, guid, row);
  }
  long long count(const char* sql) { return pg.query(QString::fromLatin1(sql)).rows.at(0).at(0)->toLongLong(); }

  PgCluster& pg = PgCluster::shared();
  std::unique_ptr<cloud_standin::IngestStore> store;
};

TEST_F(MarginRows, RowsWithoutKeptTextsCountAsTheirJsonSays) {
  const std::string longNumber = "S/" + std::string(2100, '7'), longItem = std::string(1100, 'L');
  put("stock_item_closing_balance", "item-fan", {}, Json{{"closing_date", "20240331"}, {"closing_rate", 60}, {"closing_balance", 100}});
  // Both halves of the month hold bills.
  voucher("v-1", "20240410", "S/1", "Sales", Json{{"is_cancelled", 0}, {"is_optional", 0}, {"is_deleted", 0}});
  put("voucher_inventory_entries", "v-1", {}, Json{{"stock_item_guid", "item-fan"}, {"stock_item_name", "Fan"}, {"amount", 1000}, {"actual_qty", "10 Nos"}});
  put("voucher_inventory_entries", "v-1", {}, Json{{"stock_item_guid", "item-lamp"}, {"stock_item_name", "Lamp"}, {"amount", "250.50"}, {"actual_qty", 5}});
  voucher("v-2", "20240420", longNumber, "Sales", Json::object());
  put("voucher_inventory_entries", "v-2", {}, Json{{"stock_item_guid", "item-fan"}, {"stock_item_name", "Fan"}, {"amount", 500}, {"actual_qty", "5 Nos"}});
  voucher("v-3", "20240421", "CN/1", "Credit Note", Json{{"is_cancelled", 2}});
  put("voucher_inventory_entries", "v-3", {}, Json{{"stock_item_guid", "item-fan"}, {"stock_item_name", "Fan"}, {"amount", 100}, {"actual_qty", 1}});
  voucher("v-4", "20240422", "CN/2", "Credit Note", Json{{"is_deleted", false}});
  put("voucher_inventory_entries", "v-4", {}, Json{{"stock_item_name", longItem}, {"amount", -200}, {"actual_qty", "2"}});
  // The long line and the voucher with the long number keep no texts beside their rows.
  EXPECT_EQ(count("SELECT count(*) FROM ingest_rows WHERE tbl = 'voucher_inventory_entries' AND item_sale_texts IS NULL"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND voucher_sale_texts IS NULL"), 1);

  const Json reply = Json::parse(cloud_standin::customerTradedMarginText(
      pg.connection(), Json{{"companyGuid", kCompany}, {"questionId", "stock.customer_traded_margin_bills"}, {"fromDate", "20240401"},
                            {"toDate", "20240430"}}));
  struct Bill {
    std::string voucher, number, item, sales;
    Json cost;
  };
  const Bill expected[] = {{"v-1", "S/1", "item-fan", "1000.00", "600.00"},
                           {"v-1", "S/1", "item-lamp", "0.00", nullptr},  // an amount as text is no number
                           {"v-2", longNumber, "item-fan", "500.00", "300.00"},
                           {"v-4", "CN/2", longItem, "-200.00", nullptr}};
  ASSERT_EQ(reply["bills"].size(), std::size(expected)) << reply.dump().substr(0, 600);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Json& b = reply["bills"][i];
    EXPECT_EQ(b["voucher_guid"], expected[i].voucher) << i;
    EXPECT_EQ(b["voucher_number"], expected[i].number) << i;
    EXPECT_EQ(b["item_guid"], expected[i].item) << i;
    EXPECT_EQ(b["party"], kParty) << i;
    EXPECT_EQ(b["sales_value"], expected[i].sales) << i;
    EXPECT_EQ(b["cost_value"], expected[i].cost) << i;
  }
  const Json& summary = reply["summary"];
  EXPECT_EQ(summary["line_count"], 4);
  EXPECT_EQ(summary["uncosted_lines"], 2);
  EXPECT_EQ(summary["net_sales"], "1300.00");
  EXPECT_EQ(summary["margin"], "600.00");
  EXPECT_EQ(summary["goods_cost"], "900.00");
}

// A later sync may rewrite a line in place of its old one, leaving it after the voucher's other lines in the
// table: the bills still list a voucher's lines in the order they were written.
TEST_F(MarginRows, AVouchersLinesKeepTheirWrittenOrderWhereverTheTableHoldsThem) {
  voucher("v-1", "20240410", "S/1", "Sales", Json::object());
  const char* items[] = {"item-fan", "item-lamp", "item-bulb"};
  for (const char* item : items)
    put("voucher_inventory_entries", "v-1", {}, Json{{"stock_item_guid", item}, {"stock_item_name", item}, {"amount", 100}, {"actual_qty", 1}});
  // The first line moved to the table's end under its own id.
  pg.exec(QStringLiteral(
      "WITH first AS (DELETE FROM ingest_rows WHERE id = (SELECT min(id) FROM ingest_rows WHERE tbl = 'voucher_inventory_entries')"
      " RETURNING id, company_guid, tbl, scope, key, row)"
      " INSERT INTO ingest_rows (id, company_guid, tbl, scope, key, row) SELECT id, company_guid, tbl, scope, key, row FROM first"));
  EXPECT_EQ(count("SELECT count(*) FROM ingest_rows WHERE tbl = 'voucher_inventory_entries'"), 3);
  const Json reply = Json::parse(cloud_standin::customerTradedMarginText(
      pg.connection(), Json{{"companyGuid", kCompany}, {"questionId", "stock.customer_traded_margin_bills"}, {"fromDate", "20240401"},
                            {"toDate", "20240430"}}));
  ASSERT_EQ(reply["bills"].size(), std::size(items)) << reply.dump().substr(0, 600);
  for (size_t i = 0; i < std::size(items); ++i) EXPECT_EQ(reply["bills"][i]["item_guid"], items[i]) << i;
}

// A voucher counts unless one of its flags is set, in each form the books send one: true, a non-zero number,
// or "1", "true" or "Yes".
TEST_F(MarginRows, EachFormOfAFlagLeavesItsVoucherOut) {
  struct Case {
    const char* guid;
    Json flags;
    bool counts;
  };
  const Case cases[] = {
      {"v-true", Json{{"is_cancelled", true}}, false},    {"v-yes", Json{{"is_optional", "Yes"}}, false},
      {"v-one", Json{{"is_deleted", "1"}}, false},        {"v-word", Json{{"is_cancelled", "true"}}, false},
      {"v-half", Json{{"is_deleted", 0.5}}, false},       {"v-no", Json{{"is_cancelled", "No"}}, true},
      {"v-zero", Json{{"is_optional", "0"}}, true},       {"v-null", Json{{"is_deleted", nullptr}}, true},
      {"v-false", Json{{"is_optional", false}}, true},    {"v-list", Json{{"is_cancelled", Json::array({1})}}, true},
      {"v-none", Json::object(), true},
  };
  int day = 10;
  for (const Case& c : cases) {
    voucher(c.guid, "202404" + std::to_string(day++), std::string("S/") + c.guid, "Sales", c.flags);
    put("voucher_inventory_entries", c.guid, {}, Json{{"stock_item_guid", "item-fan"}, {"stock_item_name", "Fan"}, {"amount", 100}, {"actual_qty", 1}});
  }
  const Json reply = Json::parse(cloud_standin::customerTradedMarginText(
      pg.connection(), Json{{"companyGuid", kCompany}, {"questionId", "stock.customer_traded_margin_bills"}, {"fromDate", "20240401"},
                            {"toDate", "20240430"}}));
  std::vector<std::string> listed, expected;
  for (const Json& b : reply["bills"]) listed.push_back(b["voucher_guid"].get<std::string>());
  for (const Case& c : cases)
    if (c.counts) expected.push_back(c.guid);
  EXPECT_EQ(listed, expected);
}

}  // namespace margin_rows_test
