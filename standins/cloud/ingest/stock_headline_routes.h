#pragma once
// The home stock card's two calls, answered from what a sync left in PostgreSQL (the item closings, the
// items' opening stock and the vouchers' stock lines): the stock headline (value at cost on the day, any
// day, not only a month end) and the items by value with their count and the top two's share.
#include "core/json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// The headline's value on a day, as its exact decimal text; none when no stock is on hand then.
std::optional<std::string> stockHeadlineValue(pg_conn* conn, const std::string& company, const std::string& day);
// The same for several days in one query, each day's stock valued once (every asked day is a key).
std::map<std::string, std::optional<std::string>> stockHeadlineValues(pg_conn* conn, const std::string& company,
                                                                      const std::vector<std::string>& days);

// A day's stock with the items below zero (more sold than bought): how many, and their value.
struct StockDay {
  std::optional<std::string> value;
  std::int64_t belowZero = 0;
  std::string belowZeroValue = "0.00";
};
std::map<std::string, StockDay> stockDays(pg_conn* conn, const std::string& company, const std::vector<std::string>& days);

// Every stock item of the books on a day by the same reading: its quantity (none when nothing reads) and
// its value at cost (none without a cost rate), both exact decimal texts as PostgreSQL prints them.
struct StockItemOn {
  std::string guid, name, unit;
  std::optional<std::string> quantity, value;
};
std::vector<StockItemOn> stockItemsOn(pg_conn* conn, const std::string& company, const std::string& day);
// The same for several days in one query (every asked day is a key).
std::map<std::string, std::vector<StockItemOn>> stockItemsOnDays(pg_conn* conn, const std::string& company,
                                                                 const std::vector<std::string>& days);

// The headline block of a day ("stock.headline.v1"), as getFinalStockHeadline answers it; `typedAllowed`
// when the books keep no stock items, so a Stock-in-Hand balance typed in a ledger can stand for it.
Json stockHeadlineAnswer(pg_conn* conn, const std::string& company, const std::string& day, bool typedAllowed);

void registerStockHeadlineRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
