#pragma once
// The cloud stand-in on PostgreSQL, owner@example.com signed in to ws-1, and one company's stock put in
// through the stand-in's own ingest routes: twelve items over two godowns, closed at the end of February
// (half the stock, all in Main Godown) and of March 2026. The clock stands on 15 April 2026.
#include "services/api/ingest_api.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/workspace_cloud.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace stock_shelf_cloud {

inline const QString kCompany = QStringLiteral("39a53a0b-f8b7-4407-8107-8b78e690cb30");
inline const QString kMain = QStringLiteral("gd-main");
inline const QString kShop = QStringLiteral("gd-shop");

struct ShelfItem {
  const char* guid;
  const char* name;
  const char* unit;
  const char* group;
  double quantity;
  double rate;
  // Where the March stock lies: quantity in Main Godown per batch; the rest is in Shop Floor.
  std::vector<double> mainBatches;
};

// Highest value first: the stand-in's order.
inline const std::vector<ShelfItem>& shelfItems() {
  static const std::vector<ShelfItem> items = {
      {"it-01", "Basmati Rice 25 kg", "bag", "Grains", 120, 1850, {70, 50}},
      {"it-02", "Sunflower Oil 15 L", "tin", "Oils", 80, 2100, {80}},
      {"it-03", "Toor Dal 30 kg", "bag", "Pulses", 40, 3400, {30}},
      {"it-04", "Sugar 50 kg", "bag", "Grains", 60, 2150, {60}},
      {"it-05", "Wheat Flour 10 kg", "bag", "Grains", 200, 420, {200}},
      {"it-06", "Tea Leaves 1 kg", "pkt", "Beverages", 150, 380, {150}},
      {"it-07", "Jaggery 5 kg", "box", "Sweeteners", 90, 310, {}},
      {"it-08", "Rock Salt 1 kg", "pkt", "Spices", 500, 42.5, {}},
      {"it-09", "Turmeric 500 g", "pkt", "Spices", 120, 95.75, {}},
      {"it-10", "Cumin 250 g", "pkt", "Spices", 64, 110, {}},
      {"it-11", "Mustard Seeds 500 g", "pkt", "Spices", 45, 68.4, {}},
      {"it-12", "Cardamom 50 g", "pkt", "Spices", 12, 155.25, {}},
  };
  return items;
}
// The March total at cost, in paise.
constexpr std::int64_t kMarchTotalPaise = 86862100;

class StockShelfCloud {
 public:
  StockShelfCloud() {
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    ingest->workspaces = cloud.book;
    cloud_standin::registerIngestRoutes(cloud.standin, ingest);
    testing_support::run(cloud.service->selectAccount(cloud.membershipOf("ws-1")));
  }

  // The twelve items, their godowns and their two closings, as a sync would upload them.
  void putShelf(const QString& company = kCompany) {
    IngestApi api(cloud.client.get());
    Json godowns = Json::array();
    godowns.push_back({{"godown_guid", kMain.toStdString()}, {"name", "Main Godown"}});
    godowns.push_back({{"godown_guid", kShop.toStdString()}, {"name", "Shop Floor"}});
    godowns.push_back({{"godown_guid", "gd-yard"}, {"name", "Empty Yard"}});
    testing_support::run(api.ingest(QStringLiteral("godowns"), godowns, company));
    Json items = Json::array(), closings = Json::array(), batches = Json::array();
    for (const ShelfItem& i : shelfItems()) {
      items.push_back({{"stock_item_guid", i.guid}, {"name", i.name}, {"base_units", i.unit}, {"parent", i.group}});
      for (const auto& [day, share] : {std::pair{"20260228", 0.5}, std::pair{"20260331", 1.0}})
        closings.push_back({{"company_guid", company.toStdString()},
                            {"stock_item_guid", i.guid},
                            {"closing_balance", i.quantity * share},
                            {"closing_value", rupees(i.quantity * share * i.rate)},
                            {"closing_rate", i.rate},
                            {"closing_date", day}});
      batches.push_back(batch(i.name, "Main Godown", "Primary Batch", i.quantity * 0.5, i.rate, "20260228"));
      double inMain = 0;
      int n = 0;
      for (double q : i.mainBatches) {
        batches.push_back(batch(i.name, "Main Godown", n++ == 0 ? "Primary Batch" : "B2", q, i.rate, "20260331"));
        inMain += q;
      }
      if (i.quantity > inMain)
        batches.push_back(batch(i.name, "Shop Floor", "Primary Batch", i.quantity - inMain, i.rate, "20260331"));
    }
    // Packing kept in the shop that is no stock item of the books: its rows name no item GUID.
    batches.push_back(batch("Loose Packing Bags", "Shop Floor", "Primary Batch", 10, 4.5, "20260331"));
    testing_support::run(api.ingest(QStringLiteral("stock_items"), items, company));
    testing_support::run(api.stockItemClosingBalance(company, closings, std::nullopt));
    testing_support::run(api.godownStockClosing(company, batches, std::nullopt));
  }

  // A sum of money as the books keep it: whole paise.
  static double rupees(double x) { return std::round(x * 100) / 100; }

  static Json batch(const char* item, const char* godown, const char* batchName, double q, double rate,
                    const char* day) {
    return Json{{"stock_item_name", item}, {"godown_name", godown}, {"batch_name", batchName}, {"quantity", q},
                {"rate", rate},           {"amount", rupees(q * rate)},    {"as_on_date", day}};
  }

  WorkspaceCloud cloud;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::unique_ptr<cloud_standin::IngestStore> store;
};

}  // namespace stock_shelf_cloud
