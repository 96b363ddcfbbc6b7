#pragma once
// "getFinalStockItemClosing": one stock item's closing on a day, read as the stock headline reads it (the
// stored closing on or before the day, then the counting stock lines), with its godown split by the same
// reading over the godown closings and the vouchers' batch lines, each batch at the item's cost rate.
#include "core/json.h"

#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// One item's stock in one godown (an empty name: in none) on a day: quantity and value as exact decimal
// texts, the value the sum of its batches at the item's cost rate (empty without a rate).
struct ItemGodownOn {
  std::string itemGuid, itemName, unit, group;
  std::string godownGuid, godownName;
  std::string quantity, value;
};
// Every item's (or only `item`'s) stock by godown on the day, largest value first, rows whose quantity
// reads zero left out: the one reading of a godown's stock every stock route shares.
std::vector<ItemGodownOn> godownStockOn(pg_conn* conn, const std::string& company, const std::string& day,
                                        const std::string& item = {});

void registerStockItemClosingRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
