#pragma once
// The home stock card's two calls, answered from the item closings a sync left in PostgreSQL: the stock
// headline (value at cost on the day) and the items by value with their count and the top two's share.
#include <memory>
#include <optional>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// The headline's value on a day, as its exact decimal text; none when no stock is on hand then.
std::optional<std::string> stockHeadlineValue(pg_conn* conn, const std::string& company, const std::string& day);

void registerStockHeadlineRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
