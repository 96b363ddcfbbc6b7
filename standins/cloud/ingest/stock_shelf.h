#pragma once
// The stock shelf's three calls, answered from what a sync left in PostgreSQL: the items of a company as on
// a date (all godowns), the items of one godown, and the godowns themselves (stockMoneyGodowns). Every one reads the day asked
// (the closing stored on or before it, then the counting stock lines after it up to the day).
#include "core/json.h"

#include <cstdint>
#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct StockShelfAsk {
  std::string company;
  std::string asOnYmd;
  std::string godownGuid;  // the godown export and nothing else
  std::string search;      // a part of the name, any case; empty: everything
  std::int64_t offset = 0;
  std::int64_t limit = 0;  // rows at most in one reply
  std::string order;       // godowns: "value" (largest first) or by name
};

class StockShelf {
 public:
  explicit StockShelf(pg_conn* conn) : conn_(conn) {}

  // The last day of the month of `ymd` when it is that day, else of the month before; empty for a text
  // that is not a real yyyyMMdd date (the routes' check of a date).
  static std::string monthEndOnOrBefore(const std::string& ymd);

  // The data of "getFinalStockMoneyItemsExport": per item its closing quantity, value at cost and rate.
  Json items(const StockShelfAsk& ask);
  // The `answer` of "exportFinalStockMoneyGodowns": per item the sum of its batches in that godown.
  Json godownItems(const StockShelfAsk& ask);

 private:
  pg_conn* conn_;
};

// Registered with the ingest routes: the three calls, checked as the other reads of a company are.
void registerStockShelfRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
