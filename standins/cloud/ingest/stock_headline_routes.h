#pragma once
// The home stock card's two calls, answered from the item closings a sync left in PostgreSQL: the stock
// headline (value at cost on the day) and the items by value with their count and the top two's share.
#include <memory>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

void registerStockHeadlineRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
